# Blender's half of bench/blender_many.sh: installs the add-on, imports
# every model of a folder through it in one go, textures on, and reports
# the time that passed in each part: the converter, each call of Blender's
# glTF importer (and the view layer's updates Blender makes in and around
# them), and the rest, the add-on's own. Timed by wrapping those calls, not
# by a profiler, which would slow the Python parts more than the others.
#   blender -b --factory-startup --python blender_many.py -- ZIP MODELS LABEL
import os
import sys
import time

import bpy
from bpy.ops import _BPyOpsSubModOp

spent = {'converter': 0.0, 'glTF importer': 0.0, 'updates in it': 0.0, 'updates after': 0.0}
# Whether a call of the glTF importer is under way: the view layer's
# updates in it are the importer's, the one after the add-on's operator is
# Blender's update of the scene with every model in it.
importing = [False]


def timed(part, function):
    def wrapper(*args, **keywords):
        start = time.perf_counter()
        try:
            return function(*args, **keywords)
        finally:
            spent[part] += time.perf_counter() - start
    return wrapper


def update(function):
    def wrapper(*args, **keywords):
        start = time.perf_counter()
        try:
            return function(*args, **keywords)
        finally:
            spent['updates in it' if importing[0] else 'updates after'] += time.perf_counter() - start
    return wrapper


def importer(function):
    def wrapper(*args, **keywords):
        importing[0] = True
        try:
            return function(*args, **keywords)
        finally:
            importing[0] = False
    return wrapper


def cpu():
    t = os.times()
    return t.user + t.system + t.children_user + t.children_system


def main():
    zip_file, models, label = sys.argv[sys.argv.index('--') + 1:]
    bpy.ops.preferences.addon_install(filepath=zip_file)
    bpy.ops.preferences.addon_enable(module='morvane_gmt')

    converter = sys.modules['morvane_gmt.converter']
    converter.convert = timed('converter', converter.convert)
    _BPyOpsSubModOp._view_layer_update = staticmethod(update(_BPyOpsSubModOp._view_layer_update))
    call = _BPyOpsSubModOp.__call__
    gltf = timed('glTF importer', importer(call))
    _BPyOpsSubModOp.__call__ = lambda self, *a, **k: (gltf if self._func == 'gltf' else call)(self, *a, **k)

    start, start_cpu = time.perf_counter(), cpu()
    bpy.ops.import_scene.gmt(directory=models, files=[{'name': ''}], texture_folders=models)
    total, total_cpu = time.perf_counter() - start, cpu() - start_cpu

    # The factory settings' cube is no model.
    objects = sum(1 for o in bpy.data.objects if o.type == 'MESH') - 1
    packed = [image.packed_file.size for image in bpy.data.images if image.packed_file]
    print(f"bench: {label}: {objects} objects, {len(packed)} packed images, {sum(packed) / 1e6:.1f} MB; "
          f"{total:.1f} s (CPU {total_cpu:.1f} s, the converter's included)")
    ours = total - spent['converter'] - spent['glTF importer'] - spent['updates after']
    for part, seconds in (('converter', spent['converter']), ('glTF importer', spent['glTF importer']),
                          ('  of it, view layer updates', spent['updates in it']),
                          ('scene update after', spent['updates after']), ('add-on', ours)):
        print(f"bench:   {part:28} {seconds:7.1f} s")


main()

# Blender's half of bench/blender_import.sh: installs the add-on, then times,
# run after run in one session, the add-on importing every model of a folder
# and Blender's glTF importer reading the same models' .glb files one after
# another, each into an empty scene.
#   blender -b --factory-startup --python blender_import.py -- ZIP CAR GLTF RUNS
import os
import statistics
import sys
import time

# Blender 3.4's glTF importer still uses numpy.bool, which numpy 1.24
# removed.
import numpy

numpy.bool = bool

import bpy  # noqa: E402


def empty_scene():
    for data in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.images):
        for block in list(data):
            data.remove(block)


def cpu():
    """CPU time of Blender and of the programs it ran: a busy machine
    inflates it far less than the time that passes."""
    t = os.times()
    return t.user + t.system + t.children_user + t.children_system


def timed(action):
    """(time that passed, CPU time) of one import into an empty scene."""
    empty_scene()
    start, start_cpu = time.perf_counter(), cpu()
    action()
    return time.perf_counter() - start, cpu() - start_cpu


def main():
    zip_file, car, gltf, runs = sys.argv[sys.argv.index('--') + 1:]
    bpy.ops.preferences.addon_install(filepath=zip_file)
    bpy.ops.preferences.addon_enable(module='morvane_gmt')
    glbs = sorted(os.path.join(gltf, f) for f in os.listdir(gltf) if f.endswith('.glb'))

    def addon(textures):
        return lambda: bpy.ops.import_scene.gmt(directory=car, files=[{'name': ''}], textures=textures)

    def gltf_alone():
        for glb in glbs:
            bpy.ops.import_scene.gltf(filepath=glb)

    cases = [('glTF importer alone', gltf_alone), ('add-on, textures off', addon(False)),
             ('add-on, textures on (none found)', addon(True))]
    for _, action in cases:  # loads the importers' modules once
        timed(action)
    times = {name: [] for name, _ in cases}
    for _ in range(int(runs)):
        for name, action in cases:
            times[name].append(timed(action))
    faces = sum(len(o.data.polygons) for o in bpy.data.objects if o.type == 'MESH')
    print(f"bench: {len(glbs)} models, {faces} faces, medians of {runs} runs in one Blender session")
    reference = statistics.median(t for t, _ in times[cases[0][0]])
    for name, _ in cases:
        median = statistics.median(t for t, _ in times[name])
        median_cpu = statistics.median(c for _, c in times[name])
        print(f"bench: {name:34} {median * 1000:7.0f} ms {median / reference:5.2f} x  (CPU {median_cpu * 1000:.0f} ms)")


main()

# Blender's half of bench/blender_import.sh: installs the add-on, then times,
# run after run in one session, the add-on importing every model of a folder
# and Blender's glTF importer reading the same models' .glb files one after
# another, each into an empty scene: without textures, and with them (the
# .glb files in TEXTURED hold their pictures).
#   blender -b --factory-startup --python blender_import.py -- ZIP CAR GLTF TEXTURED RUNS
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
    zip_file, car, plain, textured, runs = sys.argv[sys.argv.index('--') + 1:]
    bpy.ops.preferences.addon_install(filepath=zip_file)
    bpy.ops.preferences.addon_enable(module='morvane_gmt')

    def gltf_alone(folder):
        glbs = sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith('.glb'))
        return lambda: [bpy.ops.import_scene.gltf(filepath=glb) for glb in glbs]

    def addon(textures):
        return lambda: bpy.ops.import_scene.gmt(directory=car, files=[{'name': ''}], textures=textures)

    cases = [('glTF importer alone', gltf_alone(plain)), ('add-on, textures off', addon(False)),
             ('glTF importer alone, textured', gltf_alone(textured)), ('add-on, textures on', addon(True))]
    for _, action in cases:  # loads the importers' modules once
        timed(action)
    times = {name: [] for name, _ in cases}
    for _ in range(int(runs)):
        for name, action in cases:
            times[name].append(timed(action))
    faces = sum(len(o.data.polygons) for o in bpy.data.objects if o.type == 'MESH')
    models = sum(1 for o in bpy.data.objects if o.type == 'MESH')
    print(f"bench: {models} models, {faces} faces, {len(bpy.data.images)} images; "
          f"medians of {runs} runs in one Blender session")
    for pair in (cases[:2], cases[2:]):
        reference = statistics.median(t for t, _ in times[pair[0][0]])
        for name, _ in pair:
            median = statistics.median(t for t, _ in times[name])
            median_cpu = statistics.median(c for _, c in times[name])
            print(f"bench: {name:30} {median * 1000:7.0f} ms {median / reference:5.2f} x  "
                  f"(CPU {median_cpu * 1000:.0f} ms)")


main()

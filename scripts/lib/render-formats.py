# Blender's half of scripts/render-formats: imports an OBJ and a glTF file
# side by side, labels them, and renders them as Blender's viewport shows
# them (Workbench, textures on), with a colour grid for every image that is
# not there.
#   blender -b --factory-startup --python render-formats.py -- OBJ GLB PICTURE
import os
import sys

# Blender 3.4's glTF importer still uses numpy.bool, which numpy 1.24
# removed.
import numpy

numpy.bool = bool

import bpy  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blender_render import render  # noqa: E402

SPACING = 3.5  # metres between the two models


def imported(operator, path, offset, label):
    before = set(bpy.data.objects)
    operator(filepath=path)
    for obj in set(bpy.data.objects) - before:
        obj.location.x += offset
    text = bpy.data.curves.new(label, 'FONT')
    text.body = label
    text.align_x = 'CENTER'
    text.size = 0.45
    caption = bpy.data.objects.new(label, text)
    caption.location = (offset, -3.4, -0.1)
    caption.rotation_euler = (1.2, 0.0, 0.0)
    bpy.context.scene.collection.objects.link(caption)


def main():
    obj, glb, picture = sys.argv[sys.argv.index('--') + 1:]
    bpy.ops.wm.read_factory_settings(use_empty=True)
    imported(bpy.ops.import_scene.obj, obj, -SPACING / 2, 'OBJ')
    imported(bpy.ops.import_scene.gltf, glb, SPACING / 2, 'glTF')
    for image in bpy.data.images:
        # The size loads a file's image; one that is not there has none.
        if image.size[0] == 0:
            image.source = 'GENERATED'
            image.generated_type = 'COLOR_GRID'

    render(picture, (0.0, -10.0, 5.0), (0.0, -1.3, 0.2))


main()

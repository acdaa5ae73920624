# Blender's half of scripts/render-addon: installs and enables the add-on,
# imports the sample and the box with it in one go, sets them side by side
# and renders them as Blender's viewport shows them (Workbench, textures).
#   blender -b --factory-startup --python render-addon.py -- ZIP MODELS PICTURE
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blender_render import render  # noqa: E402


def main():
    zip_file, models, picture = sys.argv[sys.argv.index('--') + 1:]
    bpy.ops.preferences.addon_install(filepath=zip_file)
    bpy.ops.preferences.addon_enable(module='morvane_gmt')
    bpy.ops.wm.read_homefile(use_empty=True)
    bpy.ops.import_scene.gmt(directory=models, files=[{'name': 'sample.gmt'}, {'name': 'box.gmt'}])
    box = bpy.data.objects['box']
    box.location.x += 3.2
    box.scale = (0.6, 0.6, 0.6)
    box.rotation_euler.z = 0.5

    render(picture, (-2.6, -9.0, 5.0), (1.1, 0.1, 0.1))


main()

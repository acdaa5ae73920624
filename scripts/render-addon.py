# Blender's half of scripts/render-addon: installs and enables the add-on,
# imports the sample and the box with it in one go, sets them side by side
# and renders them as Blender's viewport shows them (Workbench, textures).
#   blender -b --factory-startup --python render-addon.py -- ZIP MODELS PICTURE
import sys

import bpy
from mathutils import Vector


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

    scene = bpy.context.scene
    camera = bpy.data.objects.new('camera', bpy.data.cameras.new('camera'))
    scene.collection.objects.link(camera)
    camera.location = (-2.6, -9.0, 5.0)
    camera.rotation_euler = (Vector((1.1, 0.1, 0.1)) - camera.location).to_track_quat('-Z', 'Y').to_euler()
    scene.camera = camera

    scene.render.engine = 'BLENDER_WORKBENCH'
    scene.display.shading.light = 'STUDIO'
    scene.display.shading.color_type = 'TEXTURE'
    scene.display.shading.show_cavity = True
    scene.render.resolution_x = 800
    scene.render.resolution_y = 450
    scene.render.image_settings.color_mode = 'RGB'
    scene.render.image_settings.compression = 100
    scene.world = bpy.data.worlds.new('world')
    scene.world.color = (0.18, 0.19, 0.21)
    scene.render.filepath = picture
    bpy.ops.render.render(write_still=True)


main()

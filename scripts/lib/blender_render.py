# What the pictures that Blender renders for the documents share: a camera
# looking from `eye` at `target`, and Blender's Workbench engine showing
# textures as its viewport does, into an 800 x 450 picture.
import bpy
from mathutils import Vector


def render(picture, eye, target):
    scene = bpy.context.scene
    camera = bpy.data.objects.new('camera', bpy.data.cameras.new('camera'))
    scene.collection.objects.link(camera)
    camera.location = eye
    camera.rotation_euler = (Vector(target) - camera.location).to_track_quat('-Z', 'Y').to_euler()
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

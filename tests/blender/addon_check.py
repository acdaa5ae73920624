# Blender's half of the BlenderAddon test: installs the add-on's zip into
# the fresh user folder Blender was started with, enables it, and imports
# through its operator as a user would: several files at once, a folder,
# a broken model beside a good one, textures off, and another morvane-cli
# in the preferences. Checks each object's name, faces, materials, the way
# its faces point and its packed images against expected.json.
#   usage: blender -b --factory-startup --python addon_check.py --
#                  ZIP MODELS TEMPORARY
# with BLENDER_USER_SCRIPTS naming an empty folder. The images are made here
# by ImageMagick's convert; TEMPORARY is where the add-on's temporary folders
# go, and must be empty again after every import.
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import bpy
from mathutils import Vector

MODULE = 'morvane_gmt'
# The images, by material, as convert makes them: (file, size, convert's
# arguments). glass.tga lies in a folder of its own, found only through
# the "Texture folders" option.
IMAGES = {
    'paint': ('paint.dds', (32, 16), ['-define', 'dds:compression=dxt1', 'gradient:red-blue']),
    'glass': (os.path.join('extra', 'GLASS.TGA'), (8, 4), ['-compress', 'RLE', 'plasma:']),
}

# The models whose every face points away from their middle: exactly so
# for the closed box, and face by face for the sample.
POINTING_OUT = {'sample', 'box'}

failures = []


def fail(what):
    failures.append(what)
    print('FAIL', what)


def make_images(models):
    os.makedirs(os.path.join(models, 'extra'), exist_ok=True)
    for file, (width, height), arguments in IMAGES.values():
        subprocess.run(['convert', '-size', f'{width}x{height}', *arguments, os.path.join(models, file)], check=True)


def images_of(material):
    nodes = material.node_tree.nodes if material and material.use_nodes else []
    return [node.image for node in nodes if node.type == 'TEX_IMAGE' and node.image]


def empty_scene():
    # Not read_factory_settings, which would disable the add-on too.
    for data in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.images):
        for block in list(data):
            data.remove(block)


def import_gmt(temporary, **options):
    """Runs the operator in an empty scene; returns the error it reported,
    if any. The add-on's temporary folders must all be gone afterwards."""
    empty_scene()
    tempfile.tempdir = temporary
    error = ''
    try:
        bpy.ops.import_scene.gmt(**options)
    except RuntimeError as e:
        error = str(e)
    if os.listdir(temporary):
        fail(f"{options}: left {os.listdir(temporary)} in the temporary folder")
    return error


def check_object(model, textures):
    """The object of `model`, from expected.json, as the import left it."""
    name = model['name']
    obj = bpy.data.objects.get(name)
    if obj is None or obj.type != 'MESH':
        fail(f"{name}: no mesh object of that name among {[o.name for o in bpy.data.objects]}")
        return
    mesh = obj.data
    if len(mesh.polygons) != model['faces']:
        fail(f"{name}: {len(mesh.polygons)} faces, not {model['faces']}")
    # Blender numbers a name that another model of the scene holds already:
    # glass, glass.001.
    materials = [re.sub(r'\.\d{3}$', '', m.name) for m in mesh.materials]
    if materials != model['materials']:
        fail(f"{name}: materials {materials}, not {model['materials']}")

    if name in POINTING_OUT:
        middle = sum((Vector(corner) for corner in obj.bound_box), Vector()) / 8
        inward = [p.index for p in mesh.polygons if p.normal.dot(p.center - middle) <= 0]
        if inward:
            fail(f"{name}: faces {inward} point inward")

    for material, material_name in zip(mesh.materials, materials):
        expected = IMAGES.get(material_name) if name == 'box' else None
        images = images_of(material)
        if textures and expected:
            sizes = [tuple(image.size) for image in images if image.packed_file]
            if sizes != [expected[1]]:
                fail(f"{name} {material.name}: packed images of sizes {sizes}, not {[expected[1]]}")
        elif any(image.packed_file for image in images):
            fail(f"{name} {material.name}: packed {[image.name for image in images]}")


def check_imported(expected, names, textures=True):
    for name in names:
        check_object(expected[name], textures)
    meshes = sorted(o.name for o in bpy.data.objects if o.type == 'MESH')
    if meshes != sorted(names):
        fail(f"objects {meshes}, not {sorted(names)}")


def main():
    zip_file, models, temporary = sys.argv[sys.argv.index('--') + 1:]
    with open(os.path.join(models, 'expected.json'), encoding='utf-8') as f:
        expected = {model['name']: model for model in json.load(f)['models']}
    make_images(models)
    os.makedirs(temporary, exist_ok=True)

    bpy.ops.preferences.addon_install(filepath=zip_file)
    bpy.ops.preferences.addon_enable(module=MODULE)
    extra = os.path.join(models, 'extra')

    # Several files chosen at once in the file browser.
    error = import_gmt(temporary, directory=models, files=[{'name': 'sample.gmt'}, {'name': 'box.gmt'}],
                       texture_folders=extra)
    if error:
        fail(f"sample and box: {error}")
    check_imported(expected, ['sample', 'box'])

    # A folder: every model below it.
    error = import_gmt(temporary, directory=os.path.join(models, 'tree'), files=[{'name': ''}])
    if error:
        fail(f"tree: {error}")
    check_imported(expected, ['far', 'near'])

    # A broken model beside a good one: the good one arrives, the broken one
    # adds nothing, and the failure names the file with the converter's
    # message.
    broken = os.path.join(models, 'broken.gmt')
    with open(os.path.join(models, 'sample.gmt'), 'rb') as f, open(broken, 'wb') as g:
        g.write(f.read(40))
    error = import_gmt(temporary, directory=models, files=[{'name': 'broken.gmt'}, {'name': 'box.gmt'}],
                       texture_folders=extra)
    os.remove(broken)
    if f"{broken}: Read beyond end of file." not in error:
        fail(f"broken beside box: reported {error!r}")
    check_imported(expected, ['box'])

    # Textures off: no image is packed, and those named point beside the
    # model, not into the temporary folder that is gone.
    error = import_gmt(temporary, filepath=os.path.join(models, 'box.gmt'), textures=False)
    if error:
        fail(f"box without textures: {error}")
    check_imported(expected, ['box'], textures=False)
    named = sorted(bpy.path.abspath(i.filepath) for i in bpy.data.images)
    beside = [os.path.join(models, 'glass.TGA'), os.path.join(models, 'paint.TGA')]
    if named != beside:
        fail(f"box without textures: images {named}, not {beside}")

    # Another morvane-cli named in the preferences is the one that runs.
    preferences = bpy.context.preferences.addons[MODULE].preferences
    preferences.converter = os.path.join(models, 'no-such-program')
    error = import_gmt(temporary, filepath=os.path.join(models, 'box.gmt'))
    if 'no-such-program' not in error or bpy.data.objects:
        fail(f"missing program: reported {error!r}, imported {list(bpy.data.objects)}")
    preferences.converter = ''

    shutil.rmtree(extra)
    print(f"{len(failures)} failures")
    if failures:
        sys.exit(1)


main()

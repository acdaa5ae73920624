# Blender's half of the BlenderAddon test: installs the add-on's zip into
# the fresh user folder Blender was started with, enables it, and imports
# through its operator as a user would: several files at once, a folder,
# broken files beside a good one and alone, textures off, a missing texture
# folder, models sharing their pictures, another morvane-cli in the
# preferences, and one that hangs after converting. Checks each object's name, faces,
# materials, the way its faces point, its packed images and the collection
# it lies in against expected.json, and the operator's result and reports.
#   usage: blender -b --factory-startup --python addon_check.py --
#                  ZIP MODELS TEMPORARY
# with BLENDER_USER_SCRIPTS naming an empty folder. The images are made here
# by ImageMagick's convert; TEMPORARY is where the add-on's temporary folders
# go, and must be empty again after every import.
import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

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

# The closed box and its copies, which show the images above.
BOXES = {'box', 'left', 'middle', 'right'}
# The models whose every face points away from their middle: exactly so
# for the boxes, and face by face for the sample.
POINTING_OUT = BOXES | {'sample'}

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
    for data in (bpy.data.objects, bpy.data.meshes, bpy.data.materials, bpy.data.images, bpy.data.collections):
        for block in list(data):
            data.remove(block)


@contextlib.contextmanager
def standard_output():
    """What Blender prints meanwhile, as a list of lines filled in at the
    end: the operator's reports go there in the background."""
    lines = []
    sys.stdout.flush()
    kept = os.dup(1)
    with tempfile.TemporaryFile(mode='w+', encoding='utf-8', errors='replace') as file:
        os.dup2(file.fileno(), 1)
        try:
            yield lines
        finally:
            sys.stdout.flush()
            os.dup2(kept, 1)
            os.close(kept)
            file.seek(0)
            lines += file.read().splitlines()
            print(''.join(line + '\n' for line in lines), end='')


class Import:
    """One run of the operator in an empty scene: its result, the error it
    raised (empty if none) and the texts of the warnings it reported. The
    add-on's temporary folders must all be gone afterwards."""

    def __init__(self, temporary, **options):
        empty_scene()
        tempfile.tempdir = temporary
        self.result, self.error = set(), ''
        with standard_output() as lines:
            try:
                self.result = bpy.ops.import_scene.gmt(**options)
            except RuntimeError as e:
                self.error = str(e)
        self.warnings = [line[len('Warning: '):] for line in lines if line.startswith('Warning: ')]
        if os.listdir(temporary):
            fail(f"{options}: left {os.listdir(temporary)} in the temporary folder")

    def expect(self, what, result, error='', warnings=()):
        """Checks the result, that the error holds `error`, and that the
        warnings hold each of `warnings`."""
        if self.result != result:
            fail(f"{what}: ended {self.result}, not {result}")
        if error not in self.error or bool(error) != bool(self.error):
            fail(f"{what}: raised {self.error!r}, expected {error!r}")
        for warning in warnings:
            if warning not in self.warnings:
                fail(f"{what}: no warning {warning!r} among {self.warnings}")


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
        expected = IMAGES.get(material_name) if name in BOXES else None
        images = images_of(material)
        if textures and expected:
            sizes = [tuple(image.size) for image in images if image.packed_file]
            if sizes != [expected[1]]:
                fail(f"{name} {material.name}: packed images of sizes {sizes}, not {[expected[1]]}")
        elif any(image.packed_file for image in images):
            fail(f"{name} {material.name}: packed {[image.name for image in images]}")


def collections(parent):
    """The collections below `parent` and the objects in each, as
    {name: ([object names], {collection below: ...})}."""
    return {c.name: (sorted(o.name for o in c.objects), collections(c)) for c in parent.children}


def check_imported(expected, placed, textures=True):
    """Checks the objects of the models, and that they lie in the
    collections `placed` gives, in the scene's own."""
    def names(tree):
        return [name for objects, below in tree.values() for name in objects + names(below)]

    for name in names(placed):
        check_object(expected[name], textures)
    meshes = sorted(o.name for o in bpy.data.objects if o.type == 'MESH')
    if meshes != sorted(names(placed)):
        fail(f"objects {meshes}, not {sorted(names(placed))}")
    found = collections(bpy.context.scene.collection)
    if found != placed:
        fail(f"collections {found}, not {placed}")


def main():
    zip_file, models, temporary = sys.argv[sys.argv.index('--') + 1:]
    with open(os.path.join(models, 'expected.json'), encoding='utf-8') as f:
        expected = {model['name']: model for model in json.load(f)['models']}
    make_images(models)
    os.makedirs(temporary, exist_ok=True)

    bpy.ops.preferences.addon_install(filepath=zip_file)
    bpy.ops.preferences.addon_enable(module=MODULE)
    extra = os.path.join(models, 'extra')
    folder_name = os.path.basename(models)

    # Several files chosen at once in the file browser, with a texture folder
    # that does not exist beside the one that holds glass.tga: the models
    # arrive, together in their folder's collection, and the missing folder
    # is a warning.
    missing = os.path.join(models, 'no such folder')
    run = Import(temporary, directory=models, files=[{'name': 'sample.gmt'}, {'name': 'box.gmt'}],
                 texture_folders=f"{missing}; {extra}")
    run.expect('sample and box', {'FINISHED'},
               warnings=[f"Texture folder {missing}: not a folder, so no picture was looked for there"])
    check_imported(expected, {folder_name: (['box', 'sample'], {})})

    # A folder: every model below it, in a collection for each folder,
    # nested as the folders are.
    # The file browser gives the folder with a separator at its end.
    run = Import(temporary, directory=os.path.join(models, 'tree', ''), files=[{'name': ''}])
    run.expect('tree', {'FINISHED'})
    check_imported(expected, {'tree': (['near'], {'deeper': (['far'], {})})})

    # Files that are no model beside a good one: the good one arrives and
    # the import ends well, each bad file a warning naming it, a truncated
    # model with the converter's message. A pipe never reaches the
    # converter, which would wait for a writer for ever.
    broken = os.path.join(models, 'broken.gmt')
    pipe = os.path.join(models, 'pipe.gmt')
    with open(os.path.join(models, 'sample.gmt'), 'rb') as f, open(broken, 'wb') as g:
        g.write(f.read(40))
    os.mkfifo(pipe)
    bad = [f"{broken}: Read beyond end of file.", f"{pipe}: not a regular file or a folder"]
    run = Import(temporary, directory=models,
                 files=[{'name': 'broken.gmt'}, {'name': 'pipe.gmt'}, {'name': 'box.gmt'}], texture_folders=extra)
    run.expect('bad files beside box', {'FINISHED'}, warnings=bad + ['Imported 1 model; 2 failed'])
    check_imported(expected, {folder_name: (['box'], {})})
    # Alone, they end the import in an error, which a script sees.
    for name, message in zip(('broken.gmt', 'pipe.gmt'), bad):
        run = Import(temporary, directory=models, files=[{'name': name}])
        run.expect(f"{name} alone", set(), error=message)
        check_imported(expected, {})
    os.remove(broken)
    os.remove(pipe)

    # Two models of one name but for the letter case of their extension
    # make one glTF file: the later one arrives, once, and the converter's
    # warning says why.
    twice = os.path.join(models, 'twice')
    os.makedirs(twice)
    shutil.copyfile(os.path.join(models, 'box.gmt'), os.path.join(twice, 'part.GMT'))
    shutil.copyfile(os.path.join(models, 'tree', 'near.gmt'), os.path.join(twice, 'part.gmt'))
    run = Import(temporary, directory=twice, files=[{'name': ''}])
    run.expect('twice', {'FINISHED'})
    if not any(w.startswith(f"{twice}/part.GMT and {twice}/part.gmt both write") for w in run.warnings):
        fail(f"twice: no warning that both write one object among {run.warnings}")
    check_imported(dict(expected, part=dict(expected['near'], name='part')), {'twice': (['part'], {})})
    shutil.rmtree(twice)

    # Models sharing their pictures: one image for each picture, packed once.
    run = Import(temporary, directory=os.path.join(models, 'shared'), files=[{'name': ''}],
                 texture_folders=f"{models};{extra}")
    run.expect('shared', {'FINISHED'})
    check_imported(expected, {'shared': (['left', 'middle', 'right'], {})})
    images = sorted(tuple(image.size) for image in bpy.data.images)
    if images != sorted(size for _, size, _ in IMAGES.values()):
        fail(f"shared: images of sizes {images}")

    # Textures off: no image is packed, and those named point beside the
    # model, not into the temporary folder that is gone, one image for each
    # file.
    run = Import(temporary, directory=os.path.join(models, 'shared'), files=[{'name': ''}], textures=False)
    run.expect('shared without textures', {'FINISHED'})
    check_imported(expected, {'shared': (['left', 'middle', 'right'], {})}, textures=False)
    named = sorted(bpy.path.abspath(i.filepath) for i in bpy.data.images)
    beside = [os.path.join(models, 'shared', 'glass.TGA'), os.path.join(models, 'shared', 'paint.TGA')]
    if named != beside:
        fail(f"shared without textures: images {named}, not {beside}")

    # Another morvane-cli named in the preferences is the one that runs.
    preferences = bpy.context.preferences.addons[MODULE].preferences
    preferences.converter = os.path.join(models, 'no-such-program')
    run = Import(temporary, filepath=os.path.join(models, 'box.gmt'))
    run.expect('missing program', set(), error='no-such-program: no such program')
    check_imported(expected, {})

    # A converter that says nothing for longer than the limit is stopped,
    # with a message, and its temporary folder goes with it; the models it
    # reported before arrive. This one converts with the add-on's own
    # program, then hangs. The limit, lowered from ten minutes, still leaves
    # the box's conversion fifty times the time it takes on a busy machine.
    hanging = os.path.join(models, 'hanging-program')
    bundled = os.path.join(sys.modules[f'{MODULE}.preferences'].BUNDLED_FOLDER, 'morvane-cli')
    with open(hanging, 'w', encoding='utf-8') as f:
        f.write(f"#!/bin/sh\n'{bundled}' \"$@\"\nexec sleep 600\n")
    preferences.converter = hanging
    sys.modules[f'{MODULE}.converter'].SILENCE_LIMIT = 5
    start = time.monotonic()
    run = Import(temporary, filepath=os.path.join(models, 'box.gmt'), texture_folders=extra)
    run.expect('hanging program', {'FINISHED'}, warnings=[
        'morvane-cli wrote nothing for 5 s and was stopped: the models it had not finished are not imported'])
    check_imported(expected, {folder_name: (['box'], {})})
    if time.monotonic() - start > 60:
        fail(f"hanging program: stopped after {time.monotonic() - start:.0f} s")
    preferences.converter = ''

    shutil.rmtree(extra)
    print(f"{len(failures)} failures")
    if failures:
        sys.exit(1)


main()

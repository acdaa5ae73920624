# Imports the OBJ and glTF files that make_interop_files wrote into Blender,
# with its own importers, and checks what it sees against expected.json:
# every group with triangles as faces under its material, with its image;
# the glTF import's object and mesh named after the model, and its images
# after their pictures; the OBJ and the glTF import give the same faces,
# corner for corner with their texels, facing the same way; and the pinned
# triangle lies and faces where it should.
#   usage: blender -b --factory-startup --python-exit-code 1
#                  --python blender_check.py -- FOLDER
# Run it with a PATH that holds no other Python installation: Blender's own
# Python takes its home from the first one on PATH.
import json
import os
import sys
import time

# Blender 3.4's glTF importer still uses numpy.bool, which numpy 1.24
# removed.
import numpy

numpy.bool = bool

import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

TOLERANCE = 1e-5


def near(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(a))


def same_texel(a, b):
    d = abs(a - b)
    return abs(d - round(d)) <= TOLERANCE


def blender_frame(p):
    """A right-handed y-up point or direction in Blender's z-up frame."""
    return Vector((p[0], -p[2], p[1]))


def image_node_of(material):
    for node in material.node_tree.nodes if material and material.use_nodes else []:
        if node.type == 'TEX_IMAGE' and node.image:
            return node.image
    return None


def image_of(material):
    """The file name of a material's image, or "embedded" for one that came
    from inside its file."""
    image = image_node_of(material)
    if image is None:
        return None
    return bpy.path.basename(image.filepath) if image.filepath else 'embedded'



def pixels_of(image):
    """The size and pixels of an image, kept past the next import."""
    return (tuple(image.size), tuple(image.pixels)) if image else None


def colour_at(pixels, texel):
    """The colour of the pixel at a texel with v from the bottom, as the file
    holds it (Blender keeps 8-bit pixels unconverted)."""
    (width, height), values = pixels
    x = min(int(texel[0] * width), width - 1)
    y = min(int(texel[1] * height), height - 1)
    at = 4 * (y * width + x)
    return values[at:at + 3]


class Imported:
    """What Blender made of one file."""

    def __init__(self):
        # The faces by material name, in file order: each its world-space
        # normal and its corners, each a world-space position and a texel
        # with v counted from the bottom of the image.
        self.faces = {}
        # By material name: the file name of its image (or "embedded"), the
        # image's name in Blender, and its size and pixels.
        self.images = {}
        self.image_names = {}
        self.image_data = {}
        # The names of the mesh objects and of their meshes.
        self.objects = []
        self.meshes = []


def import_file(path):
    """What Blender's importer makes of the file at `path`."""
    bpy.ops.wm.read_factory_settings(use_empty=True)
    if path.endswith('.obj'):
        bpy.ops.import_scene.obj(filepath=path)
    else:
        bpy.ops.import_scene.gltf(filepath=path)
    imported = Imported()
    faces = imported.faces
    images = imported.images
    image_data = imported.image_data
    for obj in bpy.data.objects:
        if obj.type != 'MESH':
            continue
        imported.objects.append(obj.name)
        imported.meshes.append(obj.data.name)
        mesh = obj.data
        rotation = obj.matrix_world.to_3x3()
        uvs = mesh.uv_layers.active.data if mesh.uv_layers.active else None
        for polygon in mesh.polygons:
            material = obj.material_slots[polygon.material_index].material
            name = material.name if material else ''
            images[name] = image_of(material)
            if name not in image_data:
                image = image_node_of(material)
                image_data[name] = pixels_of(image)
                imported.image_names[name] = image.name if image else None
            corners = []
            for loop in polygon.loop_indices:
                vertex = mesh.vertices[mesh.loops[loop].vertex_index]
                uv = tuple(uvs[loop].uv) if uvs else (0.0, 0.0)
                corners.append((obj.matrix_world @ vertex.co, uv))
            faces.setdefault(name, []).append(((rotation @ polygon.normal).normalized(), corners))
    return imported


def same_corner(a, b):
    return all(near(x, y) for x, y in zip(a[0], b[0])) and all(same_texel(x, y) for x, y in zip(a[1], b[1]))


def same_face(a, b):
    """The same corners in the same turning order, from whichever corner."""
    if len(a[1]) != 3 or len(b[1]) != 3:
        return False
    return any(all(same_corner(a[1][k], b[1][(k + turn) % 3]) for k in range(3)) for turn in range(3))


def check_model(folder, model, failures):
    def fail(what):
        failures.append(f"{model['name']}: {what}")

    drawn = [g for g in model['groups'] if g['triangles'] > 0]
    obj = import_file(os.path.join(folder, model['obj']))
    gltf = import_file(os.path.join(folder, model['glb']))
    obj_faces, obj_images, obj_data = obj.faces, obj.images, obj.image_data
    gltf_faces, gltf_images, gltf_data = gltf.faces, gltf.images, gltf.image_data
    if gltf.objects != [model['name']] or gltf.meshes != [model['name']]:
        fail(f"glTF: objects {gltf.objects} with meshes {gltf.meshes}, not one named {model['name']}")
    for group in drawn:
        if 'imageName' in group and gltf.image_names.get(group['name']) != group['imageName']:
            fail(f"glTF {group['name']}: image named {gltf.image_names.get(group['name'])}, "
                 f"not {group['imageName']}")
    for format, faces, images, name_key, image_key in (
            ('OBJ', obj_faces, obj_images, 'objName', 'objImage'),
            ('glTF', gltf_faces, gltf_images, 'name', 'image')):
        if len(faces) != len(drawn):
            fail(f"{format}: faces under {sorted(faces)}, not under {len(drawn)} materials")
        for group in drawn:
            name = group[name_key]
            if len(faces.get(name, [])) != group['triangles']:
                fail(f"{format} {name}: {len(faces.get(name, []))} faces, not {group['triangles']}")
            if images.get(name) != group.get(image_key):
                fail(f"{format} {name}: image {images.get(name)}, not {group.get(image_key)}")

    for group in drawn:
        obj_list = obj_faces.get(group['objName'], [])
        gltf_list = gltf_faces.get(group['name'], [])
        for i, (a, b) in enumerate(zip(obj_list, gltf_list)):
            if not same_face(a, b):
                fail(f"{group['name']}, face {i}: OBJ {a[1]} and glTF {b[1]} differ")
            elif (a[0] - b[0]).length > TOLERANCE:
                fail(f"{group['name']}, face {i}: OBJ faces {tuple(a[0])}, glTF {tuple(b[0])}")

    pinned = model.get('triangle')
    if pinned:
        expected = (blender_frame(pinned['normal']),
                    [(blender_frame(c['position']), (c['texel'][0], 1 - c['texel'][1])) for c in pinned['corners']])
        for format, faces in (('OBJ', obj_faces), ('glTF', gltf_faces)):
            face = next(iter(faces.values()))[0]
            if not same_face(face, expected):
                fail(f"{format}: the pinned triangle is {face[1]}")
            if (face[0] - expected[0]).length > TOLERANCE:
                fail(f"{format}: the pinned triangle faces {tuple(face[0])}")
        # The picture's real pixels at each corner: both v conventions
        # pinned by colour.
        for format, faces, data in (('OBJ', obj_faces, obj_data), ('glTF', gltf_faces, gltf_data)):
            if 'colours' not in pinned:
                break
            name = next(iter(faces))
            image = data.get(name)
            if image is None:
                fail(f"{format}: the textured triangle has no picture")
                continue
            for corner in faces[name][0][1]:
                for expected_corner, expected_colour in zip(expected[1], pinned['colours']):
                    if same_corner(corner, expected_corner):
                        seen = colour_at(image, corner[1])
                        if any(abs(a - b) > 0.01 for a, b in zip(seen, expected_colour)):
                            fail(f"{format}: the corner at {tuple(corner[0])} shows {seen}, not {expected_colour}")


def main():
    folder = sys.argv[sys.argv.index('--') + 1]
    with open(os.path.join(folder, 'expected.json'), encoding='utf-8') as f:
        expected = json.load(f)
    failures = []
    start = time.monotonic()
    for model in expected['models']:
        check_model(folder, model, failures)
    for failure in failures:
        print('FAIL', failure)
    print(f"{len(expected['models'])} models imported twice in {time.monotonic() - start:.1f} s, "
          f"{len(failures)} failures")
    if failures:
        sys.exit(1)


main()

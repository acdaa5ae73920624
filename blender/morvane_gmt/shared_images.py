"""One image in Blender for each picture of an import. Every glTF file
carries its model's pictures, and Blender's importer makes an image of
each: twenty parts sharing one picture would pack it twenty times into the
.blend. The converter makes the same bytes of the same picture, so a packed
image whose bytes an earlier one holds is that image; one that only names
a file is the image of that file."""
import hashlib
import os

import bpy


def image_nodes(objects):
    """The image nodes of the materials of `objects`."""
    for obj in objects:
        for slot in obj.material_slots:
            material = slot.material
            if material is not None and material.node_tree is not None:
                yield from (node for node in material.node_tree.nodes if node.type == 'TEX_IMAGE' and node.image)


def images_of(objects):
    """The images the materials of `objects` show, each once."""
    return list({node.image.as_pointer(): node.image for node in image_nodes(objects)}.values())


class SharedImages:
    def __init__(self):
        # Packed images by their size in bytes, and the digests of those
        # that had to be told apart from another of the same size; images
        # that name a file, by that file.
        self.packed = {}
        self.digests = {}
        self.files = {}

    def _digest(self, image):
        digest = self.digests.get(image.as_pointer())
        if digest is None:
            digest = self.digests[image.as_pointer()] = hashlib.sha256(image.packed_file.data).digest()
        return digest

    def _earlier(self, image):
        """An image of the import before `image` that holds the same
        picture, or None (and `image` is kept for those after it)."""
        if image.packed_file is None:
            if not image.filepath:
                return None
            key = os.path.normcase(os.path.abspath(bpy.path.abspath(image.filepath)))
            earlier = self.files.setdefault(key, image)
            return None if earlier == image else earlier
        same_size = self.packed.setdefault(image.packed_file.size, [])
        for earlier in same_size:
            if self._digest(earlier) == self._digest(image):
                return earlier
        same_size.append(image)
        return None

    def merge(self, objects):
        """Points the materials of `objects` at the earlier image of each
        picture they show, and removes their own copy. Blender's way to do
        both, user_remap and remove, looks through the whole file for users
        each time, and a thousand models took minutes in it; the only users
        are the image nodes of these objects' new materials."""
        copies = []
        for image in images_of(objects):
            earlier = self._earlier(image)
            if earlier is not None:
                copies.append((image, earlier))
        replaced = {image.as_pointer(): earlier for image, earlier in copies}
        for node in image_nodes(objects):
            node.image = replaced.get(node.image.as_pointer(), node.image)
        for image, earlier in copies:
            self.digests.pop(image.as_pointer(), None)
            if image.users:
                image.user_remap(earlier)
            bpy.data.images.remove(image, do_unlink=False)

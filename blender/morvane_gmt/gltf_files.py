"""Blender's own glTF importer, run on one converted model after another
in a scene of its own, so that each import costs the same however many
models came before."""
import contextlib

import bpy


def allow_old_gltf_importer():
    """Blender 3.4's glTF importer, as Debian 12 ships it, still names
    numpy.bool, which numpy 1.24 removed: it was the plain bool. (Asking
    numpy 1.24 for the name itself warns.)"""
    import numpy
    if 'bool' not in vars(numpy):
        numpy.bool = bool


class GltfImporter:
    """The importer updates the view layer it imports into after every
    step, and that update grows with every object the view layer holds: a
    thousand models imported into the user's scene took minutes, most of
    them in those updates. Imported into a scene that holds only the model
    at hand, each is moved out at once into the collection it belongs in.
    Blender before 3.2, which has no temp_override, imports into the user's
    scene as before."""

    def __init__(self, context):
        self.context = context
        self.scene = None

    def __enter__(self):
        allow_old_gltf_importer()
        if hasattr(self.context, 'temp_override'):
            self.scene = bpy.data.scenes.new('Morvane import')
        return self

    def __exit__(self, *exception):
        if self.scene is not None:
            bpy.data.scenes.remove(self.scene)

    def objects(self, glb, collection):
        """Imports the glTF file `glb` and moves the objects it made into
        the collection that `collection()` gives, asked for only when there
        are some; returns them. Raises RuntimeError when Blender's importer
        refuses the file."""
        if self.scene is None:
            before = set(self.context.scene.objects)
            place = contextlib.nullcontext()
        else:
            place = self.context.temp_override(scene=self.scene, view_layer=self.scene.view_layers[0],
                                               collection=self.scene.collection)
        with place:
            try:
                bpy.ops.import_scene.gltf(filepath=glb)
            finally:
                if self.scene is None:
                    new = [obj for obj in self.context.scene.objects if obj not in before]
                else:
                    new = list(self.scene.collection.objects)
                if new:
                    into = collection()
                for obj in new:
                    for holder in obj.users_collection:
                        holder.objects.unlink(obj)
                    into.objects.link(obj)
        return new

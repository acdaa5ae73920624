"""Where the models of one import go: a collection for each folder that
holds models, named after the folder, so that a car's parts lie together
and one car can be hidden. Folders below a chosen folder nest as they do
on disk; the folder of a model chosen by itself, and each chosen folder,
is a collection in the active one."""
import os

import bpy


def _key(folder):
    return os.path.normcase(os.path.abspath(folder))


class FolderCollections:
    def __init__(self, parent, chosen_folders):
        self.parent = parent
        self.chosen = [_key(folder) for folder in chosen_folders]
        self.made = {}

    def _below_chosen(self, key):
        return any(key == chosen or key.startswith(os.path.join(chosen, '')) for chosen in self.chosen)

    def of(self, folder):
        """The collection of `folder`, made with those of the folders above
        it up to the chosen one the first time it is asked for."""
        path = os.path.abspath(folder)
        key = _key(path)
        collection = self.made.get(key)
        if collection is None:
            above = os.path.dirname(path)
            parent = self.of(above) if above != path and self._below_chosen(_key(above)) else self.parent
            # A drive or the root has no name of its own.
            collection = bpy.data.collections.new(os.path.basename(os.path.normpath(path)) or path)
            parent.children.link(collection)
            self.made[key] = collection
        return collection

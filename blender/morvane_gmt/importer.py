"""File > Import > GTR model (.gmt): the models converted to glTF by one run
of morvane-cli, then imported by Blender's own glTF importer."""
import os
import shutil
import tempfile

import bpy
from bpy.props import BoolProperty, CollectionProperty, StringProperty
from bpy_extras.io_utils import ImportHelper

from . import converter
from .folder_collections import FolderCollections
from .gltf_files import GltfImporter
from .preferences import chosen_program
from .shared_images import SharedImages, images_of

# Separates the folders of the "Texture folders" field on every system.
FOLDER_SEPARATOR = ';'


def named(objects, model):
    """Names the objects of one model after it."""
    for obj in objects:
        obj.name = model.name
        if obj.data is not None and obj.data.users == 1:
            obj.data.name = model.name


def pointed_beside(objects, model, scratch):
    """An image the glTF file only names (with textures off) points beside
    the model, where a converted model names it, and not into
    the temporary folder."""
    for image in images_of(objects):
        if image.packed_file is None and in_folder(image.filepath, scratch):
            image.filepath = os.path.join(model.folder, os.path.basename(image.filepath))


def in_folder(path, folder):
    path = os.path.normcase(os.path.abspath(bpy.path.abspath(path)))
    return path.startswith(os.path.join(os.path.normcase(os.path.abspath(folder)), ''))


def counted(number, thing):
    return f"{number} {thing}{'' if number == 1 else 's'}"


# The operator's properties, made here rather than in its annotations, where
# pyflakes would take their texts for type names.
GMT_FILTER = StringProperty(default='*.gmt', options={'HIDDEN'})
# The file browser's selection; nothing selected imports the folder shown.
SELECTED_FILES = CollectionProperty(type=bpy.types.OperatorFileListElement, options={'HIDDEN', 'SKIP_SAVE'})
SHOWN_FOLDER = StringProperty(subtype='DIR_PATH', options={'HIDDEN', 'SKIP_SAVE'})
TEXTURES = BoolProperty(
    name='Textures',
    description="Find each material's image beside the model or in the texture folders, and pack it",
    default=True,
)
TEXTURE_FOLDERS = StringProperty(
    name='Texture folders',
    description="Folders searched, with every folder below each, for images after the model's own, in order, separated by ';'",
)


class ImportGmt(bpy.types.Operator, ImportHelper):
    """Import GTR models (.gmt) with their textures, converted by Morvane"""
    bl_idname = 'import_scene.gmt'
    bl_label = 'Import GTR model'
    bl_options = {'REGISTER', 'UNDO', 'PRESET'}

    filename_ext = '.gmt'
    filter_glob: GMT_FILTER
    files: SELECTED_FILES
    directory: SHOWN_FOLDER
    textures: TEXTURES
    texture_folders: TEXTURE_FOLDERS

    def invoke(self, context, event):
        # Files dropped onto the viewport come with their names: no browser.
        if self.directory and any(f.name for f in self.files):
            return self.execute(context)
        return ImportHelper.invoke(self, context, event)

    def draw(self, context):
        layout = self.layout
        layout.use_property_split = True
        layout.prop(self, 'textures')
        row = layout.row()
        row.enabled = self.textures
        row.prop(self, 'texture_folders')

    def chosen_paths(self):
        """The models and folders to import, in the order given: the
        selected files, else the one path given, else the folder shown."""
        names = [f.name for f in self.files if f.name]
        if names:
            return [os.path.join(self.directory, name) for name in names]
        return [self.filepath or self.directory]

    def execute(self, context):
        paths = [bpy.path.abspath(path) for path in self.chosen_paths()]
        folders = [bpy.path.abspath(f.strip()) for f in self.texture_folders.split(FOLDER_SEPARATOR) if f.strip()]
        scratch = tempfile.mkdtemp(prefix='morvane-')
        try:
            try:
                program = converter.runnable(chosen_program(context), scratch)
                result = converter.convert(program, paths, scratch, self.textures, folders)
            except converter.ConverterError as error:
                self.report({'ERROR'}, str(error))
                return {'CANCELLED'}
            new = self.imported(context, result, [path for path in paths if os.path.isdir(path)], scratch)
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

        # Some models arrived: the failures are warnings, and a script
        # that imports a game's folder gets its models, not an exception.
        for text in result.warnings:
            self.report({'WARNING'}, text)
        for text in result.failures:
            self.report({'WARNING'} if new else {'ERROR'}, text)
        if not new:
            return {'CANCELLED'}
        if result.failures:
            self.report({'WARNING'}, f"Imported {counted(len(new), 'model')}; {len(result.failures)} failed")
        else:
            self.report({'INFO'}, f"Imported {counted(len(new), 'model')}")

        for obj in list(context.view_layer.objects.selected):
            obj.select_set(False)
        objects = [obj for model in new for obj in model]
        for obj in objects:
            obj.select_set(True)
        if objects:
            context.view_layer.objects.active = objects[-1]
        return {'FINISHED'}

    def imported(self, context, result, chosen_folders, scratch):
        """Imports each converted model into the collection of its folder;
        the objects of each model that arrived. A glTF file Blender refuses
        is one more failure."""
        collections = FolderCollections(context.collection, chosen_folders)
        images = SharedImages()
        window_manager = context.window_manager
        window_manager.progress_begin(0, len(result.models))
        new = []
        try:
            with GltfImporter(context) as importer:
                for done, model in enumerate(result.models):
                    window_manager.progress_update(done)
                    try:
                        objects = importer.objects(model.glb, lambda: collections.of(model.folder))
                    except RuntimeError as error:
                        result.failures.append(f"{os.path.join(model.folder, model.name)}: {error}")
                        continue
                    named(objects, model)
                    pointed_beside(objects, model, scratch)
                    images.merge(objects)
                    new.append(objects)
        finally:
            window_manager.progress_end()
        return new


def menu_entry(self, context):
    self.layout.operator(ImportGmt.bl_idname, text='GTR model (.gmt)')

"""Imports GTR models (.gmt) into Blender with their textures, converted by
the morvane-cli that the add-on carries."""

bl_info = {
    'name': 'GTR models (Morvane)',
    'author': 'The Morvane developers',
    'version': (1, 0, 0),
    'blender': (3, 0, 0),
    'location': 'File > Import > GTR model (.gmt)',
    'description': 'Import GTR models (.gmt) with their textures, converted by Morvane',
    'doc_url': 'https://morvane.org',
    'category': 'Import-Export',
}

import bpy  # noqa: E402

from .importer import ImportGmt, menu_entry  # noqa: E402
from .preferences import MorvanePreferences  # noqa: E402

classes = [MorvanePreferences, ImportGmt]

# Blender 4.1 and later: .gmt files dropped onto the 3D viewport import.
if hasattr(bpy.types, 'FileHandler'):
    class IO_FH_gmt(bpy.types.FileHandler):
        bl_idname = 'IO_FH_gmt'
        bl_label = 'GTR model'
        bl_import_operator = ImportGmt.bl_idname
        bl_file_extensions = '.gmt'

        @classmethod
        def poll_drop(cls, context):
            return context.area is not None and context.area.type == 'VIEW_3D'

    classes.append(IO_FH_gmt)


def register():
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.TOPBAR_MT_file_import.append(menu_entry)


def unregister():
    bpy.types.TOPBAR_MT_file_import.remove(menu_entry)
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)

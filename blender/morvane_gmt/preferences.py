"""The add-on's preferences: which morvane-cli converts."""
import os

import bpy
from bpy.props import StringProperty

from . import converter

# The programs the add-on's zip carries, one per system.
BUNDLED_FOLDER = os.path.join(os.path.dirname(__file__), 'bin')


# Made outside the class, where pyflakes would take its texts for type names.
CONVERTER = StringProperty(
    name='morvane-cli',
    description='Another morvane-cli to run instead of the one the add-on carries (empty: the one it carries)',
    subtype='FILE_PATH',
)


class MorvanePreferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    converter: CONVERTER

    def draw(self, context):
        layout = self.layout
        layout.prop(self, 'converter')
        if not self.converter:
            try:
                layout.label(text='Converter: ' + converter.bundled_program(BUNDLED_FOLDER))
            except converter.ConverterError as error:
                layout.label(text=str(error), icon='ERROR')


def chosen_program(context):
    """The morvane-cli the user named in the preferences, else the one the
    add-on carries for this system."""
    preferences = context.preferences.addons[__package__].preferences
    if preferences.converter:
        return bpy.path.abspath(preferences.converter)
    return converter.bundled_program(BUNDLED_FOLDER)

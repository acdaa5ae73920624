"""Runs morvane-cli: the program the add-on carries, or the one the user
names, once for a whole import. Knows nothing of Blender, so that it reads
the same outside it."""
import os
import platform
import shutil
import stat
import subprocess
import sys

PROGRAM = 'morvane-cli'

# Each failure and warning is one line on standard error, the program's name
# first.
_PREFIX = PROGRAM + ': '
_WARNING = 'warning: '


class ConverterError(Exception):
    """The converter cannot be run at all: no model of the import converts."""


class Conversion:
    """What one run gave: the glTF file of each model that converted, in the
    order of the import, and the converter's messages, each with its level
    ('ERROR' or 'WARNING') as Blender's reports take them."""

    def __init__(self):
        self.models = []    # (model name, glTF file, the model's own folder)
        self.messages = []  # (level, text)


def bundled_program(folder):
    """The morvane-cli the add-on carries for this system, in `folder`."""
    machine = platform.machine().lower()
    if machine in ('x86_64', 'amd64'):
        if sys.platform.startswith('linux'):
            return os.path.join(folder, PROGRAM)
        if sys.platform == 'win32':
            return os.path.join(folder, PROGRAM + '.exe')
    raise ConverterError(f"The add-on carries no {PROGRAM} for {platform.system()} on {platform.machine()}: "
                         f"name one in the add-on's preferences")


def runnable(program, scratch):
    """`program`, executable. Blender's add-on installer unpacks a zip
    without the files' modes, so the bundled program has to be made
    executable once; where its folder cannot be changed, a copy in `scratch`
    runs instead."""
    if not os.path.isfile(program):
        raise ConverterError(f"{program}: no such program")
    if sys.platform == 'win32' or os.access(program, os.X_OK):
        return program
    mode = os.stat(program).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH
    try:
        os.chmod(program, mode)
        return program
    except OSError:
        copy = os.path.join(scratch, os.path.basename(program))
        try:
            shutil.copyfile(program, copy)
            os.chmod(copy, mode)
        except OSError as error:
            raise ConverterError(f"{program}: cannot be made executable: {error.strerror or error}") from error
        return copy


def arguments(program, paths, output, textures, texture_folders, jobs):
    """The command line of one run: every model and folder of the import at
    once, glTF into `output`, going on after a failure."""
    # The separator at the end keeps the output a folder for a single model.
    command = [program, '--format', 'gltf', '--keep-going', '--quiet', '--jobs', str(jobs),
               '--output', os.path.join(output, '')]
    if textures:
        command.append('--textures')
        for folder in texture_folders:
            command += ['--texture-dir', folder]
    return command + ['--'] + list(paths)


def converted(output, path):
    """The models of one path of the import (a model or a folder) that
    converted, in the converter's order: (name, glTF file, the model's own
    folder). morvane-cli -o puts a model in the output folder, its name's
    last four characters replaced by .glb, and a folder there under its own
    name with the tree below it, as cp -r does."""
    name = os.path.basename(os.path.normpath(path))
    if not os.path.isdir(path):
        glb = os.path.join(output, name[:-4] + '.glb')
        return [(name[:-4], glb, os.path.dirname(path))] if os.path.isfile(glb) else []
    top = os.path.join(output, name)
    found = []
    for root, folders, files in os.walk(top):
        source = os.path.normpath(os.path.join(path, os.path.relpath(root, top)))
        found += [(os.path.join(root, f), f[:-4], source) for f in files if f.endswith('.glb')]
    # The converter's order: paths sorted as if separated by '/'.
    found.sort(key=lambda model: model[0].replace(os.sep, '/'))
    return [(name, glb, source) for glb, name, source in found]


def messages(text):
    """The converter's standard error as (level, text) pairs, each line
    without the program's name."""
    found = []
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith(_PREFIX):
            line = line[len(_PREFIX):]
        if line.startswith(_WARNING):
            found.append(('WARNING', line[len(_WARNING):]))
        else:
            found.append(('ERROR', line))
    return found


def convert(program, paths, scratch, textures=True, texture_folders=(), jobs=None):
    """Converts every model of `paths` (files and folders) to glTF with one
    run of `program`, into a new folder in `scratch`, an empty folder of
    its own. The run's standard error goes to a file there, never to a
    pipe: a program that fills a pipe nobody reads waits for ever."""
    output = os.path.join(scratch, 'glTF')
    os.mkdir(output)
    command = arguments(program, paths, output, textures, texture_folders, jobs or os.cpu_count() or 1)
    log = os.path.join(scratch, PROGRAM + '.log')
    with open(log, 'wb') as errors:
        try:
            # No console window flashes up on Windows.
            status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=errors,
                                    creationflags=getattr(subprocess, 'CREATE_NO_WINDOW', 0)).returncode
        except OSError as error:
            raise ConverterError(f"{program}: {error.strerror or error}") from error
    with open(log, 'rb') as errors:
        text = errors.read().decode('utf-8', errors='replace')

    # 0: every model converted; 1: some failed, each with its line. Anything
    # else (a usage error, a signal) converted nothing worth trusting.
    if status not in (0, 1):
        raise ConverterError(text.strip() or f"{program} ended with status {status}")
    result = Conversion()
    result.messages = messages(text)
    for path in paths:
        result.models += converted(output, path)
    return result

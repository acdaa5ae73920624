"""Runs morvane-cli: the program the add-on carries, or the one the user
names, once for a whole import. Knows nothing of Blender, so that it reads
the same outside it."""
import os
import platform
import shutil
import stat
import subprocess
import sys
import time

PROGRAM = 'morvane-cli'

# Each failure and warning is one line on standard error, the program's name
# first.
_PREFIX = PROGRAM + ': '
_WARNING = 'warning: '

# How long the converter may go without writing a line before it is
# stopped. It writes one for every model it finishes, converted or failed,
# and it works on a model's pictures in between: the most a model can ask
# for, 256 groups each with its own 2048 x 2048 picture to decode and embed,
# takes about four minutes of one core (a second a picture). A converter
# that says nothing for ten minutes is waiting for something that will not
# come, such as a file on a stalled network share, and Blender with it.
SILENCE_LIMIT = 600

# How often the run is looked at while it goes on.
_POLL = 0.05


class ConverterError(Exception):
    """The converter cannot be run at all: no model of the import converts."""


class Model:
    """One model that converted: its name, its glTF file and the folder it
    came from."""

    def __init__(self, name, glb, folder):
        self.name = name
        self.glb = glb
        self.folder = folder


class Conversion:
    """What one run gave: each model that converted, in the order of the
    import; the failures (texts naming the model); and the warnings (texts
    naming the model or the option they concern)."""

    def __init__(self):
        self.models = []
        self.failures = []
        self.warnings = []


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


def readable_paths(paths):
    """The paths the converter may be given, and a failure for each of the
    others. The converter reads anything but a regular file or a folder as a
    stream, and a pipe nobody writes to would hold it for ever; a path that
    does not exist is left to the converter, which says so."""
    kept, failures = [], []
    for path in paths:
        try:
            mode = os.stat(path).st_mode
        except OSError:
            kept.append(path)
            continue
        if stat.S_ISREG(mode) or stat.S_ISDIR(mode):
            kept.append(path)
        else:
            failures.append(f"{path}: not a regular file or a folder")
    return kept, failures


def usable_texture_folders(folders):
    """The texture folders that are folders, and a warning for each of the
    others: the converter refuses to run at all with one it cannot search,
    and a mistyped folder should cost its pictures, not the import."""
    kept, warnings = [], []
    for folder in folders:
        if os.path.isdir(folder):
            kept.append(folder)
        else:
            warnings.append(f"Texture folder {folder}: not a folder, so no picture was looked for there")
    return kept, warnings


def arguments(program, paths, output, textures, texture_folders, jobs):
    """The command line of one run: every model and folder of the import at
    once, glTF into `output`, going on after a failure."""
    # The separator at the end keeps the output a folder for a single model.
    command = [program, '--format', 'gltf', '--keep-going', '--jobs', str(jobs),
               '--output', os.path.join(output, '')]
    if textures:
        command.append('--textures')
        for folder in texture_folders:
            command += ['--texture-dir', folder]
    return command + ['--'] + list(paths)


def converted(output, path):
    """The models of one path of the import (a model or a folder) that
    converted, in the converter's order. morvane-cli -o puts a model in the
    output folder, its name's last four characters replaced by .glb, and a
    folder there under its own name with the tree below it, as cp -r does."""
    name = os.path.basename(os.path.normpath(path))
    if not os.path.isdir(path):
        glb = os.path.join(output, name[:-4] + '.glb')
        return [Model(name[:-4], glb, os.path.dirname(path))] if os.path.isfile(glb) else []
    top = os.path.join(output, name)
    found = []
    for root, folders, files in os.walk(top):
        source = os.path.normpath(os.path.join(path, os.path.relpath(root, top)))
        found += [Model(f[:-4], os.path.join(root, f), source) for f in files if f.endswith('.glb')]
    # The converter's order: paths sorted as if separated by '/'.
    found.sort(key=lambda model: model.glb.replace(os.sep, '/'))
    return found


def messages(text):
    """The converter's standard error as (failures, warnings), each line
    without the program's name."""
    failures, warnings = [], []
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        if line.startswith(_PREFIX):
            line = line[len(_PREFIX):]
        if line.startswith(_WARNING):
            warnings.append(line[len(_WARNING):])
        else:
            failures.append(line)
    return failures, warnings


def run(command, scratch, limit):
    """Runs `command` with its standard output and error into files in
    `scratch`, never pipes: a program that fills a pipe nobody reads waits
    for ever. Stops it once it has written nothing for `limit` seconds.
    Its exit status (None when it was stopped), standard output and
    standard error."""
    logs = [os.path.join(scratch, PROGRAM + suffix) for suffix in ('.out', '.log')]
    with open(logs[0], 'wb') as output, open(logs[1], 'wb') as errors:
        try:
            # No console window flashes up on Windows.
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=errors,
                                       creationflags=getattr(subprocess, 'CREATE_NO_WINDOW', 0))
        except OSError as error:
            raise ConverterError(f"{command[0]}: {error.strerror or error}") from error
        status, written, since = None, 0, time.monotonic()
        while status is None:
            try:
                status = process.wait(timeout=_POLL)
            except subprocess.TimeoutExpired:
                size = sum(os.path.getsize(log) for log in logs)
                if size != written:
                    written, since = size, time.monotonic()
                elif time.monotonic() - since > limit:
                    process.kill()
                    process.wait()
                    break
    texts = []
    for log in logs:
        with open(log, 'rb') as f:
            texts.append(f.read().decode('utf-8', errors='replace'))
    return status, texts[0], texts[1]


def convert(program, paths, scratch, textures=True, texture_folders=(), jobs=None):
    """Converts every model of `paths` (files and folders) to glTF with one
    run of `program`, into a new folder in `scratch`, an empty folder of
    its own."""
    limit = SILENCE_LIMIT
    result = Conversion()
    paths, result.failures = readable_paths(paths)
    texture_folders, result.warnings = usable_texture_folders(texture_folders)
    if not paths:
        return result
    output = os.path.join(scratch, 'glTF')
    os.mkdir(output)
    command = arguments(program, paths, output, textures, texture_folders, jobs or os.cpu_count() or 1)
    status, _, text = run(command, scratch, limit)

    # 0: every model converted; 1: some failed, each with its line. A stop
    # keeps the models finished before it, each in place whole. Anything
    # else (a usage error, a signal) converted nothing worth trusting.
    if status is not None and status not in (0, 1):
        raise ConverterError(text.strip() or f"{program} ended with status {status}")
    failures, warnings = messages(text)
    result.failures += failures
    result.warnings += warnings
    if status is None:
        result.failures.append(f"{PROGRAM} wrote nothing for {limit} s and was stopped: "
                               f"the models it had not finished are not imported")
    for path in paths:
        result.models += converted(output, path)
    return result

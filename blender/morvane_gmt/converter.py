"""Runs morvane-cli: the program the add-on carries, or the one the user
names, once for a whole import. Knows nothing of Blender, so that it reads
the same outside it."""
import json
import os
import platform
import shutil
import stat
import subprocess
import sys
import time

PROGRAM = 'morvane-cli'

# A warning on standard error: the program's name, this, then the text.
_WARNING = PROGRAM + ': warning: '

# How long the converter may go without writing a line before it is
# stopped. It reports every model it finishes, converted or failed,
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
    once, glTF into `output`, going on after a failure, and a line of JSON
    on what became of each model."""
    # The separator at the end keeps the output a folder for a single model.
    command = [program, '--format', 'gltf', '--keep-going', '--report', 'json', '--jobs', str(jobs),
               '--output', os.path.join(output, '')]
    if textures:
        command.append('--textures')
        for folder in texture_folders:
            command += ['--texture-dir', folder]
    return command + ['--'] + list(paths)


def read_report(report, errors, stopped):
    """Reads the converter's report into a Conversion: a JSON object a line
    for each model, in the order of the import. A model's warnings are in
    its line; standard error adds those of the whole batch (two models
    that write one object, where it looked for pictures). A stop may cut
    the last line short."""
    result = Conversion()
    lines = report.splitlines()
    said = set()
    objects = {}
    for number, line in enumerate(lines):
        try:
            entry = json.loads(line)
            model = entry['input']
            if entry['status'] == 'converted':
                objects.pop(entry['object'], None)  # replaced by this one, with a warning
                folder, name = os.path.split(model)
                objects[entry['object']] = Model(os.path.splitext(name)[0], entry['object'], folder)
                for warning in entry['warnings']:
                    said.add(f"{model}: {warning}")
                    result.warnings.append(f"{model}: {warning}")
            else:
                result.failures.append(f"{model}: {entry['failure']}")
        except (ValueError, KeyError, TypeError) as error:
            if stopped and number == len(lines) - 1:
                break
            raise ConverterError(f"{PROGRAM}'s report is not what the add-on reads: {line[:200]}") from error
    result.models = list(objects.values())
    for line in errors.splitlines():
        if line.startswith(_WARNING) and line[len(_WARNING):] not in said:
            result.warnings.append(line[len(_WARNING):])
    return result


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
    limit = SILENCE_LIMIT  # read here, so that a check can lower it
    result = Conversion()
    paths, result.failures = readable_paths(paths)
    texture_folders, result.warnings = usable_texture_folders(texture_folders)
    if not paths:
        return result
    output = os.path.join(scratch, 'glTF')
    os.mkdir(output)
    command = arguments(program, paths, output, textures, texture_folders, jobs or os.cpu_count() or 1)
    status, report, errors = run(command, scratch, limit)

    # 0: every model converted; 1: some failed, each in the report. A stop
    # keeps the models finished before it, each in place whole. Anything
    # else (a usage error, a signal) converted nothing worth trusting.
    if status is not None and status not in (0, 1):
        raise ConverterError(errors.strip() or f"{program} ended with status {status}")
    found = read_report(report, errors, status is None)
    result.models = found.models
    result.failures += found.failures
    result.warnings += found.warnings
    if status is None:
        result.failures.append(f"{PROGRAM} wrote nothing for {limit} s and was stopped: "
                               f"the models it had not finished are not imported")
    return result

#!/usr/bin/env python3
"""Checks that every file of a program folder starts on the oldest Windows the program names.

Windows refuses to load a program or DLL that imports a function its system DLLs lack, or whose header
asks for a newer system, and MinGW's headers declare newer functions without a version guard, so
nothing warns at build time. For every PE file under FOLDER (any .exe or .dll, whatever its case):
  - each DLL it imports (also delay-loaded) is either a file of its own folder, which must export each
    function taken from it by name, or a system DLL of the list EXPORTS;
  - each function taken from a system DLL is in the list, under that DLL, with a Windows version no
    later than the list's oldest (a function listed with a later version is known to be missing);
    ordinals are not checked and fail;
  - its header's operating system and subsystem versions are no later than the oldest Windows.
With --manifest NAME (a file of FOLDER, repeatable) that program must carry a manifest (resource 1 of
type 24) naming exactly the Windows versions of SUPPORTED_OS in its compatibility section, and asking
nothing else: no execution level, no dependency (Common Controls 6), no DPI awareness.

The list EXPORTS: lines "[name.dll]" open a DLL's section; "Function Version" lines follow, where
Version is the Windows version that brought the function ("2000", "XP", "Vista", "7", "8", ...);
"oldest: Version" names the oldest Windows (before the first section). "#" starts a comment.

Usage: oldest_windows.py FOLDER EXPORTS [--manifest NAME ...]
Prints each fault, one line each, naming the file; exit code 1 when there is one, else 0.
"""
import os
import struct
import sys
import xml.etree.ElementTree as ElementTree

# Windows versions in their order; a list names them by these words.
VERSIONS = ['NT4', '2000', 'XP', 'Server2003', 'Vista', '7', '8', '8.1', '10']
# The header's version numbers of each.
VERSION_NUMBERS = {'NT4': (4, 0), '2000': (5, 0), 'XP': (5, 1), 'Server2003': (5, 2), 'Vista': (6, 0),
                   '7': (6, 1), '8': (6, 2), '8.1': (6, 3), '10': (10, 0)}
# The compatibility section's identifiers of the Windows versions that the programs are made for.
SUPPORTED_OS = {
    '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}': '7',
    '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}': '8',
    '{1f676c76-80e1-4239-95bb-83d0f6d0da78}': '8.1',
    '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}': '10',
}
RT_MANIFEST = 24
MANIFEST_ID = 1


class NotPE(Exception):
    pass


class PEFile:
    """The parts of a PE file that the loader checks: header versions, imports, exports, resources."""

    def __init__(self, data):
        self.data = data
        if len(data) < 0x40 or data[:2] != b'MZ':
            raise NotPE('no MZ header')
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        if data[pe:pe + 4] != b'PE\0\0':
            raise NotPE('no PE header')
        _, sections, _, _, _, optional_size, self.characteristics = struct.unpack_from('<HHIIIHH', data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from('<H', data, optional)[0]
        if magic not in (0x10B, 0x20B):
            raise NotPE('unknown optional header %#x' % magic)
        self.wide = magic == 0x20B
        self.image_base = struct.unpack_from('<Q' if self.wide else '<I', data, optional + (24 if self.wide else 28))[0]
        self.os_version = struct.unpack_from('<HH', data, optional + 40)
        self.subsystem_version = struct.unpack_from('<HH', data, optional + 48)
        directories = optional + (112 if self.wide else 96)
        count = struct.unpack_from('<I', data, directories - 4)[0]
        self.directories = [struct.unpack_from('<II', data, directories + 8 * i) for i in range(min(count, 16))]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            size, address, raw_size, raw = struct.unpack_from('<IIII', data, table + 40 * i + 8)
            self.sections.append((address, max(size, raw_size), raw, raw_size))

    def is_dll(self):
        return bool(self.characteristics & 0x2000)

    def offset(self, rva):
        for address, size, raw, raw_size in self.sections:
            if address <= rva < address + size and rva - address < raw_size:
                return raw + rva - address
        raise NotPE('address %#x is in no section' % rva)

    def u32(self, rva):
        return struct.unpack_from('<I', self.data, self.offset(rva))[0]

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b'\0', at)].decode('latin-1')

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def thunks(self, rva):
        """The names (or '#ordinal') of a thunk table."""
        size = 8 if self.wide else 4
        ordinal_flag = 1 << (size * 8 - 1)
        names = []
        while True:
            entry = struct.unpack_from('<Q' if self.wide else '<I', self.data, self.offset(rva))[0]
            if entry == 0:
                return names
            names.append('#%d' % (entry & 0xFFFF) if entry & ordinal_flag else self.text((entry & 0x7FFFFFFF) + 2))
            rva += size

    def imports(self):
        """{dll name: [function names]} of the import table and the delay-load table."""
        found = {}
        address = self.directory(1)[0]
        while address:
            names, _, _, name, first = struct.unpack_from('<IIIII', self.data, self.offset(address))
            if name == 0:
                break
            found.setdefault(self.text(name), []).extend(self.thunks(names or first))
            address += 20
        address = self.directory(13)[0]
        while address:
            attributes, name, _, _, names = struct.unpack_from('<IIIII', self.data, self.offset(address))
            if name == 0:
                break
            # Without attribute bit 0 (an old linker's table) the fields are addresses, not offsets.
            base = 0 if attributes & 1 else self.image_base
            found.setdefault(self.text(name - base), []).extend(self.thunks(names - base))
            address += 32
        return found

    def exports(self):
        address, size = self.directory(0)
        if not address:
            return set()
        count, _, names = struct.unpack_from('<III', self.data, self.offset(address) + 24)
        return {self.text(self.u32(names + 4 * i)) for i in range(count)}

    def resource(self, kind, ident):
        """The bytes of the first language of resource `ident` of type `kind`, or None."""
        root = self.directory(2)[0]
        subdirectory = 0x80000000

        def find(directory, wanted):
            """The target of the entry numbered `wanted` (None: the first entry), or None."""
            named, numbered = struct.unpack_from('<HH', self.data, self.offset(directory) + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from('<II', self.data, self.offset(directory) + 16 + 8 * i)
                if wanted is None or (not name & subdirectory and name == wanted):
                    return target
            return None

        if not root:
            return None
        target = subdirectory  # the root, as a subdirectory at offset 0
        # Three levels: type, name, language; offsets run from the resources' start.
        for wanted in (kind, ident, None):
            if target is None or not target & subdirectory:
                return None
            target = find(root + (target & ~subdirectory), wanted)
        if target is None or target & subdirectory:
            return None
        data, size = struct.unpack_from('<II', self.data, self.offset(root + target))
        at = self.offset(data)
        return self.data[at:at + size]


def read_exports_list(path):
    """(oldest version, {dll in lower case: {function: version}}, faults)."""
    oldest, dlls, faults, section = None, {}, [], None
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            where = '%s:%d' % (os.path.basename(path), number)
            if line.startswith('oldest:'):
                oldest = line.split(':', 1)[1].strip()
                if oldest not in VERSIONS:
                    faults.append('%s: unknown Windows version "%s"' % (where, oldest))
            elif line.startswith('[') and line.endswith(']'):
                section = dlls.setdefault(line[1:-1].lower(), {})
            else:
                words = line.split()
                if section is None or len(words) != 2 or words[1] not in VERSIONS:
                    faults.append('%s: not "Function Version" under a [dll] section: %s' % (where, line))
                elif words[0] in section:
                    faults.append('%s: %s is listed twice' % (where, words[0]))
                else:
                    section[words[0]] = words[1]
    if oldest is None:
        faults.append('%s: no "oldest:" line' % os.path.basename(path))
    return oldest, dlls, faults


def pe_files(folder):
    """{path from FOLDER: PEFile} of every .exe and .dll under FOLDER."""
    found = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            if os.path.splitext(name)[1].lower() not in ('.exe', '.dll'):
                continue
            path = os.path.join(directory, name)
            with open(path, 'rb') as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def check_manifest(name, pe):
    text = pe.resource(RT_MANIFEST, MANIFEST_ID)
    if text is None:
        return ['%s: carries no manifest (resource %d of type %d)' % (name, MANIFEST_ID, RT_MANIFEST)]
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as e:
        return ['%s: its manifest is no XML: %s' % (name, e)]
    faults, named = [], []
    for element in root.iter():
        tag = element.tag.split('}')[-1]
        if tag == 'supportedOS':
            named.append(SUPPORTED_OS.get(element.get('Id', '').lower(), element.get('Id')))
        elif tag == 'requestedExecutionLevel':
            faults.append('%s: its manifest asks an execution level (file virtualization would end)' % name)
        elif tag == 'dependency':
            faults.append('%s: its manifest names a dependency (Common Controls 6 changes how windows look)' % name)
        elif tag.lower().startswith('dpiaware'):
            faults.append('%s: its manifest declares DPI awareness (windows would look different)' % name)
    wanted = sorted(SUPPORTED_OS.values(), key=VERSIONS.index)
    if sorted(named, key=lambda v: VERSIONS.index(v) if v in VERSIONS else -1) != wanted:
        faults.append('%s: its manifest names Windows %s, not %s' % (name, ', '.join(map(str, named)) or 'none',
                                                                      ', '.join(wanted)))
    return faults


def check(folder, exports_list, manifests):
    oldest, system, faults = read_exports_list(exports_list)
    if faults:
        return faults
    limit = VERSIONS.index(oldest)
    files = {}
    for name, data in sorted(pe_files(folder).items()):
        try:
            files[name] = PEFile(data)
        except (NotPE, struct.error, ValueError) as e:
            faults.append('%s: cannot be read as a Windows program or DLL (%s)' % (name, e))
    by_folder = {}
    for name, pe in files.items():
        by_folder.setdefault((os.path.dirname(name), os.path.basename(name).lower()), pe)
    list_name = os.path.basename(exports_list)
    for name, pe in sorted(files.items()):
        for what, version in (('operating system', pe.os_version), ('subsystem', pe.subsystem_version)):
            if tuple(version) > VERSION_NUMBERS[oldest]:
                faults.append('%s: its header asks for %s version %d.%d, later than Windows %s' %
                              (name, what, version[0], version[1], oldest))
        try:
            imports = pe.imports()
        except (NotPE, struct.error, ValueError) as e:
            faults.append('%s: its imports cannot be read (%s)' % (name, e))
            continue
        for dll, functions in sorted(imports.items()):
            beside = by_folder.get((os.path.dirname(name), dll.lower()))
            if beside is not None:
                exported = beside.exports()
                for function in functions:
                    if function not in exported:
                        faults.append('%s: %s does not export %s' % (name, dll, function))
                continue
            listed = system.get(dll.lower())
            if listed is None:
                faults.append('%s: imports %s, which is neither beside it nor a DLL of Windows in %s' %
                              (name, dll, list_name))
                continue
            for function in functions:
                version = listed.get(function)
                if version is None:
                    faults.append('%s: imports %s %s, which %s does not list: check the Windows that brought it, '
                                  'then list it' % (name, dll, function, list_name))
                elif VERSIONS.index(version) > limit:
                    faults.append('%s: imports %s %s, which came with Windows %s, after Windows %s' %
                                  (name, dll, function, version, oldest))
    for name in manifests:
        pe = next((pe for path, pe in files.items() if path.lower() == name.lower()), None)
        if pe is None:
            faults.append('%s: no such program in %s' % (name, folder))
        else:
            faults.extend(check_manifest(name, pe))
    return faults


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    manifests = [argv[i + 1] for i in range(3, len(argv) - 1) if argv[i] == '--manifest']
    faults = check(argv[1], argv[2], manifests)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

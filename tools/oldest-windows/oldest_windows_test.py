#!/usr/bin/env python3
"""Tests of oldest_windows.py on small PE files made here, each with the one thing a case needs."""
import contextlib
import io
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import oldest_windows  # noqa: E402

SECTION_RVA = 0x1000
FILE_ALIGNMENT = 0x200

GOOD_MANIFEST = b'''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <compatibility xmlns="urn:schemas-microsoft-com:compatibility.v1">
    <application>
      <supportedOS Id="{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"/>
      <supportedOS Id="{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"/>
      <supportedOS Id="{1f676c76-80e1-4239-95bb-83d0f6d0da78}"/>
      <supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>
    </application>
  </compatibility>
</assembly>'''


class Section:
    """The one section's bytes, laid out as they are added; each piece's address (RVA) is returned."""

    def __init__(self):
        self.data = bytearray()

    def add(self, data, align=4):
        while len(self.data) % align:
            self.data.append(0)
        rva = SECTION_RVA + len(self.data)
        self.data += data
        return rva

    def text(self, text):
        return self.add(text.encode('latin-1') + b'\0', 2)

    def patch(self, rva, fmt, *values):
        struct.pack_into(fmt, self.data, rva - SECTION_RVA, *values)


def make_pe(imports=(), delay_imports=(), exports=(), manifest=None, dll=False, subsystem=(6, 1), old_delay=False):
    """A 32-bit PE file. imports/delay_imports: (dll, [names or ordinals as ints]); exports: names."""
    image_base = 0x400000
    section = Section()

    def thunk_table(functions):
        entries = []
        for function in functions:
            if isinstance(function, int):
                entries.append(0x80000000 | function)
            else:
                entries.append(section.add(b'\0\0' + function.encode('latin-1') + b'\0', 2))
        return section.add(struct.pack('<%dI' % (len(entries) + 1), *entries, 0))

    directories = [(0, 0)] * 16
    if imports:
        tables = [(section.text(dll), thunk_table(functions), thunk_table(functions)) for dll, functions in imports]
        descriptors = b''.join(struct.pack('<IIIII', names, 0, 0, name, first) for name, names, first in tables)
        directories[1] = (section.add(descriptors + b'\0' * 20), 20 * (len(tables) + 1))
    if delay_imports:
        base = image_base if old_delay else 0
        tables = [(section.text(dll), thunk_table(functions)) for dll, functions in delay_imports]
        descriptors = b''.join(struct.pack('<8I', 0 if old_delay else 1, name + base, 0, names + base, names + base,
                                           0, 0, 0) for name, names in tables)
        directories[13] = (section.add(descriptors + b'\0' * 32), 32 * (len(tables) + 1))
    if exports:
        names = [section.text(name) for name in exports]
        name_table = section.add(struct.pack('<%dI' % len(names), *names))
        directory = struct.pack('<IIHHIIIIIII', 0, 0, 0, 0, section.text('x.dll'), 1, len(names), len(names), 0,
                                name_table, 0)
        directories[0] = (section.add(directory), len(directory))
    if manifest is not None:
        # Type 24 -> name 1 -> language 1033 -> the data; the tree's offsets run from its start.
        root = section.add(b'\0' * (16 + 8))
        names = section.add(b'\0' * (16 + 8))
        languages = section.add(b'\0' * (16 + 8))
        entry = section.add(b'\0' * 16)
        data = section.add(manifest)
        for directory, name, target in ((root, 24, (names - root) | 0x80000000),
                                        (names, 1, (languages - root) | 0x80000000),
                                        (languages, 1033, entry - root)):
            section.patch(directory, '<IIHHHH', 0, 0, 0, 0, 0, 1)
            section.patch(directory + 16, '<II', name, target)
        section.patch(entry, '<IIII', data, len(manifest), 0, 0)
        directories[2] = (root, entry + 16 - root)

    raw = bytes(section.data) + b'\0' * (-len(section.data) % FILE_ALIGNMENT)
    headers_size = FILE_ALIGNMENT
    optional = struct.pack('<HBBIIIIIIIIIHHHHHHIIIIHHIIIIII', 0x10B, 2, 30, len(raw), 0, 0, 0, SECTION_RVA, 0,
                           image_base, 0x1000, FILE_ALIGNMENT, subsystem[0], subsystem[1], 0, 0,
                           subsystem[0], subsystem[1], 0, SECTION_RVA + len(raw), headers_size, 0, 3, 0,
                           0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
    optional += b''.join(struct.pack('<II', *d) for d in directories)
    characteristics = 0x0102 | (0x2000 if dll else 0)
    coff = struct.pack('<HHIIIHH', 0x14C, 1, 0, 0, 0, len(optional), characteristics)
    section_header = struct.pack('<8sIIIIIIHHI', b'.data', len(section.data), SECTION_RVA, len(raw), headers_size,
                                 0, 0, 0, 0, 0xC0000040)
    dos = bytearray(0x40)
    dos[:2] = b'MZ'
    struct.pack_into('<I', dos, 0x3C, 0x40)
    headers = bytes(dos) + b'PE\0\0' + coff + optional + section_header
    return headers + b'\0' * (headers_size - len(headers)) + raw


LIST = '''# a list as the checker reads it
oldest: 7
[KERNEL32.dll]
CloseHandle 2000
GetTickCount64 Vista
GetSystemTimePreciseAsFileTime 8
[msvcrt.dll]
malloc 2000
'''


class OldestWindows(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.list = os.path.join(self.folder.name, 'windows.txt')
        self.files = os.path.join(self.folder.name, 'program')
        os.mkdir(self.files)
        self.write_list(LIST)

    def tearDown(self):
        self.folder.cleanup()

    def write_list(self, text):
        with open(self.list, 'w', encoding='utf-8') as f:
            f.write(text)

    def put(self, name, data):
        path = os.path.join(self.files, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)

    def faults(self, manifests=()):
        return oldest_windows.check(self.files, self.list, list(manifests))

    def test_listed_imports_of_the_oldest_windows_pass(self):
        self.put('Program.exe', make_pe(imports=[('KERNEL32.dll', ['CloseHandle', 'GetTickCount64']),
                                                 ('msvcrt.dll', ['malloc'])]))
        self.put('Library.DLL', make_pe(imports=[('kernel32.DLL', ['CloseHandle'])], dll=True))
        self.assertEqual([], self.faults())

    def test_each_import_that_windows_lacks_is_named(self):
        cases = [
            # (what the file imports, the words its fault must carry)
            (('KERNEL32.dll', ['GetSystemTimePreciseAsFileTime']), 'came with Windows 8'),
            (('KERNEL32.dll', ['CreateFile2']), 'does not list'),
            (('KERNEL32.dll', [17]), '#17'),
            (('api-ms-win-core-synch-l1-2-0.dll', ['WaitOnAddress']), 'neither beside it nor a DLL of Windows'),
        ]
        for imports, words in cases:
            with self.subTest(imports=imports):
                self.put('Program.exe', make_pe(imports=[imports]))
                faults = self.faults()
                self.assertEqual(1, len(faults), faults)
                self.assertIn('Program.exe', faults[0])
                self.assertIn(words, faults[0])

    def test_delay_loaded_imports_are_checked_as_well(self):
        for old_delay in (False, True):
            with self.subTest(old_delay=old_delay):
                self.put('Program.exe', make_pe(delay_imports=[('KERNEL32.dll', ['GetSystemTimePreciseAsFileTime'])],
                                                old_delay=old_delay))
                faults = self.faults()
                self.assertEqual(1, len(faults), faults)
                self.assertIn('came with Windows 8', faults[0])

    def test_a_dll_beside_the_importer_must_export_what_it_takes(self):
        self.put('encoder/codec-1.dll', make_pe(exports=['encode', 'decode'], dll=True))
        self.put('encoder/tool.exe', make_pe(imports=[('CODEC-1.dll', ['encode', 'flush'])]))
        # A DLL of another folder is no DLL of the importer's: Windows looks in the program's own folder.
        self.put('Program.exe', make_pe(imports=[('codec-1.dll', ['encode'])]))
        faults = self.faults()
        self.assertEqual(2, len(faults), faults)
        self.assertIn('does not export flush', faults[0] if 'encoder' in faults[0] else faults[1])
        self.assertTrue(any(f.startswith('Program.exe: imports codec-1.dll, which is neither') for f in faults), faults)

    def test_a_header_that_asks_a_later_windows_fails(self):
        self.put('Program.exe', make_pe(subsystem=(6, 2)))
        faults = self.faults()
        self.assertEqual(2, len(faults), faults)  # its operating system and its subsystem version
        self.assertTrue(all('6.2, later than Windows 7' in f for f in faults), faults)
        self.put('Program.exe', make_pe(subsystem=(5, 1)))
        self.assertEqual([], self.faults())

    def test_a_file_that_is_no_pe_is_named(self):
        self.put('notes.dll', b'MZ not really')
        faults = self.faults()
        self.assertEqual(1, len(faults), faults)
        self.assertIn('notes.dll: cannot be read', faults[0])

    def test_the_list_must_be_well_formed(self):
        for text, words in (('[KERNEL32.dll]\nCloseHandle 2000\n', 'no "oldest:" line'),
                            ('oldest: 7\nCloseHandle 2000\n', 'under a [dll] section'),
                            ('oldest: 7\n[KERNEL32.dll]\nCloseHandle Win2000\n', 'under a [dll] section'),
                            ('oldest: 7\n[KERNEL32.dll]\nCloseHandle 2000\nCloseHandle XP\n', 'listed twice'),
                            ('oldest: 95\n', 'unknown Windows version')):
            with self.subTest(text=text):
                self.write_list(text)
                faults = self.faults()
                self.assertEqual(1, len(faults), faults)
                self.assertIn(words, faults[0])

    def test_the_programs_manifest_names_windows_7_to_10_and_asks_nothing_else(self):
        trust = b'<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3"><security><requestedPrivileges>' \
                b'<requestedExecutionLevel level="asInvoker"/></requestedPrivileges></security></trustInfo>'
        controls = b'<dependency><dependentAssembly><assemblyIdentity name="Microsoft.Windows.Common-Controls"/>' \
                   b'</dependentAssembly></dependency>'
        dpi = b'<application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>' \
              b'<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware>' \
              b'</windowsSettings></application>'
        end = b'</assembly>'
        cases = [
            (GOOD_MANIFEST, None),
            (None, 'carries no manifest'),
            (GOOD_MANIFEST.replace(end, trust + end), 'execution level'),
            (GOOD_MANIFEST.replace(end, controls + end), 'dependency'),
            (GOOD_MANIFEST.replace(end, dpi + end), 'DPI awareness'),
            (GOOD_MANIFEST.replace(b'<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>', b''),
             'names Windows 7, 8, 8.1, not 7, 8, 8.1, 10'),
            (GOOD_MANIFEST[:-20], 'no XML'),
        ]
        for manifest, words in cases:
            with self.subTest(words=words):
                self.put('Program.exe', make_pe(manifest=manifest))
                faults = self.faults(['program.EXE'])
                if words is None:
                    self.assertEqual([], faults)
                else:
                    self.assertEqual(1, len(faults), faults)
                    self.assertIn('program.EXE: ', faults[0])
                    self.assertIn(words, faults[0])
        self.assertEqual(['Missing.exe: no such program in ' + self.files], self.faults(['Missing.exe']))

    def test_the_command_fails_exactly_when_there_is_a_fault(self):
        said = io.StringIO()
        with contextlib.redirect_stdout(said):
            self.put('Program.exe', make_pe(imports=[('KERNEL32.dll', ['CloseHandle'])], manifest=GOOD_MANIFEST))
            self.assertEqual(0, oldest_windows.main(['', self.files, self.list, '--manifest', 'Program.exe']))
            self.assertEqual('', said.getvalue())
            self.put('Program.exe', make_pe(imports=[('KERNEL32.dll', ['GetSystemTimePreciseAsFileTime'])]))
            self.assertEqual(1, oldest_windows.main(['', self.files, self.list]))
        self.assertIn('GetSystemTimePreciseAsFileTime, which came with Windows 8', said.getvalue())


if __name__ == '__main__':
    unittest.main()

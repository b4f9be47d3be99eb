#!/usr/bin/env python3
"""Checks doc_paths.py on a small repository of its own: each kind of name it must find missing, each
kind it must accept, and what it must leave alone.

Usage: doc_paths_test.py   (exit code 0 when every case holds)
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import doc_paths  # noqa: E402

FILES = ['source/app/MainWnd.h', 'source/app/MainWnd.cpp', 'tests/app/data/clip.avi',
         'tools/fuzz-bench/bench.sh', 'README.md', 'CMakeLists.txt']

# (document text, the fault expected in the report, or None when the text must pass)
CASES = [
    ('`source/app/MainWnd.h`', None),
    ('`source/app/Missing.h`', 'source/app/Missing.h: does not exist'),
    ('`source/app/` and `source/app`', None),
    ('`source/app/MainWnd.h/`', 'source/app/MainWnd.h/: is no folder'),
    ('`source/engin/`', 'source/engin/: is no folder'),
    ('a command: `scripts/run.sh --fast`', 'scripts/run.sh: does not exist'),
    ('`tests/*/data`, `tools/*-bench/bench.sh`', None),
    ('`tests/*/media`', 'tests/*/media: matches nothing'),
    ('`tests/<folder>/data/<Name>.avi`', None),
    ('`tests/<folder>/<Name>_test.cpp`', 'tests/<folder>/<Name>_test.cpp: matches nothing'),
    ('`MainWnd.cpp`, `CMakeLists.txt`', None),
    ('`Redirect.h`', 'Redirect.h: no file of the repository has this name'),
    ('`*.cpp` and `*_test.cpp`', '*_test.cpp: no file of the repository has this name'),
    ('punctuation: `source/app/MainWnd.h`, (`source/app/MainWnd.cpp`).', None),
    ('```\nscripts/wine-run.sh build/x.exe\n```', 'scripts/wine-run.sh: does not exist'),
    ('```\nsource/app/MainWnd.h\n```', None),
    ('```\nctest --spec "$PWD/build/x.json" "$PWD/source/app/MainWnd.h"\n```', None),
    ('```\ncat "$PWD/source/app/Gone.h"\n```', 'source/app/Gone.h: does not exist'),
    ('[the readme](../README.md) and [top](#top) and [web](https://example.org/a/b)', None),
    ('[gone](../NEWS.md)', '../NEWS.md: does not exist'),
    ('[out](../../elsewhere.md)', '../../elsewhere.md: lies outside the repository'),
    ('`source/app/MainWnd.h` beside `build/Orvane/Orvane.exe`, `langs\\<Name>.ini`, `/bin/sh`, '
     '`--filter=a/b`, `TRedirector`, `.h`', None),
    ('only words: `TRedirector` and `ConversionDriver`', 'names no path of the repository'),
]


class DocPathsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for name in FILES:
            path = os.path.join(self.root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, 'w').close()
        # A build tree inside the repository is never searched.
        os.makedirs(os.path.join(self.root, 'build'))
        open(os.path.join(self.root, 'build', 'CMakeCache.txt'), 'w').close()
        open(os.path.join(self.root, 'build', 'Redirect.h'), 'w').close()
        os.makedirs(os.path.join(self.root, 'docs'))

    def tearDown(self):
        self.dir.cleanup()

    def report(self, text, *named_in):
        with open(os.path.join(self.root, 'docs', 'MAP.md'), 'w') as doc:
            doc.write(text + '\n')
        faults = doc_paths.check(self.root, 'docs/MAP.md')
        for other in named_in:
            faults += doc_paths.check_named_in(self.root, 'docs/MAP.md', other)
        return faults

    def test_cases(self):
        for text, expected in CASES:
            with self.subTest(text=text):
                faults = self.report(text)
                if expected is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertTrue(faults[0].endswith(expected), faults)

    def test_fault_names_the_line(self):
        faults = self.report('`source/app/MainWnd.h`\n\n`source/app/Missing.h`')
        self.assertEqual(faults, ['docs/MAP.md:3: source/app/Missing.h: does not exist'])

    def test_the_readme_must_name_the_document(self):
        with open(os.path.join(self.root, 'README.md'), 'w') as readme:
            readme.write('See the [map](docs/MAP.md).\n')
        self.assertEqual(self.report('`README.md`', 'README.md'), [])
        with open(os.path.join(self.root, 'README.md'), 'w') as readme:
            readme.write('No map here.\n')
        self.assertEqual(self.report('`README.md`', 'README.md'), ['README.md: does not name docs/MAP.md'])


if __name__ == '__main__':
    unittest.main()

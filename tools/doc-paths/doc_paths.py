#!/usr/bin/env python3
"""Checks that every path of the repository that a Markdown document names exists.

What the document names:
  - every word of an inline code span (`...`) and of a fenced code block (``` lines),
  - every link target [text](target), taken from the document's own folder (web links and anchors
    are left alone).
A word of code is a path of the repository, taken from the repository's top, when it holds a '/' and
is not absolute, not a web address, holds no backslash (a Windows path of the program folder, langs\\)
and no '=' (an option, --gtest_filter=...), and does not start with "build/" (what the build makes).
A trailing ',', ';', ':', '.' or ')' is not part of a word, nor are quotes around it; a leading "$PWD/"
(a command run from the top) is dropped; a trailing '/' asks for a folder.
A word without '/' whose extension is one of the repository's source extensions (FILE_EXTENSIONS;
"Layout.h", not ".h" alone) is a file name: some file of the repository must carry it.
Wildcards ('*', '?') and placeholders ("<name>", standing for any part of a name) make a pattern that
must match at least one path. Bare unit and class names (ConversionDriver, TRedirector) are not
checked: they are no paths.
Build trees inside the repository (folders holding a CMakeCache.txt) and hidden folders are never
searched. A document that names no path at all fails too (so a reader that finds nothing is seen).

Usage: doc_paths.py ROOT DOC [--named-in FILE ...]
  DOC and FILE are relative to ROOT; each FILE must name DOC (the README points to the document).
Prints each fault with its line; exit code 1 when there is one, else 0.
"""
import fnmatch
import glob
import os
import re
import sys

FILE_EXTENSIONS = ('.h', '.c', '.cpp', '.inc', '.layout', '.rc', '.py', '.sh', '.cmake', '.md', '.txt')
CODE_SPAN = re.compile(r'(`+)(.+?)\1')
LINK = re.compile(r'\]\(([^)\s]+)\)')
PLACEHOLDER = re.compile(r'<[^<>/]*>')
TRAILING = ',;:.)'


def repository_files(root):
    """Every file of the repository, as paths from its top."""
    found = []
    for folder, dirs, names in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith('.')
                   and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt'))]
        found.extend(os.path.relpath(os.path.join(folder, n), root) for n in names)
    return found


def named_words(text):
    """(line number, word, is link) for every word of code and every link target of the document."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith('```'):
            fenced = not fenced
            continue
        if fenced:
            for word in line.split():
                yield number, word, False
            continue
        for match in CODE_SPAN.finditer(line):
            for word in match.group(2).split():
                yield number, word, False
        for match in LINK.finditer(line):
            yield number, match.group(1), True


def is_in_build_tree(path):
    return path.split('/', 1)[0] == 'build'


def check_path(root, path):
    """The fault of one path from the repository's top, or None."""
    folder_wanted = path.endswith('/')
    path = path.rstrip('/')
    if not path or path.startswith(('../', '/')) or path == '..':
        return 'lies outside the repository'
    pattern = PLACEHOLDER.sub('*', path)
    if any(c in pattern for c in '*?'):
        matches = [m for m in glob.glob(os.path.join(root, pattern))
                   if not is_in_build_tree(os.path.relpath(m, root))]
        if folder_wanted:
            matches = [m for m in matches if os.path.isdir(m)]
        return None if matches else 'matches nothing'
    full = os.path.join(root, path)
    if folder_wanted and not os.path.isdir(full):
        return 'is no folder'
    return None if os.path.exists(full) else 'does not exist'


def check_file_name(name, files):
    pattern = PLACEHOLDER.sub('*', name)
    if any(fnmatch.fnmatchcase(os.path.basename(f), pattern) for f in files):
        return None
    return 'no file of the repository has this name'


def check(root, doc):
    faults = []
    doc_path = os.path.join(root, doc)
    with open(doc_path, encoding='utf-8') as text:
        content = text.read()
    files = repository_files(root)
    doc_folder = os.path.dirname(os.path.normpath(doc))
    checked = 0
    for number, word, is_link in named_words(content):
        if is_link:
            target = word.split('#', 1)[0]
            if not target or re.match(r'^[a-z]+:', target):
                continue
            path = os.path.normpath(os.path.join(doc_folder, target))
            fault = check_path(root, path + ('/' if target.endswith('/') else ''))
        else:
            # Quotes around a shell word, and the shell's name for the current folder (the top here).
            word = word.strip('"\'').rstrip(TRAILING)
            if word.startswith('$PWD/'):
                word = word[len('$PWD/'):]
            if not word or '\\' in word or '=' in word or '://' in word or word.startswith('/'):
                continue
            if '/' in word:
                if is_in_build_tree(word):
                    continue
                fault = check_path(root, word)
            elif os.path.splitext(word)[1] in FILE_EXTENSIONS:
                fault = check_file_name(word, files)
            else:
                continue
        checked += 1
        if fault:
            faults.append(f'{doc}:{number}: {word}: {fault}')
    if not checked:
        faults.append(f'{doc}: names no path of the repository')
    return faults


def check_named_in(root, doc, other):
    """The fault when the file `other` does not name the document."""
    with open(os.path.join(root, other), encoding='utf-8') as text:
        return [] if doc in text.read() else [f'{other}: does not name {doc}']


def main(argv):
    args = argv[1:]
    named_in = []
    if '--named-in' in args:
        at = args.index('--named-in')
        named_in, args = args[at + 1:], args[:at]
    if len(args) != 2:
        print('usage: doc_paths.py ROOT DOC [--named-in FILE ...]', file=sys.stderr)
        return 2
    root, doc = args
    faults = check(root, doc)
    for other in named_in:
        faults += check_named_in(root, doc, other)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Checks the program folder's list of parts against what was linked and what is shipped.

    check_parts.py FOLDER ARCHIVE LINKS

FOLDER is the program folder as shipped (its list PARTS.txt and its licences), ARCHIVE the source archive
made with it, LINKS the record of which part each file of each linker's map was given to (made with the
list, with the map's path). The check reads each map itself and fails where
  - a program or DLL of the folder has no map, or a file its map names was given to no part;
  - a part given a file of a program's map does not list that program under "In", or the list names a
    part, a file or a licence text that is not there;
  - a part (but the program's own) names no source file, or a source file the list names is not in the
    archive with the listed SHA-256: the archive holds the source of every part shipped.
Prints each fault; exits 1 if there is any.
"""
import hashlib
import os
import re
import sys
import tarfile


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def records(text):
    """The list's entries: dicts of their fields (a field's further lines start with a space)."""
    found = []
    for block in re.split(r"\n\s*\n", text.replace("\r\n", "\n")):
        entry, last = {}, None
        for line in block.split("\n"):
            if line.startswith(" ") and last:
                entry[last] += "\n" + line.strip()
            elif ":" in line:
                last, value = line.split(":", 1)
                entry[last] = value.strip()
        if "Part" in entry:
            found.append(entry)
    return found


def linked_files(map_text):
    """The archives that gave members and the other files loaded, as the map names them."""
    names = set()
    included = re.search(r"^Archive member included.*?$(.*?)^(Discarded input sections|Memory Configuration)",
                         map_text, re.M | re.S)
    if included:
        names.update(m.group(1) for m in re.finditer(r"^([^\s(][^(]*)\(", included.group(1), re.M))
    names.update(m.group(1) for m in re.finditer(r"^LOAD (\S+)$", map_text, re.M) if not m.group(1).endswith(".a"))
    return names


def is_pe(path):
    with open(path, "rb") as f:
        head = f.read(64)
        if head[:2] != b"MZ" or len(head) < 64:
            return False
        f.seek(int.from_bytes(head[60:64], "little"))
        return f.read(4) == b"PE\0\0"


def check(folder, archive, links_path):
    faults = []
    listed = records(read_bytes(os.path.join(folder, "PARTS.txt")).decode())
    parts = {e["Part"]: e for e in listed if "Left-Out" not in e}
    inside = {name: set(e.get("In", "").split()) for name, e in parts.items()}

    binaries = set()
    for root, _, files in os.walk(folder):
        for f in files:
            path = os.path.join(root, f)
            if is_pe(path):
                binaries.add(os.path.relpath(path, folder).replace(os.sep, "/"))

    given, maps = {}, {}
    for line in read_bytes(links_path).decode().splitlines():
        shipped, map_path, linked, part = line.split("\t")
        given.setdefault(shipped, {})[linked] = part
        maps[shipped] = map_path
    for shipped in sorted(binaries):
        if shipped not in maps or not os.path.isfile(maps[shipped]):
            faults.append(f"{shipped}: no linker's map")
            continue
        for linked in sorted(linked_files(read_bytes(maps[shipped]).decode(errors="replace"))):
            part = given[shipped].get(linked)
            if part is None:
                faults.append(f"{shipped}: {linked} is linked in and given to no part")
            elif part not in parts:
                faults.append(f"{shipped}: {linked} belongs to {part}, which the list does not name")
            elif shipped.replace("/", "\\") not in inside[part]:
                faults.append(f"{shipped}: holds {part} ({linked}), and the list's entry of {part} does not say so")
    for name, entry in parts.items():
        for shipped in inside[name]:
            if shipped.replace("\\", "/") not in binaries:
                faults.append(f"{name}: is in {shipped}, says the list, which is no program or DLL of the folder")
        if not entry.get("Licence"):
            faults.append(f"{name}: no licence")
        for text in entry.get("Licence-Files", "").split():
            path = os.path.join(folder, *text.split("\\"))
            if not os.path.isfile(path) or os.path.getsize(path) == 0:
                faults.append(f"{name}: its licence text {text} is not in the folder")
        if not entry.get("Licence-Files") and not entry.get("Source-Package", "").startswith("none"):
            faults.append(f"{name}: no licence text")

    with tarfile.open(archive) as tar:
        held = {m.name: hashlib.sha256(tar.extractfile(m).read()).hexdigest() for m in tar.getmembers() if m.isfile()}
    for name, entry in parts.items():
        if not entry.get("Source-Files") and not entry.get("Source-Package", "").startswith("none"):
            faults.append(f"{name}: the list names no source file of it")
        for line in entry.get("Source-Files", "").splitlines():
            digest, member = line.split()
            if held.get(member) != digest.split(":", 1)[1]:
                faults.append(f"{name}: the archive does not hold {member} with {digest}")
    return faults


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    faults = check(*sys.argv[1:])
    for fault in faults:
        print(f"parts: {fault}")
    print(f"parts: {len(faults)} faults")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the program folder's list of parts, its licence texts and the matching source archive.

    parts_list.py --folder DIR --archive FILE --links FILE --runtime-sources FILE --parts PARTS_DIR[=PREFIX]...
    parts_list.py --runtime-source-packages

Each PARTS_DIR is the record a build left of what it made (scripts/debian-sources.sh describes it:
parts.txt, maps/, licences/, sources/, build/); PREFIX is where the files it made lie in the folder.
Every program and DLL of the folder must be made by one of them, with the linker's map of it. Each
file a map names is given to a part: a file of Debian's prebuilt MinGW packages to the runtime part it
belongs to (DEBIAN_PARTS; a copy of one that the maker's record names under Copies is that file), an
archive that a record names under Linked-As to that part, and the rest of the build's own files (within
the maker's Trees, or named relative to where it linked) to the part that made the program. Anything
else stops the build: nothing goes out that the list does not name.

A runtime part's sources are its Debian source package at the version its binary package was built from,
and the sources that package's Built-Using field names (GCC's, for GCC's runtime); scripts/runtime-sources.sh
fetches and checks them and lists them in the file --runtime-sources names ("have PACKAGE VERSION SHA256
PATH" a line, and "lack PACKAGE VERSION SHA256 NAME" for a file Debian's mirror did not serve, which the
list names as not in the archive). --runtime-source-packages prints the packages and versions it must fetch ("PACKAGE VERSION" a line).

Writes DIR/PARTS.txt and DIR/licences/ (text with CR LF line ends, for Windows' editors), the archive
(the source files of every part, the scripts and patches that built the parts built here, the list), and
--links, the record of which part each map's file was given to, with the map's path (for the tests;
not shipped). A record of the program's own part names its repository ("Git:"), whose commit is the
part's version; the archive's dates are that commit's (or SOURCE_DATE_EPOCH's), so that two builds of
it are alike.
"""
import argparse
import fnmatch
import hashlib
import io
import os
import re
import subprocess
import sys
import tarfile

LIST_NAME = "PARTS.txt"
LICENCES = "licences"

# Parts linked from Debian's prebuilt MinGW packages: the source package that the holding binary package
# comes from, the names of its files that make the part (first match wins), the licence, and licence
# texts on this machine beside the package's copyright file. (gcc-mingw-w64 builds GCC's runtime from the
# sources of gcc-N, which its binary packages name under Built-Using.)
DEBIAN_PARTS = [
    ("libgcc", "gcc-mingw-w64", ["libgcc.a", "libgcc_eh.a", "crtbegin.o", "crtend.o", "crtfastmath.o"],
     "GPL-3.0-or-later WITH GCC-exception-3.1", ["/usr/share/common-licenses/GPL-3"]),
    ("libstdc++", "gcc-mingw-w64", ["libstdc++.a"],
     "GPL-3.0-or-later WITH GCC-exception-3.1", ["/usr/share/common-licenses/GPL-3"]),
    ("winpthreads", "mingw-w64", ["libpthread.a", "libwinpthread.a"], "Expat and BSD-3-Clause", []),
    ("MinGW-w64-runtime", "mingw-w64", ["*"], "ZPL-2.1, public domain and others (see its licence file)", []),
]
RUNTIME_SOURCES = {source for _, source, *_ in DEBIAN_PARTS}

INTRO = """\
Orvane for Windows: its parts, their licences and their sources
================================================================

Each part of this folder's programs and libraries is listed below: the files of this folder that hold
it ("In"), its licence (the texts are in the folder "licences"), the Debian source package it was built
from, and the SHA-256 of each of its source files.

The source files of every part ("Source-Files"), with the scripts and patches that built the parts
built for this folder, are in the archive made together with this folder:

    {archive}

Whoever passes this folder on passes that archive on with it (or offers it, as those licences allow),
as the licences of FFmpeg, x264 and LAME ask.

Parts linked from Debian's prebuilt MinGW packages (GCC's runtime, winpthreads, the MinGW-w64 runtime)
name the Debian source package their binary package was built from and the sources it was built
with (GCC's, for GCC's runtime); the archive holds those source packages' files too, as Debian's signed
index gives them. A file under "Source-Files-Not-Served" is one of them that Debian's mirror did not
serve when this folder was built: the archive lacks it ("apt-get source PACKAGE=VERSION" on Debian 12
fetches it from a mirror that serves it; the SHA-256 is the one Debian's signed index gives).

A "Left-Out" entry names an encoder that this build could not include, and why.
"""


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class Failure(Exception):
    pass


# ---- records ------------------------------------------------------------------------------------

def read_records(text):
    """Records of "Field: value" lines (a value goes on in lines that start with a space), separated by
    blank lines: a list of dicts, in order."""
    records, record, field = [], {}, None
    for line in text.splitlines():
        if not line.strip():
            if record:
                records.append(record)
            record, field = {}, None
        elif line[0] == " " and field:
            record[field] += "\n" + line[1:]
        else:
            field, _, value = line.partition(":")
            record[field] = value.strip()
    if record:
        records.append(record)
    return records


def words(record, field):
    return record.get(field, "").split()


def lines(record, field):
    return [l.strip() for l in record.get(field, "").splitlines() if l.strip()]


# ---- linker maps --------------------------------------------------------------------------------

def map_inputs(text):
    """The files a GNU ld map says were linked: each archive that gave a member (the section "Archive
    member included ..."), and each other file loaded (LOAD lines; "dll stuff" and the like are the
    linker's own). As the map names them, in order, without repeats."""
    inputs = []
    section = text.split("Archive member included", 1)
    if len(section) == 2:
        body = re.split(r"^(?:Discarded input sections|Memory Configuration|Allocating common symbols)", section[1],
                        maxsplit=1, flags=re.M)[0]
        for line in body.splitlines()[1:]:
            m = re.match(r"(\S[^()]*)\([^()]*\)", line)
            if m and m.group(1) not in inputs:
                inputs.append(m.group(1))
    for m in re.finditer(r"^LOAD (\S+)$", text, re.M):
        path = m.group(1)
        if not path.endswith(".a") and path not in inputs:
            inputs.append(path)
    return inputs


# ---- what Debian's packages hold -----------------------------------------------------------------

def run(args):
    return subprocess.run(args, capture_output=True, text=True)


def built_using(field):
    """[(source, version)] that a Built-Using field names ("gcc-12 (= 12.2.0-14+deb12u1), ...")."""
    return re.findall(r"([a-z0-9][a-z0-9+.-]*) \(= ([^)\s]+)\)", field)


class Debian:
    """The Debian packages that hold files, their versions, and the checked files of their source packages
    (the record that scripts/runtime-sources.sh writes)."""

    def __init__(self, sources_record=None):
        self.owners = {}
        self.sources_record = sources_record
        self.sources = None

    def owner(self, path):
        """The binary package that holds path (None for a file of no package)."""
        if path not in self.owners:
            self.owners[path] = None
            for candidate in dict.fromkeys([os.path.normpath(path), os.path.realpath(path)]):
                out = run(["dpkg-query", "-S", candidate]).stdout
                for line in out.splitlines():
                    package, _, held = line.partition(": ")
                    if held == candidate and "," not in package:
                        self.owners[path] = package.split(":")[0]
                        break
                if self.owners[path]:
                    break
        return self.owners[path]

    @staticmethod
    def copyright(binary):
        return f"/usr/share/doc/{binary}/copyright"

    @staticmethod
    def package(binary):
        """Its version, its source package's name and version, and the sources its Built-Using names."""
        out = run(["dpkg-query", "-W", "-f=${Version}\t${source:Package}\t${source:Version}\t${Built-Using}",
                   binary]).stdout
        version, source, source_version, using = out.split("\t")
        return version, source, source_version, built_using(using)

    @staticmethod
    def installed_sources(names):
        """[(source, version)] of every installed binary package built from one of the source packages
        names, with what their Built-Using fields name."""
        out = run(["dpkg-query", "-W",
                   "-f=${db:Status-Abbrev}\t${source:Package}\t${source:Version}\t${Built-Using}\n"]).stdout
        found = set()
        for line in out.splitlines():
            status, source, version, using = line.split("\t")
            if status.startswith("ii") and source in names:
                found.update([(source, version)] + built_using(using))
        return sorted(found)

    def source_files(self, source, version):
        """The source package's files: [(sha256, path)] of those checked, and [(sha256, name)] of those
        Debian's mirror did not serve."""
        if self.sources is None:
            self.sources = {}
            try:
                text = read_bytes(self.sources_record).decode()
            except (OSError, TypeError):
                raise Failure(f"no record of the runtime's checked sources ({self.sources_record}): "
                              "scripts/runtime-sources.sh fetches them")
            for line in text.splitlines():
                held, package, package_version, digest, path = line.split(" ", 4)
                files = self.sources.setdefault((package, package_version), ([], []))
                files[held != "have"].append((digest, path))
        files = self.sources.get((source, version))
        if not files:
            raise Failure(f"the checked sources of {source} {version} are not in {self.sources_record}: "
                          "scripts/runtime-sources.sh fetches them")
        return files


# ---- the parts -----------------------------------------------------------------------------------

class Part:
    def __init__(self, name):
        self.name = name
        self.version = self.licence = self.source_package = ""
        self.licence_files = []   # (path on this machine, name in the part's licence folder)
        self.source_files = []    # (sha256, path on this machine): go into the archive
        self.not_served = []      # (sha256, name): source files that Debian's mirror did not serve
        self.makes = []           # the folder's files it made (their own objects are this part's)
        self.linked_as = []       # archive names by which it is linked into others
        self.trees = []           # folders of its build
        self.copies = {}          # copies of Debian's files that its links took: copy -> original
        self.build_dir = None     # the scripts and patches that built it
        self.git = None           # the repository of the program's own part
        self.inside = set()       # the folder's files that hold it
        self.recorded = None      # what a second record of it must repeat (same_part_fields)


def load_parts_dir(directory, prefix, parts, left_out):
    for record in read_records(read_bytes(os.path.join(directory, "parts.txt")).decode()):
        if "Left-Out" in record:
            left_out.append(record)
            continue
        name = record["Part"]
        if name in parts:
            # A library that two builds link in (zlib) is one part when both built it from the same
            # sources, alike; it then also goes by the names the second build links it as.
            same = parts[name].recorded == same_part_fields(record) and not words(record, "Makes")
            if not same:
                raise Failure(f"{name} is recorded twice, differently ({directory})")
            parts[name].linked_as += [a for a in words(record, "Linked-As") if a not in parts[name].linked_as]
            continue
        part = parts[name] = Part(name)
        part.recorded = same_part_fields(record)
        part.version = record.get("Version", "")
        part.licence = record.get("Licence", "")
        part.source_package = record.get("Source-Package", "")
        part.licence_files = [(os.path.join(directory, "licences", f), os.path.basename(f))
                              for f in words(record, "Licence-Files")]
        for line in lines(record, "Sources"):
            _, digest, file_name = line.split()
            part.source_files.append((digest, os.path.join(directory, "sources", file_name)))
        part.makes = [prefix + f for f in words(record, "Makes")]
        part.linked_as = words(record, "Linked-As")
        part.trees = [os.path.normpath(t) for t in lines(record, "Trees")]
        part.copies = {os.path.normpath(c): o for c, o in (l.split() for l in lines(record, "Copies"))}
        part.build_dir = os.path.join(directory, "build")
        part.git = record.get("Git")
        if part.git:
            part.version = git(part.git, "describe", "--always", "--dirty", "--abbrev=12") or "unknown"
            part.source_package = f"none: the program's own code (its repository, commit {part.version})"
        part.map_dir = os.path.join(directory, "maps")
        part.map_prefix = prefix


def same_part_fields(record):
    """What makes two records of a library one part: its version, licence, source package and the hashes
    of its source files (not where a build kept them), and that it makes no file of the folder."""
    return (record.get("Version", ""), record.get("Licence", ""), record.get("Source-Package", ""),
            [l.split()[1] for l in lines(record, "Sources")], words(record, "Makes"))


def git(repository, *args):
    result = run(["git", "-C", repository, *args])
    return result.stdout.strip() if result.returncode == 0 else ""


def archive_date(parts):
    """SOURCE_DATE_EPOCH, else the time of the program's commit, else 0."""
    if os.environ.get("SOURCE_DATE_EPOCH", "").isdigit():
        return int(os.environ["SOURCE_DATE_EPOCH"])
    for part in parts.values():
        if part.git and git(part.git, "log", "-1", "--format=%ct").isdigit():
            return int(git(part.git, "log", "-1", "--format=%ct"))
    return 0


def debian_part(path, debian, parts):
    """The runtime part that a file of Debian's MinGW packages belongs to (None for a file of no
    package); fails for a file of a package no entry knows."""
    binary = debian.owner(path)
    if not binary:
        return None
    version, source, source_version, using = debian.package(binary)
    base = os.path.basename(path)
    for name, source_name, patterns, licence, texts in DEBIAN_PARTS:
        if source != source_name or not any(fnmatch.fnmatch(base, p) for p in patterns):
            continue
        if name not in parts:
            part = parts[name] = Part(name)
            part.version = version
            part.licence = licence
            sources = [(source, source_version)] + using
            part.source_package = (" with ".join(f"{s} {v}" for s, v in sources) +
                                   f" (Debian's prebuilt package {binary} {version}, linked statically)")
            part.licence_files = [(debian.copyright(binary), "debian-copyright")]
            part.licence_files += [(t, os.path.basename(t)) for t in texts]
            for s, v in sources:
                held, lacking = debian.source_files(s, v)
                part.source_files += held
                part.not_served += lacking
        return parts[name]
    raise Failure(f"{path} of Debian's package {binary} (source {source}) belongs to no part that the list "
                  "knows: add it to DEBIAN_PARTS in tools/parts/parts_list.py")


def within(path, folder):
    return path == folder or path.startswith(folder.rstrip("/") + "/")


def give_inputs(shipped, maker, map_text, parts, debian):
    """[(input, part name)] for each file the map of shipped names."""
    claimed = {a: p for p in parts.values() for a in p.linked_as}
    given = []
    for path in map_inputs(map_text):
        original = maker.copies.get(os.path.normpath(path), path)
        part = debian_part(original, debian, parts) if os.path.isabs(original) else None
        if part is None and os.path.basename(path) in claimed:
            part = claimed[os.path.basename(path)]
        if part is None and (not os.path.isabs(path)
                             or any(within(os.path.normpath(path), t) for t in maker.trees)):
            part = maker
        if part is None:
            raise Failure(f"{shipped} links {path}, which belongs to no part: a library built for it needs a "
                          "record of its part (scripts/debian-sources.sh, record_part)")
        part.inside.add(shipped)
        given.append((path, part.name))
    return given


def is_pe(path):
    with open(path, "rb") as f:
        head = f.read(64)
        if len(head) < 64 or head[:2] != b"MZ":
            return False
        f.seek(int.from_bytes(head[60:64], "little"))
        return f.read(4) == b"PE\0\0"


def shipped_binaries(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for f in sorted(files):
            path = os.path.join(root, f)
            if is_pe(path):
                found.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    return found


# ---- writing ------------------------------------------------------------------------------------

def windows_text(data):
    """Text with CR LF line ends (a line that has one keeps it)."""
    return re.sub(rb"(?<!\r)\n", b"\r\n", data)


def field(name, value):
    head, *rest = str(value).splitlines() or [""]
    return "".join([f"{name}: {head}\n"] + [f" {l}\n" for l in rest])


def win(path):
    return path.replace("/", "\\")


def list_text(parts, left_out, archive_name):
    out = [INTRO.format(archive=archive_name)]
    order = sorted(parts.values(), key=lambda p: (not p.makes, p.name.lower()))
    for part in order:
        record = field("Part", part.name) + field("Version", part.version) + field("Licence", part.licence)
        if part.licence_files:
            record += field("Licence-Files", " ".join(win(f"{LICENCES}/{part.name}/{n}") for n in licence_names(part)))
        record += field("In", " ".join(win(f) for f in sorted(part.inside)))
        if part.source_package:
            record += field("Source-Package", part.source_package)
        if part.source_files:
            record += field("Source-Files", "\n".join(f"sha256:{d} sources/{os.path.basename(p)}"
                                                      for d, p in part.source_files))
        if part.not_served:
            record += field("Source-Files-Not-Served", "\n".join(f"sha256:{d} {n}" for d, n in part.not_served))
        out.append(record)
    for record in left_out:
        out.append("".join(field(k, record[k]) for k in ("Left-Out", "Part", "Source-Package", "Why") if k in record))
    return "\n".join(out)


def licence_names(part):
    return [n if n.lower().endswith(".txt") else n + ".txt" for _, n in part.licence_files]


def tar_add(tar, name, data, date, mode=0o644):
    info = tarfile.TarInfo(name)
    info.size = len(data)
    info.mtime = date
    info.mode = mode
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    tar.addfile(info, io.BytesIO(data))


ARCHIVE_README = """\
The sources of the parts built for the Orvane for Windows folder that came with this archive.

  PARTS.txt  the folder's list of parts: each part's licence, version, Debian source package and the
             SHA-256 of each source file
  sources/   the Debian source files of every part: those built, and those of Debian's prebuilt MinGW
             packages whose runtime libraries are linked in (NAME.dsc with the files it names:
             "dpkg-source -x NAME.dsc" unpacks one with Debian's patches)
  build/     the scripts and patches that built each part, one folder per build (on Debian 12 with
             the packages its scripts name: "build-encoder.sh DEST" or "build-mediainfo.sh DEST",
             with the source files in $ORV_CACHE/src)
"""


def write_archive(path, parts, list_bytes, builds, date):
    members = {"README.txt": ARCHIVE_README.encode(), LIST_NAME: list_bytes}
    for part in parts.values():
        for digest, source in part.source_files:
            data = read_bytes(source)
            if hashlib.sha256(data).hexdigest() != digest:
                raise Failure(f"{source} does not match the hash recorded when it was checked")
            members[f"sources/{os.path.basename(source)}"] = data
    for build_name, build_dir in builds:
        for root, dirs, files in os.walk(build_dir):
            for f in files:
                full = os.path.join(root, f)
                members[f"build/{build_name}/{os.path.relpath(full, build_dir)}"] = read_bytes(full)
    tmp = path + ".tmp"
    with tarfile.open(tmp, "w", format=tarfile.GNU_FORMAT) as tar:
        for name in sorted(members):
            executable = name.endswith(".sh")
            tar_add(tar, name, members[name], date, 0o755 if executable else 0o644)
    os.replace(tmp, path)


def make(folder, archive, links_path, specs, debian):
    """The list, the licence texts, the archive and the record of links (see the top)."""
    parts, left_out, builds = {}, [], []
    for spec in specs:
        directory, _, prefix = spec.partition("=")
        load_parts_dir(directory, prefix, parts, left_out)
        builds.append((os.path.basename(os.path.dirname(os.path.abspath(directory))), os.path.join(directory, "build")))
    makers = {f: p for p in list(parts.values()) for f in p.makes}
    links = []
    for shipped in shipped_binaries(folder):
        maker = makers.get(shipped)
        if maker is None:
            raise Failure(f"{shipped} is in the folder, and no build's record says it made it")
        map_path = os.path.join(maker.map_dir, shipped[len(maker.map_prefix):] + ".map")
        if not os.path.isfile(map_path):
            raise Failure(f"{shipped} has no linker's map ({map_path})")
        for path, part in give_inputs(shipped, maker, read_bytes(map_path).decode(errors="replace"), parts, debian):
            links.append(f"{shipped}\t{os.path.abspath(map_path)}\t{path}\t{part}\n")
    for part in parts.values():
        if not part.inside:
            raise Failure(f"{part.name} is recorded as built, and no file of the folder holds it")
        if not part.licence_files and not part.git:
            raise Failure(f"{part.name} has no licence text")

    licences = os.path.join(folder, LICENCES)
    for part in parts.values():
        for (source, _), name in zip(part.licence_files, licence_names(part)):
            target = os.path.join(licences, part.name, name)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(windows_text(read_bytes(source)))
    list_bytes = windows_text(list_text(parts, left_out, os.path.basename(archive)).encode())
    with open(os.path.join(folder, LIST_NAME), "wb") as f:
        f.write(list_bytes)
    write_archive(archive, parts, list_bytes, builds, archive_date(parts))
    with open(links_path, "w") as f:
        f.writelines(links)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--folder")
    ap.add_argument("--archive")
    ap.add_argument("--links")
    ap.add_argument("--runtime-sources", metavar="FILE")
    ap.add_argument("--parts", action="append", metavar="DIR[=PREFIX]")
    ap.add_argument("--runtime-source-packages", action="store_true")
    args = ap.parse_args()
    if args.runtime_source_packages:
        for source, version in Debian.installed_sources(RUNTIME_SOURCES):
            print(source, version)
        return
    if not (args.folder and args.archive and args.links and args.runtime_sources and args.parts):
        ap.error("--folder, --archive, --links, --runtime-sources and --parts are needed")
    make(args.folder, args.archive, args.links, args.parts, Debian(args.runtime_sources))


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        sys.exit(f"parts_list: {e}")

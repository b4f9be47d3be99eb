#!/usr/bin/env python3
"""The list of parts on a small folder of its own: made from build records and linker's maps, checked,
and the faults the check is there to find, each put in on purpose."""
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_parts  # noqa: E402
import parts_list  # noqa: E402

RUNTIME = "/usr/i686-w64-mingw32/lib"
GCC = "/usr/lib/gcc/i686-w64-mingw32/12-posix"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def pe_bytes(body=b""):
    """The smallest file that reads as a PE image: the DOS header pointing at "PE\\0\\0"."""
    head = bytearray(64)
    head[:2] = b"MZ"
    head[60:64] = (64).to_bytes(4, "little")
    return bytes(head) + b"PE\0\0" + body


class FakeDebian(parts_list.Debian):
    """Debian's packages as the tests need them: which holds a file, and its version, source package and
    Built-Using. Their checked source files are read from the record as the program reads it."""

    PACKAGES = {"mingw-w64-i686-dev": ("10.0.0-3", "mingw-w64", "10.0.0-3", []),
                "gcc-mingw-w64-i686-posix": ("12.2.0-14+25.2", "gcc-mingw-w64", "25.2", [("gcc-12", "12.2.0-14")]),
                "libbz2-mingw-w64-dev": ("1.0.8-1", "bzip2-mingw-w64", "1.0.8-1", [])}

    def __init__(self, root, sources_record):
        super().__init__(sources_record)
        self.copyright_file = os.path.join(root, "copyright")
        with open(self.copyright_file, "w") as f:
            f.write("Files: *\nLicense: ZPL-2.1\n")
        self.held = {f"{RUNTIME}/libpthread.a": "mingw-w64-i686-dev", f"{RUNTIME}/libmingwex.a": "mingw-w64-i686-dev",
                     f"{RUNTIME}/crt2.o": "mingw-w64-i686-dev", f"{RUNTIME}/libbz2.a": "libbz2-mingw-w64-dev",
                     f"{GCC}/libgcc.a": "gcc-mingw-w64-i686-posix"}

    def owner(self, path):
        return self.held.get(os.path.normpath(path))

    def copyright(self, binary):
        return self.copyright_file

    def package(self, binary):
        return self.PACKAGES[binary]


def map_text(archives, objects):
    """A linker's map in GNU ld's form: archive members pulled in (a long path puts the reason on the
    next line), then the loaded files."""
    out = ["Archive member included to satisfy reference by file (symbol)", ""]
    for i, archive in enumerate(archives):
        if len(archive) > 40:
            out += [f"{archive}(m{i}.o)", f"                              main.o (symbol{i})"]
        else:
            out += [f"{archive}(m{i}.o)   main.o (symbol{i})"]
    out += ["", "Discarded input sections", "", "Memory Configuration", "", "Linker script and memory map", ""]
    out += [f"LOAD {o}" for o in objects + archives] + ["LOAD dll stuff", "LOAD linker stubs"]
    return "\n".join(out) + "\n"


class Fixture:
    """A program folder (a program, an encoder DLL, a language file) and the records of two builds:
    the program's own, and one that built the DLL from a source package with a library linked in."""

    def __init__(self, root):
        self.root = root
        self.folder = os.path.join(root, "Orvane-Windows")
        os.makedirs(os.path.join(self.folder, "encoder"))
        os.makedirs(os.path.join(self.folder, "langs"))
        self.write(os.path.join(self.folder, "Orvane.exe"), pe_bytes(b"program"))
        self.write(os.path.join(self.folder, "encoder", "codec-1.dll"), pe_bytes(b"codec"))
        self.write(os.path.join(self.folder, "langs", "English.ini"), b"[Language]\n")
        # The program's own build, linked in its build folder.
        self.own = os.path.join(root, "program-build", "parts")
        self.own_tree = os.path.join(root, "tree")
        self.write(os.path.join(self.own, "parts.txt"),
                   f"Part: Orvane\nLicence: Orvane's own\nGit: {root}\nMakes: Orvane.exe\nTrees: {self.own_tree}\n".encode())
        self.write(os.path.join(self.own, "maps", "Orvane.exe.map"),
                   map_text(["liborv_app.a", f"{RUNTIME}/libpthread.a", f"{self.own_tree}/liborv_platform.a",
                             f"{GCC}/libgcc.a"],
                            ["CMakeFiles/Orvane.dir/Orvane.cpp.obj", f"{RUNTIME}/crt2.o"]).encode())
        # The encoder's build: its codec and a library, each from a source package.
        self.encoder = os.path.join(root, "encoder-build", "parts")
        work = os.path.join(root, "work")
        self.sources = {"codec_1.0-1.dsc": b"dsc of codec\n", "codec_1.0.orig.tar.xz": b"codec's code",
                        "lib_2.0-1.dsc": b"dsc of lib\n"}
        for name, data in self.sources.items():
            self.write(os.path.join(self.encoder, "sources", name), data)
        self.write(os.path.join(self.encoder, "licences", "Codec", "COPYING"), b"GPL\nversion 2\n")
        self.write(os.path.join(self.encoder, "licences", "Lib", "LICENSE.txt"), b"Apache\r\n")
        self.write(os.path.join(self.encoder, "build", "build-encoder.sh"), b"#!/bin/sh\n")
        self.write(os.path.join(self.encoder, "parts.txt"), (
            "Part: Lib\nVersion: 2.0\nLicence: Apache-2.0\nLicence-Files: Lib/LICENSE.txt\n"
            "Source-Package: lib 2.0-1 (with Debian's patches)\nMakes: \nLinked-As: liblib.a\nTrees: \n"
            f"Sources: sha256 {self.sha('lib_2.0-1.dsc')} lib_2.0-1.dsc\n\n"
            "Part: Codec\nVersion: 1.0\nLicence: GPL-2.0-or-later\nLicence-Files: Codec/COPYING\n"
            "Source-Package: codec 1.0-1 (with Debian's patches)\nMakes: codec-1.dll\nLinked-As: \n"
            f"Trees: {work}/codec\n"
            f"Copies: {work}/prefix/lib/libpthread.a {RUNTIME}/libpthread.a\n"
            f"Sources: sha256 {self.sha('codec_1.0-1.dsc')} codec_1.0-1.dsc\n"
            f" sha256 {self.sha('codec_1.0.orig.tar.xz')} codec_1.0.orig.tar.xz\n\n"
            "Left-Out: libother\nPart: Other\nSource-Package: other 3-1\nWhy: the mirror did not serve it\n\n").encode())
        self.write(os.path.join(self.encoder, "maps", "codec-1.dll.map"),
                   map_text([f"{work}/prefix/lib/liblib.a", f"{RUNTIME}/libmingwex.a", "libcodec/libutil.dll.a",
                             f"{work}/prefix/lib/libpthread.a"],
                            [f"{work}/codec/libcodec/a.o", "libcodec/b.o"]).encode())
        # The runtime's checked sources (scripts/runtime-sources.sh): its source packages' files, and GCC's.
        self.runtime_sources = {("mingw-w64", "10.0.0-3"): {"mingw-w64_10.0.0-3.dsc": b"dsc of mingw-w64\n",
                                                            "mingw-w64_10.0.0.orig.tar.bz2": b"runtime's code"},
                                ("gcc-mingw-w64", "25.2"): {"gcc-mingw-w64_25.2.dsc": b"dsc of gcc-mingw-w64\n",
                                                            "gcc-mingw-w64_25.2.tar.xz": b"packaging"},
                                ("gcc-12", "12.2.0-14"): {"gcc-12_12.2.0-14.dsc": b"dsc of gcc-12\n",
                                                          "gcc-12_12.2.0.orig.tar.gz": b"GCC's code"}}
        self.record = os.path.join(root, "runtime-sources.txt")
        self.write_record(self.runtime_sources)
        self.archive = os.path.join(root, "Orvane-Windows-source.tar")
        self.links = os.path.join(root, "Orvane-Windows-links.txt")
        self.debian = FakeDebian(root, self.record)

    def write_record(self, packages, not_served=()):
        """The record of the runtime's sources, as scripts/runtime-sources.sh writes it: the files of
        packages, in the cache but those named in not_served."""
        lines = []
        for (package, version), files in packages.items():
            for name, data in files.items():
                digest = hashlib.sha256(data).hexdigest()
                if name in not_served:
                    lines.append(f"lack {package} {version} {digest} {name}\n")
                    continue
                path = os.path.join(self.root, "cache-src", name)
                self.write(path, data)
                lines.append(f"have {package} {version} {digest} {path}\n")
        self.write(self.record, "".join(lines).encode())

    @staticmethod
    def write(path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def sha(self, name):
        return hashlib.sha256(self.sources[name]).hexdigest()

    def source_files(self, *packages):
        """The list's Source-Files of the runtime's source packages."""
        return "\n".join(f"sha256:{hashlib.sha256(data).hexdigest()} sources/{name}"
                         for p in packages for name, data in self.runtime_sources[p].items())

    def make(self):
        parts_list.make(self.folder, self.archive, self.links, [self.own, self.encoder + "=encoder/"], self.debian)

    def check(self):
        return check_parts.check(self.folder, self.archive, self.links)

    def list_text(self):
        return read(os.path.join(self.folder, "PARTS.txt")).decode()


class PartsListTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        self.fx = Fixture(self.root)

    def entry(self, name):
        return next(e for e in check_parts.records(self.fx.list_text()) if e.get("Part") == name)

    def test_the_list_names_each_part_where_it_is_with_its_licence_and_sources(self):
        self.fx.make()
        self.assertEqual([], self.fx.check())
        text = self.fx.list_text()
        self.assertNotRegex(text, r"[^\r]\n", "every line ends with CR LF")
        self.assertEqual("Orvane.exe", self.entry("Orvane")["In"])
        self.assertEqual("encoder\\codec-1.dll", self.entry("Codec")["In"])
        self.assertEqual("encoder\\codec-1.dll", self.entry("Lib")["In"])
        # (The codec's build linked a copy of Debian's file, which its record names.)
        self.assertEqual("Orvane.exe encoder\\codec-1.dll", self.entry("winpthreads")["In"])
        self.assertEqual("Orvane.exe encoder\\codec-1.dll", self.entry("MinGW-w64-runtime")["In"])
        self.assertIn("mingw-w64 10.0.0-3", self.entry("MinGW-w64-runtime")["Source-Package"])
        # A runtime part's sources: its source package's files, and those its binary's Built-Using names.
        self.assertEqual(self.fx.source_files(("mingw-w64", "10.0.0-3")), self.entry("winpthreads")["Source-Files"])
        self.assertIn("gcc-mingw-w64 25.2 with gcc-12 12.2.0-14", self.entry("libgcc")["Source-Package"])
        self.assertEqual(self.fx.source_files(("gcc-mingw-w64", "25.2"), ("gcc-12", "12.2.0-14")),
                         self.entry("libgcc")["Source-Files"])
        self.assertEqual("licences\\Codec\\COPYING.txt", self.entry("Codec")["Licence-Files"])
        self.assertEqual(b"GPL\r\nversion 2\r\n",
                         read(os.path.join(self.fx.folder, "licences", "Codec", "COPYING.txt")))
        self.assertEqual(b"Apache\r\n", read(os.path.join(self.fx.folder, "licences", "Lib", "LICENSE.txt")))
        left_out = next(e for e in check_parts.records(text) if "Left-Out" in e)
        self.assertEqual(("libother", "the mirror did not serve it"), (left_out["Left-Out"], left_out["Why"]))
        with tarfile.open(self.fx.archive) as tar:
            names = tar.getnames()
            self.assertEqual(b"GCC's code", tar.extractfile("sources/gcc-12_12.2.0.orig.tar.gz").read())
        self.assertIn("sources/codec_1.0.orig.tar.xz", names)
        self.assertIn("sources/mingw-w64_10.0.0.orig.tar.bz2", names)
        self.assertIn("build/encoder-build/build-encoder.sh", names)
        self.assertIn("PARTS.txt", names)

    def test_two_makes_at_other_times_give_the_same_bytes(self):
        self.fx.make()
        first = read(self.fx.archive), self.fx.list_text()
        os.utime(os.path.join(self.fx.encoder, "sources", "codec_1.0-1.dsc"), (1, 1))
        self.fx.make()
        self.assertEqual(first, (read(self.fx.archive), self.fx.list_text()))

    def test_a_library_that_two_builds_link_in_is_one_part_only_where_both_built_it_alike(self):
        lib = read(os.path.join(self.fx.encoder, "parts.txt")).decode().split("\n\n")[0] + "\n"
        self.fx.write(os.path.join(self.fx.own, "sources", "lib_2.0-1.dsc"), self.fx.sources["lib_2.0-1.dsc"])
        self.fx.write(os.path.join(self.fx.own, "licences", "Lib", "LICENSE.txt"), b"Apache\r\n")
        self.fx.write(os.path.join(self.fx.own, "maps", "Orvane.exe.map"),
                      map_text([f"{self.root}/program-work/libz/liblib.a"], ["CMakeFiles/Orvane.dir/Orvane.cpp.obj"]).encode())
        own_record = read(os.path.join(self.fx.own, "parts.txt")).decode()
        self.fx.write(os.path.join(self.fx.own, "parts.txt"), (own_record + "\n" + lib).encode())
        self.fx.make()
        self.assertEqual([], self.fx.check())
        self.assertEqual("Orvane.exe encoder\\codec-1.dll", self.entry("Lib")["In"])
        self.assertEqual(1, sum(e.get("Part") == "Lib" for e in check_parts.records(self.fx.list_text())))
        for other in ("Version: 2.1", "Licence: MIT", "Source-Package: lib 2.0-2 (with Debian's patches)",
                      f"Sources: sha256 {'0' * 64} lib_2.0-1.dsc", "Makes: Orvane.exe"):
            field = other.split(":")[0]
            changed = re.sub(rf"^{field}: .*$", other, lib, count=1, flags=re.M)
            self.fx.write(os.path.join(self.fx.own, "parts.txt"), (own_record + "\n" + changed).encode())
            with self.assertRaisesRegex(parts_list.Failure, "Lib is recorded twice, differently", msg=other):
                self.fx.make()

    def test_a_linked_library_that_no_part_claims_stops_the_make(self):
        stray = os.path.join(self.root, "elsewhere", "libstray.a")
        self.fx.write(os.path.join(self.fx.encoder, "maps", "codec-1.dll.map"), map_text([stray], []).encode())
        with self.assertRaisesRegex(parts_list.Failure, re.escape(f"encoder/codec-1.dll links {stray}")):
            self.fx.make()

    def test_a_debian_library_of_a_package_no_part_knows_stops_the_make(self):
        self.fx.write(os.path.join(self.fx.own, "maps", "Orvane.exe.map"), map_text([f"{RUNTIME}/libbz2.a"], []).encode())
        with self.assertRaisesRegex(parts_list.Failure, "libbz2-mingw-w64-dev"):
            self.fx.make()

    def test_a_program_that_no_build_made_or_mapped_stops_the_make(self):
        self.fx.write(os.path.join(self.fx.folder, "encoder", "stray.exe"), pe_bytes())
        with self.assertRaisesRegex(parts_list.Failure, "encoder/stray.exe is in the folder"):
            self.fx.make()
        os.remove(os.path.join(self.fx.folder, "encoder", "stray.exe"))
        os.remove(os.path.join(self.fx.encoder, "maps", "codec-1.dll.map"))
        with self.assertRaisesRegex(parts_list.Failure, "codec-1.dll has no linker's map"):
            self.fx.make()

    def test_a_source_file_changed_since_it_was_checked_stops_the_make(self):
        for changed in (os.path.join(self.fx.encoder, "sources", "codec_1.0.orig.tar.xz"),
                        os.path.join(self.root, "cache-src", "gcc-12_12.2.0.orig.tar.gz")):
            self.fx = Fixture(tempfile.mkdtemp(dir=self.root))
            changed = changed.replace(self.root, self.fx.root, 1)
            self.fx.write(changed, b"other code")
            with self.assertRaisesRegex(parts_list.Failure, re.escape(f"{changed} does not match")):
                self.fx.make()

    def test_a_runtime_part_whose_checked_sources_are_missing_stops_the_make(self):
        without_gcc = {p: f for p, f in self.fx.runtime_sources.items() if p[0] != "gcc-12"}
        self.fx.write_record(without_gcc)
        with self.assertRaisesRegex(parts_list.Failure, "the checked sources of gcc-12 12.2.0-14 are not in"):
            self.fx.make()
        self.fx = Fixture(tempfile.mkdtemp(dir=self.root))
        os.remove(self.fx.record)
        with self.assertRaisesRegex(parts_list.Failure, "no record of the runtime's checked sources"):
            self.fx.make()

    def test_a_runtime_source_file_the_mirror_did_not_serve_is_named_as_not_in_the_archive(self):
        self.fx.write_record(self.fx.runtime_sources, not_served={"gcc-mingw-w64_25.2.tar.xz"})
        self.fx.make()
        self.assertEqual([], self.fx.check())
        packaging = hashlib.sha256(b"packaging").hexdigest()
        self.assertEqual(f"sha256:{packaging} gcc-mingw-w64_25.2.tar.xz", self.entry("libgcc")["Source-Files-Not-Served"])
        self.assertNotIn("gcc-mingw-w64_25.2.tar.xz", self.entry("libgcc")["Source-Files"])
        with tarfile.open(self.fx.archive) as tar:
            self.assertNotIn("sources/gcc-mingw-w64_25.2.tar.xz", tar.getnames())
            self.assertIn("sources/gcc-mingw-w64_25.2.dsc", tar.getnames())

    def test_the_runtime_source_packages_are_those_of_the_installed_binaries_and_what_they_were_built_with(self):
        self.assertEqual([("gcc-12", "12.2.0-14+deb12u1"), ("gcc-12", "12.2.0-14+deb12u1")],
                         parts_list.built_using("gcc-12 (= 12.2.0-14+deb12u1), gcc-12 (= 12.2.0-14+deb12u1)"))
        self.assertEqual([("binutils", "2.40-2"), ("libc6", "2.36")],
                         parts_list.built_using("binutils (= 2.40-2), libc6 (= 2.36)"))
        self.assertEqual([], parts_list.built_using(""))

    def test_the_check_finds_each_fault(self):
        self.fx.make()
        self.assertEqual([], self.fx.check())

        def fault_after(change, expected):
            self.fx = Fixture(tempfile.mkdtemp(dir=self.root))
            self.fx.make()
            change()
            faults = self.fx.check()
            self.assertTrue(any(expected in f for f in faults), f"{expected!r} not among {faults}")

        def drop_licence():
            os.remove(os.path.join(self.fx.folder, "licences", "Lib", "LICENSE.txt"))

        def link_more():
            with open(os.path.join(self.fx.encoder, "maps", "codec-1.dll.map"), "a") as f:
                f.write("LOAD /elsewhere/extra.o\n")

        def list_without_field(part, name):
            path = os.path.join(self.fx.folder, "PARTS.txt")
            text = re.sub(rf"(Part: {re.escape(part)}\r\n(?:.+\r\n)*?){name}: .*\r\n(?: .*\r\n)*", r"\1",
                          read(path).decode())
            Fixture.write(path, text.encode())

        def list_without(part, shipped):
            path = os.path.join(self.fx.folder, "PARTS.txt")
            text = read(path).decode()
            text = re.sub(rf"(Part: {re.escape(part)}\r\n(?:.+\r\n)*?In: )([^\r]*)",
                          lambda m: m.group(1) + m.group(2).replace(shipped, "").strip(), text)
            Fixture.write(path, text.encode())

        def archive_with(member, data):
            with tarfile.open(self.fx.archive) as tar:
                kept = [(m, tar.extractfile(m).read()) for m in tar.getmembers()]
            with tarfile.open(self.fx.archive, "w") as tar:
                for m, content in kept:
                    content = data if m.name == member else content
                    if content is not None:
                        m.size = len(content)
                        tar.addfile(m, io.BytesIO(content))

        def archive_without(member):
            archive_with(member, None)

        fault_after(drop_licence, "its licence text licences\\Lib\\LICENSE.txt is not in the folder")
        fault_after(link_more, "/elsewhere/extra.o is linked in and given to no part")
        fault_after(lambda: list_without("Lib", "encoder\\codec-1.dll"), "holds Lib (")
        fault_after(lambda: list_without("winpthreads", "Orvane.exe"), "holds winpthreads (")
        fault_after(lambda: archive_with("sources/codec_1.0.orig.tar.xz", b"other code"),
                    "the archive does not hold sources/codec_1.0.orig.tar.xz")
        # A runtime part whose source is missing from the archive, or that the list names no source of.
        fault_after(lambda: archive_without("sources/gcc-12_12.2.0.orig.tar.gz"),
                    "libgcc: the archive does not hold sources/gcc-12_12.2.0.orig.tar.gz")
        fault_after(lambda: list_without_field("winpthreads", "Source-Files"),
                    "winpthreads: the list names no source file of it")
        fault_after(lambda: list_without_field("Codec", "Source-Files"), "Codec: the list names no source file of it")

    def test_maps_name_what_was_linked_once_each_whatever_the_line_layout(self):
        long_path = "/usr/lib/gcc/i686-w64-mingw32/12-posix/../../../../i686-w64-mingw32/lib/../lib/libmsvcrt.a"
        text = map_text(["liba.a", long_path, "liba.a"], ["x.o", "/y/crt2.o"])
        self.assertEqual(["liba.a", long_path, "x.o", "/y/crt2.o"], parts_list.map_inputs(text))
        self.assertEqual({"liba.a", long_path, "x.o", "/y/crt2.o"}, check_parts.linked_files(text))

    def test_the_check_runs_as_a_program(self):
        self.fx.make()
        run = subprocess.run([sys.executable, check_parts.__file__, self.fx.folder, self.fx.archive, self.fx.links],
                             capture_output=True, text=True)
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        os.remove(os.path.join(self.fx.folder, "licences", "Codec", "COPYING.txt"))
        run = subprocess.run([sys.executable, check_parts.__file__, self.fx.folder, self.fx.archive, self.fx.links],
                             capture_output=True, text=True)
        self.assertEqual(1, run.returncode)
        self.assertIn("parts: 1 faults", run.stdout)


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""Writes the hostile media files that the program must list or refuse without hanging into
tests/app/data/media-regressions: copies of the media corpus's seeds whose box, chunk or element sizes
claim far more than the file holds (2 GB and more, past what a 32-bit size can count), a box nested two
thousand deep and an oversized ID3 tag; and into tests/app/data/media-library-faults the copies whose
entry counts claim billions, which Debian's own library spends minutes on or fails with too. What the
fuzzer of the media library finds is kept beside them under a name that says what it is (README.md beside
the fuzz targets).
usage: make_media_regressions.py [REGRESSIONS_DIR FAULTS_DIR]"""
import os
import struct
import sys
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "corpus", "media")
ROOT = os.path.dirname(os.path.dirname(HERE))

# 32-bit sizes at and around the sign bit and near the top, and what a 64-bit size of 3 GB claims.
SIZES_32 = [0x7FFFFFFF, 0x80000000, 0x80000100, 0xFFFFFFF0]
SIZE_64 = 3 << 30


def seed(name):
    with open(os.path.join(SEEDS, name), "rb") as f:
        return f.read()


def boxes(data, start, end):
    """(offset, name, size) of the MP4 boxes between start and end."""
    found, at = [], start
    while at + 8 <= end:
        size, name = struct.unpack(">I4s", data[at:at + 8])
        found.append((at, name, size))
        if size < 8:
            break
        at += size
    return found


def box_at(data, path):
    """Offset of the box at path (names from the top, e.g. [b"moov", b"trak"]): the first of each name."""
    start, end, at = 0, len(data), None
    for name in path:
        at = next(o for o, n, _ in boxes(data, start, end) if n == name)
        size = struct.unpack(">I", data[at:at + 4])[0]
        start, end = at + 8, at + size
    return at


def with_box_size(data, at, size):
    """The box at offset at claims size bytes: a 32-bit size in place, or a 64-bit one (size field 1 and
    the size after the name, the header 8 bytes longer)."""
    if size < 1 << 32:
        return data[:at] + struct.pack(">I", size) + data[at + 4:]
    return data[:at] + struct.pack(">I", 1) + data[at + 4:at + 8] + struct.pack(">Q", size) + data[at + 8:]


def moov_first(mp4):
    """The same boxes with moov moved before mdat, as a file made for streaming has them."""
    parts = {name: mp4[o:o + s] for o, name, s in boxes(mp4, 0, len(mp4))}
    return parts[b"ftyp"] + parts[b"moov"] + parts.get(b"free", b"") + parts[b"mdat"]


def mp4_files():
    mp4 = seed("clip.mp4")
    streaming = moov_first(mp4)
    files = {}
    for size in SIZES_32 + [SIZE_64]:
        tag = "%x" % size
        files["mp4-moov-%s.mp4" % tag] = with_box_size(mp4, box_at(mp4, [b"moov"]), size)
        files["mp4-moov-first-%s.mp4" % tag] = with_box_size(streaming, box_at(streaming, [b"moov"]), size)
        files["mp4-mdat-%s.mp4" % tag] = with_box_size(mp4, box_at(mp4, [b"mdat"]), size)
        files["mp4-trak-%s.mp4" % tag] = with_box_size(mp4, box_at(mp4, [b"moov", b"trak"]), size)
        # A free and a uuid box of that size between the file-type box and the rest.
        ftyp_end = box_at(mp4, [b"free"])
        for name, body in ((b"free", b""), (b"uuid", bytes(range(16)))):  # a uuid box starts with its user type
            extra = with_box_size(struct.pack(">I4s", 8 + len(body), name) + body, 0, size)
            files["mp4-%s-%s.mp4" % (name.decode(), tag)] = mp4[:ftyp_end] + extra + mp4[ftyp_end:]
    # Two thousand boxes, each the only content of the one around it.
    depth = 2000
    nested = b"".join(struct.pack(">I4s", 8 * (depth - i), b"moov") for i in range(depth))
    files["mp4-nested-2000.mp4"] = mp4[:box_at(mp4, [b"free"])] + nested
    return files


def riff_files():
    avi, wav = seed("clip.avi"), seed("clip.wav")
    hdrl, movi = avi.find(b"hdrl") - 8, avi.find(b"movi") - 8
    data = wav.find(b"data")
    files = {}
    for size in (0x80000000, 0xFFFFFFF0):
        tag = "%x" % size
        for name, at in (("riff", 0), ("hdrl", hdrl), ("movi", movi)):
            files["avi-%s-%s.avi" % (name, tag)] = avi[:at + 4] + struct.pack("<I", size) + avi[at + 8:]
    files["wav-data-ffffffff.wav"] = wav[:data + 4] + struct.pack("<I", 0xFFFFFFFF) + wav[data + 8:]
    return files


def matroska_files():
    mkv = seed("clip.mkv")
    files = {}
    # Element sizes of eight bytes (the marker 0x01 and seven bytes of size), as the muxer wrote them.
    for name, element_id in (("segment", b"\x18\x53\x80\x67"), ("cluster", b"\x1f\x43\xb6\x75")):
        at = mkv.find(element_id) + 4
        for size in (0x100000000, 0x123456789AB):
            head = b"\x01" + size.to_bytes(7, "big")
            length = 8 - (mkv[at].bit_length() - 1)  # the size field's own length, from its first byte
            files["mkv-%s-%x.mkv" % (name, size)] = mkv[:at] + head + mkv[at + length:]
    return files


def id3_files():
    mp3 = seed("clip.mp3")
    # ID3v2 sizes are 28-bit with the top bit of each byte clear: this one claims 256 MB less one byte.
    return {"mp3-id3-256mb.mp3": mp3[:6] + b"\x7f\x7f\x7f\x7f" + mp3[10:]}


def count_files():
    """Files whose entry counts claim more than their box, chunk or object holds: (the files Debian's
    mediainfo reads, the files it spends minutes on or fails with)."""
    COUNT = 0xFFFFFFFF
    regressions, faults = {}, {}
    # An edit list that claims an entry and holds none (the rest of its box a free box).
    for kind in ("m4a", "mp4"):
        mp4 = seed("clip." + kind)
        at = mp4.find(b"elst") - 4
        size = struct.unpack(">I", mp4[at:at + 4])[0]
        cut = mp4[:at] + struct.pack(">I", 16) + mp4[at + 4:at + 16] + struct.pack(">I4s", size - 16, b"free")
        regressions["%s-elst-entries-cut.%s" % (kind, kind)] = cut + bytes(size - 24) + mp4[at + size:]
    fragmented = seed("clip-fragmented.mp4")
    last_run = box_offsets(fragmented, b"trun")[-1]
    faults["mp4-trun-count-ffffffff.mp4"] = with_u32(fragmented, last_run + 12, COUNT, ">")
    random_access = box_offsets(fragmented, b"tfra")[0]
    faults["mp4-tfra-count-ffffffff.mp4"] = with_u32(fragmented, random_access + 20, COUNT, ">")
    # AVI video properties: the field count after nine words.
    avi = seed("clip.avi")
    faults["avi-vprp-fields-ffffffff.avi"] = with_u32(avi, avi.find(b"vprp") + 8 + 32, COUNT, "<")
    # A WAV with a cue chunk of one cue point that claims 4 billion.
    wav = seed("clip.wav")
    wav += b"cue " + struct.pack("<II", 4 + 24, COUNT) + struct.pack("<II4sIII", 1, 0, b"data", 0, 0, 0)
    faults["wav-cue-count-ffffffff.wav"] = with_u32(wav, 4, len(wav) - 8, "<")
    # An ASF header with a marker object of one marker that claims 4 billion.
    asf = seed("clip.asf")
    header_size, header_count = struct.unpack("<QI", asf[16:28])
    marker = struct.pack("<QQHIII", 0, 0, 0, 0, 0, 1) + "x".encode("utf-16-le")
    body = guid("4CFEDB20-75F6-11CF-9C0F-00A0C90349CB") + struct.pack("<IHH", COUNT, 0, 0) + marker
    markers = guid("F487CD01-A951-11CF-8EE6-00C00C205365") + struct.pack("<Q", 24 + len(body)) + body
    faults["asf-marker-count-ffffffff.asf"] = (asf[:16] + struct.pack("<QI", header_size + len(markers), header_count + 1) +
                                               asf[28:header_size] + markers + asf[header_size:])
    return regressions, faults


def box_offsets(data, name):
    """Offsets of every MP4 box of that name, at any depth (found by its name, which the seeds hold nowhere
    else)."""
    found, at = [], data.find(name)
    while at >= 4:
        found.append(at - 4)
        at = data.find(name, at + 4)
    return found


def with_u32(data, at, value, order):
    return data[:at] + struct.pack(order + "I", value) + data[at + 4:]


def guid(text):
    return uuid.UUID(text).bytes_le


def main():
    test_data = os.path.join(ROOT, "tests", "app", "data")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(test_data, "media-regressions"))
    faults_out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                                 os.path.join(test_data, "media-library-faults"))
    counted, faults = count_files()
    files = {}
    for make in (mp4_files, riff_files, matroska_files, id3_files):
        files.update(make())
    files.update(counted)
    for folder, made in ((out, files), (faults_out, faults)):
        os.makedirs(folder, exist_ok=True)
        for name, data in made.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the seed files of the media fuzz target into corpus/media: one small real file (a few frames
of 32x32 video, half a second of mono sound) for each extension the open dialog accepts, and a few other
kinds of the same extensions, made with Debian's ffmpeg. A VCD's ".dat" (MPEG sectors in a RIFF "CDXA"
file), an AMR file and an ".avs" script are written here, since ffmpeg makes none of them. The files are
kept in the repository, so that the suite's fuzz run sees the same bytes on every machine; run this again
only to change them.
usage: make_media_corpus.py [CORPUS_DIR] [NAME...]   (names: only those files)"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

VIDEO = ["-f", "lavfi", "-i", "testsrc=size=32x32:rate=10"]
VIDEO_25 = ["-f", "lavfi", "-i", "testsrc=size=32x32:rate=25"]  # MPEG-1/2 know no 10 frames a second
VIDEO_QCIF = ["-f", "lavfi", "-i", "testsrc=size=128x96:rate=10"]  # the smallest picture H.263 takes


def sine(rate):
    return ["-f", "lavfi", "-i", "sine=frequency=440:sample_rate=%d" % rate]


MONO = ["-ac", "1"]
# name: ffmpeg's inputs and output options (the format is named where the extension does not tell it).
FILES = {
    "clip.avi": VIDEO + sine(8000) + ["-c:v", "mpeg4", "-c:a", "libmp3lame", "-b:a", "8k"] + MONO,
    "clip.divx": VIDEO + sine(8000) + ["-c:v", "msmpeg4", "-c:a", "pcm_u8"] + MONO + ["-f", "avi"],
    "clip.xvid": VIDEO + ["-c:v", "libxvid", "-f", "avi"],
    "clip.mpg": VIDEO_25 + sine(16000) + ["-c:v", "mpeg1video", "-c:a", "mp2", "-b:a", "32k"] + MONO +
    ["-f", "mpeg"],
    "clip.mpeg": VIDEO_25 + sine(16000) + ["-c:v", "mpeg2video", "-c:a", "mp2", "-b:a", "32k"] + MONO +
    ["-f", "mpeg"],
    "clip.m1v": VIDEO_25 + ["-c:v", "mpeg1video", "-f", "mpeg1video"],
    "clip.m2v": VIDEO_25 + ["-c:v", "mpeg2video", "-f", "mpeg2video"],
    "clip.mp4": VIDEO + sine(8000) + ["-c:v", "mpeg4", "-c:a", "aac", "-b:a", "8k"] + MONO,
    "clip.m4v": VIDEO + ["-c:v", "mpeg4", "-f", "ipod"],
    "clip.3gp": VIDEO_QCIF + sine(8000) + ["-c:v", "h263", "-c:a", "aac", "-b:a", "8k"] + MONO,
    "clip.3g2": VIDEO_QCIF + sine(8000) + ["-c:v", "h263", "-c:a", "aac", "-b:a", "8k"] + MONO + ["-f", "3g2"],
    "clip.mov": VIDEO + sine(8000) + ["-c:v", "mpeg4", "-c:a", "pcm_s16be"] + MONO,
    "clip.qt": VIDEO + ["-t", "0.2", "-c:v", "mjpeg", "-q:v", "20", "-f", "mov"],
    "clip.wmv": VIDEO + sine(8000) + ["-c:v", "wmv2", "-c:a", "wmav2", "-b:a", "24k"] + MONO,
    "clip.asf": VIDEO + ["-c:v", "msmpeg4", "-f", "asf"],
    "clip.rm": VIDEO + sine(48000) + ["-c:v", "rv10", "-c:a", "ac3", "-b:a", "32k"] + MONO,
    "clip.rmvb": VIDEO + ["-c:v", "rv20", "-f", "rm"],
    "clip.flv": VIDEO + sine(11025) + ["-c:v", "flv", "-c:a", "libmp3lame", "-b:a", "8k"] + MONO,
    "clip.swf": VIDEO + sine(11025) + ["-c:v", "flv", "-c:a", "libmp3lame", "-b:a", "8k"] + MONO,
    "clip.vob": VIDEO_25 + sine(48000) + ["-c:v", "mpeg2video", "-c:a", "ac3", "-b:a", "32k"] + MONO + ["-f", "vob"],
    "clip.mkv": VIDEO + sine(8000) + ["-c:v", "mpeg4", "-c:a", "libvorbis"] + MONO,
    "clip.ts": VIDEO_25 + sine(16000) + ["-c:v", "mpeg2video", "-c:a", "mp2", "-b:a", "32k"] + MONO + ["-f", "mpegts"],
    "clip.m2ts": VIDEO_25 + sine(16000) + ["-c:v", "mpeg2video", "-c:a", "mp2", "-b:a", "32k"] + MONO +
    ["-f", "mpegts", "-mpegts_m2ts_mode", "1"],
    # One PAL frame is 144,000 bytes; its first two of twelve sequences say all a reader needs.
    "clip.dv": ["-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-t", "0.04", "-c:v", "dvvideo",
                "-pix_fmt", "yuv420p", "-f", "dv"],
    "clip.mp3": sine(8000) + ["-c:a", "libmp3lame", "-b:a", "8k"] + MONO,
    "clip.mp2": sine(16000) + ["-c:a", "mp2", "-b:a", "32k"] + MONO,
    "clip.wav": sine(8000) + ["-t", "0.1", "-c:a", "pcm_s16le"] + MONO,
    "clip.wma": sine(8000) + ["-c:a", "wmav2", "-b:a", "24k"] + MONO,
    "clip.aac": sine(8000) + ["-c:a", "aac", "-b:a", "8k"] + MONO + ["-f", "adts"],
    "clip.ac3": sine(48000) + ["-c:a", "ac3", "-b:a", "32k"] + MONO,
    "clip.ogg": sine(8000) + ["-c:a", "libvorbis"] + MONO,
    "clip.m4a": sine(8000) + ["-c:a", "aac", "-b:a", "8k"] + MONO,
    "clip.flac": sine(8000) + ["-t", "0.2", "-c:a", "flac"] + MONO,
    "clip.ra": sine(48000) + ["-c:a", "ac3", "-b:a", "32k"] + MONO + ["-f", "rm"],
    # Kinds of the same extensions whose structure the files above do not have: an MP4 cut into
    # fragments (run and random-access boxes) with H.264, Matroska with HEVC, a WAV in its RF64 form.
    "clip-fragmented.mp4": VIDEO + sine(8000) + ["-c:v", "libx264", "-g", "2", "-c:a", "aac", "-b:a", "8k"] +
    MONO + ["-movflags", "+frag_keyframe+empty_moov+default_base_moof"],
    "clip-hevc.mkv": VIDEO + ["-c:v", "libx265", "-x265-params", "log-level=error"],
    "clip-rf64.wav": sine(8000) + ["-t", "0.1", "-c:a", "pcm_s16le"] + MONO + ["-rf64", "always"],
}
TRUNCATE = {"clip.dv": 24000}


def ffmpeg(args, path):
    # Half a second unless the file says otherwise; no encoder names or dates, so a run gives the same bytes.
    length = [] if "-t" in args else ["-t", "0.5"]
    subprocess.run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-fflags", "+bitexact"] + args + length +
                   ["-flags", "+bitexact", "-map_metadata", "-1", "-b:v", "20k", path], check=True)


def cdxa(mpeg):
    """A VCD track file: the MPEG stream in mode 2 form 2 sectors (2,324 bytes each) in RIFF "CDXA"."""
    sectors = []
    for n, at in enumerate(range(0, len(mpeg), 2324)):
        data = mpeg[at:at + 2324].ljust(2324, b"\0")
        frame = 150 + n
        bcd = lambda v: (v // 10) << 4 | v % 10
        header = bytes([bcd(frame // 4500), bcd(frame // 75 % 60), bcd(frame % 75), 2])
        subheader = bytes([1, 1, 0x62, 0x0F]) * 2  # form 2, real-time video data
        sectors.append(b"\0" + b"\xff" * 10 + b"\0" + header + subheader + data + b"\0\0\0\0")
    body = b"".join(sectors)
    fmt = struct.pack("<HHH2sB7s", 0, 0, 0x1555, b"XA", 1, b"")
    return (b"RIFF" + struct.pack("<I", len(body) + 0x24) + b"CDXA" + b"fmt " + struct.pack("<I", 16) + fmt +
            b"data" + struct.pack("<I", len(body)) + body)


def amr():
    """Narrow-band AMR at 12.2 kbit/s: the magic line, then 25 frames (half a second) of one header byte
    (mode 7, quality bit set) and 31 bytes of speech bits."""
    return b"#!AMR\n" + b"".join(b"\x3c" + bytes((i * 7 + j) & 0xFF for j in range(31)) for i in range(25))


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "corpus", "media"))
    os.makedirs(out, exist_ok=True)
    only = set(sys.argv[2:])
    for name, args in FILES.items():
        if only and name not in only:
            continue
        path = os.path.join(out, name)
        ffmpeg(args, path)
        if name in TRUNCATE:
            with open(path, "r+b") as f:
                f.truncate(TRUNCATE[name])
    if only:
        return
    with tempfile.TemporaryDirectory() as temp:
        mpeg = os.path.join(temp, "vcd.mpg")
        ffmpeg(VIDEO_25 + sine(16000) + ["-c:v", "mpeg1video", "-c:a", "mp2", "-b:a", "32k"] + MONO +
               ["-f", "vcd"], mpeg)
        with open(mpeg, "rb") as f:
            track = cdxa(f.read())
    extra = {"clip.dat": track, "clip.amr": amr(), "clip.avs": b'ColorBars(320, 240).Trim(0, 9)\r\n'}
    for name, data in extra.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

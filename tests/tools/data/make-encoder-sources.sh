#!/bin/sh
# make-encoder-sources.sh FOLDER: short sources for the Windows encoder's checks, made by Debian's
# ffmpeg, with codecs that decode to the same bits on every build: clip.avi 320x240 at 25 frames/s
# with stereo sound at 44.1 kHz, 1 second; odd.mkv 161x121 at 23.976 frames/s with six-channel sound at
# 48 kHz; rate11k.flac mono sound at 11025 Hz; cut.mkv H.264 with sound, cut off at 60% of its bytes.
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
$gen -f lavfi -i testsrc=size=320x240:rate=25:duration=1 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 \
  -ac 2 -c:v mpeg4 -q:v 4 -c:a pcm_s16le clip.avi
$gen -f lavfi -i testsrc=size=161x121:rate=24000/1001:duration=1 -f lavfi -i sine=sample_rate=48000:duration=1 \
  -ac 6 -c:v mpeg4 -q:v 5 -c:a flac odd.mkv
$gen -f lavfi -i sine=frequency=300:sample_rate=11025:duration=1 -c:a flac rate11k.flac
$gen -f lavfi -i testsrc=size=320x240:rate=25:duration=2 -f lavfi -i sine=sample_rate=44100:duration=2 \
  -c:v libx264 -preset ultrafast -c:a flac whole.mkv
size=$(stat -c %s whole.mkv)
head -c $((size * 6 / 10)) whole.mkv > cut.mkv
rm whole.mkv

#!/bin/sh
# make-damaged-sources.sh FOLDER: downloads whose tail is damaged, as they come from a broken transfer.
# Their headers claim 8 seconds; the encoder can read only the start of them.
# overwritten.avi: an 8-second AVI (MPEG-4 video, MP3) whose bytes after the first 20 KB are zeros
#   (the file keeps its size; the encoder reads a few frames and ends well).
# cut.mp4: an 8-second MP4 (H.264, AAC) with its index in front, cut 100 bytes into its first picture
#   (the encoder gets no picture at all and fails).
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
$gen -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 8 \
  -c:v mpeg4 -b:v 300k -c:a libmp3lame -b:a 96k whole.avi
head -c 20000 whole.avi > overwritten.avi
head -c $(($(wc -c < whole.avi) - 20000)) /dev/zero >> overwritten.avi
$gen -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 8 \
  -c:v libx264 -c:a aac -movflags +faststart whole.mp4
# The media data's box: its type "mdat" follows its 4-byte size; the first picture comes right after.
mdat=$(grep -obUa mdat whole.mp4 | head -n 1 | cut -d: -f1)
head -c $((mdat + 4 + 100)) whole.mp4 > cut.mp4
rm whole.avi whole.mp4

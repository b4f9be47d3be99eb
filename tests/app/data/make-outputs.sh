#!/bin/sh
# make-outputs.sh DIR: what an encoder may leave as its output, made by Debian's ffmpeg: clip.mp4 (half a
# second of picture and sound) and tone.mp3 (sound alone) hold streams; nothing.mp4 and nothing.mov are
# what a time range of length 0 gives (the container without a stream); cut.mp4 is the start of clip.mp4
# (an output that ended before its index was written).
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
$gen -f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=frequency=440 -t 0.5 -c:v mpeg4 -c:a aac clip.mp4
$gen -f lavfi -i sine=frequency=440 -t 0.5 -c:a libmp3lame tone.mp3
$gen -i clip.mp4 -ss 0:00:00.000 -t 0:00:00.000 nothing.mp4
$gen -i clip.mp4 -ss 0:00:00.000 -t 0:00:00.000 nothing.mov
head -c 2000 clip.mp4 > cut.mp4

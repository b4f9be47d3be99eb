#!/bin/sh
# make-no-length-sources.sh FOLDER: sources for stretches of length 0: tone.wav 3 seconds of stereo sound
# at 44.1 kHz; clip.avi 3 seconds of picture (320x240 at 25 frames/s) and sound; empty.wav a WAV file
# without a single sample (a recording stopped before it began).
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
$gen -f lavfi -i sine=frequency=440:sample_rate=44100 -t 3 -ac 2 -c:a pcm_s16le tone.wav
$gen -f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 3 \
  -c:v mpeg4 -b:v 400k -c:a libmp3lame -b:a 128k -ac 2 clip.avi
$gen -f lavfi -i sine=frequency=440:sample_rate=44100 -t 0 -ac 2 -c:a pcm_s16le empty.wav

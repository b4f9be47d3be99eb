#!/bin/sh
# make-deep-sources.sh FOLDER: 0.4-second sources whose pictures are finer than the program's formats
# keep, each with sound: deep10.mp4 H.264 with 10 bits a sample (4:2:0, "High 10"), 320x240 at 25
# frames/s; full444.mkv 4:4:4 with 8 bits (FFV1), 161x121 at 25 frames/s; prores422.mov ProRes with
# 10 bits in 4:2:2, 176x144 at 25 frames/s.
set -e
cd "$1"
make() {  # NAME SIZE VIDEO_OPTIONS... (the last words: sound codec)
  name=$1 size=$2
  shift 2
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=$size:rate=25:duration=0.4" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.4" "$@" "$name"
}
make deep10.mp4 320x240 -c:v libx264 -pix_fmt yuv420p10le -c:a aac
make full444.mkv 161x121 -c:v ffv1 -pix_fmt yuv444p -c:a flac
make prores422.mov 176x144 -c:v prores_ks -profile:v 2 -pix_fmt yuv422p10le -c:a pcm_s16le

#!/bin/sh
# make-odd-sources.sh FOLDER: sources with what real-world files bring and some encoders refuse, 1 second
# each: odd.mkv 161x121 at 23.976 frames/s with six-channel sound at 48 kHz; mono8k.avi 170x98 at 15
# frames/s with mono sound at 8 kHz; stereo11k.avi 122x90 at 25 frames/s with stereo at 11025 Hz;
# hd.avi full HD at 25 frames/s (0.4 s); song.mp3 sound with its cover picture, as songs come; vbr.mp3
# a variable-rate MP3 without the header that counts its frames (20 s of silence, then 20 of noise);
# long.wav 800 s of mono sound at 8 kHz.
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
make() {  # NAME SIZE RATE SAMPLE_RATE CHANNELS AUDIO_CODEC
  $gen -f lavfi -i "testsrc=size=$2:rate=$3:duration=1" \
    -f lavfi -i "sine=frequency=440:sample_rate=$4:duration=1" -ac "$5" -c:v mpeg4 -q:v 5 -c:a "$6" "$1"
}
make odd.mkv 161x121 24000/1001 48000 6 ac3
make mono8k.avi 170x98 15 8000 1 pcm_s16le
make stereo11k.avi 122x90 25 11025 2 pcm_s16le
$gen -f lavfi -i testsrc=size=1920x1080:rate=25:duration=0.4 -f lavfi -i sine=duration=0.4 -c:v mpeg4 -q:v 10 \
  -c:a ac3 hd.avi
$gen -f lavfi -i testsrc=size=300x300 -frames:v 1 cover.png
$gen -f lavfi -i sine=duration=1 -i cover.png -map 0 -map 1 -c:a libmp3lame -c:v png -disposition:v attached_pic \
  -id3v2_version 3 song.mp3
$gen -f lavfi -i anullsrc=r=44100:cl=stereo:d=20 -f lavfi -i anoisesrc=r=44100:d=20 \
  -filter_complex '[0][1]concat=n=2:v=0:a=1' -c:a libmp3lame -q:a 2 -write_xing 0 vbr.mp3
$gen -f lavfi -i sine=sample_rate=8000:duration=800 -c:a pcm_s16le long.wav

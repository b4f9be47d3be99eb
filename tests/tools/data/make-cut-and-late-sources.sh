#!/bin/sh
# make-cut-and-late-sources.sh FOLDER: recordings cut short, and files whose frames start late, as a
# camera whose battery died and an editor that kept a file's timestamps leave them.
# cut-recording.avi, cut-recording.mkv, cut-recording.mp3: 20-second recordings (MPEG-4 video and MP3,
#   H.264 and AAC, MP3 alone with its length in its header) cut at 70 % of their bytes: their headers
#   claim 20 seconds, their frames last some 14.
# late-start.mp4: 10 seconds of frames (H.264, AAC) whose timestamps start at 5 seconds (an edit list
#   that starts both tracks late: the container lasts 15 seconds).
# late-sound.mp4: 10 seconds of picture whose sound starts 3 seconds late, by its track's edit list.
# late-sound-1s.mp4: the same, its sound 1 second late.
set -e
cd "$1"
gen="ffmpeg -nostdin -v error -y"
picture="-f lavfi -i testsrc=size=320x240:rate=25"
tone="-f lavfi -i sine=frequency=440:sample_rate=44100"
$gen $picture $tone -t 20 -c:v mpeg4 -b:v 300k -c:a libmp3lame -b:a 96k recording.avi
$gen $picture $tone -t 20 -c:v libx264 -c:a aac recording.mkv
$gen $tone -t 20 -c:a libmp3lame -b:a 64k recording.mp3
for ext in avi mkv mp3; do
  head -c $(($(wc -c < recording.$ext) * 7 / 10)) recording.$ext > cut-recording.$ext
  rm recording.$ext
done
$gen $picture $tone -t 10 -c:v libx264 -c:a aac -output_ts_offset 5 late-start.mp4
for late in 3 1; do
  name=late-sound.mp4
  [ $late = 3 ] || name=late-sound-${late}s.mp4
  $gen -f lavfi -i testsrc=size=320x240:rate=25:duration=10 -itsoffset $late \
    -f lavfi -i sine=frequency=440:sample_rate=44100:duration=$((10 - late)) -c:v libx264 -c:a aac $name
done

// The length of the sound in a Flash file that holds nothing but sound.
//
// The encoder writes a Flash file's header (its frame count) before its first frame and puts it right
// at the end only when the file holds video: the header of a file of sound alone always claims ten
// minutes, and the media library times the file by it. Such a file's length is read from its sound
// blocks instead.
#pragma once

#include <cstdint>
#include <string>

// The length in milliseconds of the MP3 sound in an uncompressed Flash file whose tags are all sound,
// frame and background tags: the sum of its sound blocks' sample counts at the rate its sound stream
// head gives, as far as the file goes (0 for one without a sound block). -1 for a file that holds
// anything else (a picture, video, a shape), is compressed, is no Flash file or cannot be read.
int64_t SoundOnlySwfMs(const std::string& path);

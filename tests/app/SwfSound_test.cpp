// The length of a Flash file of sound alone, read from its sound blocks, on files made byte by byte:
// the header's frame count never counts, any tag with something to see makes the file one the media
// library times, and a file cut short counts what it holds.
#include "SwfSound.h"

#include "FileUtils.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Le16(unsigned v) { return {char(v & 0xff), char(v >> 8 & 0xff)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xffff) + Le16(v >> 16); }

// A tag of the Flash format; long tags (body of 63 bytes or more) carry their length in four bytes.
std::string Tag(unsigned code, const std::string& body, bool longForm = false)
{
    if (body.size() < 0x3f && !longForm) return Le16(code << 6 | unsigned(body.size())) + body;
    return Le16(code << 6 | 0x3f) + Le32(uint32_t(body.size())) + body;
}

// The header as the encoder writes it before its first frame: a 320x200 stage (a rectangle of 15-bit
// fields), 10 frames a second, and its guess of 6000 frames (ten minutes).
std::string Header()
{
    const std::string rectangle = {char(0x78), 0x00, 0x05, 0x5f, 0x00, 0x00, 0x0f, char(0xa0), 0x00};
    return std::string("FWS") + char(4) + Le32(100 << 20) + rectangle + Le16(10 << 8) + Le16(6000);
}

// A sound stream head of MP3 at the rate code (0-3: 5.5, 11, 22 and 44 kHz), 16-bit stereo.
std::string Mp3Head(unsigned rateCode, unsigned code = 45)
{
    const char stream = char(2 << 4 | rateCode << 2 | 3);
    return Tag(code, std::string{stream, stream} + Le16(1152) + Le16(0));
}
// A block of MP3 frames holding `samples` samples (the frames' bytes do not matter here).
std::string Block(unsigned samples, size_t frameBytes = 200)
{
    return Tag(19, Le16(samples) + Le16(0) + std::string(frameBytes, char(0xff)), true);
}
const std::string ShowFrame = Tag(1, ""), End = Tag(0, "");

int64_t LengthOf(const std::string& bytes)
{
    TempDir dir;
    EXPECT_TRUE(WriteFileText(dir / "out.swf", bytes));
    return SoundOnlySwfMs(dir / "out.swf");
}

std::string Blocks(int count, unsigned samples, size_t frameBytes = 200)
{
    std::string blocks;
    for (int i = 0; i < count; ++i) blocks += Block(samples, frameBytes) + ShowFrame;
    return blocks;
}

TEST(SwfSound, SoundOnlyFilesAreTimedByTheirSoundBlocks)
{
    const struct {
        const char* what;
        std::string bytes;
        int64_t ms;
    } cases[] = {
        // 1500 s at 44.1 kHz, far beyond the header's ten minutes; blocks bigger than the reader's window.
        {"long, at 44.1 kHz", Header() + Tag(9, "\xff\xff\xff") + Mp3Head(3) + Blocks(1500, 44100) + End, 1500000},
        {"22 kHz", Header() + Mp3Head(2) + Blocks(3, 22050) + End, 3000},
        {"11 kHz, the older head", Header() + Mp3Head(1, 18) + Blocks(2, 5513) + End, 1000},
        {"blocks larger than a window", Header() + Mp3Head(3) + Blocks(2, 44100, 200000) + End, 2000},
        {"a head and no block", Header() + Mp3Head(3) + ShowFrame + End, 0},
        {"only its header", Header() + End, 0},
        // Cut in its last block: that block's sound is not counted.
        {"cut short", Header() + Mp3Head(3) + Blocks(4, 44100) + Block(44100).substr(0, 50), 4000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.ms, LengthOf(c.bytes)) << c.what;
}

TEST(SwfSound, OtherFilesAreLeftToTheLibrary)
{
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a video stream", Header() + Mp3Head(3) + Tag(60, std::string(10, '\0')) + Blocks(1, 44100) + End},
        {"a video frame after the sound", Header() + Mp3Head(3) + Blocks(1, 44100) + Tag(61, "\x01\x00\x00\x00") + End},
        {"a picture", Header() + Tag(21, std::string(80, 'j')) + ShowFrame + End},
        {"sound other than MP3", Header() + Tag(45, std::string{0x3f, 0x3f} + Le16(1152)) + Blocks(1, 44100) + End},
        {"a block before any head", Header() + Blocks(1, 44100) + End},
        {"compressed", "CWS" + Header().substr(3) + End},
        {"no Flash file", "RIFF....WAVEfmt "},
        {"empty", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(-1, LengthOf(c.bytes)) << c.what;
    EXPECT_EQ(-1, SoundOnlySwfMs("C:\\no such folder\\out.swf"));
}

}  // namespace

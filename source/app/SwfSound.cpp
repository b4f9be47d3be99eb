#include "SwfSound.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Tag codes of the Flash format a file of sound alone is made of.
enum : unsigned {
    TagEnd = 0,
    TagShowFrame = 1,
    TagSetBackgroundColor = 9,
    TagSoundStreamHead = 18,
    TagSoundStreamBlock = 19,
    TagSoundStreamHead2 = 45,
    TagFileAttributes = 69,
};
const unsigned SoundFormatMp3 = 2;
const unsigned SoundRates[] = {5512, 11025, 22050, 44100};

// Reads a file front to back through a window of its bytes; Skip moves past what is not needed
// without reading it.
class TWindowedReader {
public:
    explicit TWindowedReader(const std::string& path)
        : file_(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr)),
          window_(64 * 1024)
    {
    }
    ~TWindowedReader()
    {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    TWindowedReader(const TWindowedReader&) = delete;
    TWindowedReader& operator=(const TWindowedReader&) = delete;

    bool Opened() const { return file_ != INVALID_HANDLE_VALUE; }

    // The next `count` bytes (at most the window's size), or null where the file ends first.
    const unsigned char* Take(size_t count)
    {
        if (end_ - next_ < count) Refill();
        if (end_ - next_ < count) return nullptr;
        const unsigned char* taken = window_.data() + next_;
        next_ += count;
        return taken;
    }

    void Skip(uint64_t count)
    {
        const size_t inWindow = size_t(std::min<uint64_t>(count, end_ - next_));
        next_ += inWindow;
        skipped_ += count - inWindow;
    }

private:
    // Moves what is left of the window to its front and reads on after it, as far as the file goes.
    void Refill()
    {
        std::copy(window_.begin() + next_, window_.begin() + end_, window_.begin());
        end_ -= next_;
        next_ = 0;
        if (skipped_ != 0) {
            LARGE_INTEGER distance;
            distance.QuadPart = LONGLONG(skipped_);
            if (!SetFilePointerEx(file_, distance, nullptr, FILE_CURRENT)) return;
            skipped_ = 0;
        }
        DWORD read = 0;
        if (ReadFile(file_, window_.data() + end_, DWORD(window_.size() - end_), &read, nullptr)) end_ += read;
    }

    HANDLE file_;
    std::vector<unsigned char> window_;
    size_t next_ = 0, end_ = 0;  // the window's unread bytes
    uint64_t skipped_ = 0;       // bytes after the window to pass before reading on
};

unsigned Le16(const unsigned char* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const unsigned char* p) { return Le16(p) | uint32_t(Le16(p + 2)) << 16; }

}  // namespace

int64_t SoundOnlySwfMs(const std::string& path)
{
    TWindowedReader reader(path);
    if (!reader.Opened()) return -1;
    // "FWS", version, file length (the encoder's guess where it wrote no video), then the stage's
    // rectangle of 5 + 4 * n bits and the frame rate and count.
    const unsigned char* header = reader.Take(9);
    if (!header || header[0] != 'F' || header[1] != 'W' || header[2] != 'S') return -1;
    const unsigned rectangleBits = 5 + 4 * (header[8] >> 3);
    reader.Skip((rectangleBits + 7) / 8 - 1 + 4);
    unsigned rate = 0;
    uint64_t samples = 0, blockSamples = 0;  // a block's samples count once the file goes on after it
    while (const unsigned char* tag = reader.Take(2)) {
        samples += blockSamples;
        blockSamples = 0;
        const unsigned code = Le16(tag) >> 6;
        uint64_t length = Le16(tag) & 0x3f;
        if (length == 0x3f) {
            const unsigned char* longLength = reader.Take(4);
            if (!longLength) break;
            length = Le32(longLength);
        }
        switch (code) {
        case TagEnd: return rate != 0 ? int64_t(samples * 1000 / rate) : 0;
        case TagShowFrame:
        case TagSetBackgroundColor:
        case TagFileAttributes: reader.Skip(length); break;
        case TagSoundStreamHead:
        case TagSoundStreamHead2: {
            // Playback settings, then the stream's: its format (4 bits), rate (2), size and channels.
            const unsigned char* head = length >= 2 ? reader.Take(2) : nullptr;
            if (!head || head[1] >> 4 != SoundFormatMp3) return -1;
            rate = SoundRates[head[1] >> 2 & 3];
            reader.Skip(length - 2);
            break;
        }
        case TagSoundStreamBlock: {
            // An MP3 block begins with the number of samples its frames hold.
            const unsigned char* block = length >= 2 && rate != 0 ? reader.Take(2) : nullptr;
            if (!block) return -1;
            blockSamples = Le16(block);
            reader.Skip(length - 2);
            break;
        }
        default: return -1;  // something to see
        }
    }
    // A file cut short (its writer stopped): the sound of its blocks but the last, which may be cut.
    return rate != 0 ? int64_t(samples * 1000 / rate) : 0;
}

// The program's global state: paths, the options and run-state record, the file-list item and the two
// lists the language file fills.
#pragma once
#include <cstdint>
#include <string>

#include "StringList.h"

// Output format index 0..15 (AVI, MP4, 3GP, MPEG, MOV, WMV, RM, SWF, VOB, ASF, AAC, AC3, MP2, MP3, AMR, WAV).
using TOutputFormat = uint8_t;
enum : TOutputFormat {
    ofAVI, ofMP4, ofTGP, ofMPEG, ofMov, ofWmv, ofRm, ofSwf, ofVob, ofAsf,  // video
    ofAac, ofAc3, ofMp2, ofMp3, ofAmr, ofWav,                              // audio only
    OutputFormatCount
};

extern const char* const AppTitle;

extern std::string ExeDir;
extern std::string ConfigIniFile;
extern std::string OptionsIniFile;
extern std::string LangsDir;
extern std::string LanguageFile;
extern std::string HelpFile;
extern std::string SkinsDir;

// Open-dialog filters (name=pattern) and the extensions that go through the DirectShow script.
extern TStringList FilterList;
extern TStringList AVSExtList;

// The options, the encoder's path and the profile folders. A running batch keeps its own state, in the
// program's conversion driver.
struct TOptions {
    TOutputFormat OutputFormat = 0;
    std::string LastInputOpenDir;
    std::string LastOutputOpenDir;
    uint8_t Priority = 0;
    uint8_t ShutdownFlag = 0;
    bool ShutdownWindowsWhenDone = false;
    bool DeleteFileAfterProcessing = false;
    bool ShowWindow = false;
    bool UseDirectShow = false;
    std::string EncoderPath;

    std::string ProfileDir;
    std::string AVIProfileDir, MP4ProfileDir, TGPProfileDir, MPEGProfileDir, MovProfileDir, WmvProfileDir,
        RmProfileDir, SwfProfileDir, AacProfileDir, VobProfileDir, Ac3ProfileDir, Mp2ProfileDir, Mp3ProfileDir,
        AmrProfileDir, WavProfileDir, AsfProfileDir;
};

extern TOptions Options;

// The data of one row of the file list: name, folder and the sixteen media values.
class TFileItem {
public:
    std::string FileName;
    std::string FilePath;
    std::string CompleteName, FileSize, Format, PlayTime, AudioCount, VideoCount, VideoCodec, Width, Height,
        VideoBitrate, AspectRatio, FrameRate, AudioCodec, AudioBitRate, Channels, SamplingRate;
};

// Sets the path globals and Options.ProfileDir. `exeDir` empty means the running program's folder.
void InitGlobals(const std::string& exeDir = "");
// Fills the persisted options and the encoder path; writes "options.ini" with the defaults when missing.
void LoadOptions();
// Writes the nine persisted options to "options.ini".
void SaveOptions();

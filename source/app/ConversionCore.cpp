#include "ConversionCore.h"

#include "Strings.h"  // before <windows.h>, which would rename its FindText

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "AppUtils.h"
#include "ConversionTexts.h"
#include "Errors.h"
#include "FileUtils.h"
#include "MediaInfoDll.h"
#include "OptionDetails.h"
#include "OrvUtils.h"
#include "Settings.h"
#include "SwfSound.h"
#include "profiles.h"

// <windows.h> maps FindText to the common dialog FindTextA; here it is the text search of Strings.h.
#undef FindText

const char* const EncoderAccessOption = " -p 4730615";
const char* const DirectShowScriptName = "DirectShow.avs";

namespace {

// In the order of the output format index.
const char* const OutputExtensions[OutputFormatCount] = {".avi", ".mp4", ".3gp", ".mpg", ".mov", ".wmv",
                                                         ".rm",  ".swf", ".vob", ".asf", ".aac", ".ac3",
                                                         ".mp2", ".mp3", ".amr", ".wav"};

const uint8_t TGPFormat3gp2 = 2;

const char* const InputFilePlaceholder = "<%InputFile%>";

// Replaces the first occurrence of `from` in `s`; false when there is none.
bool ReplaceFirst(std::string& s, const std::string& from, const std::string& to)
{
    const size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, from.size(), to);
    return true;
}

// Every occurrence of `from`, compared without regard to case, left to right without rescanning.
std::string ReplaceAllText(const std::string& s, const std::string& from, const std::string& to)
{
    std::string result;
    size_t start = 0;
    for (size_t at; (at = FindText(s, from, start)) != std::string::npos; start = at + from.size())
        result += s.substr(start, at - start) + to;
    return result + s.substr(start);
}

}  // namespace

std::string FormatText(const std::string& pattern, std::initializer_list<std::string> args)
{
    std::string result;
    auto next = args.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const char following = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (c == '%' && following == '%') {
            result += '%';
            ++i;
        } else if (c == '%' && (following == 's' || following == 'd') && next != args.end()) {
            result += *next++;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

std::string OutputExtension(TOutputFormat format)
{
    return format < OutputFormatCount ? OutputExtensions[format] : "";
}

std::string SelectedProfileFile(TOutputFormat format, const std::string& profileName)
{
    const TOutputFormatInfo* info = FindOutputFormat(format);
    if (!info) return "";
    return Options.*(info->ProfileDir) + profileName + "." + ProfileExtension(format);
}

std::string GetOutputExt(const std::string& tgpProfileName)
{
    if (Options.OutputFormat == ofTGP) {
        LoadTGPProfile(SelectedProfileFile(ofTGP, tgpProfileName));
        return TGPSettings.TGPFormat == TGPFormat3gp2 ? ".3g2" : ".3gp";
    }
    return OutputExtension(Options.OutputFormat);
}

std::string GetProfileOptions(const std::string& profileName)
{
    if (Options.OutputFormat >= OutputFormatCount) return "";
    std::string options;
    BuildEncoderOptions(SelectedProfileFile(Options.OutputFormat, profileName), options);
    return options;
}

std::string OutputFileFor(const std::string& outputFolderText, const std::string& source, const std::string& ext)
{
    return AddTrailingBackslash(Trim(outputFolderText)) + ChangeFileExt(ExtractFileName(source), ext);
}

std::string ApplyOptionFixups(const std::string& options)
{
    // Framed by the blanks that stand around the options on the command line, so that a fragment at
    // either end is found exactly as it would be in the whole line.
    std::string framed = " " + options + " ";
    if (framed.find(" -ac 5:1 ") != std::string::npos && framed.find(" -ab ") == std::string::npos)
        ReplaceFirst(framed, " -ac ", " -ab 256 -ac ");
    ReplaceFirst(framed, " -vcodec ffvhuff ", " -vcodec ffvhuff -strict -2 ");
    return framed.substr(1, framed.size() - 2);
}

std::string BuildEncoderCommandLine(const std::string& encoderPath, const std::string& input,
                                    const std::string& options, const std::string& output)
{
    return "\"" + encoderPath + "\"" + EncoderAccessOption + " -i \"" + input + "\" " + ApplyOptionFixups(options) +
           " \"" + output + "\"";
}

bool NeedsDirectShow(const std::string& source)
{
    if (Options.UseDirectShow) return true;
    const std::string ext = LongNameExt(source);
    for (const std::string& listed : AVSExtList)
        if (listed == ext) return true;
    return false;
}

std::string DirectShowScriptFile() { return ExeDir + DirectShowScriptName; }

void WriteDirectShowScript(const std::string& input)
{
    const std::string templateFile = Options.ProfileDir + DirectShowScriptName;
    std::string text;
    if (!ReadFileText(templateFile, text)) throw Exception("Cannot open file \"" + templateFile + "\"");
    std::string script;
    for (const std::string& line : SplitLines(text)) script += ReplaceAllText(line, InputFilePlaceholder, input) + "\r\n";
    if (!WriteFileText(DirectShowScriptFile(), script))
        throw Exception("Cannot create file \"" + DirectShowScriptFile() + "\"");
}

void DeleteDirectShowScript() { DeleteFileA(DirectShowScriptFile().c_str()); }

uint8_t ToInitialPriority(uint8_t priority) { return priority <= 3 ? uint8_t(priority + 1) : 1; }

namespace {

// Size of an existing file, or -1.
int64_t FileSizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return int64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

}  // namespace

bool OutputFileMissingOrEmpty(const std::string& path) { return FileSizeOf(path) <= 0; }

TTimeRange ReadTimeRange(const std::string& options)
{
    // Framed by blanks, so that an option at either end is found as on the command line.
    const std::string framed = " " + options + " ";
    TTimeRange range;
    int32_t ms = 0;
    if (framed.find(" -t ") != std::string::npos && ReadEncoderTime(ExtractBetween(framed, " -t ", " -ss "), ms) && ms >= 0)
        range.LengthMs = ms;
    if (framed.find(" -ss ") != std::string::npos && ReadEncoderTime(ExtractBetween(framed, " -ss ", " "), ms) && ms >= 0)
        range.StartMs = ms;
    return range;
}

int64_t ListedDurationMs(const std::string& playTime)
{
    int32_t ms = 0;
    return ReadEncoderTime(playTime, ms) && ms >= 0 ? ms : -1;
}

int64_t AskedLengthMs(int64_t sourceMs, const TTimeRange& range)
{
    if (sourceMs < 0) return -1;
    const int64_t left = sourceMs > range.StartMs ? sourceMs - range.StartMs : 0;
    return range.LengthMs >= 0 && range.LengthMs < left ? range.LengthMs : left;
}

std::string RangeAfterEndFailure(int64_t sourceMs, const TTimeRange& range, const TConversionTexts& texts)
{
    if (sourceMs < 0 || range.StartMs <= 0 || range.StartMs < sourceMs) return std::string();
    return FormatText(texts.IDS_MESSAGEBOX_RangeStartsAfterEnd, {MillisecondsToTimeText(range.StartMs), MillisecondsToTimeText(sourceMs)});
}

bool MarkedlyShorter(int64_t outputMs, int64_t askedMs) { return askedMs - outputMs > ShortOutputSlackMs; }

namespace {

// A length the library gives in milliseconds ("3000", "3000.000"); -1 for none.
int64_t LibraryMs(const TMediaInfoFile& file, TMediaStreamKind kind)
{
    const double ms = std::strtod(file.Get(kind, "Duration").c_str(), nullptr);
    return ms > 0 ? int64_t(std::llround(ms)) : -1;
}

// The longest of a file's video (when `video`) and audio (when `audio`) streams as the library times
// them; -1 when it times none of them.
int64_t LongestStreamMs(const TMediaInfoFile& file, bool video, bool audio)
{
    int64_t longest = -1;
    if (video) longest = std::max(longest, LibraryMs(file, mskVideo));
    if (audio) longest = std::max(longest, LibraryMs(file, mskAudio));
    return longest;
}

// A stream's value in milliseconds, the media's own where the container gives it one too ("Source_",
// from an MP4 track's media beneath its edit list); -1 for none.
int64_t StreamMs(const TMediaInfoFile& file, TMediaStreamKind kind, const char* parameter)
{
    for (const std::string& name : {std::string("Source_") + parameter, std::string(parameter)}) {
        const std::string text = file.Get(kind, name);
        if (!text.empty()) return int64_t(std::llround(std::strtod(text.c_str(), nullptr)));
    }
    return -1;
}

// The span of a file's video (when `video`) and audio (when `audio`) streams, from the first frame to
// the last; -1 when the library times none of them.
int64_t StreamsSpanMs(const TMediaInfoFile& file, bool video, bool audio)
{
    int64_t first = INT64_MAX, end = -1;
    for (const auto& [kind, wanted] : {std::pair{mskVideo, video}, std::pair{mskAudio, audio}}) {
        if (!wanted) continue;
        // The container's length of a track (an MP4's, through its edit list) may hold a late start, or
        // leave out what its list cuts: the media's own length holds neither, and the shorter is the one
        // an encoder reads.
        int64_t length = LibraryMs(file, kind);
        const int64_t media = StreamMs(file, kind, "Duration");
        if (media > 0 && (length < 0 || media < length)) length = media;
        if (length <= 0) continue;
        const int64_t delay = std::max<int64_t>(0, StreamMs(file, kind, "Delay"));
        first = std::min(first, delay);
        end = std::max(end, delay + length);
    }
    return end < 0 ? -1 : end - first;
}

}  // namespace

TOutputLook LookAtOutput(const std::string& path)
{
    TOutputLook look;
    const TMediaInfoFile file(path);
    if (!file.Opened() || file.Get(mskGeneral, "Format").empty()) return look;  // nothing known of it
    const auto above0 = [&](TMediaStreamKind kind, const char* parameter) {
        return std::strtod(file.Get(kind, parameter).c_str(), nullptr) > 0;
    };
    look.Video = above0(mskGeneral, "VideoCount");
    look.Audio = above0(mskGeneral, "AudioCount");
    const int64_t soundOnlyMs = file.Get(mskGeneral, "Format") == "ShockWave" ? SoundOnlySwfMs(path) : -1;
    if (soundOnlyMs >= 0) {
        // The library takes the stage of a Flash file for a video stream, and its header for its length.
        look.Video = false;
        look.Audio = soundOnlyMs > 0;
        look.DurationMs = soundOnlyMs;
        look.HoldsNoStream = soundOnlyMs == 0;
        return look;
    }
    look.DurationMs = LibraryMs(file, mskGeneral);
    if (look.DurationMs < 0) look.DurationMs = LongestStreamMs(file, look.Video, look.Audio);
    look.HoldsNoStream = [&] {
        if (above0(mskGeneral, "ImageCount") || above0(mskGeneral, "TextCount")) return false;
        if (!look.Video && !look.Audio) return true;
        // A length of 0 for the file as a whole outweighs what its streams' headers claim.
        const std::string length = file.Get(mskGeneral, "Duration");
        if (!length.empty() && std::strtod(length.c_str(), nullptr) == 0) return true;
        // Some containers declare their streams before a frame comes (AVI, ASF, WAV, SWF): with none,
        // the library times and measures neither the file nor any stream. It cannot time every file
        // that has frames either (a raw wide-band AMR stream), but then it still measures the
        // container's own part.
        if (look.DurationMs > 0 || above0(mskGeneral, "StreamSize")) return false;
        const std::pair<TMediaStreamKind, bool> declared[] = {{mskVideo, look.Video}, {mskAudio, look.Audio}};
        for (const auto& [kind, present] : declared)
            if (present)
                for (const char* measure : {"FrameCount", "StreamSize"})
                    if (above0(kind, measure)) return false;
        return true;
    }();
    return look;
}

bool OpensAsMedia(const TOutputLook& look)
{
    return !look.HoldsNoStream && (look.Video || look.Audio) && look.DurationMs > 0;
}

int64_t SourceStreamsSpanMs(const std::string& source, bool video, bool audio)
{
    const TMediaInfoFile file(source);
    return file.Opened() ? StreamsSpanMs(file, video, audio) : -1;
}

TOutputMeasure MeasureOutput(const std::string& output, int64_t bytes, const TAskedOutput& asked, int64_t encoderMs,
                             bool lengthEstimated)
{
    TOutputMeasure m;
    m.Bytes = bytes;
    if (!output.empty() && bytes != 0) m.Look = LookAtOutput(output);  // an empty file holds nothing to read
    m.MadeMs = m.Look.DurationMs >= 0 ? m.Look.DurationMs : encoderMs > 0 ? encoderMs : -1;
    m.ListedMs = m.SourceMs = lengthEstimated ? -1 : asked.SourceMs;
    m.AskedMs = AskedLengthMs(m.SourceMs, asked.Range);
    if (m.MadeMs < 0 || m.AskedMs < 0 || !MarkedlyShorter(m.MadeMs, m.AskedMs)) return m;
    // The list shows the source's longest stream as its container times it; the output is measured
    // against the source's streams that it holds, as the encoder reads them. Only where it falls short:
    // the source is opened once more.
    const int64_t streamsMs = SourceStreamsSpanMs(asked.Source, m.Look.Video, m.Look.Audio);
    if (streamsMs >= 0 && streamsMs < m.SourceMs) {
        m.SourceMs = streamsMs;
        m.AskedMs = AskedLengthMs(streamsMs, asked.Range);
    }
    return m;
}

std::string ShortOutputText(const TOutputVerdict& verdict, const TConversionTexts& texts)
{
    return FormatText(texts.IDS_MESSAGEBOX_OutputTooShort,
                      {MillisecondsToTimeText(verdict.OutputMs), MillisecondsToTimeText(verdict.AskedMs)});
}

double NowDays()
{
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const uint64_t ticks = uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;  // 100 ns since 1601
    const double daysSince1601 = double(ticks) / 864000000000.0;
    return daysSince1601 - 109205.0;  // 1 January 1601 is day -109205 of the 1899 epoch
}

std::string FormatSpan(double days)
{
    if (!std::isfinite(days)) return "0:00:00";
    const double magnitude = std::fabs(days);
    const double timeOfDay = magnitude - std::floor(magnitude);
    int64_t ms = RoundHalfEven(timeOfDay * 86400000.0);
    if (ms >= 86400000) ms -= 86400000;
    const int64_t seconds = ms / 1000;
    const auto twoDigits = [](int64_t v) { return (v < 10 ? "0" : "") + IntToStr(v); };
    return IntToStr(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60);
}

std::string TShutdownCountdown::TimeLeftText(const std::string& pattern) const
{
    return FormatText(pattern, {IntToStr(secondsLeft_)});
}

// The pieces of a conversion that need no window: output names, the selected profile's options, the
// encoder's command line, the DirectShow script, priorities, time texts and the shutdown countdown.
// The conversion driver (ConversionDriver.h) puts them together; tests call them directly.
#pragma once
#include <cstdint>
#include <string>

#include "ConversionTexts.h"
#include "EncoderLines.h"  // ReadEncoderTime, which reads the options' times as the encoder does
#include "globals.h"

// The option that lets the encoder run for this program, with its fixed value.
extern const char* const EncoderAccessOption;  // " -p 4730615"
// The DirectShow script's file name, in the profile base folder (template) and in the program folder.
extern const char* const DirectShowScriptName;  // "DirectShow.avs"

// The extension of an output format with its dot (".avi"); 3GP gives ".3gp" here; empty above 15.
std::string OutputExtension(TOutputFormat format);

// The profile file selected in a format's list: its profile folder, the list's text, "." and the profile
// extension ("...\avi\Default.avo"). Empty above 15.
std::string SelectedProfileFile(TOutputFormat format, const std::string& profileName);

// The output extension of the current format (Options.OutputFormat). For 3GP the selected profile is
// loaded (replacing TGPSettings): the 3gp2 format gives ".3g2", the others ".3gp".
std::string GetOutputExt(const std::string& tgpProfileName);

// The encoder options of the selected profile of the current format; empty above 15.
std::string GetProfileOptions(const std::string& profileName);

// The output file of a source: the output folder (the folder box's text, trimmed, with a trailing "\")
// and the source's name with `ext` as its extension.
std::string OutputFileFor(const std::string& outputFolderText, const std::string& source, const std::string& ext);

// The two repairs of the option string the encoder needs: AC3 5.1 without a bit rate gets " -ab 256"
// before the first " -ac ", and the ffvhuff codec gets " -strict -2". Applied to the options alone,
// so a file or folder name can never be changed by them.
std::string ApplyOptionFixups(const std::string& options);

// The encoder's command line, joined piece by piece (no format pattern, so "%" in a path is plain text):
//   "<encoder>" -p 4730615 -i "<input>" <options with their fix-ups> "<output>"
// The program path is quoted so that a folder with blanks starts the right program; the arguments are
// exactly those the encoder has always been given.
std::string BuildEncoderCommandLine(const std::string& encoderPath, const std::string& input,
                                    const std::string& options, const std::string& output);

// Whether a source goes through the DirectShow script: the option is on, or the extension of its long
// name (with the dot, same case; a short name's extension is cut to three letters) is listed in
// AVSExtList.
bool NeedsDirectShow(const std::string& source);
// ExeDir + "DirectShow.avs".
std::string DirectShowScriptFile();
// Writes the script for `input` from the template in Options.ProfileDir: every "<%InputFile%>", in any
// case, becomes the input path. Raises Exception when the template cannot be read or the script written.
void WriteDirectShowScript(const std::string& input);
// Deletes the script in the program folder; a missing script is no error.
void DeleteDirectShowScript();

// Options.Priority (0 idle, 1 normal, 2 high, 3 realtime) as the runner's InitialPriority (1..4); any
// other value gives idle.
uint8_t ToInitialPriority(uint8_t priority);

// True when a conversion left nothing usable: the output file is missing or empty.
bool OutputFileMissingOrEmpty(const std::string& path);

// The stretch of the source that a profile's time control asks for. The option builders write
// " -t LENGTH -ss START " when it is on; both are read as the encoder reads them.
struct TTimeRange {
    int64_t StartMs = 0;    // 0 without a start that reads
    int64_t LengthMs = -1;  // -1 without a length that reads: to the source's end
};
TTimeRange ReadTimeRange(const std::string& options);

// A source's length as the file list shows it (the media library's "h:mm:ss.zzz"); -1 when the
// library gave none (the list's "none" text, or nothing).
int64_t ListedDurationMs(const std::string& playTime);

// What a conversion should give: the source, its length (-1: unknown) and the stretch of it asked for.
struct TAskedOutput {
    std::string Source;
    int64_t SourceMs = -1;
    TTimeRange Range;
};
// The length the output should have: the part of the source that the range covers (the whole source
// without one); 0 when the range starts at or after the source's end; -1 when the source's length is
// unknown.
int64_t AskedLengthMs(int64_t sourceMs, const TTimeRange& range);
// When the range starts at or after the end of a source of known length, nothing is left to convert:
// the reason, with the start and the source's length. Empty otherwise.
std::string RangeAfterEndFailure(int64_t sourceMs, const TTimeRange& range, const TConversionTexts& texts);

// How much shorter than asked an output may be and still be taken for all of it: encoders end on a
// frame, round the length to their frame rate and drop or pad a little sound at either end. Whole outputs
// of every profile choice, of odd, silent and picture-less sources and of sources of 2 and 25 hours fell
// short by 121 ms at most (an MPEG file of a 1-second clip, 0.88 of it), most by a frame or none, whatever
// their length: the margin leaves four times that. An output that the encoder finished and that is
// shorter than that is still what the encoder could make of the source (a recording cut short, a damaged
// download whose header claims more than it holds), but not all of it, however long the part asked for:
// a film of two hours that lacks a minute is not whole, and its source is no longer to be deleted.
const int64_t ShortOutputSlackMs = 500;
bool MarkedlyShorter(int64_t outputMs, int64_t askedMs);

// What the media library reads in an output, in one open of the file (a Flash file of sound alone: what
// its sound blocks hold).
struct TOutputLook {
    // A file of a format the library knows that holds no video, audio, picture or text stream, whose
    // video and audio streams are declared and hold nothing (no duration, frame or byte of theirs, nor
    // a measured part of the container), or that the library times at 0 as a whole (RealMedia, whose
    // stream headers then still claim an hour each): an encoder given nothing to encode (a time range
    // of length 0, a source of no length) writes such a file and still ends with 0.
    bool HoldsNoStream = false;
    bool Video = false, Audio = false;  // it holds these streams
    int64_t DurationMs = -1;            // its length; -1 when the library gives none
};
// A file the library cannot read, or a missing library, tells nothing: no stream missing, no length.
TOutputLook LookAtOutput(const std::string& path);
// Whether what the library read opens as media: a picture or a sound stream, and a length. What an
// encoder that was ended at once left (an MP4 file without its index, an AVI file without its header's
// counts) does not.
bool OpensAsMedia(const TOutputLook& look);

// What a run made and what was asked of it, measured once per run, when its output is first judged (at a
// stop, or at its own end): the one measure of both lengths. The length made is the output's as the
// library times it (a Flash file of sound alone by its sound blocks, SoundOnlySwfMs), else the encoder's
// last position (raw AAC, wide-band AMR). The length asked is the part of the source that the range
// covers, the source measured as the encoder reads it: the length the list shows, or, where the output
// falls markedly short of that, the span of the source's streams that the output holds, from the first
// of their frames or samples to the end of the last (SourceStreamsSpanMs: a clip whose sound ends before
// its picture gives a shorter MP3; a file whose frames start late, by its timestamps or an edit list, is
// no shorter for that). A source whose length the encoder could only estimate gives none to ask for.
struct TOutputMeasure {
    // Its size, as the run measured it through the file it holds: 0 when the encoder wrote nothing; -1
    // when not known.
    int64_t Bytes = -1;
    TOutputLook Look;       // what the library read in it (nothing where it was not looked at)
    int64_t MadeMs = -1;    // the length made; -1: none known
    int64_t ListedMs = -1;  // the source's length as the list shows it; -1: unknown, or only estimated
    int64_t SourceMs = -1;  // the source's length as the encoder reads it; -1: unknown
    int64_t AskedMs = -1;   // the length asked (AskedLengthMs); -1: unknown
    // Markedly shorter than asked; nothing is compared where a length is unknown.
    bool Short() const { return MadeMs >= 0 && AskedMs >= 0 && MarkedlyShorter(MadeMs, AskedMs); }
    // All of a length asked was made.
    bool Whole() const { return AskedMs > 0 && MadeMs > 0 && !MarkedlyShorter(MadeMs, AskedMs); }
};
// `output`: where it is (empty: where the system does not tell; it is then measured by the encoder's
// word alone); `bytes`: its size; `encoderMs`: the encoder's last position (0 or less: none);
// `lengthEstimated`: the encoder knew the source's length only by an estimate.
TOutputMeasure MeasureOutput(const std::string& output, int64_t bytes, const TAskedOutput& asked, int64_t encoderMs,
                             bool lengthEstimated);

// The judgement on a run's output (AcceptOutput, ConversionDriver.h).
struct TOutputVerdict {
    std::string Failure;          // why it is no result; empty: it is one
    bool NothingWritten = false;  // the encoder wrote nothing into it: there is nothing to keep
    // A result markedly shorter than asked: both lengths (-1: not short, or not known).
    int64_t OutputMs = -1, AskedMs = -1;
    bool Short() const { return Failure.empty() && AskedMs >= 0; }
};
// What the batch's end says of a short result: both lengths.
std::string ShortOutputText(const TOutputVerdict& verdict, const TConversionTexts& texts);

// How long the source's video (when `video`) and audio (when `audio`) streams last together as an
// encoder reads them: from the first of their frames or samples to the end of the last, each stream
// placed by its delay and timed by its own media (a track's edit list that starts it late counts for its
// delay, not for its length); -1 when the library times none of them.
int64_t SourceStreamsSpanMs(const std::string& source, bool video, bool audio);

// Date-times are days since 30 December 1899 with the time of day as fraction.
double NowDays();
// A span of days as "h:nn:ss": its time-of-day part (whole days dropped, negative spans by their absolute
// value), hours without a leading zero, seconds truncated.
std::string FormatSpan(double days);

// The shutdown window's 30-second countdown, driven by its one-second timer.
class TShutdownCountdown {
public:
    static const int32_t StartSeconds = 30;
    void Start() { secondsLeft_ = StartSeconds; }
    // One timer tick. True once the time is up (the tick after "0" was shown): the action runs.
    bool Tick()
    {
        --secondsLeft_;
        return secondsLeft_ < 0;
    }
    int32_t SecondsLeft() const { return secondsLeft_; }
    // "Time left: %d" with the seconds left.
    std::string TimeLeftText(const std::string& pattern) const;

private:
    int32_t secondsLeft_ = StartSeconds;
};

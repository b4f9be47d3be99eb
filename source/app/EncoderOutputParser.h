// The encoder's console output turned into progress.
//
// TEncoderOutputParser is fed the raw chunks the process runner reads from the encoder's standard output
// and standard error (both alike). It joins them into lines, picks the input and output names, the
// duration and the encoded time out of the lines it knows, keeps them in the batch's progress (TBatch),
// and after every chunk (and every line handed on its own) reports what the progress window and the tray
// icon show. Lines are read only while the batch's encoder runs.
//
// It never throws on encoder output: a value it cannot read ("N/A", an empty value, a unit it does not
// know) is ignored and the field keeps its previous value. Times are read both as plain seconds
// ("time=4.00") and as hours, minutes and seconds ("time=00:00:04.00").
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ConversionBatch.h"
#include "ConversionFailures.h"
#include "ConversionTexts.h"

class TEncoderOutputParser {
public:
    using TClock = std::function<double()>;  // now, in days (NowDays)

    TEncoderOutputParser(TBatch& batch, const TConversionTexts& texts, TClock now);

    // The option string of the file being converted: a time limit (" -t ... -ss ...") is read from it.
    std::string EncoderOptions;

    // The last line of the current run that said why it failed.
    TEncoderErrorWatch Errors;
    // The encoder has said that it knows the input's length only by an estimate from its bit rate (a
    // variable-rate MP3 without a header that counts its frames, a raw AAC stream): the media
    // library's length of such a file is no measure for the output either.
    bool DurationEstimated = false;
    // The line in which the encoder said that the output it writes will be broken, though it goes on
    // and ends well (ffmpeg: a WAV file beyond the 4 GB its header can tell).
    std::string BrokenOutputLine;
    // The encoder has said that it encoded nothing into its output (ffmpeg: "Output file is empty,
    // nothing was encoded"), which may still hold a header that the media library takes for a stream.
    // Both marks, and what End reads, are said of the output named last: each step of the encoder
    // bridge begins with its output's header.
    bool WroteNothing = false;
    // What its lines said of its end: whether it finished (its closing report), and where it said that
    // writing or closing its output failed as it finished (ffmpeg 5.1 then still reports and ends with 0).
    TEncoderEndReading End;
    // A new run begins (the driver starts a file): what the last run said is forgotten.
    void StartRun();
    // What this run has said that its output's judgement needs.
    TRunReport Report() const
    {
        return {BrokenOutputLine, DurationEstimated, PositionMs(), WroteNothing, End.SaidFinished(), End.OutputErrorLine()};
    }

    std::function<void(const TProgressUpdate&)> OnProgress;
    std::function<void(const std::string&)> OnTrayHint;

    // One chunk of console bytes (up to `size` or the first zero byte), reported once after its last
    // complete line. `exited`: the encoder has ended and its last output is being drained, so a line
    // without its line break is handled at once.
    void Feed(const char* data, size_t size, bool exited);
    // Handles the text still waiting for its line break (the encoder's last line).
    void Flush();
    // One line, as Feed hands it on.
    void HandleLine(const std::string& line);
    // The encoder's last reported position in its output (TimeMs; 0: none yet).
    int32_t PositionMs() const { return batch_.Progress.TimeMs; }

private:
    // Reads a line that is not blank while the batch's encoder runs; true when it did.
    bool ReadKnownLine(const std::string& line);
    void ReadLine(const TEncoderLine& line);
    void ReportProgress();

    TBatch& batch_;
    const TConversionTexts& texts_;
    TClock now_;
};

// The conversion driver's judgement of an output whose encoder finished (AcceptOutput), for the
// tests that convert through the encoder bridge, and a record of how much of the length asked each
// class of conversion gives: how close real conversions come to the margin for an output that fell
// short. The media library must be loaded.
#pragma once

#include "ConversionCore.h"
#include "ConversionDriver.h"
#include "EncoderOutputParser.h"
#include "MediaInfoDll.h"

#include "EncoderRun.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// A suite's sources, made by Script (TMadeSources), and the media library loaded for the judgement;
// Made.Error says what failed.
inline void MakeJudgedSources(TMadeSources& Made, const std::string& Prefix, const std::string& Script) {
  Made.Make(Prefix, Script);
  if (Made.Error.empty() && !LoadMediaInfoDll(ORV_PROGRAM_DIR)) Made.Error = MediaInfoDllError();
}

class TOutputJudge {
public:
  // Output, converted from Source with Options by a run that printed Log: why the program fails it
  // (KindOfEnd and AcceptOutput, as the conversion driver judges), what it says of it where it is
  // short, or "" when it takes it for a whole output. The
  // source's length is the one the file list shows (the library's PlayTime).
  std::string Judge(const std::string& Class, const std::string& Source, const std::string& Output,
                    const std::string& Options, const std::string& Log) {
    const TAskedOutput Asked = {Source, ListedDurationMs(ReadMediaValues(Source)[PlayTimeValue]), ReadTimeRange(Options)};
    TBatch Batch;
    Batch.Phase = TBatchPhase::Encoding;
    const TConversionTexts Texts;
    TEncoderOutputParser Parser(Batch, Texts, [] { return 0.0; });
    Parser.Feed(Log.data(), Log.size(), true);
    if (!Parser.DurationEstimated) Note(Class, Output, Asked, Parser.PositionMs());
    // Finished only on the encoder's own word: its closing report, in its version's order (the callers check its exit code).
    const TEncoderEnd End{0, Parser.End.SaidFinished(), false, std::string(), Parser.Errors.LastErrorLine(),
                          Parser.End.OutputErrorLine()};
    if (KindOfEnd(End) != TEndKind::Finished) return EndReason(End, Texts);
    const TRunReport Run = Parser.Report();
    const TOutputMeasure Made =
        MeasureOutput(Output, TakeFileSnapshot(Output).Size, Asked, Run.PositionMs, Run.DurationEstimated);
    const TOutputVerdict Verdict = AcceptOutput(TEndKind::Finished, Made, Run, Asked, Texts);
    return Verdict.Short() ? ShortOutputText(Verdict, Texts) : Verdict.Failure;
  }

  // Per class, the shortest output seen against its length asked.
  void Print() const {
    for (const auto& S : FShortest)
      std::printf("%s: shortest output %.3f of the length asked: %s\n", S.first.c_str(), S.second.Ratio,
                  S.second.What.c_str());
  }

private:
  static const size_t PlayTimeValue = 3;  // CompleteName, FileSize, Format, PlayTime, ...
  struct TShortest {
    double Ratio = 1e9;
    std::string What;
  };

  // The output's length as the judgement takes it: the library's, or else the encoder's last position.
  void Note(const std::string& Class, const std::string& Output, const TAskedOutput& Asked, int64_t EncoderMs) {
    const int64_t LibraryMs = LookAtOutput(Output).DurationMs, AskedMs = AskedLengthMs(Asked.SourceMs, Asked.Range);
    const int64_t OutputMs = LibraryMs >= 0 ? LibraryMs : EncoderMs > 0 ? EncoderMs : -1;
    if (OutputMs < 0 || AskedMs <= 0) return;
    const double Ratio = double(OutputMs) / double(AskedMs);
    TShortest& S = FShortest[Class];
    if (Ratio < S.Ratio)
      S = {Ratio, Output.substr(Output.find_last_of('\\') + 1) + " from " + Asked.Source.substr(Asked.Source.find_last_of('\\') + 1) +
                      ": " + std::to_string(OutputMs) + " of " + std::to_string(AskedMs) + " ms"};
  }

  std::map<std::string, TShortest> FShortest;
};

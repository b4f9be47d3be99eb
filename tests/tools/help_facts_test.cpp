// What the help pages (docs/help/English) say about the program is what the program does: the frame
// rate that "Auto" converts at is the one every option string of the profile editors' choices sends
// for it (tools/encoder-options/EditorChoices.h), and the output of the real encoder (the bridge and
// Debian's ffmpeg) has it whatever the source's rate; the path length the list and Convert take is the
// one the pages name.
#include "ConversionCore.h"
#include "EditorChoices.h"
#include "EncoderRun.h"
#include "FileUtils.h"
#include "UnixShell.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// A help page's text with its tags dropped and every run of blanks and line ends made one blank.
std::string HelpPageText(const std::string& page) {
  std::string dir = ORV_TEST_DATA_DIR;  // tests\tools\data\ of the source tree
  std::string html;
  if (!ReadFileText(dir + "..\\..\\..\\docs\\help\\English\\" + page, html)) return std::string();
  html = std::regex_replace(html, std::regex("<[^>]*>"), " ");
  return std::regex_replace(html, std::regex("\\s+"), " ");
}

// The part of a page's text that follows `start`, up to `end`; empty when `start` is not there.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
  const size_t from = text.find(start);
  if (from == std::string::npos) return std::string();
  return text.substr(from, text.find(end, from + start.size()) - from);
}

// Each number that stands before "frames per second" in the text.
std::set<std::string> RatesNamed(const std::string& text) {
  std::set<std::string> rates;
  const std::regex rate("([0-9]+(\\.[0-9]+)?) frames per second");
  for (std::sregex_iterator it(text.begin(), text.end(), rate), end; it != end; ++it) rates.insert((*it)[1]);
  return rates;
}

// The value of the encoder's "-r" in an option string, or empty.
std::string RateSent(const std::string& options) {
  std::smatch found;
  return std::regex_search(options, found, std::regex("(^| )-r ([0-9.]+) ")) ? found[2].str() : std::string();
}

}  // namespace

// Every option string that sends a picture sends a frame rate (the editors' "Auto" is their default),
// and the help's "Frame Rate" entry names exactly the rates sent; converted through the real encoder
// from a source of another rate, the output has the rate sent.
TEST(HelpFacts, TheAutoFrameRateIsTheRateTheProgramSends) {
  const std::string folder = MakeScratchFolder("orv-help-facts-");
  const std::vector<TChoiceOptions> all = EveryEditorChoice(folder);
  ASSERT_FALSE(all.empty());
  std::map<std::string, TChoiceOptions> firstOfRate;
  for (const TChoiceOptions& c : all) {
    if (c.Options.find("-vcodec ") == std::string::npos) continue;
    const std::string rate = RateSent(c.Options);
    EXPECT_FALSE(rate.empty()) << "no frame rate sent: " << c.Options;
    if (!rate.empty()) firstOfRate.insert({rate, c});
  }
  ASSERT_FALSE(firstOfRate.empty()) << "no option string sends a picture";

  const std::string entry = Between(HelpPageText("editors.html"), "Frame Rate and Aspect", "Type and Preset Formats");
  ASSERT_FALSE(entry.empty()) << "editors.html has no \"Frame Rate and Aspect\" entry";
  std::set<std::string> sent;
  for (const auto& r : firstOfRate) sent.insert(r.first);
  EXPECT_EQ(RatesNamed(entry), sent) << entry;

  // A source at 30 frames per second, converted with the first choice that sends each rate.
  const std::string clip = folder + "clip30.avi";
  const TUnixCommandResult made =
      RunUnixCommand("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=352x288:rate=30 -t 2 -c:v mpeg4 " +
                     ShellQuote(UnixPathOf(clip)));
  ASSERT_TRUE(made.Finished && made.ExitCode == 0) << made.Output;
  for (const auto& r : firstOfRate) {
    const TChoiceOptions& c = r.second;
    SCOPED_TRACE(c.Options);
    const std::string output = folder + "out" + c.Ext;
    std::string log;
    ASSERT_EQ(RunEncoder(BuildEncoderCommandLine(std::string(ORV_PROGRAM_DIR) + "avcore.dll", clip, c.Options, output), log), 0)
        << log;
    const TUnixCommandResult probed = RunUnixCommand(
        "ffprobe -v error -select_streams v:0 -show_entries stream=r_frame_rate -of csv=p=0 " +
        ShellQuote(UnixPathOf(output)) + " | tr -d '\\r\\n'");
    ASSERT_TRUE(probed.Finished) << probed.Output;
    const size_t slash = probed.Output.find('/');
    ASSERT_NE(slash, std::string::npos) << probed.Output;
    const double rate = std::stod(probed.Output.substr(0, slash)) / std::stod(probed.Output.substr(slash + 1));
    EXPECT_NEAR(rate, std::stod(r.first), 0.001) << probed.Output;
    DeleteFileA(output.c_str());
  }
  RemoveScratchFolder(folder);
}

// The list and Convert draw the line at MaxAnsiPathLength characters, and the page on collecting files
// names that number.
TEST(HelpFacts, TheLongestPathIsTheOneThePagesName) {
  const std::string files = HelpPageText("files.html");
  ASSERT_FALSE(files.empty());
  EXPECT_NE(files.find(std::to_string(MaxAnsiPathLength) + " characters"), std::string::npos) << files;
}

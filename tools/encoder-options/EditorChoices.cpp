/*
 * Builds, for each output format, every profile that the listed editor choices can produce, and
 * records the extension and options the conversion code derives from each. EditorChoices gives
 * each format's settings with the number of values each takes. EveryEditorChoice walks all
 * combinations per format, writes each as a profile file in Folder, reads the result back, and
 * deletes the file. It changes the global Options as it goes and does not restore them.
 */
#include "EditorChoices.h"

#include <windows.h>

#include <fstream>
#include <set>
#include <utility>

#include "ConversionCore.h"
#include "profiles.h"

namespace {

// Each choice is a profile key and how many values it takes, written as 0 to Count-1; TimeRange,
// for example, yields EnableTimeControl=0 and EnableTimeControl=1.
const TEditorChoice TimeRange = {"EnableTimeControl", 2};
const TEditorChoice SameQuality = {"VideoSameQuality", 2};
const TEditorChoice SoundOff = {"AudioDisableAudio", 2};

}  // namespace

// Every profile gets this start and length, so the combinations with EnableTimeControl=1 carry a
// real range.
const char* const ChoiceRangeStart = "0:00:00.500";
const char* const ChoiceRangeDuration = "0:00:01.000";

const std::vector<TFormatChoices>& EditorChoices() {
  static const std::vector<TFormatChoices> choices = {
      {ofAVI, {{"VideoCodec", 11}, {"AudioCodec", 5}, SameQuality, SoundOff, TimeRange}},
      {ofMP4, {{"Format", 4}, {"VideoCodec", 1}, {"AudioCodec", 1}, SameQuality, SoundOff, TimeRange}},
      // Both phone families' lists are kept whatever the type; the type decides which apply.
      {ofTGP,
       {{"TGPFormat", 3}, {"VideoCodecNokia", 2}, {"VideoCodecSony", 2}, {"AudioCodecNokia", 3},
        {"AudioCodecSony", 1}, SameQuality, SoundOff, TimeRange}},
      // Preset formats: a disc type and a television standard; otherwise the codec lists, whose audio
      // list follows the video codec.
      {ofMPEG,
       {{"UsePresetFormats", 2}, {"PresetType", 3}, {"TargetFormat", 3}, {"VideoCodec", 2}, {"AudioCodecMPEG1", 2},
        {"AudioCodecMPEG2", 3}, SameQuality, SoundOff, TimeRange}},
      {ofMov, {{"VideoCodec", 5}, {"AudioCodec", 5}, SameQuality, SoundOff, TimeRange}},
      {ofWmv, {{"VideoCodec", 4}, {"AudioCodec", 1}, SameQuality, SoundOff, TimeRange}},
      {ofRm, {{"VideoCodec", 1}, {"AudioCodec", 1}, SameQuality, SoundOff, TimeRange}},
      {ofSwf, {{"VideoCodec", 1}, {"AudioCodec", 1}, SameQuality, SoundOff, TimeRange}},
      {ofVob, {{"VideoCodec", 1}, {"AudioCodec", 2}, SameQuality, SoundOff, TimeRange}},
      {ofAsf, {{"VideoCodec", 2}, {"AudioCodec", 1}, SameQuality, SoundOff, TimeRange}},
      {ofAac, {{"AudioCodec", 1}, TimeRange}},
      {ofAc3, {{"AudioCodec", 1}, TimeRange}},
      {ofMp2, {{"AudioCodec", 1}, TimeRange}},
      {ofMp3, {{"AudioCodec", 1}, TimeRange}},
      {ofAmr, {{"AudioCodec", 2}, TimeRange}},
      {ofWav, {{"AudioCodec", 2}, TimeRange}},
  };
  return choices;
}

std::vector<TChoiceOptions> EveryEditorChoice(const std::string& Folder) {
  std::vector<TChoiceOptions> result;
  std::set<std::pair<std::string, std::string>> seen;
  unsigned files = 0;
  for (const TFormatChoices& format : EditorChoices()) {
    // Leaves the output format, and that format's profile folder, pointing at Folder for the rest
    // of the process.
    Options.OutputFormat = format.Format;
    Options.*(OutputFormatInfo(format.Format).ProfileDir) = Folder;
    // An odometer over the choices: every combination once.
    std::vector<int> pick(format.Choices.size(), 0);
    for (bool more = true; more;) {
      std::string profile = "[General]\r\n";
      profile += std::string("StartTime=") + ChoiceRangeStart + "\r\nDuration=" + ChoiceRangeDuration + "\r\n";
      std::string choices;
      for (size_t i = 0; i < pick.size(); ++i) {
        const std::string setting = std::string(format.Choices[i].Key) + "=" + std::to_string(pick[i]);
        profile += setting + "\r\n";
        choices += (choices.empty() ? "" : " ") + setting;
      }
      // A new name each time: the system may keep a profile file it has read in a cache.
      const std::string name = "choice" + std::to_string(++files);
      const std::string file = SelectedProfileFile(format.Format, name);
      std::ofstream(file, std::ios::binary) << profile;
      // The file must still exist while the extension and options are read from it.
      TChoiceOptions built{format.Format, GetOutputExt(name), GetProfileOptions(name), choices};
      DeleteFileA(file.c_str());
      // Combinations that build the same extension and options are kept once, with the choice text
      // of the first of them.
      if (seen.insert({built.Ext, built.Options}).second) result.push_back(std::move(built));

      more = false;
      // The last choice turns fastest: with counts {2,3} the picks run 00, 01, 02, 10, 11, 12. The
      // loop ends once every place has wrapped to 0, after the product of the counts (440 profiles
      // for AVI).
      for (size_t i = pick.size(); i-- > 0;) {
        if (++pick[i] < format.Choices[i].Count) {
          more = true;
          break;
        }
        pick[i] = 0;
      }
    }
  }
  return result;
}

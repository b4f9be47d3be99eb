// encoder-options INDEX PROFILE-FILE
// Prints, on one line, the option string that the program would hand the encoder for output format
// INDEX (0 AVI ... 15 WAV) with that profile file, so a profile can be checked without the program's
// windows. A missing profile file means the format's defaults, as in a conversion. The profile file is
// only read.
//
// encoder-options --every-choice
// Prints every distinct option string that the profile editors' choices make (EditorChoices.h), one
// per line as "INDEX EXTENSION OPTIONS", then how many there are.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "EditorChoices.h"
#include "OptionDetails.h"
#include "Strings.h"
#include "UnixShell.h"
#include "globals.h"

namespace {

int PrintEveryChoice() {
  const std::string folder = MakeScratchFolder("orv-choices-");
  if (folder.empty()) {
    std::fputs("encoder-options: cannot create a scratch folder\n", stderr);
    return 1;
  }
  const std::vector<TChoiceOptions> all = EveryEditorChoice(folder);
  RemoveScratchFolder(folder);
  std::set<std::string> strings;
  for (const TChoiceOptions& c : all) {
    std::printf("%d %s %s\n", c.Format, c.Ext.c_str(), c.Options.c_str());
    strings.insert(c.Options);
  }
  std::printf("%u distinct option strings, %u with the output extension\n", unsigned(strings.size()),
              unsigned(all.size()));
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--every-choice") == 0) return PrintEveryChoice();
    int32_t index = -1;
    if (argc != 3 || !TryStrToInt(argv[1], index) || index < 0 || index > 15) {
        std::fprintf(stderr,
                     "usage: encoder-options INDEX PROFILE-FILE\n"
                     "  INDEX  output format: 0 AVI, 1 MP4, 2 3GP, 3 MPEG, 4 MOV, 5 WMV, 6 RM, 7 SWF, 8 VOB,\n"
                     "         9 ASF, 10 AAC, 11 AC3, 12 MP2, 13 MP3, 14 AMR, 15 WAV\n"
                     "       encoder-options --every-choice\n"
                     "  every distinct option string that the profile editors' choices make\n");
        return 2;
    }
    Options.OutputFormat = static_cast<TOutputFormat>(index);
    std::string options;
    BuildEncoderOptions(argv[2], options);
    std::fputs((options + "\n").c_str(), stdout);
    return 0;
}

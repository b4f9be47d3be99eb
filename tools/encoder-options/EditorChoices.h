// Every encoder option string that the profile editors' choices make. For each output format the
// choices that change what the encoder is asked for (the codec lists, the MP4 and 3GP device types,
// the MPEG disc targets, the same-quality box, Disable Audio and a time range) are combined in every
// way; each combination is written as a profile file and handed to the conversion driver's own
// routines, which build the option string and name the output's extension. Every other field keeps
// the format's default.
#pragma once

#include <string>
#include <vector>

#include "globals.h"

// A choice of an editor window: the profile field it is stored in and the number of items offered
// (two for a check box).
struct TEditorChoice {
  const char* Key;
  int Count;
};

struct TFormatChoices {
  TOutputFormat Format;
  std::vector<TEditorChoice> Choices;
};

// The choices of the sixteen editors, in the order of the output format index.
const std::vector<TFormatChoices>& EditorChoices();

// The times a ticked time range converts (both inside a 3-second clip).
extern const char* const ChoiceRangeStart;     // "0:00:00.500"
extern const char* const ChoiceRangeDuration;  // "0:00:01.000"

struct TChoiceOptions {
  TOutputFormat Format;
  std::string Ext;      // the output file's extension with its dot (".3g2" for the 3gp2 type)
  std::string Options;  // the option string, as the conversion driver puts it on the command line
  std::string Choices;  // the first combination that made it: "VideoCodec=4 AudioCodec=2 ..."
};

// The distinct (extension, option string) pairs of every format, in the order first made. Profile
// files are written to Folder (a Windows folder path with a trailing backslash) and removed again.
// Changes the program's options (output format, profile folders) and the format's settings record.
std::vector<TChoiceOptions> EveryEditorChoice(const std::string& Folder);

// What Debian's own (64-bit) mediainfo answers for media files, to compare the program's reading on the
// 32-bit library with: the file list's values, asked by the same parameters. A script of tests/app/data
// reads the parameters from FOLDER/params.txt and writes "file|Kind;Parameter|value" lines to
// FOLDER/expected.txt.
#pragma once
#include <map>
#include <sstream>
#include <string>

#include "MediaInfoDll.h"
#include "UnixShell.h"

class TMediaAnswers {
public:
  // Runs the data folder's script with the folder and `arguments` (already quoted for the shell); an
  // error text when it fails, else empty.
  std::string Ask(const std::string& folder, const std::string& script, const std::string& arguments = "") {
    std::string params;
    for (const TMediaValueParam& p : MediaValueParams) {
      params += Key(p.Kind, p.Parameter) + "\n";
      if (p.Current) params += Key(p.Kind, p.Current) + "\n";
    }
    WriteWholeFile(folder + "params.txt", params);
    std::string unixFolder = UnixPathOf(folder + "params.txt");
    unixFolder.erase(unixFolder.size() - std::string("params.txt").size());
    const TUnixCommandResult run =
        RunUnixCommand("sh " + ShellQuote(UnixPathOf(std::string(ORV_TEST_DATA_DIR) + script)) + " " +
                       ShellQuote(unixFolder) + (arguments.empty() ? "" : " " + arguments));
    if (!run.Finished || run.ExitCode != 0)
      return script + " failed (" + std::to_string(run.ExitCode) + "): " + run.Output;
    std::istringstream lines(ReadWholeFile(folder + "expected.txt"));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t first = line.find('|'), second = line.find('|', first + 1);
      if (first == std::string::npos || second == std::string::npos) continue;
      FAnswers[line.substr(0, first)][line.substr(first + 1, second - first - 1)] = line.substr(second + 1);
    }
    return "";
  }

  bool Knows(const std::string& file) const { return FAnswers.count(file) && !FAnswers.at(file).empty(); }

  // What the file list must show for `param`: the listed name's answer, or the current name's answer
  // when the listed one is empty; the complete name is the path the file was read from.
  std::string Value(const std::string& file, const TMediaValueParam& param, const std::string& path) {
    if (std::string(param.Parameter) == "CompleteName") return path;
    std::string value = Answer(file, param.Kind, param.Parameter);
    if (value.empty() && param.Current) value = Answer(file, param.Kind, param.Current);
    return value;
  }

  std::string Answer(const std::string& file, TMediaStreamKind kind, const std::string& parameter) {
    return FAnswers[file][Key(kind, parameter)];
  }

private:
  static std::string Key(TMediaStreamKind kind, const std::string& parameter) {
    return std::string(kind == mskGeneral ? "General" : kind == mskVideo ? "Video" : "Audio") + ";" + parameter;
  }
  std::map<std::string, std::map<std::string, std::string>> FAnswers;
};

// Whole and playable: what Debian's ffmpeg says while it decodes every frame of a file, read as faults of
// the file.
#pragma once

#include <string>

#include "UnixShell.h"

// The shell command that decodes every frame of the file at unixPath to nothing; it says only what goes
// wrong, a line each.
inline std::string DecodeCommand(const std::string& unixPath, const std::string& maps = "") {
  return "ffmpeg -nostdin -v error -i " + ShellQuote(unixPath) + " " + maps + (maps.empty() ? "" : " ") +
         "-f null - 2>&1";
}

// The lines of DecodeCommand's words that tell a fault of the file: "" for one that decodes whole.
// ffmpeg reads an MPEG program stream that its own muxer wrote with one sound timestamp repeated where the
// sound's frames fell across packets so (where that happens depends on the video's bits, and so on the
// encoder's thread count: ffmpeg 5.1 and 7.1 alike), and its null muxer notes the repeat. Every frame still
// decodes: for those files that note is left out, every other line stays.
inline std::string DecodeFaults(const std::string& said, const std::string& file) {
  static const char repeatNote[] = "Application provided invalid, non monotonically increasing dts to muxer in stream";
  auto endsWith = [&](const char* ext) {
    const std::string e = ext;
    if (file.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(file[file.size() - e.size() + i])) != e[i]) return false;
    return true;
  };
  const bool programStream = endsWith(".mpg") || endsWith(".mpeg") || endsWith(".vob");
  std::string faults;
  size_t begin = 0;
  while (begin < said.size()) {
    size_t end = said.find('\n', begin);
    if (end == std::string::npos) end = said.size();
    const std::string line = said.substr(begin, end - begin);
    begin = end + 1;
    if (programStream && line.find(repeatNote) != std::string::npos) continue;
    faults += line + "\n";
  }
  return faults;
}

// conversion-bench PROGRAM_DIR SOURCES_DIR [ROUNDS]: times a batch of the files in SOURCES_DIR converted
// by the program (the main window's Convert action: its driver, runner, progress window and output
// parser) against the same encoder command lines started one after the other as the program's runner
// starts them (TPipedProcess), without its reader and events.
// Both convert with the program folder's encoder "avcore.dll" to AVI with the default profile (and with
// the folder's Windows encoder where the folder is the one for Windows, without the Linux helpers). Rounds
// alternate which of the two goes first. Writes SOURCES_DIR\bench.txt, one line per run:
//   <round> <driver|loop> <files> <wall ms> <encoder span ms> <mean hand-over ms> <max hand-over ms>
//   <mean creation gap ms> <failures> <median encoder start-up ms> <mean encoder own run ms>
//   <CPU ms of this process> <CPU ms of the wineserver>
// followed by lines starting with "#" that tell where the program's time went. The encoder span runs
// from the first encoder's creation to the last one's exit (as the system records them for the
// processes); a hand-over from one encoder's exit to the moment the start of the next is begun (the
// loop's start call; the driver's start of the next file), a creation gap from the exit to the
// next encoder's recorded creation. An encoder's start-up runs from its recorded creation to the
// moment the bridge enters main, its own run from there to main's return (the bridge notes both
// moments when ORV_BRIDGE_MOMENTS names a file; 0 without). The loop's encoders write to NUL; with
// ORV_BENCH_LOOP_OUTPUT=pipe their output is read through a pipe instead, as the program reads it.
// The processor time that this process and the wineserver (its Linux process id in
// ORV_BENCH_WINESERVER_PID; 0 without) spend during a run tells what the program's own work takes
// from the encoders beside it, which the wall time shows only through the noise of a busy machine.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Forms.h"
#include "MainWnd.h"
#include "MediaInfoDll.h"
#include "MultiLanguages.h"
#include "PipedProcess.h"
#include "ProgressWnd.h"
#include "Prompter.h"
#include "Redirect.h"

#include "../BenchClock.h"
#include "globals.h"

namespace {

double FileTimeMs(const FILETIME& t) {
  ULARGE_INTEGER u;
  u.LowPart = t.dwLowDateTime;
  u.HighPart = t.dwHighDateTime;
  return double(u.QuadPart) / 10000.0;
}

// The system clock in ms, on the scale of the process times.
double SystemMs() { return double(SystemClock()) / 10000.0; }

// Creation and exit time of a finished process, in ms of the system clock.
struct TProcessSpan {
  DWORD Id = 0;
  double Created = 0, Exited = 0;
};

TProcessSpan SpanOf(HANDLE process) {
  FILETIME created, exited, kernel, user;
  TProcessSpan span;
  span.Id = GetProcessId(process);
  if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
    span.Created = FileTimeMs(created);
    span.Exited = FileTimeMs(exited);
  }
  return span;
}

// Processor time (user and kernel) used so far by this process, in ms.
double OwnCpuMs() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  return FileTimeMs(kernel) + FileTimeMs(user);
}

// Processor time used so far by the wineserver, in ms, from its Linux /proc entry; 0 when unknown.
double WineserverCpuMs() {
  const char* pid = std::getenv("ORV_BENCH_WINESERVER_PID");
  if (!pid || !*pid) return 0;
  FILE* f = std::fopen((std::string("Z:\\proc\\") + pid + "\\stat").c_str(), "r");
  if (!f) return 0;
  char text[1024] = "";
  const size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  text[n] = '\0';
  // After the command's closing parenthesis: state, then fields 4 to 13, then utime and stime in ticks.
  const char* p = std::strrchr(text, ')');
  unsigned long long ticks[2] = {0, 0};
  if (!p || std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ticks[0], &ticks[1]) != 2)
    return 0;
  return double(ticks[0] + ticks[1]) * 10.0;  // 100 ticks a second
}

struct TRunResult {
  int Files = 0, Failures = 0;
  double WallMs = 0;
  double CpuMs = 0, ServerCpuMs = 0;  // this process's and the wineserver's during the run
  std::vector<TProcessSpan> Spans;
  std::vector<double> StartCalls;  // system clock when the start of each encoder was begun
  std::vector<double> StartUps, OwnRuns;  // each encoder's creation to its main, and main to return
  std::string Notes;  // lines starting with "#": where the time went
};

// The encoder bridge notes the moments it enters and leaves main in the file that ORV_BRIDGE_MOMENTS
// names (bench.sh sets it). Each run starts with no file; afterwards each encoder's moments are matched
// to its process, in order, by process id (ids may come again within a run).
std::string MomentsFile() {
  const char* v = std::getenv("ORV_BRIDGE_MOMENTS");
  return v ? v : "";
}

void ClearMoments() {
  if (!MomentsFile().empty()) DeleteFileA(MomentsFile().c_str());
}

void AddMoments(TRunResult& result) {
  std::map<DWORD, std::vector<std::pair<double, double>>> moments;  // id: main and return, in ms
  if (FILE* f = MomentsFile().empty() ? nullptr : std::fopen(MomentsFile().c_str(), "r")) {
    unsigned long id = 0;
    unsigned long long us = 0;
    char what[16];
    while (std::fscanf(f, "%lu %llu %15s", &id, &us, what) == 3) {
      std::vector<std::pair<double, double>>& runs = moments[DWORD(id)];
      if (std::string(what) == "main") runs.emplace_back(double(us) / 1000.0, 0.0);
      else if (!runs.empty()) runs.back().second = double(us) / 1000.0;
    }
    std::fclose(f);
  }
  std::map<DWORD, size_t> taken;
  for (const TProcessSpan& span : result.Spans) {
    const std::vector<std::pair<double, double>>& runs = moments[span.Id];
    const size_t i = taken[span.Id]++;
    if (i >= runs.size() || runs[i].second == 0) continue;
    result.StartUps.push_back(runs[i].first - span.Created);
    result.OwnRuns.push_back(runs[i].second - runs[i].first);
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The main window, which also keeps a copy of each encoder's process handle and command line (taken
// on its first output, while the runner still holds the process), so that the run can be measured.
class TBenchMain : public TfrmMain {
public:
  explicit TBenchMain(TComponent* owner) : TfrmMain(owner) {}
  std::vector<HANDLE> Processes;
  std::vector<std::string> CommandLines;

  // Time spent in each of the window's parts of a batch, with the system clock (ms) of the first entry
  // and of the last exit, so that the batch's own work can be told from the encoders' runs.
  struct TCost {
    int Calls = 0;
    double Ms = 0, FirstIn = 0, LastOut = 0;
    std::vector<std::pair<double, double>> Each;  // system clock at entry and exit of every call
  };
  std::map<std::string, TCost> Costs;

  void CreateProgress(const std::string& caption, const std::string& stopWhenDoneText) override {
    Timed("CreateProgress", [&] { TfrmMain::CreateProgress(caption, stopWhenDoneText); });
    InBatch = true;
    // The moment the modal loop has seen the end and starts to close the window.
    frmProgress->OnClose = [this](TObject*, TCloseAction&) { Timed("ProgressClosing", [] {}); };
    // The driver has set the runner's events by now; watch them without changing what they do.
    TRedirector* runner = Redirector();
    for (TDataEvent* event : {&runner->OnData, &runner->OnErrorData}) {
      TDataEvent inner = *event;
      *event = [this, inner](TRedirector* sender, const char* buffer, DWORD size) {
        Watch(sender);
        if (inner) Timed("ParseEncoderOutput", [&] { inner(sender, buffer, size); });
      };
    }
    TRedirectorEndEvent end = runner->OnTerminated;
    runner->OnTerminated = [this, end](TRedirector* sender, DWORD code) {
      if (end) Timed("EncoderTerminated", [&] { end(sender, code); });
    };
  }
  // The driver asks for a file's listed length only as it begins that file's start, right before it
  // checks the file and builds its command line.
  std::string FileDurationText(int index) const override {
    if (InBatch) StartCalls.push_back(SystemMs());
    return TfrmMain::FileDurationText(index);
  }
  mutable std::vector<double> StartCalls;
  bool InBatch = false;  // from CreateProgress to FreeProgress

  void UpdateProgress(const TProgressUpdate& update) override {
    Timed("UpdateProgress", [&] { TfrmMain::UpdateProgress(update); });
  }
  void SetTrayHint(const std::string& hint) override {
    Timed("SetTrayHint", [&] { TfrmMain::SetTrayHint(hint); });
  }
  bool ShowBalloon(const std::string& title, const std::string& text) override {
    bool shown = false;
    Timed("ShowBalloon", [&] { shown = TfrmMain::ShowBalloon(title, text); });
    return shown;
  }
  void RemoveFile(int index) override {
    Timed("RemoveFile", [&] { TfrmMain::RemoveFile(index); });
  }
  void FinishProgress() override {
    Timed("FinishProgress", [&] { TfrmMain::FinishProgress(); });
  }
  void FreeProgress() override {
    Timed("FreeProgress", [&] { TfrmMain::FreeProgress(); });
    InBatch = false;
  }
  int ShowProgressModal() override {
    int result = 0;
    Timed("ShowProgressModal", [&] { result = TfrmMain::ShowProgressModal(); });
    return result;
  }

private:
  void Timed(const char* name, const std::function<void()>& call) {
    TCost& cost = Costs[name];
    const double in = SystemMs();
    if (!cost.Calls) cost.FirstIn = in;
    ++cost.Calls;
    call();
    cost.LastOut = SystemMs();
    cost.Ms += cost.LastOut - in;
    cost.Each.emplace_back(in, cost.LastOut);
  }
  void Watch(TRedirector* runner) {
    const DWORD id = runner->ProcessInfo().dwProcessId;
    if (!runner->Active() || id == lastId_) return;
    lastId_ = id;
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), runner->GetProcessHandle(), GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    Processes.push_back(copy);
    CommandLines.push_back(runner->GetCommandLine());
  }
  DWORD lastId_ = 0;
};

void DeleteOutputs(const std::string& folder) {
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &d);
  if (h == INVALID_HANDLE_VALUE) return;
  do
    if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileA((folder + d.cFileName).c_str());
  while (FindNextFileA(h, &d));
  FindClose(h);
}

TRunResult RunThroughProgram(TBenchMain* form, const std::vector<std::string>& sources, const std::string& outDir,
                             std::vector<std::string>& commandLines) {
  DeleteOutputs(outDir);
  form->AddFiles(sources);
  form->Processes.clear();
  form->CommandLines.clear();
  form->Costs.clear();
  form->StartCalls.clear();
  TRunResult result;
  result.Files = form->lsvFileName->Count();
  ClearMoments();
  const double start = NowMs(), systemStart = SystemMs(), cpuStart = OwnCpuMs(), serverStart = WineserverCpuMs();
  form->actConvert->Execute();
  result.WallMs = NowMs() - start;
  result.CpuMs = OwnCpuMs() - cpuStart;
  result.ServerCpuMs = WineserverCpuMs() - serverStart;
  const double systemEnd = SystemMs();
  result.Failures = form->lsvFileName->Count() + (int(form->Processes.size()) == result.Files ? 0 : 1000);
  for (HANDLE p : form->Processes) {
    result.Spans.push_back(SpanOf(p));
    CloseHandle(p);
  }
  AddMoments(result);
  commandLines = form->CommandLines;
  result.StartCalls = form->StartCalls;
  char line[256];
  if (!result.Spans.empty()) {
    std::snprintf(line, sizeof line, "# driver: first start begun after %.1f ms, first encoder created after %.1f ms, batch over %.1f ms after the last one exited\n",
                  result.StartCalls.empty() ? 0.0 : result.StartCalls.front() - systemStart,
                  result.Spans.front().Created - systemStart, systemEnd - result.Spans.back().Exited);
    result.Notes += line;
  }
  for (const auto& c : form->Costs) {
    std::snprintf(line, sizeof line, "# driver: %-18s calls %4d, %8.1f ms in all, first at %8.1f ms, last done at %8.1f ms\n",
                  c.first.c_str(), c.second.Calls, c.second.Ms, c.second.FirstIn - systemStart, c.second.LastOut - systemStart);
    result.Notes += line;
  }
  // The hand-over split: from an encoder's exit to the end report on the main thread, and from the end
  // of that report to the next encoder's creation.
  const std::vector<std::pair<double, double>>& ends = form->Costs["EncoderTerminated"].Each;
  double toReport = 0, toNext = 0;
  int n = 0;
  for (size_t i = 0; i + 1 < result.Spans.size() && i < ends.size(); ++i, ++n) {
    toReport += ends[i].first - result.Spans[i].Exited;
    toNext += result.Spans[i + 1].Created - ends[i].second;
  }
  if (n) {
    std::snprintf(line, sizeof line, "# driver: hand-over: %.1f ms from exit to the end report, %.1f ms from there to the next creation (means)\n",
                  toReport / n, toNext / n);
    result.Notes += line;
  }
  if (!ends.empty() && ends.size() == result.Spans.size()) {
    std::snprintf(line, sizeof line, "# driver: the last end report began %.1f ms after the last exit and took %.1f ms\n",
                  ends.back().first - result.Spans.back().Exited, ends.back().second - ends.back().first);
    result.Notes += line;
  }
  form->ClearFileList();
  return result;
}

// With ORV_BENCH_LOOP_OUTPUT=pipe the loop reads each encoder's output through a pipe and throws it
// away, as a runner that shows progress has to read it; by default the encoder writes to NUL.
bool LoopReadsOutput() {
  const char* v = std::getenv("ORV_BENCH_LOOP_OUTPUT");
  return v && std::string(v) == "pipe";
}

DWORD WINAPI DrainPipe(void* pipe) {
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &read, nullptr) && read > 0) {
  }
  return 0;
}

TRunResult RunInLoop(const std::vector<std::string>& commandLines, const std::string& outDir, DWORD priorityClass) {
  DeleteOutputs(outDir);
  const bool readOutput = LoopReadsOutput();
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE null = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                            OPEN_EXISTING, 0, nullptr);
  TRunResult result;
  result.Files = int(commandLines.size());
  ClearMoments();
  const double start = NowMs(), cpuStart = OwnCpuMs(), serverStart = WineserverCpuMs();
  double creating = 0;
  for (const std::string& line : commandLines) {
    TPipedStart how;
    how.CommandLine = line;
    how.PriorityClass = priorityClass;
    how.DefaultErrorMode = true;
    how.ShowWindow = SW_HIDE;
    how.GivenInput = null;
    if (readOutput)
      how.ErrorOnOutput = true;
    else
      how.GivenOutput = how.GivenError = null;
    // A job of its own for each encoder, as the program's runner gives it.
    TProcessJob job;
    TPipedProcess encoder;
    const double before = NowMs();
    result.StartCalls.push_back(SystemMs());
    const bool created = encoder.Start(how, job);
    creating += NowMs() - before;
    if (!created) {
      ++result.Failures;
      continue;
    }
    const HANDLE drain = readOutput ? CreateThread(nullptr, 0, DrainPipe, encoder.Output(), 0, nullptr) : nullptr;
    WaitForSingleObject(encoder.Process(), INFINITE);
    if (drain) {
      WaitForSingleObject(drain, INFINITE);
      CloseHandle(drain);
    }
    DWORD code = 1;
    GetExitCodeProcess(encoder.Process(), &code);
    if (code != 0) ++result.Failures;
    result.Spans.push_back(SpanOf(encoder.Process()));
  }
  result.WallMs = NowMs() - start;
  result.CpuMs = OwnCpuMs() - cpuStart;
  result.ServerCpuMs = WineserverCpuMs() - serverStart;
  AddMoments(result);
  CloseHandle(null);
  char note[128];
  std::snprintf(note, sizeof note, "# loop: %.1f ms in all inside the start; output %s\n", creating,
                readOutput ? "read through a pipe" : "to NUL");
  result.Notes = note;
  return result;
}

// Hand-over: from one encoder's exit to the moment the start of the next is begun (what the caller
// adds between two encoders); creation gap: to the next encoder's creation as the system records it
// (that adds the system's own cost of creating a process, the same for both).
void Report(FILE* out, int round, const char* kind, const TRunResult& r) {
  double span = 0, handOver = 0, worst = 0, creationGap = 0;
  int n = 0;
  if (!r.Spans.empty()) span = r.Spans.back().Exited - r.Spans.front().Created;
  for (size_t i = 1; i < r.Spans.size() && i < r.StartCalls.size(); ++i, ++n) {
    const double gap = r.StartCalls[i] - r.Spans[i - 1].Exited;
    handOver += gap;
    worst = std::max(worst, gap);
    creationGap += r.Spans[i].Created - r.Spans[i - 1].Exited;
  }
  double ownRuns = 0;
  for (double own : r.OwnRuns) ownRuns += own;
  std::fprintf(out, "%d %s %d %.1f %.1f %.1f %.1f %.1f %d %.1f %.1f %.0f %.0f\n", round, kind, r.Files, r.WallMs, span,
               n ? handOver / n : 0.0, worst, n ? creationGap / n : 0.0, r.Failures, Median(r.StartUps),
               r.OwnRuns.empty() ? 0.0 : ownRuns / double(r.OwnRuns.size()), r.CpuMs, r.ServerCpuMs);
  std::fputs(r.Notes.c_str(), out);
  if (!r.StartUps.empty()) {
    std::fprintf(out, "# %s: start-up of each encoder, ms:", kind);
    for (double startUp : r.StartUps) std::fprintf(out, " %.1f", startUp);
    std::fputc('\n', out);
  }
  std::fflush(out);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 3) return 2;
  std::string programDir = __argv[1], sourcesDir = __argv[2];
  const int rounds = __argc > 3 ? std::max(1, atoi(__argv[3])) : 3;
  if (programDir.back() != '\\') programDir += '\\';
  if (sourcesDir.back() != '\\') sourcesDir += '\\';

  // A program folder of its own with the program's language file and encoder, so that the build's
  // program folder gets no options file or profile folders.
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string home = std::string(temp) + "orv-conversion-bench\\";
  const std::string outDir = home + "out\\";
  CreateDirectoryA(home.c_str(), nullptr);
  CreateDirectoryA((home + "langs").c_str(), nullptr);
  CreateDirectoryA(outDir.c_str(), nullptr);
  CopyFileA((programDir + "langs\\English.ini").c_str(), (home + "langs\\English.ini").c_str(), FALSE);
  CopyFileA((programDir + "avcore.dll").c_str(), (home + "avcore.dll").c_str(), FALSE);
  // The program folder for Windows: its bridge runs the Windows encoder beside it.
  if (GetFileAttributesA((programDir + "orvane-amrenc").c_str()) == INVALID_FILE_ATTRIBUTES) {
    CreateDirectoryA((home + "encoder").c_str(), nullptr);
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA((programDir + "encoder\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do CopyFileA((programDir + "encoder\\" + found.cFileName).c_str(), (home + "encoder\\" + found.cFileName).c_str(), FALSE);
      while (FindNextFileA(find, &found));
      FindClose(find);
    }
  }

  Application->Initialize();
  InitGlobals(home);
  if (!ReadLanguageFile() || !LoadMediaInfoDll(programDir)) return 3;
  std::vector<std::string> sources;
  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA((sourcesDir + "*.avi").c_str(), &d);
  if (h != INVALID_HANDLE_VALUE) {
    do sources.push_back(sourcesDir + d.cFileName);
    while (FindNextFileA(h, &d));
    FindClose(h);
  }
  std::sort(sources.begin(), sources.end());
  TRecordingPrompter prompter;  // nothing should be asked; if something is, it must not wait for a person
  SetPrompter(&prompter);

  auto* form = new TBenchMain(Application);
  form->Show();
  form->FormatAction(0)->Execute();  // AVI, default profile
  form->txtOutputDir->SetText(outDir);
  static const DWORD PriorityClasses[] = {IDLE_PRIORITY_CLASS, NORMAL_PRIORITY_CLASS, HIGH_PRIORITY_CLASS,
                                          REALTIME_PRIORITY_CLASS};
  const DWORD priorityClass = Options.Priority < 4 ? PriorityClasses[Options.Priority] : IDLE_PRIORITY_CLASS;

  FILE* out = std::fopen((sourcesDir + "bench.txt").c_str(), "w");
  if (!out) return 4;
  // The program's run comes first in the first round, since the loop repeats its command lines.
  std::vector<std::string> commandLines;
  for (int round = 1; round <= rounds; ++round) {
    if (round % 2 == 1 || commandLines.empty()) {
      Report(out, round, "driver", RunThroughProgram(form, sources, outDir, commandLines));
      Report(out, round, "loop", RunInLoop(commandLines, outDir, priorityClass));
    } else {
      Report(out, round, "loop", RunInLoop(commandLines, outDir, priorityClass));
      Report(out, round, "driver", RunThroughProgram(form, sources, outDir, commandLines));
    }
  }
  std::fprintf(out, "prompts %d\n", int(prompter.Prompts.size()));
  std::fclose(out);
  form->Free();
  DeleteOutputs(outDir);
  return 0;
}

// filelist-clear-bench PROGRAM_FOLDER COUNT ROUNDS OUT_FILE: builds a program folder in the temp
// folder, then in each round fills a new main window's list with COUNT entries (as adding files leaves
// them: caption, sub-items and data, scrolled to the last one) and times what the user does to many
// entries at once, each up to the moment the window has nothing left to do (its messages and its
// repaint handled):
//   own          the list control's own clear (LVM_DELETEALLITEMS) on the list's window
//   clear-bottom Clear List with the view at the last entry
//   clear-top    Clear List with the view at the first entry
//   select-all   Select All
//   delete-all   Delete with every entry selected (after Select All)
// and writes one line per measure to OUT_FILE: its name, its median milliseconds and the median of the
// rounds' ratios to the list control's own clear (a ratio of two things measured in turn in one round).
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../BenchClock.h"
#include "BenchProgram.h"
#include "FileList.h"
#include "MainWnd.h"

namespace {

// Every message the window has waiting, its repaint included.
void Settle() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// COUNT entries as adding files leaves them, the view scrolled to the last one or to the first.
void Fill(TfrmMain* form, int count, bool atBottom) {
  TListView* list = form->lsvFileName;
  list->BeginUpdate();
  for (int i = 0; i < count; ++i) {
    auto* item = new TFileItem;
    item->FilePath = "C:\\Videos\\Holidays\\";
    item->FileName = "clip" + std::to_string(i) + ".avi";
    for (int v = 0; v < FileItemValueCount; ++v) item->*FileItemValues[v] = std::to_string(i * 17 + v);
    TListItem* entry = list->Add(item->FilePath + item->FileName, 0);
    for (int v = 0; v < FileItemValueCount; ++v) entry->SubItems.push_back(item->*FileItemValues[v]);
    entry->Data = item;
  }
  list->EndUpdate();
  form->UpdateSummary();
  form->SelectListItem(list, atBottom ? count : 0);
  Settle();
}

double Timed(const std::function<void()>& action) {
  const double start = NowMs();
  action();
  Settle();
  return NowMs() - start;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 5) return 2;
  std::string exeDir = __argv[1];
  if (exeDir.back() != '\\') exeDir += '\\';
  const int count = std::max(1, atoi(__argv[2])), rounds = std::max(1, atoi(__argv[3]));
  const std::string outFile = __argv[4];

  if (!StartBenchProgram(exeDir, "orv-filelist-clear-bench")) return 3;

  const char* names[] = {"own", "clear-bottom", "clear-top", "select-all", "delete-all"};
  std::map<std::string, std::vector<double>> ms, ratios;
  for (int round = 0; round < rounds; ++round) {
    auto* form = new TfrmMain(Application);
    form->Show();
    TListView* list = form->lsvFileName;
    std::map<std::string, double> t;

    Fill(form, count, true);
    t["own"] = Timed([&] { SendMessageA(list->Handle(), LVM_DELETEALLITEMS, 0, 0); });
    list->Clear();  // the entries the window no longer shows, and their data
    Settle();

    Fill(form, count, true);
    t["clear-bottom"] = Timed([&] { form->actClearList->Execute(); });

    Fill(form, count, false);
    t["clear-top"] = Timed([&] { form->actClearList->Execute(); });

    Fill(form, count, true);
    t["select-all"] = Timed([&] { form->actSelectAll->Execute(); });
    t["delete-all"] = Timed([&] { form->actDelete->Execute(); });
    if (list->Count() != 0) return 4;

    for (const char* n : names) {
      ms[n].push_back(t[n]);
      ratios[n].push_back(t[n] / std::max(t["own"], 0.001));
    }
    form->Free();
    Settle();
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::ofstream out(outFile);
  out << "entries " << count << " rounds " << rounds << "\n";
  for (const char* n : names) out << n << " " << median(ms[n]) << " " << median(ratios[n]) << "\n";
  return 0;
}

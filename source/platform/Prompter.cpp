/*
 * Sends every message box and question through one replaceable prompter. Unless a test installs
 * its own, the default turns a TPrompt into system message box flags: a button layout, a
 * default-button place and an icon. It also renames buttons through a per-thread CBT hook that
 * lives only while the box is open. The helpers build a TPrompt from their arguments, and
 * PromptMessageBox first turns MB_* flags back into buttons. TRecordingPrompter records prompts
 * and answers from a queue.
 */
#include "Prompter.h"

#include <windows.h>

#include <iterator>

#include "Controls.h"  // the modal results
#include "MessageText.h"

namespace {

// A function: the application object sets it during static initialisation, possibly before this file's
// variables are constructed.
std::function<std::string()>& DefaultCaption() {
  // A function-local static is built on first call, so setting it during another file's static
  // initialisation is valid.
  static std::function<std::string()> caption;
  return caption;
}

// The system message box's button sets, each with its buttons in the order the box shows them; a
// prompt takes the first set whose buttons it all has (the box with OK alone when none fits).
struct TBoxLayout {
  UINT Flag;
  int Count;
  TMsgDlgBtn Order[3];
};
const TBoxLayout kBoxLayouts[] = {
    {MB_YESNOCANCEL, 3, {mbYes, mbNo, mbCancel}},
    {MB_YESNO, 2, {mbYes, mbNo}},
    {MB_ABORTRETRYIGNORE, 3, {mbAbort, mbRetry, mbIgnore}},
    {MB_RETRYCANCEL, 2, {mbRetry, mbCancel}},
    {MB_OKCANCEL, 2, {mbOK, mbCancel}},
    {MB_OK, 1, {mbOK}},
};

// Takes the first table entry whose buttons are all present. Example: Yes|No|Cancel|Help picks
// MB_YESNOCANCEL, and Help is dropped. Yes|Cancel matches no entry, so it falls back to the last
// entry, OK alone.
const TBoxLayout& LayoutOfButtons(TMsgDlgButtons buttons) {
  for (const TBoxLayout& layout : kBoxLayouts) {
    bool all = true;
    for (int i = 0; i < layout.Count; ++i) all = all && ((buttons >> layout.Order[i]) & 1u);
    if (all) return layout;
  }
  return kBoxLayouts[std::size(kBoxLayouts) - 1];
}

// Only the MB_TYPEMASK bits are compared; a type missing from the table gets the OK layout.
const TBoxLayout& LayoutOfFlags(UINT flags) {
  for (const TBoxLayout& layout : kBoxLayouts)
    if (layout.Flag == (flags & MB_TYPEMASK)) return layout;
  return kBoxLayouts[std::size(kBoxLayouts) - 1];
}

// The system message box; custom captions rename the buttons through a hook while the box is created.
class TSystemPrompter : public TPrompter {
public:
  int Ask(const TPrompt& p) override;
};

struct TCaptionHook {
  HHOOK Hook = nullptr;
  std::vector<std::pair<int, std::string>> Captions;  // control id -> text
};
thread_local TCaptionHook* gHook = nullptr;

// HCBT_ACTIVATE comes when the box is about to be activated, after its buttons exist, with w as
// its window; gHook is thread-local, so hooks on other threads see nothing.
LRESULT CALLBACK CaptionHookProc(int code, WPARAM w, LPARAM l) {
  TCaptionHook* h = gHook;
  if (code == HCBT_ACTIVATE && h) {
    for (const auto& c : h->Captions) SetDlgItemTextA(HWND(w), c.first, c.second.c_str());
  }
  return CallNextHookEx(h ? h->Hook : nullptr, code, w, l);
}

int TSystemPrompter::Ask(const TPrompt& p) {
  const TBoxLayout& layout = LayoutOfButtons(p.Buttons);
  UINT flags = layout.Flag;
  // Place 0 needs no flag. Place i adds i * MB_DEFBUTTON2: mbCancel in Yes/No/Cancel is place 2,
  // giving MB_DEFBUTTON3. A default outside the layout leaves the first button.
  for (int i = 1; i < layout.Count; ++i)
    if (layout.Order[i] == p.DefaultButton) flags |= UINT(i) * MB_DEFBUTTON2;
  switch (p.Type) {
    case mtWarning: flags |= MB_ICONWARNING; break;
    case mtError: flags |= MB_ICONERROR; break;
    case mtInformation: flags |= MB_ICONINFORMATION; break;
    case mtConfirmation: flags |= MB_ICONQUESTION; break;
    default: break;
  }
  TCaptionHook hook;
  // Indexed in TMsgDlgBtn order; All, NoToAll, YesToAll and Help have no system button, and their
  // zeros skip them.
  static const int ids[] = {IDYES, IDNO, IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, 0, 0, 0, 0};
  for (size_t i = 0; i < p.ButtonCaptions.size() && i < 11; ++i)
    if (ids[i] && !p.ButtonCaptions[i].empty()) hook.Captions.push_back({ids[i], p.ButtonCaptions[i]});
  if (!hook.Captions.empty()) {
    // gHook points at a stack object, so it must be cleared before this method returns.
    hook.Hook = SetWindowsHookExA(WH_CBT, CaptionHookProc, nullptr, GetCurrentThreadId());
    gHook = &hook;
  }
  std::string caption = p.Caption.empty() && DefaultCaption() ? DefaultCaption()() : p.Caption;
  HWND owner = GetActiveWindow();
  int r = SystemMessageBox(owner, p.Text, caption, flags | MB_TASKMODAL);
  if (hook.Hook) UnhookWindowsHookEx(hook.Hook);
  gHook = nullptr;
  return r;
}

TSystemPrompter gSystemPrompter;
TPrompter* gPrompter = nullptr;

}  // namespace

TPrompter& Prompter() { return gPrompter ? *gPrompter : gSystemPrompter; }

bool PrompterReplaced() { return gPrompter != nullptr; }

TPrompter* SetPrompter(TPrompter* prompter) {
  TPrompter* old = gPrompter;
  gPrompter = prompter;
  return old;
}

void ShowMessage(const std::string& text) {
  TPrompt p;
  p.Text = text;
  p.Type = mtCustom;
  Prompter().Ask(p);
}

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
  TPrompt p;
  p.Text = text;
  p.Type = type;
  p.Buttons = buttons;
  return Prompter().Ask(p);
}

int PromptMessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TPrompt p;
  p.Text = text;
  p.Caption = caption;
  const TBoxLayout& layout = LayoutOfFlags(flags);
  p.Buttons = 0;
  for (int i = 0; i < layout.Count; ++i) p.Buttons |= 1u << layout.Order[i];
  // MB_DEFBUTTON3 gives place 2. With MB_YESNO (two buttons) that is out of range, so
  // DefaultButton stays NoDefaultButton.
  const int place = int((flags & MB_DEFMASK) / MB_DEFBUTTON2);
  if (place < layout.Count) p.DefaultButton = layout.Order[place];
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: p.Type = mtError; break;
    case MB_ICONQUESTION: p.Type = mtConfirmation; break;
    case MB_ICONEXCLAMATION: p.Type = mtWarning; break;
    case MB_ICONASTERISK: p.Type = mtInformation; break;
    default: p.Type = mtCustom;
  }
  return Prompter().Ask(p);
}

int TRecordingPrompter::Ask(const TPrompt& prompt) {
  Prompts.push_back(prompt);
  if (!Answers.empty()) {
    int a = Answers.front();
    Answers.erase(Answers.begin());
    return a;
  }
  // Indexed by TMsgDlgBtn, so the loop answers for the lowest set bit. Example: No|Cancel gives
  // mrNo, and Help alone gives mrNone. With no buttons at all, the answer is mrOk.
  static const int results[] = {mrYes, mrNo, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrNone};
  for (int b = 0; b <= mbHelp; ++b)
    if ((prompt.Buttons >> b) & 1u) return results[b];
  return mrOk;
}

void SetDefaultPromptCaption(std::function<std::string()> caption) { DefaultCaption() = std::move(caption); }

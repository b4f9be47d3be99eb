/*
 * Small helpers: file name and line-break text forms, a nested wait cursor, shell folder lookup,
 * privilege and power actions, and a message dialog with custom captions. Power actions go through
 * a TPowerApi table held in one static instance: PowerApi hands it out by reference so its members
 * can be replaced, and ResetPowerApi restores the system calls. CustomMessageDlg passes the
 * question to the prompter when one has been set in its place, else builds a TMessageForm and lays
 * out the given captions itself.
 */
#include "OrvUtils.h"

#include <algorithm>

#include "Cursor.h"
#include "Errors.h"
#include "MessageForm.h"
#include "MessageText.h"
#include "Registry.h"
#include "Strings.h"

// Drops everything up to the last backslash or colon, then the last extension; "C:\a\b.tar.gz"
// gives "b.tar", and a dot in a folder name is never seen.
std::string ExtractFileNameOnly(const std::string& path)
{
    const size_t slash = FindLastCharacter(path, "\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = FindLastCharacter(name, ".");
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string TranslateLineBreaks(const std::string& text, bool decode)
{
    const std::string t = Trim(text);
    if (decode) return StringReplaceAll(t, "#13", "\r\n");
    // CRLF is replaced first, so "a\r\nb" gives one marker, "a#13b", not two.
    return StringReplaceAll(StringReplaceAll(StringReplaceAll(t, "\r\n", "#13"), "\n", "#13"), "\r", "#13");
}

std::string AddTrailingBackslash(const std::string& path)
{
    return EndsWithCharacter(path, '\\') ? path : path + "\\";
}

namespace {
// Nesting depth: only the outermost EndWaitCursor restores the default cursor.
int waitCursorDepth = 0;
}

void BeginWaitCursor()
{
    ++waitCursorDepth;
    SetScreenCursor(crHourGlass);
}

void EndWaitCursor()
{
    // An End without a Begin is ignored, so the depth never drops below zero.
    if (waitCursorDepth == 0) return;
    if (--waitCursorDepth == 0) SetScreenCursor(crDefault);
}

int WaitCursorDepth() { return waitCursorDepth; }

std::string GetShellFolder(const std::string& name)
{
    try {
        // An absent value reads as an empty string.
        return ReadRegistryString(HKEY_CURRENT_USER, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                  name)
            .value_or("");
    } catch (const ERegistryException&) {
        // A value of another type must not stop the program from starting.
        return "";
    }
}

// A null process means the current one. True only when the name is known and every privilege was
// assigned; the token is closed on each path after it opened.
bool SetProcessPrivilege(HANDLE process, const std::string& name, bool enable)
{
    HANDLE token;
    if (!OpenProcessToken(process ? process : GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return false;
    TOKEN_PRIVILEGES privileges{};
    bool ok = false;
    if (LookupPrivilegeValueA(nullptr, name.c_str(), &privileges.Privileges[0].Luid)) {
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
        // AdjustTokenPrivileges succeeds even when the privilege is not held; that is a failure here.
        ok = AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
             GetLastError() != ERROR_NOT_ALL_ASSIGNED;
    }
    CloseHandle(token);
    return ok;
}

namespace {

TPowerApi SystemPowerApi()
{
    TPowerApi api;
    api.SetPrivilege = SetProcessPrivilege;
    api.TerminateApplication = [] { PostQuitMessage(0); };
    api.ExitSession = [](UINT flags) { ExitWindowsEx(flags, 0); };
    api.SetPowerState = [](bool suspend, bool force) { SetSystemPowerState(suspend, force); };
    return api;
}

TPowerApi& CurrentPowerApi()
{
    static TPowerApi api = SystemPowerApi();
    return api;
}

}  // namespace

TPowerApi& PowerApi() { return CurrentPowerApi(); }

void ResetPowerApi() { CurrentPowerApi() = SystemPowerApi(); }

void ShutdownComputer(int action)
{
    TPowerApi& api = PowerApi();
    // Closing the program and logging off need no privilege and must work even when it cannot be had.
    if (action == saCloseProgram) {
        api.TerminateApplication();
        return;
    }
    if (action == saLogOff) {
        api.ExitSession(EWX_LOGOFF);
        return;
    }
    // Any other value outside the shutdown-to-suspend range does nothing.
    if (action < saShutdown || action > saSuspend) return;
    if (!api.SetPrivilege(nullptr, "SeShutdownPrivilege", true)) return;
    switch (action) {
    case saShutdown: api.ExitSession(EWX_SHUTDOWN | EWX_POWEROFF); break;
    case saRestart: api.ExitSession(EWX_REBOOT); break;
    // SetSystemPowerState with suspend false hibernates; force false lets applications object.
    case saHibernate: api.SetPowerState(false, false); break;
    case saSuspend: api.SetPowerState(true, false); break;
    }
    // The privilege is dropped again after the action.
    api.SetPrivilege(nullptr, "SeShutdownPrivilege", false);
}

namespace {

// Information and custom messages get the default beep.
UINT BeepOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return MB_ICONEXCLAMATION;
    case mtError: return MB_ICONHAND;
    case mtConfirmation: return MB_ICONQUESTION;
    default: return MB_OK;
  }
}

// Tests of other windows answer through the prompter; its captions are indexed by TMsgDlgBtn.
int AskPrompter(const std::string& message, const std::string& caption, TMsgDlgType type,
                const std::vector<std::string>& captions, TMsgDlgButtons buttons) {
  TPrompt p;
  p.Text = message;
  p.Caption = caption;
  p.Type = type;
  p.Buttons = buttons;
  // Captions come in order of the set buttons only and are spread into a table by kind: Yes|Cancel
  // with {"Save","Skip"} gives Save at mbYes and Skip at mbCancel; extra captions are ignored, and
  // kinds left over get an empty caption.
  p.ButtonCaptions.assign(size_t(mbHelp) + 1, std::string());
  size_t next = 0;
  for (int b = mbYes; b <= mbHelp && next < captions.size(); ++b)
    if ((buttons >> b) & 1u) p.ButtonCaptions[size_t(b)] = captions[next++];
  return Prompter().Ask(p);
}

}  // namespace

int CustomMessageDlg(const std::string& message, const std::string& caption, TMsgDlgType type,
                     const std::vector<std::string>& captions, TMsgDlgButtons buttons) {
  if (PrompterReplaced()) return AskPrompter(message, caption, type, captions, buttons);
  TMessageForm* dialog = nullptr;
  int result = mrCancel;
  try {
    dialog = CreateMessageDialog(message, type, buttons);
    dialog->SetCaption(caption);
    const int n = int(dialog->ButtonList.size());
    int w = 0;
    for (int i = 0; i < n && i < int(captions.size()); ++i) w = std::max(w, dialog->TextWidth(captions[size_t(i)]));
    // Button width is the widest caption plus 16, at least 88.
    w = std::max(w + 16, 88);
    // Captions too long for the screen are cut rather than push the dialog past its edges.
    const RECT work = MessageWorkArea();
    // A 1032-pixel work area with 4 buttons caps each at 1000/4 - 12 = 238, never below 88.
    if (n > 0) w = std::min(w, std::max(88, (int(work.right - work.left) - 32) / n - 12));
    // Each button takes its width plus a 12-pixel gap; the dialog widens to hold the block plus 32
    // and centres it.
    const int blockWidth = (w + 12) * n;
    if (dialog->GetWidth() < blockWidth + 32) dialog->SetWidth(blockWidth + 32);
    const int left = (dialog->GetWidth() - blockWidth) / 2;
    for (int i = 0; i < n; ++i) {
      TButton* button = dialog->ButtonList[size_t(i)];
      if (i < int(captions.size())) button->SetCaption(captions[size_t(i)]);
      button->SetBounds(left + (w + 12) * i, button->GetTop(), w, button->GetHeight());
    }
    MessageBeep(BeepOf(type));
    result = dialog->ShowModal();
    // Closing without a button counts as Cancel.
    if (result == mrNone) result = mrCancel;
  } catch (...) {
    // Callers only act on the answers they asked for; a dialog that failed counts as Cancel.
    result = mrCancel;
  }
  // Freed whether shown or failed; when creation itself threw, it already freed its form and
  // dialog stays null.
  if (dialog) dialog->Free();
  return result;
}

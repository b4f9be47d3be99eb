// The main window's side of a batch: the Convert and Settings actions, the start of the next file, and
// the TConversionHost that the conversion driver runs the batch through (file list, messages, tray
// icon, progress and shutdown windows).
#include "ConversionDriver.h"
#include "ConversionTexts.h"
#include "MainWnd.h"
#include "MessageForm.h"
#include "MultiLanguages.h"
#include "OrvUtils.h"
#include "ProgressWnd.h"
#include "Prompter.h"
#include "SettingsWnd.h"
#include "ShutdownWnd.h"
#include "Timer.h"

void TfrmMain::actConvertExecute(TObject*) {
  // The batch reads the current format's profile by the name its list shows, which may be typed.
  if (Options.OutputFormat < FormatCount && !ProfileTextAccepted(Options.OutputFormat)) return;
  // The texts follow the language chosen last.
  FDriver->Texts = LanguageConversionTexts();
  FCloseRequested = FCloseAfterBatch = false;
  FDriver->Convert();
  if (FCloseAfterBatch) {
    FCloseAfterBatch = false;
    Close();  // asked for while the batch ran
  }
}

void TfrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  if (!frmProgress) return;
  CanClose = false;
  if (FDriver->BatchRunning()) {
    // As the progress window's own close box: it asks, and the batch stops as answered.
    FCloseRequested = true;
    frmProgress->Close();
  } else {
    CloseDuringBatchEnd();
  }
}

namespace {

// The end message is the system's message box, the one window of this thread it leaves enabled.
BOOL CALLBACK CloseShownMessageBox(HWND window, LPARAM) {
  char kind[16] = "";
  GetClassNameA(window, kind, sizeof kind);
  if (lstrcmpA(kind, "#32770") == 0 && IsWindowVisible(window) && IsWindowEnabled(window))
    PostMessageA(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

// The batch is over and its end is shown (the finished progress window is still there): the program
// closes as asked once that end has gone, which it does now.
void TfrmMain::CloseDuringBatchEnd() {
  FCloseAfterBatch = true;
  FDriver->CloseDuringBatchEnd();
  if (FShutdown) FShutdown->Close();  // cancelled: the program's close runs no action
  EnumThreadWindows(GetCurrentThreadId(), CloseShownMessageBox, 0);
}

void TfrmMain::WMEndSession(TMessage& m) {
  // The system ends the program after this returns: the running file is settled as "Stop now" does,
  // and a batch's end that is shown goes without its after-batch action.
  if (m.WParam) {
    if (frmProgress && !FDriver->BatchRunning())
      CloseDuringBatchEnd();
    else
      FDriver->StopForSessionEnd();
  }
  m.Result = 0;
}

void TfrmMain::WMStartNextFile(TMessage& m) {
  FDriver->StartNextFileMessage();
  m.Result = 0;
}

void TfrmMain::actSettingsExecuteExecute(TObject*) {
  auto* settings = new TfrmSettings(this);
  try {
    CenterOver(settings);
    settings->LoadFromOptions();
    if (settings->ShowModal() == mrOk) {
      settings->SaveToOptions();
      SaveOptions();
    }
  } catch (...) {
    settings->Free();
    throw;
  }
  settings->Free();
}

void TfrmMain::SendToTray(TObject*) {
  Hide();
  ShowWindow(Application->Handle(), SW_HIDE);
  TrayIcon->SetIconVisible(true);
  TrayIcon->ShowBalloonHint(FormatText(IDS_CONVERTING_TrayInfo, {AppTitle}), IDS_CONVERTING_TrayMin, bitInfo, 10);
}

// ---- the file list ----

int TfrmMain::FileCount() const { return lsvFileName->Count(); }
std::string TfrmMain::FileCaption(int index) const { return lsvFileName->Item(index)->GetCaption(); }

std::string TfrmMain::FileSizeText(int index) const {
  TFileItem* item = FileItemOf(index);
  return item ? item->FileSize : std::string();
}

std::string TfrmMain::FileDurationText(int index) const {
  TFileItem* item = FileItemOf(index);
  return item ? item->PlayTime : std::string();
}

void TfrmMain::RemoveFile(int index) {
  lsvFileName->Delete(index);  // the deletion handler frees the entry's data
  if (FListHeld == 0) UpdateSummary();
}

// While the driver holds the list (from an encoder's exit until the next one is under way), the
// summary and the media panel wait with it: they are brought up to date once, when it is let go.
void TfrmMain::BeginListUpdate() {
  ++FListHeld;
  lsvFileName->BeginUpdate();
}

void TfrmMain::EndListUpdate() {
  lsvFileName->EndUpdate();
  if (FListHeld > 0 && --FListHeld == 0) {
    if (FSummaryPending) UpdateSummary();
    if (FMediaInfoStale) ShowMediaInfo();
  }
}

void TfrmMain::FileFailed(int index) {
  BeginListUpdate();  // the summary and the media panel follow once, with the list as it ends up
  TListItem* item = lsvFileName->Item(index);
  const bool selected = item->GetSelected();
  // The row is about to lose its data: it may not stay the selected one that the panel reads.
  item->SetSelected(false);
  TListItem* moved = lsvFileName->Add();
  moved->SetCaption(item->GetCaption());
  moved->SetImageIndex(1);
  moved->SubItems = item->SubItems;
  moved->Data = item->Data;
  item->Data = nullptr;  // the data moved with the copy
  if (selected) moved->SetSelected(true);  // so the media panel still shows the chosen entry
  lsvFileName->Delete(index);
  FSummaryPending = FMediaInfoStale = true;
  EndListUpdate();
}

// ---- the main window ----

std::string TfrmMain::OutputFolderText() const { return txtOutputDir->GetText(); }

std::string TfrmMain::ProfileName(TOutputFormat format) const {
  return format < FormatCount ? ProfileCombo(format)->GetText() : std::string();
}

void TfrmMain::PostStartNextFile() { PostMessageA(Handle(), WM_STARTNEXTFILE, 0, 0); }

void TfrmMain::ScheduleHeldProgress(UINT afterMs) {
  if (!FHeldProgressTimer) {
    FHeldProgressTimer = new TTimer(this);
    FHeldProgressTimer->SetEnabled(false);
    FHeldProgressTimer->OnTimer = [this](TObject*) {
      FHeldProgressTimer->SetEnabled(false);  // once
      FDriver->HeldProgressDue();
    };
  }
  FHeldProgressTimer->SetEnabled(false);  // the wait starts afresh
  FHeldProgressTimer->SetInterval(int(afterMs));
  FHeldProgressTimer->SetEnabled(true);
}

int TfrmMain::ShowMessage(const std::string& text, const std::string& caption, UINT flags) {
  return PromptMessageBox(text, caption, flags);
}

int TfrmMain::AskQuestion(const std::string& text, const std::string& caption,
                          const std::vector<std::string>& buttonCaptions) {
  // The captions name Yes, No, Cancel and Yes to all, in that order; as many buttons as captions.
  static const TMsgDlgBtn order[] = {mbYes, mbNo, mbCancel, mbYesToAll};
  TMsgDlgButtons buttons = 0;
  for (size_t i = 0; i < buttonCaptions.size() && i < 4; ++i) buttons |= 1u << order[i];
  const int answer = CustomMessageDlg(text, caption, mtConfirmation, buttonCaptions, buttons);
  // Closing the dialog counts as Cancel.
  return answer == mrYes || answer == mrNo || answer == mrYesToAll ? answer : int(mrCancel);
}

// ---- the tray icon ----

void TfrmMain::SetTrayHint(const std::string& hint) { TrayIcon->SetHint(hint); }

bool TfrmMain::ShowBalloon(const std::string& title, const std::string& text) {
  TrayIcon->ShowBalloonHint(title, text, bitInfo, 10);
  return TrayIcon->GetIconVisible();
}

// ---- the progress window ----

void TfrmMain::CreateProgress(const std::string& caption, const std::string& stopWhenDoneText) {
  frmProgress = new TfrmProgress(this);
  frmProgress->OnAskStop = [this] {
    FStopQuestionOpen = true;
    const int result = FDriver ? FDriver->AskStop() : int(mrCancel);
    FStopQuestionOpen = false;
    const bool stops = result != mrNone || (FDriver && FDriver->Batch().StopWhenDone);
    // A close request of the program waits until the batch has stopped as answered (or ended under the
    // question); a later "Cancel" withdraws it with the stop.
    FCloseAfterBatch = stops && (FCloseAfterBatch || FCloseRequested);
    FCloseRequested = false;
    return result;
  };
  frmProgress->OnSendToTray = [this](TObject* sender) { SendToTray(sender); };
  frmProgress->SetCaption(caption);
  frmProgress->lblStopWhenDone->SetCaption(stopWhenDoneText);
  frmProgress->ResetProgress();
}

void TfrmMain::UpdateProgress(const TProgressUpdate& update) {
  if (frmProgress) frmProgress->ApplyUpdate(update);
}

int TfrmMain::ShowProgressModal() { return frmProgress ? frmProgress->ShowModal() : int(mrNone); }

void TfrmMain::ShowStopWhenDone(bool shown) {
  if (frmProgress) frmProgress->lblStopWhenDone->SetVisible(shown);
}

void TfrmMain::FinishProgress() {
  if (!frmProgress) return;
  frmProgress->FFinished = true;
  frmProgress->SetModalResult(mrOk);
  // The batch ended under the stop question: nothing is left to stop, and the question goes (as Cancel).
  if (FStopQuestionOpen)
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* question = As<TMessageForm>(Screen->Forms(i)))
        if (question->GetVisible()) question->Close();
}

void TfrmMain::FreeProgress() {
  TfrmProgress* progress = frmProgress;
  frmProgress = nullptr;
  if (progress) progress->Free();
}

void TfrmMain::KeepPainting() { Application->ProcessPaintMessages(); }

int TfrmMain::ShowShutdownCountdown() {
  auto* shutdown = new TfrmShutdown(this);
  FShutdown = shutdown;  // a close request of the program cancels it
  int result = mrNone;
  try {
    result = shutdown->ShowModal();
  } catch (...) {
    FShutdown = nullptr;
    shutdown->Free();
    throw;
  }
  FShutdown = nullptr;
  shutdown->Free();
  return result;
}

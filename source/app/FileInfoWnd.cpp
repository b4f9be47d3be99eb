/*
 * Shows a media file's complete report from the media library in a memo and saves that text to a
 * file the user names. DeclareLayout ties the layout's named controls and handlers to this form's
 * fields, FormCreate puts the current language's captions and save filter on it, ShowFileInfo
 * fills the memo, and the save button keeps reopening its dialog until a usable name is saved or
 * the user gives up.
 */
#include "FileInfoWnd.h"

#include <vector>

#include "AppUtils.h"
#include "FileList.h"
#include "FileUtils.h"
#include "MediaInfoDll.h"
#include "MultiLanguages.h"
#include "Prompter.h"
#include "Strings.h"

TfrmFileInfo* frmFileInfo = nullptr;

ORV_DEFINE_CLASS(TfrmFileInfo, TForm, nullptr, {})

TfrmFileInfo::TfrmFileInfo(TComponent* owner) : TForm(owner) { InitLayout(); }

void TfrmFileInfo::DeclareLayout(TLayoutBinder& b) {
  b.Field("mmoInfo", mmoInfo);
  b.Field("pnlBottom", pnlBottom);
  b.Field("btnOK", btnOK);
  b.Field("btnSave", btnSave);
  b.Field("dlgSave", dlgSave);
  b.Handler("FormCreate", this, &TfrmFileInfo::FormCreate);
  b.Handler("btnSaveClick", this, &TfrmFileInfo::btnSaveClick);
}

void TfrmFileInfo::FormCreate(TObject*) { ApplyLanguage(); }

void TfrmFileInfo::ApplyLanguage() {
  btnOK->SetCaption(IDS_FILEINFORMATION_BUTTON_OK);
  btnSave->SetCaption(IDS_FILEINFORMATION_BUTTTON_SaveFielInfo);
  SetCaption(IDS_FILEINFORMATION_FORM_Caption);
  dlgSave->SetFilter(Format("%s (*.txt)|*.txt|%s (*.*)|*.*",
                            {IDS_FILEINFORMATION_LABEL_TextFile, IDS_FILEINFORMATION_LABEL_AllFile}));
  dlgSave->SetFileName(IDS_FILEINFORMATION_SaveDialog_FileName);
}

// A missing path or a folder is ignored, and the memo keeps its earlier text.
void TfrmFileInfo::ShowFileInfo(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_DIRECTORY)) return;
  TMediaInfoFile file(path);
  std::string report = file.CompleteReport(), text;
  // The edit control breaks lines only at CR LF.
  for (size_t i = 0; i < report.size(); ++i) {
    // Only a lone LF gets a CR, so "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (report[i] == '\n' && (i == 0 || report[i - 1] != '\r')) text += '\r';
    text += report[i];
  }
  mmoInfo->SetText(text);
}

void TfrmFileInfo::btnSaveClick(TObject*) {
  // A refused name opens the dialog again: at once after the unusable-names message, after OK to the
  // invalid-name message (whose Cancel gives up). Cancel in the dialog gives up.
  for (;;) {
    if (!dlgSave->Execute()) {
      const std::vector<std::string> unusable = dlgSave->UnusableFiles();
      if (unusable.empty()) return;
      PromptMessageBox(UnusableFilesMessage(unusable), IDS_MESSAGEBOX_Error, MB_ICONWARNING | MB_OK);
      continue;
    }
    // Only the name part is checked, not the folder.
    const TFileNameFault fault = FileNameFault(ExtractFileName(dlgSave->GetFileName()));
    if (fault == TFileNameFault::None) {
      mmoInfo->SaveToFile(dlgSave->GetFileName());
      return;
    }
    if (ReportInvalidFileName(fault) != mrOk) return;
  }
}

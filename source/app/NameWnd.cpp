/*
 * The profile name window and the name check it shares with the profile lists; the window's entry
 * check passes its format and the typed text to CheckProfileName.
 */
#include "NameWnd.h"

#include "AppUtils.h"
#include "MultiLanguages.h"
#include "ProfileLists.h"
#include "Strings.h"

ORV_DEFINE_CLASS(TfrmName, TfrmEntry, nullptr, {})

TfrmName::TfrmName(TComponent* owner, TOutputFormat format) : TfrmEntry(owner), FFormat(format) { InitLayout(); }

void TfrmName::DeclareLayout(TLayoutBinder& b) { DeclareEntry(b, "lblName", lblName, "txtFileName", txtFileName); }

void TfrmName::SetTexts() {
  SetCaption(IDS_NAME_FORM_ProfileName);
  lblName->SetCaption(IDS_NAME_LABEL_EnterName);
}

bool CheckProfileName(TOutputFormat format, const std::string& name) {
  TFileNameFault fault = FileNameFault(Trim(name));
  // The path length is tested only for a name that passed the file-name test, so the message
  // reports the first fault found.
  if (fault == TFileNameFault::None && !ProfilePathFits(format, name)) fault = TFileNameFault::PathTooLong;
  if (fault == TFileNameFault::None) return true;
  ReportInvalidFileName(fault);  // either button leads back to where the name was typed
  return false;
}

bool TfrmName::CheckEntry() { return CheckProfileName(FFormat, txtFileName->GetCaption()); }

#include "NameWnd.h"

#include "AppUtils.h"
#include "MultiLanguages.h"
#include "Strings.h"

ORV_DEFINE_CLASS(TfrmName, TfrmEntry, nullptr, {})

TfrmName::TfrmName(TComponent* owner) : TfrmEntry(owner) { InitLayout(); }

void TfrmName::DeclareLayout(TLayoutBinder& b) { DeclareEntry(b, "lblName", lblName, "txtFileName", txtFileName); }

void TfrmName::SetTexts() {
  SetCaption(IDS_NAME_FORM_ProfileName);
  lblName->SetCaption(IDS_NAME_LABEL_EnterName);
}

bool CheckProfileName(const std::string& name) {
  if (IsValidFileName(Trim(name))) return true;
  ReportInvalidFileName();  // either button leads back to where the name was typed
  return false;
}

bool TfrmName::CheckEntry() { return CheckProfileName(txtFileName->GetCaption()); }

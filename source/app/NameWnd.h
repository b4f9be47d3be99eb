// TfrmName: asks for a profile name; the trimmed entry must be a valid file name.
#pragma once

#include <string>

#include "EntryWnd.h"
#include "globals.h"

// The check every profile name of a format passes before a file is named by it, typed in the name
// window or in a profile list: the trimmed name must be a valid file name (no folder part, no reserved
// character), so no profile is read or written outside its format's folder; and the profile's file must
// have a path the system can open, or its settings would be lost when they cannot be written. False
// after the invalid-name message.
bool CheckProfileName(TOutputFormat format, const std::string& name);

class TfrmName : public TfrmEntry {
  ORV_CLASS(TfrmName)
public:
  // Asks for the name of a profile of `format`.
  TfrmName(TComponent* owner, TOutputFormat format);

  TLabel* lblName = nullptr;
  TEdit* txtFileName = nullptr;

protected:
  void DeclareLayout(TLayoutBinder& binder) override;
  void SetTexts() override;
  bool CheckEntry() override;

private:
  TOutputFormat FFormat;
};

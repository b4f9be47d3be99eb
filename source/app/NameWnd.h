// TfrmName: asks for a profile name; the trimmed entry must be a valid file name.
#pragma once

#include <string>

#include "EntryWnd.h"

// The check every profile name passes before a file is named by it, typed in the name window or in a
// profile list: the trimmed name must be a valid file name (no folder part, no reserved character), so
// no profile is read or written outside its format's folder. False after the invalid-name message.
bool CheckProfileName(const std::string& name);

class TfrmName : public TfrmEntry {
  ORV_CLASS(TfrmName)
public:
  explicit TfrmName(TComponent* owner);

  TLabel* lblName = nullptr;
  TEdit* txtFileName = nullptr;

protected:
  void DeclareLayout(TLayoutBinder& binder) override;
  void SetTexts() override;
  bool CheckEntry() override;
};

/*
 * Converts shortcuts between text such as "Ctrl+Shift+F5", key messages and an int that holds the
 * virtual key in its low byte with the scShift, scCtrl and scAlt flags ORed on. It also implements
 * actions and action lists. An action joins a list through SetActionList, which keeps the list's
 * FActions in step. Clients register with AddClient; the action's state is pushed to them through
 * their update callback on registration and on Changed, and they are dropped when their free
 * notification arrives. A list hands a shortcut to its first enabled, visible action that has it.
 */
#include "ActnList.h"

#include <algorithm>
#include <cctype>

#include "Strings.h"

namespace {
struct TKeyName {
  int Key;
  const char* Name;
};
// The named keys that KeyName checks before the F-key and letter/digit ranges.
const TKeyName kKeyNames[] = {{VK_BACK, "BkSp"}, {VK_TAB, "Tab"}, {VK_ESCAPE, "Esc"}, {VK_RETURN, "Enter"},
                              {VK_SPACE, "Space"}, {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"}, {VK_END, "End"},
                              {VK_HOME, "Home"}, {VK_LEFT, "Left"}, {VK_UP, "Up"}, {VK_RIGHT, "Right"},
                              {VK_DOWN, "Down"}, {VK_INSERT, "Ins"}, {VK_DELETE, "Del"}};

// Returns "" for any key without a name, which makes ShortCutToText give "" and TextToShortCut
// skip that code. For example, VK_F1 + 4 gives "F5", and 'Q' gives "Q".
std::string KeyName(int key) {
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, char(key));
  return "";
}
}  // namespace

// Peels "Modifier+" prefixes off the front, case-insensitively, and matches what is left against
// KeyName. For example, "Ctrl+Shift+F5" gives scCtrl|scShift|VK_F5. An unknown modifier, an empty
// key or an unnamed key gives 0.
int TextToShortCut(const std::string& text) {
  std::string rest = Trim(text);
  int mods = 0;
  for (;;) {
    size_t plus = rest.find('+');
    // A '+' in last place is kept as the key text, not taken as a separator. So "Ctrl++" leaves
    // "+", which no key is named, and the result is 0.
    if (plus == std::string::npos || plus == rest.size() - 1) break;
    std::string mod = rest.substr(0, plus);
    if (SameText(mod, "Shift")) mods |= scShift;
    else if (SameText(mod, "Ctrl")) mods |= scCtrl;
    else if (SameText(mod, "Alt")) mods |= scAlt;
    else return 0;
    rest = rest.substr(plus + 1);
  }
  if (rest.empty()) return 0;
  // Tries every key code from 1 to 255 and takes the first whose name matches.
  for (int key = 1; key < 256; ++key) {
    std::string name = KeyName(key);
    if (!name.empty() && SameText(name, rest)) return mods | key;
  }
  return 0;
}

int ShortCutOfKeyMessage(const MSG& msg) {
  // Only key-down messages map to a shortcut; everything else gives 0, which no action list
  // accepts.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return 0;
  int sc = int(msg.wParam & 0xFF);
  // GetKeyState is negative while the key is held down.
  if (GetKeyState(VK_SHIFT) < 0) sc |= scShift;
  if (GetKeyState(VK_CONTROL) < 0) sc |= scCtrl;
  if ((msg.lParam & (1 << 29)) || GetKeyState(VK_MENU) < 0) sc |= scAlt;  // bit 29: Alt held
  return sc;
}

// Modifiers are written in a fixed order (Shift, Ctrl, Alt), a form TextToShortCut reads back to
// the same value.
std::string ShortCutToText(int shortCut) {
  std::string name = KeyName(shortCut & 0xFF);
  if (name.empty()) return "";
  std::string text;
  if (shortCut & scShift) text += "Shift+";
  if (shortCut & scCtrl) text += "Ctrl+";
  if (shortCut & scAlt) text += "Alt+";
  return text + name;
}

ORV_DEFINE_CLASS(TBasicAction, TComponent, nullptr,
                 {EventProp("OnExecute", &TBasicAction::OnExecute), EventProp("OnUpdate", &TBasicAction::OnUpdate)})

bool TBasicAction::Execute() {
  // The result tells whether a handler ran, not what it did.
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

ORV_DEFINE_CLASS(TAction, TBasicAction, FactoryOf<TAction>(),
                 {StrProp<TAction>("Caption", &TAction::GetCaption, &TAction::SetCaption),
                  BoolProp<TAction>("Checked", &TAction::GetChecked, &TAction::SetChecked),
                  BoolProp<TAction>("Enabled", &TAction::GetEnabled, &TAction::SetEnabled),
                  StrProp<TAction>("Hint", &TAction::GetHint, &TAction::SetHint),
                  StrProp<TAction>("ShortCut", &TAction::GetShortCutText, &TAction::SetShortCutText),
                  BoolProp<TAction>("Visible", &TAction::GetVisible, &TAction::SetVisible)})

TAction::~TAction() {
  // The clients hear of the end through their free notification (a menu item or a radio button then
  // forgets the action).
  if (FActionList) FActionList->RemoveAction(this);
}

// Leaves the old list before joining the new one, so an action is listed by at most one list
// through this path.
void TAction::SetActionList(TActionList* list) {
  if (FActionList == list) return;
  if (FActionList) FActionList->RemoveAction(this);
  FActionList = list;
  if (list) list->AddAction(this);
}

void TAction::SetParentComponent(TComponent* parent) {
  // Only an action list as parent links the action; any other parent is ignored.
  if (auto* list = As<TActionList>(parent)) SetActionList(list);
}

bool TAction::Execute() {
  // A disabled action neither runs nor reports handling.
  if (!FEnabled) return false;
  return TBasicAction::Execute();
}

bool TAction::Update() {
  // The action's own OnUpdate wins. Otherwise the list's OnUpdate gets the action and decides
  // through `handled`.
  if (TBasicAction::Update()) return true;
  if (!FActionList || !FActionList->OnUpdate) return false;
  bool handled = false;
  FActionList->OnUpdate(this, handled);
  return handled;
}

void TAction::AddClient(TComponent* client, TClientUpdate update) {
  // Removing first keeps one entry per component, so a second AddClient replaces the callback.
  RemoveClient(client);
  FClients.push_back({client, std::move(update)});
  // The free notification lets Notification drop the client before it is destroyed.
  client->FreeNotification(this);
  // The new client shows the action's current state at once.
  FClients.back().Update(this);
}

void TAction::RemoveClient(TComponent* client) {
  FClients.erase(std::remove_if(FClients.begin(), FClients.end(),
                                [client](const TClient& c) { return c.Component == client; }),
                 FClients.end());
}

void TAction::Notification(TComponent* c, TOperation op) {
  TBasicAction::Notification(c, op);
  if (op == opRemove) RemoveClient(c);
}

void TAction::Changed() {
  std::vector<TClient> clients = FClients;  // a client may unlink itself while it updates
  for (TClient& c : clients) c.Update(this);
}

ORV_DEFINE_CLASS(TActionList, TComponent, FactoryOf<TActionList>(), {EventProp("OnUpdate", &TActionList::OnUpdate)})

TActionList::~TActionList() {
  // The list is copied because each SetActionList(nullptr) calls RemoveAction, which erases from
  // FActions during the loop.
  for (TAction* a : std::vector<TAction*>(FActions)) a->SetActionList(nullptr);
}

void TActionList::AddAction(TAction* a) {
  // Adding an action that is already listed does nothing.
  if (std::find(FActions.begin(), FActions.end(), a) == FActions.end()) FActions.push_back(a);
}

void TActionList::RemoveAction(TAction* a) { FActions.erase(std::remove(FActions.begin(), FActions.end(), a), FActions.end()); }

void TActionList::UpdateActions() {
  bool handled = false;
  // The list's handler is called with no action, meaning all actions.
  if (OnUpdate) OnUpdate(nullptr, handled);
}

bool TActionList::IsShortCut(int shortCut) {
  // Shortcut 0 stands for "none" and never matches.
  if (shortCut == 0) return false;
  for (TAction* a : FActions)
    if (a->GetShortCut() == shortCut && a->GetEnabled() && a->GetVisible()) {
      // The first matching action in list order runs, and the shortcut counts as handled whatever
      // Execute returns.
      a->Execute();
      return true;
    }
  return false;
}

// Replaces the control's OnClick so a click runs the action. The client update mirrors enabled and
// visible state, and the checked state only when a setter is given.
void LinkAction(TControl* control, TAction* action, std::function<void(bool)> setChecked) {
  control->OnClick = [action](TObject*) { action->Execute(); };
  action->AddClient(control, [control, setChecked](TAction* a) {
    control->SetEnabled(a->GetEnabled());
    control->SetVisible(a->GetVisible());
    if (setChecked) setChecked(a->GetChecked());
  });
}

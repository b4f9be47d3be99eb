// The program's popup menus while the skin engine is active: the tray menu, the language menu, the
// file list's menu and an editor's system menu open in skinned menu windows whose frame comes from the
// skin and whose items the skin draws (pictures are left in the build folder).
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "AppTestKit.h"
#include "ProgramWindowTest.h"
#include "MP3_ProfileWnd.h"
#include "MainWnd.h"
#include "MediaInfoDll.h"
#include "Menus.h"
#include "Prompter.h"
#include "PumpMessages.h"
#include "RealInput.h"
#include "SkinManage.h"
#include "SkinnerData.h"
#include "SkinnerForm.h"
#include "TempDir.h"
#include "globals.h"

namespace {

using namespace apptest;

std::vector<HWND> OpenMenuWindows() {
  std::vector<HWND> found;
  for (HWND h = FindWindowExA(nullptr, nullptr, "#32768", nullptr); h; h = FindWindowExA(nullptr, h, "#32768", nullptr))
    if (IsWindowVisible(h)) found.push_back(h);
  return found;
}

// What one open menu showed: whether every menu window was skinned, the colour of its corner, and the
// picture of all of them together.
struct TMenuLook {
  bool Opened = false;
  bool AllSkinned = true;
  std::vector<COLORREF> Corners;
  RECT First{};                     // where the first menu window stands
  std::vector<std::string> Entries;  // what the first one shows: its items' captions ("-" for a line)
};

// The captions of the entries a menu window shows: each entry carries its item, which draws it.
std::vector<std::string> ShownEntries(HWND menuWindow) {
  std::vector<std::string> entries;
  const auto menu = reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0));
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    MENUITEMINFOA mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIIM_DATA | MIIM_FTYPE;
    GetMenuItemInfoA(menu, UINT(i), TRUE, &mi);
    auto* item = reinterpret_cast<TMenuItem*>(mi.dwItemData);
    entries.push_back((mi.fType & MFT_SEPARATOR) ? "-" : item ? item->ShownCaption() : "?");
  }
  return entries;
}

// The picture shows the menus and, when given, the area `around` them too (the control they belong to).
TMenuLook LookAtOpenMenus(const std::string& file, const RECT& around = RECT{}) {
  TMenuLook look;
  std::vector<HWND> menus = OpenMenuWindows();
  look.Opened = !menus.empty();
  RECT all = around;
  for (HWND h : menus) {
    look.AllSkinned = look.AllSkinned && SendMessageA(h, SM_ISSKINNED, 0, 0) == 1;
    RECT r;
    GetWindowRect(h, &r);
    UnionRect(&all, &all, &r);
    HDC screen = GetDC(nullptr);
    look.Corners.push_back(GetPixel(screen, r.left, r.top));
    ReleaseDC(nullptr, screen);
  }
  if (look.Opened) {
    GetWindowRect(menus.front(), &look.First);
    look.Entries = ShownEntries(menus.front());
    TBitmap shot;
    shot.SetPixelFormat(pf24bit);
    shot.SetSize(all.right - all.left, all.bottom - all.top);
    HDC sdc = GetDC(nullptr);
    BitBlt(shot.Canvas()->GetHandle(), 0, 0, all.right - all.left, all.bottom - all.top, sdc, all.left, all.top, SRCCOPY);
    ReleaseDC(nullptr, sdc);
    shot.SaveToFile(std::string(ORV_BUILD_DIR) + file);
  }
  return look;
}

std::function<void()>& MenuTick() {
  static std::function<void()> tick;
  return tick;
}
// Whether the open menu has been looked at (or given up on) since WhileMenuOpen began.
bool& MenuLookTaken() {
  static bool taken = false;
  return taken;
}
void CALLBACK MenuTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (MenuTick()) MenuTick()();
}

// Runs `open` (which shows a menu and returns when it closes); inside the menu's loop `keys` are sent
// to it one tick after another, then the menus are looked at and closed.
TMenuLook WhileMenuOpen(const std::function<void()>& open, const std::vector<WORD>& keys, const std::string& file,
                        const RECT& around = RECT{}) {
  TMenuLook look;
  size_t next = 0;
  int ticks = 0;
  std::function<void()>& tick = MenuTick();
  tick = [&] {
    if (++ticks > 150) {  // the menu never came: close whatever is open
      MenuLookTaken() = true;
      EndMenu();
      return;
    }
    std::vector<HWND> menus = OpenMenuWindows();
    if (menus.empty()) return;
    if (next < keys.size()) {
      PostMessageA(menus.back(), WM_KEYDOWN, keys[next], 1);
      PostMessageA(menus.back(), WM_KEYUP, keys[next], 0xC0000001);
      ++next;
      return;
    }
    PumpMessagesUntil([] { return true; });
    look = LookAtOpenMenus(file, around);
    ticks = 1000;
    MenuLookTaken() = true;
    EndMenu();
  };
  MenuLookTaken() = false;
  const UINT_PTR timer = SetTimer(nullptr, 0, 60, MenuTimer);
  open();
  KillTimer(nullptr, timer);
  tick = nullptr;
  PumpMessagesUntil([] { return true; });
  return look;
}

class SkinnedMenus : public ::testing::Test {
protected:
  TempDir dir;
  TRecordingPrompter prompter;
  TPrompter* oldPrompter = nullptr;
  TfrmMain* form = nullptr;

  void SetUp() override {
    ASSERT_TRUE(StartProgramFolderInEnglish(dir));
    WriteLanguageFile();
    ASSERT_TRUE(LoadMediaInfoDll(ORV_PROGRAM_DIR)) << MediaInfoDllError();
    oldPrompter = SetPrompter(&prompter);
    SetMenuChooser(nullptr);
    form = new TfrmMain(Application);
    Application->SetMainForm(form);
    form->Show();
    SetForegroundWindow(form->Handle());
    ASSERT_TRUE(PumpMessagesUntil([&] { return SkinnedAndFinished(form->Handle()); }));
  }
  void TearDown() override {
    EndMenu();
    Application->SetMainForm(nullptr);
    if (form) form->Free();
    SetPrompter(oldPrompter);
  }
  // The skin's menu frame colour (the outer ring of its menu background).
  COLORREF FrameColour() {
    TSkinData* data = form->SkinData1;
    if (!data->MenuBackground) return CLR_INVALID;
    return GetPixel(data->MenuBackground->Bitmap->Canvas()->GetHandle(), 0, 0);
  }
};

struct TProgramMenuCase {
  const char* Name;
  const char* Menu;
  std::vector<WORD> Keys;  // sent once the menu is open (down to an item, right into its sub-menu)
  const char* File;
  size_t Windows;
};

TEST_F(SkinnedMenus, TheProgramsPopupMenusOpenSkinned) {
  const TProgramMenuCase cases[] = {
      {"the tray menu", "mnuTray", {}, "skinned_tray_menu.bmp", 1},
      {"the language menu", "mnuHelp", {VK_DOWN, VK_DOWN, VK_RIGHT}, "skinned_language_menu.bmp", 2},
      {"the file list's menu", "mnuListViewNoFile", {VK_DOWN}, "skinned_file_list_menu.bmp", 1},
  };
  RECT wr;
  GetWindowRect(form->Handle(), &wr);
  for (const TProgramMenuCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* menu = As<TPopupMenu>(form->FindComponent(c.Menu));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetOwnerDraw()) << "its items are drawn by the skin";
    const TMenuLook look = WhileMenuOpen([&] { menu->Popup(wr.left + 80, wr.top + 80); }, c.Keys, c.File);
    ASSERT_TRUE(look.Opened);
    EXPECT_TRUE(look.AllSkinned);
    EXPECT_EQ(look.Corners.size(), c.Windows);
    for (COLORREF corner : look.Corners) EXPECT_EQ(corner, FrameColour()) << "the frame is the skin's";
  }
}

// A right click on the "others" button and on the profile button opens their menus at the mouse; the
// file list's menu with files listed ends with "Select All". Each as the screen shows it.
TEST_F(SkinnedMenus, ContextMenusOpenAtTheMouseWithTheirTexts) {
  struct TCase {
    const char* Name;
    TWinControl* Control;  // right-clicked; null: the menu is opened directly
    TPopupMenu* Menu;
    const char* File;
    std::vector<std::string> Entries;
  } const cases[] = {
      {"the others button", form->rdoOthers, nullptr, "context_menu_others.bmp",
       {"To AAC", "To AC3", "To MP2", "To MP3", "To AMR", "To WAV", "To VOB", "To ASF"}},
      {"the profile button", form->btnProfileAdditional, nullptr, "context_menu_profile.bmp",
       {"Add...", "-", "Delete...", "Rename"}},
      {"the file list with files", nullptr, form->mnuListViewHaveFile, "file_list_menu_with_files.bmp",
       {"Play Source", "Open Destination Folder", "-", "Delete", "Clear List", "-", "Add Files", "-", "Select All"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    POINT at = c.Control ? c.Control->ClientToScreen(POINT{6, 8}) : form->lsvFileName->ClientToScreen(POINT{40, 30});
    const TMenuLook look = WhileMenuOpen(
        [&] {
          if (!c.Control) return c.Menu->Popup(at.x, at.y);
          SetCursorPos(at.x, at.y);
          SendMessageA(c.Control->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(6, 8));
          SendMessageA(c.Control->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(6, 8));
        },
        {}, c.File);
    ASSERT_TRUE(look.Opened);
    EXPECT_TRUE(look.AllSkinned);
    EXPECT_EQ(look.Corners.size(), 1u);
    EXPECT_EQ(look.Entries, c.Entries);
    EXPECT_EQ(look.First.left, at.x);
    EXPECT_EQ(look.First.top, at.y);
  }
  // A control without a context menu opens none.
  const TMenuLook none = WhileMenuOpen(
      [&] {
        SendMessageA(form->btnEditProfile->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(6, 8));
        SendMessageA(form->btnEditProfile->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(6, 8));
      },
      {}, "none.bmp");
  EXPECT_FALSE(none.Opened);
}

// Keys pressed for real, then the program's own loop (through which they reach the focused control)
// until the menu they open has been looked at.
void PressKeysAndRunTheLoop(const std::vector<std::pair<WORD, bool>>& keys) {
  SendKeys(keys);
  const DWORD start = GetTickCount();
  while (!MenuLookTaken() && GetTickCount() - start < 20000) {
    Application->ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

// The context-menu key and Shift+F10, pressed while the file list has the focus, open the list's menu
// as a right click does: below the entry its actions take (scrolled into view first), or at the list's
// top-left corner when no entry is selected.
TEST_F(SkinnedMenus, TheFileListsMenuOpensFromTheKeyboardBelowTheSelectedEntry) {
  TListView* list = form->lsvFileName;
  for (int i = 0; i < 30; ++i) {
    auto* item = new TFileItem;
    item->FileName = "clip" + std::to_string(i) + ".avi";
    item->FilePath = "C:\\media\\";
    list->Add(item->FilePath + item->FileName, 0)->Data = item;
  }
  const std::vector<std::string> haveFile = {"Play Source", "Open Destination Folder", "-", "Delete", "Clear List",
                                             "-", "Add Files", "-", "Select All"};
  const std::vector<std::string> noFile = {"Add Files", "-", "Settings", "-", "Help Content"};
  const std::vector<std::pair<WORD, bool>> menuKey = {{VK_APPS, true}, {VK_APPS, false}};
  const std::vector<std::pair<WORD, bool>> shiftF10 = {
      {VK_SHIFT, true}, {VK_F10, true}, {VK_F10, false}, {VK_SHIFT, false}};
  struct TCase {
    const char* Name;
    std::vector<std::pair<WORD, bool>> Keys;
    int Selected;  // -1: none
    const char* File;
  } const cases[] = {
      {"the context-menu key, the third entry selected", menuKey, 2, "keyboard_menu_third_entry.bmp"},
      {"Shift+F10, the third entry selected", shiftF10, 2, "keyboard_menu_shift_f10.bmp"},
      {"the context-menu key, an entry out of view selected", menuKey, 25, "keyboard_menu_scrolled_entry.bmp"},
      {"Shift+F10, an entry out of view selected", shiftF10, 27, "keyboard_menu_scrolled_shift_f10.bmp"},
      {"the context-menu key, nothing selected", menuKey, -1, "keyboard_menu_no_selection.bmp"},
      {"Shift+F10, nothing selected", shiftF10, -1, "keyboard_menu_no_selection_shift_f10.bmp"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    list->ClearSelection();
    ListView_EnsureVisible(list->Handle(), 0, FALSE);
    if (c.Selected >= 0) {
      list->Item(c.Selected)->SetSelected(true);
      list->Item(c.Selected)->SetFocused(true);
    }
    SetForegroundWindow(form->Handle());
    list->SetFocus();
    PumpMessagesUntil([] { return true; });
    ASSERT_EQ(GetFocus(), list->Handle());
    RECT listArea;
    GetWindowRect(list->Handle(), &listArea);
    const TMenuLook look = WhileMenuOpen([&] { PressKeysAndRunTheLoop(c.Keys); }, {}, c.File, listArea);
    ASSERT_TRUE(look.Opened) << "no menu opened";
    EXPECT_TRUE(look.AllSkinned);
    EXPECT_EQ(look.Corners.size(), 1u);
    EXPECT_EQ(look.Entries, c.Selected >= 0 ? haveFile : noFile);
    POINT at = list->ClientToScreen(POINT{0, 0});
    if (c.Selected >= 0) {
      RECT r, client;
      ASSERT_TRUE(ListView_GetItemRect(list->Handle(), c.Selected, &r, LVIR_BOUNDS));
      GetClientRect(list->Handle(), &client);
      EXPECT_GE(r.top, client.top) << "the entry is in view";
      EXPECT_LE(r.bottom, client.bottom) << "the entry is in view";
      at = list->ClientToScreen(POINT{r.left, r.bottom});
    }
    EXPECT_EQ(look.First.left, at.x);
    EXPECT_EQ(look.First.top, at.y);
  }
}

TEST_F(SkinnedMenus, AnEditorsSystemMenuOpensSkinned) {
  auto* editor = new TfrmMp3Profile(Application);
  editor->Show();
  SetForegroundWindow(editor->Handle());
  ASSERT_TRUE(PumpMessagesUntil([&] { return SkinnedAndFinished(editor->Handle()); }));
  TSkinnerForm* f = SkinManager->FindForm(editor->Handle());
  RECT r;
  GetWindowRect(editor->Handle(), &r);
  const LPARAM at = MAKELPARAM(WORD(SHORT(r.left + 90)), WORD(SHORT(r.top + f->BorderTop / 2)));
  const TMenuLook look = WhileMenuOpen([&] { SendMessageA(editor->Handle(), WM_NCRBUTTONDOWN, HTCAPTION, at); },
                                       {VK_DOWN}, "skinned_editor_system_menu.bmp");
  editor->Free();
  ASSERT_TRUE(look.Opened);
  EXPECT_TRUE(look.AllSkinned);
  ASSERT_EQ(look.Corners.size(), 1u);
  EXPECT_EQ(look.Corners[0], FrameColour());
}

}  // namespace

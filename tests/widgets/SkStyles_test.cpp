// Styles and theme files of the skin-form pack: the built-in table, the style a new control takes,
// the theme file reader on generated files, the theme component, and the check-mark images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "Forms.h"
#include "SkButton.h"
#include "SkForm.h"
#include "SkBitmaps.h"
#include "SkPopupMenu.h"
#include "SkStyles.h"
#include "SkThemeFile.h"
#include "SkThemeMgr.h"
#include "TempDir.h"
#include "WidgetTestKit.h"

using namespace wtk;

namespace {

// Stores v at byte offset at in little-endian order, lowest byte first: 0x01020304 becomes 04 03
// 02 01. The caller must have already sized b to hold at + 4 bytes.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Opens the file in binary mode so that no byte of the generated theme data is translated. The
// stream is flushed and closed when f goes out of scope at the end of the function.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(SkStyles, BuiltInTableValues) {
  struct TCase {
    TskUIStyle Style;
    int Entry;
    TskThemeEntryKind Kind;
    int Value;
  };
  // The last four rows are out of range: FromThemeFile, style 9, entry 0 and entry 49. Each of
  // them reads back as an integer -1, so the valid entries here run from 1 to 48.
  const TCase cases[] = {
      {DeepBlue, 14, tkInteger, 0},          {WinXP, 16, tkColor, 0xC82C00},   {MacOS, 2, tkBoolean, 1},
      {BlueGlass, 13, tkInteger, 270},       {MacOS, 8, tkInteger, -2},        {Protein, 44, tkColor, 0xFFFFFF},
      {WinXP, 48, tkColor, 0xDEEBEF},        {BlueGlass, 6, tkBoolean, 1},     {FromThemeFile, 14, tkInteger, -1},
      {TskUIStyle(9), 14, tkInteger, -1},    {DeepBlue, 0, tkInteger, -1},     {DeepBlue, 49, tkInteger, -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.Style << " entry " << c.Entry);
    TskThemeEntry e = GetBuiltInThemeEntry(c.Style, c.Entry);
    EXPECT_EQ(e.Kind, c.Kind);
    EXPECT_EQ(e.Value, c.Value);
    // Each typed getter returns its own fallback when the entry has another kind: -1 for int, 0
    // for color and false for bool. For WinXP entry 16, a color, the int getter gives -1, the
    // color getter gives 0xC82C00 and the bool getter gives false.
    EXPECT_EQ(GetBuiltInThemeInt(c.Style, c.Entry), c.Kind == tkInteger ? c.Value : -1);
    EXPECT_EQ(GetBuiltInThemeColor(c.Style, c.Entry), c.Kind == tkColor ? c.Value : 0);
    EXPECT_EQ(GetBuiltInThemeBool(c.Style, c.Entry), c.Kind == tkBoolean && c.Value != 0);
  }
  EXPECT_EQ(ThemeEntryName(1), "ButtonImage");
  EXPECT_EQ(ThemeEntryName(48), "MenuMenuBarColor");
  EXPECT_EQ(GetBuiltInThemeEntry(Protein, 38).BitmapName, "MORE_SCROLLBUTTON");
  EXPECT_EQ(GetBuiltInThemeEntry(WinXP, 30).BitmapName, "WINXP_TRACKBAR_SLIDER_V");
  // A built-in entry may carry an empty BitmapName.
  EXPECT_EQ(GetBuiltInThemeEntry(WinXP, 43).BitmapName, "");
}

TEST(SkStyles, BuiltInButtonBitmapAndItsFrames) {
  for (TskUIStyle s : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
    SCOPED_TRACE(UIStyleNames()[s]);
    TBitmap whole, frame;
    GetBuiltInThemeBitmap(s, 1, &whole);
    EXPECT_EQ(whole.GetWidth(), 3 * 74);
    EXPECT_EQ(whole.GetHeight(), 21);
    // Frames count from 1. Frame 2 of 3 starts at x = 74, so its pixel (37, 10) is the whole
    // strip's pixel (111, 10).
    GetBuiltInThemeBitmap(s, 1, &frame, 2, 3);
    ASSERT_EQ(frame.GetWidth(), 74);
    EXPECT_EQ(frame.Canvas()->GetPixel(37, 10), whole.Canvas()->GetPixel(74 + 37, 10));
  }
  TBitmap none;
  GetBuiltInThemeBitmap(FromThemeFile, 1, &none);
  EXPECT_TRUE(none.Empty());
  GetBuiltInThemeBitmap(DeepBlue, 14, &none);  // an integer entry
  EXPECT_TRUE(none.Empty());
  // A null target bitmap is accepted without an exception.
  GetBuiltInThemeBitmap(DeepBlue, 1, nullptr);
  // Entry 45 names no built-in picture, so loading it throws rather than leaving the target empty.
  EXPECT_THROW(GetBuiltInThemeBitmap(DeepBlue, 45, &none), Exception);  // no built-in bitmap
}

// Every bitmap entry of every built-in style loads with the size its strip of frames has.
TEST(SkStyles, EveryBuiltInPictureLoadsWithItsSize) {
  struct TSize {
    int Entry, Width, Height, Frames;
  };
  // Indexed by the style's numeric value. For a style whose entry 9 is 4, the height is 2 * 4 + 18
  // = 26.
  const int titleHeight[] = {0, 26, 28, 22, 22, 30};  // twice the style's button top plus the 18-pixel buttons
  for (TskUIStyle s : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
    SCOPED_TRACE(UIStyleNames()[s]);
    int th = titleHeight[s];
    EXPECT_EQ(th, 2 * GetBuiltInThemeInt(s, 9) + 18);
    const TSize sizes[] = {{1, 222, 21, 3},   {3, 52, 13, 4},   {4, 52, 13, 4},    {5, 324, 18, 18}, {10, 8, th, 1},
                           {11, 8, th, 1},    {12, 8, th, 1},   {24, 20, 14, 2},   {28, 12, 5, 1},   {29, 33, 20, 3},
                           {30, 60, 11, 3},   {32, 192, 16, 12}, {33, 48, 16, 3},  {34, 52, 13, 4},  {38, 96, 16, 6},
                           {39, 72, 22, 3},   {40, 6, 4, 1},    {41, 30, 40, 3},   {42, 8, 40, 1}};
    int bitmaps = 0;
    // Counts the entries that are bitmaps with a name. Because this count must equal the row count
    // of sizes, a new built-in picture fails this test until it gets a row.
    for (int e = 1; e <= skThemeEntryCount; ++e) bitmaps += GetBuiltInThemeEntry(s, e).Kind == tkBitmap && !GetBuiltInThemeEntry(s, e).BitmapName.empty();
    EXPECT_EQ(bitmaps, int(std::size(sizes)));  // the table covers every built-in picture
    for (const TSize& z : sizes) {
      SCOPED_TRACE(ThemeEntryName(z.Entry));
      TBitmap whole, frame;
      ASSERT_NO_THROW(GetBuiltInThemeBitmap(s, z.Entry, &whole));
      EXPECT_EQ(whole.GetWidth(), z.Width);
      EXPECT_EQ(whole.GetHeight(), z.Height);
      GetBuiltInThemeBitmap(s, z.Entry, &frame, z.Frames, z.Frames);
      // A frame is the strip width divided by the frame count. Entry 5 gives 324 / 18 = 18 pixels.
      EXPECT_EQ(frame.GetWidth(), z.Width / z.Frames);
    }
  }
  // These pictures are loaded by name alone, not through a theme entry.
  for (const char* name : {"MENU_CHECKED", "MACOS_MENU_SELECT", "MACOS_MENU_BAR"}) {
    TBitmap b;
    ASSERT_NO_THROW(LoadSkinFormBitmap(name, &b)) << name;
    EXPECT_FALSE(b.Empty()) << name;
  }
  TBitmap check;
  LoadSkinFormBitmap("MENU_CHECKED", &check);
  EXPECT_EQ(check.GetWidth(), 16);
  EXPECT_EQ(check.Canvas()->GetPixel(0, 0), clWhite);
  EXPECT_EQ(check.Canvas()->GetPixel(4, 8), clBlack);
  TBitmap none;
  // An unknown picture name throws.
  EXPECT_THROW(LoadSkinFormBitmap("DEEPBLUE_NOTHING", &none), Exception);
}

TEST(SkStyles, DefaultUIStyleFollowsTheFormsFrame) {
  TComponent module(nullptr);
  // With no frame to follow, whether the owner is null, a plain component or a bare form, the
  // default is DeepBlue.
  EXPECT_EQ(DefaultUIStyleFor(nullptr), DeepBlue);
  EXPECT_EQ(DefaultUIStyleFor(&module), DeepBlue);
  TForm form(nullptr);
  EXPECT_EQ(DefaultUIStyleFor(&form), DeepBlue);
  // The form is passed to the constructor and also set as the parent. From then on the form's
  // default style follows this frame's UIStyle.
  auto* frame = new TskForm(&form);
  frame->SetParent(&form);
  frame->SetUIStyle(Protein);
  EXPECT_EQ(DefaultUIStyleFor(&form), Protein);
  TskImageButton b(&form);
  EXPECT_EQ(b.GetUIStyle(), FromThemeFile);  // the image button always reads FromThemeFile
  SetPropText(&b, "UIStyle", "MacOS");
  // Writing the property text does not change what the image button reports.
  EXPECT_EQ(GetPropText(&b, "UIStyle"), "FromThemeFile");
}

TEST(SkStyles, UseFileThemeOnlyForALoadedThemeFile) {
  TskUIStyle effective = MacOS;
  // Without a loaded theme, UseFileTheme returns false. A built-in style passes through to
  // effective, while FromThemeFile falls back to DeepBlue.
  EXPECT_FALSE(UseFileTheme(nullptr, WinXP, effective));
  EXPECT_EQ(effective, WinXP);
  EXPECT_FALSE(UseFileTheme(nullptr, FromThemeFile, effective));
  EXPECT_EQ(effective, DeepBlue);
  TskFileTheme theme(nullptr);
  // A theme component with no file loaded counts as no theme.
  EXPECT_FALSE(UseFileTheme(&theme, FromThemeFile, effective));
  EXPECT_EQ(effective, DeepBlue);

  TempDir dir;
  TskThemeFileWriter w;
  w.AddInt("FormBorderWidthInt", 4);
  WriteFile(dir / "t.theme", w.Bytes());
  theme.SetThemeFile(dir / "t.theme");
  ASSERT_TRUE(theme.IsLoaded());
  EXPECT_TRUE(UseFileTheme(&theme, FromThemeFile, effective));
  EXPECT_EQ(effective, FromThemeFile);
  // The file name FormBorderWidthInt maps to entry 17.
  EXPECT_EQ(theme.GetInt(17), 4);
}

TEST(SkThemeFile, ReaderReadsEveryKind) {
  TempDir dir;
  TBitmap* red = SolidBitmap(6, 3, clRed);
  TskThemeFileWriter w;
  w.Add("ButtonImage", tfBitmap, red->SaveToBytes());
  w.AddInt("FormRoundCornerInt", 13);
  // A color is written with AddInt, so colors and integers share one stored form.
  w.AddInt("FormBorderColor", 0xC82C00);
  w.AddInt("TitleBarButtonRightOffsetInt", -3);
  w.AddBool("ButtonTransparentBool", true);
  w.AddBool("TitleBarButtonTransparentBool", false);
  w.AddText("Author", "Orvane");
  delete red;
  std::string path = dir / "theme.skn";
  WriteFile(path, w.Bytes());

  ASSERT_TRUE(TskThemeFileReader::IsThemeFile(path));
  TskThemeFileReader r(path);
  // Seven entries, one for each Add call, whatever its kind.
  EXPECT_EQ(r.EntryCount(), 7u);
  EXPECT_EQ(r.GetInt("FormRoundCornerInt"), 13);
  EXPECT_EQ(r.GetInt("formroundcornerint"), 13);  // names match without regard to case
  EXPECT_EQ(r.GetInt("TitleBarButtonRightOffsetInt"), -3);
  EXPECT_EQ(r.GetInt("Missing"), -1);
  EXPECT_EQ(r.GetBool("ButtonTransparentBool"), 1);
  EXPECT_EQ(r.GetBool("TitleBarButtonTransparentBool"), 0);
  EXPECT_EQ(r.GetBool("Missing"), 0);
  EXPECT_EQ(r.GetText("Author"), "Orvane");
  ASSERT_NE(r.GetStream("ButtonImage"), nullptr);
  EXPECT_EQ(r.GetStream("Missing"), nullptr);

  TskFileTheme theme(nullptr);
  theme.SetThemeFile(path);
  ASSERT_TRUE(theme.IsLoaded());
  // Entries are matched by name. FormRoundCornerInt is entry 14, FormBorderColor is 16,
  // ButtonTransparentBool is 2 and TitleBarButtonTransparentBool is 6.
  EXPECT_EQ(theme.GetInt(14), 13);
  EXPECT_EQ(theme.GetColor(16), 0xC82C00);
  EXPECT_TRUE(theme.GetBool(2));
  EXPECT_FALSE(theme.GetBool(6));
  // A loaded file does not fall back to a built-in table for entries it lacks: the result is -1,
  // not a style's value.
  EXPECT_EQ(theme.GetInt(13), -1);  // an entry the file does not hold
  TBitmap bmp, frame;
  theme.GetBitmap(1, &bmp);
  EXPECT_EQ(bmp.GetWidth(), 6);
  EXPECT_EQ(bmp.Canvas()->GetPixel(2, 1), clRed);
  // Frame 2 of 3 of the 6-pixel-wide image is 6 / 3 = 2 pixels wide.
  theme.GetFrame(1, &frame, 2, 3);
  EXPECT_EQ(frame.GetWidth(), 2);
  TBitmap untouched;
  theme.GetBitmap(3, &untouched);  // not in the file: stays as it was
  EXPECT_TRUE(untouched.Empty());
}

TEST(SkThemeFile, ChainEndingAtTheFirstRecordHoldsNothing) {
  TempDir dir;
  // A writer with no entries still writes a header, and its record chain ends at once.
  WriteFile(dir / "empty.skn", TskThemeFileWriter().Bytes());
  TskThemeFileReader r(dir / "empty.skn");
  EXPECT_EQ(r.EntryCount(), 0u);
}

TEST(SkThemeFile, DamagedFilesYieldWhatCanBeRead) {
  TempDir dir;
  TskThemeFileWriter w;
  w.AddInt("A", 1);
  w.AddInt("B", 2);
  std::vector<uint8_t> good = w.Bytes();
  struct TCase {
    const char* Name;
    std::function<void(std::vector<uint8_t>&)> Damage;
    size_t Entries;
  };
  // The header is 24 bytes, the first record 77 bytes and the first record's integer data 4 bytes,
  // so the second record starts at 105. The cases poke the header's field at 12 and its first
  // record offset at 20. Within a record at 24 they poke the data offset at 65, the data size at
  // 69 and the next record offset at 73.
  const size_t second = 24 + 77 + 4;  // header, first record and its data
  const TCase cases[] = {
      {"cut inside the second record", [&](std::vector<uint8_t>& b) { b.resize(second + 30); }, 1},
      {"first record offset beyond the end", [](std::vector<uint8_t>& b) { b[20] = 0xFF; b[21] = 0xFF; }, 0},
      {"chain pointing back to itself", [](std::vector<uint8_t>& b) { b[24 + 73] = 24; b[24 + 74] = 0; }, 1},
      {"data offset beyond the end", [](std::vector<uint8_t>& b) { b[24 + 65 + 2] = 0x7F; }, 1},
      {"header shorter than its fields", [](std::vector<uint8_t>& b) { b[12] = 8; }, 0},
      // Offsets and sizes whose sum wraps past 4 GB in 32-bit arithmetic to a small number.
      {"record offset that wraps", [](std::vector<uint8_t>& b) { Put32(b, 20, 0xFFFFFFF0u); }, 0},
      {"data offset and size that wrap",
       [](std::vector<uint8_t>& b) { Put32(b, 24 + 65, 0x80000000u); Put32(b, 24 + 69, 0x80000010u); }, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<uint8_t> bytes = good;
    c.Damage(bytes);
    WriteFile(dir / "d.skn", bytes);
    TskThemeFileReader r(dir / "d.skn");
    // Cutting at 105 + 30 = 135 leaves only the first record whole, so one entry is read. In the
    // last case 0x80000000 + 0x80000010 wraps to 0x10 in 32 bits, yet only the first record
    // survives.
    EXPECT_EQ(r.EntryCount(), c.Entries);
  }
}

TEST(SkThemeFile, MagicIsSkPackTbPaddedWithZeros) {
  TempDir dir;
  std::vector<uint8_t> body = TskThemeFileWriter().Bytes();
  // The magic fills the first 12 bytes: the text followed by zero bytes.
  EXPECT_EQ(std::string(body.begin(), body.begin() + 12), std::string("SkPack_TB\0\0\0", 12));
  struct TCase {
    const char* Magic;  // the first 12 bytes, zero-padded
    bool Theme;
  } const cases[] = {
      {"SkPack_TB", true},   {"XySkPack_TB", false}, {"SkPack_T", false},
      {"SkPack_TBX", false}, {"skpack_tb", false},  {"", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Magic);
    std::vector<uint8_t> bytes = body;
    // The 12 magic bytes are zeroed before each case's text is copied in, so shorter texts end in
    // zeros. A longer text such as XySkPack_TB still fits within the field.
    std::fill(bytes.begin(), bytes.begin() + 12, 0);
    std::copy(c.Magic, c.Magic + strlen(c.Magic), bytes.begin());
    WriteFile(dir / "m.skn", bytes);
    EXPECT_EQ(TskThemeFileReader::IsThemeFile(dir / "m.skn"), c.Theme);
  }
  // Only the text up to the first zero byte counts: what follows it in the 12 bytes is not compared.
  std::vector<uint8_t> bytes = body;
  // Byte 10 lies after the terminating zero at byte 9.
  bytes[10] = 'Z';
  WriteFile(dir / "m.skn", bytes);
  EXPECT_TRUE(TskThemeFileReader::IsThemeFile(dir / "m.skn"));
  // A file shorter than the magic is no theme file.
  WriteFile(dir / "m.skn", std::vector<uint8_t>(body.begin(), body.begin() + 9));
  EXPECT_FALSE(TskThemeFileReader::IsThemeFile(dir / "m.skn"));
}

TEST(SkThemeFile, ThemeFileSetterRules) {
  TempDir dir;
  TskThemeFileWriter w;
  w.AddInt("FormBorderWidthInt", 3);
  WriteFile(dir / "good.skn", w.Bytes());
  std::vector<uint8_t> bad = w.Bytes();
  bad[0] = 'X';
  WriteFile(dir / "bad.skn", bad);
  EXPECT_FALSE(TskThemeFileReader::IsThemeFile(dir / "bad.skn"));
  EXPECT_FALSE(TskThemeFileReader::IsThemeFile(dir / "missing.skn"));

  TskFileTheme theme(nullptr);
  theme.SetThemeFile(dir / "good.skn");
  EXPECT_EQ(theme.GetThemeFile(), dir / "good.skn");
  // A path that cannot be found leaves the current file and its values in place.
  theme.SetThemeFile(dir / "missing.skn");  // found nowhere: ignored
  EXPECT_EQ(theme.GetThemeFile(), dir / "good.skn");
  // An existing file with a wrong magic throws. The earlier file stays loaded, as the following
  // checks confirm.
  EXPECT_THROW(theme.SetThemeFile(dir / "bad.skn"), Exception);
  EXPECT_EQ(theme.GetThemeFile(), dir / "good.skn");
  EXPECT_EQ(theme.GetInt(17), 3);
}

TEST(SkThemeFile, ButtonsUsingTheThemeReadItAgainAndForgetItWhenItGoes) {
  TempDir dir;
  TskThemeFileWriter w;
  w.AddInt("FormBorderWidthInt", 3);
  WriteFile(dir / "good.skn", w.Bytes());
  TForm form(nullptr);
  auto* theme = new TskFileTheme(&form);
  auto* button = new TskImageButton(&form);
  // The button is linked before the file is set. The check below shows the link survives the theme
  // reading its file.
  button->SetFileTheme(theme);
  theme->SetThemeFile(dir / "good.skn");
  EXPECT_EQ(button->GetFileTheme(), theme);
  // Deleting the theme clears the button's reference to it.
  delete theme;
  EXPECT_EQ(button->GetFileTheme(), nullptr);
}

TEST(SkPopupMenu, StartUpMadeTheCheckMarkImages) {
  TImageList* list = SkMenuCheckedImages();
  ASSERT_NE(list, nullptr);
  // Start-up has already built the list, holding one check-mark image 16 pixels wide.
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetWidth(), 16);
}

}  // namespace

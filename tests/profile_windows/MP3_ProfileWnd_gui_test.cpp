// The MP3 profile editor: a new profile, load -> save over a table of records, the MP3 page's slider
// rules, the language of the caption, and the window shown modally: Close keeps the record, Save checks
// the time edit that has the focus first, Enter in the duration edit reformats it before closing.
#include "MP3_ProfileWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EditorTestKit.h"
#include "Settings.h"
#include "Strings.h"

namespace {

// SetUp and TearDown both reset the language texts because several tests assign IDS_ strings,
// which outlive the form; TearDown frees whatever form holds, so a test that frees a form itself
// sets form to nullptr.
class Mp3Editor : public ::testing::Test {
protected:
  TfrmMp3Profile* form = nullptr;

  void SetUp() override {
    ResetEditorTexts();
    ResetMp3Settings();
  }
  void TearDown() override {
    if (form) form->Free();
    ResetEditorTexts();
  }
  // Outside a modal run the window is never shown, so Open calls FormShow itself after
  // LoadSettings, in that order, to run the rules that showing the window runs.
  TfrmMp3Profile* Open() {
    form = new TfrmMp3Profile(Application);
    form->LoadSettings();
    form->FormShow(form);  // what showing the window runs
    return form;
  }
  TTrackBar* Slider() { return form->AudioMp3->TrackBarAudioBitrate; }
  std::string BitrateLabel() { return form->AudioMp3->LabelAudioBitrate->GetCaption(); }
};

// Every field of the record as the profile file would hold it.
std::vector<std::string> RecordTexts() {
  // Joining each key with its text gives a list whose comparison names the differing field when it
  // fails.
  TSettingsFields& f = OutputFormatInfo(ofMp3).Fields();
  std::vector<std::string> texts;
  for (size_t i = 0; i < f.Count(); ++i) texts.push_back(std::string(f.Key(i)) + "=" + f.Text(i));
  return texts;
}

}  // namespace

TEST_F(Mp3Editor, NewProfileOpensWithTheDefaults) {
  Open();
  EXPECT_EQ(form->GetCaption(), "MP3 Profile Editor");
  EXPECT_EQ(form->EditDescription->GetText(), "No Description");
  EXPECT_FALSE(form->TimeControl->CheckBoxEnableTimeControl->GetChecked());
  EXPECT_FALSE(form->TimeControl->EditStartTime->GetEnabled());
  EXPECT_EQ(form->TimeControl->EditEndTime->GetText(), "0:00:00.000");
  EXPECT_EQ(form->AudioCodec->List->GetItems(), std::vector<std::string>{"Mp3"});
  EXPECT_EQ(form->AudioCodec->List->GetItemIndex(), 0);
  EXPECT_EQ(form->AudioMp3->ComboBoxSampleRate->GetItemIndex(), 2);
  EXPECT_EQ(form->AudioMp3->ComboBoxAudioChannels->GetItems(), (std::vector<std::string>{"1 (mono)", "2 (stereo)"}));
  EXPECT_EQ(form->AudioMp3->ComboBoxAudioChannels->GetItemIndex(), 1);
  EXPECT_FALSE(form->AudioMp3->CheckBoxAutoSetAudioBitrate->GetChecked());
  EXPECT_EQ(Slider()->GetMax(), 12);
  EXPECT_EQ(Slider()->GetPosition(), 7);
  EXPECT_EQ(BitrateLabel(), "128");
  EXPECT_EQ(form->AudioMp3->Header->GetCaption(), "Mp3 format properties");
  EXPECT_EQ(form->PageControlOptions->GetActivePageIndex(), 0);
  EXPECT_FALSE(form->AudioMp3->Header->GetParent() == nullptr);
}

// Load, show and save give back what the profile held, except where the window cannot show a value.
TEST_F(Mp3Editor, LoadShowSaveTable) {
  // The first eight members are loaded into the record; the three Saved members are what
  // SaveSettings must write back for preset, sample rate and channels.
  struct TCase {
    bool Auto;
    int Preset, SampleRate, Channels;
    bool Time;
    const char *Start, *Duration, *Description;
    int SavedPreset, SavedSampleRate, SavedChannels;
  };
  // Rows with a value the window cannot show: 320 at index 0 (22050 Hz) and 192 at index 1 save
  // 160, the top of their range; 100 and 40 have no entry and save 64, the value at position 4;
  // sample rate 9 and channels 7 have no list item and save 255.
  const TCase cases[] = {
      {false, 128, 2, 1, false, "0:00:00.000", "0:00:00.000", "No Description", 128, 2, 1},
      {true, 320, 3, 0, true, "0:00:05", "1:00", "Loud", 320, 3, 0},           // stored texts kept as typed
      {false, 320, 0, 1, false, "0:00:00.000", "0:00:00.000", "Low rate", 160, 0, 1},  // 22050 Hz: up to 160
      {false, 192, 1, 1, false, "0:00:00.000", "0:00:00.000", "", 160, 1, 1},
      {false, 100, 2, 1, false, "0:00:00.000", "0:00:00.000", "x", 64, 2, 1},  // no entry: position 4
      {false, 40, 2, 0, false, "0:00:00.000", "0:00:00.000", "x", 64, 2, 0},
      {false, 32, 3, 1, true, "1:00:00.000", "200:00:00.000", "long", 32, 3, 1},
      {true, 160, 9, 1, false, "0:00:00.000", "0:00:00.000", "bad rate", 160, 255, 1},  // no such item
      {false, 256, 2, 7, false, "0:00:00.000", "0:00:00.000", "bad channels", 256, 2, 255},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Description) + " preset " + IntToStr(c.Preset));
    ResetMp3Settings();
    Mp3Settings.Description = c.Description;
    Mp3Settings.EnableTimeControl = c.Time;
    Mp3Settings.StartTime = c.Start;
    Mp3Settings.Duration = c.Duration;
    Mp3Settings.AudioBitRateUseAutoSetMp3 = c.Auto;
    Mp3Settings.AudioBitRatePresetMp3 = c.Preset;
    Mp3Settings.AudioSampleRateMp3 = uint8_t(c.SampleRate);
    Mp3Settings.AudioChannelsMp3 = uint8_t(c.Channels);
    // Only the three fields the window may change are overwritten in the expectation; every other
    // field must come back as loaded.
    TMp3Settings expected = Mp3Settings;
    expected.AudioBitRatePresetMp3 = c.SavedPreset;
    expected.AudioSampleRateMp3 = uint8_t(c.SavedSampleRate);
    expected.AudioChannelsMp3 = uint8_t(c.SavedChannels);
    Open();
    // The record is reset and its description changed before saving, so each field compared must
    // come from the window and not from what the record still held.
    ResetMp3Settings();
    Mp3Settings.Description = "overwritten";
    form->SaveSettings();
    std::vector<std::string> saved = RecordTexts();
    // The expectation is put into the record only so that RecordTexts formats it the same way as
    // the saved record.
    Mp3Settings = expected;
    EXPECT_EQ(saved, RecordTexts());
    // Set to nullptr after freeing so that TearDown does not free this form again.
    form->Free();
    form = nullptr;
  }
}

// At the default index 2 (44100 Hz), 192 sits at position 9; index 0 caps the range at 8, so the
// slider drops to 8, which reads 160.
TEST_F(Mp3Editor, LowerSampleRateMovesTheSliderIntoItsRange) {
  Mp3Settings.AudioBitRatePresetMp3 = 192;
  Open();
  ASSERT_EQ(Slider()->GetPosition(), 9);
  form->AudioMp3->ComboBoxSampleRate->SetItemIndex(0);
  form->AudioMp3->UpdateAudioBitrateRange();  // the list's change handler
  EXPECT_EQ(Slider()->GetMax(), 8);
  EXPECT_EQ(Slider()->GetPosition(), 8);
  EXPECT_EQ(BitrateLabel(), "160");
  form->SaveSettings();
  EXPECT_EQ(Mp3Settings.AudioBitRatePresetMp3, 160);
  // Back to 44100: the range widens, the slider stays.
  form->AudioMp3->ComboBoxSampleRate->SetItemIndex(2);
  form->AudioMp3->UpdateAudioBitrateRange();
  EXPECT_EQ(Slider()->GetMax(), 12);
  EXPECT_EQ(Slider()->GetPosition(), 8);
}

// 224 sits at position 10; turning auto on disables the slider and its five labels but leaves the
// check box and sample-rate list usable, and the saved preset is still the slider's 224.
TEST_F(Mp3Editor, AutoBitrateDisablesTheSliderButItsValueIsSaved) {
  Mp3Settings.AudioBitRatePresetMp3 = 224;
  Open();
  form->AudioMp3->CheckBoxAutoSetAudioBitrate->SetChecked(true);  // runs its click binding
  TAudioPageGroup* p = form->AudioMp3;
  for (TControl* c : std::initializer_list<TControl*>{p->TrackBarAudioBitrate, p->LabelAudioBitrate, p->labKbps,
                                                     p->LabelCurrentAudioBitrate, p->LabelAudioSmall, p->LabelAudioLarge})
    EXPECT_FALSE(c->GetEnabled()) << c->GetName();
  EXPECT_TRUE(p->CheckBoxAutoSetAudioBitrate->GetEnabled());
  EXPECT_TRUE(p->ComboBoxSampleRate->GetEnabled());
  EXPECT_EQ(Slider()->GetPosition(), 10);
  form->SaveSettings();
  EXPECT_TRUE(Mp3Settings.AudioBitRateUseAutoSetMp3);
  EXPECT_EQ(Mp3Settings.AudioBitRatePresetMp3, 224);
  form->AudioMp3->CheckBoxAutoSetAudioBitrate->SetChecked(false);
  EXPECT_TRUE(Slider()->GetEnabled());
}

// The label is the table entry passed through IDS_BITTATE_FORMAT, so the pattern "%s!" appends "!"
// at each of the 12 positions.
TEST_F(Mp3Editor, TheBitrateLabelFollowsTheSliderThroughTheLanguagePattern) {
  IDS_BITTATE_FORMAT = "%s!";
  Open();
  for (int position = 1; position <= 12; ++position) {
    Slider()->SetPosition(position);
    EXPECT_EQ(BitrateLabel(), std::string(AudioBitRatesMp3.Entry(position)) + "!");
  }
}

TEST_F(Mp3Editor, CaptionsFollowTheLanguageTexts) {
  struct TCase {
    const char *Pattern, *FormatName, *Expected;
  };
  // The format name replaces %s in the pattern; a pattern without %s, as in the last row, is used
  // unchanged.
  const TCase cases[] = {{"%s Profile Editor", "MP3", "MP3 Profile Editor"},
                         {"Profil-Editor: %s", "MP3", "Profil-Editor: MP3"},
                         {"Editor %s", "Mp3-Format", "Editor Mp3-Format"},
                         {"Editor", "MP3", "Editor"}};
  for (const TCase& c : cases) {
    IDS_PROFILE_FORM_ProfileEditor = c.Pattern;
    IDS_PROFILE_LABEL_MP3 = c.FormatName;
    IDS_PROFILE_BUTTON_Save = "Sichern";
    Open();
    EXPECT_EQ(form->GetCaption(), c.Expected);
    EXPECT_EQ(form->btnSave->GetCaption(), "Sichern");
    form->Free();
    form = nullptr;
  }
  // The page header puts the page name into its own pattern, and the codec list's single item is
  // that page name too.
  IDS_PROFILE_LABEL_FormatProperties = "Eigenschaften: %s";
  IDS_PROFILE_PAGECONTROL_Mp3 = "MPEG-3";
  Open();
  EXPECT_EQ(form->AudioMp3->Header->GetCaption(), "Eigenschaften: MPEG-3");
  EXPECT_EQ(form->AudioCodec->List->GetItems(), std::vector<std::string>{"MPEG-3"});
}

TEST_F(Mp3Editor, TheCodecPageShowsWithoutATab) {
  Open();
  TPageControl* pages = form->AudioCodec->Pages;
  ASSERT_EQ(pages->PageCount(), 1);
  EXPECT_FALSE(pages->Pages(0)->GetTabVisible());
  EXPECT_EQ(pages->GetActivePageIndex(), 0);
}

// ---- shown modally ----

class Mp3EditorShown : public Mp3Editor {
protected:
  // Unlike Open, Run does not call FormShow, since ShowModal shows the window; the script is built
  // before ShowModal and stays alive until it returns, and Run passes back its modal result.
  int Run(std::vector<std::function<void()>> steps) {
    form = new TfrmMp3Profile(Application);
    form->LoadSettings();
    etk::TModalScript script(std::move(steps));
    return form->ShowModal();
  }
  TTimeControlGroup* Time() { return form->TimeControl; }
};

// Both ways out are tried, the Close button and a WM_CLOSE posted to the window; after edits to
// the description, slider and time control, the record must still equal the snapshot taken before.
TEST_F(Mp3EditorShown, CloseLeavesTheRecordUnchangedEvenAfterEdits) {
  Mp3Settings.Description = "kept";
  Mp3Settings.AudioBitRatePresetMp3 = 256;
  const std::vector<std::string> before = RecordTexts();
  for (bool closeBox : {false, true}) {
    int result = Run({[&] {
                        form->EditDescription->SetText("changed");
                        form->AudioMp3->TrackBarAudioBitrate->SetPosition(2);
                        form->TimeControl->CheckBoxEnableTimeControl->SetChecked(true);
                      },
                      [&] {
                        if (closeBox)
                          PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
                        else
                          form->btnClose->Click();
                      }});
    EXPECT_NE(result, mrOk);
    EXPECT_EQ(RecordTexts(), before);
    form->Free();
    form = nullptr;
  }
}

// Focusing the edit stores its text; Save then puts 0:00:10.000 back over the letters before
// closing with mrOk, so the saved start time is the stored one and the duration is untouched.
TEST_F(Mp3EditorShown, SaveWithLettersInTheStartTimeRestoresItsPreviousTextFirst) {
  Mp3Settings.EnableTimeControl = true;
  Mp3Settings.StartTime = "0:00:10.000";
  Mp3Settings.Duration = "0:00:50.000";
  int result = Run({[&] {
                      Time()->EditStartTime->SetFocus();  // remembers 0:00:10.000
                      Time()->EditStartTime->SetText("abc");
                    },
                    [&] { form->btnSave->Click(); }});
  ASSERT_EQ(result, mrOk);
  EXPECT_EQ(Time()->EditStartTime->GetText(), "0:00:10.000");
  form->SaveSettings();
  EXPECT_EQ(Mp3Settings.StartTime, "0:00:10.000");
  EXPECT_EQ(Mp3Settings.Duration, "0:00:50.000");
}

// "1:00" is read as one minute and written as 0:01:00.000; the end time is start plus duration,
// 0:00:30 + 0:01:00 = 0:01:30.000, and Enter also closes the window with mrOk.
TEST_F(Mp3EditorShown, EnterInTheDurationEditReformatsItBeforeTheWindowCloses) {
  Mp3Settings.EnableTimeControl = true;
  Mp3Settings.StartTime = "0:00:30.000";
  int result = Run({[&] {
                      Time()->EditDuration->SetFocus();
                      Time()->EditDuration->SetText("1:00");
                    },
                    [&] { etk::PressKey(Time()->EditDuration->Handle(), VK_RETURN); }});
  ASSERT_EQ(result, mrOk);
  EXPECT_EQ(Time()->EditDuration->GetText(), "0:01:00.000");
  EXPECT_EQ(Time()->EditEndTime->GetText(), "0:01:30.000");
  form->SaveSettings();
  EXPECT_EQ(Mp3Settings.Duration, "0:01:00.000");
}

// The values are read inside the modal run: the time control is on, so the start edit is enabled,
// and 320 at index 0 is held at position 8, the top of the 22050 Hz range.
TEST_F(Mp3EditorShown, ShowingRunsTheRulesOnce) {
  Mp3Settings.EnableTimeControl = true;
  Mp3Settings.AudioBitRatePresetMp3 = 320;
  Mp3Settings.AudioSampleRateMp3 = 0;
  bool enabled = false;
  int position = 0;
  int result = Run({[&] {
    enabled = Time()->EditStartTime->GetEnabled();
    position = form->AudioMp3->TrackBarAudioBitrate->GetPosition();
    form->btnClose->Click();
  }});
  EXPECT_EQ(result, mrCancel);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(position, 8);
}

// Tab walks through the window; each time edit it enters shows its whole text selected, as the spin
// edits do, so that typing replaces the time.
TEST_F(Mp3EditorShown, TabIntoATimeEditSelectsItsWholeText) {
  Mp3Settings.EnableTimeControl = true;
  Mp3Settings.StartTime = "0:00:10.000";
  Mp3Settings.Duration = "0:00:50.000";
  // Each time edit is recorded only the first time focus reaches it; lengths holds its text length
  // at that moment.
  std::map<std::string, std::pair<int, int>> selections;  // per time edit entered: its selection
  std::map<std::string, int> lengths;
  int result = Run({[&] { form->EditDescription->SetFocus(); },
                    [&] {
                      // Up to 60 Tab presses are posted to whichever window has the focus, each
                      // followed by ProcessMessages so that the focus has moved before the edits
                      // are checked.
                      for (int i = 0; i < 60 && selections.size() < 3; ++i) {
                        PostMessageA(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
                        Application->ProcessMessages();
                        for (TFcEdit* e : {Time()->EditStartTime, Time()->EditEndTime, Time()->EditDuration})
                          if (e->Focused() && !selections.count(e->GetName())) {
                            // The start values 1 and 0 fail the checks below, so an EM_GETSEL that
                            // wrote nothing shows as a failure.
                            DWORD from = 1, to = 0;
                            SendMessageA(e->Handle(), EM_GETSEL, WPARAM(&from), LPARAM(&to));
                            selections[e->GetName()] = {int(from), int(to)};
                            lengths[e->GetName()] = int(e->GetText().size());
                          }
                      }
                      form->btnClose->Click();
                    }});
  EXPECT_EQ(result, mrCancel);
  ASSERT_EQ(selections.size(), 3u) << "Tab reaches the three time edits";
  for (const auto& s : selections) {
    EXPECT_EQ(s.second.first, 0) << s.first;
    EXPECT_EQ(s.second.second, lengths[s.first]) << s.first;
    // A length above zero keeps an empty edit, whose selection 0..0 would trivially cover its
    // whole text, from passing.
    EXPECT_GT(lengths[s.first], 0) << s.first;
  }
}

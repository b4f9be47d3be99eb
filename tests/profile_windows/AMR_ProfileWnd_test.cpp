// The AMR profile editor: a new profile, load -> save over a table of records (both pages whichever
// codec is chosen), the fixed slider ranges and the page that follows the codec list.
#include "AMR_ProfileWnd.h"

#include "AudioEditorKit.h"
#include "Settings.h"

namespace {

// SetUp resets the language texts and the AMR record, TearDown frees the one form a test opened;
// ChooseCodec sets the codec list's index and then runs its OnChange as a user's choice would.
class AmrEditor : public ::testing::Test {
protected:
  TfrmAmrProfile* form = nullptr;
  void SetUp() override {
    ResetEditorTexts();
    ResetAmrSettings();
  }
  void TearDown() override {
    if (form) form->Free();
  }
  void ChooseCodec(int index) {
    form->AudioCodec->List->SetItemIndex(index);
    form->AudioCodec->List->OnChange(form->AudioCodec->List);
  }
};

}  // namespace

TEST_F(AmrEditor, NewProfileOpensWithTheDefaults) {
  form = aek::OpenEditor<TfrmAmrProfile>();
  EXPECT_EQ(form->GetCaption(), "AMR Profile Editor");
  EXPECT_EQ(form->AudioCodec->List->GetItems(), (std::vector<std::string>{"AMR Narrow-Band", "AMR Wide-Band"}));
  // A new profile opens on the narrow-band page, index 0.
  EXPECT_EQ(form->AudioCodec->Pages->GetActivePageIndex(), 0);
  struct TCase {
    TAudioPageGroup* Page;
    const char *HeaderName, *Header, *SampleRate;
    int Max, Position;
    const char* Label;
  };
  // Both pages open labelled 13 at different positions (6 of 6 narrow, 3 of 7 wide), because each
  // page has its own bit-rate table.
  const TCase cases[] = {
      {form->AudioArmnb, "labArmNB", "AMR Narrow-Band format properties", "8000", 6, 6, "13"},
      {form->AudioArmwb, "labArmwb", "AMR Wide-Band format properties", "16000", 7, 3, "13"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.HeaderName);
    EXPECT_EQ(c.Page->Header->GetName(), c.HeaderName);
    EXPECT_EQ(c.Page->Header->GetCaption(), c.Header);
    EXPECT_EQ(c.Page->ComboBoxSampleRate->GetItems(), std::vector<std::string>{c.SampleRate});
    EXPECT_EQ(c.Page->ComboBoxSampleRate->GetItemIndex(), 0);
    EXPECT_EQ(c.Page->ComboBoxAudioChannels->GetItems(), (std::vector<std::string>{"1 (mono)", "2 (stereo)"}));
    EXPECT_EQ(c.Page->ComboBoxAudioChannels->GetItemIndex(), 0);
    EXPECT_EQ(c.Page->TrackBarAudioBitrate->GetMin(), 1);
    EXPECT_EQ(c.Page->TrackBarAudioBitrate->GetMax(), c.Max);
    EXPECT_EQ(c.Page->TrackBarAudioBitrate->GetPosition(), c.Position);
    EXPECT_EQ(c.Page->LabelAudioBitrate->GetCaption(), c.Label);
  }
}

// Rows give the loaded fields and the fields saved differently; presets found in neither table
// open at position 4, which saves 11 on the narrow and 16 on the wide page, and indices past a
// list save as 255.
TEST_F(AmrEditor, LoadShowSaveTable) {
  aek::CheckRoundTrips<TfrmAmrProfile>(
      ofAmr, {
                 {"defaults", {}, {}},
                 {"every field changed, wide band chosen",
                  {{"Description", "Phone"}, {"EnableTimeControl", "1"}, {"Duration", "0:00:30.000"},
                   {"StartTime", "1:00:00.000"}, {"AudioCodec", "1"}, {"AudioBitRateUseAutoSetArmnb", "1"},
                   {"AudioBitRatePresetArmnb", "8"}, {"AudioChannelsArmnb", "1"}, {"AudioBitRateUseAutoSetArmwb", "1"},
                   {"AudioBitRatePresetArmwb", "24"}, {"AudioChannelsArmwb", "1"}},
                  {}},
                 {"no entries open at position 4",
                  {{"AudioBitRatePresetArmnb", "14"}, {"AudioBitRatePresetArmwb", "8"}},
                  {{"AudioBitRatePresetArmnb", "11"}, {"AudioBitRatePresetArmwb", "16"}}},
                 {"no such codec, rates or channels",
                  {{"AudioCodec", "2"}, {"AudioSampleRateArmnb", "1"}, {"AudioSampleRateArmwb", "3"},
                   {"AudioChannelsArmwb", "2"}},
                  {{"AudioCodec", "255"}, {"AudioSampleRateArmnb", "255"}, {"AudioSampleRateArmwb", "255"},
                   {"AudioChannelsArmwb", "255"}}},
             });
}

// No page shows a tab, so the codec list is the only way between the pages.
TEST_F(AmrEditor, AProfileOfTheWideBandOpensOnItsPage) {
  AmrSettings.AudioCodec = 1;
  form = aek::OpenEditor<TfrmAmrProfile>();
  EXPECT_EQ(form->AudioCodec->Pages->GetActivePageIndex(), 1);
  for (int i = 0; i < form->AudioCodec->Pages->PageCount(); ++i)
    EXPECT_FALSE(form->AudioCodec->Pages->Pages(i)->GetTabVisible()) << i;
}

// Choosing the other codec shows its page at once; switching and back loses nothing on either page.
TEST_F(AmrEditor, SwitchingTheCodecShowsItsPageAndKeepsBoth) {
  // Position 2 on the narrow page saves 9 and position 7 on the wide page saves 24; both values
  // survive the switches because each page keeps its own slider.
  form = aek::OpenEditor<TfrmAmrProfile>();
  form->AudioArmnb->TrackBarAudioBitrate->SetPosition(2);
  ChooseCodec(1);
  EXPECT_EQ(form->AudioCodec->Pages->GetActivePageIndex(), 1);
  form->AudioArmwb->TrackBarAudioBitrate->SetPosition(7);
  ChooseCodec(0);
  EXPECT_EQ(form->AudioCodec->Pages->GetActivePageIndex(), 0);
  ChooseCodec(1);
  form->SaveSettings();
  EXPECT_EQ(AmrSettings.AudioCodec, 1);
  EXPECT_EQ(AmrSettings.AudioBitRatePresetArmnb, 9);
  EXPECT_EQ(AmrSettings.AudioBitRatePresetArmwb, 24);
}

// For every position of each page's table, the label shows Entry(position) and a save writes
// Value(position) into that page's preset field; saving inside the loop checks each position, not
// just the last.
TEST_F(AmrEditor, EveryEntryIsReachable) {
  form = aek::OpenEditor<TfrmAmrProfile>();
  for (TAudioPageGroup* p : {form->AudioArmnb, form->AudioArmwb}) {
    const TBitRateTable& t = *p->Page().BitRates;
    for (int position = 1; position <= t.Count(); ++position) {
      p->TrackBarAudioBitrate->SetPosition(position);
      EXPECT_EQ(p->LabelAudioBitrate->GetCaption(), t.Entry(position));
      form->SaveSettings();
      EXPECT_EQ(p == form->AudioArmnb ? AmrSettings.AudioBitRatePresetArmnb : AmrSettings.AudioBitRatePresetArmwb,
                t.Value(position));
    }
  }
}

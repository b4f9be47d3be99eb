// The AC3 profile editor: a new profile, load -> save over a table of records, and the six-channel rule
// (the fixed 48000 group in front, the slider at 112..448 kbit/s), also when the covered sample-rate
// list is changed from the keyboard.
#include "AC3_ProfileWnd.h"

#include <algorithm>

#include "AudioEditorKit.h"
#include "Settings.h"

namespace {

// Each test opens at most one editor into form, which TearDown frees; SetUp resets the language
// texts and the AC3 record first so that no test sees another's changes.
class Ac3Editor : public ::testing::Test {
protected:
  TfrmAc3Profile* form = nullptr;
  void SetUp() override {
    ResetEditorTexts();
    ResetAc3Settings();
  }
  void TearDown() override {
    if (form) form->Free();
  }
  TAudioPageGroup* Page() { return form->AudioAC3; }
  TTrackBar* Slider() { return Page()->TrackBarAudioBitrate; }
  // The handlers the layout bound to the lists, as a user's choice runs them.
  void ChooseChannels(int index) {
    Page()->ComboBoxAudioChannels->SetItemIndex(index);
    Page()->ComboBoxAudioChannels->OnChange(Page()->ComboBoxAudioChannels);
  }
  void ChooseSampleRate(int index) {
    Page()->ComboBoxSampleRate->SetItemIndex(index);
    Page()->ComboBoxSampleRate->OnChange(Page()->ComboBoxSampleRate);
  }
  // The later of the two group boxes in their parent's control list is taken as the one in front,
  // so true means the six-channel group covers the ordinary sample-rate group.
  bool SixChannelGroupInFront() {
    const auto& order = Page()->GroupBoxSampleRate->GetParent()->ControlList();
    auto at = [&](TControl* c) { return std::find(order.begin(), order.end(), c) - order.begin(); };
    // std::find yields the end for a box missing from the list, so such a box counts as the list's
    // size.
    return at(Page()->GroupBoxSampleRate6Channels) > at(Page()->GroupBoxSampleRate);
  }
};

}  // namespace

// The stereo default gives the slider 2..14 rather than the six-channel 6..14, and position 13
// reads 384.
TEST_F(Ac3Editor, NewProfileOpensWithTheDefaults) {
  form = aek::OpenEditor<TfrmAc3Profile>();
  EXPECT_EQ(form->GetCaption(), "AC3 Profile Editor");
  EXPECT_EQ(form->AudioCodec->List->GetItems(), std::vector<std::string>{"AC3"});
  EXPECT_EQ(Page()->Header->GetCaption(), "AC3 format properties");
  EXPECT_EQ(Page()->ComboBoxAudioChannels->GetItems(),
            (std::vector<std::string>{"1 (mono)", "2 (stereo)", "6 (5.1 AC3 48000 Hz)"}));
  EXPECT_EQ(Page()->ComboBoxAudioChannels->GetItemIndex(), 1);
  EXPECT_EQ(Page()->ComboBoxSampleRate->GetItemIndex(), 3);
  EXPECT_EQ(Page()->GroupBoxSampleRate6Channels->GetCaption(), "Sample Rate");
  EXPECT_FALSE(SixChannelGroupInFront());
  EXPECT_EQ(Slider()->GetMin(), 2);
  EXPECT_EQ(Slider()->GetMax(), 14);
  EXPECT_EQ(Slider()->GetPosition(), 13);
  EXPECT_EQ(Page()->LabelAudioBitrate->GetCaption(), "384");
}

// Each row names a case, the record fields loaded, and the fields whose saved value differs; an
// empty third list means the record comes back as loaded, and indices past a list are saved as
// 255.
TEST_F(Ac3Editor, LoadShowSaveTable) {
  aek::CheckRoundTrips<TfrmAc3Profile>(
      ofAc3, {
                 {"defaults", {}, {}},
                 {"every field changed",
                  {{"Description", "Cinema"}, {"EnableTimeControl", "1"}, {"Duration", "1:00"},
                   {"StartTime", "0:00:05"}, {"AudioBitRateUseAutoSetAC3", "1"}, {"AudioBitRatePresetAC3", "224"},
                   {"AudioSampleRateAC3", "1"}, {"AudioChannelsAC3", "0"}},
                  {}},
                 {"six channels at 64 open at 112", {{"AudioChannelsAC3", "2"}, {"AudioBitRatePresetAC3", "64"}},
                  {{"AudioBitRatePresetAC3", "112"}}},
                 {"six channels keep 448 and the covered rate",
                  {{"AudioChannelsAC3", "2"}, {"AudioSampleRateAC3", "0"}, {"AudioBitRatePresetAC3", "448"}},
                  {}},
                 {"32 at 44100 Hz opens at 48", {{"AudioSampleRateAC3", "2"}, {"AudioBitRatePresetAC3", "32"}},
                  {{"AudioBitRatePresetAC3", "48"}}},
                 {"448 in stereo at 22050 Hz opens at 320",
                  {{"AudioSampleRateAC3", "0"}, {"AudioBitRatePresetAC3", "448"}}, {{"AudioBitRatePresetAC3", "320"}}},
                 {"no entry opens at 64", {{"AudioBitRatePresetAC3", "100"}}, {{"AudioBitRatePresetAC3", "64"}}},
                 {"no such codec, rate or channels",
                  {{"AudioCodec", "2"}, {"AudioSampleRateAC3", "4"}, {"AudioChannelsAC3", "3"}},
                  {{"AudioCodec", "255"}, {"AudioSampleRateAC3", "255"}, {"AudioChannelsAC3", "255"}}},
             });
}

// Index 2 is the six-channel entry; 64 lies below the six-channel range, so the slider opens at
// its lowest position 6, which reads 112.
TEST_F(Ac3Editor, SixChannelsShow48000AndNarrowTheSlider) {
  Ac3Settings.AudioChannelsAC3 = 2;
  Ac3Settings.AudioBitRatePresetAC3 = 64;
  form = aek::OpenEditor<TfrmAc3Profile>();
  EXPECT_TRUE(SixChannelGroupInFront());
  EXPECT_EQ(Slider()->GetPosition(), 6);
  EXPECT_EQ(Page()->LabelAudioBitrate->GetCaption(), "112");
}

// At index 0 (22050 Hz) the preset 32 sits at position 1; six channels raise it to 6, and going
// back to stereo keeps position 6 (112) inside the wider 1..12 range.
TEST_F(Ac3Editor, ChoosingSixChannelsAndBack) {
  Ac3Settings.AudioSampleRateAC3 = 0;
  Ac3Settings.AudioBitRatePresetAC3 = 32;
  form = aek::OpenEditor<TfrmAc3Profile>();
  ASSERT_EQ(Slider()->GetPosition(), 1);
  ChooseChannels(2);
  EXPECT_TRUE(SixChannelGroupInFront());
  EXPECT_EQ(Slider()->GetPosition(), 6);
  ChooseChannels(1);
  EXPECT_FALSE(SixChannelGroupInFront());
  EXPECT_EQ(Slider()->GetMin(), 1);
  EXPECT_EQ(Slider()->GetMax(), 12);
  EXPECT_EQ(Slider()->GetPosition(), 6);
  EXPECT_EQ(Page()->LabelAudioBitrate->GetCaption(), "112");
}

// The covered list can still be changed from the keyboard; six channels keep their range.
TEST_F(Ac3Editor, ChangingTheCoveredSampleRateKeepsTheSixChannelRange) {
  Ac3Settings.AudioChannelsAC3 = 2;
  Ac3Settings.AudioBitRatePresetAC3 = 112;
  form = aek::OpenEditor<TfrmAc3Profile>();
  // Each of the four rates leaves the six-channel range at 6..14, and a position below it is
  // raised to 6.
  for (int rate : {0, 1, 2, 3}) {
    ChooseSampleRate(rate);
    EXPECT_EQ(Slider()->GetMin(), 6) << rate;
    EXPECT_EQ(Slider()->GetMax(), 14) << rate;
    Slider()->SetPosition(1);
    EXPECT_EQ(Slider()->GetPosition(), 6) << rate;
  }
  // The last rate chosen in the loop is index 3, so that is what is saved beside the preset 112.
  form->SaveSettings();
  EXPECT_EQ(Ac3Settings.AudioBitRatePresetAC3, 112);
  EXPECT_EQ(Ac3Settings.AudioSampleRateAC3, 3);
  // In stereo the list's change runs the range rule as before.
  ChooseChannels(1);
  ChooseSampleRate(0);
  EXPECT_EQ(Slider()->GetMin(), 1);
  EXPECT_EQ(Slider()->GetMax(), 12);
}

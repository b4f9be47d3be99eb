// Two copies of the program at once, started from one program folder, each converting a file of the same
// name from its own folder into one output folder, with "delete the source" on: two real processes (this
// test program started twice, each running one batch through the driver) and an encoder that writes its
// output as it goes. Neither copy touches the other's working file; every whole output is kept, and a
// source goes only with its output under its own name.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConversionFixture.h"

namespace {

// What a copy is told through its environment: "program folder|source|output folder|report file|encoder
// settings".
const char CopyVariable[] = "ORV_CONVERSION_COPY";

std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        fields.push_back(text.substr(start, bar - start));
    fields.push_back(text.substr(start));
    return fields;
}

// One copy of the program: its batch of one file, reported line by line ("failed NAME: REASON"), then
// what its end says beside the failures, if anything.
class ConversionCopy : public ConversionFixture {};

TEST_F(ConversionCopy, DISABLED_RunOneCopy)
{
    char value[4096];
    const DWORD n = GetEnvironmentVariableA(CopyVariable, value, sizeof value);
    ASSERT_TRUE(n > 0 && n < sizeof value) << "started by ConversionCopies only";
    const std::vector<std::string> f = Fields(std::string(value, n));
    ASSERT_EQ(5u, f.size());
    ExeDir = f[0];
    Options.DeleteFileAfterProcessing = true;
    host.OutputFolder = f[2];
    host.Files.push_back({f[1], "1000", false, std::string()});
    SetTestEncoderSettings(f[4]);
    EXPECT_TRUE(driver.Convert());
    std::string report = "ran\r\n";
    for (const TFailedFile& failed : driver.FailedFiles()) report += "failed " + failed.File + ": " + failed.Reason + "\r\n";
    const std::string notes = BatchNotes(driver.Texts, driver.Batch().Notes);
    if (!notes.empty()) report += notes + "\r\n";
    ASSERT_TRUE(WriteFileText(f[3], report));
}

class ConversionCopies : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& folder : {program, inA, inB, out}) ASSERT_TRUE(ForceDirectories(folder));
        CopyFileA(TestEncoderProgram().c_str(), (program + "avcore.dll").c_str(), FALSE);
        ASSERT_TRUE(WriteFileText(sourceA, "the long clip"));
        ASSERT_TRUE(WriteFileText(sourceB, "the short clip"));
    }
    void TearDown() override
    {
        for (HANDLE h : copies_) {
            if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) TerminateProcess(h, 1);
            CloseHandle(h);
        }
    }

    // Starts a copy converting `source` into `into` (the output folder) with these encoder settings.
    HANDLE Start(const std::string& source, const std::string& report, const std::string& settings,
                 const std::string& into = "")
    {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string line = "\"" + std::string(self) +
                           "\" --gtest_also_run_disabled_tests --gtest_filter=ConversionCopy.DISABLED_RunOneCopy";
        const std::string copy = program + "|" + source + "|" + (into.empty() ? out : into) + "|" + report + "|" + settings;
        SetEnvironmentVariableA(CopyVariable, copy.c_str());
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info = {};
        const BOOL started = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                            nullptr, &startup, &info);
        SetEnvironmentVariableA(CopyVariable, nullptr);
        EXPECT_TRUE(started) << GetLastError();
        if (!started) return nullptr;
        CloseHandle(info.hThread);
        copies_.push_back(info.hProcess);
        return info.hProcess;
    }
    // Waits for a copy's end (far above any batch: a guard, not a timing check).
    static bool Ended(HANDLE copy) { return copy && WaitForSingleObject(copy, 300000) == WAIT_OBJECT_0; }
    // Waits until `path` exists while `copy` runs.
    static bool Appears(const std::string& path, HANDLE copy)
    {
        for (int tenths = 0; tenths < 3000; ++tenths) {
            if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
            if (!copy || WaitForSingleObject(copy, 100) == WAIT_OBJECT_0) return false;
        }
        return false;
    }
    static std::string Read(const std::string& path)
    {
        std::string text;
        ReadFileText(path, text);
        return text;
    }
    // An encoder that writes 200 kB as it goes, for a clip of `seconds`; with `hold`, it pauses after its
    // first piece until the file `hold` exists, and says so by making `ready`.
    static std::string EncoderSettings(int seconds, const std::string& hold = "", const std::string& ready = "")
    {
        std::string settings = "steady=1;frames=8;outputsize=200000;duration=" + IntToStr(seconds);
        if (!hold.empty()) settings += ";waitfor=" + hold + ";ready=" + ready;
        return settings;
    }
    // The output holds the whole conversion of `source`, of its own length.
    static void ExpectWholeOutputOf(const std::string& output, const std::string& source, int seconds)
    {
        const std::string text = Read(output);
        EXPECT_EQ(200000u, text.size()) << output;
        EXPECT_NE(std::string::npos, text.find("input=" + source + "\r\n")) << output;
        EXPECT_NE(std::string::npos, text.find("length=00:00:" + std::string(seconds < 10 ? "0" : "") + IntToStr(seconds) +
                                               ".00\r\n"))
            << output;
    }

    TempDir dir;
    const std::string program = dir / "program\\", inA = dir / "a\\", inB = dir / "b\\", out = dir / "out\\";
    const std::string sourceA = inA + "clip.mpg", sourceB = inB + "clip.mpg";
    const std::string output = out + "clip.avi", beside = out + "clip (2).avi";
    const std::string reportA = dir / "a.txt", reportB = dir / "b.txt";
    std::vector<HANDLE> copies_;
};

TEST_F(ConversionCopies, ACopyThatConvertsWhileAnotherEncodesLeavesItsWorkAlone)
{
    const struct {
        const char* name;
        bool longFirst;  // the long clip's copy starts first; else the short one's does, and waits
    } cases[] = {{"the short clip converts while the long one encodes", true},
                 {"the long clip converts while the short one, started earlier, waits", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFileText(sourceA, "the long clip"));
        ASSERT_TRUE(WriteFileText(sourceB, "the short clip"));
        const std::string hold = dir / "go", ready = dir / "ready";
        // The first copy pauses mid-file, with part of its output written, while the second runs whole.
        const std::string& firstSource = c.longFirst ? sourceA : sourceB;
        const std::string& secondSource = c.longFirst ? sourceB : sourceA;
        const int firstSeconds = c.longFirst ? 20 : 2, secondSeconds = c.longFirst ? 2 : 20;
        HANDLE first = Start(firstSource, c.longFirst ? reportA : reportB, EncoderSettings(firstSeconds, hold, ready));
        ASSERT_TRUE(Appears(ready, first)) << "the first copy's encoder is under way";
        ASSERT_GT(Read(WorkingNameOf(output)).size(), 0u) << "it has written part of its output";
        HANDLE second = Start(secondSource, c.longFirst ? reportB : reportA, EncoderSettings(secondSeconds));
        ASSERT_TRUE(Ended(second));
        ASSERT_TRUE(WriteFileText(hold, ""));
        ASSERT_TRUE(Ended(first));

        // The second to finish found the output's name taken by the first: its whole output went beside it,
        // which is a conversion all the same, and its source stays.
        ExpectWholeOutputOf(output, secondSource, secondSeconds);
        ExpectWholeOutputOf(beside, firstSource, firstSeconds);
        EXPECT_FALSE(FileExists(secondSource)) << "converted, its output under its name: deleted as asked";
        EXPECT_TRUE(FileExists(firstSource)) << "its output is not under its own name: the source stays";
        const std::string firstReport = Read(c.longFirst ? reportA : reportB);
        EXPECT_EQ("ran\r\nThese files were converted, but their outputs could not be given their own names:\r\nclip.mpg: "
                  "A file \"clip.avi\" has appeared under its output's name since the conversion started; it was left "
                  "as it is. The finished output was saved as \"clip (2).avi\". Its source was not deleted.\r\n",
                  firstReport);
        EXPECT_EQ("ran\r\n", Read(c.longFirst ? reportB : reportA));
        std::vector<std::string> left = FindFiles(out + "*");
        std::sort(left.begin(), left.end());
        EXPECT_EQ((std::vector<std::string>{"clip (2).avi", "clip.avi"}), left) << "no working file is left";
        for (const std::string& file : {output, beside, hold, ready, reportA, reportB}) DeleteFileA(file.c_str());
    }
}

// Two copies convert the same file at once, each into a folder of its own, with "delete the source" on.
// Its source is held by each run: the copy that ends first cannot delete it while the other converts it,
// keeps it and says why; the other, ending last, finds it unchanged and deletes it. Both outputs are
// whole, and no message calls a source kept that is not there.
TEST_F(ConversionCopies, TwoCopiesConvertingOneSourceEachKeepTheirOutputAndTheLastDeletesIt)
{
    const std::string outA = dir / "outA\\", outB = dir / "outB\\", hold = dir / "go", ready = dir / "ready";
    ASSERT_TRUE(ForceDirectories(outA) && ForceDirectories(outB));
    // The first copy pauses mid-file while the second converts the same source whole and ends.
    HANDLE first = Start(sourceA, reportA, EncoderSettings(20, hold, ready), outA);
    ASSERT_TRUE(Appears(ready, first)) << "the first copy's encoder is under way";
    HANDLE second = Start(sourceA, reportB, EncoderSettings(2), outB);
    ASSERT_TRUE(Ended(second));
    EXPECT_TRUE(FileExists(sourceA)) << "the copy that ended first kept it";
    ExpectWholeOutputOf(outB + "clip.avi", sourceA, 2);
    EXPECT_EQ("ran\r\nThese files were converted, but their sources were not deleted:\r\nclip.mpg: Another program has "
              "it open (another copy of this program may be converting it), so it was not deleted.\r\n",
              Read(reportB));
    ASSERT_TRUE(WriteFileText(hold, ""));
    ASSERT_TRUE(Ended(first));
    ExpectWholeOutputOf(outA + "clip.avi", sourceA, 20);
    EXPECT_FALSE(FileExists(sourceA)) << "the copy that ended last deleted it";
    EXPECT_EQ("ran\r\n", Read(reportA));
}

}  // namespace

// A program folder with the test encoder as "avcore.dll", input and output folders, a fake main window
// and a conversion driver with a real process runner.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ConversionDriver.h"
#include "FakeConversionHost.h"
#include "FileUtils.h"
#include "OrvUtils.h"
#include "Strings.h"
#include "TempDir.h"
#include "TestEncoder.h"
#include "UnixShell.h"
#include "profiles.h"

class ConversionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        programDir = dir / "program\\";
        CreateDirectoryA(programDir.c_str(), nullptr);
        ExeDir = programDir;
        Options = TOptions();
        Options.EncoderPath = "avcore.dll";
        Options.Priority = 1;
        Options.ProfileDir = dir / "profiles\\";
        ForceDirectories(Options.ProfileDir);
        Options.AVIProfileDir = Options.ProfileDir + "avi\\";  // empty: the default profile
        Options.OutputFormat = ofAVI;
        inDir = dir / "in\\";
        outDir = dir / "out\\";
        CreateDirectoryA(inDir.c_str(), nullptr);
        CreateDirectoryA(outDir.c_str(), nullptr);
        host.OutputFolder = outDir;
        host.Driver = &driver;
        // The waits for a stopped encoder's end and for its writer's are guards here: a busy machine can
        // take long to end a process. Tests of what happens when they run out set them small.
        driver.StopWaitMs = driver.WriterWaitMs = 120000;
        log = dir / "log.txt";
        SetTestEncoderSettings("log=" + log);
        AVSExtList.Clear();
        ResetPowerApi();
        PowerApi().SetPrivilege = [](HANDLE, const std::string&, bool) { return true; };
        PowerApi().TerminateApplication = [this] { powerCalls.push_back("terminate"); };
        PowerApi().ExitSession = [this](UINT flags) { powerCalls.push_back("exit " + IntToStr(flags)); };
        PowerApi().SetPowerState = [this](bool suspend, bool) { powerCalls.push_back(suspend ? "suspend" : "hibernate"); };
    }
    void TearDown() override
    {
        SetTestEncoderSettings("");
        ResetPowerApi();
        AVSExtList.Clear();
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        SetCurrentDirectoryA(temp);  // the checks made the program folder current; let it go
    }

    // The encoder under its real name in the program folder.
    void InstallEncoder() { InstallTestEncoderAt(programDir + "avcore.dll"); }
    static void InstallTestEncoderAt(const std::string& target)
    {
        CopyFileA(TestEncoderProgram().c_str(), target.c_str(), FALSE);
    }

    // A source file in `folder` (default: the input folder), added to the list with its size.
    std::string AddSource(const std::string& name, const std::string& folder = "")
    {
        const std::string path = (folder.empty() ? inDir : folder) + name;
        const std::string content = "source " + name + std::string(100 * (host.Files.size() + 1), '.');
        WriteFileText(path, content);
        host.Files.push_back({path, IntToStr(int64_t(content.size())), false, std::string()});
        return path;
    }

    std::string OutputOf(const std::string& source, const std::string& ext = ".avi") const
    {
        return outDir + ChangeFileExt(ExtractFileName(source), ext);
    }

    // The command lines the encoder was started with, in order.
    std::vector<std::string> LoggedCommandLines() const
    {
        std::string text;
        if (!ReadFileText(log, text)) return {};
        std::vector<std::string> lines;
        for (const std::string& line : SplitLines(text))
            if (!line.empty()) lines.push_back(line);
        return lines;
    }

    // Waits (up to half a minute) until the test encoder has logged `count` runs: a run is logged as
    // soon as its process is up, which on a slow machine can be well after it was started. Dispatches
    // nothing (unlike PumpMessagesUntil): it is called from inside the driver's own handlers.
    bool WaitForLoggedRuns(size_t count) const
    {
        const DWORD start = GetTickCount();
        while (LoggedCommandLines().size() < count) {
            if (GetTickCount() - start > 30000) return false;
            Sleep(20);
        }
        return true;
    }

    const std::vector<FakeConversionHost::Message>& Messages() const { return host.Messages; }

    // A file's whole text (empty when it cannot be read).
    static std::string Read(const std::string& path)
    {
        std::string text;
        ReadFileText(path, text);
        return text;
    }
    // Runs `action` once, at the first progress of the file `number` of the batch (its encoder runs).
    void WhileFileRuns(int number, std::function<void()> action)
    {
        host.OnUpdate = [number, action, done = false](const TProgressUpdate& u) mutable {
            if (done || !u.Working || u.Working->rfind("Working on file " + IntToStr(number) + " of ", 0) != 0) return;
            done = true;
            action();
        };
    }
    // Converts the list; the batch runs (no check refuses it).
    void ConvertAll()
    {
        host.Messages.clear();
        const bool ran = driver.Convert();
        EXPECT_TRUE(ran) << (Messages().empty() ? "no message" : Messages()[0].Text);
    }
    // The reasons of the batch's failed files, by file name.
    std::map<std::string, std::string> Reasons() const { return ByFile(driver.FailedFiles()); }
    // The converted files whose whole outputs were kept under other names, with where and why.
    std::map<std::string, std::string> KeptAside() const { return ByFile(driver.Batch().Notes.OutputsKeptAside); }
    // Whether `said` is what the driver says of what its encoder wrote in `folder` (the output folder as
    // the batch began, with its trailing separator) where that folder was moved away mid-run and took the
    // working file `working` along: by where it is now (`now`) where the system tells, else by its name in
    // the folder; then `after`.
    static bool SaysItWentWithTheFolder(const std::string& said, const std::string& folder, const std::string& working,
                                        const std::string& now, const std::string& after = "")
    {
        const std::string start = "The output folder \"" + folder.substr(0, folder.size() - 1) +
                                  "\" was moved or replaced during the conversion; what the encoder wrote went with ";
        return said == start + "it, as \"" + now + "\"." + after ||
               said == start + "the folder, as \"" + working + "\" in it (the system does not tell where the folder is now)." +
                           after;
    }
    // Moves `from` to `to` as a program outside Windows does (a shell's "mv").
    static void MoveOutsideWindows(const std::string& from, const std::string& to)
    {
        const TUnixCommandResult mv = RunUnixCommand("mv " + ShellQuote(UnixPathOf(from)) + " " + ShellQuote(UnixPathOf(to)));
        ASSERT_TRUE(mv.Finished && mv.ExitCode == 0) << mv.Output;
    }
    static std::map<std::string, std::string> ByFile(const std::vector<TFailedFile>& files)
    {
        std::map<std::string, std::string> reasons;
        for (const TFailedFile& f : files) reasons[f.File] = f.Reason;
        return reasons;
    }

    TempDir dir;
    std::string programDir, inDir, outDir, log;
    std::vector<std::string> powerCalls;
    TRedirector runner;
    FakeConversionHost host;
    TConversionDriver driver{host, runner};
};

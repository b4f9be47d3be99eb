// The stop key of an encoder with FFmpeg's command line, for the encoder bridge and the test encoder:
// the program asks a running encoder to stop by writing "q" to its standard input.
//
// The keys are read on a thread of its own, which never ends before the process: Wine ends the other
// threads of an ending program with a signal, which brings the program down when it meets a thread in
// its last moments, and so does a thread that it meets in its first moments, before its set-up is done.
// So the reader, once "q" has come or the input has ended, waits for the process's end, and the process
// waits until the reader runs before it ends (WaitUntilReaderRuns).
//
// The end of an input pipe (its writer has closed it: the program has ended, however it ended, or has
// let this process go) may ask a stop too: the encoder bridge's programs then end although no job ends
// them with the program (before Windows 8, where the program's runner cannot put the bridge in its
// job). A NUL or a file, which end with no writer gone, ask none.
#pragma once
#include <windows.h>

class TStopKey {
public:
  // Reads the keys where there is a standard input that is no console (a console, which the program
  // never gives, is left to the user). With PipeEndIsStop the end of an input pipe asks a stop as "q".
  void Start(bool PipeEndIsStop = false) {
    FPipeEndIsStop = PipeEndIsStop;
    const HANDLE In = GetStdHandle(STD_INPUT_HANDLE);
    DWORD Mode = 0;
    if (!In || In == INVALID_HANDLE_VALUE || GetConsoleMode(In, &Mode)) return;
    FAsked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FReading = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (HANDLE Reader = CreateThread(nullptr, 0, Read, this, 0, nullptr))
      CloseHandle(Reader);
    else
      FReading = nullptr;  // no reader to wait for
  }

  // Waits up to Ms for "q"; whether it has come (once come, it stays). Without a reader the whole time
  // passes and no key comes.
  bool Asked(DWORD Ms = 0) const {
    if (FAsked) return WaitForSingleObject(FAsked, Ms) == WAIT_OBJECT_0;
    Sleep(Ms);
    return false;
  }

  // Called before the process ends.
  void WaitUntilReaderRuns() const {
    if (FReading) WaitForSingleObject(FReading, 60000);
  }

private:
  static DWORD WINAPI Read(void* Parameter) {
    const TStopKey& Key = *static_cast<const TStopKey*>(Parameter);
    SetEvent(Key.FReading);
    const HANDLE In = GetStdHandle(STD_INPUT_HANDLE);
    char Got = 0;
    DWORD Read = 0;
    for (;;) {
      if (!ReadFile(In, &Got, 1, &Read, nullptr)) {
        if (Key.FPipeEndIsStop && GetLastError() == ERROR_BROKEN_PIPE) SetEvent(Key.FAsked);
        break;
      }
      if (Read != 1) break;
      if (Got == 'q') {
        SetEvent(Key.FAsked);
        break;
      }
    }
    Sleep(INFINITE);
    return 0;
  }

  HANDLE FAsked = nullptr;    // set once "q" has come; null where no reader was started
  HANDLE FReading = nullptr;  // set once the reader runs; null where none was started
  bool FPipeEndIsStop = false;
};

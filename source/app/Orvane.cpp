// Program entry: the start-up steps and the message loop (StartUp.cpp) with the program's main window.
#include <windows.h>

#include "MainWnd.h"
#include "StartUp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return RunProgram("", [] { Application->CreateForm(frmMain); });
}

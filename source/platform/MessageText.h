// The text of a message window fitted to the screen. A window wraps a message at its blanks, but a word
// without blanks (a long path above all) stays on one line and makes the window as wide as the word,
// past the screen's edge. Every message window of the program shows its text through FitMessageText:
// the system's message box (SystemMessageBox) and the program's own message dialog.
#pragma once
#include <windows.h>

#include <string>

// The screen's work area, which no message window passes.
RECT MessageWorkArea();
// The widest a message's line may be: half the width of the work area.
int MessageLineWidthLimit();

// The text with every word (a run without blanks, tabs or line breaks) that is wider than `maxWidth`
// pixels in `font` broken into lines ("\r\n") that fit, each as long as fits; every character stays,
// and a double-byte character of the text's code page is never cut in two. Blanks and line breaks stay
// as they are; a text whose words all fit comes back unchanged.
std::string FitMessageText(const std::string& text, HFONT font, int maxWidth, UINT codePage = CP_ACP);

// The system's message box with its text fitted in the font the box shows it in.
int SystemMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags);

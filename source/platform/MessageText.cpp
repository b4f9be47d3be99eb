/*
 * Breaks words too wide for a pixel width into lines, measuring text in a memory device context
 * with the message font selected. FitMessageText walks the text as alternating runs of word and
 * blanks, copies the blanks unchanged and hands each word to BreakWord, which cuts it at character
 * boundaries. SystemMessageBox fits the text in the system's message font to MessageLineWidthLimit
 * before showing the system's message box.
 */
#include "MessageText.h"

#include <algorithm>

#include "Strings.h"

namespace {

bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size);
  return size.cx;
}

// The word cut into lines as long as fit, one character at least each, every character kept.
std::string BreakWord(HDC dc, const std::string& word, int maxWidth, UINT codePage) {
  // A word that already fits comes back as it is.
  if (TextWidth(dc, word) <= maxWidth) return word;
  // Where each character starts (and where the word ends), so that no double-byte character is cut.
  std::vector<size_t> starts;
  // CharNextExA steps over a double-byte character as a whole in the given code page, so starts
  // holds only character boundaries; the word's end is added as the last one.
  for (const char* p = word.c_str(); *p; p = CharNextExA(WORD(codePage), p, 0))
    starts.push_back(size_t(p - word.c_str()));
  starts.push_back(word.size());
  auto piece = [&](size_t first, size_t end) { return word.substr(starts[first], starts[end] - starts[first]); };
  std::string broken;
  for (size_t first = 0; first + 1 < starts.size();) {
    // The most characters from `first` on that fit: one more never makes a line narrower.
    size_t low = first + 1, high = starts.size() - 1;
    // Binary search for the last boundary whose piece still fits. low starts one past first, so a
    // line takes at least one character even when that one is too wide. With five characters of
    // which three fit: 1..5, mid 3 fits, 3..5, mid 4 is too wide, 3..3. Rounding mid up keeps low
    // = mid from looping forever when high is low + 1.
    while (low < high) {
      const size_t mid = (low + high + 1) / 2;
      if (TextWidth(dc, piece(first, mid)) <= maxWidth)
        low = mid;
      else
        high = mid - 1;
    }
    if (!broken.empty()) broken += "\r\n";
    broken += piece(first, low);
    first = low;
  }
  return broken;
}

}  // namespace

RECT MessageWorkArea() {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

int MessageLineWidthLimit() {
  const RECT work = MessageWorkArea();
  // A 1920-pixel work area gives 960; a 150-pixel one gives 100.
  return std::max(100, int(work.right - work.left) / 2);
}

std::string FitMessageText(const std::string& text, HFONT font, int maxWidth, UINT codePage) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::string fitted;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && !IsWordBreak(text[end])) ++end;
    if (end > at) fitted += BreakWord(dc, text.substr(at, end - at), maxWidth, codePage);
    while (end < text.size() && IsWordBreak(text[end])) fitted += text[end++];
    at = end;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return fitted;
}

int SystemMessageBox(HWND owner, const std::string& text, const std::string& caption, UINT flags) {
  std::string shown = text;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  // When the metrics or the font cannot be had, the text is shown as given.
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    if (HFONT font = CreateFontIndirectA(&metrics.lfMessageFont)) {
      shown = FitMessageText(text, font, MessageLineWidthLimit());
      DeleteObject(font);
    }
  }
  return MessageBoxA(owner, shown.c_str(), caption.c_str(), flags);
}

#include "MessageText.h"

#include <algorithm>
#include <vector>

namespace {

bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size);
  return size.cx;
}

// The word with as many of its characters as fit around "...", the larger half at its end (a path's
// file name says more than its drive).
std::string ShortenInMiddle(HDC dc, const std::string& word, int maxWidth) {
  if (TextWidth(dc, word) <= maxWidth) return word;
  // Where each character starts, so that no double-byte character is cut in two.
  std::vector<size_t> starts;
  for (const char* p = word.c_str(); *p; p = CharNextA(p)) starts.push_back(size_t(p - word.c_str()));
  const size_t count = starts.size();
  auto start = [&](size_t character) { return character < count ? starts[character] : word.size(); };
  auto keeping = [&](size_t kept) {
    const size_t head = kept / 2, tail = kept - head;
    return word.substr(0, start(head)) + "..." + word.substr(start(count - tail));
  };
  // The longest shortened word that fits: one kept character more never makes it narrower.
  size_t low = 0, high = count - 1;
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (TextWidth(dc, keeping(mid)) <= maxWidth)
      low = mid;
    else
      high = mid - 1;
  }
  return keeping(low);
}

}  // namespace

RECT MessageWorkArea() {
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

int MessageLineWidthLimit() {
  const RECT work = MessageWorkArea();
  return std::max(100, int(work.right - work.left) / 2);
}

std::string FitMessageText(const std::string& text, HFONT font, int maxWidth) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  std::string fitted;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && !IsWordBreak(text[end])) ++end;
    if (end > at) fitted += ShortenInMiddle(dc, text.substr(at, end - at), maxWidth);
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
  if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) {
    if (HFONT font = CreateFontIndirectA(&metrics.lfMessageFont)) {
      shown = FitMessageText(text, font, MessageLineWidthLimit());
      DeleteObject(font);
    }
  }
  return MessageBoxA(owner, shown.c_str(), caption.c_str(), flags);
}

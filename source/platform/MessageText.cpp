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
  const TTextFits fits = [&](const std::string& word) { return TextWidth(dc, word) <= maxWidth; };
  std::string fitted;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = at;
    while (end < text.size() && !IsWordBreak(text[end])) ++end;
    if (end > at) fitted += ShortenInMiddle(text.substr(at, end - at), fits);  // a path keeps drive and name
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

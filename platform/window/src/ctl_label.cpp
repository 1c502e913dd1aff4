// ctl_label.cpp — breaking, measuring and drawing the labels of button and static controls.
//
// Each line is drawn on its own with DrawTextA (one line, the mnemonic underlined), so wrapping
// decides where lines break and DrawTextA only places them.
#include "ctl_label.h"

#include <algorithm>
#include <string>

#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

// The characters that are drawn: '&' before a character vanishes, "&&" leaves one '&'.
std::string Shown(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '&' && i + 1 < line.size()) ++i;
    else if (line[i] == '&') continue;
    out.push_back(line[i]);
  }
  return out;
}

bool IsSpace(char c) { return c == ' '; }

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The longest start of line (at least one character, never splitting "&x") whose width fits.
size_t FitChars(HDC dc, std::string_view line, int width) {
  size_t best = 0;
  for (size_t n = 1; n <= line.size(); ++n) {
    if (line[n - 1] == '&' && n < line.size()) continue;  // keep a mark with its character
    if (Ctl_LabelWidth(dc, line.substr(0, n)) > width) break;
    best = n;
  }
  if (best == 0) best = (line.size() >= 2 && line[0] == '&') ? 2 : 1;
  return std::min(best, line.size());
}

void Wrap(HDC dc, std::string_view line, int width, std::vector<std::string_view>* out) {
  while (true) {
    if (Ctl_LabelWidth(dc, line) <= width) {
      out->push_back(line);
      return;
    }
    // The last space before which the line still fits.
    size_t cut = std::string_view::npos;
    for (size_t i = 1; i < line.size(); ++i) {
      if (!IsSpace(line[i]) || IsSpace(line[i - 1])) continue;
      if (Ctl_LabelWidth(dc, TrimRight(line.substr(0, i))) > width) break;
      cut = i;
    }
    if (cut == std::string_view::npos) cut = FitChars(dc, line, width);
    size_t next = cut;
    out->push_back(TrimRight(line.substr(0, cut)));
    while (next < line.size() && IsSpace(line[next])) ++next;
    line.remove_prefix(next);
    if (line.empty()) return;
  }
}

}  // namespace

int Ctl_LabelWidth(HDC dc, std::string_view line) {
  const std::string shown = Shown(line);
  SIZE size{0, 0};
  if (!GetTextExtentPointA(dc, shown.data(), int(shown.size()), &size)) return 0;
  return size.cx;
}

std::vector<std::string_view> Ctl_LabelLines(HDC dc, std::string_view text, bool multiline,
                                             int width) {
  std::vector<std::string_view> lines;
  if (!multiline) {
    lines.push_back(text);
    return lines;
  }
  size_t start = 0;
  while (true) {
    size_t end = text.find_first_of("\r\n", start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (width > 0) {
      Wrap(dc, line, width, &lines);
    } else {
      lines.push_back(line);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

RECT Ctl_DrawLabel(HDC dc, const std::vector<std::string_view>& lines, const RECT& rect,
                   UINT align, LabelPlace place, bool disabled) {
  TEXTMETRICA tm{};
  if (!GetTextMetricsA(dc, &tm)) return RECT{0, 0, 0, 0};
  const int lineHeight = tm.tmHeight;
  const int block = lineHeight * int(lines.size());
  int top = rect.top;
  if (place == LabelPlace::Middle) top = rect.top + (rect.bottom - rect.top - block) / 2;
  if (place == LabelPlace::Bottom) top = rect.bottom - block;
  RECT bounds{0, 0, 0, 0};
  const UINT format = DT_SINGLELINE | (align & (DT_CENTER | DT_RIGHT));
  // Etched text draws twice without background; the caller's colour and mode come back after.
  COLORREF oldColor = CLR_INVALID;
  int oldMode = 0;
  if (disabled) {
    oldMode = SetBkMode(dc, TRANSPARENT);
    oldColor = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const int y = top + int(i) * lineHeight;
    const int width = Ctl_LabelWidth(dc, line);
    if (width == 0) continue;
    int x = rect.left;
    if ((align & DT_CENTER) != 0) x = rect.left + (rect.right - rect.left - width) / 2;
    else if ((align & DT_RIGHT) != 0) x = rect.right - width;
    const RECT ink{x, y, x + width, y + lineHeight};
    if (IsRectEmpty(&bounds)) bounds = ink;
    else UnionRect(&bounds, &bounds, &ink);
    RECT r{rect.left, y, rect.right, y + lineHeight};
    if (disabled) {
      RECT light = r;
      OffsetRect(&light, 1, 1);
      SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
      DrawTextA(dc, line.data(), int(line.size()), &light, format);
      SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, line.data(), int(line.size()), &r, format);
  }
  if (disabled) {
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
  }
  return bounds;
}

}  // namespace wm_ns

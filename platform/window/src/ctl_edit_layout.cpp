// ctl_edit_layout.cpp — the edit control's lines as shown, positions and hit testing.
//
// Widths are measured with the field's font in a memory device context, the same font and text
// engine its painting uses, so a measured position is where the character is drawn. A
// multi-line field without sideways scrolling wraps each line greedily: as much as fits, broken
// after the last blank that fits (the blanks stay at the end of the line), or inside a word
// that is wider than the field on its own.
#include "ctl_edit.h"

#include <algorithm>

#include "ctl_edit_pieces.h"
#include "font_dc.h"

namespace wm_ns {

namespace {

// A memory device context with the field's font for the measurements of one operation.
class Meter {
 public:
  explicit Meter(HFONT font) : dc_(nullptr, font, DcSource::Memory) {}

  int Width(std::string_view s) const {
    SIZE size{0, 0};
    if (dc_.get() == nullptr || s.empty()) return 0;
    if (EditPiece_Any(s)) {
      // Measured as drawn: each piece as its character.
      const std::u16string wide = EditPiece_Wide(s);
      if (!GetTextExtentPoint32W(dc_.get(), wide.data(), int(wide.size()), &size)) return 0;
      return size.cx;
    }
    if (!GetTextExtentPointA(dc_.get(), s.data(), int(s.size()), &size)) return 0;
    return size.cx;
  }
  int Height() const {
    TEXTMETRICA tm{};
    if (!dc_.Metrics(tm)) return 13;
    return std::max(1, int(tm.tmHeight));
  }

 private:
  FontDC dc_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsBreakChar(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return IsBlank(c) || IsBreakChar(c); }

// The line break at pos: 2 for CR LF, 1 for a lone LF, 0 for none. A lone CR is a character.
int BreakAt(std::string_view t, int pos) {
  if (pos < int(t.size()) && t[size_t(pos)] == '\n') return 1;
  if (pos + 1 < int(t.size()) && t[size_t(pos)] == '\r' && t[size_t(pos) + 1] == '\n') return 2;
  return 0;
}

// Splits one paragraph [from, to) of shown text into wrapped lines of at most width pixels.
void Wrap(const Meter& m, std::string_view shown, int from, int to, int width,
          std::vector<EditLine>& out) {
  int pos = from;
  while (true) {
    if (m.Width(shown.substr(size_t(pos), size_t(to - pos))) <= width) {
      out.push_back(EditLine{pos, to - pos, 0});
      return;
    }
    // The longest prefix that fits (at least one character, or no progress could be made).
    int lo = 1, hi = to - pos;
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      if (m.Width(shown.substr(size_t(pos), size_t(mid))) <= width) {
        lo = mid;
      } else {
        hi = mid - 1;
      }
    }
    int fit = EditPiece_StartAround(shown, pos + lo);
    // A piece wider than the field on its own still goes onto a line.
    if (fit == pos) fit = pos + std::max(1, EditPiece_LengthAt(shown, pos));
    if (fit >= to) {
      out.push_back(EditLine{pos, to - pos, 0});
      return;
    }
    int brk = fit;
    if (IsBlank(shown[size_t(fit)])) {
      // The blanks after a line that fits stay on it.
      while (brk < to && IsBlank(shown[size_t(brk)])) brk++;
    } else {
      int s = fit;
      while (s > pos && !IsBlank(shown[size_t(s) - 1])) s--;
      if (s > pos) brk = s;
    }
    if (brk >= to) {
      out.push_back(EditLine{pos, to - pos, 0});
      return;
    }
    out.push_back(EditLine{pos, brk - pos, 0});
    pos = brk;
  }
}

}  // namespace

EditControl::EditControl(HWND h, DWORD style)
    : hwnd(h), multiline((style & ES_MULTILINE) != 0) {}

DWORD EditControl::Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }

bool EditControl::Masked() const {
  return !multiline && passwordChar != 0 && (Style() & ES_PASSWORD) != 0;
}

std::string EditControl::Shown() const {
  if (Masked()) return std::string(text.size(), passwordChar);
  return text;
}

int EditControl::FormatWidth() const {
  RECT c{};
  GetClientRect(hwnd, &c);
  return std::max(1, int(c.right - c.left) - leftMargin - rightMargin);
}

int EditControl::VisibleLines() const {
  RECT c{};
  GetClientRect(hwnd, &c);
  return std::max(1, (int(c.bottom - c.top) - kEditTopMargin) / std::max(1, lineHeight));
}

bool EditControl::ScrollsSideways() const { return (Style() & ES_AUTOHSCROLL) != 0; }

bool EditControl::ScrollsDown() const {
  return (Style() & (ES_AUTOVSCROLL | WS_VSCROLL)) != 0;
}

void EditControl::Layout() {
  Meter m(font);
  lineHeight = m.Height();
  lines.clear();
  std::string shown = Shown();
  int n = int(shown.size());
  if (!multiline) {
    lines.push_back(EditLine{0, n, 0});
    return;
  }
  bool wrap = !ScrollsSideways();
  int width = FormatWidth();
  int start = 0;
  for (int pos = 0; pos <= n;) {
    int b = pos < n ? BreakAt(text, pos) : 0;
    if (pos == n || b > 0) {
      if (wrap) {
        Wrap(m, shown, start, pos, width, lines);
      } else {
        lines.push_back(EditLine{start, pos - start, 0});
      }
      if (pos == n) break;
      lines.back().breakLen = b;
      pos += b;
      start = pos;
      if (pos == n) {
        // A text ending in a line break has an empty last line for the caret.
        lines.push_back(EditLine{n, 0, 0});
        break;
      }
    } else {
      pos++;
    }
  }
}

bool EditControl::Fits() {
  if (!multiline) {
    if (ScrollsSideways()) return true;
    Meter m(font);
    return m.Width(Shown()) <= FormatWidth();
  }
  if (ScrollsDown()) return true;
  return int(lines.size()) <= VisibleLines();
}

int EditControl::LineOf(int pos) const {
  // The last line that starts at or before pos.
  auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                             [](int p, const EditLine& l) { return p < l.start; });
  if (it == lines.begin()) return 0;
  return int(it - lines.begin()) - 1;
}

int EditControl::Width(int from, int to) const {
  if (to <= from) return 0;
  Meter m(font);
  std::string shown = Shown();
  return m.Width(std::string_view(shown).substr(size_t(from), size_t(to - from)));
}

int EditControl::AlignOffset(int line) const {
  DWORD style = Style();
  if ((style & (ES_CENTER | ES_RIGHT)) == 0) return 0;
  const EditLine& l = lines[size_t(line)];
  int free = FormatWidth() - Width(l.start, l.start + l.length);
  if (free <= 0) return 0;
  return (style & ES_RIGHT) != 0 ? free : free / 2;
}

int EditControl::PosX(int pos) const {
  int line = LineOf(pos);
  const EditLine& l = lines[size_t(line)];
  return leftMargin + AlignOffset(line) + Width(l.start, pos) - xScroll;
}

int EditControl::LineY(int line) const {
  return kEditTopMargin + (line - firstLine) * lineHeight;
}

int EditControl::LineEnd(int line) const {
  const EditLine& l = lines[size_t(line)];
  int end = l.start + l.length;
  bool wrapped = l.breakLen == 0 && line + 1 < int(lines.size());
  // A wrapped line's end is the next line's start; the caret stays before the blank instead.
  if (wrapped && l.length > 0) end--;
  return end;
}

int EditControl::PosInLine(int line, int x) const {
  const EditLine& l = lines[size_t(line)];
  int base = leftMargin + AlignOffset(line) - xScroll;
  int last = LineEnd(line);
  Meter m(font);
  std::string shown = Shown();
  std::string_view sv(shown);
  // A position inside a piece stands at the piece's end, where the piece is measured whole.
  auto xAt = [&](int p) {
    p = EditPiece_EndAround(sv, p);
    return base + m.Width(sv.substr(size_t(l.start), size_t(p - l.start)));
  };
  // The first position whose x is at or right of x, then the nearer of it and the one before.
  int lo = l.start, hi = last;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (xAt(mid) < x) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  lo = EditPiece_EndAround(sv, lo);
  const int before = lo > l.start ? EditPiece_StartAround(sv, lo - 1) : lo;
  if (lo > l.start && x - xAt(before) <= xAt(lo) - x) return before;
  return lo;
}

int EditControl::HitTest(int x, int y) const {
  int rel = y - kEditTopMargin;
  int line = firstLine + (rel >= 0 ? rel / std::max(1, lineHeight) : -1);
  line = std::clamp(line, 0, int(lines.size()) - 1);
  return PosInLine(line, x);
}

int EditControl::StepLeft(int pos) const {
  if (pos <= 0) return 0;
  if (pos >= 2 && text[size_t(pos) - 1] == '\n' && text[size_t(pos) - 2] == '\r') return pos - 2;
  return EditPiece_StartAround(text, pos - 1);
}

int EditControl::StepRight(int pos) const {
  int n = int(text.size());
  if (pos >= n) return n;
  int b = BreakAt(text, pos);
  if (b == 0) b = std::max(1, EditPiece_LengthAt(text, pos));
  return pos + b;
}

int EditControl::WordLeft(int pos) const {
  if (Masked()) return 0;
  int p = pos;
  while (p > 0 && IsSpace(text[size_t(p) - 1])) p--;
  while (p > 0 && !IsSpace(text[size_t(p) - 1])) p--;
  return p;
}

int EditControl::WordRight(int pos) const {
  int n = int(text.size());
  if (Masked()) return n;
  int p = pos;
  while (p < n && !IsSpace(text[size_t(p)])) p++;
  if (p == pos && p < n && BreakAt(text, p) > 0) p += BreakAt(text, p);
  while (p < n && IsBlank(text[size_t(p)])) p++;
  return p;
}

void EditControl::WordAt(int pos, int* from, int* to) const {
  int n = int(text.size());
  if (Masked()) {
    *from = 0;
    *to = n;
    return;
  }
  // On a line break or at the end, the word before it is meant.
  if ((pos >= n || IsBreakChar(text[size_t(pos)])) && pos > 0 &&
      !IsBreakChar(text[size_t(pos) - 1])) {
    pos--;
  }
  if (pos >= n || IsBreakChar(text[size_t(pos)])) {
    *from = *to = std::min(pos, n);
    return;
  }
  bool blank = IsBlank(text[size_t(pos)]);
  auto same = [&](char c) { return !IsBreakChar(c) && IsBlank(c) == blank; };
  int a = pos, b = pos;
  while (a > 0 && same(text[size_t(a) - 1])) a--;
  while (b < n && same(text[size_t(b)])) b++;
  *from = a;
  *to = b;
}

}  // namespace wm_ns

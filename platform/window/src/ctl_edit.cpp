// ctl_edit.cpp — the edit control: its window procedure, editing, input, painting.
//
// The procedure changes the text, the selection and the scroll position, then invalidates;
// painting happens only in WM_PAINT and reads that state. Every notification to the parent may
// destroy the field, so the procedure holds the state object for the whole message and stops
// as soon as the field is gone. Keys and characters are always answered with 0: the program's
// message loop acts on a key after the window procedure only when it got 0.
//
// Beyond the Win32 field, a third press right after a double click selects the whole line, as
// text fields on the desktop do; and a protected piece in the text (ctl_edit_pieces.h) is one
// character to every key, selection and drawing, so a letter Windows-1252 lacks can be given to
// a field or, where the field asks for it (EM_SETUNICHARS), typed into it.
#include "ctl_edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unordered_map>

#include "ctl_classes.h"
#include "ctl_edit_pieces.h"
#include "font_dc.h"
#include "platform/charset.h"
#include "shell_clipboard.h"
#include "wm_wheel.h"

namespace wm_ns {

namespace {

constexpr char kClassName[] = "EDIT";

// The runs an undo step goes on taking in (EditControl::undoRun).
constexpr int kNoRun = 0;
constexpr int kTypingRun = 1;
constexpr int kDeletingRun = 2;

// A press this soon after a double click, within the double-click box, is a triple click: the
// window manager's double-click time (wm_input.cpp), since the third press comes as a plain one.
constexpr DWORD kTripleClickMs = 500;

// The state objects of the fields that exist, by window.
std::unordered_map<HWND, EditRef>& Fields() {
  static std::unordered_map<HWND, EditRef> fields;
  return fields;
}

EditRef Find(HWND hwnd) {
  auto it = Fields().find(hwnd);
  return it == Fields().end() ? nullptr : it->second;
}

bool Shift() { return (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0; }
bool Control() { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0; }

class Field {
 public:
  explicit Field(EditRef e) : e_(std::move(e)), hwnd_(e_->hwnd) {}

  bool Alive() const { return e_->alive && IsWindow(hwnd_); }

  // Sends a notification to the parent; false when the field did not survive it.
  bool Notify(WORD code) {
    HWND parent = GetParent(hwnd_);
    if (parent != nullptr) {
      SendMessageA(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(hwnd_)), code),
                   reinterpret_cast<LPARAM>(hwnd_));
    }
    return Alive();
  }

  bool Focused() const { return GetFocus() == hwnd_; }
  bool ReadOnly() const { return (e_->Style() & ES_READONLY) != 0; }
  int SelFrom() const { return std::min(e_->anchor, e_->caret); }
  int SelTo() const { return std::max(e_->anchor, e_->caret); }
  int Length() const { return int(e_->text.size()); }

  void Invalidate() { InvalidateRect(hwnd_, nullptr, TRUE); }

  void PlaceCaret() {
    if (!Focused()) return;
    int line = e_->LineOf(e_->caret);
    SetCaretPos(e_->PosX(e_->caret), e_->LineY(line));
  }

  void UpdateScrollBar() {
    if (!e_->multiline || (e_->Style() & WS_VSCROLL) == 0 || e_->updatingBar) return;
    e_->updatingBar = true;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = int(e_->lines.size()) - 1;
    si.nPage = UINT(e_->VisibleLines());
    si.nPos = e_->firstLine;
    SetScrollInfo(hwnd_, SB_VERT, &si, TRUE);
    e_->updatingBar = false;
  }

  int MaxFirstLine() const {
    return std::max(0, int(e_->lines.size()) - e_->VisibleLines());
  }

  // Scrolls so that the first visible line is line (kept within the text); true on a change.
  bool ScrollTo(int line) {
    line = std::clamp(line, 0, MaxFirstLine());
    if (line == e_->firstLine) return false;
    e_->firstLine = line;
    Invalidate();
    UpdateScrollBar();
    PlaceCaret();
    return true;
  }

  // Brings the caret into view: down or up by lines, sideways by a quarter of the width beyond.
  void ScrollCaret() {
    bool changed = false;
    if (e_->multiline) {
      int line = e_->LineOf(e_->caret);
      int visible = e_->VisibleLines();
      int first = e_->firstLine;
      if (line < first) first = line;
      if (line >= first + visible) first = line - visible + 1;
      first = std::clamp(first, 0, std::max(0, int(e_->lines.size()) - 1));
      if (first != e_->firstLine) {
        e_->firstLine = first;
        changed = true;
      }
    }
    if (e_->ScrollsSideways()) {
      int width = e_->FormatWidth();
      int line = e_->LineOf(e_->caret);
      const EditLine& l = e_->lines[size_t(line)];
      int x = e_->AlignOffset(line) + e_->Width(l.start, e_->caret);
      int scroll = e_->xScroll;
      if (x < scroll) scroll = std::max(0, x - width / 4);
      if (x >= scroll + width) scroll = x - (width * 3) / 4;
      if (!e_->multiline) {
        // Text that has become shorter does not stay scrolled out of a single line.
        int all = e_->AlignOffset(0) + e_->Width(0, Length());
        scroll = std::min(scroll, std::max(0, all + 1 - width));
        if (x < scroll) scroll = std::max(0, x - width / 4);
      }
      if (scroll != e_->xScroll) {
        e_->xScroll = scroll;
        changed = true;
      }
    } else {
      if (e_->xScroll != 0) changed = true;
      e_->xScroll = 0;
    }
    if (changed) {
      Invalidate();
      UpdateScrollBar();
    }
    PlaceCaret();
  }

  // Moves the selection; a change of what is selected is painted again.
  void Select(int anchor, int caret) {
    int n = Length();
    anchor = std::clamp(anchor, 0, n);
    caret = std::clamp(caret, 0, n);
    // A piece is one character: a selection takes it whole, a caret stands in front of it.
    if (anchor == caret) {
      anchor = caret = EditPiece_StartAround(e_->text, caret);
    } else if (anchor < caret) {
      anchor = EditPiece_StartAround(e_->text, anchor);
      caret = EditPiece_EndAround(e_->text, caret);
    } else {
      anchor = EditPiece_EndAround(e_->text, anchor);
      caret = EditPiece_StartAround(e_->text, caret);
    }
    bool shownBefore = SelFrom() != SelTo();
    bool differ = anchor != e_->anchor || caret != e_->caret;
    e_->anchor = anchor;
    e_->caret = caret;
    // Typing somewhere else is a step of its own.
    e_->undoRun = kNoRun;
    if (differ && (shownBefore || anchor != caret)) Invalidate();
    PlaceCaret();
  }

  // Replaces [from, to) with insert as typing does: within the limit and what the field can
  // show; EN_MAXTEXT when insert was cut short, EN_UPDATE and EN_CHANGE after a change. False
  // when the field did not survive a notification.
  bool Replace(int from, int to, std::string_view insert) {
    const std::string_view whole = insert;
    bool cut = false;
    long long rest = (long long)e_->limit - (Length() - (to - from));
    if (rest < 0) rest = 0;
    if ((long long)insert.size() > rest) {
      insert = insert.substr(0, size_t(rest));
      cut = true;
    }
    std::string before = e_->text;
    auto apply = [&](size_t count) {
      e_->text = before;
      e_->text.replace(size_t(from), size_t(to - from), insert.substr(0, count));
      e_->Layout();
    };
    apply(insert.size());
    if (!e_->Fits()) {
      // The longest part of insert that still fits.
      size_t lo = 0, hi = insert.size();
      while (lo < hi) {
        size_t mid = (lo + hi + 1) / 2;
        apply(mid);
        if (e_->Fits()) {
          lo = mid;
        } else {
          hi = mid - 1;
        }
      }
      apply(lo);
      if (!e_->Fits()) {
        // Even the deletion alone does not fit (the field shrank meanwhile): keep the text.
        e_->text = before;
        e_->Layout();
        return Notify(EN_MAXTEXT);
      }
      insert = insert.substr(0, lo);
      cut = true;
    }
    // A CR LF pair is never split by a cut.
    if (cut && !insert.empty() && insert.back() == '\r') {
      insert.remove_suffix(1);
      apply(insert.size());
    }
    // Nor is a piece: what it stands for is one character.
    if (cut && EditPiece_StartAround(whole, int(insert.size())) < int(insert.size())) {
      insert = insert.substr(0, size_t(EditPiece_StartAround(whole, int(insert.size()))));
      apply(insert.size());
    }
    if (cut && !Notify(EN_MAXTEXT)) return false;
    if (insert.empty() && from == to) return true;
    e_->anchor = e_->caret = from + int(insert.size());
    e_->modified = true;
    e_->wantedX = -1;
    Invalidate();
    UpdateScrollBar();
    ScrollCaret();
    if (!Notify(EN_UPDATE)) return false;
    return Notify(EN_CHANGE);
  }

  bool ReplaceSelection(std::string_view insert) { return Replace(SelFrom(), SelTo(), insert); }

  // --- undo ----------------------------------------------------------------------------------

  // Keeps the text and selection as they are for the undo step, before the user changes them.
  // A character typed (or deleted) next to the last one, with nothing selected, goes on with the
  // step of the run: a typed word is undone as one.
  void RememberForUndo(int run) {
    const bool goesOn = run != kNoRun && e_->canUndo && e_->undoRun == run && SelFrom() == SelTo();
    if (!goesOn) {
      e_->undoText = e_->text;
      e_->undoAnchor = e_->anchor;
      e_->undoCaret = e_->caret;
      e_->canUndo = true;
    }
    e_->undoRun = run;
  }

  void ForgetUndo() {
    e_->canUndo = false;
    e_->undoRun = kNoRun;
    e_->undoText.clear();
  }

  // Ctrl+Z: the text and selection of before the last edit come back, and what they replace takes
  // their place, so that a second undo redoes. False when the field did not survive a
  // notification.
  bool Undo() {
    if (!e_->canUndo || ReadOnly()) return true;
    std::swap(e_->text, e_->undoText);
    std::swap(e_->anchor, e_->undoAnchor);
    std::swap(e_->caret, e_->undoCaret);
    e_->undoRun = kNoRun;
    e_->modified = true;
    e_->wantedX = -1;
    e_->Layout();
    Invalidate();
    UpdateScrollBar();
    ScrollCaret();
    if (!Notify(EN_UPDATE)) return false;
    return Notify(EN_CHANGE);
  }

  void SetText(const char* text) {
    ForgetUndo();
    e_->text = text != nullptr ? text : "";
    e_->anchor = e_->caret = 0;
    e_->firstLine = 0;
    e_->xScroll = 0;
    e_->modified = false;
    e_->wantedX = -1;
    e_->Layout();
    Invalidate();
    UpdateScrollBar();
    PlaceCaret();
  }

  // --- clipboard -----------------------------------------------------------------------------

  void Copy() {
    if (e_->Masked() || SelFrom() == SelTo()) return;
    EditClipboard_SetText(std::string_view(e_->text).substr(size_t(SelFrom()),
                                                            size_t(SelTo() - SelFrom())));
  }
  bool Cut() {
    if (e_->Masked() || ReadOnly() || SelFrom() == SelTo()) return true;
    Copy();
    RememberForUndo(kNoRun);
    return ReplaceSelection({});
  }
  bool Paste() {
    std::string clip;
    if (ReadOnly() || !EditClipboard_GetText(&clip)) return true;
    if (!e_->multiline) {
      size_t end = clip.find_first_of("\r\n");
      if (end != std::string::npos) clip.resize(end);
    }
    RememberForUndo(kNoRun);
    return ReplaceSelection(clip);
  }
  bool Clear() {
    if (ReadOnly() || SelFrom() == SelTo()) return true;
    RememberForUndo(kNoRun);
    return ReplaceSelection({});
  }

  // --- input ---------------------------------------------------------------------------------

  // Moves the caret (Shift: extending the selection) and shows it.
  void MoveTo(int pos, bool keepColumn = false) {
    if (!keepColumn) e_->wantedX = -1;
    Select(Shift() ? e_->anchor : pos, pos);
    ScrollCaret();
  }

  int Column() {
    if (e_->wantedX < 0) e_->wantedX = e_->PosX(e_->caret) + e_->xScroll;
    return e_->wantedX - e_->xScroll;
  }

  void MoveLines(int delta) {
    int line = e_->LineOf(e_->caret);
    int target = std::clamp(line + delta, 0, int(e_->lines.size()) - 1);
    int x = Column();
    if (target == line) return;
    // Paging moves the view along with the caret.
    int page = e_->VisibleLines();
    if (delta == page || delta == -page) ScrollTo(e_->firstLine + delta);
    MoveTo(e_->PosInLine(target, x), true);
  }

  void KeyDown(int vk) {
    bool ctrl = Control();
    int line = e_->LineOf(e_->caret);
    switch (vk) {
      case VK_LEFT:
        if (!Shift() && SelFrom() != SelTo() && !ctrl) {
          MoveTo(SelFrom());
        } else {
          MoveTo(ctrl ? e_->WordLeft(e_->caret) : e_->StepLeft(e_->caret));
        }
        return;
      case VK_RIGHT:
        if (!Shift() && SelFrom() != SelTo() && !ctrl) {
          MoveTo(SelTo());
        } else {
          MoveTo(ctrl ? e_->WordRight(e_->caret) : e_->StepRight(e_->caret));
        }
        return;
      case VK_HOME:
        MoveTo(ctrl || !e_->multiline ? 0 : e_->lines[size_t(line)].start);
        return;
      case VK_END:
        MoveTo(ctrl || !e_->multiline ? Length() : e_->LineEnd(line));
        return;
      case VK_UP:
        if (e_->multiline) MoveLines(-1);
        else MoveTo(e_->StepLeft(e_->caret));
        return;
      case VK_DOWN:
        if (e_->multiline) MoveLines(1);
        else MoveTo(e_->StepRight(e_->caret));
        return;
      case VK_PRIOR:
        if (e_->multiline) MoveLines(-e_->VisibleLines());
        return;
      case VK_NEXT:
        if (e_->multiline) MoveLines(e_->VisibleLines());
        return;
      case VK_DELETE:
        if (Shift()) {
          Cut();
        } else if (ReadOnly()) {
          MessageBeep(0xFFFFFFFF);
        } else if (SelFrom() != SelTo()) {
          RememberForUndo(kNoRun);
          ReplaceSelection({});
        } else if (e_->caret < Length()) {
          RememberForUndo(kDeletingRun);
          Replace(e_->caret, e_->StepRight(e_->caret), {});
        }
        return;
      case VK_INSERT:
        if (ctrl) Copy();
        else if (Shift()) Paste();
        return;
      default:
        return;
    }
  }

  void Char(unsigned char c) {
    switch (c) {
      case 1:  // Ctrl+A
        e_->wantedX = -1;
        Select(0, Length());
        ScrollCaret();
        return;
      case 3:  // Ctrl+C
        Copy();
        return;
      case 22:  // Ctrl+V
        Paste();
        return;
      case 24:  // Ctrl+X
        Cut();
        return;
      case 26:  // Ctrl+Z
        Undo();
        return;
      default:
        break;
    }
    bool typed = c >= 0x20 && c != 0x7F;
    bool newline = c == '\r' && e_->multiline;
    bool tab = c == '\t' && e_->multiline;
    bool back = c == 8;
    if (!typed && !newline && !tab && !back) return;
    if (ReadOnly()) {
      MessageBeep(0xFFFFFFFF);
      return;
    }
    if (back) {
      if (SelFrom() != SelTo()) {
        RememberForUndo(kNoRun);
        ReplaceSelection({});
      } else if (e_->caret > 0) {
        RememberForUndo(kDeletingRun);
        Replace(e_->StepLeft(e_->caret), e_->caret, {});
      }
      return;
    }
    RememberForUndo(kTypingRun);
    if (newline) {
      ReplaceSelection("\r\n");
      return;
    }
    char ch = char(c);
    ReplaceSelection(std::string_view(&ch, 1));
  }

  // A character from the desktop's input method: one of the code page is typed as WM_CHAR types
  // it; any other becomes a piece in a field that takes them, and is left to the default (a
  // beep) in every other field. Answers as WM_UNICHAR expects.
  LRESULT UniChar(WPARAM wParam, LPARAM lParam) {
    if (wParam == UNICODE_NOCHAR) return e_->takesUniChars ? TRUE : FALSE;
    const int32_t byte = Plat_UnicodeToCp1252(uint32_t(wParam));
    if (byte >= 0) {
      Char(static_cast<unsigned char>(byte));
      return FALSE;
    }
    const std::string piece = EditPiece_Of(uint32_t(wParam));
    if (!e_->takesUniChars || piece.empty()) return DefWindowProcA(hwnd_, WM_UNICHAR, wParam, lParam);
    if (ReadOnly()) {
      MessageBeep(0xFFFFFFFF);
      return FALSE;
    }
    RememberForUndo(kTypingRun);
    ReplaceSelection(piece);
    return FALSE;
  }

  // Whether a press at the client point follows the last double click closely enough to make a
  // triple click.
  bool TripleClick(LPARAM lParam) const {
    if (!e_->doubleClicked) return false;
    const DWORD since = DWORD(GetMessageTime()) - e_->doubleClickTime;
    const int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    return since <= kTripleClickMs && std::abs(GET_X_LPARAM(lParam) - e_->doubleClickAt.x) <= halfX &&
           std::abs(GET_Y_LPARAM(lParam) - e_->doubleClickAt.y) <= halfY;
  }

  // A triple click selects the line under the pointer: the whole text of a single-line field.
  void SelectLine(LPARAM lParam) {
    int pos = e_->HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    int line = e_->LineOf(pos);
    int from = e_->multiline ? e_->lines[size_t(line)].start : 0;
    int to = e_->multiline ? e_->LineEnd(line) : Length();
    e_->wantedX = -1;
    Select(from, to);
    ScrollCaret();
  }

  void ButtonDown(LPARAM lParam) {
    if (!Focused()) {
      SetFocus(hwnd_);
      if (!Alive()) return;
    }
    const bool triple = TripleClick(lParam);
    e_->doubleClicked = false;
    if (triple) {
      SelectLine(lParam);
      return;
    }
    int pos = e_->HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    e_->tracking = true;
    SetCapture(hwnd_);
    if (!Alive()) return;
    MoveTo(pos);
  }

  void MouseMove(LPARAM lParam) {
    if (!e_->tracking) return;
    int pos = e_->HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    e_->wantedX = -1;
    Select(e_->anchor, pos);
    ScrollCaret();
  }

  void DoubleClick(LPARAM lParam) {
    if (!Focused()) {
      SetFocus(hwnd_);
      if (!Alive()) return;
    }
    e_->doubleClicked = true;
    e_->doubleClickTime = DWORD(GetMessageTime());
    e_->doubleClickAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    int pos = e_->HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    int from = 0, to = 0;
    e_->WordAt(pos, &from, &to);
    e_->wantedX = -1;
    Select(from, to);
    ScrollCaret();
  }

  void SetFocusIn() {
    CreateCaret(hwnd_, nullptr, 1, e_->lineHeight);
    PlaceCaret();
    ShowCaret(hwnd_);
    if (SelFrom() != SelTo()) Invalidate();
    Notify(EN_SETFOCUS);
  }

  void KillFocus() {
    // The caret goes with the focus; another window's caret (HideCaret fails) stays.
    if (HideCaret(hwnd_)) DestroyCaret();
    if (e_->tracking) {
      e_->tracking = false;
      if (GetCapture() == hwnd_) ReleaseCapture();
    }
    if (SelFrom() != SelTo() && (e_->Style() & ES_NOHIDESEL) == 0) Invalidate();
    Notify(EN_KILLFOCUS);
  }

  // --- painting ------------------------------------------------------------------------------

  void Paint() {
    HideCaret(hwnd_);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    if (dc != nullptr) Draw(dc, ps.rcPaint);
    EndPaint(hwnd_, &ps);
    if (Alive()) ShowCaret(hwnd_);
  }

  void Draw(HDC dc, const RECT& area) {
    bool enabled = IsWindowEnabled(hwnd_) != FALSE;
    bool grey = ReadOnly() || !enabled;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
    HWND parent = GetParent(hwnd_);
    HBRUSH brush = nullptr;
    if (parent != nullptr) {
      brush = reinterpret_cast<HBRUSH>(SendMessageA(parent,
                                                    grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                                                    reinterpret_cast<WPARAM>(dc),
                                                    reinterpret_cast<LPARAM>(hwnd_)));
      if (!Alive()) return;
    }
    if (brush == nullptr) {
      brush = reinterpret_cast<HBRUSH>(uintptr_t((grey ? COLOR_BTNFACE : COLOR_WINDOW) + 1));
    }
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    RECT client{};
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, brush);

    HGDIOBJ oldFont = e_->font != nullptr ? SelectObject(dc, e_->font) : nullptr;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    std::string shown = e_->Shown();
    bool showSel = SelFrom() != SelTo() &&
                   (Focused() || (e_->Style() & ES_NOHIDESEL) != 0);
    int last = std::min(int(e_->lines.size()), e_->firstLine + e_->VisibleLines() + 1);
    for (int i = e_->firstLine; i < last; i++) {
      int y = e_->LineY(i);
      if (y >= area.bottom || y + e_->lineHeight <= area.top) continue;
      const EditLine& l = e_->lines[size_t(i)];
      int x = e_->leftMargin + e_->AlignOffset(i) - e_->xScroll;
      int a = l.start, b = l.start + l.length;
      int sa = showSel ? std::clamp(SelFrom(), a, b) : a;
      int sb = showSel ? std::clamp(SelTo(), a, b) : a;
      DrawPart(dc, shown, a, sa, x + e_->Width(a, a), y, false);
      DrawPart(dc, shown, sa, sb, x + e_->Width(a, sa), y, true);
      DrawPart(dc, shown, sb, b, x + e_->Width(a, sb), y, false);
    }
    SetBkMode(dc, oldMode);
    if (oldFont != nullptr) SelectObject(dc, oldFont);
    // Text scrolled into the margins is covered again: the margins belong to the frame.
    RECT left{client.left, client.top, client.left + e_->leftMargin, client.bottom};
    RECT right{client.right - e_->rightMargin, client.top, client.right, client.bottom};
    FillRect(dc, &left, brush);
    FillRect(dc, &right, brush);
  }

  void DrawPart(HDC dc, const std::string& shown, int from, int to, int x, int y, bool selected) {
    if (to <= from) return;
    COLORREF oldText = 0, oldBack = 0;
    if (selected) {
      SetBkMode(dc, OPAQUE);
      oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    }
    const std::string_view part = std::string_view(shown).substr(size_t(from), size_t(to - from));
    if (EditPiece_Any(part)) {
      // Each piece as its character, measured the same way (ctl_edit_layout.cpp).
      const std::u16string wide = EditPiece_Wide(part);
      TextOutW(dc, x, y, wide.data(), int(wide.size()));
    } else {
      RECT r{x, y, x + 0x7FFF, y + e_->lineHeight};
      DrawTextA(dc, part.data(), int(part.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    }
    if (selected) {
      SetTextColor(dc, oldText);
      SetBkColor(dc, oldBack);
      SetBkMode(dc, TRANSPARENT);
    }
  }

  // --- scrolling -----------------------------------------------------------------------------

  void VScroll(WORD code, WORD pos) {
    if (!e_->multiline) return;
    int page = e_->VisibleLines();
    switch (code) {
      case SB_LINEUP: ScrollTo(e_->firstLine - 1); return;
      case SB_LINEDOWN: ScrollTo(e_->firstLine + 1); return;
      case SB_PAGEUP: ScrollTo(e_->firstLine - page); return;
      case SB_PAGEDOWN: ScrollTo(e_->firstLine + page); return;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: ScrollTo(int(pos)); return;
      case SB_TOP: ScrollTo(0); return;
      case SB_BOTTOM: ScrollTo(MaxFirstLine()); return;
      default: return;
    }
  }

  void Wheel(int delta) {
    const int lines = Wheel_Lines(&e_->wheelCarry, delta);
    if (lines != 0) ScrollTo(e_->firstLine + lines);
  }

  // --- EM_ messages --------------------------------------------------------------------------

  // Answered from the state alone (ctl_edit_query.cpp), else as one of the two phases below.
  LRESULT EditMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // EM_SCROLL, EM_LINESCROLL and EM_SCROLLCARET.
  LRESULT ScrollMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // The messages that change the selection, the text, the style or the margins, and show it.
  LRESULT ChangeMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  EditControl& E() { return *e_; }

 private:
  EditRef e_;
  HWND hwnd_;
};

LRESULT Field::EditMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (e_->StateMessage(msg, wParam, lParam, &result)) return result;
  if (msg == EM_SCROLL || msg == EM_LINESCROLL || msg == EM_SCROLLCARET) return ScrollMessage(msg, wParam, lParam);
  return ChangeMessage(msg, wParam, lParam);
}

LRESULT Field::ScrollMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == EM_SCROLLCARET) {
    ScrollCaret();
    return TRUE;
  }
  if (!e_->multiline) return FALSE;
  if (msg == EM_LINESCROLL) {
    if (e_->ScrollsSideways() && int(wParam) != 0) {
      TEXTMETRICA tm{};
      FontDC(nullptr, e_->font, DcSource::Memory).Metrics(tm);
      e_->xScroll = std::max(0, e_->xScroll + int(intptr_t(wParam)) * int(tm.tmAveCharWidth));
      Invalidate();
    }
    ScrollTo(e_->firstLine + int(lParam));
    PlaceCaret();
    return TRUE;
  }
  int before = e_->firstLine;
  int page = e_->VisibleLines();
  switch (WORD(wParam)) {
    case SB_LINEUP: ScrollTo(before - 1); break;
    case SB_LINEDOWN: ScrollTo(before + 1); break;
    case SB_PAGEUP: ScrollTo(before - page); break;
    case SB_PAGEDOWN: ScrollTo(before + page); break;
    default: return FALSE;
  }
  return LRESULT(MAKELONG(WORD(int16_t(e_->firstLine - before)), WORD(TRUE)));
}

LRESULT Field::ChangeMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_SETSEL: {
      int n = Length();
      int start = int(intptr_t(wParam));
      int end = int(lParam);
      if (start == -1) {
        Select(e_->caret, e_->caret);
        return 0;
      }
      if (end < 0 || end > n) end = n;
      if (start < 0 || start > n) start = n;
      e_->wantedX = -1;
      Select(start, end);
      return 0;
    }
    case EM_REPLACESEL: {
      // wParam says whether the replacement can be undone; one that cannot leaves no step.
      const char* s = reinterpret_cast<const char*>(lParam);
      if (wParam != 0) RememberForUndo(kNoRun);
      if (!ReplaceSelection(s != nullptr ? std::string_view(s) : std::string_view())) return 0;
      if (wParam == 0) ForgetUndo();
      return 0;
    }
    case EM_SETPASSWORDCHAR: {
      char c = char(wParam);
      e_->passwordChar = c;
      DWORD style = e_->Style();
      DWORD wanted = c != 0 ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
      if (wanted != style) SetWindowLongA(hwnd_, GWL_STYLE, LONG_PTR(wanted));
      if (!Alive()) return 0;
      e_->Layout();
      Invalidate();
      ScrollCaret();
      return 0;
    }
    case EM_SETREADONLY: {
      DWORD style = e_->Style();
      DWORD wanted = wParam != 0 ? (style | ES_READONLY) : (style & ~ES_READONLY);
      if (wanted != style) SetWindowLongA(hwnd_, GWL_STYLE, LONG_PTR(wanted));
      if (Alive()) Invalidate();
      return TRUE;
    }
    case EM_SETMARGINS: {
      if (wParam == EC_USEFONTINFO) {
        e_->leftMargin = e_->rightMargin = kEditDefaultMargin;
      } else {
        if ((wParam & EC_LEFTMARGIN) != 0) e_->leftMargin = LOWORD(uintptr_t(lParam));
        if ((wParam & EC_RIGHTMARGIN) != 0) e_->rightMargin = HIWORD(uintptr_t(lParam));
      }
      e_->Layout();
      Invalidate();
      UpdateScrollBar();
      ScrollCaret();
      return 0;
    }
    default:
      return 0;
  }
}

bool IsEditMessage(UINT msg) { return (msg >= EM_GETSEL && msg <= EM_CHARFROMPOS) || msg == EM_SETUNICHARS; }

LRESULT Dispatch(Field& f, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditControl& e = f.E();
  switch (msg) {
    case WM_CREATE: {
      const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      f.SetText(cs != nullptr ? cs->lpszName : nullptr);
      return 0;
    }
    case WM_SIZE:
    case WM_STYLECHANGED:
      e.Layout();
      e.firstLine = std::clamp(e.firstLine, 0, std::max(0, int(e.lines.size()) - 1));
      f.Invalidate();
      f.UpdateScrollBar();
      f.ScrollCaret();
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETTEXT:
      f.SetText(reinterpret_cast<const char*>(lParam));
      if (!e.multiline) {
        if (!f.Notify(EN_UPDATE)) return TRUE;
        f.Notify(EN_CHANGE);
      }
      return TRUE;
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      size_t count = std::min(e.text.size(), size_t(wParam) - 1);
      std::memcpy(buffer, e.text.data(), count);
      buffer[count] = '\0';
      return LRESULT(count);
    }
    case WM_GETTEXTLENGTH:
      return LRESULT(e.text.size());
    case WM_SETFONT:
      e.font = reinterpret_cast<HFONT>(wParam);
      e.Layout();
      if (f.Focused()) {
        DestroyCaret();
        CreateCaret(hwnd, nullptr, 1, e.lineHeight);
        f.PlaceCaret();
        ShowCaret(hwnd);
      }
      f.UpdateScrollBar();
      f.ScrollCaret();
      if (LOWORD(uintptr_t(lParam)) != 0) f.Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(e.font);
    case WM_PAINT:
      f.Paint();
      return 0;
    case WM_ERASEBKGND:
      // The paint fills the background with the parent's colour; erasing first would flicker.
      return 1;
    case WM_ENABLE:
      f.Invalidate();
      return 0;
    case WM_SETFOCUS:
      f.SetFocusIn();
      return 0;
    case WM_KILLFOCUS:
      f.KillFocus();
      return 0;
    case WM_KEYDOWN:
      f.KeyDown(int(wParam));
      return 0;
    case WM_CHAR:
      f.Char(static_cast<unsigned char>(wParam));
      return 0;
    case WM_UNICHAR:
      return f.UniChar(wParam, lParam);
    case WM_LBUTTONDOWN:
      f.ButtonDown(lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      f.DoubleClick(lParam);
      return 0;
    case WM_MOUSEMOVE:
      f.MouseMove(lParam);
      return 0;
    case WM_LBUTTONUP:
      if (e.tracking) {
        e.tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      e.tracking = false;
      return 0;
    case WM_VSCROLL:
      f.VScroll(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      // A single-line field has nothing to scroll by lines: the window around it may.
      if (!e.multiline) return DefWindowProcA(hwnd, msg, wParam, lParam);
      f.Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_CUT:
      f.Cut();
      return 0;
    case WM_COPY:
      f.Copy();
      return 0;
    case WM_PASTE:
      f.Paste();
      return 0;
    case WM_CLEAR:
      f.Clear();
      return 0;
    default:
      if (IsEditMessage(msg)) return f.EditMessage(msg, wParam, lParam);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    const CREATESTRUCTA* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    try {
      Fields()[hwnd] = std::make_shared<EditControl>(hwnd, cs != nullptr ? DWORD(cs->style) : 0);
    } catch (const std::exception&) {
      return FALSE;  // no memory: the window is not made
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  EditRef e = Find(hwnd);
  if (e == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    e->alive = false;
    Fields().erase(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Field f(e);
  try {
    return Dispatch(f, hwnd, msg, wParam, lParam);
  } catch (const std::exception&) {
    // Text operations fail only for want of memory; the field keeps what it had and says so.
    if (f.Alive()) f.Notify(EN_ERRSPACE);
    return 0;
  }
}

}  // namespace

bool EditClipboard_SetText(std::string_view text) { return Clipboard_PutText(nullptr, text); }

bool EditClipboard_GetText(std::string* text) {
  // A desktop text the system cannot take is refused there with a beep; the field keeps its own.
  return text != nullptr && Clipboard_GetText(nullptr, text);
}

bool CtlEdit_Register() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EditProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns

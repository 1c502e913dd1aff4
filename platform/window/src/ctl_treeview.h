// ctl_treeview.h — the tree view's state object, shared by its message and view files.
//
// ctl_treeview.cpp inserts, deletes, expands and selects items and answers the TVM_* messages and
// the window procedure; ctl_treeview_view.cpp paints the rows and turns mouse, keys and scroll
// bars into those operations. The object is reached from the window's handle (the window's user
// data stays the program's) and lives from WM_NCCREATE to WM_NCDESTROY. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_TREEVIEW_H
#define PLATFORM_WINDOW_SRC_CTL_TREEVIEW_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "font_dc.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/imagelist.h"
#include "win32/treeview.h"
#include "win32/user.h"

namespace wm_ns::treeview_ns {

constexpr int kIndent = 19;     // pixels per level of the hierarchy, the width of a line column
constexpr int kLabelPad = 2;    // pixels between a label's edge and its text
constexpr int kIconGap = 3;     // pixels between an image and the label
constexpr int kButtonHalf = 4;  // the plus/minus box is 2 * kButtonHalf + 1 pixels square
constexpr int kSignHalf = 2;    // the plus/minus sign reaches this far from the box's centre
constexpr int kLineStepX = 8;   // pixels per horizontal line step (arrow of the bar)

struct Item {
  HTREEITEM handle = nullptr;
  Item* parent = nullptr;  // the tree's root for a top-level item; null for the root
  std::vector<std::unique_ptr<Item>> children;
  size_t index = 0;  // among the parent's children
  int depth = -1;    // 0 for a top-level item
  int row = -1;      // valid only while rows[row] == this
  int width = -1;    // the text's width in the current font; -1 until measured
  std::string text;
  LPARAM param = 0;
  int image = 0;
  int selectedImage = 0;
  UINT state = 0;  // TVIS_EXPANDED | TVIS_EXPANDEDONCE
};

/// Frees a subtree without recursion: a chain of nested items can be as deep as a program makes
/// it.
void FreeSubtree(std::unique_ptr<Item> top);

// Measures text in the control's font; the device context is taken on first use only, since
// many measuring paths end before they measure anything.
class Measurer {
 public:
  Measurer(HWND hwnd, HFONT font) : hwnd_(hwnd), font_(font) {}
  Measurer(const Measurer&) = delete;
  Measurer& operator=(const Measurer&) = delete;
  HDC Dc() {
    if (!dc_) dc_.emplace(hwnd_, font_);
    return dc_->get();
  }
  int TextWidth(const std::string& text) {
    HDC dc = Dc();
    SIZE size{0, 0};
    if (dc == nullptr || !GetTextExtentPointA(dc, text.c_str(), int(text.size()), &size)) {
      return 7 * int(text.size());
    }
    return size.cx;
  }
  int TextHeight() {
    Dc();
    TEXTMETRICA tm{};
    if (!dc_->Metrics(tm)) return 13;
    return tm.tmHeight;
  }

 private:
  HWND hwnd_;
  HFONT font_;
  std::optional<FontDC> dc_;  // a failed attempt stays empty inside and is not repeated
};

class Tree {
 public:
  explicit Tree(HWND h) : hwnd(h) { root.state = TVIS_EXPANDED; }
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree() {
    for (auto& c : root.children) FreeSubtree(std::move(c));
  }

  HWND hwnd;
  bool alive = true;
  Item root;
  std::unordered_map<HTREEITEM, Item*> byHandle;
  Item* caret = nullptr;
  HFONT font = nullptr;
  HIMAGELIST images = nullptr;
  bool focused = false;

  // layout
  std::vector<Item*> rows;
  int itemHeight = 16;
  int top = 0;   // the row shown at the top
  int xOff = 0;  // pixels scrolled to the left
  int wheelCarry = 0;  // the part of a wheel turn that did not yet make a whole line
  int contentWidth = 0;
  bool rowsDirty = true;
  bool metricsDirty = true;
  bool widthDirty = true;
  bool barsDirty = true;
  bool updatingBars = false;

  // mouse
  bool leftDown = false;
  HTREEITEM pressed = nullptr;  // the item whose image or label the left button went down on
  bool rightDown = false;

  DWORD Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
  RECT Client() const {
    RECT r{0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    return r;
  }
  Item* Find(HTREEITEM h) const {
    auto it = byHandle.find(h);
    return it == byHandle.end() ? nullptr : it->second;
  }
  bool IsRoot(HTREEITEM h) const { return h == nullptr || h == TVI_ROOT; }
  bool Expanded(const Item* it) const { return (it->state & TVIS_EXPANDED) != 0; }
  bool HasRow(const Item* it) const {
    return it->row >= 0 && size_t(it->row) < rows.size() && rows[size_t(it->row)] == it;
  }
  UINT StateOf(const Item* it) const { return it->state | (it == caret ? TVIS_SELECTED : 0); }

  // --- geometry ------------------------------------------------------------------------------
  bool RootColumn() const {
    const DWORD s = Style();
    return (s & TVS_LINESATROOT) != 0 && (s & (TVS_HASLINES | TVS_HASBUTTONS)) != 0;
  }
  bool HasColumn(const Item* it) const { return it->depth > 0 || RootColumn(); }
  int X0(const Item* it) const { return (it->depth + (RootColumn() ? 1 : 0)) * kIndent - xOff; }
  /// The middle pixel of the line column before the item, where its lines and button sit.
  int ColumnCentre(const Item* it) const { return X0(it) - kIndent + kIndent / 2; }
  int ImageWidth() const {
    int cx = 0;
    int cy = 0;
    if (images == nullptr || !ImageList_GetIconSize(images, &cx, &cy)) return 0;
    return cx;
  }
  int ImageHeight() const {
    int cx = 0;
    int cy = 0;
    if (images == nullptr || !ImageList_GetIconSize(images, &cx, &cy)) return 0;
    return cy;
  }
  int LabelLeft(const Item* it) const {
    const int iw = ImageWidth();
    return X0(it) + (iw > 0 ? iw + kIconGap : 0);
  }
  int TextWidth(Item* it, Measurer& m) {
    if (it->width < 0) it->width = m.TextWidth(it->text);
    return it->width;
  }
  int TextWidth(Item* it) {
    if (it->width >= 0) return it->width;
    Measurer m(hwnd, font);
    return TextWidth(it, m);
  }
  RECT LabelRect(Item* it, int y) {
    const int left = LabelLeft(it);
    return RECT{left, y, left + TextWidth(it) + 2 * kLabelPad, y + itemHeight};
  }
  int RowTop(const Item* it) const { return (it->row - top) * itemHeight; }
  int FullRows() const { return std::max(1, int(Client().bottom) / itemHeight); }
  int MaxTop() const { return std::max(0, int(rows.size()) - FullRows()); }

  // --- layout --------------------------------------------------------------------------------
  void RebuildRows() {
    rows.clear();
    std::vector<std::pair<Item*, size_t>> stack;
    stack.push_back({&root, 0});
    while (!stack.empty()) {
      Item* p = stack.back().first;
      const size_t i = stack.back().second;
      if (i >= p->children.size()) {
        stack.pop_back();
        continue;
      }
      ++stack.back().second;
      Item* c = p->children[i].get();
      c->row = int(rows.size());
      rows.push_back(c);
      if (Expanded(c) && !c->children.empty()) stack.push_back({c, 0});
    }
    rowsDirty = false;
  }

  void Layout() {
    if (metricsDirty) {
      Measurer m(hwnd, font);
      int h = std::max(m.TextHeight() + 3, ImageHeight());
      if ((h & 1) != 0) ++h;  // even rows keep the dotted lines in step when scrolling
      itemHeight = std::max(h, 2);
      metricsDirty = false;
      barsDirty = true;
    }
    if (rowsDirty) {
      RebuildRows();
      widthDirty = true;
      barsDirty = true;
    }
    if (widthDirty) {
      Measurer m(hwnd, font);
      int widest = 0;
      for (Item* it : rows) {
        widest = std::max(widest, LabelLeft(it) + xOff + TextWidth(it, m) + 2 * kLabelPad);
      }
      contentWidth = widest;
      widthDirty = false;
      barsDirty = true;
    }
    if (barsDirty) UpdateBars();
  }

  // Gives both bars their values. Showing or hiding one changes the client area, which may
  // change what the other needs, so the values are set again until the client area stays.
  void UpdateBars() {
    if (updatingBars) return;
    updatingBars = true;
    for (int pass = 0; pass < 3; ++pass) {
      const RECT before = Client();
      top = std::clamp(top, 0, MaxTop());
      xOff = std::clamp(xOff, 0, std::max(0, contentWidth - int(before.right)));
      SCROLLINFO v{};
      v.cbSize = sizeof(v);
      v.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      v.nMin = 0;
      v.nMax = std::max(0, int(rows.size()) - 1);
      v.nPage = UINT(FullRows());
      v.nPos = top;
      SetScrollInfo(hwnd, SB_VERT, &v, TRUE);
      SCROLLINFO hz{};
      hz.cbSize = sizeof(hz);
      hz.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
      hz.nMin = 0;
      hz.nMax = std::max(0, contentWidth - 1);
      hz.nPage = UINT(std::max(1, int(before.right)));
      hz.nPos = xOff;
      SetScrollInfo(hwnd, SB_HORZ, &hz, TRUE);
      const RECT after = Client();
      if (after.right == before.right && after.bottom == before.bottom) break;
    }
    updatingBars = false;
    barsDirty = false;
  }

  void Changed(bool structure) {
    if (structure) rowsDirty = true;
    widthDirty = true;
    barsDirty = true;
    InvalidateRect(hwnd, nullptr, TRUE);
  }

  void InvalidateRow(const Item* it) {
    if (it == nullptr || rowsDirty || !HasRow(it)) {
      InvalidateRect(hwnd, nullptr, TRUE);
      return;
    }
    const RECT c = Client();
    const int y = RowTop(it);
    RECT r{0, y, c.right, y + itemHeight};
    InvalidateRect(hwnd, &r, TRUE);
  }

  void SetTop(int t) {
    Layout();
    t = std::clamp(t, 0, MaxTop());
    if (t == top) return;
    top = t;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateBars();
  }
  void SetXOff(int x) {
    Layout();
    x = std::clamp(x, 0, std::max(0, contentWidth - int(Client().right)));
    if (x == xOff) return;
    xOff = x;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateBars();
  }

  /// Scrolls the rows so that the item's row is in view; true when they moved.
  bool ScrollInto(const Item* it) {
    Layout();
    if (!HasRow(it)) return false;
    const int before = top;
    if (it->row < top) {
      SetTop(it->row);
    } else if (it->row >= top + FullRows()) {
      SetTop(it->row - FullRows() + 1);
    }
    return top != before;
  }

  // --- notifications -------------------------------------------------------------------------
  UINT_PTR Id() const { return UINT_PTR(GetDlgCtrlID(hwnd)); }
  LRESULT Send(NMHDR* hdr, UINT code) {
    hdr->hwndFrom = hwnd;
    hdr->idFrom = Id();
    hdr->code = code;
    return SendMessageA(GetParent(hwnd), WM_NOTIFY, WPARAM(hdr->idFrom),
                        reinterpret_cast<LPARAM>(hdr));
  }
  LRESULT SendCode(UINT code) {
    NMHDR hdr{};
    return Send(&hdr, code);
  }
  void Describe(TVITEMA* t, const Item* it) const {
    *t = TVITEMA{};
    t->mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    t->stateMask = TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    if (it == nullptr) return;
    t->hItem = it->handle;
    t->state = StateOf(it);
    t->lParam = it->param;
  }

  // --- operations ----------------------------------------------------------------------------
  HTREEITEM Insert(const TVINSERTSTRUCTA* is);
  bool Delete(HTREEITEM h);
  void DeleteAll();
  bool Expand(HTREEITEM h, UINT code, bool byUser);
  bool ExpandParents(HTREEITEM h, bool* expandedAny);
  bool Select(HTREEITEM h, UINT action);
  HTREEITEM Next(UINT relation, HTREEITEM from);
  HTREEITEM HitTest(POINT pt, UINT* flags);
  BOOL GetItem(TVITEMA* t) const;
  BOOL SetItem(const TVITEMA* t);
  BOOL GetItemRect(BOOL labelOnly, RECT* r);

  void Paint();
  void PaintRow(HDC dc, Item* it, int y, const RECT& client);
  void LeftDown(int x, int y);
  void LeftUp(int x, int y);
  void LeftDouble(int x, int y);
  void RightUp(int x, int y);
  void Key(int vk);
  void Char(unsigned char c);
  void Scroll(int bar, WORD code, WORD pos);
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
};

}  // namespace wm_ns::treeview_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_TREEVIEW_H

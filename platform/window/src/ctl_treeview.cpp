// ctl_treeview.cpp — the "SysTreeView32" common control: a hierarchy of items with lines,
// plus/minus buttons, images, one selected item, and its own scroll bars.
//
// The items live in a C++ tree reached from the window's handle (the window's user data stays
// the program's). Every item gets a handle from one counter of the process, so a handle names one
// item for its whole life and never another one after it is gone. The rows the user can see (the
// items whose parents are all expanded, in order) are built lazily: insertions only mark them
// stale, and painting or a message that needs positions lays them out again, so filling a tree
// of thousands of items costs no layout per item. Painting draws only the rows inside the update
// rectangle. Every notification may run code that changes the tree or destroys the control, so
// after each one the object asks whether its window still lives and finds its items again by
// handle before touching them.
#include "ctl_classes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>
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
#include "wm_wheel.h"

namespace wm_ns {

namespace {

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

HTREEITEM NewHandle() {
  static uintptr_t counter = 0;
  return reinterpret_cast<HTREEITEM>(++counter);
}

// Frees a subtree without recursion: a chain of nested items can be as deep as a program makes
// it.
void FreeSubtree(std::unique_ptr<Item> top) {
  std::vector<std::unique_ptr<Item>> pending;
  pending.push_back(std::move(top));
  while (!pending.empty()) {
    std::unique_ptr<Item> cur = std::move(pending.back());
    pending.pop_back();
    for (auto& c : cur->children) pending.push_back(std::move(c));
    cur->children.clear();
  }
}

bool IsAncestor(const Item* a, const Item* b) {
  for (const Item* p = b->parent; p != nullptr; p = p->parent) {
    if (p == a) return true;
  }
  return false;
}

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

HBRUSH SysBrush(int index) { return reinterpret_cast<HBRUSH>(uintptr_t(index + 1)); }

void Pixel(HDC dc, int x, int y, HBRUSH brush) {
  RECT r{x, y, x + 1, y + 1};
  FillRect(dc, &r, brush);
}

// Dotted lines: every other pixel, chosen by the parity of x + y so that lines meeting at a
// corner stay in step. Rows have an even height, so scrolling by rows keeps the pattern.
void DottedVLine(HDC dc, int x, int y0, int y1, HBRUSH brush) {
  for (int y = y0; y < y1; ++y) {
    if (((x + y) & 1) == 0) Pixel(dc, x, y, brush);
  }
}
void DottedHLine(HDC dc, int x0, int x1, int y, HBRUSH brush) {
  for (int x = x0; x < x1; ++x) {
    if (((x + y) & 1) == 0) Pixel(dc, x, y, brush);
  }
}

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

HTREEITEM Tree::Insert(const TVINSERTSTRUCTA* is) {
  if (is == nullptr) return nullptr;
  Item* parent = IsRoot(is->hParent) ? &root : Find(is->hParent);
  if (parent == nullptr) return nullptr;
  size_t pos;
  if (is->hInsertAfter == TVI_FIRST) {
    pos = 0;
  } else if (is->hInsertAfter == TVI_LAST) {
    pos = parent->children.size();
  } else {
    const Item* after = Find(is->hInsertAfter);
    if (after == nullptr || after->parent != parent) return nullptr;
    pos = after->index + 1;
  }
  auto item = std::make_unique<Item>();
  const TVITEMA& src = is->item;
  if ((src.mask & TVIF_TEXT) != 0 && src.pszText != nullptr) item->text = src.pszText;
  if ((src.mask & TVIF_PARAM) != 0) item->param = src.lParam;
  if ((src.mask & TVIF_IMAGE) != 0) item->image = src.iImage;
  if ((src.mask & TVIF_SELECTEDIMAGE) != 0) item->selectedImage = src.iSelectedImage;
  if ((src.mask & TVIF_STATE) != 0) item->state = src.state & src.stateMask & TVIS_EXPANDED;
  item->parent = parent;
  item->depth = parent->depth + 1;
  item->handle = NewHandle();
  Item* raw = item.get();
  byHandle.emplace(raw->handle, raw);
  try {
    parent->children.insert(parent->children.begin() + std::ptrdiff_t(pos), std::move(item));
  } catch (...) {
    byHandle.erase(raw->handle);
    throw;
  }
  for (size_t i = pos; i < parent->children.size(); ++i) parent->children[i]->index = i;
  Changed(true);
  return raw->handle;
}

bool Tree::Delete(HTREEITEM h) {
  Item* it = Find(h);
  if (it == nullptr) return false;
  // The items leave the tree first and are announced afterwards, children before their parent,
  // so a program answering the notice finds the tree already consistent.
  struct Gone {
    HTREEITEM handle;
    LPARAM param;
  };
  std::vector<Gone> gone;
  std::vector<std::pair<Item*, size_t>> stack;
  stack.push_back({it, 0});
  while (!stack.empty()) {
    Item* p = stack.back().first;
    const size_t i = stack.back().second;
    if (i < p->children.size()) {
      ++stack.back().second;
      stack.push_back({p->children[i].get(), 0});
      continue;
    }
    gone.push_back(Gone{p->handle, p->param});
    stack.pop_back();
  }
  if (caret != nullptr && (caret == it || IsAncestor(it, caret))) caret = nullptr;
  for (const Gone& g : gone) byHandle.erase(g.handle);
  Item* parent = it->parent;
  std::unique_ptr<Item> owned = std::move(parent->children[it->index]);
  parent->children.erase(parent->children.begin() + std::ptrdiff_t(it->index));
  for (size_t i = it->index; i < parent->children.size(); ++i) parent->children[i]->index = i;
  FreeSubtree(std::move(owned));
  Changed(true);
  for (const Gone& g : gone) {
    NMTREEVIEWA nm{};
    nm.itemOld.mask = TVIF_HANDLE | TVIF_PARAM;
    nm.itemOld.hItem = g.handle;
    nm.itemOld.lParam = g.param;
    Send(&nm.hdr, TVN_DELETEITEMA);
    if (!alive) break;
  }
  return true;
}

void Tree::DeleteAll() {
  // One top-level item at a time: a notice may change what is left.
  size_t guard = byHandle.size() + 1;
  while (alive && !root.children.empty() && guard-- > 0) Delete(root.children.front()->handle);
  top = 0;
  xOff = 0;
}

bool Tree::Expand(HTREEITEM h, UINT code, bool byUser) {
  Item* it = Find(h);
  if (it == nullptr || it->children.empty()) return false;
  code &= TVE_TOGGLE;
  const bool open = Expanded(it);
  if (code == TVE_TOGGLE) code = open ? TVE_COLLAPSE : TVE_EXPAND;
  if (code == TVE_EXPAND && open) return true;
  if (code != TVE_EXPAND && (code != TVE_COLLAPSE || !open)) return false;
  // A program's expanding is announced only until the item was once expanded; the user's always.
  const bool notify = byUser || (it->state & TVIS_EXPANDEDONCE) == 0;
  NMTREEVIEWA nm{};
  if (notify) {
    nm.action = code;
    Describe(&nm.itemNew, it);
    if (Send(&nm.hdr, TVN_ITEMEXPANDINGA) != 0 || !alive) return false;
    it = Find(h);
    if (it == nullptr || it->children.empty() || Expanded(it) == (code == TVE_EXPAND)) {
      return false;
    }
  }
  if (code == TVE_EXPAND) {
    it->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    it->state &= ~TVIS_EXPANDED;
  }
  Changed(true);
  // A selection hidden by the collapse moves to the collapsed item.
  if (code == TVE_COLLAPSE && caret != nullptr && IsAncestor(it, caret)) {
    Select(h, TVC_UNKNOWN);
    if (!alive) return false;
    it = Find(h);
    if (it == nullptr) return false;
  }
  if (notify) {
    nm = NMTREEVIEWA{};
    nm.action = code;
    Describe(&nm.itemNew, it);
    Send(&nm.hdr, TVN_ITEMEXPANDEDA);
  }
  return alive;
}

// Expands the collapsed parents of an item, outermost first, as TVM_EXPAND would. False when the
// item or the control did not survive the notices.
bool Tree::ExpandParents(HTREEITEM h, bool* expandedAny) {
  *expandedAny = false;
  for (int guard = 0; guard < 1 << 20; ++guard) {
    Item* it = Find(h);
    if (it == nullptr || !alive) return false;
    Item* outer = nullptr;
    for (Item* p = it->parent; p != nullptr && p != &root; p = p->parent) {
      if (!Expanded(p)) outer = p;
    }
    if (outer == nullptr) return true;
    if (!Expand(outer->handle, TVE_EXPAND, false)) return false;
    *expandedAny = true;
  }
  return false;
}

bool Tree::Select(HTREEITEM h, UINT action) {
  Item* it = h == nullptr ? nullptr : Find(h);
  if (h != nullptr && it == nullptr) return false;
  // Selecting the selected item again changes nothing and costs no layout: a program that
  // re-applies its selection after every insertion must not pay for the whole tree each time.
  if (it == caret) return true;
  NMTREEVIEWA nm{};
  nm.action = action;
  Describe(&nm.itemOld, caret);
  Describe(&nm.itemNew, it);
  if (Send(&nm.hdr, TVN_SELCHANGINGA) != 0 || !alive) return false;
  it = h == nullptr ? nullptr : Find(h);
  if (h != nullptr && it == nullptr) return false;
  // The old item as it is once unselected; the notices below may delete it.
  TVITEMA oldItem;
  Describe(&oldItem, caret);
  oldItem.state &= ~TVIS_SELECTED;
  InvalidateRow(caret);
  caret = it;
  if (it != nullptr) {
    bool expanded = false;
    if (!ExpandParents(h, &expanded)) return false;
    it = Find(h);
    if (it == nullptr) return false;
    ScrollInto(it);
    InvalidateRow(it);
  }
  nm = NMTREEVIEWA{};
  nm.action = action;
  nm.itemOld = oldItem;
  Describe(&nm.itemNew, caret);
  Send(&nm.hdr, TVN_SELCHANGEDA);
  return alive;
}

HTREEITEM Tree::Next(UINT relation, HTREEITEM from) {
  auto handleOf = [](const Item* it) { return it == nullptr ? nullptr : it->handle; };
  switch (relation) {
    case TVGN_ROOT:
      return root.children.empty() ? nullptr : root.children.front()->handle;
    case TVGN_CARET:
      return handleOf(caret);
    case TVGN_CHILD: {
      const Item* p = IsRoot(from) ? &root : Find(from);
      if (p == nullptr || p->children.empty()) return nullptr;
      return p->children.front()->handle;
    }
    case TVGN_FIRSTVISIBLE:
      Layout();
      return size_t(top) < rows.size() ? rows[size_t(top)]->handle : nullptr;
    case TVGN_LASTVISIBLE:
      Layout();
      return rows.empty() ? nullptr : rows.back()->handle;
  }
  const Item* it = Find(from);
  if (it == nullptr) return nullptr;
  const auto& siblings = it->parent->children;
  switch (relation) {
    case TVGN_NEXT:
      return it->index + 1 < siblings.size() ? siblings[it->index + 1]->handle : nullptr;
    case TVGN_PREVIOUS:
      return it->index > 0 ? siblings[it->index - 1]->handle : nullptr;
    case TVGN_PARENT:
      return it->parent == &root ? nullptr : it->parent->handle;
    case TVGN_NEXTVISIBLE:
      Layout();
      if (!HasRow(it) || size_t(it->row) + 1 >= rows.size()) return nullptr;
      return rows[size_t(it->row) + 1]->handle;
    case TVGN_PREVIOUSVISIBLE:
      Layout();
      if (!HasRow(it) || it->row == 0) return nullptr;
      return rows[size_t(it->row) - 1]->handle;
  }
  return nullptr;
}

HTREEITEM Tree::HitTest(POINT pt, UINT* flags) {
  Layout();
  const RECT c = Client();
  UINT f = 0;
  if (pt.y < 0) f |= TVHT_ABOVE;
  if (pt.y >= c.bottom) f |= TVHT_BELOW;
  if (pt.x < 0) f |= TVHT_TOLEFT;
  if (pt.x >= c.right) f |= TVHT_TORIGHT;
  if (f != 0) {
    *flags = f;
    return nullptr;
  }
  const size_t row = size_t(top) + size_t(pt.y / itemHeight);
  if (row >= rows.size()) {
    *flags = TVHT_NOWHERE;
    return nullptr;
  }
  Item* it = rows[row];
  const int x0 = X0(it);
  if (pt.x < x0) {
    const bool button = (Style() & TVS_HASBUTTONS) != 0 && HasColumn(it) &&
                        !it->children.empty() && pt.x >= x0 - kIndent;
    *flags = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  } else if (pt.x < LabelLeft(it)) {
    *flags = TVHT_ONITEMICON;
  } else if (pt.x < LabelRect(it, 0).right) {
    *flags = TVHT_ONITEMLABEL;
  } else {
    *flags = TVHT_ONITEMRIGHT;
  }
  return it->handle;
}

BOOL Tree::GetItem(TVITEMA* t) const {
  if (t == nullptr) return FALSE;
  const Item* it = Find(t->hItem);
  if (it == nullptr) return FALSE;
  if ((t->mask & TVIF_TEXT) != 0 && t->pszText != nullptr && t->cchTextMax > 0) {
    const size_t n = std::min(it->text.size(), size_t(t->cchTextMax - 1));
    std::memcpy(t->pszText, it->text.data(), n);
    t->pszText[n] = '\0';
  }
  if ((t->mask & TVIF_PARAM) != 0) t->lParam = it->param;
  if ((t->mask & TVIF_IMAGE) != 0) t->iImage = it->image;
  if ((t->mask & TVIF_SELECTEDIMAGE) != 0) t->iSelectedImage = it->selectedImage;
  if ((t->mask & TVIF_STATE) != 0) t->state = StateOf(it);
  if ((t->mask & TVIF_CHILDREN) != 0) t->cChildren = it->children.empty() ? 0 : 1;
  return TRUE;
}

BOOL Tree::SetItem(const TVITEMA* t) {
  if (t == nullptr) return FALSE;
  Item* it = Find(t->hItem);
  if (it == nullptr) return FALSE;
  bool structure = false;
  if ((t->mask & TVIF_TEXT) != 0) {
    it->text = t->pszText != nullptr ? t->pszText : "";
    it->width = -1;
  }
  if ((t->mask & TVIF_PARAM) != 0) it->param = t->lParam;
  if ((t->mask & TVIF_IMAGE) != 0) it->image = t->iImage;
  if ((t->mask & TVIF_SELECTEDIMAGE) != 0) it->selectedImage = t->iSelectedImage;
  if ((t->mask & TVIF_STATE) != 0 && (t->stateMask & TVIS_EXPANDED) != 0) {
    const UINT was = it->state;
    it->state = (it->state & ~TVIS_EXPANDED) | (t->state & TVIS_EXPANDED);
    structure = was != it->state;
  }
  Changed(structure);
  return TRUE;
}

BOOL Tree::GetItemRect(BOOL labelOnly, RECT* r) {
  if (r == nullptr) return FALSE;
  HTREEITEM h = nullptr;
  std::memcpy(&h, r, sizeof h);  // the item's handle arrives in the rectangle's first bytes
  Item* it = Find(h);
  if (it == nullptr) return FALSE;
  Layout();
  if (!HasRow(it)) return FALSE;
  const int y = RowTop(it);
  if (labelOnly) {
    *r = LabelRect(it, y);
  } else {
    *r = RECT{0, y, Client().right, y + itemHeight};
  }
  return TRUE;
}

void Tree::PaintRow(HDC dc, Item* it, int y, const RECT& client) {
  const DWORD style = Style();
  const int x0 = X0(it);
  const int mid = y + itemHeight / 2;
  const bool column = HasColumn(it);
  const int cx = ColumnCentre(it);
  if ((style & TVS_HASLINES) != 0) {
    const HBRUSH line = SysBrush(COLOR_BTNSHADOW);
    // The columns of the parents whose lists go on below this row.
    for (const Item* a = it->parent; a != nullptr && a != &root; a = a->parent) {
      if (!HasColumn(a)) continue;
      if (a->index + 1 < a->parent->children.size()) {
        DottedVLine(dc, ColumnCentre(a), y, y + itemHeight, line);
      }
    }
    if (column) {
      const bool above = it->depth > 0 || it->index > 0;
      const bool below = it->index + 1 < it->parent->children.size();
      if (above) DottedVLine(dc, cx, y, mid + 1, line);
      if (below) DottedVLine(dc, cx, mid, y + itemHeight, line);
      DottedHLine(dc, cx, x0, mid, line);
    }
  }
  if ((style & TVS_HASBUTTONS) != 0 && column && !it->children.empty()) {
    RECT box{cx - kButtonHalf, mid - kButtonHalf, cx + kButtonHalf + 1, mid + kButtonHalf + 1};
    FillRect(dc, &box, SysBrush(COLOR_BTNSHADOW));
    RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    FillRect(dc, &inside, SysBrush(COLOR_WINDOW));
    RECT minus{cx - kSignHalf, mid, cx + kSignHalf + 1, mid + 1};
    FillRect(dc, &minus, SysBrush(COLOR_WINDOWTEXT));
    if (!Expanded(it)) {
      RECT plus{cx, mid - kSignHalf, cx + 1, mid + kSignHalf + 1};
      FillRect(dc, &plus, SysBrush(COLOR_WINDOWTEXT));
    }
  }
  const bool selected = it == caret;
  const int iw = ImageWidth();
  if (iw > 0) {
    ImageList_Draw(images, selected ? it->selectedImage : it->image, dc, x0,
                   y + (itemHeight - ImageHeight()) / 2, ILD_TRANSPARENT);
  }
  RECT label = LabelRect(it, y);
  if (label.left >= client.right) return;
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  int textColor = enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  if (selected && focused && enabled) {
    FillRect(dc, &label, SysBrush(COLOR_HIGHLIGHT));
    textColor = COLOR_HIGHLIGHTTEXT;
  } else if (selected && (style & TVS_SHOWSELALWAYS) != 0) {
    FillRect(dc, &label, SysBrush(COLOR_BTNFACE));
  }
  SetTextColor(dc, GetSysColor(textColor));
  RECT text{label.left + kLabelPad, label.top, label.right, label.bottom};
  DrawTextA(dc, it->text.c_str(), int(it->text.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (selected && focused) DrawFocusRect(dc, &label);
}

void Tree::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  const RECT client = Client();
  FillRect(dc, &ps.rcPaint, SysBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  if (ps.rcPaint.bottom > ps.rcPaint.top) {
    const size_t first = size_t(top) + size_t(std::max(0, int(ps.rcPaint.top)) / itemHeight);
    const size_t last = size_t(top) + size_t(std::max(0, int(ps.rcPaint.bottom) - 1) / itemHeight);
    for (size_t r = first; r <= last && r < rows.size(); ++r) {
      PaintRow(dc, rows[r], int(r - size_t(top)) * itemHeight, client);
    }
  }
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

void Tree::LeftDown(int x, int y) {
  if (!focused) {
    SetFocus(hwnd);
    if (!alive) return;
  }
  UINT flags = 0;
  HTREEITEM hit = HitTest(POINT{x, y}, &flags);
  leftDown = true;
  pressed = (flags & TVHT_ONITEM) != 0 ? hit : nullptr;
  SetCapture(hwnd);
  if (!alive) return;
  // The button reacts at once, as the user expects of a box that opens.
  if ((flags & TVHT_ONITEMBUTTON) != 0) {
    pressed = nullptr;
    Expand(hit, TVE_TOGGLE, true);
  }
}

void Tree::LeftUp(int x, int y) {
  if (!leftDown) return;
  leftDown = false;
  const HTREEITEM was = pressed;
  pressed = nullptr;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (!alive) return;
  const RECT c = Client();
  if (x < 0 || y < 0 || x >= c.right || y >= c.bottom) return;
  // NM_CLICK comes before the click selects, so its receiver still sees the old selection.
  if (SendCode(NM_CLICK) != 0 || !alive || was == nullptr) return;
  UINT flags = 0;
  HTREEITEM hit = HitTest(POINT{x, y}, &flags);
  if (hit == was && (flags & TVHT_ONITEM) != 0) Select(was, TVC_BYMOUSE);
}

void Tree::LeftDouble(int x, int y) {
  UINT flags = 0;
  HTREEITEM hit = HitTest(POINT{x, y}, &flags);
  if ((flags & TVHT_ONITEMBUTTON) != 0) {
    LeftDown(x, y);  // a quick second press on a button is one more press
    return;
  }
  if (SendCode(NM_DBLCLK) != 0 || !alive) return;
  if ((flags & TVHT_ONITEM) != 0) Expand(hit, TVE_TOGGLE, true);
}

void Tree::RightUp(int x, int y) {
  if (!rightDown) return;
  rightDown = false;
  if (SendCode(NM_RCLICK) != 0 || !alive) return;
  POINT s{x, y};
  ClientToScreen(hwnd, &s);
  SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
               MAKELPARAM(WORD(int16_t(s.x)), WORD(int16_t(s.y))));
}

void Tree::Key(int vk) {
  Layout();
  if (rows.empty()) return;
  // A selection hidden inside a collapsed parent moves from the row that shows it.
  Item* cur = caret;
  while (cur != nullptr && !HasRow(cur)) cur = cur->parent == &root ? nullptr : cur->parent;
  const int n = int(rows.size());
  const int r = cur != nullptr ? cur->row : -1;
  const int page = std::max(1, FullRows() - 1);
  Item* target = nullptr;
  switch (vk) {
    case VK_UP:
      target = rows[size_t(std::max(0, r - 1))];
      break;
    case VK_DOWN:
      target = rows[size_t(r < 0 ? 0 : std::min(n - 1, r + 1))];
      break;
    case VK_PRIOR:
      target = rows[size_t(std::max(0, r - page))];
      break;
    case VK_NEXT:
      target = rows[size_t(r < 0 ? 0 : std::min(n - 1, r + page))];
      break;
    case VK_HOME:
      target = rows.front();
      break;
    case VK_END:
      target = rows.back();
      break;
    case VK_LEFT:
      if (cur == nullptr) {
        target = rows.front();
      } else if (Expanded(cur) && !cur->children.empty()) {
        Expand(cur->handle, TVE_COLLAPSE, true);
        return;
      } else if (cur->parent != &root) {
        target = cur->parent;
      }
      break;
    case VK_RIGHT:
      if (cur == nullptr) {
        target = rows.front();
      } else if (!cur->children.empty()) {
        if (!Expanded(cur)) {
          Expand(cur->handle, TVE_EXPAND, true);
          return;
        }
        target = cur->children.front().get();
      }
      break;
    default:
      return;
  }
  if (target != nullptr) Select(target->handle, TVC_BYKEYBOARD);
}

void Tree::Char(unsigned char c) {
  if (caret == nullptr) return;
  if (c == '+') Expand(caret->handle, TVE_EXPAND, true);
  if (c == '-') Expand(caret->handle, TVE_COLLAPSE, true);
}

void Tree::Scroll(int bar, WORD code, WORD pos) {
  Layout();
  const bool vert = bar == SB_VERT;
  const int at = vert ? top : xOff;
  const int line = vert ? 1 : kLineStepX;
  const int page = vert ? FullRows() : std::max(1, int(Client().right));
  const int last = vert ? MaxTop() : std::max(0, contentWidth - int(Client().right));
  int to = at;
  switch (code) {
    case SB_LINEUP:
      to = at - line;
      break;
    case SB_LINEDOWN:
      to = at + line;
      break;
    case SB_PAGEUP:
      to = at - page;
      break;
    case SB_PAGEDOWN:
      to = at + page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      to = int(pos);
      break;
    case SB_TOP:
      to = 0;
      break;
    case SB_BOTTOM:
      to = last;
      break;
    default:
      return;  // SB_ENDSCROLL and unknown codes change nothing
  }
  if (vert) {
    SetTop(to);
  } else {
    SetXOff(to);
  }
}

LRESULT Tree::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (msg) {
    case TVM_INSERTITEMA:
      return reinterpret_cast<LRESULT>(Insert(reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)));
    case TVM_DELETEITEM: {
      const HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      if (IsRoot(h)) {
        DeleteAll();
        return TRUE;
      }
      return Delete(h) ? TRUE : FALSE;
    }
    case TVM_EXPAND:
      return Expand(reinterpret_cast<HTREEITEM>(lParam), UINT(wParam), false) ? TRUE : FALSE;
    case TVM_GETITEMRECT:
      return GetItemRect(BOOL(wParam != 0), reinterpret_cast<RECT*>(lParam));
    case TVM_GETCOUNT:
      return LRESULT(byHandle.size());
    case TVM_GETIMAGELIST:
      return wParam == TVSIL_NORMAL ? reinterpret_cast<LRESULT>(images) : 0;
    case TVM_SETIMAGELIST: {
      if (wParam != TVSIL_NORMAL) return 0;
      HIMAGELIST old = images;
      images = reinterpret_cast<HIMAGELIST>(lParam);
      metricsDirty = true;
      Changed(false);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(Next(UINT(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      const HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      if (wParam == TVGN_CARET) return Select(h, TVC_UNKNOWN) ? TRUE : FALSE;
      if (wParam == TVGN_FIRSTVISIBLE) {
        bool expanded = false;
        if (Find(h) == nullptr || !ExpandParents(h, &expanded)) return FALSE;
        const Item* it = Find(h);
        Layout();
        if (it == nullptr || !HasRow(it)) return FALSE;
        SetTop(it->row);
        return TRUE;
      }
      return FALSE;
    }
    case TVM_GETITEMA:
      return GetItem(reinterpret_cast<TVITEMA*>(lParam));
    case TVM_SETITEMA:
      return SetItem(reinterpret_cast<const TVITEMA*>(lParam));
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (info == nullptr) return 0;
      info->hItem = HitTest(info->pt, &info->flags);
      return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_ENSUREVISIBLE: {
      const HTREEITEM h = reinterpret_cast<HTREEITEM>(lParam);
      bool expanded = false;
      if (Find(h) == nullptr || !ExpandParents(h, &expanded)) return FALSE;
      const Item* it = Find(h);
      if (it == nullptr) return FALSE;
      const bool scrolled = ScrollInto(it);
      return scrolled && !expanded ? TRUE : FALSE;
    }
  }
  *handled = false;
  return 0;
}

using TreeRef = std::shared_ptr<Tree>;

// The tree views by window. A handle is never reused, so a stale entry cannot name another
// window; entries go at WM_NCDESTROY.
std::map<HWND, TreeRef>& Trees() {
  static std::map<HWND, TreeRef> trees;
  return trees;
}

TreeRef FindTree(HWND hwnd) {
  auto& trees = Trees();
  auto it = trees.find(hwnd);
  return it == trees.end() ? nullptr : it->second;
}

LRESULT CtlTreeView_Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    try {
      Trees()[hwnd] = std::make_shared<Tree>(hwnd);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  TreeRef self = FindTree(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  Tree& tv = *self;
  try {
    bool handled = false;
    const LRESULT r = tv.Message(msg, wParam, lParam, &handled);
    if (handled) return r;
  } catch (const std::bad_alloc&) {
    return 0;  // every message's failure value is 0 (null, FALSE)
  }
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_DESTROY:
      // The program hears of every item's end, as when it deletes them itself.
      tv.DeleteAll();
      return 0;
    case WM_NCDESTROY:
      tv.alive = false;
      Trees().erase(hwnd);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE:
      tv.barsDirty = true;
      if (!tv.updatingBars) tv.Layout();
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_STYLECHANGED:
      tv.Changed(false);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFONT:
      tv.font = reinterpret_cast<HFONT>(wParam);
      for (auto& entry : tv.byHandle) entry.second->width = -1;
      tv.metricsDirty = true;
      tv.widthDirty = true;
      if (LOWORD(WPARAM(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(tv.font);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills what it paints
    case WM_PAINT:
      tv.Layout();
      tv.Paint();
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      tv.focused = true;
      tv.InvalidateRow(tv.caret);
      tv.SendCode(NM_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      tv.focused = false;
      tv.InvalidateRow(tv.caret);
      tv.SendCode(NM_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      tv.LeftDown(x, y);
      return 0;
    case WM_LBUTTONUP:
      tv.LeftUp(x, y);
      return 0;
    case WM_LBUTTONDBLCLK:
      tv.LeftDouble(x, y);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) tv.leftDown = false;
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (!tv.focused) {
        SetFocus(hwnd);
        if (!tv.alive) return 0;
      }
      tv.rightDown = true;
      return 0;
    case WM_RBUTTONUP:
      // Taken here: the control sends WM_CONTEXTMENU itself after NM_RCLICK.
      tv.RightUp(x, y);
      return 0;
    case WM_KEYDOWN:
      tv.Key(int(wParam));
      return 0;  // the toolkit's loop runs its post-dispatch step only after 0
    case WM_CHAR:
      tv.Char(static_cast<unsigned char>(wParam));
      return 0;
    case WM_VSCROLL:
      tv.Scroll(SB_VERT, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_HSCROLL:
      tv.Scroll(SB_HORZ, LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      const int lines = Wheel_Lines(&tv.wheelCarry, GET_WHEEL_DELTA_WPARAM(wParam));
      if (lines != 0) tv.SetTop(tv.top + lines);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlTreeView_Register() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = CtlTreeView_Proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "SysTreeView32";
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns

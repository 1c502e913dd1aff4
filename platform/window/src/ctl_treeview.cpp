// ctl_treeview.cpp — the "SysTreeView32" common control: a hierarchy of items with lines,
// plus/minus buttons, images, one selected item, and its own scroll bars. This file keeps the
// items and answers the messages; ctl_treeview_view.cpp paints and takes the user's input.
//
// The items live in a C++ tree reached from the window's handle (the window's user data stays
// the program's). Every item gets a handle from one counter of the process, so a handle names one
// item for its whole life and never another one after it is gone. The rows the user can see (the
// items whose parents are all expanded, in order) are built lazily: insertions only mark them
// stale, and painting or a message that needs positions lays them out again, so filling a tree
// of thousands of items costs no layout per item. Every notification may run code that changes
// the tree or destroys the control, so after each one the object asks whether its window still
// lives and finds its items again by handle before touching them.
#include "ctl_classes.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ctl_treeview.h"
#include "wm_wheel.h"

namespace wm_ns::treeview_ns {

namespace {

HTREEITEM NewHandle() {
  static uintptr_t counter = 0;
  return reinterpret_cast<HTREEITEM>(++counter);
}

bool IsAncestor(const Item* a, const Item* b) {
  for (const Item* p = b->parent; p != nullptr; p = p->parent) {
    if (p == a) return true;
  }
  return false;
}

}  // namespace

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

}  // namespace wm_ns::treeview_ns

namespace wm_ns {

namespace {

using treeview_ns::Tree;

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

// WM_SETFONT: every label is measured again in the new font.
void OnSetFont(HWND hwnd, Tree& tv, WPARAM wParam, LPARAM lParam) {
  tv.font = reinterpret_cast<HFONT>(wParam);
  for (auto& entry : tv.byHandle) entry.second->width = -1;
  tv.metricsDirty = true;
  tv.widthDirty = true;
  if (LOWORD(WPARAM(lParam)) != 0) InvalidateRect(hwnd, nullptr, TRUE);
}

void OnFocus(Tree& tv, bool gained) {
  tv.focused = gained;
  tv.InvalidateRow(tv.caret);
  tv.SendCode(gained ? NM_SETFOCUS : NM_KILLFOCUS);
}

// The mouse buttons. The right button takes the focus on its press and is answered on its
// release: the control sends WM_CONTEXTMENU itself after NM_RCLICK.
void OnMouse(HWND hwnd, Tree& tv, UINT msg, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN:
      tv.LeftDown(x, y);
      return;
    case WM_LBUTTONUP:
      tv.LeftUp(x, y);
      return;
    case WM_LBUTTONDBLCLK:
      tv.LeftDouble(x, y);
      return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (!tv.focused) {
        SetFocus(hwnd);
        if (!tv.alive) return;
      }
      tv.rightDown = true;
      return;
    case WM_RBUTTONUP:
      tv.RightUp(x, y);
      return;
  }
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
      OnSetFont(hwnd, tv, wParam, lParam);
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
    case WM_KILLFOCUS:
      OnFocus(tv, msg == WM_SETFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
      OnMouse(hwnd, tv, msg, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) tv.leftDown = false;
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

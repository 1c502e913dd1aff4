// ctl_listview.cpp — the "SysListView32" control: items, columns, states, sorting, input.
//
// The control keeps its items (text, image and parameter, state bits, sub-item cells) and its
// columns in a C++ object reached from the window's handle; its header control mirrors the
// columns. Every change of an item's state goes through one function that asks the parent first
// (LVN_ITEMCHANGING, which may refuse) and tells it afterwards (LVN_ITEMCHANGED), whether the user
// or the program made the change: programs that do not want to hear of their own changes keep a
// flag of their own. Every notice may run code that changes or destroys the control, so after each
// one the object is asked whether its window still lives and whether its items were reshuffled
// before anything else is touched.
#include "ctl_listview.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <numeric>

#include "base/str.h"
#include "ctl_classes.h"
#include "wm_wheel.h"
#include "win32/headless_listview.h"
#include "win32/imagelist.h"

namespace wm_ns {

namespace {

constexpr UINT kSelFocus = LVIS_SELECTED | LVIS_FOCUSED;

std::map<HWND, ListViewRef>& Views() {
  static std::map<HWND, ListViewRef> views;
  return views;
}

bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// A text argument: null and the text-callback marker (-1, not offered here) are the empty text.
std::string TextArg(LPCSTR text) {
  if (text == nullptr || reinterpret_cast<intptr_t>(text) == -1) return std::string();
  return std::string(text);
}

// Copies text into a caller's buffer of size bytes (cut to fit, always terminated); the bytes
// copied.
int CopyOut(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr || size < 1) return 0;
  const int n = std::min(int(text.size()), size - 1);
  std::memcpy(buffer, text.data(), size_t(n));
  buffer[n] = '\0';
  return n;
}

}  // namespace

ListViewRef CtlListView_Find(HWND hwnd) {
  auto& views = Views();
  auto it = views.find(hwnd);
  return it == views.end() ? nullptr : it->second;
}

// --- notices and states ------------------------------------------------------------------------

LRESULT ListView::Notify(UINT code, NMHDR* hdr) {
  const int id = GetDlgCtrlID(hwnd);
  hdr->hwndFrom = hwnd;
  hdr->idFrom = UINT_PTR(id);
  hdr->code = code;
  return SendMessageA(GetParent(hwnd), WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(hdr));
}

int ListView::Focused() const {
  for (int i = 0; i < Count(); ++i) {
    if ((items[size_t(i)].state & LVIS_FOCUSED) != 0) return i;
  }
  return -1;
}

// Changes the bits of mask of item i to those of state, with the parent's consent. False only
// when the control did not survive the notices.
bool ListView::ChangeState(int i, UINT state, UINT mask) {
  if (!Valid(i)) return alive;
  const UINT old = items[size_t(i)].state;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return true;
  NMLISTVIEW nm{};
  nm.iItem = i;
  nm.uNewState = now;
  nm.uOldState = old;
  nm.uChanged = LVIF_STATE;
  nm.lParam = items[size_t(i)].param;
  const uint64_t gen = generation;
  const LRESULT refused = Notify(LVN_ITEMCHANGING, &nm.hdr);
  if (!alive) return false;
  if (refused != 0 || gen != generation || !Valid(i)) return true;
  LvItem& it = items[size_t(i)];
  it.state = (it.state & ~mask) | (state & mask);
  nm.uNewState = it.state;
  InvalidateItem(i);
  Notify(LVN_ITEMCHANGED, &nm.hdr);
  return alive;
}

// As ChangeState, keeping the rules of the control: one focused item, and in LVS_SINGLESEL one
// selected item. The others lose their mark first, each with its own notices.
bool ListView::ApplyState(int i, UINT state, UINT mask) {
  UINT clear = 0;
  if ((mask & state & LVIS_FOCUSED) != 0) clear |= LVIS_FOCUSED;
  if ((mask & state & LVIS_SELECTED) != 0 && SingleSel()) clear |= LVIS_SELECTED;
  if (clear != 0) {
    const uint64_t gen = generation;
    for (int j = 0; j < Count(); ++j) {
      if (j == i || (items[size_t(j)].state & clear) == 0) continue;
      if (!ChangeState(j, 0, clear)) return false;
      if (gen != generation) return true;
    }
  }
  return ChangeState(i, state, mask);
}

// Item i alone is selected (none for -1), and focused when focus says so.
bool ListView::SelectOnly(int i, bool focus) {
  const UINT others = LVIS_SELECTED | (focus ? LVIS_FOCUSED : 0);
  const uint64_t gen = generation;
  for (int j = 0; j < Count(); ++j) {
    if (j == i || (items[size_t(j)].state & others) == 0) continue;
    if (!ChangeState(j, 0, others)) return false;
    if (gen != generation) return true;
  }
  if (!Valid(i)) return true;
  return ChangeState(i, others, others);
}

// Exactly the items between a and b are selected (keepOthers: the others keep theirs), and item
// focus gets the focus, last.
bool ListView::SelectRange(int a, int b, int focus, bool keepOthers) {
  if (a > b) std::swap(a, b);
  const uint64_t gen = generation;
  for (int j = 0; j < Count(); ++j) {
    if (j == focus) continue;
    const bool in = j >= a && j <= b;
    const UINT st = items[size_t(j)].state;
    const UINT want = in ? LVIS_SELECTED : (keepOthers ? (st & LVIS_SELECTED) : 0);
    if (!ChangeState(j, want, kSelFocus)) return false;
    if (gen != generation) return true;
  }
  const bool in = focus >= a && focus <= b;
  return ChangeState(focus, LVIS_FOCUSED | (in ? LVIS_SELECTED : 0), kSelFocus);
}

bool ListView::FocusOnly(int i) { return ApplyState(i, LVIS_FOCUSED, LVIS_FOCUSED); }

// --- messages ----------------------------------------------------------------------------------

namespace {

class Handler {
 public:
  explicit Handler(ListView& v) : lv(v) {}

  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
  void Press(int x, int y, WPARAM keys, bool dbl);
  void RightPress(int x, int y);
  void Release();
  void Key(int vk);
  void HeaderNotice(const NMHDR* hdr);

 private:
  LRESULT InsertItem(const LVITEMA* item);
  BOOL SetItem(const LVITEMA* item);
  BOOL GetItem(LVITEMA* item);
  LRESULT InsertColumn(int index, const LVCOLUMNA* col);
  BOOL DeleteColumn(int index);
  BOOL SetColumn(int index, const LVCOLUMNA* col);
  BOOL GetColumn(int index, LVCOLUMNA* col);
  BOOL SetColumnWidth(int index, int width);
  void MirrorColumn(int index);
  LRESULT NextItem(int start, UINT flags);
  LRESULT FindItem(int start, const LVFINDINFOA* info);
  BOOL ItemRect(int i, RECT* r);
  BOOL Sort(PFNLVCOMPARE compare, LPARAM param);
  BOOL SetImageList(WPARAM which, HIMAGELIST list, LRESULT* previous);
  void MoveTo(int t, bool shift, bool ctrl);
  void SendClick(UINT code, POINT pt);

  ListView& lv;
};

LRESULT Handler::InsertItem(const LVITEMA* item) {
  if (item == nullptr || item->iSubItem != 0 || item->iItem < 0) return -1;
  const int at = std::min(item->iItem, lv.Count());
  LvItem it;
  it.cells.resize(1);
  if ((item->mask & LVIF_TEXT) != 0) it.cells[0].text = TextArg(item->pszText);
  if ((item->mask & LVIF_IMAGE) != 0) it.cells[0].image = item->iImage;
  if ((item->mask & LVIF_PARAM) != 0) it.param = item->lParam;
  if ((item->mask & LVIF_STATE) != 0) it.state = item->state & item->stateMask;
  // A new item that comes focused or (single selection) selected takes the mark over quietly.
  UINT clear = it.state & LVIS_FOCUSED;
  if (lv.SingleSel()) clear |= it.state & LVIS_SELECTED;
  if (clear != 0) {
    for (LvItem& other : lv.items) other.state &= ~clear;
  }
  lv.items.insert(lv.items.begin() + at, std::move(it));
  ++lv.generation;
  if (lv.anchor >= at) ++lv.anchor;
  lv.Layout();
  lv.InvalidateFrom(at);
  return at;
}

BOOL Handler::SetItem(const LVITEMA* item) {
  if (item == nullptr || !lv.Valid(item->iItem) || item->iSubItem < 0) return FALSE;
  const int i = item->iItem;
  const int sub = item->iSubItem;
  if (sub > 0) {
    if (sub >= int(lv.columns.size()) || (item->mask & (LVIF_PARAM | LVIF_STATE)) != 0) return FALSE;
    LvItem& it = lv.items[size_t(i)];
    if (it.cells.size() <= size_t(sub)) it.cells.resize(size_t(sub) + 1);
    if ((item->mask & LVIF_TEXT) != 0) it.cells[size_t(sub)].text = TextArg(item->pszText);
    if ((item->mask & LVIF_IMAGE) != 0) it.cells[size_t(sub)].image = item->iImage;
    lv.InvalidateItem(i);
    return TRUE;
  }
  const LvItem& cur = lv.items[size_t(i)];
  std::string text = (item->mask & LVIF_TEXT) != 0 ? TextArg(item->pszText) : cur.cells[0].text;
  UINT changed = 0;
  if ((item->mask & LVIF_TEXT) != 0 && text != cur.cells[0].text) changed |= LVIF_TEXT;
  if ((item->mask & LVIF_IMAGE) != 0 && item->iImage != cur.cells[0].image) changed |= LVIF_IMAGE;
  if ((item->mask & LVIF_PARAM) != 0 && item->lParam != cur.param) changed |= LVIF_PARAM;
  if (changed != 0) {
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = nm.uOldState = cur.state;
    nm.uChanged = changed;
    nm.lParam = cur.param;
    const uint64_t gen = lv.generation;
    const LRESULT refused = lv.Notify(LVN_ITEMCHANGING, &nm.hdr);
    if (!lv.alive || refused != 0 || gen != lv.generation) return FALSE;
    LvItem& it = lv.items[size_t(i)];
    if ((changed & LVIF_TEXT) != 0) it.cells[0].text = std::move(text);
    if ((changed & LVIF_IMAGE) != 0) it.cells[0].image = item->iImage;
    if ((changed & LVIF_PARAM) != 0) it.param = item->lParam;
    nm.lParam = it.param;
    lv.InvalidateItem(i);
    lv.Notify(LVN_ITEMCHANGED, &nm.hdr);
    if (!lv.alive || gen != lv.generation) return FALSE;
  }
  if ((item->mask & LVIF_STATE) != 0) {
    if (!lv.ApplyState(i, item->state, item->stateMask)) return FALSE;
  }
  return TRUE;
}

BOOL Handler::GetItem(LVITEMA* item) {
  if (item == nullptr || !lv.Valid(item->iItem) || item->iSubItem < 0) return FALSE;
  const LvItem& it = lv.items[size_t(item->iItem)];
  const size_t sub = size_t(item->iSubItem);
  if (sub > 0 && sub >= lv.columns.size()) return FALSE;
  static const LvCell kEmpty;
  const LvCell& cell = sub < it.cells.size() ? it.cells[sub] : kEmpty;
  if ((item->mask & LVIF_TEXT) != 0) CopyOut(cell.text, item->pszText, item->cchTextMax);
  if ((item->mask & LVIF_IMAGE) != 0) item->iImage = cell.image;
  if ((item->mask & LVIF_PARAM) != 0) item->lParam = it.param;
  if ((item->mask & LVIF_STATE) != 0) item->state = it.state & item->stateMask;
  return TRUE;
}

void Handler::MirrorColumn(int index) {
  if (lv.header == nullptr) return;
  const LvColumn& c = lv.columns[size_t(index)];
  HDITEMA hd{};
  hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  hd.cxy = c.width;
  hd.pszText = const_cast<char*>(c.text.c_str());
  hd.fmt = HDF_STRING | (index == 0 ? HDF_LEFT : (c.fmt & HDF_JUSTIFYMASK));
  SendMessageA(lv.header, HDM_SETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&hd));
}

LRESULT Handler::InsertColumn(int index, const LVCOLUMNA* col) {
  if (col == nullptr || index < 0) return -1;
  const int at = std::min(index, int(lv.columns.size()));
  LvColumn c;
  if ((col->mask & LVCF_FMT) != 0) c.fmt = col->fmt & LVCFMT_JUSTIFYMASK;
  if ((col->mask & LVCF_WIDTH) != 0) c.width = std::max(0, col->cx);
  if ((col->mask & LVCF_TEXT) != 0) c.text = TextArg(col->pszText);
  const bool first = lv.columns.empty();
  lv.columns.insert(lv.columns.begin() + at, c);
  // Cells follow their columns; the first column of all shows the items' own texts.
  if (!first) {
    for (LvItem& it : lv.items) {
      if (it.cells.size() > size_t(at)) it.cells.insert(it.cells.begin() + at, LvCell{});
      if (it.cells.empty()) it.cells.resize(1);
    }
  }
  if (lv.header != nullptr) {
    HDITEMA hd{};
    hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    hd.cxy = c.width;
    hd.pszText = const_cast<char*>(c.text.c_str());
    hd.fmt = HDF_STRING | (at == 0 ? HDF_LEFT : (c.fmt & HDF_JUSTIFYMASK));
    SendMessageA(lv.header, HDM_INSERTITEMA, WPARAM(at), reinterpret_cast<LPARAM>(&hd));
    if (!lv.alive) return -1;
  }
  lv.Layout();
  lv.InvalidateAll();
  return at;
}

BOOL Handler::DeleteColumn(int index) {
  if (index < 0 || index >= int(lv.columns.size())) return FALSE;
  lv.columns.erase(lv.columns.begin() + index);
  if (!lv.columns.empty()) {
    for (LvItem& it : lv.items) {
      if (it.cells.size() > size_t(index)) it.cells.erase(it.cells.begin() + index);
      if (it.cells.empty()) it.cells.resize(1);
    }
  } else {
    for (LvItem& it : lv.items) it.cells.resize(1);
  }
  if (lv.header != nullptr) {
    SendMessageA(lv.header, HDM_DELETEITEM, WPARAM(index), 0);
    if (!lv.alive) return FALSE;
  }
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

BOOL Handler::SetColumn(int index, const LVCOLUMNA* col) {
  if (col == nullptr || index < 0 || index >= int(lv.columns.size())) return FALSE;
  LvColumn& c = lv.columns[size_t(index)];
  if ((col->mask & LVCF_FMT) != 0) c.fmt = col->fmt & LVCFMT_JUSTIFYMASK;
  if ((col->mask & LVCF_WIDTH) != 0) c.width = std::max(0, col->cx);
  if ((col->mask & LVCF_TEXT) != 0) c.text = TextArg(col->pszText);
  MirrorColumn(index);
  if (!lv.alive) return FALSE;
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

BOOL Handler::GetColumn(int index, LVCOLUMNA* col) {
  if (col == nullptr || index < 0 || index >= int(lv.columns.size())) return FALSE;
  const LvColumn& c = lv.columns[size_t(index)];
  if ((col->mask & LVCF_FMT) != 0) col->fmt = c.fmt;
  if ((col->mask & LVCF_WIDTH) != 0) col->cx = c.width;
  if ((col->mask & LVCF_TEXT) != 0) CopyOut(c.text, col->pszText, col->cchTextMax);
  if ((col->mask & LVCF_SUBITEM) != 0) col->iSubItem = index;
  return TRUE;
}

BOOL Handler::SetColumnWidth(int index, int width) {
  const bool fit = width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER;
  if (width < 0 && !fit) return FALSE;
  const DWORD view = lv.View();
  if (view == LVS_LIST || view == LVS_SMALLICON) {
    if (index != 0 || fit) return FALSE;
    lv.listWidth = width;
  } else {
    if (index < 0 || index >= int(lv.columns.size())) return FALSE;
    if (fit) width = lv.FitWidth(index, width == LVSCW_AUTOSIZE_USEHEADER);
    lv.columns[size_t(index)].width = width;
    MirrorColumn(index);
    if (!lv.alive) return FALSE;
  }
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

LRESULT Handler::NextItem(int start, UINT flags) {
  const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  auto match = [&](int j) { return (lv.items[size_t(j)].state & want) == want; };
  const UINT dir = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
  if (dir != 0) {
    if (!lv.Valid(start)) return -1;
    const int vk = (dir & LVNI_ABOVE) != 0   ? VK_UP
                   : (dir & LVNI_BELOW) != 0 ? VK_DOWN
                   : (dir & LVNI_TOLEFT) != 0 ? VK_LEFT
                                              : VK_RIGHT;
    int j = start;
    for (int n = 0; n < lv.Count(); ++n) {
      j = lv.Neighbour(j, vk);
      if (j < 0) return -1;
      if (match(j)) return j;
    }
    return -1;
  }
  for (int j = std::max(0, start + 1); j < lv.Count(); ++j) {
    if (match(j)) return j;
  }
  return -1;
}

LRESULT Handler::FindItem(int start, const LVFINDINFOA* info) {
  if (info == nullptr || lv.Count() == 0) return -1;
  const int n = lv.Count();
  const bool byParam = (info->flags & LVFI_PARAM) != 0;
  const bool byText = !byParam && (info->flags & (LVFI_STRING | LVFI_PARTIAL)) != 0;
  if (!byParam && !byText) return -1;
  if (byText && info->psz == nullptr) return -1;
  const bool partial = (info->flags & LVFI_PARTIAL) != 0;
  const int from = std::min(n, std::max(0, start + 1));
  for (int k = 0; k < n; ++k) {
    int j = from + k;
    if (j >= n) {
      if ((info->flags & LVFI_WRAP) == 0) break;
      j -= n;
    }
    const LvItem& it = lv.items[size_t(j)];
    if (byParam) {
      if (it.param == info->lParam) return j;
      continue;
    }
    const std::string& t = it.cells[0].text;
    if (partial) {
      const int len = int(std::strlen(info->psz));
      if (int(t.size()) >= len && Str_CompareNoCaseN(t.c_str(), info->psz, len) == 0) return j;
    } else if (Str_CompareNoCase(t.c_str(), info->psz) == 0) {
      return j;
    }
  }
  return -1;
}

BOOL Handler::ItemRect(int i, RECT* r) {
  if (r == nullptr || !lv.Valid(i)) return FALSE;
  const LvParts p = lv.PartsOf(i, nullptr);
  RECT both;
  UnionRect(&both, &p.icon, &p.label);
  if (IsRectEmpty(&both)) both = p.label;
  switch (r->left) {
    case LVIR_BOUNDS:
      *r = lv.Report() ? p.bounds : both;
      return TRUE;
    case LVIR_ICON:
      *r = p.icon;
      return TRUE;
    case LVIR_LABEL:
      *r = p.label;
      return TRUE;
    case LVIR_SELECTBOUNDS:
      if (lv.Report() && (lv.exStyle & LVS_EX_FULLROWSELECT) != 0) {
        *r = p.bounds;
        r->left = p.icon.left;
      } else {
        *r = both;
      }
      return TRUE;
  }
  return FALSE;
}

// Sorts with the caller's comparison by a merge sort of positions: the items stay where they are
// while the comparison runs (it may read them by message), and a comparison that contradicts
// itself can make a strange order but never a wrong access. When the comparison changed the
// items themselves, their new order no longer fits and nothing is reordered.
BOOL Handler::Sort(PFNLVCOMPARE compare, LPARAM param) {
  if (compare == nullptr) return FALSE;
  const int n = lv.Count();
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> merged(static_cast<size_t>(n));
  const uint64_t gen = lv.generation;
  bool ok = true;
  auto after = [&](int a, int b) {
    if (!ok) return false;
    const int r = compare(lv.items[size_t(a)].param, lv.items[size_t(b)].param, param);
    if (!lv.alive || gen != lv.generation) ok = false;
    return r > 0;
  };
  for (int width = 1; width < n && ok; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = std::min(lo + width, n);
      const int hi = std::min(lo + 2 * width, n);
      int i = lo, j = mid, k = lo;
      while (i < mid && j < hi) merged[size_t(k++)] = after(order[size_t(i)], order[size_t(j)]) ? order[size_t(j++)] : order[size_t(i++)];
      while (i < mid) merged[size_t(k++)] = order[size_t(i++)];
      while (j < hi) merged[size_t(k++)] = order[size_t(j++)];
    }
    order.swap(merged);
  }
  if (!lv.alive) return FALSE;
  if (!ok) return TRUE;
  std::vector<LvItem> sorted;
  sorted.reserve(size_t(n));
  int anchor = -1;
  for (int k = 0; k < n; ++k) {
    if (order[size_t(k)] == lv.anchor) anchor = k;
    sorted.push_back(std::move(lv.items[size_t(order[size_t(k)])]));
  }
  lv.items.swap(sorted);
  lv.anchor = anchor;
  ++lv.generation;
  lv.InvalidateAll();
  return TRUE;
}

BOOL Handler::SetImageList(WPARAM which, HIMAGELIST list, LRESULT* previous) {
  if (which > LVSIL_STATE) return FALSE;
  *previous = reinterpret_cast<LRESULT>(lv.images[which]);
  lv.images[which] = list;
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

LRESULT Handler::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case LVM_GETBKCOLOR: return LRESULT(lv.bkColor);
    case LVM_SETBKCOLOR:
      lv.bkColor = COLORREF(lParam);
      lv.InvalidateAll();
      return TRUE;
    case LVM_GETTEXTCOLOR: return LRESULT(lv.textColor);
    case LVM_SETTEXTCOLOR:
      lv.textColor = COLORREF(lParam);
      lv.InvalidateAll();
      return TRUE;
    case LVM_GETTEXTBKCOLOR: return LRESULT(lv.textBkColor);
    case LVM_SETTEXTBKCOLOR:
      lv.textBkColor = COLORREF(lParam);
      lv.InvalidateAll();
      return TRUE;
    case LVM_GETIMAGELIST:
      return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(lv.images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
      LRESULT previous = 0;
      SetImageList(wParam, reinterpret_cast<HIMAGELIST>(lParam), &previous);
      return previous;
    }
    case LVM_GETITEMCOUNT: return lv.Count();
    case LVM_GETITEMA: return GetItem(reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetItem(reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA: return InsertItem(reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM:
      if (!lv.Valid(index)) return FALSE;
      lv.items.erase(lv.items.begin() + index);
      ++lv.generation;
      if (lv.anchor > index) --lv.anchor;
      else if (lv.anchor == index) lv.anchor = -1;
      lv.Layout();
      lv.InvalidateFrom(index);
      return TRUE;
    case LVM_DELETEALLITEMS:
      lv.items.clear();
      ++lv.generation;
      lv.top = 0;
      lv.offset = 0;
      lv.anchor = -1;
      lv.Layout();
      lv.InvalidateAll();
      return TRUE;
    case LVM_GETNEXTITEM: return NextItem(index, UINT(lParam));
    case LVM_FINDITEMA: return FindItem(index, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_GETITEMRECT: return ItemRect(index, reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      return lv.HitTest(info, msg == LVM_SUBITEMHITTEST);
    }
    case LVM_ENSUREVISIBLE: return lv.EnsureVisible(index, lParam != 0) ? TRUE : FALSE;
    case LVM_GETCOLUMNA: return GetColumn(index, reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_SETCOLUMNA: return SetColumn(index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_INSERTCOLUMNA: return InsertColumn(index, reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN: return DeleteColumn(index);
    case LVM_GETCOLUMNWIDTH: {
      const DWORD view = lv.View();
      if (view == LVS_LIST || view == LVS_SMALLICON) return lv.listWidth;
      if (index < 0 || index >= int(lv.columns.size())) return 0;
      return lv.columns[size_t(index)].width;
    }
    case LVM_SETCOLUMNWIDTH:
      return SetColumnWidth(index, int(int16_t(LOWORD(WPARAM(lParam)))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv.header);
    case LVM_GETTOPINDEX:
      if (lv.Report()) return lv.top;
      if (lv.View() == LVS_LIST) return lv.offset / std::max(1, int(lv.Cell().cx)) * lv.PerLine();
      return 0;
    case LVM_GETCOUNTPERPAGE:
      if (lv.Report()) return lv.FullRows();
      if (lv.View() == LVS_LIST) return lv.PerLine() * std::max(1, lv.ClientAlong() / std::max(1, int(lv.Cell().cx)));
      return lv.Count();
    case LVM_SETITEMSTATE: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (item == nullptr) return FALSE;
      if (index == -1) {
        const uint64_t gen = lv.generation;
        for (int j = 0; j < lv.Count(); ++j) {
          if (!lv.ApplyState(j, item->state, item->stateMask)) return FALSE;
          if (gen != lv.generation) break;
        }
        return TRUE;
      }
      if (!lv.Valid(index)) return FALSE;
      return lv.ApplyState(index, item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE:
      return lv.Valid(index) ? LRESULT(lv.items[size_t(index)].state & UINT(lParam)) : 0;
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (item == nullptr) return 0;
      if (!lv.Valid(index) || item->iSubItem < 0) {
        CopyOut(std::string(), item->pszText, item->cchTextMax);
        return 0;
      }
      const LvItem& it = lv.items[size_t(index)];
      const size_t sub = size_t(item->iSubItem);
      return CopyOut(sub < it.cells.size() ? it.cells[sub].text : std::string(), item->pszText,
                     item->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (item == nullptr) return FALSE;
      LVITEMA set{};
      set.mask = LVIF_TEXT;
      set.iItem = index;
      set.iSubItem = item->iSubItem;
      set.pszText = item->pszText;
      return SetItem(&set);
    }
    case LVM_SORTITEMS:
      return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), LPARAM(wParam));
    case LVM_GETSELECTEDCOUNT: {
      int n = 0;
      for (const LvItem& it : lv.items) n += (it.state & LVIS_SELECTED) != 0 ? 1 : 0;
      return n;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = lv.exStyle;
      const DWORD mask = wParam != 0 ? DWORD(wParam) : 0xFFFFFFFFu;
      lv.exStyle = (old & ~mask) | (DWORD(lParam) & mask);
      if (lv.exStyle != old) lv.InvalidateAll();
      return LRESULT(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return LRESULT(lv.exStyle);
  }
  *handled = false;
  return 0;
}

void Handler::SendClick(UINT code, POINT pt) {
  NMITEMACTIVATE nm{};
  LVHITTESTINFO ht{};
  ht.pt = pt;
  nm.iItem = lv.HitTest(&ht, true);
  nm.iSubItem = ht.iSubItem;
  nm.ptAction = pt;
  if (lv.Valid(nm.iItem)) {
    nm.lParam = lv.items[size_t(nm.iItem)].param;
    nm.uOldState = nm.uNewState = lv.items[size_t(nm.iItem)].state;
  }
  nm.uKeyFlags = (KeyDown(VK_MENU) ? LVKF_ALT : 0) | (KeyDown(VK_CONTROL) ? LVKF_CONTROL : 0) |
                 (KeyDown(VK_SHIFT) ? LVKF_SHIFT : 0);
  lv.Notify(code, &nm.hdr);
}

void Handler::Press(int x, int y, WPARAM keys, bool dbl) {
  if (!lv.focused) {
    SetFocus(lv.hwnd);
    if (!lv.alive) return;
  }
  LVHITTESTINFO ht{};
  ht.pt = POINT{x, y};
  const int i = lv.HitTest(&ht, false);
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool ctrl = (keys & MK_CONTROL) != 0;
  lv.clickPoint = ht.pt;
  bool alive = true;
  if (i < 0) {
    if (!shift && !ctrl) alive = lv.SelectOnly(-1, false);
  } else if (shift && !lv.SingleSel()) {
    if (!lv.Valid(lv.anchor)) lv.anchor = lv.Valid(lv.Focused()) ? lv.Focused() : i;
    alive = lv.SelectRange(lv.anchor, i, i, ctrl);
  } else if (ctrl) {
    const bool selected = (lv.items[size_t(i)].state & LVIS_SELECTED) != 0;
    alive = lv.ApplyState(i, LVIS_FOCUSED | (selected ? 0 : LVIS_SELECTED), kSelFocus);
    lv.anchor = i;
  } else {
    alive = lv.SelectOnly(i, true);
    lv.anchor = i;
  }
  if (!alive) return;
  lv.EnsureVisible(i, false);
  if (dbl) {
    lv.clickPending = false;
    SendClick(NM_DBLCLK, ht.pt);
    return;
  }
  lv.clickPending = true;
  SetCapture(lv.hwnd);
}

void Handler::Release() {
  if (!lv.clickPending) return;
  lv.clickPending = false;
  if (GetCapture() == lv.hwnd) ReleaseCapture();
  if (!lv.alive) return;
  SendClick(NM_CLICK, lv.clickPoint);
}

void Handler::RightPress(int x, int y) {
  if (!lv.focused) {
    SetFocus(lv.hwnd);
    if (!lv.alive) return;
  }
  LVHITTESTINFO ht{};
  ht.pt = POINT{x, y};
  const int i = lv.HitTest(&ht, false);
  bool alive;
  if (i < 0) {
    alive = lv.SelectOnly(-1, false);
  } else if ((lv.items[size_t(i)].state & LVIS_SELECTED) == 0) {
    alive = lv.SelectOnly(i, true);
    lv.anchor = i;
  } else {
    alive = lv.FocusOnly(i);
  }
  if (!alive) return;
  lv.clickPoint = ht.pt;
  lv.rclickPending = true;
}

void Handler::MoveTo(int t, bool shift, bool ctrl) {
  bool alive;
  if (ctrl && !shift) {
    alive = lv.FocusOnly(t);
  } else if (shift && !lv.SingleSel()) {
    if (!lv.Valid(lv.anchor)) lv.anchor = lv.Valid(lv.Focused()) ? lv.Focused() : t;
    alive = lv.SelectRange(lv.anchor, t, t, ctrl);
  } else {
    alive = lv.SelectOnly(t, true);
    lv.anchor = t;
  }
  if (alive) lv.EnsureVisible(t, false);
}

void Handler::Key(int vk) {
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  switch (vk) {
    case VK_RETURN: {
      NMHDR nm{};
      lv.Notify(NM_RETURN, &nm);
      return;
    }
    case VK_SPACE: {
      const int f = lv.Focused();
      if (!lv.Valid(f)) return;
      if (ctrl) {
        const bool selected = (lv.items[size_t(f)].state & LVIS_SELECTED) != 0;
        lv.ApplyState(f, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      } else {
        lv.SelectOnly(f, true);
      }
      lv.anchor = f;
      return;
    }
    case VK_LEFT:
    case VK_RIGHT:
      if (lv.Report()) {
        lv.SetScrollX(lv.scrollX + (vk == VK_LEFT ? -lv.charWidth : lv.charWidth));
        return;
      }
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      break;
    default:
      return;
  }
  const int t = lv.Neighbour(lv.Focused(), vk);
  if (t >= 0) MoveTo(t, shift, ctrl);
}

void Handler::HeaderNotice(const NMHDR* hdr) {
  const auto* nh = reinterpret_cast<const NMHEADERA*>(hdr);
  if (hdr->code == HDN_ITEMCHANGEDA) {
    if (nh->pitem == nullptr || (nh->pitem->mask & HDI_WIDTH) == 0) return;
    if (nh->iItem < 0 || nh->iItem >= int(lv.columns.size())) return;
    if (lv.columns[size_t(nh->iItem)].width == nh->pitem->cxy) return;
    lv.columns[size_t(nh->iItem)].width = std::max(0, nh->pitem->cxy);
    lv.Layout();
    lv.InvalidateAll();
  } else if (hdr->code == HDN_ITEMCLICKA) {
    if ((lv.Style() & LVS_NOSORTHEADER) != 0) return;
    NMLISTVIEW nm{};
    nm.iItem = -1;
    nm.iSubItem = nh->iItem;
    lv.Notify(LVN_COLUMNCLICK, &nm.hdr);
  }
}

LRESULT ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    try {
      auto lv = std::make_shared<ListView>(hwnd);
      lv->bkColor = lv->textBkColor = GetSysColor(COLOR_WINDOW);
      lv->textColor = GetSysColor(COLOR_WINDOWTEXT);
      lv->listWidth = kDefaultColumnWidth;
      Views()[hwnd] = std::move(lv);
    } catch (const std::bad_alloc&) {
      return FALSE;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  ListViewRef self = CtlListView_Find(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ListView& lv = *self;
  Handler h(lv);
  try {
    bool handled = false;
    LRESULT r = h.Message(msg, wParam, lParam, &handled);
    if (handled) return r;
    switch (msg) {
      case WM_CREATE: {
        lv.MeasureFont();
        const DWORD headerStyle = WS_CHILD | ((lv.Style() & LVS_NOSORTHEADER) != 0 ? 0 : HDS_BUTTONS);
        lv.header = CreateWindowExA(0, WC_HEADERA, "", headerStyle, 0, 0, 0, 0, hwnd, nullptr,
                                    HINSTANCE(GetWindowLongA(hwnd, GWL_HINSTANCE)), nullptr);
        if (!lv.alive || lv.header == nullptr) return -1;
        lv.Layout();
        return 0;
      }
      case WM_NCDESTROY: {
        lv.alive = false;
        if ((lv.Style() & LVS_SHAREIMAGELISTS) == 0) {
          for (int k = 0; k < 3; ++k) {
            HIMAGELIST list = lv.images[k];
            if (list == nullptr) continue;
            bool seen = false;
            for (int j = 0; j < k; ++j) seen |= lv.images[j] == list;
            if (!seen) ImageList_Destroy(list);
          }
        }
        Views().erase(hwnd);
        return DefWindowProcA(hwnd, msg, wParam, lParam);
      }
      case WM_SIZE:
        lv.Layout();
        lv.InvalidateAll();
        return 0;
      case WM_STYLECHANGED:
        if (int(intptr_t(wParam)) == GWL_STYLE) {
          lv.Layout();
          lv.InvalidateAll();
        }
        return 0;
      case WM_SETFONT:
        lv.font = reinterpret_cast<HFONT>(wParam);
        lv.MeasureFont();
        if (lv.header != nullptr) SendMessageA(lv.header, WM_SETFONT, wParam, lParam);
        if (!lv.alive) return 0;
        lv.Layout();
        if (LOWORD(WPARAM(lParam)) != 0) lv.InvalidateAll();
        return 0;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(lv.font);
      case WM_SETREDRAW:
        lv.redraw = wParam != 0;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
      case WM_ERASEBKGND:
        if (lv.bkColor != CLR_NONE) return 1;  // WM_PAINT fills what it paints
        return DefWindowProcA(hwnd, msg, wParam, lParam);
      case WM_PAINT:
        lv.Paint();
        return 0;
      case WM_SETFOCUS: {
        lv.focused = true;
        lv.InvalidateAll();
        NMHDR nm{};
        lv.Notify(NM_SETFOCUS, &nm);
        return 0;
      }
      case WM_KILLFOCUS: {
        lv.focused = false;
        lv.InvalidateAll();
        NMHDR nm{};
        lv.Notify(NM_KILLFOCUS, &nm);
        return 0;
      }
      case WM_ENABLE:
        lv.InvalidateAll();
        return 0;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        h.Press(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), wParam, msg == WM_LBUTTONDBLCLK);
        return 0;
      case WM_LBUTTONUP:
        h.Release();
        return 0;
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK:
        h.RightPress(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
      case WM_RBUTTONUP: {
        if (!lv.rclickPending) return DefWindowProcA(hwnd, msg, wParam, lParam);
        lv.rclickPending = false;
        NMITEMACTIVATE nm{};
        LVHITTESTINFO ht{};
        ht.pt = lv.clickPoint;
        nm.iItem = lv.HitTest(&ht, true);
        nm.iSubItem = ht.iSubItem;
        nm.ptAction = lv.clickPoint;
        if (lv.Valid(nm.iItem)) nm.lParam = lv.items[size_t(nm.iItem)].param;
        // A parent that answers NM_RCLICK itself gets no context menu request.
        if (lv.Notify(NM_RCLICK, &nm.hdr) != 0 || !lv.alive) return 0;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
      }
      case WM_CAPTURECHANGED:
        lv.clickPending = false;
        return 0;
      case WM_KEYDOWN:
        h.Key(int(wParam));
        return 0;  // the toolkit's loop runs its post-dispatch step only after 0
      case WM_CHAR:
        return 0;
      case WM_VSCROLL:
        lv.Scroll(SB_VERT, LOWORD(wParam));
        return 0;
      case WM_HSCROLL:
        lv.Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
      case WM_MOUSEWHEEL: {
        const int lines = Wheel_Lines(&lv.wheelCarry, GET_WHEEL_DELTA_WPARAM(wParam));
        if (lines != 0) lv.WheelScroll(lines);
        return 0;
      }
      case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr != nullptr && hdr->hwndFrom == lv.header && lv.header != nullptr) h.HeaderNotice(hdr);
        return 0;
      }
    }
  } catch (const std::bad_alloc&) {
    return (msg == LVM_INSERTITEMA || msg == LVM_INSERTCOLUMNA) ? -1 : 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlListView_Register() {
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = ListViewProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = WC_LISTVIEWA;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns

int Headless_ListViewRowsPainted(HWND hwnd) {
  wm_ns::ListViewRef lv = wm_ns::CtlListView_Find(hwnd);
  return lv == nullptr ? -1 : lv->rowsPainted;
}

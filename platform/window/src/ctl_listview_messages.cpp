// ctl_listview_messages.cpp — the LVM_* messages of the list view: items, columns, the view.
//
// A program's messages change the state and invalidate; every change of an item's state still
// goes through ListView::ApplyState, so the parent hears of it as of the user's changes. Every
// notice may run code that changes or destroys the control, so after each one the object is asked
// whether its window still lives and whether its items were reshuffled.
#include "ctl_listview.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>

#include "ctl_messages.h"
#include "platform/charclass.h"
#include "win32/imagelist.h"

namespace wm_ns {

namespace {

// A text argument: null and the text-callback marker (-1, not offered here) are the empty text.
std::string TextArg(LPCSTR text) {
  // The marker is compared as a number and not read through; a pointer that passes this test must
  // name a terminated string.
  if (text == nullptr || reinterpret_cast<intptr_t>(text) == -1) return std::string();
  return std::string(text);
}

// Copies text into a caller's buffer of size bytes (cut to fit, always terminated); the bytes
// copied.
int CopyOut(const std::string& text, char* buffer, int size) {
  // Without room for even the terminator nothing is written, and the caller's buffer stays as it
  // was.
  if (buffer == nullptr || size < 1) return 0;
  // One byte is held back for the terminator: "hello" into a buffer of 4 copies 3 bytes and gives
  // "hel". The cut counts bytes, not characters.
  const int n = std::min(int(text.size()), size - 1);
  std::memcpy(buffer, text.data(), size_t(n));
  buffer[n] = '\0';
  return n;
}

// Carries out one message on a list view it only refers to, so it must not outlive that object.
// After a notice, a sort comparison or a header message it looks at lv.alive, and where indices
// are still needed at lv.generation, before it goes on with the items.
class MessageHandler {
 public:
  explicit MessageHandler(ListView& v) : lv(v) {}

  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

 private:
  // The LVM_* messages by group; each sets *handled to whether the message was its own.
  LRESULT ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
  LRESULT ColumnMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
  LRESULT ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);

  LRESULT InsertItem(const LVITEMA* item);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  BOOL SetItemState(int index, const LVITEMA* item);
  LRESULT GetItemText(int index, LVITEMA* item);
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

  ListView& lv;
};

// Builds the item apart from the list, taking the fields its mask names, then inserts it in one
// step. Answers the place it really got: iItem 10 in a list of 3 gives 3. A sub-item cannot be
// inserted and gives -1.
LRESULT MessageHandler::InsertItem(const LVITEMA* item) {
  if (item == nullptr || item->iSubItem != 0 || item->iItem < 0) return -1;
  const int at = std::min(item->iItem, lv.Count());
  LvItem it;
  // Other code reads cells[0] without asking, so an item must have that cell from the start.
  it.cells.resize(1);
  if ((item->mask & LVIF_TEXT) != 0) it.cells[0].text = TextArg(item->pszText);
  if ((item->mask & LVIF_IMAGE) != 0) it.cells[0].image = item->iImage;
  if ((item->mask & LVIF_PARAM) != 0) it.param = item->lParam;
  if ((item->mask & LVIF_STATE) != 0) it.state = item->state & item->stateMask;
  // A new item that comes focused or (single selection) selected takes the mark over quietly.
  UINT clear = it.state & LVIS_FOCUSED;
  if (lv.SingleSel()) clear |= it.state & LVIS_SELECTED;
  if (clear != 0) {
    // This runs before the insertion, so the new item keeps its own bits. Only bits the new item
    // brings are cleared; a plain item leaves focus and selection where they were.
    for (LvItem& other : lv.items) other.state &= ~clear;
  }
  lv.items.insert(lv.items.begin() + at, std::move(it));
  // Tells code that is waiting in a notice or a sort comparison that the indices it holds may now
  // name other items.
  ++lv.generation;
  // The anchor is an index and must go on naming the same item: anchor 4 becomes 5 after an
  // insertion at 2, or at 4 itself. The -1 for no anchor lies below any place and stays.
  if (lv.anchor >= at) ++lv.anchor;
  lv.Layout();
  lv.InvalidateFrom(at);
  return at;
}

// A sub-item is written at once, without notices. The item itself is compared first, then the
// parent is asked with LVN_ITEMCHANGING, and only then are the values stored and reported with
// LVN_ITEMCHANGED. State bits come last, through ApplyState.
BOOL MessageHandler::SetItem(const LVITEMA* item) {
  if (item == nullptr || !lv.Valid(item->iItem) || item->iSubItem < 0) return FALSE;
  const int i = item->iItem;
  const int sub = item->iSubItem;
  if (sub > 0) {
    // A sub-item needs a column to belong to, and the param and the state belong to the item as a
    // whole.
    if (sub >= int(lv.columns.size()) || (item->mask & (LVIF_PARAM | LVIF_STATE)) != 0) return FALSE;
    LvItem& it = lv.items[size_t(i)];
    // Cells are created up to the one written: setting sub-item 3 of an item with one cell makes
    // four, of which 1 and 2 are empty and have no image.
    if (it.cells.size() <= size_t(sub)) it.cells.resize(size_t(sub) + 1);
    if ((item->mask & LVIF_TEXT) != 0) it.cells[size_t(sub)].text = TextArg(item->pszText);
    if ((item->mask & LVIF_IMAGE) != 0) it.cells[size_t(sub)].image = item->iImage;
    lv.InvalidateItem(i);
    return TRUE;
  }
  const LvItem& cur = lv.items[size_t(i)];
  std::string text = (item->mask & LVIF_TEXT) != 0 ? TextArg(item->pszText) : cur.cells[0].text;
  UINT changed = 0;
  // Only real differences count: writing the value that is already there sends no change notice
  // and repaints nothing.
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
    // A nonzero answer is the parent's refusal. If its handler inserted, deleted or sorted items,
    // i may name another item by now, so nothing is stored.
    if (!lv.alive || refused != 0 || gen != lv.generation) return FALSE;
    LvItem& it = lv.items[size_t(i)];
    if ((changed & LVIF_TEXT) != 0) it.cells[0].text = std::move(text);
    if ((changed & LVIF_IMAGE) != 0) it.cells[0].image = item->iImage;
    if ((changed & LVIF_PARAM) != 0) it.param = item->lParam;
    // The second notice carries the new param, where the first one carried the old.
    nm.lParam = it.param;
    lv.InvalidateItem(i);
    lv.Notify(LVN_ITEMCHANGED, &nm.hdr);
    if (!lv.alive || gen != lv.generation) return FALSE;
  }
  // A refused text, image or param change has returned by now, so in that case the state is not
  // touched either.
  if ((item->mask & LVIF_STATE) != 0) {
    if (!lv.ApplyState(i, item->state, item->stateMask)) return FALSE;
  }
  return TRUE;
}

// Fills in the fields the caller's mask names. A cell that was not created yet reads as empty text
// with image -1, while a sub-item beyond the columns fails. Sub-item 0 can be read even without
// columns.
BOOL MessageHandler::GetItem(LVITEMA* item) {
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

// Sends the header the column's width, text and format, because the header control keeps items of
// its own that must line up with the cells. The index must be valid. The message can run other
// code, so callers look at lv.alive afterwards.
void MessageHandler::MirrorColumn(int index) {
  if (lv.header == nullptr) return;
  const LvColumn& c = lv.columns[size_t(index)];
  HDITEMA hd{};
  hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
  hd.cxy = c.width;
  hd.pszText = const_cast<char*>(c.text.c_str());
  // The first column's heading is left-aligned whatever its fmt says, which matches how ReportRow
  // draws its cells.
  hd.fmt = HDF_STRING | (index == 0 ? HDF_LEFT : (c.fmt & HDF_JUSTIFYMASK));
  SendMessageA(lv.header, HDM_SETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&hd));
}

// Changes the columns, then the items' cells, then the header, and lays out last, when all three
// agree. Answers the place used, or -1 for bad arguments or when the window went away during the
// header's message.
LRESULT MessageHandler::InsertColumn(int index, const LVCOLUMNA* col) {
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
      // A new column 1 turns the cells A, B into A, empty, B. An item whose cells end before the
      // new column needs nothing, as missing cells already read as empty.
      if (it.cells.size() > size_t(at)) it.cells.insert(it.cells.begin() + at, LvCell{});
      if (it.cells.empty()) it.cells.resize(1);
    }
  }
  if (lv.header != nullptr) {
    HDITEMA hd{};
    hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
    hd.cxy = c.width;
    // The pointer leads into the local copy c, so it stays good while the header works, even if
    // the columns change meanwhile.
    hd.pszText = const_cast<char*>(c.text.c_str());
    hd.fmt = HDF_STRING | (at == 0 ? HDF_LEFT : (c.fmt & HDF_JUSTIFYMASK));
    SendMessageA(lv.header, HDM_INSERTITEMA, WPARAM(at), reinterpret_cast<LPARAM>(&hd));
    if (!lv.alive) return -1;
  }
  lv.Layout();
  lv.InvalidateAll();
  return at;
}

BOOL MessageHandler::DeleteColumn(int index) {
  if (index < 0 || index >= int(lv.columns.size())) return FALSE;
  lv.columns.erase(lv.columns.begin() + index);
  if (!lv.columns.empty()) {
    for (LvItem& it : lv.items) {
      // Cells to the right move down with their columns. When column 0 goes, the text of the old
      // column 1 becomes the item's own.
      if (it.cells.size() > size_t(index)) it.cells.erase(it.cells.begin() + index);
      // Column 0 went and the item had no further cell; it still needs a cells[0].
      if (it.cells.empty()) it.cells.resize(1);
    }
  } else {
    // With the last column gone the items keep cells[0], so their texts outlive the columns and
    // show again under the next first column.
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

// Changes the fields the mask names, then sends the header the whole column. A negative width is
// stored as 0.
BOOL MessageHandler::SetColumn(int index, const LVCOLUMNA* col) {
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

BOOL MessageHandler::GetColumn(int index, LVCOLUMNA* col) {
  if (col == nullptr || index < 0 || index >= int(lv.columns.size())) return FALSE;
  const LvColumn& c = lv.columns[size_t(index)];
  if ((col->mask & LVCF_FMT) != 0) col->fmt = c.fmt;
  if ((col->mask & LVCF_WIDTH) != 0) col->cx = c.width;
  if ((col->mask & LVCF_TEXT) != 0) CopyOut(c.text, col->pszText, col->cchTextMax);
  if ((col->mask & LVCF_SUBITEM) != 0) col->iSubItem = index;
  return TRUE;
}

// Two negative widths are requests to measure; the other negative values fail. In the list and
// small-icon views one width serves all cells, so only index 0 with a plain width is accepted
// there.
BOOL MessageHandler::SetColumnWidth(int index, int width) {
  const bool fit = width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER;
  if (width < 0 && !fit) return FALSE;
  const DWORD view = lv.View();
  if (view == LVS_LIST || view == LVS_SMALLICON) {
    if (index != 0 || fit) return FALSE;
    lv.listWidth = width;
  } else {
    if (index < 0 || index >= int(lv.columns.size())) return FALSE;
    // The second argument is worked out before width is overwritten, so it still sees which
    // request was made.
    if (fit) width = lv.FitWidth(index, width == LVSCW_AUTOSIZE_USEHEADER);
    lv.columns[size_t(index)].width = width;
    MirrorColumn(index);
    if (!lv.alive) return FALSE;
  }
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

// Without a direction this walks the indices after start, so -1 begins at item 0. With one it
// steps from item to item through Neighbour. Either way start itself is not tested.
LRESULT MessageHandler::NextItem(int start, UINT flags) {
  const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
  // All wanted bits must be set. With none wanted each item matches, which lets a caller simply
  // step through the list.
  auto match = [&](int j) { return (lv.items[size_t(j)].state & want) == want; };
  const UINT dir = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
  if (dir != 0) {
    if (!lv.Valid(start)) return -1;
    // When several directions are flagged one is used, in the order above, below, left, right.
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

// Tests items one after another, beginning behind start. A param search wins when text flags are
// set as well; with neither kind flagged nothing is found.
LRESULT MessageHandler::FindItem(int start, const LVFINDINFOA* info) {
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
      // With LVFI_WRAP the walk goes on at item 0 and reaches start last: 5 items and start 3 are
      // tested as 4, 0, 1, 2, 3.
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
      // An item shorter than the wanted beginning cannot match, so its length is checked first.
      if (int(t.size()) >= len && Str_CompareNoCaseN(t.c_str(), info->psz, len) == 0) return j;
    } else if (Str_CompareNoCase(t.c_str(), info->psz) == 0) {
      return j;
    }
  }
  return -1;
}

// The caller puts the LVIR_ code of the wanted part in r->left, so it is read before the rectangle
// is overwritten. An unknown code fails and leaves *r alone.
BOOL MessageHandler::ItemRect(int i, RECT* r) {
  if (r == nullptr || !lv.Valid(i)) return FALSE;
  const LvParts p = lv.PartsOf(i, nullptr);
  RECT both;
  UnionRect(&both, &p.icon, &p.label);
  // UnionRect makes an all-zero rectangle of two empty ones, which would lose the item's place;
  // the empty label still holds it.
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
BOOL MessageHandler::Sort(PFNLVCOMPARE compare, LPARAM param) {
  if (compare == nullptr) return FALSE;
  const int n = lv.Count();
  std::vector<int> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::vector<int> merged(static_cast<size_t>(n));
  const uint64_t gen = lv.generation;
  bool ok = true;
  // Tells whether a belongs after b. Once the window is gone or the items have moved, it stops
  // calling the comparison and answers false, so the merge ends on positions alone without
  // touching the items.
  auto after = [&](int a, int b) {
    if (!ok) return false;
    const int r = compare(lv.items[size_t(a)].param, lv.items[size_t(b)].param, param);
    if (!lv.alive || gen != lv.generation) ok = false;
    return r > 0;
  };
  // Runs of 1, 2, 4 and so on are merged in pairs. With 5 items and width 2, positions 0-1 merge
  // with 2-3, and 4 is copied alone because mid and hi are cut to n.
  for (int width = 1; width < n && ok; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      const int mid = std::min(lo + width, n);
      const int hi = std::min(lo + 2 * width, n);
      // The right run's item goes first only when the left one compares greater, so equal items
      // keep their order.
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
    // order[k] is the old index of the item now at k, so the anchor follows its item; without an
    // anchor it stays -1.
    if (order[size_t(k)] == lv.anchor) anchor = k;
    sorted.push_back(std::move(lv.items[size_t(order[size_t(k)])]));
  }
  lv.items.swap(sorted);
  lv.anchor = anchor;
  ++lv.generation;
  lv.InvalidateAll();
  return TRUE;
}

// Puts a new list in one of the three places and hands back the old one; neither is destroyed
// here. Layout follows because row and cell sizes come from the images.
BOOL MessageHandler::SetImageList(WPARAM which, HIMAGELIST list, LRESULT* previous) {
  if (which > LVSIL_STATE) return FALSE;
  *previous = reinterpret_cast<LRESULT>(lv.images[which]);
  lv.images[which] = list;
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

// The three groups claim different messages, so at most one of them answers. A group that does not
// know msg clears *handled and changes nothing.
LRESULT MessageHandler::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  return Ctl_FirstHandlerOf(*this, msg, wParam, lParam, handled, &MessageHandler::ItemMessage,
                            &MessageHandler::ColumnMessage, &MessageHandler::ViewMessage);
}

LRESULT MessageHandler::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  // Cut to a signed int, a caller's -1 stays -1: the searches take it as the place before the
  // first item, and LVM_SETITEMSTATE as the whole list.
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case LVM_GETITEMCOUNT: return lv.Count();
    case LVM_GETITEMA: return GetItem(reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetItem(reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_INSERTITEMA: return InsertItem(reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM: return DeleteItem(index);
    case LVM_DELETEALLITEMS: return DeleteAllItems();
    case LVM_GETNEXTITEM: return NextItem(index, UINT(lParam));
    case LVM_FINDITEMA: return FindItem(index, reinterpret_cast<const LVFINDINFOA*>(lParam));
    case LVM_SETITEMSTATE: return SetItemState(index, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMSTATE:
      return lv.Valid(index) ? LRESULT(lv.items[size_t(index)].state & UINT(lParam)) : 0;
    case LVM_GETITEMTEXTA: return GetItemText(index, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMTEXTA: {
      const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
      if (item == nullptr) return FALSE;
      // This message takes the item's index from wParam and looks at neither the mask nor iItem of
      // the caller's structure, so a fresh one is filled with the text alone.
      LVITEMA set{};
      set.mask = LVIF_TEXT;
      set.iItem = index;
      set.iSubItem = item->iSubItem;
      set.pszText = item->pszText;
      return SetItem(&set);
    }
    case LVM_SORTITEMS:
      // The comparison gets the params of two items, not their indices, and wParam as its third
      // argument.
      return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), LPARAM(wParam));
    case LVM_GETSELECTEDCOUNT: {
      // Counted anew on each call: the cost grows with the list, but there is no stored count to
      // keep in step.
      int n = 0;
      for (const LvItem& it : lv.items) n += (it.state & LVIS_SELECTED) != 0 ? 1 : 0;
      return n;
    }
  }
  *handled = false;
  return 0;
}

LRESULT MessageHandler::ColumnMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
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
      // The width travels as a signed low word: 0xFFFF becomes -1 and 0xFFFE becomes -2, the two
      // autosize requests. A plain width can therefore be at most 32767.
      return SetColumnWidth(index, int(int16_t(LOWORD(WPARAM(lParam)))));
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(lv.header);
  }
  *handled = false;
  return 0;
}

LRESULT MessageHandler::ViewMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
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
      // wParam is unsigned, so this one comparison also keeps a negative index away from the
      // array.
      return wParam <= LVSIL_STATE ? reinterpret_cast<LRESULT>(lv.images[wParam]) : 0;
    case LVM_SETIMAGELIST: {
      LRESULT previous = 0;
      SetImageList(wParam, reinterpret_cast<HIMAGELIST>(lParam), &previous);
      return previous;
    }
    case LVM_GETITEMRECT: return ItemRect(index, reinterpret_cast<RECT*>(lParam));
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      if (info == nullptr) return -1;
      return lv.HitTest(info, msg == LVM_SUBITEMHITTEST);
    }
    case LVM_ENSUREVISIBLE: return lv.EnsureVisible(index, lParam != 0) ? TRUE : FALSE;
    case LVM_GETTOPINDEX:
      if (lv.Report()) return lv.top;
      // Columns scrolled off times the items in each: offset 200, cells 100 wide and 6 per column
      // give item 12. Dividing first makes a partly hidden column count as the first one shown.
      if (lv.View() == LVS_LIST) return lv.offset / std::max(1, int(lv.Cell().cx)) * lv.PerLine();
      return 0;
    case LVM_GETCOUNTPERPAGE:
      if (lv.Report()) return lv.FullRows();
      // Whole columns in view, at least one, times the items in each: a width of 350 with cells of
      // 100 and 6 per column gives 18.
      if (lv.View() == LVS_LIST) return lv.PerLine() * std::max(1, lv.ClientAlong() / std::max(1, int(lv.Cell().cx)));
      return lv.Count();
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = lv.exStyle;
      // A zero mask stands for all bits. Otherwise only masked bits change: old 0x21 with mask
      // 0x01 and new value 0 leaves 0x20.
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

BOOL MessageHandler::DeleteItem(int index) {
  if (!lv.Valid(index)) return FALSE;
  lv.items.erase(lv.items.begin() + index);
  ++lv.generation;
  // An anchor behind the deleted item moves down with its own item: deleting 2 turns anchor 4 into
  // 3.
  if (lv.anchor > index) --lv.anchor;
  else if (lv.anchor == index) lv.anchor = -1;
  lv.Layout();
  lv.InvalidateFrom(index);
  return TRUE;
}

BOOL MessageHandler::DeleteAllItems() {
  lv.items.clear();
  ++lv.generation;
  lv.top = 0;
  lv.offset = 0;
  lv.anchor = -1;
  lv.Layout();
  lv.InvalidateAll();
  return TRUE;
}

// Index -1 sets the state of every item; a notification that changes the items ends the walk.
BOOL MessageHandler::SetItemState(int index, const LVITEMA* item) {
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

LRESULT MessageHandler::GetItemText(int index, LVITEMA* item) {
  if (item == nullptr) return 0;
  if (!lv.Valid(index) || item->iSubItem < 0) {
    // A bad index still gives the caller an empty, terminated string where the buffer has room for
    // one.
    CopyOut(std::string(), item->pszText, item->cchTextMax);
    return 0;
  }
  const LvItem& it = lv.items[size_t(index)];
  const size_t sub = size_t(item->iSubItem);
  // The answer is the bytes copied, not the text's full length, so cchTextMax - 1 can mean that
  // the text was cut.
  return CopyOut(sub < it.cells.size() ? it.cells[sub].text : std::string(), item->pszText,
                 item->cchTextMax);
}

}  // namespace

LRESULT CtlListView_Message(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  // The handler exists for this one call; what has to last is kept in lv.
  return MessageHandler(lv).Message(msg, wParam, lParam, handled);
}

}  // namespace wm_ns

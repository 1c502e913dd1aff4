// ctl_listbox_messages.cpp — the LB_* messages of the list box: items, selection, geometry.
//
// A program's messages change the state and invalidate; unlike what the user does, they are never
// reported to the parent.
#include "ctl_listbox_object.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ctl_messages.h"

namespace wm_ns::listbox_ns {

// Offers the message to the three groups through Ctl_FirstHandlerOf. Each group claims it first
// and withdraws the claim only when its switch matched nothing, so an answer of 0 or LB_ERR still
// counts as handled.
LRESULT ListBox::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  return Ctl_FirstHandlerOf(*this, msg, wParam, lParam, handled, &ListBox::ItemMessage, &ListBox::SelectionMessage,
                            &ListBox::GeometryMessage);
}

LRESULT ListBox::ItemMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  // Going through intptr_t keeps a passed -1 negative, so Valid() rejects it instead of seeing a
  // huge index.
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case LB_ADDSTRING:
      return Insert(Count(), lParam);
    case LB_INSERTSTRING:
      return Insert(index, lParam);
    case LB_DELETESTRING:
      return Delete(index);
    case LB_RESETCONTENT:
      Reset();
      return LB_OKAY;
    case LB_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      if (!Valid(index) || buffer == nullptr) return LB_ERR;
      const Item& it = items[size_t(index)];
      // Without strings the buffer receives the raw item value, sizeof(ULONG_PTR) bytes and no
      // terminator.
      if (!HasStrings()) {
        std::memcpy(buffer, &it.data, sizeof(it.data));
        return LRESULT(sizeof(it.data));
      }
      // The terminator is copied but not counted in the answer, so the caller's buffer must hold
      // the text length plus one.
      std::memcpy(buffer, it.text.c_str(), it.text.size() + 1);
      return LRESULT(it.text.size());
    }
    case LB_GETTEXTLEN:
      if (!Valid(index)) return LB_ERR;
      return HasStrings() ? LRESULT(items[size_t(index)].text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_GETCOUNT:
      return Count();
    case LB_GETITEMDATA:
      if (!Valid(index)) return LB_ERR;
      // A stored value of -1 reads the same as LB_ERR.
      return LRESULT(items[size_t(index)].data);
    case LB_SETITEMDATA:
      if (!Valid(index)) return LB_ERR;
      items[size_t(index)].data = ULONG_PTR(lParam);
      return TRUE;
  }
  *handled = false;
  return 0;
}

LRESULT ListBox::SelectionMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case LB_SETSEL: {
      if (!MultiKind()) return LB_ERR;
      // The roles are swapped here: lParam names the item, or -1 for all of them, and wParam is
      // the new mark.
      const int which = int(intptr_t(lParam));
      if (which == -1) {
        for (int k = 0; k < Count(); ++k) Mark(k, wParam != 0);
        return LB_OKAY;
      }
      if (!Valid(which)) return LB_ERR;
      Mark(which, wParam != 0);
      return LB_OKAY;
    }
    case LB_SETCURSEL:
      if (!Single()) return LB_ERR;
      if (index == -1) {
        // No item matches -1, so every mark is cleared; the caret stays where it was.
        SelectOnly(-1);
        return LB_ERR;  // as on Win32: "none" answers LB_ERR though nothing failed
      }
      if (!Valid(index)) return LB_ERR;
      SelectOnly(index);
      SetCaret(index);
      EnsureVisible(index);
      return index;
    case LB_GETSEL:
      if (!Valid(index)) return LB_ERR;
      return items[size_t(index)].selected && !NoSel() ? 1 : 0;
    case LB_GETCURSEL:
      // With nothing selected this is -1, the value of LB_ERR. The other list kinds answer the
      // caret item, selected or not.
      if (Single()) return FirstSelected();
      return Valid(caret) ? caret : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!MultiKind()) return LB_ERR;
      int n = 0;
      for (const Item& it : items) n += it.selected ? 1 : 0;
      return n;
    }
    case LB_GETSELITEMS: {
      if (!MultiKind()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      if (out == nullptr) return LB_ERR;
      int n = 0;
      // Here wParam is the capacity of the array, not an item. With items 1, 4 and 6 selected and
      // room for 2, it stores 1 and 4 and answers 2.
      for (int k = 0; k < Count() && n < index; ++k) {
        if (items[size_t(k)].selected) out[n++] = k;
      }
      return n;
    }
    case LB_SETANCHORINDEX:
      if (!Valid(index)) return LB_ERR;
      anchor = index;
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return anchor;
    case LB_SETCARETINDEX:
      if (!Valid(index)) return LB_ERR;
      SetCaret(index);
      EnsureVisible(index);
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return Valid(caret) ? caret : LB_ERR;
  }
  *handled = false;
  return 0;
}

LRESULT ListBox::GeometryMessage(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case LB_GETTOPINDEX:
      return top;
    case LB_SETTOPINDEX:
      // Index 0 is accepted on an empty list too. SetTop then limits the request: ten 13-pixel
      // items in a 65-pixel client allow a top of at most 5, so asking for 8 gives 5.
      if (!Valid(index) && !(index == 0 && Count() == 0)) return LB_ERR;
      SetTop(index);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (!Valid(index) || r == nullptr) return LB_ERR;
      *r = ItemRect(index);
      return 1;
    }
    case LB_SETITEMHEIGHT: {
      const int h = int(LOWORD(WPARAM(lParam)));
      if (h < 1 || h > kMaxItemHeight) return LB_ERR;
      if (Variable()) {
        if (!Valid(index)) return LB_ERR;
        items[size_t(index)].height = h;
      } else {
        itemHeight = h;
      }
      // New heights move the largest top index, so the current top is clamped again and the bar
      // updated. SetTop repaints only if the top changed, hence the separate Invalidate.
      SetTop(top);
      Invalidate();
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT:
      if (Variable()) return Valid(index) ? items[size_t(index)].height : LB_ERR;
      return itemHeight;
    case LB_ITEMFROMPOINT: {
      if (Count() == 0) return MAKELONG(0, 1);
      RECT c = Client();
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const bool outside = PtInRect(&c, p) == FALSE;
      // The nearest row is sought even for a point outside. With three 13-pixel items in a
      // 100-pixel client, y = 150 becomes 99, which lies below the last item, so the answer is
      // item 2 with the high word 1; y = 60 inside the client also gives item 2, but with 0.
      int y = std::clamp(int(p.y), 0, std::max(0, int(c.bottom) - 1));
      int found = IndexAt(y);
      if (found < 0) found = p.y < 0 ? top : Count() - 1;
      return MAKELONG(WORD(found), outside ? 1 : 0);
    }
  }
  *handled = false;
  return 0;
}

}  // namespace wm_ns::listbox_ns

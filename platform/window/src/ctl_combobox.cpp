// ctl_combobox.cpp — the "COMBOBOX" control and the registration of its list class "ComboLBox".
//
// A combo box is a field and a list. The field is an EDIT child (CBS_SIMPLE, CBS_DROPDOWN) or
// drawn here (CBS_DROPDOWNLIST, owner-drawn through the parent with ODS_COMBOBOXEDIT). The list
// is a list box in combo mode (ctl_listbox.cpp): a child below the field for CBS_SIMPLE, else a
// popup window shown below the field while the box is dropped, holding the capture so that a
// click outside closes it. For the drop-down kinds the height a program gives the window is the
// height with the list dropped: the window keeps the field's height and the list takes the rest,
// so a layout that adds rows x item height to the field says how many rows the list shows.
// Choices the user makes send CBN_SELENDOK before CBN_SELCHANGE, however they are made, so that
// an owner reading the selection on the first notice sees the item the user picked.
#include "ctl_classes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "ctl_listbox.h"
#include "font_dc.h"
#include "platform/charclass.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

constexpr char kListClass[] = "ComboLBox";
constexpr int kEditId = 1001;   // the field's control id, as Win32 numbers it
constexpr int kListId = 1000;   // the list's control id (CBS_SIMPLE)
constexpr int kFieldPad = 1;    // pixels above and below the field's item
constexpr int kMaxItemHeight = 255;

class ComboBox {
 public:
  explicit ComboBox(HWND h) : hwnd(h) {}

  HWND hwnd;
  HWND list = nullptr;
  HWND edit = nullptr;
  WNDPROC editProc = nullptr;  // the field's own procedure under our subclass
  bool alive = true;
  DWORD kind = CBS_DROPDOWNLIST;
  HFONT font = nullptr;
  int fieldItemHeight = 13;
  int droppedHeight = 0;  // the window's height as given: field and dropped list
  bool dropped = false;
  int selAtDrop = -1;
  bool extendedUI = false;
  bool focused = false;
  bool settingEdit = false;  // our own changes of the field's text are not the user's
  bool settingSize = false;  // our own sizing of the window is not a new dropped height

  DWORD Style() const { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
  bool DropKind() const { return kind != CBS_SIMPLE; }
  bool OwnerDraw() const { return (Style() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
  bool HasStrings() const { return !OwnerDraw() || (Style() & CBS_HASSTRINGS) != 0; }
  int Count() const { return int(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
  int CurSel() const { return int(SendMessageA(list, LB_GETCURSEL, 0, 0)); }
  int ButtonWidth() const { return DropKind() ? GetSystemMetrics(SM_CXVSCROLL) : 0; }

  RECT Client() const {
    RECT r{};
    GetClientRect(hwnd, &r);
    return r;
  }
  /// The height of the field's window area: its item, a pixel above and below, and the frame.
  int FieldWindowHeight() const {
    RECT f{0, 0, 0, 0};
    AdjustWindowRectEx(&f, Style() & ~(WS_VSCROLL | WS_HSCROLL), FALSE,
                       DWORD(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    return fieldItemHeight + 2 * kFieldPad + (f.bottom - f.top);
  }
  /// Simple kind: the edit's height within the client area.
  int SimpleFieldHeight() const { return fieldItemHeight + 2 * kFieldPad; }

  std::string ItemText(int i) const {
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, WPARAM(i), 0);
    if (n < 0 || !HasStrings()) return std::string();
    std::string s(size_t(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(size_t(n));
    return s;
  }

  bool Notify(WORD code) {
    Ctl_NotifyParent(hwnd, code);
    return alive;
  }

  int FontHeight() const { return Ctl_FontHeight(hwnd, font, kMaxItemHeight); }

  /// The field's item height: the font's, or for owner-drawn boxes the owner's answer to
  /// WM_MEASUREITEM with itemID -1 (pre-filled with the font's).
  int MeasureField() {
    const int base = FontHeight();
    if (!OwnerDraw()) return base;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_COMBOBOX;
    mis.CtlID = UINT(GetDlgCtrlID(hwnd));
    mis.itemID = UINT(-1);
    mis.itemWidth = UINT(std::max(0, int(Client().right)));
    mis.itemHeight = UINT(base);
    SendMessageA(GetParent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    return std::clamp(int(mis.itemHeight), 1, kMaxItemHeight);
  }

  /// Gives the drop-down kinds the field's height (the list keeps the rest of the height given).
  void FitField() {
    if (!DropKind()) return;
    RECT w;
    GetWindowRect(hwnd, &w);
    const int h = FieldWindowHeight();
    if (w.bottom - w.top == h) return;
    settingSize = true;
    SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, h,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    settingSize = false;
  }

  void Layout() {
    RECT c = Client();
    if (edit != nullptr) {
      const int h = kind == CBS_SIMPLE ? SimpleFieldHeight() : c.bottom;
      MoveWindow(edit, 0, 0, std::max(0, int(c.right) - ButtonWidth()), h, TRUE);
    }
    if (kind == CBS_SIMPLE && list != nullptr) {
      const int y = SimpleFieldHeight();
      MoveWindow(list, 0, y, c.right, std::max(0, int(c.bottom) - y), TRUE);
    }
  }

  /// Shows the selected item's text in the edit field (empty for none), as ours, not the user's.
  void ShowSelectionInEdit() {
    if (edit == nullptr) return;
    const int sel = CurSel();
    std::string text = sel >= 0 ? ItemText(sel) : std::string();
    settingEdit = true;
    SetWindowTextA(edit, text.c_str());
    settingEdit = false;
  }

  void Invalidate() { InvalidateRect(hwnd, nullptr, FALSE); }

  /// The rows the list shows: the dropped list's (or the simple list's) client height in items.
  int ListRows() const {
    const int itemH = std::max(1, int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)));
    RECT w;
    GetWindowRect(hwnd, &w);
    int h = kind == CBS_SIMPLE ? int(Client().bottom) - SimpleFieldHeight()
                               : droppedHeight - (w.bottom - w.top) - 2;
    return std::max(1, h / itemH);
  }

  void DropDown();
  void CloseUp(bool chosen, bool notify);
  void Choose(int index);
  bool Key(UINT msg, int vk);
  void Char(unsigned char c);
  void Paint();
  void DrawButton(HDC dc, const RECT& r);
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
};

using ComboRef = std::shared_ptr<ComboBox>;

std::map<HWND, ComboRef>& Combos() {
  static std::map<HWND, ComboRef> combos;
  return combos;
}

ComboRef Find(HWND hwnd) {
  auto& combos = Combos();
  auto it = combos.find(hwnd);
  return it == combos.end() ? nullptr : it->second;
}

void ComboBox::DropDown() {
  if (dropped || !DropKind() || list == nullptr) return;
  // The owner may fill the list in answer to the notice, so the list is sized after it.
  if (!Notify(CBN_DROPDOWN)) return;
  if (dropped || !IsWindowEnabled(hwnd)) return;
  RECT w;
  GetWindowRect(hwnd, &w);
  const int itemH = std::max(1, int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0)));
  int height = droppedHeight - (w.bottom - w.top);
  height = std::max(height, itemH + 2);
  int y = w.bottom;
  const int screen = GetSystemMetrics(SM_CYSCREEN);
  if (y + height > screen && w.top - height >= 0) y = w.top - height;
  selAtDrop = CurSel();
  dropped = true;
  SetWindowPos(list, HWND_TOP, w.left, y, w.right - w.left, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (selAtDrop >= 0) SendMessageA(list, LB_SETCARETINDEX, WPARAM(selAtDrop), 0);
  SetCapture(list);
  Invalidate();
}

// Closes the dropped list. A choice keeps the list's selection (CBN_SELENDOK, then CBN_CLOSEUP,
// then CBN_SELCHANGE when it differs from the one the list was opened with); a cancel restores
// that one (CBN_SELENDCANCEL, CBN_CLOSEUP). Without notify (CB_SHOWDROPDOWN) only CBN_CLOSEUP.
void ComboBox::CloseUp(bool chosen, bool notify) {
  if (!dropped) return;
  dropped = false;
  if (GetCapture() == list) ReleaseCapture();
  ShowWindow(list, SW_HIDE);
  Invalidate();
  if (!notify) {
    Notify(CBN_CLOSEUP);
    return;
  }
  if (!chosen) SendMessageA(list, LB_SETCURSEL, WPARAM(intptr_t(selAtDrop)), 0);
  const int sel = CurSel();
  if (chosen) ShowSelectionInEdit();
  if (!Notify(chosen ? CBN_SELENDOK : CBN_SELENDCANCEL)) return;
  if (!Notify(CBN_CLOSEUP)) return;
  if (chosen && sel != selAtDrop) Notify(CBN_SELCHANGE);
}

// The user picks an item without the list open (keys in the closed box, a click in the simple
// kind's list): CBN_SELENDOK, then CBN_SELCHANGE when it changed.
void ComboBox::Choose(int index) {
  const int before = CurSel();
  if (index != before) SendMessageA(list, LB_SETCURSEL, WPARAM(intptr_t(index)), 0);
  ShowSelectionInEdit();
  Invalidate();
  if (!Notify(CBN_SELENDOK)) return;
  if (index != before) Notify(CBN_SELCHANGE);
}

// Keys of the box (and of its edit field, which passes them here); true when used.
bool ComboBox::Key(UINT msg, int vk) {
  const bool alt = msg == WM_SYSKEYDOWN;
  if ((alt && (vk == VK_DOWN || vk == VK_UP)) || (vk == VK_F4 && !alt && !extendedUI)) {
    if (!DropKind()) return false;
    if (dropped) {
      CloseUp(true, true);
    } else if (!(alt && vk == VK_UP)) {
      DropDown();
    }
    return true;
  }
  if (alt) return false;
  const int count = Count();
  if (dropped) {
    const int cur = CurSel();
    const int page = std::max(1, ListRows() - 1);
    int to = cur;
    switch (vk) {
      case VK_RETURN:
        CloseUp(true, true);
        return true;
      case VK_ESCAPE:
        CloseUp(false, true);
        return true;
      case VK_UP: to = cur < 0 ? 0 : cur - 1; break;
      case VK_DOWN: to = cur < 0 ? 0 : cur + 1; break;
      case VK_PRIOR: to = cur - page; break;
      case VK_NEXT: to = cur < 0 ? page : cur + page; break;
      case VK_HOME: to = 0; break;
      case VK_END: to = count - 1; break;
      default: return false;
    }
    if (count == 0) return true;
    to = std::clamp(to, 0, count - 1);
    SendMessageA(list, LB_SETCURSEL, WPARAM(to), 0);
    return true;
  }
  if (vk == VK_DOWN && extendedUI && DropKind()) {
    DropDown();
    return true;
  }
  // Home and End belong to the edit field where there is one.
  if (edit != nullptr && (vk == VK_HOME || vk == VK_END)) return false;
  const int cur = CurSel();
  int to;
  switch (vk) {
    case VK_UP: to = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: to = cur < 0 ? 0 : cur + 1; break;
    case VK_PRIOR: to = cur - std::max(1, ListRows() - 1); break;
    case VK_NEXT: to = cur + std::max(1, ListRows() - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return false;
  }
  if (count == 0) return true;
  to = std::clamp(to, 0, count - 1);
  if (to != cur) Choose(to);
  return true;
}

// A typed character picks the next item whose text starts with it (case folded).
void ComboBox::Char(unsigned char c) {
  const int count = Count();
  if (c < 0x20 || count == 0 || !HasStrings()) return;
  const unsigned char want = Latin1_FoldUpper[c];
  const int start = CurSel();
  for (int step = 1; step <= count; ++step) {
    const int k = (start + step + count) % count;
    const std::string t = ItemText(k);
    if (!t.empty() && Latin1_FoldUpper[static_cast<unsigned char>(t[0])] == want) {
      if (dropped) {
        SendMessageA(list, LB_SETCURSEL, WPARAM(k), 0);
      } else if (k != start) {
        Choose(k);
      }
      return;
    }
  }
}

// The button: the face with raised 3-D edges (sunken while dropped) and a down arrow.
void ComboBox::DrawButton(HDC dc, const RECT& r) {
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
  const int light = dropped ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  const int dark = dropped ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW;
  auto line = [dc](int colour, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colour));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  line(light, r.left, r.bottom - 1, r.left, r.top);
  line(light, r.left, r.top, r.right - 1, r.top);
  line(dark, r.right - 1, r.top, r.right - 1, r.bottom - 1);
  line(dark, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1);
  if (!dropped) {
    line(COLOR_BTNSHADOW, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2);
    line(COLOR_BTNSHADOW, r.right - 2, r.bottom - 2, r.left, r.bottom - 2);
  }
  // A 7-pixel arrow pointing down, centred (one pixel lower while pressed).
  const int shift = dropped ? 1 : 0;
  const int cx = (r.left + r.right) / 2 + shift;
  const int cy = (r.top + r.bottom) / 2 - 2 + shift;
  const int colour = IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT;
  for (int row = 0; row < 4; ++row) line(colour, cx - 3 + row, cy + row, cx + 4 - row, cy + row);
}

void ComboBox::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) return;
  RECT c = Client();
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const HBRUSH face = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1));
  const HBRUSH window = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
  RECT field{0, 0, c.right - ButtonWidth(), c.bottom};
  if (kind == CBS_SIMPLE) field.bottom = std::min(int(c.bottom), SimpleFieldHeight());
  FillRect(dc, &c, enabled ? window : face);
  if (DropKind()) DrawButton(dc, RECT{field.right, 0, c.right, c.bottom});
  if (kind == CBS_DROPDOWNLIST || edit == nullptr) {
    RECT item{field.left + kFieldPad, field.top + kFieldPad, field.right - kFieldPad,
              field.bottom - kFieldPad};
    const int sel = CurSel();
    const bool shown = focused && !dropped && kind == CBS_DROPDOWNLIST;
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    if (OwnerDraw()) {
      // Nothing is drawn for no selection: the owner finds no item for index -1.
      if (sel >= 0) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID(hwnd));
        dis.itemID = UINT(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = ODS_COMBOBOXEDIT | (shown ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = item;
        dis.itemData = ULONG_PTR(SendMessageA(list, LB_GETITEMDATA, WPARAM(sel), 0));
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        if (!alive) {
          EndPaint(hwnd, &ps);
          return;
        }
      }
    } else {
      if (shown) FillRect(dc, &item, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_HIGHLIGHT + 1)));
      if (sel >= 0) {
        const std::string text = ItemText(sel);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT
                                     : shown  ? COLOR_HIGHLIGHTTEXT
                                              : COLOR_WINDOWTEXT));
        RECT tr{item.left + 1, item.top, item.right, item.bottom};
        DrawTextA(dc, text.c_str(), int(text.size()), &tr,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      }
      if (shown) DrawFocusRect(dc, &item);
    }
    if (oldFont != nullptr) SelectObject(dc, oldFont);
  }
  EndPaint(hwnd, &ps);
}

LRESULT ComboBox::Message(UINT msg, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  const int index = int(intptr_t(wParam));
  switch (msg) {
    case CB_ADDSTRING:
      return SendMessageA(list, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
      return SendMessageA(list, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING: {
      const bool wasSelected = index >= 0 && index == CurSel();
      const LRESULT r = SendMessageA(list, LB_DELETESTRING, wParam, 0);
      if (r != CB_ERR && wasSelected) {
        SendMessageA(list, LB_SETCURSEL, WPARAM(intptr_t(-1)), 0);
        ShowSelectionInEdit();
      }
      Invalidate();
      return r;
    }
    case CB_RESETCONTENT:
      SendMessageA(list, LB_RESETCONTENT, 0, 0);
      ShowSelectionInEdit();
      Invalidate();
      return CB_OKAY;
    case CB_GETCOUNT:
      return Count();
    case CB_GETCURSEL:
      return CurSel();
    case CB_SETCURSEL: {
      const LRESULT r = SendMessageA(list, LB_SETCURSEL, wParam, 0);
      if (index >= -1 && index < Count()) ShowSelectionInEdit();
      Invalidate();
      return r;
    }
    case CB_GETLBTEXT:
      return SendMessageA(list, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return SendMessageA(list, LB_GETTEXTLEN, wParam, 0);
    case CB_GETITEMDATA:
      return SendMessageA(list, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA:
      return SendMessageA(list, LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT: {
      if (index != -1) return SendMessageA(list, LB_SETITEMHEIGHT, wParam, lParam);
      const int h = int(LOWORD(WPARAM(lParam)));
      if (h < 1 || h > kMaxItemHeight) return CB_ERR;
      fieldItemHeight = h;
      FitField();
      Layout();
      Invalidate();
      return CB_OKAY;
    }
    case CB_GETITEMHEIGHT:
      if (index == -1) return fieldItemHeight;
      return SendMessageA(list, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SHOWDROPDOWN:
      if (wParam != 0) {
        DropDown();
      } else {
        CloseUp(false, false);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return dropped ? TRUE : FALSE;
    case CB_SETEXTENDEDUI:
      extendedUI = wParam != 0;
      return CB_OKAY;
    case CB_GETEXTENDEDUI:
      return extendedUI ? TRUE : FALSE;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (edit != nullptr) {
        if (msg != WM_SETTEXT) return SendMessageA(edit, msg, wParam, lParam);
        settingEdit = true;
        const LRESULT r = SendMessageA(edit, msg, wParam, lParam);
        settingEdit = false;
        return r;
      }
      // A drop-down list shows its selection: that is its text, and setting a text selects the
      // item of that text (compared without regard to case).
      const int sel = CurSel();
      const std::string current = sel >= 0 ? ItemText(sel) : std::string();
      if (msg == WM_GETTEXTLENGTH) return LRESULT(current.size());
      if (msg == WM_GETTEXT) {
        char* buffer = reinterpret_cast<char*>(lParam);
        if (buffer == nullptr || wParam == 0) return 0;
        const size_t n = std::min(current.size(), size_t(wParam) - 1);
        current.copy(buffer, n);
        buffer[n] = '\0';
        return LRESULT(n);
      }
      const char* text = reinterpret_cast<const char*>(lParam);
      const std::string want = text != nullptr ? text : "";
      for (int k = 0; k < Count(); ++k) {
        const std::string t = ItemText(k);
        bool same = t.size() == want.size();
        for (size_t i = 0; same && i < t.size(); ++i) {
          same = Latin1_FoldUpper[static_cast<unsigned char>(t[i])] ==
                 Latin1_FoldUpper[static_cast<unsigned char>(want[i])];
        }
        if (same) {
          SendMessageA(list, LB_SETCURSEL, WPARAM(k), 0);
          Invalidate();
          return TRUE;
        }
      }
      return CB_ERR;
    }
  }
  *handled = false;
  return 0;
}

// The edit field's keys go to the box first: Up, Down, Page Up/Down, F4, Alt+arrows, and while
// dropped Return and Escape.
LRESULT EditSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ComboRef cb = Find(GetParent(hwnd));
  WNDPROC old = cb != nullptr && cb->edit == hwnd
                    ? cb->editProc
                    : reinterpret_cast<WNDPROC>(GetClassLongA(hwnd, GCL_WNDPROC));
  if (cb != nullptr && cb->edit == hwnd) {
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
      if (cb->Key(msg, int(wParam))) return 0;
    } else if (msg == WM_CHAR && (wParam == 13 || wParam == 27)) {
      return 0;  // the Return or Escape that ended the dropped list
    }
    if (msg == WM_NCDESTROY) cb->edit = nullptr;
  }
  return old != nullptr ? CallWindowProcA(old, hwnd, msg, wParam, lParam)
                        : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// WM_NCCREATE: the combo box's object, with its kind and the height its list drops to.
LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
  try {
    ComboRef cb = std::make_shared<ComboBox>(hwnd);
    DWORD k = cs != nullptr ? DWORD(cs->style) & 3u : CBS_DROPDOWNLIST;
    cb->kind = k == 0 ? CBS_SIMPLE : k;
    cb->droppedHeight = cs != nullptr ? cs->cy : 0;
    Combos()[hwnd] = cb;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// WM_CREATE: the list (a child of a simple box, else a popup) and the edit field of the kinds
// that have one. -1 when a part cannot be made or the box went meanwhile.
LRESULT OnCreate(HWND hwnd, ComboBox& cb) {
  const DWORD style = cb.Style();
  // The scroll-bar style is the list's: the box's own window has no bar.
  if ((style & (WS_VSCROLL | WS_HSCROLL)) != 0) {
    SetWindowLongA(hwnd, GWL_STYLE, LONG_PTR(style & ~(WS_VSCROLL | WS_HSCROLL)));
  }
  DWORD listStyle = LBS_COMBOBOX | WS_BORDER | (style & WS_VSCROLL);
  if ((style & CBS_OWNERDRAWFIXED) != 0) listStyle |= LBS_OWNERDRAWFIXED;
  if ((style & CBS_OWNERDRAWVARIABLE) != 0) listStyle |= LBS_OWNERDRAWVARIABLE;
  if ((style & CBS_HASSTRINGS) != 0) listStyle |= LBS_HASSTRINGS;
  if ((style & CBS_NOINTEGRALHEIGHT) != 0) listStyle |= LBS_NOINTEGRALHEIGHT;
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongA(hwnd, GWL_HINSTANCE));
  if (cb.kind == CBS_SIMPLE) {
    cb.list = CreateWindowExA(0, kListClass, "", listStyle | WS_CHILD | WS_VISIBLE, 0, 0, 0,
                              0, hwnd, reinterpret_cast<HMENU>(uintptr_t(kListId)), instance,
                              hwnd);
  } else {
    cb.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kListClass, "",
                              listStyle | WS_POPUP, 0, 0, 0, 0, hwnd, nullptr, instance, hwnd);
  }
  if (!cb.alive) return -1;
  if (cb.list == nullptr) return -1;
  cb.fieldItemHeight = cb.MeasureField();
  if (!cb.alive) return -1;
  if (cb.kind != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE;
    if ((style & CBS_AUTOHSCROLL) != 0) editStyle |= ES_AUTOHSCROLL;
    cb.edit = CreateWindowExA(0, "EDIT", "", editStyle, 0, 0, 0, 0, hwnd,
                              reinterpret_cast<HMENU>(uintptr_t(kEditId)), instance, nullptr);
    if (!cb.alive) return -1;
    if (cb.edit != nullptr) {
      cb.editProc = reinterpret_cast<WNDPROC>(
          SetWindowLongA(cb.edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&EditSubclass)));
    }
  }
  cb.FitField();
  cb.Layout();
  return 0;
}

// WM_SETFONT: the list and the edit field take the font too; the field's height follows it.
LRESULT OnSetFont(ComboBox& cb, WPARAM wParam, LPARAM lParam) {
  cb.font = reinterpret_cast<HFONT>(wParam);
  SendMessageA(cb.list, WM_SETFONT, wParam, lParam);
  if (cb.edit != nullptr) SendMessageA(cb.edit, WM_SETFONT, wParam, lParam);
  if (!cb.alive) return 0;
  if (!cb.OwnerDraw()) cb.fieldItemHeight = cb.FontHeight();
  cb.FitField();
  cb.Layout();
  if (LOWORD(WPARAM(lParam)) != 0) cb.Invalidate();
  return 0;
}

// WM_SETFOCUS and WM_KILLFOCUS of the box itself. A box with an edit field hands the focus on to
// it and hears of it through the field's notifications instead.
LRESULT OnFocus(ComboBox& cb, bool gained) {
  if (cb.edit != nullptr) {
    if (gained) SetFocus(cb.edit);  // its EN_SETFOCUS tells the owner
    return 0;                       // else the focus moves on to the edit field
  }
  cb.focused = gained;
  cb.Invalidate();
  if (gained) {
    cb.Notify(CBN_SETFOCUS);
    return 0;
  }
  cb.CloseUp(false, true);
  if (cb.alive) cb.Notify(CBN_KILLFOCUS);
  return 0;
}

// The edit field's notifications, passed on to the owner as the box's own.
void OnEditNotification(ComboBox& cb, WORD code) {
  switch (code) {
    case EN_SETFOCUS:
      cb.focused = true;
      cb.Notify(CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      cb.focused = false;
      cb.CloseUp(false, true);
      if (cb.alive) cb.Notify(CBN_KILLFOCUS);
      break;
    case EN_UPDATE:
      if (!cb.settingEdit) cb.Notify(CBN_EDITUPDATE);
      break;
    case EN_CHANGE:
      if (!cb.settingEdit) cb.Notify(CBN_EDITCHANGE);
      break;
  }
}

// WM_LBUTTONDOWN: takes the focus, then drops the list (a drop-down box only on its button).
void OnLeftDown(HWND hwnd, ComboBox& cb, LPARAM lParam) {
  if (!cb.focused) {
    SetFocus(hwnd);
    if (!cb.alive) return;
  }
  const RECT c = cb.Client();
  const bool onButton = GET_X_LPARAM(lParam) >= c.right - cb.ButtonWidth();
  if (cb.kind == CBS_DROPDOWNLIST || (cb.kind == CBS_DROPDOWN && onButton)) cb.DropDown();
}

// The window messages of the box (its CB_* messages are ComboBox::Message's).
LRESULT WindowMessage(HWND hwnd, ComboBox& cb, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd, cb);
    case WM_NCDESTROY: {
      cb.alive = false;
      cb.dropped = false;
      HWND list = cb.list;
      Combos().erase(hwnd);
      if (IsWindow(list)) DestroyWindow(list);
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (pos != nullptr && (pos->flags & SWP_NOSIZE) == 0 && cb.DropKind() && !cb.settingSize) {
        cb.droppedHeight = pos->cy;
        pos->cy = cb.FieldWindowHeight();
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
      cb.Layout();
      cb.Invalidate();
      return 0;
    case WM_SETFONT:
      return OnSetFont(cb, wParam, lParam);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(cb.font);
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole client area
    case WM_PAINT:
      cb.Paint();
      return 0;
    case WM_ENABLE:
      if (cb.edit != nullptr) EnableWindow(cb.edit, BOOL(wParam));
      if (wParam == 0) cb.CloseUp(false, true);
      if (cb.alive) cb.Invalidate();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return OnFocus(cb, msg == WM_SETFOCUS);
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == cb.edit && cb.edit != nullptr) {
        OnEditNotification(cb, HIWORD(wParam));
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      OnLeftDown(hwnd, cb, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (cb.Key(msg, int(wParam))) return 0;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CHAR:
      if (cb.kind == CBS_DROPDOWNLIST) cb.Char(static_cast<unsigned char>(wParam));
      return 0;  // the toolkit's loop runs its post-dispatch step only after 0
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, msg, wParam, lParam);
  ComboRef self = Find(hwnd);
  if (self == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ComboBox& cb = *self;
  bool handled = false;
  const LRESULT r = cb.Message(msg, wParam, lParam, &handled);
  if (handled) return r;
  return WindowMessage(hwnd, cb, msg, wParam, lParam);
}

}  // namespace

void CtlCombo_ListEnded(HWND combo, bool chosen) {
  ComboRef cb = Find(combo);
  if (cb != nullptr) cb->CloseUp(chosen, true);
}

void CtlCombo_ListChanged(HWND combo) {
  ComboRef cb = Find(combo);
  if (cb == nullptr) return;
  cb->ShowSelectionInEdit();
  cb->Invalidate();
  if (!cb->Notify(CBN_SELENDOK)) return;
  cb->Notify(CBN_SELCHANGE);
}

bool CtlComboBox_Register() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ComboProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "COMBOBOX";
  return RegisterClassA(&wc) != 0;
}

bool CtlComboLBox_Register() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CtlListBox_Proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kListClass;
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns

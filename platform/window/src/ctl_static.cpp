// ctl_static.cpp — the "STATIC" system class: text left, centred or right, or drawn by the
// parent (SS_OWNERDRAW).
//
// A static control shows its window text on the brush its parent answers to WM_CTLCOLORSTATIC,
// in the colours the parent set on the device context; it wraps the text at spaces to its width
// and breaks it at line ends, from the top. Setting the text or the font repaints it; a disabled
// one shows its text etched. An owner-drawn one gets the same background and leaves the rest to
// its parent's WM_DRAWITEM (ODT_STATIC, ODA_DRAWENTIRE). Its font is kept in a table by window
// handle, because the window's user data belongs to the program.
#include "ctl_classes.h"

#include <map>
#include <string_view>

#include "ctl_label.h"
#include "ctl_messages.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace wm_ns {

namespace {

struct Static {
  HFONT font = nullptr;
};

std::map<HWND, Static>& Statics() {
  static std::map<HWND, Static> table;
  return table;
}

Static* Find(HWND hwnd) {
  auto it = Statics().find(hwnd);
  return it == Statics().end() ? nullptr : &it->second;
}

void Paint(HWND hwnd, const Static& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc == nullptr) {
    EndPaint(hwnd, &ps);
    return;
  }
  HGDIOBJ oldFont = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
  HWND parent = GetParent(hwnd);
  HBRUSH brush = nullptr;
  if (!Ctl_ParentBrush(hwnd, dc, WM_CTLCOLORSTATIC, &brush)) {
    EndPaint(hwnd, &ps);
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  const DWORD type = DWORD(GetWindowLongA(hwnd, GWL_STYLE)) & SS_TYPEMASK;
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  if (type == SS_OWNERDRAW) {
    if (parent != nullptr) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = UINT(GetDlgCtrlID(hwnd));
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = enabled ? 0 : ODS_DISABLED;
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = client;
      SendMessageA(parent, WM_DRAWITEM, WPARAM(dis.CtlID), reinterpret_cast<LPARAM>(&dis));
    }
  } else if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
    char buffer[4096];
    const int length = GetWindowTextA(hwnd, buffer, int(sizeof buffer));
    const std::string_view text(buffer, size_t(length));
    const UINT align = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    Ctl_DrawLabel(dc, Ctl_LabelLines(dc, text, true, client.right - client.left), client, align,
                  LabelPlace::Top, !enabled);
  }
  if (oldFont != nullptr && IsWindow(hwnd)) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    Statics()[hwnd] = Static{};
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  if (msg == WM_NCDESTROY) {
    Statics().erase(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  Static* s = Find(hwnd);
  if (s == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  if (LRESULT answer = 0; Ctl_TextAndFontMessage(hwnd, s->font, msg, wParam, lParam, &answer)) return answer;
  switch (msg) {
    case WM_PAINT:
      Paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint fills the background with the parent's brush
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

bool CtlStatic_Register() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = StaticProc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "STATIC";
  return RegisterClassA(&wc) != 0;
}

}  // namespace wm_ns

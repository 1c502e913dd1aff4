// dlg_common.cpp — folders, listings and places of the file dialogs, and their modal window.
//
// Paths are taken apart as strings in the system's form; the platform is asked only whether a
// folder or file exists and what a folder holds (its search leaves out the names the system
// cannot handle). The modal window follows the message box's rules: exactly the windows it
// disabled are enabled again, so a dialog over a window the program had disabled leaves it so.
#include "dlg_common.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/find.h"
#include "platform/pattern.h"
#include "win32/dialogs.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "wm_state.h"

namespace dlg_ns {

namespace {

constexpr char kDialogClass[] = "VexaDialog";
// Waits in a row without input after which a headless dialog gives up: timers alone would keep
// it open for ever.
constexpr int kHeadlessIdleWaits = 1000;
// Owner and parent links followed when deciding whether a window belongs to a dialog.
constexpr int kMaxLinks = 64;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The length of the root part of an absolute folder: 1 for "\", 3 for "x:\".
size_t RootLength(const std::string& folder) {
  return folder.size() >= 2 && folder[1] == ':' ? 3 : 1;
}

std::string Trim(std::string_view s) {
  size_t a = 0;
  size_t b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

bool Dlg_Absolute(std::string_view path, std::string_view base, std::string* out) {
  if (path.empty()) return false;
  std::string root;
  std::string_view rest = path;
  std::vector<std::string> parts;
  if (path.size() >= 2 && path[1] == ':' && IsDriveLetter(path[0])) {
    root = std::string(path.substr(0, 2)) + "\\";
    rest = path.substr(2);
  } else if (IsSeparator(path[0])) {
    root = "\\";
  } else {
    std::string start = base.empty() ? Dlg_CurrentFolder() : std::string(base);
    size_t rootLength = RootLength(start);
    root = start.substr(0, rootLength);
    std::string_view held = std::string_view(start).substr(std::min(rootLength, start.size()));
    size_t at = 0;
    while (at < held.size()) {
      size_t end = held.find('\\', at);
      if (end == std::string_view::npos) end = held.size();
      if (end > at) parts.emplace_back(held.substr(at, end - at));
      at = end + 1;
    }
  }
  if (rest.find(':') != std::string_view::npos) return false;
  size_t at = 0;
  while (at <= rest.size()) {
    size_t end = at;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    at = end + 1;
  }
  std::string result = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '\\';
    result += parts[i];
  }
  *out = std::move(result);
  return true;
}

std::string Dlg_CurrentFolder() {
  std::string buffer(260, '\0');
  uint32_t n = Plat_GetCurrentDirectory(buffer.data(), uint32_t(buffer.size()));
  if (n >= buffer.size()) {
    buffer.assign(n, '\0');
    n = Plat_GetCurrentDirectory(buffer.data(), uint32_t(buffer.size()));
  }
  if (n == 0 || n >= buffer.size()) return "\\";
  buffer.resize(n);
  std::string out;
  return Dlg_Absolute(buffer, "\\", &out) ? out : std::string("\\");
}

std::string Dlg_Parent(const std::string& folder) {
  size_t rootLength = RootLength(folder);
  if (folder.size() <= rootLength) return std::string();
  size_t last = folder.rfind('\\');
  if (last == std::string::npos || last < rootLength) return folder.substr(0, rootLength);
  return folder.substr(0, last);
}

std::string Dlg_LastElement(const std::string& path) {
  if (path.size() <= RootLength(path)) return path;
  size_t last = path.rfind('\\');
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string Dlg_Join(const std::string& folder, std::string_view name) {
  std::string out = folder;
  if (!out.empty() && !IsSeparator(out.back())) out += '\\';
  out += name;
  return out;
}

bool Dlg_IsFolder(const std::string& path) {
  uint32_t a = Plat_GetFileAttributes(path.c_str());
  return a != PLAT_INVALID_ATTRIBUTES && (a & PLAT_ATTR_DIRECTORY) != 0;
}

bool Dlg_IsFile(const std::string& path) {
  uint32_t a = Plat_GetFileAttributes(path.c_str());
  return a != PLAT_INVALID_ATTRIBUTES && (a & PLAT_ATTR_DIRECTORY) == 0;
}

bool Dlg_Fits(std::string_view pattern, const char* name) {
  size_t at = 0;
  while (at <= pattern.size()) {
    size_t end = pattern.find(';', at);
    if (end == std::string_view::npos) end = pattern.size();
    std::string part = Trim(pattern.substr(at, end - at));
    at = end + 1;
    if (part.empty()) continue;
    if (Pattern_MatchOne(part.c_str(), name)) return true;
    // Windows reads "x.*" as "x with any extension or none": "*.*" lists every file.
    if (part.size() >= 2 && part.compare(part.size() - 2, 2, ".*") == 0) {
      std::string bare = part.substr(0, part.size() - 2);
      if (Pattern_MatchOne(bare.c_str(), name)) return true;
    }
  }
  return false;
}

bool Dlg_HasWildcard(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool Dlg_List(const std::string& folder, std::string_view pattern, Listing* out) {
  out->folders.clear();
  out->files.clear();
  PlatFind find = Plat_FindOpen(Dlg_Join(folder, "*").c_str());
  if (find == nullptr) return false;
  PlatFindData data;
  while (Plat_FindNext(find, &data)) {
    std::string_view name(data.name);
    if (name == "." || name == "..") continue;
    if (data.directory) {
      out->folders.emplace_back(name);
    } else if ((data.attributes & PLAT_ATTR_DEVICE) == 0 && Dlg_Fits(pattern, data.name)) {
      out->files.emplace_back(name);
    }
  }
  Plat_FindClose(find);
  return true;
}

std::vector<std::string> Dlg_Places(const std::string& folder, int* current) {
  std::vector<std::string> roots;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string root = std::string(1, letter) + ":\\";
    if (Dlg_IsFolder(root)) roots.push_back(root);
  }
  roots.emplace_back("\\");
  // The chain of the folder, from its root down.
  std::vector<std::string> chain;
  for (std::string f = folder; !f.empty(); f = Dlg_Parent(f)) chain.insert(chain.begin(), f);
  std::vector<std::string> places;
  bool placed = false;
  for (const std::string& root : roots) {
    if (!placed && !chain.empty() && wm_ns::Wm_SameName(root, chain.front())) {
      places.insert(places.end(), chain.begin(), chain.end());
      placed = true;
    } else {
      places.push_back(root);
    }
  }
  if (!placed) places.insert(places.begin(), chain.begin(), chain.end());
  *current = 0;
  for (size_t i = 0; i < places.size(); ++i) {
    if (places[i] == folder) *current = int(i);
  }
  return places;
}

// ---------------------------------------------------------------------------------------------
// The modal window
// ---------------------------------------------------------------------------------------------

namespace {

bool EnsureClass() {
  if (wm_ns::Wm_FindClass(kDialogClass) != nullptr) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = &Dialog::Proc;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t(COLOR_BTNFACE + 1));
  wc.lpszClassName = kDialogClass;
  return RegisterClassA(&wc) != 0;
}

// Whether w is the dialog, one of its children or a window owned by one of them (a combo box's
// list): those stay enabled.
bool BelongsTo(HWND w, HWND dialog) {
  for (int i = 0; i < kMaxLinks && w != nullptr; ++i) {
    if (w == dialog) return true;
    HWND next = GetWindow(w, GW_OWNER);
    w = next != nullptr ? next : GetParent(w);
  }
  return false;
}

bool IsInput(UINT msg) {
  return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK);
}

}  // namespace

Dialog::~Dialog() { Destroy(); }

bool Dialog::CreateFrame(HWND owner, const char* title, int width, int height) {
  if (wm_ns::Wm_Backend() == nullptr || !EnsureClass()) return false;
  owner_ = IsWindow(owner) ? owner : nullptr;
  title_ = title != nullptr ? title : "";
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT r{0, 0, width, height};
  AdjustWindowRectEx(&r, style, FALSE, WS_EX_DLGMODALFRAME);
  int outerWidth = r.right - r.left;
  int outerHeight = r.bottom - r.top;
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner_ != nullptr) GetWindowRect(owner_, &over);
  int x = std::max(0, over.left + (over.right - over.left - outerWidth) / 2);
  int y = std::max(0, over.top + (over.bottom - over.top - outerHeight) / 2);
  hwnd_ = CreateWindowExA(WS_EX_DLGMODALFRAME, kDialogClass, title_.c_str(), style, x, y,
                          outerWidth, outerHeight, owner_, nullptr, nullptr, nullptr);
  if (hwnd_ == nullptr) return false;
  SetWindowLongA(hwnd_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

HWND Dialog::AddControl(const char* cls, const char* text, DWORD style, int x, int y, int width,
                        int height, int id) {
  return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, hwnd_,
                         reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
}

void Dialog::Destroy() {
  if (hwnd_ != nullptr && IsWindow(hwnd_)) {
    SetWindowLongA(hwnd_, GWL_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  hwnd_ = nullptr;
}

void Dialog::End(bool ok) {
  done_ = true;
  ok_ = ok;
}

int Dialog::Ask(const std::string& text, UINT type) {
  return MessageBoxA(hwnd_, text.c_str(), title_.c_str(), type);
}

bool Dialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

LRESULT Dialog::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Dialog* d = reinterpret_cast<Dialog*>(GetWindowLongA(hwnd, GWL_USERDATA));
  if (d == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND:
      d->OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_CLOSE:
      d->End(false);
      return 0;
    case WM_NCDESTROY:
      d->hwnd_ = nullptr;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: {
      LRESULT result = 0;
      if (d->OnMessage(msg, wParam, lParam, &result)) return result;
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
  }
}

// The keys a dialog takes before its controls see them. True when the key was taken.
bool Dialog::Key(const MSG& m) {
  if (m.message != WM_KEYDOWN || (m.hwnd != hwnd_ && !IsChild(hwnd_, m.hwnd))) return false;
  // An open drop-down list takes Return and Escape itself.
  HWND focus = GetFocus();
  HWND control = focus;
  while (control != nullptr && GetParent(control) != hwnd_ && control != hwnd_) {
    control = GetParent(control);
  }
  if (control != nullptr && control != hwnd_) {
    char cls[32];
    GetClassNameA(control, cls, sizeof cls);
    if (wm_ns::Wm_SameName(cls, "COMBOBOX") && SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0) != 0) {
      return false;
    }
  }
  switch (m.wParam) {
    case VK_RETURN:
      OnReturn(control != nullptr ? control : hwnd_);
      return true;
    case VK_ESCAPE:
      End(false);
      return true;
    case VK_TAB: {
      // The next (Shift: previous) visible, enabled control with WS_TABSTOP.
      std::vector<HWND> stops;
      int at = -1;
      for (HWND c = GetWindow(hwnd_, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) == 0 || !IsWindowVisible(c) ||
            !IsWindowEnabled(c)) {
          continue;
        }
        if (c == control) at = int(stops.size());
        stops.push_back(c);
      }
      if (stops.empty()) return true;
      bool back = (GetAsyncKeyState(VK_SHIFT) & 0x8000) != 0;
      int n = int(stops.size());
      int next = at < 0 ? 0 : (back ? (at + n - 1) % n : (at + 1) % n);
      SetFocus(stops[size_t(next)]);
      return true;
    }
    default:
      return false;
  }
}

bool Dialog::RunModal(HWND firstFocus) {
  if (hwnd_ == nullptr) return false;
  // Every other top-level window of the program is disabled while the dialog is up.
  std::vector<HWND> candidates;
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!BelongsTo(w, hwnd_) && IsWindowEnabled(w)) candidates.push_back(w);
  }
  std::vector<HWND> disabled;
  for (HWND w : candidates) {
    if (!IsWindow(w) || !IsWindowEnabled(w)) continue;
    EnableWindow(w, FALSE);
    disabled.push_back(w);
  }
  done_ = false;
  ok_ = false;
  if (IsWindow(hwnd_)) {
    ShowWindow(hwnd_, SW_SHOW);
    SetActiveWindow(hwnd_);
    if (firstFocus != nullptr && IsWindow(firstFocus)) SetFocus(firstFocus);
  }
  const bool headless = Headless_Active() != FALSE;
  int waitsWithoutInput = 0;
  while (!done_ && hwnd_ != nullptr && IsWindow(hwnd_)) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(int(m.wParam));  // the loop that waits for it still gets it
        ok_ = false;
        break;
      }
      if (IsInput(m.message)) waitsWithoutInput = 0;
      if (!Key(m)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      continue;
    }
    if (headless && ++waitsWithoutInput > kHeadlessIdleWaits) {
      ok_ = false;
      break;
    }
    if (!WaitMessage()) {
      ok_ = false;
      break;
    }
  }
  bool ok = done_ && ok_;
  for (HWND w : disabled) {
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  Destroy();
  if (owner_ != nullptr && IsWindow(owner_) && IsWindowEnabled(owner_)) SetActiveWindow(owner_);
  return ok;
}

std::string Dlg_WindowText(HWND hwnd) {
  int n = GetWindowTextLengthA(hwnd);
  if (n <= 0) return std::string();
  std::string text(size_t(n) + 1, '\0');
  int got = GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(size_t(std::max(got, 0)));
  return text;
}

void Dlg_FillList(HWND list, const std::vector<std::string>& items, bool combo) {
  // A double click that opens a folder refills the very list that was clicked, while it still
  // holds the mouse; the press ends here, or the list would keep the capture.
  if (GetCapture() == list) ReleaseCapture();
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) {
    SendMessageA(list, combo ? CB_ADDSTRING : LB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(item.c_str()));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace dlg_ns

// shell_drop.cpp — DragAcceptFiles, drop handles, DragQueryFileA, and the delivery of a drop.
//
// A drop handle is a number that is never reused, looked up in a table, so a finished drop's
// handle is refused instead of naming another drop. The names are converted once, when the drop
// arrives: a receiver reads the system's own form and never sees a host name. A name the system
// cannot handle is left out with a beep, as a listing skips such a name; the others still
// arrive, in the order the desktop gave them.
#include "shell_drop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "platform/hostpath.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"
#include "win32/shellapi.h"
#include "win32/user.h"
#include "wm_state.h"

namespace wm_ns {

namespace {

struct Drop {
  std::vector<std::string> names;
  POINT point{0, 0};  // client coordinates of the receiver
  bool inClient = true;
};

struct DropTable {
  std::map<uintptr_t, std::unique_ptr<Drop>> drops;
  uintptr_t next = 0x0D0F0000;
};

DropTable& Drops() {
  static DropTable table;
  return table;
}

Drop* FindDrop(HDROP h) {
  auto it = Drops().drops.find(reinterpret_cast<uintptr_t>(h));
  return it == Drops().drops.end() ? nullptr : it->second.get();
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The path of a file address: "file://" then an empty host or "localhost", then the path with
// its percent-escapes decoded. False for anything else.
bool PathOfFileAddress(std::string_view address, std::string* path) {
  constexpr std::string_view kScheme = "file://";
  if (address.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = address[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  std::string_view rest = address.substr(kScheme.size());
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return false;
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return false;
  rest = rest.substr(slash);
  path->clear();
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path->push_back(rest[i]);
      continue;
    }
    int hi = i + 2 < rest.size() ? HexValue(rest[i + 1]) : -1;
    int lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
    if (hi < 0 || lo < 0) return false;
    char decoded = char((hi << 4) | lo);
    if (decoded == '\0') return false;  // a zero would cut the name
    path->push_back(decoded);
    i += 2;
  }
  return true;
}

// The deepest visible window under a screen point, starting at w (which contains it).
HWND DeepestAt(HWND w, POINT screen) {
  for (int depth = 0; depth < 256; ++depth) {
    RECT client;
    GetClientRect(w, &client);
    POINT p = screen;
    ScreenToClient(w, &p);
    if (!PtInRect(&client, p)) return w;
    HWND found = nullptr;
    for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      if ((GetWindowLongA(c, GWL_STYLE) & LONG_PTR(WS_VISIBLE)) == 0) continue;
      RECT r;
      GetWindowRect(c, &r);
      if (PtInRect(&r, screen)) {
        found = c;
        break;
      }
    }
    if (found == nullptr) return w;
    w = found;
  }
  return w;
}

bool AcceptsFiles(HWND w) {
  return (GetWindowLongA(w, GWL_EXSTYLE) & LONG_PTR(WS_EX_ACCEPTFILES)) != 0;
}

}  // namespace

bool Drop_NameFromHost(std::string_view hostName, std::string* out) {
  std::string path;
  if (hostName.find("://") != std::string_view::npos) {
    if (!PathOfFileAddress(hostName, &path)) return false;
  } else {
    path.assign(hostName);
  }
  if (path.empty() || path[0] != '/') return false;
  return Plat_FromHostPath(path, *out);
}

namespace {

bool Deliver(HWND hwnd, POINT point, const std::vector<std::string>& hostNames) {
  if (!IsWindow(hwnd)) return false;
  HWND top = hwnd;
  while ((GetWindowLongA(top, GWL_STYLE) & LONG_PTR(WS_CHILD)) != 0 && GetParent(top) != nullptr) {
    top = GetParent(top);
  }
  POINT screen = point;
  ClientToScreen(hwnd, &screen);
  HWND target = DeepestAt(hwnd, screen);
  while (target != nullptr && !AcceptsFiles(target)) {
    if (target == top) return false;
    target = GetParent(target);
  }
  if (target == nullptr) return false;
  for (HWND w = target; w != nullptr; w = w == top ? nullptr : GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
  }
  auto drop = std::make_unique<Drop>();
  bool skipped = false;
  for (const std::string& host : hostNames) {
    std::string name;
    if (Drop_NameFromHost(host, &name)) {
      drop->names.push_back(std::move(name));
    } else {
      skipped = true;
    }
  }
  if (skipped) MessageBeep(0xFFFFFFFF);
  if (drop->names.empty()) return false;
  POINT p = screen;
  ScreenToClient(target, &p);
  RECT client;
  GetClientRect(target, &client);
  drop->point = p;
  drop->inClient = PtInRect(&client, p) != FALSE;
  DropTable& t = Drops();
  uintptr_t id = t.next;
  t.next += 16;
  t.drops.emplace(id, std::move(drop));
  if (!PostMessageA(target, WM_DROPFILES, WPARAM(id), 0)) {
    t.drops.erase(id);
    return false;
  }
  return true;
}

}  // namespace

bool Drop_Deliver(HWND hwnd, POINT point, const std::vector<std::string>& hostNames) {
  try {
    return Deliver(hwnd, point, hostNames);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace wm_ns

using namespace wm_ns;

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (!IsWindow(hwnd)) return;
  LONG_PTR ex = GetWindowLongA(hwnd, GWL_EXSTYLE);
  LONG_PTR wanted = accept ? (ex | LONG_PTR(WS_EX_ACCEPTFILES)) : (ex & ~LONG_PTR(WS_EX_ACCEPTFILES));
  if (wanted != ex) SetWindowLongA(hwnd, GWL_EXSTYLE, wanted);
}

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size) {
  const Drop* d = FindDrop(drop);
  if (d != nullptr && index == 0xFFFFFFFFu) return UINT(d->names.size());
  if (d == nullptr || index >= d->names.size()) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    return 0;
  }
  const std::string& name = d->names[index];
  if (buffer == nullptr) return UINT(name.size());
  if (size == 0) return 0;
  size_t n = std::min<size_t>(name.size(), size - 1);
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return UINT(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  const Drop* d = FindDrop(drop);
  if (d == nullptr || point == nullptr) return FALSE;
  *point = d->point;
  return d->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP drop) { Drops().drops.erase(reinterpret_cast<uintptr_t>(drop)); }

BOOL Headless_DropFiles(HWND hwnd, int x, int y, const char* const* names, int count) {
  if (!Headless_Active() || count < 0 || (names == nullptr && count > 0)) return FALSE;
  try {
    std::vector<std::string> host;
    for (int i = 0; i < count; ++i) host.emplace_back(names[i] != nullptr ? names[i] : "");
    return Drop_Deliver(hwnd, POINT{x, y}, host) ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  }
}

// shell_clipboard.cpp — global memory blocks, the clipboard, and its text bridge to the desktop.
//
// Global memory is a table of blocks by handle; a handle is a number that is never reused, so a
// freed block's handle is refused instead of naming another block. A block handed to the
// clipboard belongs to it: GlobalFree refuses it and the clipboard frees it when the data is
// replaced or emptied. The clipboard holds one text; CF_TEXT and CF_OEMTEXT both name it, since
// the system's text has one code page only. With a screen the desktop's clipboard is the truth:
// every open looks whether another program put text there since we last wrote or read it.
#include "shell_clipboard.h"

#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "platform/charset.h"
#include "win32/clipboard.h"
#include "win32/user.h"
#include "wm_state.h"

namespace wm_ns {

namespace {

struct Block {
  std::unique_ptr<unsigned char[]> bytes;
  size_t size = 0;
  int locks = 0;
  bool clipboardOwned = false;
};

struct GlobalTable {
  std::map<uintptr_t, Block> blocks;
  // Handles start well above small integers and step by 16, so no handle is a small number or
  // an odd value a stray integer would hit.
  uintptr_t next = 0x47100000;
};

GlobalTable& Globals() {
  static GlobalTable table;
  return table;
}

Block* FindBlock(HGLOBAL h) {
  auto it = Globals().blocks.find(reinterpret_cast<uintptr_t>(h));
  return it == Globals().blocks.end() ? nullptr : &it->second;
}

void FreeBlock(HGLOBAL h) { Globals().blocks.erase(reinterpret_cast<uintptr_t>(h)); }

struct ClipboardState {
  bool open = false;
  HWND holder = nullptr;
  bool changed = false;  // emptied or given data since it was opened
  HGLOBAL text = nullptr;
  bool refused = false;   // the desktop's text could not be taken in
  bool synced = false;    // lastDesktop is the desktop's text as we last wrote or read it
  std::string lastDesktop;
  ClipboardBridge bridge;
};

ClipboardState& Clip() {
  // Never destroyed: the screen back end goes down at the library's detach, after the statics
  // are gone, and takes its bridge away then.
  static ClipboardState* state = new ClipboardState;
  return *state;
}

bool IsTextFormat(UINT format) { return format == CF_TEXT || format == CF_OEMTEXT; }

void DropText() {
  ClipboardState& c = Clip();
  if (c.text != nullptr) FreeBlock(c.text);
  c.text = nullptr;
}

// The block's text: its bytes up to the first zero, or all of them without one.
std::string_view BlockText(const Block& b) {
  const char* p = reinterpret_cast<const char*>(b.bytes.get());
  if (p == nullptr) return {};
  const void* zero = std::memchr(p, 0, b.size);
  return std::string_view(p, zero != nullptr ? size_t(static_cast<const char*>(zero) - p) : b.size);
}

HGLOBAL NewTextBlock(std::string_view text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
  if (h == nullptr) return nullptr;
  Block* b = FindBlock(h);
  std::memcpy(b->bytes.get(), text.data(), text.size());
  b->bytes[text.size()] = 0;
  return h;
}

// Takes in what another program put on the desktop's clipboard since we last looked.
void ReadDesktop() {
  ClipboardState& c = Clip();
  if (c.bridge.get == nullptr) return;
  std::string utf8;
  if (!c.bridge.get(&utf8)) {
    // The desktop holds no text (another program put something else there, or nothing).
    DropText();
    c.refused = false;
    c.synced = false;
    c.lastDesktop.clear();
    return;
  }
  if (c.synced && utf8 == c.lastDesktop) return;  // still ours, or what we took in last time
  c.synced = true;
  c.lastDesktop = utf8;
  DropText();
  std::string ours;
  if (!Clipboard_TextFromDesktop(utf8, &ours)) {
    c.refused = true;
    return;
  }
  c.refused = false;
  c.text = NewTextBlock(ours);
  if (c.text != nullptr) FindBlock(c.text)->clipboardOwned = true;
}

void WriteDesktop() {
  ClipboardState& c = Clip();
  if (c.bridge.put == nullptr) return;
  std::string utf8;
  const Block* b = c.text != nullptr ? FindBlock(c.text) : nullptr;
  if (b != nullptr && !Clipboard_TextToDesktop(BlockText(*b), &utf8)) {
    // A byte without a character cannot go out; the desktop keeps what it had.
    c.synced = false;
    return;
  }
  if (c.bridge.put(utf8)) {
    c.synced = true;
    c.lastDesktop = utf8;
  } else {
    c.synced = false;
  }
}

}  // namespace

void Clipboard_SetBridge(const ClipboardBridge& bridge) {
  ClipboardState& c = Clip();
  c.bridge = bridge;
  c.synced = false;
  c.lastDesktop.clear();
}

bool Clipboard_TextToDesktop(std::string_view cp1252, std::string* out) {
  out->clear();
  for (size_t i = 0; i < cp1252.size() && cp1252[i] != '\0'; ++i) {
    if (cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') {
      out->push_back('\n');
      ++i;
      continue;
    }
    uint32_t cp = Plat_Cp1252ToUnicode(static_cast<unsigned char>(cp1252[i]));
    if (cp == PLAT_NO_CHAR) return false;
    char buf[4];
    size_t n = Plat_EncodeUtf8(cp, buf);
    out->append(buf, n);
  }
  return true;
}

bool Clipboard_TextFromDesktop(std::string_view utf8, std::string* out) {
  out->clear();
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    size_t n = Plat_DecodeUtf8(utf8.data() + i, utf8.size() - i, &cp);
    if (n == 0 || cp == 0) return false;
    i += n;
    if (cp == '\n' && (out->empty() || out->back() != '\r')) {
      out->append("\r\n");
      continue;
    }
    int32_t b = Plat_UnicodeToCp1252(cp);
    if (b < 0) return false;
    out->push_back(static_cast<char>(static_cast<unsigned char>(b)));
  }
  return true;
}

bool Clipboard_PutText(HWND owner, std::string_view text) {
  // A holder that already has it open keeps it open: only an open of our own is closed again.
  const bool wasOpen = Clip().open;
  if (!OpenClipboard(owner)) return false;
  bool ok = EmptyClipboard() != FALSE;
  if (ok) {
    HGLOBAL h = NewTextBlock(text);
    ok = h != nullptr && SetClipboardData(CF_TEXT, h) != nullptr;
    if (!ok && h != nullptr) GlobalFree(h);
  }
  if (!wasOpen) CloseClipboard();
  return ok;
}

bool Clipboard_GetText(HWND owner, std::string* text) {
  const bool wasOpen = Clip().open;
  if (!OpenClipboard(owner)) return false;
  bool ok = false;
  HGLOBAL h = GetClipboardData(CF_TEXT);
  if (const Block* b = FindBlock(h)) {
    try {
      text->assign(BlockText(*b));
      ok = true;
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!wasOpen) CloseClipboard();
  return ok;
}

void Clipboard_Reset() {
  ClipboardState& c = Clip();
  DropText();
  c.open = false;
  c.holder = nullptr;
  c.changed = false;
  c.refused = false;
  c.synced = false;
  c.lastDesktop.clear();
}

}  // namespace wm_ns

using namespace wm_ns;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  if ((flags & ~(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE)) != 0) return nullptr;
  GlobalTable& t = Globals();
  Block b;
  b.size = bytes;
  if (bytes > 0) {
    b.bytes.reset(new (std::nothrow) unsigned char[bytes]);
    if (b.bytes == nullptr) return nullptr;
    if ((flags & GMEM_ZEROINIT) != 0) std::memset(b.bytes.get(), 0, bytes);
  }
  uintptr_t id = t.next;
  try {
    t.blocks.emplace(id, std::move(b));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  t.next += 16;
  return reinterpret_cast<HGLOBAL>(id);
}

void* GlobalLock(HGLOBAL block) {
  Block* b = FindBlock(block);
  if (b == nullptr || b->size == 0) return nullptr;
  b->locks++;
  return b->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL block) {
  Block* b = FindBlock(block);
  if (b == nullptr || b->locks == 0) return FALSE;
  b->locks--;
  return b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL block) {
  const Block* b = FindBlock(block);
  return b != nullptr ? b->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block) {
  const Block* b = FindBlock(block);
  if (b == nullptr || b->clipboardOwned) return block;
  FreeBlock(block);
  return nullptr;
}

BOOL OpenClipboard(HWND owner) {
  ClipboardState& c = Clip();
  if (owner != nullptr && !IsWindow(owner)) return FALSE;
  if (c.open) return c.holder == owner ? TRUE : FALSE;
  c.open = true;
  c.holder = owner;
  c.changed = false;
  try {
    ReadDesktop();
  } catch (const std::bad_alloc&) {
    // The desktop's text could not be taken in: none is offered rather than a stale one.
    DropText();
    c.synced = false;
  }
  return TRUE;
}

BOOL CloseClipboard() {
  ClipboardState& c = Clip();
  if (!c.open) return FALSE;
  if (c.changed) {
    try {
      WriteDesktop();
    } catch (const std::bad_alloc&) {
      c.synced = false;  // the desktop keeps what it had
    }
  }
  c.open = false;
  c.holder = nullptr;
  c.changed = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipboardState& c = Clip();
  if (!c.open) return FALSE;
  DropText();
  c.refused = false;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  ClipboardState& c = Clip();
  if (!c.open || !IsTextFormat(format)) return nullptr;
  Block* b = FindBlock(block);
  if (b == nullptr) return nullptr;
  if (block != c.text) {
    DropText();
    c.text = block;
    b->clipboardOwned = true;
  }
  c.refused = false;
  c.changed = true;
  return block;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& c = Clip();
  if (!c.open || !IsTextFormat(format)) return nullptr;
  if (c.text == nullptr && c.refused) MessageBeep(0xFFFFFFFF);
  return c.text;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return IsTextFormat(format) && Clip().text != nullptr ? TRUE : FALSE;
}

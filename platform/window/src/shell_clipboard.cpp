// shell_clipboard.cpp — global memory blocks, the clipboard, and its text bridge to the desktop.
//
// Global memory is a table of blocks by handle; a handle is a number that is never reused, so a
// freed block's handle is refused instead of naming another block. A block handed to the
// clipboard belongs to it: GlobalFree refuses it and the clipboard frees it when the data is
// replaced or emptied. The clipboard holds one text in up to two forms: Windows-1252 (CF_TEXT and
// CF_OEMTEXT both name it, since the system's text has one code page only) and UTF-16
// (CF_UNICODETEXT), for characters the code page lacks. With a screen the desktop's clipboard is
// the truth: every open looks whether another program put text there since we last wrote, read
// or failed to write it; text it holds comes in as UTF-16 always and as Windows-1252 when every
// character has a byte.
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
  HGLOBAL wide = nullptr;
  bool refused = false;   // the desktop's text could not be taken in as Windows-1252
  bool synced = false;    // lastPresent and lastDesktop are the desktop's as we last saw them
  bool lastPresent = false;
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
bool IsKnownFormat(UINT format) { return IsTextFormat(format) || format == CF_UNICODETEXT; }

void DropText() {
  ClipboardState& c = Clip();
  if (c.text != nullptr) FreeBlock(c.text);
  c.text = nullptr;
}

void DropWide() {
  ClipboardState& c = Clip();
  if (c.wide != nullptr) FreeBlock(c.wide);
  c.wide = nullptr;
}

void DropAll() {
  DropText();
  DropWide();
}

// The block of a format, by reference.
HGLOBAL& Slot(UINT format) { return IsTextFormat(format) ? Clip().text : Clip().wide; }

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

// A block's UTF-16 text (little-endian code units) up to its first zero unit.
std::u16string BlockWide(const Block& b) {
  std::u16string out;
  const unsigned char* p = b.bytes.get();
  for (size_t i = 0; p != nullptr && i + 1 < b.size; i += 2) {
    const char16_t unit = char16_t(p[i] | (p[i + 1] << 8));
    if (unit == 0) break;
    out.push_back(unit);
  }
  return out;
}

HGLOBAL NewWideBlock(std::u16string_view text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (text.size() + 1) * 2);
  if (h == nullptr) return nullptr;
  unsigned char* p = FindBlock(h)->bytes.get();
  for (size_t i = 0; i < text.size(); ++i) {
    p[2 * i] = static_cast<unsigned char>(text[i] & 0xFF);
    p[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
  }
  p[2 * text.size()] = 0;
  p[2 * text.size() + 1] = 0;
  return h;
}

// Remembers the desktop's text as it is now (after a look, or after a write that failed), so
// that only a change by another program replaces ours.
void RememberDesktop(bool present, const std::string& utf8) {
  ClipboardState& c = Clip();
  c.synced = true;
  c.lastPresent = present;
  c.lastDesktop = present ? utf8 : std::string();
}

// Takes in what another program put on the desktop's clipboard since we last looked.
void ReadDesktop() {
  ClipboardState& c = Clip();
  if (c.bridge.get == nullptr) return;
  std::string utf8;
  const bool present = c.bridge.get(&utf8);
  // Unchanged since we last wrote, read or failed to write it: still ours, or taken in already.
  if (c.synced && present == c.lastPresent && (!present || utf8 == c.lastDesktop)) return;
  RememberDesktop(present, utf8);
  DropAll();
  c.refused = false;
  // No text there (another program put something else there, or nothing): none here either.
  if (!present) return;
  std::u16string wide;
  if (!Clipboard_WideFromDesktop(utf8, &wide)) {
    c.refused = true;
    return;
  }
  c.wide = NewWideBlock(wide);
  if (c.wide != nullptr) FindBlock(c.wide)->clipboardOwned = true;
  std::string ours;
  if (!Clipboard_TextFromDesktop(utf8, &ours)) {
    // Offered as UTF-16 only: as Windows-1252 a character would have to be changed.
    c.refused = true;
    return;
  }
  c.text = NewTextBlock(ours);
  if (c.text != nullptr) FindBlock(c.text)->clipboardOwned = true;
}

void WriteDesktop() {
  ClipboardState& c = Clip();
  if (c.bridge.put == nullptr) return;
  std::string utf8;
  bool convertible = true;
  if (const Block* w = c.wide != nullptr ? FindBlock(c.wide) : nullptr) {
    convertible = Clipboard_WideToDesktop(BlockWide(*w), &utf8);
  } else if (const Block* b = c.text != nullptr ? FindBlock(c.text) : nullptr) {
    convertible = Clipboard_TextToDesktop(BlockText(*b), &utf8);
  }
  if (convertible && c.bridge.put(utf8)) {
    RememberDesktop(true, utf8);
    return;
  }
  // The desktop keeps what it had, and our text stays the clipboard's text until another program
  // puts new text there: what the desktop holds now counts as seen.
  std::string current;
  const bool present = c.bridge.get != nullptr && c.bridge.get(&current);
  RememberDesktop(present, current);
}

}  // namespace

void Clipboard_SetBridge(const ClipboardBridge& bridge) {
  ClipboardState& c = Clip();
  c.bridge = bridge;
  c.synced = false;
  c.lastPresent = false;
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

bool Clipboard_WideFromDesktop(std::string_view utf8, std::u16string* out) {
  out->clear();
  size_t i = 0;
  char16_t previous = 0;
  while (i < utf8.size()) {
    uint32_t cp = 0;
    size_t n = Plat_DecodeUtf8(utf8.data() + i, utf8.size() - i, &cp);
    if (n == 0 || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n;
    if (cp == '\n' && previous != u'\r') out->push_back(u'\r');
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out->push_back(char16_t(0xD800 + (cp >> 10)));
      out->push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out->push_back(char16_t(cp));
    }
    previous = out->back();
  }
  return true;
}

bool Clipboard_WideToDesktop(std::u16string_view wide, std::string* out) {
  out->clear();
  for (size_t i = 0; i < wide.size() && wide[i] != 0; ++i) {
    uint32_t cp = wide[i];
    if (cp == u'\r' && i + 1 < wide.size() && wide[i + 1] == u'\n') {
      out->push_back('\n');
      ++i;
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(wide[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      return false;  // half a character: nothing is made up for it
    }
    char buf[4];
    out->append(buf, Plat_EncodeUtf8(cp, buf));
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
  DropAll();
  c.open = false;
  c.holder = nullptr;
  c.changed = false;
  c.refused = false;
  c.synced = false;
  c.lastPresent = false;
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
    DropAll();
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
  DropAll();
  c.refused = false;
  c.changed = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
  ClipboardState& c = Clip();
  if (!c.open || !IsKnownFormat(format)) return nullptr;
  Block* b = FindBlock(block);
  if (b == nullptr) return nullptr;
  HGLOBAL& slot = Slot(format);
  if (block != slot) {
    if (slot != nullptr) FreeBlock(slot);
    slot = block;
    b->clipboardOwned = true;
  }
  if (IsTextFormat(format)) c.refused = false;
  c.changed = true;
  return block;
}

HANDLE GetClipboardData(UINT format) {
  ClipboardState& c = Clip();
  if (!c.open || !IsKnownFormat(format)) return nullptr;
  if (IsTextFormat(format) && c.text == nullptr && c.refused) MessageBeep(0xFFFFFFFF);
  return Slot(format);
}

BOOL IsClipboardFormatAvailable(UINT format) {
  return IsKnownFormat(format) && Slot(format) != nullptr ? TRUE : FALSE;
}

// pstring_ops.cpp — the further pooled-string operations, built on PString's public operations.
//
// PString keeps its buffer private, so every change of capacity here makes a fresh buffer of the
// wanted capacity (PStrBuf_DupN through OverwriteAtN on an empty string) and moves it into place;
// the old buffer goes back to the pool with the moved-over string.
#include "common/pstring_ops.h"

#include <cassert>
#include <cstring>
#include <functional>
#include <utility>

#include "base/scan.h"
#include "tree_stream.h"

namespace {

uint32_t Len(const char* p) { return p != nullptr ? static_cast<uint32_t>(std::strlen(p)) : 0; }

// An empty text with capacity exactly cap, all zero.
PString NewBuffer(Allocator* alloc, uint32_t cap) {
  PString out(alloc);
  out.OverwriteAtN("", cap);
  return out;
}

// Moves s's text (cut to cap) into a new buffer of capacity exactly cap.
void Rebuffer(PString& s, uint32_t cap) {
  PString fresh = NewBuffer(s.allocator(), cap);
  uint32_t keep = s.Length();
  if (keep > cap) keep = cap;
  if (keep != 0) std::memcpy(fresh.text(), s.text(), keep);
  s = std::move(fresh);
}

// Makes room for need characters: a string without buffer gets exactly need, a short buffer grows
// to need + 4, a large enough buffer stays.
void GrowFor(PString& s, uint32_t need) {
  if (s.buffer() == nullptr) {
    Rebuffer(s, need);
  } else if (s.capacity() < need) {
    Rebuffer(s, need + 4);
  }
}

// True when p points into s's buffer, so a change of buffer would leave it dangling.
bool Inside(const PString& s, const char* p) {
  const char* t = s.text();
  if (t == nullptr || p == nullptr) return false;
  std::less_equal<const char*> le;
  return le(t, p) && le(p, t + s.capacity());
}

// A private copy of n bytes of src when it lies inside s's own text.
class SafeSource {
 public:
  SafeSource(const PString& s, const char* src, uint32_t n) : src_(src) {
    if (Inside(s, src) && n != 0) {
      copy_ = NewBuffer(s.allocator(), n);
      std::memcpy(copy_.text(), src, n);
      src_ = copy_.text();
    }
  }
  const char* get() const { return src_; }

 private:
  const char* src_;
  PString copy_;
};

// Opens n bytes at index i (clamped to the length) and returns the gap.
char* OpenGap(PString& s, uint32_t i, uint32_t n) {
  uint32_t len = s.Length();
  if (i > len) i = len;
  GrowFor(s, len + n);
  char* t = s.text();
  std::memmove(t + i + n, t + i, len - i + 1);
  return t + i;
}

}  // namespace

PString PStr_Join(Allocator* alloc, const char* a, const char* b) {
  uint32_t la = Len(a);
  uint32_t lb = Len(b);
  if (a == nullptr && b == nullptr) return PString(alloc);
  PString out = NewBuffer(alloc, la + lb);
  if (la != 0) std::memcpy(out.text(), a, la);
  if (lb != 0) std::memcpy(out.text() + la, b, lb);
  return out;
}

PString PStr_FromN(Allocator* alloc, const char* src, uint32_t n) {
  PString out(alloc);
  if (src != nullptr) out.OverwriteAtN(src, n);
  return out;
}

PString PStr_Zeros(Allocator* alloc, uint32_t n) { return NewBuffer(alloc, n); }

char* PStr_At(PString& s, uint32_t i) {
  if (s.buffer() == nullptr) return nullptr;
  uint32_t len = s.Length();
  return s.text() + (i < len ? i : len);
}

uint32_t PStr_IndexOf(const PString& s, const char* p) {
  uint32_t len = s.Length();
  if (!Inside(s, p)) return len;
  uint32_t i = static_cast<uint32_t>(p - s.text());
  return i < len ? i : len;
}

char* PStr_End(PString& s) { return s.buffer() == nullptr ? nullptr : s.text() + s.Length(); }

void PStr_Resize(PString& s, uint32_t n) {
  if (s.buffer() == nullptr) {
    Rebuffer(s, n);
    return;
  }
  uint32_t cap = s.capacity();
  if (cap < n) {
    Rebuffer(s, n + 4);
  } else if (cap > n + 4) {
    Rebuffer(s, n + 2);
  }
  s.text()[n] = '\0';
}

void PStr_Fit(PString& s) {
  if (s.buffer() != nullptr && s.capacity() != s.Length()) Rebuffer(s, s.Length());
}

void PStr_AssignN(PString& s, const char* src, uint32_t n) {
  if (src == nullptr) {
    s.Assign(nullptr);
    return;
  }
  uint32_t m = static_cast<uint32_t>(strnlen(src, n));
  SafeSource from(s, src, m);
  GrowFor(s, m);
  std::memmove(s.text(), from.get(), m);
  s.text()[m] = '\0';
}

void PStr_AssignFill(PString& s, char ch, uint32_t n) {
  GrowFor(s, n);
  std::memset(s.text(), ch, n);
  s.text()[n] = '\0';
}

void PStr_AssignZeros(PString& s, uint32_t n) { PStr_AssignFill(s, '\0', n); }

char* PStr_InsertN(PString& s, uint32_t i, const char* src, uint32_t n) {
  if (n == 0 || src == nullptr) return PStr_At(s, i);
  SafeSource from(s, src, n);
  char* gap = OpenGap(s, i, n);
  std::memcpy(gap, from.get(), n);
  return gap;
}

char* PStr_Insert(PString& s, uint32_t i, const char* text) { return PStr_InsertN(s, i, text, Len(text)); }

char* PStr_InsertRange(PString& s, uint32_t i, const char* first, const char* last) {
  assert(first <= last && "range runs backwards");
  return PStr_InsertN(s, i, first, static_cast<uint32_t>(last - first));
}

char* PStr_InsertFill(PString& s, uint32_t i, char ch, uint32_t n) {
  if (n == 0) return PStr_At(s, i);
  char* gap = OpenGap(s, i, n);
  std::memset(gap, ch, n);
  return gap;
}

char* PStr_InsertString(PString& s, uint32_t i, const PString& other) {
  return PStr_InsertN(s, i, other.text(), other.Length());
}

char* PStr_AppendFill(PString& s, char ch, uint32_t n) { return PStr_InsertFill(s, s.Length(), ch, n); }

void PStr_VAppendf(PString& s, const char* format, va_list args) {
  PString piece = PString::FromFormat(format, args);
  PStr_InsertString(s, s.Length(), piece);
}

void PStr_Truncate(PString& s, uint32_t i) {
  if (s.buffer() != nullptr && i < s.Length()) s.text()[i] = '\0';
}

void PStr_EraseAt(PString& s, uint32_t i, uint32_t n) {
  uint32_t len = s.Length();
  if (i >= len || n == 0) return;
  if (n > len - i) n = len - i;
  char* t = s.text();
  std::memmove(t + i, t + i + n, len - i - n + 1);
}

void PStr_EraseFront(PString& s, uint32_t i) { PStr_EraseAt(s, 0, i); }

PString PStr_Cut(PString& s, uint32_t i, uint32_t n) {
  uint32_t len = s.Length();
  if (i >= len || n == 0) return PString(s.allocator());
  if (n > len - i) n = len - i;
  PString out = PStr_FromN(s.allocator(), s.text() + i, n);
  PStr_EraseAt(s, i, n);
  return out;
}

void PStr_MoveTo(PString& s, uint32_t i, uint32_t n, PString& dest, uint32_t at) {
  PString piece = PStr_Cut(s, i, n);
  PStr_InsertString(dest, at, piece);
}

void PStr_OverwriteN(PString& s, uint32_t i, const char* src, uint32_t n) {
  uint32_t len = s.Length();
  if (i > len) i = len;
  SafeSource from(s, src, n);
  if (s.buffer() == nullptr || i + n > s.capacity()) PStr_Resize(s, i + n);
  char* t = s.text();
  if (n != 0) std::memmove(t + i, from.get(), n);
  if (i + n >= len) t[i + n] = '\0';
}

void PStr_OverwriteText(PString& s, uint32_t i, const char* text) {
  uint32_t n = Len(text);
  if (i > s.Length()) i = s.Length();
  PStr_OverwriteN(s, i, text != nullptr ? text : "", n);
  s.text()[i + n] = '\0';
}

void PStr_OverwriteFill(PString& s, uint32_t i, char ch, uint32_t n) {
  uint32_t len = s.Length();
  if (i > len) i = len;
  if (s.buffer() == nullptr || i + n > s.capacity()) PStr_Resize(s, i + n);
  char* t = s.text();
  std::memset(t + i, ch, n);
  if (i + n >= len) t[i + n] = '\0';
}

char* PStr_Find(PString& s, char ch, uint32_t from) {
  if (s.buffer() == nullptr) return nullptr;
  uint32_t len = s.Length();
  char* t = s.text();
  for (uint32_t j = from; j < len; ++j) {
    if (t[j] == ch) return t + j;
  }
  return t + len;
}

char* PStr_FindLast(PString& s, char ch, uint32_t at) {
  if (s.buffer() == nullptr) return nullptr;
  uint32_t len = s.Length();
  char* t = s.text();
  if (len == 0) return t;
  for (uint32_t j = (at < len ? at : len - 1) + 1; j-- > 0;) {
    if (t[j] == ch) return t + j;
  }
  return t + len;
}

bool PStr_Field(const PString& s, uint32_t k, char delim, PString& out) {
  const char* t = s.text() != nullptr ? s.text() : "";
  for (uint32_t skipped = 0; skipped < k; ++skipped) {
    const char* d = std::strchr(t, delim);
    if (delim == '\0' || d == nullptr) return false;
    t = d + 1;
  }
  const char* end = delim != '\0' ? std::strchr(t, delim) : nullptr;
  uint32_t n = end != nullptr ? static_cast<uint32_t>(end - t) : Len(t);
  PStr_AssignN(out, t, n);
  return true;
}

PString PStr_Tail(const PString& s, uint32_t i) {
  uint32_t len = s.Length();
  if (i >= len) return PString(s.allocator());
  return PStr_FromN(s.allocator(), s.text() + i, len - i);
}

int32_t PStr_VScanf(const PString& s, const char* format, va_list args) {
  return Str_VScanf(s.text() != nullptr ? s.text() : "", format, args);
}

int32_t PStr_Scanf(const PString& s, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int32_t n = PStr_VScanf(s, format, args);
  va_end(args);
  return n;
}

void PStr_ReadFrom(PString& s, database::istreaminterface_type& in) {
  if (in.IsBinary()) {
    uint32_t n = 0;
    in.ReadULong(&n);
    // A damaged length must not make us allocate what the stream cannot hold.
    if (static_cast<int64_t>(n) > in.Available()) throw database::file_istream::int_exception{0};
    PString fresh = PStr_Zeros(s.allocator(), n);
    in.ReadBlock(fresh.text(), static_cast<int32_t>(n));
    fresh.text()[n] = '\0';
    s = static_cast<PString&&>(fresh);
    return;
  }
  // Text: up to a line break or the end, gathered in chunks so long lines do not grow by fours.
  PString fresh(s.allocator());
  PStr_AssignN(fresh, "", 0);
  char chunk[256];
  uint32_t filled = 0;
  while (in.Available() > 0) {
    uint8_t b = 0;
    in.ReadUChar(&b);
    if (b == 0x0A) break;
    chunk[filled++] = static_cast<char>(b);
    if (filled == sizeof(chunk)) {
      PStr_InsertN(fresh, fresh.Length(), chunk, filled);
      filled = 0;
    }
  }
  if (filled > 0) PStr_InsertN(fresh, fresh.Length(), chunk, filled);
  s = static_cast<PString&&>(fresh);
}

void PStr_WriteTo(const PString& s, database::ostreaminterface_type& out) {
  uint32_t n = s.Length();
  if (out.IsBinary()) out.WriteULong(n);
  out.WriteBlock(s.text(), static_cast<int32_t>(n));
}

// clipboard.cpp — the clipboard factory and its writer, reader and probe.
//
// Each accessor holds the clipboard open from its construction to its destruction, so one
// operation sees one consistent clipboard; an accessor whose opening failed answers every call
// with its failure value and closes nothing. The data is a block of global memory that the
// clipboard owns once it has been handed over: the reader only locks it, never frees it.
#include "gui/clipboard.h"

#include <cstring>

#include "base/allocator.h"
#include "win32/clipboard.h"

namespace {

// The clipboard format of a kind; 0 for a kind that has none.
UINT FormatOfKind(int32_t kind) { return kind == IDC_CLIP_TEXT ? CF_TEXT : 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_Clipboard
// ---------------------------------------------------------------------------------------------

void IDC_Clipboard::Create(IDC_Clipboard** out) { *out = DefaultAllocator->New<IDC_Clipboard>(); }

void IDC_Clipboard::Release() { DefaultAllocator->Delete(this); }

void IDC_Clipboard::NewProbe(IDC_ClipboardProbe** out) { *out = DefaultAllocator->New<IDC_ClipboardProbe>(); }

void IDC_Clipboard::NewReader(IDC_ClipboardReader** out) { *out = DefaultAllocator->New<IDC_ClipboardReader>(); }

void IDC_Clipboard::NewWriter(IDC_ClipboardWriter** out) { *out = DefaultAllocator->New<IDC_ClipboardWriter>(); }

// ---------------------------------------------------------------------------------------------
// IDC_ClipboardWriter
// ---------------------------------------------------------------------------------------------

IDC_ClipboardWriter::IDC_ClipboardWriter() : open_(OpenClipboard(nullptr) != FALSE) {}

IDC_ClipboardWriter::~IDC_ClipboardWriter() {
  if (open_) CloseClipboard();
}

void IDC_ClipboardWriter::Release() { DefaultAllocator->Delete(this); }

bool IDC_ClipboardWriter::SetFormat(int32_t kind) {
  if (!open_) return false;
  UINT format = FormatOfKind(kind);
  if (format == 0) {
    kind_ = IDC_CLIP_NONE;
    return false;
  }
  kind_ = kind;
  format_ = format;
  return true;
}

int32_t IDC_ClipboardWriter::PutText(const char* data, intptr_t, int32_t length) {
  if (!open_ || kind_ != IDC_CLIP_TEXT) return -1;
  if (length < 0 || (length > 0 && data == nullptr)) return -1;
  // The caller's length leaves out the terminator; the block carries one.
  size_t n = static_cast<size_t>(length) + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
  if (block == nullptr) return -1;
  auto* bytes = static_cast<char*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return -1;
  }
  if (length > 0) std::memcpy(bytes, data, static_cast<size_t>(length));
  bytes[n - 1] = '\0';
  GlobalUnlock(block);
  EmptyClipboard();
  // A block the clipboard refused stays ours to free; the answer is the same either way.
  if (SetClipboardData(format_, block) == nullptr) GlobalFree(block);
  return static_cast<int32_t>(n);
}

// ---------------------------------------------------------------------------------------------
// IDC_ClipboardReader
// ---------------------------------------------------------------------------------------------

IDC_ClipboardReader::IDC_ClipboardReader() : open_(OpenClipboard(nullptr) != FALSE) {}

IDC_ClipboardReader::~IDC_ClipboardReader() {
  if (open_) CloseClipboard();
}

void IDC_ClipboardReader::Release() { DefaultAllocator->Delete(this); }

bool IDC_ClipboardReader::SetFormat(int32_t kind) {
  if (!open_) return false;
  data_ = nullptr;
  UINT format = FormatOfKind(kind);
  if (format == 0) {
    kind_ = IDC_CLIP_NONE;
    return false;
  }
  kind_ = kind;
  format_ = format;
  return true;
}

HANDLE IDC_ClipboardReader::Data() {
  if (data_ == nullptr && kind_ != IDC_CLIP_NONE) data_ = GetClipboardData(format_);
  return data_;
}

int32_t IDC_ClipboardReader::GetSize() {
  if (!open_) return -1;
  HANDLE block = Data();
  if (block == nullptr) return -1;
  return static_cast<int32_t>(GlobalSize(block));
}

int32_t IDC_ClipboardReader::GetText(char* buffer, int32_t offset, int32_t count) {
  if (!open_) return -1;
  HANDLE block = Data();
  if (block == nullptr) return -1;
  int64_t left = static_cast<int64_t>(GlobalSize(block)) - offset;
  if (left <= 0 || count <= 0) return 0;
  if (offset < 0) return -1;
  const auto* bytes = static_cast<const char*>(GlobalLock(block));
  if (bytes == nullptr) return -1;
  int32_t n = count < left ? count : static_cast<int32_t>(left);
  std::memcpy(buffer, bytes + offset, static_cast<size_t>(n));
  GlobalUnlock(block);
  return n;
}

// ---------------------------------------------------------------------------------------------
// IDC_ClipboardProbe
// ---------------------------------------------------------------------------------------------

IDC_ClipboardProbe::IDC_ClipboardProbe() : open_(OpenClipboard(nullptr) != FALSE) {}

IDC_ClipboardProbe::~IDC_ClipboardProbe() {
  if (open_) CloseClipboard();
}

void IDC_ClipboardProbe::Release() { DefaultAllocator->Delete(this); }

bool IDC_ClipboardProbe::HasFormat(int32_t kind) {
  if (!open_ || kind != IDC_CLIP_TEXT) return false;
  return IsClipboardFormatAvailable(CF_TEXT) != FALSE || IsClipboardFormatAvailable(CF_OEMTEXT) != FALSE;
}

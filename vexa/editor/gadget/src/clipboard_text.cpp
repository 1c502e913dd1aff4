// clipboard_text.cpp — clipboard text through the toolkit's reader and writer, and the UTF-16
// form beside it for characters that Windows-1252 lacks.
//
// The UTF-16 form is read and written with the window system's clipboard calls while a reader or
// writer of the toolkit holds the clipboard open, so one open and one close cover both forms.
#include "editor/clipboard_text.h"

#include <algorithm>
#include <cstring>

#include "base/allocator.h"
#include "editor/protected_text.h"
#include "platform/charset.h"
#include "symstream/protected_text.h"
#include "win32/clipboard.h"

namespace ogs_ns {

namespace {

PString FromString(const std::string& text) {
  PString out(DefaultAllocator);
  out.AppendN(text.data(), uint32_t(text.size()));
  return out;
}

// The clipboard's UTF-16 block (little-endian units) up to its first zero unit.
std::u16string ReadWideBlock() {
  std::u16string text;
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  if (block == nullptr) return text;
  const size_t size = GlobalSize(block);
  const auto* bytes = static_cast<const unsigned char*>(GlobalLock(block));
  if (bytes == nullptr) return text;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = char16_t(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    text.push_back(unit);
  }
  GlobalUnlock(block);
  return text;
}

// Hands the clipboard (open) a UTF-16 block of the text beside what it holds.
bool WriteWideBlock(std::u16string_view text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, (text.size() + 1) * 2);
  if (block == nullptr) return false;
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  if (bytes == nullptr) {
    GlobalFree(block);
    return false;
  }
  for (size_t i = 0; i <= text.size(); ++i) {
    const char16_t unit = i < text.size() ? text[i] : u'\0';
    bytes[2 * i] = static_cast<unsigned char>(unit & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(unit >> 8);
  }
  GlobalUnlock(block);
  if (SetClipboardData(CF_UNICODETEXT, block) != nullptr) return true;
  GlobalFree(block);
  return false;
}

}  // namespace

// -----------------------------------------------------------------------------------------------
// Windows-1252 text
// -----------------------------------------------------------------------------------------------

PString GetClipboardText(IDC_Clipboard* clipboard) {
  PString out(DefaultAllocator);
  IDC_ClipboardReader* reader = nullptr;
  clipboard->NewReader(&reader);
  if (reader == nullptr) return out;
  if (reader->SetFormat(IDC_CLIP_TEXT)) out = ReadAllText(reader);
  reader->Release();
  return out;
}

bool PutClipboardText(IDC_Clipboard* clipboard, const char* text, uint32_t maximum) {
  IDC_ClipboardWriter* writer = nullptr;
  clipboard->NewWriter(&writer);
  if (writer == nullptr) return false;
  const bool written = writer->SetFormat(IDC_CLIP_TEXT) && WriteText(writer, text, maximum);
  writer->Release();
  return written;
}

PString ReadAllText(IDC_ClipboardReader* reader) {
  PString out(DefaultAllocator);
  const int32_t n = reader->GetSize();
  if (n <= 0) return out;
  char* buffer = static_cast<char*>(DefaultAllocator->AllocSized(size_t(n) + 1));
  std::memset(buffer, 0, size_t(n) + 1);
  const int32_t got = reader->GetText(buffer, 0, n);
  if (got > 0) {
    buffer[got] = '\0';
    out = buffer;
  }
  DefaultAllocator->FreeSized(buffer);
  return out;
}

bool WriteText(IDC_ClipboardWriter* writer, const char* text, uint32_t maximum) {
  const char* source = text != nullptr ? text : "";
  const size_t length = std::min<size_t>(std::strlen(source), maximum);
  // The writer counts in int32; a longer text could not be written whole.
  if (length > size_t(INT32_MAX) - 1) return false;
  const int32_t n = int32_t(length);
  return writer->PutText(source, 0, n) == n + 1;
}

// -----------------------------------------------------------------------------------------------
// Protected pieces and the UTF-16 form
// -----------------------------------------------------------------------------------------------

bool HoldsPieces(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (parser_sym_ns::ProtectedPiece_Length(text.data() + i, text.size() - i) > 0) return true;
  return false;
}

std::u16string PiecesToWide(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const size_t piece = parser_sym_ns::ProtectedPiece_Length(text.data() + i, text.size() - i);
    if (piece > 0) {
      out += PieceDisplay(text.substr(i, piece)).text;
      i += piece;
      continue;
    }
    const unsigned char byte = static_cast<unsigned char>(text[i++]);
    if (byte == '\n' && (out.empty() || out.back() != u'\r')) out.push_back(u'\r');
    const uint32_t cp = Plat_Cp1252ToUnicode(byte);
    if (cp == PLAT_NO_CHAR || cp == 0) continue;
    out.push_back(char16_t(cp));
  }
  return out;
}

std::string WideToPieces(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size() && text[i] != 0; ++i) {
    uint32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      continue;  // half a character: nothing is made up for it
    }
    const int32_t byte = Plat_UnicodeToCp1252(cp);
    if (byte >= 0) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(byte)));
    } else {
      out += CodePointPiece(cp);
    }
  }
  return out;
}

PString GetClipboardTextWithPieces(IDC_Clipboard* clipboard) {
  PString out(DefaultAllocator);
  IDC_ClipboardReader* reader = nullptr;
  clipboard->NewReader(&reader);
  if (reader == nullptr) return out;
  if (reader->isOpen() && !IsClipboardFormatAvailable(CF_TEXT) && IsClipboardFormatAvailable(CF_UNICODETEXT)) {
    // Only the UTF-16 form: text from another program with characters the code page lacks.
    out = FromString(WideToPieces(ReadWideBlock()));
  } else if (reader->SetFormat(IDC_CLIP_TEXT)) {
    out = ReadAllText(reader);
  }
  reader->Release();
  return out;
}

bool PutClipboardTextWithPieces(IDC_Clipboard* clipboard, const char* text, uint32_t maximum) {
  IDC_ClipboardWriter* writer = nullptr;
  clipboard->NewWriter(&writer);
  if (writer == nullptr) return false;
  const char* source = text != nullptr ? text : "";
  bool written = writer->SetFormat(IDC_CLIP_TEXT) && WriteText(writer, source, maximum);
  if (written) {
    const std::string_view kept(source, std::min<size_t>(std::strlen(source), maximum));
    // Other programs cannot read the pieces: they get the characters as well.
    if (HoldsPieces(kept)) written = WriteWideBlock(PiecesToWide(kept));
  }
  writer->Release();
  return written;
}

}  // namespace ogs_ns

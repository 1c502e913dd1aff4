// entity_encoder.cpp — buffering, pending requests and the character references of page text.
//
// The buffer goes to the target once it holds 254 characters, which leaves room for the pending
// character and an entity's '&' that are stored without that test.
#include "entity_encoder.h"

#include <cstdio>
#include <cstring>

#include "entity_table.h"
#include "small_object.h"

namespace parser_html_ns {

Owned<T_PageOutput> T_EntityEncoder::Create(Owned<T_ByteSink>&& target, bool windowsReferences) {
  Owned<T_ByteSink> taken(std::move(target));
  return Owned<T_PageOutput>(NewSmallObject<T_EntityEncoder>(std::move(taken), windowsReferences));
}

T_EntityEncoder::T_EntityEncoder(Owned<T_ByteSink>&& target, bool windowsReferences)
    : target_(std::move(target)), windowsReferences_(windowsReferences) {}

T_EntityEncoder::~T_EntityEncoder() {
  if (count_ > 0 && target_) {
    try {
      HandOver();
    } catch (html_error_type) {
      // A destructor cannot report; the failed write has marked the file sink, which then keeps
      // the old page when it is released below.
    }
  }
}

void T_EntityEncoder::Release() { DeleteSmallObject(this); }

void T_EntityEncoder::HandOver() {
  int32_t n = count_;
  count_ = 0;
  target_->Write(buffer_, static_cast<uint32_t>(n));
}

void T_EntityEncoder::Store(char c) { buffer_[count_++] = c; }

void T_EntityEncoder::Append(char c) {
  if (count_ > 253) HandOver();
  Store(c);
}

void T_EntityEncoder::WritePending() {
  if (lineBreakPending_) {
    lineBreakPending_ = false;
    spacePending_ = false;
    Store('\n');
  } else if (spacePending_) {
    spacePending_ = false;
    Store(' ');
  }
}

void T_EntityEncoder::Encode(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  // A line feed and a tab stay as they are: text runs carry them only where the page kept them
  // (pre, textarea), and the page is to get them back as they were.
  if (u >= 1 && u <= 31 && u != '\n' && u != '\t') {
    char reference[8];
    std::snprintf(reference, sizeof reference, "&#%d;", u);
    for (const char* p = reference; *p != 0; ++p) Append(*p);
    return;
  }
  const T_EntityRow* row = FindEntityByCode(u);
  if (row == nullptr && windowsReferences_) row = FindWindowsEntityByCode(u);
  if (row == nullptr) {
    Append(c);
    return;
  }
  Store('&');
  for (const char* p = row->name; *p != 0; ++p) Append(*p);
}

void T_EntityEncoder::PutChar(char c) {
  WritePending();
  if (encode_) Encode(c);
  else Append(c);
}

void T_EntityEncoder::Write(const char* s, uint32_t m) {
  if (s == nullptr) return;
  size_t n = strnlen(s, m);
  if (n == 0) return;
  WritePending();
  for (size_t i = 0; i < n; ++i) {
    if (encode_) Encode(s[i]);
    else Append(s[i]);
  }
}

void T_EntityEncoder::Flush() {
  if (count_ > 0) HandOver();
  target_->Flush();
}

bool T_EntityEncoder::SetEncode(bool on) {
  bool old = encode_;
  encode_ = on;
  return old;
}

void T_EntityEncoder::RequestLineBreak() { lineBreakPending_ = true; }
void T_EntityEncoder::RequestSpace() { spacePending_ = true; }

void T_EntityEncoder::Close() {
  if (count_ > 0) HandOver();
  target_->Close();
}

}  // namespace parser_html_ns

// lasso_text_output.cpp — double quotes of a Lasso page's text written as themselves, and no '['
// of text written where it would open code.
//
// The filter keeps its own copy of the encoding switch, so it knows when a quote would be turned
// into a reference by the output behind it; for that one character it switches the encoding off
// there and back on. Runs without a quote, a '[' or a line feed go through in one Write, as they
// came.
#include "lasso_text_output.h"

#include <cstring>
#include <utility>

#include "small_object.h"

namespace parser_html_ns {

Owned<T_PageOutput> T_LassoTextOutput::Create(Owned<T_PageOutput>&& inner) {
  Owned<T_PageOutput> taken(std::move(inner));
  if (!taken) return Owned<T_PageOutput>();
  return Owned<T_PageOutput>(NewSmallObject<T_LassoTextOutput>(std::move(taken)));
}

T_LassoTextOutput::T_LassoTextOutput(Owned<T_PageOutput>&& inner) : inner_(std::move(inner)) {
  inner_->SetEncode(false);
}

void T_LassoTextOutput::Release() { DeleteSmallObject(this); }

namespace {

// Characters of encoded text the filter looks at.
bool IsSpecial(char c) { return c == '"' || c == '[' || c == '\n'; }

}  // namespace

void T_LassoTextOutput::PutRaw(const char* piece, uint32_t n) {
  inner_->SetEncode(false);
  inner_->Write(piece, n);
  inner_->SetEncode(true);
}

void T_LassoTextOutput::PutQuote() { PutRaw("\"", 1); }

void T_LassoTextOutput::PutSpecial(char c) {
  // The reader of the page toggles at a quote of text and forgets the quotes at a line end.
  if (c == '"') {
    inQuotes_ = !inQuotes_;
    PutQuote();
  } else if (c == '[' && !inQuotes_) {
    PutRaw("&#91;", 5);
  } else {
    if (c == '\n') inQuotes_ = false;
    inner_->PutChar(c);
  }
}

void T_LassoTextOutput::PutChar(char c) {
  if (encode_ && IsSpecial(c)) {
    PutSpecial(c);
  } else {
    inner_->PutChar(c);
  }
}

void T_LassoTextOutput::Write(const char* s, uint32_t m) {
  if (s == nullptr) return;
  const size_t n = strnlen(s, m);
  if (!encode_) {
    inner_->Write(s, static_cast<uint32_t>(n));
    return;
  }
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!IsSpecial(s[i])) continue;
    if (i > start) inner_->Write(s + start, static_cast<uint32_t>(i - start));
    PutSpecial(s[i]);
    start = i + 1;
  }
  if (n > start) inner_->Write(s + start, static_cast<uint32_t>(n - start));
}

void T_LassoTextOutput::Flush() { inner_->Flush(); }

bool T_LassoTextOutput::SetEncode(bool on) {
  const bool old = encode_;
  encode_ = on;
  inner_->SetEncode(on);
  return old;
}

void T_LassoTextOutput::RequestLineBreak() {
  // The line feed it asks for ends the line before anything comes after it.
  inQuotes_ = false;
  inner_->RequestLineBreak();
}

void T_LassoTextOutput::RequestSpace() { inner_->RequestSpace(); }

void T_LassoTextOutput::Close() { inner_->Close(); }

}  // namespace parser_html_ns

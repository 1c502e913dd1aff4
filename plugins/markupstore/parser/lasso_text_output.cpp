// lasso_text_output.cpp — double quotes of a Lasso page's text written as themselves.
//
// The filter keeps its own copy of the encoding switch, so it knows when a quote would be turned
// into a reference by the output behind it; for that one character it switches the encoding off
// there and back on. Runs without a quote go through in one Write, as they came.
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

void T_LassoTextOutput::PutQuote() {
  inner_->SetEncode(false);
  inner_->PutChar('"');
  inner_->SetEncode(true);
}

void T_LassoTextOutput::PutChar(char c) {
  if (encode_ && c == '"') {
    PutQuote();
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
    if (s[i] != '"') continue;
    if (i > start) inner_->Write(s + start, static_cast<uint32_t>(i - start));
    PutQuote();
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

void T_LassoTextOutput::RequestLineBreak() { inner_->RequestLineBreak(); }

void T_LassoTextOutput::RequestSpace() { inner_->RequestSpace(); }

void T_LassoTextOutput::Close() { inner_->Close(); }

}  // namespace parser_html_ns

// tokenizer.cpp — the tokenizer's driver: its handlers and their offer index, its body modes and its
// factories.
//
// Each state is a member function without arguments (tokenizer_states.cpp); Step calls the current
// one. Every step consumes input or moves to a state that does, and every body ends at the end of
// the input, so no page, however malformed, keeps the driver loop running.
#include "tokenizer.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <utility>

#include "html_tokenizer.h"

namespace parser_html_ns {

T_HtmlTokenizer::T_HtmlTokenizer(Owned<T_CharInput>&& input, int32_t mode)
    : input_(std::move(input)),
      in_{input_.get(), dynamic_cast<T_CharReader*>(input_.get())},
      mode_(mode),
      textState_(mode == SERVER_LASSO ? &T_HtmlTokenizer::ReadLassoText : &T_HtmlTokenizer::ReadText) {}

T_HtmlTokenizer::~T_HtmlTokenizer() {
  handlers_.Clear();
  listener_.Reset();
  input_.Reset();
}

void T_HtmlTokenizer::Release() { DeleteSmallObject(this); }

void T_HtmlTokenizer::AddHandler(Owned<T_TagHandler>&& handler) {
  if (!handler) return;
  handlers_.Insert(handlers_.End(), std::move(handler));
  offerCount_ = -1;
}

void T_HtmlTokenizer::IndexHandlers() {
  int32_t count = 0;
  for (auto p = handlers_.Begin(); !HandlerList::IsEnd(p); p = p->succ) ++count;
  if (count > kIndexedHandlers) {
    offerCount_ = kIndexedHandlers + 1;
    return;
  }
  std::fill(std::begin(offerMasks_), std::end(offerMasks_), 0u);
  int32_t i = 0;
  for (auto p = handlers_.Begin(); !HandlerList::IsEnd(p); p = p->succ) offerHandlers_[i++] = HandlerList::Value(p).get();
  offerCount_ = count;
}

uint32_t T_HtmlTokenizer::OfferMask(unsigned char first) {
  uint32_t& mask = offerMasks_[first];
  if ((mask & kMaskKnown) == 0) {
    mask = kMaskKnown;
    for (int32_t i = 0; i < offerCount_; ++i) {
      if (offerHandlers_[i]->MayTake(static_cast<char>(first))) mask |= 1u << i;
    }
  }
  return mask & (kMaskKnown - 1);
}

void T_HtmlTokenizer::SetListener(Owned<T_ParseListener>&& listener) {
  if (listener.get() == listener_.get()) {
    // The same object handed in twice: keep the one reference we hold.
    listener.Detach();
    return;
  }
  listener_ = std::move(listener);
}

void T_HtmlTokenizer::Step() { (this->*state_)(); }

// ---------------------------------------------------------------------------------------------
// Body modes

void T_HtmlTokenizer::SetCommentHandler(bool on) {
  if (on) {
    commentHandler_ = current_;
  } else {
    commentHandler_ = nullptr;
    state_ = textState_;
  }
}

void T_HtmlTokenizer::SetBangHandler(bool on) {
  if (on) {
    bangHandler_ = current_;
  } else {
    bangHandler_ = nullptr;
    state_ = textState_;
  }
}

void T_HtmlTokenizer::SetRawHandler(int32_t argument, bool on) {
  rawArgument_ = argument;
  if (on) {
    rawHandler_ = current_;
    rawPending_ = true;
    state_ = &T_HtmlTokenizer::RawStart;
    return;
  }
  rawHandler_ = nullptr;
  if (rawActive_) in_.SetFlags(savedFlags_);
  rawActive_ = false;
  rawPending_ = false;
  state_ = textState_;
}

// ---------------------------------------------------------------------------------------------
// Factories

namespace {

Owned<T_Tokenizer> NewTokenizer(Owned<T_CharInput>&& input, int32_t mode) {
  assert(input && "a tokenizer needs a reader");
  Owned<T_CharInput> taken(std::move(input));
  // On failure the holder releases the reader.
  return Owned<T_Tokenizer>(NewSmallObject<T_HtmlTokenizer>(std::move(taken), mode));
}

}  // namespace

Owned<T_Tokenizer> NewPlainTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_NONE); }
Owned<T_Tokenizer> NewLassoTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_LASSO); }
Owned<T_Tokenizer> NewPhpTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_PHP); }
Owned<T_Tokenizer> NewAspTokenizer(Owned<T_CharInput>&& input) { return NewTokenizer(std::move(input), SERVER_ASP); }

}  // namespace parser_html_ns

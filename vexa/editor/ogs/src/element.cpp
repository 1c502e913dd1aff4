// element.cpp — the attributed element base and the text part.
#include "ogs/element.h"

#include <cstring>

#include "base/allocator.h"

namespace ogs_ns {

namespace {

// Copies elements with their attributes and stores the text of a text part. A text lives in one of
// three places: a single character in short_, a longer one in text_, a wide one in an owned block.
// Both setters empty the other places first, so the getters never have to choose between two
// texts.
template <class T>
Owned<T> CloneOf(const Owned<T>& attribute) {
  return attribute ? attribute->Clone() : Owned<T>();
}

}  // namespace

// An attribute missing in the source stays missing in the copy; the two alignment fields are plain
// values.
ElementBase::ElementBase(const ElementBase& other)
    : Element(other),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_),
      font_(CloneOf(other.font_)),
      foreground_(CloneOf(other.foreground_)),
      background_(CloneOf(other.background_)),
      insets_(CloneOf(other.insets_)),
      bounds_(CloneOf(other.bounds_)),
      transparent_(CloneOf(other.transparent_)) {}

TextElement::TextElement(const char* text) { SetText(text); }

// The wide block belongs to one element, so the copy allocates its own through SetWideText, as
// both destructors free theirs.
TextElement::TextElement(const TextElement& other) : Element(other), text_(other.text_) {
  short_[0] = other.short_[0];
  if (other.wide_ != nullptr) SetWideText(other.wide_, other.wideLength_);
}

TextElement::~TextElement() { ClearWide(); }

void TextElement::ClearWide() {
  if (wide_ != nullptr) DefaultAllocator->FreeSized(wide_);
  wide_ = nullptr;
  wideLength_ = 0;
}

// "A" goes to short_[0] and "AB" to text_; null and "" both leave the element without text.
void TextElement::SetText(const char* text) {
  ClearWide();
  short_[0] = 0;
  if (text == nullptr || text[0] == '\0') {
    text_.Assign(nullptr);
  } else if (text[1] == '\0') {
    short_[0] = text[0];
    text_.Assign(nullptr);
  } else {
    text_.Assign(text);
  }
}

const char* TextElement::GetText() const {
  if (short_[0] != 0) return short_;
  return text_.text();
}

int32_t TextElement::GetTextLength() const {
  if (short_[0] != 0) return 1;
  return int32_t(text_.Length());
}

// The length counts 16-bit units: 5 units take 10 bytes. No terminator is stored, so readers need
// the length from GetWideText.
void TextElement::SetWideText(const char16_t* text, int32_t length) {
  ClearWide();
  short_[0] = 0;
  text_.Assign(nullptr);
  if (text == nullptr || length <= 0) return;
  void* block = DefaultAllocator->AllocSized(size_t(length) * sizeof(char16_t));
  std::memcpy(block, text, size_t(length) * sizeof(char16_t));
  wide_ = static_cast<char16_t*>(block);
  wideLength_ = length;
}

const char16_t* TextElement::GetWideText(int32_t* length) const {
  *length = wideLength_;
  return wide_;
}

}  // namespace ogs_ns

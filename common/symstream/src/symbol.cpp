// symbol.cpp — the symbols: text runs, tag, bold and italic markers, line breaks, protected pieces.
//
// Every operation a class does not override throws sym_error_type 2, so a caller that asks a symbol for
// something it does not carry (the id of a bold marker, the text of a tag) fails loudly instead of
// reading a made-up value.
#include "symstream/symbol.h"

#include <cassert>
#include <cstring>

#include "sym_alloc.h"
#include "symstream/protected_text.h"

namespace parser_sym_ns {

namespace {

// Identities of the classes that answer Descriptor; only their addresses matter.
constexpr T_SymDescriptor kTagDescriptor{"tag"};
constexpr T_SymDescriptor kBoldDescriptor{"bold"};
constexpr T_SymDescriptor kItalicDescriptor{"italic"};
constexpr T_SymDescriptor kEmptyDescriptor{"empty"};
constexpr T_SymDescriptor kProtectedDescriptor{"protected"};

[[noreturn]] void Unsupported() { throw SYM_ERROR_UNSUPPORTED; }

size_t TextLengthOf(const char* text) { return text != nullptr ? std::strlen(text) : 0; }

// How many characters of text a symbol keeps under maximum: never half a protected piece.
uint32_t KeptLength(const char* text, uint32_t maximum) {
  size_t length = TextLengthOf(text);
  size_t cut = ProtectedPiece_SafeCut(text, length, maximum);
  return static_cast<uint32_t>(cut);
}

// Wraps a freshly made symbol (or null) in its owning pointer.
template <class T, class... Args>
T_SymbolPtr MakeSymbol(Args&&... args) {
  return T_SymbolPtr(NewSmallObject<T>(std::forward<Args>(args)...));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_Symbol: the operations nobody supports

T_Symbol::~T_Symbol() = default;
int32_t T_Symbol::Length() const { return 0; }
int32_t T_Symbol::Type() const { Unsupported(); }
int32_t T_Symbol::Kind() const { Unsupported(); }
int32_t T_Symbol::Style() const { Unsupported(); }
const T_SymDescriptor* T_Symbol::Descriptor() const { Unsupported(); }
bool T_Symbol::GetID(int32_t, int32_t*) const { Unsupported(); }
int32_t T_Symbol::TextLength(int32_t) const { Unsupported(); }
bool T_Symbol::GetText(int32_t, char*, uint32_t) const { Unsupported(); }
void T_Symbol::SetText(int32_t, const char*, uint32_t) { Unsupported(); }
const char* T_Symbol::CStr() const { Unsupported(); }

// ---------------------------------------------------------------------------------------------
// T_TextSymbol

T_TextSymbol::T_TextSymbol(const char* text, uint32_t n) : text_(DefaultAllocator) {
  // A string without a buffer takes a new exact-size copy; an empty text still gets its buffer, so
  // CStr of a made symbol reads "" rather than null.
  text_.OverwriteAtN(text != nullptr ? text : "", n);
}

T_TextSymbol::~T_TextSymbol() = default;
void T_TextSymbol::Release() { DeleteSmallObject(this); }
T_SymbolPtr T_TextSymbol::Clone() const { return MakeSymbol<T_TextSymbol>(*this); }
int32_t T_TextSymbol::Length() const { return static_cast<int32_t>(text_.Length()); }
int32_t T_TextSymbol::Type() const { return SYM_TYPE_TEXT; }
int32_t T_TextSymbol::TextLength(int32_t) const { return Length(); }

bool T_TextSymbol::GetText(int32_t, char* buffer, uint32_t size) const {
  uint32_t length = text_.Length();
  if (length >= size) return false;
  if (length > 0) std::memcpy(buffer, text_.text(), length);
  buffer[length] = '\0';
  return true;
}

void T_TextSymbol::SetText(int32_t, const char* text, uint32_t maximum) {
  T_TextSymbol replacement(text, KeptLength(text, maximum));
  text_ = std::move(replacement.text_);
}

const char* T_TextSymbol::CStr() const { return text_.text(); }

// ---------------------------------------------------------------------------------------------
// Markers and line breaks

void T_TagSymbol::Release() { DeleteSmallObject(this); }
T_SymbolPtr T_TagSymbol::Clone() const { return MakeSymbol<T_TagSymbol>(*this); }
int32_t T_TagSymbol::Type() const { return SYM_TYPE_MARKUP; }
int32_t T_TagSymbol::Kind() const { return kind_; }
int32_t T_TagSymbol::Style() const { return SYM_STYLE_TAG; }
const T_SymDescriptor* T_TagSymbol::Descriptor() const { return &kTagDescriptor; }
bool T_TagSymbol::GetID(int32_t, int32_t* out) const {
  *out = id_;
  return true;
}

void T_BoldSymbol::Release() { DeleteSmallObject(this); }
T_SymbolPtr T_BoldSymbol::Clone() const { return MakeSymbol<T_BoldSymbol>(*this); }
int32_t T_BoldSymbol::Type() const { return SYM_TYPE_MARKUP; }
int32_t T_BoldSymbol::Kind() const { return open_ ? SYM_KIND_OPEN : SYM_KIND_CLOSE; }
int32_t T_BoldSymbol::Style() const { return SYM_STYLE_BOLD; }
const T_SymDescriptor* T_BoldSymbol::Descriptor() const { return &kBoldDescriptor; }

void T_ItalicSymbol::Release() { DeleteSmallObject(this); }
T_SymbolPtr T_ItalicSymbol::Clone() const { return MakeSymbol<T_ItalicSymbol>(*this); }
int32_t T_ItalicSymbol::Type() const { return SYM_TYPE_MARKUP; }
int32_t T_ItalicSymbol::Kind() const { return open_ ? SYM_KIND_OPEN : SYM_KIND_CLOSE; }
int32_t T_ItalicSymbol::Style() const { return SYM_STYLE_ITALIC; }
const T_SymDescriptor* T_ItalicSymbol::Descriptor() const { return &kItalicDescriptor; }

void T_EmptySymbol::Release() { DeleteSmallObject(this); }
T_SymbolPtr T_EmptySymbol::Clone() const { return MakeSymbol<T_EmptySymbol>(*this); }
int32_t T_EmptySymbol::Type() const { return SYM_TYPE_BREAK; }
const T_SymDescriptor* T_EmptySymbol::Descriptor() const { return &kEmptyDescriptor; }

// ---------------------------------------------------------------------------------------------
// T_ProtectedSymbol

T_ProtectedSymbol::T_ProtectedSymbol(const char* piece, uint32_t n) : length_(n) {
  static_assert(sizeof(bytes_) > SYM_PIECE_MAX_BYTES, "a piece and its terminator must fit");
  assert(n <= SYM_PIECE_MAX_BYTES && "the factory checks the piece");
  std::memcpy(bytes_, piece, n);
  bytes_[n] = '\0';
}

void T_ProtectedSymbol::Release() { DeleteSmallObject(this); }
T_SymbolPtr T_ProtectedSymbol::Clone() const { return MakeSymbol<T_ProtectedSymbol>(*this); }
int32_t T_ProtectedSymbol::Length() const { return static_cast<int32_t>(length_); }
int32_t T_ProtectedSymbol::Type() const { return SYM_TYPE_PROTECTED; }
const T_SymDescriptor* T_ProtectedSymbol::Descriptor() const { return &kProtectedDescriptor; }
int32_t T_ProtectedSymbol::TextLength(int32_t) const { return static_cast<int32_t>(length_); }

bool T_ProtectedSymbol::GetText(int32_t, char* buffer, uint32_t size) const {
  if (length_ >= size) return false;
  std::memcpy(buffer, bytes_, length_ + 1);
  return true;
}

const char* T_ProtectedSymbol::CStr() const { return bytes_; }

// ---------------------------------------------------------------------------------------------
// Factories

T_SymbolPtr NewTextSymbol(const char* text, uint32_t maximum) {
  return MakeSymbol<T_TextSymbol>(text, KeptLength(text, maximum));
}

T_SymbolPtr NewTagSymbol(int32_t kind, int32_t id) { return MakeSymbol<T_TagSymbol>(kind, id); }
T_SymbolPtr NewEmptySymbol() { return MakeSymbol<T_EmptySymbol>(); }
T_SymbolPtr NewBoldSymbol(bool open) { return MakeSymbol<T_BoldSymbol>(open); }
T_SymbolPtr NewItalicSymbol(bool open) { return MakeSymbol<T_ItalicSymbol>(open); }

T_SymbolPtr NewProtectedSymbol(const char* piece, uint32_t n) {
  if (piece == nullptr || ProtectedPiece_Length(piece, n) != n) return T_SymbolPtr();
  return MakeSymbol<T_ProtectedSymbol>(piece, n);
}

}  // namespace parser_sym_ns

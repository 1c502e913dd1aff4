// symbol.h — the symbols: the pieces of a text part's content in one language.
//
// A symbol is a run of text, a piece of inline markup kept from the page (a tag marker carrying the
// markup element's id, or a bold or italic marker), a line break, or a protected piece (a character
// the page's text cannot hold as one byte, kept whole; see protected_text.h). All of them derive
// from T_Symbol, come from the library's small-object allocator, travel in owning pointers
// (T_SymbolPtr), are copied with Clone and destroyed with Release. An operation a class does not
// support throws sym_error_type 2.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYMBOL_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYMBOL_H

#include <cstdint>

#include "base/pstring.h"
#include "symstream/sym_error.h"
#include "symstream/sym_forward.h"

namespace parser_sym_ns {

/// `Type` of a symbol.
enum : int32_t {
  SYM_TYPE_TEXT = 1,       ///< a run of text
  SYM_TYPE_MARKUP = 2,     ///< a tag, bold or italic marker
  SYM_TYPE_BREAK = 3,      ///< a line break
  SYM_TYPE_PROTECTED = 4,  ///< a protected piece: shown, never edited, split or merged
};

/// `Kind` of a markup symbol.
enum : int32_t {
  SYM_KIND_ALONE = 0,  ///< a tag for a markup element that stands alone
  SYM_KIND_OPEN = 1,
  SYM_KIND_CLOSE = 2,
};

/// `Style` of a markup symbol.
enum : int32_t {
  SYM_STYLE_TAG = 0,  ///< a tag marker with an id
  SYM_STYLE_BOLD = 1,
  SYM_STYLE_ITALIC = 2,
};

/// The `maximum` that sets no limit on a text.
inline constexpr uint32_t SYM_NO_LIMIT = 0xFFFFFFFFu;
/// The `maximum` for the text of a stored line element.
inline constexpr uint32_t SYM_LINE_TEXT_LIMIT = 32000;

/// The identity object that `Descriptor` returns: only its address is used.
struct T_SymDescriptor {
  const char* name;  ///< the class it stands for, for debugging
};

/// The abstract symbol. Every operation not overridden throws sym_error_type 2, except `Length` (0).
class T_Symbol {
 public:
  virtual ~T_Symbol();
  /// Destroys the symbol and gives its element back to the small-object allocator.
  virtual void Release() = 0;
  /// A new symbol of the same class with a copy of the data; null when the
  /// Small-object allocator has no room.
  virtual T_SymbolPtr Clone() const = 0;
  /// Characters the symbol occupies in the text (0 unless overridden).
  virtual int32_t Length() const;
  /// SYM_TYPE_*.
  virtual int32_t Type() const;
  /// SYM_KIND_* of a markup symbol.
  virtual int32_t Kind() const;
  /// SYM_STYLE_* of a markup symbol.
  virtual int32_t Style() const;
  /// The address of a static object of the symbol's class, the same for every symbol of
  /// That class.
  virtual const T_SymDescriptor* Descriptor() const;
  /// The tag symbol stores its id in *out and answers true; the index is ignored.
  virtual bool GetID(int32_t index, int32_t* out) const;
  /// Length of the text; the index is ignored.
  virtual int32_t TextLength(int32_t index) const;
  /// Copies the text and its terminator into buffer and answers true; answers false and
  /// Writes nothing when the text length is not smaller than size. The index is ignored.
  virtual bool GetText(int32_t index, char* buffer, uint32_t size) const;
  /// Replaces the text by its first min(length, maximum) characters (fewer when the cut
  /// Would split a protected piece); a null text gives an empty text. The index is ignored.
  virtual void SetText(int32_t index, const char* text, uint32_t maximum);
  /// The text, or null when it has no buffer.
  virtual const char* CStr() const;

 protected:
  T_Symbol() = default;
  T_Symbol(const T_Symbol&) = default;
  T_Symbol& operator=(const T_Symbol&) = default;
};

/// A run of text in a pooled string of the default allocator. The text has no terminator inside;
/// it may hold protected pieces only when a caller put them there (T_SymText::AppendSplitText never
/// does).
class T_TextSymbol final : public T_Symbol {
 public:
  /// Holds the first n bytes of text (the caller has already cut it).
  T_TextSymbol(const char* text, uint32_t n);
  T_TextSymbol(const T_TextSymbol& other) = default;
  ~T_TextSymbol() override;

  void Release() override;
  T_SymbolPtr Clone() const override;
  int32_t Length() const override;
  int32_t Type() const override;
  int32_t TextLength(int32_t index) const override;
  bool GetText(int32_t index, char* buffer, uint32_t size) const override;
  void SetText(int32_t index, const char* text, uint32_t maximum) override;
  const char* CStr() const override;

 private:
  PString text_;
};

/// A marker for a markup element of the page: opening, closing or standing alone, with its id.
class T_TagSymbol final : public T_Symbol {
 public:
  T_TagSymbol(int32_t kind, int32_t id) : kind_(kind), id_(id) {}

  void Release() override;
  T_SymbolPtr Clone() const override;
  int32_t Type() const override;
  int32_t Kind() const override;
  int32_t Style() const override;
  const T_SymDescriptor* Descriptor() const override;
  bool GetID(int32_t index, int32_t* out) const override;

 private:
  int32_t kind_;  ///< SYM_KIND_*
  int32_t id_;    ///< the markup element's id in the page
};

/// The opening or closing bold marker (the page's b element).
class T_BoldSymbol final : public T_Symbol {
 public:
  explicit T_BoldSymbol(bool open) : open_(open) {}

  void Release() override;
  T_SymbolPtr Clone() const override;
  int32_t Type() const override;
  int32_t Kind() const override;
  int32_t Style() const override;
  const T_SymDescriptor* Descriptor() const override;

 private:
  bool open_;
};

/// The opening or closing italic marker (the page's i element).
class T_ItalicSymbol final : public T_Symbol {
 public:
  explicit T_ItalicSymbol(bool open) : open_(open) {}

  void Release() override;
  T_SymbolPtr Clone() const override;
  int32_t Type() const override;
  int32_t Kind() const override;
  int32_t Style() const override;
  const T_SymDescriptor* Descriptor() const override;

 private:
  bool open_;
};

/// A line break.
class T_EmptySymbol final : public T_Symbol {
 public:
  T_EmptySymbol() = default;

  void Release() override;
  T_SymbolPtr Clone() const override;
  int32_t Type() const override;
  const T_SymDescriptor* Descriptor() const override;
};

/// One protected piece, kept whole. Its text (TextLength, GetText, CStr, Length) is the piece's
/// bytes, so joins carry it unchanged; SetText throws, since the piece is shown but never edited.
/// It has no Kind, Style or id.
class T_ProtectedSymbol final : public T_Symbol {
 public:
  /// Holds the n bytes of a well-formed piece (n <= SYM_PIECE_MAX_BYTES, checked by the factory).
  T_ProtectedSymbol(const char* piece, uint32_t n);

  void Release() override;
  T_SymbolPtr Clone() const override;
  int32_t Length() const override;
  int32_t Type() const override;
  const T_SymDescriptor* Descriptor() const override;
  int32_t TextLength(int32_t index) const override;
  bool GetText(int32_t index, char* buffer, uint32_t size) const override;
  const char* CStr() const override;

 private:
  uint32_t length_;
  char bytes_[16];  ///< the piece and a terminator (SYM_PIECE_MAX_BYTES + 1 fit)
};

/// A text symbol holding the first min(strlen(text), maximum) characters of text (fewer when that
/// cut would split a protected piece; a null text counts as empty) in a new buffer of the default
/// allocator. Null when the small-object allocator has no room. Pass SYM_LINE_TEXT_LIMIT for the
/// text of a stored line element and SYM_NO_LIMIT for joined texts.
T_SymbolPtr NewTextSymbol(const char* text, uint32_t maximum);
/// A tag symbol of the kind (SYM_KIND_*) and markup id; null when there is no room.
T_SymbolPtr NewTagSymbol(int32_t kind, int32_t id);
/// A line-break symbol; null when there is no room.
T_SymbolPtr NewEmptySymbol();
/// A bold marker, opening when open is true; null when there is no room.
T_SymbolPtr NewBoldSymbol(bool open);
/// An italic marker, opening when open is true; null when there is no room.
T_SymbolPtr NewItalicSymbol(bool open);
/// A protected-piece symbol for the n bytes at piece; null when they are not exactly one
/// well-formed piece (protected_text.h) or there is no room.
T_SymbolPtr NewProtectedSymbol(const char* piece, uint32_t n);

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYMBOL_H

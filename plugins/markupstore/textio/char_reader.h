// char_reader.h — the character reader: the one way the page parser takes characters from a page.
//
// The reader sits on a byte source and hands out one character at a time: it folds line ends to one
// line feed, counts lines and columns, turns tabs into blanks or skips blanks, decodes character
// references on request, keeps a pushback stack, and performs the typed reads of names and
// attribute values (a value may hold a server block of the page's server language). Characters are
// 8-bit internal text (Windows-1252 with protected pieces, page_encoding.h); 0 means the end.
//
// A character reference that names a Windows-1252 character yields that byte (`&euro;`, `&#8364;`
// and `&#x20AC;` all give 0x80). One that names another character, and a well-formed named
// reference (with ';') this reader does not know, yields a protected piece of kind 'R' whose bytes
// come from Get one after the other, so the page writer puts the reference back unchanged. As in
// browsers, the names of HTML 4 (`copy`, `amp`, `uuml`, ...) need no ';': `&copy2005` reads as the
// copyright sign and "2005", except in an attribute value, where a letter, digit or '=' right after
// the name leaves it as written (`?a=1&copy=2` is a link).
#ifndef PLUGINS_MARKUPSTORE_PARSER_CHAR_READER_H
#define PLUGINS_MARKUPSTORE_PARSER_CHAR_READER_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/owned.h"
#include "byte_stream.h"
#include "html_error.h"

namespace parser_html_ns {

/// Bits of the flags word of GetFlags and SetFlags (other bits are ignored and read as 0).
enum : int32_t {
  CHAR_NEWLINE_AS_BLANK = 1,  ///< line ends read as a blank
  CHAR_SKIP_BLANKS = 2,       ///< Get drops blanks and tabs
  CHAR_DECODE_ENTITIES = 8,   ///< Get decodes character references
  CHAR_KEEP_TABS = 16,        ///< a tab reads as a tab (else as a blank): code and preformatted text
};

/// Kinds of Read. A value kind k belongs to the tokenizer's server mode k - 2. Every value honours
/// the server blocks "<?" ... "?>" and "<%" ... "%>", which the text of every page kind keeps as
/// code too; the kinds add what their pages add.
enum : int32_t {
  READ_NAME = 0,          ///< a name, case kept
  READ_LOWER_NAME = 1,    ///< a name, lower-cased
  READ_VALUE = 2,         ///< an attribute value of an HTML or WML page
  READ_VALUE_LASSO = 3,   ///< also Lasso blocks "[" ... "]" and expressions "${...}", "#{...}"
  READ_VALUE_PHP = 4,     ///< also expressions
  READ_VALUE_ASP = 5,     ///< also expressions (JSP and ASP pages)
};

/// Characters the pushback stack holds; one more throws HTML_ERROR_OVERFLOW.
inline constexpr int32_t CHAR_PUSHBACK_SIZE = 64;

/// The interface the tokenizer, the pattern scanner and the block handlers hold.
class T_CharInput {
 public:
  virtual ~T_CharInput() = default;
  /// Runs the destructor (which releases the byte source) and gives the memory back.
  virtual void Release() = 0;
  /// The next character; 0 at the end (every further call too). A tab reads as a blank unless
  /// CHAR_KEEP_TABS is on.
  virtual char Get() = 0;
  /// Pushes c back: the next read returns it first (last pushed, first read). Throws
  /// HTML_ERROR_OVERFLOW when CHAR_PUSHBACK_SIZE characters are pending already.
  virtual void Unget(char c) = 0;
  /// True when nothing is pushed back and the source's end flag is raised.
  virtual bool IsEnd() = 0;
  /// Reads a name or an attribute value into buffer (size bytes, terminating zero included).
  /// Name kinds return false; value kinds return true when the value held at least one complete
  /// server block; another kind does nothing and returns false. Throws HTML_ERROR_OVERFLOW when the
  /// text does not fit (an unterminated value at the end of input included).
  virtual bool Read(char* buffer, int32_t size, int32_t kind) = 0;
  /// As Read, into a text that grows as far as the name or value goes: no length makes a page
  /// unreadable. Throws HTML_ERROR_OVERFLOW only for a value left open at the end of the input.
  virtual bool ReadText(std::string& text, int32_t kind) = 0;
  /// Drops everything up to and including the next '>' (or to the end).
  virtual void SkipTag() = 0;
  /// Drops characters of the space class (a line end included) up to the first other one.
  virtual void SkipSpace() = 0;
  /// The column of the next character (pushed-back characters not counted).
  virtual int32_t Column() = 0;
  /// The line of the next character, from 1.
  virtual int32_t Line() = 0;
  /// Each sets one flag and returns its previous value.
  virtual bool SetNewlineAsBlank(bool on) = 0;
  virtual bool SetSkipBlanks(bool on) = 0;
  virtual bool SetDecodeEntities(bool on) = 0;
  /// The flags word (CHAR_* bits).
  virtual int32_t GetFlags() = 0;
  /// Sets all flags from the word.
  virtual void SetFlags(const int32_t& flags) = 0;
  /// Reads up to size characters into buffer, each exactly as Get would return it, and stops in
  /// front of the first one that Get treats apart (a line end, a reference while references are
  /// decoded, a blank or tab while blanks are skipped), a NUL, a character c with stops[c] not 0
  /// (stops has 256 entries), or when the bytes at hand run out. Returns how many were read; 0
  /// means "take the next character with Get". Running text is handed over this way a stretch at
  /// a time; an input that reads nothing in runs (the default) is read with Get alone.
  virtual int32_t ReadRun(char* buffer, int32_t size, const uint8_t* stops) {
    (void)buffer;
    (void)size;
    (void)stops;
    return 0;
  }
  /// The page's bytes that the next reads will take, as far as the input has them at hand (a page
  /// read whole: the rest of the page), as they stand in the page: line ends and references not
  /// yet read apart. Nothing is read. Empty when characters given back wait in front of them, or
  /// when the input shows none (the default).
  virtual std::string_view Ahead() { return {}; }
  /// Whether the page holds `text` from the next character on, read as it stands in the page, as
  /// far on as needed. Nothing is read. True when the input cannot tell (characters given back wait
  /// in front, or an input that shows no bytes, the default).
  virtual bool HoldsAhead(std::string_view text) {
    (void)text;
    return true;
  }
};

/// The bytes whose reading depends on the flags or on what follows: line ends, blanks, tabs and
/// the start of a reference. Every other byte is read as it stands.
inline constexpr auto CHAR_TREATED_APART = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\n', '\r', '\t', ' ', '&'}) table[c] = true;
  return table;
}();

/// The character reader over a byte source. Its short calls are defined here, so that a caller
/// holding the reader by its own type (the tokenizer does) has them inlined.
class T_CharReader final : public T_CharInput {
 public:
  /// A new reader over the source, taken out of the caller's handle (which is left empty), with all
  /// flags off, line and column 1 and nothing pushed back. Null when the small-object allocator
  /// fails; the source is then released.
  static Owned<T_CharInput> Create(Owned<T_ByteSource>&& source);

  /// Use Create: a reader lives in the small-object allocator and goes with Release.
  explicit T_CharReader(Owned<T_ByteSource>&& source);
  ~T_CharReader() override = default;

  void Release() override;
  char Get() override {
    // A character of the block at hand that is none of the ones Get treats apart is taken at once.
    if (pushed_ == 0 && next_ != last_ && !CHAR_TREATED_APART[static_cast<unsigned char>(*next_)]) {
      ++column_;
      return *next_++;
    }
    return GetTreated();
  }
  void Unget(char c) override {
    // The byte just read, with nothing pending, goes back into the block (the source has not met
    // its end, so it is read again exactly as from the stack).
    if (pushed_ == 0 && !sourceEnd_ && next_ != first_ && next_[-1] == c && next_ >= reread_) {
      reread_ = next_;
      --next_;
      return;
    }
    UngetPending(c);
  }
  bool IsEnd() override { return pushed_ == 0 && sourceEnd_; }
  bool Read(char* buffer, int32_t size, int32_t kind) override;
  bool ReadText(std::string& text, int32_t kind) override;
  void SkipTag() override;
  void SkipSpace() override;
  int32_t Column() override;
  int32_t Line() override;
  bool SetNewlineAsBlank(bool on) override {
    const bool old = newlineAsBlank_;
    newlineAsBlank_ = on;
    return old;
  }
  bool SetSkipBlanks(bool on) override {
    const bool old = skipBlanks_;
    skipBlanks_ = on;
    return old;
  }
  bool SetDecodeEntities(bool on) override {
    const bool old = decodeEntities_;
    decodeEntities_ = on;
    return old;
  }
  int32_t GetFlags() override {
    return (newlineAsBlank_ ? CHAR_NEWLINE_AS_BLANK : 0) | (skipBlanks_ ? CHAR_SKIP_BLANKS : 0) |
           (decodeEntities_ ? CHAR_DECODE_ENTITIES : 0) | (keepTabs_ ? CHAR_KEEP_TABS : 0);
  }
  void SetFlags(const int32_t& flags) override {
    newlineAsBlank_ = (flags & CHAR_NEWLINE_AS_BLANK) != 0;
    skipBlanks_ = (flags & CHAR_SKIP_BLANKS) != 0;
    decodeEntities_ = (flags & CHAR_DECODE_ENTITIES) != 0;
    keepTabs_ = (flags & CHAR_KEEP_TABS) != 0;
  }
  int32_t ReadRun(char* buffer, int32_t size, const uint8_t* stops) override;
  std::string_view Ahead() override {
    return pushed_ == 0 ? std::string_view(next_, static_cast<size_t>(last_ - next_)) : std::string_view();
  }
  bool HoldsAhead(std::string_view text) override;

 private:
  char GetTreated();
  void UngetPending(char c);
  char Take();
  char Refill();
  char ReadRaw();
  char ReadEntity(bool inValue);
  bool ReadTyped(std::string& text, size_t limit, int32_t kind);
  void ReadNamePart(std::string& text, size_t limit, bool lower);
  bool ReadValue(std::string& text, size_t limit, int32_t set);
  // A value as ReadValue reads it: its text, which holds at most limit characters, and the reader's
  // flags as they were before the value (GetFlags), put back when the read ends either way.
  struct T_ValueRead {
    std::string& text;
    size_t limit;
    int32_t flags;
  };
  // The phases of ReadValue.
  bool TakeQuotedAtHand(std::string& text, size_t limit);
  bool ReadValueBody(T_ValueRead& value, char c, int32_t set);
  void ReadColourValue(T_ValueRead& value);
  void CopyPlainValueRun(T_ValueRead& value, const uint8_t* stops);
  void ReadCodeInValue(T_ValueRead& value, const char* close);
  void ReadExpressionInValue(T_ValueRead& value);
  void StoreInValue(T_ValueRead& value, char c);
  void StoreNulInValue(T_ValueRead& value);
  [[noreturn]] void ValueOverflow(const T_ValueRead& value);
  bool CodeAhead(char quote, int32_t set);
  // Joins the source's next block to the bytes at hand; false when the source has none.
  bool TakeInNextBlock();
  void PushPiece(const char* piece, int32_t n);
  int32_t Pending() const;

  Owned<T_ByteSource> source_;
  // The bytes of the source's current block not yet read; the source has met its end once
  // sourceEnd_ is set (it then reads as line feeds, as the source's Get does).
  const char* first_ = nullptr;
  const char* next_ = nullptr;
  const char* last_ = nullptr;
  bool sourceEnd_ = false;
  // The source's blocks taken in ahead of their reading (HoldsAhead): the block at hand then lies
  // here; drained_ is set once the source gave its last one.
  std::string held_;
  bool drained_ = false;
  // A character given back that is the byte just read goes back into the block instead of onto the
  // stack: the block's bytes from next_ up to reread_ are such characters (none when next_ is at or
  // behind it). They count as pushed back, for the stack's bound and the column.
  const char* reread_ = nullptr;
  char pushback_[CHAR_PUSHBACK_SIZE];
  int32_t pushed_ = 0;
  int32_t column_ = 1;
  int32_t line_ = 1;
  bool newlineAsBlank_ = false;
  bool skipBlanks_ = false;
  bool decodeEntities_ = false;
  bool keepTabs_ = false;
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_CHAR_READER_H

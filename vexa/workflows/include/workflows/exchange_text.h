// exchange_text.h — the text of a text part as an exchange file carries it (format version 2):
// the part's inline elements as numbered markers, the characters in the file's encoding, and the
// escapes that keep a text on one line and apart from the file's structure. docs/exchange_format.md
// describes the form for translators and programs.
//
// A text is written on one line:
//   - inline elements as markers numbered in the order they appear in the text (T_ExchangeMarkers):
//     a pair of opening and closing markers as "{n}" ... "{/n}", a marker that stands alone and a
//     line break as "{n/}";
//   - every character as itself in the file's encoding (UTF-8, or Windows-1252 for the variants
//     made for a translation program, where a character without a Windows-1252 byte is written as
//     "&#<decimal>;"); the store's protected pieces never appear: a piece is written as its
//     character, or, when the page wrote a reference that must stay one (a character that has a
//     Windows-1252 byte, or a name the program does not know), as that reference "&<body>;";
//   - escapes as numeric references: '{' "&#123;", '}' "&#125;", a line feed "&#10;", a carriage
//     return "&#13;", every other control character but the tab "&#<decimal>;", the first '*' of a
//     run of five or more "&#42;", a blank or tab at the start or end of the text "&#32;" / "&#9;",
//     and an '&' that would otherwise be read as a reference "&amp;".
// The reader turns a reference whose body is that of a reference piece of the part back into that
// piece, every "&#<decimal>;", "&#x<hex>;" and named HTML reference ("&eacute;") into its character
// and "&amp;" into '&'; any other '&' is text. A character without a Windows-1252 byte becomes the
// part's piece of that character (the k-th occurrence the k-th piece), or a new 'U' piece. The
// physical lines of a text (a program may wrap a long line) are joined by one blank, each without
// the blanks at its end.
#ifndef VEXA_WORKFLOWS_EXCHANGE_TEXT_H
#define VEXA_WORKFLOWS_EXCHANGE_TEXT_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "symstream/sym_forward.h"

/// The encoding of an exchange file's lines.
enum class ExchangeCharset : int32_t {
  kWindows1252 = 0,  ///< bytes as the project stores them; other characters as "&#<decimal>;"
  kUtf8 = 1,         ///< UTF-8, the file begins with a byte-order mark
};

/// The numbering of the inline elements of a part's exchanged text (the text the export wrote, in
/// the file's print language). Every element gets a number in the order of its first appearance
/// (an opening and its closing marker share one, every marker that stands alone and every line
/// break has its own; line breaks are told apart by their order). The text's markers, in their
/// order, are the tokens a returning text must carry, each exactly once.
class T_ExchangeMarkers {
 public:
  /// The form of a token.
  enum Form : int32_t {
    kOpen = 1,   ///< "{n}"
    kClose = 2,  ///< "{/n}"
    kAlone = 3,  ///< "{n/}"
  };
  struct Token {
    int32_t number = 0;
    int32_t form = 0;
    friend bool operator==(const Token& a, const Token& b) { return a.number == b.number && a.form == b.form; }
  };

  /// Numbers the elements of the exchanged text; its markers are the tokens.
  void Build(const parser_sym_ns::T_SymBlockBase& text);

  /// The token of a symbol of the exchanged text; breakOrdinal counts the line breaks before it.
  /// A symbol that is no marker (or a bold or italic marker) gives number 0.
  Token TokenOf(const parser_sym_ns::T_Symbol& symbol, int32_t breakOrdinal) const;
  /// A new symbol for a token of the exchanged text; null when the token is none of its tokens.
  parser_sym_ns::T_SymbolPtr NewSymbol(const Token& token) const;

  /// The exchanged text's tokens in their order.
  const std::vector<Token>& tokens() const { return tokens_; }
  /// Whether the exchanged text carries markers at all.
  bool HasTokens() const { return !tokens_.empty(); }
  /// Whether the exchanged text holds a tag marker (not only line breaks).
  bool HasTags() const { return !pairs_.empty() || !alones_.empty(); }

  /// The token as written: "{n}", "{/n}" or "{n/}".
  static std::string Written(const Token& token);
  /// Whether the pairs of a sequence of tokens nest (a closing marker whose opening one is absent
  /// counts from the start, an opening one whose closing one is absent up to the end).
  static bool Nests(const std::vector<Token>& sequence);

 private:
  enum ElementKind : int32_t { kPair, kAloneTag, kBreak };
  struct Element {
    int32_t kind;
    int32_t id;
  };
  void Number(const parser_sym_ns::T_SymBlockBase& block);
  int32_t Add(int32_t kind, int32_t id);

  std::vector<Element> elements_;     // element number n at index n - 1
  std::map<int32_t, int32_t> pairs_;  // page id -> number
  std::map<int32_t, int32_t> alones_;
  std::vector<int32_t> breaks_;  // number of the k-th line break
  std::vector<Token> tokens_;
};

/// The protected pieces a returning text may turn back into: those of the exchanged text, by the
/// character they stand for (the k-th occurrence of a character takes the k-th piece of that
/// character, the last one when there are fewer) and, for pieces written as references and named
/// references, by their reference body.
class T_ExchangePieces {
 public:
  /// Collects the pieces of the exchanged text.
  void Build(const parser_sym_ns::T_SymBlockBase& text);
  /// Starts a new text: the occurrences are counted from 0 again.
  void Restart() { used_.clear(); }
  /// The stored bytes of a character: its Windows-1252 byte, a piece of the part that stands for
  /// it, or a new 'U' piece as the markup store makes one. Empty for 0 and for no character.
  std::string Character(uint32_t codePoint);
  /// The piece a reference body ("#91", "quot", "rarr") stands for, when the part has a piece of
  /// that reference; empty otherwise.
  std::string Reference(std::string_view body) const;

 private:
  void Collect(const parser_sym_ns::T_SymBlockBase& block);

  std::map<uint32_t, std::vector<std::string>> byCharacter_;
  std::map<std::string, std::string, std::less<>> byReference_;
  std::map<uint32_t, size_t> used_;
};

/// How a protected piece is written: as its character (codePoint >= 0), or as the reference
/// "&<body>;" when the character has a Windows-1252 byte or is not known.
struct T_ExchangePieceForm {
  int32_t codePoint = -1;
  std::string body;  ///< the reference body, when the piece is written as a reference
};
T_ExchangePieceForm Exchange_PieceForm(std::string_view piece);

/// The exchange text of a block (one line, without a line end) in the charset.
std::string Exchange_EncodeText(const parser_sym_ns::T_SymBlockBase& block, const T_ExchangeMarkers& markers,
                                ExchangeCharset charset);
/// A Windows-1252 text (a command or comment) in the charset: UTF-8 converted byte by byte (an
/// undefined byte becomes '?'), Windows-1252 as it is.
std::string Exchange_FileText(std::string_view text, ExchangeCharset charset);
/// A text read from a file in the charset as Windows-1252 (a character the code page lacks
/// becomes '?'; malformed UTF-8 bytes count as Windows-1252 bytes).
std::string Exchange_StoredText(std::string_view text, ExchangeCharset charset);

/// Reads an exchange text (physical lines separated by line feeds) into a new block. On a
/// marker that is unknown, doubled, missing, out of order or crossing another one (the last only
/// when the exchanged text's markers nest) the answer is false with the reasons in problem, and
/// block is left empty.
bool Exchange_DecodeText(std::string_view text, ExchangeCharset charset, const T_ExchangeMarkers& markers,
                         T_ExchangePieces& pieces, parser_sym_ns::T_SymBlockPtr& block, std::string& problem);

/// Whether two blocks hold the same text: the same texts, pieces, markers and line breaks in the
/// same order, however the texts are split into symbols.
bool Exchange_SameText(const parser_sym_ns::T_SymBlockBase& a, const parser_sym_ns::T_SymBlockBase& b);

#endif  // VEXA_WORKFLOWS_EXCHANGE_TEXT_H

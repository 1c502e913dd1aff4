// exchange_text.cpp — a text part's text as an exchange file carries it: markers, characters,
// escapes, and the way back into a symbol block.
#include "workflows/exchange_text.h"

#include <algorithm>
#include <cstdio>

#include "app/text.h"
#include "editor/protected_text.h"
#include "platform/charset.h"
#include "symstream/protected_text.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"
#include "exchange_words.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_Symbol;
using parser_sym_ns::T_SymbolPtr;

namespace words = exchange_words;

namespace {

/// The longest reference body the reader looks at ("#x10FFFF", "thetasym", a piece's body).
constexpr size_t kMaxReferenceBody = 16;
/// A run of this many stars at the start of a line makes it a structure line.
constexpr size_t kStarRun = words::kMinStars;
/// The reasons a refused text names at most.
constexpr size_t kMaxReasons = 4;

bool IsCharacter(uint32_t cp) { return cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF); }
bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsBlankChar(uint32_t cp) { return cp == ' ' || cp == '\t'; }

/// The character of a stored byte; an undefined byte stands for the code point of its value.
uint32_t ByteCharacter(unsigned char byte) {
  if (byte < 0x80) return byte;
  const uint32_t cp = Plat_Cp1252ToUnicode(byte);
  return cp == PLAT_NO_CHAR ? byte : cp;
}

/// Characters a line of the file cannot show as themselves: control characters but the tab, and
/// the line and paragraph separators some editors break lines at.
bool NeedsReference(uint32_t cp) {
  return (cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF;
}

void AppendReference(std::string& out, uint32_t cp) {
  out.push_back(words::kReferenceOpen);
  out.push_back(words::kNumericReference);
  out += std::to_string(cp);
  out.push_back(words::kReferenceClose);
}

/// A reference by its body ("amp", "#261").
std::string Reference(std::string_view body) {
  std::string out(1, words::kReferenceOpen);
  out.append(body);
  out.push_back(words::kReferenceClose);
  return out;
}

void AppendInCharset(std::string& out, uint32_t cp, ExchangeCharset charset) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  if (charset == ExchangeCharset::kUtf8) {
    char bytes[4];
    const size_t n = Plat_EncodeUtf8(cp, bytes);
    if (n > 0) {
      out.append(bytes, n);
      return;
    }
  } else {
    const int32_t byte = Plat_UnicodeToCp1252(cp);
    if (byte >= 0) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(byte)));
      return;
    }
  }
  AppendReference(out, cp);
}

/// A 'U' piece as the markup store makes it: the code point in upper-case hex, at least four digits.
std::string CharacterPiece(uint32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "\x81U%04X\x8D", unsigned(cp));
  return buffer;
}

/// One unit of a text on its way into the file: a character, or (fixed > 0) the text fixed - 1 of
/// the list beside, a marker or a reference written as it stands.
struct Unit {
  uint32_t cp = 0;
  uint32_t fixed = 0;
};

/// Whether the reference mark at units[i] would be read as the start of a reference ("&#...;", "&name;").
bool FollowsReference(const std::vector<Unit>& units, size_t i) {
  size_t n = 0;
  for (size_t j = i + 1; j < units.size() && n <= kMaxReferenceBody; ++j, ++n) {
    const Unit& u = units[j];
    if (u.fixed != 0) return false;
    if (u.cp == uint32_t(words::kReferenceClose)) return n > 0;
    if (u.cp >= 0x80 || !(IsAsciiAlnum(char(u.cp)) || u.cp == uint32_t(words::kNumericReference))) return false;
  }
  return false;
}

void Reason(std::string& problem, size_t& count, const std::string& text) {
  if (count == kMaxReasons) problem += "; ...";
  ++count;
  if (count > kMaxReasons) return;
  if (!problem.empty()) problem += "; ";
  problem += text;
}

/// Calls visit(symbol, breaks) for every symbol of the block in order, breaks counting the line
/// breaks before it: a break's marker goes by that ordinal, so numbering the markers and reading
/// a block's markers must count alike.
template <class Visit>
void VisitSymbols(const T_SymBlockBase& block, Visit visit) {
  int32_t breaks = 0;
  const int32_t count = block.Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* symbol = block.At(i);
    if (symbol == nullptr) continue;
    visit(*symbol, breaks);
    if (symbol->Type() == parser_sym_ns::SYM_TYPE_BREAK) ++breaks;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_ExchangeMarkers
// ---------------------------------------------------------------------------------------------

int32_t T_ExchangeMarkers::Add(int32_t kind, int32_t id) {
  elements_.push_back(Element{kind, id});
  return int32_t(elements_.size());
}

void T_ExchangeMarkers::Number(const T_SymBlockBase& block) {
  VisitSymbols(block, [this](const T_Symbol& symbol, int32_t breaks) {
    const int32_t type = symbol.Type();
    if (type == parser_sym_ns::SYM_TYPE_MARKUP) {
      if (symbol.Style() != parser_sym_ns::SYM_STYLE_TAG) return;
      int32_t id = 0;
      symbol.GetID(0, &id);
      if (symbol.Kind() == parser_sym_ns::SYM_KIND_ALONE) {
        if (alones_.find(id) == alones_.end()) alones_[id] = Add(kAloneTag, id);
      } else if (pairs_.find(id) == pairs_.end()) {
        pairs_[id] = Add(kPair, id);
      }
    } else if (type == parser_sym_ns::SYM_TYPE_BREAK) {
      if (size_t(breaks) >= breaks_.size()) breaks_.push_back(Add(kBreak, -1));
    }
  });
}

void T_ExchangeMarkers::Build(const T_SymBlockBase& text) {
  elements_.clear();
  pairs_.clear();
  alones_.clear();
  breaks_.clear();
  tokens_.clear();
  Number(text);
  VisitSymbols(text, [this](const T_Symbol& symbol, int32_t breaks) {
    const Token token = TokenOf(symbol, breaks);
    if (token.number > 0) tokens_.push_back(token);
  });
}

T_ExchangeMarkers::Token T_ExchangeMarkers::TokenOf(const T_Symbol& symbol, int32_t breakOrdinal) const {
  Token token;
  const int32_t type = symbol.Type();
  if (type == parser_sym_ns::SYM_TYPE_MARKUP && symbol.Style() == parser_sym_ns::SYM_STYLE_TAG) {
    int32_t id = 0;
    symbol.GetID(0, &id);
    const int32_t kind = symbol.Kind();
    const auto& map = kind == parser_sym_ns::SYM_KIND_ALONE ? alones_ : pairs_;
    const auto found = map.find(id);
    if (found == map.end()) return token;
    token.number = found->second;
    token.form = kind == parser_sym_ns::SYM_KIND_ALONE ? kAlone : kind == parser_sym_ns::SYM_KIND_OPEN ? kOpen : kClose;
  } else if (type == parser_sym_ns::SYM_TYPE_BREAK) {
    if (breakOrdinal < 0 || size_t(breakOrdinal) >= breaks_.size()) return token;
    token.number = breaks_[size_t(breakOrdinal)];
    token.form = kAlone;
  }
  return token;
}

T_SymbolPtr T_ExchangeMarkers::NewSymbol(const Token& token) const {
  if (std::find(tokens_.begin(), tokens_.end(), token) == tokens_.end()) return T_SymbolPtr();
  const Element& element = elements_[size_t(token.number - 1)];
  switch (element.kind) {
    case kPair:
      return parser_sym_ns::NewTagSymbol(
          token.form == kOpen ? parser_sym_ns::SYM_KIND_OPEN : parser_sym_ns::SYM_KIND_CLOSE, element.id);
    case kAloneTag:
      return parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_ALONE, element.id);
    default:
      return parser_sym_ns::NewEmptySymbol();
  }
}

std::string T_ExchangeMarkers::Written(const Token& token) {
  std::string written(1, words::kMarkerOpen);
  if (token.form == kClose) written.push_back(words::kMarkerSlash);
  written += std::to_string(token.number);
  if (token.form != kOpen && token.form != kClose) written.push_back(words::kMarkerSlash);
  written.push_back(words::kMarkerClose);
  return written;
}

bool T_ExchangeMarkers::Nests(const std::vector<Token>& sequence) {
  std::vector<int32_t> open;
  for (const Token& token : sequence) {
    if (token.form == kOpen) {
      open.push_back(token.number);
    } else if (token.form == kClose) {
      const auto at = std::find(open.begin(), open.end(), token.number);
      if (at == open.end()) {
        // Its opening marker is not before it: the pair reaches back to the start.
        if (!open.empty()) return false;
        continue;
      }
      if (at + 1 != open.end()) return false;
      open.pop_back();
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------------------------

T_ExchangePieceForm Exchange_PieceForm(std::string_view piece) {
  T_ExchangePieceForm form;
  if (piece.size() < 3) return form;
  const char kind = piece[1];
  const std::string_view payload = piece.substr(1, piece.size() - 2);
  const int32_t cp = PieceDisplay(piece).codePoint;
  // A character the code page has would come back as its byte: such a piece (the reference that
  // keeps a '[' of a Lasso page from opening code) travels as the reference the page wrote.
  const bool hasByte = cp >= 0 && (cp < 0x80 || Plat_UnicodeToCp1252(uint32_t(cp)) >= 0);
  if (cp >= 0 && !hasByte) {
    form.codePoint = cp;
  } else if (kind == 'R') {
    form.body.assign(payload.substr(1));
  } else {
    form.body.assign(payload);
  }
  return form;
}

void T_ExchangePieces::Collect(const T_SymBlockBase& block) {
  VisitSymbols(block, [this](const T_Symbol& symbol, int32_t) {
    if (symbol.Type() != parser_sym_ns::SYM_TYPE_PROTECTED || symbol.CStr() == nullptr) return;
    const std::string piece(symbol.CStr(), size_t(symbol.TextLength(0)));
    const T_ExchangePieceForm form = Exchange_PieceForm(piece);
    if (form.codePoint >= 0) byCharacter_[uint32_t(form.codePoint)].push_back(piece);
    if (!form.body.empty()) {
      byReference_.emplace(form.body, piece);
    } else if (piece[1] == 'R' && piece[2] != '#') {
      // A named reference the page wrote ("&rarr;") is that reference again when a translator
      // writes it so; its character goes by the order of the characters like any other.
      byReference_.emplace(piece.substr(2, piece.size() - 3), piece);
    }
  });
}

void T_ExchangePieces::Build(const T_SymBlockBase& text) {
  byCharacter_.clear();
  byReference_.clear();
  used_.clear();
  Collect(text);
}

std::string T_ExchangePieces::Character(uint32_t cp) {
  if (!IsCharacter(cp)) return std::string();
  if (cp < 0x80) return std::string(1, static_cast<char>(cp));
  const auto found = byCharacter_.find(cp);
  if (found != byCharacter_.end()) {
    size_t& k = used_[cp];
    const std::string& piece = found->second[std::min(k, found->second.size() - 1)];
    ++k;
    return piece;
  }
  const int32_t byte = Plat_UnicodeToCp1252(cp);
  if (byte >= 0) return std::string(1, static_cast<char>(static_cast<unsigned char>(byte)));
  return CharacterPiece(cp);
}

std::string T_ExchangePieces::Reference(std::string_view body) const {
  const auto found = byReference_.find(body);
  return found != byReference_.end() ? found->second : std::string();
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

std::string Exchange_EncodeText(const T_SymBlockBase& block, const T_ExchangeMarkers& markers,
                                ExchangeCharset charset) {
  std::vector<Unit> units;
  std::vector<std::string> fixed;
  auto putFixed = [&](std::string text) {
    fixed.push_back(std::move(text));
    units.push_back(Unit{0, uint32_t(fixed.size())});
  };
  VisitSymbols(block, [&](const T_Symbol& symbol, int32_t breaks) {
    const int32_t type = symbol.Type();
    if (type == parser_sym_ns::SYM_TYPE_TEXT || type == parser_sym_ns::SYM_TYPE_PROTECTED) {
      const char* text = symbol.CStr();
      if (text == nullptr) return;
      const size_t n = size_t(symbol.TextLength(0));
      units.reserve(units.size() + n);
      for (size_t j = 0; j < n;) {
        const auto byte = static_cast<unsigned char>(text[j]);
        const size_t piece =
            byte == parser_sym_ns::SYM_PIECE_OPEN ? parser_sym_ns::ProtectedPiece_Length(text + j, n - j) : 0;
        if (piece > 0) {
          const T_ExchangePieceForm form = Exchange_PieceForm(std::string_view(text + j, piece));
          if (form.codePoint >= 0) {
            units.push_back(Unit{uint32_t(form.codePoint), 0});
          } else {
            putFixed(Reference(form.body));
          }
          j += piece;
          continue;
        }
        units.push_back(Unit{ByteCharacter(byte), 0});
        ++j;
      }
    } else if (type == parser_sym_ns::SYM_TYPE_MARKUP || type == parser_sym_ns::SYM_TYPE_BREAK) {
      const T_ExchangeMarkers::Token token = markers.TokenOf(symbol, breaks);
      if (token.number > 0) putFixed(T_ExchangeMarkers::Written(token));
    }
  });

  std::string out;
  out.reserve(units.size() + 16);
  for (size_t i = 0; i < units.size(); ++i) {
    const Unit& unit = units[i];
    if (unit.fixed != 0) {
      out += fixed[unit.fixed - 1];
      continue;
    }
    const uint32_t cp = unit.cp;
    bool reference = NeedsReference(cp) || cp == uint32_t(words::kMarkerOpen) || cp == uint32_t(words::kMarkerClose);
    // Blanks at either end would be lost to editors and to the reader's line start.
    if (IsBlankChar(cp) && (i == 0 || i + 1 == units.size())) reference = true;
    constexpr auto kStar = uint32_t(words::kStar);
    if (cp == kStar && (i == 0 || units[i - 1].fixed != 0 || units[i - 1].cp != kStar)) {
      size_t run = 0;
      while (i + run < units.size() && units[i + run].fixed == 0 && units[i + run].cp == kStar) ++run;
      if (run >= kStarRun) reference = true;
    }
    if (cp == uint32_t(words::kReferenceOpen) && FollowsReference(units, i)) {
      out += Reference(words::kAmpersandName);
      continue;
    }
    if (reference) {
      AppendReference(out, cp);
    } else {
      AppendInCharset(out, cp, charset);
    }
  }
  return out;
}

std::string Exchange_FileText(std::string_view text, ExchangeCharset charset) {
  if (charset != ExchangeCharset::kUtf8) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const uint32_t cp = byte < 0x80 ? byte : Plat_Cp1252ToUnicode(byte);
    if (cp == PLAT_NO_CHAR) {
      out.push_back('?');
      continue;
    }
    AppendInCharset(out, cp, charset);
  }
  return out;
}

std::string Exchange_StoredText(std::string_view text, ExchangeCharset charset) {
  if (charset != ExchangeCharset::kUtf8) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    const size_t n = Plat_DecodeUtf8(text.data() + i, text.size() - i, &cp);
    if (n == 0) {
      out.push_back(text[i++]);
      continue;
    }
    i += n;
    const int32_t byte = cp < 0x80 ? int32_t(cp) : Plat_UnicodeToCp1252(cp);
    out.push_back(byte >= 0 ? static_cast<char>(static_cast<unsigned char>(byte)) : '?');
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

namespace {

/// A marker as read: "{", blanks, an optional '/', blanks, digits, blanks, an optional '/',
/// blanks, "}". Returns the characters it takes from s[at] ('{'), 0 when no marker is there.
size_t ParseToken(std::string_view s, size_t at, T_ExchangeMarkers::Token& token) {
  size_t i = at + 1;
  auto blanks = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  };
  blanks();
  bool closing = false;
  if (i < s.size() && s[i] == words::kMarkerSlash) {
    closing = true;
    ++i;
    blanks();
  }
  int64_t number = 0;
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 9) {
    number = number * 10 + (s[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0 || number == 0) return 0;
  blanks();
  bool alone = false;
  if (i < s.size() && s[i] == words::kMarkerSlash) {
    alone = true;
    ++i;
    blanks();
  }
  if (i >= s.size() || s[i] != words::kMarkerClose || (closing && alone)) return 0;
  token.number = int32_t(number);
  token.form = closing ? T_ExchangeMarkers::kClose : alone ? T_ExchangeMarkers::kAlone : T_ExchangeMarkers::kOpen;
  return i + 1 - at;
}

/// What an unknown marker shows in a problem: from its '{' up to its '}' or a few characters.
std::string RawMarker(std::string_view s, size_t at, ExchangeCharset charset) {
  const size_t close = s.find(words::kMarkerClose, at);
  size_t end = close != std::string_view::npos && close - at < 24 ? close + 1 : std::min(s.size(), at + 12);
  return Exchange_StoredText(s.substr(at, end - at), charset);
}

/// The number of a numeric reference body ("#261", "#x105"); 0 when it is none.
uint32_t NumericReference(std::string_view body) {
  if (body.size() < 2 || body[0] != words::kNumericReference) return 0;
  const bool hex = body[1] == 'x' || body[1] == 'X';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > (hex ? 6u : 7u)) return 0;
  uint32_t value = 0;
  for (const char c : digits) {
    uint32_t d = 0;
    if (c >= '0' && c <= '9') {
      d = uint32_t(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      d = uint32_t(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      d = uint32_t(c - 'A' + 10);
    } else {
      return 0;
    }
    value = value * (hex ? 16 : 10) + d;
  }
  return IsCharacter(value) ? value : 0;
}

struct Item {
  bool token = false;
  T_ExchangeMarkers::Token marker;
  std::string text;  // stored bytes of a text run
};

/// The physical lines of a text, each without the blanks a program may have left at its end,
/// joined by a blank.
std::string JoinLines(std::string_view text) {
  std::string joined;
  joined.reserve(text.size());
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    size_t last = end;
    while (last > start && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    if (last > start) {
      if (!joined.empty()) joined.push_back(' ');
      joined.append(text.substr(start, last - start));
    }
    start = end + 1;
  }
  return joined;
}

/// The stored bytes of the reference at s[at] ('&'): a piece of the exchanged text, "&amp;", a
/// numeric or named reference; with the characters it takes, 0 when none is there.
size_t ReadReference(std::string_view s, size_t at, T_ExchangePieces& pieces, std::string& bytes) {
  size_t close = at + 1;
  while (close < s.size() && close - at - 1 < kMaxReferenceBody &&
         (IsAsciiAlnum(s[close]) || s[close] == words::kNumericReference)) {
    ++close;
  }
  if (close >= s.size() || s[close] != words::kReferenceClose || close == at + 1) return 0;
  const std::string_view body = s.substr(at + 1, close - at - 1);
  bytes = pieces.Reference(body);
  if (bytes.empty() && body == words::kAmpersandName) bytes = std::string(1, words::kReferenceOpen);
  if (bytes.empty()) {
    uint32_t cp = NumericReference(body);
    if (cp == 0 && body[0] != words::kNumericReference) {
      const int32_t named = EntityCodePoint(body);
      if (named > 0) cp = uint32_t(named);
    }
    if (cp != 0) bytes = pieces.Character(cp);
  }
  return bytes.empty() ? 0 : close + 1 - at;
}

/// The joined text as items: runs of stored bytes and markers. An unknown marker is a reason and
/// its '{' is dropped; an '&' that begins no reference stands for itself.
std::vector<Item> ReadItems(std::string_view s, ExchangeCharset charset, T_ExchangePieces& pieces,
                            std::string& problem, size_t& reasons) {
  std::vector<Item> items;
  items.emplace_back();
  auto put = [&](std::string_view bytes) {
    if (items.back().token) items.emplace_back();
    items.back().text += bytes;
  };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == words::kMarkerOpen) {
      T_ExchangeMarkers::Token token;
      const size_t n = ParseToken(s, i, token);
      if (n == 0) {
        Reason(problem, reasons, "unbekannte Markierung " + RawMarker(s, i, charset));
        ++i;
        continue;
      }
      Item item;
      item.token = true;
      item.marker = token;
      items.push_back(std::move(item));
      i += n;
      continue;
    }
    if (c == words::kReferenceOpen) {
      std::string bytes;
      const size_t n = ReadReference(s, i, pieces, bytes);
      put(n > 0 ? bytes : std::string(1, words::kReferenceOpen));
      i += n > 0 ? n : 1;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      // A run of ASCII characters is its own bytes up to the next marker or reference.
      size_t end = i + 1;
      while (end < s.size() && static_cast<unsigned char>(s[end]) < 0x80 && s[end] != words::kMarkerOpen &&
             s[end] != words::kReferenceOpen) {
        ++end;
      }
      put(s.substr(i, end - i));
      i = end;
      continue;
    }
    uint32_t cp = 0;
    size_t n = 0;
    if (charset == ExchangeCharset::kUtf8) n = Plat_DecodeUtf8(s.data() + i, s.size() - i, &cp);
    if (n == 0) {
      // Windows-1252, or a byte that is no UTF-8: taken as a Windows-1252 byte.
      cp = ByteCharacter(byte);
      n = 1;
    }
    put(cp == 0xFEFF ? std::string() : pieces.Character(cp));
    i += n;
  }
  return items;
}

using TokenList = std::vector<T_ExchangeMarkers::Token>;

size_t CountOf(const TokenList& list, const T_ExchangeMarkers::Token& token) {
  return size_t(std::count(list.begin(), list.end(), token));
}

/// Each marker read as often as the exchanged text has it: unknown and doubled ones, then
/// missing ones, each named once.
void CheckMarkerCounts(const TokenList& sequence, const TokenList& wanted, std::string& problem, size_t& reasons) {
  TokenList seen;
  for (const T_ExchangeMarkers::Token& token : sequence) {
    if (std::find(seen.begin(), seen.end(), token) != seen.end()) continue;
    seen.push_back(token);
    const size_t want = CountOf(wanted, token);
    const size_t have = CountOf(sequence, token);
    if (want == 0) {
      Reason(problem, reasons, "unbekannte Markierung " + T_ExchangeMarkers::Written(token));
    } else if (have > want) {
      Reason(problem, reasons, "Markierung " + T_ExchangeMarkers::Written(token) + " doppelt");
    }
  }
  TokenList checked;
  for (const T_ExchangeMarkers::Token& token : wanted) {
    if (std::find(checked.begin(), checked.end(), token) != checked.end()) continue;
    checked.push_back(token);
    if (CountOf(sequence, token) < CountOf(wanted, token)) {
      Reason(problem, reasons, "Markierung " + T_ExchangeMarkers::Written(token) + " fehlt");
    }
  }
}

/// With every marker there: a pair keeps the order of its two markers, and pairs that nested in
/// the exchanged text still nest.
void CheckMarkerOrder(const TokenList& sequence, const TokenList& wanted, std::string& problem, size_t& reasons) {
  const auto position = [](const TokenList& list, const T_ExchangeMarkers::Token& t) {
    return std::find(list.begin(), list.end(), t) - list.begin();
  };
  for (const T_ExchangeMarkers::Token& token : wanted) {
    if (token.form != T_ExchangeMarkers::kOpen) continue;
    const T_ExchangeMarkers::Token closing{token.number, T_ExchangeMarkers::kClose};
    if (CountOf(wanted, closing) == 0) continue;
    const bool openFirst = position(wanted, token) < position(wanted, closing);
    if (openFirst != (position(sequence, token) < position(sequence, closing))) {
      const T_ExchangeMarkers::Token& first = openFirst ? closing : token;
      const T_ExchangeMarkers::Token& second = openFirst ? token : closing;
      Reason(problem, reasons,
             "Markierung " + T_ExchangeMarkers::Written(first) + " steht vor " + T_ExchangeMarkers::Written(second));
    }
  }
  if (reasons == 0 && T_ExchangeMarkers::Nests(wanted) && !T_ExchangeMarkers::Nests(sequence)) {
    Reason(problem, reasons, VEXA_TEXT("Markierungen überkreuzen sich"));
  }
}

/// The markers read against the exchanged text's.
void CheckMarkers(const std::vector<Item>& items, const TokenList& wanted, std::string& problem, size_t& reasons) {
  TokenList sequence;
  for (const Item& item : items) {
    if (item.token) sequence.push_back(item.marker);
  }
  CheckMarkerCounts(sequence, wanted, problem, reasons);
  if (reasons == 0) CheckMarkerOrder(sequence, wanted, problem, reasons);
}

/// The block of the items: each marker as the element it stands for, each run as text symbols.
bool BuildBlock(const std::vector<Item>& items, const T_ExchangeMarkers& markers, T_SymBlockPtr& block,
                std::string& problem) {
  T_SymBlockPtr made = T_SymBlock::Create();
  for (const Item& item : items) {
    if (item.token) {
      T_SymbolPtr symbol = markers.NewSymbol(item.marker);
      if (!symbol) {
        problem = "Markierung " + T_ExchangeMarkers::Written(item.marker) + " kann nicht gesetzt werden";
        return false;
      }
      made->Append(std::move(symbol));
    } else if (!item.text.empty()) {
      if (!parser_sym_ns::T_SymText::AppendSplitText(*made, item.text.c_str(), parser_sym_ns::SYM_NO_LIMIT)) {
        problem = "Text kann nicht gesetzt werden";
        return false;
      }
    }
  }
  block = std::move(made);
  return true;
}

}  // namespace

bool Exchange_DecodeText(std::string_view text, ExchangeCharset charset, const T_ExchangeMarkers& markers,
                         T_ExchangePieces& pieces, T_SymBlockPtr& block, std::string& problem) {
  block = T_SymBlockPtr();
  problem.clear();
  pieces.Restart();
  const std::string joined = JoinLines(text);
  size_t reasons = 0;
  const std::vector<Item> items = ReadItems(joined, charset, pieces, problem, reasons);
  CheckMarkers(items, markers.tokens(), problem, reasons);
  if (reasons > 0) return false;
  return BuildBlock(items, markers, block, problem);
}

// ---------------------------------------------------------------------------------------------
// Comparing
// ---------------------------------------------------------------------------------------------

namespace {

/// A block as a list of entries: each run of text and pieces one entry of its bytes, each marker
/// and line break one of its own.
std::vector<std::string> Entries(const T_SymBlockBase& block) {
  std::vector<std::string> entries;
  bool inText = false;
  VisitSymbols(block, [&](const T_Symbol& symbol, int32_t) {
    const int32_t type = symbol.Type();
    if (type == parser_sym_ns::SYM_TYPE_TEXT || type == parser_sym_ns::SYM_TYPE_PROTECTED) {
      const char* text = symbol.CStr();
      const size_t n = text != nullptr ? size_t(symbol.TextLength(0)) : 0;
      if (n == 0) return;
      if (!inText) entries.emplace_back("t");
      entries.back().append(text, n);
      inText = true;
      return;
    }
    inText = false;
    if (type == parser_sym_ns::SYM_TYPE_MARKUP) {
      int32_t id = 0;
      if (symbol.Style() == parser_sym_ns::SYM_STYLE_TAG) symbol.GetID(0, &id);
      entries.push_back("m" + std::to_string(symbol.Style()) + ":" + std::to_string(symbol.Kind()) + ":" +
                        std::to_string(id));
    } else if (type == parser_sym_ns::SYM_TYPE_BREAK) {
      entries.emplace_back("b");
    }
  });
  return entries;
}

}  // namespace

bool Exchange_SameText(const T_SymBlockBase& a, const T_SymBlockBase& b) { return Entries(a) == Entries(b); }

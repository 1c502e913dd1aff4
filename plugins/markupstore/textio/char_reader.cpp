// char_reader.cpp — line-end folding, blank handling, reference decoding and typed reads.
//
// Every read is built on ReadRaw, which folds CR LF, LF CR, CR and LF into one line end and counts
// lines and columns. Characters given back wait on a bounded stack; a character reference that
// stands for a protected piece puts the piece's later bytes there, so callers see the piece one
// byte per Get like any other text.
#include "char_reader.h"

#include <array>
#include <cstring>
#include <string>

#include "base/charclass.h"
#include "entity_table.h"
#include "page_encoding.h"
#include "platform/charset.h"
#include "small_object.h"

namespace parser_html_ns {

namespace {

// Longest reference name the reader collects: every name of its table, and names as long as a
// protected piece can carry; a longer run of letters is read for its legacy prefix alone.
constexpr int32_t kMaxEntityName = 24;
// Digits of a numeric reference; seven digits without an end are no reference.
constexpr int32_t kMaxEntityDigits = 7;

bool IsLetter(char c) { return Chr_IsAlpha(static_cast<unsigned char>(c)); }
bool IsDigit(char c) { return Chr_IsDigit(static_cast<unsigned char>(c)); }
bool IsHexDigit(char c) { return Chr_IsXDigit(static_cast<unsigned char>(c)); }
bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
char Lower(char c) { return static_cast<char>(Latin1_FoldLower[static_cast<unsigned char>(c)]); }

// Bytes a name continues with; Get reads none of them apart.
bool IsNameByte(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_'; }

// The bytes a value's run stops at: what Get reads apart, NUL, '&', the value's end, and the
// characters that may complete the opening of server code or of an expression.
constexpr std::array<uint8_t, 256> ValueStops(const char* ends) {
  std::array<uint8_t, 256> table{};
  for (unsigned char c : {'\0', '\n', '\r', '\t', '&', '[', '?', '%', '{'}) table[c] = 1;
  for (const char* p = ends; *p != '\0'; ++p) table[static_cast<unsigned char>(*p)] = 1;
  return table;
}
constexpr auto kDoubleQuotedStops = ValueStops("\"");
constexpr auto kSingleQuotedStops = ValueStops("'");
constexpr auto kBareValueStops = ValueStops(" ;>");
// A single-quoted value kept as written watches its double quotes too.
constexpr auto kBothQuotesStops = ValueStops("\"'");

// For ReadRun's first loop, while blanks are read and while they are skipped: the bytes it does not
// copy as they stand (line ends, NUL, tabs and '&', and blanks to skip), left to its second loop.
constexpr std::array<uint8_t, 256> RunApart(bool skipBlanks) {
  std::array<uint8_t, 256> table{};
  for (unsigned char c : {'\0', '\n', '\r', '\t', '&'}) table[c] = 1;
  if (skipBlanks) table[' '] = 1;
  return table;
}
constexpr auto kRunApart = RunApart(false);
constexpr auto kRunApartSkipping = RunApart(true);

// The delimiter sets of values, by the tokenizer's server mode (0 HTML and WML, 1 Lasso, 2 PHP,
// 3 JSP and ASP).
constexpr int32_t kLassoSet = 1;

// The server code that begins with the character just stored in a value's text, when the characters
// from segmentStart on end with its opening: "<?" and "<%" in every page, which the text of every
// page keeps as code as well, '[' in Lasso pages. Its close ("?>", "%>", "]"), or null.
const char* CodeClose(const std::string& text, size_t segmentStart, int32_t set) {
  const char c = text.back();
  if (c == '[') return set == kLassoSet ? "]" : nullptr;
  if (c != '?' && c != '%') return nullptr;
  if (text.size() < segmentStart + 2 || text[text.size() - 2] != '<') return nullptr;
  return c == '?' ? "?>" : "%>";
}

// Whether text ends with tail within its characters from `from` on.
bool EndsWith(const std::string& text, size_t from, const char* tail) {
  // Asked after every character: most end with none of the tails' last characters.
  const size_t t = std::strlen(tail);
  return text.size() >= from + t && (t == 0 || text.back() == tail[t - 1]) && text.compare(text.size() - t, t, tail) == 0;
}



}  // namespace

T_CharReader::T_CharReader(Owned<T_ByteSource>&& source) : source_(std::move(source)) {}

Owned<T_CharInput> T_CharReader::Create(Owned<T_ByteSource>&& source) {
  Owned<T_ByteSource> taken(std::move(source));
  return Owned<T_CharInput>(NewSmallObject<T_CharReader>(std::move(taken)));
}

void T_CharReader::Release() { DeleteSmallObject(this); }

char T_CharReader::Take() {
  if (pushed_ > 0) return pushback_[--pushed_];
  if (next_ != last_) return *next_++;
  return Refill();
}

// The source's next block, or its end: from then on every byte reads as a line feed.
char T_CharReader::Refill() {
  if (drained_) sourceEnd_ = true;
  if (!sourceEnd_) {
    const char* data = nullptr;
    const size_t n = source_->GetBlock(&data);
    if (n > 0) {
      first_ = data;
      next_ = data;
      last_ = data + n;
      reread_ = nullptr;
      return *next_++;
    }
    sourceEnd_ = true;
  }
  return '\n';
}

// Characters given back and not yet read again: on the stack and in the block.
int32_t T_CharReader::Pending() const {
  return pushed_ + (next_ < reread_ ? static_cast<int32_t>(reread_ - next_) : 0);
}

// Unget's way for a character that cannot simply go back into the block.
void T_CharReader::UngetPending(char c) {
  // Read again from the block, the byte is read exactly as from the stack: nothing waits on the
  // stack in front of it, and the source has not met its end.
  if (pushed_ == 0 && !sourceEnd_ && next_ != first_ && next_[-1] == c) {
    if (next_ >= reread_) {
      reread_ = next_;  // nothing was pending: one is now
    } else if (reread_ - next_ >= CHAR_PUSHBACK_SIZE) {
      throw HTML_ERROR_OVERFLOW;
    }
    --next_;
    return;
  }
  if (Pending() >= CHAR_PUSHBACK_SIZE) throw HTML_ERROR_OVERFLOW;
  pushback_[pushed_++] = c;
}

char T_CharReader::ReadRaw() {
  // With nothing pushed back and two bytes at hand, a line end is told from the block itself. A byte
  // after it that does not pair with it is given back as Unget would: into the block, pending.
  if (pushed_ == 0 && last_ - next_ >= 2) {
    const char c = *next_;
    if (c != '\n' && c != '\r') {
      ++next_;
      ++column_;
      return c;
    }
    if (next_[1] == (c == '\n' ? '\r' : '\n')) {
      next_ += 2;
    } else {
      ++next_;
      if (next_ + 1 >= reread_) reread_ = next_ + 1;
    }
    ++line_;
    column_ = 1;
    return newlineAsBlank_ ? ' ' : '\n';
  }
  char c = Take();
  bool lineEnd = pushed_ == 0 && sourceEnd_;
  if (!lineEnd && (c == '\n' || c == '\r')) {
    char next = Take();
    if (next != (c == '\n' ? '\r' : '\n')) Unget(next);
    lineEnd = true;
  }
  if (!lineEnd) {
    ++column_;
    return c;
  }
  ++line_;
  column_ = 1;
  return newlineAsBlank_ ? ' ' : '\n';
}

// Get's way for a character that may be read apart (or lies beyond the block at hand).
char T_CharReader::GetTreated() {
  for (;;) {
    if (IsEnd()) return 0;
    char c = ReadRaw();
    if (c == ' ' || c == '\t') {
      if (skipBlanks_) continue;
      return keepTabs_ ? c : ' ';
    }
    if (c != '&' || !decodeEntities_) return c;
    char r = ReadEntity(false);
    if (r == 0 || (r == '\t' && !keepTabs_)) return ' ';
    if (r == '\r' || r == '\n') return newlineAsBlank_ ? ' ' : '\n';
    return r;
  }
}

void T_CharReader::PushPiece(const char* piece, int32_t n) {
  for (int32_t i = n - 1; i >= 1; --i) Unget(piece[i]);
}

// Called after a consumed '&'. Returns the decoded character, the first byte of a protected piece
// (the rest waits on the stack), or '&' with everything read after it given back.
char T_CharReader::ReadEntity(bool inValue) {
  std::string seen;
  auto fail = [&]() {
    for (size_t i = seen.size(); i-- > 0;) Unget(seen[i]);
    return '&';
  };
  auto piece = [&](const std::string& body) {
    std::string bytes;
    AppendReferencePiece(body, bytes);
    PushPiece(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes[0];
  };
  auto next = [&]() {
    char c = ReadRaw();
    seen.push_back(c);
    return c;
  };

  // A named reference that stands whole in the block at hand and is known ("&amp;") is taken
  // straight from there: its name and ';' are no line ends, so reading them one by one would give
  // the same.
  if (pushed_ == 0 && next_ != last_ && IsAsciiAlnum(*next_)) {
    char known[kMaxEntityName + 2];
    int32_t n = 0;
    const char* p = next_;
    while (p != last_ && IsAsciiAlnum(*p) && n < kMaxEntityName) known[n++] = *p++;
    if (p != last_ && *p == ';') {
      known[n++] = ';';
      known[n] = '\0';
      if (const T_EntityRow* row = FindEntityByName(known)) {
        column_ += n;
        next_ = p + 1;
        return static_cast<char>(row->code);
      }
    }
  }

  char first = next();
  if (first == '#') {
    char c = next();
    bool hex = c == 'x' || c == 'X';
    if (hex) c = next();
    std::string digits;
    while ((hex ? IsHexDigit(c) : IsDigit(c))) {
      digits.push_back(c);
      if (static_cast<int32_t>(digits.size()) == kMaxEntityDigits) return fail();
      c = next();
    }
    // "&#," and "&#;" hold no number: they are text, not a reference to character 0.
    if (digits.empty()) return fail();
    if (c != ';') Unget(c);
    uint32_t value = 0;
    for (char d : digits) {
      uint32_t v = IsDigit(d) ? static_cast<uint32_t>(d - '0') : static_cast<uint32_t>(Lower(d) - 'a' + 10);
      value = value * (hex ? 16 : 10) + v;
    }
    if (value == 0) return 0;
    // Below 256 the number is the Windows-1252 byte, as browsers read it; above, the character's
    // own byte. A character with no byte stays a reference, exactly as the page wrote it.
    int32_t byte = value < 0x100 ? static_cast<int32_t>(value) : Plat_UnicodeToCp1252(value);
    if (byte >= 0x80 && byte < 0xA0 && Plat_Cp1252ToUnicode(static_cast<unsigned char>(byte)) == PLAT_NO_CHAR) {
      byte = -1;
    }
    if (byte >= 0) return static_cast<char>(byte);
    std::string body = "#";
    if (hex) body.push_back(seen[1]);
    body += digits;
    return piece(body);
  }

  std::string name(1, first);
  char t = next();
  while (IsAsciiAlnum(t) && static_cast<int32_t>(name.size()) < kMaxEntityName) {
    name.push_back(t);
    t = next();
  }
  if (t == ';') {
    if (const T_EntityRow* row = FindEntityByName((name + ";").c_str())) return static_cast<char>(row->code);
    // A well-formed reference this reader does not know ("&rarr;") goes back to the page unchanged.
    const bool wellFormed = IsAsciiAlnum(first) && !IsDigit(first) && name.size() < PROTECT_MAX_PAYLOAD;
    for (char c : name) {
      if (!IsAsciiAlnum(c)) return fail();
    }
    if (wellFormed) return piece(name);
    return fail();
  }
  // Without ';' the longest name of HTML 4 that the letters begin with counts, as in browsers:
  // "&copy2005" is the copyright sign and "2005", "&amp2" an ampersand and "2".
  for (size_t length = name.size(); length >= 2; --length) {
    const T_EntityRow* row = FindLegacyEntityByName(std::string_view(name).substr(0, length));
    if (row == nullptr) continue;
    const char after = length < name.size() ? name[length] : t;
    // In an attribute value a name followed by a letter, digit or '=' is left as written:
    // "list.php?a=1&copy=2" is a link, not a copyright sign.
    if (inValue && (IsAsciiAlnum(after) || after == '=')) return fail();
    // Everything after the name is read again.
    for (size_t i = seen.size(); i-- > length;) Unget(seen[i]);
    return static_cast<char>(row->code);
  }
  return fail();
}

void T_CharReader::ReadNamePart(std::string& text, size_t limit, bool lower) {
  bool savedSkip = skipBlanks_;
  bool savedDecode = decodeEntities_;
  auto store = [&](char ch) {
    if (text.size() >= limit) {
      skipBlanks_ = savedSkip;
      decodeEntities_ = savedDecode;
      throw HTML_ERROR_OVERFLOW;
    }
    text.push_back(lower ? Lower(ch) : ch);
  };
  text.clear();
  char c = 0;
  if (pushed_ == 0 && limit > 0 && next_ != last_ && *next_ != 0 &&
      !CHAR_TREATED_APART[static_cast<unsigned char>(*next_)]) {
    // A first byte that Get would read as it stands, and the name bytes behind it, in one go.
    const char* p = next_ + 1;
    const char* const stop = static_cast<size_t>(last_ - next_) < limit ? last_ : next_ + limit;
    while (p != stop && IsNameByte(*p)) ++p;
    const auto n = static_cast<size_t>(p - next_);
    text.append(next_, n);
    if (lower) {
      for (char& ch : text) ch = Lower(ch);
    }
    column_ += static_cast<int32_t>(n);
    next_ = p;
    // Most names stand whole in the block, a byte read as it stands behind them: that byte is left
    // as given back, and no flag was changed on the way.
    if (p != last_ && !CHAR_TREATED_APART[static_cast<unsigned char>(*p)] && !IsNameByte(*p)) {
      ++column_;
      if (next_ + 1 >= reread_) reread_ = next_ + 1;
      return;
    }
    skipBlanks_ = false;
    decodeEntities_ = false;
  } else {
    skipBlanks_ = true;
    decodeEntities_ = false;
    c = Get();
    skipBlanks_ = false;
    // A name begins with whatever stands there; the end of the input gives none.
    if (c == 0) {
      skipBlanks_ = savedSkip;
      decodeEntities_ = savedDecode;
      return;
    }
    store(c);
  }
  for (;;) {
    // The name characters at hand are taken in one go (none of them is read apart by Get).
    if (pushed_ == 0) {
      const char* p = next_;
      const size_t room = limit > text.size() ? limit - text.size() : 0;
      const char* stop = static_cast<size_t>(last_ - p) < room ? last_ : p + room;
      while (p != stop && IsNameByte(*p)) ++p;
      if (p != next_) {
        const size_t n = static_cast<size_t>(p - next_);
        text.append(next_, n);
        if (lower) {
          for (size_t k = text.size() - n; k < text.size(); ++k) text[k] = Lower(text[k]);
        }
        column_ += static_cast<int32_t>(n);
        next_ = p;
      }
      // The byte after the name, read as it stands, is left in the block as given back: just as
      // Get and Unget would leave it.
      if (next_ != last_ && !CHAR_TREATED_APART[static_cast<unsigned char>(*next_)] && !IsNameByte(*next_)) {
        ++column_;
        if (next_ + 1 >= reread_) reread_ = next_ + 1;
        break;
      }
    }
    c = Get();
    if (c == ' ' || c == '\t') {
      skipBlanks_ = true;
      Unget(Get());
      break;
    }
    // Names of custom elements and attributes use '.' and '_' too ("jsp:directive.page",
    // "v-on:click.prevent", "data-x_y").
    if (IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_') {
      store(c);
      continue;
    }
    Unget(c);
    break;
  }
  skipBlanks_ = savedSkip;
  decodeEntities_ = savedDecode;
}

// Whether a quoted value, from the next byte on, holds server code or an expression in front of
// its closing quote, as ReadValue would find it: an opening written as it stands (one written as a
// reference opens nothing). Told from the page's bytes as far on as needed; false when the page
// ends first.
bool T_CharReader::CodeAhead(char quote, int32_t set) {
  if (pushed_ != 0) return false;
  for (size_t at = 0;; ++at) {
    if (at == static_cast<size_t>(last_ - next_) && !TakeInNextBlock()) return false;
    const char c = next_[at];
    if (c == quote) return false;
    if (c == '[' && set == kLassoSet) return true;
    if (at == 0) continue;
    const char before = next_[at - 1];
    if ((c == '?' || c == '%') && before == '<') return true;
    if (c == '{' && set != 0 && (before == '$' || before == '#')) return true;
  }
}

bool T_CharReader::HoldsAhead(std::string_view text) {
  if (pushed_ != 0) return true;
  for (;;) {
    if (std::string_view(next_, static_cast<size_t>(last_ - next_)).find(text) != std::string_view::npos) return true;
    if (!TakeInNextBlock()) return false;
  }
}

bool T_CharReader::TakeInNextBlock() {
  if (sourceEnd_ || drained_) return false;
  const char* data = nullptr;
  const size_t n = source_->GetBlock(&data);
  if (n == 0) {
    drained_ = true;
    return false;
  }
  // The next block joins the bytes at hand, behind as many bytes read already as may be given back
  // into the block, so that reading goes on as if the source had given both at once. Blocks joined
  // one after the other grow one text (a page looked through to its end is copied about once).
  const bool holding = first_ == held_.data() && last_ == held_.data() + held_.size();
  const char* keepFrom = holding || next_ - first_ <= CHAR_PUSHBACK_SIZE ? first_ : next_ - CHAR_PUSHBACK_SIZE;
  const size_t nextAt = static_cast<size_t>(next_ - keepFrom);
  const size_t rereadAt =
      reread_ != nullptr && reread_ >= keepFrom && reread_ <= last_ ? static_cast<size_t>(reread_ - keepFrom) : 0;
  if (holding) {
    held_.append(data, n);
  } else {
    std::string joined;
    joined.reserve(static_cast<size_t>(last_ - keepFrom) + n);
    joined.append(keepFrom, static_cast<size_t>(last_ - keepFrom));
    joined.append(data, n);
    held_.swap(joined);
  }
  first_ = held_.data();
  next_ = first_ + nextAt;
  last_ = first_ + held_.size();
  reread_ = reread_ != nullptr ? first_ + rereadAt : nullptr;
  return true;
}

// Most values are quoted and hold only plain bytes up to their closing quote within the block at
// hand: they are taken from there at once, with no flag changed on the way. False when the value
// at hand is not such a value (nothing read then).
[[gnu::always_inline]] inline bool T_CharReader::TakeQuotedAtHand(std::string& text, size_t limit) {
  if (pushed_ != 0 || next_ == last_ || (*next_ != '"' && *next_ != '\'')) return false;
  const char quote = *next_;
  const uint8_t* stops = quote == '"' ? kDoubleQuotedStops.data() : kSingleQuotedStops.data();
  const char* const from = next_ + 1;
  const char* p = from;
  const char* stop = static_cast<size_t>(last_ - p) < limit ? last_ : p + limit;
  while (stop - p >= 4 && (stops[static_cast<unsigned char>(p[0])] | stops[static_cast<unsigned char>(p[1])] |
                           stops[static_cast<unsigned char>(p[2])] | stops[static_cast<unsigned char>(p[3])]) == 0) {
    p += 4;
  }
  while (p != stop && stops[static_cast<unsigned char>(*p)] == 0) ++p;
  if (p == last_ || *p != quote) return false;
  text.clear();
  text.append(from, static_cast<size_t>(p - from));
  column_ += static_cast<int32_t>(p - from) + 2;
  next_ = p + 1;
  return true;
}

bool T_CharReader::ReadValue(std::string& text, size_t limit, int32_t set) {
  if (TakeQuotedAtHand(text, limit)) return false;
  T_ValueRead value{text, limit, GetFlags()};
  skipBlanks_ = true;
  decodeEntities_ = false;
  const char c = Get();
  skipBlanks_ = false;
  newlineAsBlank_ = false;
  text.clear();
  if (c == '#') {
    ReadColourValue(value);
    SetFlags(value.flags);
    return false;
  }
  const bool serverBlock = ReadValueBody(value, c, set);
  SetFlags(value.flags);
  return serverBlock;
}

// The reader's flags go back as they were before the value, then the read ends.
void T_CharReader::ValueOverflow(const T_ValueRead& value) {
  SetFlags(value.flags);
  throw HTML_ERROR_OVERFLOW;
}

[[gnu::always_inline]] inline void T_CharReader::StoreInValue(T_ValueRead& value, char c) {
  if (value.text.size() >= value.limit) ValueOverflow(value);
  value.text.push_back(c);
}

// A NUL byte would cut the value short: it is kept as the reference the writer puts back where it
// stood, which reads as the same again.
void T_CharReader::StoreNulInValue(T_ValueRead& value) {
  std::string piece;
  AppendReferencePiece("#0", piece);
  for (char b : piece) StoreInValue(value, b);
}

// A value that begins with '#' (a colour) is it and the hex digits after it.
void T_CharReader::ReadColourValue(T_ValueRead& value) {
  StoreInValue(value, '#');
  for (;;) {
    const char d = Get();
    if (!IsHexDigit(d)) {
      Unget(d);
      return;
    }
    StoreInValue(value, d);
  }
}

// Plain characters of the value at hand are copied in one go: none of them ends the value, begins
// a reference or server code, or is read apart by Get.
[[gnu::always_inline]] inline void T_CharReader::CopyPlainValueRun(T_ValueRead& value, const uint8_t* stops) {
  if (pushed_ != 0) return;
  std::string& text = value.text;
  const char* p = next_;
  const size_t room = value.limit > text.size() ? value.limit - text.size() : 0;
  const char* stop = static_cast<size_t>(last_ - p) < room ? last_ : p + room;
  // Values run to tens of bytes: four are tested together while as many are at hand.
  while (stop - p >= 4 && (stops[static_cast<unsigned char>(p[0])] | stops[static_cast<unsigned char>(p[1])] |
                           stops[static_cast<unsigned char>(p[2])] | stops[static_cast<unsigned char>(p[3])]) == 0) {
    p += 4;
  }
  while (p != stop && stops[static_cast<unsigned char>(*p)] == 0) ++p;
  if (p != next_) {
    text.append(next_, static_cast<size_t>(p - next_));
    column_ += static_cast<int32_t>(p - next_);
    next_ = p;
  }
}

// The rest of a value (quoted or bare) from its first character c on: references decoded unless it
// is kept as written, server code and expressions taken as they stand. True when it holds server
// code or an expression.
bool T_CharReader::ReadValueBody(T_ValueRead& value, char c, int32_t set) {
  std::string& text = value.text;
  const bool decode = (value.flags & CHAR_DECODE_ENTITIES) != 0;
  const bool quoted = c == '"' || c == '\'';
  const char quote = c;
  bool serverBlock = false;
  // A tab of a quoted value is the value's (a form value, code of an event attribute); a bare
  // value ends at one.
  keepTabs_ = quoted;
  // A value that holds server code is kept as the page has it, references too: it is written back
  // as it stands, around code whose output nobody knows. Only a double quote of its text becomes a
  // reference, since values are written between double quotes.
  const bool asWritten = quoted && decode && CodeAhead(quote, set);
  const uint8_t* stops = !quoted        ? kBareValueStops.data()
                         : quote == '"' ? kDoubleQuotedStops.data()
                         : asWritten    ? kBothQuotesStops.data()
                                        : kSingleQuotedStops.data();
  // Where the characters begin that may open server code: behind the last reference and the last
  // block. A character written as a reference is text, so "&lt;%" never opens a block.
  size_t segmentStart = 0;
  bool first = !quoted;  // a bare value begins with the character already read
  for (;;) {
    if (!first) {
      CopyPlainValueRun(value, stops);
      c = Get();
    }
    first = false;
    if (c == 0 && IsEnd()) ValueOverflow(value);
    if (c == 0) {
      // A value kept as written drops a NUL byte, as code does.
      if (!asWritten) StoreNulInValue(value);
      segmentStart = text.size();
      continue;
    }
    if (c == '&') {
      if (decode && !asWritten) {
        const char r = ReadEntity(true);
        // A reference to 0 would cut the value short: it stays the reference it is.
        if (r == 0) {
          StoreNulInValue(value);
        } else {
          StoreInValue(value, r);
        }
      } else {
        StoreInValue(value, c);
      }
      segmentStart = text.size();
      continue;
    }
    if (quoted && c == quote) break;
    if (!quoted) {
      if (c == ' ' || c == ';') break;
      if (c == '>') {
        Unget(c);
        break;
      }
    }
    if (asWritten && c == '"') {
      for (const char* p = "&quot;"; *p != 0; ++p) StoreInValue(value, *p);
      segmentStart = text.size();
      continue;
    }
    StoreInValue(value, c);
    if (const char* close = CodeClose(text, segmentStart, set)) {
      // An opening whose close the page does not hold opens no code that could take the rest of
      // the page: the value ends where a browser ends it, and is kept as written all the same.
      serverBlock = true;
      if (!HoldsAhead(close)) continue;
      ReadCodeInValue(value, close);
      segmentStart = text.size();
      continue;
    }
    // An expression of a server page ("${...}", "#{...}") may hold quotes of its own:
    // value="${fn:escapeXml(param["foo"])}" ends at the quote after the expression.
    if (quoted && set != 0 && c == '{' && text.size() >= segmentStart + 2 &&
        (text[text.size() - 2] == '$' || text[text.size() - 2] == '#')) {
      ReadExpressionInValue(value);
      segmentStart = text.size();
      serverBlock = true;
    }
  }
  return serverBlock;
}

// Server code is taken as it stands, up to and with its close: no references, no end at quotes or
// blanks, tabs kept.
void T_CharReader::ReadCodeInValue(T_ValueRead& value, const char* close) {
  const size_t codeStart = value.text.size();
  const bool savedValueTabs = keepTabs_;
  keepTabs_ = true;
  char c = 0;
  do {
    c = Get();
    if (c == 0 && IsEnd()) ValueOverflow(value);
    if (c != 0) StoreInValue(value, c);  // a NUL byte of code carries nothing, as in a block's code
  } while (!EndsWith(value.text, codeStart, close));
  keepTabs_ = savedValueTabs;
}

// An expression after its opening brace, up to and with the brace that closes it: braces inside
// strings of the expression do not count.
void T_CharReader::ReadExpressionInValue(T_ValueRead& value) {
  int32_t depth = 1;
  char inString = 0;
  const bool savedValueTabs = keepTabs_;
  keepTabs_ = true;
  while (depth > 0) {
    const char d = Get();
    if (d == 0 && IsEnd()) ValueOverflow(value);
    if (d == 0) continue;
    StoreInValue(value, d);
    if (inString != 0) {
      if (d == '\\') {
        const char e = Get();
        if (e == 0 && IsEnd()) ValueOverflow(value);
        if (e != 0) StoreInValue(value, e);
      } else if (d == inString) {
        inString = 0;
      }
    } else if (d == '"' || d == '\'') {
      inString = d;
    } else if (d == '{') {
      ++depth;
    } else if (d == '}') {
      --depth;
    }
  }
  keepTabs_ = savedValueTabs;
}

bool T_CharReader::ReadTyped(std::string& text, size_t limit, int32_t kind) {
  switch (kind) {
    case READ_NAME:
    case READ_LOWER_NAME:
      ReadNamePart(text, limit, kind == READ_LOWER_NAME);
      return false;
    case READ_VALUE:
    case READ_VALUE_LASSO:
    case READ_VALUE_PHP:
    case READ_VALUE_ASP:
      return ReadValue(text, limit, kind - READ_VALUE);
    default:
      return false;
  }
}

bool T_CharReader::Read(char* buffer, int32_t size, int32_t kind) {
  if (kind < READ_NAME || kind > READ_VALUE_ASP) return false;
  if (size < 1) throw HTML_ERROR_OVERFLOW;
  std::string text;
  const bool result = ReadTyped(text, static_cast<size_t>(size) - 1, kind);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = 0;
  return result;
}

bool T_CharReader::ReadText(std::string& text, int32_t kind) { return ReadTyped(text, text.max_size(), kind); }

void T_CharReader::SkipTag() {
  while (!IsEnd()) {
    if (ReadRaw() == '>') return;
  }
}

void T_CharReader::SkipSpace() {
  while (!IsEnd()) {
    char c = ReadRaw();
    if (!Chr_IsSpace(static_cast<unsigned char>(c))) {
      Unget(c);
      return;
    }
  }
}

int32_t T_CharReader::ReadRun(char* buffer, int32_t size, const uint8_t* stops) {
  if (pushed_ > 0 || size <= 0) return 0;
  // Every byte taken gives one character: the run ends where the bytes or the buffer do.
  const char* p = next_;
  const char* const end = last_ - p > size ? p + size : last_;
  // Plain bytes (blanks too, unless skipped) are copied by the first loop; from the first other
  // one on, each byte is told apart by the second.
  const uint8_t* const apart = skipBlanks_ ? kRunApartSkipping.data() : kRunApart.data();
  const auto room = static_cast<size_t>(end - p);
  size_t i = 0;
  for (; i < room; ++i) {
    const auto u = static_cast<unsigned char>(p[i]);
    if ((stops[u] | apart[u]) != 0) break;
    buffer[i] = p[i];
  }
  p += i;
  char* out = buffer + i;
  for (; p != end; ++p, ++out) {
    const char c = *p;
    const auto u = static_cast<unsigned char>(c);
    if (stops[u] != 0 || c == 0) break;
    if (!CHAR_TREATED_APART[u]) {
      *out = c;
    } else if (c == ' ' || c == '\t') {
      if (skipBlanks_) break;
      *out = c == '\t' && keepTabs_ ? '\t' : ' ';
    } else if (c == '&' && !decodeEntities_) {
      *out = c;
    } else {
      break;  // a line end
    }
  }
  const auto n = static_cast<int32_t>(out - buffer);
  next_ = p;
  column_ += n;
  return n;
}

int32_t T_CharReader::Column() { return column_ - Pending(); }
int32_t T_CharReader::Line() { return line_; }

}  // namespace parser_html_ns

// args.cpp — argument templates: template parsing, matching, key blocks and the argument dump.
//
// Everything a parse creates (the result, the items, the input copy, the scratch buffer and every
// value) comes from one private pool, so a failed parse and Args_Free release it all at once.
// Every copy into a fixed buffer is bounded: an over-long template name is a template error, an
// over-long word is cut (the read position still moves past all of it). An item carries at most
// one of the modifiers that decide its slot's kind (S, T, N, M, F), so a slot is only ever written
// and read as one kind.
#include "base/args.h"

#include <cstdarg>
#include <cstring>

#include "base/charclass.h"
#include "base/fmt.h"
#include "base/pool.h"
#include "base/scan.h"
#include "base/str.h"
#include "base/stream.h"
#include "base/unescape.h"
#include "platform/cmdline.h"

namespace {

constexpr uint32_t kPuddleSize = 1024;
constexpr size_t kNameBytes = 256;
constexpr size_t kScratchBytes = 16000;
constexpr size_t kCommandLineChars = 7998;
constexpr size_t kStringChars = 7999;
constexpr int32_t kMultiTexts = ARGS_MULTI_ENTRIES - 1;
constexpr int32_t kTemplateError = 1;
constexpr int32_t kModifierError = 2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

const char* SkipBlanks(const char* p) {
  while (IsBlank(*p)) ++p;
  return p;
}

ArgItem* ItemOf(ListNode* node) { return node->succ == nullptr ? nullptr : reinterpret_cast<ArgItem*>(node); }
ArgItem* FirstItem(ArgsResult* r) { return ItemOf(r->items.head); }
ArgItem* NextItem(ArgItem* item) { return ItemOf(item->node.succ); }

bool Quiet(const ArgsResult* r) { return (r->flags & ARGS_QUIET) != 0; }

/// Messages of the matching step go to the standard error stream, never in quiet mode.
void PrintError(const ArgsResult* r, const char* format, ...) {
  if (Quiet(r) || StdStreams[2] == nullptr) return;
  va_list args;
  va_start(args, format);
  Stream_VPrintf(StdStreams[2], format, args);
  va_end(args);
}

/// Answers to the user's requests (key help, template) go to standard output.
void PrintOut(const ArgsResult* r, const char* format, ...) {
  if (Quiet(r) || StdStreams[1] == nullptr) return;
  va_list args;
  va_start(args, format);
  Stream_VPrintf(StdStreams[1], format, args);
  va_end(args);
}

uint16_t ModifierBit(unsigned char letter) {
  switch (Chr_ToUpper(letter)) {
    case 'S': return ARG_SWITCH;
    case 'K': return ARG_KEYWORD;
    case 'N': return ARG_NUMBER;
    case 'T': return ARG_TOGGLE;
    case 'A': return ARG_ALWAYS;
    case 'F': return ARG_FINAL;
    case 'M': return ARG_MULTIPLE;
    case 'B': return ARG_BLOCK;
    case 'R': return ARG_R;
    default: return 0;
  }
}

// The modifiers that decide what an item's slot holds: 0 or 1 (S, T), a pointer to a number (N),
// to an array of texts (M) or to the rest of the line (F); without any of them a text.
constexpr uint16_t kValueKinds = ARG_SWITCH | ARG_TOGGLE | ARG_NUMBER | ARG_MULTIPLE | ARG_FINAL;

// A slot holds one kind of value. An item with two of these modifiers would have its slot filled
// as one kind and read as another (an /M array replaced by an /N number, then appended to as an
// array), so such a template is refused like any other wrong template.
bool OneKindOfValue(uint16_t flags) {
  const uint16_t kinds = flags & kValueKinds;
  return (kinds & (kinds - 1)) == 0;
}

char CloserOf(char opener) {
  switch (opener) {
    case '{': return '}';
    case '(': return ')';
    case '[': return ']';
    default: return '"';
  }
}

bool IsOpener(char c) { return c == '{' || c == '(' || c == '[' || c == '"'; }

/// Bounded writer into a fixed buffer: characters beyond its room are dropped.
struct BoundedText {
  char* text;
  size_t room;  // characters that fit before the terminator
  size_t length;
  void Put(char c) {
    if (length < room) text[length++] = c;
  }
  void Finish() { text[length] = '\0'; }
};

class Matcher {
 public:
  explicit Matcher(ArgsResult* r) : r_(r), p_(r->input) {}
  int32_t Run();

 private:
  bool Prepare();
  const char* ReadWord(bool* quoted, bool* equals, const char** start);
  const char* ReadBracketed();
  const char* ReadBlockValue();
  bool IsSeparator(char c) const { return c == static_cast<char>(r_->separator); }
  ArgItem* FindKeyword(const char* word);
  ArgItem* NextPositional(const char* word);
  char* CopyToPool(const char* text);
  bool Store(ArgItem* item, const char* value);
  bool Append(const char* value);
  void MarkGiven(ArgItem* item);
  bool StoreSwitchValue(ArgItem* item, const char* value);

  ArgsResult* r_;
  const char* p_;
  char* scratch_ = nullptr;
  ArgItem* final_ = nullptr;
  ArgItem* multi_ = nullptr;
  intptr_t* entries_ = nullptr;
  int32_t entryCount_ = 0;
  bool overflowReported_ = false;
  ArgItem* cursor_ = nullptr;
  bool error_ = false;
};

bool Matcher::Prepare() {
  for (ArgItem* item = FirstItem(r_); item != nullptr; item = NextItem(item)) {
    if ((item->flags & ARG_FINAL) != 0) final_ = item;
    if ((item->flags & ARG_MULTIPLE) != 0) multi_ = item;
  }
  if ((r_->flags & ARGS_DEFAULTS_DONE) == 0) {
    if (multi_ != nullptr && multi_->index < r_->slotCount) {
      // The marker word in front of the first entry names the array's kind for whoever walks it.
      auto* block = static_cast<intptr_t*>(
          Pool_Alloc(r_->pool, (ARGS_MULTI_ENTRIES + 1) * sizeof(intptr_t), MEMF_CLEAR));
      if (block == nullptr) return false;
      block[0] = reinterpret_cast<intptr_t>(ARGS_MULTI_MARKER);
      r_->array[multi_->index] = reinterpret_cast<intptr_t>(block + 1);
    }
    for (ArgItem* item = FirstItem(r_); item != nullptr; item = NextItem(item)) {
      if ((item->flags & ARG_NUMBER) == 0 || item->index >= r_->slotCount) continue;
      intptr_t& slot = r_->array[item->index];
      if (slot == 0) continue;
      auto* number = static_cast<int32_t*>(Pool_Alloc(r_->pool, sizeof(int32_t), 0));
      if (number == nullptr) return false;
      *number = static_cast<int32_t>(slot);
      slot = reinterpret_cast<intptr_t>(number);
    }
    r_->flags |= ARGS_DEFAULTS_DONE;
  }
  if (multi_ != nullptr && multi_->index < r_->slotCount) {
    entries_ = reinterpret_cast<intptr_t*>(r_->array[multi_->index]);
    while (entries_ != nullptr && entryCount_ < kMultiTexts && entries_[entryCount_] != 0) ++entryCount_;
  }
  scratch_ = static_cast<char*>(Pool_Alloc(r_->pool, kScratchBytes, 0));
  return scratch_ != nullptr;
}

/// One word at p_: quoted ones run to the closing quote, unquoted ones to a blank, a tab, '=',
/// the separator or the end. Blanks, tabs, separators and one '=' behind it are skipped.
const char* Matcher::ReadWord(bool* quoted, bool* equals, const char** start) {
  while (IsBlank(*p_) || IsSeparator(*p_)) ++p_;
  BoundedText out{scratch_, kScratchBytes - 1, 0};
  *start = p_;
  *quoted = *p_ == '"';
  if (*quoted) {
    ++p_;
    while (*p_ != '\0' && *p_ != '"') out.Put(*p_++);
    if (*p_ == '"') ++p_;
  } else {
    while (*p_ != '\0' && !IsBlank(*p_) && *p_ != '=' && !IsSeparator(*p_)) out.Put(*p_++);
  }
  out.Finish();
  while (IsBlank(*p_) || IsSeparator(*p_)) ++p_;
  *equals = *p_ == '=';
  if (*equals) ++p_;
  return scratch_;
}

/// A bracketed token at p_ (p_ on the opener), without its outer brackets. A '"' inside switches
/// a quoted state in which brackets are not counted; nested brackets of the opener's kind are kept.
const char* Matcher::ReadBracketed() {
  const char opener = *p_++;
  const char closer = CloserOf(opener);
  BoundedText out{scratch_, kScratchBytes - 1, 0};
  int32_t depth = 1;
  bool quoted = false;
  while (*p_ != '\0') {
    const char c = *p_++;
    if (opener == '"') {
      if (c == '"') break;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == opener) {
      ++depth;
    } else if (!quoted && c == closer) {
      if (--depth == 0) break;
    }
    out.Put(c);
  }
  out.Finish();
  return scratch_;
}

/// The value of a keyword /B item: bracketed, or the rest of the line (empty behind a ';').
const char* Matcher::ReadBlockValue() {
  p_ = SkipBlanks(p_);
  if (IsOpener(*p_)) return ReadBracketed();
  if (*p_ == ';') {
    ++p_;
    scratch_[0] = '\0';
    return scratch_;
  }
  BoundedText out{scratch_, kScratchBytes - 1, 0};
  while (*p_ != '\0') out.Put(*p_++);
  out.Finish();
  return scratch_;
}

ArgItem* Matcher::FindKeyword(const char* word) {
  for (ArgItem* item = FirstItem(r_); item != nullptr; item = NextItem(item)) {
    if ((item->flags & ARG_HASVALUE) != 0 && (item->flags & ARG_MULTIPLE) == 0) continue;
    if (Str_CompareNoCase(word, item->name) == 0) return item;
    if (item->alias[0] != '\0' && Str_CompareNoCase(word, item->alias) == 0) return item;
  }
  return nullptr;
}

ArgItem* Matcher::NextPositional(const char* word) {
  constexpr uint16_t kNotPositional = ARG_SWITCH | ARG_KEYWORD | ARG_TOGGLE | ARG_FINAL | ARG_MULTIPLE;
  for (; cursor_ != nullptr; cursor_ = NextItem(cursor_)) {
    if ((cursor_->flags & (kNotPositional | ARG_HASVALUE)) != 0) continue;
    if ((cursor_->flags & ARG_NUMBER) != 0 && !Chr_IsDigit(static_cast<unsigned char>(word[0]))) continue;
    return cursor_;
  }
  return nullptr;
}

char* Matcher::CopyToPool(const char* text) {
  const size_t size = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(Pool_Alloc(r_->pool, size, 0));
  if (copy == nullptr) return nullptr;
  // Values are taken verbatim: no escape sequences.
  Str_Unescape(text, copy, size, 0, '*');
  return copy;
}

void Matcher::MarkGiven(ArgItem* item) {
  // Switches and toggles stay open for another naming, so that a toggle named twice is back
  // where it started.
  item->flags |= (item->flags & (ARG_SWITCH | ARG_TOGGLE)) != 0 ? ARG_NAMED : ARG_HASVALUE;
}

/// Appends a copy of value to the /M array; beyond 255 texts the words are dropped (reported
/// once). False when memory runs out.
bool Matcher::Append(const char* value) {
  if (entries_ == nullptr) return true;
  if (entryCount_ >= kMultiTexts) {
    if (!overflowReported_) {
      PrintError(r_, "ArgsErr: /M more than 255 args, Template=%s\n", multi_->name);
      overflowReported_ = true;
    }
    return true;
  }
  char* copy = CopyToPool(value);
  if (copy == nullptr) return false;
  entries_[entryCount_++] = reinterpret_cast<intptr_t>(copy);
  return true;
}

/// keyword=value form of a switch or toggle.
bool Matcher::StoreSwitchValue(ArgItem* item, const char* value) {
  intptr_t& slot = r_->array[item->index];
  if (Str_CompareNoCase(value, "ON") == 0) {
    slot = 1;
  } else if (Str_CompareNoCase(value, "OFF") == 0) {
    slot = 0;
  } else if (Str_CompareNoCase(value, "TOGGLE") == 0) {
    slot = slot == 0 ? 1 : 0;
  } else if (Chr_IsDigit(static_cast<unsigned char>(value[0]))) {
    slot = value[0] == '1' ? 1 : 0;
  } else {
    return false;
  }
  MarkGiven(item);
  return true;
}

/// Stores a value by the item's kind; a null value is a switch or toggle named without one.
bool Matcher::Store(ArgItem* item, const char* value) {
  if (item == multi_) {
    if (!Append(value == nullptr ? "" : value)) return false;
    MarkGiven(item);
    return true;
  }
  intptr_t& slot = r_->array[item->index];
  if ((item->flags & ARG_NUMBER) != 0) {
    if (value == nullptr || value[0] == '\0') {
      PrintError(r_, "ArgsErr: /N without args, Template=%s\n", item->name);
      return false;
    }
    auto* number = static_cast<int32_t*>(Pool_Alloc(r_->pool, sizeof(int32_t), 0));
    if (number == nullptr) return false;
    *number = Str_ToLong(value, nullptr, 0);
    slot = reinterpret_cast<intptr_t>(number);
  } else if ((item->flags & ARG_SWITCH) != 0 && value == nullptr) {
    slot = 1;
  } else if ((item->flags & ARG_TOGGLE) != 0 && value == nullptr) {
    slot = slot == 0 ? 1 : 0;
  } else {
    char* copy = CopyToPool(value == nullptr ? "" : value);
    if (copy == nullptr) return false;
    slot = reinterpret_cast<intptr_t>(copy);
  }
  MarkGiven(item);
  return true;
}

int32_t Matcher::Run() {
  if (!Prepare()) return 1;
  cursor_ = FirstItem(r_);
  for (;;) {
    p_ = SkipBlanks(p_);
    if (*p_ == '\0') break;

    if (IsOpener(*p_)) {
      const char* const tokenStart = p_;
      const char* token = ReadBracketed();
      if (token[0] == '\0') break;
      ArgItem* block = nullptr;
      for (ArgItem* item = FirstItem(r_); item != nullptr; item = NextItem(item)) {
        if ((item->flags & ARG_BLOCK) == 0 || (item->flags & ARG_KEYWORD) != 0) continue;
        if ((item->flags & ARG_HASVALUE) != 0 && item != multi_) continue;
        block = item;
        break;
      }
      if (block != nullptr && block == multi_) {
        if (!Append(token)) {
          error_ = true;
          break;
        }
        MarkGiven(multi_);
        continue;
      }
      // A double-quoted word that no block item takes is an ordinary quoted word (a file name
      // holding blanks), not something to throw away.
      if (*tokenStart != '"') continue;
      p_ = tokenStart;
    }

    bool quoted = false;
    bool equals = false;
    const char* wordStart = nullptr;
    const char* word = ReadWord(&quoted, &equals, &wordStart);
    if (!quoted && word[0] == '\0') break;

    ArgItem* item = quoted ? nullptr : FindKeyword(word);
    if (item == nullptr) {
      item = NextPositional(word);
      if (item == nullptr) {
        if (final_ != nullptr) {
          if ((final_->flags & ARG_KEYWORD) != 0) {
            PrintError(r_, "ArgsErr: /F/K without args, Template=%s String=|%s|\n", final_->name, wordStart);
            error_ = true;
          } else if (final_->index >= r_->slotCount || !Store(final_, wordStart)) {
            error_ = true;
          }
          break;
        }
        if (multi_ != nullptr) {
          if (!Append(word)) {
            error_ = true;
            break;
          }
          MarkGiven(multi_);
          if ((multi_->flags & ARG_KEYWORD) != 0) {
            PrintError(r_, "ArgsErr: /M/K without args, Template=%s String=|%s|\n", multi_->name, word);
            error_ = true;
          }
          continue;
        }
        PrintError(r_, "ArgsErr: Unknown |%s|\n", word);
        error_ = true;
        continue;
      }
      if (item->index >= r_->slotCount) {
        error_ = true;
        break;
      }
      if (!Store(item, word)) error_ = true;
      continue;
    }

    if (item->index >= r_->slotCount) {
      error_ = true;
      break;
    }
    if (item == final_) {
      if (!Store(item, p_)) error_ = true;
      break;
    }
    bool stored = true;
    if ((item->flags & (ARG_SWITCH | ARG_TOGGLE)) != 0) {
      if (equals) {
        bool valueQuoted = false;
        bool valueEquals = false;
        const char* valueStart = nullptr;
        stored = StoreSwitchValue(item, ReadWord(&valueQuoted, &valueEquals, &valueStart));
      } else {
        stored = Store(item, nullptr);
      }
    } else if ((item->flags & ARG_BLOCK) != 0) {
      stored = Store(item, ReadBlockValue());
    } else {
      bool valueQuoted = false;
      bool valueEquals = false;
      const char* valueStart = nullptr;
      stored = Store(item, ReadWord(&valueQuoted, &valueEquals, &valueStart));
    }
    if (!stored) error_ = true;
  }

  for (ArgItem* item = FirstItem(r_); item != nullptr; item = NextItem(item)) {
    if ((item->flags & ARG_ALWAYS) != 0 && (item->flags & (ARG_HASVALUE | ARG_NAMED)) == 0) {
      PrintError(r_, "ArgsErr: /A unused, Template=%s\n", item->name);
      error_ = true;
    }
  }
  return error_ ? 1 : 0;
}

ArgsResult* Fail(ArgsResult* r) {
  Pool_Delete(r->pool);
  return nullptr;
}

void EmitToConsole(const char* text, void*) { Con_Printf("%s", text); }

}  // namespace

ArgsResult* Args_Alloc(const char* templ, intptr_t* array, size_t arrayBytes) {
  Pool* pool = Pool_Create(nullptr, kPuddleSize, 0);
  if (pool == nullptr) return nullptr;
  auto* r = static_cast<ArgsResult*>(Pool_Alloc(pool, sizeof(ArgsResult), MEMF_CLEAR));
  char* input = r == nullptr ? nullptr : static_cast<char*>(Pool_Alloc(pool, ARGS_INPUT_BYTES, MEMF_CLEAR));
  if (input == nullptr) {
    Pool_Delete(pool);
    return nullptr;
  }
  r->pool = pool;
  List_Init(&r->items);
  r->input = input;
  r->templ = templ;
  r->array = array;
  const size_t slots = arrayBytes / sizeof(intptr_t);
  r->slotCount = static_cast<uint16_t>(slots > 0xFFFF ? 0xFFFF : slots);
  r->separator = ',';
  return r;
}

int32_t Args_ParseTemplate(ArgsResult* r) {
  char name[kNameBytes];
  char alias[kNameBytes];
  size_t nameLength = 0;
  size_t aliasLength = 0;
  bool inAlias = false;
  uint16_t flags = 0;
  uint16_t count = 0;
  int32_t finalOrMulti = 0;
  const char* p = r->templ;
  while (*p == ' ' || *p == ',') ++p;
  for (;;) {
    const char c = *p;
    if (c == '=') {
      if (inAlias) return kTemplateError;
      inAlias = true;
      ++p;
    } else if (c == '/') {
      const uint16_t bit = ModifierBit(static_cast<unsigned char>(p[1]));
      if (bit == 0) return kModifierError;
      flags |= bit;
      p += 2;
    } else if (c == ' ' || c == ',' || c == '\0') {
      if (nameLength > 0 || inAlias || flags != 0) {
        if (count >= r->slotCount || !OneKindOfValue(flags)) return kTemplateError;
        auto* item = static_cast<ArgItem*>(
            Pool_Alloc(r->pool, sizeof(ArgItem) + nameLength + 1 + aliasLength + 1, MEMF_CLEAR));
        if (item == nullptr) return kTemplateError;
        char* texts = reinterpret_cast<char*>(item + 1);
        std::memcpy(texts, name, nameLength);
        std::memcpy(texts + nameLength + 1, alias, aliasLength);
        item->name = texts;
        item->alias = texts + nameLength + 1;
        item->index = count++;
        item->flags = flags;
        List_AddTail(&r->items, &item->node);
        if ((flags & (ARG_MULTIPLE | ARG_FINAL)) != 0) ++finalOrMulti;
      }
      if (c == '\0') break;
      nameLength = aliasLength = 0;
      inAlias = false;
      flags = 0;
      while (*p == ' ' || *p == ',') ++p;
    } else {
      char* target = inAlias ? alias : name;
      size_t& length = inAlias ? aliasLength : nameLength;
      if (length >= kNameBytes - 1) return kTemplateError;
      target[length++] = c;
      ++p;
    }
  }
  return finalOrMulti > 1 ? kTemplateError : 0;
}

int32_t Args_Match(ArgsResult* r) {
  Matcher matcher(r);
  return matcher.Run();
}

void Args_DumpTo(ArgsResult* r, void (*emit)(const char* text, void* data), void* data) {
  static const struct {
    uint16_t bit;
    const char* text;
  } kModifiers[] = {
      {ARG_SWITCH, "/S"}, {ARG_KEYWORD, "/K"}, {ARG_NUMBER, "/N"}, {ARG_TOGGLE, "/T"}, {ARG_ALWAYS, "/A"},
      {ARG_FINAL, "/F"},  {ARG_MULTIPLE, "/M"}, {ARG_BLOCK, "/B"},  {ARG_R, "/R"},
  };
  emit("---------- Argument List --------\n", data);
  for (ArgItem* item = FirstItem(r); item != nullptr; item = NextItem(item)) {
    if (item->index >= r->slotCount) continue;
    const intptr_t slot = r->array[item->index];
    const auto* texts = reinterpret_cast<const char* const*>(slot);
    const bool isMulti = (item->flags & ARG_MULTIPLE) != 0;
    if (isMulti ? (texts == nullptr || texts[0] == nullptr) : slot == 0) continue;
    emit(item->name, data);
    if (item->alias[0] != '\0') {
      emit("=", data);
      emit(item->alias, data);
    }
    for (const auto& modifier : kModifiers) {
      if ((item->flags & modifier.bit) != 0) emit(modifier.text, data);
    }
    emit(" [", data);
    if (isMulti) {
      for (int32_t i = 0; i < kMultiTexts && texts[i] != nullptr; ++i) {
        emit("{", data);
        emit(texts[i], data);
        emit(i + 1 < kMultiTexts && texts[i + 1] != nullptr ? "}, " : "}", data);
      }
    } else if ((item->flags & (ARG_SWITCH | ARG_TOGGLE)) != 0) {
      emit("TRUE", data);
    } else if ((item->flags & ARG_NUMBER) != 0) {
      char number[16];
      Str_NPrintf(number, sizeof number, "%d", *reinterpret_cast<const int32_t*>(slot));
      emit(number, data);
    } else {
      emit(reinterpret_cast<const char*>(slot), data);
    }
    emit("]\n", data);
  }
  emit("\n", data);
}

void Args_Dump(ArgsResult* r) { Args_DumpTo(r, EmitToConsole, nullptr); }

ArgsResult* Args_Read(ArgsResult* r) {
  if (r == nullptr || r->input == nullptr) return r;
  if (Args_ParseTemplate(r) != 0) return Fail(r);
  const char* p = SkipBlanks(r->input);
  if (p[0] == '?' && p[1] == '?') return Fail(r);
  bool wantTemplate = false;
  if (*p == '{') {
    ++p;
    if (*p == '\0' || IsBlank(*p)) r->flags |= ARGS_DUMP;
    for (; *p != '\0' && !IsBlank(*p); ++p) {
      switch (*p) {
        case '^':
        case '!':
          r->flags |= ARGS_DUMP;
          break;
        case '*':
          wantTemplate = true;
          break;
        case ',':
        case '}':
          break;
        case '?':
          // Printed as a text: the '%' of the key list would otherwise start a directive.
          PrintOut(r, "%s", "Keys: {?,%,^,!,*}\n");
          break;
        default:
          PrintError(r, "Unknown Key '%lc'\n", static_cast<int>(static_cast<unsigned char>(*p)));
          break;
      }
    }
    p = SkipBlanks(p);
  }
  if (wantTemplate) {
    PrintOut(r, "%s\n", r->templ);
    return Fail(r);
  }
  if (*p == '?') {
    PrintOut(r, "%s:", r->templ);
    return Fail(r);
  }
  r->input = const_cast<char*>(p);
  if (Args_Match(r) != 0) return Fail(r);
  if ((r->flags & ARGS_DUMP) != 0) Args_Dump(r);
  return r;
}

void Sys_CommandLine(char* buffer, size_t size) {
  if (size == 0) return;
  Str_Unescape(Plat_GetCommandLine(), buffer, size, 0, '*');
}

ArgsResult* Args_ReadCommandLine(const char* templ, intptr_t* array, size_t arrayBytes) {
  ArgsResult* r = Args_Alloc(templ, array, arrayBytes);
  if (r == nullptr) return nullptr;
  Sys_CommandLine(r->input, kCommandLineChars + 1);
  // The program name: to the closing quote when it is quoted, else to the first blank.
  char* p = r->input;
  if (*p == '"') {
    char* close = std::strchr(p + 1, '"');
    p = close != nullptr ? close + 1 : p + std::strlen(p);
  } else {
    char* blank = std::strchr(p, ' ');
    p = blank != nullptr ? blank : p + std::strlen(p);
  }
  r->input = p;
  return Args_Read(r);
}

ArgsResult* Args_ReadString(const char* text, const char* templ, intptr_t* array, size_t arrayBytes) {
  ArgsResult* r = Args_Alloc(templ, array, arrayBytes);
  if (r == nullptr) return nullptr;
  r->flags |= ARGS_QUIET;
  Str_Unescape(text, r->input, kStringChars + 1, 0, '*');
  return Args_Read(r);
}

void Args_Free(ArgsResult* r) {
  if (r != nullptr) Pool_Delete(r->pool);
}

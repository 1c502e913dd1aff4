// pattern_scanner.cpp — the chunked pattern scanner and its three fixed set-ups.
//
// The scanner never looks further ahead than one chunk: whatever follows a match, and the last
// characters of a chunk without a match, go back to the reader and are read again as the start of
// the next chunk. A pattern that straddles two chunks is therefore found in the second, and the
// blank kept in front of every chunk stands in for the character before it, which end patterns
// such as "[!\]'" need.
#include "pattern_scanner.h"

#include <array>
#include <cassert>
#include <cstring>

#include "base/allocator.h"
#include "base/charclass.h"
#include "base/patternparse.h"

namespace parser_html_ns {

namespace {

// The protected stretches of script code: HTML comment markers, line comments, block comments and
// single- and double-quoted strings. A string starts at a quote behind any character but a
// backslash, and ends at such a quote or, when it is never closed, at the end of its line.
constexpr const char* kCommentStart = "<[-!]-";
constexpr const char* kCommentEnd = "-->";
constexpr const char* kLineCommentStart = "//";
constexpr const char* kLineCommentEnd = "\n";
constexpr const char* kBlockCommentStart = "/[*]";
constexpr const char* kBlockCommentEnd = "[*]/";
constexpr const char* kSingleQuoteStart = "[!\\]'";
constexpr const char* kSingleQuoteEnd = "[!\\]';[\n]";
constexpr const char* kDoubleQuoteStart = "[!\\]\"";
constexpr const char* kDoubleQuoteEnd = "[!\\]\";[\n]";

}  // namespace

T_PatternScanner::T_PatternScanner(T_CharInput* input)
    : active_(-1),
      hasResult_(false),
      input_(input),
      terminator_(nullptr),
      stop_(true),
      trimLeading_(false),
      trimTrailing_(false),
      chunkLength_(0),
      atEnd_(false) {
  assert(input != nullptr && "a scanner needs an input");
  for (Pair& p : pairs_) p = Pair{nullptr, nullptr};
  chunk_[0] = ' ';
  chunk_[1] = '\0';
}

void T_PatternScanner::SetPair(int32_t index, const char* start, const char* end) {
  assert(index >= 0 && index < kPairs && "pair index out of range");
  assert((start == nullptr || end != nullptr) && "a protected stretch needs an end list");
  pairs_[index] = Pair{start, end};
  pairStarts_[index] = Compile(start);
  pairEnds_[index] = Compile(start != nullptr ? end : nullptr);
}

void T_PatternScanner::SetTerminator(const char* list) {
  terminator_ = list;
  terminatorList_ = Compile(list);
  // The characters an alternative matches: a class "[...]" stands for one.
  int32_t longest = 0;
  int32_t length = 0;
  bool inClass = false;
  for (const char* p = list != nullptr ? list : ""; ; ++p) {
    if (*p == ';' || *p == 0) {
      if (length > longest) longest = length;
      length = 0;
      if (*p == 0) break;
      continue;
    }
    if (inClass) {
      inClass = *p != ']';
      continue;
    }
    inClass = *p == '[';
    ++length;
  }
  keep_ = longest - 1 > kKeep ? (longest - 1 < kChunk - 1 ? longest - 1 : kChunk - 1) : kKeep;
}

void T_PatternScanner::SetTrim(bool leading, bool trailing) {
  trimLeading_ = leading;
  trimTrailing_ = trailing;
}

void T_PatternScanner::Run() {
  stop_ = false;
  while (Step()) {
  }
  if (trimTrailing_) {
    size_t n = result_.size();
    while (n > 0 && result_[n - 1] == ' ') --n;
    result_.resize(n);
  }
  if (trimLeading_) {
    size_t n = 0;
    while (n < result_.size() && result_[n] == ' ') ++n;
    result_.erase(0, n);
  }
}

PString T_PatternScanner::TakeResult() {
  PString text(DefaultAllocator, hasResult_ ? result_.c_str() : nullptr);
  result_.clear();
  hasResult_ = false;
  return text;
}

bool T_PatternScanner::Step() {
  // Nothing stops a run here but what the reader treats apart itself; those come through Get.
  static constexpr std::array<uint8_t, 256> kNoStops{};
  chunkLength_ = 0;
  while (chunkLength_ < kChunk) {
    const int32_t n = input_->ReadRun(chunk_ + 1 + chunkLength_, kChunk - chunkLength_, kNoStops.data());
    if (n > 0) {
      chunkLength_ += n;
      continue;
    }
    if (input_->IsEnd()) {
      atEnd_ = true;
      break;
    }
    char c = input_->Get();
    // A NUL byte of the page cannot live in a text; it is the only character not taken over.
    if (c == '\0') continue;
    chunk_[1 + chunkLength_++] = c;
  }
  chunk_[1 + chunkLength_] = '\0';
  if (chunkLength_ == 0) return false;
  // The chunk folded once, for the probes of every alternative tried on it.
  for (int32_t i = 0; i <= chunkLength_; ++i) folded_[i] = Latin1_FoldLower[static_cast<unsigned char>(chunk_[i])];

  if (active_ < 0) FindFirst();
  else FindEnd();
  return !stop_;
}

void T_PatternScanner::FindFirst() {
  Match terminator{0, 0};
  const bool haveTerminator =
      terminator_ != nullptr && FindListAnyhow(terminatorList_, 0, chunkLength_ - 1, &terminator);

  Match best{0, 0};
  int32_t bestPair = -1;
  if (!(haveTerminator && terminator.pos == 0)) {
    // Each pair must start strictly before the best so far, so ties go to the lower pair.
    int32_t limit = haveTerminator ? terminator.pos : chunkLength_;
    for (int32_t p = 0; p < kPairs && limit > 0; ++p) {
      if (pairs_[p].start == nullptr) continue;
      Match m{0, 0};
      if (!FindListAnyhow(pairStarts_[p], 0, limit - 1, &m)) continue;
      best = m;
      bestPair = p;
      limit = m.pos;
    }
  }

  if (bestPair >= 0) {
    Append(best.end);
    PushBackFrom(best.end);
    active_ = bestPair;
  } else if (!haveTerminator) {
    KeepTail();
  } else {
    Append(terminator.pos);
    PushBackFrom(terminator.pos);
    stop_ = true;
  }
}

void T_PatternScanner::FindEnd() {
  Match m{0, 0};
  if (FindListAnyhow(pairEnds_[active_], -1, chunkLength_ - 1, &m)) {
    const int32_t end = m.end > 0 ? m.end : 0;
    Append(end);
    PushBackFrom(end);
    active_ = -1;
  } else {
    KeepTail();
  }
}

void T_PatternScanner::KeepTail() {
  if (atEnd_) {
    Append(chunkLength_);
    return;
  }
  // The kept characters may begin a pattern that the next chunk completes; a backslash in front
  // of them is kept too, so that an escaped quote is still seen as escaped.
  int32_t cut = chunkLength_ - keep_;
  if (cut < 0) cut = 0;
  if (cut > 0 && chunk_[cut] == '\\') --cut;  // chunk_[cut] is the character at chunk index cut - 1
  Append(cut);
  PushBackFrom(cut);
}

void T_PatternScanner::Append(int32_t n) {
  assert(n >= 0 && n <= chunkLength_ && "append beyond the chunk");
  result_.append(chunk_ + 1, static_cast<size_t>(n));
  hasResult_ = true;
}

void T_PatternScanner::PushBackFrom(int32_t from) {
  for (int32_t i = chunkLength_ - 1; i >= from; --i) input_->Unget(chunk_[1 + i]);
}

bool T_PatternScanner::FindList(const char* list, int32_t first, int32_t last, Match* found) const {
  const char* chunkStart = chunk_ + 1;
  const char* alt = list;
  while (true) {
    const char* altEnd = std::strchr(alt, ';');
    const size_t fullLength = altEnd != nullptr ? static_cast<size_t>(altEnd - alt) : std::strlen(alt);
    const size_t length = fullLength < static_cast<size_t>(kAlternativeMax) ? fullLength : kAlternativeMax;
    // An empty alternative would match everywhere without consuming anything; it stands for
    // nothing.
    if (length > 0) {
      char pattern[kAlternativeMax + 1];
      std::memcpy(pattern, alt, length);
      pattern[length] = '\0';
      for (int32_t pos = first; pos <= last; ++pos) {
        const char* matchEnd = nullptr;
        if (Pattern_Parse(pattern, chunkStart + pos, &matchEnd, PATTERN_PARSE_PREFIX)) {
          found->pos = pos;
          found->end = static_cast<int32_t>(matchEnd - chunkStart);
          return true;
        }
      }
    }
    if (altEnd == nullptr) return false;
    alt = altEnd + 1;
  }
}

// Splits the list as FindList does and keeps its alternatives with their probes. A list with more
// alternatives than are left is kept as written (count -1) and matched by FindList.
T_PatternScanner::CompiledList T_PatternScanner::Compile(const char* list) {
  CompiledList compiled;
  compiled.list = list;
  compiled.first = alternativeCount_;
  if (list == nullptr) return compiled;
  const char* alt = list;
  while (true) {
    const char* altEnd = std::strchr(alt, ';');
    const size_t fullLength = altEnd != nullptr ? static_cast<size_t>(altEnd - alt) : std::strlen(alt);
    const size_t length = fullLength < static_cast<size_t>(kAlternativeMax) ? fullLength : kAlternativeMax;
    if (length > 0) {
      if (alternativeCount_ == kCompiledMax) {
        alternativeCount_ = compiled.first;
        compiled.count = -1;
        return compiled;
      }
      Alternative& a = alternatives_[alternativeCount_++];
      std::memcpy(a.pattern, alt, length);
      a.pattern[length] = '\0';
      a.probe = -1;
      a.folded = 0;
      // The first plain character of the part in front of any '*' (a class of one character, such
      // as "[*]", is one too). The items in front of it take one character each. A class that is
      // not closed makes the pattern match nothing, so its probe cannot matter.
      int32_t index = 0;
      for (const char* p = a.pattern; *p != '\0' && *p != '*'; ++index) {
        if (*p == '[') {
          if (p[1] != '\0' && p[1] != '!' && p[1] != '^' && p[2] == ']') {
            a.probe = index;
            a.folded = Latin1_FoldLower[static_cast<unsigned char>(p[1])];
            break;
          }
          const char* q = p + 1;
          if (*q == '!' || *q == '^') ++q;
          bool firstMember = true;
          while (*q != '\0' && (*q != ']' || firstMember)) {
            firstMember = false;
            ++q;
            if (q[0] == '-' && q[1] != ']' && q[1] != '\0') q += 2;
          }
          if (*q == '\0') break;
          p = q + 1;
          continue;
        }
        if (*p != '?') {
          a.probe = index;
          a.folded = Latin1_FoldLower[static_cast<unsigned char>(*p)];
          break;
        }
        ++p;
      }
      ++compiled.count;
    }
    if (altEnd == nullptr) return compiled;
    alt = altEnd + 1;
  }
}

bool T_PatternScanner::FindListAnyhow(const CompiledList& list, int32_t first, int32_t last, Match* found) const {
  if (list.count < 0) return FindList(list.list, first, last, found);
  return FindCompiled(list, first, last, found);
}

// As FindList, with each alternative tried only where the text holds its probe character.
bool T_PatternScanner::FindCompiled(const CompiledList& list, int32_t first, int32_t last, Match* found) const {
  const char* chunkStart = chunk_ + 1;
  for (int32_t i = list.first; i < list.first + list.count; ++i) {
    const Alternative& a = alternatives_[i];
    if (a.probe >= 0) {
      // Only the places that hold the probe are tried, found with memchr in the folded chunk
      // (whose index 0 is the blank in front); behind the chunk's end no pattern that long fits.
      const int32_t end = last < chunkLength_ - 1 - a.probe ? last : chunkLength_ - 1 - a.probe;
      const unsigned char* probes = folded_ + 1 + a.probe;
      for (int32_t pos = first; pos <= end; ++pos) {
        const void* hit = std::memchr(probes + pos, a.folded, static_cast<size_t>(end - pos + 1));
        if (hit == nullptr) break;
        pos = static_cast<int32_t>(static_cast<const unsigned char*>(hit) - probes);
        const char* matchEnd = nullptr;
        if (Pattern_Parse(a.pattern, chunkStart + pos, &matchEnd, PATTERN_PARSE_PREFIX)) {
          found->pos = pos;
          found->end = static_cast<int32_t>(matchEnd - chunkStart);
          return true;
        }
      }
      continue;
    }
    for (int32_t pos = first; pos <= last; ++pos) {
      const char* matchEnd = nullptr;
      if (Pattern_Parse(a.pattern, chunkStart + pos, &matchEnd, PATTERN_PARSE_PREFIX)) {
        found->pos = pos;
        found->end = static_cast<int32_t>(matchEnd - chunkStart);
        return true;
      }
    }
  }
  return false;
}

PString ScanScriptStrings(T_CharInput* input) {
  T_PatternScanner scanner(input);
  scanner.Run();
  return scanner.TakeResult();
}

PString FindScriptEndAt(T_CharInput* input, const char* terminator) {
  input->SetDecodeEntities(false);
  T_PatternScanner scanner(input);
  scanner.SetTrim(true, true);
  scanner.SetTerminator(terminator);
  scanner.SetPair(0, kCommentStart, kCommentEnd);
  scanner.SetPair(1, kLineCommentStart, kLineCommentEnd);
  scanner.SetPair(2, kBlockCommentStart, kBlockCommentEnd);
  scanner.SetPair(3, kSingleQuoteStart, kSingleQuoteEnd);
  scanner.SetPair(4, kDoubleQuoteStart, kDoubleQuoteEnd);
  scanner.Run();
  return scanner.TakeResult();
}

PString FindElementEnd(T_CharInput* input) { return FindElementEndAt(input, "</"); }

PString FindElementEndAt(T_CharInput* input, const char* terminator) {
  input->SetDecodeEntities(false);
  T_PatternScanner scanner(input);
  scanner.SetTrim(true, true);
  scanner.SetTerminator(terminator);
  scanner.SetPair(0, kCommentStart, kCommentEnd);
  scanner.Run();
  return scanner.TakeResult();
}

}  // namespace parser_html_ns

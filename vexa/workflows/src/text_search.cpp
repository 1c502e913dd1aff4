// text_search.cpp — T_TextSearch: patterns, options, filters, and the steps of a run.
#include "workflows/text_search.h"

#include "base/scan.h"
#include "base/str.h"
#include "symstream/sym_block.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockPtr;

// Searches a project part by part for a text or a symbol block, one stop per call. Begin checks
// the position and the pattern and sets the file counter; Step then tests the current part and,
// without a match there, moves on through Advance. A true from Step can therefore mean a mere
// move: found_ and foundSimilar_ tell whether the part matches. A negative filesLeft_ marks a run
// that is over or could not start. The state and the text are read through one texter, whose
// language is switched between the two reads.
T_TextSearch::T_TextSearch()
    : patternText_(DefaultAllocator, ""), textLanguage_(DefaultAllocator, ""), stateLanguage_(DefaultAllocator, "") {
  SetSkipEmptyFiles(true);
  ResetFilters();
}

T_TextSearch::~T_TextSearch() = default;

void T_TextSearch::ResetFilters() {
  exactStateFilter_ = -1;
  stateFilter_ = -1;
  exactExcludedState_ = -1;
  excludedState_ = -1;
  found_ = false;
  foundSimilar_ = false;
  all_ = false;
  begin_ = false;
  textPart_ = false;
  case_ = false;
}

// Both blocks are dropped and the text takes over, since Step prefers the text whenever
// hasPatternText_ is set. An empty text still counts as a pattern; TextStep treats it specially.
void T_TextSearch::SetPattern(const char* text) {
  patternText_.Assign(text != nullptr ? text : "");
  hasPatternText_ = true;
  exactPattern_ = T_SymBlockPtr();
  normalisedPattern_ = T_SymBlockPtr();
}

// The normalised block is left as it is, so that BlockStep can look for both forms.
// NormalisePattern derives it from this block and has to be called afterwards.
void T_TextSearch::SetPatternBlock(T_SymBlockPtr block) {
  exactPattern_ = std::move(block);
  hasPatternText_ = false;
}

void T_TextSearch::SetNormalisedPattern(T_SymBlockPtr block) {
  normalisedPattern_ = std::move(block);
  hasPatternText_ = false;
}

void T_TextSearch::NormalisePattern() {
  if (!exactPattern_) return;
  // Normalise changes its block in place, so it works on a clone and the exact pattern stays
  // usable for the exact comparison.
  T_SymBlockPtr copy = exactPattern_->Clone();
  if (!copy) return;
  T_SymBlock::Normalise(*copy, true);
  normalisedPattern_ = std::move(copy);
}

bool T_TextSearch::SetOptions(const char* options) {
  all_ = false;
  begin_ = false;
  textPart_ = false;
  case_ = false;
  const char* text = options != nullptr ? options : "";
  if (Str_Find(text, "all") != nullptr) all_ = true;
  if (Str_Find(text, "begin") != nullptr) begin_ = true;
  if (Str_Find(text, "case") != nullptr) case_ = true;
  // Tested last so that it wins over the others: "all begin textpart" ends with textPart_ set and
  // all_ and begin_ false.
  if (Str_Find(text, "textpart") != nullptr) {
    textPart_ = true;
    all_ = false;
    begin_ = false;
  }
  return true;
}

bool T_TextSearch::SetStateFilter(const char* text) {
  exactStateFilter_ = -1;
  stateFilter_ = -1;
  if (text != nullptr && text[0] != '\0') {
    const int32_t value = static_cast<int32_t>(Str_ToInt(text));
    exactStateFilter_ = value;
    stateFilter_ = value;
  }
  return true;
}

void T_TextSearch::SetStartOffset(int32_t position) {
  // An unchanged position keeps the match flags, so the next text step goes on behind the match. A
  // new position clears them, and the search starts at that position itself.
  if (position == matchPosition_) return;
  matchPosition_ = position;
  found_ = false;
  foundSimilar_ = false;
}

void T_TextSearch::AttachOnce(T_Application* owner) {
  if (!IsAttached()) Attach(owner);
}

void T_TextSearch::AttachAt(T_Application* owner, T_TextCursor& other) {
  AttachOnce(owner);
  if (!IsAttached()) return;
  if (other.IsFileValid()) SelectFile(other.FileIndex());
  if (other.IsPartValid()) SelectPart(other.PartIndex());
}

// ---------------------------------------------------------------------------------------------
// A run
// ---------------------------------------------------------------------------------------------

bool T_TextSearch::Begin() {
  found_ = false;
  foundSimilar_ = false;
  filesToSearch_ = 0;
  filesLeft_ = 0;
  matchPosition_ = 0;
  bool ready = true;
  if (begin_ && !First()) ready = false;
  if (ready && all_) {
    const int32_t files = NumOfFiles();
    if (files < 0) {
      ready = false;
    } else {
      // Counts the current file too: with 5 files and file 2 current, 3 are left, namely 2, 3 and
      // 4.
      filesToSearch_ = files - FileIndex();
    }
  }
  if (ready) {
    filesLeft_ = filesToSearch_;
    startFile_ = FileIndex();
    const bool hasPattern = hasPatternText_ || exactPattern_ || normalisedPattern_;
    ready = IsFileValid() && IsPartValid() && filesLeft_ >= 0 && hasPattern;
  }
  // Makes each following Step return false until a Begin succeeds.
  if (!ready) filesLeft_ = -1;
  return ready;
}

bool T_TextSearch::Step() {
  if (filesLeft_ < 0) return false;
  if (hasPatternText_) return TextStep();
  if (exactPattern_ || normalisedPattern_) return BlockStep();
  return false;
}

// Leaves the texter in the state language, so callers set textLanguage_ again before they read
// text.
int32_t T_TextSearch::ReadState() {
  texter().SetLanguage(stateLanguage_.text());
  return texter().ReadCondition();
}

// A match of a whole part lies at 0. Moving there clears foundSimilar_, so callers set their flags
// after this call, not before.
void T_TextSearch::MatchAtStart() {
  if (matchPosition_ != 0) {
    matchPosition_ = 0;
    foundSimilar_ = false;
  }
}

bool T_TextSearch::TextStep() {
  if (!IsPartValid()) return Advance();
  const int32_t state = ReadState();
  // With the reset value -1 this also passes over parts whose state cannot be read, because
  // ReadCondition answers -1 for them.
  if (state == excludedState_) return Advance();
  if (stateFilter_ != -1 && stateFilter_ != state) return Advance();
  const char* pattern = patternText_.text() != nullptr ? patternText_.text() : "";
  if (pattern[0] != '\0') {
    texter().SetLanguage(textLanguage_.text());
    // After a match at 5 the search resumes at 6; otherwise the same occurrence would be returned
    // forever.
    const int32_t position = texter().Find(case_, pattern, found_ ? matchPosition_ + 1 : matchPosition_);
    if (position < 0) return Advance();
    if (position != matchPosition_) {
      matchPosition_ = position;
      foundSimilar_ = false;
    }
    found_ = true;
    return true;
  }
  // An empty pattern matches a part once as a whole, so the next step leaves the part.
  if (found_) return Advance();
  // Without a state filter an empty pattern finds parts with empty text, for which the texter
  // answers 0. With a filter the state alone decides.
  if (stateFilter_ == -1) {
    texter().SetLanguage(textLanguage_.text());
    if (texter().FindNoCase("", 0) != 0) return Advance();
  }
  MatchAtStart();
  found_ = true;
  return true;
}

bool T_TextSearch::BlockStep() {
  // A block is compared with the whole part, so a part that matched in either form has nothing
  // more to offer.
  if (found_ || foundSimilar_ || !IsPartValid()) return Advance();
  const int32_t state = ReadState();
  T_SymBlockPtr text;
  if (state != exactExcludedState_ && (exactStateFilter_ == -1 || exactStateFilter_ == state)) {
    texter().SetLanguage(textLanguage_.text());
    text = texter().NewSymBlock();
    if (exactPattern_ && T_SymBlock::Equals(text.get(), exactPattern_.get())) {
      MatchAtStart();
      found_ = true;
      foundSimilar_ = true;
    }
  }
  if (!foundSimilar_ && state != excludedState_ && (stateFilter_ == -1 || stateFilter_ == state) &&
      normalisedPattern_) {
    if (!text) {
      texter().SetLanguage(textLanguage_.text());
      text = texter().NewSymBlock();
    }
    // Changes the text in place, which is possible only because the exact comparison is already
    // done.
    T_SymBlock::Normalise(*text, true);
    if (T_SymBlock::Equals(text.get(), normalisedPattern_.get())) {
      MatchAtStart();
      foundSimilar_ = true;
    }
  }
  if (found_ || foundSimilar_) return true;
  return Advance();
}

bool T_TextSearch::Advance() {
  found_ = false;
  // -1 marks a part not matched yet. A block match has put the position to 0, so its foundSimilar_
  // is cleared here.
  if (matchPosition_ != -1) {
    matchPosition_ = -1;
    foundSimilar_ = false;
  }
  bool moved = false;
  if (IsLastPart()) {
    const int32_t n = filesLeft_;
    filesLeft_ = n - 1;
    if (n == 1) return false;
    moved = Next();
  } else if (textPart_) {
    filesLeft_ = -1;
    return false;
  } else {
    moved = NextPart();
  }
  if (!moved) filesLeft_ = -1;
  return moved;
}

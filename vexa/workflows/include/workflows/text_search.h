// text_search.h — T_TextSearch, the search engine behind the find, replace, replace-identical and
// speculative commands of the text entry view.
//
// A search is a text cursor that walks the project's parts and stops on those that match, under a
// filter on the part's state in one language and within a scope: the current part ("textpart"),
// the rest of the current file (no option), or the rest of the project ("all"), starting at the
// current part or at the project's first part ("begin"). The pattern is a text searched for inside
// each part's text in one language, or a symbol block compared with each part's whole text,
// exactly and after normalisation. Exactly one kind of pattern is active at a time.
//
// A run: attach, set patterns, options, filters and languages, Begin, then Step until it answers
// false; after each true step the caller reads Found (and FoundSimilar) and, for a text pattern,
// MatchPosition and MatchLength, in characters as the editor counts them. Failures end the run with false and files left -1; nothing is shown.
#ifndef VEXA_WORKFLOWS_TEXT_SEARCH_H
#define VEXA_WORKFLOWS_TEXT_SEARCH_H

#include <cstdint>

#include "base/pstring.h"
#include "symstream/sym_forward.h"
#include "workflows/text_cursor.h"
#include "workflows/texter.h"

class T_TextSearch : public T_TextCursor {
 public:
  T_TextSearch();
  ~T_TextSearch();

  /// State fields to -1; found, found similar and the four options off.
  void ResetFilters();
  /// The text pattern (null counts as empty); the block patterns go.
  void SetPattern(const char* text);
  /// Takes the block over as the exact pattern; the text pattern goes.
  void SetPatternBlock(parser_sym_ns::T_SymBlockPtr block);
  /// Takes the block over as the normalised pattern; the text pattern goes.
  void SetNormalisedPattern(parser_sym_ns::T_SymBlockPtr block);
  /// A copy of the exact pattern, normalised with lower case, becomes the normalised pattern.
  void NormalisePattern();
  /// The options "all", "begin", "textpart" (which switches "all" and "begin" off) and "case",
  /// each found anywhere in the text. Always true.
  bool SetOptions(const char* options);
  /// Both state filters -1, or both the number the text reads as when it is not empty.
  bool SetStateFilter(const char* text);
  /// A new start position in the current part (found and found similar go off when it changes).
  void SetStartOffset(int32_t position);
  void SetTextLanguage(const char* id) { textLanguage_.Assign(id != nullptr ? id : ""); }
  void SetStateLanguage(const char* id) { stateLanguage_.Assign(id != nullptr ? id : ""); }
  void SetExcludedState(int32_t state) { excludedState_ = state; }
  void SetExactExcludedState(int32_t state) { exactExcludedState_ = state; }
  void SetExactStateFilter(int32_t state) { exactStateFilter_ = state; }

  /// Attaches to the owner's project unless the file list is open already.
  void AttachOnce(T_Application* owner);
  /// AttachOnce, then stands where the other cursor stands.
  void AttachAt(T_Application* owner, T_TextCursor& other);

  bool Begin();
  bool Step();
  /// The advance of a step on its own.
  bool Advance();

  bool HasTextPattern() const { return hasPatternText_; }
  /// The pattern text; the empty text while a block pattern is active.
  const char* PatternText() const {
    return hasPatternText_ && patternText_.text() != nullptr ? patternText_.text() : "";
  }
  bool BlockPatternReady() const { return true; }
  bool Found() const { return found_; }
  bool FoundSimilar() const { return foundSimilar_; }
  int32_t MatchPosition() const { return matchPosition_; }
  /// The characters a match of the text pattern takes (a protected piece is one), as the editor
  /// selects them.
  int32_t MatchLength() const { return T_Texter::CharacterCount(PatternText()); }
  int32_t FilesToSearch() const { return filesToSearch_; }
  int32_t FilesLeft() const { return filesLeft_; }
  void SetFilesLeft(int32_t n) { filesLeft_ = n; }
  int32_t StartFile() const { return startFile_; }
  bool OptionAll() const { return all_; }
  bool OptionBegin() const { return begin_; }
  bool OptionTextPart() const { return textPart_; }
  bool OptionCase() const { return case_; }
  int32_t StateFilter() const { return stateFilter_; }

 private:
  bool TextStep();
  bool BlockStep();
  int32_t ReadState();
  /// A match at position 0.
  void MatchAtStart();

  int32_t filesToSearch_ = -1;
  int32_t filesLeft_ = -1;
  int32_t matchPosition_ = 0;
  int32_t startFile_ = 0;
  bool all_ = false;
  bool begin_ = false;
  bool textPart_ = false;
  bool case_ = false;
  bool found_ = false;
  bool foundSimilar_ = false;
  bool hasPatternText_ = true;
  PString patternText_;
  PString textLanguage_;
  PString stateLanguage_;
  int32_t exactStateFilter_ = -1;
  int32_t stateFilter_ = -1;
  int32_t exactExcludedState_ = -1;
  int32_t excludedState_ = -1;
  parser_sym_ns::T_SymBlockPtr exactPattern_;
  parser_sym_ns::T_SymBlockPtr normalisedPattern_;
};

#endif  // VEXA_WORKFLOWS_TEXT_SEARCH_H

// pattern_scanner.h — takes page content over whole, up to a terminator pattern.
//
// Script files, the bodies of script and style elements and the code of server blocks are not
// tokenised: a pattern scanner copies characters from the character reader until a terminator
// pattern comes, stepping over protected stretches (comments, string literals) in which the
// terminator does not count. It reads the input in chunks of 22 characters and searches each chunk
// for pattern lists: alternatives separated by ';', each a wildcard pattern of the base library's
// one-pattern matcher (base/patternparse.h) used in prefix mode and without regard to case.
//
// Within a chunk a list is found alternative by alternative: the first alternative that matches
// anywhere wins, at its earliest position. What follows a match is given back to the reader, so
// the terminator itself is left to be read next.
#ifndef PLUGINS_MARKUPSTORE_PARSER_PATTERN_SCANNER_H
#define PLUGINS_MARKUPSTORE_PARSER_PATTERN_SCANNER_H

#include <cstdint>
#include <string>

#include "base/pstring.h"
#include "char_reader.h"

namespace parser_html_ns {

class T_PatternScanner {
 public:
  /// Number of protected-stretch pairs.
  static constexpr int32_t kPairs = 8;
  /// Characters read into one chunk.
  static constexpr int32_t kChunk = 22;
  /// Characters carried over to the next chunk when a chunk holds no match, so that a pattern
  /// spread over two chunks is still found (one more when a backslash precedes them); more when a
  /// terminator is longer ("</jsp:declaration"), so that it is found wherever a chunk cuts it.
  static constexpr int32_t kKeep = 8;
  /// Longest alternative of a pattern list; a longer one is cut to this length.
  static constexpr int32_t kAlternativeMax = 31;

  /// A scanner over the input (not owned) without pairs, terminator or trimming.
  explicit T_PatternScanner(T_CharInput* input);
  T_PatternScanner(const T_PatternScanner&) = delete;
  T_PatternScanner& operator=(const T_PatternScanner&) = delete;

  /// Protected stretch `index` (0 to 7): from a match of the start list to a match of the end
  /// list. The lists are not copied: they must outlive the scanner. A null start list removes the
  /// pair. Alternatives must not be empty.
  void SetPair(int32_t index, const char* start, const char* end);
  /// Where copying stops (not copied; null: copy to the end of the input).
  void SetTerminator(const char* list);
  /// Removal of leading and trailing blanks (' ' only) from the result when the run ends.
  void SetTrim(bool leading, bool trailing);

  /// Copies from the input until the terminator is met outside every protected stretch, or to the
  /// end of the input; the terminator is left in the input. A protected stretch that never ends
  /// runs to the end of the input. Throws what the reader throws.
  void Run();

  /// The text copied so far, handed over (the scanner's copy becomes empty). The string has no
  /// text at all when the scanner read nothing, and an empty text when all it read was trimmed or
  /// lay in front of a terminator at the very start. The reader's NUL characters are not kept.
  PString TakeResult();

 private:
  struct Pair {
    const char* start;
    const char* end;
  };
  struct Match {
    int32_t pos;  // where the match begins, from -1 (the blank in front of the chunk)
    int32_t end;  // position behind the match
  };
  // One alternative of a list, cut and terminated, with a character the text must hold for it
  // to match: the one at `probe` characters from the start of the match, compared folded. Only
  // places that hold it are handed to the matcher. A probe of -1 filters nothing.
  struct Alternative {
    char pattern[kAlternativeMax + 1];
    int32_t probe;
    unsigned char folded;
  };
  // The alternatives of one list, in list order, in alternatives_[first .. first + count).
  struct CompiledList {
    const char* list = nullptr;
    int32_t first = 0;
    int32_t count = 0;
  };
  // Alternatives kept for all lists of a scanner; a list beyond them is matched as written.
  static constexpr int32_t kCompiledMax = 24;

  bool Step();
  void FindFirst();
  void FindEnd();
  void KeepTail();
  void Append(int32_t n);
  void PushBackFrom(int32_t from);
  // Finds a list at the positions first .. last (both inclusive, relative to the chunk).
  bool FindList(const char* list, int32_t first, int32_t last, Match* found) const;
  bool FindCompiled(const CompiledList& list, int32_t first, int32_t last, Match* found) const;
  bool FindListAnyhow(const CompiledList& list, int32_t first, int32_t last, Match* found) const;
  CompiledList Compile(const char* list);

  Pair pairs_[kPairs];
  CompiledList pairStarts_[kPairs];
  CompiledList pairEnds_[kPairs];
  CompiledList terminatorList_;
  Alternative alternatives_[kCompiledMax];
  int32_t alternativeCount_ = 0;
  int32_t active_;
  std::string result_;  // grows in place; PString appends would copy the whole text each time
  bool hasResult_;
  T_CharInput* input_;
  const char* terminator_;
  int32_t keep_ = kKeep;  // characters carried over (kKeep, or enough for a long terminator)
  bool stop_;
  bool trimLeading_;
  bool trimTrailing_;
  char chunk_[1 + kChunk + 1];  // a blank, the characters read, a terminating zero
  unsigned char folded_[1 + kChunk + 1];  // the blank and the characters read, lower-cased
  int32_t chunkLength_;
  bool atEnd_;
};

/// The whole remaining input as one text, as the reader's Get delivers it (tabs as blanks, line
/// ends as line feeds or blanks by the reader's flags, the source's final line end included).
PString ScanScriptStrings(T_CharInput* input);

/// The content of a script element, as a browser reads it (script_end.cpp): switches the reader's
/// entity decoding off (and leaves it off) and copies up to, not including, the first "</script"
/// (any case) that is followed by a blank, '/', '>' or the end of the input, whatever string or
/// comment of the script it stands in; only inside "<!--" an escaped "<script" makes the next such
/// "</script" its own, and "-->" ends the escape. Without leading and trailing blanks; NUL bytes
/// are not kept. The "</script" is left in the reader. No text at all when nothing was read.
PString FindScriptEnd(T_CharInput* input);

/// The content of an element whose body is server code (such as "</server", "</jsp:scriptlet"):
/// copies up to `terminator` (a pattern list) outside HTML comment markers, // and /* */ comments
/// and quoted strings, without leading and trailing blanks; the terminator is left in the reader.
PString FindScriptEndAt(T_CharInput* input, const char* terminator);

/// Content up to the next "</" outside HTML comments, trimmed at both ends, with entity decoding
/// switched off; the "</" is left in the reader.
PString FindElementEnd(T_CharInput* input);

/// As FindElementEnd, up to `terminator` (a pattern list, such as "</style") in place of any
/// "</": the content of an element that only its own end tag ends.
PString FindElementEndAt(T_CharInput* input, const char* terminator);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_PATTERN_SCANNER_H

// typed_translation.h — a text part translated the way a translator types it in the translation
// editor: every run of text between markers, line breaks and protected pieces selected and typed
// over with its pseudo-translation, everything else left where it was read.
//
// The headless test of page "Texteingabe" and the tool of the on-screen test plan their keys from
// the same runs, so both type the same translation.
#ifndef VEXA_APP_TESTS_SUPPORT_TYPED_TRANSLATION_H
#define VEXA_APP_TESTS_SUPPORT_TYPED_TRANSLATION_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "symstream/sym_block.h"

/// A run of text the translator types over: its first cell in the editor (every character,
/// marker, line break and protected piece is one cell), its length in cells and its text.
struct TextRun {
  int32_t start = 0;
  int32_t length = 0;
  std::string text;
};

/// Whether the keyboard puts the character into a text: a line feed of a preformatted text is no
/// key's character (Enter makes a line break of the editor's own), so the translator leaves it.
bool Typeable(char c);

/// The runs of typeable characters of a line, each as long as no other cell interrupts it.
std::vector<TextRun> TextRuns(const parser_sym_ns::T_SymBlockBase& line);

/// A text as the translator leaves it: every run of typeable characters pseudo-translated.
std::string TypedTranslation(const std::string& text);

/// A line as the translator sees its order: texts (neighbouring text symbols joined, each passed
/// through `translate`), markers with kind, style and id, line breaks and pieces. Two lines of one
/// shape hold the same markers in the same places. "<no text>" for null.
std::string Shape(const parser_sym_ns::T_SymBlockBase* line,
                  const std::function<std::string(const std::string&)>& translate);
/// The texts as they are.
std::string AsRead(const std::string& text);

#endif  // VEXA_APP_TESTS_SUPPORT_TYPED_TRANSLATION_H

// typed_translation.cpp — the runs a translator types over, the translation typed, and the shape
// of a line.
#include "support/typed_translation.h"

#include "base/pstring.h"
#include "support/pseudo_translation.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace {

using parser_sym_ns::T_Symbol;

// The number of cells a symbol takes in the editor.
int32_t CellsOf(const T_Symbol* symbol) {
  // These counts must match the editor's own cells, since the arrow key steps are planned from
  // them: one per character of text, one for a marker, break or protected piece. Types under
  // default take no cell, so they neither shift a run nor end it.
  switch (symbol->Type()) {
    case parser_sym_ns::SYM_TYPE_TEXT:
      return symbol->Length();
    case parser_sym_ns::SYM_TYPE_MARKUP:
    case parser_sym_ns::SYM_TYPE_BREAK:
    case parser_sym_ns::SYM_TYPE_PROTECTED:
      return 1;
    default:
      return 0;
  }
}

std::string TextOf(const T_Symbol* symbol) {
  const PString text = parser_sym_ns::T_SymText::ToString(symbol);
  // A null text becomes "", as a std::string must not be built from a null pointer.
  return text.text() != nullptr ? text.text() : "";
}

}  // namespace

// Where char is signed, a Windows-1252 byte such as 0xE4 is negative; without the cast umlauts
// would fall below 32 and split runs.
bool Typeable(char c) { return static_cast<unsigned char>(c) >= 32 || c == '\t'; }

std::vector<TextRun> TextRuns(const parser_sym_ns::T_SymBlockBase& line) {
  std::vector<TextRun> runs;
  int32_t cell = 0;
  bool open = false;
  for (int32_t i = 0; i < line.Count(); ++i) {
    const T_Symbol* symbol = line.At(i);
    if (symbol->Type() != parser_sym_ns::SYM_TYPE_TEXT) {
      const int32_t cells = CellsOf(symbol);
      // Only a symbol that takes a cell ends the run, so texts on both sides of a cell-less symbol
      // join into one TextRun.
      if (cells > 0) open = false;
      cell += cells;
      continue;
    }
    for (char c : TextOf(symbol)) {
      if (!Typeable(c)) {
        open = false;
      } else {
        // A text "ab\ncd" from cell 0 gives the runs {0, 2, "ab"} and {3, 2, "cd"}: the line feed
        // ends the first run but still counts as cell 2.
        if (!open) runs.push_back(TextRun{cell, 0, ""});
        ++runs.back().length;
        runs.back().text.push_back(c);
        open = true;
      }
      ++cell;
    }
  }
  return runs;
}

std::string TypedTranslation(const std::string& text) {
  std::string out;
  std::string run;
  for (char c : text) {
    if (Typeable(c)) {
      run.push_back(c);
      continue;
    }
    out += markupstore_testing::Pseudo(run) + c;
    run.clear();
  }
  return out + markupstore_testing::Pseudo(run);
}

std::string Shape(const parser_sym_ns::T_SymBlockBase* line,
                  const std::function<std::string(const std::string&)>& translate) {
  if (line == nullptr) return "<no text>";
  std::string shape;
  std::string text;
  // Called before each non-text entry and once after the loop, so the texts gathered so far stand
  // before it and the last ones are not lost.
  auto flush = [&] {
    if (!text.empty()) shape += "\"" + translate(text) + "\" ";
    text.clear();
  };
  for (int32_t i = 0; i < line->Count(); ++i) {
    const T_Symbol* symbol = line->At(i);
    switch (symbol->Type()) {
      case parser_sym_ns::SYM_TYPE_TEXT:
        text += TextOf(symbol);
        // Goes to the next symbol without a flush, which is how neighbouring texts reach translate
        // as one string.
        continue;
      case parser_sym_ns::SYM_TYPE_MARKUP: {
        int32_t id = 0;
        symbol->GetID(0, &id);
        flush();
        shape += "<" + std::to_string(symbol->Kind()) + "/" + std::to_string(symbol->Style()) + "/" +
                 std::to_string(id) + "> ";
        break;
      }
      case parser_sym_ns::SYM_TYPE_BREAK:
        flush();
        shape += "<br> ";
        break;
      case parser_sym_ns::SYM_TYPE_PROTECTED:
        flush();
        shape += "{" + std::string(symbol->CStr() != nullptr ? symbol->CStr() : "") + "} ";
        break;
      default:
        flush();
        shape += "<type " + std::to_string(symbol->Type()) + "> ";
        break;
    }
  }
  flush();
  return shape;
}

std::string AsRead(const std::string& text) { return text; }

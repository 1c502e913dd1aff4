// editor_test_support.h — an editor state on a canvas of a test host, and readable views of its
// content and layout.
//
// Symbol lines are written as the symbol-stream tests write them ("T:ab,G1:7,N,P:U2192"). The
// layout reads as one string per display line: characters as they are, a blank as ' ', a line
// break as '|', a marker as '<' kind id '>', a piece as '{' its code point in hex '}'.
#ifndef VEXA_EDITOR_TEXT_TESTS_SUPPORT_EDITOR_TEST_SUPPORT_H
#define VEXA_EDITOR_TEXT_TESTS_SUPPORT_EDITOR_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/layout_passes.h"
#include "support/ogs_test_support.h"
#include "sym_test_support.h"

namespace editor_test {

using sym_test::BuildBlock;
using sym_test::Piece;

/// A state on the canvas of a test host (default 400 x 300), fixed metrics by the fixture.
struct EditorScene {
  explicit EditorScene(int width = 400, int height = 300)
      : scene(width, height), state(std::make_unique<T_EditorState>(scene.canvas.get())) {}
  ~EditorScene() { state.reset(); }

  /// New content from a layout, laid out at the given wrapping width (0: the host's width).
  void Set(const std::string& layout, int32_t width = 0) {
    state->SetWidth(width > 0 ? width : scene.host.GetVisibleRect()->GetWidth());
    state->SetContent(BuildBlock(layout));
  }
  /// The content as a layout.
  std::string Content() const {
    return state->content() != nullptr ? sym_test::Describe(*state->content()) : std::string("<none>");
  }
  /// One string per display line.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (T_CharCell& cell : state->cells()) {
      while (int32_t(lines.size()) <= cell.line) lines.emplace_back();
      lines[size_t(cell.line)] += Show(cell);
    }
    return lines;
  }
  std::string Show(const T_CharCell& cell) {
    const parser_sym_ns::T_Symbol* symbol = state->content()->At(cell.symbolIndex);
    switch (symbol->Type()) {
      case parser_sym_ns::SYM_TYPE_MARKUP:
        return "<" + std::to_string(symbol->Kind()) + std::to_string(MarkerIdOf(symbol)) + ">";
      case parser_sym_ns::SYM_TYPE_BREAK:
        return "|";
      case parser_sym_ns::SYM_TYPE_PROTECTED: {
        char hex[16];
        std::snprintf(hex, sizeof hex, "{%X}", unsigned(cell.character));
        return hex;
      }
      default:
        return std::string(1, static_cast<char>(cell.character));
    }
  }
  /// The caret (or anchor) and moving end as "column,line" / "column,line" (active) or
  /// "column,line".
  std::string Caret() const {
    const parser_sym_ns::T_SymRangeBase& r = state->selection();
    std::string s = std::to_string(r.BeginIndex()) + "," + std::to_string(r.BeginOffset());
    if (r.IsActive()) s += "/" + std::to_string(r.EndIndex()) + "," + std::to_string(r.EndOffset());
    return s;
  }
  /// The cells flagged selected, as shown characters.
  std::string Selected() {
    std::string out;
    for (T_CharCell& cell : state->cells())
      if (cell.selected) out += Show(cell);
    return out;
  }
  std::string SelectedText() {
    PString text = state->SelectedText();
    return text.text() != nullptr ? text.text() : "";
  }

  ogs_test::Scene scene;
  std::unique_ptr<T_EditorState> state;
};

/// The fixed-metrics fixture of the editor's tests.
class EditorTest : public ogs_test::OgsTest {};

}  // namespace editor_test

#endif  // VEXA_EDITOR_TEXT_TESTS_SUPPORT_EDITOR_TEST_SUPPORT_H

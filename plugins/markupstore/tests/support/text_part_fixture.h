// text_part_fixture.h — text parts written as short token lists, and lines written as text.
//
// The line, sequence and inline-element tests build rows from tokens ("A" a text, "<b>" a start
// tag, "</b>" an end tag, "<img/>" an empty-element tag, "<!--c-->" a comment), register them as
// text parts of a part table, and compare rows and lines through the same short notation, so a
// table row of a test reads like the page it stands for. Records get ids 1, 2, 3, ... in the order
// they are made, as the page builder gives them.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_TEXT_PART_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_TEXT_PART_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "part_table.h"
#include "support/page_level_fixture.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace parser_sym_ns {

using Tokens = std::vector<std::string>;

class TextPartFixture : public PageLevelFixture {
 protected:
  void SetUp() override {
    PageLevelFixture::SetUp();
    ASSERT_TRUE(parts_.Create(root_, nullptr, "a-1"));
  }
  void TearDown() override {
    parts_.Close();
    PageLevelFixture::TearDown();
  }

  /// A new record for the token (one use), with the next id.
  int32_t Record(const std::string& token) {
    const int32_t id = nextId_++;
    if (token.size() >= 7 && token.compare(0, 4, "<!--") == 0) {
      return NewMarkup(RowComment, nullptr, token.substr(4, token.size() - 7).c_str(), 0, id);
    }
    if (token.size() >= 3 && token.front() == '<' && token.back() == '>') {
      if (token[1] == '/') return NewMarkup(RowEndTag, token.substr(2, token.size() - 3).c_str(), nullptr, 0, id);
      if (token[token.size() - 2] == '/') {
        return NewMarkup(RowEmptyTag, token.substr(1, token.size() - 3).c_str(), nullptr, 0, id);
      }
      return NewMarkup(RowStartTag, token.substr(1, token.size() - 2).c_str(), nullptr, 0, id);
    }
    return NewMarkup(RowText, nullptr, token.c_str(), 0, id);
  }
  /// Records for the tokens (one use each, to be handed to cells).
  Ints Records(const Tokens& tokens) {
    Ints cells;
    for (const std::string& token : tokens) cells.push_back(Record(token));
    return cells;
  }

  /// The token of a record ("?" for type 0 or a record that cannot be read).
  std::string Token(int32_t record) {
    const T_MarkupRef ref(&level_, record);
    switch (ref.RowType()) {
      case RowStartTag:
        return "<" + NameOf(ref.name) + ">";
      case RowEndTag:
        return "</" + NameOf(ref.name) + ">";
      case RowEmptyTag:
        return "<" + NameOf(ref.name) + "/>";
      case RowText:
        return TextOf(ref.text);
      case RowComment:
        return "<!--" + TextOf(ref.text) + "-->";
      default:
        return "?";
    }
  }
  /// The tokens of a row of the matrix.
  Tokens RowTokens(T_SymMatrix* m, int32_t row) {
    Tokens tokens;
    const Rows rows = RowsOf(m);
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return tokens;
    for (int32_t cell : rows[static_cast<size_t>(row)]) tokens.push_back(Token(cell));
    return tokens;
  }

  /// Appends a row of the tokens to the matrix and registers it as a text part (next id); returns
  /// the part's number.
  int32_t AddPart(T_SymMatrix* m, const Tokens& tokens) {
    const int32_t row = m->RowCount();
    const Ints cells = Records(tokens);
    EXPECT_TRUE(m->AppendRow(cells.data(), static_cast<int32_t>(cells.size())));
    multilevel_sym_ns::T_PartRecord record;
    record.row = row;
    record.id = 100 + row;
    return multilevel_sym_ns::AppendPart(parts_, record);
  }

  /// A line written as text: 'a' a text, P a protected piece, <N and N> opening and closing markers,
  /// #N a stand-alone marker, B+ B- I+ I- bold and italic markers, BR a line break; separated by
  /// blanks.
  static std::string LineText(const T_SymBlockBase& line) {
    std::string out;
    for (int32_t i = 0; i < line.Count(); ++i) {
      const T_Symbol* s = line.At(i);
      if (!out.empty()) out += ' ';
      switch (s->Type()) {
        case SYM_TYPE_TEXT:
          out += "'" + Str(T_SymText::ToString(s)) + "'";
          break;
        case SYM_TYPE_PROTECTED:
          out += "P";
          break;
        case SYM_TYPE_BREAK:
          out += "BR";
          break;
        case SYM_TYPE_MARKUP: {
          if (s->Style() == SYM_STYLE_BOLD || s->Style() == SYM_STYLE_ITALIC) {
            out += s->Style() == SYM_STYLE_BOLD ? "B" : "I";
            out += s->Kind() == SYM_KIND_CLOSE ? "-" : "+";
            break;
          }
          int32_t id = 0;
          s->GetID(0, &id);
          if (s->Kind() == SYM_KIND_OPEN) out += "<" + std::to_string(id);
          if (s->Kind() == SYM_KIND_CLOSE) out += std::to_string(id) + ">";
          if (s->Kind() == SYM_KIND_ALONE) out += "#" + std::to_string(id);
          break;
        }
        default:
          out += "?";
          break;
      }
    }
    return out;
  }

  /// A line made from a notation as LineText writes it (texts without blanks; P not allowed).
  static T_SymBlockPtr MakeLine(const std::string& notation) {
    T_SymBlockPtr line = T_SymBlock::Create();
    size_t at = 0;
    while (at < notation.size()) {
      size_t end = notation.find(' ', at);
      if (end == std::string::npos) end = notation.size();
      const std::string item = notation.substr(at, end - at);
      at = end + 1;
      if (item.empty()) continue;
      if (item.front() == '\'') {
        line->Append(NewTextSymbol(item.substr(1, item.size() - 2).c_str(), SYM_NO_LIMIT));
      } else if (item == "BR") {
        line->Append(NewEmptySymbol());
      } else if (item == "B+" || item == "B-") {
        line->Append(NewBoldSymbol(item[1] == '+'));
      } else if (item == "I+" || item == "I-") {
        line->Append(NewItalicSymbol(item[1] == '+'));
      } else if (item.front() == '<') {
        line->Append(NewTagSymbol(SYM_KIND_OPEN, std::stoi(item.substr(1))));
      } else if (item.front() == '#') {
        line->Append(NewTagSymbol(SYM_KIND_ALONE, std::stoi(item.substr(1))));
      } else {
        line->Append(NewTagSymbol(SYM_KIND_CLOSE, std::stoi(item.substr(0, item.size() - 1))));
      }
    }
    return line;
  }

  multilevel_sym_ns::T_PartTable parts_;
  int32_t nextId_ = 1;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_TEXT_PART_FIXTURE_H

// sequence.cpp — the sequence writer and builder: text, bold, italic and line breaks.
//
// Every symbol of a written sequence gives exactly one record, converted or not, so the row keeps
// one cell per symbol and a symbol nobody converts shows as a type-0 record that the page writer
// passes over. Protected pieces are text of the page: they become text records of their own and
// come back from a text record as protected symbols, never joined into a text run.
#include "sequence.h"

#include "base/pstring.h"
#include "base/str.h"
#include "html_level.h"
#include "page_records.h"
#include "part_table.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_HtmlLevel;
using parser_sym_ns::T_MarkupRecord;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymAppender;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_Symbol;
using parser_sym_ns::T_SymbolPtr;
using parser_sym_ns::T_SymIterator;

// ---------------------------------------------------------------------------------------------
// T_SequenceWriter and its mixins
// ---------------------------------------------------------------------------------------------

void T_SequenceWriter::AppendSequence(T_SymAppender& appender, T_SymBlockBase& sequence) {
  // The records go into the markup table of the level that owns the appender's matrix, so an
  // appender without a matrix, or a matrix without a level, writes nothing.
  T_HtmlLevel* level = appender.matrix != nullptr ? appender.matrix->Level() : nullptr;
  if (level == nullptr) return;
  const int32_t count = sequence.Count();
  for (int32_t i = 0; i < count; ++i) {
    T_Symbol* symbol = sequence.At(i);
    if (symbol == nullptr) continue;
    const int32_t index = level->Markups().New(0, nullptr, T_MarkupRecord::FIELDS);
    // Index 0 stands for no record, as it does in Walk: the symbol is passed over and the loop
    // goes on with the next one.
    if (index == 0) continue;
    T_MarkupRef record(level, index);
    // MakeRecord only fills in the local reference. Store puts the fields into the level's record,
    // and the cell is appended after that. No result is asked of MakeRecord, so the cell is added
    // for a symbol that was refused as well.
    MakeRecord(record, *symbol);
    record.Store();
    appender.AppendRef(record);
  }
}

void T_SequenceWriter::MakeRecord(T_MarkupRef& record, T_Symbol& symbol) {
  switch (symbol.Type()) {
    case parser_sym_ns::SYM_TYPE_TEXT:
    case parser_sym_ns::SYM_TYPE_PROTECTED:
      TextRecord(record, symbol);
      break;
    case parser_sym_ns::SYM_TYPE_MARKUP:
      MarkupRecord(record, symbol);
      break;
    case parser_sym_ns::SYM_TYPE_BREAK:
      BreakRecord(record, symbol);
      break;
    default:
      Fail(1);
      break;
  }
}

// These versions stand in for a mixin the concrete writer does not have. Each fails with a number
// of its own, apart from the 1 of an unknown symbol type and the 2 and 3 of T_StyleRecordMaker, so
// the number tells which conversion was refused.
void T_SequenceWriter::TextRecord(T_MarkupRef&, T_Symbol&) { Fail(5); }
void T_SequenceWriter::BreakRecord(T_MarkupRef&, T_Symbol&) { Fail(6); }
void T_SequenceWriter::MarkupRecord(T_MarkupRef&, T_Symbol&) { Fail(4); }

void T_TextRecordMaker::TextRecord(T_MarkupRef& record, T_Symbol& symbol) {
  record.type = parser_sym_ns::RowText;
  const PString text = parser_sym_ns::T_SymText::ToString(&symbol);
  // A symbol without text gives a null pointer here; it is stored as the empty string, and the
  // record stays a text record.
  record.SetText(text.text() != nullptr ? text.text() : "");
}

// The break has to be a start tag: T_StyleSymbolMaker finds "br" in its opening table only, which
// OnStartTag searches.
void T_BreakRecordMaker::BreakRecord(T_MarkupRef& record, T_Symbol&) {
  record.type = parser_sym_ns::RowStartTag;
  record.SetName("br");
}

// Style gives the tag name and kind gives the record type: bold with the closing kind becomes an
// end tag "b", italic with the opening kind a start tag "i". Both failing cases return before the
// record is touched, so a refused symbol never leaves a type without a name.
void T_StyleRecordMaker::MarkupRecord(T_MarkupRef& record, T_Symbol& symbol) {
  const char* name = nullptr;
  switch (symbol.Style()) {
    case parser_sym_ns::SYM_STYLE_BOLD:
      name = "b";
      break;
    case parser_sym_ns::SYM_STYLE_ITALIC:
      name = "i";
      break;
    default:
      Fail(3);
      return;
  }
  switch (symbol.Kind()) {
    case parser_sym_ns::SYM_KIND_ALONE:
    case parser_sym_ns::SYM_KIND_OPEN:
      record.type = parser_sym_ns::RowStartTag;
      break;
    case parser_sym_ns::SYM_KIND_CLOSE:
      record.type = parser_sym_ns::RowEndTag;
      break;
    default:
      Fail(2);
      return;
  }
  record.SetName(name);
}

// The part supplies only its row number, while the matrix comes from the writer, so the table and
// the writer's target must number their rows alike. Both early returns come before the row is
// cleared: a part that cannot be loaded or a writer without a target leaves the old content in
// place.
void WriteSequence(T_PartTable& table, int32_t part, T_SequenceWriter& writer, T_SymBlockBase& sequence) {
  T_PartRef record;
  if (!record.LoadPart(&table, part)) return;
  parser_sym_ns::T_SymMatrix* matrix = writer.Target();
  if (matrix == nullptr) return;
  parser_sym_ns::T_SymPosition position(matrix, record.row, 0);
  // The row is emptied first because the appender only adds cells; without this the new sequence
  // would join the old one.
  position.ClearRow();
  T_SymAppender appender(matrix, parser_sym_ns::AppendLastRow, record.row, -1);
  writer.AppendSequence(appender, sequence);
}

// ---------------------------------------------------------------------------------------------
// T_SequenceBuilder and its mixins
// ---------------------------------------------------------------------------------------------

void T_SequenceBuilder::Walk(T_SymIterator iterator) {
  for (; iterator.InRange(); iterator.Next()) {
    const T_MarkupRef record = iterator.Record();
    // A cell without a record is skipped here and does not count as a failure.
    if (record.index == 0) continue;
    VisitRecord(record);
  }
}

void T_SequenceBuilder::VisitRecord(const T_MarkupRef& record) {
  switch (record.RowType()) {
    case parser_sym_ns::RowStartTag:
      OnStartTag(record);
      break;
    case parser_sym_ns::RowEndTag:
      OnEndTag(record);
      break;
    case parser_sym_ns::RowEmptyTag:
      OnEmptyTag(record);
      break;
    case parser_sym_ns::RowText:
      OnText(record);
      break;
    default:
      Fail(1);
      break;
  }
}

// A builder without the matching mixin ends here; all four share the number 2, while an unknown
// row type gives 1.
void T_SequenceBuilder::OnStartTag(const T_MarkupRef&) { Fail(2); }
void T_SequenceBuilder::OnEmptyTag(const T_MarkupRef&) { Fail(2); }
void T_SequenceBuilder::OnEndTag(const T_MarkupRef&) { Fail(2); }
void T_SequenceBuilder::OnText(const T_MarkupRef&) { Fail(2); }

void T_TextSymbolMaker::OnText(const T_MarkupRef& record) {
  T_SymBlockBase* target = Target();
  if (target == nullptr || record.level == nullptr) return;
  // The record holds only a key into its own level's text table, so it cannot be resolved without
  // that level.
  const PString text = record.level->Texts().GetString(record.text, "");
  parser_sym_ns::T_SymText::AppendSplitText(*target, text.text() != nullptr ? text.text() : "",
                                            parser_sym_ns::SYM_NO_LIMIT);
}

namespace {

// One row of the opening or closing table: a tag name and the symbol it makes.
struct T_StyleRow {
  const char* name;
  T_SymbolPtr (*make)();
};

T_SymbolPtr OpenBold() { return parser_sym_ns::NewBoldSymbol(true); }
T_SymbolPtr OpenItalic() { return parser_sym_ns::NewItalicSymbol(true); }
T_SymbolPtr LineBreak() { return parser_sym_ns::NewEmptySymbol(); }
T_SymbolPtr CloseBold() { return parser_sym_ns::NewBoldSymbol(false); }
T_SymbolPtr CloseItalic() { return parser_sym_ns::NewItalicSymbol(false); }

// "br" has no closing row, so an end tag of that name adds no symbol.
constexpr T_StyleRow OPENING[] = {{"b", OpenBold}, {"i", OpenItalic}, {"br", LineBreak}};
constexpr T_StyleRow CLOSING[] = {{"b", CloseBold}, {"i", CloseItalic}};

// Looks the record's tag name up without regard to case and appends the symbol of the first
// matching row. A start tag "BR" passes "b" and "i" and makes a line break at the third row. A
// name not in the table adds nothing and does not fail. Only the name is read, so whatever else
// the tag carries does not reach the symbol.
template <size_t N>
void AppendStyle(T_SymBlockBase* target, const T_MarkupRef& record, const T_StyleRow (&table)[N]) {
  if (target == nullptr || record.level == nullptr) return;
  const PString name = record.level->Names().GetString(record.name, "");
  const char* text = name.text() != nullptr ? name.text() : "";
  for (const T_StyleRow& row : table) {
    if (Str_CompareNoCase(text, row.name) != 0) continue;
    T_SymbolPtr symbol = row.make();
    if (symbol) target->Append(std::move(symbol));
    return;
  }
}

}  // namespace

// The record's type alone picks the table, and with it the direction: "b" makes an opening bold
// symbol here and a closing one in OnEndTag.
void T_StyleSymbolMaker::OnStartTag(const T_MarkupRef& record) { AppendStyle(Target(), record, OPENING); }
void T_StyleSymbolMaker::OnEndTag(const T_MarkupRef& record) { AppendStyle(Target(), record, CLOSING); }

}  // namespace multilevel_sym_ns

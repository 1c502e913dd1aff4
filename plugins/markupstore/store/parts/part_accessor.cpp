// part_accessor.cpp — the text-part accessor: one language's text parts of a page, by position.
//
// Records, cells and strings are shared between the levels of a page, so nothing is edited in
// place: a cell text is written into a copy of the cell (with a copy of its argument list) that
// only this level's row then uses, and the rows of the other levels keep the old cell.
//
// Attribute values that the page writer entity-encodes when it writes them (`AttrEncoded`,
// `AttrEncodedText`) are kept decoded, as the parser delivered them; they are read and written as
// they are, since decoding or encoding them here again would turn "&amp;" into "&" on reading and
// "&" into "&amp;amp;" in the written page. Raw values (server code, script strings) are decoded
// and encoded by the page's kind.
#include "part_accessor.h"

#include <cassert>
#include <new>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/str.h"
#include "byte_stream.h"
#include "front_end.h"
#include "inline_elements.h"
#include "markup_ref.h"
#include "multilevel_store.h"
#include "page_writer.h"
#include "part_model.h"
#include "string_conversion.h"
#include "sym_cursor.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_AttributeListCursor;
using parser_sym_ns::T_AttributeRef;
using parser_sym_ns::T_HtmlLevel;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_SymIterator;
using parser_sym_ns::T_SymMatrix;

namespace {

// The letters after a backslash that written script strings keep as an escape of their own.
bool IsKeptEscape(char c) {
  switch (c) {
    case 'a': case 'b': case 'e': case 'f': case 'n': case 'r': case 't': case 'x':
      return true;
    default:
      return false;
  }
}

// Whether the page writer entity-encodes the argument's value itself: then it is kept decoded.
bool IsWriterEncoded(int32_t attributeType) {
  return attributeType == parser_sym_ns::AttrEncoded || attributeType == parser_sym_ns::AttrEncodedText;
}

// Whether the cell is the content of a raw element (a script, a style sheet, a JSP code element):
// its strings are the code's own, in a page of any kind, and no reference of the page means
// anything in them. (The strings of server blocks are what the server writes into the page, so
// they hold page text.)
bool IsRawContent(int32_t cellRowType) { return cellRowType == parser_sym_ns::RowArguments; }

PString DecodeCellText(int32_t kind, int32_t cellRowType, int32_t attributeType, const char* stored) {
  if (IsWriterEncoded(attributeType)) return PString(stored != nullptr ? stored : "");
  if (IsRawContent(cellRowType) || IsScriptKind(kind)) return Script_Unescape(stored);
  if (IsMarkupKind(kind)) return parser_html_ns::DecodeString(stored);
  return PString(stored != nullptr ? stored : "");
}

PString EncodeCellText(int32_t kind, int32_t cellRowType, int32_t attributeType, const char* text) {
  if (IsWriterEncoded(attributeType)) return PString(text != nullptr ? text : "");
  if (IsRawContent(cellRowType) || IsScriptKind(kind)) return Script_Escape(text);
  if (IsMarkupKind(kind)) return parser_html_ns::EncodeString(text);
  return PString(text != nullptr ? text : "");
}

// The iterator over one row of a matrix.
T_SymIterator RowIterator(T_SymMatrix* matrix, int32_t row) {
  T_SymIterator iterator;
  iterator.matrix = matrix;
  iterator.row = row;
  iterator.column = 0;
  iterator.endRow = row + 1;
  return iterator;
}

// The cells of a row; empty when the row cannot be read.
std::vector<int32_t> RowCells(T_SymMatrix& matrix, int32_t row) {
  std::vector<int32_t> cells;
  const int32_t length = matrix.RowLength(row);
  if (length <= 0) return cells;
  cells.resize(static_cast<size_t>(length));
  if (!matrix.GetCells(row, 0, cells.data(), length)) cells.clear();
  return cells;
}

// Collapses every run of blanks to one blank.
PString CollapseBlanks(const PString& text) {
  const char* p = text.text();
  if (p == nullptr) return PString("");
  // Gathered first and made a pooled string once: appending char by char resizes the pooled
  // string each time, which costs the square of a long text part.
  std::string result;
  char previous = 0;
  for (; *p != 0; ++p) {
    if (*p == ' ' && previous == ' ') continue;
    result += *p;
    previous = *p;
  }
  return PString(result.c_str());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Script escapes
// ---------------------------------------------------------------------------------------------

PString Script_Unescape(const char* text) {
  if (text == nullptr) return PString("");
  std::string result;  // made a pooled string once, as in CollapseBlanks
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) {
      ++p;  // the escaped character alone
    }
    result += *p;
  }
  return PString(result.c_str());
}

PString Script_Escape(const char* text) {
  if (text == nullptr) return PString("");
  std::string result;  // made a pooled string once: growing one per character is quadratic
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '"') {
      result += "\\\"";
    } else if (*p == '\\') {
      if (IsKeptEscape(p[1])) {
        result += '\\';
        result += p[1];
        ++p;
      } else {
        result += "\\\\";
      }
    } else {
      result += *p;
    }
  }
  return PString(result.c_str());
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

T_AccessorPtr T_LevelAccessor::Create(T_LanguageLevel* level) {
  assert(level != nullptr && "an accessor needs a loaded level");
  void* block = DefaultAllocator->AllocSized(sizeof(T_LevelAccessor));
  return T_AccessorPtr(::new (block) T_LevelAccessor(level));
}

void T_LevelAccessor::Release() { DefaultAllocator->Delete(this); }

T_AccessorPtr GetAccessor(T_MultiLevelStore& store, int32_t index, int32_t mode) {
  return T_LevelAccessor::Create(store.AccessorLevel(index, mode));
}

// ---------------------------------------------------------------------------------------------
// Private helpers (file-local, working on the accessor's level)
// ---------------------------------------------------------------------------------------------

namespace {

// The record of part i with a row inside m-N; 3 otherwise (also for a record that cannot be read).
T_PartRef RecordWithRow(T_LanguageLevel* level, int32_t i) {
  T_PartRef record = level->ReadRecord(i);
  if (record.index == 0 || record.row < 0 || record.row >= level->Matrix().RowCount()) {
    throw MULTILEVEL_ERROR_POSITION;
  }
  return record;
}

// The record of part i for the operations that need only its fields; 1 when it cannot be read.
T_PartRef ReadableRecord(T_LanguageLevel* level, int32_t i) {
  T_PartRef record = level->ReadRecord(i);
  if (record.index == 0) throw MULTILEVEL_ERROR_FAILED;
  return record;
}

void StoreRecord(T_LanguageLevel* level, const T_PartRef& record) {
  if (!level->WriteRecord(record)) throw MULTILEVEL_ERROR_FAILED;
}

// The level from which the inline markup of whole-row parts is numbered: the original
// language's (index 1), loaded when needed, so that ids do not depend on which language happened
// to be loaded first. Only a page whose original level cannot be had falls back to the first
// loaded level.
T_LanguageLevel* ReferenceLevel(T_LanguageLevel* level) {
  T_LevelHost* store = level->Store();
  if (store == nullptr) throw MULTILEVEL_ERROR_POSITION;
  T_LanguageLevel* reference = store->FindLevel(1);
  if (reference == nullptr) {
    try {
      store->PrepareLanguage(1);
    } catch (multilevel_sym_error_type) {
      // No original level in the tree: the first loaded level stands in for it.
    }
    reference = store->FindLevel(1);
  }
  if (reference == nullptr) reference = store->FirstLevel();
  if (reference == nullptr) throw MULTILEVEL_ERROR_POSITION;
  return reference;
}

// The column of the cell of the record's row whose id is the record's cell id; -1 when none.
int32_t FindCellColumn(T_LanguageLevel* level, const T_PartRef& record, std::vector<int32_t>& cells) {
  T_HtmlLevel* html = level->Matrix().Level();
  if (html == nullptr) return -1;
  cells = RowCells(level->Matrix(), record.row);
  for (size_t c = 0; c < cells.size(); ++c) {
    if (cells[c] == 0) continue;
    const T_MarkupRef cell(html, cells[c]);
    if (cell.index != 0 && cell.id == record.symbol) return static_cast<int32_t>(c);
  }
  return -1;
}

// The decoded text of a cell part; 1 when its cell or argument cannot be found or read.
PString ReadCellText(T_LanguageLevel* level, const T_PartRef& record) {
  std::vector<int32_t> cells;
  const int32_t column = FindCellColumn(level, record, cells);
  if (column < 0) throw MULTILEVEL_ERROR_FAILED;
  T_HtmlLevel* html = level->Matrix().Level();
  const T_MarkupRef cell(html, cells[static_cast<size_t>(column)]);
  const T_AttributeListCursor cursor(html, cell.attributes, record.Argument());
  const int32_t argumentIndex = cursor.Current();
  if (argumentIndex == 0) throw MULTILEVEL_ERROR_FAILED;
  const T_AttributeRef argument(html, argumentIndex);
  if (argument.index == 0) throw MULTILEVEL_ERROR_FAILED;
  PString stored = html->Texts().GetString(argument.value, "");
  return DecodeCellText(level->Kind(), cell.RowType(), argument.AttributeType(), stored.text());
}

// Writes text as the text of a cell part into a new copy of the cell that this level's row then
// uses; 1 when a step fails, with the row and the stored records as they were.
void WriteCellText(T_LanguageLevel* level, const T_PartRef& record, const char* text) {
  std::vector<int32_t> cells;
  const int32_t column = FindCellColumn(level, record, cells);
  if (column < 0) throw MULTILEVEL_ERROR_FAILED;
  T_HtmlLevel* html = level->Matrix().Level();
  const int32_t copyIndex = parser_sym_ns::DuplicateMarkup(html, cells[static_cast<size_t>(column)], false);
  if (copyIndex == 0) throw MULTILEVEL_ERROR_FAILED;
  bool placed = false;
  try {
    const T_MarkupRef copy(html, copyIndex);
    const T_AttributeListCursor cursor(html, copy.attributes, record.Argument());
    const int32_t argumentIndex = cursor.Current();
    T_AttributeRef argument(html, argumentIndex);
    if (argumentIndex == 0 || argument.index == 0) throw MULTILEVEL_ERROR_FAILED;
    const PString encoded = EncodeCellText(level->Kind(), copy.RowType(), argument.AttributeType(), text);
    const int32_t oldValue = argument.value;
    // The copied argument shares the old value; the new value replaces that share.
    if (!argument.SetValue(encoded.text() != nullptr ? encoded.text() : "", argument.type)) {
      throw MULTILEVEL_ERROR_FAILED;
    }
    if (!argument.Store()) {
      html->Texts().Remove(argument.value);
      throw MULTILEVEL_ERROR_FAILED;
    }
    if (oldValue != 0) html->Texts().Remove(oldValue);
    parser_sym_ns::T_SymPosition position(&level->Matrix(), record.row, column);
    position.Replace(copyIndex);
    if (position.failed) throw MULTILEVEL_ERROR_FAILED;
    placed = true;
  } catch (...) {
    // The copy is nobody's yet: giving back its one use frees it with its list.
    if (!placed) html->Markups().Release(copyIndex);
    throw;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Walks over all records
// ---------------------------------------------------------------------------------------------

int32_t T_LevelAccessor::NumOf() { return level_->NumParts(); }

int32_t T_LevelAccessor::CountDone() {
  int32_t done = 0;
  const int32_t n = level_->NumParts();
  for (int32_t i = 0; i < n; ++i) {
    const T_PartRef record = level_->ReadRecord(i);
    if (record.index != 0 && record.Condition() == parser_sym_ns::TEXT_CONDITION_DONE) ++done;
  }
  return done;
}

int32_t T_LevelAccessor::GetFreeID() {
  const int32_t n = level_->NumParts();
  if (n == 0) return -1;
  int32_t largest = 0;
  for (int32_t i = 0; i < n; ++i) {
    const T_PartRef record = level_->ReadRecord(i);
    if (record.index != 0 && record.id > largest) largest = record.id;
  }
  return largest + 1;
}

int32_t T_LevelAccessor::FindID(int32_t id) {
  const int32_t n = level_->NumParts();
  for (int32_t i = 0; i < n; ++i) {
    const T_PartRef record = level_->ReadRecord(i);
    if (record.index != 0 && record.id == id) return i;
  }
  throw MULTILEVEL_ERROR_NO_LEVEL;
}

int32_t T_LevelAccessor::FindCondition(bool flag) {
  const int32_t wanted = flag ? parser_sym_ns::TEXT_CONDITION_DONE : 0;
  const int32_t n = level_->NumParts();
  for (int32_t i = 0; i < n; ++i) {
    const T_PartRef record = level_->ReadRecord(i);
    if (record.index != 0 && record.Condition() == wanted) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Fields of one record
// ---------------------------------------------------------------------------------------------

int32_t T_LevelAccessor::GetID(int32_t i) { return ReadableRecord(level_, i).id; }

void T_LevelAccessor::SetID(int32_t i, int32_t id) {
  T_PartRef record = ReadableRecord(level_, i);
  record.id = id;
  StoreRecord(level_, record);
}

int32_t T_LevelAccessor::ReadCondition(int32_t i) { return ReadableRecord(level_, i).Condition(); }

void T_LevelAccessor::SetCondition(int32_t i, int32_t condition) {
  T_PartRef record = ReadableRecord(level_, i);
  record.SetCondition(condition);
  StoreRecord(level_, record);
}

int32_t T_LevelAccessor::ReadType(int32_t i) {
  return parser_sym_ns::PartModel_TypeOfKind(ReadableRecord(level_, i).Kind());
}

void T_LevelAccessor::SetTime(double t) { level_->SetTime(t); }

double T_LevelAccessor::GetTime() { return level_->GetTime(); }

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

T_SymBlockPtr T_LevelAccessor::AllocLine(int32_t i) {
  const T_PartRef record = RecordWithRow(level_, i);
  if (record.symbol != 0) {
    const PString text = ReadCellText(level_, record);
    T_SymBlockPtr line = parser_sym_ns::T_SymBlock::Create();
    if (!parser_sym_ns::T_SymText::AppendSplitText(*line, text.text() != nullptr ? text.text() : "",
                                                   parser_sym_ns::SYM_NO_LIMIT)) {
      throw MULTILEVEL_ERROR_FAILED;
    }
    return line;
  }
  T_LanguageLevel* reference = ReferenceLevel(level_);
  T_InlineElementList elements(level_->Matrix().Level());
  BuildReference(reference->Parts(), i, &reference->Matrix(), elements);
  T_SymBlockPtr line = ReadLine(level_->Parts(), i, &level_->Matrix(), elements);
  if (!line) throw MULTILEVEL_ERROR_FAILED;
  return line;
}

void T_LevelAccessor::WriteLine(int32_t i, T_SymBlockBase& line) {
  const T_PartRef record = RecordWithRow(level_, i);
  if (record.symbol != 0) {
    const PString text = parser_sym_ns::T_SymText::JoinText(line, nullptr);
    WriteCellText(level_, record, text.text());
  } else {
    T_LanguageLevel* reference = ReferenceLevel(level_);
    T_InlineElementList elements(level_->Matrix().Level());
    BuildReference(reference->Parts(), i, &reference->Matrix(), elements);
    multilevel_sym_ns::WriteLine(level_->Parts(), i, &level_->Matrix(), elements, line);
  }
  SetTime(-1.0);
}

PString T_LevelAccessor::ReadString(int32_t i) {
  const T_PartRef record = RecordWithRow(level_, i);
  if (record.symbol != 0) return ReadCellText(level_, record);
  return parser_sym_ns::RenderToString(RowIterator(&level_->Matrix(), record.row));
}

void T_LevelAccessor::WriteString(int32_t i, const char* text) {
  const T_PartRef record = RecordWithRow(level_, i);
  if (record.symbol != 0) {
    WriteCellText(level_, record, text);
    SetTime(-1.0);
    return;
  }
  // The fragment is read as HTML whatever the page's kind, in a scratch tree of its own. Its
  // sequence of texts, bold, italic and breaks is written as the row as it stands: matched
  // against the inline ids of the original language, its own bold and italic would be dropped
  // and the original's markup put back around empty texts.
  T_SymBlockPtr sequence = ParseToSequence(parser_html_ns::OpenStringInput(text != nullptr ? text : ""));
  if (!sequence) throw MULTILEVEL_ERROR_FAILED;
  WriteSequenceToMatrix(level_->Parts(), i, &level_->Matrix(), *sequence);
  SetTime(-1.0);
}

PString T_LevelAccessor::ReadPlainText(int32_t i) {
  const T_PartRef record = RecordWithRow(level_, i);
  if (record.symbol != 0) return CollapseBlanks(ReadCellText(level_, record));
  T_HtmlLevel* html = level_->Matrix().Level();
  if (html == nullptr) return PString("");
  // Gathered first and made a pooled string once, as in CollapseBlanks: a part of many tags would
  // otherwise resize the pooled string once per tag.
  std::string text;
  const Owned<parser_html_ns::T_TagTable> tagTable = TagTableForKind(level_->Kind());
  for (const int32_t cell : RowCells(level_->Matrix(), record.row)) {
    if (cell == 0) continue;
    const T_MarkupRef markup(html, cell);
    if (markup.index == 0) continue;
    const int32_t type = markup.RowType();
    if (type == parser_sym_ns::RowStartTag || type == parser_sym_ns::RowEndTag ||
        type == parser_sym_ns::RowEmptyTag) {
      const PString name = html->Names().GetString(markup.name, "");
      const char* tag = name.text() != nullptr ? name.text() : "";
      if (Str_CompareNoCase(tag, "br") == 0) {
        text += "\r\n";
        continue;
      }
      const Owned<parser_html_ns::T_TagInfo> info = tagTable ? tagTable->Find(tag) : Owned<parser_html_ns::T_TagInfo>();
      if (!(info && info->IsInline())) text += ' ';
    } else if (type == parser_sym_ns::RowText) {
      const PString stored = html->Texts().GetString(markup.text, "");
      if (stored.text() != nullptr) text += stored.text();
    }
  }
  return CollapseBlanks(PString(text.c_str()));
}

void T_LevelAccessor::WritePlainText(int32_t i, const char* text) {
  const T_PartRef record = RecordWithRow(level_, i);
  if (record.symbol != 0) {
    WriteCellText(level_, record, text);
    SetTime(-1.0);
    return;
  }
  T_SymBlockPtr line = parser_sym_ns::T_SymBlock::Create();
  const char* start = text != nullptr ? text : "";
  const char* p = start;
  for (;; ++p) {
    const bool cut = *p == '\n' || *p == '\r';
    if (!cut && *p != 0) continue;
    PString run("");
    run.AppendN(start, static_cast<uint32_t>(p - start));
    const char* runText = run.text() != nullptr ? run.text() : "";
    if (*p == 0) {
      // The piece after the last cut is the line's final text.
      if (!parser_sym_ns::T_SymText::AppendSplitText(*line, runText, parser_sym_ns::SYM_NO_LIMIT)) {
        throw MULTILEVEL_ERROR_FAILED;
      }
      break;
    }
    if (p != start) {
      if (!parser_sym_ns::T_SymText::AppendSplitText(*line, runText, parser_sym_ns::SYM_NO_LIMIT)) {
        throw MULTILEVEL_ERROR_FAILED;
      }
      parser_sym_ns::T_SymbolPtr lineBreak = parser_sym_ns::NewEmptySymbol();
      if (!lineBreak) throw MULTILEVEL_ERROR_FAILED;
      line->Append(std::move(lineBreak));
    }
    start = p + 1;
  }
  parser_sym_ns::T_SymBlock::MergeTextSymbols(*line);
  WriteLine(i, *line);
}

}  // namespace multilevel_sym_ns

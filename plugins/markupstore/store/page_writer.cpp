// page_writer.cpp — writing markup records, their attribute lists and matrix ranges as markup.
//
// Every piece of a record is written with the output's Write or PutChar, with the entity encoding
// switched for that piece alone, so a record never depends on the setting its predecessor left.
// Line breaks are requests: the output turns them into one line feed before the next character,
// which keeps blocks apart without ever doubling a break or ending a page with one.
#include "page_writer.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "base/charclass.h"
#include "byte_stream.h"
#include "page_records.h"

namespace parser_sym_ns {

using parser_html_ns::T_PageOutput;
using parser_html_ns::T_TagInfo;
using parser_html_ns::T_TagTable;

namespace {

// "Write the whole text" for T_PageOutput::Write.
constexpr uint32_t kWholeText = 0xFFFFFFFFu;

// An encoded attribute value. Its double quotes are written as references here, whatever the
// output does with the quotes of text (the output of Lasso pages keeps them as they are), since
// the value stands between double quotes and one of its own would end it.
void WriteEncodedValue(T_PageOutput* output, const char* text) {
  if (text == nullptr) return;
  const char* start = text;
  for (const char* p = text; *p != 0; ++p) {
    if (*p != '"') continue;
    output->SetEncode(true);
    output->Write(start, static_cast<uint32_t>(p - start));
    output->SetEncode(false);
    output->Write("&quot;", kWholeText);
    start = p + 1;
  }
  output->SetEncode(true);
  output->Write(start, kWholeText);
}

}  // namespace

T_PageWriter::T_PageWriter(Owned<T_PageOutput>&& output, Owned<T_TagTable>&& tagTable)
    : output_(std::move(output)), tagTable_(std::move(tagTable)) {}

T_PageWriter::~T_PageWriter() {
  // The tag table goes first; the output last, since releasing it writes out its buffer.
  tagTable_.Reset();
  output_.Reset();
}

PString T_PageWriter::NameOf(T_HtmlLevel* level, int32_t index) {
  if (level == nullptr || index < 1) return PString();
  return level->Names().GetString(index, "");
}

PString T_PageWriter::TextOf(T_HtmlLevel* level, int32_t index) {
  if (level == nullptr || index < 1) return PString();
  return level->Texts().GetString(index, "");
}

bool T_PageWriter::IsBlockTag(const char* name) const {
  if (!tagTable_ || name == nullptr) return false;
  Owned<T_TagInfo> info = tagTable_->Find(name);
  return info && info->IsBlock();
}

void T_PageWriter::Put(const char* text) {
  if (!output_ || text == nullptr || text[0] == 0) return;
  output_->Write(text, kWholeText);
  // An encoded line feed stays a line feed, so the text's own last byte tells.
  endsWithLineFeed_ = text[std::strlen(text) - 1] == '\n';
}

void T_PageWriter::LineBreak() {
  // Inside `pre` and `textarea` every line feed is content: a break asked for by a comment or a
  // server block there would add a line to what the reader sees. A record that already ended its
  // line (a script body that ends with its own line feed) needs no second one either, or each
  // reading and writing of the page would add a line.
  if (verbatimDepth_ == 0 && !endsWithLineFeed_) output_->RequestLineBreak();
}

bool T_PageWriter::IsVerbatimTag(const char* name) {
  if (name == nullptr) return false;
  for (const char* verbatim : {"pre", "textarea"}) {
    const char* a = name;
    const char* b = verbatim;
    while (*a != 0 && *b != 0 && Latin1_FoldLower[static_cast<unsigned char>(*a)] == static_cast<unsigned char>(*b)) {
      ++a;
      ++b;
    }
    if (*a == 0 && *b == 0) return true;
  }
  return false;
}

void T_PageWriter::Put(const PString& text) { Put(text.text()); }

void T_PageWriter::WriteListOf(const T_MarkupRef& record) {
  if (record.attributes == 0) return;
  // A list whose row cannot be read gets length 0 from the cursor and is written as empty.
  WriteAttributes(T_AttributeListCursor(record.level, record.attributes, 0, -1));
}

void T_PageWriter::WriteTag(const T_MarkupRef& record, const char* open, const char* close, bool breakBefore,
                            bool withAttributes) {
  const PString name = NameOf(record.level, record.name);
  const bool block = IsBlockTag(name.text());
  const bool verbatim = IsVerbatimTag(name.text());
  output_->SetEncode(false);
  if (verbatim && !breakBefore && verbatimDepth_ > 0) --verbatimDepth_;
  if (block && breakBefore) LineBreak();
  Put(open);
  Put(name);
  // An end tag is written without attributes, whatever its record holds.
  if (withAttributes) WriteListOf(record);
  output_->SetEncode(false);
  Put(close);
  // An empty tag ("<pre/>") opens nothing.
  if (verbatim && breakBefore && std::strcmp(close, ">") == 0) ++verbatimDepth_;
  if (block && !breakBefore) LineBreak();
}

void T_PageWriter::WriteServerBlock(const T_MarkupRef& record, const char* open, const char* close) {
  output_->SetEncode(false);
  Put(open);
  // The blank separates a name from the code. Without a name a blank would change what the code
  // says ("<%= x %>" is not "<% = x %>", "<%@ ... %>" needs its '@' right after "<%"), but code
  // that begins with a letter needs one all the same, or reading the page again would take its
  // first word for the block's name ("<% If x %>" is not "<%If x %>").
  const PString name = NameOf(record.level, record.name);
  if (!name.IsEmpty()) {
    Put(name);
    Put(" ");
  } else if (CodeNeedsBlank(record)) {
    Put(" ");
  }
  WriteListOf(record);
  output_->SetEncode(false);
  Put(close);
  LineBreak();
}

bool T_PageWriter::CodeNeedsBlank(const T_MarkupRef& record) {
  T_AttributeListCursor cursor(record.level, record.attributes, 0, -1);
  if (!cursor.HasMore()) return true;
  const T_AttributeRef first(record.level, cursor.Current());
  const int32_t type = first.AttributeType();
  // Named attributes ask for a blank of their own.
  if (type != AttrRawText && type != AttrEncodedText) return false;
  const PString code = TextOf(record.level, first.value);
  const char* text = code.text();
  return text == nullptr || text[0] == 0 || Chr_IsAlpha(static_cast<unsigned char>(text[0]));
}

void T_PageWriter::WriteEnclosedText(const T_MarkupRef& record, const char* open, const char* close) {
  output_->SetEncode(false);
  LineBreak();
  Put(open);
  Put(TextOf(record.level, record.text));
  Put(close);
  LineBreak();
}

T_PageWriter& T_PageWriter::WriteRange(T_SymIterator range) {
  if (range.matrix == nullptr || range.row >= range.RowCount()) return *this;
  do {
    EmitRow(range.Record());
  } while (range.Next());
  return *this;
}

T_PageWriter& T_PageWriter::EmitRow(const T_MarkupRef& record) {
  if (!output_ || record.index == 0 || record.level == nullptr) return *this;
  switch (record.RowType()) {
    case RowStartTag:
      WriteTag(record, "<", ">", true, true);
      break;
    case RowEndTag:
      WriteTag(record, "</", ">", false, false);
      break;
    case RowEmptyTag:
      WriteTag(record, "<", "/>", false, true);
      break;
    case RowText:
      output_->SetEncode(true);
      Put(TextOf(record.level, record.text));
      break;
    case RowComment:
      // The body keeps its own blanks: "<!--#include ... -->" and "<!--[if IE]>" must come back
      // exactly as they were read.
      WriteEnclosedText(record, "<!--", "-->");
      break;
    case RowBangBlock:
      WriteEnclosedText(record, "<!", ">");
      break;
    case RowTripleBangBlock:
      WriteEnclosedText(record, "<!!!", ">");
      break;
    case RowQuestionBlock:
    case RowQuestionBlockAlt:
      WriteServerBlock(record, "<?", "?>");
      break;
    case RowArguments:
    case RowArgumentsAlt:
      if (record.attributes != 0) {
        WriteListOf(record);
        LineBreak();
      }
      break;
    case RowPercentBlock:
      WriteServerBlock(record, "<%", "%>");
      break;
    case RowBracketBlock:
      LineBreak();
      output_->SetEncode(false);
      Put("[");
      if (record.text != 0) Put(TextOf(record.level, record.text));
      else WriteListOf(record);
      output_->SetEncode(false);
      Put("]");
      LineBreak();
      break;
    default:
      // Not a row type: skipped, and the walk goes on.
      break;
  }
  return *this;
}

T_PageWriter& T_PageWriter::WriteAttributes(T_AttributeListCursor cursor) {
  if (cursor.list == 0) return *this;
  while (cursor.HasMore()) {
    // A cell that cannot be read, or a record that cannot be read, gives index 0: nothing.
    WriteAttribute(T_AttributeRef(cursor.level, cursor.Current()));
    cursor.Advance();
  }
  return *this;
}

T_PageWriter& T_PageWriter::WriteAttribute(const T_AttributeRef& attribute) {
  if (!output_ || attribute.index == 0 || attribute.level == nullptr) return *this;
  const int32_t type = attribute.AttributeType();
  switch (type) {
    case AttrName:
      output_->SetEncode(false);
      output_->RequestSpace();
      Put(NameOf(attribute.level, attribute.name));
      break;
    case AttrEncoded:
    case AttrRaw:
      output_->SetEncode(false);
      output_->RequestSpace();
      Put(NameOf(attribute.level, attribute.name));
      Put("=\"");
      if (type == AttrEncoded) {
        WriteEncodedValue(output_.get(), TextOf(attribute.level, attribute.value).text());
      } else {
        Put(TextOf(attribute.level, attribute.value));
      }
      output_->SetEncode(false);
      Put("\"");
      break;
    case AttrRawText:
      output_->SetEncode(false);
      Put(TextOf(attribute.level, attribute.value));
      break;
    case AttrEncodedText:
      output_->SetEncode(true);
      Put(TextOf(attribute.level, attribute.value));
      break;
    default:
      // Not an attribute type: skipped.
      break;
  }
  return *this;
}

void T_PageWriter::Close() {
  if (output_) output_->Close();
}

PString RenderToString(T_SymIterator iterator) {
  // The target outlives the writer, whose output hands its last characters over on release.
  PString target;
  Owned<parser_html_ns::T_ByteSink> sink = parser_html_ns::OpenStringOutput(&target);
  if (!sink) return PString();
  Owned<T_PageOutput> output = parser_html_ns::T_EntityEncoder::Create(std::move(sink));
  if (!output) return PString();
  T_PageOutput* filter = output.get();
  T_PageWriter writer(std::move(output), T_TagTable::MakeHtml());
  writer.WriteRange(iterator);
  // Requests still pending at the end are dropped: a rendered range never ends with a break.
  filter->Flush();
  return PString(target.text());
}

PString RenderToString(T_SymMatrix* matrix) {
  T_SymIterator iterator;
  iterator.matrix = matrix;
  return RenderToString(iterator);
}

}  // namespace parser_sym_ns

// page_writer.cpp — writing markup records, their attribute lists and matrix ranges as markup.
//
// Every piece of a record is written with the output's Write or PutChar, with the entity encoding
// switched for that piece alone, so a record never depends on the setting its predecessor left.
// Line breaks are asked for by records and decided when the next record begins: only then is it
// known whether a line feed there would be seen. A line feed that is written goes through the
// output's request, so it collapses with the others and takes the place of a held-back blank.
#include "page_writer.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "base/charclass.h"
#include "base/str.h"
#include "byte_stream.h"
#include "line_layout.h"
#include "page_records.h"

namespace parser_sym_ns {

using parser_html_ns::T_PageOutput;
using parser_html_ns::T_TagInfo;
using parser_html_ns::T_TagTable;

namespace {

// "Write the whole text" for T_PageOutput::Write.
constexpr uint32_t kWholeText = 0xFFFFFFFFu;

// Elements of an attribute list read at once without taking memory for them.
constexpr int32_t kListOnStack = 16;

bool NameIsOneOf(const char* name, std::initializer_list<const char*> names) {
  for (const char* candidate : names) {
    if (Str_CompareNoCase(name, candidate) == 0) return true;
  }
  return false;
}

}  // namespace

T_PageWriter::T_PageWriter(Owned<T_PageOutput>&& output, Owned<T_TagTable>&& tagTable)
    : output_(std::move(output)), tagTable_(std::move(tagTable)) {}

T_PageWriter::~T_PageWriter() {
  // The tag table goes first; the output last, since releasing it writes out its buffer.
  tagTable_.Reset();
  output_.Reset();
}

void T_PageWriter::SetServerPage(bool serverPage, bool lasso) {
  serverPage_ = serverPage;
  lasso_ = serverPage && lasso;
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
  wroteAny_ = true;
  // An encoded line feed stays a line feed, so the text's own last byte tells.
  endsWithLineFeed_ = text[std::strlen(text) - 1] == '\n';
}

void T_PageWriter::Put(const PString& text) { Put(text.text()); }

void T_PageWriter::LineBreak() {
  // Inside `pre` and `textarea` every line feed is content: a break asked for by a comment or a
  // server block there would add a line to what the reader sees.
  if (verbatimDepth_ == 0) breakWanted_ = true;
}

void T_PageWriter::Begin(bool startsOwnLine, bool blankOnly) {
  const bool wanted = breakWanted_;
  breakWanted_ = false;
  skipBlank_ = false;
  // Nothing written yet: a page begins where its first character stands. A record that already
  // ended its line (a script body ending in its own line feed) needs no second one, or each
  // reading and writing of the page would add a line.
  if (!wanted || !wroteAny_ || endsWithLineFeed_ || verbatimDepth_ > 0) return;
  // A text that is a blank and nothing else is white space already: the line feed takes its place.
  if (!lineStart_ && !startsOwnLine && !blankOnly) return;
  output_->RequestLineBreak();
  skipBlank_ = true;
}

void T_PageWriter::Shown(bool visible) {
  if (visible) lineStart_ = false;
}

bool T_PageWriter::IsVerbatimTag(const char* name) {
  return name != nullptr && NameIsOneOf(name, {"pre", "textarea"});
}

void T_PageWriter::WriteListOf(const T_MarkupRef& record) {
  if (record.attributes == 0) return;
  // A list whose row cannot be read gets length 0 from the cursor and is written as empty.
  WriteAttributes(T_AttributeListCursor(record.level, record.attributes, 0, -1));
}

void T_PageWriter::Judge(T_TagName& name) const {
  const char* text = name.text.text();
  // The tag table's block tags (those of WML pages among them) are lines of their own too, but
  // for the ones a browser places in the line like a word.
  const bool block = IsBlockTag(text);
  name.ownLine = text != nullptr && (StartsOwnLine(text) || (block && !StandsInLine(text)));
  name.breaks = block || name.ownLine;
  name.verbatim = IsVerbatimTag(text);
  name.transparent = IsTransparent(text);
  name.judged = true;
}

const T_PageWriter::T_TagName& T_PageWriter::NameOf(T_HtmlLevel* level, int32_t index, bool judge) {
  if (level == nullptr || index < 1) {
    if (!noName_.judged) Judge(noName_);
    return noName_;
  }
  // A slot the vector does not have (a damaged page may name any) is not kept: the names are
  // kept by slot, up to the vector's size.
  if (index > level->Names().SlotCount()) {
    strayName_.text = level->Names().GetString(index, "");
    strayName_.judged = false;
    if (judge) Judge(strayName_);
    return strayName_;
  }
  T_LevelNames* known = nullptr;
  for (T_LevelNames& names : names_) {
    if (names.level == level) known = &names;
  }
  if (known == nullptr) {
    names_.push_back(T_LevelNames{level, {}});
    known = &names_.back();
  }
  const size_t slot = static_cast<size_t>(index);
  // Room for every slot at once: the names come in any order.
  if (slot >= known->names.size()) known->names.resize(static_cast<size_t>(level->Names().SlotCount()) + 1);
  T_TagName& name = known->names[slot];
  if (!name.read) {
    name.text = level->Names().GetString(index, "");
    name.read = true;
  }
  if (judge && !name.judged) Judge(name);
  return name;
}

void T_PageWriter::WriteTag(const T_MarkupRef& record, const char* open, const char* close, bool breakBefore,
                            bool withAttributes) {
  const T_TagName& tag = NameOf(record.level, record.name, true);
  const char* name = tag.text.text();
  const bool ownLine = tag.ownLine;
  const bool breaks = tag.breaks;
  const bool verbatim = tag.verbatim;
  const bool transparent = tag.transparent;
  output_->SetEncode(false);
  if (verbatim && !breakBefore && verbatimDepth_ > 0) --verbatimDepth_;
  if (breaks && breakBefore) LineBreak();
  Begin(ownLine);
  Put(open);
  Put(name);
  // An end tag is written without attributes, whatever its record holds.
  if (withAttributes) WriteListOf(record);
  output_->SetEncode(false);
  Put(close);
  // An empty tag ("<pre/>") opens nothing.
  if (verbatim && breakBefore && std::strcmp(close, ">") == 0) ++verbatimDepth_;
  if (ownLine) {
    lineStart_ = true;
  } else {
    Shown(!transparent);
  }
  if (breaks && !breakBefore) LineBreak();
}

void T_PageWriter::WriteServerBlock(const T_MarkupRef& record, const char* open, const char* close) {
  output_->SetEncode(false);
  Begin(false);
  Put(open);
  // The code keeps the blank the page had between the opening (or the name) and the code, and
  // its case: "<?php echo", "<%String s", "<% If x" come back as they were.
  Put(NameOf(record.level, record.name, false).text);
  if (CodeNeedsBlank(record)) Put(" ");
  WriteListOf(record);
  output_->SetEncode(false);
  Put(close);
  // What the code prints is not known: it counts as shown.
  Shown(true);
  LineBreak();
}

// Code stored before server blocks kept their blank lost it with its name: a named block whose
// code begins at once ("<?php" and "echo") had been separated by white space, since a name ends
// there. Code of a block without a name is written as stored.
bool T_PageWriter::CodeNeedsBlank(const T_MarkupRef& record) {
  if (record.name == 0) return false;
  T_AttributeListCursor cursor(record.level, record.attributes, 0, -1);
  if (!cursor.HasMore()) return false;
  const T_AttributeRef first(record.level, cursor.Current());
  const int32_t type = first.AttributeType();
  // Named attributes ask for a blank of their own.
  if (type != AttrRawText && type != AttrEncodedText) return false;
  const PString code = TextOf(record.level, first.value);
  const char* text = code.text();
  return text != nullptr && text[0] != 0 && text[0] != ' ' && text[0] != '\t' && text[0] != '\n';
}

void T_PageWriter::WriteEnclosedText(const T_MarkupRef& record, const char* open, const char* close) {
  output_->SetEncode(false);
  LineBreak();
  Begin(false);
  Put(open);
  Put(TextOf(record.level, record.text));
  Put(close);
  LineBreak();
}

void T_PageWriter::WriteText(const T_MarkupRef& record) {
  const PString text = TextOf(record.level, record.text);
  const char* start = text.text();
  Begin(false, start != nullptr && std::strcmp(start, " ") == 0);
  if (start == nullptr || *start == 0) return;
  // A line feed written in front of the text stands for its first blank.
  if (skipBlank_ && *start == ' ') ++start;
  bool blanksOnly = true;
  for (const char* p = start; *p != 0 && blanksOnly; ++p) blanksOnly = *p == ' ';
  output_->SetEncode(true);
  size_t length = std::strlen(start);
  // On a whole page a last blank waits for the next character: a line break asked for before it
  // takes its place.
  const bool holdBlank = wholePage_ && verbatimDepth_ == 0 && length > 0 && start[length - 1] == ' ';
  if (holdBlank) --length;
  if (length > 0) {
    output_->Write(start, static_cast<uint32_t>(length));
    wroteAny_ = true;
    endsWithLineFeed_ = start[length - 1] == '\n';
  }
  if (holdBlank) {
    output_->RequestSpace();
    endsWithLineFeed_ = false;
  }
  Shown(!blanksOnly);
}

// An encoded attribute value. Its double quotes are written as references here, whatever the
// output does with the quotes of text (the output of Lasso pages keeps them as they are), since
// the value stands between double quotes and one of its own would end it. In a server page the
// openings the page's reader takes for code get a reference for their first character.
void T_PageWriter::WriteEncodedValue(const char* text) {
  if (text == nullptr) return;
  const char* start = text;
  auto reference = [&](const char* at, const char* written) {
    output_->SetEncode(true);
    output_->Write(start, static_cast<uint32_t>(at - start));
    output_->SetEncode(false);
    output_->Write(written, kWholeText);
    start = at + 1;
  };
  for (const char* p = text; *p != 0; ++p) {
    if (*p == '"') {
      reference(p, "&quot;");
    } else if (serverPage_ && p[1] == '{' && (*p == '$' || *p == '#')) {
      reference(p, *p == '$' ? "&#36;" : "&#35;");
    } else if (lasso_ && *p == '[') {
      reference(p, "&#91;");
    }
  }
  output_->SetEncode(true);
  output_->Write(start, kWholeText);
}

T_PageWriter& T_PageWriter::WriteRange(T_SymIterator range) {
  if (range.matrix == nullptr || range.row >= range.RowCount()) return *this;
  // The first row's length is read before its first cell, so that the iterator keeps the row's
  // cells from that one reading (the cell alone would read the row once more).
  range.RowLength();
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
      WriteText(record);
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
      // The content of a script, a style or a raw-text element stands between its tags as the
      // page had it: nothing is added to it.
      if (record.attributes != 0) {
        Begin(false);
        WriteListOf(record);
      }
      break;
    case RowPercentBlock:
      WriteServerBlock(record, "<%", "%>");
      break;
    case RowBracketBlock:
      LineBreak();
      Begin(false);
      output_->SetEncode(false);
      Put("[");
      if (record.text != 0) Put(TextOf(record.level, record.text));
      else WriteListOf(record);
      output_->SetEncode(false);
      Put("]");
      Shown(true);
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
  // The elements to write in one reading of the list; when that fails, each is read on its own.
  int32_t count = cursor.length - cursor.position;
  if (cursor.remaining >= 0 && cursor.remaining < count) count = cursor.remaining;
  // A tag's list is short: it is read onto the stack, a longer one into memory taken for it.
  int32_t onStack[kListOnStack];
  std::vector<int32_t> onHeap;
  int32_t* elements = onStack;
  size_t read = 0;
  if (cursor.level != nullptr && cursor.position >= 0 && count > 0) {
    if (count > kListOnStack) {
      onHeap.resize(static_cast<size_t>(count));
      elements = onHeap.data();
    }
    if (cursor.level->AttributeLists().GetValues(cursor.list, cursor.position, elements, count)) {
      read = static_cast<size_t>(count);
    }
  }
  for (size_t next = 0; cursor.HasMore(); ++next) {
    // A cell that cannot be read, or a record that cannot be read, gives index 0: nothing.
    const int32_t element = next < read ? elements[next] : cursor.Current();
    WriteAttribute(T_AttributeRef(cursor.level, element));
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
      Put(NameOf(attribute.level, attribute.name, false).text);
      break;
    case AttrEncoded:
    case AttrRaw:
      output_->SetEncode(false);
      output_->RequestSpace();
      Put(NameOf(attribute.level, attribute.name, false).text);
      Put("=\"");
      if (type == AttrEncoded) {
        WriteEncodedValue(TextOf(attribute.level, attribute.value).text());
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

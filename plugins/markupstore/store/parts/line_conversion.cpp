// line_conversion.cpp — walking rows into elements, elements into lines and rows, and back.
//
// Records are shared by reference counting, so the walks here never change a record: the readers
// copy references (taking a reference of their own only where the element must keep its record
// alive across a cleared row), and the writer appends either an existing record with one new
// reference for its cell or a new record whose one reference goes to the cell.
#include "line_conversion.h"

#include <algorithm>

#include "base/pstring.h"
#include "base/str.h"
#include "html_level.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"
#include "symstream/symbol.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_AttributeRecord;
using parser_sym_ns::T_AttributeRef;
using parser_sym_ns::T_HtmlLevel;
using parser_sym_ns::T_MarkupRecord;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymAppender;
using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockBase;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_Symbol;
using parser_sym_ns::T_SymbolPtr;
using parser_sym_ns::T_SymIterator;
using parser_sym_ns::T_SymText;

namespace {

// The text of a string slot; "" for none (the pooled string keeps it alive).
const char* TextOf(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

// Whether the tag record is a "br" in any case.
bool IsBreakTag(T_HtmlLevel* level, const T_MarkupRef& ref) {
  if (level == nullptr || ref.name == 0) return false;
  const PString name = level->Names().GetString(ref.name, "");
  return Str_CompareNoCase(TextOf(name), "br") == 0;
}

// Two slots of a string vector hold the same string: the same index (none included), or equal
// texts.
bool SameString(parser_sym_ns::T_SymVector& strings, int32_t a, int32_t b) {
  return a == b || strings.IsEqual(a, b);
}

// Whether two tags match for the purpose of contexts: the same record, or the same non-zero id
// (a tag of the page keeps its id in every language's row). Every tag the page builder stores has
// an id of its own, so two elements of the page never match however alike they are: two bold
// words side by side stay two elements. Only a tag made since (a row written from page text, whose
// tags have no id) matches an equal record.
bool TagsMatch(const T_MarkupRef& a, const T_MarkupRef& b) {
  if (a.index == b.index) return true;
  if (a.id != 0 && b.id != 0) return a.id == b.id;
  T_HtmlLevel* level = a.level != nullptr ? a.level : b.level;
  return RecordsEqual(a.Record(), level, b.Record());
}

// Appends a symbol to the line; a symbol that could not be made is left out.
void AppendSymbol(T_SymBlockBase& line, T_SymbolPtr symbol) {
  if (symbol) line.Append(std::move(symbol));
}

// Whether two attribute lists of the level hold equal attributes in the same order. Equal list
// indices are equal; distinct lists must both exist and be non-empty.
bool ListsEqual(T_HtmlLevel* level, int32_t a, int32_t b) {
  if (a == b) return true;
  if (a == 0 || b == 0 || level == nullptr) return false;
  parser_sym_ns::T_SymHandleTable& lists = level->AttributeLists();
  const int32_t lengthA = lists.Length(a);
  const int32_t lengthB = lists.Length(b);
  // Two distinct empty lists are unequal, as are lists of different lengths or lists that are gone.
  if (lengthA <= 0 || lengthB <= 0 || lengthA != lengthB) return false;
  for (int32_t i = 0; i < lengthA; ++i) {
    int32_t cellA = 0;
    int32_t cellB = 0;
    if (!lists.GetValues(a, i, &cellA, 1) || !lists.GetValues(b, i, &cellB, 1)) return false;
    if (cellA == 0 || cellB == 0) return false;
    if (cellA == cellB) continue;
    const T_AttributeRef refA(level, cellA);
    const T_AttributeRef refB(level, cellB);
    if (refA.index == 0 || refB.index == 0) return false;
    if (!AttributesEqual(refA.Record(), level, refB.Record())) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------------------------

bool RecordsEqual(const T_MarkupRecord& a, T_HtmlLevel* level, const T_MarkupRecord& b) {
  if (a.type != b.type || level == nullptr) return false;
  switch (parser_sym_ns::RowTypeOf(a.type)) {
    case parser_sym_ns::RowStartTag:
    case parser_sym_ns::RowEndTag:
    case parser_sym_ns::RowEmptyTag:
    case parser_sym_ns::RowQuestionBlock:
    case parser_sym_ns::RowQuestionBlockAlt:
    case parser_sym_ns::RowArguments:
    case parser_sym_ns::RowArgumentsAlt:
    case parser_sym_ns::RowPercentBlock:
    case parser_sym_ns::RowBracketBlock:
      if (a.name != b.name) return false;
      if (a.text != b.text && (a.text == 0 || b.text == 0 || !level->Texts().IsEqual(a.text, b.text))) return false;
      return ListsEqual(level, a.attributes, b.attributes);
    case parser_sym_ns::RowText:
    case parser_sym_ns::RowComment:
    case parser_sym_ns::RowBangBlock:
    case parser_sym_ns::RowTripleBangBlock:
      return SameString(level->Texts(), a.text, b.text);
    default:
      return false;
  }
}

bool AttributesEqual(const T_AttributeRecord& a, T_HtmlLevel* level, const T_AttributeRecord& b) {
  if (a.type != b.type || level == nullptr) return false;
  switch (parser_sym_ns::AttributeTypeOf(a.type)) {
    case parser_sym_ns::AttrName:
      return SameString(level->Names(), a.name, b.name);
    case parser_sym_ns::AttrEncoded:
    case parser_sym_ns::AttrRaw:
      return SameString(level->Names(), a.name, b.name) && SameString(level->Texts(), a.value, b.value);
    case parser_sym_ns::AttrRawText:
    case parser_sym_ns::AttrEncodedText:
      return SameString(level->Texts(), a.value, b.value);
    default:
      return false;
  }
}

T_MarkupContext::Position FindInContext(const T_MarkupContext& context, const T_MarkupRef& tag) {
  T_MarkupContext::Position p = context.Begin();
  while (!T_MarkupContext::IsEnd(p) && !TagsMatch(T_MarkupContext::Value(p), tag)) p = p->succ;
  return p;
}

bool ContextsEqual(const T_MarkupContext& a, const T_MarkupContext& b) {
  if (a.Count() != b.Count()) return false;
  // Contexts are stacks of the tags opened: the same tags stand in the same order. From where the
  // two share their nodes outwards they hold the very same tags.
  for (const T_ContextNode *p = a.Innermost(), *q = b.Innermost(); p != q; p = p->outer, q = q->outer) {
    if (!TagsMatch(p->tag, q->tag)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// T_RowElementReader
// ---------------------------------------------------------------------------------------------

T_RowElementReader::T_RowElementReader(T_InlineElementList& elements)
    : tagTable_(parser_html_ns::T_TagTable::MakeHtml()), elements_(elements) {}

void T_RowElementReader::ReadRow(T_SymIterator iterator) {
  T_HtmlLevel* level = iterator.matrix != nullptr ? iterator.matrix->Level() : nullptr;
  for (; iterator.InRange(); iterator.Next()) {
    const T_MarkupRef ref = iterator.Record();
    if (ref.index == 0) continue;
    switch (ref.RowType()) {
      case parser_sym_ns::RowStartTag:
      case parser_sym_ns::RowEmptyTag: {
        if (IsBreakTag(level, ref)) {
          T_InlineElement& element = elements_.AddText(ref, openTags_);
          element.lineBreak = 1;
          element.placed = 1;
          break;
        }
        // A tag closed in itself ("<my:tag/>") stands alone whatever its name: it opens nothing.
        if (ref.RowType() == parser_sym_ns::RowEmptyTag) {
          elements_.AddText(ref, openTags_);
          break;
        }
        const PString name = level->Names().GetString(ref.name, "");
        Owned<parser_html_ns::T_TagInfo> info = tagTable_->Find(TextOf(name));
        if (info && !info->IsPaired()) {
          elements_.AddText(ref, openTags_);
          break;
        }
        // Paired and unknown tags open an element, also inside one of their own name (as a
        // browser nests "<em>a <em>b</em></em>").
        openByName_[ref.name].push_back(openTags_.Count());
        openTags_.Push(ref);
        openedAt_.push_back(elements_.Count());
        break;
      }
      case parser_sym_ns::RowEndTag:
        ReadEndTag(ref);
        break;
      case parser_sym_ns::RowText:
        elements_.AddText(ref, openTags_);
        break;
      default:
        break;
    }
  }
}

void T_RowElementReader::ReadEndTag(const T_MarkupRef& ref) {
  // The innermost open tag of the name, without a walk of the open tags: an end tag of nothing
  // open costs no more inside thousands of open tags than outside them.
  const auto named = openByName_.find(ref.name);
  const int32_t open =
      named != openByName_.end() && !named->second.empty() ? static_cast<int32_t>(named->second.back()) : -1;
  if (open < 0) {
    // It ends an element opened before the row (or none at all): written where it stands.
    elements_.AddText(ref, openTags_);
    return;
  }
  const int32_t innermost = static_cast<int32_t>(openTags_.Count()) - 1;
  if (open < innermost) {
    // It ends an element that holds others still open: written where it stands, and the others
    // stay open after it, as the page has them.
    const T_MarkupRef ended = openTags_.At(open);
    elements_.AddText(ref, openTags_).closes = ended;
    // The tags inside the ended one move one place out.
    for (const T_ContextNode* node = openTags_.Innermost(); node->depth > static_cast<uint32_t>(open) + 1;
         node = node->outer) {
      const auto inside = openByName_.find(node->tag.name);
      if (inside == openByName_.end()) continue;
      std::vector<uint32_t>& places = inside->second;
      const auto place = std::lower_bound(places.begin(), places.end(), node->depth - 1);
      if (place != places.end() && *place == node->depth - 1) --*place;
    }
    named->second.pop_back();
    openTags_.RemoveAt(open);
    openedAt_.erase(openedAt_.begin() + open);
    return;
  }
  const T_MarkupRef start = openTags_.At(open);
  const uint32_t elementsBefore = openedAt_.back();
  named->second.pop_back();
  openTags_.RemoveAt(open);
  openedAt_.pop_back();
  // An element that holds nothing has no text to carry its tags: it stands as one piece of markup.
  if (elementsBefore == elements_.Count()) elements_.AddText(start, openTags_).endTag = ref;
}

void T_RowElementReader::ReadKeptTags(T_SymIterator iterator) {
  for (; iterator.InRange(); iterator.Next()) {
    const T_MarkupRef ref = iterator.Record();
    if (ref.index == 0 || ref.level == nullptr || ref.id == 0) continue;
    if (ref.RowType() != parser_sym_ns::RowStartTag && ref.RowType() != parser_sym_ns::RowEmptyTag) continue;
    // The element keeps the record alive after the row that held it has been cleared.
    ref.level->Markups().AddRef(ref.index);
    elements_.AddElement(ref).owned = 1;
  }
}

// ---------------------------------------------------------------------------------------------
// T_LineElementReader
// ---------------------------------------------------------------------------------------------

void T_LineElementReader::AddText(const char* text) {
  T_HtmlLevel* level = elements_.Level();
  if (level == nullptr) return;
  const int32_t fields[T_MarkupRecord::FIELDS] = {parser_sym_ns::RowText, 0, level->Texts().Add(text), 0, 0};
  const int32_t index = level->Markups().New(0, fields, T_MarkupRecord::FIELDS);
  if (index == 0) {
    if (fields[2] != 0) level->Texts().Remove(fields[2]);
    return;
  }
  const T_MarkupRef ref(level, index);
  T_InlineElementList::Position r = reference_.End();
  if (openId_ == 0) {
    r = plain_;
  } else {
    const auto queue = byNumber_.find(openId_);
    if (queue != byNumber_.end()) r = FirstUnmarked(&queue->second);
  }
  T_InlineElement* element = nullptr;
  if (!T_InlineElementList::IsEnd(r)) {
    T_InlineElement& match = T_InlineElementList::Value(r);
    element = &elements_.AddText(ref, match.context);
    match.marked = 1;
  } else {
    element = &elements_.AddElement(ref);
  }
  element->owned = 1;
  element->number = openId_;
}

void T_LineElementReader::IndexReference() {
  byNumber_.clear();
  markupByNumber_.clear();
  breaks_ = T_Queue();
  plain_ = reference_.End();
  for (T_InlineElementList::Position r = reference_.Begin(); !T_InlineElementList::IsEnd(r); r = r->succ) {
    const T_InlineElement& element = T_InlineElementList::Value(r);
    byNumber_[element.number].elements.push_back(r);
    if (element.IsMarkup()) markupByNumber_[element.number].elements.push_back(r);
    if (element.lineBreak) breaks_.elements.push_back(r);
    if (T_InlineElementList::IsEnd(plain_) && element.number == 0 && !element.lineBreak) plain_ = r;
  }
}

T_InlineElementList::Position T_LineElementReader::FirstUnmarked(T_Queue* queue) {
  if (queue == nullptr) return reference_.End();
  while (queue->first < queue->elements.size() && T_InlineElementList::Value(queue->elements[queue->first]).marked) {
    ++queue->first;
  }
  return queue->first < queue->elements.size() ? queue->elements[queue->first] : reference_.End();
}

void T_LineElementReader::ReadLine(T_SymBlockBase& line) {
  IndexReference();
  // A text run that holds protected pieces comes as text and protected symbols side by side; they
  // are one text of the page and go back into one record. Two text symbols that touch stay two.
  PString pending;
  bool havePending = false;
  int32_t previousType = 0;
  auto flush = [&]() {
    if (havePending) AddText(pending.text() != nullptr ? pending.text() : "");
    pending.Assign(nullptr);
    havePending = false;
  };

  const int32_t count = line.Count();
  for (int32_t i = 0; i < count; ++i) {
    const T_Symbol* symbol = line.At(i);
    if (symbol == nullptr) continue;
    const int32_t type = symbol->Type();
    if (type == parser_sym_ns::SYM_TYPE_TEXT || type == parser_sym_ns::SYM_TYPE_PROTECTED) {
      if (type == parser_sym_ns::SYM_TYPE_TEXT && previousType == parser_sym_ns::SYM_TYPE_TEXT) flush();
      const PString text = T_SymText::ToString(symbol);
      if (text.text() != nullptr) pending.AppendChars(text.text());
      havePending = true;
      previousType = type;
      continue;
    }
    flush();
    previousType = type;
    if (type == parser_sym_ns::SYM_TYPE_MARKUP) {
      // Bold and italic markers carry no id: they have no place in a numbered line.
      if (symbol->Style() != parser_sym_ns::SYM_STYLE_TAG) continue;
      int32_t id = 0;
      symbol->GetID(0, &id);
      const int32_t kind = symbol->Kind();
      if (kind == parser_sym_ns::SYM_KIND_OPEN) {
        openId_ = id;
      } else if (kind == parser_sym_ns::SYM_KIND_CLOSE) {
        openId_ = 0;
      } else {
        const auto queue = markupByNumber_.find(id);
        T_InlineElementList::Position r =
            FirstUnmarked(queue != markupByNumber_.end() ? &queue->second : nullptr);
        // A marker whose id names no unmarked element stands for no known record: dropped.
        if (T_InlineElementList::IsEnd(r)) continue;
        T_InlineElement& match = T_InlineElementList::Value(r);
        elements_.InsertCopyBefore(elements_.End(), match).number = id;
        match.marked = 1;
      }
    } else if (type == parser_sym_ns::SYM_TYPE_BREAK) {
      // The line's breaks are the reference's breaks in their order: each keeps its record
      // (attributes and all) and the place among the tags where it stood. A break the line adds
      // is a new "br" where the line has it.
      T_InlineElementList::Position r = FirstUnmarked(&breaks_);
      if (!T_InlineElementList::IsEnd(r)) {
        T_InlineElement& match = T_InlineElementList::Value(r);
        elements_.InsertCopyBefore(elements_.End(), match).number = 0;
        match.marked = 1;
        continue;
      }
      T_HtmlLevel* level = elements_.Level();
      if (level == nullptr) continue;
      const int32_t fields[T_MarkupRecord::FIELDS] = {parser_sym_ns::RowStartTag, level->Names().Add("br"), 0, 0, 0};
      const int32_t index = level->Markups().New(0, fields, T_MarkupRecord::FIELDS);
      if (index == 0) {
        if (fields[1] != 0) level->Names().Remove(fields[1]);
        continue;
      }
      T_InlineElement& element = elements_.AddElement(T_MarkupRef(level, index));
      element.owned = 1;
      element.lineBreak = 1;
      element.number = 0;
    }
  }
  flush();
}

// ---------------------------------------------------------------------------------------------
// T_RowElementWriter
// ---------------------------------------------------------------------------------------------

void T_RowElementWriter::AppendNew(T_HtmlLevel* level, const T_MarkupRecord& record, T_SymAppender& appender) {
  int32_t fields[T_MarkupRecord::FIELDS];
  parser_sym_ns::MarkupRecord_ToFields(record, fields);
  const int32_t index = level->Markups().New(0, fields, T_MarkupRecord::FIELDS);
  if (index == 0) {
    // The record was not made: the references taken for its fields go back.
    if (record.name != 0) level->Names().Remove(record.name);
    if (record.text != 0) level->Texts().Remove(record.text);
    if (record.attributes != 0) level->AttributeLists().Release(record.attributes);
    return;
  }
  appender.Append(index);
}

T_MarkupRef T_RowElementWriter::SourceOf(const T_MarkupRef& tag) {
  if (keptTags_ == nullptr || tag.id == 0) return tag;
  if (!keptIndexed_) {
    // The kept tags do not change while the row is written: one walk finds every id's first.
    for (T_InlineElementList::Position p = keptTags_->Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      keptById_.try_emplace(T_InlineElementList::Value(p).symbol.id, p);
    }
    keptIndexed_ = 1;
  }
  const auto kept = keptById_.find(tag.id);
  return kept != keptById_.end() ? T_InlineElementList::Value(kept->second).symbol : tag;
}

void T_RowElementWriter::BringTo(const T_MarkupContext& target, T_SymAppender& appender) {
  // The tags both have, from the outermost in, stay open; the rest of the open ones close,
  // innermost first, and the rest of the target's open, outermost first. Nested as the page nests
  // them, the tags come back in the page's own order.
  const T_ContextNode* open = openTags_.Innermost();
  const T_ContextNode* wanted = target.Innermost();
  if (open == wanted) return;
  // Where the two share their nodes they hold the same tags; below that, the tags of each
  // (innermost first) are compared from the outermost in. Only the tags that differ are walked.
  openPath_.clear();
  wantedPath_.clear();
  const auto depth = [](const T_ContextNode* node) { return node != nullptr ? node->depth : 0U; };
  while (depth(open) > depth(wanted)) {
    openPath_.push_back(open);
    open = open->outer;
  }
  while (depth(wanted) > depth(open)) {
    wantedPath_.push_back(wanted);
    wanted = wanted->outer;
  }
  while (open != wanted) {
    openPath_.push_back(open);
    wantedPath_.push_back(wanted);
    open = open->outer;
    wanted = wanted->outer;
  }
  size_t openLeft = openPath_.size();
  size_t wantedLeft = wantedPath_.size();
  while (openLeft > 0 && wantedLeft > 0 && TagsMatch(openPath_[openLeft - 1]->tag, wantedPath_[wantedLeft - 1]->tag)) {
    --openLeft;
    --wantedLeft;
  }
  if (openLeft == 0 && wantedLeft == 0) return;
  for (size_t n = 0; n < openLeft; ++n) {
    const T_MarkupRef& tag = openPath_[n]->tag;
    T_HtmlLevel* level = tag.level;
    if (level == nullptr) continue;
    const int32_t name = tag.name != 0 ? level->Names().AddRef(tag.name) : 0;
    AppendNew(level, T_MarkupRecord{parser_sym_ns::RowEndTag, name, 0, 0, 0}, appender);
    wroteAny_ = 1;
  }
  for (size_t n = wantedLeft; n > 0; --n) {
    const T_MarkupRef source = SourceOf(wantedPath_[n - 1]->tag);
    if (source.level == nullptr) continue;
    appender.AppendShared(source);
    wroteAny_ = 1;
  }
  openTags_ = target;
}

void T_RowElementWriter::WriteElement(const T_InlineElement& element, T_SymAppender& appender) {
  switch (element.symbol.RowType()) {
    case parser_sym_ns::RowText:
      BringTo(element.context, appender);
      appender.AppendShared(element.symbol);
      wroteAny_ = 1;
      break;
    case parser_sym_ns::RowStartTag:
    case parser_sym_ns::RowEndTag:
    case parser_sym_ns::RowEmptyTag:
      // A break the line added goes where the line has it, inside whatever is open there.
      if (!element.lineBreak || element.placed) BringTo(element.context, appender);
      appender.AppendShared(element.lineBreak ? element.symbol : SourceOf(element.symbol));
      if (element.endTag.index != 0) appender.AppendShared(element.endTag);
      if (element.closes.index != 0) {
        // The end tag ended this open tag; those inside it stay open.
        uint32_t at = 0;
        for (T_MarkupContext::Position p = openTags_.Begin(); !T_MarkupContext::IsEnd(p); p = p->succ, ++at) {
          if (TagsMatch(T_MarkupContext::Value(p), element.closes)) {
            openTags_.RemoveAt(static_cast<int32_t>(at));
            break;
          }
        }
      }
      wroteAny_ = 1;
      break;
    default:
      break;
  }
}

void T_RowElementWriter::WriteElements(T_InlineElementList::Position first, T_InlineElementList::Position end,
                                       T_SymAppender appender) {
  T_HtmlLevel* level = appender.matrix != nullptr ? appender.matrix->Level() : nullptr;
  for (T_InlineElementList::Position p = first; p != end && !T_InlineElementList::IsEnd(p); p = p->succ) {
    const T_InlineElement& element = T_InlineElementList::Value(p);
    if (level == nullptr) level = element.symbol.level;
    WriteElement(element, appender);
  }
  // What the row leaves open goes on into the rows after it, which every language shares.
  BringTo(endContext_ != nullptr ? *endContext_ : T_MarkupContext(), appender);
  if (!wroteAny_ && level != nullptr) {
    // A row is never left empty: an empty text keeps its place.
    AppendNew(level, T_MarkupRecord{parser_sym_ns::RowText, 0, level->Texts().Add(""), 0, 0}, appender);
  }
}

// ---------------------------------------------------------------------------------------------
// Elements into a line
// ---------------------------------------------------------------------------------------------

T_SymBlockPtr NewLineFromElements(T_InlineElementList& list) {
  T_SymBlockPtr line = T_SymBlock::Create();
  if (!line) return line;
  int32_t openGroup = 0;
  auto close = [&]() {
    if (openGroup != 0) AppendSymbol(*line, parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_CLOSE, openGroup));
    openGroup = 0;
  };
  for (T_InlineElementList::Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    const T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.lineBreak) {
      close();
      AppendSymbol(*line, parser_sym_ns::NewEmptySymbol());
    } else if (element.IsText()) {
      close();
      if (element.number != 0) {
        AppendSymbol(*line, parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_OPEN, element.number));
      }
      PString text;
      if (element.symbol.level != nullptr) text = element.symbol.level->Texts().GetString(element.symbol.text, "");
      // Protected pieces in the text become symbols of their own, so no edit can split them.
      T_SymText::AppendSplitText(*line, TextOf(text), parser_sym_ns::SYM_NO_LIMIT);
      if (element.number != 0) openGroup = element.number;
    } else {
      AppendSymbol(*line, parser_sym_ns::NewTagSymbol(parser_sym_ns::SYM_KIND_ALONE, element.number));
    }
  }
  close();
  T_SymBlock::MergeTextSymbols(*line);
  return line;
}

}  // namespace multilevel_sym_ns

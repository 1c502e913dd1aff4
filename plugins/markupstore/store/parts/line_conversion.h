// line_conversion.h — between a text part's row, its inline elements and its line.
//
// The inline-element logic (inline_elements.h) works on element lists and on lines; this is how
// it gets from one form to the other:
//
//   - `T_RowElementReader` walks a row into elements: each text, stand-alone tag and "br" with the
//     tags open around it (its context), and as elements of their own the markup that contexts
//     cannot bring back (an element that holds nothing, an end tag of nothing the row opened, an
//     end tag that ends an element holding others still open);
//   - `ReadKeptTags` collects the tags of a row that carry a record id, so that rewriting the row
//     reuses their records (attributes and all) instead of making new ones;
//   - `NewLineFromElements` turns elements into a line, `T_LineElementReader` a line back into
//     elements matched against the numbered reference elements of the original language;
//   - `T_RowElementWriter` writes elements into a row, opening and closing the tags that the
//     contexts require, and leaves open what the row left open.
//
// All strings are looked up in the page's `T_HtmlLevel`. Nothing here throws apart from the
// allocator's out-of-memory escape: a record that cannot be read adds nothing, and a record that
// cannot be made is not appended.
#ifndef PLUGINS_MARKUPSTORE_STORE_LINE_CONVERSION_H
#define PLUGINS_MARKUPSTORE_STORE_LINE_CONVERSION_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/owned.h"
#include "inline_elements.h"
#include "markup_ref.h"
#include "page_records.h"
#include "sym_cursor.h"
#include "symstream/sym_forward.h"
#include "tag_table.h"

namespace multilevel_sym_ns {

/// Walks rows into elements of a list.
class T_RowElementReader {
 public:
  /// A reader that adds to elements (not owned). Makes the HTML tag table, which throws
  /// OutOfMemoryError when the allocator is exhausted.
  explicit T_RowElementReader(T_InlineElementList& elements);
  T_RowElementReader(const T_RowElementReader&) = delete;
  T_RowElementReader& operator=(const T_RowElementReader&) = delete;

  /// Walks the cells of the iterator's range and adds an element for every text, stand-alone tag
  /// (a tag the table knows as not paired, any tag closed in itself) and "br", and for the markup
  /// that the contexts cannot bring back; the elements hold copies of the references (not owned).
  /// Start tags of paired and unknown names open an element, also inside one of the same name; an
  /// end tag ends the innermost open one of its name. Cells and records that cannot be read add
  /// nothing. The open tags carry over to a further call.
  void ReadRow(parser_sym_ns::T_SymIterator iterator);
  /// Walks the cells and adds, for every start or empty-element tag whose id is not 0, an element
  /// without context holding a reference of its own to the record (owned).
  void ReadKeptTags(parser_sym_ns::T_SymIterator iterator);

  /// The tags open at the current point of the walk, outermost first.
  const T_MarkupContext& OpenTags() const { return openTags_; }

 private:
  // An end tag: it closes the innermost open tag of its name (an element of the start and end tag
  // when nothing came in between), one further out (an element of its own, ending that one), or
  // nothing the row opened (an element of its own).
  void ReadEndTag(const parser_sym_ns::T_MarkupRef& ref);

  Owned<parser_html_ns::T_TagTable> tagTable_;
  T_MarkupContext openTags_;
  std::vector<uint32_t> openedAt_;  ///< per open tag: how many elements the list held when it opened
  /// Per name index: the places of the open tags of that name, counted from the outermost (0),
  /// outermost first.
  std::unordered_map<int32_t, std::vector<uint32_t>> openByName_;
  T_InlineElementList& elements_;
};

/// Turns a line into elements, matched against a reference list.
class T_LineElementReader {
 public:
  /// reference: the numbered elements of the original language; elements: receives the new
  /// elements. Neither is owned; both must be on the same level.
  T_LineElementReader(T_InlineElementList& reference, T_InlineElementList& elements)
      : reference_(reference), elements_(elements) {}

  /// Converts every symbol of line in order: opening and closing markers set and clear the open
  /// group; a stand-alone marker becomes a copy of the first unmarked markup element of its id in
  /// the reference (which is marked; an id that matches none is dropped); a text becomes a new text
  /// record (owned) with the context of the matching reference element; a line break a copy of
  /// the reference's first unmarked line break, or a new "br" record (owned) without place when the
  /// reference has no more. Bold and italic markers carry no id and are passed over.
  void ReadLine(parser_sym_ns::T_SymBlockBase& line);

  /// The id of the group the line has opened and not yet closed; 0 for none.
  int32_t OpenId() const { return openId_; }

 private:
  // Reference elements in reference order, and how many at the front are known to be marked.
  struct T_Queue {
    std::vector<T_InlineElementList::Position> elements;
    size_t first = 0;
  };
  // Adds the text as a new owned text record under the open group.
  void AddText(const char* text);
  // Indexes the reference's elements for the lookups of a line.
  void IndexReference();
  // The first unmarked element of the queue (null for none); End() of the reference when none.
  // Marks are only set while a line is read, so the marked ones at the front are passed for good.
  T_InlineElementList::Position FirstUnmarked(T_Queue* queue);

  T_InlineElementList& reference_;
  T_InlineElementList& elements_;
  int32_t openId_ = 0;
  // The reference by number, its markup by number, its line breaks, and its first plain element
  // that is no line break: a line's lookups take a step each, not a walk of the reference.
  std::unordered_map<int32_t, T_Queue> byNumber_;
  std::unordered_map<int32_t, T_Queue> markupByNumber_;
  T_Queue breaks_;
  T_InlineElementList::Position plain_ = nullptr;
};

/// Writes elements into a row.
class T_RowElementWriter {
 public:
  /// keptTags: the row's former tags (ReadKeptTags), which supply the records of tags by id; null
  /// for none. Not owned; it must not change once elements are written.
  explicit T_RowElementWriter(T_InlineElementList* keptTags) : keptTags_(keptTags) {}
  T_RowElementWriter(const T_RowElementWriter&) = delete;
  T_RowElementWriter& operator=(const T_RowElementWriter&) = delete;

  /// Appends the elements from first up to end (not included) through appender, opening and
  /// closing tags as the contexts require, then brings the open tags to the end context (closing
  /// every one when none is set). A row that would stay empty gets one empty text record.
  void WriteElements(T_InlineElementList::Position first, T_InlineElementList::Position end,
                     parser_sym_ns::T_SymAppender appender);

  /// Whether anything was appended so far.
  bool WroteAny() const { return wroteAny_ != 0; }
  /// The tags the row must leave open at its end (not owned; null: none).
  void SetEndContext(const T_MarkupContext* context) { endContext_ = context; }

 private:
  void WriteElement(const T_InlineElement& element, parser_sym_ns::T_SymAppender& appender);
  // Closes the open tags beyond those the target shares from the outermost in, opens the rest of
  // the target.
  void BringTo(const T_MarkupContext& target, parser_sym_ns::T_SymAppender& appender);
  // The record that stands for tag: the kept tag of its id when there is one, else tag itself.
  parser_sym_ns::T_MarkupRef SourceOf(const parser_sym_ns::T_MarkupRef& tag);
  // Appends a new record of the fields (its one reference handed to the cell); nothing when it
  // cannot be made. The caller has taken the references the fields need.
  void AppendNew(parser_sym_ns::T_HtmlLevel* level, const parser_sym_ns::T_MarkupRecord& record,
                 parser_sym_ns::T_SymAppender& appender);

  T_MarkupContext openTags_;
  // The first kept tag of each id, made at the first look-up.
  std::unordered_map<int32_t, T_InlineElementList::Position> keptById_;
  uint8_t keptIndexed_ = 0;
  // Scratch of BringTo: the open and the wanted tags below those the two share, innermost first.
  std::vector<const T_ContextNode*> openPath_;
  std::vector<const T_ContextNode*> wantedPath_;
  T_InlineElementList* keptTags_;
  const T_MarkupContext* endContext_ = nullptr;
  uint8_t wroteAny_ = 0;
};

/// A new line for the elements: every numbered text between an opening and a closing marker of
/// its number, every other element without line break as a stand-alone marker, line breaks as
/// line-break symbols; adjacent text symbols merged. An empty holder only when the block cannot
/// be made; a symbol that cannot be made is left out.
parser_sym_ns::T_SymBlockPtr NewLineFromElements(T_InlineElementList& list);

/// Whether the contexts hold the same tags in the same order: at each place the same record, the
/// same id, or (where a tag has no id, as tags made from page text) an equal record.
bool ContextsEqual(const T_MarkupContext& a, const T_MarkupContext& b);
/// The first tag of context that matches tag by the rule of ContextsEqual; End() when none.
T_MarkupContext::Position FindInContext(const T_MarkupContext& context, const parser_sym_ns::T_MarkupRef& tag);
/// Whether two markup records of level are equal: same type word; for tags and server blocks the
/// same name, equal texts and equal attribute lists (two distinct empty lists are unequal); for
/// texts, comments and "<!" blocks equal texts; any other type never.
bool RecordsEqual(const parser_sym_ns::T_MarkupRecord& a, parser_sym_ns::T_HtmlLevel* level,
                  const parser_sym_ns::T_MarkupRecord& b);
/// Whether two attribute records of level are equal: same type word, then equal names and/or
/// values as the attribute type uses them; any other type never.
bool AttributesEqual(const parser_sym_ns::T_AttributeRecord& a, parser_sym_ns::T_HtmlLevel* level,
                     const parser_sym_ns::T_AttributeRecord& b);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_LINE_CONVERSION_H

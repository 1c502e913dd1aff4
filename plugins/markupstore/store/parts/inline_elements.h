// inline_elements.h — a text part's inline markup as numbered elements, and its lines.
//
// A text part is a row of a language level's matrix: texts mixed with inline markup (bold, links,
// images, line breaks). Hosts see it as a line, a symbol block in which that markup stands as tag
// symbols carrying an integer inline id. The ids are computed once from the row of the original
// language (`BuildReference`) and carried over to every other language (`ReadLine`, `WriteLine`),
// so a translation can keep, move or drop markup and still be written back with the right tags.
// The store always numbers from the original language's level, whichever level it loaded first,
// so that the ids in lines, exported files and translations stay valid after a reload.
//
// The element list (`T_InlineElementList`) is the working form of that logic: one element per
// text, stand-alone tag and line break of the row, each with the tags open around it (its
// context), and one per piece of markup that the contexts alone cannot bring back: an element
// that holds nothing (`<a name="x"></a>`), an end tag whose start tag the row does not hold, an
// end tag that ends an element other than the innermost. So every tag of the row stands in a
// line where the page has it, and writing a line whose markers are those read gives the row's
// own markup back. The walks between rows, elements and lines are in line_conversion.h.
//
// Nothing here throws apart from the allocator's out-of-memory escape: a cell or record that cannot
// be read is left out, and `ParseToSequence` reports failure with an empty holder.
#ifndef PLUGINS_MARKUPSTORE_STORE_INLINE_ELEMENTS_H
#define PLUGINS_MARKUPSTORE_STORE_INLINE_ELEMENTS_H

#include <cstdint>
#include <vector>

#include "base/owned.h"
#include "base/plist.h"
#include "byte_stream.h"
#include "markup_ref.h"
#include "symstream/sym_block.h"

namespace parser_sym_ns {
class T_SymMatrix;
}  // namespace parser_sym_ns

namespace multilevel_sym_ns {

class T_PartTable;

/// One tag of a context, shared by every context that holds it with the same tags further out.
/// Read-only outside T_MarkupContext.
struct T_ContextNode {
  parser_sym_ns::T_MarkupRef tag;  ///< a copy of the tag's record reference (none taken)
  T_ContextNode* outer;            ///< the next tag further out; null for the outermost
  uint32_t depth;                  ///< the number of tags from the outermost to this one, both included
  uint32_t refs;                   ///< contexts and inner nodes that hold this node
  uint8_t withoutId;               ///< this tag or one further out has id 0
};

/// The tags open around an element, outermost first: copies of the tags' record references (no
/// record reference is taken). A copy shares the tags of the context it was made from, and adding
/// or removing the innermost tag makes no copy, so that the contexts of all the elements of a row
/// take room and time in proportion to the row even when every tag of a long row stays open.
class T_MarkupContext {
 public:
  /// One place of a walk from the outermost tag in; the place after the innermost tag is the end,
  /// whose `succ` is null.
  struct T_Place {
    const T_ContextNode* node;
    const T_Place* succ;
  };
  using Position = const T_Place*;

  T_MarkupContext() = default;
  T_MarkupContext(const T_MarkupContext& other) : innermost_(Hold(other.innermost_)) {}
  T_MarkupContext(T_MarkupContext&& other) noexcept : innermost_(other.innermost_) {
    other.innermost_ = nullptr;
    other.places_.clear();
  }
  T_MarkupContext& operator=(const T_MarkupContext& other) {
    Assign(other);
    return *this;
  }
  T_MarkupContext& operator=(T_MarkupContext&& other) noexcept;
  ~T_MarkupContext() { Release(innermost_); }

  /// Replaces the tags with those of the other (shared, not copied).
  void Assign(const T_MarkupContext& other);
  /// Adds a tag as the innermost one.
  void Push(const parser_sym_ns::T_MarkupRef& tag);
  /// Removes the innermost tag whose name index is name; false (nothing changes) when none has it.
  bool RemoveInnermost(int32_t name);
  /// The place of the innermost tag whose name index is name, counted from the outermost (0);
  /// -1 when none has it.
  int32_t InnermostIndex(int32_t name) const;
  /// The tag at a place counted from the outermost (0); the place must hold a tag.
  const parser_sym_ns::T_MarkupRef& At(int32_t index) const;
  /// Removes the tag at a place counted from the outermost (0); nothing when there is none. The
  /// tags inside it are held anew, so this costs in proportion to their number.
  void RemoveAt(int32_t index);
  /// Removes every tag.
  void Clear();

  uint32_t Count() const { return innermost_ != nullptr ? innermost_->depth : 0; }
  bool IsEmpty() const { return innermost_ == nullptr; }
  /// Whether a tag of the context has id 0 (a tag made since the page was read).
  bool HasTagWithoutId() const { return innermost_ != nullptr && innermost_->withoutId != 0; }
  /// The innermost tag's node (null when empty); the others follow through `outer`. Two contexts
  /// with the same node hold the same tags.
  const T_ContextNode* Innermost() const { return innermost_; }

  /// The outermost tag's place; End() when empty. Places walk outwards-in with `succ` and stay
  /// valid until the context changes or goes; making them costs in proportion to the tags, once.
  Position Begin() const;
  Position End() const;
  static bool IsEnd(Position pos) { return pos->succ == nullptr; }
  static const parser_sym_ns::T_MarkupRef& Value(Position pos) { return pos->node->tag; }

 private:
  static T_ContextNode* Hold(T_ContextNode* node) {
    if (node != nullptr) ++node->refs;
    return node;
  }
  // Drops one hold of node, and frees the nodes no longer held, outwards.
  static void Release(T_ContextNode* node);
  // A new node for tag inside outer, to which the caller's hold of outer passes; when the
  // allocator fails, nothing changes.
  static T_ContextNode* NewNode(const parser_sym_ns::T_MarkupRef& tag, T_ContextNode* outer);
  // Fills places_ from the nodes, when empty.
  void MakePlaces() const;

  T_ContextNode* innermost_ = nullptr;
  // The places of a walk, made when a walk starts; emptied on every change.
  mutable std::vector<T_Place> places_;
};

/// One text, stand-alone tag, line break or piece of markup of a text part.
struct T_InlineElement {
  parser_sym_ns::T_MarkupRef symbol;  ///< the record the element stands for
  T_MarkupContext context;            ///< the tags open around it; empty when made without context
  /// For a start tag whose element holds nothing: its end tag, written right after it. No record
  /// (index 0) for every other element.
  parser_sym_ns::T_MarkupRef endTag;
  /// For an end tag that ends an open tag other than the innermost: that tag, which is no longer
  /// open after it. No record (index 0) for every other element.
  parser_sym_ns::T_MarkupRef closes;
  int32_t number = -1;                ///< the inline id; -1 when made, 0 for none
  uint8_t owned = 0;                  ///< the element holds its own reference to its record
  uint8_t lineBreak = 0;              ///< the element is a line break ("br")
  uint8_t placed = 0;                 ///< a line break's context is where it stands (read from a row)
  uint8_t marked = 0;                 ///< scratch mark used while matching

  /// Whether the element's record is a text (row type 4).
  bool IsText() const { return symbol.RowType() == parser_sym_ns::RowText; }
  /// Whether the element is markup a line shows as a stand-alone marker: no text, no line break.
  bool IsMarkup() const { return !IsText() && !lineBreak; }
};

/// The elements of one text part in row order, on the level whose records they name.
class T_InlineElementList {
 public:
  using List = PList<T_InlineElement>;
  using Position = List::Position;

  explicit T_InlineElementList(parser_sym_ns::T_HtmlLevel* level) : level_(level) {}
  /// Gives back the record reference of every element that owns one, then frees the elements.
  ~T_InlineElementList();
  T_InlineElementList(const T_InlineElementList&) = delete;
  T_InlineElementList& operator=(const T_InlineElementList&) = delete;

  parser_sym_ns::T_HtmlLevel* Level() const { return level_; }

  /// Appends an element (number -1, flags clear) holding a copy of ref with a copy of context.
  T_InlineElement& AddText(const parser_sym_ns::T_MarkupRef& ref, const T_MarkupContext& context);
  /// The same, inserted before the element at position (End() appends).
  T_InlineElement& InsertTextBefore(Position position, const parser_sym_ns::T_MarkupRef& ref,
                                    const T_MarkupContext& context);
  /// Appends an element without context.
  T_InlineElement& AddElement(const parser_sym_ns::T_MarkupRef& ref);
  /// Inserts before position (End() appends) a copy of element with its context, end tag and
  /// closed tag, its line-break flags; number -1, neither owned nor marked.
  T_InlineElement& InsertCopyBefore(Position position, const T_InlineElement& element);
  /// Sets the mark of every element.
  void SetMarks(bool value);
  /// The first element that is not marked and carries number; End() when none.
  Position FindUnmarked(int32_t number);
  /// The first element whose record's id field equals id; End() when none.
  Position FindByID(int32_t id);
  /// The first element with number 0 that is no line break; End() when none.
  Position FirstPlain();
  /// The first markup element (IsMarkup) that is not marked and carries number; End() when none.
  Position FindUnmarkedMarkup(int32_t number);
  /// The first line break that is not marked; End() when none.
  Position FindUnmarkedBreak();

  /// The tags the part's row leaves open at its end (those of the row that read the list), which
  /// continue into the rows after it; empty unless set.
  const T_MarkupContext& EndContext() const { return endContext_; }
  void SetEndContext(const T_MarkupContext& context) { endContext_ = context; }

  Position Begin() { return elements_.Begin(); }
  Position End() { return elements_.End(); }
  static bool IsEnd(Position pos) { return List::IsEnd(pos); }
  static T_InlineElement& Value(Position pos) { return List::Value(pos); }
  uint32_t Count() const { return count_; }

 private:
  List elements_;
  uint32_t count_ = 0;
  parser_sym_ns::T_HtmlLevel* level_;
  T_MarkupContext endContext_;
};

/// Fills list with the elements of text part `part` of the table, walked in matrix, and numbers
/// them as the original language's ids (NumberTexts, DropHeaviestGroup, FinishNumbers); the list's
/// end context becomes the tags the row leaves open. A part whose record cannot be read leaves the
/// list as it was.
void BuildReference(T_PartTable& table, int32_t part, parser_sym_ns::T_SymMatrix* matrix, T_InlineElementList& list);

/// The numbering steps of BuildReference, on a list in row order.
/// Groups: the first element 1; a text takes the number of the first earlier text with an equal
/// context (the same tags, not merely equal ones); everything else the next free number.
void NumberTexts(T_InlineElementList& list);
/// Sets to 0 the text group that is the part's own text: among the groups with a positive sum of
/// text lengths, those with the fewest tags around their texts, and of those the one with the
/// largest sum (the first on a tie). Nothing when no group has a positive sum.
void DropHeaviestGroup(T_InlineElementList& list);
/// Line breaks get 0; the other non-zero groups are renumbered 1, 2, ... by first appearance, and
/// the k-th numbered element gets k in the high 16 bits.
void FinishNumbers(T_InlineElementList& list);

/// Gives the elements of list the numbers of the matching elements of reference (which end up
/// marked); an element without match gets 0.
void TransferNumbers(T_InlineElementList& list, T_InlineElementList& reference);
/// Inserts before the list's first element, in reference order, an element for every reference
/// element that is unmarked, no line break and numbered: a text as a new empty text record owned
/// by the element, anything else as a copy of the reference element (its records not owned).
void AddMissing(T_InlineElementList& list, T_InlineElementList& reference);

/// The line of text part `part` walked in matrix, numbered from reference (built by BuildReference
/// from the original language). An empty holder only when the block cannot be made; a part whose
/// record cannot be read gives the line of what reference lacks (normally empty).
parser_sym_ns::T_SymBlockPtr ReadLine(T_PartTable& table, int32_t part, parser_sym_ns::T_SymMatrix* matrix,
                                          T_InlineElementList& reference);
/// Makes the row of text part `part` in matrix from line: tag symbols are matched by their ids
/// against reference (whose marks are cleared first), line breaks in order against its line
/// breaks, what the line lacks of reference is added, the row's former tags supply the records of
/// tags that keep their id, and the row leaves open what the reference's row leaves open. Nothing
/// when the part's record cannot be read.
void WriteLine(T_PartTable& table, int32_t part, parser_sym_ns::T_SymMatrix* matrix, T_InlineElementList& reference,
               parser_sym_ns::T_SymBlockBase& line);
/// Replaces the row of text part `part` in matrix with the records of block (text, bold, italic
/// and line breaks; no numbering). Nothing when the part's record cannot be read.
void WriteSequenceToMatrix(T_PartTable& table, int32_t part, parser_sym_ns::T_SymMatrix* matrix,
                           parser_sym_ns::T_SymBlockBase& block);
/// Parses the page markup read from source (taken from the caller's holder) as HTML into a scratch
/// tree and returns its text, bold, italic and line-break content as a block. An empty holder when
/// the scratch tree, level or matrix cannot be made, or when the parser fails (a name or value too
/// long for its buffer).
parser_sym_ns::T_SymBlockPtr ParseToSequence(Owned<parser_html_ns::T_ByteSource>&& source);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_INLINE_ELEMENTS_H

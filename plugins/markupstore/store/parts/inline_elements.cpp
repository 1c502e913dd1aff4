// inline_elements.cpp — numbering a text part's inline markup and carrying it between languages.
//
// The numbering groups texts by the tags open around them (the same elements of the page, not
// merely alike ones), so that a translation that keeps the markup of a sentence keeps its ids even
// when it reorders the words. The group with the fewest tags around it (of those, the one with the
// most text) carries no id at all: it is the part's plain text, and a line then shows markers only
// where the page really has markup. Reading and writing a language's line matches that language's
// elements against the numbered elements of the original language and puts back what a
// translation dropped, so that no markup of the original is ever lost when the row is rewritten.
#include "inline_elements.h"

#include <utility>
#include <vector>

#include "front_end.h"
#include "html_level.h"
#include "line_conversion.h"
#include "moruna.h"
#include "part_table.h"
#include "sequence.h"
#include "sym_cursor.h"
#include "sym_matrix.h"

namespace multilevel_sym_ns {

using parser_sym_ns::T_HtmlLevel;
using parser_sym_ns::T_MarkupRecord;
using parser_sym_ns::T_MarkupRef;
using parser_sym_ns::T_SymBlockPtr;
using parser_sym_ns::T_SymIterator;
using parser_sym_ns::T_SymMatrix;

// ---------------------------------------------------------------------------------------------
// T_MarkupContext
// ---------------------------------------------------------------------------------------------

void T_MarkupContext::Assign(const T_MarkupContext& other) {
  tags_.Clear();
  for (Position p = other.Begin(); !IsEnd(p); p = p->succ) tags_.AppendN(1, Value(p));
}

void T_MarkupContext::Push(const T_MarkupRef& tag) { tags_.AppendN(1, tag); }

bool T_MarkupContext::RemoveInnermost(int32_t name) {
  for (Position p = Last(); p != HeadPos(); p = p->pred) {
    if (Value(p).name == name) {
      tags_.EraseN(p, 1);
      return true;
    }
  }
  return false;
}

int32_t T_MarkupContext::InnermostIndex(int32_t name) const {
  int32_t index = static_cast<int32_t>(Count()) - 1;
  for (Position p = Last(); p != HeadPos(); p = p->pred, --index) {
    if (Value(p).name == name) return index;
  }
  return -1;
}

const T_MarkupRef& T_MarkupContext::At(int32_t index) const {
  Position p = Begin();
  for (int32_t i = 0; i < index; ++i) p = p->succ;
  return Value(p);
}

void T_MarkupContext::RemoveAt(int32_t index) {
  Position p = Begin();
  for (int32_t i = 0; i < index && !IsEnd(p); ++i) p = p->succ;
  if (!IsEnd(p)) tags_.EraseN(p, 1);
}

// ---------------------------------------------------------------------------------------------
// T_InlineElementList
// ---------------------------------------------------------------------------------------------

T_InlineElementList::~T_InlineElementList() {
  for (Position p = Begin(); !IsEnd(p); p = p->succ) {
    T_InlineElement& element = Value(p);
    if (!element.owned) continue;
    element.owned = 0;
    T_HtmlLevel* level = element.symbol.level != nullptr ? element.symbol.level : level_;
    if (level != nullptr && element.symbol.index != 0) level->Markups().Release(element.symbol.index);
  }
}

T_InlineElement& T_InlineElementList::InsertTextBefore(Position position, const T_MarkupRef& ref,
                                                       const T_MarkupContext& context) {
  T_InlineElement element;
  element.symbol = ref;
  element.context = context;
  return Value(elements_.Insert(position, std::move(element)));
}

T_InlineElement& T_InlineElementList::AddText(const T_MarkupRef& ref, const T_MarkupContext& context) {
  return InsertTextBefore(End(), ref, context);
}

T_InlineElement& T_InlineElementList::AddElement(const T_MarkupRef& ref) {
  return InsertTextBefore(End(), ref, T_MarkupContext());
}

T_InlineElement& T_InlineElementList::InsertCopyBefore(Position position, const T_InlineElement& element) {
  T_InlineElement& copy = InsertTextBefore(position, element.symbol, element.context);
  copy.endTag = element.endTag;
  copy.closes = element.closes;
  copy.lineBreak = element.lineBreak;
  copy.placed = element.placed;
  return copy;
}

void T_InlineElementList::SetMarks(bool value) {
  for (Position p = Begin(); !IsEnd(p); p = p->succ) Value(p).marked = value ? 1 : 0;
}

T_InlineElementList::Position T_InlineElementList::FindUnmarked(int32_t number) {
  Position p = Begin();
  while (!IsEnd(p) && (Value(p).marked || Value(p).number != number)) p = p->succ;
  return p;
}

T_InlineElementList::Position T_InlineElementList::FindByID(int32_t id) {
  Position p = Begin();
  while (!IsEnd(p) && Value(p).symbol.id != id) p = p->succ;
  return p;
}

T_InlineElementList::Position T_InlineElementList::FirstPlain() {
  Position p = Begin();
  while (!IsEnd(p) && (Value(p).number != 0 || Value(p).lineBreak)) p = p->succ;
  return p;
}

T_InlineElementList::Position T_InlineElementList::FindUnmarkedMarkup(int32_t number) {
  Position p = Begin();
  while (!IsEnd(p) && (Value(p).marked || Value(p).number != number || !Value(p).IsMarkup())) p = p->succ;
  return p;
}

T_InlineElementList::Position T_InlineElementList::FindUnmarkedBreak() {
  Position p = Begin();
  while (!IsEnd(p) && (Value(p).marked || !Value(p).lineBreak)) p = p->succ;
  return p;
}

// ---------------------------------------------------------------------------------------------
// Numbering
// ---------------------------------------------------------------------------------------------

void NumberTexts(T_InlineElementList& list) {
  using Position = T_InlineElementList::Position;
  int32_t next = 1;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (p == list.Begin()) {
      element.number = next++;
      continue;
    }
    bool grouped = false;
    if (element.IsText()) {
      for (Position q = list.Begin(); q != p; q = q->succ) {
        const T_InlineElement& earlier = T_InlineElementList::Value(q);
        if (earlier.IsText() && ContextsEqual(earlier.context, element.context)) {
          element.number = earlier.number;
          grouped = true;
          break;
        }
      }
    }
    if (!grouped) element.number = next++;
  }
}

void DropHeaviestGroup(T_InlineElementList& list) {
  using Position = T_InlineElementList::Position;
  T_HtmlLevel* level = list.Level();
  // The part's own text is the text with the fewest tags around it: a line shows markers around
  // the words the page marks up (a link, a bold word), not around the plain words between them,
  // however short those are. Among groups as deep, the one with the most text.
  struct T_Group {
    int32_t number;
    uint32_t depth;
    int64_t sum;
  };
  // Groups in the order of their first appearance, so that a tie goes to the first.
  std::vector<T_Group> groups;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    const T_InlineElement& element = T_InlineElementList::Value(p);
    if (!element.IsText() || element.number == 0) continue;
    T_HtmlLevel* textLevel = element.symbol.level != nullptr ? element.symbol.level : level;
    const int32_t size = textLevel != nullptr ? textLevel->Texts().StringSize(element.symbol.text) : 0;
    auto group = groups.begin();
    while (group != groups.end() && group->number != element.number) ++group;
    if (group == groups.end()) {
      groups.push_back(T_Group{element.number, element.context.Count(), 0});
      group = groups.end() - 1;
    }
    if (size > 0) group->sum += size;
  }
  const T_Group* chosen = nullptr;
  for (const T_Group& group : groups) {
    if (group.sum <= 0) continue;
    if (chosen == nullptr || group.depth < chosen->depth || (group.depth == chosen->depth && group.sum > chosen->sum)) {
      chosen = &group;
    }
  }
  if (chosen == nullptr) return;
  const int32_t plain = chosen->number;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.number == plain) element.number = 0;
  }
}

void FinishNumbers(T_InlineElementList& list) {
  using Position = T_InlineElementList::Position;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.lineBreak) element.number = 0;
  }
  // Old group numbers, in the order of their first appearance; the new number is the position + 1.
  std::vector<int32_t> groups;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.number == 0) continue;
    size_t g = 0;
    while (g < groups.size() && groups[g] != element.number) ++g;
    if (g == groups.size()) groups.push_back(element.number);
    element.number = static_cast<int32_t>(g + 1);
  }
  // The rank goes into the high 16 bits, so that every id is unique within the part.
  uint32_t rank = 0;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.number == 0) continue;
    ++rank;
    element.number = static_cast<int32_t>(static_cast<uint32_t>(element.number) | (rank << 16));
  }
}

void BuildReference(T_PartTable& table, int32_t part, T_SymMatrix* matrix, T_InlineElementList& list) {
  T_PartRef record;
  if (!record.LoadPart(&table, part)) return;
  T_RowElementReader reader(list);
  reader.ReadRow(T_SymIterator{matrix, record.row, 0, record.row + 1, -1});
  list.SetEndContext(reader.OpenTags());
  NumberTexts(list);
  DropHeaviestGroup(list);
  FinishNumbers(list);
}

// ---------------------------------------------------------------------------------------------
// Carrying numbers to another language
// ---------------------------------------------------------------------------------------------

void TransferNumbers(T_InlineElementList& list, T_InlineElementList& reference) {
  using Position = T_InlineElementList::Position;
  reference.SetMarks(false);
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.lineBreak) {
      element.number = 0;
      continue;
    }
    Position match = reference.End();
    if (element.IsText()) {
      for (Position r = reference.Begin(); !T_InlineElementList::IsEnd(r); r = r->succ) {
        const T_InlineElement& candidate = T_InlineElementList::Value(r);
        if (!candidate.IsText() || (candidate.marked && candidate.number != 0)) continue;
        if (ContextsEqual(element.context, candidate.context)) {
          match = r;
          break;
        }
      }
    } else if (element.symbol.id != 0) {
      for (Position r = reference.Begin(); !T_InlineElementList::IsEnd(r); r = r->succ) {
        const T_InlineElement& candidate = T_InlineElementList::Value(r);
        if (!candidate.IsMarkup() || candidate.marked) continue;
        if (candidate.symbol.id == element.symbol.id) {
          match = r;
          break;
        }
      }
    }
    if (!T_InlineElementList::IsEnd(match)) {
      T_InlineElement& found = T_InlineElementList::Value(match);
      element.number = found.number;
      found.marked = 1;
      continue;
    }
    element.number = 0;
    if (element.IsText() && element.context.IsEmpty()) {
      Position plain = reference.Begin();
      while (!T_InlineElementList::IsEnd(plain) && T_InlineElementList::Value(plain).number != 0) plain = plain->succ;
      if (!T_InlineElementList::IsEnd(plain)) element.context = T_InlineElementList::Value(plain).context;
    }
  }
}

void AddMissing(T_InlineElementList& list, T_InlineElementList& reference) {
  using Position = T_InlineElementList::Position;
  // Everything goes in front of the list's own first element, in reference order.
  const Position before = list.Begin();
  for (Position r = reference.Begin(); !T_InlineElementList::IsEnd(r); r = r->succ) {
    const T_InlineElement& missing = T_InlineElementList::Value(r);
    if (missing.marked || missing.lineBreak || missing.number == 0) continue;
    if (missing.IsText()) {
      T_HtmlLevel* level = list.Level() != nullptr ? list.Level() : missing.symbol.level;
      if (level == nullptr) continue;
      const int32_t text = level->Texts().Add("");
      const int32_t fields[T_MarkupRecord::FIELDS] = {parser_sym_ns::RowText, 0, text, 0, 0};
      const int32_t index = level->Markups().New(0, fields, T_MarkupRecord::FIELDS);
      if (index == 0) {
        if (text != 0) level->Texts().Remove(text);
        continue;
      }
      T_InlineElement& added = list.InsertTextBefore(before, T_MarkupRef(level, index), missing.context);
      added.owned = 1;
      added.number = missing.number;
    } else {
      list.InsertCopyBefore(before, missing).number = missing.number;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Lines of a text part
// ---------------------------------------------------------------------------------------------

T_SymBlockPtr ReadLine(T_PartTable& table, int32_t part, T_SymMatrix* matrix, T_InlineElementList& reference) {
  T_HtmlLevel* level = reference.Level() != nullptr ? reference.Level() : (matrix != nullptr ? matrix->Level() : nullptr);
  T_InlineElementList elements(level);
  T_PartRef record;
  if (record.LoadPart(&table, part)) {
    T_RowElementReader reader(elements);
    reader.ReadRow(T_SymIterator{matrix, record.row, 0, record.row + 1, -1});
  }
  TransferNumbers(elements, reference);
  AddMissing(elements, reference);
  return NewLineFromElements(elements);
}

void WriteLine(T_PartTable& table, int32_t part, T_SymMatrix* matrix, T_InlineElementList& reference,
               parser_sym_ns::T_SymBlockBase& line) {
  T_PartRef record;
  if (matrix == nullptr || !record.LoadPart(&table, part)) return;
  T_HtmlLevel* level = reference.Level() != nullptr ? reference.Level() : matrix->Level();

  T_InlineElementList elements(level);
  reference.SetMarks(false);
  T_LineElementReader lineReader(reference, elements);
  lineReader.ReadLine(line);
  AddMissing(elements, reference);

  // The row's tags with ids keep their records (attributes and all) alive across the clear, so
  // the rewritten row uses them again.
  T_InlineElementList kept(level);
  T_RowElementReader rowReader(kept);
  rowReader.ReadKeptTags(T_SymIterator{matrix, record.row, 0, record.row + 1, -1});
  parser_sym_ns::T_SymPosition position(matrix, record.row, 0);
  position.ClearRow();

  T_RowElementWriter writer(&kept);
  writer.SetEndContext(&reference.EndContext());
  writer.WriteElements(elements.Begin(), elements.End(),
                       parser_sym_ns::T_SymAppender(matrix, parser_sym_ns::AppendLastRow, record.row, -1));
}

void WriteSequenceToMatrix(T_PartTable& table, int32_t part, T_SymMatrix* matrix,
                           parser_sym_ns::T_SymBlockBase& block) {
  T_StyledSequenceWriter writer(matrix);
  WriteSequence(table, part, writer, block);
}

// ---------------------------------------------------------------------------------------------
// Parsing a string into a sequence
// ---------------------------------------------------------------------------------------------

namespace {

// A scratch object tree and an iterator on its root, freed together.
class T_ScratchTree {
 public:
  T_ScratchTree() : base_(Moruna_AllocBase()), root_(base_ != nullptr ? Moruna_AllocIterator_b(base_) : nullptr) {}
  ~T_ScratchTree() {
    if (root_ != nullptr) Moruna_Free_t(root_);
    if (base_ != nullptr) Moruna_Free_b(base_);
  }
  T_ScratchTree(const T_ScratchTree&) = delete;
  T_ScratchTree& operator=(const T_ScratchTree&) = delete;

  MorunaIterator* Root() const { return root_; }

 private:
  MorunaBase* base_;
  MorunaIterator* root_;
};

// Whether the matrix holds nothing but the one blank text the page builder writes for a page
// without content (it trims blanks at both ends of a page, so no content gives that record alone).
bool IsOnlyTheBlankOfAnEmptyPage(T_SymMatrix* matrix) {
  if (matrix->RowCount() != 1 || matrix->RowLength(0) != 1) return false;
  const T_MarkupRef ref = T_SymIterator{matrix, 0, 0, 1, -1}.Record();
  return ref.index != 0 && ref.RowType() == parser_sym_ns::RowText && ref.level != nullptr &&
         ref.level->Texts().IsEqualText(ref.text, " ");
}

}  // namespace

T_SymBlockPtr ParseToSequence(Owned<parser_html_ns::T_ByteSource>&& source) {
  Owned<parser_html_ns::T_ByteSource> input(std::move(source));
  if (!input) return T_SymBlockPtr();
  // Declared in this order so that the matrix and the level close before the tree goes.
  T_ScratchTree tree;
  if (tree.Root() == nullptr) return T_SymBlockPtr();
  T_HtmlLevel level;
  if (!level.Create(tree.Root(), nullptr, "a")) return T_SymBlockPtr();
  T_SymMatrix matrix;
  if (!matrix.Create(tree.Root(), nullptr, "b", 1)) return T_SymBlockPtr();
  matrix.SetLevel(&level);
  try {
    parser_sym_ns::Html_ParseHtml(&matrix, std::move(input));
  } catch (const parser_html_ns::html_error_type&) {
    // A name or value too long for the parser's buffers: the string cannot be taken as markup.
    return T_SymBlockPtr();
  }
  T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  // The page builder gives a page without content one blank text, so that a page always has a row
  // to write back. A string is no page: without content it is the empty sequence, not a blank.
  if (IsOnlyTheBlankOfAnEmptyPage(&matrix)) return block;
  T_StyledSequenceBuilder builder(block.get());
  builder.Walk(T_SymIterator{&matrix, 0, 0, -1, -1});
  return block;
}

}  // namespace multilevel_sym_ns

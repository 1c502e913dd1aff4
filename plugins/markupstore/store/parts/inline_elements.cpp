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

#include <unordered_map>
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

T_MarkupContext& T_MarkupContext::operator=(T_MarkupContext&& other) noexcept {
  if (this != &other) {
    Release(innermost_);
    innermost_ = other.innermost_;
    other.innermost_ = nullptr;
    places_.clear();
    other.places_.clear();
  }
  return *this;
}

void T_MarkupContext::Release(T_ContextNode* node) {
  // Outwards in a loop, not by recursion: a row may leave thousands of tags open.
  while (node != nullptr && --node->refs == 0) {
    T_ContextNode* outer = node->outer;
    DefaultAllocator->Delete(node);
    node = outer;
  }
}

T_ContextNode* T_MarkupContext::NewNode(const T_MarkupRef& tag, T_ContextNode* outer) {
  T_ContextNode* node = DefaultAllocator->New<T_ContextNode>();
  node->tag = tag;
  node->outer = outer;
  node->depth = outer != nullptr ? outer->depth + 1 : 1;
  node->refs = 1;
  node->withoutId = (tag.id == 0 || (outer != nullptr && outer->withoutId != 0)) ? 1 : 0;
  return node;
}

void T_MarkupContext::Assign(const T_MarkupContext& other) {
  T_ContextNode* held = Hold(other.innermost_);
  Release(innermost_);
  innermost_ = held;
  places_.clear();
}

void T_MarkupContext::Push(const T_MarkupRef& tag) {
  places_.clear();
  // The new node takes over this context's hold of the tags further out.
  innermost_ = NewNode(tag, innermost_);
}

void T_MarkupContext::Clear() {
  Release(innermost_);
  innermost_ = nullptr;
  places_.clear();
}

bool T_MarkupContext::RemoveInnermost(int32_t name) {
  const int32_t index = InnermostIndex(name);
  if (index < 0) return false;
  RemoveAt(index);
  return true;
}

int32_t T_MarkupContext::InnermostIndex(int32_t name) const {
  for (const T_ContextNode* node = innermost_; node != nullptr; node = node->outer) {
    if (node->tag.name == name) return static_cast<int32_t>(node->depth) - 1;
  }
  return -1;
}

const T_MarkupRef& T_MarkupContext::At(int32_t index) const {
  const T_ContextNode* node = innermost_;
  while (node->depth > static_cast<uint32_t>(index) + 1) node = node->outer;
  return node->tag;
}

void T_MarkupContext::RemoveAt(int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= Count()) return;
  // The tags inside the removed one, innermost first; other contexts may share their nodes, so
  // they are added anew on top of the tags further out.
  std::vector<const T_MarkupRef*> inside;
  const T_ContextNode* node = innermost_;
  while (node->depth > static_cast<uint32_t>(index) + 1) {
    inside.push_back(&node->tag);
    node = node->outer;
  }
  T_MarkupContext rebuilt;
  rebuilt.innermost_ = Hold(node->outer);
  for (auto tag = inside.rbegin(); tag != inside.rend(); ++tag) rebuilt.Push(**tag);
  *this = std::move(rebuilt);
}

void T_MarkupContext::MakePlaces() const {
  if (!places_.empty()) return;
  places_.resize(Count() + 1);
  uint32_t at = Count();
  places_[at] = T_Place{nullptr, nullptr};
  for (const T_ContextNode* node = innermost_; node != nullptr; node = node->outer) {
    --at;
    places_[at] = T_Place{node, &places_[at + 1]};
  }
}

T_MarkupContext::Position T_MarkupContext::Begin() const {
  MakePlaces();
  return places_.data();
}

T_MarkupContext::Position T_MarkupContext::End() const {
  MakePlaces();
  return &places_.back();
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
  T_InlineElement& inserted = Value(elements_.Insert(position, std::move(element)));
  ++count_;
  return inserted;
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

namespace {

using Position = T_InlineElementList::Position;

// Numbers contexts by the ids of their tags, outermost first: two contexts get the same number
// exactly when their tags have the same ids in the same order; the empty context is 0, the others
// are numbered 1, 2, ... as they come. Where every tag has an id, that is ContextsEqual (two such
// tags match by their ids alone: a tag is matched to itself through its id too), and a context is
// found among all those seen before in one step instead of a compare with each. Each node is
// numbered once, from the number of the context further out.
class T_ContextNumbers {
 public:
  explicit T_ContextNumbers(uint32_t expected) {
    known_.reserve(expected);
    inside_.reserve(expected);
  }

  uint32_t Of(const T_MarkupContext& context) {
    const T_ContextNode* node = context.Innermost();
    uint32_t number = 0;
    path_.clear();
    while (node != nullptr) {
      const auto known = known_.find(node);
      if (known != known_.end()) {
        number = known->second;
        break;
      }
      path_.push_back(node);
      node = node->outer;
    }
    for (auto inner = path_.rbegin(); inner != path_.rend(); ++inner) {
      const uint64_t key = (static_cast<uint64_t>(number) << 32) | static_cast<uint32_t>((*inner)->tag.id);
      const auto added = inside_.try_emplace(key, next_);
      if (added.second) ++next_;
      number = added.first->second;
      known_.emplace(*inner, number);
    }
    return number;
  }

 private:
  std::unordered_map<const T_ContextNode*, uint32_t> known_;
  std::unordered_map<uint64_t, uint32_t> inside_;  // (number of the context further out, id) → number
  std::vector<const T_ContextNode*> path_;
  uint32_t next_ = 1;
};

// Whether every tag around every text of the list has an id.
bool EveryTextTagHasId(T_InlineElementList& list) {
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    const T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.IsText() && element.context.HasTagWithoutId()) return false;
  }
  return true;
}

// Elements in list order under small keys (a context number, a number of tags), each key's linked
// through one array: a key costs no room of its own beyond its two slots.
class T_ElementsByKey {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  void Add(uint32_t key, Position element) {
    if (key >= first_.size()) {
      first_.resize(static_cast<size_t>(key) + 1, kNone);
      last_.resize(static_cast<size_t>(key) + 1, kNone);
    }
    const auto at = static_cast<uint32_t>(elements_.size());
    elements_.push_back(element);
    next_.push_back(kNone);
    if (last_[key] == kNone) {
      first_[key] = at;
    } else {
      next_[last_[key]] = at;
    }
    last_[key] = at;
  }
  /// The first element of key still kept (kNone for none), and the one after at.
  uint32_t First(uint32_t key) const { return key < first_.size() ? first_[key] : kNone; }
  uint32_t Next(uint32_t at) const { return next_[at]; }
  Position At(uint32_t at) const { return elements_[at]; }
  /// Lets go of key's first element for good.
  void DropFirst(uint32_t key) { first_[key] = next_[first_[key]]; }

 private:
  std::vector<Position> elements_;
  std::vector<uint32_t> next_;
  std::vector<uint32_t> first_;
  std::vector<uint32_t> last_;
};

}  // namespace

void NumberTexts(T_InlineElementList& list) {
  int32_t next = 1;
  if (EveryTextTagHasId(list)) {
    // Equal contexts have equal numbers: a text takes the group of the first text of its number.
    T_ContextNumbers contexts(list.Count());
    std::vector<int32_t> groups;  // context number → group; 0 while no text had it
    for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
      T_InlineElement& element = T_InlineElementList::Value(p);
      if (!element.IsText()) {
        element.number = next++;
        continue;
      }
      const uint32_t context = contexts.Of(element.context);
      if (context >= groups.size()) groups.resize(static_cast<size_t>(context) + 1, 0);
      if (groups[context] == 0) groups[context] = next++;
      element.number = groups[context];
    }
    return;
  }
  // A tag without id matches an equal record, so equal contexts need not hold equal ids: texts are
  // compared with the earlier texts of as many tags, in row order.
  T_ElementsByKey earlier;
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (!element.IsText()) {
      element.number = next++;
      continue;
    }
    bool grouped = false;
    for (uint32_t at = earlier.First(element.context.Count()); at != T_ElementsByKey::kNone; at = earlier.Next(at)) {
      const T_InlineElement& match = T_InlineElementList::Value(earlier.At(at));
      if (ContextsEqual(match.context, element.context)) {
        element.number = match.number;
        grouped = true;
        break;
      }
    }
    if (!grouped) element.number = next++;
    earlier.Add(element.context.Count(), p);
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
  std::unordered_map<int32_t, size_t> groupAt;  // number → place in groups
  groupAt.reserve(list.Count());
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    const T_InlineElement& element = T_InlineElementList::Value(p);
    if (!element.IsText() || element.number == 0) continue;
    T_HtmlLevel* textLevel = element.symbol.level != nullptr ? element.symbol.level : level;
    const int32_t size = textLevel != nullptr ? textLevel->Texts().StringSize(element.symbol.text) : 0;
    const auto at = groupAt.try_emplace(element.number, groups.size());
    if (at.second) groups.push_back(T_Group{element.number, element.context.Count(), 0});
    T_Group& group = groups[at.first->second];
    if (size > 0) group.sum += size;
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
  // Old group numbers → new ones, given in the order of their first appearance.
  std::unordered_map<int32_t, int32_t> groups;
  groups.reserve(list.Count());
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.number == 0) continue;
    const auto group = groups.try_emplace(element.number, static_cast<int32_t>(groups.size() + 1));
    element.number = group.first->second;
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
  reference.SetMarks(false);
  // The reference's texts by context and its markup by id, each in reference order, so that an
  // element is compared only with what may match it. Where every tag has an id, texts are kept by
  // context number and all the texts of one number match; else by the number of tags, and
  // compared tag by tag.
  const bool byNumber = EveryTextTagHasId(list) && EveryTextTagHasId(reference);
  T_ContextNumbers contexts(reference.Count() + list.Count());
  const auto keyOf = [&](const T_MarkupContext& context) {
    return byNumber ? contexts.Of(context) : context.Count();
  };
  T_ElementsByKey texts;
  std::unordered_map<int32_t, std::vector<Position>> markup;
  std::unordered_map<int32_t, size_t> markupTaken;  // id → how many of its markup are marked
  // The first element of the plain text, whose context a text without tags takes when it has no
  // match (the reference's numbers do not change here).
  Position plain = reference.End();
  for (Position r = reference.Begin(); !T_InlineElementList::IsEnd(r); r = r->succ) {
    const T_InlineElement& candidate = T_InlineElementList::Value(r);
    if (T_InlineElementList::IsEnd(plain) && candidate.number == 0) plain = r;
    if (candidate.IsText()) {
      texts.Add(keyOf(candidate.context), r);
    } else if (candidate.IsMarkup()) {
      markup[candidate.symbol.id].push_back(r);
    }
  }
  // A numbered text matches once; the plain text as often as it comes.
  const auto taken = [](const T_InlineElement& text) { return text.marked && text.number != 0; };
  for (Position p = list.Begin(); !T_InlineElementList::IsEnd(p); p = p->succ) {
    T_InlineElement& element = T_InlineElementList::Value(p);
    if (element.lineBreak) {
      element.number = 0;
      continue;
    }
    Position match = reference.End();
    if (element.IsText()) {
      // The first text of the key that is not taken and has an equal context; those taken at the
      // front are let go for good.
      const uint32_t key = keyOf(element.context);
      while (texts.First(key) != T_ElementsByKey::kNone &&
             taken(T_InlineElementList::Value(texts.At(texts.First(key))))) {
        texts.DropFirst(key);
      }
      for (uint32_t at = texts.First(key); at != T_ElementsByKey::kNone; at = texts.Next(at)) {
        const T_InlineElement& candidate = T_InlineElementList::Value(texts.At(at));
        if (taken(candidate)) continue;
        if (byNumber || ContextsEqual(element.context, candidate.context)) {
          match = texts.At(at);
          break;
        }
      }
    } else if (element.symbol.id != 0) {
      // Markup matches once, whatever its number: the first of its id not yet marked.
      const auto queue = markup.find(element.symbol.id);
      if (queue != markup.end()) {
        size_t& first = markupTaken[element.symbol.id];
        while (first < queue->second.size() && T_InlineElementList::Value(queue->second[first]).marked) ++first;
        if (first < queue->second.size()) match = queue->second[first];
      }
    }
    if (!T_InlineElementList::IsEnd(match)) {
      T_InlineElement& found = T_InlineElementList::Value(match);
      element.number = found.number;
      found.marked = 1;
      continue;
    }
    element.number = 0;
    if (element.IsText() && element.context.IsEmpty() && !T_InlineElementList::IsEnd(plain)) {
      element.context = T_InlineElementList::Value(plain).context;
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

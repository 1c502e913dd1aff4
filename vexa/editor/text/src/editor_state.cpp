// editor_state.cpp — the editor state: construction, content, metrics, the relayout sequence and
// the lookups that turn display positions, indices and points into cells.
#include "editor/editor_state.h"

#include <utility>

#include "editor/layout_passes.h"
#include "ogs/element_ops.h"
#include "ogs/event.h"
#include "win32/gdi.h"

// Holds one text as symbols and derives from it a flat list of character cells, which the layout
// passes place on wrapped lines and the lookups search. Changed content goes through Relayout,
// which rebuilds the cells; a changed width goes through Rewrap, which only places them again.
// Cell pointers must not be kept across a relayout, so positions are carried over as cell indices,
// while the selection stores columns and lines. The lookups return a T_CellRef whose valid flag
// must be tested before its cell is read, since a miss points at the end of the list.
const char T_EditorState::kWordDelimiters[] =
    "\x0A\x09\xA0\x20,;.:<>|-#'+*~^!\"\xA7$%&/()=?`\xB2\xB3{[]}\\@\x80\xB5\xB4";

T_EditorState::T_EditorState(ogs_ns::Win32Canvas* canvas)
    : canvas_(canvas),
      selection_(parser_sym_ns::T_SymRange::Create()),
      savedSelection_(parser_sym_ns::T_SymRange::Create()),
      wordDelimiters_(kWordDelimiters) {
  // Both ranges are used without a null test later, so a failure here throws.
  if (!selection_ || !savedSelection_) throw OutOfMemoryError();
  font_ = ogs_ns::MakeSharedFont(ogs_ns::MakeDefaultFont(canvas));
  selectionBackground_ = ogs_ns::MakeSharedColour(ogs_ns::MakeColour(ogs_ns::ColourRGBA{0, 0, 0, 255}));
  selectionForeground_ = ogs_ns::MakeSharedColour(ogs_ns::MakeColour(ogs_ns::ColourRGBA{255, 255, 255, 255}));
  pointerCursor_ = ogs_ns::MakeDefaultCursor(canvas);
  textCursor_ = ogs_ns::MakeTextCursor(canvas);
  if (pointerCursor_) extraCursor_ = pointerCursor_->Clone();
  if (font_) font_->SetSize(12.0);
  SetTextHeight(20);
  ApplyColourScheme(0);
}

T_EditorState::~T_EditorState() {
  // The resets fix the order of release: colours, listeners, cursors and font, then figures and
  // cells, then the ranges, and the content last. The 13 highlight colours match the modulo in
  // HighlightIndexOf.
  for (int i = 12; i >= 0; --i) highlightColours_[i].Reset();
  for (int i = LISTENER_SLOTS - 1; i >= 0; --i) listeners_[i].Reset();
  extraCursor_.Reset();
  textCursor_.Reset();
  pointerCursor_.Reset();
  for (Owned<ogs_ns::Colour>* c : {&decorationColour_, &textBandColour_, &gapBandColour_, &selectionBackground_,
                                   &selectionForeground_, &lineSeparatorColour_, &bandSeparatorColour_,
                                   &lineBreakColour_, &blankColour_})
    c->Reset();
  font_.Reset();
  caretFigure_.Reset();
  indicatorFigure_.Reset();
  cells_.Clear();
  decorations_.Clear();
  stripes_.Clear();
  savedSelection_.Reset();
  selection_.Reset();
  content_.Reset();
}

// -----------------------------------------------------------------------------------------------
// Content, metrics and layout
// -----------------------------------------------------------------------------------------------

void T_EditorState::SetContent(parser_sym_ns::T_SymBlockPtr block) {
  // The kept steps hold the previous text, so an undo after this would bring that text back.
  history_.Clear();
  DropIndicatorFigure();
  DropCaretFigure();
  cells_.Clear();
  decorations_.Clear();
  stripes_.Clear();
  if (block.get() != content_.get())
    content_ = std::move(block);
  else
    block.Detach();  // the block already held: one hold of it only
  stripeHeight_ = 0;
  if (content_.get() == nullptr) return;
  Relayout();
  // The line layout copies the old height into stripeHeight_, so Relayout skips the stripes when
  // the new text comes out as high as the old one. They were cleared above and have to be built in
  // that case too.
  BuildLineStripes(*this);
}

parser_sym_ns::T_SymBlockPtr T_EditorState::TakeContent() {
  history_.Clear();
  DropIndicatorFigure();
  DropCaretFigure();
  cells_.Clear();
  decorations_.Clear();
  stripes_.Clear();
  stripeHeight_ = 0;
  return std::move(content_);
}

// Sets the sizes derived from the text height: 20 gives a gap of 4 and a pitch of 32, while 17
// gives 6 and 31. It does not lay out again, so placed cells keep their positions until the next
// layout.
void T_EditorState::SetTextHeight(int32_t height) {
  textHeight_ = height;
  lineGap_ = height <= 17 ? 6 : 4;
  linePitch_ = height + lineGap_ + 8;
}

void T_EditorState::SetWidth(int32_t width) {
  if (width == width_) return;
  // Both ends are remembered as cell indices, because wrapping changes columns and lines but not
  // the order of the cells. An end that has no cell keeps its old column and line.
  const T_CellRef caret = FindCellExact(selection_->BeginIndex(), selection_->BeginOffset());
  const T_CellRef moving = FindCellExact(selection_->EndIndex(), selection_->EndOffset());
  const uint32_t caretIndex = caret.valid ? IndexOf(caret.cell) : 0;
  const uint32_t movingIndex = moving.valid ? IndexOf(moving.cell) : 0;
  width_ = width;
  // The width is already stored, so content set later is laid out with it.
  if (content_.get() == nullptr) return;
  Rewrap();
  // The cells are where they were; only their display positions changed.
  if (caret.valid && caretIndex < cells_.count()) {
    selection_->SetBeginIndex(cells_[caretIndex].column);
    selection_->SetBeginOffset(cells_[caretIndex].line);
  }
  if (moving.valid && movingIndex < cells_.count()) {
    selection_->SetEndIndex(cells_[movingIndex].column);
    selection_->SetEndOffset(cells_[movingIndex].line);
  }
  if (caretFigure_.get() != nullptr) ShowSelection();
  DropIndicatorFigure();
}

void T_EditorState::FitWidth() {
  const ogs_ns::Rect* visible = canvas_->GetVisibleRect();
  if (visible != nullptr) SetWidth(visible->GetWidth());
}

namespace {

// The busy flag for the length of a layout sequence, also when a pass throws.
class Busy {
 public:
  // The destructor writes false, not the earlier value, so two guards on one flag must not be
  // nested; Relayout and Rewrap don't call each other.
  explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
  ~Busy() { flag_ = false; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// The order matters. Text symbols are merged first, because the cells record symbol indices and
// offsets that merging would change; the cells must exist before they are placed, and the
// decorations are built for the placed cells.
void T_EditorState::Relayout() {
  if (content_.get() == nullptr) return;
  Busy busy(busy_);
  const int32_t before = height_;
  parser_sym_ns::T_SymBlock::MergeTextSymbols(*content_);
  T_CellBuilder(*this).Run();
  RepaintChangedCells();
  T_LineLayout(*this).Run();
  T_DecorationBuilder(*this).Run();
  // stripeHeight_ holds the height from before this layout, so the stripes are rebuilt only when
  // the height changed.
  if (height_ != stripeHeight_) BuildLineStripes(*this);
  if (height_ != before) UpdateExtent();
}

// Leaves out merging and cell building, so cell indices stay valid, which SetWidth relies on. The
// stripes are built even at an unchanged height, since the width may differ.
void T_EditorState::Rewrap() {
  if (content_.get() == nullptr) return;
  Busy busy(busy_);
  const int32_t before = height_;
  T_LineLayout(*this).Run();
  T_DecorationBuilder(*this).Run();
  BuildLineStripes(*this);
  if (height_ != before) UpdateExtent();
}

void T_EditorState::UpdateExtent() {
  Owned<ogs_ns::Point> size = ogs_ns::MakePoint();
  if (!size) return;
  size->SetX(width_);
  size->SetY(height_);
  canvas_->SetContentSize(*size);
}

SIZE T_EditorState::GlyphExtent(HDC dc, int32_t code, const ogs_ns::Element* glyph) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  // The cached sizes belong to one font, recognised by its height and average width; when either
  // changes, all of them are dropped.
  if (tm.tmHeight != extents_.lineHeight || tm.tmAveCharWidth != extents_.averageWidth) {
    extents_.known.fill(false);
    extents_.pieces.clear();
    extents_.lineHeight = tm.tmHeight;
    extents_.averageWidth = tm.tmAveCharWidth;
  }
  SIZE size{0, 0};
  if (code >= 0 && code < 256) {
    if (!extents_.known[size_t(code)]) {
      const char c = static_cast<char>(code);
      GetTextExtentPointA(dc, &c, 1, &extents_.characters[size_t(code)]);
      extents_.known[size_t(code)] = true;
    }
    return extents_.characters[size_t(code)];
  }
  int32_t length = 0;
  const char16_t* text = glyph->GetWideText(&length);
  if (text == nullptr) return size;
  // This code gives no key to one text: a size stored under it would be returned for any other
  // piece with the same code. So it is measured each time.
  if (code == CELL_CODE_PIECE_UNKNOWN) {
    GetTextExtentPoint32W(dc, text, length, &size);
    return size;
  }
  auto found = extents_.pieces.find(code);
  if (found != extents_.pieces.end()) return found->second;
  GetTextExtentPoint32W(dc, text, length, &size);
  extents_.pieces.emplace(code, size);
  return size;
}

// A protected piece is one cell but many characters, so erasing and range ends must use this
// length instead of 1.
int32_t T_EditorState::CellSpan(const T_CharCell& cell) const {
  const parser_sym_ns::T_Symbol* symbol = content_.get() != nullptr ? content_->At(cell.symbolIndex) : nullptr;
  if (symbol != nullptr && symbol->Type() == parser_sym_ns::SYM_TYPE_PROTECTED) return symbol->Length();
  return 1;
}

// -----------------------------------------------------------------------------------------------
// Lookups
// -----------------------------------------------------------------------------------------------

T_CellRef T_EditorState::FindCell(int32_t column, int32_t line) {
  // Takes the first cell at or right of the column. If the line has none, the result is the last
  // cell of the whole text, not of that line.
  for (T_CharCell& cell : cells_)
    if (cell.line == line && cell.column >= column) return T_CellRef{&cell, false, true};
  if (cells_.count() == 0) return T_CellRef{cells_.end(), true, false};
  return T_CellRef{cells_.end() - 1, true, true};
}

T_CellRef T_EditorState::FindCellExact(int32_t column, int32_t line) {
  const int32_t count = int32_t(cells_.count());
  if (count == 0) return T_CellRef{cells_.end(), false, false};
  int32_t low = 0, high = count - 1, found = -1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int32_t l = cells_[uint32_t(middle)].line;
    if (l > line)
      high = middle - 1;
    else if (l < line)
      low = middle + 1;
    else {
      found = middle;
      break;
    }
  }
  if (found < 0) return T_CellRef{cells_.end(), false, false};
  while (found > 0 && cells_[uint32_t(found - 1)].line == line && cells_[uint32_t(found)].column > column) --found;
  for (int32_t i = found; i < count; ++i) {
    T_CharCell& cell = cells_[uint32_t(i)];
    if (cell.line > line) break;
    if (cell.line == line && cell.column == column) return T_CellRef{&cell, false, true};
  }
  return T_CellRef{cells_.end(), false, false};
}

T_CellRef T_EditorState::FirstCell() {
  return cells_.count() != 0 ? T_CellRef{cells_.begin(), false, true} : T_CellRef{cells_.end(), false, false};
}

T_CellRef T_EditorState::LastCell() {
  // The second flag is true here, unlike for FirstCell, and HitTest sets it in the same way for a
  // point beside the text.
  return cells_.count() != 0 ? T_CellRef{cells_.end() - 1, true, true} : T_CellRef{cells_.end(), true, false};
}

T_CellRef T_EditorState::FirstCellOfLine(int32_t line) {
  for (T_CharCell& cell : cells_)
    if (cell.line == line) return T_CellRef{&cell, false, true};
  return T_CellRef{cells_.end(), false, false};
}

T_CellRef T_EditorState::LastCellOfLine(int32_t line) {
  // Searching from the back makes the first match the last cell of the line.
  for (T_CharCell* cell = cells_.end(); cell != cells_.begin();) {
    --cell;
    if (cell->line == line) return T_CellRef{cell, true, true};
  }
  return T_CellRef{cells_.end(), true, false};
}

T_CellRef T_EditorState::CellRefAt(uint32_t index) {
  if (index >= cells_.count()) return T_CellRef{cells_.end(), true, false};
  return T_CellRef{cells_.begin() + index, false, true};
}

T_CellRef T_EditorState::CellRefOf(T_CharCell* cell) { return T_CellRef{cell, false, cell != cells_.end()}; }

T_CellRef T_EditorState::FirstCellOfSymbol(const parser_sym_ns::T_Symbol* symbol) {
  int32_t lastIndex = -1;
  for (T_CharCell& cell : cells_) {
    // Cells of one symbol stand together, so each run is compared once. The match is by address,
    // so an equal but separate symbol isn't found.
    if (cell.symbolIndex == lastIndex) continue;
    lastIndex = cell.symbolIndex;
    if (content_.get() != nullptr && content_->At(cell.symbolIndex) == symbol) return T_CellRef{&cell, false, true};
  }
  return T_CellRef{cells_.end(), false, false};
}

// A point on a cell gives that cell. A point within a line's band but on no cell gives the
// rightmost cell there with the second flag set. For a glyph from 40 to 56 the band takes y from
// 38 to 62.
T_CellRef T_EditorState::HitTest(const ogs_ns::Point& point, const T_CharCell* skipped) {
  const int32_t x = point.GetX(), y = point.GetY();
  T_CharCell* rightmost = nullptr;
  int32_t rightEdge = 0;
  for (T_CharCell& cell : cells_) {
    if (&cell == skipped || cell.object.get() == nullptr) continue;
    const ogs_ns::Rect* b = ogs_ns::GetElementBounds(cell.object.get());
    if (b == nullptr) continue;
    // The band of a line reaches a little above and below its glyphs.
    if (y < b->GetTop() - 2 || y > b->GetBottom() + 6) continue;
    if (x >= b->GetLeft() && x <= b->GetRight()) return T_CellRef{&cell, false, true};
    if (b->GetRight() > rightEdge) {
      rightEdge = b->GetRight();
      rightmost = &cell;
    }
  }
  if (rightmost != nullptr) return T_CellRef{rightmost, true, true};
  return T_CellRef{cells_.end(), false, false};
}

bool T_EditorState::IsOverText(ogs_ns::Event* event) {
  const ogs_ns::Point* position = event != nullptr ? event->GetPosition() : nullptr;
  // The end pointer equals no real cell, so none is skipped.
  return position != nullptr && HitTest(*position, cells_.end()).valid;
}

// Brings a later cell that already has the wanted code into this place, so its glyph can be used
// again. Without one, the cell is swapped with the last, which keeps it available for later
// places; the caller then still has to set the code here.
void T_EditorState::RecycleCell(T_CellVector& vector, T_CharCell* cell, int32_t code) {
  if (cell->code == code) return;
  T_CharCell* end = vector.end();
  for (T_CharCell* later = cell + 1; later < end; ++later) {
    if (later->code != code) continue;
    Swap(*cell, *later);
    return;
  }
  if (cell != end - 1) Swap(*cell, *(end - 1));
}

parser_sym_ns::T_Symbol* T_EditorState::SymbolAt(T_CellRef ref) const {
  if (!ref.valid || content_.get() == nullptr) return nullptr;
  return content_->At(ref.cell->symbolIndex);
}

int32_t T_EditorState::SymbolTypeAt(T_CellRef ref) const {
  const parser_sym_ns::T_Symbol* symbol = SymbolAt(ref);
  // -1 stands for an invalid reference or a missing symbol.
  return symbol != nullptr ? symbol->Type() : -1;
}

// cell_painting.cpp — the colour scheme, the selection flags and the pass that recolours the
// cells whose selection changed, and the caret and indicator figures.
#include "editor/editor_state.h"
#include "ogs/element_ops.h"
#include "ogs/shapes.h"

namespace {

constexpr ogs_ns::ColourRGBA kHighlights[13] = {
    {255, 255, 255, 255}, {0, 0, 150, 255},     {0, 150, 0, 255},     {0, 150, 150, 255},   {150, 0, 0, 255},
    {150, 0, 150, 255},   {150, 150, 0, 255},   {255, 255, 110, 255}, {255, 110, 255, 255}, {255, 110, 110, 255},
    {110, 255, 255, 255}, {110, 255, 110, 255}, {110, 110, 255, 255},
};

Owned<ogs_ns::Colour> Shared(const ogs_ns::ColourRGBA& value) {
  return ogs_ns::MakeSharedColour(ogs_ns::MakeColour(value));
}

// Elements take ownership of the colours they are given, so they get copies and the scheme's
// colours stay with the state. No colour gives no colour.
Owned<ogs_ns::Colour> CloneOf(const ogs_ns::Colour* colour) {
  return colour != nullptr ? colour->Clone() : Owned<ogs_ns::Colour>();
}

}  // namespace

// Fills the colour members and nothing else; cells already painted keep their colours until they
// are painted again.
void T_EditorState::ApplyColourScheme([[maybe_unused]] int32_t scheme) {
  // Only the lowest bit would select a scheme, and both schemes are alike.
  textBandColour_ = Shared({200, 200, 200, 255});
  gapBandColour_ = Shared({195, 195, 195, 255});
  decorationColour_ = Shared({80, 80, 80, 255});
  bandSeparatorColour_ = Shared({210, 210, 210, 255});
  lineSeparatorColour_ = Shared({175, 175, 175, 255});
  lineBreakColour_ = Shared({130, 130, 130, 255});
  blankColour_ = Shared({150, 150, 150, 255});
  // The count must match both the table and the member array.
  for (int i = 0; i < 13; ++i) highlightColours_[i] = Shared(kHighlights[i]);
}

// Changes the wanted state alone. Callers set the new flags and then call RepaintChangedCells,
// which does the painting.
void T_EditorState::ClearSelectedFlags(T_CellVector& cells) {
  for (T_CharCell& cell : cells) cell.selected = false;
}

// The end is exclusive, and a first cell at or behind it flags nothing.
void T_EditorState::SetSelectedFlags(T_CharCell* first, T_CharCell* end) {
  for (T_CharCell* cell = first; cell < end; ++cell) cell->selected = true;
}

// Compares the wanted flag with the one last painted, so clearing and setting flags again costs
// nothing for cells that end up unchanged. A selection growing from cells 2–4 to 2–5 repaints cell
// 5.
void T_EditorState::RepaintChangedCells() {
  int32_t cachedIndex = 65535;
  int32_t cachedType = 0;
  for (T_CharCell& cell : cells_) {
    if (cell.selected == cell.paintedSelected) continue;
    // Neighbouring cells mostly belong to the same symbol, so its type is looked up again when the
    // index changes and not for each cell.
    if (cell.symbolIndex != cachedIndex) {
      cachedIndex = cell.symbolIndex;
      const parser_sym_ns::T_Symbol* symbol = content_.get() != nullptr ? content_->At(cell.symbolIndex) : nullptr;
      cachedType = symbol != nullptr ? symbol->Type() : 0;
    }
    switch (cachedType) {
      case parser_sym_ns::SYM_TYPE_TEXT:
      case parser_sym_ns::SYM_TYPE_PROTECTED:
        PaintTextCell(cell, false);
        break;
      case parser_sym_ns::SYM_TYPE_MARKUP:
        PaintMarkerCell(cell);
        break;
      case parser_sym_ns::SYM_TYPE_BREAK:
        PaintTextCell(cell, true);
        break;
      default:
        break;
    }
    // Without this the cell would count as changed at the next pass and be painted again.
    cell.paintedSelected = cell.selected;
  }
}

// Takes the glyph out of its canvas entry, gives it new colours and puts it back. The painter is
// made while the glyph is still in place and is used once the new colours are set.
void T_EditorState::PaintTextCell(T_CharCell& cell, bool lineBreak) {
  if (cell.object.get() == nullptr) return;
  // A glyph not shown yet (a new one, before the line layout shows it) needs no repaint.
  Owned<ogs_ns::Painter> painter = cell.object->IsVisible() ? cell.object->MakePainter() : Owned<ogs_ns::Painter>();
  Owned<ogs_ns::Element> element = cell.object->TakeElement();
  cell.extra.Reset();
  if (element) {
    Owned<ogs_ns::Colour> foreground, background;
    if (cell.selected) {
      background = CloneOf(selectionBackground_.get());
      // Blanks and line breaks show as faint marks, so within a selection they take a grey instead
      // of the selection's text colour.
      foreground = CloneOf(lineBreak || cell.blank ? bandSeparatorColour_.get() : selectionForeground_.get());
    } else {
      background = CloneOf(textBandColour_.get());
      if (lineBreak)
        foreground = CloneOf(lineBreakColour_.get());
      else if (cell.blank)
        foreground = CloneOf(blankColour_.get());
      else if (cell.highlightKey != 0)
        foreground = CloneOf(highlightColour(cell.highlightKey));
      // Otherwise no foreground: the text painter draws black.
    }
    element->SetForeground(std::move(foreground));
    element->SetBackground(std::move(background));
    cell.object->SetElement(std::move(element));
  }
  if (painter) painter->Invalidate();
}

void T_EditorState::PaintMarkerCell(T_CharCell& cell) {
  // Marker glyphs keep their colour; a selected one is underlined by a bar.
  if (cell.selected)
    cell.extra = MakeIndicatorFigure(CellRefOf(&cell), FIGURE_MARKER_HIGHLIGHT);
  else
    cell.extra.Reset();
}

// Builds a coloured box for a cell reference and returns its canvas entry, which the caller must
// hold. It starts from the cell's bounds and each kind then reshapes them. An empty holder means
// there is no figure.
ogs_ns::EntryHolder T_EditorState::MakeIndicatorFigure(T_CellRef ref, int32_t kind) {
  bool synthesized = false;
  int32_t cellWidth = 0;
  Owned<ogs_ns::Rect> r;
  const ogs_ns::Rect* bounds =
      ref.valid && ref.cell->object.get() != nullptr ? ogs_ns::GetElementBounds(ref.cell->object.get()) : nullptr;
  if (bounds != nullptr) {
    r = bounds->Clone();
    if (!r) return ogs_ns::EntryHolder();
    cellWidth = r->GetWidth();
    if (ref.after) {
      // Moves the left edge to the cell's last pixel column: a cell 8 wide shifts by 7.
      r->AddLeft(r->GetWidth() - 1);
      if (ref.cell->code == CELL_CODE_LINE_BREAK) {
        // Behind a line break is the start of the next line.
        const int32_t height = r->GetHeight();
        r->MoveToX(leftMargin_);
        r->OffsetY(height + 2);
        synthesized = true;
      }
    }
  } else {
    // With no cell to stand at, as in an empty text, a small default rectangle at the origin still
    // lets a caret be shown.
    r = ogs_ns::MakeRect(0, 0, 0, 11);
    if (!r) return ogs_ns::EntryHolder();
    synthesized = true;
  }
  ogs_ns::ColourRGBA colour{255, 64, 64, 255};
  bool hasColour = true, transparent = false;
  switch (kind) {
    case FIGURE_CARET:
      r->SetWidth(2);
      r->AddHeight(4);
      r->AddTop(-2);
      // Leaves the box's foreground unset, so the red default above does not apply to the caret.
      hasColour = false;
      break;
    case FIGURE_HOVER_MARK:
      r->SetWidth(1);
      r->AddHeight(4);
      r->AddTop(-2);
      break;
    case FIGURE_MARKER_HIGHLIGHT: {
      // A bar or frame needs a real cell; the rectangle made up above has no width worth marking.
      if (synthesized) return ogs_ns::EntryHolder();
      // Read before the width and top are changed, because the bar starts where the cell ended.
      const int32_t bottom = r->GetBottom();
      // Uses the width measured before any shift for the after flag, so the bar spans the whole
      // cell.
      r->SetWidth(cellWidth + 1);
      r->SetTop(bottom);
      r->SetHeight(2);
      colour = {200, 64, 64, 255};
      transparent = true;
      break;
    }
    case FIGURE_CELL_FRAME:
      if (synthesized) return ogs_ns::EntryHolder();
      r->SetWidth(cellWidth + 1);
      r->OffsetX(-1);
      r->OffsetY(-1);
      r->AddHeight(2);
      transparent = true;
      break;
    case FIGURE_DROP_POSITION:
      r->SetWidth(2);
      r->AddHeight(4);
      r->AddTop(-3);
      break;
    default:
      return ogs_ns::EntryHolder();
  }
  ogs_ns::EntryHolder entry = canvas_->AddEntry();
  if (entry.get() == nullptr) return entry;
  Owned<ogs_ns::Element> box = ogs_ns::MakeBox(canvas_);
  if (box) {
    if (hasColour) box->SetForeground(ogs_ns::MakeColour(colour));
    if (transparent) box->SetTransparent(ogs_ns::MakeFlag(true));
    box->SetBounds(std::move(r));
  }
  entry->SetElement(std::move(box));
  entry->SetVisible(true);
  return entry;
}

// The new figure replaces the old one in the holder, so there is one caret figure at most. An
// invalid reference still draws one, at the default place.
void T_EditorState::ShowCaretFigure(T_CellRef ref) { caretFigure_ = MakeIndicatorFigure(ref, FIGURE_CARET); }

void T_EditorState::ShowIndicator(T_CellRef ref, int32_t kind) { indicatorFigure_ = MakeIndicatorFigure(ref, kind); }

void T_EditorState::DropCaretFigure() { caretFigure_.Reset(); }
void T_EditorState::DropIndicatorFigure() { indicatorFigure_.Reset(); }

// decorations.cpp — marker number boxes, span lines and closing ticks.
#include <cstdio>

#include "editor/editor_state.h"
#include "editor/layout_passes.h"
#include "ogs/element_ops.h"
#include "ogs/shapes.h"

T_DecorationBuilder::T_DecorationBuilder(T_EditorState& editor) : editor_(editor), scratch_(ogs_ns::MakeRect()) {
  // The other methods use scratch_ without checking it, so a builder without one must not come
  // into being.
  if (!scratch_) throw OutOfMemoryError();
}

// Remembers the last symbol looked up, since a text's cells ask for the same one in a row. The
// kind is written for markup alone; otherwise the caller's value stays.
int32_t T_DecorationBuilder::TypeOf(const T_CharCell& cell, int32_t* kind) {
  if (cell.symbolIndex != lastIndex_) {
    lastIndex_ = cell.symbolIndex;
    symbol_ = editor_.content() != nullptr ? editor_.content()->At(cell.symbolIndex) : nullptr;
  }
  if (symbol_ == nullptr) return 0;
  const int32_t type = symbol_->Type();
  if (type == parser_sym_ns::SYM_TYPE_MARKUP) *kind = symbol_->Kind();
  return type;
}

void T_DecorationBuilder::Run() {
  T_CellVector& cells = editor_.cells();
  T_CellVector& records = editor_.decorations();
  // Sized ahead, as Add drops what does not fit. A span of two marker cells on one line needs 3
  // records (box, line, tick) and has 2 * 2 + 10 = 14.
  records.Resize(2 * cells.count() + 10);
  current_ = records.begin();
  // Forgets the symbol remembered from an earlier run, whose index may now belong to another one.
  lastIndex_ = -1;
  for (T_CharCell* c = cells.begin(); c != cells.end(); ++c) {
    int32_t kind = -1;
    if (TypeOf(*c, &kind) != parser_sym_ns::SYM_TYPE_MARKUP) continue;
    if (kind == parser_sym_ns::SYM_KIND_ALONE) {
      NumberBox(*c);
    } else if (kind == parser_sym_ns::SYM_KIND_OPEN) {
      T_CharCell* start = c;
      T_CharCell* end = nullptr;
      for (T_CharCell* d = c + 1; d != cells.end(); ++d) {
        int32_t innerKind = -1;
        if (TypeOf(*d, &innerKind) != parser_sym_ns::SYM_TYPE_MARKUP) continue;
        // Standalone markers inside the span get their box during the search for its end, because
        // the outer walk then jumps to the closing marker and would miss them. An opening marker
        // met here is passed over.
        if (innerKind == parser_sym_ns::SYM_KIND_ALONE) NumberBox(*d);
        if (innerKind == parser_sym_ns::SYM_KIND_CLOSE) {
          end = d;
          break;
        }
      }
      // An opening marker without a closing one gets nothing, and the walk is over.
      if (end == nullptr) break;
      NumberBox(*start);
      Span(start, end);
      ClosingMark(*end);
      c = end;
    }
  }
  // Records left from a longer earlier run give up their figures, which would otherwise stay on
  // the canvas. Code 0 keeps them from being taken for a match.
  for (T_CharCell* r = current_; r != records.end(); ++r) {
    r->object.Reset();
    r->extra.Reset();
    r->code = 0;
  }
}

// Places one decoration, moving an existing figure with the same key where there is one. The key
// fixes what the figure looks like, so a match needs a new rectangle and nothing more.
void T_DecorationBuilder::Add(Kind kind, int32_t key, const ogs_ns::Rect& place) {
  T_CellVector& records = editor_.decorations();
  if (current_ == records.end()) return;
  T_EditorState::RecycleCell(records, current_, key);
  T_CharCell& r = *current_;
  if (r.code == key && r.object.get() != nullptr) {
    ogs_ns::SetElementRect(r.object.get(), place);
    r.symbolIndex = 0;
    r.offset = 0;
  } else {
    Owned<ogs_ns::Element> element;
    ogs_ns::Win32Canvas* canvas = editor_.canvas();
    if (kind == Kind::NumberBox) {
      char text[16];
      // The key carries the number: the base plus 7 prints as "7".
      std::snprintf(text, sizeof text, "%d", key - NUMBER_BOX_KEY_BASE);
      element = ogs_ns::MakeTextLabel(canvas, text);
      if (element) {
        if (editor_.font() != nullptr) element->SetFont(editor_.font()->Clone());
        if (editor_.decorationColour() != nullptr) element->SetForeground(editor_.decorationColour()->Clone());
        element->SetTransparent(ogs_ns::MakeFlag(true));
      }
    } else {
      element = ogs_ns::MakeSeparator(canvas, kind == Kind::SpanLine, true);
    }
    if (element) element->SetBounds(place.Clone());
    ogs_ns::EntryHolder entry = canvas->AddEntry();
    if (entry.get() != nullptr) {
      entry->SetElement(std::move(element));
      entry->SetVisible(true);
    }
    r.object = std::move(entry);
    r.height = 0;
    r.symbolIndex = 0;
    r.offset = 0;
    r.code = key;
  }
  ++current_;
}

void T_DecorationBuilder::NumberBox(const T_CharCell& cell) {
  const ogs_ns::Rect* g = cell.object.get() != nullptr ? ogs_ns::GetElementBounds(cell.object.get()) : nullptr;
  if (g == nullptr) return;
  // Measured up from the glyph's bottom: with bottom 40, pitch 20 and gap 6 the top is 27, one
  // pixel below the span line's 26.
  const int32_t top = g->GetBottom() - editor_.linePitch() + editor_.lineGap() + 1;
  scratch_->SetTopLeft(g->GetLeft() + 2, top);
  scratch_->SetSize(cell.width, cell.height);
  Add(Kind::NumberBox, NUMBER_BOX_KEY_BASE + cell.highlightKey, *scratch_);
}

void T_DecorationBuilder::ClosingMark(const T_CharCell& cell) {
  const ogs_ns::Rect* g = cell.object.get() != nullptr ? ogs_ns::GetElementBounds(cell.object.get()) : nullptr;
  if (g == nullptr) return;
  const int32_t top = g->GetBottom() - editor_.linePitch() + editor_.lineGap() + 1;
  // Centred on the marker's glyph, the same x at which SpanLine ends: for 10 to 18 that is 14.
  scratch_->SetTopLeft((g->GetLeft() + g->GetRight()) / 2, top);
  scratch_->SetSize(2, editor_.lineGap() + 1);
  Add(Kind::ClosingMark, CLOSING_MARK_KEY, *scratch_);
}

// Draws one horizontal piece. Its height comes from the first cell alone, so both cells must be on
// the same line. At either end it reaches the glyph's outer edge or its middle.
void T_DecorationBuilder::SpanLine(const T_CharCell& from, bool fromLeftEdge, const T_CharCell& to, bool toRightEdge) {
  const ogs_ns::Rect* a = from.object.get() != nullptr ? ogs_ns::GetElementBounds(from.object.get()) : nullptr;
  const ogs_ns::Rect* b = to.object.get() != nullptr ? ogs_ns::GetElementBounds(to.object.get()) : nullptr;
  if (a == nullptr || b == nullptr) return;
  const int32_t left = fromLeftEdge ? a->GetLeft() : (a->GetLeft() + a->GetRight()) / 2;
  const int32_t right = toRightEdge ? b->GetRight() : (b->GetLeft() + b->GetRight()) / 2;
  const int32_t top = a->GetBottom() - editor_.linePitch() + editor_.lineGap();
  scratch_->SetTopLeft(left, top);
  scratch_->SetBottomRight(right, top + 1);
  Add(Kind::SpanLine, SPAN_LINE_KEY, *scratch_);
}

void T_DecorationBuilder::Span(T_CharCell* start, T_CharCell* end) {
  if (start->line == end->line) {
    SpanLine(*start, false, *end, false);
    return;
  }
  // From the opening dot to the end of its line, over every whole line between, and from the
  // start of the closing marker's line to its dot.
  T_CharCell* first = start;
  T_CharCell* last = start;
  bool atStart = true;
  while (first <= end) {
    // Finds the last cell on this line without going beyond the closing marker.
    last = first;
    while (last + 1 <= end && (last + 1)->line == first->line) ++last;
    if (first->line == end->line) {
      SpanLine(*first, true, *end, false);
      break;
    }
    // The first piece starts at the opening dot, later ones at the left edge of their line.
    SpanLine(*first, !atStart, *last, true);
    atStart = false;
    first = last + 1;
  }
}

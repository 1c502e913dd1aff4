// line_layout.cpp — placing the cells on word-wrapped display lines.
#include "editor/editor_state.h"
#include "editor/layout_passes.h"
#include "ogs/element_ops.h"

namespace {

// Whether the cell's glyph is a text label (a character other than the blanks, or a piece).
bool ShowsText(int32_t code) {
  if (code >= CELL_CODE_PIECE_BASE) return true;
  return code >= 0 && code < 256 && code != CELL_CODE_LINE_BREAK && code != 32 && code != 160;
}

}  // namespace

T_LineLayout::T_LineLayout(T_EditorState& editor)
    : editor_(editor),
      pen_(ogs_ns::MakePoint(editor.leftMargin(), editor.linePitch() + editor.topMargin() - editor.textHeight())),
      place_(ogs_ns::MakePoint()),
      size_(ogs_ns::MakePoint()),
      breakPen_(ogs_ns::MakePoint()) {
  if (!pen_ || !place_ || !size_ || !breakPen_) throw OutOfMemoryError();
}

T_LineLayout::~T_LineLayout() {
  if (dc_ != nullptr) editor_.canvas()->ReleaseDC(dc_);
}

void T_LineLayout::Run() {
  T_CellVector& cells = editor_.cells();
  editor_.setStripeHeight(editor_.height());
  current_ = cells.begin();
  countOnLine_ = 0;
  line_ = 0;
  breakCount_ = 0;
  breakLine_ = 0;
  breakPen_->SetY(pen_->GetY());
  breakCell_ = cells.begin();
  while (current_ != cells.end()) PlaceCell();
  // Glyphs stand on a common bottom line, the text height below the top of their display line.
  const int32_t th = editor_.textHeight();
  for (T_CharCell& cell : cells) {
    if (cell.object.get() == nullptr) continue;
    place_->Set(cell.x, cell.y + th - cell.height);
    size_->Set(cell.width, cell.height);
    ogs_ns::SetElementPlacement(cell.object.get(), *place_, *size_);
    cell.object->SetVisible(true);
  }
  editor_.setHeight(pen_->GetY() + 2 * editor_.linePitch());
}

void T_LineLayout::Measure(T_CharCell& cell) {
  ogs_ns::Element* glyph = cell.object->GetElement();
  if (glyph == nullptr) {
    cell.width = 0;
    cell.height = 0;
    return;
  }
  if (ShowsText(cell.code)) {
    // One context for the pass and sizes kept per code: a relayout runs after every keystroke.
    if (dc_ == nullptr) dc_ = editor_.canvas()->GetDC();
    if (dc_ != nullptr) {
      const SIZE size = editor_.GlyphExtent(dc_, cell.code, glyph);
      cell.width = size.cx;
      cell.height = size.cy;
      return;
    }
  }
  Owned<ogs_ns::Point> size = ogs_ns::MeasureEntry(cell.object.get());
  cell.width = size ? size->GetX() : 0;
  cell.height = size ? size->GetY() : 0;
}

void T_LineLayout::PlaceCell() {
  T_CharCell& c = *current_;
  if (c.object.get() != nullptr) {
    if (c.height <= 0) Measure(c);
    if (countOnLine_ > 0 && c.width + pen_->GetX() >= editor_.width()) {
      if (Wrap()) current_ = breakCell_ + 1;
      // Otherwise c is placed again, first on the new line.
      return;
    }
    c.x = pen_->GetX();
    c.y = pen_->GetY();
    pen_->AddX(c.width);
    c.column = countOnLine_++;
    c.line = line_;
  }
  if (c.code == CELL_CODE_LINE_BREAK) {
    NewLine();
    breakCount_ = 0;
  }
  if (c.breakAfter) {
    breakCount_ = countOnLine_;
    breakLine_ = line_;
    breakPen_->SetY(pen_->GetY());
    breakCell_ = current_;
  }
  ++current_;
}

bool T_LineLayout::Wrap() {
  bool wentBack = false;
  if (breakCount_ > 0) {
    countOnLine_ = breakCount_;
    line_ = breakLine_;
    pen_->SetY(breakPen_->GetY());
    current_ = breakCell_;
    wentBack = true;
  }
  NewLine();
  return wentBack;
}

void T_LineLayout::NewLine() {
  pen_->SetX(editor_.leftMargin());
  pen_->AddY(editor_.linePitch());
  countOnLine_ = 0;
  ++line_;
  breakCount_ = 0;
}

// char_cell.cpp — the layout record's transfers.
#include "editor/char_cell.h"

#include <utility>

namespace {

// Copies the plain values; the two canvas holders are moved by the callers. A field added to the
// record must be added here too, or it is lost when records are moved.
void CopyFields(T_CharCell& to, const T_CharCell& from) {
  to.symbolIndex = from.symbolIndex;
  to.offset = from.offset;
  to.column = from.column;
  to.line = from.line;
  to.code = from.code;
  to.highlightKey = from.highlightKey;
  to.width = from.width;
  to.height = from.height;
  to.x = from.x;
  to.y = from.y;
  to.character = from.character;
  to.paintedSelected = from.paintedSelected;
  to.selected = from.selected;
  to.breakAfter = from.breakAfter;
  to.blank = from.blank;
}

}  // namespace

T_CharCell::T_CharCell(T_CharCell&& other) noexcept : object(std::move(other.object)), extra(std::move(other.extra)) {
  CopyFields(*this, other);
}

T_CharCell& T_CharCell::operator=(T_CharCell&& other) noexcept {
  if (this == &other) return *this;
  // Holders that already refer to the same entry, or are both empty, are left alone.
  if (other.object.get() != object.get()) object = std::move(other.object);
  if (other.extra.get() != extra.get()) extra = std::move(other.extra);
  CopyFields(*this, other);
  return *this;
}

T_CharCell::~T_CharCell() {
  // Releases the extra figure before the glyph, whatever order the members are declared in.
  extra.Reset();
  object.Reset();
}

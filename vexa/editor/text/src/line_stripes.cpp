// line_stripes.cpp — the ruled background: bands and separator lines per display line.
#include "editor/editor_state.h"
#include "editor/layout_passes.h"
#include "ogs/shapes.h"

namespace {

// Rules the background behind the text with two bands and two separators for each display line.
// BuildLineStripes works out the heights and has MakeStripe add one canvas entry per stripe, with
// its own clone of the editor's colour because the box takes it over. The entries are held in the
// editor's stripe vector, two records per line, which ClearLineStripes empties.
Owned<ogs_ns::Colour> CloneOf(const ogs_ns::Colour* colour) {
  return colour != nullptr ? colour->Clone() : Owned<ogs_ns::Colour>();
}

}  // namespace

ogs_ns::EntryHolder MakeStripe(ogs_ns::Canvas& canvas, ogs_ns::Win32Device* device, int32_t y1, int32_t y2,
                               Owned<ogs_ns::Colour> colour) {
  ogs_ns::EntryHolder entry = canvas.AddBackgroundEntry();
  // An empty entry goes back to the caller and is stored as it is, so ClearLineStripes tests for
  // it.
  if (!entry.get()) return entry;
  entry->SetVisible(true);
  Owned<ogs_ns::Element> box = ogs_ns::MakeBox(device);
  if (box) {
    // Wider than any view.
    box->SetBounds(ogs_ns::MakeRect(-4096, y1, 4096, y2));
    box->SetForeground(std::move(colour));
  }
  entry->SetElement(std::move(box));
  return entry;
}

void ClearLineStripes(T_EditorState& editor) {
  T_CellVector& stripes = editor.stripes();
  if (stripes.count() == 0) return;
  // Without their elements the entries leave the canvas without repainting anything.
  for (T_CharCell& record : stripes) {
    if (record.object.get() != nullptr) record.object->SetElement(Owned<ogs_ns::Element>());
    if (record.extra.get() != nullptr) record.extra->SetElement(Owned<ogs_ns::Element>());
  }
  stripes.Clear();
}

void BuildLineStripes(T_EditorState& editor) {
  const int32_t pitch = editor.linePitch();
  if (pitch <= 0) return;
  const int32_t n = editor.height() / pitch;
  const int32_t th = editor.textHeight(), top = editor.topMargin();
  // Top of the first line's text band: pitch 20, text height 14 and top margin 2 give 8. The next
  // line then has its gap from 23 to 28 and its text from 28 on.
  const int32_t off = top + pitch - th;
  if (editor.height() == editor.stripeHeight()) ClearLineStripes(editor);
  T_CellVector& stripes = editor.stripes();
  stripes.Resize(n > 0 ? uint32_t(2 * n) : 0);
  ogs_ns::Win32Canvas* canvas = editor.canvas();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t p = i * pitch;
    T_CharCell& bands = stripes[uint32_t(2 * i)];
    T_CharCell& separators = stripes[uint32_t(2 * i + 1)];
    // The last text band and the first gap run far past the lines, so the space below and above
    // them is coloured too.
    const int32_t textBottom = i == n - 1 ? 16384 : p + off + th - 1;
    const int32_t gapTop = i == 0 ? -16384 : p + top + 1;
    bands.object = MakeStripe(*canvas, canvas, p + off, textBottom, CloneOf(editor.textBandColour()));
    bands.extra = MakeStripe(*canvas, canvas, gapTop, p + top + pitch - th, CloneOf(editor.gapBandColour()));
    separators.object = MakeStripe(*canvas, canvas, p + off - 1, p + off - 1, CloneOf(editor.bandSeparatorColour()));
    separators.extra = MakeStripe(*canvas, canvas, p + top, p + top, CloneOf(editor.lineSeparatorColour()));
  }
}

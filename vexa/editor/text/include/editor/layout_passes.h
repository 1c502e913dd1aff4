// layout_passes.h — the passes that lay the edited symbol line out: the cell builder, the line
// layout with word wrap, the marker decorations and the line stripes.
//
// Each pass is a short-lived object over the editor state, made, run and dropped by the state's
// relayout or rewrap. Records are reused where their drawing objects still show the right thing:
// a builder that needs a record with some code brings the next record with that code forward
// (T_EditorState::RecycleCell), so unchanged glyphs drift to where they are needed and only new
// ones are made.
#ifndef VEXA_EDITOR_TEXT_EDITOR_LAYOUT_PASSES_H
#define VEXA_EDITOR_TEXT_EDITOR_LAYOUT_PASSES_H

#include <array>
#include <cstdint>
#include <unordered_map>

#include "editor/char_cell.h"
#include "ogs/element.h"
#include "ogs/geometry.h"
#include "symstream/symbol.h"

class T_EditorState;

/// The id a marker symbol carries: a tag marker's own id; bold and italic markers carry fixed ids
/// of their own, so that their pairs still match.
int32_t MarkerIdOf(const parser_sym_ns::T_Symbol* symbol);
/// Whether a line may end after the character (tab, space and ":,;+-~/\\!?)]}\"'").
bool BreaksAfter(unsigned char c);
/// Whether the character opens a bracket ("({[").
bool OpensBracket(unsigned char c);

/// The number of cells the editor's content needs: a cell per text character, per marker, per
/// line break and per protected piece.
uint32_t CountCells(T_EditorState& editor);

/// Makes the cell vector correspond to the content again: one record per cell, its glyph (reused
/// when the record already shows it), its symbol position, its highlight key and its break class.
class T_CellBuilder {
 public:
  explicit T_CellBuilder(T_EditorState& editor);
  void Run();

 private:
  /// RecycleCell for the current record, knowing how many records at or after it have each code
  /// (a fresh or much changed vector has none of most codes, and no search is needed then); the
  /// record it leaves at the current place is counted out.
  void Recycle(int32_t code);
  void AddSymbol(int32_t index, const parser_sym_ns::T_Symbol* symbol);
  void AddMarker(int32_t kind, int32_t id);
  void AddPiece(const parser_sym_ns::T_Symbol* symbol);
  void Complete(int32_t offset);
  void PutGlyph(Owned<ogs_ns::Element> glyph, int32_t offset);

  T_EditorState& editor_;
  int32_t symbolCount_;
  int32_t symbolIndex_ = 0;
  T_CharCell* previous_ = nullptr;
  T_CharCell* current_ = nullptr;
  int32_t highlightKey_ = 0;
  bool pendingBreak_ = false;
  // Records at or after the current one, per code: characters by byte, other codes by value.
  std::array<int32_t, 256> characterCounts_{};
  std::unordered_map<int32_t, int32_t> otherCounts_;
};

/// Places the cells on display lines, wrapping at the editor's width after the last break
/// opportunity that fits (a word wider than a line is cut at the line's width), measures new
/// glyphs, moves and shows every glyph, and computes the content height.
class T_LineLayout {
 public:
  explicit T_LineLayout(T_EditorState& editor);
  ~T_LineLayout();
  T_LineLayout(const T_LineLayout&) = delete;
  T_LineLayout& operator=(const T_LineLayout&) = delete;
  void Run();

 private:
  void PlaceCell();
  bool Wrap();
  void NewLine();
  void Measure(T_CharCell& cell);

  T_EditorState& editor_;
  T_CharCell* current_ = nullptr;
  Owned<ogs_ns::Point> pen_;
  Owned<ogs_ns::Point> place_;
  Owned<ogs_ns::Point> size_;
  int32_t countOnLine_ = 0;
  int32_t line_ = 0;
  Owned<ogs_ns::Point> breakPen_;
  int32_t breakCount_ = 0;
  int32_t breakLine_ = 0;
  T_CharCell* breakCell_ = nullptr;
  HDC dc_ = nullptr;  ///< one context for the whole pass, taken when the first glyph is measured
};

/// Labels every standalone and opening marker with its number, and draws an etched line over the
/// text of each span with a tick at its closing marker.
class T_DecorationBuilder {
 public:
  explicit T_DecorationBuilder(T_EditorState& editor);
  void Run();

  /// The decoration keys of closing marks and span lines; a number box's key is its marker's
  /// 16-bit id plus NUMBER_BOX_KEY_BASE, so that no id gives a key of another kind.
  static constexpr int32_t CLOSING_MARK_KEY = 65533;
  static constexpr int32_t SPAN_LINE_KEY = 65534;
  static constexpr int32_t NUMBER_BOX_KEY_BASE = 0x10000;

 private:
  enum class Kind { NumberBox, ClosingMark, SpanLine };
  void Add(Kind kind, int32_t key, const ogs_ns::Rect& place);
  void NumberBox(const T_CharCell& cell);
  void ClosingMark(const T_CharCell& cell);
  void SpanLine(const T_CharCell& from, bool fromLeftEdge, const T_CharCell& to, bool toRightEdge);
  void Span(T_CharCell* start, T_CharCell* end);
  int32_t TypeOf(const T_CharCell& cell, int32_t* kind);

  T_EditorState& editor_;
  T_CharCell* current_ = nullptr;
  Owned<ogs_ns::Rect> scratch_;
  int32_t lastIndex_ = -1;
  const parser_sym_ns::T_Symbol* symbol_ = nullptr;
};

/// Rebuilds the ruled background: per stripe line a text band, a gap band, a band separator and a
/// line separator, as background entries of the canvas.
void BuildLineStripes(T_EditorState& editor);
/// Removes every stripe without repainting under it.
void ClearLineStripes(T_EditorState& editor);
/// A new visible background entry holding a box from x -4096 to 4096 between y1 and y2 in the
/// colour (taken over).
ogs_ns::EntryHolder MakeStripe(ogs_ns::Canvas& canvas, ogs_ns::Win32Device* device, int32_t y1, int32_t y2,
                               Owned<ogs_ns::Colour> colour);

#endif  // VEXA_EDITOR_TEXT_EDITOR_LAYOUT_PASSES_H

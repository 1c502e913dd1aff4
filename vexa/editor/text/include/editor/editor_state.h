// editor_state.h — the document side of the text editor: the edited symbol line, caret and
// selection, the layout records and the drawing attributes, on one canvas.
//
// Every position the editor keeps is a display position: a display line (over the laid-out,
// word-wrapped lines, from 0) and a column (a cell's index on its line). Each cell records the
// symbol position it shows, which is how edits reach the symbol line; after every edit the layout
// is rebuilt in passes (cells, cell colours, line layout, marker decorations, line stripes) that
// reuse the drawing objects of records that still show the right thing, and the caret is put back
// by cell index. A protected piece is one cell that shows the character the piece stands for.
#ifndef VEXA_EDITOR_TEXT_EDITOR_EDITOR_STATE_H
#define VEXA_EDITOR_TEXT_EDITOR_EDITOR_STATE_H

#include <array>
#include <cstdint>
#include <unordered_map>

#include "base/pstring.h"
#include "editor/char_cell.h"
#include "editor/edit_history.h"
#include "ogs/attributes.h"
#include "ogs/cursor.h"
#include "ogs/font.h"
#include "ogs/geometry.h"
#include "ogs/listener.h"
#include "ogs/win32_canvas.h"
#include "symstream/sym_block.h"
#include "symstream/sym_range.h"
#include "symstream/symbol.h"

/// A position in front of or behind one cell. `cell` points into the cell vector (or is its end);
/// it is good only until the next layout.
struct T_CellRef {
  T_CharCell* cell = nullptr;
  bool after = false;  ///< behind the cell rather than in front of it
  bool valid = false;  ///< the lookup found a cell
};

/// Kinds of figure the editor shows with MakeIndicatorFigure.
enum : int32_t {
  FIGURE_CARET = 0,           ///< the caret: two pixels wide
  FIGURE_HOVER_MARK = 1,      ///< a one-pixel position mark
  FIGURE_MARKER_HIGHLIGHT = 2,  ///< the bar under a selected marker
  FIGURE_CELL_FRAME = 3,      ///< a frame around a cell
  FIGURE_DROP_POSITION = 4,   ///< where a drag would drop
};

/// The editor's document state.
class T_EditorState {
 public:
  /// The 41 word delimiters (Windows-1252 bytes, in their order).
  static const char kWordDelimiters[];

  /// A state drawing on the canvas (which must outlive it): no content, caret at (0, 0), the
  /// default GUI font at size 12.0, colour scheme 0, text height 20.
  explicit T_EditorState(ogs_ns::Win32Canvas* canvas);
  /// Releases everything it owns, in reverse order of its fields.
  virtual ~T_EditorState();
  T_EditorState(const T_EditorState&) = delete;
  T_EditorState& operator=(const T_EditorState&) = delete;

  // ---- edit operations that a markup-preserving editor replaces (primitives 4 to 6) ----------
  /// The Delete key: the selection, or the cell at the caret.
  virtual void DeleteForward();
  /// The Backspace key: the selection, or the cell before the caret.
  virtual void Backspace();
  /// A typed character (13: a new line; above 255: a protected piece of that character).
  virtual void InsertChar(int32_t code);
  /// Erases the symbols shown by the cells from start up to end (end invalid: to behind the last).
  virtual void EraseCells(T_CellRef start, T_CellRef end);
  /// Erases the character, marker, line break or piece shown by one cell.
  virtual void EraseCell(T_CellRef ref);
  /// Inserts a character symbol (or a line break for 13, a piece above 255) at the reference.
  virtual void InsertCharAt(T_CellRef ref, int32_t code);

  // ---- content, size and layout --------------------------------------------------------------
  /// Takes the block as the new content (an empty holder: no content, nothing shown) and lays it
  /// out; the caret keeps its display position until the next caret operation. A new text: the
  /// undo and redo steps of the one before are forgotten.
  void SetContent(parser_sym_ns::T_SymBlockPtr block);
  /// Hands the content out; the state has none afterwards and shows nothing (and forgets its undo
  /// and redo steps).
  parser_sym_ns::T_SymBlockPtr TakeContent();
  /// Line metrics: gap 6 up to a text height of 17, else 4; pitch = height + gap + 8.
  void SetTextHeight(int32_t height);
  /// Rewraps at a new width, keeping caret and moving end on their cells. The same width does
  /// nothing.
  void SetWidth(int32_t width);
  /// SetWidth with the width of the canvas's visible rectangle.
  void FitWidth();
  /// The whole layout again after a change of the content.
  void Relayout();
  /// The line layout and what follows it again, without rebuilding cells (after a width change).
  void Rewrap();
  /// Hands the canvas the content size (width, height).
  void UpdateExtent();

  // ---- lookups -----------------------------------------------------------------------------
  /// The first cell of the line at or after the column; else behind the last cell (invalid when
  /// there are no cells).
  T_CellRef FindCell(int32_t column, int32_t line);
  /// The cell at exactly that line and column, or invalid.
  T_CellRef FindCellExact(int32_t column, int32_t line);
  T_CellRef FirstCell();
  T_CellRef LastCell();
  T_CellRef FirstCellOfLine(int32_t line);
  T_CellRef LastCellOfLine(int32_t line);
  /// The cell at an index; the index equal to the count gives the end, invalid and after.
  T_CellRef CellRefAt(uint32_t index);
  T_CellRef CellRefOf(T_CharCell* cell);
  /// The first cell that shows that symbol object.
  T_CellRef FirstCellOfSymbol(const parser_sym_ns::T_Symbol* symbol);
  /// The cell under a point (its band widened 2 pixels up and 6 down), or, right of a line's text,
  /// behind the last cell whose band holds the point; `skipped` (or the end) is never answered.
  T_CellRef HitTest(const ogs_ns::Point& point, const T_CharCell* skipped);
  /// Whether the event's position lies over a cell.
  bool IsOverText(ogs_ns::Event* event);
  /// Brings a record with the wanted code to the cell: a later one that has it, else the last.
  static void RecycleCell(T_CellVector& vector, T_CharCell* cell, int32_t code);
  /// The index of a cell of the cell vector.
  uint32_t IndexOf(const T_CharCell* cell) const { return uint32_t(cell - cells_.begin()); }

  // ---- colours and cell painting -------------------------------------------------------------
  /// Fills the seven scheme colours and the 13 highlight colours (the scheme number's lowest bit
  /// is looked at; both give the same colours).
  void ApplyColourScheme(int32_t scheme);
  static void ClearSelectedFlags(T_CellVector& cells);
  static void SetSelectedFlags(T_CharCell* first, T_CharCell* end);
  /// Recolours exactly the cells whose selection changed since they were last painted.
  void RepaintChangedCells();
  /// A new visible box figure of the kind for the reference; empty for a cell highlight or frame
  /// asked for without a cell.
  ogs_ns::EntryHolder MakeIndicatorFigure(T_CellRef ref, int32_t kind);
  void ShowCaretFigure(T_CellRef ref);
  void ShowIndicator(T_CellRef ref, int32_t kind);

  // ---- caret and selection -------------------------------------------------------------------
  void SetCaret(T_CellRef ref);
  void ExtendSelection(T_CellRef ref);
  void SetSelectionRange(const parser_sym_ns::T_SymRangeBase& range);
  void ShowSelection();
  void SetSelecting(bool selecting);
  void MoveLeft();
  void MoveRight();
  void MoveUp();
  void MoveDown();
  void CaretToStart();
  void CaretToEnd();
  void CaretToLineStart(int32_t line);
  void CaretToLineEnd(int32_t line);
  bool SelectNone();
  bool SelectAll();
  bool IsAllSelected();
  /// Selects count cells from a character offset (count -1: to the end; 0: only the caret).
  /// Character offsets count each character of a text once and a protected piece once, whatever
  /// its bytes; markers and line breaks count nothing. The count counts cells: a character or a
  /// piece is one, so is a marker or a line break inside the run.
  bool SelectOffsets(int32_t offset, int32_t count);
  /// The character offset of the caret (of a selection's start), counted as SelectOffsets counts;
  /// -1 without cells.
  int32_t CaretOffset();
  bool SelectWord();
  bool SelectWordRange(T_CellRef a, T_CellRef b);
  /// The first cell of the word the cell lies in; the cell itself when it is a delimiter alone.
  T_CharCell* WordStart(T_CharCell* cell) const;
  /// The first cell after the word (the end of the vector at most).
  T_CharCell* WordEnd(T_CharCell* cell) const;
  void MarkSelected(T_CellRef a, T_CellRef b);
  void UnmarkAll();
  void ScrollCaretIntoView();
  void ScrollPointIntoView(const ogs_ns::Point& point);
  void DropCaretFigure();
  void DropIndicatorFigure();
  void SaveSelection();

  // ---- edit operations -----------------------------------------------------------------------
  /// The selected text: markers as blanks, line breaks as line feeds; empty without a selection.
  PString SelectedText();
  PString Cut();
  PString Copy();
  /// Deletes the selection and inserts the text (line ends CR LF or LF) at the caret.
  void ReplaceSelection(const char* text);
  void InsertTextAtCaret(const char* text);
  void DeleteSelection();
  void InsertSymbolAt(T_CellRef ref, parser_sym_ns::T_SymbolPtr symbol);
  /// Fixes up the cells of a selection; false when there are no cells.
  bool SelectionCells(T_CellRef& start, T_CellRef& end);
  parser_sym_ns::T_Symbol* SymbolAt(T_CellRef ref) const;
  int32_t SymbolTypeAt(T_CellRef ref) const;

  // ---- undo and redo --------------------------------------------------------------------------
  /// Replaces the whole content as one edit of the user, which Undo takes back; the caret keeps
  /// its display position, as with SetContent. An empty holder, or a block equal to the content,
  /// changes nothing.
  void ReplaceContent(parser_sym_ns::T_SymBlockPtr block);
  /// Takes the latest edit back: the text, caret and selection as they were before it. False when
  /// there is nothing to undo.
  bool Undo();
  /// Makes the latest undone edit again. False when there is nothing to redo.
  bool Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }

  // ---- what the passes and the gadget read and write -----------------------------------------
  ogs_ns::Win32Canvas* canvas() const { return canvas_; }
  parser_sym_ns::T_SymBlockBase* content() const { return content_.get(); }
  parser_sym_ns::T_SymRangeBase& selection() const { return *selection_; }
  parser_sym_ns::T_SymRangeBase* savedSelection() const { return savedSelection_.get(); }
  T_CellVector& cells() { return cells_; }
  T_CellVector& decorations() { return decorations_; }
  T_CellVector& stripes() { return stripes_; }
  ogs_ns::ElementEntry* caretFigure() const { return caretFigure_.get(); }
  ogs_ns::ElementEntry* indicatorFigure() const { return indicatorFigure_.get(); }
  ogs_ns::FontDescription* font() const { return font_.get(); }
  ogs_ns::Colour* decorationColour() const { return decorationColour_.get(); }
  ogs_ns::Colour* textBandColour() const { return textBandColour_.get(); }
  ogs_ns::Colour* gapBandColour() const { return gapBandColour_.get(); }
  ogs_ns::Colour* selectionBackground() const { return selectionBackground_.get(); }
  ogs_ns::Colour* selectionForeground() const { return selectionForeground_.get(); }
  ogs_ns::Colour* lineSeparatorColour() const { return lineSeparatorColour_.get(); }
  ogs_ns::Colour* bandSeparatorColour() const { return bandSeparatorColour_.get(); }
  ogs_ns::Colour* lineBreakColour() const { return lineBreakColour_.get(); }
  ogs_ns::Colour* blankColour() const { return blankColour_.get(); }
  ogs_ns::Colour* highlightColour(uint32_t key) const { return highlightColours_[key % 13].get(); }
  Owned<ogs_ns::Cursor>& pointerCursor() { return pointerCursor_; }
  Owned<ogs_ns::Cursor>& textCursor() { return textCursor_; }
  Owned<ogs_ns::Cursor>& extraCursor() { return extraCursor_; }
  const char* wordDelimiters() const { return wordDelimiters_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  void setHeight(int32_t height) { height_ = height; }
  int32_t stripeHeight() const { return stripeHeight_; }
  void setStripeHeight(int32_t height) { stripeHeight_ = height; }
  int32_t leftMargin() const { return leftMargin_; }
  int32_t topMargin() const { return topMargin_; }
  int32_t textHeight() const { return textHeight_; }
  int32_t lineGap() const { return lineGap_; }
  int32_t linePitch() const { return linePitch_; }
  int32_t markerBoxWidth() const { return markerBoxWidth_; }
  bool busy() const { return busy_; }
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

  /// The nine listeners of the editor's input (made by the gadget's getters when first asked).
  enum ListenerSlot : int32_t {
    HOVER_TRACKER,
    TEXT_DRAG_TRACKER,
    ITEM_DRAG_TRACKER,
    MARKER_DRAG_TRACKER,
    CURSOR_KEY_LISTENER,
    TYPING_LISTENER,
    FOCUS_LISTENER,
    VIEW_CHANGE_LISTENER,
    DOUBLE_CLICK_LISTENER,
    LISTENER_SLOTS
  };
  Owned<ogs_ns::InputListener>& listener(ListenerSlot slot) { return listeners_[slot]; }

  /// The width and height of a text glyph for a cell code (a character, or a piece showing a code
  /// point), measured through dc in the context's own font and kept per code; a piece showing its
  /// reference text is measured each time. The kept sizes are forgotten when the context's font
  /// metrics change.
  SIZE GlyphExtent(HDC dc, int32_t code, const ogs_ns::Element* glyph);
  /// How far behind a cell's position the position after it lies: 1, or a piece's length.
  int32_t CellSpan(const T_CharCell& cell) const;

 protected:
  /// While it lives, the state is inside an edit of the user. The outermost of nested edits makes
  /// the undo step when it commits, and only when the text changed; a keystroke that goes on with
  /// the open run of its kind makes none. An edit that throws leaves no step.
  class EditStep {
   public:
    EditStep(T_EditorState& state, T_EditKind kind);
    ~EditStep() { --state_.editDepth_; }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;
    void Commit();

   private:
    T_EditorState& state_;
    T_EditKind kind_;
    bool outer_ = false;
    bool continues_ = false;
    T_EditSnapshot before_;
  };
  /// Runs the body as one edit of the kind.
  template <class Body>
  void AsEdit(T_EditKind kind, Body&& body) {
    EditStep step(*this, kind);
    body();
    step.Commit();
  }
  /// Puts the caret in front of the cell at the index, or behind the last cell.
  void CaretToIndex(uint32_t index);
  /// The cell index of a display position: the cell there, or the number of cells for the
  /// position behind the last one.
  uint32_t IndexAt(int32_t column, int32_t line);

 private:
  /// DeleteForward's work, inside its edit.
  void DeleteForwardNow();
  void PaintTextCell(T_CharCell& cell, bool lineBreak);
  void PaintMarkerCell(T_CharCell& cell);
  /// The text and selection now, for the edit history.
  T_EditSnapshot Snapshot();
  /// Takes a snapshot's text back and puts caret and selection where it says.
  void Restore(T_EditSnapshot snapshot);
  /// The current position: begin while no selection is active, else the moving end.
  void CurrentPosition(int32_t* column, int32_t* line) const;
  void MoveTo(T_CellRef ref);
  T_CellRef RefBehindOrAt(T_CharCell* cell);

  ogs_ns::Win32Canvas* canvas_;
  parser_sym_ns::T_SymBlockPtr content_;
  parser_sym_ns::T_SymRangePtr selection_;
  parser_sym_ns::T_SymRangePtr savedSelection_;
  T_CellVector cells_;
  T_CellVector decorations_;
  T_CellVector stripes_;
  ogs_ns::EntryHolder caretFigure_;
  ogs_ns::EntryHolder indicatorFigure_;
  Owned<ogs_ns::FontDescription> font_;
  Owned<ogs_ns::Colour> decorationColour_;
  Owned<ogs_ns::Colour> textBandColour_;
  Owned<ogs_ns::Colour> gapBandColour_;
  Owned<ogs_ns::Colour> selectionBackground_;
  Owned<ogs_ns::Colour> selectionForeground_;
  Owned<ogs_ns::Colour> lineSeparatorColour_;
  Owned<ogs_ns::Colour> bandSeparatorColour_;
  Owned<ogs_ns::Colour> lineBreakColour_;
  Owned<ogs_ns::Colour> blankColour_;
  Owned<ogs_ns::Cursor> pointerCursor_;
  Owned<ogs_ns::Cursor> textCursor_;
  Owned<ogs_ns::Cursor> extraCursor_;
  Owned<ogs_ns::InputListener> listeners_[LISTENER_SLOTS];
  Owned<ogs_ns::Colour> highlightColours_[13];
  const char* wordDelimiters_;
  int32_t width_ = 0;
  int32_t height_ = 268435456;
  int32_t stripeHeight_ = 0;
  int32_t leftMargin_ = 4;
  int32_t topMargin_ = 4;
  int32_t textHeight_ = 0;
  int32_t lineGap_ = 0;
  int32_t linePitch_ = 0;
  int32_t markerBoxWidth_ = 14;
  bool busy_ = false;
  bool readOnly_ = false;
  T_EditHistory history_;
  int32_t editDepth_ = 0;  ///< edits running (an edit calls others)

  // Glyph sizes kept across layouts, valid for the font metrics they were measured with.
  struct ExtentCache {
    LONG lineHeight = -1;
    LONG averageWidth = -1;
    std::array<SIZE, 256> characters{};
    std::array<bool, 256> known{};
    std::unordered_map<int32_t, SIZE> pieces;
  } extents_;
};

#endif  // VEXA_EDITOR_TEXT_EDITOR_EDITOR_STATE_H

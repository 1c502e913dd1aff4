// markup_editor_test.cpp — the markup-preserving editor: erasing keeps every marker, the pair
// repair leaves spans neither crossed nor nested, moving a marker pulls its pair together, and
// the editor's listeners: their registration, their single instance per editor and counted
// holds, and the typing and cursor-key listeners' answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/listeners.h"
#include "ogs/modifiers.h"
#include "support/editor_test_support.h"

namespace {

using editor_test::EditorScene;
using editor_test::EditorTest;
using editor_test::Kind;

// Drives the markup editor through edits and input events on a headless scene and compares the
// content, written in layout notation, and often the caret. The first half is table-driven: a row
// gives a layout, an edit and the expected result, and one runner replays each row on a new
// editor, so no row sees another's changes. The second half takes listeners out of the editor's
// slots and hands them events directly, checking both the answer, whether the event was taken, and
// the effect on the editor. Slots must be filled before a test casts or calls what they hold.
class MarkupEditorTest : public EditorTest {};

// One edit and its outcome. Layout strings list the symbols in order: T is text, N a line break, P
// a character given by code point, and G1, G2 and G0 are the opening, closing and standalone
// marker with their number. Positions used by the edits count cells: a character, a break and a
// marker take one each, so in "T:ab,G1:1,T:cd" the marker is cell 2 and c is cell 3.
struct MarkupRow {
  const char* name;
  const char* before;
  std::function<void(T_MarkupEditor&)> edit;
  const char* after;
  const char* caret = nullptr;  // the caret afterwards, when the row looks at it
};

// Checks are EXPECT and not ASSERT, so a failing row does not hide the rows behind it; the trace
// puts the row's name into the failure message. The caller passes the table's own length, as the
// pointer carries none.
void RunRows(const MarkupRow* rows, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(rows[i].name);
    EditorScene s(400, 300, Kind::Markup);
    s.Set(rows[i].before);
    rows[i].edit(s.markup());
    // Neighbouring characters are written as one T run, so an expected string must join the
    // letters that meet when a symbol between them goes: taking the marker from "T:a,G1:1,T:b"
    // reads "T:ab", not "T:a,T:b".
    EXPECT_EQ(s.Content(), rows[i].after);
    if (rows[i].caret != nullptr) {
      EXPECT_EQ(s.Caret(), rows[i].caret);
    }
  }
}

// Selects the cells from `from` up to, but not including, `to`: 1 and 6 on a b <1> c d </1> e f
// cover b through </1>. The caret is set first because the extension starts from where it stands.
void Select(T_EditorState& e, uint32_t from, uint32_t to) {
  e.SetCaret(e.CellRefAt(from));
  e.ExtendSelection(e.CellRefAt(to));
}

// Moves the symbol of cell `from` in front of cell `to` (behind the last cell for the count).
void Move(T_MarkupEditor& e, uint32_t from, uint32_t to) {
  // `to` counts the cells as they are before the move. The count itself names no cell, so the
  // target is then the last cell with both flags set. That needs at least one cell, since end() -
  // 1 would otherwise point in front of the array.
  T_CellRef target = to < e.cells().count() ? e.CellRefAt(to) : T_CellRef{e.cells().end() - 1, true, true};
  // `from` is not checked against the count, so a row must name an existing cell.
  e.MoveSymbol(e.cells().begin() + from, target, true, true);
}

// Erasing works on the text around the markers: a selection loses its letters and line breaks,
// while Backspace and Delete skip over markers to the nearest character. With nothing but markers
// up to the start, Backspace only moves the caret to 0; with nothing but markers up to the end,
// Delete does nothing.
TEST_F(MarkupEditorTest, ErasingKeepsEveryMarkerWhereItStood) {
  // The caret lands where the first erased character stood, which decides on which side of a
  // marker new text goes. In a b <1> c d with cells 1 to 3 selected, b goes first, so x lands in
  // front of the marker: a x <1> d, caret 2. In a <1> b c </1> d with cells 1 to 4 selected, the
  // first letter erased is behind <1>, so x lands inside the span and the caret is at 3. If only a
  // marker is selected, no letter goes and the caret stays at the selection's end.
  const MarkupRow rows[] = {
      // cells: a b <1> c d </1> e f
      {"a selection holding both markers of a span leaves the span empty where it was",
       "T:ab,G1:1,T:cd,G2:1,T:ef", [](T_MarkupEditor& e) { Select(e, 1, 6); e.DeleteForward(); },
       "T:a,G1:1,G2:1,T:ef", "1,0"},
      // The letter before the closing marker goes; the caret stands where it was, in the span.
      {"Backspace behind a closing marker takes the letter before it", "T:x,G1:1,T:y,G2:1",
       [](T_MarkupEditor& e) { e.CaretToEnd(); e.Backspace(); }, "T:x,G1:1,G2:1", "2,0"},
      {"Backspace behind two markers takes the letter before both", "T:ab,G2:1,G1:2,T:c,G2:2",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(4)); e.Backspace(); }, "T:a,G2:1,G1:2,T:c,G2:2", "1,0"},
      {"Backspace behind markers at the start only steps in front of them", "G1:1,T:ab,G2:1",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(1)); e.Backspace(); }, "G1:1,T:ab,G2:1", "0,0"},
      {"Backspace behind an opening marker takes the letter before it", "T:ab,G1:3,T:c,G2:3",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(3)); e.Backspace(); }, "T:a,G1:3,T:c,G2:3", "1,0"},
      {"Backspace behind a marker after a line break joins the lines", "T:a,N,G0:4,T:b",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(3)); e.Backspace(); }, "T:a,G0:4,T:b", "1,0"},
      {"Delete in front of a standalone marker takes the letter behind it", "T:a,G0:7,T:b",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(1)); e.DeleteForward(); }, "T:a,G0:7", "1,0"},
      {"Delete in front of an opening marker takes the first letter of the span", "T:a,G1:2,T:bc,G2:2",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(1)); e.DeleteForward(); }, "T:a,G1:2,T:c,G2:2", "1,0"},
      {"Delete in front of markers at the end changes nothing", "T:a,G1:2,G2:2",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(1)); e.DeleteForward(); }, "T:a,G1:2,G2:2", "1,0"},
      {"Delete of a character next to a marker leaves the marker", "T:a,G1:2,T:bc,G2:2",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(2)); e.DeleteForward(); }, "T:a,G1:2,T:c,G2:2", "2,0"},
      // cells: <1> a b </1> c d <2> e f </2>
      {"a selection ending in front of a marker leaves it", "G1:1,T:ab,G2:1,T:cd,G1:2,T:ef,G2:2",
       [](T_MarkupEditor& e) { Select(e, 2, 6); e.DeleteForward(); }, "G1:1,T:a,G2:1,G1:2,T:ef,G2:2", "2,0"},
      {"a selection over markers of two spans keeps both spans with their text",
       "G1:1,T:ab,G2:1,T:cd,G1:2,T:ef,G2:2", [](T_MarkupEditor& e) { Select(e, 2, 8); e.DeleteForward(); },
       "G1:1,T:a,G2:1,G1:2,T:f,G2:2", "2,0"},
      // The first erased letter stood behind the opening marker: the caret goes there too.
      {"cutting everything keeps every marker in its order", "G1:1,T:ab,G2:1,G0:4,N,T:c",
       [](T_MarkupEditor& e) { e.SelectAll(); e.Cut(); }, "G1:1,G2:1,G0:4", "1,0"},
      {"typing over a selection with a marker", "T:ab,G0:1,T:cd",
       [](T_MarkupEditor& e) { Select(e, 1, 4); e.InsertChar('x'); }, "T:ax,G0:1,T:d", "2,0"},
      {"typing over the whole text of a span keeps the span around the new text", "T:a,G1:1,T:bc,G2:1,T:d",
       [](T_MarkupEditor& e) { Select(e, 1, 5); e.InsertChar('x'); }, "T:a,G1:1,T:x,G2:1,T:d", "3,0"},
      {"typing over a span's end and what follows", "G1:1,T:ab,G2:1,T:cd",
       [](T_MarkupEditor& e) { Select(e, 2, 5); e.InsertChar('x'); }, "G1:1,T:ax,G2:1,T:d", "3,0"},
      {"a selection of one marker erases nothing", "T:a,G1:1,T:b,G2:1",
       [](T_MarkupEditor& e) { Select(e, 1, 2); e.DeleteForward(); }, "T:a,G1:1,T:b,G2:1", "2,0"},
      // A line as a page may bring it, spans inside spans: an erase leaves it as it was.
      {"an erase in a line with nested spans repairs nothing", "G1:1,T:a,G1:2,T:bc,G2:2,G2:1",
       [](T_MarkupEditor& e) { e.SetCaret(e.CellRefAt(3)); e.DeleteForward(); }, "G1:1,T:a,G1:2,T:c,G2:2,G2:1",
       "3,0"},
  };
  RunRows(rows, std::size(rows));
}

// Calls the repair directly, without a move before it. It keeps an inner span around its text and
// empties the outer one at its opening marker: <1> a <2> b </2> c </1> becomes <1> </1> a <2> b
// </2> c. With three levels the two outer spans are emptied in turn and only the innermost keeps
// its x.
TEST_F(MarkupEditorTest, RepairLeavesSpansNeitherCrossedNorNested) {
  // A reversed pair is put in order around the text between its markers: a </5> b <5> becomes a
  // <5> b </5>. This differs from a move, where a reversed pair ends up empty. An opening marker
  // whose closing one is absent is not touched and does not disturb the complete pair behind it.
  const MarkupRow rows[] = {
      {"overlapping spans", "G1:1,G1:2,G2:1,G2:2", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "G1:1,G2:1,G1:2,G2:2"},
      {"nested spans", "G1:1,G1:2,G2:2,G2:1", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "G1:1,G2:1,G1:2,G2:2"},
      {"nested spans with text", "G1:1,T:a,G1:2,T:b,G2:2,T:c,G2:1", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "G1:1,G2:1,T:a,G1:2,T:b,G2:2,T:c"},
      {"a closing marker in front of its opening one", "T:a,G2:5,T:b,G1:5", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "T:a,G1:5,T:b,G2:5"},
      {"spans one after another stay", "G1:1,T:a,G2:1,G1:2,T:b,G2:2", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "G1:1,T:a,G2:1,G1:2,T:b,G2:2"},
      {"an incomplete pair stays where it is", "G1:1,G1:2,T:a,G2:2", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "G1:1,G1:2,T:a,G2:2"},
      {"three nested spans", "G1:1,G1:2,G1:3,T:x,G2:3,G2:2,G2:1", [](T_MarkupEditor& e) { e.RepairMarkerPairs(); },
       "G1:1,G2:1,G1:2,G2:2,G1:3,T:x,G2:3"},
  };
  RunRows(rows, std::size(rows));
}

// A moved marker may land on the wrong side of its partner, and the partner then follows it.
// Moving <1> in front of c in a <1> b </1> c gives a b </1> <1> c for a moment, then a b <1> </1>
// c. A move that keeps the order just widens or narrows the span.
TEST_F(MarkupEditorTest, MovingAMarkerPullsItsPairTogether) {
  // Where a row looks at the caret, it stands at the moved symbol's new cell: 2 for <1> in the
  // first row, 4 for </1> in the row with the wider span. In the row that cuts a span short, <1>
  // lands between c and d inside span 2, so </2> is drawn back in front of it and d ends up
  // outside both spans.
  const MarkupRow rows[] = {
      // cells: a <1> b </1> c
      {"an opening marker behind its own closing one gives an empty span there", "T:a,G1:1,T:b,G2:1,T:c",
       [](T_MarkupEditor& e) { Move(e, 1, 4); }, "T:ab,G1:1,G2:1,T:c", "2,0"},
      {"a closing marker in front of its opening one", "T:a,G1:1,T:b,G2:1,T:c",
       [](T_MarkupEditor& e) { Move(e, 3, 0); }, "G1:1,G2:1,T:abc", "1,0"},
      {"a closing marker moved on keeps a wider span", "T:a,G1:1,T:b,G2:1,T:cd",
       [](T_MarkupEditor& e) { Move(e, 3, 5); }, "T:a,G1:1,T:bc,G2:1,T:d", "4,0"},
      // cells: <1> x y </1> <2> c d </2>
      {"an opening marker into the middle of another span cuts that span short",
       "G1:1,T:xy,G2:1,G1:2,T:cd,G2:2", [](T_MarkupEditor& e) { Move(e, 0, 6); },
       "T:xy,G1:2,T:c,G2:2,G1:1,G2:1,T:d"},
      {"a standalone marker is moved without any repair", "G0:1,T:ab,G1:2,T:c,G2:2",
       [](T_MarkupEditor& e) { Move(e, 0, 4); }, "T:ab,G1:2,G0:1,T:c,G2:2"},
      {"a line break is moved into a text", "T:ab,N,T:cd", [](T_MarkupEditor& e) { Move(e, 2, 1); }, "T:a,N,T:bcd",
       "1,0"},
      {"moving a symbol in front of itself does nothing", "T:a,G0:1,T:b", [](T_MarkupEditor& e) { Move(e, 1, 1); },
       "T:a,G0:1,T:b"},
      {"a marker moved behind the last cell", "G1:1,T:ab,G2:1", [](T_MarkupEditor& e) { Move(e, 0, 4); },
       "T:ab,G1:1,G2:1"},
  };
  RunRows(rows, std::size(rows));
}

// Two kinds of argument meet here: FindPair takes a marker's number, while FindEnclosing and
// EvictInnerPair take positions in the content. The positions are a 0, <1> 1, <2> 2, b 3, </2> 4,
// </1> 5 and the standalone marker 6.
TEST_F(MarkupEditorTest, PairLookups) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:a,G1:1,G1:2,T:b,G2:2,G2:1,G0:3");
  T_MarkupEditor& e = s.markup();
  int32_t open = 0, close = 0;
  EXPECT_TRUE(e.FindPair(2, &open, &close));
  EXPECT_EQ(open, 2);
  EXPECT_EQ(close, 4);
  // A failed lookup overwrites both results with -1, so the 2 and 4 of the call before cannot be
  // mistaken for an answer.
  EXPECT_FALSE(e.FindPair(3, &open, &close));  // a standalone marker has no pair
  EXPECT_EQ(open, -1);
  EXPECT_EQ(close, -1);
  // No marker in the content has the number 9.
  EXPECT_FALSE(e.FindPair(9, &open, &close));
  // Span 2 lies inside span 1.
  EXPECT_TRUE(T_MarkupEditor::FindEnclosing(*e.content(), 2, &open, &close));
  EXPECT_EQ(open, 1);
  EXPECT_EQ(close, 5);
  // Position 1 is the opening marker of the outermost span, which lies in no other.
  EXPECT_FALSE(T_MarkupEditor::FindEnclosing(*e.content(), 1, &open, &close));
  // Not a marker: nothing encloses it in this sense.
  EXPECT_FALSE(T_MarkupEditor::FindEnclosing(*e.content(), 0, &open, &close));
  // The inner span goes to the start, emptied.
  e.EvictInnerPair(2, 4);
  EXPECT_EQ(s.Content(), "G1:2,G2:2,T:a,G1:1,T:b,G2:1,G0:3");
  // The closing position lies in front of the opening one, so the call leaves the content as it
  // is.
  e.EvictInnerPair(4, 3);
  EXPECT_EQ(s.Content(), "G1:2,G2:2,T:a,G1:1,T:b,G2:1,G0:3");
}

// The read-only state is held twice, in the editor and in its own listener, and SetReadOnly has to
// change both together with the pointer.
TEST_F(MarkupEditorTest, ReadOnlyChangesTheListenerFlagAndThePointer) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:ab");
  T_MarkupEditor& e = s.markup();
  // The handles can be compared because LoadCursorA gives the same shared handle for a system
  // cursor on each call. The cast holds only for cursors of the Win32 kind.
  auto handle = [](ogs_ns::Cursor* c) { return static_cast<ogs_ns::Win32Cursor*>(c)->handle(); };
  EXPECT_FALSE(e.readOnly());
  EXPECT_FALSE(e.ownListener().readOnly);
  EXPECT_EQ(handle(e.pointerCursor().get()), LoadCursorA(nullptr, IDC_IBEAM));
  e.SetReadOnly(true);
  EXPECT_TRUE(e.readOnly());
  EXPECT_TRUE(e.ownListener().readOnly);
  EXPECT_EQ(handle(e.pointerCursor().get()), nullptr);  // the default: the arrow
  e.SetReadOnly(false);
  EXPECT_EQ(handle(e.pointerCursor().get()), LoadCursorA(nullptr, IDC_IBEAM));
}

// -----------------------------------------------------------------------------------------------
// The listeners
// -----------------------------------------------------------------------------------------------

class ListenerTest : public EditorTest {};

// The order matters because a listener asked earlier sees the event first. Two listeners stand in
// each of the key, focus and mouse lists, which makes the six.
TEST_F(ListenerTest, SixRegistrationsAskedMostRecentFirst) {
  EditorScene s(400, 300, Kind::Markup);
  T_MarkupEditor& e = s.markup();
  ogs_ns::Win32Canvas& c = *s.scene.canvas;
  // Walks a listener list from its first entry to its end; a null iterator gives an empty list,
  // which then fails the comparison instead of crashing.
  auto order = [](Owned<ogs_ns::Iterator> it) {
    std::vector<const ogs_ns::InputListener*> seen;
    for (; it && !it->AtEnd(); it->Next()) seen.push_back(it->Current());
    return seen;
  };
  using L = const ogs_ns::InputListener*;
  // The typing listener before the cursor keys; the focus listener before the view listener.
  EXPECT_EQ(order(c.KeyListeners()), (std::vector<L>{e.listener(T_EditorState::TYPING_LISTENER).get(),
                                                     e.listener(T_EditorState::CURSOR_KEY_LISTENER).get()}));
  EXPECT_EQ(order(c.FocusListeners()), (std::vector<L>{e.listener(T_EditorState::FOCUS_LISTENER).get(),
                                                       e.listener(T_EditorState::VIEW_CHANGE_LISTENER).get()}));
  EXPECT_EQ(order(c.MouseListeners()),
            (std::vector<L>{e.listener(T_EditorState::DOUBLE_CLICK_LISTENER).get(), &e.ownListener()}));
  // The trackers are made only when first asked for.
  EXPECT_FALSE(e.listener(T_EditorState::HOVER_TRACKER));
  // Reading a slot does not fill it. The getter functions, such as GetHoverTracker, make the
  // tracker on first use.
  EXPECT_FALSE(e.listener(T_EditorState::MARKER_DRAG_TRACKER));
}

TEST_F(ListenerTest, OneListenerOfAKindCountedByItsHolds) {
  EditorScene s(400, 300, Kind::Markup);
  T_MarkupEditor& e = s.markup();
  auto* typing = static_cast<T_TypingListener*>(e.listener(T_EditorState::TYPING_LISTENER).get());
  // The editor's own hold and the registration's.
  EXPECT_EQ(typing->holders(), 2);
  {
    // The getter returns the existing listener with one more hold, so the count goes from 2 to 3
    // and falls back to 2 when the block ends.
    Owned<ogs_ns::InputListener> again = GetTypingListener(e);
    EXPECT_EQ(again.get(), typing);
    EXPECT_EQ(typing->holders(), 3);
  }
  EXPECT_EQ(typing->holders(), 2);
  // This first request makes the tracker and stores it in the editor's slot. The count of 2 is the
  // slot and this local hold; no registration adds a third.
  Owned<ogs_ns::InputListener> hover = GetHoverTracker(e);
  EXPECT_EQ(hover.get(), e.listener(T_EditorState::HOVER_TRACKER).get());
  EXPECT_EQ(static_cast<T_HoverTracker*>(hover.get())->holders(), 2);
  // A hold that outlives the editor keeps the tracker; its last release frees it (the leak
  // checker of the sanitizer build sees the rest).
  s.state.reset();
  // Only `hover` may still be read after the reset, as it has a hold of its own; `typing` is a
  // plain pointer without one.
  EXPECT_EQ(static_cast<T_HoverTracker*>(hover.get())->holders(), 1);
}

// A key event from the canvas with a code and modifiers.
Owned<ogs_ns::Event> KeyEvent(ogs_ns::Canvas* canvas, int32_t code, bool shift = false, bool up = false) {
  // The modifiers are handed over to the event, so both flags must be set before the move. The
  // focus test uses this helper too, since there the code tells the kind of event.
  Owned<ogs_ns::Event> event = canvas->MakeEvent();
  Owned<ogs_ns::Modifiers> m = ogs_ns::MakeModifiers();
  m->SetShift(shift);
  m->SetKeyUp(up);
  event->SetModifiers(std::move(m));
  event->SetCode(code);
  return event;
}

// The caret stands between a and b, so the result shows on which side a key worked: Backspace
// leaves b, Delete leaves a. An event that is not taken must also leave the text unchanged.
TEST_F(ListenerTest, TypingListenerAnswers) {
  struct Row {
    const char* name;
    int32_t code;
    bool shift;
    bool up;
    bool taken;
    const char* after;
  };
  // Control codes arrive as characters: 9 and 13 insert a tab and a line break, while 2, 25 and 27
  // are refused here. Codes with a Windows-1252 byte join the text run; 0x142 has none and becomes
  // a symbol of its own, which splits the run in two.
  const Row rows[] = {
      {"a letter", 'x', false, false, true, "T:axb"},
      {"an umlaut byte", 0xE4, false, false, true, "T:a\xE4" "b"},
      {"Space", ' ', false, false, true, "T:a b"},
      {"Shift+Space: a no-break space", ' ', true, false, true, "T:a\xA0" "b"},
      {"Tab", 9, false, false, true, "T:a\tb"},
      {"Enter", 13, false, false, true, "T:a,N,T:b"},
      {"Escape", 27, false, false, false, "T:ab"},
      {"Ctrl+B", 2, false, false, false, "T:ab"},
      {"Ctrl+Y with nothing to redo", 25, false, false, false, "T:ab"},
      {"a released key", 'x', false, true, false, "T:ab"},
      {"Backspace", ogs_ns::KEY_BACKSPACE, false, false, true, "T:b"},
      {"Delete", ogs_ns::KEY_DELETE, false, false, true, "T:a"},
      {"a key code", ogs_ns::KEY_LEFT, false, false, false, "T:ab"},
      {"Page Down", ogs_ns::KEY_PAGEDOWN, false, false, false, "T:ab"},
      {"a character without a Windows-1252 byte", 0x142, false, false, true, "T:a,P:U142,T:b"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new editor for each row also keeps the undo history empty, which the Ctrl+Y row depends
    // on.
    EditorScene s(400, 300, Kind::Markup);
    s.Set("T:ab");
    s.state->SetCaret(s.state->CellRefAt(1));
    ogs_ns::InputListener* typing = s.state->listener(T_EditorState::TYPING_LISTENER).get();
    Owned<ogs_ns::Event> event = KeyEvent(s.scene.canvas.get(), row.code, row.shift, row.up);
    EXPECT_EQ(typing->KeyPressed(event.get()), row.taken);
    EXPECT_EQ(s.Content(), row.after);
  }
}

// The listener remembers a high half between two calls, so both halves must reach the same
// listener. 0xD83D and 0xDE00 join as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
TEST_F(ListenerTest, SurrogatePairsAreJoinedAndHalvesDropped) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:a");
  s.state->CaretToEnd();
  ogs_ns::InputListener* typing = s.state->listener(T_EditorState::TYPING_LISTENER).get();
  auto type = [&](int32_t code) {
    Owned<ogs_ns::Event> event = KeyEvent(s.scene.canvas.get(), code);
    return typing->KeyPressed(event.get());
  };
  EXPECT_TRUE(type(0xD83D));
  EXPECT_EQ(s.Content(), "T:a");  // half a character: nothing yet
  EXPECT_TRUE(type(0xDE00));
  EXPECT_EQ(s.Content(), "T:a,P:U1F600");
  // A low half alone, and a high half followed by a plain character, insert no half.
  EXPECT_TRUE(type(0xDE00));
  // Halves are reported as taken even when they come to nothing. This high half waits for a low
  // one, and the b that follows discards it and is inserted alone.
  EXPECT_TRUE(type(0xD83D));
  EXPECT_TRUE(type('b'));
  EXPECT_EQ(s.Content(), "T:a,P:U1F600,T:b");
}

TEST_F(ListenerTest, ReadOnlyRefusesTypingButTheCaretMoves) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:ab");
  s.markup().SetReadOnly(true);
  s.state->CaretToStart();
  ogs_ns::InputListener* typing = s.state->listener(T_EditorState::TYPING_LISTENER).get();
  ogs_ns::InputListener* keys = s.state->listener(T_EditorState::CURSOR_KEY_LISTENER).get();
  // The list needs a single element type for its deduction, hence the casts of the plain literals
  // to int32_t.
  for (int32_t code : {int32_t('x'), ogs_ns::KEY_DELETE, ogs_ns::KEY_BACKSPACE, int32_t(13)}) {
    Owned<ogs_ns::Event> event = KeyEvent(s.scene.canvas.get(), code);
    // A refused key is reported as not taken, rather than swallowed without effect.
    EXPECT_FALSE(typing->KeyPressed(event.get())) << code;
  }
  EXPECT_EQ(s.Content(), "T:ab");
  Owned<ogs_ns::Event> right = KeyEvent(s.scene.canvas.get(), ogs_ns::KEY_RIGHT);
  EXPECT_TRUE(keys->KeyPressed(right.get()));
  EXPECT_EQ(s.Caret(), "1,0");
  // Shift extends the selection; Home and End move without selecting.
  Owned<ogs_ns::Event> shifted = KeyEvent(s.scene.canvas.get(), ogs_ns::KEY_RIGHT, true);
  EXPECT_TRUE(keys->KeyPressed(shifted.get()));
  EXPECT_EQ(s.Caret(), "1,0/2,0");
  Owned<ogs_ns::Event> home = KeyEvent(s.scene.canvas.get(), ogs_ns::KEY_HOME);
  EXPECT_TRUE(keys->KeyPressed(home.get()));
  EXPECT_EQ(s.Caret(), "0,0");
  // Page keys, function keys and characters are not the cursor-key listener's and must be passed
  // on.
  for (int32_t code : {ogs_ns::KEY_PAGEUP, ogs_ns::KEY_PAGEDOWN, ogs_ns::KEY_F1, int32_t('x')}) {
    Owned<ogs_ns::Event> event = KeyEvent(s.scene.canvas.get(), code);
    EXPECT_FALSE(keys->KeyPressed(event.get())) << code;
  }
  Owned<ogs_ns::Event> released = KeyEvent(s.scene.canvas.get(), ogs_ns::KEY_RIGHT, false, true);
  EXPECT_FALSE(keys->KeyPressed(released.get()));
  EXPECT_EQ(s.Caret(), "0,0");
}

// The focus and view listeners share one list and both are called through FocusChanged, so each
// has to refuse the other's event codes.
TEST_F(ListenerTest, FocusShowsAndHidesTheCaret) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:ab");
  s.state->CaretToStart();
  // The caret figure must exist first, or its absence after the focus loss would prove nothing.
  ASSERT_NE(s.state->caretFigure(), nullptr);
  ogs_ns::InputListener* focus = s.state->listener(T_EditorState::FOCUS_LISTENER).get();
  Owned<ogs_ns::Event> lost = KeyEvent(s.scene.canvas.get(), ogs_ns::EVENT_FOCUS_LOST);
  EXPECT_TRUE(focus->FocusChanged(lost.get()));
  EXPECT_EQ(s.state->caretFigure(), nullptr);
  Owned<ogs_ns::Event> gained = KeyEvent(s.scene.canvas.get(), ogs_ns::EVENT_FOCUS_GAINED);
  EXPECT_TRUE(focus->FocusChanged(gained.get()));
  EXPECT_NE(s.state->caretFigure(), nullptr);
  Owned<ogs_ns::Event> other = KeyEvent(s.scene.canvas.get(), ogs_ns::EVENT_VIEW_RESIZED);
  EXPECT_FALSE(focus->FocusChanged(other.get()));
  // The view listener takes only the view event: it rewraps to the canvas's width.
  ogs_ns::InputListener* view = s.state->listener(T_EditorState::VIEW_CHANGE_LISTENER).get();
  EXPECT_FALSE(view->FocusChanged(gained.get()));
  // The visible width is changed before the event is sent: the event is given no width, and the
  // listener takes it from the canvas when called.
  s.scene.host.GetVisibleRect()->SetWidth(50);
  EXPECT_TRUE(view->FocusChanged(other.get()));
  EXPECT_EQ(s.state->width(), 50);
}

}  // namespace

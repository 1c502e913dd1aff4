// undo_test.cpp — the editor's undo and redo: one step per edit of the user (a run of typed
// characters, a run of Backspace or Delete, a cut, a paste, a replaced text, a moved marker), the
// text with its markers, caret and selection given back exactly, redo in order, and Ctrl+Y.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/listeners.h"
#include "ogs/modifiers.h"
#include "support/editor_test_support.h"
#include "symstream/sym_block.h"

namespace {

using editor_test::EditorScene;
using editor_test::EditorTest;
using editor_test::Kind;

class UndoTest : public EditorTest {};

void At(T_EditorState& e, uint32_t index) { e.SetCaret(e.CellRefAt(index)); }

void Select(T_EditorState& e, uint32_t from, uint32_t to) {
  e.SetCaret(e.CellRefAt(from));
  e.ExtendSelection(e.CellRefAt(to));
}

void Type(T_EditorState& e, const std::string& text) {
  for (char c : text) e.InsertChar(static_cast<unsigned char>(c));
}

struct UndoRow {
  const char* name;
  const char* before;
  std::function<void(T_MarkupEditor&)> edits;
  // The text after each undo, the latest edit first; one more undo then finds nothing.
  std::vector<const char*> undone;
};

TEST_F(UndoTest, EachUndoTakesBackOneEdit) {
  const UndoRow rows[] = {
      {"a typed run, then a run of Backspaces", "T:ab",
       [](T_MarkupEditor& e) {
         e.CaretToEnd();
         Type(e, "xyz");
         e.Backspace();
         e.Backspace();
       },
       {"T:abxyz", "T:ab"}},
      {"typing elsewhere starts a new run", "T:ab",
       [](T_MarkupEditor& e) {
         e.CaretToEnd();
         Type(e, "xy");
         At(e, 0);
         Type(e, "q");
       },
       {"T:abxy", "T:ab"}},
      {"Delete and Backspace at one place are one run of deletions", "T:abcde",
       [](T_MarkupEditor& e) {
         At(e, 2);
         e.DeleteForward();
         e.DeleteForward();
         e.Backspace();
       },
       {"T:abcde"}},
      {"a cut and a paste are one step each", "T:abcd",
       [](T_MarkupEditor& e) {
         Select(e, 1, 3);
         e.Cut();
         e.CaretToEnd();
         e.ReplaceSelection("bc");
       },
       {"T:ad", "T:abcd"}},
      {"a paste of lines is one step", "T:ab",
       [](T_MarkupEditor& e) {
         At(e, 1);
         e.ReplaceSelection("x\r\ny\r\nz");
       },
       {"T:ab"}},
      {"typing over a selection is one step with the run after it", "T:abcd",
       [](T_MarkupEditor& e) {
         Select(e, 1, 3);
         Type(e, "xyz");
       },
       {"T:abcd"}},
      {"the whole text replaced, then typed into", "T:ab",
       [](T_MarkupEditor& e) {
         e.ReplaceContent(editor_test::BuildBlock("T:cd"));
         e.CaretToEnd();
         Type(e, "e");
       },
       {"T:cd", "T:ab"}},
      {"a replacement by the same text is no edit", "T:ab",
       [](T_MarkupEditor& e) {
         e.CaretToEnd();
         Type(e, "c");
         e.ReplaceContent(editor_test::BuildBlock("T:abc"));
       },
       {"T:ab"}},
      // Every marker comes back where it stood, whatever the edits did around it.
      {"Backspace behind a link, then a selection over both links erased", "G1:1,T:ab,G2:1,T:c,G1:2,T:de,G2:2",
       [](T_MarkupEditor& e) {
         At(e, 4);
         e.Backspace();
         Select(e, 1, 7);
         e.DeleteForward();
       },
       {"G1:1,T:a,G2:1,T:c,G1:2,T:de,G2:2", "G1:1,T:ab,G2:1,T:c,G1:2,T:de,G2:2"}},
      {"a marker moved is one step", "T:ab,G1:1,T:c,G2:1",
       [](T_MarkupEditor& e) {
         e.MoveSymbol(e.cells().begin() + 2, e.CellRefAt(0), true, true);
       },
       {"T:ab,G1:1,T:c,G2:1"}},
      {"moving the caret is no edit", "T:ab",
       [](T_MarkupEditor& e) {
         e.CaretToEnd();
         e.MoveLeft();
         Select(e, 0, 1);
       },
       {}},
  };
  for (const UndoRow& row : rows) {
    SCOPED_TRACE(row.name);
    EditorScene s(400, 300, Kind::Markup);
    s.Set(row.before);
    row.edits(s.markup());
    const std::string edited = s.Content();
    std::vector<std::string> seen{edited};
    for (const char* text : row.undone) {
      EXPECT_TRUE(s.state->CanUndo());
      EXPECT_TRUE(s.state->Undo());
      EXPECT_EQ(s.Content(), text);
      seen.push_back(s.Content());
    }
    EXPECT_FALSE(s.state->CanUndo());
    EXPECT_FALSE(s.state->Undo());
    EXPECT_EQ(s.Content(), row.undone.empty() ? edited : std::string(row.undone.back()));
    // Redo makes the edits again, the earliest first, back to the edited text.
    for (size_t k = seen.size() - 1; k > 0; --k) {
      EXPECT_TRUE(s.state->Redo());
      EXPECT_EQ(s.Content(), seen[k - 1]);
    }
    EXPECT_FALSE(s.state->CanRedo());
    EXPECT_FALSE(s.state->Redo());
    EXPECT_EQ(s.Content(), edited);
  }
}

TEST_F(UndoTest, CaretAndSelectionComeBackWithTheText) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:abcd");
  Select(s.markup(), 1, 3);
  const std::string selected = s.Caret();
  s.state->InsertChar('x');
  EXPECT_EQ(s.Content(), "T:axd");
  EXPECT_TRUE(s.state->Undo());
  EXPECT_EQ(s.Content(), "T:abcd");
  EXPECT_EQ(s.Caret(), selected);
  EXPECT_EQ(s.Selected(), "bc");
  // Redo puts the caret where the edit left it: behind the x.
  EXPECT_TRUE(s.state->Redo());
  EXPECT_EQ(s.Content(), "T:axd");
  EXPECT_EQ(s.Caret(), "2,0");
}

TEST_F(UndoTest, ANewEditForgetsTheUndoneOnesAndANewTextForgetsAll) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:ab");
  s.state->CaretToEnd();
  Type(*s.state, "c");
  At(*s.state, 0);
  Type(*s.state, "d");
  EXPECT_TRUE(s.state->Undo());
  EXPECT_EQ(s.Content(), "T:abc");
  EXPECT_TRUE(s.state->CanRedo());
  s.state->CaretToEnd();
  Type(*s.state, "e");
  EXPECT_FALSE(s.state->CanRedo());
  EXPECT_TRUE(s.state->Undo());
  EXPECT_EQ(s.Content(), "T:abc");
  EXPECT_TRUE(s.state->CanUndo());
  // Another part in the editor: nothing of the one before can be undone or redone.
  s.Set("T:xy");
  EXPECT_FALSE(s.state->CanUndo());
  EXPECT_FALSE(s.state->CanRedo());
  EXPECT_FALSE(s.state->Undo());
  EXPECT_EQ(s.Content(), "T:xy");
}

TEST_F(UndoTest, TheStepsAreBoundedTheOldestGoingFirst) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:a");
  // Each letter typed at the start of the text is a run of its own (the caret moved there).
  const size_t edits = T_EditHistory::kDepth + 5;
  for (size_t i = 0; i < edits; ++i) {
    At(*s.state, 0);
    s.state->InsertChar('b');
  }
  size_t undone = 0;
  while (s.state->Undo()) ++undone;
  EXPECT_EQ(undone, T_EditHistory::kDepth);
  EXPECT_EQ(s.Content(), "T:" + std::string(edits - T_EditHistory::kDepth, 'b') + "a");
}

Owned<ogs_ns::Event> KeyEvent(ogs_ns::Canvas* canvas, int32_t code) {
  Owned<ogs_ns::Event> event = canvas->MakeEvent();
  Owned<ogs_ns::Modifiers> m = ogs_ns::MakeModifiers();
  event->SetModifiers(std::move(m));
  event->SetCode(code);
  return event;
}

TEST_F(UndoTest, CtrlYRedoesWhatWasUndone) {
  EditorScene s(400, 300, Kind::Markup);
  s.Set("T:ab");
  s.state->CaretToEnd();
  ogs_ns::InputListener* typing = s.state->listener(T_EditorState::TYPING_LISTENER).get();
  auto key = [&](int32_t code) {
    Owned<ogs_ns::Event> event = KeyEvent(s.scene.canvas.get(), code);
    return typing->KeyPressed(event.get());
  };
  EXPECT_TRUE(key('c'));
  EXPECT_TRUE(key(ogs_ns::KEY_BACKSPACE));
  EXPECT_TRUE(key(ogs_ns::KEY_BACKSPACE));
  EXPECT_EQ(s.Content(), "T:a");
  EXPECT_TRUE(s.state->Undo());
  EXPECT_TRUE(s.state->Undo());
  EXPECT_EQ(s.Content(), "T:ab");
  EXPECT_TRUE(key(25));
  EXPECT_EQ(s.Content(), "T:abc");
  EXPECT_TRUE(key(25));
  EXPECT_EQ(s.Content(), "T:a");
  EXPECT_FALSE(key(25));  // nothing left to redo: the key stays for other bindings
  // A read-only editor neither types nor redoes.
  EXPECT_TRUE(s.state->Undo());
  s.markup().SetReadOnly(true);
  EXPECT_FALSE(key(25));
  EXPECT_EQ(s.Content(), "T:abc");
}

}  // namespace

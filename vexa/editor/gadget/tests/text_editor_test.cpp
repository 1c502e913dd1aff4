// text_editor_test.cpp — the text editor gadget: its set-up and window, content in and out,
// read-only, selection by offsets, clipboard commands (with the desktop's clipboard stood in for
// by the headless display: markers, line breaks, umlauts and protected pieces both ways), the
// context-menu callback, and a picture of an editor to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/clipboard_text.h"
#include "support/gadget_test_support.h"
#include "symstream/sym_block.h"
#include "win32/clipboard.h"

namespace {

using gadget_test::EditorWindow;
using gadget_test::GadgetTest;
using sym_test::Piece;

class TextEditorTest : public GadgetTest {};

std::string Selected(EditorWindow& w) {
  PString text = w.view.GetSelectedText();
  EXPECT_NE(text.text(), nullptr);
  return text.text() != nullptr ? text.text() : "<null>";
}

std::string Desktop() {
  char probe[1];
  const int n = Headless_GetDesktopClipboard(probe, 1);
  if (n < 0) return "<none>";
  std::string buffer(size_t(n) + 1, '\0');
  Headless_GetDesktopClipboard(buffer.data(), n + 1);
  return buffer.substr(0, size_t(n));
}

// The clipboard's Windows-1252 text, read directly.
std::string ClipboardText() {
  IDC_Clipboard* clipboard = nullptr;
  IDC_Clipboard::Create(&clipboard);
  PString text = ogs_ns::GetClipboardText(clipboard);
  clipboard->Release();
  return text.text() != nullptr ? text.text() : "";
}

// ---------------------------------------------------------------------------------------------
// The gadget and its window
// ---------------------------------------------------------------------------------------------

TEST_F(TextEditorTest, SetUpAndWindow) {
  IDC_LayoutWindow window(10000);
  IDC_TextEditor editor(&window);
  EXPECT_EQ(editor.hints().prefWidthChars, 20);
  EXPECT_EQ(editor.hints().prefHeightLines, 10);
  EXPECT_NE(editor.flags & IDC_SUBWIN_VSCROLL, 0u);
  EXPECT_NE(editor.flags & IDC_SUBWIN_DBLCLKS, 0u);
  EXPECT_NE(editor.flags & IDC_SUBWIN_LEFT, 0u);
  EXPECT_NE(editor.flags & IDC_SUBWIN_TOP, 0u);
  EXPECT_EQ(editor.flags & (IDC_SUBWIN_RIGHT | IDC_SUBWIN_BOTTOM), 0u);
  EXPECT_EQ(editor.GetContent(), nullptr);
  EXPECT_FALSE(editor.IsReadOnly());
  EXPECT_EQ(editor.GetCaretOffset(), -1);
  // The content can be given before the window exists; the window's font sets the line pitch.
  editor.SetContent(sym_test::BuildBlock("T:ab,N,T:cd"));
  EXPECT_TRUE(editor.record().tickTimer.get() == nullptr);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(editor.editor().textHeight(), editor.GetTextHeight());
  EXPECT_EQ(editor.editor().cells()[3].y - editor.editor().cells()[0].y, editor.editor().linePitch());
  // The canvas is flushed every 0.1 s from now on, so mouse messages leave it to the tick.
  EXPECT_TRUE(editor.record().TickTimerRuns());
  EXPECT_DOUBLE_EQ(editor.record().tickInterval, 0.1);
  // A window made again keeps the one tick timer.
  IDC_TimerItem* tick = editor.record().tickTimer.get();
  window.Close();
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(editor.record().tickTimer.get(), tick);
  window.Close();
}

TEST_F(TextEditorTest, ContentInAndOut) {
  EditorWindow w;
  w.Set("T:ab,G1:1,T:c,G2:1");
  EXPECT_EQ(w.Content(), "T:ab,G1:1,T:c,G2:1");
  EXPECT_GT(w.editor().cells().count(), 0u);
  parser_sym_ns::T_SymBlockPtr taken = w.view.TakeContent();
  ASSERT_TRUE(taken);
  EXPECT_EQ(sym_test::Describe(*taken), "T:ab,G1:1,T:c,G2:1");
  EXPECT_EQ(w.view.GetContent(), nullptr);
  EXPECT_EQ(w.editor().cells().count(), 0u);
  EXPECT_EQ(w.editor().decorations().count(), 0u);
  EXPECT_EQ(w.editor().stripes().count(), 0u);
  EXPECT_EQ(w.view.GetCaretOffset(), -1);
  // Without content nothing edits, selects or pastes, and nothing breaks.
  w.Focus();
  w.Type("xyz");
  w.Key(VK_BACK);
  w.Key(VK_LEFT);
  w.Click(20, 20);
  w.view.SelectAll();
  w.view.SetSelection(0, 2);
  EXPECT_TRUE(w.view.Cut());
  EXPECT_TRUE(w.view.Copy());
  EXPECT_TRUE(w.view.Paste());
  EXPECT_FALSE(w.view.ReplaceSelection("q"));
  EXPECT_FALSE(w.view.HasSelection());
  EXPECT_STREQ(w.view.GetSelectedText().text(), "");
  EXPECT_EQ(w.view.GetContent(), nullptr);
  // The line given back shows again; an empty pointer is the same as taking the line out.
  w.view.SetContent(std::move(taken));
  w.Pump();
  EXPECT_EQ(w.Content(), "T:ab,G1:1,T:c,G2:1");
  w.view.SetContent(parser_sym_ns::T_SymBlockPtr());
  EXPECT_EQ(w.view.GetContent(), nullptr);
  EXPECT_EQ(w.editor().cells().count(), 0u);
  // An empty line takes typing.
  w.view.SetContent(parser_sym_ns::T_SymBlock::Create());
  w.Focus();
  w.Type("neu");
  EXPECT_EQ(w.Content(), "T:neu");
}

TEST_F(TextEditorTest, SelectionByOffsets) {
  EditorWindow w;
  w.Set("T:eins,N,T:zwei");
  EXPECT_FALSE(w.view.HasSelection());
  EXPECT_STREQ(w.view.GetSelectedText().text(), "");  // never a null string
  w.view.SetSelection(0, -1);
  EXPECT_TRUE(w.view.IsAllSelected());
  EXPECT_EQ(Selected(w), "eins\nzwei");
  w.view.SelectNone();
  EXPECT_FALSE(w.view.HasSelection());
  EXPECT_FALSE(w.view.IsAllSelected());
  w.view.SelectAll();
  EXPECT_TRUE(w.view.IsAllSelected());
  // A line break takes no character offset.
  w.view.SetSelection(4, 3);
  EXPECT_EQ(Selected(w), "zwe");
  EXPECT_EQ(w.view.GetCaretOffset(), 4);
  EXPECT_TRUE(w.view.CanCopy());
  EXPECT_TRUE(w.view.CanCut());
  EXPECT_TRUE(w.view.ReplaceSelection("drei"));
  EXPECT_EQ(w.Content(), "T:eins,N,T:dreii");
  EXPECT_FALSE(w.view.HasSelection());
  // Without a selection nothing is replaced.
  EXPECT_FALSE(w.view.ReplaceSelection("x"));
  EXPECT_EQ(w.Content(), "T:eins,N,T:dreii");
  EXPECT_FALSE(w.view.CanCut());
  EXPECT_FALSE(w.view.CanCopy());
}

TEST_F(TextEditorTest, ReadOnlyBlocksEditsButCopies) {
  Headless_SimulateDesktopClipboard(TRUE);
  EditorWindow w;
  w.Set("T:Gr\xFC\xDF" "e");
  w.view.SetReadOnly(true);
  EXPECT_TRUE(w.view.IsReadOnly());
  EXPECT_TRUE(w.editor().readOnly());
  w.view.SetSelection(0, 3);
  EXPECT_FALSE(w.view.CanCut());
  EXPECT_TRUE(w.view.CanCopy());
  EXPECT_FALSE(w.view.CanPaste());
  // Cut copies only.
  EXPECT_TRUE(w.view.Cut());
  EXPECT_EQ(w.Content(), "T:Gr\xFC\xDF" "e");
  EXPECT_EQ(Desktop(), "Gr\xC3\xBC");
  EXPECT_FALSE(w.view.ReplaceSelection("x"));
  EXPECT_FALSE(w.view.Paste());
  EXPECT_EQ(w.Content(), "T:Gr\xFC\xDF" "e");
  // Editable again.
  w.view.SetReadOnly(false);
  EXPECT_TRUE(w.view.CanPaste());
  EXPECT_TRUE(w.view.Cut());
  EXPECT_EQ(w.Content(), "T:\xDF" "e");
  EXPECT_EQ(Desktop(), "Gr\xC3\xBC");
}

// ---------------------------------------------------------------------------------------------
// The clipboard
// ---------------------------------------------------------------------------------------------

TEST_F(TextEditorTest, CopyAndPasteRoundTrip) {
  Headless_SimulateDesktopClipboard(TRUE);
  EditorWindow w(400, 200);
  w.Set("T:Gr\xFC\xDF" "e ,G1:1,T:fett,G2:1,N,T:x,P:U2192,T:y");
  w.view.SelectAll();
  EXPECT_TRUE(w.view.Copy());
  // Other programs get the text with the piece as its character, markers as blanks, and the line
  // break as a line feed.
  EXPECT_EQ(Desktop(), "Gr\xC3\xBC\xC3\x9F" "e  fett \nx\xE2\x86\x92y");
  // Pasted back, the piece comes back as a piece and the line break as a line break.
  w.view.SelectNone();
  w.editor().CaretToEnd();
  EXPECT_TRUE(w.view.Paste());
  EXPECT_EQ(w.Content(), "T:Gr\xFC\xDF" "e ,G1:1,T:fett,G2:1,N,T:x,P:U2192,T:yGr\xFC\xDF" "e  fett ,N,T:x,P:U2192,T:y");
  // The desktop keeps its own text.
  EXPECT_EQ(Desktop(), "Gr\xC3\xBC\xC3\x9F" "e  fett \nx\xE2\x86\x92y");
  // Cutting a selection with both markers of a span: the span stays, empty, at the start.
  w.view.SetSelection(0, 12);
  EXPECT_TRUE(w.view.Cut());
  EXPECT_EQ(Desktop(), "Gr\xC3\xBC\xC3\x9F" "e  fett ");
  EXPECT_EQ(w.Content().substr(0, 15), "G1:1,G2:1,N,T:x");
}

TEST_F(TextEditorTest, DesktopTextPastes) {
  Headless_SimulateDesktopClipboard(TRUE);
  struct Row {
    const char* name;
    const char* desktop;
    std::string after;
  };
  const Row rows[] = {
      {"characters the code page lacks become pieces", "a\xE2\x86\x92" "b \xC5\x82",
       "T:[a,P:U2192,T:b ,P:U142,T:]"},
      {"line feeds become line breaks", "eins\nzwei\n", "T:[eins,N,T:zwei,N,T:]"},
      {"carriage returns and line feeds too", "eins\r\nzwei", "T:[eins,N,T:zwei]"},
      {"a lone carriage return too", "eins\rzwei", "T:[eins,N,T:zwei]"},
      {"a character beyond the basic plane", "\xF0\x9F\x98\x80", "T:[,P:U1F600,T:]"},
      {"umlauts as bytes", "\xC3\xA4\xC3\xB6\xC3\xBC", "T:[\xE4\xF6\xFC]"},
      {"no text", nullptr, "T:[]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EditorWindow w;
    w.Set("T:[]");
    w.view.SetSelection(1, 0);
    Headless_SetDesktopClipboard(row.desktop);
    EXPECT_TRUE(w.view.Paste());
    EXPECT_EQ(w.Content(), row.after);
  }
}

TEST_F(TextEditorTest, PiecesReachTheDesktopAsCharacters) {
  Headless_SimulateDesktopClipboard(TRUE);
  EditorWindow w;
  w.Set("T:a,P:U2192,T:b");
  w.view.SelectAll();
  w.view.Copy();
  EXPECT_EQ(Desktop(), "a\xE2\x86\x92" "b");
  // In the program the clipboard's own text holds the piece.
  EXPECT_EQ(ClipboardText(), "a" + Piece("U2192") + "b");
  // A named reference gives the character it names.
  w.Set("T:x,P:Rrarr");
  w.view.SelectAll();
  w.view.Copy();
  EXPECT_EQ(Desktop(), "x\xE2\x86\x92");
}

TEST_F(TextEditorTest, AMegabytePasted) {
  Headless_SimulateDesktopClipboard(TRUE);
  std::string text;
  for (int i = 0; text.size() < (1u << 20); ++i) text += "Zeile " + std::to_string(i) + " mit Wort\n";
  EditorWindow w;
  w.Set("T:");
  Headless_SetDesktopClipboard(text.c_str());
  EXPECT_TRUE(w.view.Paste());
  parser_sym_ns::T_SymBlockBase* block = w.view.GetContent();
  ASSERT_NE(block, nullptr);
  int32_t breaks = 0;
  for (int32_t i = 0; i < block->Count(); ++i) breaks += block->At(i)->Type() == parser_sym_ns::SYM_TYPE_BREAK;
  int32_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(breaks, lines);
  EXPECT_EQ(parser_sym_ns::T_SymBlock::TextLength(*block), int32_t(text.size()) - lines);
  // The caret stands behind the pasted text (in front of the empty last line).
  EXPECT_EQ(w.view.GetCaretOffset(), parser_sym_ns::T_SymBlock::TextLength(*block));
}

// What a user sees and reaches in an editor: the content, the caret, the picture and where a
// click at each point of a grid puts the caret.
struct Seen {
  std::string content;
  std::string caret;
  std::vector<COLORREF> picture;
  std::vector<int32_t> clicked;
};

constexpr int kViewWidth = 300, kViewHeight = 200;

// Goes to a view with the keys (from the start of the text), types there when asked, and looks.
Seen LookAt(EditorWindow& e, const std::vector<int>& keys, const std::string& typed) {
  e.Focus();
  e.Key(VK_HOME);
  for (int vk : keys) e.Key(vk);
  e.Type(typed);
  e.view.UpdateNow();
  e.Pump();
  Seen seen{e.Content(), e.Caret(), {}, {}};
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) seen.picture.push_back(Headless_GetPixel(e.hwnd(), x, y));
  for (int y = 6; y < kViewHeight; y += 31) {
    for (int x = 3; x < kViewWidth; x += 53) {
      e.Click(x, y);
      seen.clicked.push_back(e.view.GetCaretOffset());
    }
  }
  return seen;
}

// After about 10 KB were pasted into the middle of a text, its views that were never on screen
// before, and a word typed there, must show and answer clicks exactly as an editor that got the
// same text at once: a view in the middle of the pasted text, and its end with the markers.
TEST_F(TextEditorTest, APastedTextScrolledIntoViewLooksAndAnswersAsAFreshOne) {
  Headless_SimulateDesktopClipboard(TRUE);
  std::string pasted;
  for (int i = 0; pasted.size() < 10 * 1024; ++i)
    pasted += "Wort" + std::to_string(i) + (i % 9 == 8 ? "\r\n" : " ");
  std::vector<int> intoTheMiddle(40, VK_DOWN);
  std::vector<int> backFromTheEnd(9, VK_UP);
  backFromTheEnd.insert(backFromTheEnd.begin(), VK_END);
  for (const bool fixedMetrics : {true, false}) {
    SCOPED_TRACE(fixedMetrics ? "fixed metrics" : "DejaVu metrics");
    Headless_SetFixedMetrics(fixedMetrics ? TRUE : FALSE);
    for (std::vector<int>* keys : {&intoTheMiddle, &backFromTheEnd}) {
      SCOPED_TRACE(keys->size());
      Seen edited;
      {
        EditorWindow w(kViewWidth, kViewHeight);
        w.Set("T:Anfang ,G1:1,T:verlinkt,G2:1,T: und ,G0:3,T:mehr ,P:U2192,N,T:Ende");
        w.Focus();
        w.view.SetSelection(7, 0);
        Headless_SetDesktopClipboard(pasted.c_str());
        ASSERT_TRUE(w.view.Paste());
        w.Pump();
        edited = LookAt(w, *keys, "neu ");
      }
      // The fresh editor gets the text as it is now; its caret goes where the typing left it.
      EditorWindow f(kViewWidth, kViewHeight);
      f.Set(edited.content);
      std::vector<int> there = *keys;
      there.insert(there.end(), 4, VK_RIGHT);
      const Seen fresh = LookAt(f, there, "");
      EXPECT_EQ(edited.caret, fresh.caret);
      size_t differing = 0;
      for (size_t i = 0; i < fresh.picture.size(); ++i) differing += edited.picture[i] != fresh.picture[i] ? 1 : 0;
      EXPECT_EQ(differing, 0u);
      EXPECT_EQ(edited.clicked, fresh.clicked);
      // The clicks reached the text: they put the caret at many places.
      std::vector<int32_t> places = fresh.clicked;
      std::sort(places.begin(), places.end());
      EXPECT_GT(std::unique(places.begin(), places.end()) - places.begin(), 15);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The context menu
// ---------------------------------------------------------------------------------------------

struct MenuLog {
  IDC_TextEditor* editor = nullptr;
  int calls = 0;
  int32_t key = 0;
  IDC_GuiInterface* source = nullptr;
  int32_t caretAtCall = -2;
  bool answer = true;

  static bool Raised(void* context, const IDC_Event* event) {
    auto* log = static_cast<MenuLog*>(context);
    ++log->calls;
    log->key = event->key;
    log->source = event->source;
    log->caretAtCall = log->editor->GetCaretOffset();
    return log->answer;
  }
};

TEST_F(TextEditorTest, ARightClickPutsTheCaretThereBeforeTheCallback) {
  EditorWindow w;
  w.Set("T:abcdef");
  MenuLog log;
  log.editor = &w.view;
  w.view.contextMenuCallback = IDC_Callback{&MenuLog::Raised, &log};
  w.view.key = 42;
  const POINT d = w.CellPoint(3, true);
  w.Click(d.x, d.y, HEADLESS_RIGHT);
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.key, 42);
  EXPECT_EQ(log.source, &w.view);
  EXPECT_EQ(log.caretAtCall, 3);
  // The menu opens where the user clicked.
  EXPECT_EQ(w.view.record().lastMouseX, d.x);
  // With a selection the caret stays.
  w.view.SetSelection(1, 2);
  const POINT f = w.CellPoint(5, true);
  w.Click(f.x, f.y, HEADLESS_RIGHT);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(log.caretAtCall, 1);
  EXPECT_EQ(Selected(w), "bc");
  // A press outside any cell leaves the caret alone.
  w.view.SelectNone();
  w.Click(150, 180, HEADLESS_RIGHT);
  EXPECT_EQ(log.calls, 3);
  EXPECT_EQ(log.caretAtCall, 1);
}

TEST_F(TextEditorTest, TheMenuKeyOpensTheMenuAtTheCaret) {
  EditorWindow w;
  w.Set("T:abcdef,N,T:gh");
  MenuLog log;
  log.editor = &w.view;
  w.view.contextMenuCallback = IDC_Callback{&MenuLog::Raised, &log};
  w.Focus();
  w.view.SetSelection(7, 0);  // in front of the h (the line break takes no offset)
  w.Chord({VK_SHIFT, VK_F10});
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.caretAtCall, 7);
  const T_CharCell& h = w.editor().cells()[8];
  EXPECT_GE(w.view.record().lastMouseX, h.x);
  EXPECT_LT(w.view.record().lastMouseX, h.x + h.width);
  EXPECT_GE(w.view.record().lastMouseY, h.y);
  EXPECT_LT(w.view.record().lastMouseY, h.y + w.editor().textHeight());
  // The menu key too, now behind the last cell (which reports its own offset).
  w.editor().CaretToEnd();
  w.Key(VK_APPS);
  EXPECT_EQ(log.calls, 2);
  EXPECT_EQ(log.caretAtCall, 7);
  EXPECT_GE(w.view.record().lastMouseX, h.x + h.width);
}

// A callback that closes the window holding the editor: everything after it finds the window gone.
TEST_F(TextEditorTest, ACallbackMayDestroyTheEditor) {
  struct Holder {
    IDC_LayoutWindow window{10000};
    IDC_TextEditor* editor = nullptr;
  };
  auto* holder = new Holder;
  holder->editor = new IDC_TextEditor(&holder->window);
  holder->editor->hints().prefWidthPixels = 200;
  holder->editor->hints().prefHeightPixels = 100;
  holder->editor->SetContent(sym_test::BuildBlock("T:abc"));
  ASSERT_TRUE(holder->window.Open());
  holder->editor->SetRect(IDC_Rect{0, 0, 199, 99});
  gadget_test::Pump(holder->window);
  static Holder* current = nullptr;
  current = holder;
  holder->editor->contextMenuCallback = IDC_Callback{[](void*, const IDC_Event*) {
                                                       current->window.Close();
                                                       current->window.RemoveChild(current->editor);
                                                       delete current->editor;
                                                       current->editor = nullptr;
                                                       return true;
                                                     },
                                                     nullptr};
  POINT p{10, 10};
  ClientToScreen(holder->editor->GetHwnd(), &p);
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_RIGHT, TRUE);
  Headless_MouseButton(HEADLESS_RIGHT, FALSE);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  EXPECT_EQ(holder->editor, nullptr);
  delete holder;
}

// ---------------------------------------------------------------------------------------------
// A picture
// ---------------------------------------------------------------------------------------------

TEST_F(TextEditorTest, APictureOfAnEditor) {
  Headless_SetFixedMetrics(FALSE);
  EditorWindow w(360, 140);
  w.Set("T:Ein ,G1:7,T:fetter,G2:7,T: Satz mit ,G0:3,T:Bild und Pfeil ,P:U2192,T: \xFC" "ber zwei Zeilen,N,"
        "T:und Umbruch.");
  w.view.SetSelection(5, 6);
  w.Focus();
  w.view.UpdateNow();
  w.Pump();
  EXPECT_GT(w.editor().decorations().count(), 0u);
  EXPECT_GT(w.editor().stripes().count(), 0u);
  const std::string png = std::string(VEXA_EDITOR_TEST_OUTPUT) + "/text_editor.png";
  EXPECT_TRUE(Headless_WritePng(w.hwnd(), png.c_str()));
  // The selection shows in the editor's selection colour.
  const T_CharCell& selected = w.editor().cells()[7];
  ASSERT_TRUE(selected.selected);
  const COLORREF highlight = ogs_ns::ToColorRef(w.editor().selectionBackground()->Get());
  int highlighted = 0;
  for (int y = selected.y; y < selected.y + w.editor().textHeight(); ++y)
    for (int x = selected.x; x < selected.x + selected.width; ++x)
      highlighted += Headless_GetPixel(w.hwnd(), x, y) == highlight ? 1 : 0;
  EXPECT_GT(highlighted, selected.width * w.editor().textHeight() / 3);
}

}  // namespace

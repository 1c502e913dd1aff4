// gadget_test_support.h — a toolkit window with one painted view or text editor on the headless
// display, scripted input at client coordinates, and a probe listener that writes down what it
// is told.
//
// The window has a timer list (its window timer every 10 ms), so the tick and drag timers run on
// the test clock (Headless_AdvanceClock). The view is placed at the window's client origin with
// the size asked for; client coordinates of the view are turned into screen points for the
// pointer.
#ifndef VEXA_EDITOR_GADGET_TESTS_SUPPORT_GADGET_TEST_SUPPORT_H
#define VEXA_EDITOR_GADGET_TESTS_SUPPORT_GADGET_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/layout_passes.h"
#include "editor/paint_subwin.h"
#include "editor/text_editor.h"
#include "gui/layout.h"
#include "gui/window.h"
#include "ogs/event.h"
#include "ogs/listener.h"
#include "ogs/modifiers.h"
#include "sym_test_support.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace gadget_test {

/// A clean headless window system with the fixed metrics (every character 7 x 13) and no
/// desktop clipboard.
class GadgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override {
    Headless_Reset();
    Headless_SetFixedMetrics(FALSE);
  }
};

/// Retrieves and dispatches what the window's loop has (paints and due timers included).
inline void Pump(IDC_Win32WindowGuiInterface& window) {
  IDC_LoopControl control;
  control.wait = false;
  window.RunLoop(control);
}

/// A window holding one view of type View (IDC_PaintView or IDC_TextEditor) placed at the
/// client origin.
template <class View>
struct ViewWindow {
  explicit ViewWindow(int width = 300, int height = 200) : window(10000), view(&window) {
    view.hints().prefWidthChars = 0;
    view.hints().prefHeightLines = 0;
    view.hints().prefWidthPixels = width;
    view.hints().prefHeightPixels = height;
    // A canvas smaller than the view stays at its top-left corner, so canvas and client agree.
    view.flags |= IDC_SUBWIN_LEFT | IDC_SUBWIN_TOP;
    opened = window.Open();
    EXPECT_TRUE(opened);
    EXPECT_NE(view.GetHwnd(), nullptr);
    view.SetRect(IDC_Rect{0, 0, width - 1, height - 1});
    view.SetVisible(true);
    Pump();
  }
  ~ViewWindow() {
    if (opened) window.Close();
  }

  HWND hwnd() { return view.GetHwnd(); }
  void Pump() { gadget_test::Pump(window); }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd(), &p);
    return p;
  }
  /// The pointer to a client point of the view.
  void MoveTo(int x, int y) {
    const POINT p = Screen(x, y);
    Headless_MouseMove(p.x, p.y);
    Pump();
  }
  void Button(int button, bool down) {
    Headless_MouseButton(button, down ? TRUE : FALSE);
    Pump();
  }
  void Click(int x, int y, int button = HEADLESS_LEFT) {
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
  }
  void Key(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
    Pump();
  }
  /// Keys pressed together (the messages handled while all are down), released in reverse order.
  void Chord(std::initializer_list<int> keys) {
    for (int vk : keys) Headless_Key(vk, TRUE);
    Pump();
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) Headless_Key(*it, FALSE);
    Pump();
  }
  /// Windows-1252 characters as typed text.
  void Type(const std::string& text) {
    for (char c : text) Headless_Char(static_cast<unsigned char>(c));
    Pump();
  }

  IDC_LayoutWindow window;
  View view;
  bool opened = false;
};

using PaintWindow = ViewWindow<IDC_PaintView>;

/// A window with a text editor; its content is given as a symbol-line layout.
struct EditorWindow : ViewWindow<IDC_TextEditor> {
  explicit EditorWindow(int width = 300, int height = 200) : ViewWindow(width, height) {}

  T_MarkupEditor& editor() { return view.editor(); }
  void Set(const std::string& layout) {
    view.SetContent(sym_test::BuildBlock(layout));
    Pump();
  }
  std::string Content() {
    return view.GetContent() != nullptr ? sym_test::Describe(*view.GetContent()) : std::string("<none>");
  }
  /// The caret (or anchor) and moving end as "column,line" or "column,line/column,line".
  std::string Caret() {
    const parser_sym_ns::T_SymRangeBase& r = editor().selection();
    std::string s = std::to_string(r.BeginIndex()) + "," + std::to_string(r.BeginOffset());
    if (r.IsActive()) s += "/" + std::to_string(r.EndIndex()) + "," + std::to_string(r.EndOffset());
    return s;
  }
  /// A client point inside the cell at the index (to its left when left is set).
  POINT CellPoint(uint32_t index, bool left = false) {
    const T_CharCell& c = editor().cells()[index];
    const ogs_ns::Point* origin = view.record().GetOrigin();
    const int32_t x = left ? c.x + 1 : c.x + c.width / 2;
    return POINT{x + origin->GetX(), c.y + editor().textHeight() / 2 + origin->GetY()};
  }
  void ClickCell(uint32_t index, bool left = false) {
    const POINT p = CellPoint(index, left);
    Click(p.x, p.y);
  }
  /// Focus for the keys.
  void Focus() {
    SetFocus(hwnd());
    Pump();
  }
};

/// A listener for the paint record's tests: writes "operation code x,y" lines (positions of mouse
/// events, "-" without one) and key flags; answers as told. The test owns it: Release and Clone
/// do not count.
class Probe final : public ogs_ns::InputListener {
 public:
  explicit Probe(std::vector<std::string>* journal, std::string name = "")
      : journal_(journal), name_(std::move(name)) {}

  bool pressTarget = false, dropTarget = false, hoverTarget = false, contextTarget = false;
  bool takeKey = true, takeFocus = false, takeDouble = false, takeContext = true;

  struct Key {
    int32_t code;
    bool shift, control, repeat, up;
  };
  std::vector<Key> keys;
  /// Runs after a drag step was written down.
  std::function<void(ogs_ns::Event*)> onDrag;
  /// Runs after a hover entry or move was written down.
  std::function<void()> onHover;

  Owned<InputListener> PressTarget(ogs_ns::Event*) override { return pressTarget ? Self() : Owned<InputListener>(); }
  bool Pressed(ogs_ns::Event* e) override { return Log("Pressed", e), true; }
  void Released(ogs_ns::Event* e) override { Log("Released", e); }
  void PressCancelled(ogs_ns::Event* e) override { Log("PressCancelled", e); }
  void Dragged(ogs_ns::Event* e) override {
    Log("Dragged", e);
    if (onDrag) onDrag(e);
  }
  Owned<InputListener> HoverTarget(ogs_ns::Event*) override { return hoverTarget ? Self() : Owned<InputListener>(); }
  bool HoverEntered(ogs_ns::Event* e) override {
    Log("HoverEntered", e);
    if (onHover) onHover();
    return true;
  }
  void HoverExited(ogs_ns::Event* e) override { Log("HoverExited", e); }
  void HoverMoved(ogs_ns::Event* e) override {
    Log("HoverMoved", e);
    if (onHover) onHover();
  }
  Owned<InputListener> DropTargetAt(ogs_ns::Event*) override { return dropTarget ? Self() : Owned<InputListener>(); }
  bool DragEntered(ogs_ns::Event* e, ogs_ns::ListenerSet*) override { return Log("DragEntered", e), true; }
  void DragExited(ogs_ns::Event* e) override { Log("DragExited", e); }
  void DragOver(ogs_ns::Event* e) override { Log("DragOver", e); }
  void Dropped(ogs_ns::Event* e, ogs_ns::ListenerSet*) override { Log("Dropped", e); }
  Owned<InputListener> ContextTarget(ogs_ns::Event*) override {
    return contextTarget ? Self() : Owned<InputListener>();
  }
  bool ContextMenu(ogs_ns::Event* e) override { return Log("ContextMenu", e), takeContext; }
  bool KeyPressed(ogs_ns::Event* e) override {
    const ogs_ns::Modifiers* m = e->GetModifiers();
    keys.push_back(Key{e->GetCode(), m != nullptr && m->IsShift(), m != nullptr && m->IsControl(),
                       m != nullptr && m->IsRepeat(), m != nullptr && m->IsKeyUp()});
    return takeKey;
  }
  bool FocusChanged(ogs_ns::Event* e) override { return Log("FocusChanged", e), takeFocus; }
  bool DoubleClicked(ogs_ns::Event* e) override { return Log("DoubleClicked", e), takeDouble; }
  void Release() override {}
  Owned<InputListener> Clone() const override { return Owned<InputListener>(const_cast<Probe*>(this)); }

  /// The codes of the key events it was offered.
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> out;
    for (const Key& k : keys) out.push_back(k.code);
    return out;
  }

 private:
  Owned<InputListener> Self() { return Owned<InputListener>(this); }
  void Log(const char* what, ogs_ns::Event* e) {
    std::string line = name_ + what + " " + std::to_string(e->GetCode());
    if (const ogs_ns::Point* p = e->GetPosition())
      line += " " + std::to_string(p->GetX()) + "," + std::to_string(p->GetY());
    journal_->push_back(line);
  }

  std::vector<std::string>* journal_;
  std::string name_;
};

/// Registers the probe in one of the canvas's lists; the registration is the caller's.
inline ogs_ns::RegistrationHolder RegisterMouse(ogs_ns::Canvas* canvas, Probe& probe) {
  ogs_ns::RegistrationHolder r = canvas->AddMouseListener();
  r->SetListener(probe.Clone());
  return r;
}
inline ogs_ns::RegistrationHolder RegisterKey(ogs_ns::Canvas* canvas, Probe& probe) {
  ogs_ns::RegistrationHolder r = canvas->AddKeyListener();
  r->SetListener(probe.Clone());
  return r;
}
inline ogs_ns::RegistrationHolder RegisterFocus(ogs_ns::Canvas* canvas, Probe& probe) {
  ogs_ns::RegistrationHolder r = canvas->AddFocusListener();
  r->SetListener(probe.Clone());
  return r;
}

}  // namespace gadget_test

#endif  // VEXA_EDITOR_GADGET_TESTS_SUPPORT_GADGET_TEST_SUPPORT_H

// main_window_commands.cpp — the main window's commands, keys and wait: every user action ends
// the controller's wait with one answer, or goes to the page view.
#include <cstring>

#include "app/commands.h"
#include "app/main_window.h"
#include "gui/gadget.h"
#include "gui/window.h"
#include "win32/user.h"

namespace {

// The editing commands that belong to the page view and never end the wait.
bool IsPageCommand(int32_t id) { return (id >= 7 && id <= 10) || (id >= 12 && id <= 22); }

// The command of a control character made by Ctrl with a letter (0: none).
int32_t CommandOfCharacter(int32_t character) {
  switch (character) {
    case 1:  // A
      return kCmdSelectAll;
    case 3:  // C
      return kCmdCopy;
    case 6:   // F
    case 10:  // J
      return kCmdFind;
    case 7:  // G
      return kCmdFindNext;
    case 15:  // O
      return kCmdOpen;
    case 17:  // Q
      return kCmdQuit;
    case 18:  // R
      return kCmdReplace;
    case 19:  // S
      return kCmdSave;
    case 22:  // V
      return kCmdPaste;
    case 24:  // X
      return kCmdCut;
    case 26:  // Z
      return kCmdUndo;
    default:
      return 0;
  }
}

// Whether the keyboard focus is in a text field, which takes the characters typed.
bool FocusTakesText() {
  HWND focus = GetFocus();
  if (focus == nullptr) return false;
  char name[16] = {};
  GetClassNameA(focus, name, int(sizeof name));
  return std::strcmp(name, "EDIT") == 0;
}

// Whether the text field that has the keyboard focus edits with this Ctrl key itself: select all,
// copy, paste, cut, undo, a word left or right, delete. Such a key is the field's, on every page;
// its command runs only where no field takes it (the text entry's editors take them as commands).
bool FocusEditsWith(IDC_KeyState* state) {
  if (!FocusTakesText()) return false;
  if (state->IsChar()) {
    switch (state->GetChar()) {
      case 1:   // A
      case 3:   // C
      case 22:  // V
      case 24:  // X
      case 26:  // Z
        return true;
      default:
        return false;
    }
  }
  if (state->IsKey()) {
    switch (state->GetKey()) {
      case IDC_KEY_LEFT:
      case IDC_KEY_RIGHT:
      case IDC_KEY_DELETE:
        return true;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace

void T_MainWindow::AnswerWith(bool cancelled) {
  answered_ = true;
  cancelled_ = cancelled;
  keepRunning_ = false;
}

void T_MainWindow::ExecuteCommand(int32_t id) {
  if (CommandState(id) == 0) {
    IDC_Beep();
    return;
  }
  if (id == kCmdQuit) quitRequested_ = true;
  if (id != kCmdQuit && IsPageCommand(id)) {
    if (pageView_) pageView_->OnCommand(id);
    return;
  }
  pendingCommand_ = id;
  AnswerWith(true);
}

void T_MainWindow::Run() {
  answered_ = false;
  cancelled_ = true;
  quitRequested_ = false;
  pendingCommand_ = 0;
}

void T_MainWindow::SelectPage(int32_t index) {
  if (index == currentPage_) return;
  currentPage_ = index;
  answered_ = true;
  cancelled_ = true;
  UpdateWindowMarks();
  if (opened_) frame_.SetMenuBar(&menu_);
  keepRunning_ = false;
}

bool T_MainWindow::Wait() {
  if (answered_) return cancelled_;
  if (modal_) {
    keepRunning_ = true;
    IDC_LoopControl control{&keepRunning_, true};
    frame_.RunLoop(control);
  } else {
    IDC_LoopControl control{nullptr, false};
    frame_.RunLoop(control);
  }
  return cancelled_;
}

void T_MainWindow::EndWaitOk() { AnswerWith(false); }

void T_MainWindow::EndWaitCancel() { AnswerWith(true); }

bool T_MainWindow::TranslateEvent(IDC_KeyState* state) {
  int32_t id = 0;
  if (state->IsChar()) {
    id = CommandOfCharacter(state->GetChar());
  } else if (state->IsKey()) {
    switch (state->GetKey()) {
      case IDC_KEY_LEFT:
        id = kCmdPrevious;
        break;
      case IDC_KEY_RIGHT:
        id = kCmdNext;
        break;
      case IDC_KEY_DELETE:
        id = kCmdDelete;
        break;
      default:
        break;
    }
  }
  if (id == 0) return false;
  ExecuteCommand(id);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------------

bool T_MainWindow::ButtonClicked(void* context, const IDC_Event* event) {
  auto* window = static_cast<T_MainWindow*>(context);
  if (event == nullptr) return true;
  if (event->key == kOkKey) {
    window->AnswerWith(false);
  } else if (event->key == kCancelKey) {
    window->AnswerWith(true);
  } else {
    window->ExecuteCommand(event->key);
  }
  return true;
}

bool T_MainWindow::MenuChosen(void* context, const IDC_Event* event) {
  auto* window = static_cast<T_MainWindow*>(context);
  if (event == nullptr) return true;
  if (event->key == kCmdQuit) {
    // As the close box: the pending command stays as it was.
    window->quitRequested_ = true;
    window->AnswerWith(true);
  } else {
    window->ExecuteCommand(event->key);
  }
  return true;
}

bool T_MainWindow::PageChosen(void* context, const IDC_Event* event) {
  auto* window = static_cast<T_MainWindow*>(context);
  if (event != nullptr && event->key >= 0) window->SelectPage(event->key);
  // A "&Fenster" item flips its own mark when chosen; the marks follow the current page.
  window->UpdateWindowMarks();
  return true;
}

bool T_MainWindow::TabChanged(void* context, const IDC_Event*) {
  auto* window = static_cast<T_MainWindow*>(context);
  const IDC_Selection* selection = window->tabs_.GetSelection();
  if (selection != nullptr && selection->key >= 0) window->SelectPage(selection->key);
  return true;
}

bool T_MainWindow::CloseAsked(void* context, const IDC_Event*) {
  auto* window = static_cast<T_MainWindow*>(context);
  window->quitRequested_ = true;
  window->AnswerWith(true);
  // The close is refused: the controller decides whether the program ends.
  return false;
}

bool T_MainWindow::KeyFilter(IDC_KeyEvent* event) {
  auto* window = static_cast<T_MainWindow*>(event != nullptr ? event->GetContext() : nullptr);
  IDC_KeyState* state = event != nullptr ? event->GetState() : nullptr;
  if (window == nullptr || state == nullptr) return false;
  // The frame's loop routes the keys of every window of the toolkit: only those typed while the
  // main window itself is the active window are its own (not a busy window's or a dialog's).
  if (window->GetHwnd() == nullptr || GetActiveWindow() != window->GetHwnd()) return false;
  const uint32_t modifiers = state->GetModifiers();
  const bool released = (modifiers & IDC_MOD_RELEASED) != 0;
  // A key pressed with Ctrl, offered before any gadget sees it: once it names a command, the
  // offering ends. An editing key goes on to the text field that has the focus.
  if ((modifiers & IDC_MOD_CONTROL) != 0 && !released && state->IsPreDispatch()) {
    if (FocusEditsWith(state)) return false;
    return window->TranslateEvent(state);
  }
  // A plain typed character that no gadget took: taken here, and on the text-entry page it beeps
  // (once per key press, not for its auto-repeat).
  if (!released && state->IsChar() && state->IsPostDispatch() && state->GetWindow() == nullptr &&
      !FocusTakesText()) {
    if (window->currentPage_ == 1 && (modifiers & IDC_MOD_REPEAT) == 0) IDC_Beep();
    return true;
  }
  return false;
}

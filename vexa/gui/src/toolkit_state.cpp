// toolkit_state.cpp — the toolkit's one state object, holding each module's part.
//
// One exists per process. It is constant-initialised, so it holds its starting values before any
// code of the program runs, and it lives until the process ends. Everything runs on the GUI
// thread. Each module declares its part and its accessor in its own header (<module>_state.h) and
// sees only its own part; this file alone knows them all.
#include "bar_state.h"
#include "button_state.h"
#include "edit_state.h"
#include "gadget_state.h"
#include "gui/bar.h"
#include "gui/progress.h"
#include "menu_state.h"
#include "progress_state.h"
#include "subwin_state.h"
#include "text_list_state.h"
#include "window_state.h"

namespace gui_detail {
namespace {

struct ToolkitState {
  GadgetState gadget;
  WindowState window;
  SubWinState subWin;
  MenuState menu;
  BarState bar{{IDC_BAR_CLASS, &IDC_Win32BarGuiInterface::WindowProc, CS_HREDRAW | CS_VREDRAW}};
  ProgressState progress{{IDC_PROGRESS_CLASS, &IDC_Win32ProcGuiInterface::WindowProc, 0}};
  ButtonState button;
  EditState edit;
  TextListState textList;
};

constinit ToolkitState g_toolkit;

}  // namespace

GadgetState& Gadget_State() { return g_toolkit.gadget; }
WindowState& Window_State() { return g_toolkit.window; }
SubWinState& SubWin_State() { return g_toolkit.subWin; }
MenuState& Menu_State() { return g_toolkit.menu; }
BarState& Bar_State() { return g_toolkit.bar; }
ProgressState& Progress_State() { return g_toolkit.progress; }
ButtonState& Button_State() { return g_toolkit.button; }
EditState& Edit_State() { return g_toolkit.edit; }
TextListState& TextList_State() { return g_toolkit.textList; }

}  // namespace gui_detail

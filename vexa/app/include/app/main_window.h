// main_window.h — T_MainWindow, the program's one top-level window.
//
// A toolbar of four tool groups, a list of the pages beside a tab control with the same pages,
// the current page's view inside the tab control, a row with "Ok" and "Abbrechen", and a menu bar
// ("&Datei", "&Bearbeiten", "&Fenster", "?"). It does no work of its own: the controller fills its
// page entries, gives it the page view a page builder made, and waits on it; every user action (a
// command from menu, toolbar or key, a page chosen, a button, the close box) ends that wait with
// one answer the controller reads (GetCommand, GetCurrentPage, IsQuitRequested, Wait). The
// editing commands 7 to 10 and 12 to 22 go to the page view's OnCommand and never end the wait; a
// disabled command beeps. A Ctrl key that a text field edits with (A, C, V, X, Z, Left, Right,
// Delete) is the field's while it has the keyboard focus, on every page. The application object makes the window on first use and owns it for
// the whole run: Release does nothing until the application object is shutting down, and the
// close box never destroys it.
#ifndef VEXA_APP_MAIN_WINDOW_H
#define VEXA_APP_MAIN_WINDOW_H

#include <cstdint>
#include <vector>

#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/gadgets.h"
#include "gui/input.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/menu.h"
#include "gui/tab.h"
#include "win32/types.h"

class T_Application;
class T_MorunaBrowserPanel;

class T_MainWindow : public T_View {
 public:
  /// The keys of the answer row's buttons.
  static constexpr int32_t kOkKey = 9001;
  static constexpr int32_t kCancelKey = 9002;
  /// The command ids that have an enable state.
  static constexpr int32_t kCommandStates = 32;
  /// The period of the frame's native timer, in microseconds.
  static constexpr uint32_t kTimerMicroseconds = 100000;

  /// A new window from the global pool; its frame is not open yet. shuttingDown is the
  /// application object's flag, true once the application object is being destroyed.
  static Owned<T_View> Create(T_Application* owner, const bool* shuttingDown);
  T_MainWindow(T_Application* owner, const bool* shuttingDown);
  ~T_MainWindow() override;

  /// Only while the application object shuts down: the menu bar goes, the window closes and is
  /// freed. At any other time nothing happens.
  void Release() override;
  HWND GetHwnd() override;
  /// Opens the frame the first time (and installs the key binding); then clears the answer,
  /// selects the current page in the tabs and the page list, shows the answer row with the
  /// wanted buttons only, and sets the menu bar.
  void Open() override;
  void Close() override {}
  /// Replaces the page view (the old one loses its owner, its gadget leaves the tab area and it
  /// is released); the new one is owned by the window and shown in the tab area.
  void SetView(Owned<T_View> view) override;
  T_View* GetView() override;
  /// Adds a page entry with key index: a tab, a page-list entry (with the remembered page image)
  /// and a check item in "&Fenster".
  void SetText(const char* text, int32_t index) override;
  /// The image the page entries added next get (null: none).
  void SetTabImage(const IDC_ImageRef* image, int32_t index) override;
  /// Index below 0: the menu bar goes and every page entry is removed; 0 or more: nothing.
  void ClearTabs(int32_t index) override;
  /// Wishes that take effect at the next Open.
  void ShowCancelButton(bool show) override { cancelWanted_ = show; }
  void ShowOkButton(bool show) override { okWanted_ = show; }
  /// Runs the wait (modal: the message loop until an answer; else the pending messages once)
  /// unless an answer is already there; true unless the wait ended with "Ok".
  bool Wait() override;
  int32_t GetCommand() override { return pendingCommand_; }
  IDC_GuiInterface* GetGadget() override;
  void SetOption(bool modal) override { modal_ = modal; }
  bool IsQuitRequested() override { return quitRequested_; }
  /// Stores the current page and updates "&Fenster"; tabs and list follow at the next Open.
  void SetCurrentPage(int32_t page) override;
  int32_t GetCurrentPage() override { return currentPage_; }
  /// The caption of "Ok" (null: the application's text "ok").
  void SetStatus(const char* text) override;
  /// Ids 0 to 31: the state is stored and the id's menu entry and toolbar button follow; an
  /// unchanged state does nothing, and any other id changes nothing.
  void EnableCommand(int32_t id, bool enabled) override;
  /// "Vexa - <text>" and an asterisk when the project is modified, else a blank.
  void SetTitle(const char* text) override;
  /// The window's placement from the settings, then the page view's OnShow.
  void OnShow() override;
  /// The window's placement into the settings, then the page view's OnHide.
  void OnHide() override;
  void EndWaitOk() override;
  void EndWaitCancel() override;
  /// The page view's Refresh.
  void Refresh() override;
  /// Panel 1 the edit group, 2 the search group, 3 the browser group of the toolbar; true.
  bool ShowPanel(int32_t panel, bool show) override;

  /// Builds the toolbar buttons and menu entries from the command table (done by the
  /// constructor).
  void BuildCommands();
  /// A disabled command beeps; 7 to 10 and 12 to 22 go to the page view; any other id ends the
  /// wait with it as the pending command (6 also requests to quit).
  void ExecuteCommand(int32_t id);
  /// Resets the pending mark, the wait result, the quit request and the last command.
  void Run();
  /// A page other than the current one becomes current and ends the wait (not with "Ok").
  void SelectPage(int32_t index);
  /// A Ctrl key stroke as a command (the control characters of Ctrl with a letter, and the
  /// keys Left, Right and Delete); run as ExecuteCommand does. False when it names no command.
  bool TranslateEvent(IDC_KeyState* state);
  /// The placement text of the frame into the settings ("mainwin"/"rect", both scopes).
  void SaveRect();
  /// Grows the frame, on its first opening, to the share of the desktop a new main window gets.
  void TakeDesktopShare();
  /// The placement text from the settings applied to the frame, when it is one the desktop can
  /// show (five numbers, a size of 1 to 32767, a rectangle meeting the desktop).
  void RestoreRect();

  /// The enable state of an id: 1 enabled, 0 disabled, -1 not set yet or no such state.
  int32_t CommandState(int32_t id) const;
  bool answered() const { return answered_; }
  bool opened() const { return opened_; }
  IDC_LayoutWindow& frame() { return frame_; }
  IDC_TabGroup& tabs() { return tabs_; }
  IDC_ListBox& pageList() { return pageList_; }
  IDC_GroupGuiInterface& answerRow() { return answerRow_; }
  IDC_TextButton& okButton() { return okButton_; }
  IDC_TextButton& cancelButton() { return cancelButton_; }
  IDC_GroupGuiInterface& toolGroup(int32_t n) { return *toolGroups_[n]; }
  IDC_Menu& menu() { return menu_; }
  /// The toolbar button and menu entry of a command (null for none).
  IDC_TextButton* ToolButton(int32_t id) const;
  IDC_CommandMenuItem* MenuEntry(int32_t id) const;
  /// The "&Fenster" item of a page (null for none).
  IDC_CheckMenuItem* WindowEntry(int32_t page) const;

 private:
  template <class T>
  using PoolOwned = Owned<T, PoolDeleteDisposer>;

  void UpdateWindowMarks();
  void AnswerWith(bool cancelled);
  void ReleaseKeyBinding();
  void Shutdown();
  static bool PlacementFits(const char* text);
  static bool ButtonClicked(void* context, const IDC_Event* event);
  static bool MenuChosen(void* context, const IDC_Event* event);
  static bool PageChosen(void* context, const IDC_Event* event);
  static bool TabChanged(void* context, const IDC_Event* event);
  static bool CloseAsked(void* context, const IDC_Event* event);
  static bool KeyFilter(IDC_KeyEvent* event);

  const bool* shuttingDown_;
  T_Application* owner_;
  IDC_CallbackHandler* keyBinding_ = nullptr;  // counted while the frame is open
  int32_t currentPage_ = 0;
  int32_t pendingCommand_ = 0;
  bool keepRunning_ = true;
  bool answered_ = false;
  bool opened_ = false;
  bool quitRequested_ = false;
  bool cancelled_ = true;
  bool cancelWanted_ = false;
  bool okWanted_ = false;
  bool modal_ = false;
  int8_t states_[kCommandStates];
  const IDC_ImageRef* pageImage_ = nullptr;
  PString section_;
  IDC_Font normalFont_;
  IDC_Font boldFont_;

  // The frame and its layout, top to bottom.
  IDC_LayoutWindow frame_;
  IDC_Bar topBar_;
  IDC_GroupGuiInterface toolbar_;
  PoolOwned<IDC_GroupGuiInterface> toolGroups_[4];
  PoolOwned<IDC_TextButton> toolButtons_[12];
  PoolOwned<IDC_Bar> toolBars_[4];
  IDC_Bar middleBar_;
  IDC_GroupGuiInterface mainArea_;
  IDC_GroupGuiInterface leftColumn_;
  IDC_Label pageLabel_;
  IDC_ListBox pageList_;
  IDC_GroupGuiInterface rightColumn_;
  IDC_TabGroup tabs_;
  IDC_GroupGuiInterface answerRow_;
  IDC_TextButton okButton_;
  IDC_TextButton cancelButton_;
  // The object-tree browser as a tool panel, made only under a diagnostic switch.
  PoolOwned<T_MorunaBrowserPanel> browser_;
  // The page view lives inside the tab area; it goes before the gadgets.
  Owned<T_View> pageView_;

  // The menu tree.
  IDC_Menu menu_;
  IDC_SubMenu fileMenu_;
  IDC_SubMenu editMenu_;
  IDC_SubMenu windowMenu_;
  IDC_SubMenu helpMenu_;
  std::vector<PoolOwned<IDC_MenuItem>> menuItems_;
  struct PageEntry {
    int32_t page;
    PoolOwned<IDC_CheckMenuItem> item;
  };
  std::vector<PageEntry> windowItems_;
  IDC_CommandMenuItem* menuEntryOf_[kCommandStates];
  IDC_TextButton* buttonOf_[kCommandStates];
};

#endif  // VEXA_APP_MAIN_WINDOW_H

// main_window.cpp — the main window's layout, menu tree and view operations.
#include "app/main_window.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "app/application.h"
#include "app/commands.h"
#include "app/tree_browser.h"
#include "app/ui_resources.h"
#include "base/allocator.h"
#include "win32/user.h"

namespace {

// The diagnostic switch that would put the object-tree browser into the main window as a tool
// panel. No code and no setting turns it on.
constexpr bool kTreeBrowserPanel = false;

// The toolbar: four groups of command buttons; groups 1 to 3 are the tool panels 1 to 3.
constexpr int32_t kToolbar[4][5] = {
    {kCmdNew, kCmdOpen, kCmdSave, 0, 0},
    {kCmdCut, kCmdCopy, kCmdPaste, kCmdDelete, kCmdUndo},
    {kCmdFind, kCmdFindNext, kCmdReplace, 0, 0},
    {kCmdBrowser, 0, 0, 0, 0},
};

// The menus; 0 is a separator, -1 ends a menu.
constexpr int32_t kFileMenu[] = {kCmdNew, kCmdOpen, 0, kCmdClose, kCmdSave, kCmdSaveAs, 0, kCmdQuit, -1};
// An id may stand in a menu without being in kMenuSwitched; its entry is then never enabled or
// disabled through EnableCommand.
constexpr int32_t kEditMenu[] = {kCmdUndo,  0,         kCmdCut,     kCmdCopy, kCmdPaste,    kCmdDelete, 0,
                                 kCmdFind,  kCmdReplace, kCmdFindNext, 0,      kCmdSpread, kCmdAutoFind, -1};
// The window menu has no list of this kind: SetText adds its entries page by page.
constexpr int32_t kHelpMenu[] = {kCmdAbout, kCmdHelp, 0, kCmdMail, kCmdHomepage, kCmdUpdate, kCmdNews, -1};

// The commands whose enable state switches a menu entry or a toolbar button.
constexpr int32_t kMenuSwitched[] = {3, 4, 5, 6, 7, 8, 9, 10, 12, 18, 19, 20, 21, 22};
// Ids in this list and in kMenuSwitched must stay below kCommandStates, because BuildCommands uses
// them as array indexes without a check.
constexpr int32_t kButtonSwitched[] = {4, 7, 8, 9, 10, 12, 13, 18, 19, 20};

template <size_t N>
bool Listed(const int32_t (&ids)[N], int32_t id) {
  for (int32_t listed : ids) {
    if (listed == id) return true;
  }
  return false;
}

// One number of a placement text: optional '-', digits. False when there is none.
bool Number(const char*& at, const char* end, int32_t& out) {
  // from_chars skips no spaces, takes no '+' and reports a number too large for int32_t as an
  // error. The position moves on only after success.
  const auto result = std::from_chars(at, end, out);
  if (result.ec != std::errc() || result.ptr == at) return false;
  at = result.ptr;
  return true;
}

}  // namespace

Owned<T_View> T_MainWindow::Create(T_Application* owner, const bool* shuttingDown) {
  return Owned<T_View>(DefaultAllocator->New<T_MainWindow>(owner, shuttingDown));
}

// The gadgets get their parents by address, so the members must be declared with each parent
// before its children.
T_MainWindow::T_MainWindow(T_Application* owner, const bool* shuttingDown)
    : shuttingDown_(shuttingDown),
      owner_(owner),
      section_("mainwin"),
      frame_(kTimerMicroseconds),
      topBar_(&frame_),
      toolbar_(&frame_, false),
      middleBar_(&frame_),
      mainArea_(&frame_, false),
      leftColumn_(&mainArea_, true),
      pageLabel_(&leftColumn_, nullptr),
      pageList_(&leftColumn_, IDC_Callback{&PageChosen, this}),
      rightColumn_(&mainArea_, true),
      tabs_(&rightColumn_),
      answerRow_(&rightColumn_, false),
      okButton_(&answerRow_, "Ok", IDC_Callback{&ButtonClicked, this}, IDC_KeyPair{kOkKey, nullptr}),
      cancelButton_(&answerRow_, "Abbrechen", IDC_Callback{&ButtonClicked, this}, IDC_KeyPair{kCancelKey, nullptr}),
      fileMenu_(&menu_, "&Datei"),
      editMenu_(&menu_, "&Bearbeiten"),
      windowMenu_(&menu_, "&Fenster"),
      helpMenu_(&menu_, "?") {
  // -1 means "not set yet". It differs from both 0 and 1, so the first EnableCommand for an id
  // always reaches the menu entry and the button.
  for (int8_t& state : states_) state = -1;
  for (int32_t id = 0; id < kCommandStates; ++id) {
    menuEntryOf_[id] = nullptr;
    buttonOf_[id] = nullptr;
  }
  for (PoolOwned<IDC_GroupGuiInterface>& group : toolGroups_) {
    // The groups must exist before BuildCommands, which makes the toolbar buttons as their
    // children.
    group.Reset(DefaultAllocator->New<IDC_GroupGuiInterface>(&toolbar_, false));
  }
  if constexpr (kTreeBrowserPanel) {
    browser_.Reset(T_MorunaBrowserPanel::Create(nullptr));
    mainArea_.AddChild(browser_.get());
  }

  T_UiResources* images = GetUiResources();
  frame_.SetIcon(*images->Small(kImageProgram), 0);
  frame_.SetIcon(*images->Medium(kImageProgram), 1);
  frame_.closeCallback = IDC_Callback{&CloseAsked, this};
  tabs_.pageChange = IDC_Callback{&TabChanged, this};
  pageList_.painter = &IDC_DefaultPainter;
  pageList_.extraWidth = 0;
  pageList_.extraHeight = 10;
  // Wide enough for the page names beside their pictures.
  pageList_.hints().prefWidthChars = 16;

  normalFont_.Create();
  // The style has to be set before Create makes the font from it.
  boldFont_.style = IDC_FONT_HEAVY;
  boldFont_.Create();
  mainArea_.SetTextAttribute(&normalFont_);
  // The window grows with the page: the main area and the page tabs take what room there is.
  mainArea_.set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  rightColumn_.set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  leftColumn_.set_sizeFlags(IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  tabs_.set_sizeFlags(IDC_SIZE_MAX_WIDTH_UNBOUNDED | IDC_SIZE_MAX_HEIGHT_UNBOUNDED);
  pageList_.hints().flags |= IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  rightColumn_.layout().spacing = 8;
  answerRow_.layout().spacing = 6;
  answerRow_.SetTextAttribute(&boldFont_);
  for (IDC_TextButton* button : {&okButton_, &cancelButton_}) {
    button->extraWidth = 8;
    button->extraHeight = 4;
  }
  BuildCommands();
}

T_MainWindow::~T_MainWindow() {
  Shutdown();
  // The menu entries and the page entries go before the menus and groups that hold them.
  windowItems_.clear();
  menuItems_.clear();
}

// Does nothing until the flag behind shuttingDown_ is true, so a Release during the run leaves the
// window alive.
void T_MainWindow::Release() {
  if (shuttingDown_ == nullptr || !*shuttingDown_) return;
  Shutdown();
  DefaultAllocator->Delete(this);
}

// The menu bar and the key binding go first, while the frame is still open. The page view is only
// detached here, not deleted: its gadget leaves the tabs and its owner is cleared.
void T_MainWindow::Shutdown() {
  frame_.SetMenuBar(nullptr);
  ReleaseKeyBinding();
  if (opened_) {
    frame_.SetVisible(false);
    frame_.Close();
    opened_ = false;
  }
  if (pageView_) {
    if (IDC_GuiInterface* gadget = pageView_->GetGadget(); gadget != nullptr) tabs_.RemoveChild(gadget);
    pageView_->SetOwner(nullptr);
  }
}

HWND T_MainWindow::GetHwnd() { return frame_.GetHwnd(); }

IDC_GuiInterface* T_MainWindow::GetGadget() { return &frame_; }

// Makes the toolbar buttons and the menu entries from the id lists. Each carries its command id as
// key, by which ToolButton and MenuEntry find it later, and the switched ones are also entered by
// id for EnableCommand.
void T_MainWindow::BuildCommands() {
  const IDC_Callback buttonClick{&ButtonClicked, this};
  const IDC_Callback menuChoice{&MenuChosen, this};
  char text[256];
  size_t button = 0;
  for (int32_t g = 0; g < 4; ++g) {
    for (int32_t id : kToolbar[g]) {
      if (id == 0) continue;
      auto* made = DefaultAllocator->New<IDC_TextButton>(toolGroups_[g].get(), "", buttonClick, IDC_KeyPair{id, nullptr});
      // The slots fill in table order, without gaps. The rows of kToolbar hold 3, 5, 3 and 1 ids,
      // so 12 slots are used; a further button needs room in toolButtons_.
      toolButtons_[button++].Reset(made);
      owner_->GetCommandText(id, kCommandTextToolTip, text, int32_t(sizeof text));
      made->SetToolTip(text);
      const IDC_ImageRef* image = owner_->GetCommandImage(id, 2);
      for (IDC_TextHolder* look : {&made->normalLook, &made->checkedLook}) {
        look->painter = &IDC_DefaultPainter;
        look->image = image;
      }
      if (Listed(kButtonSwitched, id)) buttonOf_[id] = made;
    }
    toolBars_[g].Reset(DefaultAllocator->New<IDC_Bar>(toolGroups_[g].get()));
  }
  struct MenuList {
    IDC_SubMenu* menu;
    const int32_t* ids;
  };
  for (const MenuList& list : {MenuList{&fileMenu_, kFileMenu}, MenuList{&editMenu_, kEditMenu},
                               MenuList{&helpMenu_, kHelpMenu}}) {
    // Any negative id ends a list, so each list must keep its -1.
    for (const int32_t* id = list.ids; *id >= 0; ++id) {
      if (*id == 0) {
        menuItems_.emplace_back(DefaultAllocator->New<IDC_MenuSeparator>(list.menu));
        continue;
      }
      owner_->GetCommandText(*id, kCommandTextMenu, text, int32_t(sizeof text));
      auto* item = DefaultAllocator->New<IDC_CommandMenuItem>(list.menu, text, menuChoice, IDC_KeyPair{*id, nullptr});
      menuItems_.emplace_back(item);
      item->label().painter = &IDC_DefaultPainter;
      item->label().image = owner_->GetCommandImage(*id, 1);
      if (Listed(kMenuSwitched, *id)) menuEntryOf_[*id] = item;
    }
  }
}

// Called again and again during the run. Opening the frame and adding the key filter happen once,
// and a failed opening is tried again on the next call; the rest prepares the window for a new
// answer.
void T_MainWindow::Open() {
  if (!opened_) {
    opened_ = frame_.Open();
    if (opened_) TakeDesktopShare();
    IDC_WindowServices* services = frame_.GetWindowServices();
    if (services != nullptr && keyBinding_ == nullptr) {
      IDC_CallbackHandler* handler = services->MakeCallbackHandler();
      if (handler != nullptr) {
        // Keeps a reference of its own, so that ReleaseKeyBinding can later take this same handler
        // out of the chain.
        keyBinding_ = IDC_AddRef(handler);
        handler->SetPriority(-100.0);
        handler->SetCallback(&KeyFilter, this);
        services->AddToKeyChain(handler);
      }
    }
  }
  // Clears what the last round left, so that an old quit request or command is not handled twice.
  cancelled_ = false;
  answered_ = false;
  quitRequested_ = false;
  pendingCommand_ = 0;
  tabs_.SelectKey(IDC_KeyPair{currentPage_, nullptr});
  pageList_.SelectKey(IDC_KeyPair{currentPage_, nullptr}, true);
  rightColumn_.ShowChild(&answerRow_, okWanted_ || cancelWanted_);
  answerRow_.ShowChild(&okButton_, okWanted_);
  answerRow_.ShowChild(&cancelButton_, cancelWanted_);
  // Puts back the menu bar that ClearTabs took off while the page entries were exchanged.
  frame_.SetMenuBar(&menu_);
}

void T_MainWindow::ReleaseKeyBinding() {
  if (keyBinding_ == nullptr) return;
  // Without window services there is no chain to leave, and only the reference is given up.
  if (IDC_WindowServices* services = frame_.GetWindowServices(); services != nullptr) {
    services->RemoveFromKeyChain(keyBinding_);
  }
  IDC_ReleaseRef(keyBinding_);
}

// Takes ownership of the new view and destroys the old one; an empty handle just removes the old
// one.
void T_MainWindow::SetView(Owned<T_View> view) {
  if (pageView_) {
    pageView_->SetOwner(nullptr);
    // The gadget is obtained from the view, so it must leave the tabs before Reset destroys the
    // view.
    if (IDC_GuiInterface* gadget = pageView_->GetGadget(); gadget != nullptr) tabs_.RemoveChild(gadget);
    pageView_.Reset();
  }
  if (!view) return;
  pageView_ = std::move(view);
  pageView_->SetOwner(this);
  if (IDC_GuiInterface* gadget = pageView_->GetGadget(); gadget != nullptr) tabs_.AddChild(gadget);
}

T_View* T_MainWindow::GetView() { return pageView_.get(); }

// Adds one page in three places under the same key: the tabs, the page list and the window menu.
// It appends without looking for an existing entry, so a rebuild needs ClearTabs(-1) first.
void T_MainWindow::SetText(const char* text, int32_t index) {
  const IDC_KeyPair key{index, nullptr};
  if (pageImage_ != nullptr) {
    tabs_.AddTabWithImage(text, key, pageImage_);
  } else {
    tabs_.AddTab(text, key);
  }
  pageList_.AddItemWithImage(text, key, pageImage_);
  auto* item = DefaultAllocator->New<IDC_CheckMenuItem>(&windowMenu_, text, IDC_Callback{&PageChosen, this}, key);
  windowItems_.push_back(PageEntry{index, PoolOwned<IDC_CheckMenuItem>(item)});
  UpdateWindowMarks();
}

// The index is ignored: the image holds for every SetText that follows, until another one is set.
void T_MainWindow::SetTabImage(const IDC_ImageRef* image, int32_t) { pageImage_ = image; }

void T_MainWindow::ClearTabs(int32_t index) {
  // Only a negative index clears, and it clears all pages; a single page cannot be removed.
  if (index >= 0) return;
  // The bar comes off before the entries of the window menu are destroyed; Open sets it again.
  frame_.SetMenuBar(nullptr);
  pageList_.Clear();
  tabs_.Clear();
  windowItems_.clear();
}

// Updates only the stored page and the check marks; the tabs and the page list follow at the next
// Open.
void T_MainWindow::SetCurrentPage(int32_t page) {
  currentPage_ = page;
  UpdateWindowMarks();
}

void T_MainWindow::UpdateWindowMarks() {
  for (PageEntry& entry : windowItems_) entry.item->Check(entry.page == currentPage_);
}

void T_MainWindow::SetStatus(const char* text) {
  okButton_.SetText(text != nullptr ? text : owner_->CopyString("ok", nullptr, 0));
  if (okButton_.GetHwnd() != nullptr) okButton_.RequestLayout(false);
}

// Passes on real changes only: switching off a command that is already off returns early. The
// state is remembered even for ids that have neither a menu entry nor a button.
void T_MainWindow::EnableCommand(int32_t id, bool enabled) {
  if (id < 0 || id >= kCommandStates) return;
  const int8_t wanted = enabled ? 1 : 0;
  if (states_[id] == wanted) return;
  states_[id] = wanted;
  if (menuEntryOf_[id] != nullptr) menuEntryOf_[id]->Enable(enabled);
  if (buttonOf_[id] != nullptr) buttonOf_[id]->SetEnabled(enabled);
}

// -1 stands both for an id out of range and for one never set.
int32_t T_MainWindow::CommandState(int32_t id) const {
  if (id < 0 || id >= kCommandStates) return -1;
  return states_[id];
}

void T_MainWindow::SetTitle(const char* text) {
  PString title;
  // A modified project shows '*' after the name, otherwise a space takes its place.
  title.Format("Vexa - %s%C", text != nullptr ? text : "", owner_->IsModified() ? '*' : ' ');
  frame_.SetTitle(title.text());
}

void T_MainWindow::OnShow() {
  // The stored placement is applied first, so the page view is told once the window has its size.
  RestoreRect();
  if (pageView_) pageView_->OnShow();
}

void T_MainWindow::OnHide() {
  SaveRect();
  if (pageView_) pageView_->OnHide();
}

void T_MainWindow::Refresh() {
  if (pageView_) pageView_->Refresh();
}

bool T_MainWindow::ShowPanel(int32_t panel, bool show) {
  // Group 0, with new, open and save, cannot be hidden; other numbers are ignored, and the result
  // is true either way.
  if (panel >= 1 && panel <= 3) toolbar_.ShowChild(toolGroups_[panel].get(), show);
  return true;
}

IDC_TextButton* T_MainWindow::ToolButton(int32_t id) const {
  for (const PoolOwned<IDC_TextButton>& button : toolButtons_) {
    if (button && button->GetKey().key == id) return button.get();
  }
  return nullptr;
}

IDC_CommandMenuItem* T_MainWindow::MenuEntry(int32_t id) const {
  for (const PoolOwned<IDC_MenuItem>& item : menuItems_) {
    // The list also holds separators, which the cast turns into nullptr and the test skips.
    auto* entry = dynamic_cast<IDC_CommandMenuItem*>(item.get());
    if (entry != nullptr && entry->key().key == id) return entry;
  }
  return nullptr;
}

IDC_CheckMenuItem* T_MainWindow::WindowEntry(int32_t page) const {
  for (const auto& entry : windowItems_) {
    if (entry.page == page) return entry.item.get();
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Placement
// ---------------------------------------------------------------------------------------------

void T_MainWindow::TakeDesktopShare() {
  // A frame opens at the size its first layout asks for, which leaves the text entry's editors no
  // height at all. Where nothing is stored yet, the window is placed as the desktop places a new
  // main window: three quarters of the desktop, never smaller than the layout needs. A stored
  // placement (RestoreRect) replaces this afterwards.
  RECT desktop{};
  if (!GetWindowRect(GetDesktopWindow(), &desktop)) return;
  const int32_t desktopWidth = desktop.right - desktop.left;
  const int32_t desktopHeight = desktop.bottom - desktop.top;
  if (desktopWidth <= 0 || desktopHeight <= 0) return;
  const IDC_Size size = frame_.GetSize();
  // With a desktop of 1600 by 1000 and a layout of 400 by 300 the window becomes 1200 by 750.
  // Placed at an eighth, 200 and 125, it has equal space on both sides.
  const int32_t width = std::max(size.width, desktopWidth * 3 / 4);
  const int32_t height = std::max(size.height, desktopHeight * 3 / 4);
  // A layout that already needs this much in both directions keeps its size and position.
  if (width == size.width && height == size.height) return;
  frame_.SetPosition(IDC_Point{desktop.left + desktopWidth / 8, desktop.top + desktopHeight / 8});
  frame_.SetSize(IDC_Size{width, height});
}

void T_MainWindow::SaveRect() {
  const PString placement = frame_.GetPlacementText();
  owner_->WriteSetting(section_.text(), "rect", placement.text(), kScopeBoth);
}

void T_MainWindow::RestoreRect() {
  char placement[256];
  if (!owner_->ReadSetting(section_.text(), "rect", placement, int32_t(sizeof placement), nullptr, kScopeBoth)) return;
  // The text comes from the archive or a project file: one the desktop cannot show is left out.
  if (PlacementFits(placement)) frame_.SetPlacementText(placement);
}

// Accepts exactly five numbers in the form "100:50:800:600,0": left, top, width, height and a last
// one that is parsed but not judged. Anything missing or left over makes the text invalid.
bool T_MainWindow::PlacementFits(const char* text) {
  const char* at = text;
  const char* end = text + std::strlen(text);
  int32_t values[5];
  const char separators[5] = {':', ':', ':', ',', '\0'};
  for (int i = 0; i < 5; ++i) {
    if (!Number(at, end, values[i])) return false;
    if (separators[i] != '\0') {
      if (at == end || *at != separators[i]) return false;
      ++at;
    }
  }
  if (at != end) return false;
  const int32_t left = values[0];
  const int32_t top = values[1];
  const int32_t width = values[2];
  const int32_t height = values[3];
  // An empty or negative size is refused, and so is one above 32767.
  if (width < 1 || width > 32767 || height < 1 || height > 32767) return false;
  RECT desktop{};
  if (!GetWindowRect(GetDesktopWindow(), &desktop)) return false;
  // Added in 64 bits, because left may be close to the int32_t limit and the sum would overflow.
  const int64_t right = int64_t(left) + width;
  const int64_t bottom = int64_t(top) + height;
  // An overlap of one pixel in each direction is enough. On a desktop from 0 to 1600, left -700
  // with width 800 ends at 100 and passes this way; left 1700 does not.
  return right > desktop.left && left < desktop.right && bottom > desktop.top && top < desktop.bottom;
}

// overview_menu.cpp — the overview's context menu and its commands.
#include "views/overview_menu.h"

#include "app/application.h"
#include "app/commands.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "gui/draw.h"
#include "views/overview_view.h"

namespace {

// Shared callback of the command items below. The view travels as the context pointer and the
// command number as the event's key, so one function serves them all. Without an event there is no
// number to act on, and the choice is reported as not handled.
bool Chosen(void* context, const IDC_Event* event) {
  if (event == nullptr) return false;
  return static_cast<T_OverviewView*>(context)->OnContextCommand(event->key);
}

// The callback keeps a bare pointer to the view, so the view has to outlive the menu that uses it.
IDC_Callback CallbackOf(T_OverviewView* view) { return IDC_Callback{&Chosen, view}; }

IDC_KeyPair Key(int32_t number) { return IDC_KeyPair{number, nullptr}; }

/// An item's text and image for a command of the command table.
void ShowCommand(IDC_CommandMenuItem& item, T_Application* app, int32_t command) {
  // The text already went to the item's constructor; only the painter and the image are added
  // here.
  item.label().painter = &IDC_DefaultPainter;
  item.label().image = app->GetCommandImage(command, 1);
}

}  // namespace

T_OverviewFileMenu::T_OverviewFileMenu(IDC_MenuItem* parent, T_OverviewView* view)
    : IDC_Menu(parent),
      edit_(this, GetCommandMenuText(view->application(), kCmdEdit).text(), CallbackOf(view),
            Key(T_OverviewView::kCommandEdit)),
      properties_(this, GetCommandMenuText(view->application(), kCmdProperties).text(), CallbackOf(view),
                  Key(T_OverviewView::kCommandProperties)) {
  ShowCommand(edit_, view->application(), kCmdEdit);
  ShowCommand(properties_, view->application(), kCmdProperties);
  // The enabled state is worked out once, while the menu is built, so the view's selection must be
  // up to date before that.
  edit_.Enable(view->CanEditSelection());
  // ShowPropertiesOfSelection serves the overall mode and the language modes; the original's page
  // has no properties of its own to offer.
  properties_.Enable(view->viewMode() != T_OverviewView::kModeOriginal);
}

T_OverviewPreviewMenu::T_OverviewPreviewMenu(IDC_MenuItem* parent, T_OverviewView* view)
    : IDC_Menu(parent),
      preview_(this, GetCommandMenuText(view->application(), kCmdBrowser).text(), CallbackOf(view),
               Key(T_OverviewView::kCommandPreview)) {
  ShowCommand(preview_, view->application(), kCmdBrowser);
}

T_OverviewStateMenu::T_OverviewStateMenu(IDC_MenuItem* parent, T_OverviewView* view)
    : IDC_Menu(parent),
      untouched_(this, VEXA_TEXT("unberührt"), CallbackOf(view), Key(T_OverviewView::kCommandUntouched)),
      inWork_(this, "in Bearbeitung", CallbackOf(view), Key(T_OverviewView::kCommandInWork)),
      done_(this, "fertig", CallbackOf(view), Key(T_OverviewView::kCommandDone)) {}

T_OverviewContextMenu::T_OverviewContextMenu(T_OverviewView* view)
    : file_(&popup_, view),
      preview_(&popup_, view),
      stateMenu_(&popup_, "Status setzen"),
      states_(&stateMenu_, view) {
  // The states belong to a destination language; the original's block holds the part counts.
  const int32_t mode = view->viewMode();
  // kModeLanguage itself stands for language 0, the original, hence the strict comparison:
  // kModeLanguage + 2 enables the submenu, kModeLanguage + 0 greys it out.
  stateMenu_.Enable(mode > T_OverviewView::kModeLanguage && mode <= T_OverviewView::kLastLanguageMode);
}

void T_OverviewView::ContextMenu() {
  // Must come before the menu is built, because the file menu's constructor asks CanEditSelection,
  // which reads selectedIndex_.
  OnSelectionChanged();
  T_OverviewContextMenu menu(this);
  fileView_.TrackPopupMenu(&menu.popup());
}

bool T_OverviewView::OnContextCommand(int32_t number) {
  switch (number) {
    case kCommandEdit:
      // The command also arrives from a list activation, not just from the menu, so the condition
      // is tested here again.
      if (selectedIndex_ >= 0 && CanEditSelection()) {
        // GetText(0) hands out this path. It is stored before EndWaitOk, so that it is in place
        // when the wait ends.
        chosenPath_ = selectedPath_;
        if (owner_ != nullptr) owner_->EndWaitOk();
      }
      break;
    case kCommandPreview:
      PreviewSelection();
      break;
    case kCommandUntouched:
      SetStateOfSelection(0);
      break;
    case kCommandInWork:
      // The condition numbers do not follow the menu's order: untouched is 0, in work is 2 and
      // done is 1, as ShowLanguageSummary counts them.
      SetStateOfSelection(2);
      break;
    case kCommandDone:
      SetStateOfSelection(1);
      break;
    case kCommandProperties:
      ShowPropertiesOfSelection();
      break;
    default:
      break;
  }
  // Unknown numbers and refused commands count as handled too.
  return true;
}

// text_entry_commands.cpp — the text entry view's command dispatcher, the mapping of the owner
// window's commands, the editors' context menus and the number requesters.
#include <cstring>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/scan.h"
#include "views/text_entry_menus.h"
#include "views/text_entry_view.h"

namespace {

// Owner commands named by the menus.
constexpr int32_t kCommandCopy = 7;
constexpr int32_t kCommandPaste = 8;
constexpr int32_t kCommandCut = 9;
constexpr int32_t kCommandDelete = 10;
constexpr int32_t kCommandUndo = 12;
constexpr int32_t kCommandPreview = 13;
constexpr int32_t kCommandSelectAll = 14;
constexpr int32_t kCommandSelectNone = 15;
constexpr int32_t kCommandFindNext = 18;
constexpr int32_t kCommandFind = 19;
constexpr int32_t kCommandReplace = 20;
constexpr int32_t kCommandDistribute = 21;
constexpr int32_t kCommandSpeculate = 22;

// The owner window's commands that reach the view, with their view commands.
struct MenuCommand {
  // The number the owner window sends; OnMenuCommand looks it up.
  int32_t id;
  // The number handed to OnCommand, which counts on its own: the two ranges overlap, so an owner
  // id must never be passed there directly.
  int32_t viewCommand;
};
// Pairs of id and viewCommand. Owner command 9 becomes view command 15, which cuts, while owner
// command 15 becomes 19, which drops the selection.
constexpr MenuCommand kMenuCommands[] = {
    {7, 16}, {8, 17}, {9, 15}, {10, 10}, {12, 9}, {13, 11}, {14, 18}, {15, 19},
    {16, 2}, {17, 1}, {18, 23}, {19, 22}, {20, 24}, {21, 25}, {22, 26},
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dispatcher
// ---------------------------------------------------------------------------------------------

bool T_TextEntryView::OnCommand(T_TextEntryView* view, int32_t number) {
  // Null when activeEditor names no editor, hence the test in each editing case below.
  IDC_TextEditor* editor = view->EditorOf(view->activeEditor);
  switch (number) {
    case 1:
      view->PrevPart();
      // Moving only marks the view as stale; the one refresh follows behind the switch.
      view->refreshPending = true;
      break;
    case 2:
      view->NextPart();
      view->refreshPending = true;
      break;
    case 3:
      view->GoToFirst();
      view->refreshPending = true;
      break;
    case 4:
      view->GoToLast();
      view->refreshPending = true;
      break;
    case 5:
      view->PrevFile();
      view->refreshPending = true;
      break;
    case 6:
      view->NextFile();
      view->refreshPending = true;
      break;
    case 8:
      view->CopySourceText();
      break;
    case 9:
      view->SwapPreviousText();
      break;
    case 10:
      view->ClearTargetText();
      break;
    case 14: {
      // The check box is the source of the new state: it is stored as the setting first, then
      // applied, and the group is laid out again last, when the new arrangement is in place.
      const bool row = view->layoutBox_.IsChecked();
      view->WriteLayoutSetting(row);
      view->SetLayout(row);
      view->group_.RequestLayout(false);
      break;
    }
    case 15:
      if (editor != nullptr) editor->Cut();
      break;
    case 16:
      if (editor != nullptr) editor->Copy();
      break;
    case 17:
      if (editor != nullptr) editor->Paste();
      break;
    case 18:
      if (editor != nullptr) editor->SelectAll();
      break;
    case 19:
      if (editor != nullptr) editor->SelectNone();
      break;
    case 20:
      view->ChooseFile();
      break;
    case 21:
      view->ChooseTextPart();
      break;
    default:
      break;
  }
  // Runs after every command, so a case needs only to set refreshPending.
  view->RefreshIfPending();
  return true;
}

// The focus decides which editor the command works on. With the focus in neither, activeEditor
// keeps its last value, so a command still reaches the editor used before. With the focus in the
// source box, id 9 sets activeEditor to 1 and runs view command 15, which cuts there.
bool T_TextEntryView::OnMenuCommand(int32_t id) {
  if (sourceBox_.editor().HasFocus()) {
    activeEditor = 1;
  } else if (targetBox_.editor().HasFocus()) {
    activeEditor = 2;
  }
  for (const MenuCommand& command : kMenuCommands) {
    if (command.id == id) return OnCommand(this, command.viewCommand);
  }
  // Only an id that the table lacks gives false, since OnCommand answers true for every number.
  return false;
}

// ---------------------------------------------------------------------------------------------
// Context menus
// ---------------------------------------------------------------------------------------------

T_TextEntryMenuGroup::T_TextEntryMenuGroup(IDC_MenuItem* parent, T_TextEntryView* view)
    : IDC_Menu(parent), view_(view) {}

T_TextEntryMenuGroup::~T_TextEntryMenuGroup() = default;

// Makes one entry. Without a text of its own, the entry takes the menu text of the owner command;
// viewCommand is what runs when it is chosen.
void T_TextEntryMenuGroup::Add(int32_t command, const char* text, int32_t viewCommand, bool image, bool enabled) {
  T_Application* app = view_->app();
  const PString menuText = text != nullptr ? PString(text) : GetCommandMenuText(app, command);
  // The view command travels as the entry's key and the view as the callback's context, which is
  // how Chosen gets both back.
  auto entry = std::make_unique<IDC_CommandMenuItem>(this, menuText.text(),
                                                     IDC_Callback{&T_TextEntryMenuGroup::Chosen, view_},
                                                     IDC_KeyPair{viewCommand, nullptr});
  if (image) {
    entry->label().painter = &IDC_DefaultPainter;
    // The picture is looked up by the owner command, so an entry with image set needs a real one.
    entry->label().image = app->GetCommandImage(command, 1);
  }
  entry->Enable(enabled);
  entries_.push_back(std::move(entry));
}

// Without an event there is no key and so no command to run.
bool T_TextEntryMenuGroup::Chosen(void* context, const IDC_Event* event) {
  if (event == nullptr) return false;
  return T_TextEntryView::OnCommand(static_cast<T_TextEntryView*>(context), event->key);
}

// The entries are enabled by the editor's state at this moment and are not updated later, so the
// menu has to be built anew for each opening.
T_EditClipboardMenu::T_EditClipboardMenu(IDC_MenuItem* parent, T_TextEntryView* view, T_TextEditBox* box)
    : T_TextEntryMenuGroup(parent, view) {
  IDC_TextEditor& editor = box->editor();
  Add(kCommandCut, nullptr, 15, true, editor.CanCut());
  Add(kCommandCopy, nullptr, 16, true, editor.HasSelection());
  Add(kCommandPaste, nullptr, 17, true, editor.CanPaste());
}

T_EditTargetMenu::T_EditTargetMenu(IDC_MenuItem* parent, T_TextEntryView* view) : T_TextEntryMenuGroup(parent, view) {
  Add(kCommandUndo, nullptr, 9, true, view->targetDiffersFromPrevious);
  // No owner command stands behind this entry, so it passes 0, brings its own text and goes
  // without a picture.
  Add(0, VEXA_TEXT("Übernehmen"), 8, false, view->targetDiffersFromSource);
  Add(kCommandDelete, nullptr, 10, false, view->destinationPresent);
}

T_SelectionMenu::T_SelectionMenu(IDC_MenuItem* parent, T_TextEntryView* view, T_TextEditBox* box)
    : T_TextEntryMenuGroup(parent, view) {
  IDC_TextEditor& editor = box->editor();
  Add(kCommandSelectAll, nullptr, 18, true, !editor.IsAllSelected());
  Add(kCommandSelectNone, nullptr, 19, true, editor.HasSelection());
}

T_SearchMenu::T_SearchMenu(IDC_MenuItem* parent, T_TextEntryView* view) : T_TextEntryMenuGroup(parent, view) {
  Add(kCommandFind, nullptr, 22, true, true);
  // Offered only while the search has a match position to go on from; a negative one means none.
  Add(kCommandFindNext, nullptr, 23, true, view->search().MatchPosition() >= 0);
}

T_ReplaceMenu::T_ReplaceMenu(IDC_MenuItem* parent, T_TextEntryView* view) : T_TextEntryMenuGroup(parent, view) {
  Add(kCommandReplace, nullptr, 24, true, true);
  Add(kCommandDistribute, nullptr, 25, true, true);
  Add(kCommandSpeculate, nullptr, 26, true, true);
}

T_PreviewMenu::T_PreviewMenu(IDC_MenuItem* parent, T_TextEntryView* view) : T_TextEntryMenuGroup(parent, view) {
  Add(kCommandPreview, nullptr, 13, true, view->destinationPresent);
}

// Box 1 gets four groups with three separators between them, box 2 gets six groups with five: the
// groups that change the target text appear for box 2 only.
T_TextEntryContextMenu::T_TextEntryContextMenu(T_TextEntryView* view, int32_t box) {
  T_TextEditBox* editBox = box == 1 ? &view->sourceBox() : &view->targetBox();
  // Each separator must stand in front of its group, so it is made before the group.
  auto separate = [this] {
    // With no group made yet there is nothing to part, so the menu never starts with a separator.
    if (!groups_.empty()) separators_.push_back(std::make_unique<IDC_MenuSeparator>(&popup_));
  };
  separate();
  groups_.push_back(std::make_unique<T_EditClipboardMenu>(&popup_, view, editBox));
  if (box == 2) {
    separate();
    groups_.push_back(std::make_unique<T_EditTargetMenu>(&popup_, view));
  }
  separate();
  groups_.push_back(std::make_unique<T_SelectionMenu>(&popup_, view, editBox));
  separate();
  groups_.push_back(std::make_unique<T_SearchMenu>(&popup_, view));
  if (box == 2) {
    separate();
    groups_.push_back(std::make_unique<T_ReplaceMenu>(&popup_, view));
  }
  separate();
  groups_.push_back(std::make_unique<T_PreviewMenu>(&popup_, view));
}

T_TextEntryContextMenu::~T_TextEntryContextMenu() = default;

void T_TextEntryView::SourceContextMenu() {
  // Set before the menu opens, because a chosen entry runs OnCommand, which picks its editor by
  // activeEditor.
  activeEditor = 1;
  T_TextEntryContextMenu menu(this, 1);
  sourceBox_.editor().TrackPopupMenu(&menu.popup());
}

void T_TextEntryView::TargetContextMenu() {
  activeEditor = 2;
  T_TextEntryContextMenu menu(this, 2);
  targetBox_.editor().TrackPopupMenu(&menu.popup());
}

// ---------------------------------------------------------------------------------------------
// Number requesters
// ---------------------------------------------------------------------------------------------

bool T_TextEntryView::AskNumber(const char* title, const char* message, int32_t count, int32_t* chosen) {
  *chosen = 0;
  // From here on false means that a window could not be made or the user cancelled; in both cases
  // chosen stays 0.
  Owned<T_View> frame = app_->CreateBusyWindow();
  if (!frame) return false;
  frame->ShowOkButton(true);
  frame->ShowCancelButton(true);
  frame->SetOption(true);
  frame->SetOwnerView(this);
  frame->SetTitle(title);
  Owned<T_View> content = app_->CreateInputRequesterB();
  if (!content) return false;
  // Taken before the move below, which leaves content empty; the pointer is needed for the texts
  // and the answer.
  T_View* requester = content.get();
  frame->SetView(std::move(content));
  // The message must hold two %d, filled with 1 and count.
  requester->SetTextF(2, message, 1, int(count));
  requester->SetText("Nummer:", 1);
  // Set only while the dialog waits, and cleared before any return, since frame is destroyed at
  // the end of this method.
  dialog_ = frame.get();
  frame->Open();
  const bool ok = frame->WaitOk();
  dialog_ = nullptr;
  if (!ok) return false;
  const char* answer = requester->GetText(0);
  // An OK with an empty field is no error: it returns true with chosen still 0.
  if (answer == nullptr || answer[0] == '\0') return true;
  const int32_t value = Str_ToInt(answer);
  // With count 12, the answer 12 is taken, while 0 or 13 only beeps and leaves chosen at 0. With
  // count 0 no number passes.
  if (value >= 1 && value <= count) {
    *chosen = value;
  } else {
    IDC_Beep();
  }
  return true;
}

bool T_TextEntryView::ChooseFile() {
  int32_t chosen = 0;
  const bool ok = AskNumber(VEXA_TEXT("Datei wählen ..."),
                            VEXA_TEXT("Bitte Nummer der zu wählenden Datei eingeben.\nDer Wert muß im Bereich von %d "
                                      "bis %d liegen."),
                            cursor_.NumOfFiles(), &chosen);
  // The user counts from 1, GoToFile from 0: the answer 3 goes to file 2. A 0 means no valid
  // choice, and the view stays where it is even though ok may be true.
  if (chosen > 0) GoToFile(chosen - 1);
  return ok;
}

bool T_TextEntryView::ChooseTextPart() {
  int32_t chosen = 0;
  const bool ok = AskNumber(VEXA_TEXT("Textteil wählen ..."),
                            VEXA_TEXT("Bitte Nummer des zu wählenden Textteiles eingeben.\nDer Wert muß im Bereich "
                                      "von %d bis %d liegen."),
                            cursor_.NumOfTextParts(), &chosen);
  // The same shift as for files: the answer 1 goes to part 0.
  if (chosen > 0) GoToPart(chosen - 1);
  return ok;
}

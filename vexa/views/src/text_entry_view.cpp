// text_entry_view.cpp — the text entry view: construction, display, storing and moving.
#include "views/text_entry_view.h"

#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "base/allocator.h"
#include "base/scan.h"
#include "gui/item_list.h"
#include "projectkit.h"
#include "trace/trace.h"
#include "win32/user.h"

using parser_sym_ns::T_SymBlock;
using parser_sym_ns::T_SymBlockPtr;

namespace {

constexpr char kTrace[] = "main";
// Period given to the timer whose tick runs UpdateCommandStates. The view learns of a changed
// focus or selection in its editors by this polling, so a longer period makes buttons and owner
// commands lag behind the user.
constexpr double kRefreshSeconds = 0.1;

// Small images of the UI resource set.
constexpr int32_t kImageCopy = 26;
constexpr int32_t kImageFirst = 20;
constexpr int32_t kImagePrevFile = 21;
constexpr int32_t kImageNextFile = 17;
constexpr int32_t kImageLast = 16;
constexpr int32_t kImageLayout = 52;

// Owner commands that the view enables.
constexpr int32_t kCommandCopy = 7;
constexpr int32_t kCommandPaste = 8;
constexpr int32_t kCommandCut = 9;
constexpr int32_t kCommandDelete = 10;
constexpr int32_t kCommandUndo = 12;
constexpr int32_t kCommandPreview = 13;
constexpr int32_t kCommandSelectAll = 14;
constexpr int32_t kCommandSelectNone = 15;
// The owner's command numbers are not the view's own button keys: the step to the next part is 16
// here and 2 as a view command. SetupCommandButtons pairs the two, and mixing them up would enable
// or run something else.
constexpr int32_t kCommandNext = 16;
constexpr int32_t kCommandPrevious = 17;
constexpr int32_t kCommandFindNext = 18;
constexpr int32_t kCommandFind = 19;
constexpr int32_t kCommandReplace = 20;
constexpr int32_t kCommandDistribute = 21;
constexpr int32_t kCommandSpeculate = 22;

// The layout setting: "1" the editors side by side.
constexpr char kLayoutSection[] = "edittext";
constexpr char kLayoutKey[] = "hrzlayout";

// The view travels as the callback's context pointer, which the static handlers cast back to
// T_TextEntryView.
IDC_Callback ViewCallback(bool (*function)(void*, const IDC_Event*), T_TextEntryView* view) {
  return IDC_Callback{function, view};
}

// Both looks get the same image, so a check button such as layoutBox_ keeps its picture whether it
// is checked or not.
void SetButtonImage(IDC_Win32ButtonGuiInterface& button, const IDC_ImageRef* image) {
  for (IDC_TextHolder* look : {&button.normalLook, &button.checkedLook}) {
    look->painter = &IDC_DefaultPainter;
    look->image = image;
  }
}

// The project's hidden files never reach the text entry.
void HideHiddenFiles(T_ProjectFiles& files) {
  // The filter can only be set on open files, so AttachProject calls this after both cursors are
  // attached. Files that are not open are left as they are, without an error.
  if (!files.IsOpen() || files.base() == nullptr) return;
  files.api().Project_SetHideFilter_ei(files.entry(), 1);
}

void FixWeight(IDC_GroupGuiInterface& group, IDC_GuiInterface* child, float weight) {
  // The weight is the child's share of the extra room in the group. A child that the group's
  // layout does not hold is passed over silently.
  if (IDC_LayoutEntry* entry = group.layout().Find(child)) entry->weight = weight;
}

bool IsBlank(char c) {
  // The cast matters where char is signed: a byte 0xA0 would then be negative and would not match
  // its case label.
  switch (static_cast<unsigned char>(c)) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0xA0:
      return true;
    default:
      return false;
  }
}

// A number shown on a button or label, sized for its text and one character more.
template <class Gadget>
void ShowNumberText(Gadget& gadget, const char* format, int32_t value) {
  char text[32];
  // With the format "von %d" and the value 12 the text is "von 12", 6 characters, so both widths
  // become 7. The new widths count only with the next layout, which is why the callers clear the
  // row's measured flag afterwards.
  std::snprintf(text, sizeof text, format, int(value));
  gadget.SetText(text);
  gadget.hints().prefWidthChars = int32_t(std::strlen(text)) + 1;
  gadget.hints().minWidthChars = int32_t(std::strlen(text)) + 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// File list
// ---------------------------------------------------------------------------------------------

T_FileCombo::T_FileCombo(T_Application* app, IDC_GuiInterface* parent, bool hideFilter)
    : IDC_ComboBox(parent), app_(app), hideFilter_(hideFilter) {
  kind = IDC_COMBO_DROPDOWNLIST;
  rows = 24;
  hints().prefWidthChars = 30;
  Fill();
}

// Rebuilds the list with one row per file, keyed 0, 1, 2 and so on in file order. The view uses
// these keys directly as the cursor's file indexes, so the list and the cursor must hide the same
// files: the view passes true for the filter here and sets the same filter on the cursor through
// HideHiddenFiles. With different filters a chosen row would open another file.
void T_FileCombo::Fill() {
  if (!files_.IsOpen()) files_.Open(app_, T_ProjectFiles::kRead);
  if (files_.IsOpen() && files_.base() != nullptr) {
    files_.api().Project_SetHideFilter_ei(files_.entry(), hideFilter_ ? 1 : 0);
  }
  Clear();
  int32_t count = 0;
  if (files_.IsOpen()) {
    for (bool on = files_.Begin(); on; on = files_.Next()) {
      path_[0] = '\0';
      // A file whose path cannot be read still gets a row, with an empty text. Leaving it out
      // would shift the keys of the rows behind it away from the file indexes.
      if (!files_.ReadString(path_, int32_t(sizeof path_))) path_[0] = '\0';
      AddItem(path_, IDC_KeyPair{count, nullptr});
      ++count;
    }
  }
  // Without files the list is disabled and shows one explaining row. That row carries key 0 like a
  // real first file, so a key from this list does not prove that a file exists.
  Enable(count > 0);
  if (count == 0) AddItem("keine Dateien aktivierbar", IDC_KeyPair{0, nullptr});
}

int32_t T_FileCombo::SelectedIndex() {
  const IDC_Selection* selection = GetSelection();
  // -1 stands for no selection, which keeps it apart from row 0.
  return selection != nullptr ? selection->key : -1;
}

void T_FileCombo::Select(int32_t index) {
  // Nearly every move stays in the file shown: then nothing is looked up in a list as long as the
  // project (an entry's key is its row).
  IDC_ItemList* items = itemList();
  if (!IDC_ItemList::IsEnd(items->current)) {
    const IDC_ItemNode& current = IDC_ItemList::Node(items->current);
    // The item list and the Windows control each hold a selection, and the shortcut is taken only
    // if both already stand on the index. Before the window exists there is no control to ask, so
    // the item list alone decides.
    const bool shown = GetHwnd() == nullptr || SendMessageA(GetHwnd(), CB_GETCURSEL, 0, 0) == index;
    if (current.key == index && current.selected && shown) return;
  }
  SelectKey(IDC_KeyPair{index, nullptr});
}

void T_FileCombo::SelectByName(const char* path) {
  int32_t first = -1;
  int32_t found = -1;
  if (IDC_ItemList* items = itemList(); items != nullptr && path != nullptr) {
    for (IDC_ItemList::Position p = items->Begin(); !IDC_ItemList::IsEnd(p); p = p->succ) {
      const IDC_ItemNode& node = IDC_ItemList::Node(p);
      if (first < 0) first = node.key;
      if (node.text.text() != nullptr && std::strcmp(node.text.text(), path) == 0) {
        found = node.key;
        break;
      }
    }
  }
  // An unknown path falls back to the first entry; the comparison is exact, including upper and
  // lower case. With an empty list or a null path both numbers stay -1 and the selection is left
  // alone.
  if (found < 0) found = first;
  if (found >= 0) Select(found);
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_TextEntryView::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_TextEntryView>(app));
}

// The number in each IDC_KeyPair is the view command that ViewCommand hands on to OnCommand, so it
// must match the numbers handled there. Members are built in the order the class declares them,
// whatever the order here, so a group has to be declared before the children that are given its
// address.
T_TextEntryView::T_TextEntryView(T_Application* app)
    : refreshTarget_(IDC_Callback{&T_TextEntryView::TimerTick, this}),
      app_(app),
      group_(this, true),
      title_(&group_, VEXA_TEXT("Texte eingeben / ändern")),
      fileRow_(&group_, false),
      fileLabel_(&fileRow_, "Datei"),
      fileNumber_(&fileRow_, "-", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{20, nullptr}),
      fileCount_(&fileRow_, nullptr),
      fileList_(app, &fileRow_, true),
      partRow_(&group_, false),
      partLabel_(&partRow_, "Textteil"),
      partNumber_(&partRow_, "-", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{21, nullptr}),
      partCount_(&partRow_, nullptr),
      typeLabel_(app, &partRow_),
      partBar_(&partRow_),
      layoutBox_(&partRow_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{14, nullptr}),
      editors_(&group_, true),
      sourceBox_(app, &editors_),
      message_(&editors_, nullptr),
      targetBox_(app, &editors_),
      bottomRow_(&group_, false),
      stateList_(app, &bottomRow_),
      bottomBar1_(&bottomRow_),
      textButtons_(&bottomRow_, false),
      copyButton_(&textButtons_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{8, nullptr}),
      distributeButton_(&textButtons_, "", ViewCallback(&T_TextEntryView::ViewCommand, this),
                        IDC_KeyPair{25, nullptr}),
      findMatchButton_(&textButtons_, "", ViewCallback(&T_TextEntryView::ViewCommand, this),
                       IDC_KeyPair{26, nullptr}),
      bottomBar2_(&bottomRow_),
      navigation_(&bottomRow_, false),
      firstButton_(&navigation_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{3, nullptr}),
      prevFileButton_(&navigation_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{5, nullptr}),
      prevPartButton_(&navigation_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{1, nullptr}),
      nextPartButton_(&navigation_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{2, nullptr}),
      nextFileButton_(&navigation_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{6, nullptr}),
      lastButton_(&navigation_, "", ViewCallback(&T_TextEntryView::ViewCommand, this), IDC_KeyPair{4, nullptr}) {
  AttachProject();
  SetupFonts();
  ArrangeRows();
  ConnectCallbacks();
  SetupButtonLooks();
  // Both editors start hidden, because no part has been opened yet. ShowPartCounter shows them
  // once the cursor stands on a readable part.
  ShowSourcePanel(false);
  ShowTargetPanel(false);
  const bool row = ReadLayoutSetting();
  SetLayout(row);
  layoutBox_.SetChecked(row);
}

void T_TextEntryView::AttachProject() {
  activeEditor = 0;
  searchEditor = 0;
  // With a single language there is nothing to translate into. noDestination then keeps the target
  // box hidden, makes EditText return at once and stops the replace command. With two or more
  // languages the target chooser leaves out the original instead.
  if (app_->NumLanguages() <= 1) {
    noDestination = true;
  } else {
    targetBox_.chooser().SetSkipOriginal(true);
  }
  cursor_.Attach(app_);
  search_.Attach(app_);
  // The cursor is opened for modifying because EditText writes texts and states through its
  // texter. The search gets no such mode here.
  cursor_.SetOpenMode(T_Texter::kModify);
  // Both must hide the same files: the find commands compare the file index of the search with
  // that of the cursor and pass one to GoToFile, which only works if both count the same files.
  HideHiddenFiles(cursor_.files());
  HideHiddenFiles(search_.files());
}

void T_TextEntryView::SetupFonts() {
  font_.Create();
  group_.SetTextAttribute(&font_);
  messageFont_.style = IDC_FONT_HEAVY;
  messageFont_.step = 8;
  messageFont_.Create();
  message_.SetTextAttribute(&messageFont_);
  message_.flags |= IDC_STATIC_CENTER;
  message_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  typeLabel_.flags |= IDC_STATIC_RIGHT;
}

void T_TextEntryView::ArrangeRows() {
  group_.layout().spacing = 2;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  // The main column: only the editors take the extra room.
  for (IDC_GuiInterface* child : {static_cast<IDC_GuiInterface*>(&title_), static_cast<IDC_GuiInterface*>(&fileRow_),
                                  static_cast<IDC_GuiInterface*>(&partRow_),
                                  static_cast<IDC_GuiInterface*>(&bottomRow_)}) {
    FixWeight(group_, child, 0.0f);
  }
  title_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  fileRow_.layout().spacing = 4;
  partRow_.layout().spacing = 4;
  bottomRow_.layout().spacing = 4;
  textButtons_.layout().spacing = 2;
  navigation_.layout().spacing = 2;
  for (IDC_GuiInterface* child : {static_cast<IDC_GuiInterface*>(&fileLabel_),
                                  static_cast<IDC_GuiInterface*>(&fileNumber_),
                                  static_cast<IDC_GuiInterface*>(&fileCount_)}) {
    FixWeight(fileRow_, child, 0.0f);
  }
  // The label, number and count before it have weight 0, so the file list takes up the spare width
  // of its row.
  fileList_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  for (IDC_Win32ControlGuiInterface* control :
       {static_cast<IDC_Win32ControlGuiInterface*>(&fileLabel_), static_cast<IDC_Win32ControlGuiInterface*>(&fileNumber_),
        static_cast<IDC_Win32ControlGuiInterface*>(&fileCount_), static_cast<IDC_Win32ControlGuiInterface*>(&partLabel_),
        static_cast<IDC_Win32ControlGuiInterface*>(&partNumber_),
        static_cast<IDC_Win32ControlGuiInterface*>(&partCount_)}) {
    control->extraWidth = 4;
    control->extraHeight = 0;
  }
  prevPartButton_.extraWidth = 8;
  prevPartButton_.extraHeight = 4;
  for (IDC_GuiInterface* child :
       {static_cast<IDC_GuiInterface*>(&partLabel_), static_cast<IDC_GuiInterface*>(&partNumber_),
        static_cast<IDC_GuiInterface*>(&partCount_), static_cast<IDC_GuiInterface*>(&partBar_),
        static_cast<IDC_GuiInterface*>(&layoutBox_)}) {
    FixWeight(partRow_, child, 0.0f);
  }
  typeLabel_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  stateList_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  // The state list is the only child of this row that keeps a weight above 0, so the whole spare
  // width goes to it while the buttons and bars stay at their own size.
  FixWeight(bottomRow_, &stateList_, 2.0f);
  for (IDC_GuiInterface* child :
       {static_cast<IDC_GuiInterface*>(&bottomBar1_), static_cast<IDC_GuiInterface*>(&textButtons_),
        static_cast<IDC_GuiInterface*>(&bottomBar2_), static_cast<IDC_GuiInterface*>(&navigation_)}) {
    FixWeight(bottomRow_, child, 0.0f);
  }
  // Walking the layout entries covers each button in the group, so one added later needs no line
  // of its own here. The same holds for the navigation buttons below.
  for (IDC_LayoutEntry* e = textButtons_.layout().First(); e != nullptr; e = textButtons_.layout().Next(e)) {
    e->weight = 0.0f;
  }
  for (IDC_LayoutEntry* e = navigation_.layout().First(); e != nullptr; e = navigation_.layout().Next(e)) {
    e->weight = 0.0f;
  }
}

void T_TextEntryView::ConnectCallbacks() {
  // The file list, the boxes' language choosers and context menus.
  fileList_.select = IDC_Callback{&T_TextEntryView::FileChosen, this};
  // The number in the callback tells the shared handlers which box called: 1 is the source box and
  // 2 the target box. activeEditor, searchEditor and EditorOf use the same numbers, so they have
  // to change together.
  sourceBox_.languageCallback = T_BoxCallback{IDC_Callback{&T_TextEntryView::LanguageChosen, this}, 1};
  sourceBox_.contextMenuCallback = T_BoxCallback{IDC_Callback{&T_TextEntryView::ContextMenuAsked, this}, 1};
  targetBox_.languageCallback = T_BoxCallback{IDC_Callback{&T_TextEntryView::LanguageChosen, this}, 2};
  targetBox_.contextMenuCallback = T_BoxCallback{IDC_Callback{&T_TextEntryView::ContextMenuAsked, this}, 2};
  // The original is only shown here. UpdateCommandStates relies on the same split and offers cut
  // and paste for box 2 only.
  sourceBox_.editor().SetReadOnly(true);
}

void T_TextEntryView::SetupButtonLooks() {
  T_UiResources* images = GetUiResources();
  layoutBox_.SetToolTip("Darstellung horizontal/vertikal");
  SetButtonImage(layoutBox_, images->Small(kImageLayout));
  copyButton_.SetToolTip("Text kopieren");
  SetButtonImage(copyButton_, images->Small(kImageCopy));
  firstButton_.SetToolTip("an den Anfang");
  SetButtonImage(firstButton_, images->Small(kImageFirst));
  prevFileButton_.SetToolTip("vorherige Datei");
  SetButtonImage(prevFileButton_, images->Small(kImagePrevFile));
  nextFileButton_.SetToolTip(VEXA_TEXT("nächste Datei"));
  SetButtonImage(nextFileButton_, images->Small(kImageNextFile));
  lastButton_.SetToolTip("ans Ende");
  SetButtonImage(lastButton_, images->Small(kImageLast));
  SetupCommandButtons();
}

T_TextEntryView::~T_TextEntryView() {
  // Set before anything is torn down: the static handlers test this flag first and return, so a
  // callback arriving during destruction does not touch half-destroyed members. The timer is
  // released next for the same reason, as its tick reads both editors.
  closing_ = true;
  refreshTimer_.Reset();
  filePath_.Assign("");
  storedText_.Reset();
}

// Create takes the view from DefaultAllocator, so it has to go back there; a plain delete would
// not match that allocation.
void T_TextEntryView::Release() { DefaultAllocator->Delete(this); }

void T_TextEntryView::SetupCommandButtons() {
  struct Record {
    IDC_TextButton* button;
    int32_t command;
    int32_t viewCommand;
  };
  // Each row ties a button to an owner command, which supplies the tool tip and image, and to the
  // view command that a click runs. Taking both from the application gives the button the same
  // text and picture as the command itself.
  const Record records[] = {
      {&nextPartButton_, kCommandNext, 2},
      {&prevPartButton_, kCommandPrevious, 1},
      {&distributeButton_, kCommandDistribute, 25},
      {&findMatchButton_, kCommandSpeculate, 26},
  };
  for (const Record& record : records) {
    char tip[256] = {};
    // A failed call may have left something in the buffer, so it is emptied again and the button
    // gets an empty tip.
    if (!app_->GetCommandText(record.command, kCommandTextToolTip, tip, int32_t(sizeof tip))) tip[0] = '\0';
    record.button->SetToolTip(tip);
    SetButtonImage(*record.button, app_->GetCommandImage(record.command, 2));
    record.button->click = IDC_Callback{&T_TextEntryView::ViewCommand, this};
    record.button->SetKey(IDC_KeyPair{record.viewCommand, nullptr});
  }
}

// ---------------------------------------------------------------------------------------------
// Texts by index
// ---------------------------------------------------------------------------------------------

void T_TextEntryView::SetText(const char* text, int32_t index) {
  // Index 0 is the source language, 1 the target language, 2 the file by its path and 3 a part
  // number or move sign for GoTo; other indexes are ignored. GetText answers under the same
  // indexes. After a language is selected the change handler is called directly, so the box shows
  // the text in the new language.
  switch (index) {
    case 0:
      sourceBox_.chooser().SelectId(text);
      OnSourceLanguageChanged();
      return;
    case 1:
      if (noDestination) return;
      targetBox_.chooser().SelectId(text);
      OnTargetLanguageChanged();
      return;
    case 2:
      SelectFileByName(text);
      return;
    case 3:
      GoTo(text);
      return;
    default:
      return;
  }
}

const char* T_TextEntryView::GetText(int32_t index) {
  switch (index) {
    case 0:
      return sourceBox_.chooser().SelectedId();
    case 1:
      // Without a target language the source language stands in, so a caller asking for index 1
      // still gets a usable language.
      return noDestination ? sourceBox_.chooser().SelectedId() : targetBox_.chooser().SelectedId();
    case 2:
      return filePath_.IsEmpty() ? nullptr : filePath_.text();
    case 3: {
      const int32_t part = cursor_.PartIndex();
      if (part < 0) return "";
      // The number counts from 0, as GoTo expects it, while the label in the view shows one more:
      // the third part gives "2" here and 3 on the screen. The result lies in a member buffer that
      // the next call for index 3 overwrites, so a caller that keeps it must copy it.
      std::snprintf(partText_, sizeof partText_, "%d", int(part));
      return partText_;
    }
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------------------------
// Showing
// ---------------------------------------------------------------------------------------------

void T_TextEntryView::AfterShown(bool shown) {
  if (shown && !closing_) OnShow();
}

void T_TextEntryView::OnShow() {
  if (owner_ != nullptr) {
    for (int32_t panel = 1; panel <= 3; ++panel) owner_->ShowPanel(panel, true);
  }
  // The file comes first: ShowFileInfo puts the cursor on a file if it has none yet, and
  // ShowPartCounter then opens the part within that file. AfterMove keeps the same order.
  ShowFileInfo();
  ShowPartCounter();
  if (!noDestination) {
    activeEditor = 1;
  } else {
    activeEditor = 2;
    searchEditor = 2;
  }
  UpdateCommandStates();
  StartTimer();
}

void T_TextEntryView::StartTimer() {
  IDC_Timer<>* timers = group_.GetTimerList();
  // Without a timer list the view still works, but its command states are then brought up to date
  // only where the code calls UpdateCommandStates itself.
  if (timers == nullptr) return;
  // The tick queue rests while the window is disabled (a modal dialog over it).
  refreshTimer_ = timers->Schedule(IDC_TimerSchedule{kRefreshSeconds, &refreshTarget_, 1, false});
}

bool T_TextEntryView::TimerTick(void* context, const IDC_Event*) {
  auto* view = static_cast<T_TextEntryView*>(context);
  if (view->closing_) return false;
  view->UpdateCommandStates();
  return true;
}

void T_TextEntryView::ShowFileInfo() {
  // Before the first file was chosen the cursor stands in front of the first file.
  int32_t file = cursor_.FileIndex();
  if (file < 0) file = 0;
  // If there is no such file, as in an empty project, the labels and the stored path stay as they
  // were.
  if (!cursor_.SelectFile(file)) return;
  scratch_[0] = '\0';
  if (!cursor_.files().ReadString(scratch_, int32_t(sizeof scratch_))) scratch_[0] = '\0';
  filePath_.Assign(scratch_);
  // Indexes count from 0 and the user's numbers from 1, so the first file shows as 1.
  ShowNumberText(fileNumber_, "%d", cursor_.FileIndex() + 1);
  ShowNumberText(fileCount_, "von %d", cursor_.NumOfFiles());
  fileList_.Select(cursor_.FileIndex());
  // The number labels have just changed their widths. Without dropping the old measurement the row
  // would keep the sizes of the previous texts, and a longer number could be cut off.
  fileRow_.layout().measured = false;
  fileRow_.RequestLayout(false);
}

void T_TextEntryView::ShowPartCounter() {
  // Reopen decides between two complete displays. With a readable part the labels, editors and
  // buttons are filled and the method returns from inside the block; the lines after it show the
  // view without a text, where a message takes the place of both editors. Each branch must set the
  // visibility of everything the other one touches, or remains of the previous part stay on the
  // screen.
  if (cursor_.Reopen()) {
    typeLabel_.SetType(cursor_.texter().ReadType());
    ShowNumberText(partNumber_, "%d", cursor_.PartIndex() + 1);
    partNumber_.Enable(true);
    ShowNumberText(partCount_, "von %d", cursor_.NumOfTextParts());
    ShowSourceText();
    ShowSourcePanel(true);
    group_.ShowChild(&partRow_, true);
    ShowTargetPanel(!noDestination);
    bottomRow_.ShowChild(&textButtons_, !noDestination);
    bottomRow_.ShowChild(&stateList_, !noDestination);
    if (!noDestination) {
      editors_.ShowChild(&message_, false);
      ShowTargetText();
    } else {
      message_.SetText("Keine Zielsprache definiert");
      editors_.ShowChild(&message_, true);
    }
    partRow_.layout().measured = false;
    partRow_.RequestLayout(false);
    return;
  }
  typeLabel_.SetEmpty();
  partNumber_.SetText("--");
  partNumber_.Enable(false);
  message_.SetText("Beinhaltet keine Texte");
  editors_.ShowChild(&message_, true);
  ShowSourcePanel(false);
  ShowTargetPanel(false);
  group_.ShowChild(&partRow_, false);
  bottomRow_.ShowChild(&textButtons_, false);
  bottomRow_.ShowChild(&stateList_, false);
}

void T_TextEntryView::ShowSourcePanel(bool show) {
  sourceShown_ = show;
  editors_.ShowChild(&sourceBox_, show);
}

void T_TextEntryView::ShowTargetPanel(bool show) {
  targetShown_ = show;
  editors_.ShowChild(&targetBox_, show);
}

void T_TextEntryView::ShowSourceText() {
  // Replacing all matches clears sourcePanelEnabled, so the original is not loaded anew for each
  // part the search visits. The box keeps its old content meanwhile; FindAndReplace sets the flag
  // again and calls this method to catch up.
  if (!sourcePanelEnabled) return;
  if (cursor_.Reopen()) {
    // One texter serves both boxes, and its language is whatever was set last. Each read or write
    // therefore sets the language first; without this line the source box could show the
    // translation.
    cursor_.texter().SetLanguage(sourceBox_.chooser().SelectedId());
    sourceBox_.SetContent(cursor_.texter().NewSymBlock());
    ShowSourcePanel(true);
    group_.ShowChild(&partRow_, true);
  } else {
    ShowSourcePanel(false);
    group_.ShowChild(&partRow_, false);
  }
}

void T_TextEntryView::ShowTargetText() {
  if (noDestination || !targetPanelEnabled) return;
  if (cursor_.Reopen()) {
    T_Texter& texter = cursor_.texter();
    texter.SetLanguage(targetBox_.chooser().SelectedId());
    T_SymBlockPtr block = texter.NewSymBlock();
    // The clone must be taken before the block moves into the editor, where typing changes it.
    // EditText compares the editor with this copy to find out whether anything has to be written.
    // Without a block the copy stays empty and EditText returns at once.
    storedText_ = block ? block->Clone() : T_SymBlockPtr();
    // The editor keeps the part's edits as undo steps from here on; a new part starts afresh.
    targetBox_.SetContent(std::move(block));
    // The state is read while the texter is still set to the target language, as EditText does
    // before it compares the state.
    stateList_.Select(texter.ReadCondition());
    ShowTargetPanel(true);
    bottomRow_.ShowChild(&textButtons_, true);
    bottomRow_.ShowChild(&stateList_, true);
  } else {
    ShowTargetPanel(false);
    bottomRow_.ShowChild(&textButtons_, false);
    bottomRow_.ShowChild(&stateList_, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Storing
// ---------------------------------------------------------------------------------------------

void T_TextEntryView::EditText() {
  // Storing works by comparison, so this may be called at any time: with an unchanged text and
  // state nothing is written and the project is not marked as modified. It writes to the part the
  // cursor stands on, so it has to run before the cursor moves.
  if (!cursor_.IsPartValid() || !storedText_ || noDestination) return;
  bool changed = false;
  const PString language(targetBox_.chooser().SelectedId());
  T_Texter& texter = cursor_.texter();
  bool languageSet = false;
  parser_sym_ns::T_SymBlockBase* content = targetBox_.GetContent();
  if (content != nullptr && !T_SymBlock::Equals(content, storedText_.get())) {
    const int32_t stateBefore = stateList_.Selected();
    // The first edit lifts an untouched part to "in work"; a state the user has chosen stays. Only
    // the list changes here. The state itself is written further down, after the text has been
    // stored.
    if (stateBefore == kConditionUntouched) stateList_.Select(kConditionInWork);
    texter.SetLanguage(language.text());
    languageSet = true;
    const bool written = texter.Write(*content);
    Trace_Printf(kTrace, "EditText: Part %d - file %s [%s] %s\n", int(cursor_.PartIndex() + 1),
                 filePath_.IsEmpty() ? nullptr : filePath_.text(), language.text(), written ? "" : "***ERROR***");
    if (!written) {
      // The stored text stays, so the editor's text is tried again with the next store. The
      // chosen state belongs to that text: stored alone it would call the old text done (or in
      // work), and import and speculation pass over a done part. So it waits in the list for the
      // next try, without the step to "in work" that only the store would have brought.
      stateList_.Select(stateBefore);
      ShowErrorMessage(app_, "Text konnte nicht gespeichert werden.\n%#s", filePath_.IsEmpty() ? "" : filePath_.text());
      return;
    }
    // The text just written becomes the new basis for comparison, so a second call without further
    // typing writes nothing.
    storedText_ = content->Clone();
    changed = true;
  }
  if (!languageSet) texter.SetLanguage(language.text());
  const int32_t shown = stateList_.Selected();
  // This also catches a state changed in the list while the text stayed the same. After the first
  // edit of an untouched part the list says "in work" while the texter still reads "untouched", so
  // the new state is written here.
  if (shown != texter.ReadCondition()) {
    if (texter.SetCondition(shown)) changed = true;
  }
  if (changed) {
    app_->SetModified(true);
    refreshPending = true;
  }
}

// ---------------------------------------------------------------------------------------------
// Command states
// ---------------------------------------------------------------------------------------------

IDC_TextEditor* T_TextEntryView::EditorOf(int32_t box) {
  switch (box) {
    case 1:
      return &sourceBox_.editor();
    case 2:
      return &targetBox_.editor();
    default:
      return nullptr;
  }
}

// Runs on each timer tick and after choices in the lists. It derives the states afresh from focus,
// selection and cursor position, then passes them to the view's buttons and to the owner. It also
// remembers the editor last used, on which the find commands depend.
void T_TextEntryView::UpdateCommandStates() {
  if (closing_) return;
  int8_t active = 0;
  const bool sourceFocus = sourceBox_.editor().HasFocus();
  if (!noDestination) {
    parser_sym_ns::T_SymBlockBase* target = targetBox_.GetContent();
    targetDiffersFromSource = !T_SymBlock::Equals(sourceBox_.GetContent(), target);
    // "Rückgängig" is there while the translation editor has an edit to take back or to make again
    // (Shift+Ctrl+Z reaches the view only through the enabled command).
    targetDiffersFromPrevious = targetBox_.editor().CanUndo() || targetBox_.editor().CanRedo();
    destinationPresent = true;
    active = sourceFocus ? 1 : targetBox_.editor().HasFocus() ? 2 : 0;
  } else {
    targetDiffersFromSource = false;
    targetDiffersFromPrevious = false;
    destinationPresent = false;
    active = sourceFocus ? 1 : 0;
  }
  // searchEditor keeps its value when the focus leaves the editors, so find, replace and
  // distribute stay available once an editor has been used.
  const bool editing = active != 0 || searchEditor != 0;
  const bool canFindNext = searchEditor != 0 && search_.MatchPosition() >= 0;
  const bool canSpeculate = editing && speculationState >= 0;
  // Clicking a button or list takes the focus out of the editors, and the last used one then
  // stands in. With the caret in the translation activeEditor becomes 2; after a click into the
  // file list active is 0 at first and is set back to 2, so copy still applies to the selection
  // there. searchEditor is only filled while it is 0, because the find commands choose it
  // themselves.
  if (active != 0) {
    activeEditor = active;
    if (searchEditor == 0) searchEditor = active;
  } else {
    active = activeEditor;
  }
  bool canCut = false;
  bool canCopy = false;
  bool canPaste = false;
  // While no editor has been used active is 0 and there is no editor: cut, copy and paste are off,
  // and the two select flags, being members, keep their previous values.
  if (IDC_TextEditor* editor = EditorOf(active)) {
    canCopy = editor->HasSelection();
    if (active == 2) {
      canCut = editor->CanCut();
      canPaste = editor->CanPaste();
    }
    canSelectAll = !editor->IsAllSelected();
    canSelectNone = editor->HasSelection();
  }
  notAtStart = !cursor_.IsAtStart();
  notAtEnd = !cursor_.IsAtEnd();
  notFirstFile = !cursor_.IsFirstFile();
  notLastFile = !cursor_.IsLastFile();
  // Without a target language ShowPartCounter hides the group holding these three buttons, so
  // their states do not matter.
  if (!noDestination) {
    copyButton_.Enable(targetDiffersFromSource);
    distributeButton_.Enable(editing);
    findMatchButton_.Enable(canSpeculate);
  }
  firstButton_.Enable(notAtStart);
  prevPartButton_.Enable(notAtStart);
  lastButton_.Enable(notAtEnd);
  nextPartButton_.Enable(notAtEnd);
  prevFileButton_.Enable(notFirstFile);
  nextFileButton_.Enable(notLastFile);
  if (owner_ == nullptr) return;
  owner_->EnableCommand(kCommandUndo, targetDiffersFromPrevious);
  owner_->EnableCommand(kCommandCut, canCut);
  owner_->EnableCommand(kCommandCopy, canCopy);
  owner_->EnableCommand(kCommandPaste, canPaste);
  owner_->EnableCommand(kCommandNext, notAtEnd);
  owner_->EnableCommand(kCommandPrevious, notAtStart);
  owner_->EnableCommand(kCommandDelete, true);
  owner_->EnableCommand(kCommandPreview, true);
  owner_->EnableCommand(kCommandSelectAll, canSelectAll);
  owner_->EnableCommand(kCommandSelectNone, canSelectNone);
  owner_->EnableCommand(kCommandFind, editing);
  owner_->EnableCommand(kCommandReplace, editing);
  owner_->EnableCommand(kCommandFindNext, canFindNext);
  owner_->EnableCommand(kCommandDistribute, editing);
  owner_->EnableCommand(kCommandSpeculate, canSpeculate);
}

void T_TextEntryView::RefreshIfPending() {
  if (!refreshPending) return;
  // Cleared before the update, so that a request raised while it runs stays pending for the next
  // call.
  refreshPending = false;
  UpdateCommandStates();
}

// ---------------------------------------------------------------------------------------------
// Moves
// ---------------------------------------------------------------------------------------------

void T_TextEntryView::AfterMove() {
  ShowFileInfo();
  ShowPartCounter();
  // UpdateCommandStates offers speculation while this value is 0 or more, so each move makes it
  // available again for the new part.
  speculationState = 0;
}

void T_TextEntryView::PrevPart() {
  // Stored before the cursor moves: EditText writes to the cursor's current part, and after the
  // move the text would land in the neighbouring one. It comes before the test for the start as
  // well, so edits are stored even if there is nowhere to go. The other step methods follow the
  // same order.
  EditText();
  if (cursor_.IsAtStart()) return;
  cursor_.Prev();
  AfterMove();
}

void T_TextEntryView::NextPart() {
  EditText();
  if (cursor_.IsAtEnd()) return;
  cursor_.Next();
  AfterMove();
}

void T_TextEntryView::GoToFirst() {
  EditText();
  if (cursor_.IsAtStart()) return;
  cursor_.First();
  AfterMove();
}

void T_TextEntryView::GoToLast() {
  EditText();
  if (cursor_.IsAtEnd()) return;
  cursor_.Last();
  AfterMove();
}

void T_TextEntryView::PrevFile() {
  EditText();
  if (cursor_.IsFirstFile()) return;
  cursor_.PrevFile();
  // A step between files lands on the first part, also when going backwards.
  cursor_.FirstPart();
  AfterMove();
}

void T_TextEntryView::NextFile() {
  EditText();
  if (cursor_.IsLastFile()) return;
  cursor_.NextFile();
  cursor_.FirstPart();
  AfterMove();
}

void T_TextEntryView::GoTo(const char* text) {
  if (text == nullptr || text[0] == '\0') return;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (*p >= '0' && *p <= '9') {
    // The number is an index from 0, as GetText(3) returns it: "5" goes to the part labelled 6. If
    // the cursor refuses the index, 0 or less leads to the first part and anything larger to the
    // last, so "99" in a file of four parts ends on the fourth.
    const int32_t n = Str_ToInt(p);
    if (cursor_.IsFileValid()) {
      if (!cursor_.SelectPart(n)) {
        if (n <= 0) {
          cursor_.FirstPart();
        } else {
          cursor_.LastPart();
        }
      }
      if (cursor_.IsPartValid()) ShowPartCounter();
    }
    speculationState = 0;
    return;
  }
  // The signs are compared from the start of the text, not from p, so leading blanks are accepted
  // before numbers only. A text that matches none of them moves nothing.
  if (std::strcmp(text, ">") == 0) {
    NextPart();
  } else if (std::strcmp(text, "<") == 0) {
    PrevPart();
  } else if (std::strcmp(text, ">>") == 0) {
    NextFile();
  } else if (std::strcmp(text, "<<") == 0) {
    PrevFile();
  } else if (std::strcmp(text, "|<") == 0) {
    GoToFirst();
  } else if (std::strcmp(text, ">|") == 0) {
    GoToLast();
  }
}

void T_TextEntryView::GoToFile(int32_t index) {
  // A refused index is turned into the nearest end: 0 or less, including the -1 of an empty
  // selection, gives the first file, anything larger the last.
  if (!cursor_.SelectFile(index)) {
    if (index <= 0) {
      cursor_.FirstFile();
    } else {
      cursor_.LastFile();
    }
  }
  if (cursor_.IsFileValid()) {
    ShowFileInfo();
    GoToPart(cursor_.IsPartValid() ? cursor_.PartIndex() : 0);
  }
  speculationState = 0;
}

void T_TextEntryView::GoToPart(int32_t index) {
  if (cursor_.IsFileValid()) {
    if (!cursor_.SelectPart(index)) {
      if (index <= 0) {
        cursor_.FirstPart();
      } else {
        cursor_.LastPart();
      }
    }
    if (cursor_.IsPartValid()) ShowPartCounter();
  }
  speculationState = 0;
}

void T_TextEntryView::SelectFileByName(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  fileList_.SelectByName(path);
  // Goes by the row that is selected now, not by the path: for an unknown path SelectByName has
  // fallen back to the first entry, and that file is opened.
  GoToFile(fileList_.SelectedIndex());
}

bool T_TextEntryView::GoToPosition(const T_TextPosition& position) {
  // A negative part number means the file alone is to be selected. The result is true even if the
  // cursor refuses the position; the view then shows wherever the cursor stands.
  if (cursor_.SelectFile(position.file) && position.part >= 0) cursor_.SelectPart(position.part);
  if (cursor_.IsFileValid()) {
    ShowFileInfo();
    if (cursor_.IsPartValid()) ShowPartCounter();
  }
  speculationState = 0;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Text operations
// ---------------------------------------------------------------------------------------------

// "Text kopieren" and "Löschen" are edits of the translation like any typed one: each is one step
// that "Rückgängig" takes back, and neither forgets the edits made before it.
void T_TextEntryView::CopySourceText() {
  parser_sym_ns::T_SymBlockBase* source = sourceBox_.GetContent();
  // The source is cloned because its box keeps its own block while the translation is edited. A
  // source without content gives an empty block, which clears the translation.
  targetBox_.editor().ReplaceContent(source != nullptr ? source->Clone() : T_SymBlock::Create());
  EditText();
}

void T_TextEntryView::ClearTargetText() {
  parser_sym_ns::T_SymBlockBase* target = targetBox_.GetContent();
  // The markers are sorted out on a clone, since changing the editor's own block directly would
  // bypass ReplaceContent and with it the undo step.
  T_SymBlockPtr block = target != nullptr ? target->Clone() : T_SymBlockPtr();
  if (!block) return;
  T_SymBlock::KeepMarkers(*block);
  targetBox_.editor().ReplaceContent(std::move(block));
  EditText();
}

// "Rückgängig" takes the translation editor's latest edit back, one edit per command; with Shift
// (Shift+Ctrl+Z) it makes the latest undone edit again, as Ctrl+Y does in the editor.
void T_TextEntryView::SwapPreviousText() {
  IDC_TextEditor& editor = targetBox_.editor();
  if (IDC_IsShiftDown() ? !editor.Redo() : !editor.Undo()) {
    IDC_Beep();  // nothing to take back (or to make again) in that direction
    return;
  }
  // The undone text is an edit like any other to EditText: it differs from the text last stored,
  // so it is written and becomes the new basis for comparison.
  EditText();
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

void T_TextEntryView::SetLayout(bool row) {
  editors_.layout().column = !row;
  // Margins lie along the group's axis, so both follow a change of orientation.
  editors_.SetChildMargins(&sourceBox_, 0, row ? 0 : 4);
  editors_.SetChildMargins(&message_, 12, 12);
  editors_.layout().measured = false;
  // The constructor sets the layout before the group is realized, when there is nothing to arrange
  // yet; the cleared measurement is enough then.
  if (editors_.realized()) editors_.RequestLayout(false);
}

bool T_TextEntryView::ReadLayoutSetting() {
  char value[16] = {};
  // If the setting cannot be read the editors are stacked, as they are for any value that does not
  // begin with "1".
  if (!app_->ReadSetting(kLayoutSection, kLayoutKey, value, int32_t(sizeof value), "", kScopeBoth)) return false;
  return value[0] == '1';
}

void T_TextEntryView::WriteLayoutSetting(bool row) {
  app_->WriteSetting(kLayoutSection, kLayoutKey, row ? "1" : "0", kScopeBoth);
}

// ---------------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------------

void T_TextEntryView::OnSourceLanguageChanged() { ShowSourceText(); }

void T_TextEntryView::OnTargetLanguageChanged() {
  ShowTargetText();
  // The speculation state belongs to the text shown before, so a new target language resets it
  // just as a move does.
  speculationState = 0;
}

bool T_TextEntryView::FileChosen(void* context, const IDC_Event*) {
  auto* view = static_cast<T_TextEntryView*>(context);
  if (view->closing_) return false;
  view->GoToFile(view->fileList_.SelectedIndex());
  // The flag is set and used up at once, so the buttons match the new file right after the choice
  // instead of waiting for the next timer tick.
  view->refreshPending = true;
  view->RefreshIfPending();
  return true;
}

bool T_TextEntryView::LanguageChosen(void* context, const IDC_Event* event) {
  auto* view = static_cast<T_TextEntryView*>(context);
  if (view->closing_ || event == nullptr) return false;
  // Key 1 is the source box, as set in ConnectCallbacks; any other key is taken as the target box.
  if (event->key == 1) {
    view->OnSourceLanguageChanged();
  } else {
    view->OnTargetLanguageChanged();
  }
  view->refreshPending = true;
  view->RefreshIfPending();
  return true;
}

bool T_TextEntryView::ContextMenuAsked(void* context, const IDC_Event* event) {
  auto* view = static_cast<T_TextEntryView*>(context);
  if (view->closing_ || event == nullptr) return false;
  if (event->key == 1) {
    view->SourceContextMenu();
  } else {
    view->TargetContextMenu();
  }
  return true;
}

bool T_TextEntryView::ViewCommand(void* context, const IDC_Event* event) {
  auto* view = static_cast<T_TextEntryView*>(context);
  if (view->closing_ || event == nullptr) return false;
  // The event's key is the number the button was given when it was set up, and OnCommand's result
  // is passed on unchanged.
  return OnCommand(view, event->key);
}

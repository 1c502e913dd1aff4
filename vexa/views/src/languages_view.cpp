// languages_view.cpp — the languages page with its add, edit and remove dialogs.
#include "views/languages_view.h"

#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "app/project_client.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "base/allocator.h"
#include "base/scan.h"
#include "trace/trace.h"

namespace {

constexpr char kTrace[] = "main";

// Small images of the three buttons: a new page, the pencil, the cross.
constexpr int32_t kImageAdd = 28;
constexpr int32_t kImageEdit = 6;
constexpr int32_t kImageRemove = 22;

// All three buttons share one callback; these keys tell OnButton which one was pressed.
constexpr int32_t kKeyAdd = 1;
constexpr int32_t kKeyEdit = 2;
constexpr int32_t kKeyRemove = 3;

// The cast matters where char is signed: there the byte 0xA0 would be negative and never match its
// case label. 0xA0 is the no-break space of the single-byte Latin character sets.
bool IsWhiteSpace(char c) {
  switch (static_cast<unsigned char>(c)) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case ' ': case 0xA0:
      return true;
    default:
      return false;
  }
}

// Both looks get the same image, but only the checked look gets its caption here. The normal
// caption is handed to the button's constructor.
void SetButtonImage(IDC_TextButton& button, const IDC_ImageRef* image, const char* caption) {
  for (IDC_TextHolder* look : {&button.normalLook, &button.checkedLook}) {
    look->painter = &IDC_DefaultPainter;
    look->image = image;
  }
  button.checkedLook.SetText(caption);
}

}  // namespace

// Null gives an empty string. For " Deutsch \n" begin stops at D and end just behind h. For a text
// of blanks only, begin reaches the terminator, end equals begin, and the result is empty.
PString TrimmedString(const char* text) {
  if (text == nullptr) return PString("");
  const char* begin = text;
  while (*begin != '\0' && IsWhiteSpace(*begin)) ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && IsWhiteSpace(end[-1])) --end;
  PString out("");
  // The length is passed explicitly because the text goes on behind end with the blanks being cut
  // off.
  out.AppendN(begin, uint32_t(end - begin));
  return out;
}

// ---------------------------------------------------------------------------------------------
// Language label
// ---------------------------------------------------------------------------------------------

T_LanguageLabel::T_LanguageLabel(T_Application* app, IDC_GuiInterface* parent)
    : IDC_Label(parent, nullptr), app_(app) {
  holder.painter = &IDC_DefaultPainter;
  font_.style = IDC_FONT_HEAVY;
  // A name set while the window keeps its size must not be squeezed away by its neighbours.
  hints().minWidthChars = 12;
}

void T_LanguageLabel::ApplyFont() {
  font_.Create();
  SetTextAttribute(&font_);
}

// The image is written straight into the holder, so the repaint has to be requested here.
void T_LanguageLabel::ShowImage(const IDC_ImageRef* image) {
  holder.image = image;
  Invalidate(true);
}

// Null stands for the first language of the table, which is how the languages view shows the
// original. If the table cannot be opened or the id is not found, the label keeps its former name
// and flag.
void T_LanguageLabel::SetLanguage(const char* id) {
  T_LanguageIterator languages;
  languages.Open(app_, T_LanguageIterator::kReader);
  if (!languages.IsOpen()) return;
  const bool found = id == nullptr ? languages.First() : languages.FindId(id);
  if (!found) return;
  SetText(languages.LanguageName(true).text());
  ShowImage(languages.FlagIcon());
}

// Works from the code alone and needs no entry in the project's language table.
void T_LanguageLabel::SetLanguageCode(int32_t code) {
  SetText(app_->LanguageNameOfCode(code));
  ShowImage(app_->FlagIcon(code));
}

// ---------------------------------------------------------------------------------------------
// Language list
// ---------------------------------------------------------------------------------------------

T_LanguageList::T_LanguageList(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select)
    : IDC_ListBox(parent, select), app_(app) {
  painter = &IDC_DefaultPainter;
  flags |= IDC_LIST_REPORT_DBLCLK;
}

// Keys are row indexes into table_, and leaving out row 0 does not shift them. Table and list are
// rebuilt together because a key is only meaningful against the table it was made from.
void T_LanguageList::Fill() {
  table_.Reload(app_);
  Clear();
  for (int32_t i = 0; i < table_.Count(); ++i) {
    if (i == 0 && leaveOriginalOut_) continue;
    const T_LanguageRecord& record = table_[i];
    AddItemWithImage(record.name.text() != nullptr ? record.name.text() : "", IDC_KeyPair{i, nullptr},
                     app_->FlagIcon(record.code));
  }
}

// An index equal to the row count means the id was not found; the selection then stays as it is.
void T_LanguageList::SelectId(const char* id) {
  const int32_t index = table_.FindId(id);
  if (index < table_.Count()) SelectKey(IDC_KeyPair{index, nullptr}, true);
}

// Answers null for no selection, for a key outside the table, and for row 0 while the original is
// left out. The text belongs to a record of table_, so copy it before anything may reload the
// list.
const char* T_LanguageList::SelectedId() {
  const IDC_Selection* selection = GetSelection();
  if (selection == nullptr || selection->key < 0 || selection->key >= table_.Count()) return nullptr;
  if (selection->key == 0 && leaveOriginalOut_) return nullptr;
  return table_[selection->key].id.text();
}

// ---------------------------------------------------------------------------------------------
// Language requester
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_LanguageRequester::Create(T_Application* app) {
  // Allocated from DefaultAllocator because Release gives the object back to that same allocator.
  return Owned<T_View>(DefaultAllocator->New<T_LanguageRequester>(app));
}

T_LanguageRequester::T_LanguageRequester(T_Application* app)
    : group_(this, true), prompt_(&group_, nullptr), page_(app, &group_), app_(app) {
  group_.layout().spacing = 6;
  font_.Create();
  group_.SetTextAttribute(&font_);
}

T_LanguageRequester::~T_LanguageRequester() = default;

void T_LanguageRequester::Release() { DefaultAllocator->Delete(this); }

// Index 0 is the name, 1 the heading, 2 the prompt and 10 the language code as decimal text.
// GetText reads back only 0 and 10; other indexes are ignored here.
void T_LanguageRequester::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      page_.nameField().SetText(text);
      return;
    case 1:
      page_.heading().SetText(text);
      return;
    case 2:
      prompt_.SetText(text);
      return;
    case 10: {
      // A missing text counts as code 0.
      const int32_t code = text != nullptr ? Str_ToInt(text) : 0;
      page_.codes().SelectCode(code);
      // A stored code the chooser does not list stays what the dialog answers until the user
      // chooses an entry.
      presetCode_ = code;
      // Reading the chooser back shows whether it accepted the code. If 777 is stored but not
      // listed, SelectedCode answers something else and the preset is kept.
      presetKept_ = page_.codes().SelectedCode() != code;
      // The count is remembered so that GetText can tell a later choice from an untouched chooser.
      presetChoices_ = page_.choices();
      return;
    }
    default:
      return;
  }
}

// Unknown indexes answer an empty string, not null, so callers can use the result directly.
const char* T_LanguageRequester::GetText(int32_t index) {
  switch (index) {
    case 0: {
      const char* text = page_.nameField().GetText();
      return text != nullptr ? text : "";
    }
    case 10: {
      const int32_t shown = page_.codes().SelectedCode();
      // With 777 kept and no choice made since, the answer is 777. Once the user picks an entry
      // the counts differ and the shown code is used; no selection, -1, becomes 0.
      const int32_t code = presetKept_ && page_.choices() == presetChoices_ ? presetCode_ : shown < 0 ? 0 : shown;
      // The text lives in a member, so the returned pointer outlasts this call, but the next
      // request for index 10 overwrites it.
      std::snprintf(codeText_, sizeof codeText_, "%d", int(code));
      return codeText_;
    }
    default:
      return "";
  }
}

void T_LanguageRequester::FocusInput() { page_.nameField().SetFocus(true); }

// The focus is set only after the dialog page has become visible, so the user can type the name at
// once.
void T_LanguageRequester::AfterShown(bool shown) {
  if (shown) FocusInput();
}

// ---------------------------------------------------------------------------------------------
// Languages view
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_LanguagesView::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_LanguagesView>(app));
}

// Builds a title above a row of two columns: the original language with the list of the others on
// the left, the three buttons on the right. The callbacks receive this object as context and lead
// to OnButton and OnListEvent, which run the actions and then bring list and buttons up to date.
T_LanguagesView::T_LanguagesView(T_Application* app)
    : group_(this, true),
      app_(app),
      title_(&group_, "Verwaltete Sprachen im Projekt"),
      row_(&group_, false),
      left_(&row_, true),
      originalRow_(&left_, false),
      originalCaption_(&originalRow_, "Originalsprache:"),
      original_(app, &originalRow_),
      list_(app, &left_, IDC_Callback{&T_LanguagesView::ListChanged, this}),
      right_(&row_, true),
      add_(&right_, app->CopyString(VEXA_TEXT("hinzufügen"), nullptr, 0),
           IDC_Callback{&T_LanguagesView::ButtonPressed, this}, IDC_KeyPair{kKeyAdd, nullptr}),
      edit_(&right_, app->CopyString("bearbeiten", nullptr, 0), IDC_Callback{&T_LanguagesView::ButtonPressed, this},
            IDC_KeyPair{kKeyEdit, nullptr}),
      remove_(&right_, app->CopyString("entfernen", nullptr, 0), IDC_Callback{&T_LanguagesView::ButtonPressed, this},
              IDC_KeyPair{kKeyRemove, nullptr}) {
  group_.layout().spacing = 6;
  row_.layout().spacing = 12;
  left_.layout().spacing = 6;
  originalRow_.layout().spacing = 6;
  right_.layout().spacing = 8;
  font_.Create();
  group_.SetTextAttribute(&font_);
  original_.ApplyFont();
  // The original has its own label above the list. Leaving it out also keeps editing and removal
  // away from it, since both take their id from list_.SelectedId().
  list_.set_leaveOriginalOut(true);
  list_.preferredRows = 8;
  list_.hints().prefWidthChars = 24;
  list_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED | IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  // The buttons keep their height; the list and the left column take the room.
  right_.layout().defaultFlags = IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT | IDC_ALIGN_TOP;
  for (IDC_TextButton* button : {&add_, &edit_, &remove_}) {
    if (IDC_LayoutEntry* entry = right_.layout().Find(button)) entry->flags = IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT;
  }
  // The button column takes no share of spare width, and the caption row below no share of spare
  // height; the list gets both.
  if (IDC_LayoutEntry* entry = row_.layout().Find(&right_)) entry->weight = 0.0f;
  if (IDC_LayoutEntry* entry = left_.layout().Find(&originalRow_)) entry->weight = 0.0f;
  T_UiResources* images = GetUiResources();
  SetButtonImage(add_, images->Small(kImageAdd), VEXA_TEXT("hinzufügen"));
  SetButtonImage(edit_, images->Small(kImageEdit), "bearbeiten");
  SetButtonImage(remove_, images->Small(kImageRemove), "entfernen");
}

T_LanguagesView::~T_LanguagesView() = default;

void T_LanguagesView::Release() { DefaultAllocator->Delete(this); }

void T_LanguagesView::AfterShown(bool shown) {
  if (shown) Refresh();
}

// The list must be filled before the buttons are updated, because their state depends on its
// selection.
void T_LanguagesView::Refresh() {
  original_.SetLanguage(nullptr);
  list_.Fill();
  UpdateButtons();
}

// Adding needs no selection; editing and removing do.
void T_LanguagesView::UpdateButtons() {
  const bool selected = list_.SelectedId() != nullptr;
  add_.Enable(true);
  edit_.Enable(selected);
  remove_.Enable(selected);
}

bool T_LanguagesView::ButtonPressed(void* context, const IDC_Event* event) {
  // A missing event becomes key -1, which OnButton ignores.
  static_cast<T_LanguagesView*>(context)->OnButton(event != nullptr ? event->key : -1);
  return true;
}

bool T_LanguagesView::ListChanged(void* context, const IDC_Event* event) {
  static_cast<T_LanguagesView*>(context)->OnListEvent(event);
  return true;
}

// A press on edit or remove without a selection returns before the refill, since nothing can have
// changed.
void T_LanguagesView::OnButton(int32_t key) {
  switch (key) {
    case kKeyAdd:
      AddLanguage();
      break;
    case kKeyEdit:
      if (list_.SelectedId() == nullptr) return;
      EditLanguage();
      break;
    case kKeyRemove:
      if (list_.SelectedId() == nullptr) return;
      RemoveLanguage();
      break;
    default:
      return;
  }
  // Adding or removing a language can shift the rows behind the list keys, so the table is read
  // again even if the action was cancelled. The buttons then follow the new selection state.
  list_.Fill();
  UpdateButtons();
}

void T_LanguagesView::OnListEvent(const IDC_Event* event) {
  // A double click edits the entry just as the edit button does. EditLanguage checks for a
  // selection itself, so none is needed here.
  if (event != nullptr && event->detail == IDC_LIST_DETAIL_DBLCLK) {
    EditLanguage();
    list_.Fill();
  }
  UpdateButtons();
}

// Shows the page in a window with OK and cancel and hands back the entered name and code. False
// means cancelled or no window, and name and code are then left untouched. The requester pointer
// refers to the page that is moved into the dialog, so it must not be used after this call.
bool T_LanguagesView::RunDialog(const char* title, T_LanguageRequester* requester, Owned<T_View> page,
                                PString& name, PString& code, bool closeBeforeReturn) {
  Owned<T_View> dialog = app_->CreateBusyWindow();
  if (!dialog) return false;
  dialog->ShowCancelButton(true);
  dialog->ShowOkButton(true);
  dialog->SetOption(true);
  dialog->SetOwnerView(this);
  dialog->SetTitle(title);
  dialog->SetView(std::move(page));
  // dialog_ is set only while Open runs and does not own the window; the local variable does.
  dialog_ = dialog.get();
  dialog->Open();
  dialog_ = nullptr;
  const bool ok = dialog->WaitOk();
  if (ok) {
    // The fields are read while the dialog still exists, because it holds the page. The name is
    // trimmed here, so callers can test its length without regard to surrounding blanks.
    name = TrimmedString(requester->GetText(0));
    code = requester->GetText(10);
  }
  if (closeBeforeReturn) dialog->Close();
  return ok;
}

// The result may lie in the local buffer, so it is put into a PString before the buffer goes out
// of scope.
PString T_LanguagesView::NameOfId(const char* id) {
  char buffer[kLanguageBufferSize];
  return PString(app_->ID2Language(id, buffer, int32_t(sizeof buffer)));
}

// Asks for a name and code, turns the name into an id, appends the language under that id, and
// then writes the code in a second step. Each check ends the action before the project is changed.
void T_LanguagesView::AddLanguage() {
  Owned<T_View> page = T_LanguageRequester::Create(app_);
  auto* requester = static_cast<T_LanguageRequester*>(page.get());
  requester->SetText("Neue Sprache", 1);
  requester->SetText("Bitte neu anzulegende Sprache eingeben.", 2);
  PString name;
  PString code;
  if (!RunDialog(VEXA_TEXT("Sprache hinzufügen ..."), requester, std::move(page), name, code, true)) return;
  // Confirming an empty or blank name ends the action silently, while a single character gets an
  // error message.
  if (name.IsEmpty()) return;
  if (name.Length() == 1) {
    ShowErrorMessage(app_, VEXA_TEXT("Ungültige Eingabe."));
    return;
  }
  char buffer[kLanguageBufferSize];
  const char* id = app_->Language2ID(name.text(), buffer, int32_t(sizeof buffer));
  // A name the application object cannot turn into an id is no language name.
  if (id != buffer) {
    ShowErrorMessage(app_, VEXA_TEXT("Ungültige Eingabe."));
    return;
  }
  // The check compares ids, not typed names, so two spellings that lead to the same id count as
  // the same language.
  if (app_->HasLanguage(id)) {
    ShowErrorMessage(app_, "Sprache %s existiert bereits.", name.text());
    return;
  }
  Trace_Printf(kTrace, "Append Language: Name=%s\n", name.text());
  if (!AppendLanguage(id)) {
    // The project object is opened only to fetch the text for the last error.
    T_Project project;
    project.OpenFrom(app_);
    ShowErrorMessage(app_, "%s:\n\n%#s", T_Project::ErrorText(project.LastError()), name.text());
    return;
  }
  // The entry is found by its id: the last entry may be another language.
  T_LanguageIterator languages;
  // Opened after the append, so that the search can find the new entry.
  languages.Open(app_, T_LanguageIterator::kModifier);
  if (!languages.IsOpen() || !languages.FindId(id)) return;
  const int32_t value = Str_ToInt(code.text());
  // A negative code is stored as 0.
  languages.WriteLanguageCode(value >= 0 ? value : 0);
}

// Changes the name and code of the selected language. The iterator is positioned on the entry
// before the dialog opens and stays there, so the new values go to that same entry afterwards.
void T_LanguagesView::EditLanguage() {
  const char* selected = list_.SelectedId();
  if (selected == nullptr) return;
  // The id is copied because the selected text belongs to the list's table.
  const PString id(selected);
  T_LanguageIterator languages;
  languages.Open(app_, T_LanguageIterator::kModifier);
  if (!languages.IsOpen() || !languages.FindId(id.text())) return;
  // Kept as the preset of the dialog and as the fallback when the returned code is negative.
  const int32_t stored = languages.ReadLanguageCode();
  Owned<T_View> page = T_LanguageRequester::Create(app_);
  auto* requester = static_cast<T_LanguageRequester*>(page.get());
  requester->SetText("Sprache", 1);
  requester->SetText(VEXA_TEXT("Bearbeiten / Ändern"), 2);
  requester->SetText(languages.LanguageName(true).text(), 0);
  // The requester takes the code as text: a stored 49 is passed as "49" and parsed again on the
  // other side.
  char codeText[16];
  std::snprintf(codeText, sizeof codeText, "%d", int(stored));
  requester->SetText(codeText, 10);
  PString name;
  PString code;
  if (!RunDialog(VEXA_TEXT("Sprachkennung ändern ..."), requester, std::move(page), name, code, false)) return;
  if (name.IsEmpty()) return;
  if (name.Length() == 1) {
    ShowErrorMessage(app_, VEXA_TEXT("Ungültige Eingabe."));
    return;
  }
  const int32_t value = Str_ToInt(code.text());
  languages.WriteLanguageName(name.text());
  // With 49 stored, an answer of -1 writes 49 back, whereas AddLanguage has no earlier code and
  // uses 0.
  languages.WriteLanguageCode(value >= 0 ? value : stored);
  app_->SetModified(true);
}

// The name is looked up before the question, since both the question and the trace line need it.
// Declining leaves the project unchanged.
void T_LanguagesView::RemoveLanguage() {
  const char* selected = list_.SelectedId();
  if (selected == nullptr) return;
  const PString id(selected);
  const PString name = NameOfId(id.text());
  if (!AskConfirm(app_, VEXA_TEXT("Soll die Sprache %s wirklich gelöscht werden?"), name.text())) return;
  Trace_Printf(kTrace, "Remove Language: Name=%s\n", name.text());
  RemoveLanguageById(id.text());
}

bool T_LanguagesView::AppendLanguage(const char* id) {
  PString text;
  text.Format("Erstelle Sprache\n%#s", NameOfId(id).text());
  // The status object lives until the function returns, so it covers the whole append, including
  // the evaluation of its result.
  T_BusyStatus status(app_, nullptr, "Neue Sprache hinzufügen ...", text.text(), false);
  return app_->AppendLanguage(id);
}

void T_LanguagesView::RemoveLanguageById(const char* id) {
  PString text;
  text.Format(VEXA_TEXT("Lösche Sprache\n%#s"), NameOfId(id).text());
  // As in AppendLanguage, the local status object spans the call below it.
  T_BusyStatus status(app_, nullptr, "Sprache entfernen ...", text.text(), false);
  app_->RemoveLanguage(id);
}

// find_dialog.cpp — the find and replace dialog page and its options group.
#include "views/find_dialog.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/application.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/scan.h"
#include "win32/edit.h"
#include "win32/user.h"

namespace {

constexpr char kKeyOptions[] = "p.args";
constexpr char kKeyStateFilter[] = "p.cnd";

// The option word of each box, in the order the option string lists them.
constexpr const char* kWords[] = {"begin", "all", "textpart", "case"};

// A plain substring search, so the order of the words and what separates them don't matter. It
// works because none of the four option words is contained in another; a new word has to keep to
// that.
bool Holds(const char* text, const char* word) { return text != nullptr && std::strstr(text, word) != nullptr; }

void AlignLeft(IDC_GroupGuiInterface& group, IDC_GuiInterface* child) {
  // Replaces all flags of the entry, including a fill set by KeepHeight, so it must be called
  // after KeepHeight where both apply.
  if (IDC_LayoutEntry* entry = group.layout().Find(child)) entry->flags = IDC_ALIGN_LEFT;
}

// A section keeps its height and takes the whole width, so its bar runs across the dialog.
void KeepHeight(IDC_GroupGuiInterface& group, IDC_GuiInterface* child) {
  if (IDC_LayoutEntry* entry = group.layout().Find(child)) {
    entry->weight = 0.0f;
    // Adds to the flags that are there instead of replacing them, unlike AlignLeft.
    entry->flags |= IDC_ALIGN_FILL;
  }
}

// The pattern and its replacement are compared with the translator's text, where a letter that
// Windows-1252 lacks is a protected piece: typed into either field, such a letter becomes the same
// piece that a selection of it in the editor brings along.
void TakeEveryLetter(IDC_Edit& field) {
  // The message needs an existing window, so without a handle the field is left alone. That is why
  // AfterShown calls this and not the constructor.
  if (HWND hwnd = field.GetHwnd()) SendMessageA(hwnd, EM_SETUNICHARS, TRUE, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Options group
// ---------------------------------------------------------------------------------------------

T_FindOptionsDialog::T_FindOptionsDialog(T_Application* app, IDC_GuiInterface* parent)
    : IDC_GroupGuiInterface(parent, true),
      app_(app),
      begin_(this, "vom Projektanfang beginnen", IDC_Callback{&T_FindOptionsDialog::BoxClicked, this},
             IDC_KeyPair{kBoxBegin, nullptr}),
      all_(this, "in allen Dateien", IDC_Callback{&T_FindOptionsDialog::BoxClicked, this},
           IDC_KeyPair{kBoxAll, nullptr}),
      textPart_(this, "nur im aktuellen Text", IDC_Callback{&T_FindOptionsDialog::BoxClicked, this},
                IDC_KeyPair{kBoxTextPart, nullptr}),
      case_(this, VEXA_TEXT("Groß/Kleinschreibung wird unterschieden"),
            IDC_Callback{&T_FindOptionsDialog::BoxClicked, this}, IDC_KeyPair{kBoxCase, nullptr}),
      boxes_{&begin_, &all_, &textPart_, &case_},
      options_("") {
  layout().spacing = 2;
  // The order of boxes_ matters in two places: it matches kWords entry by entry, and a box with
  // number n is found at boxes_[n - 1].
  for (IDC_CheckBox* box : boxes_) AlignLeft(*this, box);
}

T_FindOptionsDialog::~T_FindOptionsDialog() = default;

bool T_FindOptionsDialog::BoxClicked(void* context, const IDC_Event* event) {
  if (event == nullptr) return true;
  auto* self = static_cast<T_FindOptionsDialog*>(context);
  // The source is cast without a check, so this callback may be registered for check boxes and
  // nothing else.
  return self->OnCheck(event->key, static_cast<IDC_CheckBox*>(event->source));
}

// Keeps choices that contradict each other from being ticked together: a search in the current
// text can neither start at the beginning of the project nor cover all files.
bool T_FindOptionsDialog::OnCheck(int32_t box, IDC_CheckBox* source) {
  // The box that sent the event is preferred; without one it is found by its number, and numbers
  // outside 1 to 4 are ignored.
  IDC_CheckBox* changed = source != nullptr ? source : (box >= 1 && box <= 4 ? boxes_[box - 1] : nullptr);
  // Just ticking a box affects the others. Clearing "nur im aktuellen Text" doesn't bring back
  // boxes it had cleared before.
  if (changed == nullptr || !changed->IsChecked()) return true;
  switch (box) {
    case kBoxBegin:
    case kBoxAll:
      // Begin and all may be ticked together, so they clear the text box but not each other. The
      // case box falls to the default branch and combines freely.
      textPart_.SetChecked(false);
      break;
    case kBoxTextPart:
      begin_.SetChecked(false);
      all_.SetChecked(false);
      break;
    default:
      break;
  }
  return true;
}

// Boxes whose word is missing are cleared, so a null or empty text clears all four.
void T_FindOptionsDialog::SetOptionString(const char* text) {
  for (int32_t i = 0; i < 4; ++i) boxes_[i]->SetChecked(Holds(text, kWords[i]));
}

// Builds the text that SetOptionString reads back. With begin and case ticked it is "begin case ",
// with a space after the last word too.
void T_FindOptionsDialog::WriteOptionString() {
  options_ = "";
  for (int32_t i = 0; i < 4; ++i) {
    if (!boxes_[i]->IsChecked()) continue;
    options_.AppendChars(kWords[i]);
    options_.AppendChars(" ");
  }
}

// The text is built afresh from the boxes on each call. The pointer belongs to options_ and is no
// longer valid after the next call.
const char* T_FindOptionsDialog::GetOptionString() {
  WriteOptionString();
  return options_.text();
}

// ---------------------------------------------------------------------------------------------
// Find dialog
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_FindDialog::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_FindDialog>(app));
}

T_FindDialog::T_FindDialog(T_Application* app)
    : group_(this, true),
      app_(app),
      section_(""),
      message_(&group_, nullptr),
      scopeRow_(&group_, false),
      scopeCaption_(&scopeRow_, "Die Suche erfolgt in:"),
      language_(app, &scopeRow_),
      searchSection_(&group_, true),
      searchBar_(&searchSection_, "zu suchender Text/Wort"),
      searchRow_(&searchSection_, false),
      searchCaption_(&searchRow_, "suchen nach"),
      search_(&searchRow_, ""),
      filter_(&group_, "Nur Texte mit folgendem Status beachten"),
      states_(app, &filter_),
      replaceSection_(&group_, true),
      replaceBar_(&replaceSection_, "gefundenen Text durch Text/Wort ersetzen"),
      replaceRow_(&replaceSection_, false),
      replaceCaption_(&replaceRow_, "ersetzen durch"),
      replace_(&replaceRow_, ""),
      optionsSection_(&group_, true),
      optionsBar_(&optionsSection_, "Art und Weise der Suche"),
      options_(app, &optionsSection_),
      filterText_("") {
  group_.layout().spacing = 6;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  font_.Create();
  group_.SetTextAttribute(&font_);
  language_.ApplyFont();
  scopeRow_.layout().spacing = 8;
  searchRow_.layout().spacing = 8;
  replaceRow_.layout().spacing = 8;
  // The two captions share one width so that both fields start in one line.
  searchCaption_.hints().prefWidthChars = 15;
  replaceCaption_.hints().prefWidthChars = 15;
  for (IDC_Edit* field : {&search_, &replace_}) {
    // The width of 40 characters is a preference; together with the unbounded maximum the fields
    // can grow with the dialog.
    field->hints().prefWidthChars = 40;
    field->hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  }
  for (IDC_GroupGuiInterface* row : {&scopeRow_, &searchRow_, &replaceRow_}) {
    for (IDC_LayoutEntry* entry = row->layout().First(); entry != nullptr; entry = row->layout().Next(entry)) {
      // The two input fields keep their weight and so take the spare width of their rows; captions
      // and the language choice stay at their own size.
      if (entry->child != &search_ && entry->child != &replace_) entry->weight = 0.0f;
    }
  }
  AlignLeft(scopeRow_, &language_);
  states_.hints().prefWidthChars = 28;
  AlignLeft(optionsSection_, &options_);
  for (IDC_GuiInterface* child : {static_cast<IDC_GuiInterface*>(&message_), static_cast<IDC_GuiInterface*>(&scopeRow_),
                                  static_cast<IDC_GuiInterface*>(&searchSection_),
                                  static_cast<IDC_GuiInterface*>(&filter_.outer()),
                                  static_cast<IDC_GuiInterface*>(&replaceSection_),
                                  static_cast<IDC_GuiInterface*>(&optionsSection_)}) {
    KeepHeight(group_, child);
  }
  // These two calls undo the fill that the loop above has just set for the scope row and the
  // filter, so they have to follow it.
  AlignLeft(group_, &scopeRow_);
  AlignLeft(group_, &filter_.outer());
  // Untouched is what the filter would test while nothing else was chosen.
  states_.Select(0);
  // While the box is off, GetText(5) returns an empty text and the preselected state has no
  // effect.
  filter_.SetChecked(false);
  group_.ShowChild(&message_, false);
  // The scope row and the replace section stay hidden until SetText supplies a language (3) or a
  // replacement (2). A caller that gives neither gets a plain search dialog.
  group_.ShowChild(&scopeRow_, false);
  group_.ShowChild(&replaceSection_, false);
}

T_FindDialog::~T_FindDialog() = default;

void T_FindDialog::Release() { DefaultAllocator->Delete(this); }

// A child without a layout entry counts as not shown.
bool T_FindDialog::IsShown(IDC_GuiInterface* child) {
  const IDC_LayoutEntry* entry = group_.layout().Find(child);
  return entry != nullptr && entry->visible;
}

// Index 0 is the message, 1 the search text, 2 the replacement, 3 the language, 4 the options and
// 5 the state filter. Setting 2 or 3 also reveals the part of the dialog that belongs to it.
void T_FindDialog::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      message_.SetText(text);
      return;
    case 1:
      search_.SetText(text != nullptr ? text : "");
      return;
    case 2:
      replace_.SetText(text != nullptr ? text : "");
      // Even a null or empty replacement opens the section: passing index 2 at all is what makes
      // this a replace dialog.
      group_.ShowChild(&replaceSection_, true);
      return;
    case 3:
      language_.SetLanguage(text);
      group_.ShowChild(&scopeRow_, true);
      return;
    case 4:
      options_.SetOptionString(text);
      return;
    case 5:
      // An empty text switches the filter off but leaves the chosen state in the list as it was.
      if (text == nullptr || text[0] == '\0') {
        filter_.SetChecked(false);
        return;
      }
      filter_.SetChecked(true);
      // The text is the state as a decimal number: "2" ticks the filter and selects state 2.
      // GetText(5) writes the same form.
      states_.Select(Str_ToInt(text));
      return;
    default:
      return;
  }
}

// Unknown indexes, and also 0 and 3, give an empty text, so callers never get null from the
// search, replacement or default cases.
const char* T_FindDialog::GetText(int32_t index) {
  switch (index) {
    case 1: {
      const char* text = search_.GetText();
      return text != nullptr ? text : "";
    }
    case 2: {
      const char* text = replace_.GetText();
      return text != nullptr ? text : "";
    }
    case 4:
      return options_.GetOptionString();
    case 5: {
      // An empty text stands for a filter that is off, just as SetText(…, 5) reads it.
      if (!filter_.IsChecked()) return "";
      char number[16];
      std::snprintf(number, sizeof number, "%d", int(states_.Selected()));
      // The number is copied into a member because the local buffer is gone once the method
      // returns. Sixteen bytes are enough, as a 32-bit number needs at most 11 characters and the
      // terminator.
      filterText_ = number;
      return filterText_.text();
    }
    default:
      return "";
  }
}

void T_FindDialog::OnShow() { LoadSettings(); }

void T_FindDialog::OnHide() { SaveSettings(); }

// The value of this view is the name of its settings section. It must be set before OnShow, or
// LoadSettings finds no section and reads nothing.
void T_FindDialog::SetValue(const char* text) { SetSection(text); }

void T_FindDialog::SetSection(const char* section) {
  // Null and empty both mean that nothing is to be remembered; LoadSettings and SaveSettings then
  // return at once.
  hasSection_ = section != nullptr && section[0] != '\0';
  section_ = hasSection_ ? section : "";
}

void T_FindDialog::LoadSettings() {
  if (!hasSection_) return;
  // The buffer lives on the heap: a stored value may fill all of it.
  const std::unique_ptr<char[]> text(new char[kSettingSize]);
  // A setting that can't be read leaves its controls unchanged. The two settings are independent,
  // so one may be missing while the other is applied.
  if (app_->ReadSetting(section_.text(), kKeyOptions, text.get(), kSettingSize, nullptr, kScopeBoth)) {
    SetText(text.get(), 4);
  }
  if (app_->ReadSetting(section_.text(), kKeyStateFilter, text.get(), kSettingSize, nullptr, kScopeBoth)) {
    // Goes through SetText so that a stored empty text switches the filter off by the same rule as
    // one set by a caller.
    SetText(text.get(), 5);
  }
}

void T_FindDialog::SaveSettings() {
  if (!hasSection_) return;
  // Both texts are copied first: the second GetText may reuse the first one's storage.
  const PString options(GetText(4));
  const PString filter(GetText(5));
  app_->WriteSetting(section_.text(), kKeyOptions, options.text(), kScopeBoth);
  // The filter is written even when it is off and its text empty; otherwise an older stored state
  // would come back the next time.
  app_->WriteSetting(section_.text(), kKeyStateFilter, filter.text(), kScopeBoth);
}

void T_FindDialog::FocusInput() { search_.SetFocus(true); }

void T_FindDialog::AfterShown(bool shown) {
  // Hiding needs no work here, as OnHide has its own job of saving the settings.
  if (!shown) return;
  TakeEveryLetter(search_);
  TakeEveryLetter(replace_);
  // The focus goes to the search field, so the user can type at once.
  FocusInput();
}

// text_states.cpp — the state list, the type indicator and the attribute page.
#include "views/text_states.h"

#include <cstring>

#include "app/application.h"
#include "app/ui_resources.h"
#include "base/allocator.h"
#include "workflows/texter.h"

// Looks up text states and type images in fixed mappings and builds three pieces of user interface
// on them: a state drop-down, a type label and an attribute page. The drop-down fills itself from
// the same state table that the lookup searches, so a state added there reaches both. The
// attribute page exchanges its data as option texts: one call sets boxes and visibility from
// words, another turns the boxes back into words. The state lookup returns a pointer into the
// table, or null for a state that has no entry, so its result needs a test before use.
const T_TextStateInfo* TextStateInfo(int32_t state) {
  for (const T_TextStateInfo& info : kTextStates) {
    if (info.state == state) return &info;
  }
  return nullptr;
}

// Types outside 3 to 8 all share image 11; type 6, for example, gives image 8. The result is an
// index for the small images, as used by ShowImage.
int32_t TextTypeImage(int32_t type) {
  switch (type) {
    case 3: return 12;
    case 4: return 13;
    case 5: return 14;
    case 6: return 8;
    case 7: return 9;
    case 8: return 56;
    default: return 11;
  }
}

// ---------------------------------------------------------------------------------------------
// State list
// ---------------------------------------------------------------------------------------------

T_StateCombo::T_StateCombo(T_Application* app, IDC_GuiInterface* parent) : IDC_ComboBox(parent), app_(app) {
  Setup();
}

T_StateCombo::T_StateCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select)
    : IDC_ComboBox(parent, select), app_(app) {
  Setup();
}

void T_StateCombo::Setup() {
  kind = IDC_COMBO_DROPDOWNLIST;
  painter = &IDC_DefaultPainter;
  rows = 20;
  T_UiResources* images = GetUiResources();
  for (const T_TextStateInfo& info : kTextStates) {
    // The state itself becomes the item's key, which lets Select and Selected work with states
    // instead of list positions.
    AddItemWithImage(info.text, IDC_KeyPair{info.state, nullptr}, images->Small(info.image));
  }
}

void T_StateCombo::Select(int32_t state) { SelectKey(IDC_KeyPair{state, nullptr}); }

// No selection and a negative key both yield 0, so a caller cannot tell them apart from a selected
// state 0.
int32_t T_StateCombo::Selected() {
  const IDC_Selection* selection = GetSelection();
  return selection != nullptr && selection->key >= 0 ? selection->key : 0;
}

// ---------------------------------------------------------------------------------------------
// Type indicator
// ---------------------------------------------------------------------------------------------

T_TextTypeLabel::T_TextTypeLabel(T_Application* app, IDC_GuiInterface* parent) : IDC_Label(parent, nullptr), app_(app) {
  holder.painter = &IDC_DefaultPainter;
  holder.gap = 8;
}

void T_TextTypeLabel::ShowImage(int32_t small) {
  holder.image = GetUiResources()->Small(small);
  // The image is written straight into a field of the holder, so the redraw has to be requested
  // here.
  Invalidate(true);
}

void T_TextTypeLabel::SetType(int32_t type) {
  type_ = type;
  ShowImage(TextTypeImage(type));
  SetText(T_Texter::TypeName(type));
}

// Only the display changes: type_ keeps the value of the last SetType.
void T_TextTypeLabel::SetEmpty() {
  ShowImage(2);
  SetText("");
}

// ---------------------------------------------------------------------------------------------
// Attribute page
// ---------------------------------------------------------------------------------------------

bool HasOptionWord(const char* text, const char* word) {
  if (text == nullptr || word == nullptr || word[0] == '\0') return false;
  const size_t length = std::strlen(word);
  // Resuming one character after a rejected hit still finds a later whole word, as in "view_hide
  // hide".
  for (const char* at = std::strstr(text, word); at != nullptr; at = std::strstr(at + 1, word)) {
    const bool startsWord = at == text || at[-1] == ' ';
    const bool endsWord = at[length] == '\0' || at[length] == ' ';
    if (startsWord && endsWord) return true;
  }
  return false;
}

Owned<T_View> T_AttributeRequester::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_AttributeRequester>(app));
}

// Members are built in the order the class declares them, not in the order of this list, so a
// group must be declared before the children that receive its address.
T_AttributeRequester::T_AttributeRequester(T_Application* app)
    : group_(true),
      app_(app),
      message_(&group_, nullptr),
      hideGroup_(&group_, true),
      hideBar_(&hideGroup_, "Attribute der Datei"),
      hideBox_(&hideGroup_, VEXA_TEXT("Verbergen (nicht veränderbar)")),
      publishGroup_(&group_, true),
      publishBar_(&publishGroup_, "Attribute der Sprache"),
      publishBox_(&publishGroup_, "Publizieren (schreibbar)") {
  group_.layout().spacing = 6;
  font_.Create();
  group_.SetTextAttribute(&font_);
  if (IDC_LayoutEntry* entry = hideGroup_.layout().Find(&hideBox_)) entry->flags = IDC_ALIGN_LEFT;
  if (IDC_LayoutEntry* entry = publishGroup_.layout().Find(&publishBox_)) entry->flags = IDC_ALIGN_LEFT;
  // All parts start hidden; SetText brings up those it gets content for.
  group_.ShowChild(&message_, false);
  group_.ShowChild(&hideGroup_, false);
  group_.ShowChild(&publishGroup_, false);
}

T_AttributeRequester::~T_AttributeRequester() = default;

// The object came from DefaultAllocator in Create and must go back to it; it may not be used after
// this call.
void T_AttributeRequester::Release() { DefaultAllocator->Delete(this); }

void T_AttributeRequester::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      message_.SetText(text);
      group_.ShowChild(&message_, true);
      return;
    case 1:
      kept_ = text;
      return;
    case 2:
      // Checked state and visibility come from separate words. "publish view_publish" shows the
      // publish group with its box checked and hides the other group; a null text clears both
      // boxes and hides both groups.
      publishBox_.SetChecked(HasOptionWord(text, "publish"));
      hideBox_.SetChecked(HasOptionWord(text, "hide"));
      group_.ShowChild(&publishGroup_, HasOptionWord(text, "view_publish"));
      group_.ShowChild(&hideGroup_, HasOptionWord(text, "view_hide"));
      return;
    default:
      return;
  }
}

// The text is kept in options_, so the returned pointer holds only until the next call with index
// 2. A checked box is reported even while its group is hidden, and the "view_" words are not
// returned.
const char* T_AttributeRequester::GetText(int32_t index) {
  if (index != 2) return "";
  options_ = "";
  if (publishBox_.IsChecked()) options_.AppendChars("publish ");
  if (hideBox_.IsChecked()) options_.AppendChars("hide ");
  return options_.text() != nullptr ? options_.text() : "";
}

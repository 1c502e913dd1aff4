// text_states.h — what the project keeps per text part and per file, shown and edited: the state
// list of a text part, the type indicator of a text part and the attribute page of a file.
//
// A text part's state in a language is 0 untouched, 1 done, 2 in work, 3 speculative or 4
// imported; the state list offers them in the order of work (0, 2, 3, 4, 1). The attribute page is
// the content of the file properties dialog: the file's hide attribute and its publish attribute
// in a language, exchanged as option words ("publish ", "hide "; "view_publish" and "view_hide"
// show the two groups).
#ifndef VEXA_VIEWS_TEXT_STATES_H
#define VEXA_VIEWS_TEXT_STATES_H

#include <cstdint>

#include "app/text.h"
#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/combobox.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;
struct IDC_ImageRef;

/// One text state as the program shows it.
struct T_TextStateInfo {
  int32_t state;
  const char* text;       ///< the state list's text
  int32_t image;          ///< small image of the UI resource set
  const char* shortText;  ///< the overview's short text; null when the state has none
};
/// The five states in the state list's order.
inline constexpr T_TextStateInfo kTextStates[] = {
    {0, "wurde noch nicht bearbeitet", 2, VEXA_TEXT("unberührt")},
    {2, "noch in Bearbeitung", 6, "in Bearbeitung"},
    {3, "spekulativer Zustand", 3, nullptr},
    {4, "wurde importiert", 5, nullptr},
    {1, "komplett fertig", 4, "fertig"},
};
/// The entry of a state; null for a state the program does not know.
const T_TextStateInfo* TextStateInfo(int32_t state);
/// The small image number of a text type (11 for the types without one of their own).
int32_t TextTypeImage(int32_t type);

/// The state list: a drop-down of the five states with their images.
class T_StateCombo : public IDC_ComboBox {
 public:
  T_StateCombo(T_Application* app, IDC_GuiInterface* parent);
  T_StateCombo(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select);

  /// Selects the entry of the state; an unknown state changes nothing.
  void Select(int32_t state);
  /// The state of the selected entry; 0 when nothing is selected.
  int32_t Selected();

 private:
  void Setup();

  T_Application* app_;
};

/// The type indicator: the current text part's type by image and name.
class T_TextTypeLabel : public IDC_Label {
 public:
  T_TextTypeLabel(T_Application* app, IDC_GuiInterface* parent);

  /// Keeps the type and shows its image and name (no name for types without one).
  void SetType(int32_t type);
  /// No text and the image of an untouched part.
  void SetEmpty();
  int32_t type() const { return type_; }

 private:
  void ShowImage(int32_t small);

  T_Application* app_;
  int32_t type_ = 0;
};

/// The attribute page of the file properties dialog.
class T_AttributeRequester : public T_View {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_AttributeRequester(T_Application* app);
  ~T_AttributeRequester() override;

  void Release() override;
  /// 0 the message (shown from then on), 1 a kept text, 2 option words; others nothing.
  void SetText(const char* text, int32_t index) override;
  /// 2 the option text of the two boxes; every other index the empty text.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }

  IDC_Label& message() { return message_; }
  IDC_CheckBox& hideBox() { return hideBox_; }
  IDC_CheckBox& publishBox() { return publishBox_; }
  IDC_GroupGuiInterface& hideGroup() { return hideGroup_; }
  IDC_GroupGuiInterface& publishGroup() { return publishGroup_; }
  const char* keptText() const { return kept_.text(); }

 private:
  IDC_GroupGuiInterface group_;
  T_Application* app_;
  PString kept_;
  IDC_Font font_;
  IDC_Label message_;
  IDC_GroupGuiInterface hideGroup_;
  IDC_Bar hideBar_;
  IDC_CheckBox hideBox_;
  IDC_GroupGuiInterface publishGroup_;
  IDC_Bar publishBar_;
  IDC_CheckBox publishBox_;
  PString options_;
};

/// Whether word stands in text as a whole word: at the start or after a blank, and followed by
/// the end or a blank.
bool HasOptionWord(const char* text, const char* word);

#endif  // VEXA_VIEWS_TEXT_STATES_H

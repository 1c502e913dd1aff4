// languages_view.h — the languages page: the project's original language and its destination
// languages, with dialogs to add, edit and remove a destination language.
//
// A language has an id (the key of its texts in every page, made by the application object from
// the name given when it was added, never changed), a display name and a language code. The view
// collects and checks the user's input; the application object and the language client do the
// work on the project. The original language is never listed, so it can be neither edited nor
// removed here.
#ifndef VEXA_VIEWS_LANGUAGES_VIEW_H
#define VEXA_VIEWS_LANGUAGES_VIEW_H

#include <cstdint>

#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "views/language_code_page.h"
#include "workflows/languages.h"

class T_Application;

/// The text without leading and trailing white space (tab, line feed, vertical tab, form feed,
/// carriage return, blank and the no-break space 0xA0); null gives the empty text.
PString TrimmedString(const char* text);

/// A language's name with its flag, in a heavy font.
class T_LanguageLabel : public IDC_Label {
 public:
  T_LanguageLabel(T_Application* app, IDC_GuiInterface* parent);

  /// Shows the language of the id (null: the original language) with its flag; a language the
  /// project does not have leaves the label as it was.
  void SetLanguage(const char* id);
  /// Shows the application object's name and flag of a language code.
  void SetLanguageCode(int32_t code);
  void ApplyFont();

 private:
  void ShowImage(const IDC_ImageRef* image);

  T_Application* app_;
  IDC_Font font_;
};

/// The project's languages with their flags; an item's key is its record's index in the table.
class T_LanguageList : public IDC_ListBox {
 public:
  T_LanguageList(T_Application* app, IDC_GuiInterface* parent, IDC_Callback select);

  /// Reads the languages again and lists them (without the original when it is left out).
  void Fill();
  /// Selects the language of the id when the table has it.
  void SelectId(const char* id);
  /// The id of the selected language; null when none is selected.
  const char* SelectedId();

  void set_leaveOriginalOut(bool leaveOut) { leaveOriginalOut_ = leaveOut; }
  const T_LanguageTable& table() const { return table_; }

 private:
  T_Application* app_;
  T_LanguageTable table_;
  bool leaveOriginalOut_ = false;
};

/// The page of the add and edit dialogs: a prompt over the name-and-code row. Texts: 0 the name
/// field (read back as typed), 1 the heading, 2 the prompt (both read back empty), 10 the code
/// ("%d" of the chosen code; setting it chooses that code's entry).
class T_LanguageRequester : public T_View, protected T_ShowListener {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_LanguageRequester(T_Application* app);
  ~T_LanguageRequester() override;

  void Release() override;
  void SetText(const char* text, int32_t index) override;
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Gives the name field the keyboard focus.
  void FocusInput();

  T_LanguageCodePage& codePage() { return page_; }

 protected:
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

 private:
  T_ViewGroup group_;
  IDC_Font font_;
  IDC_Label prompt_;
  T_LanguageCodePage page_;
  T_Application* app_;
  char codeText_[16] = {};
  int32_t presetCode_ = 0;
  int32_t presetChoices_ = 0;
  bool presetKept_ = false;
};

/// The view of the languages page.
class T_LanguagesView : public T_View, protected T_ShowListener {
 public:
  static Owned<T_View> Create(T_Application* app);
  explicit T_LanguagesView(T_Application* app);
  ~T_LanguagesView() override;

  void Release() override;
  /// Ignored; the view shows the project as it is.
  void SetText(const char*, int32_t) override {}
  const char* GetText(int32_t) override { return nullptr; }
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Shows the original language, lists the others again and updates the buttons.
  void Refresh() override;

  /// Edit and remove are enabled exactly while a language is selected.
  void UpdateButtons();
  /// 1 add; 2 edit and 3 remove, only while a language is selected; then the list is filled
  /// again.
  void OnButton(int32_t key);
  /// An activation edits the language; every event updates the buttons.
  void OnListEvent(const IDC_Event* event);
  void AddLanguage();
  void EditLanguage();
  void RemoveLanguage();
  /// The project changes, each under a busy status.
  bool AppendLanguage(const char* id);
  void RemoveLanguageById(const char* id);

  /// The dialog window while an add or edit dialog waits for the user; null otherwise.
  T_View* OpenDialog() const { return dialog_; }
  T_LanguageLabel& originalLabel() { return original_; }
  T_LanguageList& list() { return list_; }
  IDC_TextButton& addButton() { return add_; }
  IDC_TextButton& editButton() { return edit_; }
  IDC_TextButton& removeButton() { return remove_; }

 protected:
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

 private:
  static bool ButtonPressed(void* context, const IDC_Event* event);
  static bool ListChanged(void* context, const IDC_Event* event);
  /// Runs the dialog with the requester as content; true when the user answered OK. The name and
  /// code texts are read before the dialog goes.
  bool RunDialog(const char* title, T_LanguageRequester* requester, Owned<T_View> page, PString& name,
                 PString& code, bool closeBeforeReturn);
  /// The name as its id would be made, for the messages (128 bytes).
  PString NameOfId(const char* id);

  T_ViewGroup group_;
  T_Application* app_;
  IDC_Font font_;
  IDC_TitleLabel title_;
  IDC_GroupGuiInterface row_;
  IDC_GroupGuiInterface left_;
  IDC_GroupGuiInterface originalRow_;
  IDC_Label originalCaption_;
  T_LanguageLabel original_;
  T_LanguageList list_;
  IDC_GroupGuiInterface right_;
  IDC_TextButton add_;
  IDC_TextButton edit_;
  IDC_TextButton remove_;
  T_View* dialog_ = nullptr;
};

#endif  // VEXA_VIEWS_LANGUAGES_VIEW_H

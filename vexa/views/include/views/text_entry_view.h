// text_entry_view.h — the view of the text entry page, where the project is translated text part
// by text part, and its file list.
//
// The view shows the current text part of the current file in a source language (read-only) and
// a target language (editable), with the part's state and type and its place in the project. It
// moves with buttons, commands and typed positions, stores the edited target text and the chosen
// state before every move that keeps edits, and keeps the owner window's commands enabled from a
// 0.1 s timer of the window's timer scheduler. The timer and every menu may run while a command
// of the view is still under way (a busy window's loop pumps the timers) and after the view
// began to go away: the command states then stay as they are.
//
// Exchanged texts (SetText, GetText): 0 the source language id, 1 the target language id (the
// source language's without a destination language), 2 the current file path, 3 the current
// part index counted from 0 (or the typed navigation syntax when set).
//
// View command numbers (OnCommand): 1 previous part, 2 next part, 3 first, 4 last, 5 previous
// file, 6 next file, 7 nothing, 8 copy the source text, 9 swap with the previous text, 10 clear
// the target text, 11-13 preview in the target, source or active editor's language, 14 layout
// toggle, 15-19 cut, copy, paste, select all, select none in the active editor, 20 choose a file
// by number, 21 choose a part by number, 22 find, 23 find next, 24 replace, 25 copy to identical
// texts, 26 speculative search.
#ifndef VEXA_VIEWS_TEXT_ENTRY_VIEW_H
#define VEXA_VIEWS_TEXT_ENTRY_VIEW_H

#include <cstdint>

#include "app/project_client.h"
#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/bar.h"
#include "gui/button.h"
#include "gui/combobox.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "gui/timer.h"
#include "symstream/sym_block.h"
#include "views/text_edit_box.h"
#include "views/text_states.h"
#include "workflows/text_cursor.h"
#include "workflows/text_search.h"

class T_Application;

/// The file list: the paths of the project's files in project order, each keyed by its index.
class T_FileCombo : public IDC_ComboBox {
 public:
  /// Fills the list at once; with hideFilter on, hidden files are not listed.
  T_FileCombo(T_Application* app, IDC_GuiInterface* parent, bool hideFilter);

  /// Reads the file list again; disabled with the single entry "keine Dateien aktivierbar" when
  /// no file is listed.
  void Fill();
  /// The file index of the selected entry; -1 when none.
  int32_t SelectedIndex();
  /// Selects the entry of the file index.
  void Select(int32_t index);
  /// Selects the entry whose path equals the text exactly, else the first entry.
  void SelectByName(const char* path);

 private:
  T_Application* app_;
  T_ProjectFiles files_;
  char path_[2048] = {};
  bool hideFilter_;
};

/// A place in the project: file index and part index.
struct T_TextPosition {
  int32_t file = 0;
  int32_t part = 0;
};

class T_TextEntryView : public T_View, protected T_ShowListener {
 public:
  /// The application object's factory.
  static Owned<T_View> Create(T_Application* app);
  explicit T_TextEntryView(T_Application* app);
  /// The texts first, then the members in reverse order; the timer stops before anything goes.
  ~T_TextEntryView() override;

  // The view interface.
  void Release() override;
  void SetText(const char* text, int32_t index) override;
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  void SetOwner(T_View* view) override { owner_ = view; }
  /// Stores the pending edit.
  void Refresh() override { EditText(); }
  /// A command of the owner window's table (7 to 10, 12 to 22); false for the others.
  bool OnCommand(int32_t id) override { return OnMenuCommand(id); }
  /// Shows the owner's tool panels, loads file and part and starts the refresh timer.
  void OnShow() override;

  // Display.
  void ShowPartCounter();
  void ShowFileInfo();
  void ShowSourceText();
  void ShowTargetText();
  /// Shows or hides the source (target) editor box; a disabled panel stays hidden.
  void ShowSourcePanel(bool show);
  void ShowTargetPanel(bool show);
  /// Stores the target text and state of the current part when they changed. A refused text
  /// stores nothing, its state neither: both stay in the editor and the list for the next try.
  void EditText();
  /// The flags, buttons and owner commands from the editors' states.
  void UpdateCommandStates();
  void RefreshIfPending();

  // Moves.
  void PrevPart();
  void NextPart();
  void GoToFirst();
  void GoToLast();
  void PrevFile();
  void NextFile();
  /// A part index (decimal, "0x" hexadecimal, leading 0 octal) or a movement text (">", "<",
  /// ">>", "<<", "|<", ">|"; "*" does nothing).
  void GoTo(const char* text);
  void GoToFile(int32_t index);
  void GoToPart(int32_t index);
  void SelectFileByName(const char* path);
  bool GoToPosition(const T_TextPosition& position);

  // Text operations.
  void CopySourceText();
  void ClearTargetText();
  /// "Rückgängig": the target editor's latest edit taken back, one edit per call; with Shift held
  /// the latest undone edit made again. A beep when there is none.
  void SwapPreviousText();

  // Layout.
  void SetLayout(bool row);
  bool ReadLayoutSetting();
  void WriteLayoutSetting(bool row);

  // Language callbacks.
  void OnSourceLanguageChanged();
  void OnTargetLanguageChanged();

  // Commands and menus.
  /// Runs a view command of the view (1 to 26; others nothing), then its RefreshIfPending;
  /// always true.
  static bool OnCommand(T_TextEntryView* view, int32_t number);
  /// Maps a command of the owner window's table to a view command.
  bool OnMenuCommand(int32_t id);
  void SourceContextMenu();
  void TargetContextMenu();
  /// The number requesters; true when confirmed.
  bool ChooseFile();
  bool ChooseTextPart();
  /// Writes the current file in the language (null: the source editor's) below the preview
  /// folder and shows it.
  void PreviewText(const char* languageId);

  // Search and replace.
  /// The find command: asks for the pattern, then finds.
  void FindCommand();
  /// Finds the next match from the search state and shows it; true when one is shown.
  bool FindText(bool fresh);
  /// The replace command.
  void FindAndReplace();
  /// The find dialog for a pattern; true on OK.
  bool AskFind(const char* text, const char* languageId);
  /// The find dialog with the replace section; true on OK (the replacement is kept).
  bool FindAndReplaceWord(const char* text, const char* replacement, const char* languageId);
  /// Attaches the search at the view's position and finds from there.
  void FindFromHere();
  /// Copies the current translation to every part with the same original text; true when the
  /// run ended normally. An untranslated current part gives its text to untranslated parts only,
  /// never to one the translator has worked on. The result shows the matches written and how
  /// many parts that changed; nothing written beeps.
  bool ReplaceIdenticalTexts();
  /// Finds a translation for the current part among parts with the same original text; true
  /// when one was stored.
  bool SpeculativeSearch();

  // What the commands and the tests reach.
  T_Application* app() const { return app_; }
  T_View* owner() const { return owner_; }
  T_TextCursor& cursor() { return cursor_; }
  T_TextSearch& search() { return search_; }
  T_TextEditBox& sourceBox() { return sourceBox_; }
  T_TextEditBox& targetBox() { return targetBox_; }
  T_FileCombo& fileList() { return fileList_; }
  T_StateCombo& stateList() { return stateList_; }
  T_TextTypeLabel& typeLabel() { return typeLabel_; }
  IDC_Label& messageLabel() { return message_; }
  IDC_TextButton& fileNumberButton() { return fileNumber_; }
  IDC_TextButton& partNumberButton() { return partNumber_; }
  IDC_Label& fileCountLabel() { return fileCount_; }
  IDC_Label& partCountLabel() { return partCount_; }
  IDC_CheckBox& layoutBox() { return layoutBox_; }
  IDC_GroupGuiInterface& editorsGroup() { return editors_; }
  IDC_GroupGuiInterface& partRow() { return partRow_; }
  IDC_GroupGuiInterface& textButtons() { return textButtons_; }
  IDC_TextButton& copyButton() { return copyButton_; }
  IDC_TextButton& distributeButton() { return distributeButton_; }
  IDC_TextButton& findMatchButton() { return findMatchButton_; }
  IDC_TextButton& firstButton() { return firstButton_; }
  IDC_TextButton& prevFileButton() { return prevFileButton_; }
  IDC_TextButton& prevPartButton() { return prevPartButton_; }
  IDC_TextButton& nextPartButton() { return nextPartButton_; }
  IDC_TextButton& nextFileButton() { return nextFileButton_; }
  IDC_TextButton& lastButton() { return lastButton_; }
  const parser_sym_ns::T_SymBlockBase* storedText() const { return storedText_.get(); }
  const char* filePath() const { return filePath_.text(); }
  bool timerRunning() const { return refreshTimer_.get() != nullptr; }
  /// The number requester's frame while it waits for the user; null otherwise.
  T_View* OpenDialog() const { return dialog_; }

  // The view's flags (those of the last UpdateCommandStates run).
  bool refreshPending = false;
  bool noDestination = false;
  bool sourcePanelEnabled = true;
  bool targetPanelEnabled = true;
  bool targetDiffersFromSource = false;
  bool targetDiffersFromPrevious = false;
  bool destinationPresent = false;
  bool notAtStart = false;
  bool notAtEnd = false;
  bool notFirstFile = false;
  bool notLastFile = false;
  bool canSelectAll = false;
  bool canSelectNone = false;
  /// 0 none, 1 the source editor, 2 the target editor.
  int8_t activeEditor = 0;
  /// The editor the last search ran in; same coding.
  int8_t searchEditor = 0;
  /// 0 none, 1 a solution was stored, -1 nothing more to find; every move resets it.
  int8_t speculationState = 0;
  /// Where the last speculative solution was found.
  T_TextPosition speculationPosition;
  /// The replacement text of the replace command.
  PString replacementText;

 protected:
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

 private:
  static bool TimerTick(void* context, const IDC_Event* event);
  static bool FileChosen(void* context, const IDC_Event* event);
  static bool LanguageChosen(void* context, const IDC_Event* event);
  static bool ContextMenuAsked(void* context, const IDC_Event* event);
  static bool ViewCommand(void* context, const IDC_Event* event);
  // The phases of the construction, in their order.
  /// The cursor and the search on the project (hidden files left out), the boxes' first states.
  void AttachProject();
  /// The view's font and the message line's heavy one.
  void SetupFonts();
  /// Spacing, margins and weights of the rows: only the editors and the long fields grow.
  void ArrangeRows();
  /// The file list's and the boxes' callbacks; the source editor read-only.
  void ConnectCallbacks();
  /// Tool tips and images of the buttons.
  void SetupButtonLooks();
  void SetupCommandButtons();
  /// The editor of the coding (1 source, 2 target); null for 0.
  IDC_TextEditor* EditorOf(int32_t box);
  /// The end of a move: file and part shown again, speculation state 0.
  void AfterMove();
  /// The number requester of the choosers; the chosen number, 0 for an empty answer, -1 when
  /// cancelled.
  bool AskNumber(const char* title, const char* message, int32_t count, int32_t* chosen);
  void StartTimer();

  // Set first in the destructor: a tick or callback that still arrives changes nothing.
  bool closing_ = false;
  IDC_CallbackTimerTarget refreshTarget_;
  IDC_TimerItemRef refreshTimer_;
  T_TextCursor cursor_;
  T_TextSearch search_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  IDC_Font font_;
  IDC_Font messageFont_;
  T_ViewGroup group_;
  IDC_TitleLabel title_;
  IDC_GroupGuiInterface fileRow_;
  IDC_Label fileLabel_;
  IDC_TextButton fileNumber_;
  IDC_Label fileCount_;
  T_FileCombo fileList_;
  IDC_GroupGuiInterface partRow_;
  IDC_Label partLabel_;
  IDC_TextButton partNumber_;
  IDC_Label partCount_;
  T_TextTypeLabel typeLabel_;
  IDC_Bar partBar_;
  IDC_CheckBox layoutBox_;
  IDC_GroupGuiInterface editors_;
  T_TextEditBox sourceBox_;
  IDC_Label message_;
  T_TextEditBox targetBox_;
  IDC_GroupGuiInterface bottomRow_;
  T_StateCombo stateList_;
  IDC_Bar bottomBar1_;
  IDC_GroupGuiInterface textButtons_;
  IDC_TextButton copyButton_;
  IDC_TextButton distributeButton_;
  IDC_TextButton findMatchButton_;
  IDC_Bar bottomBar2_;
  IDC_GroupGuiInterface navigation_;
  IDC_TextButton firstButton_;
  IDC_TextButton prevFileButton_;
  IDC_TextButton prevPartButton_;
  IDC_TextButton nextPartButton_;
  IDC_TextButton nextFileButton_;
  IDC_TextButton lastButton_;
  parser_sym_ns::T_SymBlockPtr storedText_;
  PString filePath_;
  char scratch_[4096] = {};
  char partText_[16] = {};  // GetText(3): the part index as text, valid until the next such call
  bool sourceShown_ = false;
  bool targetShown_ = false;
  T_View* dialog_ = nullptr;
};

#endif  // VEXA_VIEWS_TEXT_ENTRY_VIEW_H

// overview_view.h — T_OverviewView, the view of the overview page: a title, a chooser of the view
// mode, the file list (T_FileView) in the layout of the mode and a summary under it.
//
// Every count comes from one pass over the project's files through the texter engine, kept in a
// T_ProjectStatistics; the words, characters and buttons of the original texts come from a second
// pass the first time the original statistics are shown. From the list the user opens a file for
// text entry (activation ends the owner's wait with OK; text 0 is then the file's path), previews
// a file in the original language, sets the state of all text parts of a file in the shown
// language and edits the file's publish and hide attributes.
//
// View modes: 1 the overall view, 2 the statistics of the original texts, 3 + k the language of
// record k of the project's language table (k from 1 to 19 have a chooser entry; 3 itself, the
// original language as a language, is taken only from the stored setting). The mode is kept as
// "viewmode" of section "overview" (scope 3), stored whenever the view is hidden.
//
// A record keeps its project file index: the row key, the selection, the preview, the set-state
// and the properties name files by it, so a file without text parts, which gets no record, moves
// nothing. Language blocks stop at block 23.
//
// While shown, a 0.1-second timer of the window's scheduler keeps the owner's command "im Browser
// anzeigen" enabled exactly while a row is selected; it runs from every message loop, the progress
// windows' included, so it touches nothing but the selection and stops before the view goes.
#ifndef VEXA_VIEWS_OVERVIEW_VIEW_H
#define VEXA_VIEWS_OVERVIEW_VIEW_H

#include <cstdint>
#include <memory>

#include "app/project_client.h"
#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/combobox.h"
#include "gui/draw.h"
#include "gui/label.h"
#include "gui/timer.h"
#include "symstream/sym_forward.h"
#include "views/file_view.h"
#include "views/project_statistics.h"
#include "workflows/languages.h"

class T_Application;

class T_OverviewView : public T_View, protected T_ShowListener {
 public:
  static constexpr int32_t kModeOverall = 1;
  static constexpr int32_t kModeOriginal = 2;
  /// Mode of language record 0; record k has mode kModeLanguage + k.
  static constexpr int32_t kModeLanguage = 3;
  static constexpr int32_t kLastLanguageMode = 22;
  /// Language records that get a chooser entry.
  static constexpr int32_t kChooserLanguages = 19;
  /// Commands of the context menu.
  static constexpr int32_t kCommandEdit = 1;
  static constexpr int32_t kCommandPreview = 2;
  static constexpr int32_t kCommandUntouched = 3;
  static constexpr int32_t kCommandInWork = 4;
  static constexpr int32_t kCommandDone = 5;
  static constexpr int32_t kCommandProperties = 6;

  static Owned<T_View> Create(T_Application* app);
  explicit T_OverviewView(T_Application* app);
  /// Stops the timer first, so no tick reaches a view that is going.
  ~T_OverviewView() override;

  void Release() override;
  /// Ignored.
  void SetText(const char*, int32_t) override {}
  /// 0: the path of the file chosen for text entry (null while none was chosen); others null.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// The host shows the view: the stored column widths of the current layout.
  void OnShow() override;
  /// The host hides the view: the column widths are stored.
  void OnHide() override;
  void SetOwner(T_View* view) override { owner_ = view; }
  /// 13 ("im Browser anzeigen") previews the selected file and is handled; others are not.
  bool OnCommand(int32_t id) override;

  void LoadColumnWidths();
  void SaveColumnWidths();

  /// The group was shown: languages and files read again, the chooser filled, the first pass,
  /// the stored mode, the owner's browser panel and the timer.
  void LoadAndShow();
  /// The first pass: a record per file that has text parts, under a progress window; a break
  /// keeps what was counted.
  void CollectData();
  /// Counts the current file of the file list (project file index fileIndex).
  void CountTexts(int32_t fileIndex);
  /// The second pass (at most once per view, unless broken off): words, characters and buttons
  /// of the original texts. True when it has run to its end.
  bool ComputeWordStatistics();
  /// Counts the words of the file on which files stands into record.
  void CountFileWords(FileStatistics& record, T_ProjectFiles& files);
  /// Adds the characters and words of the block's texts and its markup elements to the record
  /// (FileStatistics::CountOriginalText).
  static void CountBlockWords(FileStatistics& record, const parser_sym_ns::T_SymBlockBase& block);

  /// Mode 2 runs the second pass first and is refused when it breaks off; 3 to 22 are clamped to
  /// the project's languages; any other value is taken as it is (and shows nothing new). A mode
  /// that differs from the current one becomes current and the list and summary follow it.
  void SetViewMode(int32_t mode);
  void RefreshList();
  void RefreshSummary();
  void ShowOverallSummary();
  void ShowOriginalSummary();
  void ShowLanguageSummary(int32_t k);
  /// Writes the mode to "viewmode" of "overview" (scope 3).
  void SaveViewMode();

  /// Takes the selected row's file: its index and path, or none.
  void OnSelectionChanged();
  /// The owner's command 13 follows whether a row is selected.
  void UpdateCommands();
  /// A file is selected and its record is not hidden.
  bool CanEditSelection();

  /// Writes the selected file in the original language into the preview folder and opens it;
  /// false when the project's file list cannot be opened.
  bool PreviewSelection();
  /// Every text part of the selected file gets condition c in the shown language (a mode of a
  /// destination language only); the record follows without a new count and the project is
  /// marked modified.
  void SetStateOfSelection(int32_t c);
  /// The properties dialog for the selected file, with the shown language's publish switch in a
  /// language mode.
  void ShowPropertiesOfSelection();
  /// The dialog for one file; false when cancelled (nothing changes) or the file has no record.
  bool ShowProperties(const char* languageId, int32_t fileIndex);
  /// Stores the publish flag (with a language) and the hide flag of the file and its record, marks
  /// the project modified and refreshes; true. False when the file cannot be reached.
  bool SetFileAttributes(const char* languageId, int32_t fileIndex, bool publish, bool hide);

  /// The context menu of the file list (built each time, after the selection is taken).
  void ContextMenu();
  /// The commands of the context menu (kCommand*); every number counts as handled.
  bool OnContextCommand(int32_t number);

  int32_t viewMode() const { return viewMode_; }
  int32_t selectedIndex() const { return selectedIndex_; }
  const char* selectedPath() const { return selectedPath_.text() != nullptr ? selectedPath_.text() : ""; }
  bool wordStatisticsDone() const { return wordStatisticsDone_; }
  bool timerRunning() const { return timer_.get() != nullptr; }
  /// The open properties dialog while it waits; null otherwise.
  T_View* OpenDialog() const { return dialog_; }
  T_ProjectStatistics& statistics() { return *statistics_; }
  const T_LanguageTable& languages() const { return languages_; }
  T_FileView& fileView() { return fileView_; }
  IDC_ComboBox& chooser() { return chooser_; }
  IDC_Label& summary() { return summary_; }
  T_Application* application() const { return app_; }

 protected:
  void BeforeShown(bool shown) override;
  void AfterShown(bool shown) override;

 private:
  static bool ModeChosen(void* context, const IDC_Event* event);
  static bool ListEvent(void* context, const IDC_Event* event);
  static bool ListContext(void* context, const IDC_Event* event);
  static bool TimerTick(void* context, const IDC_Event* event);
  void OnViewModeChosen(int32_t mode);
  void OnListEvent(const IDC_Event* event);
  void OnTimer();
  void StartTimer();
  void StopTimer();
  void FillChooser();
  /// The language record of a language mode, -1 for any other mode.
  int32_t LanguageOfMode() const;

  T_ViewGroup group_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  PString section_;
  IDC_CallbackTimerTarget tick_;
  IDC_TimerItemRef timer_;
  T_ProjectFiles files_;
  T_LanguageTable languages_;
  std::unique_ptr<T_ProjectStatistics> statistics_;
  int32_t viewMode_ = 0;
  IDC_Font font_;
  IDC_TitleLabel title_;
  IDC_ComboBox chooser_;
  T_FileView fileView_;
  IDC_Label summary_;
  PString selectedPath_;
  int32_t selectedIndex_ = -1;
  PString chosenPath_;
  bool wordStatisticsDone_ = false;
  bool closing_ = false;
  T_View* dialog_ = nullptr;
};

#endif  // VEXA_VIEWS_OVERVIEW_VIEW_H

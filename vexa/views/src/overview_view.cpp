// overview_view.cpp — the overview page: the two passes over the project, the view modes with
// their list layouts and summaries, the selection, set-state, properties and preview.
#include "views/overview_view.h"

#include <algorithm>
#include <cstring>

#include "app/application.h"
#include "app/progress.h"
#include "app/text.h"
#include "base/allocator.h"
#include "base/fmt.h"
#include "base/path.h"
#include "base/scan.h"
#include "morunatandem.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"
#include "trace/trace.h"
#include "views/preview.h"
#include "views/text_states.h"
#include "win32/user.h"
#include "workflows/text_cursor.h"
#include "workflows/texter.h"

namespace {

constexpr char kTrace[] = "main";
constexpr char kModeKey[] = "viewmode";
// The tick only refreshes the state of command 13, so this is the longest the command lags behind
// the list's selection, about a tenth of a second.
constexpr double kTimerSeconds = 0.1;
constexpr int32_t kPathBuffer = 2048;
/// The chooser's drop-down shows this many entries.
constexpr int32_t kChooserRows = 20;

/// 100 * part / whole, a whole of 0 taken as 1.
int32_t Percent(int64_t part, int64_t whole) { return int32_t(100 * part / (whole == 0 ? 1 : whole)); }

/// The icon of the file's type, copied into the set under the project's icon index. It is asked
/// of the registry by the file's suffix at this moment: an icon handle kept from an earlier
/// configuration can point into a library that has been unloaded since.
void AddFileIcon(T_FileIconSet& icons, const char* path, int32_t index) {
  // The dot is searched in the file part only, so that a dot in a folder name is not taken for the
  // start of a suffix.
  const char* dot = std::strrchr(Path_FilePart(path), '.');
  if (dot == nullptr) return;
  // The registry is asked without the dot: "index.html" is looked up as "html".
  MorunaIconResource* resource = Moruna_AllocIconResourceFromSuffix_s(dot + 1);
  if (resource == nullptr) return;
  icons.AddIcon(LoadPlatIcon(Moruna_HIcon_e(resource)), index);
  // The icon handle comes out of this resource, so the resource may go only after the icon has
  // been put into the set.
  Moruna_Free_e(resource);
}

/// The last destination language block a file's counts may fill.
int32_t LastBlock(const T_LanguageTable& languages) {
  // Four languages give block 3, provided the record has that many blocks; an empty table gives
  // -1, which is raised to 0. Loops that start at 1 then do not run at all.
  return std::clamp(languages.Count() - 1, 0, FileStatistics::kBlocks - 1);
}

}  // namespace

Owned<T_View> T_OverviewView::Create(T_Application* app) {
  // The view comes from DefaultAllocator and must go back to it, which Release does.
  return Owned<T_View>(DefaultAllocator->New<T_OverviewView>(app));
}

// Builds the controls and their callbacks, which carry this view as context, so the object must
// stay where it is. No project file is counted here; that waits for LoadAndShow. Until then
// statistics_ is an empty table rather than a null pointer, so code that reads it needs no check.
T_OverviewView::T_OverviewView(T_Application* app)
    : group_(this, true),
      app_(app),
      section_("overview"),
      tick_(IDC_Callback{&T_OverviewView::TimerTick, this}),
      statistics_(std::make_unique<T_ProjectStatistics>()),
      title_(&group_, VEXA_TEXT("Projekt-Übersicht")),
      chooser_(&group_, IDC_Callback{&T_OverviewView::ModeChosen, this}),
      fileView_(app, &group_),
      summary_(&group_, nullptr) {
  group_.layout().spacing = 4;
  group_.layout().margins = IDC_Margins{4, 4, 4, 4};
  font_.Create();
  group_.SetTextAttribute(&font_);
  chooser_.kind = IDC_COMBO_DROPDOWNLIST;
  // Drawn through the painter, so that the language entries show their flags.
  chooser_.painter = &IDC_DefaultPainter;
  chooser_.rows = kChooserRows;
  // Title, chooser and summary keep their height; the list takes the room.
  for (IDC_GuiInterface* fixed : {static_cast<IDC_GuiInterface*>(&title_), static_cast<IDC_GuiInterface*>(&chooser_),
                                  static_cast<IDC_GuiInterface*>(&summary_)}) {
    if (IDC_LayoutEntry* entry = group_.layout().Find(fixed)) entry->weight = 0.0f;
  }
  if (IDC_LayoutEntry* entry = group_.layout().Find(&chooser_)) entry->flags = IDC_ALIGN_LEFT;
  chooser_.hints().prefWidthChars = 32;
  // The summary runs over the whole width, its lines from the left.
  summary_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  fileView_.hints().prefHeightLines = 12;
  fileView_.hints().prefWidthChars = 80;
  fileView_.hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED | IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  // One callback receives both selecting and activating a row; OnListEvent tells them apart by the
  // event's detail.
  fileView_.select = IDC_Callback{&T_OverviewView::ListEvent, this};
  fileView_.context = IDC_Callback{&T_OverviewView::ListContext, this};
}

T_OverviewView::~T_OverviewView() {
  // Set before the timer is stopped, so that a tick arriving during the teardown returns from
  // OnTimer without touching the owner.
  closing_ = true;
  StopTimer();
}

void T_OverviewView::Release() { DefaultAllocator->Delete(this); }

const char* T_OverviewView::GetText(int32_t index) {
  // Only index 0 has a text, and only after the edit command has stored a path. The pointer refers
  // to chosenPath_ and holds until that string changes.
  if (index != 0 || chosenPath_.IsEmpty()) return nullptr;
  return chosenPath_.text();
}

void T_OverviewView::OnShow() { LoadColumnWidths(); }

void T_OverviewView::OnHide() { SaveColumnWidths(); }

void T_OverviewView::LoadColumnWidths() { fileView_.SetupColumns(); }

void T_OverviewView::SaveColumnWidths() { fileView_.SaveColumnWidths(); }

bool T_OverviewView::OnCommand(int32_t id) {
  // 13 is the command that UpdateCommands enables while a row is selected. It takes the same way
  // as the menu's preview item; other numbers are reported as not handled.
  if (id != 13) return false;
  return OnContextCommand(kCommandPreview);
}

// ---------------------------------------------------------------------------------------------
// Showing and hiding
// ---------------------------------------------------------------------------------------------

void T_OverviewView::BeforeShown(bool shown) {
  // The mode is written when the page goes away, and LoadAndShow reads it back at the next
  // showing.
  if (shown) return;
  SaveViewMode();
  StopTimer();
}

void T_OverviewView::AfterShown(bool shown) {
  if (shown) LoadAndShow();
}

void T_OverviewView::LoadAndShow() {
  // The languages come first: FillChooser builds its entries from this table, and CollectData uses
  // the positions in it as block numbers.
  languages_.Reload(app_);
  files_.Open(app_, T_ProjectFiles::kRead);
  FillChooser();
  // Every showing counts afresh: the rows of an earlier showing go with their records.
  fileView_.DeleteAllRows();
  // This destroys the previous table. The rows that refer to it must be gone by now, and the list
  // needs the new pointer before it shows anything again.
  statistics_ = std::make_unique<T_ProjectStatistics>();
  fileView_.SetStatistics(statistics_.get());
  // The new records hold no word counts yet, so the second pass has to run again when the
  // original's mode is chosen.
  wordStatisticsDone_ = false;
  selectedIndex_ = -1;
  // SetViewMode returns early when the mode does not change. Going back to 0 makes the stored mode
  // count as a change, so the list and summary are filled even if the same mode was shown before.
  viewMode_ = 0;
  CollectData();

  char text[32] = {};
  // The mode is stored as decimal text; without a stored value the page opens in mode 1.
  const int32_t mode =
      app_->ReadSetting(section_.text(), kModeKey, text, int32_t(sizeof text), nullptr, kScopeBoth) ? Str_ToInt(text) : 1;
  SetViewMode(mode);
  chooser_.SelectKey(IDC_KeyPair{mode, nullptr});
  if (owner_ != nullptr) owner_->ShowPanel(3, true);
  StartTimer();
}

void T_OverviewView::FillChooser() {
  chooser_.Clear();
  chooser_.AddItem(VEXA_TEXT("Gesamtübersicht"), IDC_KeyPair{kModeOverall, nullptr});
  // Without languages only the overall entry remains, and languages_[0] below must not be read.
  if (languages_.Count() < 1) return;
  chooser_.AddItemWithImage("Statisktik der Originaldaten", IDC_KeyPair{kModeOriginal, nullptr},
                            app_->FlagIcon(languages_[0].code));
  // Language 0 already has its entry as the original, so the loop starts at 1. With three
  // languages last is 2 and two entries follow; languages beyond kChooserLanguages get none.
  const int32_t last = std::min(languages_.Count() - 1, kChooserLanguages);
  for (int32_t k = 1; k <= last; ++k) {
    PString entry("");
    // A null name is replaced by an empty text before it reaches the %s.
    entry.Format("Daten der Sprache  %s", languages_[k].name.text() != nullptr ? languages_[k].name.text() : "");
    // The key holds the language's position; LanguageOfMode subtracts kModeLanguage to get it
    // back.
    chooser_.AddItemWithImage(entry.text(), IDC_KeyPair{kModeLanguage + k, nullptr}, app_->FlagIcon(languages_[k].code));
  }
}

void T_OverviewView::StartTimer() {
  IDC_Timer<>* timers = group_.GetTimerList();
  // Without a timer list the page still works, but command 13 is no longer kept in step with the
  // selection.
  if (timers == nullptr) return;
  // The tick queue, which rests while the window is disabled by a dialog.
  timer_ = timers->Schedule(IDC_TimerSchedule{kTimerSeconds, &tick_, 1, false});
}

void T_OverviewView::StopTimer() { timer_.Reset(); }

bool T_OverviewView::TimerTick(void* context, const IDC_Event*) {
  static_cast<T_OverviewView*>(context)->OnTimer();
  return true;
}

void T_OverviewView::OnTimer() {
  if (closing_) return;
  UpdateCommands();
}

void T_OverviewView::UpdateCommands() {
  // The state is polled at each tick instead of being set from the list's events, so it also
  // follows when rows are deleted or rebuilt.
  if (owner_ != nullptr) owner_->EnableCommand(13, fileView_.HasSelection());
}

// ---------------------------------------------------------------------------------------------
// First pass
// ---------------------------------------------------------------------------------------------

void T_OverviewView::CollectData() {
  if (!files_.IsOpen()) return;
  T_Progress progress(app_, this, "Daten ermitteln ...", false);
  progress.SetText("Analysiere Projekt");
  const int32_t total = files_.NumOf();
  int32_t index = 0;
  // The index advances for files without a record as well, because BeginAt later takes it as the
  // position in the project. If file 1 of three has no text parts, the records carry the indices 0
  // and 2.
  for (bool on = files_.Begin(); on; on = files_.Next(), ++index) {
    CountTexts(index);
    progress.UpdateCount(index, total);
    // After a break the records collected so far stay, and the page shows figures for that part of
    // the project only.
    if (progress.window()->Wait()) {
      Trace_Warn(kTrace, "User break\n");
      break;
    }
  }
}

void T_OverviewView::CountTexts(int32_t fileIndex) {
  // Declared before the texter, so it is destroyed after it; the texter works on this iterator.
  IteratorHolder store = files_.AllocStoreIterator();
  if (store.get() == nullptr) return;
  T_Texter texter;
  texter.Open(store.get(), T_Texter::kStatistic);
  if (!texter.IsOpen() || !texter.Begin()) return;
  // A page without text parts has nothing to count or translate: it gets no record.
  const int32_t parts = texter.NumOf();
  if (parts <= 0) return;

  FileStatistics& record = statistics_->AddRecord();
  record.fileIndex = fileIndex;
  char path[kPathBuffer] = {};
  if (files_.ReadString(path, int32_t(sizeof path))) record.path = path;
  record.iconIndex = files_.IconIndex();
  T_FileIconSet& icons = statistics_->icons();
  // Files of one type share an icon index, so the registry is asked only while that place in the
  // set is still empty.
  if (record.iconIndex >= 0 && icons.IconAt(record.iconIndex) == nullptr) AddFileIcon(icons, path, record.iconIndex);
  // The original has no translation conditions. Its block uses slot 1 for the page's number of
  // text parts.
  record.blocks[0].count[1] = parts;
  record.blocks[0].time = files_.ReadTime();

  const int32_t last = LastBlock(languages_);
  for (int32_t i = 1; i <= last; ++i) {
    texter.SetLanguage(languages_[i].id.text());
    // A page that lacks the language keeps zero counts from here on.
    if (!texter.SelectLanguage()) break;
    LanguageCounts& block = record.blocks[i];
    block.time = texter.GetTime(1);
    for (int32_t c = 0; c < 5; ++c) {
      // In statistic mode the condition selects which parts NumOf counts. A negative answer is
      // stored as 0, so that it cannot lower the project's sums.
      texter.SetCondition(c);
      block.count[c] = std::max(texter.NumOf(), 0);
    }
  }

  int32_t complete = 0;
  for (int32_t i = 1; i <= last; ++i) complete += record.CompleteIn(i) ? 1 : 0;
  // State 1 means that all destination languages are complete. With three of them, two complete
  // ones still give state 2; with none, 0 equals 0 and the file counts as complete.
  record.state = complete == last ? 1 : 2;

  // The getters take no language, they answer for the one set last. Null asks for the file itself
  // and fills block 0; the loop below then sets each destination language before reading its
  // flags.
  files_.SetLanguage(nullptr);
  record.blocks[0].flags = uint8_t((files_.GetPublishState() ? LanguageCounts::kPublish : 0) |
                                   (files_.GetHideState() ? LanguageCounts::kHide : 0));
  for (int32_t i = 1; i <= last; ++i) {
    files_.SetLanguage(languages_[i].id.text());
    record.blocks[i].flags = uint8_t((files_.GetPublishState() ? LanguageCounts::kPublish : 0) |
                                     (files_.GetHideState() ? LanguageCounts::kHide : 0));
  }
}

// ---------------------------------------------------------------------------------------------
// Second pass
// ---------------------------------------------------------------------------------------------

bool T_OverviewView::ComputeWordStatistics() {
  // One complete pass is enough for a showing; LoadAndShow clears the flag together with the
  // records.
  if (wordStatisticsDone_) return true;
  // False makes SetViewMode keep the current mode.
  if (!files_.IsOpen() || files_.NumOf() < 1) return false;
  T_Progress progress(app_, this, "Daten ermitteln ...", false);
  progress.SetText("Berechne Statistik");
  // The pass walks a list of its own, step by step: a positioning by index walks from the first
  // file, which made the pass grow with the square of the project, and the view's list moves
  // with the user's selection while the progress window lets messages through.
  T_ProjectFiles walk;
  walk.Open(app_, T_ProjectFiles::kRead);
  if (!walk.IsOpen()) return false;
  const int32_t total = statistics_->Count();
  bool broken = false;
  bool on = false;
  int32_t at = -1;
  for (int32_t n = 0; n < total; ++n) {
    FileStatistics& record = *statistics_->Record(n);
    // The records follow the walk's order; one that does not is looked up by its index.
    if (at < 0 || record.fileIndex < at) {
      on = walk.BeginAt(record.fileIndex);
      at = record.fileIndex;
    }
    // Files without a record are stepped over: with the walk at 2 and the next record at 5, Next
    // is called three times and at ends on 5.
    for (; on && at < record.fileIndex; ++at) on = walk.Next();
    if (on) CountFileWords(record, walk);
    progress.UpdateCount(n, total);
    // Records finished before a break keep their counts and their wordsCounted mark, so the next
    // attempt skips them and goes on with the others.
    if (progress.window()->Wait()) {
      Trace_Warn(kTrace, "User break\n");
      broken = true;
      break;
    }
  }
  // After a break the flag stays false, so choosing the original's mode again starts another
  // attempt.
  wordStatisticsDone_ = !broken;
  return wordStatisticsDone_;
}

void T_OverviewView::CountFileWords(FileStatistics& record, T_ProjectFiles& files) {
  // A record of texts without any character (only markup) would otherwise be counted again.
  if (record.wordsCounted || record.characters != 0) return;
  T_Texter texter;
  // Opens the file at which the caller's walk stands, so the walk must already be positioned on
  // this record's file.
  texter.OpenFile(files, T_Texter::kRead);
  // The record stays unmarked here, so a later pass tries the file again.
  if (!texter.IsOpen()) return;
  for (bool on = texter.Begin(); on; on = texter.Next()) {
    parser_sym_ns::T_SymBlockPtr block = texter.NewOrgSymBlock();
    // A part may yield no symbol block; it is passed over and adds nothing to the counts.
    if (block) CountBlockWords(record, *block);
  }
  record.wordsCounted = true;
}

void T_OverviewView::CountBlockWords(FileStatistics& record, const parser_sym_ns::T_SymBlockBase& block) {
  record.CountOriginalText(block);
}

// ---------------------------------------------------------------------------------------------
// View modes and summaries
// ---------------------------------------------------------------------------------------------

int32_t T_OverviewView::LanguageOfMode() const {
  // Reverses the keys given out by FillChooser: kModeLanguage + 2 gives 2. A mode outside the
  // language range gives -1, which callers must test before they use the result as an index.
  return viewMode_ >= kModeLanguage && viewMode_ <= kLastLanguageMode ? viewMode_ - kModeLanguage : -1;
}

void T_OverviewView::SetViewMode(int32_t mode) {
  // Returns before viewMode_ is touched, so after a break or with no project open the former list
  // and summary stay.
  if (mode == kModeOriginal && !ComputeWordStatistics()) return;
  if (mode >= kModeLanguage && mode <= kLastLanguageMode) {
    // A stored mode can name a language the project does not have. With three languages
    // kModeLanguage + 5 becomes kModeLanguage + 2; with an empty table the inner minimum is -1 and
    // is raised to 0.
    mode = kModeLanguage + std::max(0, std::min(mode - kModeLanguage, languages_.Count() - 1));
  }
  if (mode == viewMode_) return;
  // Set before the two refreshes, because both choose their layout by viewMode_.
  viewMode_ = mode;
  RefreshList();
  RefreshSummary();
}

void T_OverviewView::OnViewModeChosen(int32_t mode) { SetViewMode(mode); }

bool T_OverviewView::ModeChosen(void* context, const IDC_Event* event) {
  if (event == nullptr) return false;
  static_cast<T_OverviewView*>(context)->OnViewModeChosen(event->key);
  return true;
}

// Chooses the list layout by the current mode, in step with RefreshSummary. A mode that fits no
// branch leaves the rows as they are.
void T_OverviewView::RefreshList() {
  if (viewMode_ == kModeOverall) {
    fileView_.ShowOverall(statistics_.get());
  } else if (viewMode_ == kModeOriginal) {
    fileView_.ShowWordStatistics(statistics_.get());
  } else if (LanguageOfMode() >= 0) {
    fileView_.ShowLanguage(LanguageOfMode(), statistics_.get());
  }
}

void T_OverviewView::RefreshSummary() {
  if (viewMode_ == kModeOverall) {
    ShowOverallSummary();
  } else if (viewMode_ == kModeOriginal) {
    ShowOriginalSummary();
  } else if (LanguageOfMode() >= 0) {
    ShowLanguageSummary(LanguageOfMode());
  }
}

void T_OverviewView::ShowOverallSummary() {
  const T_ProjectStatistics& s = *statistics_;
  const int32_t files = s.Count();
  // State 1 is the one CountTexts gives to files that are complete in all destination languages.
  const int32_t complete = s.CountFilesInState(1);
  const int32_t parts = s.SumTextParts();
  const int32_t completeParts = s.SumTextPartsInState(1);
  PString text("");
  text.Format(VEXA_TEXT("Insgesamt %D Dateien vorhanden, davon %D (%d%%) komplett fertig und %D sind verborgen.\n"
                        "Insgesamt %D Textteile vorhanden, davon %D (%d%%) komplett fertig."),
              files, complete, Percent(complete, files), s.CountHiddenFiles(), parts, completeParts,
              Percent(completeParts, parts));
  summary_.SetText(text.text());
}

void T_OverviewView::ShowOriginalSummary() {
  int32_t files = 0;
  int32_t parts = 0;
  uint32_t characters = 0;
  uint32_t words = 0;
  uint32_t buttons = 0;
  for (int32_t n = 0; n < statistics_->Count(); ++n) {
    const FileStatistics& record = *statistics_->Record(n);
    // Hidden files are left out of every sum here, so the number of files can be lower than the
    // one in the overall summary.
    if (record.HasFlag(0, LanguageCounts::kHide)) continue;
    ++files;
    parts += record.TextParts();
    characters += record.characters;
    words += record.words;
    buttons += record.buttons;
  }
  // Rounds up to whole lines of 55 characters: 55 characters give 109 / 55 = 1 line, 56 give 110 /
  // 55 = 2, and none give 0.
  const uint32_t lines = (characters + 54) / 55;
  PString text("");
  text.Format(VEXA_TEXT("Aus %D zu bearbeitenden Originaldateien ergeben sich:\n%D Textteile, %D Zeichen oder %D "
                        "Wörter (%D Zeilen bei 55 Zeichen)\nund %D Knöpfe."),
              files, parts, int32_t(characters), int32_t(words), int32_t(lines), int32_t(buttons));
  summary_.SetText(text.text());
}

void T_OverviewView::ShowLanguageSummary(int32_t k) {
  const T_ProjectStatistics& s = *statistics_;
  const int32_t files = s.Count();
  const int32_t complete = s.CountFilesAllInCondition(k, 1);
  const int32_t parts = s.SumTextParts();
  // The second argument is a condition number as CountTexts stored it: 1 done, 3 speculative, 4
  // imported, 2 in work, 0 untouched. Each percentage is cut to a whole number, so they need not
  // add up to 100: three parts in three different conditions show 33% each.
  const int32_t done = s.SumCondition(k, 1);
  const int32_t speculative = s.SumCondition(k, 3);
  const int32_t imported = s.SumCondition(k, 4);
  const int32_t inWork = s.SumCondition(k, 2);
  const int32_t untouched = s.SumCondition(k, 0);
  PString text("");
  text.Format(VEXA_TEXT("Insgesamt %D Dateien vorhanden, davon %D (%d%%) komplett fertig und %D sind "
                        "publizierbar.\nInsgesamt %D Textteile vorhanden, davon %D (%d%%) komplett fertig, %D (%d%%) "
                        "spekulativ,\n%D (%d%%) importiert, %D (%d%%) in Arbeit und %D (%d%%) unberührt"),
              files, complete, Percent(complete, files), s.CountPublishedFiles(k), parts, done, Percent(done, parts),
              speculative, Percent(speculative, parts), imported, Percent(imported, parts), inWork,
              Percent(inWork, parts), untouched, Percent(untouched, parts));
  summary_.SetText(text.text());
}

void T_OverviewView::SaveViewMode() {
  char text[16];
  // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes eleven characters and
  // the final zero.
  Str_NPrintf(text, sizeof text, "%d", viewMode_);
  app_->WriteSetting(section_.text(), kModeKey, text, kScopeBoth);
}

// ---------------------------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------------------------

void T_OverviewView::OnSelectionChanged() {
  const IDC_Selection* selection = fileView_.GetSelection();
  // A selection object with its state unset means that no row is selected, whatever its key says.
  const int32_t key = selection != nullptr && selection->state ? selection->key : -1;
  // Cleared first, so that each early return below leaves the page without a selected file.
  selectedIndex_ = -1;
  // No index below 0 names a file (the list would answer for another position).
  if (key < 0 || !files_.IsOpen() || !files_.BeginAt(key)) return;
  // Set only once files_ stands on the file. ReadString below reads from that position, so BeginAt
  // must have succeeded.
  selectedIndex_ = key;
  char path[kPathBuffer] = {};
  selectedPath_ = files_.ReadString(path, int32_t(sizeof path)) ? path : "";
}

bool T_OverviewView::CanEditSelection() {
  if (selectedIndex_ < 0) return false;
  const FileStatistics* record = statistics_->FindFile(selectedIndex_);
  // Files without text parts have no record and cannot be edited, and neither can hidden ones; the
  // hide flag is kept in block 0.
  return record != nullptr && !record->HasFlag(0, LanguageCounts::kHide);
}

bool T_OverviewView::ListEvent(void* context, const IDC_Event* event) {
  if (event != nullptr) static_cast<T_OverviewView*>(context)->OnListEvent(event);
  return true;
}

void T_OverviewView::OnListEvent(const IDC_Event* event) {
  switch (event->detail) {
    case IDC_LISTVIEW_DETAIL_SELECT:
      OnSelectionChanged();
      break;
    case IDC_LISTVIEW_DETAIL_ACTIVATE:
      // The selection is read afresh, so that activating a row does not depend on a select event
      // having come first.
      OnSelectionChanged();
      if (selectedIndex_ >= 0 && CanEditSelection()) OnContextCommand(kCommandEdit);
      break;
    default:
      break;
  }
}

bool T_OverviewView::ListContext(void* context, const IDC_Event*) {
  static_cast<T_OverviewView*>(context)->ContextMenu();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Commands on the selected file
// ---------------------------------------------------------------------------------------------

bool T_OverviewView::PreviewSelection() {
  T_Preview preview;
  preview.Attach(app_);
  if (!preview.files().IsOpen()) return false;
  // The page as the site has it: the original language, whatever the mode shows.
  if (preview.SelectFile(selectedIndex_)) {
    preview.writer().SetLanguage(app_->OriginalLanguageId());
    preview.writer().SetFallbackFromOwner();
    preview.Show();
  }
  // True says that the project could be opened, not that a page was shown.
  return true;
}

void T_OverviewView::SetStateOfSelection(int32_t c) {
  const int32_t k = LanguageOfMode();
  // Block 0 holds the original texts' number of parts, which a state must not overwrite.
  if (k < 1 || k >= languages_.Count()) return;
  T_TextCursor cursor;
  // Open mode and language are set before Attach, so that the cursor is attached for changing and
  // already set to the language of the shown mode.
  cursor.SetOpenMode(T_Texter::kModify);
  cursor.texter().SetLanguage(languages_[k].id.text());
  cursor.Attach(app_);
  if (!cursor.IsAttached()) return;
  if (selectedIndex_ >= 0 && cursor.SelectFile(selectedIndex_)) {
    // With the texter opened for changing, SetCondition gives the current part its condition; in
    // CountTexts the same call only selects what is counted.
    for (bool on = cursor.FirstPart(); on; on = cursor.NextPart()) cursor.texter().SetCondition(c);
  }
  // The record is changed along with the project, so the two refreshes below show the new state
  // without another counting pass.
  if (FileStatistics* record = statistics_->FindFile(selectedIndex_); record != nullptr) {
    record->SetAllToCondition(k, c);
  }
  app_->SetModified(true);
  RefreshList();
  RefreshSummary();
}

void T_OverviewView::ShowPropertiesOfSelection() {
  if (viewMode_ == kModeOverall) {
    // No language is passed in the overall mode, so the dialog deals with the hide state alone.
    ShowProperties(nullptr, selectedIndex_);
    return;
  }
  const int32_t k = LanguageOfMode();
  if (k < 0 || k >= languages_.Count()) return;
  ShowProperties(languages_[k].id.text(), selectedIndex_);
}

bool T_OverviewView::ShowProperties(const char* languageId, int32_t fileIndex) {
  const FileStatistics* record = statistics_->FindFile(fileIndex);
  // Files without text parts have no record and therefore no properties dialog.
  if (record == nullptr) return false;
  const int32_t k = languageId != nullptr ? languages_.FindId(languageId) : 0;
  if (k >= languages_.Count() || k >= FileStatistics::kBlocks) return false;
  Owned<T_View> dialog = app_->CreateBusyWindow();
  if (!dialog) return false;
  Owned<T_View> page = T_AttributeRequester::Create(app_);
  // The page is moved into the dialog further down. This pointer is what remains for reading the
  // answer, and it is good only while the dialog exists.
  T_View* attributes = page.get();
  PString options("");
  if (languageId != nullptr) {
    // The options are words separated by blanks. For a published, visible file in a language mode
    // they read "view_publish publish view_hide ". The publish state comes from the language's
    // block, the hide state from block 0.
    options.AppendChars("view_publish ");
    if (record->HasFlag(k, LanguageCounts::kPublish)) options.AppendChars("publish ");
  }
  options.AppendChars("view_hide ");
  if (record->HasFlag(0, LanguageCounts::kHide)) options.AppendChars("hide ");
  attributes->SetText(options.text(), 2);
  dialog->ShowOkButton(true);
  dialog->ShowCancelButton(true);
  dialog->SetOption(true);
  dialog->SetOwnerView(this);
  PString title("");
  title.Format("Eigenschaften von %s ...", Path_FilePart(record->path.text() != nullptr ? record->path.text() : ""));
  dialog->SetTitle(title.text());
  dialog->SetView(std::move(page));
  // The member refers to the dialog only while Open runs and is cleared right after, so it never
  // outlives the local owner.
  dialog_ = dialog.get();
  dialog->Open();
  dialog_ = nullptr;
  // Without an OK neither the project nor the record is changed.
  if (!dialog->WaitOk()) return false;
  const char* answer = attributes->GetText(2);
  const bool publish = answer != nullptr && std::strstr(answer, "publish") != nullptr;
  const bool hide = answer != nullptr && std::strstr(answer, "hide") != nullptr;
  // The answer's text is read from the page inside the dialog, so both flags had to be taken from
  // it before the dialog goes.
  dialog.Reset();
  SetFileAttributes(languageId, fileIndex, publish, hide);
  return true;
}

bool T_OverviewView::SetFileAttributes(const char* languageId, int32_t fileIndex, bool publish, bool hide) {
  if (fileIndex < 0) return false;
  // The view's own files_ is open for reading only, so the change goes through a separate list
  // opened for modifying.
  T_ProjectFiles modifier;
  modifier.Open(app_, T_ProjectFiles::kModify);
  if (!modifier.IsOpen() || !modifier.BeginAt(fileIndex)) return false;
  FileStatistics* record = statistics_->FindFile(fileIndex);
  if (languageId != nullptr) {
    // The setter takes no language, so this call decides whose publish state is written.
    modifier.SetLanguage(languageId);
    modifier.SetPublishState(publish);
    const int32_t k = languages_.FindId(languageId);
    if (record != nullptr && k < FileStatistics::kBlocks) {
      LanguageCounts& block = record->blocks[k];
      // Changes the one bit and keeps the others: a block with both flags set keeps its hide flag
      // when publish is taken away.
      block.flags = uint8_t(publish ? (block.flags | LanguageCounts::kPublish) : (block.flags & ~LanguageCounts::kPublish));
    }
  }
  // The hide state belongs to the file and not to a language, so the language is set back to null
  // before it is written, as CountTexts does before reading it.
  modifier.SetLanguage(nullptr);
  modifier.SetHideState(hide);
  if (record != nullptr) {
    LanguageCounts& block = record->blocks[0];
    block.flags = uint8_t(hide ? (block.flags | LanguageCounts::kHide) : (block.flags & ~LanguageCounts::kHide));
  }
  app_->SetModified(true);
  // The hide and publish flags enter the summaries' counts, so the figures are built again
  // together with the rows.
  RefreshList();
  RefreshSummary();
  return true;
}

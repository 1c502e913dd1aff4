// file_view.cpp — the overview's file list: the column tables of the three layouts (heading,
// cell, sort comparison and alignment of each column), and the column widths kept per layout.
#include "views/file_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/path.h"
#include "base/fmt.h"
#include "base/str.h"
#include "views/project_statistics.h"

namespace {

constexpr int32_t kAlignLeft = 0;
constexpr int32_t kAlignRight = 1;
constexpr int32_t kDateBuffer = 64;

/// The headings of the five condition columns of layout 3, looked up by condition.
struct ConditionHeading {
  int32_t condition;
  const char* heading;
};
// The entries are found by their condition number, not by position, so their order is free. The
// same numbers index LanguageCounts::count: 0 untouched, 1 done, 2 in work, 3 speculative, 4
// imported.
constexpr ConditionHeading kConditionHeadings[] = {
    {0, VEXA_TEXT("unberührt")}, {2, "in Arbeit"}, {3, "spekulativ"}, {4, "importiert"}, {1, "fertig"},
};

const char* Heading(int32_t condition) {
  for (const ConditionHeading& entry : kConditionHeadings) {
    if (entry.condition == condition) return entry.heading;
  }
  // An unknown condition gives an empty heading, never null.
  return "";
}

// A PString may hold no text at all; comparisons and path functions get an empty string instead of
// null.
const char* PathOf(const FileStatistics& record) { return record.path.text() != nullptr ? record.path.text() : ""; }
const char* NameOf(const FileStatistics& record) { return Path_FilePart(PathOf(record)); }

/// The folder part of a record's path (empty for a file of the site's top folder).
PString FolderOf(const FileStatistics& record) {
  PString folder(PathOf(record));
  // The terminator is written into the local copy, so the record keeps its full path for PathOf
  // and NameOf.
  if (folder.text() != nullptr) *Path_PathPart(folder.text()) = '\0';
  return folder;
}

// Compares instead of subtracting: a difference of two 64-bit values could overflow, or change its
// sign when narrowed to the 32-bit result. For 5 and 9 the result is -1.
int32_t Order(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

/// Times less than 0.1 s apart count as equal; otherwise the later one is greater.
int32_t OrderTimes(double a, double b) {
  // For example, 10.00 and 10.05 give 0, while 10.0 and 10.5 give -1. A result of 0 lets
  // CompareRows go on to the file names.
  const double difference = a - b;
  return std::fabs(difference) < 0.1 ? 0 : difference > 0.0 ? 1 : -1;
}

PString Counted(const char* format, int64_t n) {
  PString text("");
  // The number is passed to the format as 32 bits, so n has to fit into an int32_t.
  text.Format(format, int32_t(n));
  return text;
}

// ---------------------------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------------------------

/// What a cell is made from besides its record: the list, its statistics (the images), the
/// application (the date format) and the language block of layout 3.
struct CellContext {
  // The context holds references and is built anew for each row in AddRowCells; it must not be
  // kept beyond that call.
  T_FileView& list;
  const T_ProjectStatistics& s;
  T_Application* app;
  // Used as an index into record.blocks by the fill functions of layout 3. Fill checks its range
  // before it adds rows, so the functions don't check it again.
  int32_t block;
};

/// Fills column `column` of the row being added; param is the column's own (a language block or
/// a condition).
using FillFn = void (*)(const CellContext& c, const FileStatistics& record, int32_t column, int32_t param);

// This is the fill function that adds the row; the others set cells in the row it has added. The
// name column must therefore stay first in each table. The key stored here, the file index, is
// what CompareRows later gets back to find the record.
void FillName(const CellContext& c, const FileStatistics& record, int32_t, int32_t) {
  c.list.AddRow(NameOf(record), IDC_KeyPair{record.fileIndex, nullptr}, c.s.ImageOf(record));
}

void FillFolder(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  c.list.SetCellText(FolderOf(record).text(), column);
}

void FillDate(const CellContext& c, double time, int32_t column) {
  char when[kDateBuffer] = "";
  // A time of zero or less means there is no date: the buffer keeps its empty text and the cell
  // stays blank.
  if (time > 0.0) FormatDateTime(c.app, time, when, int32_t(sizeof when));
  c.list.SetCellText(when, column);
}

void FillOverallState(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  // States 0 and 1 are both shown as complete; any other value is shown as incomplete.
  if (record.state == 0 || record.state == 1) {
    c.list.SetCellTextImage(VEXA_TEXT("vollständig"), column, c.s.complete);
  } else {
    c.list.SetCellTextImage(VEXA_TEXT("lückenhaft"), column, c.s.incomplete);
  }
}

void FillOverallHide(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  // Hiding is read from block 0, so it holds for the file as a whole and not for one language.
  if (record.HasFlag(0, LanguageCounts::kHide)) {
    c.list.SetCellTextImage("verbergen ", column, c.s.hidden);
  } else {
    c.list.SetCellTextImage("bearbeitbar ", column, c.s.editable);
  }
}

void FillParts(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  c.list.SetCellText(Counted("%D Textteile", record.TextParts()).text(), column);
}

/// The state of destination language `block` in layout 1: "fertig", or the counts of the other
/// conditions with the image of the first one counted.
void FillLanguageStatus(const CellContext& c, const FileStatistics& record, int32_t column, int32_t block) {
  const int32_t parts = record.TextParts();
  // A file without text parts gets no cell text. Without this exit 0 of 0 parts would pass the
  // next test and be shown as "fertig".
  if (parts == 0) return;
  const LanguageCounts& counts = record.blocks[block];
  if (counts.count[1] == parts) {
    c.list.SetCellTextImage("fertig", column, c.s.complete);
    return;
  }
  struct Piece {
    int32_t condition;
    const char* format;
    const IDC_ImageRef* image;
  };
  // The order fixes both the order in the text and which image wins. Done parts come last and have
  // no image, so they never decide the picture of a partly done file.
  const Piece pieces[] = {{2, "%D in Arbeit", c.s.inWork},
                          {3, "%D spekulativ", c.s.speculative},
                          {4, "%D importiert", c.s.imported},
                          {1, "%D fertig", nullptr}};
  PString text("");
  const IDC_ImageRef* image = nullptr;
  for (const Piece& piece : pieces) {
    // Example with 10 parts, of which 3 are untouched, 2 done, 4 in work, 0 speculative and 1
    // imported: the text becomes "4 in Arbeit, 1 importiert, 2 fertig" with the image for work.
    // The untouched parts are not mentioned.
    const int32_t n = counts.count[piece.condition];
    if (n == 0) continue;
    if (!text.IsEmpty()) text.AppendChars(", ");
    text.Printf(piece.format, n);
    // Keeps the image of the first piece with a count above zero; later pieces add text but leave
    // the image alone.
    if (image == nullptr) image = piece.image;
  }
  // No piece had a count, so nothing but untouched parts is left to report.
  if (text.IsEmpty()) {
    c.list.SetCellTextImage("wurde noch nicht bearbeitet", column, c.s.incomplete);
  } else if (image != nullptr) {
    c.list.SetCellTextImage(text.text(), column, image);
  } else {
    // Reached when done parts are the sole piece but don't cover the file: 2 done of 5, the rest
    // untouched, shows "2 fertig" without an image.
    c.list.SetCellText(text.text(), column);
  }
}

void FillCaptured(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  // Block 0 belongs to the original language, so its time serves as the date of capture.
  FillDate(c, record.blocks[0].time, column);
}

void FillPartCount(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  c.list.SetCellText(Counted("%D", record.TextParts()).text(), column);
}

void FillCharacters(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  c.list.SetCellText(Counted("%D", record.characters).text(), column);
}

void FillWords(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  c.list.SetCellText(Counted("%D", record.words).text(), column);
}

void FillButtons(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  c.list.SetCellText(Counted("%D", record.buttons).text(), column);
}

void FillLanguageState(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  const LanguageCounts& counts = record.blocks[c.block];
  const int32_t parts = record.TextParts();
  // A file without text parts has 0 done of 0 and is shown as complete here, unlike in
  // FillLanguageStatus, which leaves its cell empty.
  if (counts.count[1] == parts) {
    c.list.SetCellTextImage(VEXA_TEXT("vollständig"), column, c.s.complete);
  } else {
    // The text is the same for both cases and the image tells them apart: with 8 parts, 8
    // untouched show the incomplete image, while 7 untouched and 1 in work show the image for
    // work.
    c.list.SetCellTextImage(VEXA_TEXT("lückenhaft"), column, counts.count[0] == parts ? c.s.incomplete : c.s.inWork);
  }
}

void FillLanguageFlags(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  const LanguageCounts& counts = record.blocks[c.block];
  // The cell joins two sources: the text comes from the publish flag of the shown language, the
  // image from the hide flag of block 0.
  c.list.SetCellTextImage((counts.flags & LanguageCounts::kPublish) != 0 ? "publizieren " : "privat ", column,
                          record.HasFlag(0, LanguageCounts::kHide) ? c.s.hidden : c.s.editable);
}

void FillChanged(const CellContext& c, const FileStatistics& record, int32_t column, int32_t) {
  FillDate(c, record.blocks[c.block].time, column);
}

void FillConditionCount(const CellContext& c, const FileStatistics& record, int32_t column, int32_t condition) {
  // The condition is the column's param and indexes count directly, so a param in kLanguageColumns
  // must be a valid condition number.
  c.list.SetCellText(Counted("%D", record.blocks[c.block].count[condition]).text(), column);
}

// ---------------------------------------------------------------------------------------------
// Comparisons
// ---------------------------------------------------------------------------------------------

/// Orders two records in a column; block is the language of layout 3, param the column's own.
using CompareFn = int32_t (*)(const FileStatistics& a, const FileStatistics& b, int32_t block, int32_t param);

int32_t CompareNames(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Str_CompareNoCase(NameOf(a), NameOf(b));
}
// The whole path is compared although the cell shows just the folder. Files of one folder are
// thereby also ordered by their names.
int32_t ComparePaths(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Str_CompareNoCase(PathOf(a), PathOf(b));
}
int32_t CompareStates(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Order(a.state, b.state);
}
int32_t CompareHidden(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  // The flags compare as 0 and 1, so files open for editing come before hidden ones in ascending
  // order.
  return Order(a.HasFlag(0, LanguageCounts::kHide), b.HasFlag(0, LanguageCounts::kHide));
}
int32_t CompareParts(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Order(a.TextParts(), b.TextParts());
}
/// Layout 1's language column: by the parts in work, then speculative, imported and done.
int32_t CompareLanguageStatus(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t block) {
  // The first condition with different counts decides. With 2 parts in work in both files, 0
  // speculative parts sort before 1, and the imported and done counts are no longer looked at.
  // Untouched parts take no part.
  for (int32_t condition : {2, 3, 4, 1}) {
    const int32_t result = Order(a.blocks[block].count[condition], b.blocks[block].count[condition]);
    if (result != 0) return result;
  }
  return 0;
}
int32_t CompareCaptured(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return OrderTimes(a.blocks[0].time, b.blocks[0].time);
}
int32_t CompareCharacters(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Order(a.characters, b.characters);
}
int32_t CompareWords(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Order(a.words, b.words);
}
int32_t CompareButtons(const FileStatistics& a, const FileStatistics& b, int32_t, int32_t) {
  return Order(a.buttons, b.buttons);
}
int32_t CompareComplete(const FileStatistics& a, const FileStatistics& b, int32_t block, int32_t) {
  return Order(a.CompleteIn(block), b.CompleteIn(block));
}
int32_t CompareFlags(const FileStatistics& a, const FileStatistics& b, int32_t block, int32_t) {
  // Just the two lowest bits are compared; files that differ in other flags count as equal here
  // and are then ordered by name.
  return Order(a.blocks[block].flags & 3, b.blocks[block].flags & 3);
}
int32_t CompareChanged(const FileStatistics& a, const FileStatistics& b, int32_t block, int32_t) {
  return OrderTimes(a.blocks[block].time, b.blocks[block].time);
}
// Takes the same param as FillConditionCount, so the order follows the number shown in the cell.
int32_t CompareConditionCounts(const FileStatistics& a, const FileStatistics& b, int32_t block, int32_t condition) {
  return Order(a.blocks[block].count[condition], b.blocks[block].count[condition]);
}

// ---------------------------------------------------------------------------------------------
// The column tables
// ---------------------------------------------------------------------------------------------

/// Where a column's heading comes from: its own text, the original language ("<name> (Original)"),
/// the name of the column's destination language, or the column's condition.
enum class HeadingFrom { kText, kOriginal, kLanguage, kCondition };

/// One column of a layout. A row `perLanguage` stands for one column per destination language,
/// each with its language's block as param.
struct Column {
  HeadingFrom headingFrom;
  // Used with HeadingFrom::kText; the other sources are resolved in AddColumns, and their rows
  // leave this null.
  const char* heading;
  FillFn fill;
  CompareFn compare;
  int32_t alignment;
  // A language block or a condition, depending on the functions in the row. In a perLanguage row
  // the value in the table is just a placeholder that ColumnAt replaces.
  int32_t param;
  bool perLanguage;
};

// Shared by the three tables, and first in each of them, because FillName adds the row that the
// following columns fill.
constexpr Column kNameColumn{HeadingFrom::kText, "Datei", &FillName, &CompareNames, kAlignLeft, 0, false};
constexpr Column kFolderColumn{HeadingFrom::kText, "Path", &FillFolder, &ComparePaths, kAlignLeft, 0, false};

// The language row stands last, so the columns before it keep their numbers however many languages
// the project has.
constexpr Column kOverallColumns[] = {
    kNameColumn,
    kFolderColumn,
    {HeadingFrom::kText, "Status", &FillOverallState, &CompareStates, kAlignLeft, 0, false},
    {HeadingFrom::kText, "Eigenschaft", &FillOverallHide, &CompareHidden, kAlignLeft, 0, false},
    {HeadingFrom::kOriginal, nullptr, &FillParts, &CompareParts, kAlignRight, 0, false},
    {HeadingFrom::kLanguage, nullptr, &FillLanguageStatus, &CompareLanguageStatus, kAlignLeft, 0, true},
};

constexpr Column kWordStatisticsColumns[] = {
    kNameColumn,
    kFolderColumn,
    {HeadingFrom::kText, "Erfasst am", &FillCaptured, &CompareCaptured, kAlignLeft, 0, false},
    {HeadingFrom::kText, "Textteile", &FillPartCount, &CompareParts, kAlignRight, 0, false},
    {HeadingFrom::kText, "Zeichen", &FillCharacters, &CompareCharacters, kAlignRight, 0, false},
    {HeadingFrom::kText, VEXA_TEXT("Wörter"), &FillWords, &CompareWords, kAlignRight, 0, false},
    {HeadingFrom::kText, VEXA_TEXT("Knöpfe"), &FillButtons, &CompareButtons, kAlignRight, 0, false},
};

// The five condition columns share one pair of functions and differ in their param, which picks
// both the heading and the count.
constexpr Column kLanguageColumns[] = {
    kNameColumn,
    kFolderColumn,
    {HeadingFrom::kText, "Status", &FillLanguageState, &CompareComplete, kAlignLeft, 0, false},
    {HeadingFrom::kText, "Eigenschaft", &FillLanguageFlags, &CompareFlags, kAlignLeft, 0, false},
    {HeadingFrom::kText, VEXA_TEXT("Geändert am"), &FillChanged, &CompareChanged, kAlignLeft, 0, false},
    {HeadingFrom::kOriginal, nullptr, &FillParts, &CompareParts, kAlignRight, 0, false},
    // The counts of the conditions: done, untouched, in work, speculative, imported.
    {HeadingFrom::kCondition, nullptr, &FillConditionCount, &CompareConditionCounts, kAlignRight, 1, false},
    {HeadingFrom::kCondition, nullptr, &FillConditionCount, &CompareConditionCounts, kAlignRight, 0, false},
    {HeadingFrom::kCondition, nullptr, &FillConditionCount, &CompareConditionCounts, kAlignRight, 2, false},
    {HeadingFrom::kCondition, nullptr, &FillConditionCount, &CompareConditionCounts, kAlignRight, 3, false},
    {HeadingFrom::kCondition, nullptr, &FillConditionCount, &CompareConditionCounts, kAlignRight, 4, false},
};

std::span<const Column> ColumnsOf(int32_t layout) {
  switch (layout) {
    case T_FileView::kOverall:
      return kOverallColumns;
    case T_FileView::kWordStatistics:
      return kWordStatisticsColumns;
    case T_FileView::kLanguage:
      return kLanguageColumns;
    default:
      // An unknown layout has no columns: ColumnAt fails at once, no cells are filled and
      // CompareRows treats its rows as equal.
      return {};
  }
}

/// Column `index` of a layout with `languages` destination language columns, its param set;
/// false past the last column.
bool ColumnAt(int32_t layout, int32_t index, int32_t languages, Column& column) {
  if (index < 0) return false;
  int32_t first = 0;
  for (const Column& row : ColumnsOf(layout)) {
    // With no destination language the row has width 0 and no index can fall into it.
    const int32_t width = row.perLanguage ? languages : 1;
    if (index < first + width) {
      column = row;
      // The 1 is added because block 0 is the original. Example for kOverall with 3 languages: the
      // language row begins at first = 5, so index 6 gives param 6 - 5 + 1 = 2, the second
      // destination language.
      if (row.perLanguage) column.param = index - first + 1;
      return true;
    }
    first += width;
  }
  return false;
}

}  // namespace

T_FileView::T_FileView(T_Application* app, IDC_GuiInterface* parent)
    : IDC_ListView(parent), app_(app), languages_(app), section_("fileviewtab") {
  styleFlags = IDC_LISTVIEW_REPORT_SHOWSEL | IDC_LISTVIEW_FULL_ROW;
  // The base class calls a static function with the list as its argument; Compare leads from there
  // back to this object.
  sortCompare = &T_FileView::Compare;
}

T_FileView::~T_FileView() = default;

// ---------------------------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------------------------

void T_FileView::ShowOverall(T_ProjectStatistics* statistics) { Switch(kOverall, 0, statistics); }

// The 0 is not used: Switch takes over k for kLanguage alone.
void T_FileView::ShowWordStatistics(T_ProjectStatistics* statistics) { Switch(kWordStatistics, 0, statistics); }

void T_FileView::ShowLanguage(int32_t k, T_ProjectStatistics* statistics) { Switch(kLanguage, k, statistics); }

// The pointer is kept and read again on each sort and fill, so the statistics must stay alive
// until they are replaced. Rows are rebuilt here for the overall layout; the other layouts are
// refilled through their Show methods.
void T_FileView::SetStatistics(T_ProjectStatistics* statistics) {
  statistics_ = statistics;
  if (layout_ == kOverall) Fill();
}

void T_FileView::Switch(int32_t layout, int32_t k, T_ProjectStatistics* statistics) {
  // The widths belong to the key of what was shown so far.
  SaveColumnsIfLoaded();
  statistics_ = statistics;
  // Going from one language to another keeps the columns, as the headings of kLanguage don't
  // depend on the language shown. Just the rows and the width key change then.
  if (layout != layout_) {
    BeginUpdate();
    // Columns are replaced with the list empty, so no row ever carries cells of the old layout
    // under the new headings.
    DeleteAllRows();
    DeleteAllColumns();
    layout_ = layout;
    if (layout == kLanguage) language_ = k;
    AddColumns();
    EndUpdate();
  }
  // The language may change without a change of layout. It has to be set after the widths were
  // saved under the old key and before Fill reads those of the new one.
  if (layout == kLanguage) language_ = k;
  Fill();
}

int32_t T_FileView::LanguageColumns() const {
  // The original is not a destination language, hence the 1 taken off. The upper limit keeps the
  // params of ColumnAt, which run from 1 to this value, inside record.blocks; the lower one turns
  // the -1 of an empty language list into 0.
  return std::clamp(languages_.Count() - 1, 0, FileStatistics::kBlocks - 1);
}

void T_FileView::AddColumns() {
  // With no languages, or a nameless first one, the heading is just " (Original)".
  const char* original = languages_.Count() > 0 && languages_[0].name.text() != nullptr ? languages_[0].name.text() : "";
  PString originalHeading("");
  originalHeading.Format("%s (Original)", original);
  Column column{};
  // ColumnAt reports the end of the layout, so the number of columns need not be worked out
  // beforehand.
  for (int32_t index = 0; ColumnAt(layout_, index, LanguageColumns(), column); ++index) {
    const char* heading = column.heading;
    switch (column.headingFrom) {
      case HeadingFrom::kText:
        break;
      case HeadingFrom::kOriginal:
        heading = originalHeading.text();
        break;
      case HeadingFrom::kLanguage:
        // The param is at most LanguageColumns(), which is below languages_.Count(), so the index
        // stays in range.
        heading = languages_[column.param].name.text();
        break;
      case HeadingFrom::kCondition:
        heading = Heading(column.param);
        break;
    }
    AddColumn(heading != nullptr ? heading : "", IDC_KeyPair{});
    // Alignment can be set once the column exists; the column just added is the last one. Left is
    // taken as the state of a new column and is skipped.
    if (column.alignment != kAlignLeft) SetColumnAlignment(GetColumnCount() - 1, column.alignment);
  }
}

// Rebuilds the rows and loads the widths for the current layout and language. The columns must
// already exist, since Switch adds them just when the layout changes.
void T_FileView::Fill() {
  BeginUpdate();
  DeleteAllRows();
  const bool stored = SetupColumns();
  // Set even when no widths were stored, so that SaveColumnsIfLoaded writes the present widths
  // under this key when the view is left.
  columnsLoaded_ = true;
  // A language without a block in the records leaves the headings standing over an empty list;
  // reading its counts would run past record.blocks.
  const bool blockShown = layout_ != kLanguage || (language_ >= 0 && language_ < FileStatistics::kBlocks);
  if (statistics_ != nullptr && blockShown) {
    for (int32_t n = 0; n < statistics_->Count(); ++n) {
      const FileStatistics& record = *statistics_->Record(n);
      // The word statistics are those of the files the user works on.
      if (layout_ == kWordStatistics && record.HasFlag(0, LanguageCounts::kHide)) continue;
      AddRowCells(record);
    }
  }
  // Widths the user never set show every heading and every cell whole.
  if (!stored) {
    // Runs after the rows were added, because the fitting width depends on the cells as well as on
    // the heading.
    for (int32_t column = 0; column < GetColumnCount(); ++column) SetColumnWidthAt(column, IDC_COLUMN_FITS);
  }
  EndUpdate();
}

void T_FileView::AddRowCells(const FileStatistics& record) {
  // Dereferences statistics_ without a test; Fill calls this method just when the pointer is set.
  const CellContext context{*this, *statistics_, app_, language_};
  Column column{};
  // Runs in ascending order so that index 0, the name column, adds the row before the other cells
  // are set.
  for (int32_t index = 0; ColumnAt(layout_, index, LanguageColumns(), column); ++index) {
    column.fill(context, record, index, column.param);
  }
}

// ---------------------------------------------------------------------------------------------
// Column widths
// ---------------------------------------------------------------------------------------------

const char* T_FileView::ColumnKey() {
  switch (layout_) {
    case kOverall:
      return "column";
    case kWordStatistics:
      return "column.wordstat";
    case kLanguage:
      // Widths are kept per language: language 2 gives "column.l.2". The text sits in the member
      // key_ and is overwritten by the next call for this layout.
      Str_NPrintf(key_, sizeof key_, "column.l.%d", language_);
      return key_;
    default:
      return "n";
  }
}

// A false result means that nothing was stored for this key, and Fill then fits the columns to
// their contents.
bool T_FileView::SetupColumns() {
  char text[1024];
  if (!app_->ReadSetting(section_.text(), ColumnKey(), text, int32_t(sizeof text), nullptr, kScopeBoth)) return false;
  SetColumnWidthsText(text);
  return true;
}

void T_FileView::SaveColumnWidths() {
  PString text("");
  GetColumnWidthsText(text);
  app_->WriteSetting(section_.text(), ColumnKey(), text.text() != nullptr ? text.text() : "", kScopeBoth);
}

// The flag ties each save to an earlier load. Before the first Fill there are no widths worth
// keeping, and after a save a second call writes nothing until Fill has run again.
void T_FileView::SaveColumnsIfLoaded() {
  if (columnsLoaded_) SaveColumnWidths();
  columnsLoaded_ = false;
}

void T_FileView::SetShown(bool shown) {
  // The widths are saved before the base class hides the list, since the user may not switch
  // layouts again before leaving the view.
  if (!shown) SaveColumnsIfLoaded();
  IDC_ListView::SetShown(shown);
}

// ---------------------------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------------------------

int32_t T_FileView::Compare(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first, const IDC_KeyPair& second,
                            int32_t column) {
  // The cast holds because the constructor of T_FileView sets this function on its own list. The
  // keys are the file indexes given in FillName.
  return static_cast<T_FileView*>(view)->CompareRows(first.key, second.key, column);
}

int32_t T_FileView::CompareRows(int32_t a, int32_t b, int32_t column) {
  if (statistics_ == nullptr || ColumnsOf(layout_).empty()) return 0;
  // Records are looked up by file index, not by row position, which sorting changes. A file no
  // longer found in the statistics compares as equal to any other.
  const FileStatistics* first = statistics_->FindFile(a);
  const FileStatistics* second = statistics_->FindFile(b);
  if (first == nullptr || second == nullptr) return 0;
  int32_t result = 0;
  Column entry{};
  // Layout 3 of a language block outside the records compares nothing but the names.
  const bool blockShown = layout_ != kLanguage || (language_ >= 0 && language_ < FileStatistics::kBlocks);
  if (blockShown && ColumnAt(layout_, column, LanguageColumns(), entry)) {
    result = entry.compare(*first, *second, language_, entry.param);
  }
  // Files that are equal in the chosen column are ordered by name: two files with 12 parts each
  // come out alphabetically. Column 0 has compared the names already.
  if (result == 0 && column != 0) result = Str_CompareNoCase(NameOf(*first), NameOf(*second));
  return result;
}

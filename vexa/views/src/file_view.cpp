// file_view.cpp — the overview's file list: columns and cells of the three layouts, the sort
// comparisons and the column widths kept per layout.
#include "views/file_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "base/path.h"
#include "base/fmt.h"
#include "base/str.h"
#include "views/project_statistics.h"

namespace {

constexpr int32_t kAlignRight = 1;
constexpr int32_t kDateBuffer = 64;

/// The headings of the five condition columns of layout 3, looked up by condition.
struct ConditionHeading {
  int32_t condition;
  const char* heading;
};
constexpr ConditionHeading kConditionHeadings[] = {
    {0, VEXA_TEXT("unberührt")}, {2, "in Arbeit"}, {3, "spekulativ"}, {4, "importiert"}, {1, "fertig"},
};
/// The conditions of columns 6 to 10 of layout 3, in column order.
constexpr int32_t kLanguageColumnConditions[] = {1, 0, 2, 3, 4};

const char* Heading(int32_t condition) {
  for (const ConditionHeading& entry : kConditionHeadings) {
    if (entry.condition == condition) return entry.heading;
  }
  return "";
}

const char* PathOf(const FileStatistics& record) { return record.path.text() != nullptr ? record.path.text() : ""; }
const char* NameOf(const FileStatistics& record) { return Path_FilePart(PathOf(record)); }

/// The folder part of a record's path (empty for a file of the site's top folder).
PString FolderOf(const FileStatistics& record) {
  PString folder(PathOf(record));
  if (folder.text() != nullptr) *Path_PathPart(folder.text()) = '\0';
  return folder;
}

int32_t Order(int64_t a, int64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

/// Times less than 0.1 s apart count as equal; otherwise the later one is greater.
int32_t OrderTimes(double a, double b) {
  const double difference = a - b;
  return std::fabs(difference) < 0.1 ? 0 : difference > 0.0 ? 1 : -1;
}

PString Counted(const char* format, int32_t n) {
  PString text("");
  text.Format(format, n);
  return text;
}

}  // namespace

T_FileView::T_FileView(T_Application* app, IDC_GuiInterface* parent)
    : IDC_ListView(parent), app_(app), languages_(app), section_("fileviewtab") {
  styleFlags = IDC_LISTVIEW_REPORT_SHOWSEL | IDC_LISTVIEW_FULL_ROW;
  sortCompare = &T_FileView::Compare;
}

T_FileView::~T_FileView() = default;

// ---------------------------------------------------------------------------------------------
// Layouts
// ---------------------------------------------------------------------------------------------

void T_FileView::ShowOverall(T_ProjectStatistics* statistics) { Switch(kOverall, 0, statistics); }

void T_FileView::ShowWordStatistics(T_ProjectStatistics* statistics) { Switch(kWordStatistics, 0, statistics); }

void T_FileView::ShowLanguage(int32_t k, T_ProjectStatistics* statistics) { Switch(kLanguage, k, statistics); }

void T_FileView::SetStatistics(T_ProjectStatistics* statistics) {
  statistics_ = statistics;
  if (layout_ == kOverall) Fill();
}

void T_FileView::Switch(int32_t layout, int32_t k, T_ProjectStatistics* statistics) {
  // The widths belong to the key of what was shown so far.
  SaveColumnsIfLoaded();
  statistics_ = statistics;
  if (layout != layout_) {
    BeginUpdate();
    DeleteAllRows();
    DeleteAllColumns();
    layout_ = layout;
    if (layout == kLanguage) language_ = k;
    AddColumns();
    EndUpdate();
  }
  if (layout == kLanguage) language_ = k;
  Fill();
}

int32_t T_FileView::LanguageColumns() const {
  return std::clamp(languages_.Count() - 1, 0, FileStatistics::kBlocks - 1);
}

void T_FileView::AddColumns() {
  const char* original = languages_.Count() > 0 && languages_[0].name.text() != nullptr ? languages_[0].name.text() : "";
  PString originalHeading("");
  originalHeading.Format("%s (Original)", original);
  switch (layout_) {
    case kOverall:
      AddColumn("Datei", IDC_KeyPair{});
      AddColumn("Path", IDC_KeyPair{});
      AddColumn("Status", IDC_KeyPair{});
      AddColumn("Eigenschaft", IDC_KeyPair{});
      AddColumn(originalHeading.text(), IDC_KeyPair{});
      SetColumnAlignment(4, kAlignRight);
      for (int32_t j = 1; j <= LanguageColumns(); ++j) {
        const char* name = languages_[j].name.text();
        AddColumn(name != nullptr ? name : "", IDC_KeyPair{});
      }
      break;
    case kWordStatistics:
      AddColumn("Datei", IDC_KeyPair{});
      AddColumn("Path", IDC_KeyPair{});
      AddColumn("Erfasst am", IDC_KeyPair{});
      for (const char* heading : {"Textteile", "Zeichen", VEXA_TEXT("Wörter"), VEXA_TEXT("Knöpfe")}) {
        AddColumn(heading, IDC_KeyPair{});
        SetColumnAlignment(GetColumnCount() - 1, kAlignRight);
      }
      break;
    case kLanguage:
      AddColumn("Datei", IDC_KeyPair{});
      AddColumn("Path", IDC_KeyPair{});
      AddColumn("Status", IDC_KeyPair{});
      AddColumn("Eigenschaft", IDC_KeyPair{});
      AddColumn(VEXA_TEXT("Geändert am"), IDC_KeyPair{});
      AddColumn(originalHeading.text(), IDC_KeyPair{});
      SetColumnAlignment(5, kAlignRight);
      for (int32_t condition : kLanguageColumnConditions) {
        AddColumn(Heading(condition), IDC_KeyPair{});
        SetColumnAlignment(GetColumnCount() - 1, kAlignRight);
      }
      break;
    default:
      break;
  }
}

void T_FileView::Fill() {
  BeginUpdate();
  DeleteAllRows();
  const bool stored = SetupColumns();
  columnsLoaded_ = true;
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
    for (int32_t column = 0; column < GetColumnCount(); ++column) SetColumnWidthAt(column, IDC_COLUMN_FITS);
  }
  EndUpdate();
}

void T_FileView::AddRowCells(const FileStatistics& record) {
  AddRow(NameOf(record), IDC_KeyPair{record.fileIndex, nullptr}, statistics_->ImageOf(record));
  SetCellText(FolderOf(record).text(), 1);
  switch (layout_) {
    case kOverall:
      OverallCells(record);
      break;
    case kWordStatistics:
      WordStatisticsCells(record);
      break;
    case kLanguage:
      LanguageCells(record);
      break;
    default:
      break;
  }
}

void T_FileView::OverallCells(const FileStatistics& record) {
  const T_ProjectStatistics& s = *statistics_;
  if (record.state == 0 || record.state == 1) {
    SetCellTextImage(VEXA_TEXT("vollständig"), 2, s.complete);
  } else {
    SetCellTextImage(VEXA_TEXT("lückenhaft"), 2, s.incomplete);
  }
  if (record.HasFlag(0, LanguageCounts::kHide)) {
    SetCellTextImage("verbergen ", 3, s.hidden);
  } else {
    SetCellTextImage("bearbeitbar ", 3, s.editable);
  }
  const int32_t parts = record.TextParts();
  SetCellText(Counted("%D Textteile", parts).text(), 4);
  if (parts == 0) return;
  for (int32_t j = 1; j <= LanguageColumns(); ++j) {
    const LanguageCounts& block = record.blocks[j];
    const int32_t column = 4 + j;
    if (block.count[1] == parts) {
      SetCellTextImage("fertig", column, s.complete);
      continue;
    }
    struct Piece {
      int32_t condition;
      const char* format;
      const IDC_ImageRef* image;
    };
    const Piece pieces[] = {{2, "%D in Arbeit", s.inWork},
                            {3, "%D spekulativ", s.speculative},
                            {4, "%D importiert", s.imported},
                            {1, "%D fertig", nullptr}};
    PString text("");
    const IDC_ImageRef* image = nullptr;
    for (const Piece& piece : pieces) {
      const int32_t n = block.count[piece.condition];
      if (n == 0) continue;
      if (!text.IsEmpty()) text.AppendChars(", ");
      text.Printf(piece.format, n);
      if (image == nullptr) image = piece.image;
    }
    if (text.IsEmpty()) {
      SetCellTextImage("wurde noch nicht bearbeitet", column, s.incomplete);
    } else if (image != nullptr) {
      SetCellTextImage(text.text(), column, image);
    } else {
      SetCellText(text.text(), column);
    }
  }
}

void T_FileView::WordStatisticsCells(const FileStatistics& record) {
  char when[kDateBuffer] = "";
  if (record.blocks[0].time > 0.0) FormatDateTime(app_, record.blocks[0].time, when, int32_t(sizeof when));
  SetCellText(when, 2);
  SetCellText(Counted("%D", record.TextParts()).text(), 3);
  SetCellText(Counted("%D", int32_t(record.characters)).text(), 4);
  SetCellText(Counted("%D", int32_t(record.words)).text(), 5);
  SetCellText(Counted("%D", int32_t(record.buttons)).text(), 6);
}

void T_FileView::LanguageCells(const FileStatistics& record) {
  const T_ProjectStatistics& s = *statistics_;
  const LanguageCounts& block = record.blocks[language_];
  const int32_t parts = record.TextParts();
  if (block.count[1] == parts) {
    SetCellTextImage(VEXA_TEXT("vollständig"), 2, s.complete);
  } else {
    SetCellTextImage(VEXA_TEXT("lückenhaft"), 2, block.count[0] == parts ? s.incomplete : s.inWork);
  }
  SetCellTextImage((block.flags & LanguageCounts::kPublish) != 0 ? "publizieren " : "privat ", 3,
                   record.HasFlag(0, LanguageCounts::kHide) ? s.hidden : s.editable);
  char when[kDateBuffer] = "";
  if (block.time > 0.0) FormatDateTime(app_, block.time, when, int32_t(sizeof when));
  SetCellText(when, 4);
  SetCellText(Counted("%D Textteile", parts).text(), 5);
  int32_t column = 6;
  for (int32_t condition : kLanguageColumnConditions) SetCellText(Counted("%D", block.count[condition]).text(), column++);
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
      Str_NPrintf(key_, sizeof key_, "column.l.%d", language_);
      return key_;
    default:
      return "n";
  }
}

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

void T_FileView::SaveColumnsIfLoaded() {
  if (columnsLoaded_) SaveColumnWidths();
  columnsLoaded_ = false;
}

void T_FileView::SetShown(bool shown) {
  if (!shown) SaveColumnsIfLoaded();
  IDC_ListView::SetShown(shown);
}

// ---------------------------------------------------------------------------------------------
// Sorting
// ---------------------------------------------------------------------------------------------

int32_t T_FileView::Compare(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first, const IDC_KeyPair& second,
                            int32_t column) {
  return static_cast<T_FileView*>(view)->CompareRows(first.key, second.key, column);
}

int32_t T_FileView::CompareRows(int32_t a, int32_t b, int32_t column) {
  if (statistics_ == nullptr) return 0;
  const FileStatistics* first = statistics_->FindFile(a);
  const FileStatistics* second = statistics_->FindFile(b);
  if (first == nullptr || second == nullptr) return 0;
  int32_t result = 0;
  switch (layout_) {
    case kOverall:
      result = CompareOverall(*first, *second, column);
      break;
    case kWordStatistics:
      result = CompareWordStatistics(*first, *second, column);
      break;
    case kLanguage:
      result = CompareLanguage(*first, *second, column);
      break;
    default:
      return 0;
  }
  if (result == 0 && column != 0) result = Str_CompareNoCase(NameOf(*first), NameOf(*second));
  return result;
}

int32_t T_FileView::CompareOverall(const FileStatistics& a, const FileStatistics& b, int32_t column) const {
  switch (column) {
    case 0:
      return Str_CompareNoCase(NameOf(a), NameOf(b));
    case 1:
      return Str_CompareNoCase(PathOf(a), PathOf(b));
    case 2:
      return Order(a.state, b.state);
    case 3:
      return Order(a.HasFlag(0, LanguageCounts::kHide), b.HasFlag(0, LanguageCounts::kHide));
    case 4:
      return Order(a.TextParts(), b.TextParts());
    default:
      break;
  }
  const int32_t j = column - 4;
  if (j < 1 || j > LanguageColumns()) return 0;
  for (int32_t condition : {2, 3, 4, 1}) {
    const int32_t result = Order(a.blocks[j].count[condition], b.blocks[j].count[condition]);
    if (result != 0) return result;
  }
  return 0;
}

int32_t T_FileView::CompareWordStatistics(const FileStatistics& a, const FileStatistics& b, int32_t column) const {
  switch (column) {
    case 0:
      return Str_CompareNoCase(NameOf(a), NameOf(b));
    case 1:
      return Str_CompareNoCase(PathOf(a), PathOf(b));
    case 2:
      return OrderTimes(a.blocks[0].time, b.blocks[0].time);
    case 3:
      return Order(a.TextParts(), b.TextParts());
    case 4:
      return Order(a.characters, b.characters);
    case 5:
      return Order(a.words, b.words);
    case 6:
      return Order(a.buttons, b.buttons);
    default:
      return 0;
  }
}

int32_t T_FileView::CompareLanguage(const FileStatistics& a, const FileStatistics& b, int32_t column) const {
  const int32_t k = language_;
  if (k < 0 || k >= FileStatistics::kBlocks) return 0;
  switch (column) {
    case 0:
      return Str_CompareNoCase(NameOf(a), NameOf(b));
    case 1:
      return Str_CompareNoCase(PathOf(a), PathOf(b));
    case 2:
      return Order(a.CompleteIn(k), b.CompleteIn(k));
    case 3:
      return Order(a.blocks[k].flags & 3, b.blocks[k].flags & 3);
    case 4:
      return OrderTimes(a.blocks[k].time, b.blocks[k].time);
    case 5:
      return Order(a.TextParts(), b.TextParts());
    default:
      break;
  }
  if (column < 6 || column > 10) return 0;
  const int32_t condition = kLanguageColumnConditions[column - 6];
  return Order(a.blocks[k].count[condition], b.blocks[k].count[condition]);
}

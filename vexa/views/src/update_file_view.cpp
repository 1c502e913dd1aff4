// update_file_view.cpp — the rows, the sort order and the kept column widths of the update list.
#include "views/update_file_view.h"

#include <cmath>

#include "app/application.h"
#include "app/requester_functions.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "base/path.h"
#include "base/str.h"
#include "workflows/project_update.h"

namespace {

// Lists the files of a project update in four groups, sorts them by column and keeps the column
// widths in the settings. Fill walks the update one mode after another; each record becomes a
// visible row and an entry in rows_, both under the same key. Sorting goes back from the keys to
// those entries and not to the cell texts. Clearing has to empty list and map together, and it
// belongs before a second Fill, because the numbering of the keys starts again.
constexpr int32_t kImageFile = 31;
constexpr char kColumnKey[] = "column";

// A name without text counts as "", so Path_FilePart is not handed a null pointer.
const char* FilePart(const PString& name) { return name.text() != nullptr ? Path_FilePart(name.text()) : ""; }

}  // namespace

T_UpdateFileView::T_UpdateFileView(T_Application* app, IDC_GuiInterface* parent)
    : IDC_ListView(parent), app_(app), section_("updateprjfileview") {
  styleFlags = IDC_LISTVIEW_REPORT_SHOWSEL | IDC_LISTVIEW_FULL_ROW;
  // The list gets a static function here; Compare casts the view back and passes on to
  // CompareRows.
  sortCompare = &T_UpdateFileView::Compare;
}

T_UpdateFileView::~T_UpdateFileView() = default;

void T_UpdateFileView::Fill(T_ProjectUpdate* update) {
  // Stored before the groups are added, since AddGroup reads its records through update_. A null
  // update leaves the existing rows in place.
  update_ = update;
  if (update == nullptr) return;
  BeginUpdate();
  AddGroup(1, kNewBase, "neu", 5);
  AddGroup(2, kRemovedBase, VEXA_TEXT("gelöscht"), 10);
  AddGroup(3, kChangedBase, VEXA_TEXT("verändert"), 3);
  AddGroup(4, kUnchangedBase, VEXA_TEXT("unverändert"), 4);
  EndUpdate();
}

void T_UpdateFileView::AddGroup(int32_t mode, int32_t base, const char* status, int32_t image) {
  if (!update_->BeginMode(mode)) return;
  T_UiResources* images = GetUiResources();
  int32_t number = 1;
  // BeginMode has already placed the update on the first record, so the body runs once before Next
  // is asked for another.
  do {
    Row row;
    row.name = update_->Name();
    row.time = update_->ReadTime();
    // Numbers count from 1 within a group: the third record gets base + 3. They must stay below
    // 65536 above the base, as the sort takes the group from the bits above the low 16.
    row.key = base + number++;
    // Key and time are copied out first because the row is moved into the map before the last
    // cells are written.
    const int32_t key = row.key;
    const double time = row.time;
    AddRow(FilePart(row.name), IDC_KeyPair{key, nullptr}, images->Small(kImageFile));
    rows_[key] = std::move(row);
    SetCellText(update_->Folder().text(), 1);
    SetCellTextImage(status, 2, images->Small(image));
    char when[64] = "";
    // A time of 0 or less leaves the cell empty instead of showing a date.
    if (time > 0.0) FormatDateTime(app_, time, when, int32_t(sizeof when));
    SetCellText(when, 3);
  } while (update_->Next());
}

void T_UpdateFileView::ClearRows() {
  DeleteAllRows();
  rows_.clear();
}

void T_UpdateFileView::SetShown(bool shown) {
  // Widths are saved before the list is hidden and loaded after it is shown, so both steps work on
  // a visible list.
  if (!shown) OnHide();
  IDC_ListView::SetShown(shown);
  if (shown) OnShow();
}

void T_UpdateFileView::OnShow() {
  // Shown again, the list keeps the columns it has.
  if (GetColumnCount() == 0) {
    // The order is fixed by other code: AddGroup writes cells 1 to 3 by position, and CompareRows
    // selects its rule by the same column numbers.
    AddColumn("Datei", IDC_KeyPair{});
    AddColumn("Path", IDC_KeyPair{});
    AddColumn("Status", IDC_KeyPair{});
    AddColumn(VEXA_TEXT("Geändert am"), IDC_KeyPair{});
  }
  LoadColumnWidths();
}

void T_UpdateFileView::OnHide() { SaveColumnWidths(); }

void T_UpdateFileView::LoadColumnWidths() {
  char text[1024];
  if (app_->ReadSetting(section_.text(), kColumnKey, text, int32_t(sizeof text), nullptr, kScopeBoth)) {
    SetColumnWidthsText(text);
  }
}

void T_UpdateFileView::SaveColumnWidths() {
  // Without columns there are no widths to read, and writing anyway would replace the stored
  // setting.
  if (GetColumnCount() == 0) return;
  PString text("");
  GetColumnWidthsText(text);
  app_->WriteSetting(section_.text(), kColumnKey, text.text(), kScopeBoth);
}

const T_UpdateFileView::Row* T_UpdateFileView::RowOf(int32_t key) const {
  const auto found = rows_.find(key);
  return found != rows_.end() ? &found->second : nullptr;
}

int32_t T_UpdateFileView::CompareRows(int32_t a, int32_t b, int32_t column) {
  const Row* first = RowOf(a);
  const Row* second = RowOf(b);
  // A key without an entry compares as equal to everything.
  if (first == nullptr || second == nullptr) return 0;
  int32_t result = 0;
  switch (column) {
    case 0:
      // Returns at once, since the tie-break at the end would make the same comparison again.
      return Str_CompareNoCase(FilePart(first->name), FilePart(second->name));
    case 1:
      result = Str_CompareNoCase(first->name.text() != nullptr ? first->name.text() : "",
                                 second->name.text() != nullptr ? second->name.text() : "");
      break;
    case 2:
      // Every record's status is 0; the group in the key's high part orders the statuses.
      result = first->status - second->status;
      // Keys 0x10003 and 0x20001, for example, give 1 - 2 = -1, whatever their low parts are.
      if (result == 0) result = (first->key >> 16) - (second->key >> 16);
      break;
    case 3: {
      const double difference = first->time - second->time;
      // Times less than 0.1 apart count as equal, so a difference of 0.05 leaves the order to the
      // file name.
      result = std::fabs(difference) < 0.1 ? 0 : difference > 0.0 ? 1 : -1;
      break;
    }
    default:
      break;
  }
  if (result == 0) result = Str_CompareNoCase(FilePart(first->name), FilePart(second->name));
  return result;
}

int32_t T_UpdateFileView::Compare(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first,
                                  const IDC_KeyPair& second, int32_t column) {
  // The cast holds because the constructor installs this function on a T_UpdateFileView only.
  return static_cast<T_UpdateFileView*>(view)->CompareRows(first.key, second.key, column);
}

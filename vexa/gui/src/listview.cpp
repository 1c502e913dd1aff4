// listview.cpp — the list view gadget: columns, rows, selection, sorting, state images and
// context menus over the native "SysListView32".
//
// Rows and columns live in the native control while the window exists; the gadget keeps only its
// current indices, the image lists it handed over, colours and menus. When the window goes, what
// it showed is copied into a record of the gadget and the next window is built from that record,
// so a list view survives being unrealized and realized again. The native control reports every
// state change, the program's as well as the user's: each operation of the gadget that changes
// the control runs with the notification suppression set, so the select events that reach the
// application come from the user.
#include "gui/listview.h"

#include <cassert>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/fmt.h"
#include "base/str.h"
#include "gui/label.h"
#include "gui/menu.h"
#include "platform/module.h"
#include "win32/commctrl.h"
#include "win32/user.h"

/// Columns and rows of a window that is gone, kept until the next window is built.
struct IDC_ListViewSaved {
  struct Column {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int width = kDefaultColumnWidth;
  };
  // Entry 0 of a row's cells is the row's own text and image, and the later entries are its
  // subitems. An image of -1 stands for a cell without one.
  struct Cell {
    std::string text;
    int image = -1;
  };
  // The param is the key of the row, and state holds the selected, focused and state-image bits.
  // SaveContents puts at least one cell in each row, even in a view without columns, and
  // RestoreContents relies on that when it reads cells[0].
  struct Row {
    LPARAM param = 0;
    UINT state = 0;
    std::vector<Cell> cells;
  };
  std::vector<Column> columns;
  std::vector<Row> rows;
};

namespace {

constexpr UINT kListViewId = 999;
// Bounds the buffers that read texts back from the control when a window goes.
constexpr int kLongestText = 1 << 20;

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

// The native structures want a writable pointer even where the control just reads the text. Use
// this for messages that pass text in, not for ones that fill a buffer. A null text becomes the
// empty text.
LPSTR TextArgument(const char* text) { return const_cast<LPSTR>(text != nullptr ? text : ""); }

// Sets the notification suppression for one change of the program and restores the previous
// value, so that nested changes keep it until the outermost one ends.
class Suppress {
 public:
  explicit Suppress(IDC_Win32ListViewGuiInterface& view) : view_(view), previous_(view.suppressNotify) {
    view_.suppressNotify = true;
  }
  ~Suppress() { view_.suppressNotify = previous_; }
  Suppress(const Suppress&) = delete;
  Suppress& operator=(const Suppress&) = delete;

 private:
  IDC_Win32ListViewGuiInterface& view_;
  bool previous_;
};

// What LVM_SORTITEMS hands to the comparison.
struct SortContext {
  IDC_Win32ListViewGuiInterface* view;
  int32_t column;
  bool ascending;
};

// The control passes the lParam of two rows, which is where the gadget stores the row key, so keys
// reach sortCompare and not row indices. A descending sort swaps the two arguments and leaves the
// result alone, so equal rows stay equal in both directions.
int SortThunk(LPARAM first, LPARAM second, LPARAM sortParam) {
  const auto* context = reinterpret_cast<const SortContext*>(sortParam);
  IDC_KeyPair a{static_cast<int32_t>(first), nullptr};
  IDC_KeyPair b{static_cast<int32_t>(second), nullptr};
  if (context->ascending) return context->view->sortCompare(context->view, a, b, context->column);
  return context->view->sortCompare(context->view, b, a, context->column);
}

// The text of a cell, however long it is (within kLongestText).
std::string ReadCellText(HWND window, int row, int column) {
  // The buffer starts at 256 bytes and grows fourfold until the text fits with room left. A text
  // of 255 characters gives 256 < 256, which is false, so it is read again with 1024 bytes.
  std::vector<char> buffer(256);
  for (;;) {
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    buffer[0] = '\0';
    LRESULT length = SendMessageA(window, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // A text that filled the buffer may have been cut: read it again with room to spare.
    if (length + 1 < static_cast<LRESULT>(buffer.size()) || buffer.size() >= static_cast<size_t>(kLongestText)) {
      return std::string(buffer.data());
    }
    // Six enlargements take 256 to 1048576, which is kLongestText. At that size the loop returns
    // whatever was read, so a longer text comes back cut instead of looping on.
    buffer.resize(buffer.size() * 4);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_Win32ListViewGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_Win32ListViewGuiInterface::IDC_Win32ListViewGuiInterface() {
  extraWidth = 2;
  extraHeight = 0;
  // The gadget owns this record for its whole life, window or not. What has to outlast a window
  // (colours, font, image lists, menus, the current indices) is stored here and reached through
  // listData().
  IDC_ListViewData* record = DefaultAllocator->New<IDC_ListViewData>();
  record->owner = this;
  data = record;
}

// The saved contents and the key array hang off the record, so they are released before the record
// itself. After that data is null and listData() must not be used.
IDC_Win32ListViewGuiInterface::~IDC_Win32ListViewGuiInterface() {
  IDC_ListViewData* record = listData();
  DropSaved();
  record->selectedKeys.Clear();
  DefaultAllocator->Delete(record);
  data = nullptr;
}

void IDC_Win32ListViewGuiInterface::DropSaved() {
  IDC_ListViewData* record = listData();
  if (record->saved == nullptr) return;
  DefaultAllocator->Delete(record->saved);
  record->saved = nullptr;
}

// The three size queries below differ just in the mode they pass. The font comes from the record
// and not from the control, and the result is always true.
bool IDC_Win32ListViewGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  out = IDC_MeasureListControl(window(), listData()->font, hints(), mode, measureWord, painter, painterGap, extraWidth,
                               extraHeight);
  return true;
}

bool IDC_Win32ListViewGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32ListViewGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_ANY, out); }
bool IDC_Win32ListViewGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

// Records the font, which MeasureSize uses at once and CreateNative sends to the window it builds.
// A null spec clears it, and CreateNative then sends no font message.
bool IDC_Win32ListViewGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  listData()->font = font != nullptr ? font->font : nullptr;
  return true;
}

// Translates the gadget's flags into the native style for CreateWindowExA. The view kinds are
// values within the mask and not separate bits, hence the switch; the remaining flags are
// independent and are added one by one.
DWORD IDC_Win32ListViewGuiInterface::StyleWord() const {
  DWORD style = 0;
  switch (styleFlags & IDC_LISTVIEW_VIEW_MASK) {
    case IDC_LISTVIEW_REPORT:
      style = LVS_REPORT;
      break;
    case IDC_LISTVIEW_ICON:
      style = LVS_ICON;
      break;
    case IDC_LISTVIEW_SMALLICON:
      style = LVS_SMALLICON;
      break;
    case IDC_LISTVIEW_LIST:
      style = LVS_LIST;
      break;
    default:  // 0 and the unused values 5 to 7
      style = LVS_REPORT | LVS_SHOWSELALWAYS;
      break;
  }
  if ((styleFlags & IDC_LISTVIEW_ALIGN_LEFT) != 0) style |= LVS_ALIGNLEFT;
  if ((styleFlags & IDC_LISTVIEW_AUTO_ARRANGE) != 0) style |= LVS_AUTOARRANGE;
  if ((styleFlags & IDC_LISTVIEW_SHOW_SEL) != 0) style |= LVS_SHOWSELALWAYS;
  if (!IsMulti()) style |= LVS_SINGLESEL;
  // The image lists belong to the program (image list objects), never to the control.
  style |= LVS_SHAREIMAGELISTS;
  return style;
}

// Builds the control and brings it to the state of the record: styles, font, enabled state,
// colours, image lists, and last the saved columns and rows. Returns null, with the record
// untouched, when the window cannot be created.
HWND IDC_Win32ListViewGuiInterface::CreateNative(HWND parent) {
  IDC_InitCommonControls();
  HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, WC_LISTVIEWA, nullptr, StyleWord() | WS_CHILD | WS_BORDER, 0, 0, 0,
                              0, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(kListViewId)),
                              ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  // The cast to the base comes first because user data is untyped: whoever reads it back must use
  // exactly IDC_Win32GuiInterface*, whose address may differ from that of the derived object.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  IDC_ListViewData* record = listData();
  // The message below is sent with a mask of 0, which replaces the whole extended style. The bits
  // already set are therefore read first and kept. LVS_EX_SUBITEMIMAGES lets cells beyond the
  // first column show images.
  DWORD extended = static_cast<DWORD>(SendMessageA(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)) | LVS_EX_SUBITEMIMAGES;
  if ((styleFlags & IDC_LISTVIEW_FULL_ROW) != 0) extended |= LVS_EX_FULLROWSELECT;
  if ((styleFlags & IDC_LISTVIEW_GRID_LINES) != 0) extended |= LVS_EX_GRIDLINES;
  SendMessageA(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended));
  if (record->font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
  if (!IsEnabled()) EnableWindow(hwnd, FALSE);
  // This has to precede ApplyColors and RestoreContents: both work on window(), and ApplyColors
  // returns without doing anything while it is null.
  set_window(hwnd);
  ApplyColors();
  // The lists the previous window was given go to the new one, so "the list last given" stays
  // true of the control that exists.
  if (record->itemImages != nullptr) {
    SendMessageA(hwnd, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(record->itemImages));
    SendMessageA(hwnd, LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(record->itemImages));
  }
  if (record->stateImages != nullptr) {
    SendMessageA(hwnd, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(record->stateImages));
  }
  RestoreContents();
  return hwnd;
}

// The contents are read before the base class destroys the window, as they can't be fetched
// afterwards. IsWindow covers a handle whose window is already gone; there is nothing to read
// then, and the base still does its part.
bool IDC_Win32ListViewGuiInterface::DestroyNative() {
  if (window() != nullptr && IsWindow(window())) SaveContents();
  return IDC_Win32ControlGuiInterface::DestroyNative();
}

// Copies columns, rows, cell texts, images and row states out of the live control into a fresh
// record, replacing an older one. RestoreContents is its counterpart, so a property added here has
// to be put back there too.
void IDC_Win32ListViewGuiInterface::SaveContents() {
  DropSaved();
  HWND hwnd = window();
  IDC_ListViewData* record = listData();
  IDC_ListViewSaved* saved = DefaultAllocator->New<IDC_ListViewSaved>();
  record->saved = saved;
  std::vector<char> buffer(4096);
  // Bounded like every walk over the control: a header holds far fewer columns.
  for (int column = 0; column < 4096; ++column) {
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    info.pszText = buffer.data();
    info.cchTextMax = static_cast<int>(buffer.size());
    buffer[0] = '\0';
    // The control has no count to ask for here, so the walk ends at the first index it refuses.
    // Column titles are limited by the buffer to 4095 characters, while cell texts go through
    // ReadCellText and its growing buffer.
    if (SendMessageA(hwnd, LVM_GETCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info)) == 0) break;
    saved->columns.push_back(IDC_ListViewSaved::Column{std::string(buffer.data()), info.fmt, info.cx});
  }
  // Without columns, as an icon or list view may be, a row still has its own text and image, so
  // one cell is read.
  const int cellCount = saved->columns.empty() ? 1 : static_cast<int>(saved->columns.size());
  const LRESULT rows = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0);
  for (int row = 0; row < rows; ++row) {
    LVITEMA item{};
    item.mask = LVIF_PARAM | LVIF_STATE;
    item.iItem = row;
    // These are the same three state bits that RestoreContents writes back. The two masks must
    // stay equal, or a state would be saved and then lost, or cleared without having been saved.
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;
    SendMessageA(hwnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    IDC_ListViewSaved::Row kept;
    kept.param = item.lParam;
    kept.state = item.state & item.stateMask;
    for (int cell = 0; cell < cellCount; ++cell) {
      LVITEMA image{};
      image.mask = LVIF_IMAGE;
      image.iItem = row;
      image.iSubItem = cell;
      // Preset so that a cell for which the control fills in nothing is kept as having no image,
      // and not as showing image 0.
      image.iImage = -1;
      SendMessageA(hwnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&image));
      kept.cells.push_back(IDC_ListViewSaved::Cell{ReadCellText(hwnd, row, cell), image.iImage});
    }
    saved->rows.push_back(std::move(kept));
  }
}

// Rebuilds the saved columns and rows in the new window, columns first because the subitems of a
// row need them. The suppression keeps the restored selection from being reported as the user's.
// Without a saved record it does nothing.
void IDC_Win32ListViewGuiInterface::RestoreContents() {
  IDC_ListViewData* record = listData();
  IDC_ListViewSaved* saved = record->saved;
  if (saved == nullptr) return;
  Suppress quiet(*this);
  HWND hwnd = window();
  for (size_t column = 0; column < saved->columns.size(); ++column) {
    const IDC_ListViewSaved::Column& kept = saved->columns[column];
    LVCOLUMNA info{};
    info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    info.fmt = kept.fmt;
    info.cx = kept.width;
    info.pszText = TextArgument(kept.text.c_str());
    SendMessageA(hwnd, LVM_INSERTCOLUMNA, column, reinterpret_cast<LPARAM>(&info));
  }
  for (size_t row = 0; row < saved->rows.size(); ++row) {
    const IDC_ListViewSaved::Row& kept = saved->rows[row];
    // The record's item is one scratch structure shared by many methods. It is reset before each
    // message, since a field left from the previous use would be taken as part of the new one.
    LVITEMA& item = record->item;
    item = LVITEMA{};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    item.iItem = static_cast<int>(row);
    item.pszText = TextArgument(kept.cells[0].text.c_str());
    item.iImage = kept.cells[0].image;
    item.lParam = kept.param;
    LRESULT index = SendMessageA(hwnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // A refused row is skipped with its cells. The cells and the state below use the index the
    // control returned, so they go to the row that was really inserted.
    if (index < 0) continue;
    for (size_t cell = 1; cell < kept.cells.size(); ++cell) {
      item = LVITEMA{};
      item.mask = LVIF_TEXT | LVIF_IMAGE;
      item.iItem = static_cast<int>(index);
      item.iSubItem = static_cast<int>(cell);
      item.pszText = TextArgument(kept.cells[cell].text.c_str());
      item.iImage = kept.cells[cell].image;
      SendMessageA(hwnd, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    item = LVITEMA{};
    // The state goes in with a message of its own after the cells. It carries selection, focus and
    // the state image number together, so a checked and selected row comes back as both.
    item.state = kept.state;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK;
    SendMessageA(hwnd, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  // The control holds the contents again from here on. Keeping the copy would leave a second,
  // ageing version of them.
  DropSaved();
}

// Sends the colours that are set and skips the others, so a control nobody coloured keeps its own
// defaults. The setters store their colour first and then call this, which makes them work before
// the window exists: CreateNative applies the colours later.
void IDC_Win32ListViewGuiInterface::ApplyColors() {
  if (window() == nullptr) return;
  IDC_ListViewData* record = listData();
  if (IDC_Color::IsSet(&record->backgroundColor)) {
    SendMessageA(window(), LVM_SETBKCOLOR, 0, static_cast<LPARAM>(record->backgroundColor.ToColorRef()));
  }
  if (IDC_Color::IsSet(&record->textBackgroundColor)) {
    SendMessageA(window(), LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(record->textBackgroundColor.ToColorRef()));
  }
  if (IDC_Color::IsSet(&record->textColor)) {
    SendMessageA(window(), LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(record->textColor.ToColorRef()));
  }
}

void IDC_Win32ListViewGuiInterface::SetBackgroundColor(const IDC_Color& color) {
  listData()->backgroundColor = color;
  ApplyColors();
}

void IDC_Win32ListViewGuiInterface::SetTextBackgroundColor(const IDC_Color& color) {
  listData()->textBackgroundColor = color;
  ApplyColors();
}

void IDC_Win32ListViewGuiInterface::SetTextColor(const IDC_Color& color) {
  listData()->textColor = color;
  ApplyColors();
}

// Gives the image index for a row or cell and, when needed, hands the control the image list it
// belongs to. The control has one list for all items, so an image from a different list also
// changes what the indices of existing rows show. Returns -1 for a reference without a list.
int IDC_Win32ListViewGuiInterface::ItemImage(const IDC_ImageRef& image) {
  if (image.list == nullptr) return -1;
  IDC_ListViewData* record = listData();
  HIMAGELIST handle = image.list->handle;
  // The list is recorded just when a window has received it, so itemImages names the list the
  // control really uses, and repeated images from one list cost no message.
  if (handle != record->itemImages && window() != nullptr) {
    SendMessageA(window(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(handle));
    SendMessageA(window(), LVM_SETIMAGELIST, LVSIL_NORMAL, reinterpret_cast<LPARAM>(handle));
    record->itemImages = handle;
  }
  return image.index;
}

// Searches from the first row (start -1) for the lParam that holds the key. If several rows carry
// the same key the first one is found. Returns -1 when none does or there is no window.
int32_t IDC_Win32ListViewGuiInterface::FindRow(int32_t key) {
  if (window() == nullptr) return -1;
  LVFINDINFOA find{};
  find.flags = LVFI_PARAM;
  find.lParam = static_cast<LPARAM>(key);
  return static_cast<int32_t>(
      SendMessageA(window(), LVM_FINDITEMA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)));
}

// Turns a position into a row index. A key wins over the index; an index of -1 means the current
// row, or the place after it for an insertion. With currentRow 4 that gives 4 or 5; with
// currentRow -1, as after deleting all rows, both give 0. There is no check against the row count.
int32_t IDC_Win32ListViewGuiInterface::ResolveRow(const IDC_ItemPosition& row, bool insertion) {
  IDC_ListViewData* record = listData();
  int32_t index;
  if (row.key == -1) {
    index = row.index;
    if (index == -1) index = insertion ? record->currentRow + 1 : record->currentRow;
  } else {
    // A key names its row whatever the index says; a key that no row carries names row 0.
    index = FindRow(row.key);
  }
  return index < 0 ? 0 : index;
}

// Like ResolveRow, but a column is addressed by index alone and its key is ignored. With
// currentColumn at -1 an insertion goes to 0 and any other use falls back to column 0.
int32_t IDC_Win32ListViewGuiInterface::ResolveColumn(const IDC_ItemPosition& column, bool insertion) {
  IDC_ListViewData* record = listData();
  int32_t index = column.index;
  if (index == -1) index = insertion ? record->currentColumn + 1 : record->currentColumn;
  return index < 0 ? 0 : index;
}

// --- columns -----------------------------------------------------------------------------------

bool IDC_Win32ListViewGuiInterface::ViewInsertColumn(const IDC_ItemPosition& column, const IDC_ItemRecord& record) {
  int32_t index = ResolveColumn(column, true);
  if (window() == nullptr) return false;
  LVCOLUMNA info{};
  info.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
  info.fmt = LVCFMT_LEFT;
  info.cx = 120;
  info.pszText = TextArgument(record.text);
  // The current column and the count change just after the control has accepted the column,
  // because later appends and ViewDeleteAllColumns build on both.
  if (SendMessageA(window(), LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)) == -1) {
    return false;
  }
  IDC_ListViewData* data = listData();
  data->currentColumn = index;
  ++data->columnCount;
  return true;
}

bool IDC_Win32ListViewGuiInterface::ViewDeleteColumn(const IDC_ItemPosition& column) {
  int32_t index = ResolveColumn(column, false);
  if (window() == nullptr) return false;
  if (SendMessageA(window(), LVM_DELETECOLUMN, static_cast<WPARAM>(index), 0) == 0) return false;
  IDC_ListViewData* data = listData();
  if (data->columnCount > 0) --data->columnCount;
  // Keeps the current column within what is left: with three columns and column 2 current, a
  // deletion makes the count 2 and the current column 1. Deleting the last one gives -1, so the
  // next insertion lands at 0.
  if (data->currentColumn >= data->columnCount) data->currentColumn = data->columnCount - 1;
  return true;
}

bool IDC_Win32ListViewGuiInterface::ViewDeleteAllColumns() {
  IDC_ListViewData* data = listData();
  if (window() == nullptr) {
    // The columns kept from the last window go as the window's would.
    if (data->saved != nullptr) data->saved->columns.clear();
    data->columnCount = 0;
  }
  // Deletes from the highest index down, so the remaining indices stay valid: 2, 1, 0 for three
  // columns. A refusal ends the loop with the count at what remains, and the result is false.
  // Without a window the count is already 0 and no message is sent.
  while (data->columnCount > 0 &&
         SendMessageA(window(), LVM_DELETECOLUMN, static_cast<WPARAM>(data->columnCount - 1), 0) != 0) {
    --data->columnCount;
  }
  data->currentColumn = -1;
  return data->columnCount == 0;
}

// The gadget's own count, not a question to the control, so it also answers while there is no
// window.
int32_t IDC_Win32ListViewGuiInterface::ViewGetColumnCount() { return listData()->columnCount; }

bool IDC_Win32ListViewGuiInterface::ViewSetColumnAlignment(const IDC_ItemPosition& column, int32_t align) {
  int32_t index = ResolveColumn(column, false);
  if (window() == nullptr) return false;
  LVCOLUMNA info{};
  info.mask = LVCF_FMT;
  // The sign alone decides: negative is left, zero is centred, positive is right. The mask names
  // the format only, so title and width stay as they are.
  info.fmt = align < 0 ? LVCFMT_LEFT : align == 0 ? LVCFMT_CENTER : LVCFMT_RIGHT;
  return SendMessageA(window(), LVM_SETCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info)) != 0;
}

bool IDC_Win32ListViewGuiInterface::ViewSetColumnWidth(const IDC_ItemPosition& column, int32_t width) {
  int32_t index = ResolveColumn(column, false);
  // IDC_COLUMN_FITS is checked by name, so any other negative width is refused before it could
  // reach the control as one of its special values.
  if (window() == nullptr || (width < 0 && width != IDC_COLUMN_FITS)) return false;
  // The message takes the width in the low 16 bits of lParam. LVSCW_AUTOSIZE_USEHEADER, which is
  // -2, travels as 0xFFFE, and a plain width has to fit the same 16 bits.
  const int32_t asked = width == IDC_COLUMN_FITS ? LVSCW_AUTOSIZE_USEHEADER : width;
  return SendMessageA(window(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index),
                      MAKELPARAM(static_cast<WORD>(asked), 0)) != 0;
}

int32_t IDC_Win32ListViewGuiInterface::ViewGetColumnWidth(const IDC_ItemPosition& column) {
  int32_t index = ResolveColumn(column, false);
  if (window() == nullptr) return 0;
  return static_cast<int32_t>(SendMessageA(window(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
}

// --- rows --------------------------------------------------------------------------------------

IDC_KeyPair IDC_Win32ListViewGuiInterface::ViewGetRowKey(const IDC_ItemPosition& row) {
  // Reads the key back from the row's lParam. Without a window, or for an index the control does
  // not know, the result is a default key pair. The call overwrites the shared item, so a caller
  // must not have a half-filled one there.
  int32_t index = ResolveRow(row, false);
  if (window() == nullptr) return IDC_KeyPair{};
  LVITEMA& item = listData()->item;
  item = LVITEMA{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (SendMessageA(window(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) == 0) return IDC_KeyPair{};
  return IDC_KeyPair{static_cast<int32_t>(item.lParam), nullptr};
}

bool IDC_Win32ListViewGuiInterface::ViewInsertRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) {
  // Resolved as an insertion: a position without key and index goes after the current row, while a
  // key names an existing row and the new one takes its place, pushing it down.
  int32_t index = ResolveRow(row, true);
  if (window() == nullptr) return false;
  Suppress quiet(*this);
  IDC_ListViewData* data = listData();
  int image = record.image != nullptr ? ItemImage(*record.image) : -1;
  LVITEMA& item = data->item;
  item = LVITEMA{};
  item.mask = LVIF_TEXT | LVIF_PARAM;
  item.iItem = index;
  item.pszText = TextArgument(record.text);
  item.lParam = static_cast<LPARAM>(record.key);
  // The image bit is set only when the caller gave an image. A row without one says nothing about
  // it, instead of claiming an index.
  if (record.image != nullptr) {
    item.mask |= LVIF_IMAGE;
    item.iImage = image;
  }
  if (SendMessageA(window(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) == -1) return false;
  data->currentRow = index;
  // Column 0 is the text just inserted, so the cells that follow through ViewSetCell start at
  // column 1.
  data->currentCellColumn = 1;
  return true;
}

bool IDC_Win32ListViewGuiInterface::ViewModifyRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) {
  int32_t index = ResolveRow(row, false);
  IDC_ListViewData* data = listData();
  // The row becomes current and the cell column returns to 1 even when there is no window or the
  // change fails, so following ViewSetCell calls without a position refer to this row.
  data->currentRow = index;
  data->currentCellColumn = 1;
  if (window() == nullptr) return false;
  Suppress quiet(*this);
  int image = record.image != nullptr ? ItemImage(*record.image) : -1;
  LVITEMA& item = data->item;
  item = LVITEMA{};
  item.iItem = index;
  // Here a null text means "leave the text alone", unlike in ViewInsertRow, where it gives an
  // empty text. Text and image can thus be changed separately.
  if (record.text != nullptr) {
    item.mask |= LVIF_TEXT;
    item.pszText = TextArgument(record.text);
  }
  if (record.image != nullptr) {
    item.mask |= LVIF_IMAGE;
    item.iImage = image;
  }
  return SendMessageA(window(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
}

bool IDC_Win32ListViewGuiInterface::ViewDeleteRow(const IDC_ItemPosition& row) {
  int32_t index = ResolveRow(row, false);
  if (window() == nullptr) return false;
  Suppress quiet(*this);
  if (SendMessageA(window(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0) == 0) return false;
  // Steps back by one so that an insertion at the current position fills the gap: deleting row 3
  // makes row 2 current, and the next row goes to 3. Deleting row 0 leaves -1, which resolves to
  // 0.
  listData()->currentRow = index - 1;
  return true;
}

bool IDC_Win32ListViewGuiInterface::ViewDeleteAllRows() {
  IDC_ListViewData* data = listData();
  data->currentRow = -1;
  if (window() == nullptr) {
    // The saved rows have to go too, or the next window would bring back rows the program had
    // deleted.
    if (data->saved != nullptr) data->saved->rows.clear();
    return true;
  }
  Suppress quiet(*this);
  return SendMessageA(window(), LVM_DELETEALLITEMS, 0, 0) != 0;
}

// Counts the rows of the live control. Without a window the answer is 0, whatever the saved record
// holds, and IsEmpty follows it.
int32_t IDC_Win32ListViewGuiInterface::ViewGetRowCount() {
  if (window() == nullptr) return 0;
  return static_cast<int32_t>(SendMessageA(window(), LVM_GETITEMCOUNT, 0, 0));
}

bool IDC_Win32ListViewGuiInterface::ViewSetCell(const IDC_ItemPosition& row, const IDC_ItemRecord& record,
                                               const IDC_ItemPosition& column, bool keep) {
  IDC_ListViewData* data = listData();
  int32_t rowIndex = ResolveRow(row, false);
  // An index of -1 takes the running cell column. After ViewInsertRow has set it to 1, three calls
  // without a column and without keep fill columns 1, 2 and 3. Column 0 addresses the row's own
  // text.
  int32_t columnIndex = column.index == -1 ? data->currentCellColumn : column.index;
  if (columnIndex < 0) columnIndex = 0;
  bool done = false;
  if (window() != nullptr) {
    Suppress quiet(*this);
    int image = record.image != nullptr ? ItemImage(*record.image) : -1;
    LVITEMA& item = data->item;
    item = LVITEMA{};
    item.iItem = rowIndex;
    item.iSubItem = columnIndex;
    if (record.text != nullptr) {
      item.mask |= LVIF_TEXT;
      item.pszText = TextArgument(record.text);
    }
    if (record.image != nullptr) {
      item.mask |= LVIF_IMAGE;
      item.iImage = image;
    }
    done = SendMessageA(window(), LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)) != 0;
  }
  // The cell column moves on whether or not the control took the cell, so one failed cell does not
  // shift the ones after it. With keep it stays, and text and image of one cell can be set in two
  // calls.
  data->currentCellColumn = keep ? columnIndex : columnIndex + 1;
  return done;
}

// --- selection ---------------------------------------------------------------------------------

const IDC_Selection* IDC_Win32ListViewGuiInterface::GetSelection() {
  // The result points into the gadget's record: the next call overwrites it, and the key array
  // belongs to the gadget. Callers that need it longer have to copy it.
  IDC_ListViewData* data = listData();
  IDC_Selection& selection = data->selection;
  int32_t count = GetSelectedCount();
  if (count <= 0) {
    selection.key = -1;
    selection.state = false;
    return &selection;
  }
  // The array grows and is never shrunk here, so it can be longer than the selection. The number
  // of valid keys is selection.count.
  if (data->selectedKeys.count() < static_cast<uint32_t>(count)) data->selectedKeys.Resize(static_cast<uint32_t>(count));
  int32_t* keys = data->selectedKeys.data();
  int32_t found = 0;
  LRESULT row = -1;
  // Each search continues after the row found last, starting with -1 for the beginning. The bound
  // by count keeps the writes inside the array, and count is later set to the rows really found.
  while (found < count) {
    row = SendMessageA(window(), LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED);
    if (row < 0) break;
    keys[found++] = ViewGetRowKey(IDC_ItemPosition{static_cast<int32_t>(row), -1, nullptr}).key;
  }
  selection.keys = keys;
  selection.count = found;
  selection.observer = nullptr;
  // The single key describes the focused row, which need not be selected: in a multi-selection
  // view the focus can sit on a row that was just deselected. That is why the state is asked for
  // separately.
  LRESULT focused = SendMessageA(window(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  if (focused < 0) {
    selection.key = -1;
    selection.state = false;
  } else {
    selection.key = ViewGetRowKey(IDC_ItemPosition{static_cast<int32_t>(focused), -1, nullptr}).key;
    selection.state =
        (SendMessageA(window(), LVM_GETITEMSTATE, static_cast<WPARAM>(focused), LVIS_SELECTED) & LVIS_SELECTED) != 0;
  }
  return &selection;
}

// Works in two steps: the single key moves selection and focus, then a multi-selection view
// applies the state to the listed keys, or to every row without a list. Without a window nothing
// is changed or remembered, and the result is still true.
bool IDC_Win32ListViewGuiInterface::SetSelection(const IDC_Selection& selection) {
  if (window() == nullptr) return true;
  Suppress quiet(*this);
  LVITEMA& item = listData()->item;
  // A key of -1 without an observer means that no single row is named. A single-selection view
  // then does nothing at all, while a multi-selection view goes on to the list below.
  if (!(selection.key == -1 && selection.observer == nullptr)) {
    // Row -1 in the message means every row. Clearing first leaves a single-selection view with
    // nothing selected if the key is unknown or the state is false.
    if (!IsMulti()) {
      item = LVITEMA{};
      item.stateMask = LVIS_SELECTED;
      SendMessageA(window(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    }
    int32_t row = FindRow(selection.key);
    if (row >= 0) {
      item = LVITEMA{};
      item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      item.state = selection.state ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
      SendMessageA(window(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
  }
  if (IsMulti()) {
    item = LVITEMA{};
    item.stateMask = LVIS_SELECTED;
    item.state = selection.state ? LVIS_SELECTED : 0;
    if (selection.keys != nullptr && selection.count > 0) {
      for (int32_t i = 0; i < selection.count; ++i) {
        // Keys of -1 and keys without a row are passed over, and the rest still apply. Rows not in
        // the list keep their state, so a list adds to or takes from the selection and does not
        // replace it.
        if (selection.keys[i] == -1) continue;
        int32_t row = FindRow(selection.keys[i]);
        if (row < 0) continue;
        item.stateMask = LVIS_SELECTED;
        item.state = selection.state ? LVIS_SELECTED : 0;
        SendMessageA(window(), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
      }
    } else {
      // No list: the item prepared above goes to row -1, which selects or deselects every row.
      // SelectAll depends on this branch.
      SendMessageA(window(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
    }
  }
  return true;
}

bool IDC_Win32ListViewGuiInterface::HasSelection() { return GetSelectedCount() > 0; }

int32_t IDC_Win32ListViewGuiInterface::GetSelectedCount() {
  if (window() == nullptr) return 0;
  return static_cast<int32_t>(SendMessageA(window(), LVM_GETSELECTEDCOUNT, 0, 0));
}

bool IDC_Win32ListViewGuiInterface::IsEmpty() { return ViewGetRowCount() == 0; }

void IDC_Win32ListViewGuiInterface::Clear() {
  ViewDeleteAllRows();
  ViewDeleteAllColumns();
}

// With key -1, no observer and no key list this reaches only the branch for every row, so it has
// no effect on a single-selection view.
bool IDC_Win32ListViewGuiInterface::SelectAll(bool state) {
  return SetSelection(IDC_Selection{-1, nullptr, nullptr, 0, state});
}

bool IDC_Win32ListViewGuiInterface::SelectKey(const IDC_KeyPair& key, bool state) {
  // The key goes in the key list too: without a list a multi-selection view would take the
  // state for every row.
  int32_t keys[1] = {key.key};
  return SetSelection(IDC_Selection{key.key, key.observer, keys, 1, state});
}

// --- sorting -----------------------------------------------------------------------------------

int32_t IDC_Win32ListViewGuiInterface::CompareText(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first,
                                                   const IDC_KeyPair& second, int32_t column) {
  // Turns each key back into a row and compares the texts the two rows have in the column. Rows
  // sharing a key are both read from the first row FindRow meets.
  char texts[2][64] = {{0}, {0}};
  const int32_t keys[2] = {first.key, second.key};
  for (int i = 0; i < 2; ++i) {
    int32_t row = view->FindRow(keys[i]);
    if (row < 0) continue;  // unreadable: the empty text
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = texts[i];
    item.cchTextMax = 64;
    SendMessageA(view->window(), LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    // Guarantees an end within the buffer whatever the control wrote. At most 63 characters take
    // part, so texts that differ only after that count as equal.
    texts[i][63] = '\0';
  }
  return Str_CompareNoCase(texts[0], texts[1]);
}

bool IDC_Win32ListViewGuiInterface::SortBy(int32_t column, bool ascending) {
  if (window() == nullptr) return false;
  // The context can live on the stack because SendMessageA returns after the sort is done. The
  // sort moves rows but leaves currentRow as it was, so the same number may name another row
  // afterwards; keys stay with their rows.
  SortContext context{this, column, ascending};
  Suppress quiet(*this);
  return SendMessageA(window(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
                      reinterpret_cast<LPARAM>(&SortThunk)) != 0;
}

// Leaves sortColumn and sortAscending alone: these follow header clicks, so a sort by the program
// does not influence the direction the next click chooses.
bool IDC_Win32ListViewGuiInterface::Sort(const IDC_ItemPosition& column, bool ascending) {
  return SortBy(ResolveColumn(column, false), ascending);
}

// --- state images ------------------------------------------------------------------------------

bool IDC_Win32ListViewGuiInterface::SetStateImage(const IDC_ImageRef& image, int32_t value) {
  // Values and image numbers both run from 0 to 15 because the control stores the state image in
  // four bits. stateMap translates a value into the image that shows it.
  if (value < 0 || value > 15) return false;
  IDC_ListViewData* data = listData();
  if (image.list != nullptr) {
    HIMAGELIST handle = image.list->handle;
    // Without a window the list is just recorded, and CreateNative hands it over later. A list
    // already in use is not sent again.
    if (handle != data->stateImages) {
      if (window() != nullptr) SendMessageA(window(), LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(handle));
      data->stateImages = handle;
    }
  }
  // An index outside 0 to 15 leaves the map entry as it was. The list above has been taken over by
  // then, so a reference can serve to set the list alone.
  if (image.index >= 0 && image.index <= 15) data->stateMap[value] = image.index;
  return true;
}

bool IDC_Win32ListViewGuiInterface::SetStateValue(const IDC_ItemPosition& row, int32_t value) {
  if (value < 0 || value > 15 || window() == nullptr) return false;
  int32_t index = ResolveRow(row, false);
  Suppress quiet(*this);
  LVITEMA& item = listData()->item;
  item = LVITEMA{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  // The macro moves the image number to bits 12 to 15, so image 2 becomes 0x2000. The mask covers
  // these bits only, which leaves selection and focus untouched.
  item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(listData()->stateMap[value]));
  return SendMessageA(window(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) != 0;
}

bool IDC_Win32ListViewGuiInterface::SetStateValue(const IDC_KeyPair& key, int32_t value) {
  // The key is looked up here and not left to ResolveRow, which would turn an unknown key into row
  // 0 and change the wrong row.
  int32_t row = FindRow(key.key);
  if (row < 0) return false;
  return SetStateValue(IDC_ItemPosition{row, -1, nullptr}, value);
}

int32_t IDC_Win32ListViewGuiInterface::GetStateValue(const IDC_ItemPosition& row) {
  if (window() == nullptr) return 0;
  int32_t index = ResolveRow(row, false);
  // Undoes the shift of SetStateValue: 0x2000 becomes 2. The loop below then looks the image up in
  // the map. If two values share an image the lower one is returned, and an image no value uses
  // gives 0.
  UINT number = static_cast<UINT>(SendMessageA(window(), LVM_GETITEMSTATE, static_cast<WPARAM>(index),
                                               LVIS_STATEIMAGEMASK)) >> 12;
  if (number >= 16) return 0;
  // The value that shows this image: with the map as built (the identity) the number itself.
  const int32_t* map = listData()->stateMap;
  for (int32_t value = 0; value < 16; ++value) {
    if (map[value] == static_cast<int32_t>(number)) return value;
  }
  return 0;
}

int32_t IDC_Win32ListViewGuiInterface::GetStateValue(const IDC_KeyPair& key) {
  int32_t row = FindRow(key.key);
  if (row < 0) return 0;
  return GetStateValue(IDC_ItemPosition{row, -1, nullptr});
}

bool IDC_Win32ListViewGuiInterface::OnItemClick(const IDC_ItemPosition& row, int32_t part) {
  if (part != IDC_LISTVIEW_PART_STATE || row.index < 0 || window() == nullptr) return false;
  int32_t value = GetStateValue(row);
  // Only the values 1 and 2 form a pair that a click toggles. A row with any other value keeps it,
  // and the click still counts as handled.
  if (value != 1 && value != 2) return true;
  // The user's click: the state change is reported like any other of the user's changes. The
  // item lives on the stack, as the select callback may send item messages of its own.
  LVITEMA item{};
  item.stateMask = LVIS_STATEIMAGEMASK;
  // The toggle goes through the map, so it follows custom images: with value 1 on image 3 and
  // value 2 on image 4, a click on image 3 shows image 4.
  item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(listData()->stateMap[value == 1 ? 2 : 1]));
  SendMessageA(window(), LVM_SETITEMSTATE, static_cast<WPARAM>(row.index), reinterpret_cast<LPARAM>(&item));
  return true;
}

// --- menus -------------------------------------------------------------------------------------

void IDC_Win32ListViewGuiInterface::SetBackgroundMenu(IDC_Menu* menu) { listData()->backgroundMenu = menu; }

IDC_Menu* IDC_Win32ListViewGuiInterface::GetContextMenu() const { return listData()->contextMenu; }

// Uses the row that HandleContextMenu hit last, so it is meaningful after a context menu request.
// The row is kept as an index and its key is read at the time of this call. Returns -1 when the
// menu was raised off the rows.
int32_t IDC_Win32ListViewGuiInterface::GetContextRowKey() {
  int32_t row = listData()->hitRow;
  if (row < 0) return -1;
  return ViewGetRowKey(IDC_ItemPosition{row, -1, nullptr}).key;
}

bool IDC_Win32ListViewGuiInterface::TrackPopupMenu(IDC_Menu* menu) {
  if (menu == nullptr || window() == nullptr) return false;
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  RECT frame{0, 0, 0, 0};
  GetWindowRect(window(), &frame);
  // The offset is measured from the corner of the whole window, borders included, and not from the
  // client area. A cursor at (130, 90) over a window at (100, 50) gives (30, 40).
  IDC_Point offset{cursor.x - frame.left, cursor.y - frame.top};
  IDC_NativeMenuBuild build;
  build.SetMenu(menu);
  return build.Track(this, &offset);
}

// Prepares a context menu without showing it: it stores the point in client coordinates, the row
// under it and the menu that fits, which GetContextMenu and GetContextRowKey then hand out.
bool IDC_Win32ListViewGuiInterface::HandleContextMenu(LPARAM lParam) {
  IDC_ListViewData* data = listData();
  POINT point{0, 0};
  if (LOWORD(static_cast<uintptr_t>(lParam)) == 0xFFFF && HIWORD(static_cast<uintptr_t>(lParam)) == 0xFFFF) {
    // Raised from the keyboard: the menu belongs to the focused row, at its top left corner.
    LRESULT focused = SendMessageA(window(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
    // LVM_GETITEMRECT takes the wanted kind of rectangle in the left field and overwrites it with
    // the result. If no row has the focus the point stays at (0, 0).
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    if (focused >= 0 &&
        SendMessageA(window(), LVM_GETITEMRECT, static_cast<WPARAM>(focused), reinterpret_cast<LPARAM>(&bounds)) != 0) {
      point = POINT{bounds.left, bounds.top};
    }
  } else {
    // The signed macros matter: on a monitor left of or above the primary one screen coordinates
    // are negative, and LOWORD would turn -10 into 65526.
    point = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(window(), &point);
  }
  data->contextPoint = IDC_Point{point.x, point.y};
  LVHITTESTINFO hit{};
  hit.pt = point;
  LRESULT row = SendMessageA(window(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  data->hitRow = row >= 0 ? static_cast<int32_t>(row) : -1;
  // The hit test alone picks the menu: over a row it is the item menu, elsewhere the background
  // menu. Either may be null if the program set none.
  data->contextMenu = data->hitRow >= 0 ? data->itemMenu : data->backgroundMenu;
  return true;
}

// --- reflected messages ------------------------------------------------------------------------

void IDC_Win32ListViewGuiInterface::HandleClick() {
  // Takes the mouse position of the message being handled, not the current one, so a pointer that
  // has moved on since the click doesn't lead to another row. It is in screen coordinates and is
  // converted for the hit test.
  DWORD position = GetMessagePos();
  POINT point{GET_X_LPARAM(static_cast<LPARAM>(position)), GET_Y_LPARAM(static_cast<LPARAM>(position))};
  ScreenToClient(window(), &point);
  LVHITTESTINFO hit{};
  hit.pt = point;
  LRESULT row = SendMessageA(window(), LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  int32_t part = IDC_LISTVIEW_PART_NONE;
  // Above the rows the state-image bit means "above": only a hit row has parts.
  if (row >= 0) {
    if ((hit.flags & LVHT_ONITEMICON) != 0) part = IDC_LISTVIEW_PART_ICON;
    else if ((hit.flags & LVHT_ONITEMLABEL) != 0) part = IDC_LISTVIEW_PART_LABEL;
    else if ((hit.flags & LVHT_ONITEMSTATEICON) != 0) part = IDC_LISTVIEW_PART_STATE;
  }
  // Called for a click off the rows as well, with index -1 and no part; OnItemClick returns false
  // for that.
  OnItemClick(IDC_ItemPosition{row >= 0 ? static_cast<int32_t>(row) : -1, -1, nullptr}, part);
}

// Takes the context menu request for itself and leaves every other message to the base class.
// Without a window the request is reported as not handled.
bool IDC_Win32ListViewGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CONTEXTMENU) {
    if (window() == nullptr) return false;
    return HandleContextMenu(lParam);
  }
  return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
}

bool IDC_Win32ListViewGuiInterface::HandleNotify(HWND, UINT, WPARAM, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr || window() == nullptr) return false;
  if (header->code == LVN_COLUMNCLICK) {
    IDC_ListViewData* data = listData();
    int32_t column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
    // A click on the column sorted last turns the direction, and any other column starts
    // ascending: clicking 2, 2, 0 sorts 2 ascending, 2 descending, then 0 ascending. The order is
    // stored before SortBy runs.
    if (column == data->sortColumn) {
      data->sortAscending = !data->sortAscending;
    } else {
      data->sortColumn = column;
      data->sortAscending = true;
    }
    SortBy(column, data->sortAscending);
    return true;
  }
  if (header->code == NM_CLICK) {
    HandleClick();
    return true;
  }
  return false;
}

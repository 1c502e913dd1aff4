// listview_items.cpp — the list view's operations by position and by text, its binding of the
// gadget's interface to the native view, and the list view gadget itself with the events it
// raises for the user's selections.
#include "gui/listview.h"

#include "base/scan.h"
#include "base/str.h"
#include "gui/menu.h"
#include "win32/commctrl.h"
#include "win32/user.h"

// ---------------------------------------------------------------------------------------------
// IDC_ListViewGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_ListViewGuiInterface::IDC_ListViewGuiInterface() { hints().prefWidthChars = 6; }

// NotifySelection and the gadget's HandleNotify both report through this one call.
bool IDC_ListViewGuiInterface::RaiseSelect(const IDC_Event* event) { return select.Raise(event); }

// The context callback goes first, and the stored menu is tracked only when it returns false. The
// result is true when the callback took the event or a menu command ran, so closing the menu
// without a choice gives false.
bool IDC_ListViewGuiInterface::RaiseContext(const IDC_Event* event) {
  if (context.Raise(event)) return true;
  IDC_ListViewData* data = listData();
  if (data->contextMenu == nullptr) return false;
  // The builder lives only for this call, and Track returns after the popup has closed. SetMenu
  // has to come first, because Track refuses to run without a root menu.
  IDC_NativeMenuBuild build;
  build.SetMenu(data->contextMenu);
  // Track adds this offset to an anchor it takes from the gadget's window rectangle, so
  // contextPoint is relative to the gadget and not to the screen.
  IDC_Point offset = data->contextPoint;
  return build.Track(this, &offset);
}

// Raises the same kind of event as a native selection change, but takes the key from GetSelection
// instead of from the focused row.
bool IDC_ListViewGuiInterface::NotifySelection() {
  IDC_Event event{GetSelection()->key, this, IDC_LISTVIEW_DETAIL_SELECT};
  return RaiseSelect(&event);
}

namespace {

// Inserts pass the caller's key. Changes to existing rows and cells pass -1, with null for the
// text or image that the call does not carry.
IDC_ItemRecord Record(const char* text, int32_t key, const IDC_ImageRef* image) {
  IDC_ItemRecord record;
  record.text = text;
  record.key = key;
  record.image = image;
  return record;
}

// Names a place by index alone. Wrappers that take no index pass -1 and leave its meaning to the
// view.
IDC_ItemPosition At(int32_t index) { return IDC_ItemPosition{index, -1, nullptr}; }

}  // namespace

// Of the key pair only the number travels into the record; the InsertColumnAt overload that takes
// a whole record passes on everything the caller has filled in.
bool IDC_ListViewGuiInterface::AddColumn(const char* text, const IDC_KeyPair& key) {
  return InsertColumn(At(-1), Record(text, key.key, nullptr));
}

bool IDC_ListViewGuiInterface::InsertColumnAt(const IDC_ItemRecord& record, int32_t index) {
  return InsertColumn(At(index), record);
}

bool IDC_ListViewGuiInterface::InsertColumnAt(const char* text, const IDC_KeyPair& key, int32_t index) {
  return InsertColumn(At(index), Record(text, key.key, nullptr));
}

bool IDC_ListViewGuiInterface::DeleteColumnAt(int32_t index) { return DeleteColumn(At(index)); }

// Wrapping the index in At selects the overload that takes an IDC_ItemPosition, which the binding
// implements. With the bare index this function would call itself.
bool IDC_ListViewGuiInterface::SetColumnAlignment(int32_t index, int32_t align) {
  return SetColumnAlignment(At(index), align);
}

bool IDC_ListViewGuiInterface::SetColumnAlignment(int32_t align) { return SetColumnAlignment(At(-1), align); }

bool IDC_ListViewGuiInterface::SetColumnWidthAt(int32_t index, int32_t width) {
  return SetColumnWidth(At(index), width);
}

// The single argument is a width, not a column: SetColumnWidthAt(80) hands 80 to position -1.
bool IDC_ListViewGuiInterface::SetColumnWidthAt(int32_t width) { return SetColumnWidth(At(-1), width); }

int32_t IDC_ListViewGuiInterface::GetColumnWidthAt(int32_t index) { return GetColumnWidth(At(index)); }

bool IDC_ListViewGuiInterface::AddRow(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image) {
  return InsertRow(At(-1), Record(text, key.key, image));
}

bool IDC_ListViewGuiInterface::InsertRowAt(const IDC_ItemRecord& record, int32_t index) {
  return InsertRow(At(index), record);
}

bool IDC_ListViewGuiInterface::InsertRowAt(const char* text, const IDC_KeyPair& key, int32_t index) {
  return InsertRow(At(index), Record(text, key.key, nullptr));
}

bool IDC_ListViewGuiInterface::InsertRowAt(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image,
                                           int32_t index) {
  return InsertRow(At(index), Record(text, key.key, image));
}

bool IDC_ListViewGuiInterface::SetRowText(const char* text, int32_t index) {
  return ModifyRow(At(index), Record(text, -1, nullptr));
}

// The text is null rather than an empty string, so the record carries no text at all.
bool IDC_ListViewGuiInterface::SetRowImage(const IDC_ImageRef* image, int32_t index) {
  return ModifyRow(At(index), Record(nullptr, -1, image));
}

bool IDC_ListViewGuiInterface::DeleteRowAt(int32_t index) { return DeleteRow(At(index)); }

bool IDC_ListViewGuiInterface::SetCellText(const char* text, int32_t column) {
  return SetCell(At(-1), Record(text, -1, nullptr), At(column));
}

bool IDC_ListViewGuiInterface::SetCellTextImage(const char* text, int32_t column, const IDC_ImageRef* image) {
  return SetCell(At(-1), Record(text, -1, image), At(column));
}

bool IDC_ListViewGuiInterface::SetCellImage(const IDC_ImageRef* image, int32_t column) {
  return SetCell(At(-1), Record(nullptr, -1, image), At(column));
}

// The column comes before the row here, while SetCell takes the row first. SetCellTextAt("x", 2,
// 5) therefore becomes At(5), the record, At(2).
bool IDC_ListViewGuiInterface::SetCellTextAt(const char* text, int32_t column, int32_t row) {
  return SetCell(At(row), Record(text, -1, nullptr), At(column));
}

bool IDC_ListViewGuiInterface::SetCellTextAt(const char* text, int32_t column, int32_t row,
                                             const IDC_ImageRef* image) {
  return SetCell(At(row), Record(text, -1, image), At(column));
}

// The Keep variants mirror the SetCell wrappers above and differ only in ending at SetCellKeep,
// which the binding tells apart from SetCell by one flag.
bool IDC_ListViewGuiInterface::SetCellTextKeep(const char* text, int32_t column) {
  return SetCellKeep(At(-1), Record(text, -1, nullptr), At(column));
}

bool IDC_ListViewGuiInterface::SetCellTextImageKeep(const char* text, int32_t column, const IDC_ImageRef* image) {
  return SetCellKeep(At(-1), Record(text, -1, image), At(column));
}

bool IDC_ListViewGuiInterface::SetCellImageKeep(const IDC_ImageRef* image, int32_t column) {
  return SetCellKeep(At(-1), Record(nullptr, -1, image), At(column));
}

bool IDC_ListViewGuiInterface::SetCellTextAtKeep(const char* text, int32_t column, int32_t row) {
  return SetCellKeep(At(row), Record(text, -1, nullptr), At(column));
}

bool IDC_ListViewGuiInterface::SetCellTextAtKeep(const char* text, int32_t column, int32_t row,
                                                 const IDC_ImageRef* image) {
  return SetCellKeep(At(row), Record(text, -1, image), At(column));
}

// Each width is followed by a colon, the last one included: columns of 120 and 80 give "120:80:",
// the form SetColumnWidthsText reads back.
void IDC_ListViewGuiInterface::GetColumnWidthsText(PString& out) {
  out.Assign("");
  int32_t count = GetColumnCount();
  for (int32_t column = 0; column < count; ++column) out.Printf("%d:", GetColumnWidth(At(column)));
}

// Applies widths from the left until either the columns or the text run out; columns beyond the
// text keep their width. With three columns, "120:0:80:" sets the first to 120, leaves the second
// alone and sets the third to 80.
void IDC_ListViewGuiInterface::SetColumnWidthsText(const char* text) {
  if (text == nullptr) return;
  const char* rest = text;
  int32_t count = GetColumnCount();
  for (int32_t column = 0; column < count && *rest != '\0'; ++column) {
    // Both values are reset on each pass, so a piece that does not parse leaves 0 and null behind,
    // sets nothing and ends the loop.
    int32_t width = 0;
    const char* next = nullptr;
    // Here %p yields the place in the text behind the colon, unlike the C library's scanf, where
    // it reads a pointer value.
    Str_Scanf(rest, "%d:%p", &width, &next);
    // A width of 0 or less changes nothing, but it still uses up its column's place in the list.
    if (width > 0) SetColumnWidth(At(column), width);
    // Without a colon behind the number nothing tells where the next width starts.
    if (next == nullptr) break;
    rest = next;
  }
}

// ---------------------------------------------------------------------------------------------
// IDC_ListViewBinding
// ---------------------------------------------------------------------------------------------

IDC_KeyPair IDC_ListViewBinding::GetRowKey(const IDC_ItemPosition& row) { return ViewGetRowKey(row); }
// These overrides hand their arguments to the view as they are and return its answer. Nothing is
// checked on the way, so an index of -1 arrives there unchanged.
bool IDC_ListViewBinding::InsertColumn(const IDC_ItemPosition& column, const IDC_ItemRecord& record) {
  return ViewInsertColumn(column, record);
}
bool IDC_ListViewBinding::DeleteColumn(const IDC_ItemPosition& column) { return ViewDeleteColumn(column); }
bool IDC_ListViewBinding::DeleteAllColumns() { return ViewDeleteAllColumns(); }
int32_t IDC_ListViewBinding::GetColumnCount() { return ViewGetColumnCount(); }
bool IDC_ListViewBinding::SetColumnAlignment(const IDC_ItemPosition& column, int32_t align) {
  return ViewSetColumnAlignment(column, align);
}
bool IDC_ListViewBinding::SetColumnWidth(const IDC_ItemPosition& column, int32_t width) {
  return ViewSetColumnWidth(column, width);
}
int32_t IDC_ListViewBinding::GetColumnWidth(const IDC_ItemPosition& column) { return ViewGetColumnWidth(column); }
bool IDC_ListViewBinding::InsertRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) {
  return ViewInsertRow(row, record);
}
bool IDC_ListViewBinding::ModifyRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) {
  return ViewModifyRow(row, record);
}
bool IDC_ListViewBinding::DeleteRow(const IDC_ItemPosition& row) { return ViewDeleteRow(row); }
bool IDC_ListViewBinding::DeleteAllRows() { return ViewDeleteAllRows(); }
int32_t IDC_ListViewBinding::GetRowCount() { return ViewGetRowCount(); }
// SetCell and SetCellKeep share one view function; only the last argument, false here and true
// there, separates them.
bool IDC_ListViewBinding::SetCell(const IDC_ItemPosition& row, const IDC_ItemRecord& record,
                                  const IDC_ItemPosition& column) {
  return ViewSetCell(row, record, column, false);
}
bool IDC_ListViewBinding::SetCellKeep(const IDC_ItemPosition& row, const IDC_ItemRecord& record,
                                      const IDC_ItemPosition& column) {
  return ViewSetCell(row, record, column, true);
}

// ---------------------------------------------------------------------------------------------
// IDC_ListView
// ---------------------------------------------------------------------------------------------

IDC_ListView::IDC_ListView() = default;

IDC_ListView::IDC_ListView(IDC_GuiInterface* parent) {
  if (parent != nullptr) parent->AddChild(this);
}

// The callback is stored before the gadget joins its parent, so an event raised during AddChild
// would already find it.
IDC_ListView::IDC_ListView(IDC_GuiInterface* parent, IDC_Callback callback) {
  select = callback;
  if (parent != nullptr) parent->AddChild(this);
}

// The base class handles the message first, and the context event follows only if it reports
// WM_CONTEXTMENU as handled. The result of RaiseContext is dropped, so the return value does not
// tell whether a command was chosen.
bool IDC_ListView::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = IDC_ListViewBinding::HandleParentMessage(hwnd, message, wParam, lParam);
  if (message == WM_CONTEXTMENU && handled) {
    // The context event names no row: its key is -1, and a handler that needs the row has to ask
    // the view.
    IDC_Event event{-1, this, 0};
    RaiseContext(&event);
  }
  return handled;
}

namespace {

// The key of the focused row, -1 without one.
int32_t FocusedKey(IDC_ListView& view, HWND hwnd) {
  // A start index of -1 makes the search include the first row. The answer is a row index, or -1
  // when no row has the focus.
  LRESULT focused = SendMessageA(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED);
  if (focused < 0) return -1;
  return view.GetRowKey(IDC_ItemPosition{static_cast<int32_t>(focused), -1, nullptr}).key;
}

}  // namespace

// The base class sees each notification first. Its result is returned for whatever is not turned
// into an event here.
bool IDC_ListView::HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = IDC_ListViewBinding::HandleNotify(hwnd, message, wParam, lParam);
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr || GetHwnd() == nullptr) return handled;
  if (header->code == LVN_ITEMCHANGED) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // Changes of text or image also arrive as LVN_ITEMCHANGED and are filtered out by the state
    // bit. While suppressNotify is set no event is raised, neither here nor for double clicks.
    if ((change->uChanged & LVIF_STATE) == 0 || suppressNotify) return handled;
    // Windows notifies separately for the row that loses the selection and the row that gains it,
    // so one click can raise this more than once. The key is that of the focused row, whichever
    // row the notification is about.
    IDC_Event event{FocusedKey(*this, GetHwnd()), this, IDC_LISTVIEW_DETAIL_SELECT};
    RaiseSelect(&event);
    return true;
  }
  if (header->code == NM_DBLCLK) {
    if (suppressNotify) return handled;
    // A double click uses the select callback too, and handlers tell it from a plain selection by
    // the detail value.
    IDC_Event event{FocusedKey(*this, GetHwnd()), this, IDC_LISTVIEW_DETAIL_ACTIVATE};
    RaiseSelect(&event);
    return true;
  }
  return handled;
}

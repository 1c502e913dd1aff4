// listview.h — the list view gadget over the native "SysListView32" control.
//
// A list view shows rows of cells under a header of columns: a text and an optional image per
// cell, a key per row (kept as the native item's parameter), selection with events, sorting by a
// click on a column header, state images used like check boxes, and context menus over a row or
// over empty space. Rows and columns are named by an IDC_ItemPosition whose index -1 means the
// current row or column; the current indices persist across operations, so that a row is filled
// with AddRow followed by SetCellText for the columns -1, -1, ... The rows and columns live in the
// native control; when the window goes (Unrealize) the gadget keeps what it showed and rebuilds
// the next window from it.
//
// The chain: IDC_Win32ListViewGuiInterface drives the window, IDC_ListViewGuiInterface adds the
// select and context callbacks and declares the column and row operations, IDC_ListViewBinding
// binds those to the wrapper, and IDC_ListView is what the application builds and derives from.
// The native control reports the program's own state changes as well as the user's; the gadget
// sets its notification suppression around its own changes, so select events come from the user.
#ifndef VEXA_GUI_LISTVIEW_H
#define VEXA_GUI_LISTVIEW_H

#include <cstdint>

#include "base/pstring.h"
#include "base/pvector.h"
#include "gui/button.h"
#include "gui/draw.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/item_list.h"
#include "win32/imagelist.h"
#include "win32/listview.h"
#include "win32/types.h"

/// List view style flags (IDC_Win32ListViewGuiInterface::styleFlags). The low three bits choose
/// the view: 0 (and 5 to 7) report view with the selection always shown.
inline constexpr uint32_t IDC_LISTVIEW_VIEW_MASK = 0x0007;
inline constexpr uint32_t IDC_LISTVIEW_REPORT_SHOWSEL = 0x0000;
inline constexpr uint32_t IDC_LISTVIEW_REPORT = 0x0001;
inline constexpr uint32_t IDC_LISTVIEW_ICON = 0x0002;
inline constexpr uint32_t IDC_LISTVIEW_SMALLICON = 0x0003;
inline constexpr uint32_t IDC_LISTVIEW_LIST = 0x0004;
inline constexpr uint32_t IDC_LISTVIEW_ALIGN_LEFT = 0x0010;     ///< LVS_ALIGNLEFT
inline constexpr uint32_t IDC_LISTVIEW_AUTO_ARRANGE = 0x0020;   ///< LVS_AUTOARRANGE
inline constexpr uint32_t IDC_LISTVIEW_SHOW_SEL = 0x0040;       ///< LVS_SHOWSELALWAYS
inline constexpr uint32_t IDC_LISTVIEW_FULL_ROW = 0x0080;       ///< LVS_EX_FULLROWSELECT
inline constexpr uint32_t IDC_LISTVIEW_GRID_LINES = 0x0100;     ///< LVS_EX_GRIDLINES
inline constexpr uint32_t IDC_LISTVIEW_MULTI_SEL = 0x2000;      ///< without it LVS_SINGLESEL

/// The select callback's details.
inline constexpr int32_t IDC_LISTVIEW_DETAIL_SELECT = 0;
inline constexpr int32_t IDC_LISTVIEW_DETAIL_ACTIVATE = 3;

/// OnItemClick parts.
inline constexpr int32_t IDC_LISTVIEW_PART_NONE = 0;
inline constexpr int32_t IDC_LISTVIEW_PART_LABEL = 1;
inline constexpr int32_t IDC_LISTVIEW_PART_ICON = 2;
inline constexpr int32_t IDC_LISTVIEW_PART_STATE = 3;

class IDC_Win32ListViewGuiInterface;

/// The sort comparison: negative when the row of the first key goes first, 0 when both are equal,
/// positive otherwise. The key pairs carry only the rows' keys (observers null).
using IDC_ListViewCompare = int32_t (*)(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first,
                                        const IDC_KeyPair& second, int32_t column);

/// What a list view showed when its window went; private to the list view.
struct IDC_ListViewSaved;

/// The data record of a list view, allocated with it from the default allocator.
struct IDC_ListViewData {
  IDC_GuiInterface* owner = nullptr;
  /// The keys of the selected rows as GetSelection last reported them.
  PVector<int32_t> selectedKeys;
  /// The record that GetSelection returns.
  IDC_Selection selection{-1, nullptr, nullptr, 0, false};
  /// Set by SetTextAttribute; null for the default font.
  HFONT font = nullptr;
  /// The image lists last given to the control for item images (small and normal) and state
  /// images.
  HIMAGELIST itemImages = nullptr;
  HIMAGELIST stateImages = nullptr;
  /// State value to state image number.
  int32_t stateMap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  /// Reused for every item message.
  LVITEMA item{};
  /// Context menus over a row and over empty space.
  IDC_Menu* itemMenu = nullptr;
  IDC_Menu* backgroundMenu = nullptr;
  /// The row under the last context-menu click, -1 when none.
  int32_t hitRow = -1;
  int32_t currentColumn = -1;
  int32_t currentRow = -1;
  int32_t currentCellColumn = 0;
  int32_t columnCount = 0;
  /// Column and direction of the last header sort.
  int32_t sortColumn = -1;
  bool sortAscending = false;
  IDC_Color backgroundColor;
  IDC_Color textBackgroundColor;
  IDC_Color textColor;
  /// The menu chosen by the last context-menu click, and the click in client coordinates.
  IDC_Menu* contextMenu = nullptr;
  IDC_Point contextPoint;
  /// What the last window showed, until the next window is built from it; null otherwise.
  IDC_ListViewSaved* saved = nullptr;
};

/// The column width that asks for the width the column's heading and its widest cell need.
inline constexpr int32_t IDC_COLUMN_FITS = -2;

/// The native list view: window, columns, rows, selection, sorting, state images, context menu.
class IDC_Win32ListViewGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// Extra width 2 and height 0, a new data record, the text comparison.
  IDC_Win32ListViewGuiInterface();
  /// Frees the selected-key vector, the kept contents and the record; the base destroys the
  /// window.
  ~IDC_Win32ListViewGuiInterface() override;

  /// The empty text measured with the list's font (through the painter when one is set) under
  /// the size hints in the mode, plus the extra size, a scroll bar's width and the frame.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle of the font wish (none for null); a window made later gets it. True.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// A key pair other than {-1, null}: in single-selection mode every row is deselected first,
  /// then the row with the key is selected and focused (or deselected and unfocused) by the
  /// record's state; a key no row carries selects nothing. Then, in multi-selection mode, every
  /// key of the key list (-1 skipped) or, without a list, every row takes the state. True.
  bool SetSelection(const IDC_Selection& selection) override;
  /// No row selected (or no window): key -1 and state false, the key list left as it was.
  /// Otherwise the selected rows' keys in row order, the focused row's key (-1 without one) and
  /// whether it is selected. The record stays valid until the next call.
  const IDC_Selection* GetSelection() override;
  /// Creates the "SysListView32" window (control id 999) and rebuilds what the previous window
  /// showed; null when the window cannot be made.
  HWND CreateNative(HWND parent) override;
  /// Keeps what the window shows (columns, rows, cells, states), then destroys it.
  bool DestroyNative() override;
  /// WM_CONTEXTMENU: remembers the click, the row under it and the menu for it; true. Others go
  /// to the base.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// LVN_COLUMNCLICK sorts by the column (a second click on it reverses the direction);
  /// NM_CLICK hit-tests the message's cursor position and calls OnItemClick. False otherwise.
  bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// A click on a row (-1: none) at a part (IDC_LISTVIEW_PART_*). A click on a state image
  /// toggles the value 1 to 2 and 2 to 1 and answers true; false otherwise.
  virtual bool OnItemClick(const IDC_ItemPosition& row, int32_t part);

  /// Any row selected (false without a window).
  bool HasSelection();
  int32_t GetSelectedCount();
  /// No rows (true without a window).
  bool IsEmpty();
  /// Deletes every row and every column.
  void Clear();
  /// Selects or deselects every row (through SetSelection).
  bool SelectAll(bool state);
  /// Selects or deselects the row with the key (through SetSelection).
  bool SelectKey(const IDC_KeyPair& key, bool state);
  /// Sorts the rows by a column (index -1: the current column) without touching the remembered
  /// sort column and direction. False without a window.
  bool Sort(const IDC_ItemPosition& column, bool ascending);
  /// The menu for context clicks outside the rows (null: none).
  void SetBackgroundMenu(IDC_Menu* menu);
  /// The menu chosen by the last context-menu click, null for none.
  IDC_Menu* GetContextMenu() const;
  /// The key of the row under the last context-menu click, -1 when none.
  int32_t GetContextRowKey();
  /// Shows the menu as a popup over the list view at the cursor; true when an entry was chosen.
  bool TrackPopupMenu(IDC_Menu* menu);
  /// Store the colour; a window gets every set colour again.
  void SetBackgroundColor(const IDC_Color& color);
  void SetTextBackgroundColor(const IDC_Color& color);
  void SetTextColor(const IDC_Color& color);
  /// Makes the reference's list the control's state image list and maps the value (0..15) to
  /// the reference's image number (when that is 0..15). False for a value out of range.
  bool SetStateImage(const IDC_ImageRef& image, int32_t value);
  /// Shows the state image of the value (0..15) on a row; false for a value out of range, a row
  /// the control does not have, or no window. The key form fails when no row has the key.
  bool SetStateValue(const IDC_ItemPosition& row, int32_t value);
  bool SetStateValue(const IDC_KeyPair& key, int32_t value);
  /// The value whose state image a row shows; 0 for none, a bad row or no window (the key form:
  /// also for a key no row has).
  int32_t GetStateValue(const IDC_ItemPosition& row);
  int32_t GetStateValue(const IDC_KeyPair& key);

  IDC_ListViewData* listData() const { return static_cast<IDC_ListViewData*>(data); }
  /// Whether several rows may be selected.
  bool IsMulti() const { return (styleFlags & IDC_LISTVIEW_MULTI_SEL) != 0; }
  /// The native style word (without WS_CHILD and WS_BORDER).
  DWORD StyleWord() const;
  /// The native index of the row with the key, -1 when none (or no window).
  int32_t FindRow(int32_t key);

  /// The default comparison: the texts of both rows in the column (at most 63 characters),
  /// compared without regard to case.
  static int32_t CompareText(IDC_Win32ListViewGuiInterface* view, const IDC_KeyPair& first,
                             const IDC_KeyPair& second, int32_t column);

  uint32_t styleFlags = 0;
  /// Optional painter used for measuring.
  IDC_ItemPainter* painter = nullptr;
  int32_t painterGap = 4;
  IDC_ListViewCompare sortCompare = &CompareText;
  /// Handed to the measuring context with every measurement (its row count).
  int16_t measureWord = 3;
  /// While set, no select events are raised. The gadget sets it around its own changes.
  bool suppressNotify = false;

 protected:
  /// The operations that the binding class exposes (see IDC_ListViewGuiInterface).
  IDC_KeyPair ViewGetRowKey(const IDC_ItemPosition& row);
  bool ViewInsertColumn(const IDC_ItemPosition& column, const IDC_ItemRecord& record);
  bool ViewDeleteColumn(const IDC_ItemPosition& column);
  bool ViewDeleteAllColumns();
  int32_t ViewGetColumnCount();
  bool ViewSetColumnAlignment(const IDC_ItemPosition& column, int32_t align);
  bool ViewSetColumnWidth(const IDC_ItemPosition& column, int32_t width);
  int32_t ViewGetColumnWidth(const IDC_ItemPosition& column);
  bool ViewInsertRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record);
  bool ViewModifyRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record);
  bool ViewDeleteRow(const IDC_ItemPosition& row);
  bool ViewDeleteAllRows();
  int32_t ViewGetRowCount();
  bool ViewSetCell(const IDC_ItemPosition& row, const IDC_ItemRecord& record, const IDC_ItemPosition& column,
                   bool keep);

  /// The row a position names: key -1: the index (-1 the current row, for an insertion the one
  /// after it); another key: the row with that key, row 0 when none has it. Never negative.
  int32_t ResolveRow(const IDC_ItemPosition& row, bool insertion);
  /// The column a position names: the index (-1 the current column, for an insertion the one
  /// after it). Never negative.
  int32_t ResolveColumn(const IDC_ItemPosition& column, bool insertion);

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  void ApplyColors();
  /// The item image of a record: gives its list to the control when it differs from the last.
  int ItemImage(const IDC_ImageRef& image);
  bool SortBy(int32_t column, bool ascending);
  bool HandleContextMenu(LPARAM lParam);
  void HandleClick();
  void SaveContents();
  void RestoreContents();
  void DropSaved();
};

/// The list view's callbacks and its column and row operations.
class IDC_ListViewGuiInterface : public IDC_Win32ListViewGuiInterface {
 public:
  /// Preferred width of 6 characters.
  IDC_ListViewGuiInterface();

  /// Calls the select callback; its answer.
  virtual bool RaiseSelect(const IDC_Event* event);
  /// Calls the context callback; when it answers false, shows the menu chosen at the click (none:
  /// nothing) and answers whether an entry was chosen.
  virtual bool RaiseContext(const IDC_Event* event);
  /// {key of the row or -1, null}.
  virtual IDC_KeyPair GetRowKey(const IDC_ItemPosition& row) = 0;
  /// A column with the record's text, left aligned, 120 pixels wide; index -1 inserts after the
  /// current column. On success the new column becomes current. False when the control refuses.
  virtual bool InsertColumn(const IDC_ItemPosition& column, const IDC_ItemRecord& record) = 0;
  /// Index -1: the current column. False when the control has no such column.
  virtual bool DeleteColumn(const IDC_ItemPosition& column) = 0;
  virtual bool DeleteAllColumns() = 0;
  virtual int32_t GetColumnCount() = 0;
  /// Negative left, 0 centred, positive right.
  virtual bool SetColumnAlignment(const IDC_ItemPosition& column, int32_t align) = 0;
  /// A width of 0 or more, or IDC_COLUMN_FITS: as wide as the column's heading and its widest
  /// cell need (filled rows only). False for another negative width.
  virtual bool SetColumnWidth(const IDC_ItemPosition& column, int32_t width) = 0;
  /// 0 for a column the control does not have.
  virtual int32_t GetColumnWidth(const IDC_ItemPosition& column) = 0;
  /// A row with the record's text, image and key; index -1 inserts after the current row. On
  /// success the row asked for becomes current and the current cell column 1.
  virtual bool InsertRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) = 0;
  /// Text and image (those given) of the row's first cell; the row becomes current.
  virtual bool ModifyRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) = 0;
  virtual bool DeleteRow(const IDC_ItemPosition& row) = 0;
  virtual bool DeleteAllRows() = 0;
  virtual int32_t GetRowCount() = 0;
  /// Text and image (those given) of one cell (column -1: the current cell column); the next cell
  /// operation with column -1 goes to the following column.
  virtual bool SetCell(const IDC_ItemPosition& row, const IDC_ItemRecord& record,
                       const IDC_ItemPosition& column) = 0;
  /// As SetCell, but the current cell column stays at the column written.
  virtual bool SetCellKeep(const IDC_ItemPosition& row, const IDC_ItemRecord& record,
                           const IDC_ItemPosition& column) = 0;

  /// RaiseSelect {selection key, list view, 0}.
  bool NotifySelection();
  bool AddColumn(const char* text, const IDC_KeyPair& key);
  bool InsertColumnAt(const IDC_ItemRecord& record, int32_t index);
  bool InsertColumnAt(const char* text, const IDC_KeyPair& key, int32_t index);
  bool DeleteColumnAt(int32_t index);
  /// The column at index (or the current one) gets the alignment.
  bool SetColumnAlignment(int32_t index, int32_t align);
  bool SetColumnAlignment(int32_t align);
  bool SetColumnWidthAt(int32_t index, int32_t width);
  bool SetColumnWidthAt(int32_t width);
  int32_t GetColumnWidthAt(int32_t index);
  bool AddRow(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image = nullptr);
  bool InsertRowAt(const IDC_ItemRecord& record, int32_t index);
  bool InsertRowAt(const char* text, const IDC_KeyPair& key, int32_t index);
  bool InsertRowAt(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image, int32_t index);
  bool SetRowText(const char* text, int32_t index);
  bool SetRowImage(const IDC_ImageRef* image, int32_t index);
  bool DeleteRowAt(int32_t index);
  /// Cells of the current row.
  bool SetCellText(const char* text, int32_t column);
  bool SetCellTextImage(const char* text, int32_t column, const IDC_ImageRef* image);
  bool SetCellImage(const IDC_ImageRef* image, int32_t column);
  /// A cell of the row at index (-1: the current row).
  bool SetCellTextAt(const char* text, int32_t column, int32_t row);
  bool SetCellTextAt(const char* text, int32_t column, int32_t row, const IDC_ImageRef* image);
  bool SetCellTextKeep(const char* text, int32_t column);
  bool SetCellTextImageKeep(const char* text, int32_t column, const IDC_ImageRef* image);
  bool SetCellImageKeep(const IDC_ImageRef* image, int32_t column);
  bool SetCellTextAtKeep(const char* text, int32_t column, int32_t row);
  bool SetCellTextAtKeep(const char* text, int32_t column, int32_t row, const IDC_ImageRef* image);
  /// "%d:" for each column's width, in column order (replaces the string's contents).
  void GetColumnWidthsText(PString& out);
  /// Reads "%d:" for column 0, 1, ... up to the column count while text remains, and applies
  /// every width above 0. A null or empty text changes nothing; reading stops at text that is not
  /// a number followed by a colon.
  void SetColumnWidthsText(const char* text);

  IDC_Callback select;
  IDC_Callback context;
};

/// Binds the column and row operations to the wrapper.
class IDC_ListViewBinding : public IDC_ListViewGuiInterface {
 public:
  using IDC_ListViewGuiInterface::SetColumnAlignment;

  IDC_KeyPair GetRowKey(const IDC_ItemPosition& row) override;
  bool InsertColumn(const IDC_ItemPosition& column, const IDC_ItemRecord& record) override;
  bool DeleteColumn(const IDC_ItemPosition& column) override;
  bool DeleteAllColumns() override;
  int32_t GetColumnCount() override;
  bool SetColumnAlignment(const IDC_ItemPosition& column, int32_t align) override;
  bool SetColumnWidth(const IDC_ItemPosition& column, int32_t width) override;
  int32_t GetColumnWidth(const IDC_ItemPosition& column) override;
  bool InsertRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) override;
  bool ModifyRow(const IDC_ItemPosition& row, const IDC_ItemRecord& record) override;
  bool DeleteRow(const IDC_ItemPosition& row) override;
  bool DeleteAllRows() override;
  int32_t GetRowCount() override;
  bool SetCell(const IDC_ItemPosition& row, const IDC_ItemRecord& record, const IDC_ItemPosition& column) override;
  bool SetCellKeep(const IDC_ItemPosition& row, const IDC_ItemRecord& record,
                   const IDC_ItemPosition& column) override;
};

/// The list view the application builds and derives from.
class IDC_ListView : public IDC_ListViewBinding {
 public:
  IDC_ListView();
  /// Added to the parent through its AddChild.
  explicit IDC_ListView(IDC_GuiInterface* parent);
  IDC_ListView(IDC_GuiInterface* parent, IDC_Callback select);

  /// The wrapper's handling; then WM_CONTEXTMENU raises the context event {-1, list view, 0}.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The wrapper's handling; then, unless notification suppression is set, a row's state change
  /// (LVN_ITEMCHANGED) raises {focused row's key, list view, 0} and a double click (NM_DBLCLK)
  /// {focused row's key, list view, 3}.
  bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

#endif  // VEXA_GUI_LISTVIEW_H

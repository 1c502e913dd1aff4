// listbox.h — the list box gadget over the native "LISTBOX" control.
//
// The items live in an item list (item_list.h) that the gadget owns; the native control is only a
// view that CreateNative fills from the model and that every model change is pushed into. The
// chain: IDC_Win32ListBoxGuiInterface drives the window (items, selection kinds, owner-drawn items
// with images, the context menu), IDC_ListBoxGuiInterface adds the select and context callbacks
// and the item operations (bound to the wrapper's item layer, item_operations.h),
// IDC_ListBoxBinding turns the control's notices into callbacks, and IDC_ListBox is what the application builds and derives
// from. Callbacks are raised for the user's changes only, never for the program's own.
#ifndef VEXA_GUI_LISTBOX_H
#define VEXA_GUI_LISTBOX_H

#include <cstdint>

#include "gui/button.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/item_list.h"
#include "gui/item_operations.h"
#include "win32/types.h"

/// List box flags (IDC_Win32ListBoxGuiInterface::flags).
inline constexpr uint32_t IDC_LIST_TEXT_RIGHT = 0x0002;    ///< painter only
inline constexpr uint32_t IDC_LIST_TEXT_CENTER = 0x0004;   ///< painter only; wins over right
inline constexpr uint32_t IDC_LIST_TEXT_ABOVE = 0x0008;    ///< painter only: text above image
inline constexpr uint32_t IDC_LIST_IMAGE_ABOVE = 0x0010;   ///< painter only; wins over text above
inline constexpr uint32_t IDC_LIST_EXTENDED_SEL = 0x1000;  ///< LBS_EXTENDEDSEL
inline constexpr uint32_t IDC_LIST_MULTIPLE_SEL = 0x2000;  ///< LBS_MULTIPLESEL
inline constexpr uint32_t IDC_LIST_NO_SEL = 0x4000;        ///< LBS_NOSEL
inline constexpr uint32_t IDC_LIST_KEEP_ONE = 0x8000;      ///< keep one item selected
inline constexpr uint32_t IDC_LIST_CONTEXT_SELECTS = 0x10000;  ///< a context click selects first
inline constexpr uint32_t IDC_LIST_REPORT_ALWAYS = 0x20000;    ///< report unchanged selections
inline constexpr uint32_t IDC_LIST_REPORT_DBLCLK = 0x40000;    ///< report double-clicks
/// Any of these makes the list a multi-select list for the model.
inline constexpr uint32_t IDC_LIST_MULTI_MASK = IDC_LIST_EXTENDED_SEL | IDC_LIST_MULTIPLE_SEL | IDC_LIST_NO_SEL;

/// The select callback's details.
inline constexpr int32_t IDC_LIST_DETAIL_SELECT = 0;
inline constexpr int32_t IDC_LIST_DETAIL_DBLCLK = 3;

/// The native list box: window, item list, selection, owner-draw and context menu. The item list
/// is the control base's data record, created with the gadget and freed with it.
class IDC_Win32ListBoxGuiInterface : public IDC_Win32ControlGuiInterface,
                                     protected IDC_ItemLayer<IDC_Win32ListBoxGuiInterface> {
 public:
  /// The messages through which the window mirrors the item list.
  static const IDC_ItemMessages kItemMessages;

  /// Padding 2 wide and 0 high, no flags, no painter, gap 4, three preferred rows.
  IDC_Win32ListBoxGuiInterface();
  /// Clears the items (observers told), then frees the item list with its pool.
  ~IDC_Win32ListBoxGuiInterface() override;

  /// The empty text measured with the list font (with a painter: the painter's empty item) under
  /// the size hints, the preferred mode counting the preferred rows, plus padding, a vertical
  /// scroll bar and the frame.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle of the font wish (none for null) as the list font; true. An existing
  /// window keeps its font.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// Record {-1, null}: all items; else the item with the record's key (none: false). A
  /// single-select list first deselects every item. Pushes the result to the window; true.
  bool SetSelection(const IDC_Selection& selection) override;
  /// The selected keys (at least one entry, -1 when nothing is selected) and key, observer and
  /// state of the current item. The record stays valid until the next call.
  const IDC_Selection* GetSelection() override;
  /// Creates the "LISTBOX" window and fills it from the model; null when it cannot be made.
  HWND CreateNative(HWND parent) override;
  /// WM_COMMAND (selection notices), WM_CONTEXTMENU, WM_MEASUREITEM and WM_DRAWITEM; the rest
  /// goes to the base. True: report the message to the application.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// Empties the control, leaves no current item, sets every item not selected and frees them.
  void Clear();
  bool IsEmpty() const;
  /// SetSelection of every item with the state.
  bool SelectAll(bool state);
  /// SetSelection of the item with the key pair (false when none has it).
  bool SelectKey(const IDC_KeyPair& key, bool state);

  IDC_ItemList* itemList() const { return static_cast<IDC_ItemList*>(data); }
  /// Whether the list counts as a multi-select list.
  bool IsMulti() const { return (flags & IDC_LIST_MULTI_MASK) != 0; }

  uint32_t flags = 0;
  /// Set: the items are owner-drawn through it.
  IDC_ItemPainter* painter = nullptr;
  /// Pixels between image and text handed to the painter.
  int32_t painterGap = 4;
  int16_t preferredRows = 3;

 protected:
  friend class IDC_ItemLayer<IDC_Win32ListBoxGuiInterface>;

  /// With flag 0x8000: a missing or unselected current item gives way to the first item; with
  /// push the window learns the current item's state.
  void EnsureSelection(bool push);
  /// Sends every item's state to the window (LB_SETSEL in multi-select lists, LB_SETCURSEL for
  /// each selected item otherwise).
  void PushStates();
  /// After user input: the item at index (none for a negative one) becomes current and every
  /// state is read from the window; whether any changed (false without a window).
  bool ReadSelection(int32_t index);

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  bool HandleCommand(WPARAM wParam);
  bool HandleContextMenu(LPARAM lParam);
  bool HandleMeasureItem(LPARAM lParam);
  bool HandleDrawItem(LPARAM lParam);
  void PushState(IDC_ItemList::Position pos);
};

/// The list box's callbacks and item operations (RemoveItems answers false when the position
/// names no item).
class IDC_ListBoxGuiInterface : public IDC_ItemOperations<IDC_Win32ListBoxGuiInterface> {
 public:
  /// Preferred width of 6 characters.
  IDC_ListBoxGuiInterface();

  /// Calls the select callback; its answer.
  virtual bool RaiseSelect(const IDC_Event* event);
  /// Calls the context callback; when it answers false the default context handling runs (the
  /// item or background menu shown at the click) and its answer is returned.
  virtual bool RaiseContext(const IDC_Event* event);

  bool AddItem(const char* text, const IDC_KeyPair& key) { return AddEntry(text, key, nullptr, nullptr); }
  bool AddItemWithImage(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image) {
    return AddEntry(text, key, image, nullptr);
  }
  bool AddItemWithFont(const char* text, const IDC_KeyPair& key, const HFONT* font) {
    return AddEntry(text, key, nullptr, font);
  }
  bool AddItemWithImageAndFont(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image,
                               const HFONT* font) {
    return AddEntry(text, key, image, font);
  }
  bool SetItemFont(const IDC_KeyPair& key, const HFONT* font) { return SetEntryFont(key, font); }
  bool SetFont(const IDC_FontSpec* font);

  IDC_Callback select;
  IDC_Callback context;

 protected:
  /// The default context handling: the context menu tracked at the context point.
  bool DefaultContext();
};

/// Turns the control's notices into callbacks.
class IDC_ListBoxBinding : public IDC_ListBoxGuiInterface {
 public:
  /// The wrapper's handling first when the message names a window (false ends it); then
  /// WM_CONTEXTMENU raises the context callback and the selection notices the select callback.
  /// True for WM_COMMAND and WM_CONTEXTMENU, false for others.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// The list box the application builds and derives from.
class IDC_ListBox : public IDC_ListBoxBinding {
 public:
  IDC_ListBox();
  /// Added to the parent through its AddChild.
  explicit IDC_ListBox(IDC_GuiInterface* parent);
  IDC_ListBox(IDC_GuiInterface* parent, IDC_Callback select);
};

#endif  // VEXA_GUI_LISTBOX_H

// tab.h — the tab gadget over the native "SysTabControl32" control, and the tab group.
//
// The tabs are items of an item list (item_list.h) that the gadget owns; the native control is a
// view that CreateNative fills from the model. The tab group is at once a tab control and a layout
// container: the gadgets added to it (the pages) are laid out inside the control's display area
// and their windows are children of the tab control's window. The control's window procedure is
// subclassed so that the pages' notices reach the top-level window, which reflects them to their
// gadgets as usual. The group never shows or hides pages by itself: a click on a tab moves the
// current tab and raises the page-change callback, and the application decides what to show.
// The chain: IDC_Win32TabGuiInterface drives the window, IDC_TabGuiInterface adds the callback
// and the item operations (bound to the wrapper's item layer), IDC_TabGroup adds the page layout.
#ifndef VEXA_GUI_TAB_H
#define VEXA_GUI_TAB_H

#include <cstdint>

#include "gui/button.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/item_list.h"
#include "gui/item_operations.h"
#include "gui/layout.h"
#include "win32/types.h"

/// The fixed control id of every tab control. Toolkit controls have 999 and above, so the tab
/// window procedure tells the pages' notices from the control's own by it.
inline constexpr uint16_t IDC_TAB_CONTROL_ID = 998;

/// Tab flags (IDC_Win32TabGuiInterface::flags).
inline constexpr uint32_t IDC_TAB_BOTTOM = 0x01;  ///< tabs at the bottom (TCS_BOTTOM)

/// The native tab control: window, item list, current tab and the subclassed window procedure.
class IDC_Win32TabGuiInterface : public IDC_Win32GuiInterface, protected IDC_ItemLayer<IDC_Win32TabGuiInterface> {
 public:
  /// The messages through which the window mirrors the item list.
  static const IDC_ItemMessages kItemMessages;

  /// No padding, no flags, no font; an empty item list with its own node pool.
  IDC_Win32TabGuiInterface();
  /// Puts the control's own window procedure back while the window exists, clears the tabs
  /// (observers told) and frees the item list with its pool.
  ~IDC_Win32TabGuiInterface() override;

  /// The size operations leave the given size unchanged and answer true.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle of the font wish (none for null); an existing window keeps its font.
  /// True.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// A record {-1, null} or with state false changes nothing. Otherwise the tab with the
  /// record's key (none: nothing) becomes current and selected, observers told, and the control
  /// shows it. Always true.
  bool SetSelection(const IDC_Selection& selection) override;
  /// Key, observer and selected state of the current tab (key -1 and state false without one),
  /// with the keys of the selected tabs. The record stays valid until the next call.
  const IDC_Selection* GetSelection() override;
  /// Creates the "SysTabControl32" window (id 998, subclassed) and inserts every tab; null when
  /// the window cannot be made.
  HWND CreateNative(HWND parent) override;
  /// TCN_SELCHANGE moves the current tab to the control's selected tab (unless it answers -1).
  /// Every WM_NOTIFY counts as handled; other messages go to the base.
  bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// Empties the control, leaves no current tab, sets every tab not selected and frees them.
  void Clear();
  /// SetSelection of the tab with the key pair, state true.
  bool SelectKey(const IDC_KeyPair& key);
  /// The control size that holds a display area of the given size (TCM_ADJUSTRECT), plus the
  /// padding. Without a window only the padding is added.
  IDC_Size AdjustSize(const IDC_Size& display);

  IDC_ItemList* itemList() const { return list_; }
  /// The window procedure the subclass replaced; null while the window is not subclassed.
  WNDPROC previousProc() const { return previousProc_; }

  /// Added around the display area (half before, the rest after).
  int32_t paddingWidth = 0;
  int32_t paddingHeight = 0;
  uint32_t flags = 0;
  HFONT font = nullptr;

 protected:
  friend class IDC_ItemLayer<IDC_Win32TabGuiInterface>;

  /// A missing or unselected current tab gives way to the first tab; with push the control
  /// selects the current tab.
  void EnsureSelection(bool push);

 private:
  void PushCurrent();

  IDC_ItemList* list_;
  WNDPROC previousProc_ = nullptr;
};

/// The tab control's page-change callback and item operations (SetItem changes only a tab's text
/// and image; RemoveItems answers whether the current tab was among the removed ones).
class IDC_TabGuiInterface : public IDC_ItemOperations<IDC_Win32TabGuiInterface> {
 public:
  /// Calls the page-change callback; its answer.
  virtual bool RaisePageChange(const IDC_Event* event);

  bool AddTab(const char* text, const IDC_KeyPair& key) { return AddEntry(text, key, nullptr, nullptr); }
  /// The tab keeps the image reference: it must outlive the tab.
  bool AddTabWithImage(const char* text, const IDC_KeyPair& key, const IDC_ImageRef* image) {
    return AddEntry(text, key, image, nullptr);
  }
  /// Raises the page-change callback with {current key (-1 without one), this, 0}. (A class
  /// that overrides the event form brings this one back with a using-declaration.)
  bool RaisePageChange();

  /// Starts as a function that answers false.
  IDC_Callback pageChange;
};

/// The tab group the application builds: a tab control whose pages are laid out in its display
/// area.
class IDC_TabGroup : public IDC_LayoutGuiInterface<IDC_TabGuiInterface> {
 public:
  /// A group without parent stacking its pages in a column (true) or a row.
  explicit IDC_TabGroup(bool column = true);
  /// A group added to parent (its AddChild).
  explicit IDC_TabGroup(IDC_GuiInterface* parent, bool column = true);

  /// The wrapper's handling, then TCN_SELCHANGE raises the page-change callback with
  /// {current key, this, 0}. Every WM_NOTIFY counts as handled.
  bool HandleNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// The group itself: the pages' windows are children of the tab control's window.
  IDC_GuiInterface* GetWindow() override;
  /// The pages' size in the mode turned into a control size (AdjustSize); the size flags then
  /// zero the minimum or make the maximum unbounded. False when measuring the pages fails.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Places the control, then the pages in its display area (control-relative, less the
  /// padding); the rectangle is stored only when placing the pages succeeded.
  bool SetRect(const IDC_Rect& rect) override;
  /// The rectangle the last successful SetRect stored.
  bool GetRect(IDC_Rect& out) override;

  /// The display area of the last successful SetRect, relative to the control.
  const IDC_Rect& displayRect() const { return display_; }

 private:
  bool MeasureControl(int32_t mode, IDC_Size& out);

  IDC_Rect groupRect_;
  IDC_Rect display_;
};

#endif  // VEXA_GUI_TAB_H

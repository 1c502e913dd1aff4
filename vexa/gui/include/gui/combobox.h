// combobox.h — the combo box gadget over the native "COMBOBOX" control.
//
// Like the list box, the combo box keeps its entries in an item list (item_list.h) and mirrors
// them into the control, which is only a view rebuilt from the model whenever the window is made.
// It always keeps one entry current while it has entries, raises its select callback when the
// user picks an entry (never for the program's own changes), can be owner-drawn through an item
// painter and can carry a tool tip. For the drop-down kinds the rectangle it gives the native
// window includes the dropped list, so the rows field says how many entries the open list shows.
// The chain: IDC_Win32ComboBoxGuiInterface drives the window, IDC_ComboBoxGuiInterface adds the
// select callback and the item operations (bound to the wrapper's item layer), IDC_ComboBox
// raises the callback; the application builds IDC_ComboBox and derives its choosers from it.
#ifndef VEXA_GUI_COMBOBOX_H
#define VEXA_GUI_COMBOBOX_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/button.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/item_list.h"
#include "gui/item_operations.h"
#include "win32/types.h"

/// Combo box kinds (IDC_Win32ComboBoxGuiInterface::kind).
inline constexpr int32_t IDC_COMBO_SIMPLE = 0;         ///< the list always shown (CBS_SIMPLE)
inline constexpr int32_t IDC_COMBO_DROPDOWNLIST = 1;   ///< drop-down list, no editing
inline constexpr int32_t IDC_COMBO_DROPDOWN = 2;       ///< drop-down with an editable field

/// Combo box flags (painter only; centred wins over right).
inline constexpr uint32_t IDC_COMBO_TEXT_RIGHT = 0x02;
inline constexpr uint32_t IDC_COMBO_TEXT_CENTER = 0x04;

/// The native combo box: window, item list, selection, owner-draw and tool tip. The item list is
/// the control base's data record, created with the gadget and freed with it.
class IDC_Win32ComboBoxGuiInterface : public IDC_Win32ControlGuiInterface,
                                      protected IDC_ItemLayer<IDC_Win32ComboBoxGuiInterface> {
 public:
  /// The messages through which the window mirrors the item list.
  static const IDC_ItemMessages kItemMessages;

  /// Padding 2 wide and 0 high, kind 0, no flags, font or painter, gap 4, 3 rows.
  IDC_Win32ComboBoxGuiInterface();
  /// Clears the entries (observers told), frees the tool-tip text and the item list with its
  /// pool.
  ~IDC_Win32ComboBoxGuiInterface() override;

  /// The simple kind uses the rectangle as it is; the drop-down kinds move its bottom down by
  /// the tallest entry's height times rows, plus 4, so the dropped list shows rows entries.
  /// GetRect then answers the rectangle applied, the dropped list included.
  bool SetRect(const IDC_Rect& rect) override;
  /// The entries measured under the size hints with the kind's line counts, plus padding, a
  /// scroll bar and the frame.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle of the font wish (none for null); an existing window keeps its font.
  /// True.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// A record {-1, null}, one with state false or one whose key no entry has changes nothing;
  /// otherwise that entry becomes current and selected and the control shows it. Always true.
  bool SetSelection(const IDC_Selection& selection) override;
  /// Key, observer and selected state of the current entry (key -1 and state false without
  /// one). The record stays valid until the next call.
  const IDC_Selection* GetSelection() override;
  /// Creates the "COMBOBOX" window and fills it from the model; null when it cannot be made.
  HWND CreateNative(HWND parent) override;
  /// Unregisters the tool tip, then the base.
  bool DestroyNative() override;
  /// WM_COMMAND (CBN_SELENDOK moves the current entry to the control's selection; every code
  /// counts as handled), WM_MEASUREITEM and WM_DRAWITEM for a painter; the rest to the base.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The tool-tip text, null for none.
  const char* GetToolTipText() override;

  /// Empties the control, leaves no current entry, sets every entry not selected and frees them.
  void Clear();
  bool IsEmpty() const;
  /// Selects the entry with the key pair (SetSelection with state true).
  bool SelectKey(const IDC_KeyPair& key);
  /// Null or empty clears the tip and unregisters it; any other text is stored and registered
  /// once while the window exists.
  void SetToolTip(const char* text);

  IDC_ItemList* itemList() const { return static_cast<IDC_ItemList*>(data); }
  /// The height of the tallest entry in the content mode (its text measured as it is): what one
  /// row of the dropped list takes.
  int32_t EntryHeight();

  int32_t kind = IDC_COMBO_SIMPLE;
  uint32_t flags = 0;
  HFONT font = nullptr;
  /// Set: the entries are owner-drawn through it.
  IDC_ItemPainter* painter = nullptr;
  /// Pixels between image and text handed to the painter.
  int32_t painterGap = 4;
  /// Entries the dropped list shows; preferred rows of the simple kind.
  int32_t rows = 3;

 protected:
  friend class IDC_ItemLayer<IDC_Win32ComboBoxGuiInterface>;

  /// A missing or unselected current entry gives way to the first entry; with push the control
  /// selects the current entry.
  void EnsureSelection(bool push);

  // The item layer's changes (they hide the layer's own): each forgets the measured sizes.
  bool ItemInsert(const IDC_ItemPosition& position, const IDC_ItemRecord& record);
  bool ItemSet(const IDC_ItemPosition& position, const IDC_ItemRecord& record);
  bool ItemRemove(const IDC_ItemPosition& position, int32_t count);
  void ItemClear();

 private:
  /// What the entries measured in each mode, and what that depended on beside the entries.
  struct EntrySizes {
    HWND window = nullptr;
    HFONT font = nullptr;
    IDC_ItemPainter* painter = nullptr;
    int32_t painterGap = 0;
    int32_t kind = 0;
    int32_t rows = 0;
    IDC_SizeHints hints;
    IDC_Size size[4];
    bool known[4] = {false, false, false, false};
  };

  /// Measuring modes of MeasureSize: 0 minimum, 1 preferred, 2 maximum, 3 the content mode.
  bool MeasureSize(int32_t mode, IDC_Size& out);
  /// The entries' size in the mode: the one measured last while the entries, font, painter,
  /// gap, kind, rows, hints and window stay as they were, else measured anew.
  IDC_Size MeasureEntries(int32_t mode);
  IDC_Size MeasureEntriesNow(int32_t mode);
  /// Forgets every mode's measured size.
  void ForgetEntrySizes();
  bool HandleMeasureItem(LPARAM lParam);
  bool HandleDrawItem(LPARAM lParam);
  void PushCurrent();
  void RegisterToolTip();
  void UnregisterToolTip();

  PString toolTip_;
  bool toolTipRegistered_ = false;
  EntrySizes entrySizes_;
};

/// The combo box's select callback and item operations (RemoveItems answers whether the current
/// entry was among the removed ones).
class IDC_ComboBoxGuiInterface : public IDC_ItemOperations<IDC_Win32ComboBoxGuiInterface> {
 public:
  /// Preferred width of 6 characters.
  IDC_ComboBoxGuiInterface();

  /// Calls the select callback; its answer.
  virtual bool RaiseSelect(const IDC_Event* event);

  bool AddItem(const char* text, const IDC_KeyPair& key) { return AddEntry(text, key, nullptr, nullptr); }
  /// The entry keeps the image reference: it must outlive the entry.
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
  /// Raises the select callback with {current key (-1 without one), this, 0}. (A class that
  /// overrides the event form brings this one back with a using-declaration.)
  bool RaiseSelect();

  IDC_Callback select;
};

/// The combo box the application builds and derives from: a drop-down list by default.
class IDC_ComboBox : public IDC_ComboBoxGuiInterface {
 public:
  IDC_ComboBox();
  /// Added to the parent through its AddChild.
  explicit IDC_ComboBox(IDC_GuiInterface* parent);
  IDC_ComboBox(IDC_GuiInterface* parent, IDC_Callback select);

  /// The wrapper's handling first (a false answer ends it); then CBN_SELCHANGE raises the select
  /// callback with {current key, this, 0}. True for WM_COMMAND, false for other messages.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

#endif  // VEXA_GUI_COMBOBOX_H

// combobox.cpp — the combo box gadget: the native "COMBOBOX" as a view of the item list.
//
// Every change the program makes goes to the model first and is then pushed into the window with
// combo-box messages. The control reports the user's choice with CBN_SELENDOK and then, when the
// selection changed, CBN_SELCHANGE; the model follows the control's selection on the first notice
// and the select callback is raised on the second, so that it reports the entry the user picked.
// The program's own changes are never notified by the control, so they raise nothing. Owner-drawn
// boxes measure and draw their entries through the gadget's item painter. The drop-down kinds ask
// the native window for a rectangle that includes the dropped list: the window keeps the field's
// height and gives the rest to the list.
#include "gui/combobox.h"

#include <cstring>
#include <type_traits>

#include "gui/draw.h"
#include "gui/label.h"
#include "gui/window.h"
#include "owner_item.h"
#include "platform/module.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

// The measuring modes of the combo box, and the content mode in which the entries' texts count.
constexpr int32_t kModeMinimum = 0;
constexpr int32_t kModePreferred = 1;
constexpr int32_t kModeMaximum = 2;
constexpr int32_t kModeContent = 3;

// The pixels an owner-drawn entry takes beyond what the painter measures.
constexpr int32_t kPainterExtraHeight = 2;

// What the dropped list adds beyond its rows (its frame and a spare pixel above and below).
constexpr int32_t kDroppedListExtra = 4;

// The background of the entries of a disabled owner-drawn box; shared, never changed.
const IDC_Color kButtonFace{IDC_COLOR_BTNFACE};

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_Win32ComboBoxGuiInterface
// ---------------------------------------------------------------------------------------------

const IDC_ItemMessages IDC_Win32ComboBoxGuiInterface::kItemMessages = {
    &IDC_InsertStringRow<CB_INSERTSTRING, CB_ADDSTRING, CB_SETITEMDATA>, nullptr, CB_DELETESTRING, CB_RESETCONTENT, true,
};

IDC_Win32ComboBoxGuiInterface::IDC_Win32ComboBoxGuiInterface() : toolTip_(DefaultAllocator) {
  extraWidth = 2;
  extraHeight = 0;
  data = DefaultAllocator->New<IDC_ItemList>();
}

IDC_Win32ComboBoxGuiInterface::~IDC_Win32ComboBoxGuiInterface() {
  Clear();
  toolTip_.Assign(nullptr);
  DefaultAllocator->Delete(itemList());
  data = nullptr;
}

// A layout asks every child for its three sizes and gives it a rectangle, and a box of many entries
// would measure each entry's text each time: a long file list made every move in a view cost as
// much as the list is long. So the sizes stay until something they depend on changes: the
// entries (only through the item layer below), or one of the values compared here.
IDC_Size IDC_Win32ComboBoxGuiInterface::MeasureEntries(int32_t mode) {
  EntrySizes& kept = entrySizes_;
  static_assert(std::has_unique_object_representations_v<IDC_SizeHints>, "hints compare byte for byte");
  const IDC_SizeHints& now = hints();
  if (kept.window != window() || kept.font != font || kept.painter != painter || kept.painterGap != painterGap ||
      kept.kind != kind || kept.rows != rows || std::memcmp(&kept.hints, &now, sizeof now) != 0) {
    ForgetEntrySizes();
    kept.window = window();
    kept.font = font;
    kept.painter = painter;
    kept.painterGap = painterGap;
    kept.kind = kind;
    kept.rows = rows;
    kept.hints = now;
  }
  if (!kept.known[mode]) {
    kept.size[mode] = MeasureEntriesNow(mode);
    kept.known[mode] = true;
  }
  return kept.size[mode];
}

void IDC_Win32ComboBoxGuiInterface::ForgetEntrySizes() {
  for (bool& known : entrySizes_.known) known = false;
}

bool IDC_Win32ComboBoxGuiInterface::ItemInsert(const IDC_ItemPosition& position, const IDC_ItemRecord& record) {
  const bool done = IDC_ItemLayer::ItemInsert(position, record);
  ForgetEntrySizes();
  return done;
}

bool IDC_Win32ComboBoxGuiInterface::ItemSet(const IDC_ItemPosition& position, const IDC_ItemRecord& record) {
  const bool done = IDC_ItemLayer::ItemSet(position, record);
  ForgetEntrySizes();
  return done;
}

bool IDC_Win32ComboBoxGuiInterface::ItemRemove(const IDC_ItemPosition& position, int32_t count) {
  const bool done = IDC_ItemLayer::ItemRemove(position, count);
  ForgetEntrySizes();
  return done;
}

void IDC_Win32ComboBoxGuiInterface::ItemClear() {
  IDC_ItemLayer::ItemClear();
  ForgetEntrySizes();
}

IDC_Size IDC_Win32ComboBoxGuiInterface::MeasureEntriesNow(int32_t mode) {
  IDC_ItemList* list = itemList();
  IDC_TextMeasure measure;
  measure.window = window();
  measure.font = font;
  if (painter != nullptr) {
    painter->InitMeasure();
    painter->window = window();
    painter->font = font;
    painter->text = "";
    painter->gap = painterGap;
    measure.content = painter;
  }
  if (mode != kModeContent) {
    IDC_SizeHints hints = this->hints();
    bool simple = kind == IDC_COMBO_SIMPLE;
    switch (mode) {
      case kModeMinimum:
        hints.minHeightLines = simple ? 2 : 1;
        hints.maxHeightLines = simple ? 2 : 1;
        measure.mode = IDC_MEASURE_MINIMUM;
        break;
      case kModePreferred:
        hints.prefHeightLines = simple ? rows + 1 : 1;
        measure.mode = IDC_MEASURE_PREFERRED;
        break;
      default: {
        int32_t lines = simple ? static_cast<int32_t>(list->Count()) + 1 : 1;
        hints.minHeightLines = lines;
        hints.maxHeightLines = lines;
        measure.mode = IDC_MEASURE_MAXIMUM;
        break;
      }
    }
    measure.SetHints(hints);
  }
  IDC_Size result;
  // Without a painter the sizing modes measure every entry as the empty text: once is enough.
  if (list->IsEmpty() || (painter == nullptr && mode != kModeContent)) {
    measure.text = "";
    result = measure.Measure().size;
  } else {
    for (IDC_ItemList::Position pos = list->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ) {
      IDC_ItemNode& node = IDC_ItemList::Node(pos);
      const char* text = mode == kModeContent ? IDC_NativeItemText(node) : "";
      if (painter != nullptr) {
        painter->image = node.image;
        painter->font = node.font != nullptr ? node.font : font;
        painter->text = text;
      } else {
        measure.text = text;
      }
      IDC_Size size = measure.Measure().size;
      if (size.width > result.width) result.width = size.width;
      if (size.height > result.height) result.height = size.height;
    }
  }
  if (painter != nullptr) result.height += kPainterExtraHeight;
  return result;
}

bool IDC_Win32ComboBoxGuiInterface::MeasureSize(int32_t mode, IDC_Size& out) {
  IDC_Size entries = MeasureEntries(mode);
  out.width = entries.width + extraWidth + GetSystemMetrics(SM_CXHSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME);
  out.height = entries.height + extraHeight + 2 * GetSystemMetrics(SM_CYFRAME);
  if (kind == IDC_COMBO_SIMPLE) out.height += 2 * GetSystemMetrics(SM_CYFRAME) - 1;
  return true;
}

bool IDC_Win32ComboBoxGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(kModeMinimum, out); }
bool IDC_Win32ComboBoxGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(kModePreferred, out); }
bool IDC_Win32ComboBoxGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(kModeMaximum, out); }

int32_t IDC_Win32ComboBoxGuiInterface::EntryHeight() { return MeasureEntries(kModeContent).height; }

bool IDC_Win32ComboBoxGuiInterface::SetRect(const IDC_Rect& rect) {
  IDC_Rect applied = rect;
  if (kind != IDC_COMBO_SIMPLE) applied.bottom += EntryHeight() * rows + kDroppedListExtra;
  return IDC_Win32ControlGuiInterface::SetRect(applied);
}

bool IDC_Win32ComboBoxGuiInterface::SetTextAttribute(const IDC_FontSpec* wish) {
  font = wish != nullptr ? wish->font : nullptr;
  // A font made anew may come back under the handle of the one it replaces.
  ForgetEntrySizes();
  return true;
}

HWND IDC_Win32ComboBoxGuiInterface::CreateNative(HWND parent) {
  DWORD style = WS_VSCROLL | CBS_AUTOHSCROLL;
  if (painter != nullptr) style |= CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
  switch (kind) {
    case IDC_COMBO_SIMPLE:
      style |= CBS_SIMPLE;
      break;
    case IDC_COMBO_DROPDOWNLIST:
      style |= CBS_DROPDOWNLIST;
      break;
    case IDC_COMBO_DROPDOWN:
      style |= CBS_DROPDOWN;
      break;
    default:
      break;
  }
  style |= WS_CHILD | WS_BORDER;
  HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, "COMBOBOX", nullptr, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(IDC_NextControlId())),
                              ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  // A new window may come back under the handle of an earlier one.
  ForgetEntrySizes();
  // The gadget must be known before the first entry arrives: an owner-drawn box asks for the
  // entry's size while CB_ADDSTRING runs.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  if (font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  if (!IsEnabled()) EnableWindow(hwnd, FALSE);
  set_window(hwnd);
  IDC_ItemList* list = itemList();
  ItemFill();
  EnsureSelection(false);
  SendMessageA(hwnd, CB_SETCURSEL, static_cast<WPARAM>(list->IndexOf(list->current)), 0);
  if (!toolTip_.IsEmpty()) RegisterToolTip();
  return hwnd;
}

bool IDC_Win32ComboBoxGuiInterface::DestroyNative() {
  UnregisterToolTip();
  return IDC_Win32ControlGuiInterface::DestroyNative();
}

void IDC_Win32ComboBoxGuiInterface::PushCurrent() {
  IDC_ItemList* list = itemList();
  if (window() == nullptr || IDC_ItemList::IsEnd(list->current)) return;
  SendMessageA(window(), CB_SETCURSEL, static_cast<WPARAM>(list->IndexOf(list->current)), 0);
}

void IDC_Win32ComboBoxGuiInterface::EnsureSelection(bool push) {
  IDC_ItemList* list = itemList();
  if (list->IsEmpty()) return;
  if (IDC_ItemList::IsEnd(list->current) || !IDC_ItemList::Node(list->current).selected) {
    IDC_ItemList::Position first = list->Begin();
    list->MoveCurrentTo(first);
    // Moving to the entry that is already current changes nothing, so its state is set here.
    IDC_ItemList::SetSelected(IDC_ItemList::Node(first), true);
  }
  if (push) PushCurrent();
}

bool IDC_Win32ComboBoxGuiInterface::SetSelection(const IDC_Selection& selection) {
  if (selection.key == -1 && selection.observer == nullptr) return true;
  if (!selection.state) return true;
  IDC_ItemList* list = itemList();
  IDC_ItemList::Position pos = list->FindKey(selection.key);
  if (IDC_ItemList::IsEnd(pos)) return true;
  list->MoveCurrentTo(pos);
  IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), true);
  PushCurrent();
  return true;
}

const IDC_Selection* IDC_Win32ComboBoxGuiInterface::GetSelection() { return itemList()->FillSelection(); }

void IDC_Win32ComboBoxGuiInterface::Clear() { ItemClear(); }

bool IDC_Win32ComboBoxGuiInterface::IsEmpty() const { return itemList()->IsEmpty(); }

bool IDC_Win32ComboBoxGuiInterface::SelectKey(const IDC_KeyPair& key) {
  int32_t keys[1] = {key.key};
  return SetSelection(IDC_Selection{key.key, key.observer, keys, 1, true});
}

void IDC_Win32ComboBoxGuiInterface::RegisterToolTip() {
  if (toolTipRegistered_ || window() == nullptr) return;
  IDC_WindowServices* services = GetWindowServices();
  if (services == nullptr) return;
  services->AddToolTip(this);
  toolTipRegistered_ = true;
}

void IDC_Win32ComboBoxGuiInterface::UnregisterToolTip() {
  if (!toolTipRegistered_) return;
  toolTipRegistered_ = false;
  IDC_WindowServices* services = GetWindowServices();
  if (services != nullptr && window() != nullptr) services->RemoveToolTip(this);
}

void IDC_Win32ComboBoxGuiInterface::SetToolTip(const char* text) {
  if (text == nullptr || text[0] == '\0') {
    toolTip_.Assign(nullptr);
    UnregisterToolTip();
    return;
  }
  toolTip_.Assign(text);
  RegisterToolTip();
}

const char* IDC_Win32ComboBoxGuiInterface::GetToolTipText() { return toolTip_.IsEmpty() ? nullptr : toolTip_.text(); }

bool IDC_Win32ComboBoxGuiInterface::HandleMeasureItem(LPARAM lParam) {
  if (painter == nullptr) return true;
  auto* request = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  IDC_ItemList* list = itemList();
  // The field's request names index -1, which is no entry: it is answered without measuring.
  IDC_ItemList::Position pos = list->AtIndex(static_cast<int32_t>(request->itemID));
  if (IDC_ItemList::IsEnd(pos)) return true;
  IDC_MeasureOwnerItem(*painter, window(), IDC_ItemList::Node(pos), IDC_OwnerItemLook{font, painterGap, IDC_Size{}, 0},
                       *request);
  return true;
}

bool IDC_Win32ComboBoxGuiInterface::HandleDrawItem(LPARAM lParam) {
  if (painter == nullptr) return true;
  auto* request = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  LRESULT itemData = SendMessageA(window(), CB_GETITEMDATA, request->itemID, 0);
  if (itemData == CB_ERR || itemData == 0) return true;
  auto* node = reinterpret_cast<IDC_ItemNode*>(itemData);
  uint8_t alignment = 0;
  if ((flags & IDC_COMBO_TEXT_CENTER) != 0) alignment = IDC_PAINT_CENTER;
  else if ((flags & IDC_COMBO_TEXT_RIGHT) != 0) alignment = IDC_PAINT_RIGHT;
  const bool enabled = IsEnabled();
  IDC_DrawOwnerItem(*painter, window(), *node,
                    IDC_OwnerItemLook{font, painterGap, IDC_Size{extraWidth, extraHeight}, alignment}, *request,
                    enabled ? 0 : IDC_PAINT_DISABLED, enabled ? nullptr : &kButtonFace);
  return true;
}

bool IDC_Win32ComboBoxGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == CBN_SELENDOK && window() != nullptr) {
        LRESULT index = SendMessageA(window(), CB_GETCURSEL, 0, 0);
        if (index != CB_ERR) {
          IDC_ItemList* list = itemList();
          IDC_ItemList::Position pos = list->AtIndex(static_cast<int32_t>(index));
          if (!IDC_ItemList::IsEnd(pos)) {
            list->MoveCurrentTo(pos);
            IDC_ItemList::SetSelected(IDC_ItemList::Node(pos), true);
          }
        }
      }
      return true;
    case WM_MEASUREITEM:
      return HandleMeasureItem(lParam);
    case WM_DRAWITEM:
      return HandleDrawItem(lParam);
    default:
      return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------------------------
// IDC_ComboBoxGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_ComboBoxGuiInterface::IDC_ComboBoxGuiInterface() { hints().prefWidthChars = 6; }

bool IDC_ComboBoxGuiInterface::RaiseSelect(const IDC_Event* event) { return select.Raise(event); }

bool IDC_ComboBoxGuiInterface::RaiseSelect() {
  IDC_ItemList* list = itemList();
  int32_t key = IDC_ItemList::IsEnd(list->current) ? -1 : IDC_ItemList::Node(list->current).key;
  IDC_Event event{key, this, 0};
  return RaiseSelect(&event);
}

bool IDC_ComboBoxGuiInterface::SetFont(const IDC_FontSpec* wish) { return SetTextAttribute(wish); }

// ---------------------------------------------------------------------------------------------
// IDC_ComboBox
// ---------------------------------------------------------------------------------------------

IDC_ComboBox::IDC_ComboBox() { kind = IDC_COMBO_DROPDOWNLIST; }

IDC_ComboBox::IDC_ComboBox(IDC_GuiInterface* parent) {
  kind = IDC_COMBO_DROPDOWNLIST;
  if (parent != nullptr) parent->AddChild(this);
}

IDC_ComboBox::IDC_ComboBox(IDC_GuiInterface* parent, IDC_Callback callback) {
  kind = IDC_COMBO_DROPDOWNLIST;
  select = callback;
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_ComboBox::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IDC_Win32ComboBoxGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam)) return false;
  if (message != WM_COMMAND) return false;
  if (HIWORD(wParam) == CBN_SELCHANGE) RaiseSelect();
  return true;
}

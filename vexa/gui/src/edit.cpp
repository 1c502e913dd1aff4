// edit.cpp — the edit field: the native "EDIT" control as a view of the field's own text.
//
// The field's text lives in its data record. The program's changes go there first and then into
// the window; the user's typing comes back through the control's update notice, at which the
// record reads the window's text, so the change event that follows already finds the new text.
// Every change the program makes runs inside the process-wide suppression counter, so the
// control's change notice that WM_SETTEXT causes raises nothing. While the field has the focus
// its own handler group sits in the window chain, so the handlers added to the field (among them
// the Return-key notifier) see keys only then.
#include "gui/edit.h"

#include <cassert>
#include <utility>

#include "gui/draw.h"
#include "gui/input.h"
#include "gui/text_list.h"
#include "gui/window.h"
#include "platform/module.h"
#include "edit_state.h"
#include "win32/commctrl.h"
#include "win32/edit.h"
#include "win32/shellapi.h"
#include "win32/user.h"

namespace {

// Puts a native edit control behind a gadget and reports its changes. The lowest class creates the
// control from flags, hints and the stored record, and answers the parent's notices by keeping
// record and handler group in step. The class above lets it handle a notice first and then raises
// change, focus and drop events; it also adds the Return-key handler and number display. The last
// classes wrap text access in the suppression counter and offer ready constructors.
HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

// The priority of a field's handler group in the window chain: above the window's own handlers,
// so the focused field sees its keys first.
constexpr double kGroupPriority = 100.0;

// The single carriage return that the Return-key notifier's binding matches.
constexpr const char kReturnPattern[] = "\r";

// Raises the suppression counter for the life of the holder.
class SuppressChanges {
 public:
  // The counter nests: a holder inside another goes 1, 2, 1, so the inner one ending does not open
  // the events again.
  SuppressChanges() { IDC_EditSuppressChanges(true); }
  ~SuppressChanges() { IDC_EditSuppressChanges(false); }
  SuppressChanges(const SuppressChanges&) = delete;
  SuppressChanges& operator=(const SuppressChanges&) = delete;
};

}  // namespace

uint8_t IDC_EditSuppressionCount() { return gui_detail::Edit_State().suppression; }

void IDC_EditSuppressChanges(bool raise) {
  if (raise) {
    ++gui_detail::Edit_State().suppression;
    return;
  }
  // Raising and lowering must pair up; the assertion catches a surplus lowering in builds that
  // keep assertions.
  assert(gui_detail::Edit_State().suppression > 0 && "change suppression lowered more often than raised");
  --gui_detail::Edit_State().suppression;
}

// ---------------------------------------------------------------------------------------------
// IDC_Win32EditGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_Win32EditGuiInterface::IDC_Win32EditGuiInterface() {
  hints() = IDC_SizeHints{};
  hints().minWidthChars = 1;
  hints().minHeightLines = 1;
  extraWidth = 0;
  extraHeight = 0;
  data = DefaultAllocator->New<IDC_EditData>(this);
}

IDC_Win32EditGuiInterface::~IDC_Win32EditGuiInterface() {
  // Order matters: leaving the chain and dropping the tip both read the record, and the chain
  // needs the group, so releasing and deleting come after.
  LeaveWindowChain();
  // The window outlives this part of the field by a moment; its tip must not.
  UnregisterToolTip();
  IDC_EditData* record = editData();
  IDC_ReleaseRef(record->group);
  DefaultAllocator->Delete(record);
  data = nullptr;
}

void IDC_Win32EditGuiInterface::LeaveWindowChain() {
  IDC_EditData* record = editData();
  // The flag makes repeated calls do nothing: focus loss, destroying the window and the destructor
  // can follow one another and the group is taken out once.
  if (!record->groupRegistered) return;
  record->groupRegistered = false;
  IDC_WindowServices* services = GetWindowServices();
  if (services != nullptr && record->group != nullptr) services->RemoveFromWindowChain(record->group);
}

bool IDC_Win32EditGuiInterface::IsMultiLineByHints() const {
  // A preferred height of 1 line with a maximum of 5 is multi-line already; 0 (not set) and 1 are
  // not. Heights given in pixels play no part.
  return hints().prefHeightLines > 1 || hints().maxHeightLines > 1;
}

DWORD IDC_Win32EditGuiInterface::StyleWord() const {
  DWORD style = 0;
  if ((flags & IDC_EDIT_RIGHT) != 0) style |= ES_RIGHT;
  else if ((flags & IDC_EDIT_CENTER) != 0) style |= ES_CENTER;
  if ((flags & IDC_EDIT_AUTOHSCROLL) != 0) style |= ES_AUTOHSCROLL;
  if ((flags & IDC_EDIT_AUTOVSCROLL) != 0) style |= ES_AUTOVSCROLL;
  if ((flags & IDC_EDIT_READONLY) != 0) style |= ES_READONLY;
  if ((flags & IDC_EDIT_PASSWORD) != 0) style |= ES_PASSWORD;
  if ((flags & IDC_EDIT_VSCROLL) != 0) style |= WS_VSCROLL;
  // Word wrap needs a field that does not scroll sideways.
  if ((flags & IDC_EDIT_WORDWRAP) != 0) style = (style | ES_MULTILINE) & ~ES_AUTOHSCROLL;
  // Comes after the word-wrap line, so scrolling sideways stays off there. Return then makes a new
  // line even inside a dialog; word wrap by itself does not ask for that.
  if (IsMultiLineByHints()) style |= ES_MULTILINE | ES_WANTRETURN;
  return style;
}

bool IDC_Win32EditGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  IDC_TextMeasure measure;
  measure.window = GetHwnd();
  measure.font = editData()->font;
  measure.SetHints(hints());
  measure.mode = mode;
  measure.text = "";
  measure.Measure();
  // The frame is added after the hints: a minimum of 1 character 6 pixels wide, no extra and a
  // frame of 4 gives 6 + 8 = 14.
  out.width = measure.size.width + extraWidth + 2 * GetSystemMetrics(SM_CXFRAME);
  out.height = measure.size.height + extraHeight + 2 * GetSystemMetrics(SM_CYFRAME);
  return true;
}

bool IDC_Win32EditGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32EditGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_ANY, out); }
bool IDC_Win32EditGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

bool IDC_Win32EditGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  // The font is just stored here: measuring uses it from the next call, and a native window gets
  // it in CreateNative.
  editData()->font = font != nullptr ? font->font : nullptr;
  return true;
}

void IDC_Win32EditGuiInterface::AddKeyHandler(IDC_KeyHandler* handler) {
  IDC_EditData* record = editData();
  if (record->group == nullptr) {
    IDC_WindowServices* services = GetWindowServices();
    IDC_HandlerChain* group = services != nullptr ? services->MakeHandlerChain() : IDC_MakeHandlerChain();
    // Without a group the handler is not added, and the caller is not told.
    if (group == nullptr) return;
    group->SetPriority(kGroupPriority);
    record->group = IDC_AddRef(group);
  }
  if (handler != nullptr) record->group->Add(handler);
}

void IDC_Win32EditGuiInterface::RemoveKeyHandler(IDC_KeyHandler* handler) {
  IDC_EditData* record = editData();
  if (record->group != nullptr && handler != nullptr) record->group->Remove(handler);
}

HWND IDC_Win32EditGuiInterface::CreateNative(HWND parent) {
  UINT id = IDC_NextControlId();
  IDC_InitCommonControls();
  DWORD style = StyleWord() | WS_CHILD | WS_BORDER;
  HWND hwnd = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", nullptr, style, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  IDC_EditData* record = editData();
  // The cast fixes which base address is stored: whoever reads the user data must take it as the
  // same type, because bases of one object can lie at different addresses.
  SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(this)));
  {
    // The window takes the stored text; that is no change of the user's.
    SuppressChanges quiet;
    const char* text = record->text.text();
    SetWindowTextA(hwnd, text != nullptr ? text : "");
  }
  if (record->font != nullptr) SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
  // The style creates the control enabled, so a disabled gadget has to pass its state on.
  if (!IsEnabled()) EnableWindow(hwnd, FALSE);
  if ((flags & IDC_EDIT_ACCEPT_FILES) != 0) IDC_DropFiles::Accept(hwnd, true);
  // The tip comes after this, because RegisterToolTip does nothing without a window.
  set_window(hwnd);
  if (!record->toolTip.IsEmpty()) RegisterToolTip();
  return hwnd;
}

bool IDC_Win32EditGuiInterface::DestroyNative() {
  LeaveWindowChain();
  // The tool-tip control knows the field by its window: that registration goes with the window,
  // and the next window registers again.
  UnregisterToolTip();
  return IDC_Win32ControlGuiInterface::DestroyNative();
}

void IDC_Win32EditGuiInterface::ReadWindowText() {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  IDC_EditData* record = editData();
  int length = GetWindowTextLengthA(hwnd);
  if (length < 0) length = 0;
  // Room for the text, its terminator and one spare byte, all zero, then filled by the window.
  PString text(PStringCapacity{static_cast<uint32_t>(length) + 2});
  // The size passed includes the NUL: 5 characters give a buffer of 7 and a limit of 6.
  GetWindowTextA(hwnd, text.text(), length + 1);
  // The old text goes away here, so a pointer from GetText must not be kept across the user's
  // typing.
  record->text = std::move(text);
}

bool IDC_Win32EditGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    IDC_EditData* record = editData();
    switch (HIWORD(wParam)) {
      case EN_SETFOCUS:
        // The flag keeps a repeated focus notice from adding the group twice. It is set even when
        // there are no services, and leaving then merely clears it.
        if (!record->groupRegistered) {
          record->groupRegistered = true;
          IDC_WindowServices* services = GetWindowServices();
          if (record->group == nullptr) {
            IDC_HandlerChain* group = services != nullptr ? services->MakeHandlerChain() : IDC_MakeHandlerChain();
            if (group != nullptr) {
              group->SetPriority(kGroupPriority);
              record->group = IDC_AddRef(group);
            }
          }
          if (services != nullptr && record->group != nullptr) services->AddToWindowChain(record->group);
        }
        return true;
      case EN_KILLFOCUS:
        LeaveWindowChain();
        // This last read gives the focus-lost event, raised by the class above, the text as the
        // window has it.
        ReadWindowText();
        return true;
      case EN_UPDATE:
        // Reading goes on while events are suppressed: the counter mutes the change event, not the
        // record.
        ReadWindowText();
        return true;
      default:
        return true;
    }
  }
  if (message == WM_DROPFILES && (flags & IDC_EDIT_ACCEPT_FILES) != 0) return true;
  return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
}

const char* IDC_Win32EditGuiInterface::GetToolTipText() {
  const char* text = editData()->toolTip.text();
  return text != nullptr && text[0] != '\0' ? text : nullptr;
}

void IDC_Win32EditGuiInterface::SetText(const char* text, bool update) {
  IDC_EditData* record = editData();
  // The record changes even without an update or a window; CreateNative shows it later. This
  // method does not raise the suppression counter, so a caller that wants no change event holds
  // it, as IDC_EditBinding does.
  record->text.Assign(text != nullptr ? text : "");
  if (update && GetHwnd() != nullptr) SetWindowTextA(GetHwnd(), record->text.text());
}

const char* IDC_Win32EditGuiInterface::GetText() const {
  const char* text = editData()->text.text();
  // An empty text is reported as null, so callers must test before using it.
  return text != nullptr && text[0] != '\0' ? text : nullptr;
}

void IDC_Win32EditGuiInterface::SetAcceptFiles(bool accept) {
  if (accept) flags |= IDC_EDIT_ACCEPT_FILES;
  else flags &= ~IDC_EDIT_ACCEPT_FILES;
  IDC_DropFiles::Accept(GetHwnd(), accept);
}

void IDC_Win32EditGuiInterface::RegisterToolTip() {
  IDC_EditData* record = editData();
  // Without a window nothing is registered; CreateNative calls again once there is one.
  if (record->tipRegistered || GetHwnd() == nullptr) return;
  IDC_WindowServices* services = GetWindowServices();
  if (services == nullptr) return;
  services->AddToolTip(this);
  record->tipRegistered = true;
}

void IDC_Win32EditGuiInterface::UnregisterToolTip() {
  IDC_EditData* record = editData();
  if (!record->tipRegistered) return;
  // Lowered before the services are asked, so the record counts as unregistered even when the
  // services or the window are gone.
  record->tipRegistered = false;
  IDC_WindowServices* services = GetWindowServices();
  if (services != nullptr && GetHwnd() != nullptr) services->RemoveToolTip(this);
}

void IDC_Win32EditGuiInterface::SetToolTip(const char* text) {
  IDC_EditData* record = editData();
  if (text == nullptr || text[0] == '\0') {
    record->toolTip.Assign(nullptr);
    UnregisterToolTip();
    return;
  }
  record->toolTip.Assign(text);
  RegisterToolTip();
}

void IDC_Win32EditGuiInterface::SetFlags(uint32_t newFlags, bool invalidate) {
  // Compared before the flags are overwritten, so accepting files is switched just when that bit
  // differs.
  bool acceptChanged = ((flags ^ newFlags) & IDC_EDIT_ACCEPT_FILES) != 0;
  flags = newFlags;
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  if (acceptChanged) IDC_DropFiles::Accept(hwnd, (flags & IDC_EDIT_ACCEPT_FILES) != 0);
  DWORD current = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  DWORD wanted = (current & ~DWORD{0x3F}) | StyleWord();
  if (wanted == current) return;
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wanted));
  if (invalidate) Invalidate(true);
}

// ---------------------------------------------------------------------------------------------
// IDC_EditGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_EditGuiInterface::~IDC_EditGuiInterface() { IDC_ReleaseRef(returnHandler); }

bool IDC_EditGuiInterface::Realize() {
  if (!IDC_Win32EditGuiInterface::Realize()) return false;
  // A wish for Return notices made before there was a window is carried out here.
  if (returnNotify) InstallReturnHandler();
  return true;
}

bool IDC_EditGuiInterface::Unrealize() {
  IDC_ReleaseRef(returnHandler);
  return IDC_Win32EditGuiInterface::Unrealize();
}

namespace {

// The Return-key notifier: the handler's context is the field.
bool ReturnPressed(IDC_KeyEvent* event) {
  auto* field = static_cast<IDC_EditGuiInterface*>(event->GetContext());
  if (field == nullptr) return false;
  field->NotifyChanged();
  return true;
}

}  // namespace

void IDC_EditGuiInterface::InstallReturnHandler() {
  // A second handler would report one Return twice.
  if (returnHandler != nullptr) return;
  IDC_WindowServices* services = GetWindowServices();
  IDC_CallbackHandler* handler =
      services != nullptr ? services->MakeCallbackHandler() : IDC_MakeCallbackHandler();
  if (handler == nullptr) return;
  returnHandler = IDC_AddRef(handler);
  IDC_KeyBinding* binding = IDC_AddRef(services != nullptr ? services->MakeCharPatternBinding(kReturnPattern)
                                                           : IDC_MakeCharPatternBinding(kReturnPattern));
  if (binding != nullptr) handler->SetBinding(&binding);
  // The context travels as an untyped pointer; ReturnPressed casts it back to this very type, so
  // both must change together.
  handler->SetCallback(&ReturnPressed, static_cast<IDC_EditGuiInterface*>(this));
  AddKeyHandler(handler);
}

void IDC_EditGuiInterface::SetReturnNotify(bool notify) {
  returnNotify = notify;
  if (GetHwnd() == nullptr) return;
  if (notify) InstallReturnHandler();
  else IDC_ReleaseRef(returnHandler);
}

bool IDC_EditGuiInterface::RaiseChange(const IDC_Event* event) { return change.Raise(event); }

bool IDC_EditGuiInterface::RaiseDrop(const IDC_Event* event) { return drop.Raise(event); }

void IDC_EditGuiInterface::RaiseChangeDetail(int32_t detail) {
  IDC_Event event{key.key, this, detail};
  RaiseChange(&event);
}

void IDC_EditGuiInterface::NotifyChanged() { RaiseChangeDetail(IDC_EDIT_DETAIL_CHANGED); }

bool IDC_EditGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The base goes first, for it updates the record and the handler group; a false result ends the
  // handling here without an event.
  if (!IDC_Win32EditGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam)) return false;
  if (message == WM_COMMAND) {
    switch (HIWORD(wParam)) {
      case EN_CHANGE:
        if (IDC_EditSuppressionCount() == 0) {
          // Changes the callback makes to any field are its own, not the user's.
          SuppressChanges quiet;
          // Typing finds the counter at 0 and the holder raises it to 1; an
          // IDC_EditBinding::SetText by the callback takes it to 2, and the control's notice
          // inside that is ignored.
          RaiseChangeDetail(IDC_EDIT_DETAIL_CHANGED);
        }
        break;
      case EN_SETFOCUS:
        RaiseChangeDetail(IDC_EDIT_DETAIL_FOCUS_GAINED);
        break;
      case EN_KILLFOCUS:
        RaiseChangeDetail(IDC_EDIT_DETAIL_FOCUS_LOST);
        break;
      default:
        break;
    }
    return true;
  }
  if (message == WM_DROPFILES) {
    HDROP dropHandle = reinterpret_cast<HDROP>(wParam);
    // The drop is published for the callbacks' use and taken back afterwards, since it belongs to
    // this message alone.
    IDC_SetCurrentDrop(dropHandle);
    IDC_Event event{key.key, this, IDC_EDIT_DETAIL_CHANGED};
    // A true result means the drop was taken. Otherwise the first file's name becomes the text and
    // one change event follows; the notice from setting the text is muted.
    if (!RaiseDrop(&event)) {
      SuppressChanges quiet;
      PString first = IDC_DropFiles(dropHandle).GetFile(0);
      IDC_Win32EditGuiInterface::SetText(first.text(), true);
      RaiseChange(&event);
    }
    IDC_SetCurrentDrop(nullptr);
    return true;
  }
  return true;
}

void IDC_EditGuiInterface::SetNumberFormat(int32_t width, int32_t precision, const char* unit) {
  // Builds a format with a format: width 8, precision 2 and unit mm give %8.2f mm, and the
  // preferred width is 8 + 2 + 1 = 11 characters.
  numberFormat.Format("%%%d.%df %s", width, precision, unit != nullptr ? unit : "");
  hints().prefWidthChars = width + precision + 1;
}

void IDC_EditGuiInterface::SetNumber(double value) {
  // Without a format there is nothing to show the value in; the text stays.
  if (numberFormat.IsEmpty()) return;
  PString text;
  // With %8.2f mm the value 3.14159 becomes 3.14 padded to 8 places, then mm.
  text.Format(numberFormat.text(), value);
  SetText(text.text());
}

// ---------------------------------------------------------------------------------------------
// IDC_EditBinding, IDC_Edit
// ---------------------------------------------------------------------------------------------

bool IDC_EditBinding::SetText(const char* text) {
  // Setting the text makes the control send notices; holding the counter keeps them from reaching
  // the change callback.
  SuppressChanges quiet;
  IDC_Win32EditGuiInterface::SetText(text, true);
  return true;
}

const char* IDC_EditBinding::GetText() { return IDC_Win32EditGuiInterface::GetText(); }

// Lets text run past the visible width; the other constructors delegate here and so get it too.
IDC_Edit::IDC_Edit() { flags |= IDC_EDIT_AUTOHSCROLL; }

IDC_Edit::IDC_Edit(IDC_GuiInterface* parent, const char* text) : IDC_Edit() {
  IDC_Win32EditGuiInterface::SetText(text, true);
  if (parent != nullptr) parent->AddChild(this);
}

IDC_Edit::IDC_Edit(IDC_GuiInterface* parent, const char* text, IDC_Callback callback) : IDC_Edit() {
  // Callback and text are in place before the parent takes the field. No window exists yet, so
  // setting the text touches the record alone.
  change = callback;
  IDC_Win32EditGuiInterface::SetText(text, true);
  if (parent != nullptr) parent->AddChild(this);
}

IDC_Edit::IDC_Edit(IDC_GuiInterface* parent, const char* text, IDC_Callback callback, int32_t eventKey)
    : IDC_Edit() {
  change = callback;
  key = IDC_KeyPair{eventKey, nullptr};
  IDC_Win32EditGuiInterface::SetText(text, true);
  if (parent != nullptr) parent->AddChild(this);
}

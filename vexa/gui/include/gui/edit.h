// edit.h — the edit field: the toolkit's text-entry gadget over the native "EDIT" control.
//
// One line by default, several when the size hints ask for more than one line. The field keeps
// its own copy of the text, so the program sets and reads it whether or not the window exists,
// and the window is rebuilt from it. The chain: IDC_Win32EditGuiInterface drives the window
// (styles, text, font, tool tip, dropped files, the field's own handler group while it has the
// focus); IDC_EditGuiInterface adds the change and drop callbacks, the event key, the Return-key
// notifier and the number format; IDC_EditBinding binds the two text operations to the wrapper;
// IDC_Edit is what the application builds and derives from. Changes the program makes raise no
// change event: every programmatic text change runs inside the process-wide change-suppression
// counter, which silences the change events of every edit field while it is non-zero.
#ifndef VEXA_GUI_EDIT_H
#define VEXA_GUI_EDIT_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/button.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "win32/types.h"

/// Edit field style flags (IDC_Win32EditGuiInterface::flags) and the native styles they give.
inline constexpr uint32_t IDC_EDIT_RIGHT = 0x001;        ///< ES_RIGHT (wins over centred)
inline constexpr uint32_t IDC_EDIT_CENTER = 0x002;       ///< ES_CENTER
inline constexpr uint32_t IDC_EDIT_AUTOHSCROLL = 0x004;  ///< ES_AUTOHSCROLL
inline constexpr uint32_t IDC_EDIT_AUTOVSCROLL = 0x008;  ///< ES_AUTOVSCROLL
inline constexpr uint32_t IDC_EDIT_READONLY = 0x010;     ///< ES_READONLY
inline constexpr uint32_t IDC_EDIT_PASSWORD = 0x020;     ///< ES_PASSWORD
inline constexpr uint32_t IDC_EDIT_VSCROLL = 0x040;      ///< WS_VSCROLL
inline constexpr uint32_t IDC_EDIT_ACCEPT_FILES = 0x080; ///< no style: DragAcceptFiles
inline constexpr uint32_t IDC_EDIT_WORDWRAP = 0x100;     ///< ES_MULTILINE without ES_AUTOHSCROLL

/// The details of the change event.
inline constexpr int32_t IDC_EDIT_DETAIL_CHANGED = 0;  ///< typed, Return pressed or a file dropped
inline constexpr int32_t IDC_EDIT_DETAIL_FOCUS_LOST = 1;
inline constexpr int32_t IDC_EDIT_DETAIL_FOCUS_GAINED = 2;

/// The record of one edit field, held by the control base's data pointer.
struct IDC_EditData {
  explicit IDC_EditData(IDC_GuiInterface* field) : owner(field), focusOwner(field) {}
  IDC_EditData(const IDC_EditData&) = delete;
  IDC_EditData& operator=(const IDC_EditData&) = delete;

  IDC_GuiInterface* owner;
  PString toolTip;                 ///< empty: no tool tip
  WNDPROC previousProc = nullptr;  ///< the field's window is never subclassed: stays null
  HFONT font = nullptr;            ///< null: the control's default font
  PString text;                    ///< as last set or read from the window
  IDC_HandlerChain* group = nullptr;  ///< counted; null until first needed
  IDC_GuiInterface* focusOwner;
  bool groupRegistered = false;  ///< the group is in the window chain (the field has the focus)
  bool tipRegistered = false;    ///< registered with the window's tool-tip control
};

/// The process-wide change-suppression counter shared by every edit field (8 bits, 0 at start):
/// while it is non-zero no edit field raises a change event for a text change.
uint8_t IDC_EditSuppressionCount();
/// Raises / lowers the counter. Lowering it at 0 is a programming error.
void IDC_EditSuppressChanges(bool raise);

/// The native edit control: window, text, styles, font, tool tip, dropped files and the field's
/// own input handlers.
class IDC_Win32EditGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// Hints cleared, then a minimum of 1 character by 1 line; no extra size; flags 0; a new data
  /// record from the default allocator.
  IDC_Win32EditGuiInterface();
  /// Takes the handler group out of the window chain when it is in it and the field off the
  /// tool-tip control, then frees the data record (releasing the group and the texts).
  ~IDC_Win32EditGuiInterface() override;

  /// The empty text measured with the window's device context and the field's font under the
  /// hints of the mode, plus the extra size and twice the frame each way. Without a window only
  /// the hints and the frame count.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle of the wish (null wish: none) as the field's font; an existing window
  /// keeps its font until it is made again. True.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// Adds the handler to the field's handler group, making the group (priority 100.0) on first
  /// use. The group's members see keys only while the field has the keyboard focus.
  void AddKeyHandler(IDC_KeyHandler* handler) override;
  /// Removes the handler from the group; nothing without a group.
  void RemoveKeyHandler(IDC_KeyHandler* handler) override;
  /// Creates the "EDIT" window from the stored state; null when it cannot be made (nothing else
  /// happens then).
  HWND CreateNative(HWND parent) override;
  /// Takes the handler group out of the window chain when it is in it and the field off the
  /// tool-tip control (the next window registers again), then the base.
  bool DestroyNative() override;
  /// The field's WM_COMMAND notices (focus, update) and WM_DROPFILES while it accepts files;
  /// true for those, false for every other message.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The tool-tip text; null for none.
  const char* GetToolTipText() override;

  /// Stores the text (null stores the empty text); with update and a window the window text is
  /// set too. Whether that raises a change event is the caller's concern (see the suppression
  /// counter).
  void SetText(const char* text, bool update);
  /// The stored text; null when it is empty.
  const char* GetText() const;
  /// Sets or clears flag 0x080 and, while the window exists, switches DragAcceptFiles.
  void SetAcceptFiles(bool accept);
  /// Null or empty clears the tip and unregisters the field from the window's tool-tip control;
  /// any other text is stored and the field registered once while its window exists.
  void SetToolTip(const char* text);
  /// Replaces the style flags. While the window exists the style becomes the window's style with
  /// its low six bits cleared, or-ed with the flags' styles, written only when it differs; bits
  /// from 0x40 up are thus added, never removed. With invalidate the field is repainted.
  void SetFlags(uint32_t flags, bool invalidate);
  /// The native style word of the flags and hints (without WS_CHILD and WS_BORDER).
  DWORD StyleWord() const;
  /// Whether the hints ask for more than one line (preferred or maximum height).
  bool IsMultiLineByHints() const;

  IDC_EditData* editData() const { return static_cast<IDC_EditData*>(data); }
  uint32_t flags = 0;

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  void ReadWindowText();
  void RegisterToolTip();
  void UnregisterToolTip();
  void LeaveWindowChain();
};

/// The edit field's callbacks, event key, Return-key notifier and number format.
class IDC_EditGuiInterface : public IDC_Win32EditGuiInterface {
 public:
  IDC_EditGuiInterface() = default;
  /// Releases the Return-key handler.
  ~IDC_EditGuiInterface() override;

  /// The window (base), then the Return-key handler when Return notify is set. False when the
  /// window cannot be made.
  bool Realize() override;
  /// Releases the Return-key handler, then the base.
  bool Unrealize() override;
  /// The wrapper's handling first (false ends it); then the change event for user edits (unless
  /// suppressed), focus gained (detail 2) and lost (detail 1), and the drop: the drop callback,
  /// and unless it answers true the first dropped path becomes the text with a change event.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// Sets the text (window updated) inside a raise of the suppression counter, so no change
  /// event is raised. True.
  virtual bool SetText(const char* text) = 0;
  /// The stored text; null when empty.
  virtual const char* GetText() = 0;
  /// Calls the change callback with the event; its answer.
  virtual bool RaiseChange(const IDC_Event* event);
  /// Calls the drop callback with the event; its answer.
  virtual bool RaiseDrop(const IDC_Event* event);

  /// RaiseChange with {key, field, 0}.
  void NotifyChanged();
  /// Stores the flag; while realized installs (true) or releases (false) the Return-key handler.
  void SetReturnNotify(bool notify);
  /// The number format "%<width>.<precision>f <unit>" (a null unit counts as empty); the
  /// preferred width becomes width + precision + 1 characters.
  void SetNumberFormat(int32_t width, int32_t precision, const char* unit);
  /// Formats the value with the number format and sets it as the text (as SetText).
  void SetNumber(double value);
  void SetKey(const IDC_KeyPair& pair) { key = pair; }

  IDC_Callback change;
  IDC_Callback drop;
  PString numberFormat;
  IDC_KeyPair key;
  IDC_CallbackHandler* returnHandler = nullptr;  ///< counted; null while not installed
  bool returnNotify = false;

 private:
  void InstallReturnHandler();
  void RaiseChangeDetail(int32_t detail);
};

/// Binds the two text operations to the wrapper.
class IDC_EditBinding : public IDC_EditGuiInterface {
 public:
  using IDC_Win32EditGuiInterface::SetText;
  bool SetText(const char* text) override;
  const char* GetText() override;
};

/// The edit field the application builds and derives from: one line that scrolls sideways while
/// typing (flag 0x004).
class IDC_Edit : public IDC_EditBinding {
 public:
  IDC_Edit();
  /// Sets the text and adds the field to the parent (its AddChild) when one is given.
  IDC_Edit(IDC_GuiInterface* parent, const char* text);
  IDC_Edit(IDC_GuiInterface* parent, const char* text, IDC_Callback change);
  /// Also sets the event key to {key, null}.
  IDC_Edit(IDC_GuiInterface* parent, const char* text, IDC_Callback change, int32_t key);
};

#endif  // VEXA_GUI_EDIT_H

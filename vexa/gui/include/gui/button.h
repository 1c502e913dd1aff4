// button.h — the button gadgets: push buttons, check boxes and the check boxes that show or
// enable a group of dependent gadgets; with them the toolkit's key pair and state observer.
//
// One Win32 wrapper drives the native "BUTTON" control for four kinds (push button, check box,
// radio button, group frame). A button whose normal look carries an item painter is owner-drawn:
// it paints image and text through the painter, follows the mouse and draws a one-pixel 3D edge
// (raised while hovered, sunken while checked or pressed). The checked state, label, key and
// tool tip live in the gadget and are pushed to the window whenever it is created, so they
// survive Unrealize. Whenever a stored checked state changes the observer of the key pair is told
// first, then the value is stored.
#ifndef VEXA_GUI_BUTTON_H
#define VEXA_GUI_BUTTON_H

#include <cstdint>

#include "base/allocator.h"
#include "base/pstring.h"
#include "gui/draw.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "win32/types.h"

/// Told before a checked or selected state changes; the answer is ignored.
class IDC_StateObserver {
 public:
  /// state points at the new value.
  virtual bool StateChanging(bool* state) = 0;

 protected:
  ~IDC_StateObserver() = default;
};

/// The key of a gadget or item: {key, observer}; {-1, null} is "no key" (and in a selection
/// record "all").
struct IDC_KeyPair {
  int32_t key = -1;
  IDC_StateObserver* observer = nullptr;
  friend bool operator==(const IDC_KeyPair&, const IDC_KeyPair&) = default;
  bool IsNone() const { return key == -1 && observer == nullptr; }
};

/// A button's state record, allocated from the default allocator with the button.
struct IDC_ButtonState {
  IDC_GuiInterface* owner = nullptr;
  Allocator* allocator = nullptr;  ///< of the tool-tip string
  PString toolTip;                 ///< empty: no tool tip
  WNDPROC previousProc = nullptr;  ///< set while the window is subclassed
  int32_t key = -1;
  IDC_StateObserver* observer = nullptr;
  bool checked = false;
  bool hovering = false;
  bool hoverRefused = false;
  bool toolTipRegistered = false;
  int8_t edge = 0;  ///< 0 none, +1 raised, -1 sunken
  IDC_Selection selection{-1, nullptr, nullptr, 0, false};
};

/// Button kinds.
inline constexpr int32_t IDC_BUTTON_PUSH = 0;
inline constexpr int32_t IDC_BUTTON_CHECK = 1;
inline constexpr int32_t IDC_BUTTON_RADIO = 2;
inline constexpr int32_t IDC_BUTTON_FRAME = 3;

/// Button style flags.
inline constexpr uint32_t IDC_BUTTON_TOGGLE = 0x01;      ///< a click flips the stored state itself
inline constexpr uint32_t IDC_BUTTON_RIGHT = 0x02;       ///< text right aligned
inline constexpr uint32_t IDC_BUTTON_CENTER = 0x04;      ///< text centred (wins over right)
inline constexpr uint32_t IDC_BUTTON_LEFTTEXT = 0x08;    ///< text left of the box
inline constexpr uint32_t IDC_BUTTON_BOTTOM = 0x10;      ///< frame text at the bottom; painter: image above text
inline constexpr uint32_t IDC_BUTTON_TEXT_ABOVE = 0x20;  ///< painter: text above image
inline constexpr uint32_t IDC_BUTTON_MULTILINE = 0x40;

/// The native button wrapper of all four kinds.
class IDC_Win32ButtonGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  IDC_Win32ButtonGuiInterface();
  /// Restores a kept window procedure while the window exists, frees the tool tip and the state
  /// record; then the looks and the control base go.
  ~IDC_Win32ButtonGuiInterface() override;

  /// Sizes in the minimum, preferred and maximum mode: the label (or the painter's item)
  /// measured under the size hints, plus padding and the frame extra of the kind.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Copies the font handle into both looks (an existing window keeps its font); true.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// Applies the record's state when it names this button (see the key rules); whether it did.
  bool SetSelection(const IDC_Selection& selection) override;
  /// The state's record filled with key, observer and the checked state.
  const IDC_Selection* GetSelection() override;
  /// Creates the "BUTTON" window (null on failure, nothing else happens then).
  HWND CreateNative(HWND parent) override;
  /// Unregisters the tool tip, restores the window procedure, then the base.
  bool DestroyNative() override;
  /// WM_COMMAND (a click) and WM_DRAWITEM (owner-drawn looks); the rest goes to the base.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
  /// The tool-tip text, null for none.
  const char* GetToolTipText() override;

  /// The mouse came in: the edge becomes sunken when checked, else raised. True.
  virtual bool MouseEnter();
  /// The mouse went out: the edge becomes sunken when checked, else none.
  virtual void MouseLeave();

  /// SetSelection with {-1, null, null, 0, checked}.
  void SetChecked(bool checked);
  /// The state of the record that GetSelection returns.
  bool IsChecked();
  void SetKey(const IDC_KeyPair& key);
  IDC_KeyPair GetKey() const;
  /// Null or empty clears the tip and unregisters it; any other text is stored and the button
  /// registered once while its window exists.
  void SetToolTip(const char* text);
  /// Stores the label (null stores an empty text); with apply and a window sets the window text.
  void SetLabelText(const char* text, bool apply);
  /// Recomputes the style word and writes it when the window's low six bits differ; with
  /// invalidate the window is then repainted.
  void UpdateStyle(bool invalidate);
  /// The native style word of the kind, flags and looks (without WS_CHILD).
  DWORD StyleWord() const;

  IDC_ButtonState* state() const { return state_; }
  int32_t kind = IDC_BUTTON_PUSH;
  IDC_TextHolder checkedLook;  ///< painted while checked or pressed
  IDC_TextHolder normalLook;   ///< font, painter (owner-draw) and label
  uint32_t styleFlags = 0;

 private:
  friend struct IDC_ButtonProcAccess;
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  // Observer first, then the stored value; an owner-drawn window repaints.
  void ChangeChecked(bool checked);
  void SetEdge(int8_t edge);
  bool OwnerDrawn() const { return normalLook.painter != nullptr; }
  void DrawButton(const void* drawItem);
  void HandleClick();
  void RegisterToolTip();
  void UnregisterToolTip();

  IDC_ButtonState* state_;
};

/// A check box with its click callback.
class IDC_CheckBoxGuiInterface : public IDC_Win32ButtonGuiInterface {
 public:
  /// Sets the label and shows it; true.
  virtual bool SetText(const char* text) = 0;
  /// Calls the click callback with the event; its answer.
  virtual bool RaiseClick(const IDC_Event* event);

  IDC_Callback click;
};

/// A push button with its click callback.
class IDC_ButtonGuiInterface : public IDC_Win32ButtonGuiInterface {
 public:
  virtual bool SetText(const char* text) = 0;
  virtual bool RaiseClick(const IDC_Event* event);

  IDC_Callback click;
};

/// The check box the application builds: toggled by code, raising the click with detail 1 when
/// now checked, else 0.
class IDC_CheckBox : public IDC_CheckBoxGuiInterface {
 public:
  IDC_CheckBox();
  /// The parent, when given, receives the box through its AddChild.
  IDC_CheckBox(IDC_GuiInterface* parent, const char* text, IDC_Callback callback = IDC_Callback{},
               IDC_KeyPair key = IDC_KeyPair{});

  bool SetText(const char* text) override;
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// The push button the application builds: centred text, raising the click with detail 0.
class IDC_TextButton : public IDC_ButtonGuiInterface {
 public:
  IDC_TextButton();
  IDC_TextButton(IDC_GuiInterface* parent, const char* text, IDC_Callback callback = IDC_Callback{},
                 IDC_KeyPair key = IDC_KeyPair{});

  bool SetText(const char* text) override;
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

/// The part the two check-box groups share: an outer column group (given to the parent) holding
/// the box and a group switch, the inner group that receives the dependent gadgets. A new group
/// starts checked, its inner group shown (enabled).
class IDC_CheckBoxGroup : public IDC_CheckBox {
 public:
  /// Takes the box and the inner group out of the outer group; the switch and the outer group
  /// go, then the box.
  ~IDC_CheckBoxGroup() override;

  /// Children go to the inner group.
  bool AddChild(IDC_GuiInterface* child) override;
  bool RemoveChild(IDC_GuiInterface* child) override;
  /// The switch applies the record's state first, then the box's SetSelection runs.
  bool SetSelection(const IDC_Selection& selection) override;
  /// The click callback first, then the switch applies the source's check state; the
  /// callback's answer.
  bool RaiseClick(const IDC_Event* event) override;
  /// The box's SetChecked, then the switch applies the state.
  void SetChecked(bool checked);

  IDC_GroupGuiInterface& outer() { return outer_; }
  IDC_GroupSwitch& inner() { return switch_; }

 protected:
  IDC_CheckBoxGroup(IDC_GuiInterface* parent, const char* text, uint8_t switchKind);

 private:
  IDC_GroupGuiInterface outer_;
  IDC_GroupSwitch switch_;
};

/// A check box that shows its dependent gadgets while checked.
class IDC_CheckBoxShowGroup : public IDC_CheckBoxGroup {
 public:
  IDC_CheckBoxShowGroup();
  IDC_CheckBoxShowGroup(IDC_GuiInterface* parent, const char* text);
};

/// A check box that enables its dependent gadgets while checked.
class IDC_CheckBoxEnableGroup : public IDC_CheckBoxGroup {
 public:
  IDC_CheckBoxEnableGroup();
  IDC_CheckBoxEnableGroup(IDC_GuiInterface* parent, const char* text);
};

#endif  // VEXA_GUI_BUTTON_H

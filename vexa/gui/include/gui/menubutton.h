// menubutton.h — a push button that opens a popup menu when it is clicked.
//
// In menu mode (the default) a click tracks the button's menu next to the button; out of it the
// button behaves like a plain button and raises its own callback. The placement flags say where
// the popup opens against the button; the browse gadget tracks menus of its own through
// TrackMenu.
#ifndef VEXA_GUI_MENUBUTTON_H
#define VEXA_GUI_MENUBUTTON_H

#include <cstdint>

#include "gui/button.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"

/// Placement flags of a menu button.
inline constexpr uint32_t IDC_MENUBUTTON_RIGHT = 0x001;    ///< menu's right edge at the button's right edge
inline constexpr uint32_t IDC_MENUBUTTON_BOTTOM = 0x002;   ///< menu's bottom at the button's bottom edge
inline constexpr uint32_t IDC_MENUBUTTON_VCENTER = 0x004;  ///< centred on the button's vertical centre
inline constexpr uint32_t IDC_MENUBUTTON_FOLLOW_MOUSE = 0x100;  ///< x follows the mouse in the button

class IDC_MenuButton : public IDC_TextButton {
 public:
  /// No parent, no text, no menu; menu mode, placement flags 4.
  IDC_MenuButton();
  /// Sets the text, then joins the parent (its AddChild) when one is given.
  IDC_MenuButton(IDC_GuiInterface* parent, const char* text);
  /// Also sets the menu (before joining the parent).
  IDC_MenuButton(IDC_GuiInterface* parent, const char* text, IDC_Menu* menu);
  /// Also sets the callback used out of menu mode (before joining the parent).
  IDC_MenuButton(IDC_GuiInterface* parent, const char* text, const IDC_Callback& callback);

  /// Tracks the menu at the button; whether an entry was chosen. False without a menu.
  bool ShowMenu();
  /// Tracks menu at this button with a builder of its own (placement from the flags, no offset);
  /// whether an entry was chosen. False for a null menu, a button without a window, or when the
  /// menu is dismissed.
  bool TrackMenu(IDC_Menu* menu);

  /// The builder's placement bits for placement flags (0x1, 0x2, 0x4 and 0x100 applied in this
  /// order; 0x4 wins over 0x2).
  static uint32_t TrackAlignment(uint32_t placement);

  /// The popup menu; null: none.
  IDC_Menu* menu = nullptr;
  /// Raised on a click out of menu mode.
  IDC_Callback callback;
  uint32_t placementFlags = IDC_MENUBUTTON_VCENTER;
  /// 1: a click opens the menu; otherwise it raises the callback.
  int32_t menuMode = 1;

 private:
  // The button's click callback: the menu in menu mode (always handled), else the callback.
  static bool OnClick(void* context, const IDC_Event* event);
};

#endif  // VEXA_GUI_MENUBUTTON_H

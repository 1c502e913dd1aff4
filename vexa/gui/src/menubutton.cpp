// menubutton.cpp — the menu button: a push button whose click tracks a popup menu beside it.
//
// The button's own click callback is the menu button's handler with the button as context, so
// the push button's click handling (reflection of the native click, the event with the button's
// key) stays that of the text button; only what a click does differs.
#include "gui/menubutton.h"

#include "gui/menu.h"

IDC_MenuButton::IDC_MenuButton() { click = IDC_Callback{&IDC_MenuButton::OnClick, this}; }

IDC_MenuButton::IDC_MenuButton(IDC_GuiInterface* parent, const char* text) : IDC_MenuButton() {
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

IDC_MenuButton::IDC_MenuButton(IDC_GuiInterface* parent, const char* text, IDC_Menu* menu) : IDC_MenuButton() {
  this->menu = menu;
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

IDC_MenuButton::IDC_MenuButton(IDC_GuiInterface* parent, const char* text, const IDC_Callback& callback)
    : IDC_MenuButton() {
  this->callback = callback;
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_MenuButton::ShowMenu() { return menu != nullptr && TrackMenu(menu); }

uint32_t IDC_MenuButton::TrackAlignment(uint32_t placement) {
  uint32_t bits = 0;
  if ((placement & IDC_MENUBUTTON_RIGHT) != 0) bits |= IDC_TRACK_RIGHT_ALIGN | IDC_TRACK_AT_RIGHT;
  if ((placement & IDC_MENUBUTTON_BOTTOM) != 0) {
    bits |= IDC_TRACK_BOTTOM_ALIGN | IDC_TRACK_AT_BOTTOM;
    bits &= ~IDC_TRACK_VCENTER_ALIGN;
  }
  if ((placement & IDC_MENUBUTTON_VCENTER) != 0) {
    bits |= IDC_TRACK_VCENTER_ALIGN | IDC_TRACK_AT_VCENTER;
    bits &= ~(IDC_TRACK_BOTTOM_ALIGN | IDC_TRACK_AT_BOTTOM);
  }
  if ((placement & IDC_MENUBUTTON_FOLLOW_MOUSE) != 0) bits |= IDC_TRACK_FOLLOW_MOUSE;
  return bits;
}

bool IDC_MenuButton::TrackMenu(IDC_Menu* menu) {
  if (menu == nullptr) return false;
  IDC_NativeMenuBuild builder;
  builder.set_alignment(TrackAlignment(placementFlags));
  builder.SetMenu(menu);
  bool chosen = builder.Track(this, nullptr);
  // The menu stays the caller's: it leaves the builder before the builder goes.
  builder.SetMenu(nullptr);
  return chosen;
}

bool IDC_MenuButton::OnClick(void* context, const IDC_Event* event) {
  auto* button = static_cast<IDC_MenuButton*>(context);
  if (button->menuMode == 1) {
    if (button->menu != nullptr) button->TrackMenu(button->menu);
    return true;
  }
  return button->callback.Raise(event);
}

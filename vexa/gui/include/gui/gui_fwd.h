// gui_fwd.h — the toolkit's names that its parts point at before they are defined.
//
// The gadget core, the window, the layouts, the timers, the input bindings, the menus and the
// drawing helpers refer to one another's objects by pointer. Each part's own header defines its
// classes; this header only names them, so that no header has to include all the others.
#ifndef VEXA_GUI_GUI_FWD_H
#define VEXA_GUI_GUI_FWD_H

#include <cstdint>

// Gadget core (gadget.h) and windows (window.h).
class IDC_GuiInterface;
class IDC_Win32GuiInterface;
class IDC_Win32ControlGuiInterface;
class IDC_WindowGuiInterface;
class IDC_Win32WindowGuiInterface;
class IDC_WindowServices;
struct IDC_LoopControl;
// Layouts (layout.h).
class IDC_Layout;
struct IDC_LayoutEntry;
class IDC_GroupGuiInterface;
class IDC_LayoutWindow;
// Timers (timer.h): the scheduler is a template whose argument list is left at its default.
template <class Clock = void>
class IDC_Timer;
// Input bindings (input.h).
class IDC_KeyState;
class IDC_KeyEvent;
class IDC_KeyBinding;
class IDC_KeyHandler;
class IDC_HandlerChain;
class IDC_CallbackHandler;
// Menus (menu.h).
class IDC_MenuItem;
class IDC_NativeMenuItem;
class IDC_Menu;
class IDC_NativeMenuBuild;
// Buttons and the key pair (button.h).
class IDC_StateObserver;
// Item lists (item_list.h).
class IDC_ItemList;
struct IDC_ItemRecord;
struct IDC_ItemPosition;
// Drawing and measuring (draw.h), labels and image lists (label.h).
struct IDC_Color;
struct IDC_TextHolder;
struct IDC_ItemPainter;
struct IDC_TextMeasure;
class IDC_ImageList;

/// An image of an image list: the list and the index in it (labels, buttons, list items, window
/// icons). A null list means no image.
struct IDC_ImageRef {
  IDC_ImageList* list;
  int32_t index;
};

#endif  // VEXA_GUI_GUI_FWD_H

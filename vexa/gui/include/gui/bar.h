// bar.h — the bar gadget: a thin custom-drawn separator between gadgets, optionally titled, and
// optionally a splitter that moves the boundary between its neighbours.
//
// The bar draws across the group it sits in: a horizontal line in a column, a vertical one in a
// row. A draggable bar drives its parent's layout passes while the user drags it (remember the
// cells, move the split, keep the new proportions, or put the remembered cells back on a right
// click). IDC_Bar is the ready-made separator the application builds; it never drags.
#ifndef VEXA_GUI_BAR_H
#define VEXA_GUI_BAR_H

#include <cstdint>

#include "gui/draw.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "win32/types.h"

/// Looks: nothing drawn (the window still erases to the button face), a plain etched double line,
/// a separator with an optional title.
inline constexpr int32_t IDC_BAR_LOOK_NONE = 0;
inline constexpr int32_t IDC_BAR_LOOK_ETCHED = 1;
inline constexpr int32_t IDC_BAR_LOOK_SEPARATOR = 2;

/// Edge flags: title placement of a horizontal separator, edge lines of a vertical one.
inline constexpr uint32_t IDC_BAR_TITLE_RIGHT = 0x01;
inline constexpr uint32_t IDC_BAR_TITLE_LEFT = 0x02;
inline constexpr uint32_t IDC_BAR_EDGE_TOP = 0x10;
inline constexpr uint32_t IDC_BAR_EDGE_BOTTOM = 0x20;

/// Drag protocols: ask the parent and report to it, or drag without either.
inline constexpr uint8_t IDC_BAR_DRAG_REPORT = 1;
inline constexpr uint8_t IDC_BAR_DRAG_SILENT = 2;

/// The bar's window class.
inline constexpr char IDC_BAR_CLASS[] = "IDC_Win32BarGuiInterface.class";

class IDC_Win32BarGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// What the window procedure calls for mouse moves, left-button releases and right buttons.
  using Hook = LRESULT (IDC_Win32BarGuiInterface::*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  /// Look 0, not draggable, no edge flags, drag protocol 1, idle hooks.
  IDC_Win32BarGuiInterface();
  /// Ends a drag still running (the capture is released) and frees the title.
  ~IDC_Win32BarGuiInterface() override;

  /// The title measured under the size hints in the mode (through the painter when there is
  /// one), plus twice the padding and 10 pixels on each axis.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle (none for null) in the text holder; true.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// True: the layout stretches the bar across its cell.
  bool WantsFill() override;
  /// Creates the bar's window (registering its class when needed) with id 999; null when it
  /// cannot be made.
  HWND CreateNative(HWND parent) override;

  /// The window procedure of the bar's class; windows without a gadget (or before the gadget has
  /// its window) get the default handling.
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  /// Records the press origin (the bar's top-left) and the press point (parent client
  /// coordinates); protocol 1 asks the parent with pass 0 and starts only when it agrees,
  /// protocol 2 starts at once, any other does nothing. A started drag switches to the drag
  /// hooks and captures the mouse.
  void BeginDrag(const IDC_Point& point);
  /// Whether a drag is running (the drag hooks are in place).
  bool IsDragging() const;
  /// Whether the parent lays out its children in a column (a horizontal bar); true without one.
  bool InColumn();

  IDC_TextHolder holder;
  int32_t look = IDC_BAR_LOOK_NONE;
  int32_t draggable = 0;
  uint32_t edgeFlags = 0;
  IDC_Point pressOrigin;
  IDC_Point pressPoint;
  uint8_t dragProtocol = IDC_BAR_DRAG_REPORT;

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  void Paint(HDC dc);
  void PaintEtched(HDC dc, HPEN highlight, HPEN shadow, const RECT& client);
  void PaintSeparator(HDC dc, HPEN highlight, HPEN shadow, const RECT& client);
  // The point of a mouse message in the parent window's client coordinates.
  IDC_Point ToParent(LPARAM lParam);
  bool Pass(int32_t pass, intptr_t argument);
  void EndDrag();

  LRESULT IdleHook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DragMove(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DragLeftUp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DragRight(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  Hook mouseMoveHook_;
  Hook leftUpHook_;
  Hook rightHook_;
};

/// The separator the application builds: look 2, never draggable.
class IDC_Bar : public IDC_Win32BarGuiInterface {
 public:
  IDC_Bar();
  /// Joins the parent (its AddChild).
  explicit IDC_Bar(IDC_GuiInterface* parent);
  /// The default painter draws the title; the title is set, then the bar joins the parent.
  IDC_Bar(IDC_GuiInterface* parent, const char* text);

  /// Copies the title into the text holder, or frees it for null; true.
  bool SetText(const char* text);
};

#endif  // VEXA_GUI_BAR_H

// label.h — image lists, the static text gadget and the two labels built on it.
//
// An image list object holds a native image list handle in its first word; an image reference
// (IDC_ImageRef) names one of its images. The static text wraps the native "STATIC" control; with
// a painter in its text holder it is owner-drawn. IDC_Label grows its preferred height to the
// number of lines of its text; IDC_TitleLabel is an owner-drawn heading in a bold, larger font,
// light text on the highlight colour.
#ifndef VEXA_GUI_LABEL_H
#define VEXA_GUI_LABEL_H

#include <cstdint>

#include "gui/draw.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "win32/imagelist.h"
#include "win32/types.h"

/// An image list: the native handle, and the functions that fill and read such lists.
class IDC_ImageList {
 public:
  HIMAGELIST handle = nullptr;

  /// Initialises the common controls once, then makes a masked list of width x height images;
  /// null when the list cannot be made.
  static HIMAGELIST Create(int32_t width, int32_t height, int32_t initial, int32_t grow);
  static void Destroy(HIMAGELIST handle);
  /// Appends the program's icon resource; {list, new index}, {list, 0} when there is no such
  /// icon, {list, -1} when the list cannot take it.
  static IDC_ImageRef AddIconResource(IDC_ImageList* list, int32_t resource);
  /// Appends an icon (it stays the caller's); {list, new index} or {list, -1}.
  static IDC_ImageRef AddIcon(IDC_ImageList* list, HICON icon);
  /// Appends the program's bitmap resource, transparent where it has the mask colour;
  /// {list, index}, index 0 when there is no such bitmap, -1 when the list cannot take it.
  static IDC_ImageRef AddBitmap(IDC_ImageList* list, int32_t resource, const IDC_Color& mask);
  /// Copies another list's image; {list, new index} or {list, -1}.
  static IDC_ImageRef AddImage(IDC_ImageList* list, const IDC_ImageRef& image);
  /// A new icon of the image (style 1 transparent, else normal); the caller destroys it. Null
  /// for a bad reference.
  static HICON GetIcon(const IDC_ImageRef& image, int32_t style);
};

/// Static text flags.
inline constexpr uint32_t IDC_STATIC_RIGHT = 0x02;
inline constexpr uint32_t IDC_STATIC_CENTER = 0x04;       ///< wins over right
inline constexpr uint32_t IDC_STATIC_IMAGE_ABOVE = 0x10;  ///< painter only; wins over text above
inline constexpr uint32_t IDC_STATIC_TEXT_ABOVE = 0x20;   ///< painter only

/// The native static text.
class IDC_Win32StaticGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// No text colour, the shared button-face background, flags 0.
  IDC_Win32StaticGuiInterface();

  /// The text (or the painter's item) measured under the size hints in the mode, plus padding.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// The font handle of the font record goes into the text holder; true.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// Creates the "STATIC" window with id 999 (null on failure).
  HWND CreateNative(HWND parent) override;
  /// WM_DRAWITEM of an owner-drawn static; the rest goes to the base.
  bool HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

  /// Stores the text (null stores an empty text); with apply and a window sets the window text.
  void SetLabelText(const char* text, bool apply);
  /// Rewrites the window's low four style bits when they differ; with invalidate repaints.
  void UpdateStyle(bool invalidate);
  /// The native style word (without WS_CHILD).
  DWORD StyleWord() const;

  IDC_TextHolder holder;
  uint32_t flags = 0;

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
};

/// A text label whose preferred height can follow the number of lines of its text.
class IDC_Label : public IDC_Win32StaticGuiInterface {
 public:
  IDC_Label();
  /// Sets the text with SetText, then joins the parent through its AddChild.
  IDC_Label(IDC_GuiInterface* parent, const char* text);

  /// Stores the text and sets the window text; true.
  virtual bool ApplyText(const char* text);
  /// ApplyText, then the row update: with auto rows the preferred height in lines follows the
  /// line count (only growing with grow only), unless the hints fix the preferred height in
  /// pixels or let the maximum height be unbounded; a realized label asks for a new layout.
  void SetText(const char* text);

  bool autoRows = true;
  bool growOnly = true;
};

/// An owner-drawn heading: bold font eight sixteenths larger, window colour on highlight.
class IDC_TitleLabel : public IDC_Label {
 public:
  /// A null text becomes an empty text.
  IDC_TitleLabel(IDC_GuiInterface* parent, const char* text);

  /// The base Realize; on success builds the font, takes it through SetTextAttribute and points
  /// the holder at the title colours.
  bool Realize() override;

  IDC_Font font;
  IDC_Color textColor{IDC_COLOR_WINDOW};
  IDC_Color backgroundColor{IDC_COLOR_HIGHLIGHT};
};

#endif  // VEXA_GUI_LABEL_H

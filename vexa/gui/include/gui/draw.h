// draw.h — the drawing and measuring helpers that the toolkit's controls share.
//
// A colour is either RGB or one of five system colours. A text holder is what a label-like
// control shows: font, text, image, colours and the painter that draws it. An item painter
// measures and draws one item of text and image; the program has one painter class and one
// shared instance of it, IDC_DefaultPainter, which a control re-initialises and fills from its
// own holder right before each use (everything runs on the GUI thread, so no two uses overlap).
// A measuring context turns a text or a painter's item and a control's size hints into a
// minimum, preferred or maximum size in pixels. A group switch is a layout group that a check box
// enables or shows as a whole.
#ifndef VEXA_GUI_DRAW_H
#define VEXA_GUI_DRAW_H

#include <cstdint>

#include "base/allocator.h"
#include "base/pstring.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/layout.h"
#include "win32/types.h"

/// Colour kinds: 0 means "use the default" wherever a colour is optional.
inline constexpr int32_t IDC_COLOR_DEFAULT = 0;
inline constexpr int32_t IDC_COLOR_RGB = 1;
inline constexpr int32_t IDC_COLOR_WINDOWTEXT = 2;
inline constexpr int32_t IDC_COLOR_HIGHLIGHTTEXT = 3;
inline constexpr int32_t IDC_COLOR_BTNFACE = 4;
inline constexpr int32_t IDC_COLOR_WINDOW = 5;
inline constexpr int32_t IDC_COLOR_HIGHLIGHT = 6;

/// A colour: RGB (kind 1) or a system colour (kinds 2 to 6).
struct IDC_Color {
  int32_t kind = IDC_COLOR_DEFAULT;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  constexpr IDC_Color() = default;
  /// A system colour (or the default for kind 0).
  constexpr explicit IDC_Color(int32_t k) : kind(k) {}
  /// An RGB colour.
  constexpr IDC_Color(uint8_t r, uint8_t g, uint8_t b) : kind(IDC_COLOR_RGB), red(r), green(g), blue(b) {}

  /// The COLORREF: kind 1 the RGB value; kinds 2 to 6 their system colour; a larger kind the
  /// system colour 0; kind 0 or a negative kind black (0).
  COLORREF ToColorRef() const;
  /// Whether the colour is given: not null and kind not 0.
  static bool IsSet(const IDC_Color* color) { return color != nullptr && color->kind != IDC_COLOR_DEFAULT; }
};

/// The content of a label-like control. Construction zeroes everything but the allocator (the
/// default allocator) and the gap (4); destruction frees the text buffer to its allocator.
struct IDC_TextHolder {
  HFONT attribute = nullptr;           ///< font to draw with; null: the device context's font
  IDC_ItemPainter* painter = nullptr;  ///< null: the control draws plain text itself
  const IDC_ImageRef* image = nullptr;
  Allocator* allocator;
  PStrBuf* text = nullptr;
  int32_t gap = 4;
  const IDC_Color* textColor = nullptr;
  const IDC_Color* backgroundColor = nullptr;

  IDC_TextHolder();
  ~IDC_TextHolder();
  IDC_TextHolder(const IDC_TextHolder&) = delete;
  IDC_TextHolder& operator=(const IDC_TextHolder&) = delete;

  /// Stores the text attribute (the font handle).
  void SetAttribute(HFONT font) { attribute = font; }
  /// Replaces the text with a copy; a null text stores an empty text (a buffer holding "").
  void SetText(const char* value);
  /// The characters of the buffer, or null without one.
  const char* Text() const { return text != nullptr ? text->text() : nullptr; }
};

/// Painter layout flags: horizontal alignment (neither: left) and vertical arrangement.
inline constexpr uint8_t IDC_PAINT_RIGHT = 0x01;
inline constexpr uint8_t IDC_PAINT_CENTER = 0x02;
inline constexpr uint8_t IDC_PAINT_TEXT_ABOVE = 0x04;
inline constexpr uint8_t IDC_PAINT_IMAGE_ABOVE = 0x08;
/// Painter state flags.
inline constexpr uint8_t IDC_PAINT_SELECTED = 0x01;
inline constexpr uint8_t IDC_PAINT_TRANSPARENT = 0x02;
inline constexpr uint8_t IDC_PAINT_DISABLED = 0x04;

/// Measures and draws one item of text and image. Fill it through InitMeasure or InitDraw and
/// SetFromHolder, then use it at once.
struct IDC_ItemPainter {
  HFONT font = nullptr;
  HWND window = nullptr;  ///< its device context is used when dc is null
  HDC dc = nullptr;
  const IDC_ImageRef* image = nullptr;
  const char* text = nullptr;  ///< not owned
  int32_t gap = 4;
  int32_t paddingWidth = 0;  ///< half of it stays free at the left
  int32_t paddingHeight = 0;  ///< half of it stays free at the top
  const IDC_Color* textColor = nullptr;
  const IDC_Color* backgroundColor = nullptr;
  uint8_t layoutFlags = 0;  ///< IDC_PAINT_RIGHT ... IDC_PAINT_IMAGE_ABOVE
  uint8_t stateFlags = 0;   ///< IDC_PAINT_SELECTED, IDC_PAINT_TRANSPARENT, IDC_PAINT_DISABLED

  constexpr IDC_ItemPainter() = default;

  /// The size of image, gap, text and padding. Uses the painter's device context, else one of
  /// its window (released again); without either only the image counts. True.
  virtual bool Measure(IDC_Size& out);
  /// Draws into the inclusive rectangle: background (unless transparent), text with a TAB part
  /// right-aligned, image (etched when disabled). Nothing is drawn without a device context.
  /// True.
  virtual bool Draw(const IDC_Rect& rect);

  /// Clears window, device context, image, text, padding and layout flags; gap 4.
  void InitMeasure();
  /// InitMeasure, and clears both colours and the state flags.
  void InitDraw();
  /// Copies font, image, gap, both colours and the text (null without a buffer) from a holder.
  void SetFromHolder(const IDC_TextHolder& holder);
  void SetPadding(const IDC_Size& padding) {
    paddingWidth = padding.width;
    paddingHeight = padding.height;
  }
  /// The text block's size only: 0 x 0 without text or with an empty text.
  void MeasureText(IDC_Size& out);
};

/// The one painter shared by every control (constant-initialised, holds no resources between
/// uses).
extern IDC_ItemPainter IDC_DefaultPainter;

/// Measuring modes.
inline constexpr uint8_t IDC_MEASURE_MINIMUM = 1;
inline constexpr uint8_t IDC_MEASURE_PREFERRED = 2;
inline constexpr uint8_t IDC_MEASURE_MAXIMUM = 4;
/// The mode at construction; it counts as preferred.
inline constexpr uint8_t IDC_MEASURE_ANY = 7;

/// A measuring context, built on the stack for one measurement.
struct IDC_TextMeasure {
  IDC_ItemPainter* content = nullptr;  ///< measured instead of text when set
  HWND window = nullptr;
  HDC dc = nullptr;
  bool release = false;  ///< the context gives dc back to window when done
  HFONT font = nullptr;
  IDC_SizeHints hints;
  const char* text = nullptr;
  int32_t rowCount = 1;  ///< preferred mode multiplies the height by it
  IDC_Size size;         ///< the result
  uint8_t mode = IDC_MEASURE_ANY;

  /// Resets every field to its value at construction (a device context taken by an earlier
  /// Measure is already released).
  void Init();
  /// Copies the twelve hint values and the four flags.
  void SetHints(const IDC_SizeHints& source) { hints = source; }
  /// Measures the content or the text and applies the hints in the mode. Without a device
  /// context one is taken from the window and released; without either the text measures 0 x 0
  /// and only the hints count (character width and line height 0).
  IDC_TextMeasure& Measure();
};

/// Group switch kinds.
inline constexpr uint8_t IDC_SWITCH_NONE = 0;
inline constexpr uint8_t IDC_SWITCH_ENABLE = 1;
inline constexpr uint8_t IDC_SWITCH_SHOW = 2;

/// A layout group whose dependent gadgets a check box enables or shows as a whole.
class IDC_GroupSwitch : public IDC_GroupGuiInterface {
 public:
  explicit IDC_GroupSwitch(bool column);
  IDC_GroupSwitch(IDC_GuiInterface* parent, bool column);
  explicit IDC_GroupSwitch(IDC_GuiInterface* parent);

  /// Stores the state; an enabling switch sets the group's enable permission to it, a showing
  /// switch shows or hides every child under one layout lock; kind 0 does nothing more.
  void SetState(bool state);
  uint8_t kind() const { return kind_; }
  void set_kind(uint8_t kind) { kind_ = kind; }
  bool state() const { return state_; }

 private:
  uint8_t kind_ = IDC_SWITCH_NONE;
  bool state_ = false;
};

/// The size of a list-like control (list box, list view, tree view) in a measuring mode: its painter's
/// item, or an empty text line without one, measured in the control's font and hints (rows: the
/// preferred row count), plus its extra size, a vertical scroll bar and the frame on both sides.
IDC_Size IDC_MeasureListControl(HWND window, HFONT font, const IDC_SizeHints& hints, uint8_t mode, int32_t rows,
                                IDC_ItemPainter* painter, int32_t painterGap, int32_t extraWidth,
                                int32_t extraHeight);

#endif  // VEXA_GUI_DRAW_H

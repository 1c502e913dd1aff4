// draw.cpp — colours, text holders, the item painter and the measuring context.
//
// Every measurement and every drawing selects its font into a device context and restores the
// previous one afterwards; a device context taken from a window here is always given back. The
// painter's arithmetic follows the control layouts exactly (integer halves rounded toward zero),
// because owner-drawn buttons, labels and list entries must line up pixel for pixel with what
// their size operations promised the layout.
#include "gui/draw.h"

#include <cstring>

#include "font_dc.h"
#include "gui/label.h"
#include "win32/gdi.h"
#include "win32/imagelist.h"
#include "win32/user.h"

// Turns colour records into native colours, keeps text copies for holders, and measures and paints
// items made of an image and text. A painter is first reset by an Init method, then filled from a
// holder or field by field; measuring and drawing share one layout step, so they agree on extents.
// The text measure runs over plain text or over a painter as its content, and then applies the
// size hints.
IDC_ItemPainter IDC_DefaultPainter;

// ---------------------------------------------------------------------------------------------
// Colours and text holders
// ---------------------------------------------------------------------------------------------

COLORREF IDC_Color::ToColorRef() const {
  // An RGB colour is packed with red in the low byte: red 0x11, green 0x22, blue 0x33 give
  // 0x00332211. System kinds are looked up at each call, so they follow a change of the user's
  // colours.
  switch (kind) {
    case IDC_COLOR_RGB:
      return static_cast<COLORREF>(red) | static_cast<COLORREF>(green) << 8 | static_cast<COLORREF>(blue) << 16;
    case IDC_COLOR_WINDOWTEXT:
      return GetSysColor(COLOR_WINDOWTEXT);
    case IDC_COLOR_HIGHLIGHTTEXT:
      return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case IDC_COLOR_BTNFACE:
      return GetSysColor(COLOR_BTNFACE);
    case IDC_COLOR_WINDOW:
      return GetSysColor(COLOR_WINDOW);
    case IDC_COLOR_HIGHLIGHT:
      return GetSysColor(COLOR_HIGHLIGHT);
  }
  if (kind > IDC_COLOR_HIGHLIGHT) return GetSysColor(0);
  return 0;
}

IDC_TextHolder::IDC_TextHolder() : allocator(DefaultAllocator) {}

IDC_TextHolder::~IDC_TextHolder() { PStrBuf_Free(allocator, text); }

void IDC_TextHolder::SetText(const char* value) {
  // The copy is made before the old buffer is freed, so the value may point into the holder's
  // present text. Null is stored as an empty text.
  PStrBuf* copy = PStrBuf_Dup(allocator, value != nullptr ? value : "");
  PStrBuf_Free(allocator, text);
  text = copy;
}

// ---------------------------------------------------------------------------------------------
// Measuring
// ---------------------------------------------------------------------------------------------

namespace {

// One axis of the hint rules: value starts as the measured extent; unit is the character width
// or the line height.
int32_t ApplyAxisHints(int32_t value, uint8_t mode, int32_t unit, int32_t minUnits, int32_t minPixels,
                       int32_t maxUnits, int32_t maxPixels, int32_t prefUnits, int32_t prefPixels) {
  // The mode picks the starting value; the clamps below then apply in each mode. A preferred count
  // of characters or lines beats a preferred pixel count, and with neither the measured extent
  // stays.
  if ((mode & IDC_MEASURE_PREFERRED) != 0) {
    if (prefUnits != 0) value = prefUnits * unit;
    else if (prefPixels != 0) value = prefPixels;
  } else if ((mode & IDC_MEASURE_MINIMUM) != 0) {
    // Starting from 0 lets the larger of the two minimums decide: 2 units of 6 pixels and a 20
    // pixel minimum go 0, 12, 20. The maximum mode mirrors this, starting unbounded so that the
    // smaller maximum decides. Without such a hint the measured extent is kept.
    if (minUnits != 0 || minPixels != 0) value = 0;
  } else if ((mode & IDC_MEASURE_MAXIMUM) != 0) {
    if (maxUnits != 0 || maxPixels != 0) value = IDC_UNBOUNDED;
  }
  if (minUnits != 0 && value < minUnits * unit) value = minUnits * unit;
  if (minPixels != 0 && value < minPixels) value = minPixels;
  // The maximum comes last, so a maximum below the minimum wins.
  if (maxUnits != 0 && value > maxUnits * unit) value = maxUnits * unit;
  if (maxPixels != 0 && value > maxPixels) value = maxPixels;
  return value;
}

IDC_Size ImageSize(const IDC_ImageRef* image) {
  IDC_Size size;
  if (image == nullptr || image->list == nullptr) return size;
  int cx = 0;
  int cy = 0;
  if (ImageList_GetIconSize(image->list->handle, &cx, &cy)) {
    size.width = cx;
    size.height = cy;
  }
  return size;
}

bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }

}  // namespace

void IDC_TextMeasure::Init() { *this = IDC_TextMeasure{}; }

// Works in three steps: the raw extent, then the hints on both axes, then the flags that override
// them. The record itself is returned, so callers can read the size at once.
IDC_TextMeasure& IDC_TextMeasure::Measure() {
  size = IDC_Size{};
  int32_t lineHeight = 0;
  int32_t charWidth = 0;
  {
    // A context taken from the window here goes back at the end of this block; one handed in
    // with release set goes back below.
    IDC_FontDC context(window, dc, font);
    HDC measuring = context.get();
    TEXTMETRICA metrics{};
    // When the metrics cannot be read, both units stay 0, and hints counted in characters or lines
    // come out as 0 pixels.
    if (context.Metrics(metrics)) {
      lineHeight = metrics.tmHeight;
      charWidth = metrics.tmAveCharWidth;
    }
    // A painter as content measures with its own window, context and font, so the caller must have
    // set them; the text is then ignored.
    if (content != nullptr) {
      content->Measure(size);
    } else if (text != nullptr && measuring != nullptr) {
      // Lines end at each CR or LF (a CR LF pair thus adds an empty line) and at the NUL.
      int32_t lines = 0;
      // The text is cut in place: start marks the line's first character and p its end. For "ab",
      // LF, "c" the loop measures 2 characters, then 1, and the height is two lines.
      const char* start = text;
      for (const char* p = text;; ++p) {
        if (*p == '\0' || *p == '\n' || *p == '\r') {
          SIZE extent{};
          if (GetTextExtentPointA(measuring, start, static_cast<int>(p - start), &extent) && extent.cx > size.width)
            size.width = extent.cx;
          ++lines;
          if (*p == '\0') break;
          start = p + 1;
        }
      }
      size.height = lineHeight * lines;
    }
  }
  // The handed-in context goes back after the block above has restored its old font. Clearing dc
  // and release keeps a second Measure from releasing it again.
  if (release) {
    ReleaseDC(window, dc);
    dc = nullptr;
    release = false;
  }
  // Rows multiply before the hints, so a maximum still cuts the list: 5 rows of 16 pixels are 80,
  // and a maximum of 3 lines makes that 48.
  if ((mode & IDC_MEASURE_PREFERRED) != 0) size.height *= rowCount;
  size.width = ApplyAxisHints(size.width, mode, charWidth, hints.minWidthChars, hints.minWidthPixels,
                              hints.maxWidthChars, hints.maxWidthPixels, hints.prefWidthChars,
                              hints.prefWidthPixels);
  size.height = ApplyAxisHints(size.height, mode, lineHeight, hints.minHeightLines, hints.minHeightPixels,
                               hints.maxHeightLines, hints.maxHeightPixels, hints.prefHeightLines,
                               hints.prefHeightPixels);
  // The comparison is exact here, unlike the bit tests above: a combined mode does not take these
  // overrides. They come last and so beat the clamped hints.
  if (mode == IDC_MEASURE_MINIMUM) {
    if ((hints.flags & IDC_HINT_MIN_WIDTH_ZERO) != 0) size.width = 0;
    if ((hints.flags & IDC_HINT_MIN_HEIGHT_ZERO) != 0) size.height = 0;
  } else if (mode == IDC_MEASURE_MAXIMUM) {
    if ((hints.flags & IDC_HINT_MAX_WIDTH_UNBOUNDED) != 0) size.width = IDC_UNBOUNDED;
    if ((hints.flags & IDC_HINT_MAX_HEIGHT_UNBOUNDED) != 0) size.height = IDC_UNBOUNDED;
  }
  return *this;
}

// ---------------------------------------------------------------------------------------------
// The item painter
// ---------------------------------------------------------------------------------------------

void IDC_ItemPainter::InitMeasure() {
  // Font, colours and state flags are left alone, so the caller has to set the font itself when
  // the painter was used before.
  window = nullptr;
  dc = nullptr;
  image = nullptr;
  text = nullptr;
  paddingWidth = 0;
  paddingHeight = 0;
  layoutFlags = 0;
  gap = 4;
}

void IDC_ItemPainter::InitDraw() {
  InitMeasure();
  textColor = nullptr;
  backgroundColor = nullptr;
  stateFlags &= static_cast<uint8_t>(~(IDC_PAINT_SELECTED | IDC_PAINT_TRANSPARENT | IDC_PAINT_DISABLED));
}

// Takes pointers, not copies: the holder must outlive the painter's use and must not get a new
// text meanwhile. Call it after InitMeasure or InitDraw, which would wipe the image, text and gap
// set here.
void IDC_ItemPainter::SetFromHolder(const IDC_TextHolder& holder) {
  font = holder.attribute;
  image = holder.image;
  gap = holder.gap;
  textColor = holder.textColor;
  backgroundColor = holder.backgroundColor;
  text = holder.Text();
}

void IDC_ItemPainter::MeasureText(IDC_Size& out) {
  // Cleared first, so an item without text takes no line height and the image alone decides the
  // size.
  out = IDC_Size{};
  if (!HasText(text)) return;
  IDC_TextMeasure measure;
  measure.window = window;
  measure.dc = dc;
  measure.font = font;
  measure.text = text;
  out = measure.Measure().size;
}

namespace {

struct ItemLayout {
  IDC_Size image;
  IDC_Size text;
  int32_t gap = 0;
  bool vertical = false;
};

// The painter's dc should already hold the context with the item's font, so that the text is
// measured in what will draw it.
ItemLayout LayoutItem(IDC_ItemPainter& painter) {
  ItemLayout layout;
  layout.image = ImageSize(painter.image);
  painter.MeasureText(layout.text);
  layout.vertical = (painter.layoutFlags & (IDC_PAINT_TEXT_ABOVE | IDC_PAINT_IMAGE_ABOVE)) != 0;
  // The gap separates two things: without an image or without text it takes no room.
  bool hasImage = painter.image != nullptr && painter.image->list != nullptr;
  if (hasImage && HasText(painter.text)) layout.gap = painter.gap;
  return layout;
}

COLORREF SysColor(int index) { return GetSysColor(index); }

// Draws the text: the part before the first TAB left-aligned, the part behind it right-aligned.
void DrawItemText(HDC dc, const char* text, const RECT& rect) {
  const char* tab = std::strchr(text, '\t');
  RECT left = rect;
  // For "Open", TAB, "Ctrl+O" this call draws 4 characters; without a TAB, -1 draws up to the NUL.
  DrawTextA(dc, text, tab != nullptr ? static_cast<int>(tab - text) : -1, &left, 0);
  if (tab != nullptr) {
    RECT right = rect;
    DrawTextA(dc, tab + 1, -1, &right, DT_RIGHT);
  }
}

// The disabled image: the shape of the image (a monochrome copy of the list's bitmap) drawn as a
// highlight one pixel right and down and as a shadow on top.
void DrawDisabledImage(HDC target, const IDC_ImageRef& image, int32_t x, int32_t y, IDC_Size size) {
  IMAGEINFO info{};
  if (!ImageList_GetImageInfo(image.list->handle, image.index, &info) || info.hbmImage == nullptr) return;
  HBITMAP mono = static_cast<HBITMAP>(CopyImage(info.hbmImage, IMAGE_BITMAP, 0, 0, LR_MONOCHROME));
  if (mono == nullptr) return;
  HDC source = CreateCompatibleDC(target);
  HDC maskDC = CreateCompatibleDC(target);
  BITMAPINFO bits{};
  bits.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bits.bmiHeader.biWidth = size.width;
  bits.bmiHeader.biHeight = size.height;
  bits.bmiHeader.biPlanes = 1;
  bits.bmiHeader.biBitCount = 1;
  bits.bmiHeader.biCompression = BI_RGB;
  bits.bmiColors[1] = RGBQUAD{255, 255, 255, 0};
  void* pixels = nullptr;
  HBITMAP mask = nullptr;
  if (source != nullptr && maskDC != nullptr)
    mask = CreateDIBSection(target, &bits, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (mask != nullptr) {
    HGDIOBJ oldSource = SelectObject(source, mono);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    // The list keeps its images in a shared bitmap; rcImage picks this image's cell, which lands
    // at 0, 0 of the mask.
    BitBlt(maskDC, 0, 0, size.width, size.height, source, info.rcImage.left, info.rcImage.top, SRCCOPY);
    // PSDPxax: the brush where the mask is black, the target elsewhere.
    constexpr DWORD kBrushWhereBlack = 0x00B8074A;
    HBRUSH highlight = CreateSolidBrush(SysColor(COLOR_BTNHIGHLIGHT));
    HBRUSH shadow = CreateSolidBrush(SysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(target, highlight);
    BitBlt(target, x + 1, y + 1, size.width, size.height, maskDC, 0, 0, kBrushWhereBlack);
    // Selecting the shadow brush releases the highlight brush from the context; the old brush
    // follows below, since GDI objects must not be deleted while selected.
    SelectObject(target, shadow);
    BitBlt(target, x, y, size.width, size.height, maskDC, 0, 0, kBrushWhereBlack);
    SelectObject(target, oldBrush);
    DeleteObject(highlight);
    DeleteObject(shadow);
    SelectObject(maskDC, oldMask);
    SelectObject(source, oldSource);
    DeleteObject(mask);
  }
  if (maskDC != nullptr) DeleteDC(maskDC);
  if (source != nullptr) DeleteDC(source);
  DeleteObject(mono);
}

}  // namespace

bool IDC_ItemPainter::Measure(IDC_Size& out) {
  IDC_FontDC context(window, dc, font);
  HDC given = dc;
  dc = context.get();  // MeasureText measures through the same context
  ItemLayout layout = LayoutItem(*this);
  // The painter must not keep a context that goes back to its window when this method ends.
  dc = given;
  // With a 40 by 16 text, a 32 by 32 image and a gap of 4, stacked gives 40 by 52 and side by side
  // 76 by 32, before padding.
  if (layout.vertical) {
    out.width = layout.text.width > layout.image.width ? layout.text.width : layout.image.width;
    out.height = layout.text.height + layout.image.height + layout.gap;
  } else {
    out.width = layout.text.width + layout.image.width + layout.gap;
    out.height = layout.text.height > layout.image.height ? layout.text.height : layout.image.height;
  }
  out.width += paddingWidth;
  out.height += paddingHeight;
  return true;
}

// The rectangle's right and bottom edges are inclusive. A missing context is no error to the
// caller: nothing is drawn and the result is still true.
bool IDC_ItemPainter::Draw(const IDC_Rect& rect) {
  IDC_FontDC context(window, dc, font);
  HDC target = context.get();
  if (target == nullptr) return true;
  HDC given = dc;
  dc = target;
  ItemLayout layout = LayoutItem(*this);
  dc = given;

  bool selectedState = (stateFlags & IDC_PAINT_SELECTED) != 0;
  bool transparent = (stateFlags & IDC_PAINT_TRANSPARENT) != 0;
  bool disabled = (stateFlags & IDC_PAINT_DISABLED) != 0;
  COLORREF foreground = IDC_Color::IsSet(textColor) ? textColor->ToColorRef()
                        : selectedState             ? SysColor(COLOR_HIGHLIGHTTEXT)
                                                    : SysColor(COLOR_WINDOWTEXT);
  COLORREF background;
  if (IDC_Color::IsSet(backgroundColor)) {
    background = backgroundColor->ToColorRef();
    // An explicit background has to be seen, so it cancels transparency.
    transparent = false;
  } else if (transparent) {
    background = SysColor(COLOR_BTNFACE);
  } else if (selectedState) {
    background = SysColor(COLOR_HIGHLIGHT);
  } else {
    background = SysColor(COLOR_WINDOW);
  }
  COLORREF oldText = SetTextColor(target, foreground);
  COLORREF oldBack = SetBkColor(target, background);
  SetBkMode(target, transparent ? TRANSPARENT : OPAQUE);
  if (!transparent) {
    // FillRect leaves out the right and bottom edge, so 1 is added: an item from 0 to 9 fills 0 up
    // to 10, ten pixels.
    RECT fill{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    HBRUSH brush = CreateSolidBrush(background);
    if (brush != nullptr) {
      FillRect(target, &fill, brush);
      DeleteObject(brush);
    }
  }

  int32_t width = rect.right - rect.left + 1;
  int32_t height = rect.bottom - rect.top + 1;
  int32_t textLeft;
  int32_t textTop;
  int32_t imageLeft;
  int32_t imageTop;
  if ((layoutFlags & IDC_PAINT_TEXT_ABOVE) != 0) {
    textLeft = rect.left + (width - layout.text.width) / 2;
    textTop = rect.top + paddingHeight / 2;
    imageLeft = rect.left + (width - layout.image.width) / 2;
    imageTop = textTop + layout.text.height + layout.gap;
  } else if ((layoutFlags & IDC_PAINT_IMAGE_ABOVE) != 0) {
    textLeft = rect.left + (width - layout.text.width) / 2;
    // Stacks upward from the bottom edge: with bottom 99, text height 16 and padding 4 the text
    // starts at 81, and a 32 pixel image with gap 4 at 45.
    textTop = rect.bottom - layout.text.height - paddingHeight / 2;
    imageLeft = rect.left + (width - layout.image.width) / 2;
    imageTop = textTop - layout.image.height - layout.gap;
  } else {
    // Image, gap and text move as one block. For an item from 0 to 99, a block of 60 and padding
    // 4, the offset is 37 right, 20 centred and 2 left. The right flag wins over the centre flag,
    // and a centred block too wide for the item starts left of it.
    int32_t total = layout.image.width + layout.gap + layout.text.width;
    int32_t offset;
    if ((layoutFlags & IDC_PAINT_RIGHT) != 0) offset = (rect.right - rect.left) - total - paddingWidth / 2;
    else if ((layoutFlags & IDC_PAINT_CENTER) != 0) offset = (width - total) / 2;
    else offset = paddingWidth / 2;
    imageLeft = rect.left + offset;
    imageTop = rect.top + (height - layout.image.height) / 2;
    textLeft = imageLeft + layout.image.width + layout.gap;
    textTop = rect.top + (height - layout.text.height) / 2;
  }

  if (HasText(text)) {
    // The right edge comes from the item, not from the measured text: DrawTextA clips there and
    // the part behind a TAB aligns to it.
    RECT textRect{textLeft, textTop, rect.right + 1 - paddingWidth / 2, rect.bottom + 1 - paddingHeight / 2};
    if (disabled) {
      // Etched: a highlight copy, then the grey text one pixel left and up over it.
      SetTextColor(target, SysColor(COLOR_BTNHIGHLIGHT));
      DrawItemText(target, text, textRect);
      // An opaque second pass would paint its background over the highlight just drawn.
      SetBkMode(target, TRANSPARENT);
      SetTextColor(target, SysColor(COLOR_GRAYTEXT));
      RECT moved{textRect.left - 1, textRect.top - 1, textRect.right - 1, textRect.bottom - 1};
      DrawItemText(target, text, moved);
    } else {
      DrawItemText(target, text, textRect);
    }
  }

  if (image != nullptr && image->list != nullptr) {
    if (!disabled) ImageList_Draw(image->list->handle, image->index, target, imageLeft, imageTop, ILD_TRANSPARENT);
    else DrawDisabledImage(target, *image, imageLeft, imageTop, layout.image);
  }

  SetTextColor(target, oldText);
  SetBkColor(target, oldBack);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Group switches
// ---------------------------------------------------------------------------------------------

IDC_GroupSwitch::IDC_GroupSwitch(bool column) : IDC_GroupGuiInterface(column) {}

IDC_GroupSwitch::IDC_GroupSwitch(IDC_GuiInterface* parent, bool column) : IDC_GroupGuiInterface(parent, column) {}

IDC_GroupSwitch::IDC_GroupSwitch(IDC_GuiInterface* parent) : IDC_GroupGuiInterface(parent) {}

void IDC_GroupSwitch::SetState(bool state) {
  // The state is stored first and for every kind, so a switch whose kind does neither still
  // remembers it.
  state_ = state;
  switch (kind_) {
    case IDC_SWITCH_ENABLE:
      Enable(state);
      break;
    case IDC_SWITCH_SHOW:
      ShowChildren(state);
      break;
    default:
      break;
  }
}

IDC_Size IDC_MeasureListControl(HWND window, HFONT font, const IDC_SizeHints& hints, uint8_t mode, int32_t rows,
                                IDC_ItemPainter* painter, int32_t painterGap, int32_t extraWidth,
                                int32_t extraHeight) {
  IDC_TextMeasure measure;
  measure.window = window;
  measure.font = font;
  measure.SetHints(hints);
  measure.mode = mode;
  measure.rowCount = rows;  // read in the preferred mode only
  if (painter != nullptr) {
    painter->InitMeasure();
    painter->window = window;
    painter->font = font;
    painter->gap = painterGap;
    painter->text = "";
    measure.content = painter;
  } else {
    measure.text = "";
  }
  measure.Measure();
  // The hints bound the content alone, and the borders come on top: a width held to 100 with no
  // extra, a scroll metric of 17 and a frame of 4 gives 125.
  return IDC_Size{measure.size.width + extraWidth + GetSystemMetrics(SM_CXHSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME),
                  measure.size.height + extraHeight + 2 * GetSystemMetrics(SM_CYFRAME)};
}

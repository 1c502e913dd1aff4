// draw_test.cpp — colours, text measuring with size hints, the item painter, labels and image
// lists.
//
// Measuring runs in the fixed-width metrics mode (every character a 7 x 13 cell), so sizes are
// exact. Drawing goes into a memory bitmap whose pixels the tests read; where a text lands is
// found by comparing its ink with the ink of the same text drawn at a known place.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gui/draw.h"
#include "gui/label.h"
#include "gui/layout.h"
#include "support/gui_test_support.h"
#include "win32/buttons.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/user.h"

namespace {

using gui_testing::Images;

// The tests take a pixel that still has this colour as untouched, so nothing a test draws may use
// it, or Ink and the paper checks would miss it.
constexpr COLORREF kPaper = RGB(200, 180, 160);
constexpr int kCanvasWidth = 240;
// Rectangles drawn and areas scanned by the tests need to stay inside 240 x 120; the widest scan
// ends at x = 149, the lowest at y = 59.
constexpr int kCanvasHeight = 120;

// A memory device context over a 32-bit bitmap, filled with the paper colour.
class Canvas {
 public:
  Canvas() {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kCanvasWidth;
    // A negative height makes the bitmap top-down, so its first row in memory is y = 0.
    info.bmiHeader.biHeight = -kCanvasHeight;
    info.bmiHeader.biPlanes = 1;
    // With 32 bits a pixel keeps the exact colour it was drawn in, which the equality checks on At
    // depend on.
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The bitmap that was selected before is kept, because the destructor has to put it back.
    old_ = SelectObject(dc_, bitmap_);
    Clear();
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in first, then the bitmap is deleted and the context last.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  void Clear() {
    // FillRect leaves out the right and bottom edge, so these bounds reach the last pixel at 239,
    // 119. The painter's IDC_Rect, in contrast, includes its edges.
    RECT all{0, 0, kCanvasWidth, kCanvasHeight};
    HBRUSH paper = CreateSolidBrush(kPaper);
    FillRect(dc_, &all, paper);
    DeleteObject(paper);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return Headless_GetDCPixel(dc_, x, y); }
  // The bounding box (right and bottom inside) of the pixels in the area that differ from the
  // given colour; left > right when there are none.
  RECT Ink(COLORREF ground, RECT area) const {
    // The box starts inside out, so the first differing pixel sets all four sides. For the area 0,
    // 0, 110, 50 it starts as 110, 50, -1, -1 and comes back like that when nothing differs. The
    // area's right and bottom are outside it, those of the box are inside.
    RECT box{area.right, area.bottom, area.left - 1, area.top - 1};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (At(x, y) != ground) {
          if (x < box.left) box.left = x;
          if (x > box.right) box.right = x;
          if (y < box.top) box.top = y;
          if (y > box.bottom) box.bottom = y;
        }
    return box;
  }
  // Whether any pixel of the area has the colour.
  bool Has(COLORREF color, RECT area) const {
    // Right and bottom of the area are exclusive here too, as in Ink.
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (At(x, y) == color) return true;
    return false;
  }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    // Starts from a clean headless state before the fixed metrics go on; the expected sizes are
    // multiples of the 7 x 13 cell and hold only in that mode.
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  // Runs even when a test stops at a failed ASSERT, so the fixed metrics do not leak into other
  // tests of the same process.
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }
};

// ---------------------------------------------------------------------------------------------
// Colours
// ---------------------------------------------------------------------------------------------

TEST_F(DrawTest, ColorKindsMapToRgbSystemColoursOrBlack) {
  struct Row {
    IDC_Color color;
    COLORREF expected;
  };
  // A COLORREF keeps red in the low byte, so 0x12, 0x34, 0x56 becomes 0x563412. The positive kinds
  // 7 and 99 fall back to system colour 0, while kind 0 and a negative kind give black.
  const Row rows[] = {
      {IDC_Color(0x12, 0x34, 0x56), 0x563412},
      {IDC_Color(IDC_COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOWTEXT)},
      {IDC_Color(IDC_COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHTTEXT)},
      {IDC_Color(IDC_COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)},
      {IDC_Color(IDC_COLOR_WINDOW), GetSysColor(COLOR_WINDOW)},
      {IDC_Color(IDC_COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHT)},
      {IDC_Color(7), GetSysColor(0)},
      {IDC_Color(99), GetSysColor(0)},
      {IDC_Color(0), 0},
      {IDC_Color(-2), 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.color.ToColorRef(), row.expected) << "kind " << row.color.kind;
  // The system colours the rows rely on differ, so a wrong mapping shows.
  EXPECT_NE(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_NE(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
}

// IsSet takes a pointer, so a missing colour and a default-constructed one can both mean "use the
// default"; the painter's colour pointers rely on the null case.
TEST_F(DrawTest, ColorIsSetOnlyWithAKind) {
  IDC_Color none;
  IDC_Color face(IDC_COLOR_BTNFACE);
  EXPECT_FALSE(IDC_Color::IsSet(nullptr));
  EXPECT_FALSE(IDC_Color::IsSet(&none));
  EXPECT_TRUE(IDC_Color::IsSet(&face));
}

// ---------------------------------------------------------------------------------------------
// Text holders and painter set-up
// ---------------------------------------------------------------------------------------------

TEST_F(DrawTest, TextHolderStartsEmptyAndCopiesTexts) {
  IDC_TextHolder holder;
  EXPECT_EQ(holder.attribute, nullptr);
  EXPECT_EQ(holder.painter, nullptr);
  EXPECT_EQ(holder.image, nullptr);
  EXPECT_EQ(holder.allocator, DefaultAllocator);
  // A holder that was never given a text returns null. That differs from one given a null text,
  // which returns an empty string below.
  EXPECT_EQ(holder.Text(), nullptr);
  EXPECT_EQ(holder.gap, 4);
  EXPECT_EQ(holder.textColor, nullptr);
  EXPECT_EQ(holder.backgroundColor, nullptr);
  char source[] = "Datei";
  holder.SetText(source);
  // Changing the source after SetText shows that the holder keeps its own copy; a stored pointer
  // would now read "Xatei".
  source[0] = 'X';
  EXPECT_STREQ(holder.Text(), "Datei");
  holder.SetText(nullptr);
  ASSERT_NE(holder.Text(), nullptr);
  EXPECT_STREQ(holder.Text(), "");
}

TEST_F(DrawTest, PainterInitClearsWhatTheNextUseSets) {
  IDC_Color red(255, 0, 0);
  // The null list does no harm here, since the test compares the address of the reference and
  // never draws it.
  IDC_ImageRef image{nullptr, 3};
  IDC_ItemPainter painter;
  // Made-up handle values, there to be seen cleared. No measuring or drawing may happen while they
  // are set.
  painter.window = reinterpret_cast<HWND>(uintptr_t{8});
  painter.dc = reinterpret_cast<HDC>(uintptr_t{8});
  painter.image = &image;
  painter.text = "x";
  painter.gap = 9;
  painter.SetPadding(IDC_Size{6, 2});
  painter.layoutFlags = IDC_PAINT_CENTER;
  painter.textColor = &red;
  painter.backgroundColor = &red;
  // The extra bit 0x10 tells the two set-up calls apart: InitMeasure keeps all state bits,
  // InitDraw drops selected and disabled but leaves 0x10 standing.
  painter.stateFlags = IDC_PAINT_SELECTED | IDC_PAINT_DISABLED | 0x10;

  painter.InitMeasure();
  EXPECT_EQ(painter.window, nullptr);
  EXPECT_EQ(painter.dc, nullptr);
  EXPECT_EQ(painter.image, nullptr);
  EXPECT_EQ(painter.text, nullptr);
  EXPECT_EQ(painter.gap, 4);
  EXPECT_EQ(painter.paddingWidth, 0);
  EXPECT_EQ(painter.paddingHeight, 0);
  EXPECT_EQ(painter.layoutFlags, 0);
  // Measuring keeps colours and state.
  EXPECT_EQ(painter.textColor, &red);
  EXPECT_EQ(painter.stateFlags, IDC_PAINT_SELECTED | IDC_PAINT_DISABLED | 0x10);

  // Drawing set-up also forgets the colours, so a caller has to set colours and the selected or
  // disabled state after this call, not before.
  painter.InitDraw();
  EXPECT_EQ(painter.textColor, nullptr);
  EXPECT_EQ(painter.backgroundColor, nullptr);
  EXPECT_EQ(painter.stateFlags, 0x10);

  IDC_TextHolder holder;
  holder.attribute = reinterpret_cast<HFONT>(uintptr_t{16});
  holder.image = &image;
  holder.gap = 7;
  holder.textColor = &red;
  holder.SetText("Titel");
  // Takes font, image, gap, colours and text from the holder in one step.
  painter.SetFromHolder(holder);
  EXPECT_EQ(painter.font, holder.attribute);
  EXPECT_EQ(painter.image, &image);
  EXPECT_EQ(painter.gap, 7);
  EXPECT_EQ(painter.textColor, &red);
  EXPECT_EQ(painter.backgroundColor, nullptr);
  // This compares addresses, not characters: the painter points at the holder's text, so the
  // holder must keep that text unchanged and alive while the painter uses it.
  EXPECT_EQ(painter.text, holder.Text());
}

// ---------------------------------------------------------------------------------------------
// Measuring with hints
// ---------------------------------------------------------------------------------------------

struct MeasureRow {
  // Printed with the measured size when a row fails, since the line number is the same for the
  // whole table.
  const char* name;
  const char* text;
  IDC_SizeHints hints;
  uint8_t mode;
  // Goes into rowCount. It scales the height in preferred mode (3 rows of 13 give 39) and leaves
  // minimum mode alone.
  int32_t rows;
  IDC_Size expected;
};

// Lets a table row set a few hints inside an initializer and leave the others at their defaults.
// The parameter is a plain function pointer, so the lambdas passed in cannot capture anything.
IDC_SizeHints Hints(void (*fill)(IDC_SizeHints&)) {
  IDC_SizeHints h;
  fill(h);
  return h;
}

TEST_F(DrawTest, TextMeasureAppliesHintsPerMode) {
  // Hints work on the measured size in order: a minimum of 10 characters raises 21 to 70, then a
  // maximum of 50 pixels cuts it to 50. Preferred characters go before preferred pixels, so 5 x 7
  // = 35 wins over 100. Minimum mode may shrink to the minimum hint, 42 to 3 x 7 = 21, and maximum
  // mode grows to the maximum hint. CR and LF each start a line, so "ab\r\ncd" has three lines, 39
  // high.
  const MeasureRow rows[] = {
      {"plain", "abc", {}, IDC_MEASURE_ANY, 1, {21, 13}},
      {"two lines", "ab\ncdef", {}, IDC_MEASURE_ANY, 1, {28, 26}},
      {"cr lf counts twice", "ab\r\ncd", {}, IDC_MEASURE_ANY, 1, {14, 39}},
      {"empty text is one empty line", "", {}, IDC_MEASURE_ANY, 1, {0, 13}},
      {"no text", nullptr, {}, IDC_MEASURE_ANY, 1, {0, 0}},
      {"max after min", "abc", Hints([](IDC_SizeHints& h) { h.minWidthChars = 10; h.maxWidthPixels = 50; }),
       IDC_MEASURE_ANY, 1, {50, 13}},
      {"min chars raise", "abc", Hints([](IDC_SizeHints& h) { h.minWidthChars = 10; }), IDC_MEASURE_ANY, 1, {70, 13}},
      {"min pixels raise", "abc", Hints([](IDC_SizeHints& h) { h.minWidthPixels = 30; h.minHeightPixels = 20; }),
       IDC_MEASURE_ANY, 1, {30, 20}},
      {"max chars cut", "abcdef", Hints([](IDC_SizeHints& h) { h.maxWidthChars = 2; }), IDC_MEASURE_ANY, 1,
       {14, 13}},
      {"preferred chars win over pixels", "abc",
       Hints([](IDC_SizeHints& h) { h.prefWidthChars = 5; h.prefWidthPixels = 100; }), IDC_MEASURE_ANY, 1, {35, 13}},
      {"preferred pixels", "abc", Hints([](IDC_SizeHints& h) { h.prefWidthPixels = 100; }), IDC_MEASURE_ANY, 1,
       {100, 13}},
      {"preferred lines", "abc", Hints([](IDC_SizeHints& h) { h.prefHeightLines = 4; }), IDC_MEASURE_PREFERRED, 1,
       {21, 52}},
      {"row count in preferred mode", "abc", {}, IDC_MEASURE_PREFERRED, 3, {21, 39}},
      {"row count ignored in minimum mode", "abc", {}, IDC_MEASURE_MINIMUM, 3, {21, 13}},
      {"minimum drops to the minimum hint", "abcdef", Hints([](IDC_SizeHints& h) { h.minWidthChars = 3; }),
       IDC_MEASURE_MINIMUM, 1, {21, 13}},
      {"minimum without hints", "abcdef", {}, IDC_MEASURE_MINIMUM, 1, {42, 13}},
      {"minimum width zero flag", "abc",
       Hints([](IDC_SizeHints& h) { h.minWidthChars = 10; h.flags = IDC_HINT_MIN_WIDTH_ZERO; }), IDC_MEASURE_MINIMUM,
       1, {0, 13}},
      {"minimum height zero flag", "abc", Hints([](IDC_SizeHints& h) { h.flags = IDC_HINT_MIN_HEIGHT_ZERO; }),
       IDC_MEASURE_MINIMUM, 1, {21, 0}},
      {"zero flags only in exact minimum mode", "abc",
       Hints([](IDC_SizeHints& h) { h.flags = IDC_HINT_MIN_WIDTH_ZERO | IDC_HINT_MAX_WIDTH_UNBOUNDED; }),
       IDC_MEASURE_ANY, 1, {21, 13}},
      {"maximum jumps to the maximum hint", "abc", Hints([](IDC_SizeHints& h) { h.maxWidthPixels = 80; }),
       IDC_MEASURE_MAXIMUM, 1, {80, 13}},
      {"maximum with lines", "abc", Hints([](IDC_SizeHints& h) { h.maxHeightLines = 3; }), IDC_MEASURE_MAXIMUM, 1,
       {21, 39}},
      {"maximum without hints", "abc", {}, IDC_MEASURE_MAXIMUM, 1, {21, 13}},
      {"maximum unbounded flags", "abc",
       Hints([](IDC_SizeHints& h) { h.flags = IDC_HINT_MAX_WIDTH_UNBOUNDED | IDC_HINT_MAX_HEIGHT_UNBOUNDED; }),
       IDC_MEASURE_MAXIMUM, 1, {16000, 16000}},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  for (const MeasureRow& row : rows) {
    // A new measure for each row keeps hints, mode and row count of the previous row out of this
    // one.
    IDC_TextMeasure measure;
    measure.dc = dc;
    measure.text = row.text;
    measure.SetHints(row.hints);
    measure.mode = row.mode;
    measure.rowCount = row.rows;
    IDC_Size size = measure.Measure().size;
    EXPECT_EQ(size, row.expected) << row.name << ": " << size.width << " x " << size.height;
  }
  DeleteDC(dc);
}

TEST_F(DrawTest, TextMeasureTakesAndGivesBackTheWindowContext) {
  HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  IDC_TextMeasure measure;
  // With a window and no dc, Measure has to fetch a context by itself. Afterwards dc is null and
  // release false again, so the borrowed context is neither kept nor given back twice.
  measure.window = window;
  measure.text = "abcd";
  // The expected size stands in parentheses because the comma inside the braces would otherwise
  // split the macro's arguments.
  EXPECT_EQ(measure.Measure().size, (IDC_Size{28, 13}));
  EXPECT_EQ(measure.dc, nullptr);
  EXPECT_FALSE(measure.release);
  // Init forgets the window and returns to one row in the any-size mode, so the object can be used
  // for the next measurement.
  measure.Init();
  EXPECT_EQ(measure.window, nullptr);
  EXPECT_EQ(measure.mode, IDC_MEASURE_ANY);
  EXPECT_EQ(measure.rowCount, 1);
  DestroyWindow(window);
}

// ---------------------------------------------------------------------------------------------
// The painter's measure
// ---------------------------------------------------------------------------------------------

TEST_F(DrawTest, PainterMeasuresImageGapTextAndPadding) {
  Images images(16, 16, RGB(0, 0, 255));
  struct Row {
    const char* name;
    bool image;
    const char* text;
    uint8_t layout;
    IDC_Size padding;
    IDC_Size expected;
  };
  // Side by side the widths add up, 16 + 4 + 21 = 41, and the greater height, 16, counts. Stacked
  // it is the greater width, 21, and 13 + 4 + 16 = 33. The gap needs both an image and a non-empty
  // text. Padding is added last, even with nothing to show: 41 + 6 = 47 and 16 + 4 = 20.
  const Row rows[] = {
      {"text only", false, "abc", 0, {0, 0}, {21, 13}},
      {"image and text side by side", true, "abc", 0, {0, 0}, {41, 16}},
      {"text above image", true, "abc", IDC_PAINT_TEXT_ABOVE, {0, 0}, {21, 33}},
      {"image above text", true, "abc", IDC_PAINT_IMAGE_ABOVE, {0, 0}, {21, 33}},
      {"image and empty text: no gap", true, "", 0, {0, 0}, {16, 16}},
      {"image without text: no gap", true, nullptr, IDC_PAINT_TEXT_ABOVE, {0, 0}, {16, 16}},
      {"padding added", true, "abc", 0, {6, 4}, {47, 20}},
      {"nothing", false, nullptr, 0, {3, 5}, {3, 5}},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Row& row : rows) {
    IDC_ItemPainter& painter = IDC_DefaultPainter;
    // This has to come before the assignments: it clears the context, image, text, layout flags
    // and padding that the next lines set, and the painter is shared with other tests.
    painter.InitMeasure();
    painter.dc = dc;
    painter.font = nullptr;
    painter.image = row.image ? &images.image : nullptr;
    painter.text = row.text;
    painter.layoutFlags = row.layout;
    painter.SetPadding(row.padding);
    IDC_Size size;
    EXPECT_TRUE(painter.Measure(size));
    EXPECT_EQ(size, row.expected) << row.name << ": " << size.width << " x " << size.height;
  }
  DeleteDC(dc);
}

TEST_F(DrawTest, MeasuringContextMeasuresAPainterUnderHints) {
  Images images(16, 16, RGB(0, 0, 255));
  HDC dc = CreateCompatibleDC(nullptr);
  IDC_ItemPainter& painter = IDC_DefaultPainter;
  painter.InitMeasure();
  painter.dc = dc;
  painter.image = &images.image;
  painter.text = "abc";
  IDC_TextMeasure measure;
  measure.dc = dc;
  // With content set, the measure gets its raw size from the painter instead of a text of its own
  // and then applies the hints to it.
  measure.content = &painter;
  IDC_SizeHints hints;
  hints.minHeightLines = 2;
  measure.SetHints(hints);
  // The painter alone gives 41 x 16. The minimum of two lines, 2 x 13 = 26, raises the height and
  // leaves the width as it is.
  EXPECT_EQ(measure.Measure().size, (IDC_Size{41, 26}));
  DeleteDC(dc);
}

// ---------------------------------------------------------------------------------------------
// The painter's drawing
// ---------------------------------------------------------------------------------------------

class PainterDrawTest : public DrawTest {
 protected:
  // Prepares the shared painter to draw into the canvas with fixed colours.
  IDC_ItemPainter& Painter(const char* text, const IDC_ImageRef* image, uint8_t layout, IDC_Size padding) {
    IDC_ItemPainter& painter = IDC_DefaultPainter;
    // InitDraw clears colours and the selected and disabled bits, so the fields are filled in
    // after it, and a test that wants another state or colour changes it after calling Painter.
    painter.InitDraw();
    painter.font = nullptr;
    painter.dc = canvas.dc();
    painter.text = text;
    painter.image = image;
    painter.layoutFlags = layout;
    painter.SetPadding(padding);
    // The shared painter now points at members of this fixture, so these colours hold for the
    // running test; later users set the painter up again.
    painter.textColor = &ink;
    painter.backgroundColor = &ground;
    // The result is a reference to the one shared painter. A second call in the same test resets
    // the object that an earlier reference still names.
    return painter;
  }
  // Where the ink of a text drawn with DrawTextA at 0, 0 (left) or ending at 100 (DT_RIGHT)
  // lies: the painter's text must show the same ink shifted by its placement.
  RECT ReferenceInk(const char* text, UINT format) {
    // The canvas is wiped before and after the reference is drawn, so a test must call this before
    // it draws what it wants to check.
    canvas.Clear();
    SetTextColor(canvas.dc(), ink.ToColorRef());
    // In opaque mode the text cells would be filled with the context's background colour, and Ink
    // would report the cells instead of the letters.
    SetBkMode(canvas.dc(), TRANSPARENT);
    RECT rect{0, 0, 100, 40};
    DrawTextA(canvas.dc(), text, -1, &rect, format);
    // The scan reaches ten pixels beyond the text rectangle, so ink hanging over its right or
    // bottom edge is still found.
    RECT box = canvas.Ink(kPaper, RECT{0, 0, 110, 50});
    canvas.Clear();
    return box;
  }

  // Built with the fixture, before SetUp runs, and destroyed after TearDown. The drawing tests
  // therefore need a context and bitmap made before Headless_Reset to stay usable after it.
  Canvas canvas;
  IDC_Color ink{0, 0, 0};
  // Neither white nor a system colour, so highlight copies of a text show against it.
  IDC_Color ground{240, 240, 200};
};

TEST_F(PainterDrawTest, FillsTheInclusiveRectangleWithTheBackground) {
  Painter(nullptr, nullptr, 0, {}).Draw(IDC_Rect{10, 20, 59, 39});
  // The two corners lie just inside the rectangle and the next three points one pixel outside it,
  // so a fill that treats right and bottom as exclusive fails at 59, 39.
  EXPECT_EQ(canvas.At(10, 20), ground.ToColorRef());
  EXPECT_EQ(canvas.At(59, 39), ground.ToColorRef());
  EXPECT_EQ(canvas.At(60, 39), kPaper);
  EXPECT_EQ(canvas.At(59, 40), kPaper);
  EXPECT_EQ(canvas.At(9, 20), kPaper);
}

TEST_F(PainterDrawTest, BackgroundFollowsStateWithoutAColour) {
  struct Row {
    uint8_t state;
    COLORREF expected;
  };
  // Without a colour of its own the background is the window colour, or the highlight when
  // selected; the transparent state leaves the paper as it was.
  const Row rows[] = {
      {0, GetSysColor(COLOR_WINDOW)},
      {IDC_PAINT_SELECTED, GetSysColor(COLOR_HIGHLIGHT)},
      {IDC_PAINT_TRANSPARENT, kPaper},
  };
  for (const Row& row : rows) {
    canvas.Clear();
    IDC_ItemPainter& painter = Painter(nullptr, nullptr, 0, {});
    // Painter has just set a background colour, which would win over the state, so it is taken
    // away again.
    painter.backgroundColor = nullptr;
    painter.stateFlags = row.state;
    painter.Draw(IDC_Rect{0, 0, 30, 20});
    // The cast prints the state as a number; a uint8_t would be streamed as a character.
    EXPECT_EQ(canvas.At(15, 10), row.expected) << "state " << int(row.state);
  }
  // A background colour cancels transparency.
  canvas.Clear();
  IDC_ItemPainter& painter = Painter(nullptr, nullptr, 0, {});
  painter.stateFlags = IDC_PAINT_TRANSPARENT;
  painter.Draw(IDC_Rect{0, 0, 30, 20});
  EXPECT_EQ(canvas.At(15, 10), ground.ToColorRef());
}

TEST_F(PainterDrawTest, SelectedTextUsesTheHighlightColours) {
  // Selected without colours of its own draws exactly as with the highlight colours given.
  IDC_ItemPainter& painter = Painter("WWW", nullptr, 0, {});
  painter.textColor = nullptr;
  painter.backgroundColor = nullptr;
  painter.stateFlags = IDC_PAINT_SELECTED;
  painter.Draw(IDC_Rect{0, 0, 60, 20});
  // Both drawings use the same canvas and the same painter, so the first result is copied out
  // before the canvas is cleared. The inclusive rectangle 0, 0, 60, 20 covers 61 x 21 pixels.
  std::vector<COLORREF> selected;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 61; ++x) selected.push_back(canvas.At(x, y));
  canvas.Clear();
  IDC_Color text(GetRValue(GetSysColor(COLOR_HIGHLIGHTTEXT)), GetGValue(GetSysColor(COLOR_HIGHLIGHTTEXT)),
                 GetBValue(GetSysColor(COLOR_HIGHLIGHTTEXT)));
  IDC_Color back(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                 GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
  // Painter resets the shared object, which also removes the selected state, so from here the
  // colours come from the two pointers alone.
  IDC_ItemPainter& explicitColours = Painter("WWW", nullptr, 0, {});
  explicitColours.textColor = &text;
  explicitColours.backgroundColor = &back;
  explicitColours.Draw(IDC_Rect{0, 0, 60, 20});
  size_t i = 0;
  // Counting the differences gives one failure line at the end instead of up to 1281, one for each
  // pixel.
  int differing = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 61; ++x) differing += selected[i++] != canvas.At(x, y);
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_HIGHLIGHT));
  // Ink returns left = 61 for this area when nothing differs from the highlight. Without this
  // check, two drawings with no text in them would also count as equal.
  EXPECT_NE(canvas.Ink(GetSysColor(COLOR_HIGHLIGHT), RECT{0, 0, 61, 21}).left, 61);
}

TEST_F(PainterDrawTest, LeftTextStartsBehindHalfThePadding) {
  RECT reference = ReferenceInk("Hallo", 0);
  // If the reference had no ink, its box would be inside out and the positions compared below
  // would mean nothing.
  ASSERT_LE(reference.left, reference.right);
  // Horizontal layout: text top = top + (H - 13) / 2; text left = left + padding / 2.
  Painter("Hallo", nullptr, 0, {10, 4}).Draw(IDC_Rect{20, 10, 119, 42});
  RECT ink = canvas.Ink(ground.ToColorRef(), RECT{20, 10, 120, 43});
  EXPECT_EQ(ink.left, reference.left + 20 + 5);
  // The rectangle is 33 high, from 10 to 42 inclusive, so the text starts (33 - 13) / 2 = 10 below
  // its top, at y = 20. The vertical padding of 4 plays no part in this.
  EXPECT_EQ(ink.top, reference.top + 10 + (33 - 13) / 2);
}

TEST_F(PainterDrawTest, TabPartEndsAtTheRightEdgeLessHalfThePadding) {
  RECT label = ReferenceInk("Open", 0);
  // The shortcut is right-aligned, so its reference is drawn ending at x = 100, and the check
  // below takes that 100 off again.
  RECT shortcut = ReferenceInk("F5", DT_RIGHT);
  Painter("Open\tF5", nullptr, 0, {8, 0}).Draw(IDC_Rect{10, 0, 149, 12});
  RECT ink = canvas.Ink(ground.ToColorRef(), RECT{10, 0, 150, 13});
  // The label starts at the text left, the shortcut ends at right + 1 - padding / 2.
  EXPECT_EQ(ink.left, label.left + 10 + 4);
  // The right limit is 149 + 1 - 4 = 146, so the shortcut's ink must lie 46 pixels to the right of
  // its reference.
  EXPECT_EQ(ink.right, shortcut.right - 100 + (149 + 1 - 4));
}

TEST_F(PainterDrawTest, CentredImageWithEmptyTextSitsInTheMiddle) {
  Images images(16, 16, RGB(0, 0, 255));
  // W = 61: the image sits at left + (61 - 16) / 2 = left + 22; H = 31: top + (31 - 16) / 2.
  Painter("", &images.image, IDC_PAINT_CENTER, {}).Draw(IDC_Rect{40, 10, 100, 40});
  RECT ink = canvas.Ink(ground.ToColorRef(), RECT{40, 10, 101, 41});
  // An empty text adds no gap. If the gap of 4 were counted, the image would start at 40 + (61 -
  // 20) / 2 = 60 instead of 62.
  EXPECT_EQ(ink.left, 62);
  EXPECT_EQ(ink.right, 62 + 15);
  EXPECT_EQ(ink.top, 17);
  EXPECT_EQ(ink.bottom, 17 + 15);
}

TEST_F(PainterDrawTest, ImagePlacementFollowsTheLayoutFlags) {
  Images images(16, 16, RGB(0, 0, 255));
  COLORREF blue = RGB(0, 0, 255);
  struct Row {
    const char* name;
    uint8_t layout;
    IDC_Size padding;
    // Canvas position, not relative to the rectangle. Image, gap and text are placed as one block
    // of 16 + 4 + 21 = 41: left at 13, centred at 10 + 29 = 39, right at 10 + 55 = 65. Half the
    // padding counts at the left and right edges but not when centred.
    int imageLeft;
    // Side by side the image is centred in the height, at 10 + 17 = 27. Stacked layouts differ in
    // their starting edge: with the text above, the image follows from the top at 10 + 3 + 13 + 4
    // = 30; with the image above, it is counted up from the bottom edge, 59 - 13 - 3 - 16 - 4 =
    // 23.
    int imageTop;
  };
  // Rectangle 10,10 .. 109,59: W 100, H 50; text "abc" 21 x 13, gap 4.
  const Row rows[] = {
      {"left", 0, {6, 0}, 10 + 3, 10 + (50 - 16) / 2},
      {"centred", IDC_PAINT_CENTER, {6, 0}, 10 + (100 - 41) / 2, 10 + (50 - 16) / 2},
      {"right", IDC_PAINT_RIGHT, {6, 0}, 10 + (99 - 41 - 3), 10 + (50 - 16) / 2},
      {"text above image", IDC_PAINT_TEXT_ABOVE, {0, 6}, 10 + (100 - 16) / 2, 10 + 3 + 13 + 4},
      {"image above text", IDC_PAINT_IMAGE_ABOVE, {0, 6}, 10 + (100 - 16) / 2, 59 - 13 - 3 - 16 - 4},
  };
  for (const Row& row : rows) {
    canvas.Clear();
    Painter("abc", &images.image, row.layout, row.padding).Draw(IDC_Rect{10, 10, 109, 59});
    // The image is the only blue on the canvas.
    bool found = false;
    // Rows are scanned from the top and each from the left, so the first blue pixel is the image's
    // top left corner. Both loops test the flag, which ends the search at that pixel.
    for (int y = 0; y < kCanvasHeight && !found; ++y)
      for (int x = 0; x < kCanvasWidth && !found; ++x)
        if (canvas.At(x, y) == blue) {
          EXPECT_EQ(x, row.imageLeft) << row.name;
          EXPECT_EQ(y, row.imageTop) << row.name;
          found = true;
        }
    EXPECT_TRUE(found) << row.name;
  }
}

TEST_F(PainterDrawTest, TextFollowsTheImageWithTheGap) {
  Images images(16, 16, RGB(0, 0, 255));
  RECT reference = ReferenceInk("abc", 0);
  Painter("abc", &images.image, 0, {6, 0}).Draw(IDC_Rect{10, 10, 109, 59});
  // Ink right of the image: text left = image left + 16 + gap 4.
  RECT ink = canvas.Ink(ground.ToColorRef(), RECT{13 + 16, 10, 110, 60});
  // The image covers x = 13 to 28 and the scan starts at 29, so no blue is taken for text. The
  // text itself starts at 13 + 16 + 4 = 33.
  EXPECT_EQ(ink.left, reference.left + 13 + 16 + 4);
}

TEST_F(PainterDrawTest, DisabledItemIsEtched) {
  Images images(16, 16, RGB(0, 0, 255));
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  // If the two system colours were equal, the pixel checks below could not tell the shadow from
  // the highlight.
  ASSERT_NE(shadow, light);
  IDC_ItemPainter& painter = Painter("abc", &images.image, 0, {});
  painter.stateFlags = IDC_PAINT_DISABLED;
  painter.Draw(IDC_Rect{10, 10, 109, 59});
  // The image shape: shadow at its place, highlight one pixel right and down; no blue.
  int left = 10;
  int top = 10 + (50 - 16) / 2;
  EXPECT_EQ(canvas.At(left, top), shadow);
  EXPECT_EQ(canvas.At(left + 15, top + 15), shadow);
  // This corner lies one pixel beyond the shadow at 10 to 25, so the highlight copy shows there;
  // where the two overlap, the shadow is on top.
  EXPECT_EQ(canvas.At(left + 16, top + 16), light);
  EXPECT_FALSE(canvas.Has(RGB(0, 0, 255), RECT{0, 0, kCanvasWidth, kCanvasHeight}));
  // The text: a highlight copy at the text's place and a grey copy one pixel left and up, so
  // the ink reaches one pixel further left and up than the enabled text's.
  RECT textArea{left + 16 + 1, 10, 110, 60};
  // The text area begins at x = 27, behind both the shadow and the shifted highlight of the image,
  // so the box holds text ink alone.
  RECT disabledInk = canvas.Ink(ground.ToColorRef(), textArea);
  canvas.Clear();
  Painter("abc", &images.image, 0, {}).Draw(IDC_Rect{10, 10, 109, 59});
  RECT enabledInk = canvas.Ink(ground.ToColorRef(), textArea);
  EXPECT_EQ(disabledInk.left, enabledInk.left - 1);
  EXPECT_EQ(disabledInk.top, enabledInk.top - 1);
  EXPECT_EQ(disabledInk.right, enabledInk.right);
  EXPECT_EQ(disabledInk.bottom, enabledInk.bottom);
}

TEST_F(PainterDrawTest, DrawsNothingWithoutAContext) {
  IDC_ItemPainter& painter = Painter("abc", nullptr, 0, {});
  painter.dc = nullptr;
  // A missing context counts as success, not as an error. The painter was set up with the canvas
  // first, so the untouched paper shows that it drew nothing there.
  EXPECT_TRUE(painter.Draw(IDC_Rect{0, 0, 50, 20}));
  EXPECT_EQ(canvas.At(10, 10), kPaper);
}

// ---------------------------------------------------------------------------------------------
// Image lists
// ---------------------------------------------------------------------------------------------

TEST_F(DrawTest, ImageListAddsCopiesAndHandsOutIcons) {
  IDC_ImageList list;
  list.handle = IDC_ImageList::Create(16, 16, 4, 4);
  ASSERT_NE(list.handle, nullptr);
  int cx = 0;
  int cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list.handle, &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);

  // LoadIconA with a null instance gives shared system icons, which are not to be destroyed, so
  // the test keeps no handle to them.
  IDC_ImageRef first = IDC_ImageList::AddIcon(&list, LoadIconA(nullptr, IDI_QUESTION));
  IDC_ImageRef second = IDC_ImageList::AddIcon(&list, LoadIconA(nullptr, IDI_HAND));
  // An image reference holds the address of the list object, so the list has to outlive the
  // references made from it.
  EXPECT_EQ(first.list, &list);
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(second.index, 1);

  // A resource the program does not carry names the first image.
  IDC_ImageRef missing = IDC_ImageList::AddIconResource(&list, 31999);
  EXPECT_EQ(missing.list, &list);
  EXPECT_EQ(missing.index, 0);
  IDC_ImageRef missingBitmap = IDC_ImageList::AddBitmap(&list, 31999, IDC_Color(255, 0, 255));
  EXPECT_EQ(missingBitmap.list, &list);
  EXPECT_EQ(missingBitmap.index, 0);
  EXPECT_EQ(ImageList_GetImageCount(list.handle), 2);

  IDC_ImageList other;
  other.handle = IDC_ImageList::Create(16, 16, 1, 1);
  // The copy gets the next free index of the target list, so image 1 of the first list becomes
  // image 0 here.
  IDC_ImageRef copy = IDC_ImageList::AddImage(&other, second);
  EXPECT_EQ(copy.list, &other);
  EXPECT_EQ(copy.index, 0);
  EXPECT_EQ(ImageList_GetImageCount(other.handle), 1);

  HICON icon = IDC_ImageList::GetIcon(second, 1);
  EXPECT_NE(icon, nullptr);
  // The icon from GetIcon belongs to the caller, who has to destroy it. An index past the end,
  // such as 7 in a list of two, gives null.
  DestroyIcon(icon);
  EXPECT_EQ(IDC_ImageList::GetIcon(IDC_ImageRef{&list, 7}, 0), nullptr);

  // A copied image draws as the original does.
  Canvas a;
  Canvas b;
  // Drawn transparently, the paper shows through where the mask says so, so comparing the canvases
  // checks the copied mask along with the colours.
  ImageList_Draw(list.handle, 1, a.dc(), 0, 0, ILD_TRANSPARENT);
  ImageList_Draw(other.handle, 0, b.dc(), 0, 0, ILD_TRANSPARENT);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;

  IDC_ImageList::Destroy(other.handle);
  IDC_ImageList::Destroy(list.handle);
}

// ---------------------------------------------------------------------------------------------
// Static texts and labels
// ---------------------------------------------------------------------------------------------

// A host window for controls: it reflects control messages to the gadgets and records layout
// requests.
class LabelHost : public IDC_Win32GuiInterface {
 public:
  LabelHost() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &Proc;
    wc.lpszClassName = "VexaLabelTestHost";
    // Windows takes a system colour index plus one in place of a class brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(intptr_t{COLOR_BTNFACE + 1});
    // Each host registers the same class name. When the class already exists the call fails and
    // the existing one serves, so the result is not looked at.
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "VexaLabelTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    set_window(hwnd);
  }
  IDC_GuiInterface* GetWindow() override { return this; }
  // Records the child and makes this host its parent, without taking ownership: the labels in the
  // tests are local variables.
  bool AddChild(IDC_GuiInterface* child) override {
    child->set_parent(this);
    children.push_back(child);
    return true;
  }
  bool RemoveChild(IDC_GuiInterface* child) override {
    child->set_parent(nullptr);
    for (auto it = children.begin(); it != children.end(); ++it)
      if (*it == child) {
        // Erasing invalidates the iterator, so the loop has to stop right here. A child that is
        // not in the list still loses its parent, and the result is true either way.
        children.erase(it);
        break;
      }
    return true;
  }
  // Lays nothing out; it counts the calls so that tests can see whether a label asked.
  bool RequestLayout(bool) override {
    ++layoutRequests;
    return true;
  }
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM) {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The control keeps the address of its gadget in the user data. It is read back without
      // adjustment, so the interface must lie at the very start of the gadget object.
      auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(item->hwndItem, GWL_USERDATA));
      // A control without a gadget, or a gadget that declines the message, falls through to the
      // default handling.
      if (gadget != nullptr && gadget->HandleParentMessage(item->hwndItem, message, wParam, lParam)) return TRUE;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  std::vector<IDC_GuiInterface*> children;
  int layoutRequests = 0;
};

TEST_F(DrawTest, LabelRowsGrowWithTheLineCount) {
  LabelHost host;
  IDC_Label label(&host, "one\ntwo\nthree");
  EXPECT_EQ(label.parent(), &host);
  // One row for each line of text. With growOnly on, the shorter text below leaves the three rows
  // in place.
  EXPECT_EQ(label.hints().prefHeightLines, 3);
  label.SetText("single");
  EXPECT_EQ(label.hints().prefHeightLines, 3);  // grow only
  EXPECT_STREQ(label.holder.Text(), "single");
  // Not realized: no layout was asked for.
  EXPECT_EQ(host.layoutRequests, 0);

  ASSERT_TRUE(label.Realize());
  label.SetText("a\nb\nc\nd");
  EXPECT_EQ(label.hints().prefHeightLines, 4);
  // The count covers Realize and the longer text together: going from three rows to four makes one
  // request.
  EXPECT_EQ(host.layoutRequests, 1);
  char text[32] = {};
  GetWindowTextA(label.GetHwnd(), text, sizeof text);
  EXPECT_STREQ(text, "a\nb\nc\nd");

  label.growOnly = false;
  // A null text is stored as an empty one and counts as one row; with growOnly off, the hint falls
  // from 4 to 1.
  label.SetText(nullptr);
  EXPECT_EQ(label.hints().prefHeightLines, 1);
  EXPECT_STREQ(label.holder.Text(), "");

  // With autoRows off the text no longer touches the hint, so two lines still leave it at 1.
  label.autoRows = false;
  label.SetText("x\ny");
  EXPECT_EQ(label.hints().prefHeightLines, 1);
}

TEST_F(DrawTest, LabelRowsStayWhenTheHintsFixTheHeight) {
  IDC_Label fixed;
  fixed.hints().prefHeightPixels = 40;
  fixed.SetText("a\nb\nc");
  // Zero means the hint was left unset. A height given in pixels, or the unbounded flag in the
  // second case, stops the three lines from setting it to 3.
  EXPECT_EQ(fixed.hints().prefHeightLines, 0);
  IDC_Label unbounded;
  unbounded.hints().flags = IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  unbounded.SetText("a\nb\nc");
  EXPECT_EQ(unbounded.hints().prefHeightLines, 0);
}

TEST_F(DrawTest, StaticStyleFollowsPainterAndFlags) {
  struct Row {
    uint32_t flags;
    bool painter;
    DWORD expected;
  };
  // When both alignment flags are set, centre wins over right. A painter overrides the alignment
  // and makes the control owner-drawn.
  const Row rows[] = {
      {0, false, SS_LEFT},
      {IDC_STATIC_RIGHT, false, SS_RIGHT},
      {IDC_STATIC_CENTER, false, SS_CENTER},
      {IDC_STATIC_RIGHT | IDC_STATIC_CENTER, false, SS_CENTER},
      {IDC_STATIC_CENTER, true, SS_OWNERDRAW},
  };
  LabelHost host;
  for (const Row& row : rows) {
    IDC_Label label;
    // Flags and painter are set before Realize, because the style is checked as the window was
    // created with it, without a call to UpdateStyle.
    label.flags = row.flags;
    if (row.painter) label.holder.painter = &IDC_DefaultPainter;
    host.AddChild(&label);
    ASSERT_TRUE(label.Realize());
    DWORD style = static_cast<DWORD>(GetWindowLongA(label.GetHwnd(), GWL_STYLE));
    EXPECT_EQ(style & SS_TYPEMASK, row.expected) << row.flags;
    EXPECT_NE(style & WS_CHILD, 0u);
    EXPECT_EQ(GetDlgCtrlID(label.GetHwnd()), 999);
    // LabelHost::Proc depends on this link to pass WM_DRAWITEM on to the right gadget.
    EXPECT_EQ(GetWindowLongA(label.GetHwnd(), GWL_USERDATA), reinterpret_cast<LONG_PTR>(&label));
    // The label ends with this pass of the loop, so it has to leave the host's list first;
    // otherwise the list would keep a pointer to a dead object.
    host.RemoveChild(&label);
  }
}

TEST_F(DrawTest, StaticUpdateStyleRewritesTheLowBits) {
  LabelHost host;
  IDC_Label label(&host, "x");
  ASSERT_TRUE(label.Realize());
  label.flags = IDC_STATIC_RIGHT;
  label.UpdateStyle(true);
  DWORD style = static_cast<DWORD>(GetWindowLongA(label.GetHwnd(), GWL_STYLE));
  EXPECT_EQ(style & 0x0F, SS_RIGHT);
  // WS_CHILD survives, which shows that the rewrite keeps the other bits instead of replacing the
  // whole style.
  EXPECT_NE(style & WS_CHILD, 0u);
}

TEST_F(DrawTest, StaticSizesMeasureTheTextAndAddThePadding) {
  IDC_Label label;
  label.SetText("abcd\nxy");
  label.extraWidth = 4;
  label.extraHeight = 2;
  // Without a window no device context can be had: the hints alone count.
  IDC_Size size;
  LabelHost host;
  host.AddChild(&label);
  ASSERT_TRUE(label.Realize());
  ASSERT_TRUE(label.GetPreferredSize(size));
  // Four characters by two lines give 28 x 26. The extra size goes on after the hints, so below a
  // minimum of 2 characters gives 14 + 4 and a maximum of 100 pixels gives 100 + 4.
  EXPECT_EQ(size, (IDC_Size{28 + 4, 26 + 2}));
  label.hints().minWidthChars = 2;
  ASSERT_TRUE(label.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{14 + 4, 26 + 2}));
  label.hints().maxWidthPixels = 100;
  ASSERT_TRUE(label.GetMaxSize(size));
  EXPECT_EQ(size, (IDC_Size{100 + 4, 26 + 2}));
  // The label was declared before the host and outlives it, so it is taken out here to keep it
  // from pointing at a destroyed parent.
  host.RemoveChild(&label);
}

TEST_F(DrawTest, OwnerDrawnStaticMeasuresThroughThePainter) {
  Images images(16, 16, RGB(0, 0, 255));
  LabelHost host;
  IDC_Label label(&host, "abc");
  label.holder.painter = &IDC_DefaultPainter;
  label.holder.image = &images.image;
  // With both stacking flags set the layout is still vertical, as the height of 33 below shows.
  label.flags = IDC_STATIC_IMAGE_ABOVE | IDC_STATIC_TEXT_ABOVE;
  label.extraWidth = 8;
  label.extraHeight = 8;
  ASSERT_TRUE(label.Realize());
  IDC_Size size;
  // The text's one row is the preferred height hint, which wins over the measured height.
  ASSERT_EQ(label.hints().prefHeightLines, 1);
  ASSERT_TRUE(label.GetPreferredSize(size));
  EXPECT_EQ(size, (IDC_Size{21 + 8, 13 + 8}));
  // Vertical: max(21, 16) x (13 + 16 + 4), plus the padding.
  label.hints().prefHeightLines = 0;
  ASSERT_TRUE(label.GetPreferredSize(size));
  EXPECT_EQ(size, (IDC_Size{21 + 8, 33 + 8}));
  // Without flags, image and text stand side by side: 16 + 4 + 21 = 41 wide and 16 high, before
  // the label adds its 8 each way.
  label.flags = 0;
  ASSERT_TRUE(label.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{41 + 8, 16 + 8}));
  host.RemoveChild(&label);
}

TEST_F(DrawTest, TitleLabelShowsHighlightColoursOnlyOnceRealized) {
  LabelHost host;
  // A null title becomes an empty text. Up to Realize the title has the button face as background
  // and neither a text colour nor a font.
  IDC_TitleLabel title(&host, nullptr);
  ASSERT_NE(title.holder.Text(), nullptr);
  EXPECT_STREQ(title.holder.Text(), "");
  EXPECT_EQ(title.holder.painter, &IDC_DefaultPainter);
  EXPECT_EQ(title.extraWidth, 8);
  EXPECT_EQ(title.extraHeight, 8);
  EXPECT_EQ(title.holder.textColor, nullptr);
  ASSERT_NE(title.holder.backgroundColor, nullptr);
  EXPECT_EQ(title.holder.backgroundColor->kind, IDC_COLOR_BTNFACE);
  EXPECT_EQ(title.holder.attribute, nullptr);

  title.SetText("Projekt");
  // Realize creates the heavy font and switches the holder to the highlight background and
  // window-coloured text, so those checks have to come after it.
  ASSERT_TRUE(title.Realize());
  EXPECT_NE(title.holder.attribute, nullptr);
  // The holder refers to the font kept in the title's own font member, so that member must live as
  // long as the holder uses the handle.
  EXPECT_EQ(title.holder.attribute, title.font.font);
  ASSERT_NE(title.holder.textColor, nullptr);
  EXPECT_EQ(title.holder.textColor->kind, IDC_COLOR_WINDOW);
  EXPECT_EQ(title.holder.backgroundColor->kind, IDC_COLOR_HIGHLIGHT);
  LOGFONTA bold{};
  GetObjectA(title.font.font, sizeof bold, &bold);
  EXPECT_EQ(bold.lfWeight, FW_HEAVY);

  // Painted by the owner: the whole client area is highlight, the text in the window colour.
  ASSERT_TRUE(title.SetRect(IDC_Rect{5, 5, 104, 34}));
  title.SetVisible(true);
  // The painting has to be done before pixels are read. The control's WM_DRAWITEM reaches the
  // title through LabelHost::Proc.
  UpdateWindow(host.GetHwnd());
  HWND hwnd = title.GetHwnd();
  EXPECT_EQ(Headless_GetPixel(hwnd, 1, 1), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(Headless_GetPixel(hwnd, 99, 29), GetSysColor(COLOR_HIGHLIGHT));
  bool text = false;
  // One pixel in the exact window colour is enough, and the search stops there; the background is
  // highlight, so it can only come from the text.
  for (int y = 0; y < 30 && !text; ++y)
    for (int x = 0; x < 100 && !text; ++x) text = Headless_GetPixel(hwnd, x, y) == GetSysColor(COLOR_WINDOW);
  EXPECT_TRUE(text);
  host.RemoveChild(&title);
}

}  // namespace

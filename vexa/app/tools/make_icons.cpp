// make_icons.cpp — draws the program's pictograms and writes them as icon resources.
//
// Every icon resource of the program is three PNG files one after another: the picture at 16, 32
// and 48 pixels. The pictures are simple shapes drawn on a 16-unit grid (documents, folders,
// arrows, flags, boxes, letters), sampled 4 x 4 times per pixel for smooth edges, so every size is
// the same picture. The PNG files are written with a small deflate of our own (fixed Huffman codes
// over greedy matches), so the tool needs nothing but the standard library.
//
// Usage: make_icons <folder> — writes <folder>/iconNNN.ico for every resource number the program
// loads (1-35, 37-80 and 300). The results are kept in the repository; run the tool again (target
// vexa_app_icons) after changing a picture.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Colours and the canvas
// ---------------------------------------------------------------------------------------------

struct Rgba {
  // The colour is not multiplied by alpha. The channels go into the PNG rows in this same order,
  // one byte each.
  uint8_t r, g, b, a;
};

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kPaper{250, 250, 245, 255};
constexpr Rgba kInk{40, 40, 48, 255};
constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kLight{200, 200, 200, 255};
constexpr Rgba kBlue{30, 90, 200, 255};
constexpr Rgba kNavy{20, 40, 110, 255};
constexpr Rgba kSky{110, 170, 235, 255};
constexpr Rgba kRed{210, 30, 40, 255};
constexpr Rgba kGreen{30, 150, 60, 255};
constexpr Rgba kYellow{250, 205, 30, 255};
constexpr Rgba kOrange{240, 130, 30, 255};
constexpr Rgba kFolder{235, 185, 70, 255};
constexpr Rgba kPurple{130, 60, 170, 255};
constexpr Rgba kTeal{20, 140, 140, 255};

struct Point {
  double x, y;
};

// A picture of side pixels; shapes are given in units of a 16 x 16 grid.
class Canvas {
 public:
  // All pixels start fully transparent, so whatever a pictogram leaves unpainted stays see-through
  // in the icon.
  explicit Canvas(int side) : side_(side), pixels_(size_t(side) * size_t(side), Rgba{0, 0, 0, 0}) {}

  int side() const { return side_; }
  const std::vector<Rgba>& pixels() const { return pixels_; }

  // Paints every pixel by the share of its 16 sample points that lie inside the shape.
  void Fill(const std::function<bool(double, double)>& inside, Rgba colour) {
    // Size of a pixel in grid units. At 32 pixels it is 0.5, so the samples of pixel 0 lie at
    // 0.0625, 0.1875, 0.3125 and 0.4375: the centres of four equal parts, never on the pixel's
    // edge.
    const double unit = 16.0 / side_;
    for (int y = 0; y < side_; ++y) {
      for (int x = 0; x < side_; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            if (inside((x + (sx + 0.5) / 4.0) * unit, (y + (sy + 0.5) / 4.0) * unit)) ++hits;
          }
        }
        // At 16 pixels a shape that covers the left half of a pixel takes the samples at 0.125 and
        // 0.375 but not those at 0.625 and 0.875: 8 of 16 hits, a coverage of 0.5.
        if (hits > 0) Blend(pixels_[size_t(y) * size_t(side_) + size_t(x)], colour, hits / 16.0);
      }
    }
  }

  void Rect(double x0, double y0, double x1, double y1, Rgba c) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so two
    // rectangles sharing an edge never both claim a sample there and leave none out.
    Fill([=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, c);
  }
  // An outline of width w inside the rectangle.
  void Frame(double x0, double y0, double x1, double y1, double w, Rgba c) {
    Fill(
        [=](double x, double y) {
          const bool outer = x >= x0 && x < x1 && y >= y0 && y < y1;
          // The width is taken off on all four sides. If 2 * w reaches the width or height, the
          // inner part is empty and the whole rectangle is filled.
          const bool inner = x >= x0 + w && x < x1 - w && y >= y0 + w && y < y1 - w;
          return outer && !inner;
        },
        c);
  }
  void Disc(double cx, double cy, double r, Rgba c) {
    Fill([=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; }, c);
  }
  void Ring(double cx, double cy, double r, double w, Rgba c) {
    Fill(
        [=](double x, double y) {
          // The band grows inwards from r, so r stays the outer radius whatever w is.
          const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
          return d <= r && d >= r - w;
        },
        c);
  }
  // A ring cut to the angles from..to (degrees, 0 to the right, counting clockwise on screen).
  void Arc(double cx, double cy, double r, double w, double from, double to, Rgba c) {
    Fill(
        [=](double x, double y) {
          const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
          if (d > r || d < r - w) return false;
          // y grows downwards, which is why the angles run clockwise. atan2 gives -180 to 180; a
          // point straight above the centre has -90, which becomes 270, so 200..340 is the upper
          // part of the ring.
          double a = std::atan2(y - cy, x - cx) * 180.0 / M_PI;
          if (a < 0) a += 360.0;
          // If from is greater than to, the arc runs through 0: from 350 to 10 takes 355 as well
          // as 5.
          return from <= to ? (a >= from && a <= to) : (a >= from || a <= to);
        },
        c);
  }
  void Polygon(std::initializer_list<Point> points, Rgba c) {
    std::vector<Point> p(points);
    Fill(
        [p](double x, double y) {
          // Even-odd test: in flips for every edge crossed by a ray going right from the point. j
          // starts at the last point, so the outline closes by itself. An edge counts only if its
          // ends lie on different sides of y, so a horizontal edge is skipped before the division
          // by its height.
          bool in = false;
          for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
            if ((p[i].y > y) != (p[j].y > y) &&
                x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x) {
              in = !in;
            }
          }
          return in;
        },
        c);
  }
  // A straight stroke of width w with square ends.
  void Line(double x0, double y0, double x1, double y1, double w, Rgba c) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and the divisions below would be by zero.
    if (length == 0) return;
    // Half the width at right angles to the line. From (1, 8) to (12.5, 8) with w = 2 this gives
    // nx = 0 and ny = 1, so the corners lie at y = 9 and y = 7.
    const double nx = -dy / length * w / 2;
    const double ny = dx / length * w / 2;
    Polygon({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, c);
  }
  // A letter or digit of the 5 x 7 block font, h units high, its top-left at x, y.
  void Glyph(char ch, double x, double y, double h, Rgba c);

 private:
  // Lays src over dst by its coverage and keeps the colour free of alpha. Black at coverage 0.5 on
  // opaque white gives 127.5, rounded to 128, with alpha 255; on a transparent pixel the colour
  // stays pure black and alpha becomes 128.
  static void Blend(Rgba& dst, Rgba src, double coverage) {
    const double sa = src.a / 255.0 * coverage;
    const double da = dst.a / 255.0;
    const double oa = sa + da * (1 - sa);
    // If both are fully transparent there is no colour to mix, and mix would divide by zero.
    if (oa <= 0) return;
    auto mix = [&](uint8_t s, uint8_t d) {
      return uint8_t(std::lround((s * sa + d * da * (1 - sa)) / oa));
    };
    dst = Rgba{mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), uint8_t(std::lround(oa * 255))};
  }

  int side_;
  std::vector<Rgba> pixels_;
};

// The block font: seven rows of five bits per character.
struct GlyphRows {
  char ch;
  std::array<uint8_t, 7> rows;
};
constexpr GlyphRows kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x1B, 0x11}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}}, {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}}, {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}}, {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}}, {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
};

// A cell is h / 7 wide and high, so a character is 5 * h / 7 wide: 5 units at h = 7. A character
// that kFont does not hold draws nothing and gives no error, so a new letter in a pictogram may
// need an entry there first.
void Canvas::Glyph(char ch, double x, double y, double h, Rgba c) {
  const double cell = h / 7.0;
  for (const GlyphRows& g : kFont) {
    if (g.ch != ch) continue;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        // Bit 4 of a row is the leftmost column and bit 0 the rightmost: column 0 shifts by 4,
        // column 4 by 0.
        if ((g.rows[size_t(row)] >> (4 - col) & 1) != 0) {
          Rect(x + col * cell, y + row * cell, x + (col + 1) * cell, y + (row + 1) * cell, c);
        }
      }
    }
    return;
  }
}

// ---------------------------------------------------------------------------------------------
// Pictograms
// ---------------------------------------------------------------------------------------------

void Document(Canvas& c, Rgba paper = kPaper) {
  // The dark sheet comes first and the paper one unit further in, so that a dark border is left
  // over. Symbols on the page must be drawn after this call, or the paper would cover them.
  c.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, kInk);
  c.Polygon({{4, 2}, {9.5, 2}, {12, 4.5}, {12, 14}, {4, 14}}, paper);
  c.Polygon({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}, kGrey);
}
void TextLines(Canvas& c, double x0, double x1, double y0, int count, Rgba colour = kGrey) {
  // Lines are 1 unit high and 2 apart, and every second one is 1.5 shorter. With x0 = 5, x1 = 11,
  // y0 = 6 and count = 4 they start at y = 6, 8, 10, 12 and end at x = 11, 9.5, 11, 9.5. Nothing
  // is clipped at the page's edge, so count must fit.
  for (int i = 0; i < count; ++i) c.Rect(x0, y0 + i * 2, x1 - (i % 2) * 1.5, y0 + i * 2 + 1, colour);
}
void Folder(Canvas& c) {
  c.Polygon({{1, 4}, {6, 4}, {7, 5.5}, {15, 5.5}, {15, 14}, {1, 14}}, kInk);
  c.Polygon({{2, 5}, {5.5, 5}, {6.5, 6.5}, {14, 6.5}, {14, 13}, {2, 13}}, kFolder);
}
void ArrowRight(Canvas& c, double y, double x0, double x1, Rgba colour) {
  // The shaft ends 2.5 before the tip while the head begins 3.5 before it; the overlap of one unit
  // keeps a gap from showing between them. The other two arrows are built the same way.
  c.Line(x0, y, x1 - 2.5, y, 2, colour);
  c.Polygon({{x1 - 3.5, y - 3}, {x1, y}, {x1 - 3.5, y + 3}}, colour);
}
void ArrowLeft(Canvas& c, double y, double x0, double x1, Rgba colour) {
  c.Line(x0 + 2.5, y, x1, y, 2, colour);
  c.Polygon({{x0 + 3.5, y - 3}, {x0, y}, {x0 + 3.5, y + 3}}, colour);
}
void ArrowDown(Canvas& c, double x, double y0, double y1, Rgba colour) {
  c.Line(x, y0, x, y1 - 2.5, 2, colour);
  c.Polygon({{x - 3, y1 - 3.5}, {x, y1}, {x + 3, y1 - 3.5}}, colour);
}
void Magnifier(Canvas& c, double cx, double cy, double r) {
  c.Disc(cx, cy, r, Rgba{220, 235, 250, 255});
  c.Ring(cx, cy, r, 1.5, kInk);
  // The handle starts at 0.7 * r in both directions, just about on the rim at 45 degrees, and runs
  // 4 units further each way whatever the radius. With centre 6.5 and r = 4.5 it goes from 9.65 to
  // 13.65, still on the grid.
  c.Line(cx + r * 0.7, cy + r * 0.7, cx + r * 0.7 + 4, cy + r * 0.7 + 4, 2.2, kInk);
}
void Globe(Canvas& c, double cx, double cy, double r) {
  // All corners of the land are fractions of r, the farthest about 0.85 * r from the centre, so
  // the land stays on the disc at any size. The rim is drawn last, on top.
  c.Disc(cx, cy, r, kSky);
  c.Polygon({{cx - r * 0.6, cy - r * 0.5}, {cx, cy - r * 0.7}, {cx + r * 0.1, cy}, {cx - r * 0.4, cy + r * 0.6}}, kGreen);
  c.Polygon({{cx + r * 0.3, cy + r * 0.1}, {cx + r * 0.8, cy - r * 0.2}, {cx + r * 0.6, cy + r * 0.6}}, kGreen);
  c.Ring(cx, cy, r, 1, kNavy);
}
void Token(Canvas& c, Rgba background, char letter) {
  c.Rect(2, 2, 14, 14, kInk);
  c.Rect(3, 3, 13, 13, background);
  // At h = 7 the letter is 5 wide, so it spans 5.5 to 10.5 across and 4.5 to 11.5 down: centred on
  // (8, 8), the middle of the square.
  c.Glyph(letter, 5.5, 4.5, 7, kWhite);
}
void Box(Canvas& c, bool checked) {
  c.Rect(2, 2, 14, 14, kInk);
  c.Rect(3, 3, 13, 13, kWhite);
  // Both states share the same frame, so switching from one image to the other changes only the
  // tick. Its two strokes meet at (7, 10.8).
  if (checked) {
    c.Line(4.5, 8, 7, 10.8, 2, kGreen);
    c.Line(7, 10.8, 11.8, 4.8, 2, kGreen);
  }
}
// x, y is the corner of the body's bounding square, not the tip. The tip lies at (x - 1, y + 9),
// so Pencil(c, 6, 5) writes at (5, 14).
void Pencil(Canvas& c, double x, double y) {
  c.Polygon({{x, y + 6}, {x + 6, y}, {x + 8, y + 2}, {x + 2, y + 8}}, kOrange);
  c.Polygon({{x, y + 6}, {x + 2, y + 8}, {x - 1, y + 9}}, kInk);
}

// Flags: horizontal or vertical stripes of given weights, or a cross.
void Stripes(Canvas& c, bool vertical, std::initializer_list<std::pair<double, Rgba>> stripes) {
  double total = 0;
  for (const auto& s : stripes) total += s.first;
  double at = 0;
  for (const auto& s : stripes) {
    // The weights share out 10 units of height or 14 of width. Weights 1, 2, 1 give bands from 3
    // to 5.5, 5.5 to 10.5 and 10.5 to 13; upright stripes of 2 and 3 meet at x = 1 + 14 * 2 / 5 =
    // 6.6.
    const double from = 3 + 10 * at / total;
    const double to = 3 + 10 * (at + s.first) / total;
    if (vertical) {
      c.Rect(1 + 14 * at / total, 3, 1 + 14 * (at + s.first) / total, 13, s.second);
    } else {
      c.Rect(1, from, 15, to, s.second);
    }
    at += s.first;
  }
  // The outline comes last because the stripes reach to the flag's edge and would cover it.
  c.Frame(1, 3, 15, 13, 0.5, kGrey);
}
void NordicCross(Canvas& c, Rgba field, Rgba cross, Rgba inner, bool bordered) {
  c.Rect(1, 3, 15, 13, field);
  // The upright bar is centred on x = 6, left of the flag's middle at 8. The inner cross is half
  // as wide and has the same centre lines, leaving 0.75 of the outer colour on each side; inner
  // has no effect unless bordered is set.
  c.Rect(4.5, 3, 7.5, 13, cross);
  c.Rect(1, 6.5, 15, 9.5, cross);
  if (bordered) {
    c.Rect(5.25, 3, 6.75, 13, inner);
    c.Rect(1, 7.25, 15, 8.75, inner);
  }
  c.Frame(1, 3, 15, 13, 0.5, kGrey);
}

// The program's own sign: a globe with a document.
void ProgramIcon(Canvas& c) {
  Globe(c, 8, 8, 7);
  c.Rect(6, 5, 11, 12, kInk);
  c.Rect(6.7, 5.7, 10.3, 11.3, kPaper);
  // With h = 4 the letter is about 2.9 wide, so it fits on the paper between 6.7 and 10.3.
  c.Glyph('V', 7, 6.5, 4, kBlue);
}

// Turns a resource number into its picture; the canvas must be new, since nothing is cleared here.
// A number without a case gets the grey X instead of an error, so a forgotten case shows only in
// the finished icon.
void Draw(Canvas& c, int number) {
  switch (number) {
    case 1: ProgramIcon(c); return;
    case 2: Token(c, kGrey, '?'); return;                                    // unknown code or format
    case 3: Document(c); TextLines(c, 5, 11, 6, 4); return;                  // a page
    case 4: Folder(c); return;                                               // a folder
    case 5: Document(c); c.Glyph('!', 6, 5, 7, kRed); return;                // a page with a problem
    case 6: Document(c); Pencil(c, 6, 5); return;                            // edit; page: text entry
    case 7: Folder(c); ArrowDown(c, 8, 1, 11, kGreen); return;               // page: read in
    case 8: Document(c); ArrowRight(c, 9, 3, 15, kBlue); return;             // page: write
    case 9: c.Disc(6, 6, 5, kSky); c.Disc(10, 10, 5, kYellow);               // page: languages
      c.Glyph('A', 4, 3.5, 5, kInk); c.Glyph('B', 9, 8, 5, kInk); return;
    case 10: Document(c); TextLines(c, 5, 11, 5, 5, kBlue); return;          // page: overview
    case 11: Document(c); ArrowLeft(c, 10, 0, 8, kPurple); return;           // page: import
    case 12: Document(c); ArrowRight(c, 10, 8, 16, kGreen); return;          // page: export
    // The arcs cover 200..340 and 20..160 degrees, leaving gaps of 40 degrees on the left and
    // right that keep the two halves apart.
    case 13: c.Arc(8, 8, 6.5, 2, 200, 340, kGreen); c.Arc(8, 8, 6.5, 2, 20, 160, kBlue);  // page: update
      c.Polygon({{12, 1.5}, {15.5, 5}, {11, 5.5}}, kGreen); c.Polygon({{4, 14.5}, {0.5, 11}, {5, 10.5}}, kBlue);
      return;
    case 14: Token(c, kBlue, 'T'); return;
    case 15: Token(c, kTeal, 'H'); return;
    case 16: Token(c, kTeal, 'S'); return;
    case 17: Token(c, kGreen, 'L'); return;
    case 18: Token(c, kOrange, 'A'); return;
    case 19: Token(c, kPurple, 'O'); return;
    case 20: Token(c, kNavy, 'S'); return;
    case 21: ArrowRight(c, 8, 1, 15, kBlue); return;                         // next
    case 22: Token(c, kGrey, 'F'); return;
    case 23: Token(c, kRed, 'W'); return;
    case 24: Token(c, kTeal, 'C'); return;
    case 25: ArrowLeft(c, 8, 1, 15, kBlue); return;                          // previous
    case 26: Token(c, kGreen, 'P'); return;
    case 27: Token(c, kBlue, 'I'); return;
    case 28: c.Line(3, 3, 13, 13, 2.5, kRed); c.Line(13, 3, 3, 13, 2.5, kRed); return;  // delete
    case 29: c.Arc(8, 9, 5.5, 2, 180, 360, kBlue); c.Polygon({{0.5, 8}, {5, 8}, {2.75, 12}}, kBlue); return;  // undo
    case 30: Globe(c, 8, 8, 6.5); return;                                    // show in the browser
    case 31: Token(c, kGreen, '1'); return;
    case 32: Token(c, kGreen, '2'); return;
    case 33: Document(c); c.Disc(11.5, 4, 3, kYellow); return;               // new
    case 34: Folder(c); c.Polygon({{3, 13}, {5, 8}, {16, 8}, {14, 13}}, kYellow); return;  // open
    case 35: c.Rect(2, 2, 14, 14, kNavy); c.Rect(4, 2.5, 12, 7, kWhite); c.Rect(5, 10, 11, 14, kLight); return;  // save
    // Flags of the language codes.
    case 37: Stripes(c, false, {{1, kBlack}, {1, kRed}, {1, kYellow}}); return;                        // Deutsch
    case 38: Stripes(c, true, {{1, kBlue}, {1, kWhite}, {1, kRed}}); return;                          // Français
    case 39: c.Rect(1, 3, 15, 13, kNavy); c.Line(1, 3, 15, 13, 1.5, kWhite); c.Line(15, 3, 1, 13, 1.5, kWhite);  // English
      c.Rect(6.5, 3, 9.5, 13, kWhite); c.Rect(1, 6.5, 15, 9.5, kWhite);
      c.Rect(7.25, 3, 8.75, 13, kRed); c.Rect(1, 7.25, 15, 8.75, kRed); c.Frame(1, 3, 15, 13, 0.5, kGrey); return;
    case 40: Stripes(c, true, {{1, kGreen}, {1, kWhite}, {1, kRed}}); return;                         // Italiano
    case 41: Token(c, kOrange, 'E'); return;
    case 42: Document(c); c.Glyph('A', 5, 6, 6, kInk); return;               // exchange file: ascii
    case 43: c.Disc(4.5, 12, 2.5, kRed); c.Disc(11.5, 12, 2.5, kRed);        // cut
      c.Line(4.5, 12, 11, 1.5, 1.5, kInk); c.Line(11.5, 12, 5, 1.5, 1.5, kInk); return;
    case 44: c.Rect(2, 1, 10, 11, kInk); c.Rect(3, 2, 9, 10, kPaper);       // copy
      c.Rect(6, 5, 14, 15, kInk); c.Rect(7, 6, 13, 14, kPaper); return;
    case 45: c.Rect(2, 2, 12, 15, kOrange); c.Rect(5, 1, 9, 3.5, kInk);     // paste
      c.Rect(7, 6, 15, 15, kInk); c.Rect(8, 7, 14, 14, kPaper); return;
    case 46: Magnifier(c, 6.5, 6.5, 4.5); return;                            // find
    case 47: Magnifier(c, 5.5, 5.5, 4); ArrowRight(c, 13, 8, 16, kGreen); return;  // find next
    case 48: Token(c, kGrey, 'D'); return;                                   // default command image
    case 49: Magnifier(c, 5.5, 5.5, 4); c.Glyph('A', 10, 8.5, 6, kRed); return;   // replace
    case 50: Magnifier(c, 5.5, 5.5, 4); c.Glyph('?', 10, 8.5, 6, kGreen); return;  // find a matching text
    case 51: Document(c); ArrowDown(c, 8, 4, 14, kGreen); return;            // apply to identical texts
    case 52: c.Rect(2, 3, 14, 13, kBlue); TextLines(c, 3.5, 12.5, 5, 3, kWhite); return;   // select all
    case 53: c.Frame(2, 3, 14, 13, 1, kGrey); TextLines(c, 3.5, 12.5, 5, 3); return;       // select none
    case 54: Box(c, false); return;                                          // check group, unchecked
    case 55: Box(c, true); return;                                           // check group, checked
    case 56: Token(c, kYellow, 'S'); return;
    case 57: Document(c); c.Glyph('%', 5, 6, 6, kBlue); return;              // statistics
    case 58: Token(c, kGrey, 'U'); return;                                   // state: untouched
    case 59: Token(c, kOrange, 'B'); return;                                 // state: in progress
    case 60: c.Rect(2, 2, 14, 14, kInk); c.Rect(3, 3, 13, 13, kPaper); TextLines(c, 4, 12, 4.5, 4, kBlue); return;  // properties
    case 61: Token(c, kGreen, 'E'); return;                                  // state: done
    case 62: Document(c); c.Glyph('L', 5, 6, 6, kBlue); return;              // exchange: Langenscheidt
    case 63: Document(c); c.Glyph('P', 5, 6, 6, kGreen); return;             // exchange: Personal Translator
    // Only stripes 0, 2, 4 and 6 are painted; the white ground shows as the three between. Each is
    // 10 / 7 high, so the fourth ends at about 8.7, where the blue field on the next line ends
    // too.
    case 64: c.Rect(1, 3, 15, 13, kWhite); for (int i = 0; i < 7; i += 2) c.Rect(1, 3 + i * 10.0 / 7, 15, 3 + (i + 1) * 10.0 / 7, kRed);  // USA
      c.Rect(1, 3, 7.5, 8.7, kNavy); c.Frame(1, 3, 15, 13, 0.5, kGrey); return;
    case 65: NordicCross(c, kBlue, kYellow, kYellow, false); return;                                  // Svenska
    case 66: Stripes(c, false, {{1, kWhite}, {1, kRed}}); return;                                     // Polski
    case 67: Stripes(c, false, {{1, kRed}, {1, kWhite}, {1, kBlue}}); return;                         // Dutch
    case 68: Stripes(c, false, {{1, kRed}, {2, kYellow}, {1, kRed}}); return;                         // Español
    case 69: Stripes(c, true, {{2, kGreen}, {3, kRed}}); return;                                     // Português
    case 70: Stripes(c, true, {{1, kGreen}, {1, kWhite}, {1, kOrange}}); return;                      // Gaeilge
    case 71: NordicCross(c, kRed, kWhite, kWhite, false); return;                                    // Dansk
    case 72: NordicCross(c, kWhite, kBlue, kBlue, false); return;                                    // Suomea
    case 73: NordicCross(c, kRed, kWhite, kNavy, true); return;                                      // Norsk
    case 74: Token(c, kPurple, 'S'); return;                                 // state: speculative
    case 75: c.Disc(8, 8, 7, kBlue); c.Glyph('i', 5.5, 4.5, 7, kWhite); return;  // about
    case 76: Globe(c, 8, 8, 7); return;                                      // the web
    case 77: c.Disc(8, 8, 7, kGreen); c.Glyph('?', 5.5, 4.5, 7, kWhite); return;  // help
    case 78: c.Rect(1, 3, 15, 13, kInk); c.Rect(2, 4, 14, 12, kPaper);       // mail
      c.Line(2, 4, 8, 9, 1, kInk); c.Line(14, 4, 8, 9, 1, kInk); return;
    case 79: Document(c); c.Glyph('S', 5, 6, 6, kRed); return;               // exchange: Systran
    case 80: Document(c); TextLines(c, 5, 11, 6, 4, kInk); return;           // exchange: plain ascii
    case 300: Document(c); c.Glyph('H', 5, 6, 6, kOrange); return;           // a site page
    default: Token(c, kGrey, 'X'); return;
  }
}

// ---------------------------------------------------------------------------------------------
// PNG with a deflate of our own
// ---------------------------------------------------------------------------------------------

class BitWriter {
 public:
  // Fills each byte from bit 0 upwards. Bits(1, 1) and then Bits(1, 2) leave binary 011 in acc_
  // with three bits used; the next value goes on at bit 3.
  void Bits(uint32_t value, int count) {  // least significant bit first
    for (int i = 0; i < count; ++i) {
      acc_ |= ((value >> i) & 1u) << used_;
      if (++used_ == 8) Flush();
    }
  }
  // Deflate wants its Huffman codes the other way round from its plain numbers, so they are handed
  // on bit by bit from the top. The 8-bit code 0x30 goes out as 0, 0, 1, 1, 0, 0, 0, 0 and gives
  // the byte 0x0C when it starts on a byte boundary.
  void Huffman(uint32_t code, int length) {  // most significant bit first
    for (int i = length - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }
  std::vector<uint8_t> Finish() {
    // A byte begun but not full is written with zeros in its upper bits. Call this once, after the
    // last bits; later ones would start in a new byte.
    if (used_ > 0) Flush();
    return bytes_;
  }

 private:
  void Flush() {
    bytes_.push_back(uint8_t(acc_));
    acc_ = 0;
    used_ = 0;
  }
  std::vector<uint8_t> bytes_;
  uint32_t acc_ = 0;
  int used_ = 0;
};

// The fixed code of deflate for one symbol: 0 to 255 are bytes, 256 ends the block, and 257
// upwards stand for match lengths. The code has 8, 9, 7 or 8 bits depending on the range: 65
// becomes 0x71 in 8 bits, 144 becomes 0x190 in 9, 256 becomes 0 in 7.
void Literal(BitWriter& w, int value) {
  if (value < 144) w.Huffman(uint32_t(0x30 + value), 8);
  else if (value < 256) w.Huffman(uint32_t(0x190 + value - 144), 9);
  else if (value < 280) w.Huffman(uint32_t(value - 256), 7);
  else w.Huffman(uint32_t(0xC0 + value - 280), 8);
}

// Needs a length of 3 to 258 and a distance of 1 to 32768; below that the searches would run off
// the front of the tables. Length 20 takes base 19 at index 12: symbol 269 and the rest 1 in 2
// bits. Distance 70 takes base 65, also at index 12: code 12 and the rest 5 in 5 bits.
void Match(BitWriter& w, int length, int distance) {
  static constexpr int kLengthBase[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  // Each entry belongs to the base at the same index, and its bits must span the gap to the next
  // base: after 19 come 2 bits for 19 to 22, then base 23.
  static constexpr int kLengthExtra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                         2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr int kDistBase[] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,   97,  129,
                                      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  static constexpr int kDistExtra[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                       6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  // Searching from the top gives 258 its own code without extra bits, while 257 falls to base 227
  // with the rest 30.
  int code = 28;
  while (kLengthBase[code] > length) --code;
  Literal(w, 257 + code);
  w.Bits(uint32_t(length - kLengthBase[code]), kLengthExtra[code]);
  int dist = 29;
  while (kDistBase[dist] > distance) --dist;
  // In the fixed scheme a distance code is its own number in 5 bits, sent in Huffman order,
  // whereas the extra bits after it go lowest first.
  w.Huffman(uint32_t(dist), 5);
  w.Bits(uint32_t(distance - kDistBase[dist]), kDistExtra[dist]);
}

// One final block with the fixed codes; matches found greedily over the last 32 KiB.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& data) {
  BitWriter w;
  w.Bits(1, 1);  // final block
  w.Bits(1, 2);  // fixed Huffman codes
  const size_t n = data.size();
  size_t i = 0;
  while (i < n) {
    int bestLength = 0;
    int bestDistance = 0;
    // Deflate can reach back 32768 bytes at most: at i = 40000 the search starts at 7232. The
    // largest picture has 48 * 193 = 9264 raw bytes, so for the icons the whole past is searched.
    const size_t start = i > 32768 ? i - 32768 : 0;
    // A match may run past i into bytes it is itself producing. In a run of equal bytes one
    // literal is enough, and the rest follows as matches at distance 1.
    for (size_t j = start; j < i; ++j) {
      int length = 0;
      while (length < 258 && i + size_t(length) < n && data[j + size_t(length)] == data[i + size_t(length)]) ++length;
      // Only a longer match replaces the best one, so among equal lengths the farthest is kept, as
      // j rises towards i.
      if (length > bestLength) {
        bestLength = length;
        bestDistance = int(i - j);
        if (length == 258) break;
      }
    }
    // Three bytes is the shortest match deflate can express. At i = 0 there is no past to search,
    // so the first byte is always a literal.
    if (bestLength >= 3) {
      Match(w, bestLength, bestDistance);
      i += size_t(bestLength);
    } else {
      Literal(w, data[i]);
      ++i;
    }
  }
  // The end-of-block symbol is needed even for empty data, as a decoder stops only here.
  Literal(w, 256);
  return w.Finish();
}

// Goes through the bits one at a time without a table. The result is not yet inverted: the caller
// must xor it with 0xFFFFFFFF to get the value PNG stores.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) {
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // 0u - (crc & 1u) is all ones if the lowest bit is set and 0 otherwise, so the polynomial is
    // mixed in only in the first case, without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc;
}

// PNG and the zlib checksum store numbers with the highest byte first: 32 is written as 00 00 00
// 20.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  Put32(out, uint32_t(body.size()));
  // The checksum covers the type and the body but not the length, so these two are joined first.
  // type must have at least four characters.
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, Crc32(typed.data(), typed.size()) ^ 0xFFFFFFFFu);
}

std::vector<uint8_t> Png(const Canvas& c) {
  const uint32_t side = uint32_t(c.side());
  std::vector<uint8_t> raw;
  for (uint32_t y = 0; y < side; ++y) {
    // Each row begins with its own filter byte, so a row of 16 pixels takes 1 + 16 * 4 = 65 bytes.
    raw.push_back(0);  // no filter
    for (uint32_t x = 0; x < side; ++x) {
      const Rgba& p = c.pixels()[y * side + x];
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  // PNG wants a zlib stream around the deflate data: this header before it and a checksum after
  // it. The two bytes read as one number, 0x7801, must divide by 31.
  std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32 KiB window
  const std::vector<uint8_t> packed = Deflate(raw);
  z.insert(z.end(), packed.begin(), packed.end());
  // Adler-32 over the raw rows, not the packed bytes. a must start at 1: a single zero byte gives
  // a = 1 and b = 1, stored as 00 01 00 01. Reducing at each step keeps both sums below 65521, so
  // nothing overflows.
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521u;
    b = (b + a) % 65521u;
  }
  Put32(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> header;
  Put32(header, side);
  Put32(header, side);
  // The three zeros stand for the compression, the filter method and no interlacing, which fits
  // rows written plainly from top to bottom.
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", z);
  // The empty end chunk also shows a reader where this picture stops and the next one in the icon
  // file begins.
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace

// Gives 2 for a wrong call, 1 for a file that cannot be written and 0 when all are done. It stops
// at the first failure, and the icons written before it stay.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icons <folder>\n");
    return 2;
  }
  std::vector<int> numbers;
  for (int n = 1; n <= 80; ++n) {
    // Number 36 has no picture of its own; without this test a file with the default X would be
    // written for it. With 300 added below, 80 files are made.
    if (n != 36) numbers.push_back(n);
  }
  numbers.push_back(300);
  for (int number : numbers) {
    std::vector<uint8_t> file;
    for (int side : {16, 32, 48}) {
      // Each size is drawn from the shapes on a new canvas, not scaled from another, so its edges
      // are sampled for its own pixels.
      Canvas canvas(side);
      Draw(canvas, number);
      const std::vector<uint8_t> png = Png(canvas);
      file.insert(file.end(), png.begin(), png.end());
    }
    char name[32];
    std::snprintf(name, sizeof name, "/icon%03d.ico", number);
    // An existing file is replaced, but the folder itself is not created and must be there. Binary
    // mode keeps the PNG bytes from being changed as line ends.
    std::ofstream out(std::string(argv[1]) + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    // A stream that could not be opened is already in a failed state and its write does nothing,
    // so this one test covers a bad folder too.
    if (!out) {
      std::fprintf(stderr, "make_icons: cannot write %s%s\n", argv[1], name);
      return 1;
    }
  }
  return 0;
}

// x11_window.cpp — what the first-start test asks of the X server about a window of the program:
// its picture as a PNG file, and the close request a window manager sends when the user closes it.
//
//   vexa_x11_window shot WINDOW FILE   writes the window's pixels (24-bit true colour) to FILE
//   vexa_x11_window close WINDOW       sends WM_DELETE_WINDOW
//
// WINDOW is the decimal id xdotool prints. Exit 0 on success, 1 with a line on standard error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Each run serves one request: main checks the arguments and the window id, opens the display and
// hands both to Shot or Close, whose result becomes the exit status. Shot reads the window's
// image, splits each pixel into three bytes with Channel and gives the rows to Png, which builds
// the whole file in memory with Chunk, PutBig and Crc32 before anything is written. Crc32 inverts
// its value on entry and on return, so an earlier result can be passed back as crc to go on over
// more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutBig(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The length counts the body alone, while the checksum covers the type and the body; type must
// point to at least four characters.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
  PutBig(png, uint32_t(body.size()));
  std::vector<uint8_t> typed(type, type + 4);
  typed.insert(typed.end(), body.begin(), body.end());
  png.insert(png.end(), typed.begin(), typed.end());
  PutBig(png, Crc32(typed.data(), typed.size()));
}

// RGB rows as a PNG whose image data is a zlib stream of stored (uncompressed) blocks.
std::vector<uint8_t> Png(int width, int height, const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // no filter
    raw.insert(raw.end(), rgb.begin() + ptrdiff_t(y) * width * 3, rgb.begin() + ptrdiff_t(y + 1) * width * 3);
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block's length has 16 bits, so the data is cut at 65535 bytes: 100 rows of 300 pixels
  // make 100 * 901 = 90100 bytes, a block of 65535 and a last one of 24565. The test for at == 0
  // gives empty data its one final block.
  for (size_t at = 0; at < raw.size() || at == 0;) {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    const bool last = at + n >= raw.size();
    z.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement in the same order.
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + ptrdiff_t(at), raw.begin() + ptrdiff_t(at + n));
    at += n;
    if (last) break;
  }
  // Adler-32 over the unpacked rows, filter bytes included; unlike the block lengths it is stored
  // high byte first.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig(z, (b << 16) | a);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig(header, uint32_t(width));
  PutBig(header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

// Scales one colour's bits to 0..255: with mask 0xF800, top is 31 and a field of 16 gives 16 * 255
// / 31 = 131. An empty mask must return early, because the search for its lowest bit would never
// end.
uint8_t Channel(unsigned long value, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long top = mask >> shift;
  return uint8_t(((value >> shift) & top) * 255 / top);
}

int Shot(Display* display, Window window, const char* file) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    std::fprintf(stderr, "vexa_x11_window: no window %lu\n", static_cast<unsigned long>(window));
    return 1;
  }
  const int visualClass = attributes.visual != nullptr ? attributes.visual->c_class : -1;
  // Only in these two classes does a pixel hold separate red, green and blue fields; elsewhere it
  // is an index into a colour map and the masks mean nothing.
  if (visualClass != TrueColor && visualClass != DirectColor) {
    std::fprintf(stderr, "vexa_x11_window: window %lu has visual class %d, not true or direct colour\n",
                 static_cast<unsigned long>(window), visualClass);
    return 1;
  }
  XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes,
                            ZPixmap);
  if (image == nullptr) {
    std::fprintf(stderr, "vexa_x11_window: the window's pixels cannot be read\n");
    return 1;
  }
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(attributes.width) * size_t(attributes.height) * 3);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      rgb.push_back(Channel(pixel, image->red_mask));
      rgb.push_back(Channel(pixel, image->green_mask));
      rgb.push_back(Channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  const std::vector<uint8_t> png = Png(attributes.width, attributes.height, rgb);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  // A file that could not be opened leaves the stream failed too, so one test covers opening and
  // writing.
  if (!out) {
    std::fprintf(stderr, "vexa_x11_window: cannot write %s\n", file);
    return 1;
  }
  return 0;
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server sends the event to the client that created the window; the
  // window stays until that program acts on it.
  if (XSendEvent(display, window, False, NoEventMask, &event) == 0) {
    std::fprintf(stderr, "vexa_x11_window: the close request cannot be sent\n");
    return 1;
  }
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool shot = argc == 4 && std::strcmp(argv[1], "shot") == 0;
  const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
  if (!shot && !close) {
    std::fprintf(stderr, "usage: vexa_x11_window shot WINDOW FILE | close WINDOW\n");
    return 1;
  }
  char* end = nullptr;
  const unsigned long id = std::strtoul(argv[2], &end, 10);
  // Refuses text without digits, trailing characters ("12x") and 0, which is no window.
  if (end == argv[2] || *end != '\0' || id == 0) {
    std::fprintf(stderr, "vexa_x11_window: bad window id %s\n", argv[2]);
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "vexa_x11_window: no X display\n");
    return 1;
  }
  const int result = shot ? Shot(display, Window(id), argv[3]) : Close(display, Window(id));
  XCloseDisplay(display);
  return result;
}

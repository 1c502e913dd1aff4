// wm_image.h — the PNG images that icon, cursor and bitmap resources are made of.
//
// A resource's bytes come from the module's image, but they are still read as outside data:
// every chunk length is checked against the bytes that remain, and image sizes are checked
// before anything is decoded. An icon resource is one or more complete PNG files one after
// another; a cursor keeps its hot spot in a tEXt chunk "HotSpot" holding "x,y". Decoding is
// cairo's. Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_WM_IMAGE_H
#define PLATFORM_WINDOW_SRC_WM_IMAGE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "win32/types.h"

namespace wm_ns {

/// The largest side of an image a resource may hold.
inline constexpr int kMaxImageSide = 4096;
/// The most PNG files one icon resource may hold.
inline constexpr size_t kMaxIconImages = 16;

/// One PNG file within a resource's bytes, as Png_Split found it.
struct PngPart {
  const unsigned char* data = nullptr;
  size_t size = 0;
  int width = 0;
  int height = 0;
  bool hasHotSpot = false;
  POINT hotSpot{0, 0};
};

/// Pixels as premultiplied 0xAARRGGBB, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

/// Splits bytes into the complete PNG files they hold one after another (at most maxParts).
/// False, with *parts cleared, when they are anything else: no PNG signature, a chunk running
/// past the end, a file without IHDR first or IEND last, bytes after the last IEND, a size of 0
/// or above kMaxImageSide, too many files, or a "HotSpot" text that is not "x,y" with the point
/// inside the image.
bool Png_Split(const unsigned char* data, size_t size, size_t maxParts,
               std::vector<PngPart>* parts);

/// Decodes one part. False when cairo cannot read it or reads another size than its header says.
bool Png_Decode(const PngPart& part, Image* out);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_WM_IMAGE_H

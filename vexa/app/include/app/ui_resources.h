// ui_resources.h — T_UiResources, the program's pictures as image references.
//
// The set loads the program's own icon resources once into three image lists (16, 32 and 48
// pixels) and hands them out as image references by index: the program icon, command icons, page
// icons, the flags of the language codes, the images of the exchange formats, the check-box
// images and the list and state images of the views. Callers keep pointers to the references,
// which stay valid for the life of the set. A resource that cannot be loaded gives a reference
// with index 0, and the set is built anyway.
//
// The program keeps one global set, reached through GetUiResources: built on first use (before the
// first window) and destroyed by FreeUiResources after the last window. It is never a static
// object, since the window system's back end is chosen at start-up and static destructors run
// after the libraries are gone.
#ifndef VEXA_APP_UI_RESOURCES_H
#define VEXA_APP_UI_RESOURCES_H

#include <cstdint>

#include "gui/gui_fwd.h"
#include "gui/label.h"

class T_UiResources {
 public:
  static constexpr int32_t kSmallCount = 74;
  static constexpr int32_t kMediumCount = 12;
  static constexpr int32_t kLargeCount = 1;

  /// Builds the three lists and loads every image.
  T_UiResources();
  /// Destroys the large, the medium and the small list (those that were made).
  ~T_UiResources();
  T_UiResources(const T_UiResources&) = delete;
  T_UiResources& operator=(const T_UiResources&) = delete;

  /// Small image n (1..74), medium image n (1..12), large image n (1); null outside the range.
  const IDC_ImageRef* Small(int32_t n) const;
  const IDC_ImageRef* Medium(int32_t n) const;
  const IDC_ImageRef* Large(int32_t n) const;

  /// The icon resource number behind each image (tables of the set; 0 outside the range).
  static int32_t SmallResource(int32_t n);
  static int32_t MediumResource(int32_t n);

  IDC_ImageList smallList;
  IDC_ImageList mediumList;
  IDC_ImageList largeList;

 private:
  IDC_ImageRef small_[kSmallCount + 1];
  IDC_ImageRef medium_[kMediumCount + 1];
  IDC_ImageRef large_[kLargeCount + 1];
};

/// Image numbers the other parts name.
inline constexpr int32_t kImageProgram = 1;        ///< small and large: the program icon
inline constexpr int32_t kImageUnknown = 2;        ///< small: unknown language code or format
inline constexpr int32_t kImageDefaultCommand = 44;  ///< small: a command without an image
inline constexpr int32_t kImageUnchecked = 50;     ///< small: check group, unchecked
inline constexpr int32_t kImageChecked = 51;       ///< small: check group, checked
/// Medium images of the pages 0 to 7.
inline constexpr int32_t kPageImages[8] = {2, 6, 3, 4, 5, 7, 8, 9};

/// The program's set; built on first use, never null.
T_UiResources* GetUiResources();
/// Destroys the program's set (after the last window); the next GetUiResources builds a new one.
void FreeUiResources();

#endif  // VEXA_APP_UI_RESOURCES_H

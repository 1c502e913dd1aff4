// ui_resources.cpp — loading the program's pictures into three image lists.
#include "app/ui_resources.h"

#include <initializer_list>

#include "app_state.h"
#include "base/allocator.h"

namespace {

// The icon resource of each small image (index 0 unused).
constexpr int32_t kSmallResources[T_UiResources::kSmallCount + 1] = {
    0,
    1,  2,  3,  4,  5,  6,                                              // 1-6
    1,                                                                  // 7
    14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,  // 8-24
    7,                                                                  // 25
    31, 32, 33, 34, 35,                                                 // 26-30
    300,                                                                // 31
    37, 40, 39, 38, 41, 42, 80,                                         // 32-38
    43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,             // 39-52
    58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,  // 53-74
};
// The position is the image number and the value the icon resource, and the two don't run in step:
// medium image 7 is resource 12 and image 8 is resource 11.
constexpr int32_t kMediumResources[T_UiResources::kMediumCount + 1] = {0, 1, 7, 8, 9, 10, 6, 12, 11, 13, 16, 32, 57};
constexpr int32_t kLargeResources[T_UiResources::kLargeCount + 1] = {0, 1};

// Both arrays must have Count + 1 entries, so a table whose length doesn't fit the count fails to
// compile instead of being read past its end.
template <int32_t Count>
void Load(IDC_ImageList& list, int32_t side, IDC_ImageRef (&refs)[Count + 1], const int32_t (&numbers)[Count + 1]) {
  // Image numbers start at 1; slot 0 is filled only so that no reference is left unset.
  refs[0] = IDC_ImageRef{nullptr, 0};
  list.handle = IDC_ImageList::Create(side, side, 4, 8);
  for (int32_t n = 1; n <= Count; ++n) {
    if (list.handle == nullptr) {
      // Without a list there is nothing to draw from; the references say so.
      refs[n] = IDC_ImageRef{nullptr, 0};
      continue;
    }
    refs[n] = IDC_ImageList::AddIconResource(&list, numbers[n]);
  }
}

}  // namespace

T_UiResources::T_UiResources() {
  Load<kSmallCount>(smallList, 16, small_, kSmallResources);
  Load<kMediumCount>(mediumList, 32, medium_, kMediumResources);
  Load<kLargeCount>(largeList, 48, large_, kLargeResources);
}

T_UiResources::~T_UiResources() {
  // The handles are cleared once destroyed, and a list that could not be created is skipped.
  for (IDC_ImageList* list : {&largeList, &mediumList, &smallList}) {
    if (list->handle != nullptr) IDC_ImageList::Destroy(list->handle);
    list->handle = nullptr;
  }
}

// Numbers outside 1 to kSmallCount give null, so slot 0 is never handed out. The address points
// into this object and dies with it.
const IDC_ImageRef* T_UiResources::Small(int32_t n) const {
  return n >= 1 && n <= kSmallCount ? &small_[n] : nullptr;
}
const IDC_ImageRef* T_UiResources::Medium(int32_t n) const {
  return n >= 1 && n <= kMediumCount ? &medium_[n] : nullptr;
}
const IDC_ImageRef* T_UiResources::Large(int32_t n) const {
  return n >= 1 && n <= kLargeCount ? &large_[n] : nullptr;
}

// Answers 0 for a number out of range. Number 32, for example, gives resource 37.
int32_t T_UiResources::SmallResource(int32_t n) { return n >= 1 && n <= kSmallCount ? kSmallResources[n] : 0; }
int32_t T_UiResources::MediumResource(int32_t n) { return n >= 1 && n <= kMediumCount ? kMediumResources[n] : 0; }

T_UiResources* GetUiResources() {
  // A reference to the stored pointer, so the assignment below lands in the program state and
  // later calls find the same set.
  T_UiResources*& resources = App_State().uiResources;
  if (resources == nullptr) resources = DefaultAllocator->New<T_UiResources>();
  return resources;
}

void FreeUiResources() {
  T_UiResources* resources = App_State().uiResources;
  // The pointer is cleared before the set is deleted, so nobody can fetch a dying set through the
  // state. A later GetUiResources makes a new one, but references taken from the old set are no
  // longer valid.
  App_State().uiResources = nullptr;
  DefaultAllocator->Delete(resources);
}

// observer_filter.cpp — level and ID filtering of trace messages.
#include "observer_filter.h"

#include "base/pattern.h"

namespace {

// Copies at most kObserverListMax characters; the lists are settings from the host and a longer
// one is cut rather than refused, as the file name is.
void CopyList(char* target, const char* list) {
  int32_t n = 0;
  if (list != nullptr) {
    for (; n < kObserverListMax && list[n] != '\0'; ++n) target[n] = list[n];
  }
  target[n] = '\0';
}

}  // namespace

void T_ObserverFilter::SetInclude(const char* list) { CopyList(include_, list); }

void T_ObserverFilter::SetExclude(const char* list) { CopyList(exclude_, list); }

bool T_ObserverFilter::PassesLevel(const char* letters) const {
  if (letters == nullptr) return true;
  for (const char* p = letters; *p != '\0'; ++p) {
    if (*p == 'e' && error != 0) return true;
    if (*p == 'i' && init != 0) return true;
    if (*p == 'w' && warn != 0) return true;
  }
  return false;
}

bool T_ObserverFilter::PassesId(const char* id) const {
  if (id == nullptr) return true;
  if (exclude_[0] != '\0' && Pattern_Match(exclude_, id, 0)) return false;
  if (include_[0] != '\0' && !Pattern_Match(include_, id, 0)) return false;
  return true;
}

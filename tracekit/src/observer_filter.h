// observer_filter.h — the process-wide filter of the trace library: levels and channel IDs.
//
// A message passes when one of its level letters is switched on (or it has none) and its ID is
// not excluded and, when an include list is set, included. ID lists are ';'-separated wildcard
// patterns matched with the base library's pattern matcher.
#ifndef TRACEKIT_SRC_OBSERVER_FILTER_H
#define TRACEKIT_SRC_OBSERVER_FILTER_H

#include <cstdint>

/// The longest ID list kept; longer lists are cut.
inline constexpr int32_t kObserverListMax = 2047;

class T_ObserverFilter {
 public:
  int32_t warn = 1;   ///< the letter "w" may pass
  int32_t error = 1;  ///< the letter "e" may pass
  int32_t init = 1;   ///< the letter "i" may pass

  /// Sets the include list (null: empty, every ID passes).
  void SetInclude(const char* list);
  /// Sets the exclude list (null: empty, no ID is dropped).
  void SetExclude(const char* list);

  /// True when letters is null or, read in order, a letter whose level is on comes before the
  /// end; letters other than "e", "i" and "w" are skipped. Reads nothing beyond the terminator.
  bool PassesLevel(const char* letters) const;
  /// True when id is null, or the exclude list is empty or does not match it and the include
  /// list is empty or matches it.
  bool PassesId(const char* id) const;

 private:
  char include_[kObserverListMax + 1] = {};
  char exclude_[kObserverListMax + 1] = {};
};

#endif  // TRACEKIT_SRC_OBSERVER_FILTER_H

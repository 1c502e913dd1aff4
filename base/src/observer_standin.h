// observer_standin.h — what the stand-in for the trace library's print exports saw last.
//
// Private to the base library and its tests: the wrappers' tests read here which level letters,
// channel and text reached the trace library. Goes away together with the stand-in.
#ifndef BASE_SRC_OBSERVER_STANDIN_H
#define BASE_SRC_OBSERVER_STANDIN_H

#include <cstdint>
#include <string>

/// The last call of either export.
struct ObserverStandInRecord {
  int32_t calls = 0;            ///< calls of either export since the last reset
  bool levelsNull = true;
  std::string levels;
  bool channelNull = true;
  std::string channel;
  std::string text;             ///< the formatted message, or the formatted time
  bool timeCall = false;        ///< the call was Observer_PrintTime_sss
  bool timeFormatNull = true;   ///< Observer_PrintTime_sss got no time format
  std::string timeFormat;
};

/// The record of the last call.
const ObserverStandInRecord& ObserverStandIn_Last();
/// Forgets every call.
void ObserverStandIn_Reset();

#endif  // BASE_SRC_OBSERVER_STANDIN_H

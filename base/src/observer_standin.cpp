// observer_standin.cpp — STAND-IN for the trace library's two print exports, until that library
// exists; remove it together with observer_standin.h then.
//
// It does the least that keeps trace output visible: format the message, put the level and channel
// prefix in front and send the line to the debug output. There are no filters, channels or open
// lines here. The last call is recorded so that tests can see what the wrappers passed on.
#include "observer_standin.h"

#include <cstring>
#include <vector>

#include "base/debug.h"
#include "base/fmt.h"
#include "base/time.h"
#include "base/trace.h"

namespace {

ObserverStandInRecord g_last;

// The name of the highest level among the letters, or null when there is none to name.
const char* LevelName(const char* levels) {
  if (levels == nullptr) return nullptr;
  if (std::strchr(levels, 'e') != nullptr) return "error";
  if (std::strchr(levels, 'w') != nullptr) return "warn";
  if (std::strchr(levels, 'i') != nullptr) return "init";
  return nullptr;
}

void Record(const char* levels, const char* channel, std::string text) {
  ++g_last.calls;
  g_last.levelsNull = levels == nullptr;
  g_last.levels = levels != nullptr ? levels : "";
  g_last.channelNull = channel == nullptr;
  g_last.channel = channel != nullptr ? channel : "";
  g_last.text = std::move(text);
  g_last.timeCall = false;
  g_last.timeFormatNull = true;
  g_last.timeFormat.clear();
}

void Print(const char* levels, const char* channel, const char* text) {
  const char* level = LevelName(levels);
  if (level != nullptr) kprintf("%s<%s>: ", level, channel != nullptr ? channel : "");
  kprintf("%s", text);
}

}  // namespace

const ObserverStandInRecord& ObserverStandIn_Last() { return g_last; }

void ObserverStandIn_Reset() { g_last = ObserverStandInRecord(); }

extern "C" int Observer_VPrintf_ssss(const char* levels, const char* channel, const char* format, va_list args) {
  int32_t length = Str_VNPrintf(nullptr, 0, format, args);
  std::vector<char> text(static_cast<size_t>(length) + 1);
  Str_VNPrintf(text.data(), text.size(), format, args);
  Record(levels, channel, std::string(text.data(), static_cast<size_t>(length)));
  Print(levels, channel, text.data());
  return 1;
}

extern "C" int Observer_PrintTime_sss(const char* levels, const char* channel, const char* timeFormat) {
  char text[129];
  const uint64_t now = Time_NowFileTime(nullptr);
  Time_Format(text, sizeof text, timeFormat != nullptr ? timeFormat : "%A %d-%b-%Y %T", Time_ToFields(&now));
  Record(levels, channel, text);
  g_last.timeCall = true;
  g_last.timeFormatNull = timeFormat == nullptr;
  g_last.timeFormat = timeFormat != nullptr ? timeFormat : "";
  Print(levels, channel, text);
  return 1;
}

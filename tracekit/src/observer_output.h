// observer_output.h — the process-wide output of the trace library: its three channels.
//
// A message that passed the filter goes to the debug output, the host's callback and the
// protocol file, each when switched on. The protocol file is opened and closed again for every
// message, so that it is complete even when the process dies right behind a message; the first
// open after the name or mode was set uses the set mode, every later one appends. The file is
// written in UTF-8: the messages' Windows-1252 bytes are converted on the way.
#ifndef TRACEKIT_SRC_OBSERVER_OUTPUT_H
#define TRACEKIT_SRC_OBSERVER_OUTPUT_H

#include <cstdarg>
#include <cstdint>

#include "base/stream.h"
#include "tracekit.h"

class T_ObserverFilter;

/// The longest file name kept; longer names are cut.
inline constexpr int32_t kObserverNameMax = 2047;
/// The longest open mode kept; longer modes are cut.
inline constexpr int32_t kObserverModeMax = 31;
/// The callback receives the text in chunks of at most this many characters.
inline constexpr int32_t kObserverChunk = 96;

class T_ObserverOutput {
 public:
  ObserverCallback callback = nullptr;  ///< the host's callback channel, none at first
  bool continueLine = false;  ///< the next message goes on in the current line, without prefix
  bool debugOn = true;        ///< channel 1, the base library's debug output
  bool fileOn = true;         ///< channel 2, the protocol file
  bool callbackOn = true;     ///< the callback channel; no export switches it

  /// Sets the file name (null: none; cut to kObserverNameMax) and clears the opened-once flag.
  void SetFileName(const char* name);
  /// Sets the first open's mode (null or empty: "w"; cut to kObserverModeMax) and clears the
  /// opened-once flag.
  void SetOpenMode(const char* mode);

  /// Filters one message and writes it to every channel that is on. A dropped message, like a
  /// written one, ends an open line. args is left untouched.
  void Message(const T_ObserverFilter& filter, const char* letters, const char* id, const char* format,
               va_list args);

 private:
  // Opens the protocol file for one message; null when there is no name or the open fails.
  Stream* OpenFile();

  char fileName_[kObserverNameMax + 1] = {};
  char openMode_[kObserverModeMax + 1] = {'w', '\0'};
  bool openedOnce_ = false;
};

#endif  // TRACEKIT_SRC_OBSERVER_OUTPUT_H

// callback_recorder.h — a host callback for the trace library that records every call.
//
// Each call is kept as a readable token: "[level|id]" for a header (a null argument shown as
// "~"), "<text>" for a chunk and "$" for the end of a message, so a test compares a whole
// message with one string. Chunk lengths are kept apart.
#ifndef TRACEKIT_TESTS_SUPPORT_CALLBACK_RECORDER_H
#define TRACEKIT_TESTS_SUPPORT_CALLBACK_RECORDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "tracekit.h"

struct CallbackRecorder {
  static std::string calls;
  static std::vector<int32_t> chunkLengths;

  static void Reset() {
    calls.clear();
    chunkLengths.clear();
  }

  static void Record(const char* level, const char* id, const char* text, int32_t length) {
    if (text != nullptr) {
      // The chunk is not terminated: only length bytes belong to it.
      calls += "<" + std::string(text, static_cast<size_t>(length)) + ">";
      chunkLengths.push_back(length);
    } else if (level == nullptr && id == nullptr) {
      calls += length == 0 ? "$" : "$?";
    } else {
      calls += "[" + std::string(level != nullptr ? level : "~") + "|" + std::string(id != nullptr ? id : "~") + "]";
      if (length != 0) calls += "?";
    }
  }
};

inline std::string CallbackRecorder::calls;
inline std::vector<int32_t> CallbackRecorder::chunkLengths;

#endif  // TRACEKIT_TESTS_SUPPORT_CALLBACK_RECORDER_H

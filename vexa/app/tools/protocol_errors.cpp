// protocol_errors.cpp — collecting the protocol's error lines (protocol_errors.h).
#include "protocol_errors.h"

namespace {

// The line being gathered; it reaches g_errors only at its end call.
std::string g_line;
std::string g_errors;
bool g_errorLine = false;

}  // namespace

// Non-null text marks a piece; otherwise level or id marks a header, and all three null the end.
void ProtocolErrors_Collect(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    if (g_errorLine) g_line.append(text, size_t(length));
    return;
  }
  if (level != nullptr || id != nullptr) {
    g_errorLine = level != nullptr && std::string(level) == "error";
    // Replaces any line whose end never came.
    g_line = g_errorLine && id != nullptr ? std::string(id) + ": " : std::string();
    return;
  }
  if (g_errorLine && !g_line.empty()) {
    g_errors += g_line;
    // Text already ending in a line feed gets no second one.
    if (g_errors.back() != '\n') g_errors += '\n';
  }
  g_errorLine = false;
  g_line.clear();
}

const std::string& ProtocolErrors_Text() { return g_errors; }

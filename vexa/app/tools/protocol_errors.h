// protocol_errors.h — the protocol's error lines, collected while a command-line tool runs the
// program's commands, so that a failure on standard error says what the program said about it.
#ifndef VEXA_APP_TOOLS_PROTOCOL_ERRORS_H
#define VEXA_APP_TOOLS_PROTOCOL_ERRORS_H

#include <cstdint>
#include <string>

/// The observer callback that keeps the error lines (set with Observer_Func_i): a line's header
/// (level and id), its text in pieces, and its end.
void ProtocolErrors_Collect(const char* level, const char* id, const char* text, int32_t length);
/// The error lines kept so far, "id: text" each, one a line.
const std::string& ProtocolErrors_Text();

#endif  // VEXA_APP_TOOLS_PROTOCOL_ERRORS_H

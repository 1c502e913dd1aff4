// reg.h — thin helpers over the registry that remember the first failing call of an operation.
//
// A root key is named by a small index n, the predefined handle 0x80000000 + n (0 classes root,
// 1 current user, 2 local machine, 3 users, ...). Every operation clears the process-wide failure
// record when it starts and records only its first failing registry call (the stage) with the
// system code that call returned, so that a caller can print one line about it with
// Reg_LastErrorText. The operations never throw and never touch the base library's error number.
#ifndef BASE_REG_H
#define BASE_REG_H

#include <cstdint>

/// Stages of the failure record: which registry call failed first.
enum : int32_t {
  REG_STAGE_NONE = 0,
  REG_STAGE_UNKNOWN = 1,
  REG_STAGE_NO_MEM = 2,
  REG_STAGE_OPEN_READ = 3,
  REG_STAGE_OPEN_ALL = 4,
  REG_STAGE_CREATE = 5,
  REG_STAGE_QUERY = 6,
  REG_STAGE_SET = 7,
  REG_STAGE_ENUM_KEY = 8,
  REG_STAGE_ENUM_VALUE = 9,
  REG_STAGE_QUERY_INFO = 10,
  REG_STAGE_DELETE_KEY = 11,
};

/// Value type codes the readers report.
enum : int32_t {
  REG_TYPE_OTHER = 0,
  REG_TYPE_STRING = 2,
  REG_TYPE_NUMBER = 4,
  REG_TYPE_BINARY = 8,
};

/// Size a Reg_LastErrorText buffer needs: 164 characters and the terminator.
inline constexpr int32_t REG_ERROR_TEXT_SIZE = 165;

/// Reads the string value `valueName` of the key `subKey` (null or empty: the root itself) into
/// buffer (size bytes). True only when the value exists and is a string (REG_SZ) that fits with
/// its terminator: the buffer then holds the text, terminated within the buffer. Otherwise the
/// buffer holds an empty string (when size is at least 1) and the result is false. Failures
/// recorded: opening the key (stage 3), querying the value (stage 6; a buffer too small gives code
/// 234). A value of another type is no failure: false, empty buffer, nothing recorded. A size
/// below 1 gives false at once.
bool Reg_ReadString(int32_t root, const char* subKey, const char* valueName, char* buffer, int32_t size);

/// Creates or opens `subKey` with full access (stage 5 on failure) and sets the value as a string
/// of the text including its terminator (stage 7 on failure). True on success.
bool Reg_WriteString(int32_t root, const char* subKey, const char* valueName, const char* text);

/// Creates or opens `subKey` with full access (stage 5 on failure) and closes it; true on success.
bool Reg_CreateKey(int32_t root, const char* subKey);

/// Opens the key as Reg_ReadString does (stage 3). With a value name, queries only the value's type
/// (stage 6 on failure) and stores its type code (REG_TYPE_*) through type; without one, stores 1
/// (the key exists). type may be null. True when the key could be opened and, with a name, the
/// value exists.
bool Reg_ReadValue(int32_t root, const char* subKey, const char* valueName, int32_t* type);

/// When a failure is recorded, writes "<stage text> win32-error=<code>" (the stage text cut to 140
/// characters; a stage above 11 is reported as stage 1) into buffer, which must hold
/// REG_ERROR_TEXT_SIZE bytes, and returns true. Otherwise the buffer holds an empty string and the
/// result is false.
bool Reg_LastErrorText(char* buffer);

#endif  // BASE_REG_H

// reg.cpp — registry helpers over the kernel part's registry store, with the failure record.
//
// The record is process-wide, as the callers print it after the operation returned; it holds the
// stage and code of the first failing call only, because later calls usually fail as a consequence.
#include "base/reg.h"

#include <atomic>
#include <cstring>

#include "base/fmt.h"
#include "platform/registry.h"
#include "reg_state.h"

namespace {

std::atomic<int32_t>& Stage() { return base_detail::Reg_State().stage; }
std::atomic<int32_t>& Code() { return base_detail::Reg_State().code; }

const char* const kStageTexts[] = {
    "",
    "unknown",
    "no mem",
    "RegOpenKeyEx(,KEY_READ,) fails",
    "RegOpenKeyEx(,KEY_ALL_ACCESS,) fails",
    "RegCreateKeyEx() fails",
    "RegQueryValueEx() fails",
    "RegSetValueEx() fails",
    "RegEnumKeyEx() fails",
    "RegEnumValue() fails",
    "RegQueryInfoKey() fails",
    "RegDeleteKey() fails",
};

void BeginOperation() { Stage().store(REG_STAGE_NONE); }

// Records the failure unless an earlier call of the operation failed already; false for chaining.
bool Fail(int32_t stage, uint32_t code) {
  if (Stage().load() == REG_STAGE_NONE) {
    Code().store(static_cast<int32_t>(code));
    Stage().store(stage);
  }
  return false;
}

PlatRegKey RootKey(int32_t root) {
  // Indices outside the predefined range give a handle the store refuses as invalid.
  return static_cast<PlatRegKey>(uint32_t{0x80000000u} + static_cast<uint32_t>(root));
}

// Opens subKey for reading, or hands out the root itself for an empty sub-key.
bool OpenForRead(int32_t root, const char* subKey, PlatRegKey* key) {
  *key = RootKey(root);
  if (subKey == nullptr || *subKey == '\0') return true;
  const uint32_t rc = Plat_RegOpenKey(*key, subKey, PlatRegAccess::Read, key);
  if (rc != 0) return Fail(REG_STAGE_OPEN_READ, rc);
  return true;
}

bool OpenForWrite(int32_t root, const char* subKey, PlatRegKey* key) {
  const uint32_t rc = Plat_RegCreateKey(RootKey(root), subKey == nullptr ? "" : subKey, key, nullptr);
  if (rc != 0) return Fail(REG_STAGE_CREATE, rc);
  return true;
}

int32_t TypeCode(uint32_t storeType) {
  switch (storeType) {
    case PLAT_REG_SZ: return REG_TYPE_STRING;
    case PLAT_REG_BINARY: return REG_TYPE_BINARY;
    case PLAT_REG_DWORD: return REG_TYPE_NUMBER;
    default: return REG_TYPE_OTHER;
  }
}

}  // namespace

bool Reg_ReadString(int32_t root, const char* subKey, const char* valueName, char* buffer, int32_t size) {
  BeginOperation();
  if (buffer == nullptr || size < 1) return false;
  buffer[0] = '\0';
  PlatRegKey key = 0;
  if (!OpenForRead(root, subKey, &key)) return false;
  uint32_t type = PLAT_REG_NONE;
  uint32_t length = static_cast<uint32_t>(size);
  const uint32_t rc = Plat_RegQueryValue(key, valueName, &type, buffer, &length);
  Plat_RegCloseKey(key);
  bool ok = false;
  if (rc != 0) {
    Fail(REG_STAGE_QUERY, rc);
  } else if (type == PLAT_REG_SZ) {
    // Stored strings need not end in a terminator; one must fit behind the text then.
    if (length == 0 || buffer[length - 1] == '\0') {
      ok = true;
    } else if (length < static_cast<uint32_t>(size)) {
      buffer[length] = '\0';
      ok = true;
    } else {
      Fail(REG_STAGE_QUERY, PLAT_ERROR_MORE_DATA);
    }
    if (length == 0) buffer[0] = '\0';
  }
  if (!ok) buffer[0] = '\0';
  return ok;
}

bool Reg_WriteString(int32_t root, const char* subKey, const char* valueName, const char* text) {
  BeginOperation();
  if (text == nullptr) text = "";
  PlatRegKey key = 0;
  if (!OpenForWrite(root, subKey, &key)) return false;
  const uint32_t rc = Plat_RegSetValue(key, valueName, PLAT_REG_SZ, text, static_cast<uint32_t>(std::strlen(text) + 1));
  Plat_RegCloseKey(key);
  if (rc != 0) return Fail(REG_STAGE_SET, rc);
  return true;
}

bool Reg_CreateKey(int32_t root, const char* subKey) {
  BeginOperation();
  PlatRegKey key = 0;
  if (!OpenForWrite(root, subKey, &key)) return false;
  Plat_RegCloseKey(key);
  return true;
}

bool Reg_ReadValue(int32_t root, const char* subKey, const char* valueName, int32_t* type) {
  BeginOperation();
  PlatRegKey key = 0;
  if (!OpenForRead(root, subKey, &key)) return false;
  bool ok = true;
  if (valueName == nullptr) {
    if (type != nullptr) *type = 1;
  } else {
    uint32_t storeType = PLAT_REG_NONE;
    const uint32_t rc = Plat_RegQueryValue(key, valueName, &storeType, nullptr, nullptr);
    if (rc != 0) {
      ok = Fail(REG_STAGE_QUERY, rc);
    } else if (type != nullptr) {
      *type = TypeCode(storeType);
    }
  }
  Plat_RegCloseKey(key);
  return ok;
}

bool Reg_LastErrorText(char* buffer) {
  int32_t stage = Stage().load();
  if (stage == REG_STAGE_NONE) {
    buffer[0] = '\0';
    return false;
  }
  if (stage < 0 || stage > REG_STAGE_DELETE_KEY) stage = REG_STAGE_UNKNOWN;
  Str_NPrintf(buffer, REG_ERROR_TEXT_SIZE, "%.140s win32-error=%d", kStageTexts[stage], Code().load());
  return true;
}

// project_layout.cpp — the file-id counter and the per-language flags of file records.
#include "project_layout.h"

#include <cstring>

#include "projectkit.h"

namespace {

// "attr/<language>/<flag>" into buffer; the language level of the original when language is null.
// Throws PROJECT_ERR_MISSING for a path that does not fit (no language id is that long).
void FlagPath(char* buffer, size_t size, const char* language, const char* flag, bool withFlag) {
  const char* level = language != nullptr ? language : RECORD_LANGUAGE_ORIGINAL;
  // The flag is counted even when withFlag is false, so a language that fits the directory path
  // also fits the flag path. "attr/nolag/publish" needs 4 + 1 + 5 + 1 + 7 + 1 = 19 bytes.
  const size_t need = std::strlen(RECORD_MEMBER_ATTR) + 1 + std::strlen(level) + 1 + std::strlen(flag) + 1;
  if (need > size) throw PROJECT_ERR_MISSING;
  std::strcpy(buffer, RECORD_MEMBER_ATTR);
  std::strcat(buffer, "/");
  std::strcat(buffer, level);
  if (withFlag) {
    std::strcat(buffer, "/");
    std::strcat(buffer, flag);
  }
}

constexpr size_t kPathSize = 256;

}  // namespace

int32_t ProjectLayout_NextId(MorunaIterator* node) {
  int32_t id = 0;
  // The counter holds the id to hand out next, so making it with 2 accounts for the 1 returned
  // here.
  if (Moruna_Read32Bit_tpsi(node, nullptr, PROJECT_MEMBER_IDCNT, &id) == 0) {
    if (Moruna_Make32Bit_tpsi(node, nullptr, PROJECT_MEMBER_IDCNT, 2) == 0) throw PROJECT_ERR_CREATE;
    return 1;
  }
  // The advanced counter is stored before the id is returned; a failed write throws, so no id goes
  // out that the next call would repeat. A stored 5 becomes 6 and 5 is returned.
  if (Moruna_Write32Bit_tpsi(node, nullptr, PROJECT_MEMBER_IDCNT, id + 1) == 0) throw PROJECT_ERR_CREATE;
  return id;
}

bool ProjectLayout_ReadFlag(MorunaIterator* record, const char* language, const char* flag) {
  char path[kPathSize];
  FlagPath(path, sizeof path, language, flag, true);
  int32_t value = 0;
  if (Moruna_Read1Bit_tpsi(record, nullptr, path, &value) == 0) return std::strcmp(flag, RECORD_FLAG_PUBLISH) == 0;
  return value != 0;
}

void ProjectLayout_WriteFlag(MorunaIterator* record, const char* language, const char* flag, bool value) {
  char path[kPathSize];
  // The path stops at the language level here, because both directories must exist before the flag
  // can be made below them, parent first.
  FlagPath(path, sizeof path, language, flag, false);
  if (Moruna_IsExists_tps(record, nullptr, RECORD_MEMBER_ATTR) == 0 &&
      Moruna_MakeDir_tps(record, nullptr, RECORD_MEMBER_ATTR) == 0) {
    throw PROJECT_ERR_CREATE;
  }
  if (Moruna_IsExists_tps(record, nullptr, path) == 0 && Moruna_MakeDir_tps(record, nullptr, path) == 0) {
    throw PROJECT_ERR_CREATE;
  }
  FlagPath(path, sizeof path, language, flag, true);
  const int32_t bit = value ? 1 : 0;
  // Writing comes first, so an existing flag is updated in place and only a failed write leads to
  // making one.
  if (Moruna_Write1Bit_tpsi(record, nullptr, path, bit) != 0) return;
  if (Moruna_Make1Bit_tpsi(record, nullptr, path, bit) == 0) throw PROJECT_ERR_CREATE;
}

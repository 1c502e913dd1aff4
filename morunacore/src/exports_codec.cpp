// exports_codec.cpp — the exports of the node-name codec.
//
// The codec's frame differs from the common one in two ways: a failure also empties the caller's
// buffer, and a success leaves the last error as it was. The codec touches no node, so it works
// whether or not the database exists.
#include <cstdint>

#include "error.h"
#include "moruna.h"
#include "name_codec.h"

using namespace database;

namespace {

template <class Op>
int32_t CodecFrame(char* buffer, int32_t size, Op&& op) {
  try {
    op();
    return 1;
  } catch (const error_type& e) {
    SetLastError(e);
  } catch (...) {
    SetPublicError(1);
  }
  if (buffer != nullptr && size >= 1) buffer[0] = '\0';
  return 0;
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_String2Name_ssi(const char* text, char* buffer, int32_t size) {
  return CodecFrame(buffer, size, [&] { String2Name(text, buffer, size); });
}

extern "C" MORUNA_API int32_t Moruna_Name2String_ssi(const char* name, char* buffer, int32_t size) {
  return CodecFrame(buffer, size, [&] { Name2String(name, buffer, size); });
}

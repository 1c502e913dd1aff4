// moruna_counted.h — exported calls that answer a length along with their work, so that a caller
// needs no size read before them (the stores' reads and appends on the page path).
#ifndef MORUNACORE_INCLUDE_MORUNA_COUNTED_H
#define MORUNACORE_INCLUDE_MORUNA_COUNTED_H

#include "moruna.h"

#ifdef __cplusplus
extern "C" {
#endif

/// As ReadString, except for a buffer too small for the text: *length then gets the text's length
/// (without the terminator), the buffer an empty text (when size > 0), and the call succeeds. On
/// success with the text read, *length is its length too; on failure it is 0.
MORUNA_API int32_t Moruna_ReadText_tpssii(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer,
                                          int32_t size, int32_t* length);
/// InsertInt at the end of the intvec as it is stored now; *size gets its length in ints after the
/// insert (0 on failure), so a caller knows what others appended meanwhile without asking first.
MORUNA_API int32_t Moruna_AppendInt_tpssii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                           const int32_t* data, int32_t count, int32_t* size);

#ifdef __cplusplus
}
#endif

#endif  // MORUNACORE_INCLUDE_MORUNA_COUNTED_H

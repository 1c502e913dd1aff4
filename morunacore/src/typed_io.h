// typed_io.h — the database's typed reads and writes of one node's value.
//
// These are the operations behind the exported value functions: a member's name, a value's size,
// and a value read or written as int, 1-bit flag, float, string, bin, a link's target text, or as
// any type the caller names. Each finds the node at an address (iterator, path, member name),
// builds one value request and sends it; the node's kind (or a plug-in's driver) answers, converts
// or refuses. Links are followed by the request, except by ReadName and ReadLink, which read the
// addressed member itself. Failures are thrown as error_type; nothing here creates a node.
#ifndef MORUNACORE_SRC_TYPED_IO_H
#define MORUNACORE_SRC_TYPED_IO_H

#include <cstdint>

#include "name.h"

namespace database {

class database_type;
class iterator_type;
class path_type;

// Every operation takes the database and the address (t, p, s): when t is given, p is null and s
// is null or empty, t itself is used (neither copied nor moved); otherwise the address is resolved
// from t (null: the root), reads through Lookup, writes through LookupForWrite (so a write through a
// handle whose notifications are suppressed stays quiet). An address that names no node raises
// internal error 4. Buffer sizes count bytes; a buffer that cannot take the whole value raises 15
// and nothing is truncated. A buffer pointer that is null counts as a buffer of size 0.

/// Copies the name of the member the address stands on, with its terminator, into buffer. The
/// link itself is named, never followed. Internal error 4 when the address designates a dir
/// rather than a member (the root, an iterator at the end of its dir); 15 when size is less than
/// the name's length plus one (the buffer is not touched).
void ReadName(database_type& db, iterator_type* t, const path_type* p, const char* s, char* buffer, intptr_t size);
/// The size the node reports (a text's length, 4 for an int, 8 for a float, a vector's element
/// count, a driver's payload size); 13 for kinds without a value.
int32_t ReadSize(database_type& db, iterator_type* t, const path_type* p, const char* s);
/// The value read as "int".
int32_t Read32Bit(database_type& db, iterator_type* t, const path_type* p, const char* s);
/// The value read as "int", reduced to whether it is not 0.
bool Read1Bit(database_type& db, iterator_type* t, const path_type* p, const char* s);
/// The value read as "float".
double ReadFloat(database_type& db, iterator_type* t, const path_type* p, const char* s);
/// The value read as "string": the text with its terminator in buffer.
void ReadString(database_type& db, iterator_type* t, const path_type* p, const char* s, char* buffer,
                intptr_t size);
/// The value read as "bin": its bytes at the start of buffer, the rest untouched.
void ReadBin(database_type& db, iterator_type* t, const path_type* p, const char* s, void* buffer, intptr_t size);
/// The addressed node itself read as "string", without following a link: a link gives its target's
/// path text, any other node the same text as ReadString.
void ReadLink(database_type& db, iterator_type* t, const path_type* p, const char* s, char* buffer, intptr_t size);
/// A value request of code 0 with the caller's type: y's name when y is given, else typeName
/// interned in the database's name table (internal error 18 when both are missing). Buffer and
/// size are carried unchanged; what lands in the buffer is the answering kind's or driver's
/// business (a kind that answers in the request's own words leaves the buffer untouched).
void Read(database_type& db, iterator_type* t, const path_type* p, const char* s, type_object y, const char* typeName,
          void* buffer, intptr_t size);
/// Writes value as "int".
void Write32Bit(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t value);
/// Writes value as "int", unchanged: a flag is an int node, and only reading reduces it to 0 or 1.
void Write1Bit(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t value);
/// Writes value as "float".
void WriteFloat(database_type& db, iterator_type* t, const path_type* p, const char* s, double value);
/// Writes text as "string"; size is handed on unchanged (the built-in kinds take the text up to
/// its terminator, a null text as the empty text; only a driver sees it).
void WriteString(database_type& db, iterator_type* t, const path_type* p, const char* s, const char* text,
                 intptr_t size);
/// Writes length bytes of data as "bin" (length zeros when data is null); internal error 18 for a
/// negative length.
void WriteBin(database_type& db, iterator_type* t, const path_type* p, const char* s, const void* data,
              intptr_t length);
/// The write counterpart of Read, with notification.
void Write(database_type& db, iterator_type* t, const path_type* p, const char* s, type_object y,
           const char* typeName, void* buffer, intptr_t size);

}  // namespace database

#endif  // MORUNACORE_SRC_TYPED_IO_H

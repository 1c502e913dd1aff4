// vector_edit.h — the database's in-place edits of bin and intvec values.
//
// Six operations on a byte vector ("bin") and six on an integer vector ("intvec"): copy a range
// out, insert, overwrite or remove a range, set the length, and search a pattern. Each finds the
// node at an address (iterator, path, member name), builds one range request and sends it through
// a node reference, so a link is followed to its final target; the vector kind carries it out.
// Nothing here creates a node. Failures are thrown as error_type.
#ifndef MORUNACORE_SRC_VECTOR_EDIT_H
#define MORUNACORE_SRC_VECTOR_EDIT_H

#include <cstdint>

namespace database {

class database_type;
class iterator_type;
class path_type;

// Address rule: when t is given, p is null and s is null or empty, t itself is used. Otherwise the
// address is resolved from t (null: the root): Checkout and Find through Lookup, the changing
// operations through LookupForWrite (a handle whose notifications are suppressed stays quiet).
// An address that names no node, or a link chain that ends nowhere, raises internal error 4.
//
// Ranges (Checkout, Insert, Overwrite, Remove), with len the vector's length in elements: a
// negative offset counts from the end (-1 is len), then a negative count reaches to the end (-1 is
// everything from offset on); a count of 0 succeeds without change. A range outside the vector
// raises internal error 21 and changes nothing. A request of the other vector kind raises 2 (read)
// or 3 (change); a kind without range requests (a dir, a string, ...) raises 13.

/// Copies count bytes from offset into buffer. 21 unless the range lies inside the vector; a null
/// buffer with a count above 0 raises 18.
void CheckoutBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                 uint8_t* buffer, int32_t count);
/// Inserts count bytes from data (zeros when data is null) before offset; offset len appends.
/// 21 when offset lies beyond len.
void InsertBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               const uint8_t* data, int32_t count);
/// Writes count bytes from data (zeros when data is null) from offset on, growing the vector when
/// the range passes its end. 21 when offset lies beyond len.
void OverwriteBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                  const uint8_t* data, int32_t count);
/// Removes count bytes from offset on; removing all releases the storage. 21 unless the range lies
/// inside the vector.
void RemoveBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               int32_t count);
/// Sets the length to n elements of the node's own kind (the request names no kind, so an intvec
/// is resized in integers); new elements are 0, n = 0 releases the storage. 21 for n below 0 or
/// above 4194304.
void ResizeBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t n);
/// The first of count candidate offsets start, start + step, ... at which the patternLength bytes
/// of pattern match, or -1. A negative count asks for as many candidates as fit. 21 for a step
/// below 1, a pattern length below 1, a negative start or count, or a last candidate beyond len;
/// a null pattern raises 18.
int32_t FindBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t start,
                int32_t count, int32_t step, const uint8_t* pattern, int32_t patternLength);

/// The intvec forms: the same rules, counted in 32-bit elements.
void CheckoutInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                 int32_t* buffer, int32_t count);
void InsertInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               const int32_t* data, int32_t count);
void OverwriteInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                  const int32_t* data, int32_t count);
void RemoveInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               int32_t count);
/// The same request as ResizeBin: a bin is resized in bytes.
void ResizeInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t n);
int32_t FindInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t start,
                int32_t count, int32_t step, const int32_t* pattern, int32_t patternLength);

}  // namespace database

#endif  // MORUNACORE_SRC_VECTOR_EDIT_H

// vector_edit.cpp — in-place edits of bin and intvec values: find the node, send one range request.
//
// The range rules live with the vector kinds, which answer the requests; link following lives in
// the request operations. What is left here is the address: reads take the address's iterator,
// changes the changing lookup, so a handle that suppresses notifications keeps them suppressed.
#include "vector_edit.h"

#include "lookup.h"
#include "request.h"

namespace database {

namespace {

// Each vector edit runs in two steps: the address is resolved to an iterator, then that iterator
// and the caller's arguments go to one static request operation. The last argument of
// AddressIterator selects the lookup, false here for operations that only read and true in
// ForChange for those that alter the value. The address_iterator is held in a local so that the
// pointer from get() stays usable until the request returns. Offsets, counts and pointers pass
// through unchecked, and exceptions go on to the caller.
address_iterator ForRead(database_type& db, iterator_type* t, const path_type* p, const char* s) {
  return AddressIterator(db, t, p, s, false);
}

address_iterator ForChange(database_type& db, iterator_type* t, const path_type* p, const char* s) {
  return AddressIterator(db, t, p, s, true);
}

}  // namespace

// The buffer's size is not passed, so it must hold the whole range: with count -1 the caller has
// to know the length beforehand.
void CheckoutBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                 uint8_t* buffer, int32_t count) {
  address_iterator it = ForRead(db, t, p, s);
  request_type::CheckoutBin(it.get(), offset, buffer, count);
}

void InsertBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               const uint8_t* data, int32_t count) {
  // Offset -1 stands for the length, so it appends: on 5 bytes it inserts at 5.
  address_iterator it = ForChange(db, t, p, s);
  request_type::InsertBin(it.get(), offset, data, count);
}

void OverwriteBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                  const uint8_t* data, int32_t count) {
  // Writing 4 bytes at offset 8 of a 10-byte vector leaves it 12 bytes long.
  address_iterator it = ForChange(db, t, p, s);
  request_type::OverwriteBin(it.get(), offset, data, count);
}

void RemoveBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               int32_t count) {
  address_iterator it = ForChange(db, t, p, s);
  request_type::RemoveBin(it.get(), offset, count);
}

void ResizeBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t n) {
  address_iterator it = ForChange(db, t, p, s);
  request_type::ResizeBin(it.get(), n);
}

int32_t FindBin(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t start,
                int32_t count, int32_t step, const uint8_t* pattern, int32_t patternLength) {
  // With a negative count, start 0, step 4 and a 2-byte pattern in 10 bytes, the candidates are 0,
  // 4 and 8.
  address_iterator it = ForRead(db, t, p, s);
  return request_type::FindBin(it.get(), start, count, step, pattern, patternLength);
}

void CheckoutInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                 int32_t* buffer, int32_t count) {
  // Count is in elements, so a count of 3 needs 12 bytes of buffer.
  address_iterator it = ForRead(db, t, p, s);
  request_type::CheckoutInt(it.get(), offset, buffer, count);
}

void InsertInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               const int32_t* data, int32_t count) {
  address_iterator it = ForChange(db, t, p, s);
  request_type::InsertInt(it.get(), offset, data, count);
}

void OverwriteInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
                  const int32_t* data, int32_t count) {
  address_iterator it = ForChange(db, t, p, s);
  request_type::OverwriteInt(it.get(), offset, data, count);
}

void RemoveInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t offset,
               int32_t count) {
  // Offset -2 with count -1 removes just the last element, since -1 already means the end.
  address_iterator it = ForChange(db, t, p, s);
  request_type::RemoveInt(it.get(), offset, count);
}

void ResizeInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t n) {
  address_iterator it = ForChange(db, t, p, s);
  request_type::ResizeInt(it.get(), n);
}

int32_t FindInt(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t start,
                int32_t count, int32_t step, const int32_t* pattern, int32_t patternLength) {
  // The result is an element index, not a byte offset; no match gives -1 rather than an exception.
  address_iterator it = ForRead(db, t, p, s);
  return request_type::FindInt(it.get(), start, count, step, pattern, patternLength);
}

}  // namespace database

// typed_io.cpp — typed reads and writes: find the node, send one value request, pass errors on.
//
// The address rule and the lookups are lookup.h's; link following and the conversions belong to
// the value requests and the kinds. What is left here is choosing the request, checking the few
// arguments a kind could not check itself, and the member name, which no request carries.
#include "typed_io.h"

#include <cstring>

#include "database_object.h"
#include "error.h"
#include "iterator.h"
#include "lookup.h"
#include "request.h"

namespace database {

namespace {

// A null buffer can hold nothing, and a negative size must never reach a kind as a huge unsigned
// one: both count as an empty buffer, so any value fails as too large instead of being written
// through a bad pointer.
intptr_t UsableSize(const void* buffer, intptr_t size) { return buffer == nullptr || size < 0 ? 0 : size; }

// The request type of a typed read or write: y's name, else typeName interned for this call.
counted_name RequestType(database_type& db, type_object y, const char* typeName) {
  if (y != nullptr) {
    if (*y == nullptr) Throw(error_type::kBadArgument);
    return counted_name(*y);
  }
  if (typeName == nullptr) Throw(error_type::kBadArgument);
  return counted_name(name_type::FromEntry(db.names().Intern(typeName)));
}

}  // namespace

void ReadName(database_type& db, iterator_type* t, const path_type* p, const char* s, char* buffer, intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  const name_type* name = it->Name();
  // An iterator at the end of its dir designates the dir, which has no member name to give.
  if (name == nullptr) Throw(error_type::kNoNode);
  const char* text = name->Text();
  size_t length = std::strlen(text);
  if (static_cast<size_t>(UsableSize(buffer, size)) < length + 1) Throw(error_type::kBufferTooSmall);
  std::memcpy(buffer, text, length + 1);
}

int32_t ReadSize(database_type& db, iterator_type* t, const path_type* p, const char* s) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  return request_type::ReadSize(it.get());
}

int32_t Read32Bit(database_type& db, iterator_type* t, const path_type* p, const char* s) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  return request_type::ReadInt(it.get());
}

bool Read1Bit(database_type& db, iterator_type* t, const path_type* p, const char* s) {
  return Read32Bit(db, t, p, s) != 0;
}

double ReadFloat(database_type& db, iterator_type* t, const path_type* p, const char* s) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  return request_type::ReadFloat(it.get());
}

void ReadString(database_type& db, iterator_type* t, const path_type* p, const char* s, char* buffer,
                intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  request_type::ReadString(it.get(), buffer, UsableSize(buffer, size));
}

void ReadBin(database_type& db, iterator_type* t, const path_type* p, const char* s, void* buffer, intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  request_type::ReadBin(it.get(), buffer, UsableSize(buffer, size));
}

void ReadLink(database_type& db, iterator_type* t, const path_type* p, const char* s, char* buffer, intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  request_type::ReadLinkText(it.get(), buffer, UsableSize(buffer, size));
}

void Read(database_type& db, iterator_type* t, const path_type* p, const char* s, type_object y, const char* typeName,
          void* buffer, intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, false);
  counted_name type = RequestType(db, y, typeName);
  request_type::Read(it.get(), type.get(), buffer, size);
}

void Write32Bit(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t value) {
  address_iterator it = AddressIterator(db, t, p, s, true);
  request_type::WriteInt(it.get(), value);
}

void Write1Bit(database_type& db, iterator_type* t, const path_type* p, const char* s, int32_t value) {
  Write32Bit(db, t, p, s, value);
}

void WriteFloat(database_type& db, iterator_type* t, const path_type* p, const char* s, double value) {
  address_iterator it = AddressIterator(db, t, p, s, true);
  request_type::WriteFloat(it.get(), value);
}

void WriteString(database_type& db, iterator_type* t, const path_type* p, const char* s, const char* text,
                 intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, true);
  request_type::WriteString(it.get(), text, size);
}

void WriteBin(database_type& db, iterator_type* t, const path_type* p, const char* s, const void* data,
              intptr_t length) {
  address_iterator it = AddressIterator(db, t, p, s, true);
  // A negative length would reach the kind as a huge count.
  if (length < 0) Throw(error_type::kBadArgument);
  request_type::WriteBin(it.get(), data, length);
}

void Write(database_type& db, iterator_type* t, const path_type* p, const char* s, type_object y,
           const char* typeName, void* buffer, intptr_t size) {
  address_iterator it = AddressIterator(db, t, p, s, true);
  counted_name type = RequestType(db, y, typeName);
  request_type::Write(it.get(), type.get(), buffer, size);
}

}  // namespace database

// kind_vector.cpp — the bin and intvec kinds and their range requests.
//
// A change that needs more room builds the grown array beside the old one before it lets the old
// one go, so a request that fails (out of memory included) leaves the node as it was. Arithmetic on
// offsets and counts is done in 64 bits: the words come from callers and may hold any 32-bit value.
// The elements themselves live in element_array.cpp (bytes) and packed_int_array.cpp (integers).
#include "kind_vector.h"

#include <algorithm>
#include <cstring>

#include "change_count.h"
#include "error.h"
#include "kind_driver.h"
#include "kind_state.h"
#include "request.h"
#include "tree_record.h"
#include "value_request.h"
#include "vector_room.h"

namespace database {

namespace {

kind_words& BinWords() { return Kinds().binKind; }
kind_words& IntvecWords() { return Kinds().intvecKind; }

// A range after normalisation; empty means the request succeeds without change.
struct vector_range {
  int64_t offset;
  int64_t count;
  bool empty;
};

// Negative offsets count from the end (-1 is the end position), negative counts reach to the end;
// a count of 0 succeeds whatever the offset. withinVector: the range must lie inside the vector
// (check out, remove); otherwise only its start must (insert, overwrite).
vector_range NormaliseRange(int64_t n, int64_t offset, int64_t count, bool withinVector) {
  if (offset < 0) offset = offset + n + 1;
  if (count < 0) count = n - offset + count + 1;
  if (count == 0) return vector_range{offset, 0, true};
  if (count < 0 || offset < 0) Throw(error_type::kRangeOutside);
  if (withinVector ? offset + count > n : offset > n) Throw(error_type::kRangeOutside);
  return vector_range{offset, count, false};
}

// The new count of a vector growing to total elements: internal error 21 beyond what a count holds.
uint32_t CheckedCount(int64_t total) {
  if (total < 0 || total > vector_room::kMaxElements) Throw(error_type::kRangeOutside);
  return static_cast<uint32_t>(total);
}

template <class V>
vector_range RangeOf(const request_type& request, const V& v, bool withinVector) {
  return NormaliseRange(v.count(), WordInt(request.args->a), WordInt(request.args->c), withinVector);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// vector_kind

template <class T>
vector_kind<T>::vector_kind(const T* data, uint32_t count) {
  if (count == 0) return;
  elements_.Insert(0, data, count);
}

template <class T>
void vector_kind<T>::Read(request_type& request) {
  switch (request.code()) {
    case kRequestSize:
      request.args->a = static_cast<intptr_t>(elements_.count());
      return;
    case kRequestValue:
      ReadValue(request);
      return;
    case kRequestCheckout:
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotServed);
      CheckoutRange(WordInt(request.args->a), request.PointerB<T>(), WordInt(request.args->c));
      return;
    case kRequestFind: {
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotServed);
      request.args->f = -1;
      const int64_t n = elements_.count();
      const int64_t start = WordInt(request.args->a);
      const int64_t length = WordInt(request.args->c);
      int64_t positions = WordInt(request.args->d);
      const int64_t step = WordInt(request.args->e);
      if (step <= 0) Throw(error_type::kRangeOutside);
      if (positions < 0) {
        positions = (n - start + step - 1) / step;
        if (length > step) --positions;
      }
      if (length <= 0 || start < 0 || positions < 0 || start + (positions - 1) * step > n) {
        Throw(error_type::kRangeOutside);
      }
      const T* pattern = request.PointerB<const T>();
      if (pattern == nullptr) Throw(error_type::kBadArgument);
      request.args->f =
          static_cast<intptr_t>(elements_.Find(start, positions, step, pattern, static_cast<uint32_t>(length)));
      return;
    }
    case kRequestInsert:
    case kRequestOverwrite:
    case kRequestRemove:
      break;
  }
  Throw(error_type::kNotSupported);
}

template <class T>
void vector_kind<T>::Write(request_type& request) {
  switch (request.code()) {
    case kRequestValue:
      WriteValue(request);
      NoteTreeChange();
      return;
    case kRequestSize: {
      int32_t n = WordInt(request.args->a);
      if (n < 0 || n > kMaxResizeElements) Throw(error_type::kRangeOutside);
      elements_.Resize(static_cast<uint32_t>(n));
      NoteTreeChange();
      return;
    }
    case kRequestInsert:
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotAccepted);
      InsertRange(WordInt(request.args->a), request.PointerB<const T>(), WordInt(request.args->c));
      return;
    case kRequestOverwrite:
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotAccepted);
      OverwriteRange(WordInt(request.args->a), request.PointerB<const T>(), WordInt(request.args->c));
      return;
    case kRequestRemove: {
      if (!RequestIs(request, Type())) Throw(error_type::kTypeNotAccepted);
      vector_range r = RangeOf(request, elements_, true);
      if (r.empty) return;
      // Removing everything leaves no storage behind, as a vector that was never filled.
      elements_.Erase(static_cast<uint32_t>(r.offset), static_cast<uint32_t>(r.count));
      NoteTreeChange();
      return;
    }
    case kRequestCheckout:
    case kRequestFind:
      break;
  }
  Throw(error_type::kNotSupported);
}

template <class T>
void vector_kind<T>::CheckoutRange(int32_t offset, T* buffer, int32_t count) const {
  const vector_range r = NormaliseRange(elements_.count(), offset, count, true);
  if (r.empty) return;
  if (buffer == nullptr) Throw(error_type::kBadArgument);
  elements_.CopyOut(static_cast<uint32_t>(r.offset), static_cast<uint32_t>(r.count), buffer);
}

template <class T>
void vector_kind<T>::InsertRange(int32_t offset, const T* data, int32_t count) {
  const vector_range r = NormaliseRange(elements_.count(), offset, count, false);
  if (r.empty) return;
  CheckedCount(elements_.count() + r.count);
  // Here rather than in Write: the exports that hold the node call this directly. Counted before
  // the insert, so that the insert stays the last call (a failed one leaves a count and no change).
  NoteTreeChange();
  elements_.Insert(static_cast<uint32_t>(r.offset), data, static_cast<uint32_t>(r.count));
}

template <class T>
void vector_kind<T>::OverwriteRange(int32_t offset, const T* data, int32_t count) {
  const vector_range r = NormaliseRange(elements_.count(), offset, count, false);
  if (r.empty) return;
  CheckedCount(r.offset + r.count);
  const T zero{};
  NoteTreeChange();
  elements_.Overwrite(static_cast<uint32_t>(r.offset), data, &zero, static_cast<uint32_t>(r.count));
}

template <class T>
void vector_kind<T>::Save(tree_writer& writer) {
  if constexpr (sizeof(T) == 1) {
    WriteByteVector(elements_, writer.out());
  } else {
    std::vector<int32_t>& values = writer.out().IntScratch();
    const uint32_t count = elements_.count();
    values.resize(count);
    if (count != 0) elements_.CopyOut(0, count, values.data());
    writer.out().WriteInts(values.data(), count);
  }
}

template <class T>
void vector_kind<T>::Load(tree_reader& reader) {
  if constexpr (sizeof(T) == 1) {
    ReadByteVector(elements_, reader.in());
  } else {
    elements_.Clear();
    std::vector<int32_t>& values = reader.IntScratch();
    reader.in().ReadInts(values);
    if (values.empty()) return;
    elements_.Reserve(static_cast<uint32_t>(values.size()));
    elements_.Insert(0, values.data(), static_cast<uint32_t>(values.size()));
  }
}

template <class T>
void vector_kind<T>::ReadValue(request_type&) {
  Throw(error_type::kNotSupported);
}

template <class T>
void vector_kind<T>::WriteValue(request_type&) {
  Throw(error_type::kNotSupported);
}

template class vector_kind<uint8_t>;
template class vector_kind<int32_t>;

// ---------------------------------------------------------------------------------------------
// bin_kind

node_kind* bin_kind::Clone() const { return NewNode<bin_kind>(elements_.data(), elements_.count()); }

void bin_kind::ReadValue(request_type& request) {
  if (!RequestIs(request, TypeObject())) Throw(error_type::kTypeNotServed);
  uint32_t count = elements_.count();
  auto* buffer = request.PointerA<uint8_t>();
  intptr_t size = buffer != nullptr ? request.args->b : 0;
  if (static_cast<int64_t>(count) > static_cast<int64_t>(size)) Throw(error_type::kBufferTooSmall);
  if (count != 0) std::memcpy(buffer, elements_.data(), count);
}

void bin_kind::WriteValue(request_type& request) {
  if (!RequestIs(request, TypeObject())) Throw(error_type::kTypeNotAccepted);
  uint32_t count = CheckedCount(static_cast<int64_t>(request.args->b));
  // Built beside the old bytes, so a failure keeps them.
  bin_kind fresh(request.PointerA<const uint8_t>(), count);
  elements_.Swap(fresh.elements_);
}

node_kind* bin_kind::Create() { return NewNode<bin_kind>(); }

bin_kind* bin_kind::Make(const void* data, uint32_t count) {
  return NewNode<bin_kind>(static_cast<const uint8_t*>(data), count);
}

type_object bin_kind::TypeObject() { return BinWords().type; }

void bin_kind::Register(database_type& db) { RegisterFunctionKind(db, "bin", Create, BinWords()); }

void RegisterBinKind(database_type& db) { bin_kind::Register(db); }

// ---------------------------------------------------------------------------------------------
// intvec_kind

node_kind* intvec_kind::Clone() const { return NewNode<intvec_kind>(elements_); }

node_kind* intvec_kind::Create() { return NewNode<intvec_kind>(); }

intvec_kind* intvec_kind::Make(const int32_t* data, uint32_t count) { return NewNode<intvec_kind>(data, count); }

type_object intvec_kind::TypeObject() { return IntvecWords().type; }

void intvec_kind::Register(database_type& db) { RegisterFunctionKind(db, "intvec", Create, IntvecWords()); }

void RegisterIntVecKind(database_type& db) { intvec_kind::Register(db); }

}  // namespace database

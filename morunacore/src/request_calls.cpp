// request_calls.cpp — the request operations (request_type's static calls): each builds one
// request, sends it to the node at an iterator and reads the answer.
//
// Each operation builds one request on the stack, reaches the node through a node reference (so
// links are followed to their final target, except for the two link operations) and hands the
// request to the working iterator. The request holds one reference on its type name for its whole
// life; the reference and the node reference are released on every way out.
#include "iterator.h"
#include "kind_float.h"
#include "kind_int.h"
#include "kind_link.h"
#include "kind_string.h"
#include "kind_vector.h"
#include "node_ref.h"
#include "path.h"
#include "request.h"
#include "value_request.h"

namespace database {

namespace {

// One request on the stack: the header holds one reference on the type for the request's life.
class stacked_request {
 public:
  // Reads the name behind a type object once, at construction; a null type object gives a request
  // without a type. With two pointer overloads a bare nullptr would be ambiguous, so callers that
  // want no type cast it to name_type*.
  stacked_request(int32_t code, type_object type) : stacked_request(code, type != nullptr ? *type : nullptr) {}
  // Value-initialising args_ clears all six words, so a word the operation does not set reaches
  // the node as 0 and not as stack garbage. request_ keeps the addresses of its two sibling
  // members, which ties it to this object's place in memory.
  stacked_request(int32_t code, name_type* type) : args_{}, header_{code, type}, request_(&header_, &args_) {
    if (type != nullptr) type->AddRef();
  }
  // A copy's request_ would still point at the original's header and words, and the type
  // reference, counted once, would be released twice.
  stacked_request(const stacked_request&) = delete;
  stacked_request& operator=(const stacked_request&) = delete;
  // Also runs when a read or write throws, which keeps the reference count balanced on failure.
  ~stacked_request() {
    if (header_.type != nullptr) header_.type->Release();
  }
  request_args& args() { return args_; }
  request_type& get() { return request_; }

 private:
  request_args args_;
  request_header header_;
  request_type request_;
};

// The word loses both the pointee type and its constness, so whether the memory is read or filled
// depends only on the request it travels in.
intptr_t Word(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Sends the request to the node at it, links followed: Read, or Write with notify set. Inlined
// into each request operation: these few steps are all that most calls of the exports cost.
[[gnu::always_inline]] inline void SendRead(iterator_type* it, stacked_request& request) {
  // The reference must outlive the call below, since the iterator it hands out is used there. The
  // answer comes back in the request's own words, so callers look at them only after this returns.
  node_ref ref(it);
  if (ref.current() == nullptr) node_ref::Fail();
  ref.current()->Read(request.get());
}

[[gnu::always_inline]] inline void SendWrite(iterator_type* it, stacked_request& request) {
  node_ref ref(it);
  if (ref.current() == nullptr) node_ref::Fail();
  ref.current()->Write(request.get(), true);
}

// Shared by insert, overwrite and remove, which differ only in the code. Word A is the position, B
// the data and C the length, unlike a plain value request, where A is the buffer and B its size.
[[gnu::always_inline]] inline void SendRange(iterator_type* it, int32_t code, type_object type, int32_t position, const void* data,
               int32_t length) {
  stacked_request r(code, type);
  r.args().a = position;
  r.args().b = Word(data);
  r.args().c = length;
  SendWrite(it, r);
}

// Same word layout as SendRange, but sent as a read: B is a buffer for the node to fill, and no
// notify flag is involved.
[[gnu::always_inline]] inline void SendCheckout(iterator_type* it, type_object type, int32_t position, void* buffer, int32_t length) {
  stacked_request r(kRequestCheckout, type);
  r.args().a = position;
  r.args().b = Word(buffer);
  r.args().c = length;
  SendRead(it, r);
}

// The words do not follow the parameter order: the pattern and its length take B and C, as data
// does in the range requests, which moves count and stride to D and E.
int32_t SendFind(iterator_type* it, type_object type, int32_t start, int32_t count, int32_t stride,
                 const void* pattern, int32_t patternLength) {
  stacked_request r(kRequestFind, type);
  r.args().a = start;
  r.args().b = Word(pattern);
  r.args().c = patternLength;
  r.args().d = count;
  r.args().e = stride;
  // Preset so that a node which leaves F untouched yields -1, which a position counted from 0
  // cannot be mistaken for.
  r.args().f = -1;
  SendRead(it, r);
  return static_cast<int32_t>(r.args().f);
}

// The request names no type, so it does not say what n counts; ResizeBin and ResizeInt therefore
// send exactly the same thing.
void SendResize(iterator_type* it, int32_t n) {
  stacked_request r(kRequestSize, static_cast<name_type*>(nullptr));
  r.args().a = n;
  SendWrite(it, r);
}

}  // namespace

int32_t request_type::ReadInt(iterator_type* it) {
  stacked_request r(kRequestValue, int_kind::TypeObject());
  SendRead(it, r);
  return static_cast<int32_t>(r.args().a);
}

void request_type::WriteInt(iterator_type* it, int32_t value) {
  stacked_request r(kRequestValue, int_kind::TypeObject());
  // Widening to the pointer-sized word keeps the sign, so -1 fills the word with ones and the cast
  // in ReadInt gives -1 back.
  r.args().a = value;
  SendWrite(it, r);
}

double request_type::ReadFloat(iterator_type* it) {
  stacked_request r(kRequestValue, float_kind::TypeObject());
  SendRead(it, r);
  // The answer is taken from word B, where doubles travel, and not from A as for an int.
  return r.get().Float();
}

void request_type::WriteFloat(iterator_type* it, double value) {
  stacked_request r(kRequestValue, float_kind::TypeObject());
  // Copies the bit pattern and does not convert: 1.0 goes out as 0x3FF0000000000000, not as the
  // integer 1.
  r.get().SetFloat(value);
  SendWrite(it, r);
}

void request_type::ReadString(iterator_type* it, char* buffer, intptr_t size) {
  stacked_request r(kRequestValue, string_kind::TypeObject());
  r.args().a = Word(buffer);
  // Size is the whole room of the buffer with the terminator counted, as ReadText shows by passing
  // n + 1.
  r.args().b = size;
  SendRead(it, r);
}

void request_type::WriteString(iterator_type* it, const char* text, intptr_t size) {
  stacked_request r(kRequestValue, string_kind::TypeObject());
  r.args().a = Word(text);
  r.args().b = size;
  SendWrite(it, r);
}

void request_type::ReadBin(iterator_type* it, void* buffer, intptr_t size) {
  stacked_request r(kRequestValue, bin_kind::TypeObject());
  r.args().a = Word(buffer);
  r.args().b = size;
  SendRead(it, r);
}

void request_type::WriteBin(iterator_type* it, const void* data, intptr_t length) {
  stacked_request r(kRequestValue, bin_kind::TypeObject());
  r.args().a = Word(data);
  r.args().b = length;
  SendWrite(it, r);
}

// The caller picks the type here. A null type is allowed and sends an untyped request; otherwise
// the request takes its own reference and leaves the caller's alone.
void request_type::Read(iterator_type* it, name_type* type, void* buffer, intptr_t size) {
  stacked_request r(kRequestValue, type);
  r.args().a = Word(buffer);
  r.args().b = size;
  SendRead(it, r);
}

void request_type::Write(iterator_type* it, name_type* type, const void* buffer, intptr_t size) {
  stacked_request r(kRequestValue, type);
  r.args().a = Word(buffer);
  r.args().b = size;
  SendWrite(it, r);
}

int32_t request_type::ReadSize(iterator_type* it) {
  stacked_request r(kRequestSize, static_cast<name_type*>(nullptr));
  SendRead(it, r);
  return static_cast<int32_t>(r.args().a);
}

void request_type::ResizeBin(iterator_type* it, int32_t n) { SendResize(it, n); }

void request_type::ResizeInt(iterator_type* it, int32_t n) { SendResize(it, n); }

void request_type::InsertBin(iterator_type* it, int32_t position, const void* data, int32_t length) {
  SendRange(it, kRequestInsert, bin_kind::TypeObject(), position, data, length);
}

void request_type::InsertInt(iterator_type* it, int32_t position, const int32_t* data, int32_t length) {
  SendRange(it, kRequestInsert, intvec_kind::TypeObject(), position, data, length);
}

void request_type::OverwriteBin(iterator_type* it, int32_t position, const void* data, int32_t length) {
  SendRange(it, kRequestOverwrite, bin_kind::TypeObject(), position, data, length);
}

void request_type::OverwriteInt(iterator_type* it, int32_t position, const int32_t* data, int32_t length) {
  SendRange(it, kRequestOverwrite, intvec_kind::TypeObject(), position, data, length);
}

void request_type::RemoveBin(iterator_type* it, int32_t position, int32_t length) {
  // A removal carries no data, so word B goes out as 0 and only position and length matter.
  SendRange(it, kRequestRemove, bin_kind::TypeObject(), position, nullptr, length);
}

void request_type::RemoveInt(iterator_type* it, int32_t position, int32_t length) {
  SendRange(it, kRequestRemove, intvec_kind::TypeObject(), position, nullptr, length);
}

void request_type::CheckoutBin(iterator_type* it, int32_t position, void* buffer, int32_t length) {
  SendCheckout(it, bin_kind::TypeObject(), position, buffer, length);
}

void request_type::CheckoutInt(iterator_type* it, int32_t position, int32_t* buffer, int32_t length) {
  SendCheckout(it, intvec_kind::TypeObject(), position, buffer, length);
}

int32_t request_type::FindBin(iterator_type* it, int32_t start, int32_t count, int32_t stride, const void* pattern,
                              int32_t patternLength) {
  return SendFind(it, bin_kind::TypeObject(), start, count, stride, pattern, patternLength);
}

int32_t request_type::FindInt(iterator_type* it, int32_t start, int32_t count, int32_t stride,
                              const int32_t* pattern, int32_t patternLength) {
  return SendFind(it, intvec_kind::TypeObject(), start, count, stride, pattern, patternLength);
}

PString request_type::ReadText(iterator_type* it) {
  // One node reference serves both requests, so the size and the text come from the same node and
  // links are followed once.
  node_ref ref(it);
  if (ref.current() == nullptr) node_ref::Fail();
  stacked_request size(kRequestSize, static_cast<name_type*>(nullptr));
  ref.current()->Read(size.get());
  // Kept at full word width, unlike in ReadSize, so the range check below sees the size before any
  // narrowing.
  intptr_t n = size.args().a;
  // A size answer the text cannot have (a plug-in's) is taken as 0: the read then fails with 15
  // unless the value really is empty.
  if (n < 0 || n > INT32_MAX - 1) n = 0;
  PString work(PStringCapacity{static_cast<uint32_t>(n)});
  stacked_request value(kRequestValue, string_kind::TypeObject());
  value.args().a = Word(work.text());
  // One more than the text length, for the terminator: "abc" answers size 3, work gets capacity 3
  // and the read is offered 4. The upper bound on n keeps this sum within 32 bits.
  value.args().b = n + 1;
  ref.current()->Read(value.get());
  // Built from the terminated text and not from work itself, so its length follows what the read
  // really wrote.
  return PString(work.text());
}

void request_type::ReadLinkText(iterator_type* it, char* buffer, intptr_t size) {
  // Without a node reference the iterator is dereferenced directly below, so null has to be turned
  // into the usual failure here.
  if (it == nullptr) node_ref::Fail();
  stacked_request r(kRequestValue, string_kind::TypeObject());
  r.args().a = Word(buffer);
  r.args().b = size;
  it->Read(r.get());
}

path_type* request_type::ReadLinkPath(iterator_type* it) {
  if (it == nullptr) node_ref::Fail();
  path_type local;
  stacked_request r(kRequestValue, link_kind::TypeObject());
  // Word A carries the address of a path object for the node to fill, not a character buffer, and
  // B stays 0 because there is no size to give.
  r.args().a = Word(&local);
  it->Read(r.get());
  // The filled path lives on this stack frame, so the caller gets a separate one from NewPath. It
  // is made only after the read succeeded, so a throwing read leaves nothing to free.
  return NewPath(&local);
}

watcher_record* request_type::WatchDirAt(iterator_type* it, watch_subscriber* subscriber) {
  node_ref ref(it);
  // Steps inside before registering, so the watch is on the dir's contents; WatchMemberAt leaves
  // this step out and registers at the member where the reference stands.
  ref.Enter();
  return ref.Get()->WatchDir(subscriber);
}

watcher_record* request_type::WatchMemberAt(iterator_type* it, watch_subscriber* subscriber) {
  node_ref ref(it);
  return ref.Get()->WatchMember(subscriber);
}

}  // namespace database

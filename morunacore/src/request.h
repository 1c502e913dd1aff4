// request.h — the value request: what a read or write of a node's value carries.
//
// A node's value is never touched directly. A read or write travels as a request holding a code
// (value, size, insert, overwrite, remove, check out, find), a type name or none, and up to six
// argument words. The words are pointer-sized: they carry the caller's buffers and path objects as
// well as numbers. A double occupies word B alone.
#ifndef MORUNACORE_SRC_REQUEST_H
#define MORUNACORE_SRC_REQUEST_H

#include <cstdint>
#include <cstring>

#include "name.h"

namespace database {

class iterator_type;
class path_type;
class watcher_record;
class watch_subscriber;

/// Request codes.
enum request_code : int32_t {
  kRequestValue = 0,
  kRequestSize = 1,
  kRequestInsert = 2,
  kRequestOverwrite = 3,
  kRequestRemove = 4,
  kRequestCheckout = 5,
  kRequestFind = 6,
};

/// The request header: the code and the wanted type (one counted reference held, or null).
struct request_header {
  int32_t code;
  name_type* type;
};

/// The argument words A to F.
struct request_args {
  intptr_t a;
  intptr_t b;
  intptr_t c;
  intptr_t d;
  intptr_t e;
  intptr_t f;
};

class request_type {
 public:
  request_type(request_header* header, request_args* args) : header(header), args(args) {}

  int32_t code() const { return header->code; }
  name_type* type() const { return header->type; }

  /// The double in word B (its IEEE bit pattern).
  double Float() const {
    double d;
    int64_t bits = static_cast<int64_t>(args->b);
    static_assert(sizeof(intptr_t) == sizeof(double), "word B holds a whole double");
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  void SetFloat(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    args->b = static_cast<intptr_t>(bits);
  }
  template <class T>
  T* PointerA() const { return reinterpret_cast<T*>(args->a); }
  template <class T>
  T* PointerB() const { return reinterpret_cast<T*>(args->b); }

  // The request operations: each builds one request and sends it to the node at an iterator
  // (through a node reference, so links are followed, unless stated otherwise).
  static int32_t ReadInt(iterator_type* it);
  static void WriteInt(iterator_type* it, int32_t value);
  static double ReadFloat(iterator_type* it);
  static void WriteFloat(iterator_type* it, double value);
  static void ReadString(iterator_type* it, char* buffer, intptr_t size);
  static void WriteString(iterator_type* it, const char* text, intptr_t size);
  static void ReadBin(iterator_type* it, void* buffer, intptr_t size);
  static void WriteBin(iterator_type* it, const void* data, intptr_t length);
  static void Read(iterator_type* it, name_type* type, void* buffer, intptr_t size);
  static void Write(iterator_type* it, name_type* type, const void* buffer, intptr_t size);
  static int32_t ReadSize(iterator_type* it);
  static void ResizeBin(iterator_type* it, int32_t n);
  static void ResizeInt(iterator_type* it, int32_t n);
  static void InsertBin(iterator_type* it, int32_t position, const void* data, int32_t length);
  static void InsertInt(iterator_type* it, int32_t position, const int32_t* data, int32_t length);
  static void OverwriteBin(iterator_type* it, int32_t position, const void* data, int32_t length);
  static void OverwriteInt(iterator_type* it, int32_t position, const int32_t* data, int32_t length);
  static void RemoveBin(iterator_type* it, int32_t position, int32_t length);
  static void RemoveInt(iterator_type* it, int32_t position, int32_t length);
  static void CheckoutBin(iterator_type* it, int32_t position, void* buffer, int32_t length);
  static void CheckoutInt(iterator_type* it, int32_t position, int32_t* buffer, int32_t length);
  static int32_t FindBin(iterator_type* it, int32_t start, int32_t count, int32_t stride, const void* pattern,
                         int32_t patternLength);
  static int32_t FindInt(iterator_type* it, int32_t start, int32_t count, int32_t stride, const int32_t* pattern,
                         int32_t patternLength);
  /// The value as a new pooled string of any length.
  static PString ReadText(iterator_type* it);
  /// Sent to the iterator itself (a link answers with its own target).
  static void ReadLinkText(iterator_type* it, char* buffer, intptr_t size);
  static path_type* ReadLinkPath(iterator_type* it);
  /// Watch registrations through a node reference.
  static watcher_record* WatchDirAt(iterator_type* it, watch_subscriber* subscriber);
  static watcher_record* WatchMemberAt(iterator_type* it, watch_subscriber* subscriber);

  request_header* header;
  request_args* args;
};

}  // namespace database

#endif  // MORUNACORE_SRC_REQUEST_H

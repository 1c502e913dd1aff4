// exports_value.cpp — the exported value reads and writes and the typed requests.
//
// Each export is a thin shell: unwrap the handles, run the typed operation in the export frame,
// and on failure reset the out-parameter as the callers expect (an empty text, 0, 0.0). Two
// exports leave their buffer alone on failure: ReadBin, whose callers size the buffer exactly,
// and the typed requests, whose driver callbacks may have written something worth keeping.
#include "moruna_counted.h"
#include "moruna_cursor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/str.h"
#include "database_object.h"
#include "driver.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "kind_int.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "value_request.h"
#include "path.h"
#include "typed_io.h"

using namespace database;

namespace {

// The text buffer of a failed read holds an empty text; a buffer without room for even the
// terminator is not touched.
void EmptyText(char* buffer, int32_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
}

template <class T>
void Store(T* out, T value) {
  if (out != nullptr) *out = value;
}

// The name a value read as "string" carries (null before the string kind is registered).
const name_type* StringRequestName() {
  type_object type = string_kind::TypeObject();
  return type != nullptr ? *type : nullptr;
}

// A string or type member's text into buffer. Without length, as the request reads it (a short
// buffer raises its error); with it, *length gets the text's length and the buffer the text when it
// fits, else an empty text, so that a short buffer is an answer and not an error.
template <class Text>
void ReadMemberText(const Text* text, char* buffer, int32_t size, int64_t* length) {
  if (length == nullptr) {
    text->ReadText(buffer, size);
    return;
  }
  // Measured once: the read below takes the length instead of measuring the text again.
  const auto measured = text->Length();
  *length = static_cast<int64_t>(measured);
  if (buffer != nullptr && *length < static_cast<int64_t>(size)) {
    text->ReadText(buffer, size, measured);
  } else {
    EmptyText(buffer, size);
  }
}

// The node of the member of one plain name from a plain dir's end (see FindPlainMember), or null.
// Out of line: most reads address a handle alone.
[[gnu::noinline]] node_kind* NamedMemberNode(MorunaIterator* t, const MorunaPath* p, const char* s) {
  member_list::Position pos;
  if (p != nullptr || !FindPlainMember(Db(), IteratorOf(t), s, &pos) || member_list::IsEnd(pos)) return nullptr;
  return member_list::Value(pos).node;
}

// The node a read addresses when it needs no lookup: the member a handle alone stands on (see
// HandleMember), or the member of one plain name from a plain dir's end. Null for the general way,
// which also answers a name that no member has, with its error. In line: a handle alone, the
// commonest address of a read, costs no call.
[[gnu::always_inline]] inline node_kind* ReadMemberNode(MorunaIterator* t, const MorunaPath* p, const char* s) {
  handle_member member;
  if (HandleMember(t, p, s, member)) return member.node;
  return NamedMemberNode(t, p, s);
}

// The short way of a read as "string" of a string or type member that needs no lookup (see
// ReadMemberNode): true when it was taken, with the same answer and errors as the request, and
// the text's length in *length when length is given (see ReadMemberText).
bool ReadTextOfMember(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer, int32_t size,
                      int64_t* length = nullptr) {
  node_kind* node = ReadMemberNode(t, p, s);
  if (node == nullptr) return false;
  if (const string_kind* text = ExactKind<string_kind>(node)) {
    if (StringRequestName() == nullptr) return false;
    ReadMemberText(text, buffer, size, length);
    return true;
  }
  if (const type_kind* type = ExactKind<type_kind>(node)) {
    if (!TypeIsName(StringRequestName(), type_kind::StringName())) return false;
    ReadMemberText(type, buffer, size, length);
    return true;
  }
  return false;
}

// The read as "string" of a string or type member that a handle alone stands on, when its text
// fits the caller's buffer: what a page's writer asks for every text and name it writes. It
// answers as the general way does (text, terminator, length, last error 0) without its calls;
// false, with nothing touched, wherever that way could answer otherwise.
[[gnu::always_inline]] inline bool ReadFittingText(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   char* buffer, int32_t size, int32_t* length) {
  if (buffer == nullptr || size <= 0 || DbOrNull() == nullptr) return false;
  handle_member member;
  if (!HandleMember(t, p, s, member)) return false;
  const char* text = nullptr;
  size_t measured = 0;
  if (const string_kind* str = ExactKind<string_kind>(member.node)) {
    if (StringRequestName() == nullptr) return false;
    text = str->text();
    measured = str->Length();
  } else if (const type_kind* type = ExactKind<type_kind>(member.node)) {
    if (!TypeIsName(StringRequestName(), type_kind::StringName())) return false;
    text = type->name()->Text();
    measured = std::strlen(text);
  } else {
    return false;
  }
  if (measured >= static_cast<size_t>(size)) return false;
  Str_CopyShort<32>(buffer, text, measured);
  buffer[measured] = '\0';
  FrameError(0);
  Store(length, static_cast<int32_t>(measured));
  return true;
}

// The length of the text a read as "string" gives, for a value whose text did not fit the
// caller's buffer on the general way (a link, a number, a driver's value): read again into room
// that doubles until the text fits. Errors other than a short buffer are passed on.
int64_t MeasuredTextLength(database_type& db, MorunaIterator* t, const MorunaPath* p, const char* s, int32_t size) {
  int64_t room = std::max<int64_t>(int64_t{2} * std::max(size, 0), 256);
  for (;;) {
    std::string text(static_cast<size_t>(room), '\0');
    try {
      ReadString(db, IteratorOf(t), UnwrapPath(p), s, text.data(), static_cast<intptr_t>(room));
      return static_cast<int64_t>(std::strlen(text.c_str()));
    } catch (const error_type& e) {
      if (e.number != error_type::kBufferTooSmall || room >= INT32_MAX) throw;
    }
    room = std::min<int64_t>(room * 2, INT32_MAX);
  }
}

// The short way of a size read from a handle alone standing on a vector, string or type member:
// true when it was taken, with the size in *size.
bool SizeOfMember(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t* size) {
  handle_member member;
  if (!HandleMember(t, p, s, member)) return false;
  if (const intvec_kind* v = ExactKind<intvec_kind>(member.node)) {
    *size = static_cast<int32_t>(v->elements().count());
  } else if (const string_kind* text = ExactKind<string_kind>(member.node)) {
    *size = static_cast<int32_t>(text->Length());
  } else if (const type_kind* type = ExactKind<type_kind>(member.node)) {
    *size = static_cast<int32_t>(type->Length());
  } else {
    return false;
  }
  return true;
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_ReadName_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    char* buffer, int32_t size) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    ReadName(db, IteratorOf(t), UnwrapPath(p), s, buffer, size);
    return 1;
  });
  if (ok == 0) EmptyText(buffer, size);
  return ok;
}

namespace {

// Moruna_ReadString_tpssi's general way, out of line: the short way then needs no frame of its own.
[[gnu::noinline]] int32_t ReadStringInFrame(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer,
                                            int32_t size) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    if (!ReadTextOfMember(t, p, s, buffer, size)) ReadString(db, IteratorOf(t), UnwrapPath(p), s, buffer, size);
    return 1;
  });
  if (ok == 0) EmptyText(buffer, size);
  return ok;
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_ReadString_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                      char* buffer, int32_t size) {
  // A string vector compares each text it is about to share with the one in its slot: a handle
  // alone on a string member whose text fits, answered as the general way would.
  if (ReadFittingText(t, p, s, buffer, size, nullptr)) return 1;
  return ReadStringInFrame(t, p, s, buffer, size);
}

namespace {

// Moruna_ReadText_tpssii's general way, out of line: the short way then needs no frame of its own.
[[gnu::noinline]] int32_t ReadTextInFrame(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer,
                                          int32_t size, int32_t* length) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    // A short buffer is a normal answer here: it is told by the length, not raised and caught.
    int64_t needed = 0;
    if (!ReadTextOfMember(t, p, s, buffer, size, &needed)) {
      try {
        ReadString(db, IteratorOf(t), UnwrapPath(p), s, buffer, size);
        needed = static_cast<int64_t>(std::strlen(buffer));
      } catch (const error_type& e) {
        if (e.number != error_type::kBufferTooSmall) throw;
        needed = MeasuredTextLength(db, t, p, s, size);
        EmptyText(buffer, size);
      }
    }
    // A text longer than an int32 can count cannot be told.
    if (needed >= INT32_MAX) Throw(error_type::kBufferTooSmall);
    Store(length, static_cast<int32_t>(needed));
    return 1;
  });
  if (ok == 0) {
    EmptyText(buffer, size);
    Store(length, 0);
  }
  return ok;
}

}  // namespace

extern "C" MORUNA_API int32_t Moruna_ReadText_tpssii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     char* buffer, int32_t size, int32_t* length) {
  if (ReadFittingText(t, p, s, buffer, size, length)) return 1;
  return ReadTextInFrame(t, p, s, buffer, size, length);
}

extern "C" MORUNA_API int32_t Moruna_ReadTexts_tisii(MorunaIterator* t, int32_t count, char* buffer, int32_t size,
                                                     int32_t* lengths) {
  ZeroLastError();
  if (buffer == nullptr || lengths == nullptr || count <= 0 || size <= 0 || DbOrNull() == nullptr) return 0;
  handle_member member;
  if (!HandleMember(t, nullptr, nullptr, member)) return 0;
  // What one read as "string" of each member would answer, member after member, without a call
  // per member: the same texts ReadFittingText copies, in one walk of the list.
  const name_type* wanted = StringRequestName();
  const bool strings = wanted != nullptr;
  const bool types = TypeIsName(wanted, type_kind::StringName());
  member_list::Position pos = member.at->position();
  member_list::Position last = pos;
  char* out = buffer;
  // The bytes of the buffer still free: never above INT32_MAX, so a text that fits them can be
  // counted in an int32 too.
  size_t left = static_cast<size_t>(size);
  int32_t read = 0;
  while (read < count && !member_list::IsEnd(pos)) {
    node_kind* node = member_list::Value(pos).node;
    if (node == nullptr) break;
    const char* text = nullptr;
    size_t measured = 0;
    if (const string_kind* str = ExactKind<string_kind>(node)) {
      if (!strings) break;
      text = str->text();
      measured = str->Length();
    } else if (const type_kind* type = ExactKind<type_kind>(node)) {
      if (!types) break;
      text = type->name()->Text();
      measured = type->name()->Length();
    } else {
      break;
    }
    if (measured >= left) break;
    Str_CopyShort<32>(out, text, measured);
    out[measured] = '\0';
    lengths[read++] = static_cast<int32_t>(measured);
    out += measured + 1;
    left -= measured + 1;
    last = pos;
    pos = pos->succ;
  }
  member.at->set_position(last);
  return read;
}

extern "C" MORUNA_API int32_t Moruna_ReadLink_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    char* buffer, int32_t size) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    ReadLink(db, IteratorOf(t), UnwrapPath(p), s, buffer, size);
    return 1;
  });
  if (ok == 0) EmptyText(buffer, size);
  return ok;
}

extern "C" MORUNA_API int32_t Moruna_ReadBin_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   void* buffer, int32_t size) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    ReadBin(db, IteratorOf(t), UnwrapPath(p), s, buffer, size);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Read_tpsyssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                  const MorunaType* y, const char* typeName, void* buffer,
                                                  int32_t size) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Read(db, IteratorOf(t), UnwrapPath(p), s, y != nullptr ? UnwrapType(y) : nullptr, typeName, buffer, size);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_ReadSize_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   int32_t* out) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    int32_t size = 0;
    Store(out, SizeOfMember(t, p, s, &size) ? size : ReadSize(db, IteratorOf(t), UnwrapPath(p), s));
    return 1;
  });
  if (ok == 0) Store(out, 0);
  return ok;
}

extern "C" MORUNA_API int32_t Moruna_Read32Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t* out) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    // An int member that needs no lookup answers its value as the request would.
    node_kind* node = ReadMemberNode(t, p, s);
    const int_kind* value = node != nullptr ? ExactKind<int_kind>(node) : nullptr;
    const type_object intType = int_kind::TypeObject();
    if (value != nullptr && intType != nullptr && *intType != nullptr) {
      Store(out, value->value());
    } else {
      Store(out, Read32Bit(db, IteratorOf(t), UnwrapPath(p), s));
    }
    return 1;
  });
  if (ok == 0) Store(out, 0);
  return ok;
}

extern "C" MORUNA_API int32_t Moruna_Read1Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   int32_t* out) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    Store(out, Read1Bit(db, IteratorOf(t), UnwrapPath(p), s) ? 1 : 0);
    return 1;
  });
  if (ok == 0) Store(out, 0);
  return ok;
}

extern "C" MORUNA_API int32_t Moruna_ReadFloat_tpsf(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    double* out) {
  int32_t ok = ExportFrame<int32_t>(0, [&](database_type& db) {
    Store(out, ReadFloat(db, IteratorOf(t), UnwrapPath(p), s));
    return 1;
  });
  if (ok == 0) Store(out, 0.0);
  return ok;
}

extern "C" MORUNA_API int32_t Moruna_Write32Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     int32_t value) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Write32Bit(db, IteratorOf(t), UnwrapPath(p), s, value);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Write1Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t value) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Write1Bit(db, IteratorOf(t), UnwrapPath(p), s, value);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_WriteFloat_tpsf(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     double value) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    WriteFloat(db, IteratorOf(t), UnwrapPath(p), s, value);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_WriteString_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                       const char* text, int32_t size) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    WriteString(db, IteratorOf(t), UnwrapPath(p), s, text, size);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_WriteBin_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    const void* data, int32_t length) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    WriteBin(db, IteratorOf(t), UnwrapPath(p), s, data, length);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Write_tpsyssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   const MorunaType* y, const char* typeName, void* buffer,
                                                   int32_t size) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    Write(db, IteratorOf(t), UnwrapPath(p), s, y != nullptr ? UnwrapType(y) : nullptr, typeName, buffer, size);
    return 1;
  });
}

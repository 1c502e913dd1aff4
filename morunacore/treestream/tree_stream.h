// tree_stream.h — the file streams, record streams and record primitives of tree files.
//
// Tree files are written and read through a small stream layer of the framework's own: an input
// and an output interface, one implementation of each over the base library's buffered files, two
// record streams that frame nested records with back-patched lengths, and the primitives that
// write and read strings and vectors. 16- and 32-bit integers are big-endian; 64-bit integers,
// floats and doubles are least significant byte first. Every byte is placed by shifts, never by
// writing a host integer raw. A failure is thrown as the stream's own exception type, never
// returned: the tree file turns it into the framework's error numbers.
//
// The file streams read ahead and gather their writes in 64 KiB pieces of their own: a tree file is
// read and written a few bytes at a time, and a record's length is patched among the gathered
// bytes while it is still there, without a seek.
//
// A record reader never trusts the file: every read must stay inside the innermost open record
// (and the file), every record must lie inside the one around it, and records nest at most
// kMaxRecordDepth deep. Reads that would break one of these rules fail like a short read.
//
// The record streams speak both versions of the tree file. The first stores every integer, count
// and length in four bytes and every kind and member name in full, so that a project file came to
// six or seven times its pages and could not pass 2 GiB. The second, which every save writes,
// stores them variable-length (tree_codec.h) with 64-bit positions, names each kind and member
// name in full only the first time, and stores int vectors by the smallest of a few codings.
#ifndef MORUNACORE_SRC_TREE_STREAM_H
#define MORUNACORE_SRC_TREE_STREAM_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "tree_codec.h"

#include "base/pstring.h"
#include "base/pvector.h"

struct Stream;

namespace database {

/// Records nest at most this deep, in files written and read alike.
inline constexpr int32_t kMaxRecordDepth = 1000;

/// A file could not be opened; carries the caller's file name (not a copy) and the number 0.
template <class StreamClass>
struct str_exception_type {
  const char* name;
  int32_t number;
};

/// A read, write, seek or flush fell short or failed; carries the number 0.
template <class StreamClass>
struct int_exception_type {
  int32_t number;
};

/// The abstract input stream; the destructor is its last operation.
class istreaminterface_type {
 public:
  virtual bool IsGood() = 0;
  virtual bool IsEof() = 0;
  virtual bool IsBinary() = 0;
  /// origin 0: relative to the current position; above 0: from the start; below 0: from the end.
  virtual bool Seek(int32_t position, int8_t origin) = 0;
  virtual int32_t Tell() = 0;
  /// Exactly n bytes; n = 0 reads nothing and never fails.
  virtual bool ReadBlock(void* buffer, int32_t n) = 0;
  virtual bool Flush() = 0;
  virtual bool ReadChar(int8_t* out) = 0;
  virtual bool ReadUChar(uint8_t* out) = 0;
  virtual bool ReadShort(int16_t* out) = 0;
  virtual bool ReadUShort(uint16_t* out) = 0;
  virtual bool ReadLong(int32_t* out) = 0;
  virtual bool ReadULong(uint32_t* out) = 0;
  virtual bool ReadLongLong(int64_t* out) = 0;
  virtual bool ReadULongLong(uint64_t* out) = 0;
  virtual bool ReadFloat(float* out) = 0;
  virtual bool ReadDouble(double* out) = 0;
  virtual bool ReadBool(bool* out) = 0;
  virtual ~istreaminterface_type() = default;
  /// Bytes that may still be read from the current position (the end of the file, or of the
  /// innermost open record); lengths and counts read from a file are checked against it before
  /// anything is allocated.
  virtual int64_t Available() = 0;
};

/// The abstract output stream; the destructor is its last operation.
class ostreaminterface_type {
 public:
  virtual bool IsGood() = 0;
  virtual bool IsEof() = 0;
  virtual bool IsBinary() = 0;
  virtual bool Seek(int32_t position, int8_t origin) = 0;
  virtual int32_t Tell() = 0;
  /// n bytes; n = 0 writes nothing and never fails.
  virtual bool WriteBlock(const void* buffer, int32_t n) = 0;
  virtual bool Flush() = 0;
  virtual bool WriteChar(int8_t value) = 0;
  virtual bool WriteUChar(uint8_t value) = 0;
  virtual bool WriteShort(int16_t value) = 0;
  virtual bool WriteUShort(uint16_t value) = 0;
  virtual bool WriteLong(int32_t value) = 0;
  virtual bool WriteULong(uint32_t value) = 0;
  virtual bool WriteLongLong(int64_t value) = 0;
  virtual bool WriteULongLong(uint64_t value) = 0;
  virtual bool WriteFloat(float value) = 0;
  virtual bool WriteDouble(double value) = 0;
  virtual bool WriteBool(bool value) = 0;
  /// The text's bytes without terminator; an empty or null text writes nothing.
  virtual bool WriteCString(const char* text) = 0;
  /// 9 writes a tab, 10 a newline; any other code nothing.
  virtual bool WriteControl(int32_t code) = 0;
  virtual ~ostreaminterface_type() = default;
};

struct IDC_FileIStream_Traits {
  static constexpr const char* kMode = "r";
};
struct IDC_FileOStream_Traits {
  static constexpr const char* kMode = "w";
};

/// The input file stream over a base-library stream.
template <class Interface, class Traits>
class IDC_FIStream : public virtual Interface {
 public:
  using str_exception = str_exception_type<IDC_FIStream>;
  using int_exception = int_exception_type<IDC_FIStream>;

  /// Without a file: state -1, text mode, not owning.
  IDC_FIStream() = default;
  IDC_FIStream(const IDC_FIStream&) = delete;
  IDC_FIStream& operator=(const IDC_FIStream&) = delete;
  /// Closes the file when the stream owns it.
  ~IDC_FIStream() override { Close(); }

  /// Opens name with the mode "r"; throws str_exception (the stream stays without a file).
  void Open(const char* name, bool binary);
  /// Moves to the position target from the start; the read exception when it is outside the file.
  /// Seek and Tell speak 32-bit positions; this and the record streams reach past 2 GiB.
  void SeekTo(int64_t target);
  /// Closes an owned file; never throws.
  void Close();

  bool IsGood() override { return state_ == 0; }
  bool IsEof() override;
  bool IsBinary() override { return binary_; }
  bool Seek(int32_t position, int8_t origin) override;
  int32_t Tell() override { return static_cast<int32_t>(pos_); }
  bool ReadBlock(void* buffer, int32_t n) override;
  bool Flush() override { return IsGood(); }
  bool ReadChar(int8_t* out) override;
  bool ReadUChar(uint8_t* out) override;
  bool ReadShort(int16_t* out) override;
  bool ReadUShort(uint16_t* out) override;
  bool ReadLong(int32_t* out) override;
  bool ReadULong(uint32_t* out) override;
  bool ReadLongLong(int64_t* out) override;
  bool ReadULongLong(uint64_t* out) override;
  bool ReadFloat(float* out) override;
  bool ReadDouble(double* out) override;
  bool ReadBool(bool* out) override;
  int64_t Available() override { return size_ - pos_; }

  /// The size of the file when it was opened.
  int64_t size() const { return size_; }

 protected:
  [[noreturn]] static void Fail() { throw int_exception{0}; }

  /// Reads n bytes (n >= 1) from the position on; the read exception when the file has no more.
  // In line: a tree file is read a few bytes at a time, nearly every read served by the bytes
  // read ahead.
  void Take(void* buffer, int32_t n) {
    if (static_cast<size_t>(n) <= static_cast<size_t>(end_ - cur_)) [[likely]] {
      std::memcpy(buffer, cur_, static_cast<size_t>(n));
      cur_ += n;
      pos_ += n;
      return;
    }
    TakeSlow(buffer, n);
  }

  Stream* file_ = nullptr;
  int32_t state_ = -1;
  bool owns_ = false;
  bool binary_ = false;
  // The position is kept here rather than asked of the system on every read.
  int64_t pos_ = 0;
  int64_t size_ = 0;

 private:
  // Take's way once the bytes read ahead are used up: large blocks go straight to the caller,
  // anything else refills the read-ahead.
  void TakeSlow(void* buffer, int32_t n);
  // Forgets the bytes read ahead (the file is then where the position is).
  void DropAhead() { cur_ = end_ = ahead_.get(); }

  // Bytes of the file read ahead of the position: cur_ is at the position, end_ at filePos_.
  // Reading the file in large pieces keeps the system calls few and each small read a copy.
  std::unique_ptr<uint8_t[]> ahead_;
  const uint8_t* cur_ = nullptr;
  const uint8_t* end_ = nullptr;
  int64_t filePos_ = 0;  ///< where the underlying stream stands
};

/// The output file stream over a base-library stream.
template <class Interface, class Traits>
class IDC_FOStream : public virtual Interface {
 public:
  using str_exception = str_exception_type<IDC_FOStream>;
  using int_exception = int_exception_type<IDC_FOStream>;

  IDC_FOStream() = default;
  IDC_FOStream(const IDC_FOStream&) = delete;
  IDC_FOStream& operator=(const IDC_FOStream&) = delete;
  ~IDC_FOStream() override { Close(); }

  /// Opens name with the mode "w" (created or truncated); throws str_exception.
  void Open(const char* name, bool binary);
  /// Writes to a stream opened by someone else (the safe-replace helper's), positioned at its
  /// start; the stream is not closed by this one.
  void Attach(Stream* file, bool binary);
  /// Hands every byte written so far to the underlying stream; the write exception when it
  /// refuses them. Close does the same but cannot report a failure: a writer that must know
  /// calls this first.
  void Drain();
  /// Closes an owned file (then forgets any file); never throws.
  void Close();
  /// Moves to the position target from the start (after handing over the gathered bytes).
  void SeekTo(int64_t target);

  bool IsGood() override { return state_ == 0; }
  bool IsEof() override;
  bool IsBinary() override { return binary_; }
  bool Seek(int32_t position, int8_t origin) override;
  int32_t Tell() override { return static_cast<int32_t>(pos_); }
  bool WriteBlock(const void* buffer, int32_t n) override;
  bool Flush() override;
  bool WriteChar(int8_t value) override;
  bool WriteUChar(uint8_t value) override;
  bool WriteShort(int16_t value) override;
  bool WriteUShort(uint16_t value) override;
  bool WriteLong(int32_t value) override;
  bool WriteULong(uint32_t value) override;
  bool WriteLongLong(int64_t value) override;
  bool WriteULongLong(uint64_t value) override;
  bool WriteFloat(float value) override;
  bool WriteDouble(double value) override;
  bool WriteBool(bool value) override;
  bool WriteCString(const char* text) override;
  bool WriteControl(int32_t code) override;

 protected:
  [[noreturn]] static void Fail() { throw int_exception{0}; }

  /// Writes n bytes (n >= 1) at the position.
  // In line: a tree file is written a few bytes at a time, nearly every write a copy into the
  // bytes gathered here.
  void Put(const void* buffer, int32_t n) {
    if (static_cast<size_t>(n) <= kGather - used_ && gathered_ != nullptr) [[likely]] {
      if (pos_ + n > limit_) Fail();
      std::memcpy(gathered_.get() + used_, buffer, static_cast<size_t>(n));
      used_ += static_cast<size_t>(n);
      pos_ += n;
      return;
    }
    PutSlow(buffer, n);
  }
  /// The gathered bytes from the file position start on, or null when start is no longer among
  /// them (they went to the underlying stream); n bytes must follow start.
  uint8_t* Gathered(int64_t start, int32_t n) {
    const int64_t first = pos_ - static_cast<int64_t>(used_);
    if (start < first || start + n > pos_) return nullptr;
    return gathered_.get() + (start - first);
  }
  /// Takes the n gathered bytes at the file position start out, the bytes behind them moving down
  /// (Gathered(start, n) is not null).
  void DropGathered(int64_t start, int32_t n) {
    uint8_t* at = Gathered(start, n);
    std::memmove(at, at + n, static_cast<size_t>(pos_ - start - n));
    used_ -= static_cast<size_t>(n);
    pos_ -= n;
  }

  Stream* file_ = nullptr;
  int32_t state_ = -1;
  bool owns_ = false;
  bool binary_ = false;
  int64_t pos_ = 0;
  // The file may grow to this position: the first version's lengths count 32 bits.
  int64_t limit_ = INT32_MAX;

 private:
  // Bytes gathered before they go to the underlying stream: a record's length is patched here
  // while the record is among them, without a seek.
  static constexpr size_t kGather = 64 * 1024;
  // Put's way when the gathered bytes are full or not yet there.
  void PutSlow(const void* buffer, int32_t n);

  std::unique_ptr<uint8_t[]> gathered_;
  size_t used_ = 0;  ///< bytes gathered, written at pos_ - used_ on
};

using file_istream = IDC_FIStream<istreaminterface_type, IDC_FileIStream_Traits>;
using file_ostream = IDC_FOStream<ostreaminterface_type, IDC_FileOStream_Traits>;
extern template class IDC_FIStream<istreaminterface_type, IDC_FileIStream_Traits>;
extern template class IDC_FOStream<ostreaminterface_type, IDC_FileOStream_Traits>;

/// The output stream with nested records whose lengths are patched when they end. Final, so that
/// a kind writing through a record_writer& calls the writes here directly, in line.
class record_writer final : public file_ostream {
 public:
  record_writer() = default;
  /// Marks left open are dropped without patching.
  ~record_writer() override = default;

  bool WriteBlock(const void* buffer, int32_t n) override {
    if (n == 0) return IsGood();
    if (n < 0) Fail();
    Put(buffer, n);
    return IsGood();
  }
  bool WriteUChar(uint8_t value) override {
    Put(&value, 1);
    return IsGood();
  }
  bool WriteLong(int32_t value) override {
    if (narrow_) {
      PutVarint(codec::Zigzag(value));
      return IsGood();
    }
    return WriteULong(static_cast<uint32_t>(value));
  }
  bool WriteULong(uint32_t value) override {
    if (narrow_) {
      PutVarint(value);
      return IsGood();
    }
    const uint8_t b[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                          static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    Put(b, 4);
    return IsGood();
  }

  /// The encodings from here on: 1 (a new writer's) or 2, the tree file's versions.
  void SetVersion(int32_t version);
  int32_t version() const { return narrow_ ? 2 : 1; }

  /// Writes tag (a string, in the second version by the kind list), marks the position of the
  /// length field and writes a placeholder there. Nesting deeper than kMaxRecordDepth throws the
  /// write exception.
  void BeginRecord(const char* tag);
  /// Patches the innermost record's length (the bytes behind its length field up to here) and
  /// pops it; a failed seek or write throws the write exception.
  void EndRecord();
  int32_t depth() const { return static_cast<int32_t>(marks_.size()); }
  /// A member's name: a string, in the second version by the member-name list.
  void WriteMemberName(const char* text, uint32_t n);
  /// An int vector: the count and the values, each a big-endian int32 in the first version, by
  /// the smallest coding in the second (tree_codec.h).
  void WriteInts(const int32_t* values, uint32_t count);
  /// Room the caller may fill with a vector's values before WriteInts, kept from call to call.
  std::vector<int32_t>& IntScratch() { return scratch_; }

 private:
  void PutVarint(uint64_t value) {
    uint8_t b[codec::kMaxVarint];
    Put(b, codec::PutVarint(b, value));
  }

  // Record nesting is bounded, so the stack reaches its final size after a few growths.
  std::vector<int64_t> marks_;
  bool narrow_ = false;
  codec::listed_names_out kinds_;
  codec::listed_names_out names_;
  codec::recent_vectors recent_;
  std::vector<int32_t> scratch_;
  std::vector<uint8_t> coded_;
};

/// The input stream with nested records, each skipped to its end when it ends. Final, so that a
/// kind reading through a record_reader& calls the reads here directly, in line.
class record_reader final : public file_istream {
 public:
  record_reader() = default;
  ~record_reader() override = default;

  /// Reads the tag and the length n; a negative n, a record reaching past the one around it (or
  /// the file) or nesting deeper than kMaxRecordDepth throws the read exception. Returns the tag.
  PString BeginRecord();
  /// The same, with the tag read into text (no pooled string made).
  void BeginRecordInto(std::vector<char>& text);
  /// Moves to the innermost record's end and pops it.
  void EndRecord();
  /// The length of the record begun last.
  int64_t last_length() const { return lastLength_; }
  int32_t depth() const { return static_cast<int32_t>(ends_.size()); }

  /// The encodings from here on: 1 (a new reader's) or 2, the tree file's versions.
  void SetVersion(int32_t version);
  int32_t version() const { return narrow_ ? 2 : 1; }
  /// The fewest bytes an integer, count or length takes: bounds a count against what is left.
  int32_t IntBytes() const { return narrow_ ? 1 : 4; }
  /// A member's name as WriteMemberName wrote it, terminated.
  void ReadMemberName(std::vector<char>& text);
  /// An int vector as WriteInts wrote it.
  void ReadInts(std::vector<int32_t>& values);

  /// A read may not leave the innermost open record: a read that would is the read exception.
  bool ReadBlock(void* buffer, int32_t n) override {
    if (n == 0) return IsGood();
    if (n < 0) Fail();
    Read(buffer, n);
    return IsGood();
  }
  int64_t Available() override { return Limit() - pos_; }
  bool ReadChar(int8_t* out) override {
    uint8_t b;
    Read(&b, 1);
    *out = static_cast<int8_t>(b);
    return IsGood();
  }
  bool ReadUChar(uint8_t* out) override {
    Read(out, 1);
    return IsGood();
  }
  bool ReadShort(int16_t* out) override {
    uint16_t v;
    ReadUShort(&v);
    *out = static_cast<int16_t>(v);
    return IsGood();
  }
  bool ReadUShort(uint16_t* out) override {
    uint8_t b[2];
    Read(b, 2);
    *out = static_cast<uint16_t>((b[0] << 8) | b[1]);
    return IsGood();
  }
  bool ReadLong(int32_t* out) override {
    if (narrow_) {
      const uint64_t z = ReadVarint();
      if (z > UINT32_MAX) Fail();
      *out = codec::Unzigzag(static_cast<uint32_t>(z));
      return IsGood();
    }
    uint32_t v;
    ReadULong(&v);
    *out = static_cast<int32_t>(v);
    return IsGood();
  }
  bool ReadULong(uint32_t* out) override {
    if (narrow_) {
      const uint64_t v = ReadVarint();
      if (v > UINT32_MAX) Fail();
      *out = static_cast<uint32_t>(v);
      return IsGood();
    }
    uint8_t b[4];
    Read(b, 4);
    *out = (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
           (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
    return IsGood();
  }
  bool ReadBool(bool* out) override {
    uint8_t b;
    Read(&b, 1);
    *out = b != 0;
    return IsGood();
  }

 private:
  // The end of the innermost open record, or of the file.
  int64_t Limit() const { return ends_.empty() ? size_ : ends_.back(); }
  // n bytes (n >= 1) inside the innermost open record.
  void Read(void* buffer, int32_t n) {
    if (n > Limit() - pos_) Fail();
    Take(buffer, n);
  }
  uint64_t ReadVarint() {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b;
      Read(&b, 1);
      // The tenth byte may carry only the value's top bit.
      if (shift == 63 && b > 1) Fail();
      value |= static_cast<uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return value;
    }
    Fail();
  }
  void PushEnd(int64_t length);
  std::vector<int64_t> ends_;
  int64_t lastLength_ = 0;
  bool narrow_ = false;
  codec::listed_names_in kinds_;
  codec::listed_names_in names_;
  codec::recent_vectors recent_;
  std::vector<uint8_t> fields_;
};

/// Binary mode: the length as a big-endian uint32 (0 for a null string) and the bytes. Text
/// mode: the bytes alone; a null string is one newline.
void WriteString(const PString& string, ostreaminterface_type& out);
/// The same for n bytes at text (null text: the null string).
void WriteText(const char* text, uint32_t n, ostreaminterface_type& out);
/// The same into a record writer (binary).
void WriteText(const char* text, uint32_t n, record_writer& out);
/// Binary mode: a big-endian uint32 length, checked against what is left, then the bytes (the
/// string keeps its old text when the stream is not good). Text mode: bytes up to the next
/// newline, which is consumed. Both a written null and an empty string come back empty.
void ReadString(PString& string, istreaminterface_type& in);
/// Binary mode only: the bytes of a string into text (terminated), length checked first.
void ReadText(std::vector<char>& text, istreaminterface_type& in);
/// The same from a record reader.
void ReadText(std::vector<char>& text, record_reader& in);
/// Count (big-endian uint32), then each element. V is any vector of bytes or ints with count(),
/// data() and operator[] (a PVector, the framework's element arrays).
template <class V>
void WriteByteVector(const V& vector, ostreaminterface_type& out) {
  out.WriteULong(vector.count());
  out.WriteBlock(vector.data(), static_cast<int32_t>(vector.count()));
}
template <class V>
void WriteIntVector(const V& vector, ostreaminterface_type& out) {
  out.WriteULong(vector.count());
  for (uint32_t i = 0; i < vector.count(); ++i) out.WriteLong(vector[i]);
}
/// Empties the vector, reads the count (checked against what is left) and each element. V also
/// has Clear() and Resize(n).
template <class V>
void ReadByteVector(V& vector, istreaminterface_type& in) {
  vector.Clear();
  uint32_t count;
  in.ReadULong(&count);
  if (!in.IsGood() || count == 0) return;
  if (static_cast<int64_t>(count) > in.Available()) throw file_istream::int_exception{0};
  vector.Resize(count);
  in.ReadBlock(vector.data(), static_cast<int32_t>(count));
}
template <class V>
void ReadIntVector(V& vector, istreaminterface_type& in) {
  vector.Clear();
  uint32_t count;
  in.ReadULong(&count);
  if (!in.IsGood() || count == 0) return;
  if (static_cast<int64_t>(count) * 4 > in.Available()) throw file_istream::int_exception{0};
  vector.Resize(count);
  for (uint32_t i = 0; i < count; ++i) in.ReadLong(&vector[i]);
}

}  // namespace database

#endif  // MORUNACORE_SRC_TREE_STREAM_H

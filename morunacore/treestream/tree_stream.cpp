// tree_stream.cpp — file streams, record streams and record primitives of tree files.
//
// Multi-byte items are assembled in a small byte array by shifts and written as one block, so
// the byte order never depends on the host. The streams keep their own position: asking the
// system for it on every record would cost a system call per node.
#include "tree_stream.h"

#include <cassert>
#include <cstring>

#include "base/stream.h"

namespace database {

namespace {

constexpr int64_t kMaxPosition = INT32_MAX;
// Bytes skipped by reading rather than by a seek, which would drop the read buffer.
constexpr int64_t kSkipByReading = 256;

void PutBE32(uint8_t* b, uint32_t v) {
  b[0] = static_cast<uint8_t>(v >> 24);
  b[1] = static_cast<uint8_t>(v >> 16);
  b[2] = static_cast<uint8_t>(v >> 8);
  b[3] = static_cast<uint8_t>(v);
}

uint32_t GetBE32(const uint8_t* b) {
  return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
         (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
}

void PutLE64(uint8_t* b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t GetLE64(const uint8_t* b) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

void PutLE32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetLE32(const uint8_t* b) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_FIStream

template <class I, class T>
void IDC_FIStream<I, T>::Open(const char* name, bool binary) {
  Close();
  owns_ = true;
  binary_ = binary;
  Stream* s = Stream_Open(name, T::kMode);
  if (s == nullptr) throw str_exception{name, 0};
  // The size bounds every length read later; a file the positions cannot address is refused.
  int64_t size = -1;
  if (Stream_Seek(s, 0, 2) == 0) size = Stream_Tell(s);
  if (size < 0 || size > kMaxPosition || Stream_Seek(s, 0, 0) != 0) {
    Stream_Close(s);
    throw str_exception{name, 0};
  }
  file_ = s;
  size_ = size;
  pos_ = 0;
  state_ = 0;
}

template <class I, class T>
void IDC_FIStream<I, T>::Close() {
  if (file_ != nullptr && owns_) Stream_Close(file_);
  file_ = nullptr;
}

template <class I, class T>
bool IDC_FIStream<I, T>::IsEof() {
  return file_ != nullptr && Stream_Eof(file_) != 0;
}

template <class I, class T>
bool IDC_FIStream<I, T>::Seek(int32_t position, int8_t origin) {
  if (file_ == nullptr) Fail();
  int64_t target = origin > 0 ? position : origin == 0 ? pos_ + position : size_ + position;
  if (target < 0) Fail();
  if (target == pos_) return IsGood();
  // Short forward skips stay in the read buffer.
  if (target > pos_ && target - pos_ <= kSkipByReading) {
    uint8_t scratch[kSkipByReading];
    ReadBlock(scratch, static_cast<int32_t>(target - pos_));
    return IsGood();
  }
  if (Stream_Seek(file_, target, 0) != 0) Fail();
  pos_ = target;
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadBlock(void* buffer, int32_t n) {
  if (n == 0) return IsGood();
  if (n < 0 || file_ == nullptr) Fail();
  if (Stream_Read(buffer, static_cast<uint32_t>(n), 1, file_) != 1) Fail();
  pos_ += n;
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadChar(int8_t* out) {
  uint8_t b;
  ReadBlock(&b, 1);
  *out = static_cast<int8_t>(b);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadUChar(uint8_t* out) {
  return ReadBlock(out, 1);
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadShort(int16_t* out) {
  uint16_t v;
  ReadUShort(&v);
  *out = static_cast<int16_t>(v);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadUShort(uint16_t* out) {
  uint8_t b[2];
  ReadBlock(b, 2);
  *out = static_cast<uint16_t>((b[0] << 8) | b[1]);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadLong(int32_t* out) {
  uint32_t v;
  ReadULong(&v);
  *out = static_cast<int32_t>(v);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadULong(uint32_t* out) {
  uint8_t b[4];
  ReadBlock(b, 4);
  *out = GetBE32(b);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadLongLong(int64_t* out) {
  uint64_t v;
  ReadULongLong(&v);
  *out = static_cast<int64_t>(v);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadULongLong(uint64_t* out) {
  uint8_t b[8];
  ReadBlock(b, 8);
  *out = GetLE64(b);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadFloat(float* out) {
  uint8_t b[4];
  ReadBlock(b, 4);
  uint32_t bits = GetLE32(b);
  std::memcpy(out, &bits, sizeof bits);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadDouble(double* out) {
  uint64_t bits;
  ReadULongLong(&bits);
  std::memcpy(out, &bits, sizeof bits);
  return IsGood();
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadBool(bool* out) {
  uint8_t b;
  ReadBlock(&b, 1);
  *out = b != 0;
  return IsGood();
}

template class IDC_FIStream<istreaminterface_type, IDC_FileIStream_Traits>;

// ---------------------------------------------------------------------------------------------
// IDC_FOStream

template <class I, class T>
void IDC_FOStream<I, T>::Open(const char* name, bool binary) {
  Close();
  owns_ = true;
  binary_ = binary;
  file_ = Stream_Open(name, T::kMode);
  if (file_ == nullptr) throw str_exception{name, 0};
  pos_ = 0;
  state_ = 0;
}

template <class I, class T>
void IDC_FOStream<I, T>::Attach(Stream* file, bool binary) {
  Close();
  owns_ = false;
  binary_ = binary;
  file_ = file;
  pos_ = 0;
  state_ = file != nullptr ? 0 : -1;
}

template <class I, class T>
void IDC_FOStream<I, T>::Close() {
  if (file_ != nullptr && owns_) Stream_Close(file_);
  file_ = nullptr;
}

template <class I, class T>
bool IDC_FOStream<I, T>::IsEof() {
  return file_ != nullptr && Stream_Eof(file_) != 0;
}

template <class I, class T>
bool IDC_FOStream<I, T>::Seek(int32_t position, int8_t origin) {
  if (file_ == nullptr) Fail();
  int32_t from = origin > 0 ? 0 : origin == 0 ? 1 : 2;
  if (Stream_Seek(file_, position, from) != 0) Fail();
  if (origin > 0) {
    pos_ = position;
  } else if (origin == 0) {
    pos_ += position;
  } else {
    pos_ = Stream_Tell(file_);
    if (pos_ < 0) Fail();
  }
  return IsGood();
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteBlock(const void* buffer, int32_t n) {
  if (n == 0) return IsGood();
  if (n < 0 || file_ == nullptr) Fail();
  // Positions are 32-bit in the file: a file growing past them could not be read back.
  if (pos_ + n > kMaxPosition) Fail();
  if (Stream_Write(buffer, static_cast<uint32_t>(n), 1, file_) != 1) Fail();
  pos_ += n;
  return IsGood();
}

template <class I, class T>
bool IDC_FOStream<I, T>::Flush() {
  if (file_ == nullptr) Fail();
  if (Stream_Flush(file_) != 0) Fail();
  return IsGood();
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteChar(int8_t value) {
  auto b = static_cast<uint8_t>(value);
  return WriteBlock(&b, 1);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteUChar(uint8_t value) {
  return WriteBlock(&value, 1);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteShort(int16_t value) {
  return WriteUShort(static_cast<uint16_t>(value));
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteUShort(uint16_t value) {
  uint8_t b[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
  return WriteBlock(b, 2);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteLong(int32_t value) {
  return WriteULong(static_cast<uint32_t>(value));
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteULong(uint32_t value) {
  uint8_t b[4];
  PutBE32(b, value);
  return WriteBlock(b, 4);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteLongLong(int64_t value) {
  return WriteULongLong(static_cast<uint64_t>(value));
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteULongLong(uint64_t value) {
  uint8_t b[8];
  PutLE64(b, value);
  return WriteBlock(b, 8);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t b[4];
  PutLE32(b, bits);
  return WriteBlock(b, 4);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return WriteULongLong(bits);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteBool(bool value) {
  return WriteUChar(value ? 1 : 0);
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteCString(const char* text) {
  if (text == nullptr) return IsGood();
  size_t n = std::strlen(text);
  if (n > static_cast<size_t>(kMaxPosition)) Fail();
  return WriteBlock(text, static_cast<int32_t>(n));
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteControl(int32_t code) {
  if (code == 9) return WriteUChar(0x09);
  if (code == 10) return WriteUChar(0x0A);
  return IsGood();
}

template class IDC_FOStream<ostreaminterface_type, IDC_FileOStream_Traits>;

// ---------------------------------------------------------------------------------------------
// record_writer

void record_writer::BeginRecord(const char* tag) {
  if (depth() >= kMaxRecordDepth) Fail();
  WriteText(tag, tag != nullptr ? static_cast<uint32_t>(std::strlen(tag)) : 0, *this);
  marks_.push_back(static_cast<int32_t>(pos_));
  WriteULong(0);
}

void record_writer::EndRecord() {
  assert(!marks_.empty() && "every record ended was begun");
  const int64_t mark = marks_.back();
  const int64_t end = pos_;
  uint8_t length[4];
  PutBE32(length, static_cast<uint32_t>(end - mark - 4));
  // While the length field is still in the write buffer it is patched there: a seek would flush
  // the buffer once per record.
  if (file_ != nullptr && (file_->flags & STREAM_WRITING) != 0 && file_->highWater == nullptr) {
    const int64_t bufferStart = end - (file_->position - file_->buffer);
    if (mark >= bufferStart) {
      std::memcpy(file_->buffer + (mark - bufferStart), length, 4);
      marks_.pop_back();
      return;
    }
  }
  Seek(static_cast<int32_t>(mark), 1);
  WriteBlock(length, 4);
  Seek(static_cast<int32_t>(end), 1);
  marks_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// record_reader

int64_t record_reader::Available() {
  const int64_t limit = ends_.empty() ? size_ : ends_.back();
  return limit - pos_;
}

bool record_reader::ReadBlock(void* buffer, int32_t n) {
  if (n > Available()) Fail();
  return file_istream::ReadBlock(buffer, n);
}

void record_reader::PushEnd(int32_t length) {
  if (length < 0 || length > Available() || depth() >= kMaxRecordDepth) Fail();
  ends_.push_back(pos_ + length);
  lastLength_ = length;
}

PString record_reader::BeginRecord() {
  PString tag;
  ReadString(tag, *this);
  int32_t length;
  ReadLong(&length);
  PushEnd(length);
  return tag;
}

void record_reader::BeginRecordInto(std::vector<char>& text) {
  ReadText(text, *this);
  int32_t length;
  ReadLong(&length);
  PushEnd(length);
}

void record_reader::EndRecord() {
  assert(!ends_.empty() && "every record ended was begun");
  const int64_t end = ends_.back();
  ends_.pop_back();
  // Reads never pass the record's end, so this only moves forward.
  Seek(static_cast<int32_t>(end), 1);
}

// ---------------------------------------------------------------------------------------------
// primitives

void WriteText(const char* text, uint32_t n, ostreaminterface_type& out) {
  if (!out.IsBinary()) {
    if (text == nullptr) {
      out.WriteControl(10);
    } else {
      out.WriteBlock(text, static_cast<int32_t>(n));
    }
    return;
  }
  if (text == nullptr) n = 0;
  out.WriteULong(n);
  out.WriteBlock(text, static_cast<int32_t>(n));
}

void WriteString(const PString& string, ostreaminterface_type& out) {
  const char* text = string.text();
  WriteText(text, text != nullptr ? string.Length() : 0, out);
}

void ReadText(std::vector<char>& text, istreaminterface_type& in) {
  uint32_t n;
  in.ReadULong(&n);
  if (static_cast<int64_t>(n) > in.Available()) throw file_istream::int_exception{0};
  text.resize(static_cast<size_t>(n) + 1);
  in.ReadBlock(text.data(), static_cast<int32_t>(n));
  text[n] = 0;
}

void ReadString(PString& string, istreaminterface_type& in) {
  if (in.IsBinary()) {
    uint32_t n;
    in.ReadULong(&n);
    if (!in.IsGood()) return;
    if (static_cast<int64_t>(n) > in.Available()) throw file_istream::int_exception{0};
    if (n == 0) {
      string.Assign(nullptr);
      return;
    }
    PString fresh(PStringCapacity{n});
    in.ReadBlock(fresh.text(), static_cast<int32_t>(n));
    string = static_cast<PString&&>(fresh);
    return;
  }
  // Text mode: up to the next newline, the buffer growing by four as it fills.
  PString fresh(PStringCapacity{4});
  uint32_t length = 0;
  for (;;) {
    uint8_t b;
    in.ReadUChar(&b);
    if (b == 0x0A) break;
    if (length == fresh.capacity()) {
      PString grown(PStringCapacity{length + 4});
      std::memcpy(grown.text(), fresh.text(), length);
      fresh = static_cast<PString&&>(grown);
    }
    fresh.text()[length++] = static_cast<char>(b);
  }
  fresh.text()[length] = 0;
  string = static_cast<PString&&>(fresh);
}

}  // namespace database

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

// Moves tree files between memory and a base-library stream, at three levels. The file streams
// keep a logical position and a 64 KiB buffer, and turn fixed-width numbers into bytes and back.
// The record streams build on them with nested, length-prefixed records and, from version 2 on,
// compact encodings that depend on name lists and recently seen vectors, so reader and writer must
// make matching calls in the same order. The free functions at the end carry strings over either
// kind of stream. Failures are thrown, so a value that comes back has been read in full.
constexpr int64_t kMaxPosition = INT32_MAX;
// The second version's positions: far beyond any file, short of overflowing a sum of two.
constexpr int64_t kMaxWidePosition = INT64_MAX / 4;
// The bytes an input stream reads ahead at a time; a block at least half as large is read
// straight into the caller's memory.
constexpr int64_t kReadAhead = 64 * 1024;

// Most significant byte first: 0x01020304 is stored as 01 02 03 04. Each cast keeps the low eight
// bits of the shifted value.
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

// Starts at the highest byte, so each later byte pushes the earlier ones up by eight bits: 34 12
// followed by six zero bytes gives 0x1234.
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
  // An earlier file is closed first, while owns_ still tells whether it was this stream's to
  // close.
  Close();
  owns_ = true;
  binary_ = binary;
  Stream* s = Stream_Open(name, T::kMode);
  if (s == nullptr) throw str_exception{name, 0};
  // The size bounds every length read later.
  int64_t size = -1;
  // The size is found by seeking to the end and asking for the position there; the stream must
  // then go back to the start, where pos_ and filePos_ begin.
  if (Stream_Seek(s, 0, 2) == 0) size = Stream_Tell(s);
  if (size < 0 || Stream_Seek(s, 0, 0) != 0) {
    Stream_Close(s);
    throw str_exception{name, 0};
  }
  // Assigned only after the size is known, so both throws above leave the stream without a file.
  file_ = s;
  size_ = size;
  pos_ = 0;
  filePos_ = 0;
  DropAhead();
  state_ = 0;
}

template <class I, class T>
void IDC_FIStream<I, T>::Close() {
  if (file_ != nullptr && owns_) Stream_Close(file_);
  file_ = nullptr;
  DropAhead();
}

template <class I, class T>
bool IDC_FIStream<I, T>::IsEof() {
  // The end is reached only once the bytes read ahead are used up too.
  return file_ != nullptr && cur_ == end_ && Stream_Eof(file_) != 0;
}

// The three origins are turned into one absolute target, so SeekTo alone has to deal with the
// read-ahead. In a file of 100 bytes, position -4 with a negative origin goes to 96.
template <class I, class T>
bool IDC_FIStream<I, T>::Seek(int32_t position, int8_t origin) {
  if (file_ == nullptr) Fail();
  SeekTo(origin > 0 ? position : origin == 0 ? pos_ + position : size_ + position);
  return IsGood();
}

template <class I, class T>
void IDC_FIStream<I, T>::SeekTo(int64_t target) {
  if (file_ == nullptr || target < 0) Fail();
  // A target among the bytes read ahead (a record's end nearby, nearly always) is reached
  // without the system.
  const int64_t aheadStart = filePos_ - (end_ - ahead_.get());
  // The buffer covers the file from aheadStart to filePos_, including bytes already consumed, so
  // short moves backwards are served as well. With 65536 bytes buffered from the start of the
  // file, target 100 just sets cur_ to the buffer's byte 100. A target equal to filePos_ leaves
  // nothing ahead, and the next read refills.
  if (target >= aheadStart && target <= filePos_) {
    cur_ = ahead_.get() + (target - aheadStart);
    pos_ = target;
    return;
  }
  if (Stream_Seek(file_, target, 0) != 0) Fail();
  // The buffered bytes belong to the old place; keeping them while filePos_ changes would make the
  // range computed above describe the wrong part of the file.
  DropAhead();
  filePos_ = target;
  pos_ = target;
}

template <class I, class T>
void IDC_FIStream<I, T>::TakeSlow(void* buffer, int32_t n) {
  // A negative n also ends up here, because Take compares it as a huge unsigned number.
  if (n < 0 || file_ == nullptr) Fail();
  auto* out = static_cast<uint8_t*>(buffer);
  const auto have = static_cast<int32_t>(end_ - cur_);
  // Take has found fewer than n bytes ahead, so these are all used and at least one byte is still
  // wanted. With 3 bytes ahead and 10 asked for, 3 are copied and 7 remain for the steps below.
  if (have > 0) {
    std::memcpy(out, cur_, static_cast<size_t>(have));
    out += have;
    n -= have;
    pos_ += have;
    cur_ = end_;
  }
  if (n >= kReadAhead / 2) {
    // The read bypasses the buffer but moves filePos_, so the buffer must be empty for cur_ and
    // end_ to go on matching the file position.
    DropAhead();
    if (Stream_Read(out, static_cast<uint32_t>(n), 1, file_) != 1) Fail();
    filePos_ += n;
    pos_ += n;
    return;
  }
  if (ahead_ == nullptr) ahead_ = std::make_unique<uint8_t[]>(static_cast<size_t>(kReadAhead));
  // No further than the file's size: a read past it fails as a short read, as without the
  // read-ahead.
  int64_t fill = size_ - filePos_;
  // With a file of 100000 bytes and filePos_ at 65536, 34464 bytes are left and the whole rest is
  // fetched; further from the end a full 65536 are.
  if (fill > kReadAhead) fill = kReadAhead;
  // Near or past the end the request itself is tried, so that the shortage shows up as a failed
  // read. It fits the buffer, since n is below half of kReadAhead here.
  if (fill < n) fill = n;
  // Puts cur_ back at the buffer's start, where the copy below begins, and leaves no stale bytes
  // on offer should the read fail.
  DropAhead();
  if (Stream_Read(ahead_.get(), static_cast<uint32_t>(fill), 1, file_) != 1) Fail();
  filePos_ += fill;
  end_ = ahead_.get() + fill;
  std::memcpy(out, cur_, static_cast<size_t>(n));
  cur_ += n;
  pos_ += n;
}

template <class I, class T>
bool IDC_FIStream<I, T>::ReadBlock(void* buffer, int32_t n) {
  // Answered before the file is looked at, so an empty read does not throw even on a stream
  // without a file; it then returns false.
  if (n == 0) return IsGood();
  if (n < 0) Fail();
  Take(buffer, n);
  return IsGood();
}

// This and the typed reads below go through the virtual ReadBlock, so those a record_reader does
// not override still stop at the end of its innermost record.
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
  // High byte first: 12 34 in hexadecimal gives 0x1234.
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

// Record readers do not override the 64-bit and floating-point reads, so these items keep their
// fixed widths in both versions.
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
  // Copies the bit pattern; a numeric conversion would change the value.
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

// The member templates are defined only in this source, and the header declares this instantiation
// extern. Another interface or traits type would need its own line here.
template class IDC_FIStream<istreaminterface_type, IDC_FileIStream_Traits>;

// ---------------------------------------------------------------------------------------------
// IDC_FOStream

template <class I, class T>
void IDC_FOStream<I, T>::Open(const char* name, bool binary) {
  // Hands any gathered bytes to the old file before file_ changes; afterwards they would end up in
  // the new one.
  Close();
  owns_ = true;
  binary_ = binary;
  file_ = Stream_Open(name, T::kMode);
  if (file_ == nullptr) throw str_exception{name, 0};
  pos_ = 0;
  used_ = 0;
  state_ = 0;
}

template <class I, class T>
void IDC_FOStream<I, T>::Attach(Stream* file, bool binary) {
  Close();
  owns_ = false;
  binary_ = binary;
  file_ = file;
  pos_ = 0;
  used_ = 0;
  // A null file is accepted here without a throw, but it leaves the stream not good and later
  // writes of one or more bytes fail.
  state_ = file != nullptr ? 0 : -1;
}

template <class I, class T>
void IDC_FOStream<I, T>::Drain() {
  if (used_ == 0) return;
  if (file_ == nullptr) Fail();
  const size_t n = used_;
  // Whatever the stream makes of them, the bytes are its own now.
  used_ = 0;
  // pos_ stays as it is, since it already counted the gathered bytes. As used_ is zero by now,
  // Close after a failure here does not write the same bytes a second time.
  if (Stream_Write(gathered_.get(), static_cast<uint32_t>(n), 1, file_) != 1) Fail();
}

template <class I, class T>
void IDC_FOStream<I, T>::Close() {
  // A failure here has no one to tell: writers that must know drained before (SaveTree does).
  try {
    Drain();
  } catch (const int_exception&) {
  }
  used_ = 0;
  if (file_ != nullptr && owns_) Stream_Close(file_);
  file_ = nullptr;
}

template <class I, class T>
void IDC_FOStream<I, T>::PutSlow(const void* buffer, int32_t n) {
  if (n < 0 || file_ == nullptr) Fail();
  // The first version's positions are 32-bit: a file growing past them could not be read back.
  if (pos_ + n > limit_) Fail();
  if (gathered_ == nullptr) gathered_ = std::make_unique<uint8_t[]>(kGather);
  // With 65530 bytes gathered and 10 to write, only 6 would fit, so the buffer is emptied and the
  // 10 start a new one. An item is thus not split between the file and the buffer, which lets
  // EndRecord find a length field either whole or not at all.
  if (static_cast<size_t>(n) > kGather - used_) Drain();
  // The buffer is empty whenever a block this large gets here: either it was only just allocated,
  // or the block did not fit and Drain ran. Writing directly therefore keeps the bytes in order.
  if (static_cast<size_t>(n) >= kGather / 2) {
    if (Stream_Write(buffer, static_cast<uint32_t>(n), 1, file_) != 1) Fail();
  } else {
    std::memcpy(gathered_.get() + used_, buffer, static_cast<size_t>(n));
    used_ += static_cast<size_t>(n);
  }
  pos_ += n;
}

template <class I, class T>
bool IDC_FOStream<I, T>::IsEof() {
  return file_ != nullptr && Stream_Eof(file_) != 0;
}

template <class I, class T>
void IDC_FOStream<I, T>::SeekTo(int64_t target) {
  if (file_ == nullptr || target < 0) Fail();
  // The gathered bytes belong before the old position. They must leave first, also because
  // Gathered takes pos_ - used_ as the file position of the buffer's first byte.
  Drain();
  if (Stream_Seek(file_, target, 0) != 0) Fail();
  pos_ = target;
}

template <class I, class T>
bool IDC_FOStream<I, T>::Seek(int32_t position, int8_t origin) {
  if (file_ == nullptr) Fail();
  Drain();
  // Translates the interface's origin, by its sign, into the base library's numbers: 0 for the
  // start, 1 for the current position, 2 for the end. The Drain above has brought the underlying
  // stream to pos_, without which a relative seek would start too early.
  int32_t from = origin > 0 ? 0 : origin == 0 ? 1 : 2;
  if (Stream_Seek(file_, position, from) != 0) Fail();
  if (origin > 0) {
    pos_ = position;
  } else if (origin == 0) {
    pos_ += position;
  } else {
    // The file's size is not tracked when writing, so a seek from the end has to ask where it
    // arrived.
    pos_ = Stream_Tell(file_);
    if (pos_ < 0) Fail();
  }
  return IsGood();
}

template <class I, class T>
bool IDC_FOStream<I, T>::WriteBlock(const void* buffer, int32_t n) {
  if (n == 0) return IsGood();
  if (n < 0 || file_ == nullptr) Fail();
  Put(buffer, n);
  return IsGood();
}

template <class I, class T>
bool IDC_FOStream<I, T>::Flush() {
  if (file_ == nullptr) Fail();
  // Flushing the underlying stream alone would leave the bytes gathered here behind.
  Drain();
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
  // Keeps the cast below from turning a huge length into a negative one.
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

void record_writer::SetVersion(int32_t version) {
  // Both sides must switch at the same point of the file, because this changes how the very next
  // integer is coded. The name lists and recent vectors are kept.
  narrow_ = version >= 2;
  limit_ = narrow_ ? kMaxWidePosition : kMaxPosition;
}

void record_writer::WriteMemberName(const char* text, uint32_t n) {
  if (narrow_) {
    // No name reads back as the empty one, and is listed as that.
    if (text == nullptr) n = 0;
    const uint32_t number = names_.Find(std::string_view(text != nullptr ? text : "", n));
    // Number 0 announces a name in full, which follows; any other number stands for a name already
    // listed and is the whole entry. ReadListed adds to its list at each 0, which keeps the
    // numbers in step.
    PutVarint(number);
    if (number != 0) return;
  }
  WriteText(text, n, *this);
}

void record_writer::WriteInts(const int32_t* values, uint32_t count) {
  WriteULong(count);
  if (!narrow_) {
    uint8_t b[4];
    for (uint32_t i = 0; i < count; ++i) {
      PutBE32(b, static_cast<uint32_t>(values[i]));
      Put(b, 4);
    }
    return;
  }
  // An empty vector is its count alone; ReadInts stops at the same point, before looking for a
  // coding byte.
  if (count == 0) return;
  coded_.clear();
  // A vector still remembered is written as two bytes, the copy mark and its number. The number is
  // read back as a varint, so one byte is enough only while it is below 128. A copy is not
  // remembered again, on either side.
  if (const uint32_t r = recent_.Find(values, count); r != 0) {
    coded_.push_back(codec::kCopy);
    coded_.push_back(static_cast<uint8_t>(r));
  } else {
    const codec::int_coding coding = codec::ChooseCoding(values, count);
    coded_.push_back(coding.Byte());
    // The field width follows the coding byte only for packed codings, and ReadInts reads it under
    // the same condition.
    if (coding.packed) coded_.push_back(coding.bits);
    codec::EncodeInts(values, count, coding, coded_);
    recent_.Remember(values, count);
  }
  WriteBlock(coded_.data(), static_cast<int32_t>(coded_.size()));
}

void record_writer::BeginRecord(const char* tag) {
  // Checked before the tag goes out, so a refused record leaves no bytes behind.
  if (depth() >= kMaxRecordDepth) Fail();
  const uint32_t n = tag != nullptr ? static_cast<uint32_t>(std::strlen(tag)) : 0;
  if (!narrow_) {
    WriteText(tag, n, *this);
    marks_.push_back(pos_);
    WriteULong(0);
    return;
  }
  const uint32_t number = kinds_.Find(std::string_view(tag != nullptr ? tag : "", n));
  PutVarint(number);
  if (number == 0) WriteText(tag, n, *this);
  // The mark is the position of the length field itself, after the tag; EndRecord works out the
  // body from it and the field's width.
  marks_.push_back(pos_);
  // The placeholder has a fixed width because the length is not known yet and may have to be
  // overwritten in place, when the bytes behind it can no longer move.
  uint8_t field[codec::kLengthField];
  codec::PutLengthField(field, 0);
  Put(field, codec::kLengthField);
}

void record_writer::EndRecord() {
  assert(!marks_.empty() && "every record ended was begun");
  const int64_t mark = marks_.back();
  const int64_t end = pos_;
  const int32_t width = narrow_ ? codec::kLengthField : 4;
  // In the first version, a mark at 100 and an end at 124 leave a body of 20 bytes after the
  // 4-byte field.
  const int64_t body = end - mark - width;
  uint8_t length[codec::kMaxVarint];
  // While the length field is still among the gathered bytes it is patched there (in the second
  // version shortened to the number's own length): a seek hands them over to the stream and
  // costs three system calls.
  if (uint8_t* field = Gathered(mark, width)) {
    if (narrow_) {
      const int n = codec::PutVarint(length, static_cast<uint64_t>(body));
      std::memcpy(field, length, static_cast<size_t>(n));
      // A body of 20 bytes needs a one-byte varint, so the other width - 1 bytes are taken out and
      // the body moves down. Enclosing marks lie before this field and stay valid, and their
      // lengths are worked out later from the reduced pos_.
      DropGathered(mark + n, width - n);
    } else {
      PutBE32(field, static_cast<uint32_t>(body));
    }
    marks_.pop_back();
    return;
  }
  if (narrow_) {
    // In the file the field cannot shrink, so the length is written at full width. The reader
    // takes it with the same ReadVarint as a shortened one.
    codec::PutLengthField(length, static_cast<uint64_t>(body));
  } else {
    PutBE32(length, static_cast<uint32_t>(body));
  }
  SeekTo(mark);
  WriteBlock(length, width);
  // Sends the patched field out and returns to the end, so that the next write continues behind
  // the record.
  SeekTo(end);
  marks_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// record_reader

void record_reader::SetVersion(int32_t version) { narrow_ = version >= 2; }

void record_reader::PushEnd(int64_t length) {
  // Available still refers to the enclosing record here, so with the position at 50 and that
  // record ending at 80, a length of 30 passes and 31 fails. Checking before adding also keeps the
  // sum below from overflowing.
  if (length < 0 || length > Available() || depth() >= kMaxRecordDepth) Fail();
  ends_.push_back(pos_ + length);
  lastLength_ = length;
}

PString record_reader::BeginRecord() {
  std::vector<char> text;
  BeginRecordInto(text);
  return PString(text.data());
}

namespace {

// A listed name (as kinds and member names are written in the second version) into text.
void ReadListed(record_reader& in, uint64_t number, codec::listed_names_in& list, std::vector<char>& text) {
  if (number == 0) {
    ReadText(text, in);
    // The list gets the name without the terminator that ReadText puts at the end.
    list.Add(std::string_view(text.data(), text.size() - 1));
    return;
  }
  const std::string* listed = list.Get(number);
  // The same exception type as Fail throws, which is protected and out of reach for a free
  // function.
  if (listed == nullptr) throw file_istream::int_exception{0};
  // One more than the size, to take the terminator along; callers rely on it in both branches.
  text.assign(listed->c_str(), listed->c_str() + listed->size() + 1);
}

}  // namespace

void record_reader::BeginRecordInto(std::vector<char>& text) {
  if (!narrow_) {
    ReadText(text, *this);
    int32_t length;
    ReadLong(&length);
    PushEnd(length);
    return;
  }
  ReadListed(*this, ReadVarint(), kinds_, text);
  const uint64_t length = ReadVarint();
  // Checked while still unsigned, since the cast could turn such a length into something else.
  if (length > static_cast<uint64_t>(INT64_MAX)) Fail();
  PushEnd(static_cast<int64_t>(length));
}

void record_reader::ReadMemberName(std::vector<char>& text) {
  if (!narrow_) {
    ReadText(text, *this);
    return;
  }
  ReadListed(*this, ReadVarint(), names_, text);
}

void record_reader::ReadInts(std::vector<int32_t>& values) {
  uint32_t count;
  ReadULong(&count);
  values.clear();
  if (count == 0) return;
  if (!narrow_) {
    // Widened to 64 bits before multiplying, so a huge count cannot wrap around and pass. The
    // check comes before the resize, so a damaged count costs no memory.
    if (static_cast<int64_t>(count) * 4 > Available()) Fail();
    values.resize(count);
    for (uint32_t i = 0; i < count; ++i) ReadLong(&values[i]);
    return;
  }
  uint8_t coding;
  Read(&coding, 1);
  if (coding == codec::kCopy) {
    const std::vector<int32_t>* copy = recent_.Get(ReadVarint());
    // The count was stored as well and must agree with the remembered vector.
    if (copy == nullptr || copy->size() != count) Fail();
    values = *copy;
    return;
  }
  // One byte carries both choices: below kPacked it is the stride of plain varints, from kPacked
  // on the stride is what lies above it.
  const bool packed = coding >= codec::kPacked;
  const uint8_t stride = packed ? coding - codec::kPacked : coding;
  if (stride > codec::kMaxStride) Fail();
  uint8_t bits = 0;
  if (packed) {
    Read(&bits, 1);
    if (bits > 32) Fail();
    // Every value takes its bits, or a byte behind them.
    const size_t fields = codec::PackedBytes(count, bits);
    if (static_cast<int64_t>(fields) > Available() || (bits == 0 && static_cast<int64_t>(count) > Available())) Fail();
    fields_.assign(fields + 8, 0);
    // All the fields come first in the file, and the varints of values that did not fit follow in
    // order, so the loop can take those straight from the stream.
    if (fields != 0) Read(fields_.data(), static_cast<int32_t>(fields));
  } else if (static_cast<int64_t>(count) > Available()) {
    Fail();
  }
  const uint64_t escape = codec::PackedEscape(bits);
  values.resize(count);
  // The fields' bits, lowest first, taken a byte at a time into a word as they are used.
  const uint8_t* next = fields_.data();
  uint64_t gathered = 0;
  int held = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t z;
    if (packed) {
      // With 5-bit fields the first value loads a byte and leaves 3 bits, the second loads another
      // and leaves 6, and the third needs none. At most 39 bits are held at once, as bits is 32 at
      // most.
      for (; held < bits; held += 8) gathered |= static_cast<uint64_t>(*next++) << held;
      z = gathered & escape;
      gathered >>= bits;
      held -= bits;
      // The escape is both the field's mask and the mark of a value too large for it. Where the
      // escape is 7, a field of 7 followed by the varint 5 stands for 12.
      if (z == escape) z += ReadVarint();
    } else {
      z = ReadVarint();
    }
    if (z > UINT32_MAX) Fail();
    // A stride makes each value a difference from the one that many places earlier, and the first
    // ones count from 0: with stride 1, the differences 5, 1, 1 give 5, 6, 7. The sum is unsigned,
    // so it wraps where a signed one would be undefined.
    const uint32_t before = stride != 0 && i >= stride ? static_cast<uint32_t>(values[i - stride]) : 0u;
    values[i] = static_cast<int32_t>(static_cast<uint32_t>(codec::Unzigzag(static_cast<uint32_t>(z))) + before);
  }
  // Matches the writer, which remembers each vector it codes in full; skipping this would shift
  // the numbers of later copies.
  recent_.Remember(values.data(), count);
}

// Whatever the caller left unread in the record is skipped, so the next read starts behind it.
void record_reader::EndRecord() {
  assert(!ends_.empty() && "every record ended was begun");
  const int64_t end = ends_.back();
  ends_.pop_back();
  // Reads never pass the record's end, so this only moves forward.
  SeekTo(end);
}

// ---------------------------------------------------------------------------------------------
// primitives

namespace {

// WriteText's body, once for any stream and once for a record writer written without the calls
// through the interface.
template <class Out>
void WriteTextTo(const char* text, uint32_t n, Out& out) {
  // Text mode stores no length, so the reader depends on a newline; for a text that is not null,
  // writing it is up to the caller.
  if (!out.IsBinary()) {
    if (text == nullptr) {
      out.WriteControl(10);
    } else {
      out.WriteBlock(text, static_cast<int32_t>(n));
    }
    return;
  }
  // In binary mode a null text and an empty one give the same bytes, a length of 0.
  if (text == nullptr) n = 0;
  out.WriteULong(n);
  out.WriteBlock(text, static_cast<int32_t>(n));
}

}  // namespace

void WriteText(const char* text, uint32_t n, ostreaminterface_type& out) { WriteTextTo(text, n, out); }

void WriteText(const char* text, uint32_t n, record_writer& out) { WriteTextTo(text, n, out); }

void WriteString(const PString& string, ostreaminterface_type& out) {
  const char* text = string.text();
  WriteText(text, text != nullptr ? string.Length() : 0, out);
}

namespace {

// ReadText's body, once for any stream and once for a record reader read without the calls
// through the interface.
template <class In>
void ReadTextFrom(std::vector<char>& text, In& in) {
  uint32_t n;
  in.ReadULong(&n);
  // Compared with what is left before the resize, so a false length fails without a large
  // allocation.
  if (static_cast<int64_t>(n) > in.Available()) throw file_istream::int_exception{0};
  text.resize(static_cast<size_t>(n) + 1);
  in.ReadBlock(text.data(), static_cast<int32_t>(n));
  text[n] = 0;
}

}  // namespace

void ReadText(std::vector<char>& text, istreaminterface_type& in) { ReadTextFrom(text, in); }

void ReadText(std::vector<char>& text, record_reader& in) { ReadTextFrom(text, in); }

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
    // Filled before it replaces the caller's string, which therefore keeps its old text if the
    // read throws.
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
    // A stream that throws at its end does so here when the last line has no newline, and the
    // caller's string stays unchanged.
    in.ReadUChar(&b);
    if (b == 0x0A) break;
    if (length == fresh.capacity()) {
      PString grown(PStringCapacity{length + 4});
      std::memcpy(grown.text(), fresh.text(), length);
      fresh = static_cast<PString&&>(grown);
    }
    fresh.text()[length++] = static_cast<char>(b);
  }
  // length may equal the capacity here, so the string must have room for one byte beyond it.
  fresh.text()[length] = 0;
  string = static_cast<PString&&>(fresh);
}

}  // namespace database

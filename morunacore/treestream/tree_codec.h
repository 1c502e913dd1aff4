// tree_codec.h — the narrow codings of the tree file's second version.
//
// A project file is mostly int vectors (a page's matrices: rows of small numbers, one column often
// counting up) and the same few kind and member names in record after record. The first version
// gave every number four bytes and every name its full text; the second stores:
// - every integer, count and length as a variable-length number: seven bits a byte, the lowest
//   first, the top bit set on every byte but the last (at most ten bytes); a signed value first
//   zigzagged (0, -1, 1, -2 ... become 0, 1, 2, 3 ...);
// - a record's length the same way; a record too long to be patched in memory keeps the nine
//   bytes its placeholder took (a longer form of the same number);
// - a kind or member name as a number: 0 for a name given in full behind it (then listed, while
//   the list holds fewer than kMaxListed), k for the k-th name listed;
// - an int vector as its count and, unless empty, a coding byte: 0 the values (zigzagged), 1 to
//   kMaxStride each value less the one that many places before it (0 before the first), each as a
//   number; kPacked plus 0 to kMaxStride the same differences packed: a byte b, then b bits a
//   value from the lowest bit of the first byte on, a field of b set bits sending its value to the
//   numbers behind the fields (the value less that field, in order); or kCopy and a number r: the
//   same values as the r-th int vector before it (1: the last one), among the last
//   kRecentVectors. A page's matrices, rows of small numbers, mostly pack to a few bits a value.
#ifndef MORUNACORE_TREESTREAM_TREE_CODEC_H
#define MORUNACORE_TREESTREAM_TREE_CODEC_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace database::codec {

inline constexpr int kMaxVarint = 10;
/// Names a file lists at most, per list (kinds, member names).
inline constexpr uint32_t kMaxListed = 4096;
inline constexpr uint8_t kMaxStride = 8;
inline constexpr uint8_t kCopy = 9;
inline constexpr uint8_t kPacked = 16;
inline constexpr uint32_t kRecentVectors = 16;
/// The placeholder of a record's length: the longest form a patch may need (63 bits).
inline constexpr int kLengthField = 9;

inline uint32_t Zigzag(int32_t value) {
  const auto u = static_cast<uint32_t>(value);
  return (u << 1) ^ (value < 0 ? UINT32_MAX : 0u);
}
inline int32_t Unzigzag(uint32_t z) { return static_cast<int32_t>((z >> 1) ^ (0u - (z & 1u))); }

/// Writes value at b in the shortest form; the bytes written.
inline int PutVarint(uint8_t* b, uint64_t value) {
  int n = 0;
  while (value >= 0x80) {
    b[n++] = static_cast<uint8_t>(value | 0x80);
    value >>= 7;
  }
  b[n++] = static_cast<uint8_t>(value);
  return n;
}
/// Writes value at b in exactly kLengthField bytes (value < 2^63).
void PutLengthField(uint8_t* b, uint64_t value);

/// The names a writer has listed.
class listed_names_out {
 public:
  /// The name's number when it was listed before; else 0, and the name is listed when there is
  /// room.
  uint32_t Find(std::string_view text);

 private:
  // The same few kinds and member names come in record after record, mostly from the same text in
  // memory: a name met lately is found by where its text lies (and then compared) before it is
  // hashed and looked up.
  struct recent {
    const char* at = nullptr;
    uint32_t number = 0;
  };
  static constexpr size_t kRecent = 64;

  // The listed names by hash: open addressing over twice kMaxListed slots, each the hash and the
  // name's number (0: empty), so a name not listed costs a hash and a probe or two, no allocation.
  struct slot {
    uint64_t hash = 0;
    uint32_t number = 0;
  };
  static constexpr size_t kSlots = 2 * kMaxListed;

  std::vector<std::string> texts_;
  std::vector<slot> slots_ = std::vector<slot>(kSlots);
  recent recent_[kRecent];
};

/// The names a reader has listed, in the order met.
class listed_names_in {
 public:
  /// Lists text when there is room.
  void Add(std::string_view text) {
    if (texts_.size() < kMaxListed) texts_.emplace_back(text);
  }
  /// The k-th name listed, null when k names none.
  const std::string* Get(uint64_t k) const { return k >= 1 && k <= texts_.size() ? &texts_[k - 1] : nullptr; }

 private:
  std::vector<std::string> texts_;
};

/// The last kRecentVectors int vectors written or read, for the copy coding.
class recent_vectors {
 public:
  /// r (1: the last one) of an equal vector among them, else 0.
  uint32_t Find(const int32_t* values, uint32_t count) const;
  /// The r-th vector, null when r names none.
  const std::vector<int32_t>* Get(uint64_t r) const;
  void Remember(const int32_t* values, uint32_t count);

 private:
  std::vector<int32_t> ring_[kRecentVectors];
  uint32_t held_ = 0;
  uint32_t next_ = 0;
};

/// How a vector's values are written: each less the one stride places before it (0 before the
/// first; stride 0: the values themselves), zigzagged, either as numbers of their own or packed.
struct int_coding {
  uint8_t stride;
  uint8_t bits;  ///< packed: the bits of each field
  bool packed;
  /// The coding byte that names it.
  uint8_t Byte() const { return static_cast<uint8_t>(packed ? kPacked + stride : stride); }
};

/// The field value that sends a packed value to the exceptions: all of the field's bits set.
inline uint64_t PackedEscape(uint8_t bits) { return (uint64_t{1} << bits) - 1; }
/// The bytes of count packed fields of bits each.
inline size_t PackedBytes(uint32_t count, uint8_t bits) { return (uint64_t{count} * bits + 7) / 8; }

/// The coding that stores the values in the fewest bytes, judged by a few hundred of them spread
/// over the vector.
int_coding ChooseCoding(const int32_t* values, uint32_t count);
/// Appends the values so coded to out (for a packed coding: the bits byte is not written here).
void EncodeInts(const int32_t* values, uint32_t count, int_coding coding, std::vector<uint8_t>& out);

}  // namespace database::codec

#endif  // MORUNACORE_TREESTREAM_TREE_CODEC_H

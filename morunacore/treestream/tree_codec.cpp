// tree_codec.cpp — the narrow codings of the tree file's second version.
#include "tree_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace database::codec {

namespace {

// A stride is judged by up to kWindows runs of kWindow values spread over the vector: enough to see
// a matrix's rows past its first ones, few enough that choosing costs little beside writing.
constexpr uint32_t kWindow = 64;
constexpr uint32_t kWindows = 4;

uint32_t Predecessor(const int32_t* values, uint32_t i, uint8_t stride) {
  return stride != 0 && i >= stride ? static_cast<uint32_t>(values[i - stride]) : 0u;
}

}  // namespace

void PutLengthField(uint8_t* b, uint64_t value) {
  for (int i = 0; i < kLengthField - 1; ++i) {
    b[i] = static_cast<uint8_t>(value | 0x80);
    value >>= 7;
  }
  b[kLengthField - 1] = static_cast<uint8_t>(value);
}

uint32_t listed_names_out::Find(std::string_view text) {
  recent& cached = recent_[(std::bit_cast<uintptr_t>(text.data()) >> 3) % kRecent];
  if (cached.at == text.data() && texts_[cached.number - 1] == text) return cached.number;
  // FNV-1a: names are short, and a byte at a time is as fast as anything for them.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  size_t i = hash % kSlots;
  for (; slots_[i].number != 0; i = (i + 1) % kSlots) {
    if (slots_[i].hash == hash && texts_[slots_[i].number - 1] == text) {
      cached = recent{text.data(), slots_[i].number};
      return slots_[i].number;
    }
  }
  if (texts_.size() < kMaxListed) {
    texts_.emplace_back(text);
    slots_[i] = slot{hash, static_cast<uint32_t>(texts_.size())};
  }
  return 0;
}

uint32_t recent_vectors::Find(const int32_t* values, uint32_t count) const {
  for (uint32_t r = 1; r <= held_; ++r) {
    const std::vector<int32_t>& v = *Get(r);
    if (v.size() == count && std::memcmp(v.data(), values, size_t{count} * sizeof(int32_t)) == 0) return r;
  }
  return 0;
}

const std::vector<int32_t>* recent_vectors::Get(uint64_t r) const {
  if (r < 1 || r > held_) return nullptr;
  return &ring_[(next_ + kRecentVectors - static_cast<uint32_t>(r)) % kRecentVectors];
}

void recent_vectors::Remember(const int32_t* values, uint32_t count) {
  ring_[next_].assign(values, values + count);
  next_ = (next_ + 1) % kRecentVectors;
  held_ = std::min(held_ + 1, kRecentVectors);
}

int_coding ChooseCoding(const int32_t* values, uint32_t count) {
  const uint32_t windows = count <= kWindow * kWindows ? 1 : kWindows;
  const uint32_t length = windows == 1 ? count : kWindow;
  // Calls f with each judged value's difference for stride.
  auto judge = [&](uint8_t stride, auto&& f) {
    for (uint32_t w = 0; w < windows; ++w) {
      const uint32_t first = w * (count / windows);
      const uint32_t end = first + length;
      uint32_t i = first;
      for (; i < end && i < stride; ++i) f(static_cast<uint32_t>(values[i]));
      if (stride == 0) {
        for (; i < end; ++i) f(static_cast<uint32_t>(values[i]));
      } else {
        for (; i < end; ++i) f(static_cast<uint32_t>(values[i]) - static_cast<uint32_t>(values[i - stride]));
      }
    }
  };
  auto width = [](uint32_t d) { return 32 - std::countl_zero(Zigzag(static_cast<int32_t>(d))); };
  // The stride whose differences are narrowest in all: the best for either form, near enough. A
  // stride reaching past the vector subtracts nothing: the values themselves, as stride 0.
  const uint32_t strides = std::min<uint32_t>(kMaxStride, count > 0 ? count - 1 : 0);
  uint8_t stride = 0;
  int64_t narrowest = INT64_MAX;
  for (uint8_t s = 0; s <= strides; ++s) {
    int64_t bits = 0;
    judge(s, [&](uint32_t d) { bits += width(d); });
    if (bits < narrowest) {
      narrowest = bits;
      stride = s;
    }
  }
  // How many of its differences take k bits (0 for a zero difference).
  uint32_t widths[33] = {};
  int widest = 0;
  judge(stride, [&](uint32_t d) {
    const int k = width(d);
    ++widths[k];
    widest = std::max(widest, k);
  });
  // The sizes in bits: each difference as a number of its own; or every one in b bits, the
  // exceptions also as a number behind: with one bit all but zeros, with more all wider than b
  // (the few of exactly b set bits are left out of the reckoning).
  int64_t numbers = widths[0] * int64_t{8};
  for (int k = 1; k <= widest; ++k) numbers += widths[k] * int64_t{8} * ((k + 6) / 7);
  int_coding best{stride, 0, false};
  int64_t bestBits = numbers;
  const int64_t judged = int64_t{length} * windows;
  int64_t wider = numbers - widths[0] * int64_t{8};
  for (int b = 1; b <= std::max(widest, 1); ++b) {
    if (b == 2) wider -= widths[1] * int64_t{8};
    if (b >= 2) wider -= widths[b] * int64_t{8} * ((b + 6) / 7);
    const int64_t packed = judged * b + 8 + wider;
    if (packed < bestBits) {
      bestBits = packed;
      best = int_coding{stride, static_cast<uint8_t>(b), true};
    }
  }
  return best;
}

void EncodeInts(const int32_t* values, uint32_t count, int_coding coding, std::vector<uint8_t>& out) {
  size_t used = out.size();
  if (!coding.packed) {
    out.resize(used + size_t{count} * 5);
    uint8_t* b = out.data();
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t d = static_cast<uint32_t>(values[i]) - Predecessor(values, i, coding.stride);
      used += static_cast<size_t>(PutVarint(b + used, Zigzag(static_cast<int32_t>(d))));
    }
    out.resize(used);
    return;
  }
  const uint64_t escape = PackedEscape(coding.bits);
  const size_t packedBytes = PackedBytes(count, coding.bits);
  // The packed fields, then room for every value as an exception.
  out.resize(used + packedBytes + size_t{count} * 5 + 8, 0);
  uint8_t* fields = out.data() + used;
  size_t tail = used + packedBytes;
  // Fields are laid out from the lowest bit of the first byte on, gathered in a word until whole
  // bytes are ready.
  uint64_t gathered = 0;
  int held = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t d = static_cast<uint32_t>(values[i]) - Predecessor(values, i, coding.stride);
    const uint64_t z = Zigzag(static_cast<int32_t>(d));
    uint64_t field = z;
    if (z >= escape) {
      field = escape;
      tail += static_cast<size_t>(PutVarint(out.data() + tail, z - escape));
    }
    gathered |= field << held;
    held += coding.bits;
    for (; held >= 8; held -= 8, gathered >>= 8) *fields++ = static_cast<uint8_t>(gathered);
  }
  if (held > 0) *fields = static_cast<uint8_t>(gathered);
  out.resize(tail);
}

}  // namespace database::codec

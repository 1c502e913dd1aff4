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

int VarintBytes(uint32_t z) { return (38 - std::countl_zero(z | 1u)) / 7; }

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
  const auto found = numbers_.find(text);
  if (found != numbers_.end()) return found->second;
  if (texts_.size() < kMaxListed) {
    texts_.emplace_back(text);
    numbers_.emplace(texts_.back(), static_cast<uint32_t>(texts_.size()));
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

uint8_t ChooseStride(const int32_t* values, uint32_t count) {
  const uint32_t windows = count <= kWindow * kWindows ? 1 : kWindows;
  const uint32_t length = windows == 1 ? count : kWindow;
  uint8_t best = 0;
  int64_t bestBytes = INT64_MAX;
  for (uint8_t stride = 0; stride <= kMaxStride; ++stride) {
    int64_t bytes = 0;
    for (uint32_t w = 0; w < windows; ++w) {
      const uint32_t first = w * (count / windows);
      for (uint32_t i = first; i < first + length; ++i) {
        const uint32_t d = static_cast<uint32_t>(values[i]) - Predecessor(values, i, stride);
        bytes += VarintBytes(Zigzag(static_cast<int32_t>(d)));
      }
    }
    if (bytes < bestBytes) {
      bestBytes = bytes;
      best = stride;
    }
  }
  return best;
}

void EncodeInts(const int32_t* values, uint32_t count, uint8_t stride, std::vector<uint8_t>& out) {
  size_t used = out.size();
  out.resize(used + size_t{count} * 5);
  uint8_t* b = out.data();
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t d = static_cast<uint32_t>(values[i]) - Predecessor(values, i, stride);
    used += static_cast<size_t>(PutVarint(b + used, Zigzag(static_cast<int32_t>(d))));
  }
  out.resize(used);
}

}  // namespace database::codec

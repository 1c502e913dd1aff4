// compact.cpp — packing a dir's members into bytes, rebuilding them, and the queue of dirs.
//
// The bytes of a packed dir: the count of names, each name as a number (its length times two, one
// more for a private text) followed by its text and a terminating zero, then the members. A member
// is its name's index (0 the empty name, k the k-th listed) unless its dir is anonymous, then its
// node: one code byte and the value. Numbers are written seven bits a byte, least significant
// first; signed ones zigzag-folded first. Int vectors keep their element width in the code (three
// bytes named as four) and are written as values, as differences from the previous value, or as
// the ordinal of an equal vector written before (the language levels of a page start as copies of
// its logic rows), whichever is shortest. The bytes are our own, made and read in one process: they are never read from outside.
#include "compact.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "base/allocator.h"
#include "base/pool.h"
#include "change_count.h"
#include "compact_state.h"
#include "dir.h"
#include "driver_object.h"
#include "kind_anonymous.h"
#include "kind_float.h"
#include "kind_int.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"

namespace database {

// What the packed form needs of a dir's private parts.
class compact_access {
 public:
  static member_list& Members(dir_type& d) { return d.members_; }
  static uint32_t& Count(dir_type& d) { return d.count_; }
  static uint8_t& State(dir_type& d) { return d.compact_; }
  static uint8_t State(const dir_type& d) { return d.compact_; }
  static unsigned char* Bytes(const dir_type& d) { return d.PackedBytes(); }
  static bool SetBytes(dir_type& d, unsigned char* bytes) { return d.SetPackedBytes(bytes); }
  static bool Watched(const dir_type& d) { return d.HasWatchLists(); }
  static void Shed(dir_type& d) { d.ShedTables(); }
  static void Save(dir_type& d, tree_writer& writer, bool names) { d.SaveMembers(writer, names); }
  static constexpr uint8_t kPacked = dir_type::kCompactPacked;
  static constexpr uint8_t kQueued = dir_type::kCompactQueued;

  // Destroys the members of a dir that is packed again (its bytes kept) or was never finished.
  static void DropMembers(dir_type& d) noexcept {
    d.members_.Clear();
    d.count_ = 0;
    d.ShedTables();
  }
};

namespace {

using access = compact_access;

enum : uint8_t {
  kCodeDir = 0,
  kCodeAnonymous = 1,
  kCodeInt = 2,
  kCodeFloat = 3,
  kCodeNoText = 4,  ///< a string node without text (null, not the empty text)
  kCodeString = 5,
  kCodeType = 6,
  kCodeBin = 7,
  // An intvec: kCodeIntVec + form * 3 + shift (element width 1 << shift).
  kCodeIntVec = 8,
};
enum : uint8_t { kFormValues = 0, kFormDifferences = 1, kFormCopy = 2 };

uint64_t Zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t Unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

uint32_t VarintSize(uint64_t v) {
  uint32_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

bool IsKind(const node_kind* node, const std::type_info& type) { return typeid(*node) == type; }

// The same for a node's type asked once: the kinds packed here are this library's own, whose type
// objects are one each in it, so the address answers nearly always; the full compare is kept for
// the rest (it compares names, which a miss costs on every kind asked).
bool IsType(const std::type_info& node, const std::type_info& type) { return &node == &type || node == type; }

// A small open-addressed map from keys that are never null (addresses, hashes with the low bit
// set) to ordinals, kept in line while small: a pack meets a few dozen names and vectors, and a
// heap block per entry cost more than the packing itself.
template <class Key>
class ordinal_map {
 public:
  /// The ordinal of the first entry of key at or after probe start, walking with *probe; null
  /// when there is none more. Start with *probe = kStart.
  static constexpr size_t kStart = SIZE_MAX;
  const uint32_t* Next(Key key, size_t* probe) const {
    const size_t mask = capacity_ - 1;
    for (size_t i = *probe == kStart ? Slot(key, mask) : ((*probe + 1) & mask);; i = (i + 1) & mask) {
      if (slots_[i].key == Key{}) return nullptr;
      if (slots_[i].key == key) {
        *probe = i;
        return &slots_[i].ordinal;
      }
    }
  }
  /// Adds an entry (another of the same key may exist); std::bad_alloc without memory.
  void Add(Key key, uint32_t ordinal) {
    if ((used_ + 1) * 2 > capacity_) Grow();
    Place(slots_, capacity_ - 1, key, ordinal);
    ++used_;
  }

 private:
  struct entry {
    Key key;
    uint32_t ordinal;
  };
  static constexpr size_t kInline = 64;
  static size_t Slot(Key key, size_t mask) {
    return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
  }
  static void Place(entry* slots, size_t mask, Key key, uint32_t ordinal) {
    size_t i = Slot(key, mask);
    while (slots[i].key != Key{}) i = (i + 1) & mask;
    slots[i] = entry{key, ordinal};
  }
  void Grow() {
    const size_t capacity = capacity_ * 2;
    std::unique_ptr<entry[]> grown(new entry[capacity]());
    for (size_t k = 0; k < capacity_; ++k) {
      if (slots_[k].key != Key{}) Place(grown.get(), capacity - 1, slots_[k].key, slots_[k].ordinal);
    }
    heap_ = std::move(grown);
    slots_ = heap_.get();
    capacity_ = capacity;
  }

  entry inline_[kInline] = {};
  entry* slots_ = inline_;
  size_t capacity_ = kInline;
  size_t used_ = 0;
  std::unique_ptr<entry[]> heap_;
};

// The element width an int vector's code names: 1, 2 or 4. Three-byte elements are named four
// wide, as they were before arrays knew three bytes: the packed form, and which vectors it finds
// equal, stay what they were, and three bytes are the narrowest that holds four-byte values that
// fit them, so such a vector is rebuilt three bytes wide.
uint32_t PackedWidth(const packed_int_array& a) {
  const uint32_t width = a.width();
  return width == 3 ? 4 : width;
}

// True when two vectors of the same count hold the same values; one three and one four bytes wide
// are compared value by value.
bool SameElements(const packed_int_array& a, const packed_int_array& b) {
  const uint32_t n = a.count();
  if (n == 0) return true;
  if (a.width() == b.width()) return std::memcmp(a.data(), b.data(), static_cast<size_t>(n) * a.width()) == 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// Writes a dir's members into bytes, refusing whatever cannot be rebuilt exactly.
class packer {
 public:
  // Room for a typical page's bytes and dirs from the start: growing from nothing took a dozen
  // heap blocks for each pack.
  packer() {
    body_.reserve(kBodyRoom);
    names_.reserve(kNamesRoom);
    dirs.reserve(kDirsRoom);
  }

  // The members of d (names written unless anonymous); false when something in them refuses.
  bool Members(dir_type& d, bool names) {
    member_list& members = access::Members(d);
    Varint(access::Count(d));
    for (member_list::Position p = members.Begin(); !member_list::IsEnd(p); p = p->succ) {
      member_entry& m = member_list::Value(p);
      if (names) {
        uint32_t index = 0;
        if (!NameIndex(m.name, &index)) return false;
        Varint(index);
      } else if (m.name.entry() != nullptr || m.name.HasPrivateText()) {
        // Anonymous members carry the empty name; anything else is no state this file rebuilds.
        return false;
      }
      if (!Node(m.node)) return false;
    }
    return true;
  }

  // The finished bytes as a vector.
  std::vector<unsigned char> Whole() const {
    std::vector<unsigned char> whole;
    PutVarint(whole, nameCount_);
    whole.insert(whole.end(), names_.begin(), names_.end());
    whole.insert(whole.end(), body_.begin(), body_.end());
    return whole;
  }

  // The finished bytes in a new bare heap block, or null when the heap has no room.
  unsigned char* Finish() {
    unsigned char head[10];
    size_t headSize = 0;
    for (uint64_t v = nameCount_;; v >>= 7) {
      if (v < 0x80) {
        head[headSize++] = static_cast<unsigned char>(v);
        break;
      }
      head[headSize++] = static_cast<unsigned char>(v | 0x80);
    }
    const size_t size = headSize + names_.size() + body_.size();
    auto* bytes = static_cast<unsigned char*>(Heap_AllocBare(size, 0));
    if (bytes == nullptr) return nullptr;
    std::memcpy(bytes, head, headSize);
    if (!names_.empty()) std::memcpy(bytes + headSize, names_.data(), names_.size());
    if (!body_.empty()) std::memcpy(bytes + headSize + names_.size(), body_.data(), body_.size());
    return bytes;
  }

  // Every dir of the subtree, the packed one included.
  std::vector<const node_kind*> dirs;

 private:
  static void PutVarint(std::vector<unsigned char>& out, uint64_t v) {
    while (v >= 0x80) {
      out.push_back(static_cast<unsigned char>(v | 0x80));
      v >>= 7;
    }
    out.push_back(static_cast<unsigned char>(v));
  }
  void Varint(uint64_t v) { PutVarint(body_, v); }
  void Byte(uint8_t b) { body_.push_back(b); }
  void Bytes(const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    body_.insert(body_.end(), b, b + n);
  }

  // Index 0 is the empty name; an interned name is listed by its text once, and so is a private
  // text. A name with both an entry and a private text is refused (nothing makes one in a dir).
  bool NameIndex(const name_type& name, uint32_t* index) {
    const bool priv = name.HasPrivateText();
    if (!priv && name.entry() == nullptr) {
      *index = 0;
      return true;
    }
    if (priv && name.entry() != nullptr) return false;
    // An interned name is its entry: one entry per text, so the entry finds it without the text.
    if (!priv) {
      const auto key = std::bit_cast<uintptr_t>(name.entry());
      size_t probe = ordinal_map<uintptr_t>::kStart;
      if (const uint32_t* known = internedNames_.Next(key, &probe)) {
        *index = *known;
        return true;
      }
      internedNames_.Add(key, nameCount_ + 1);
      *index = ListName(std::string_view(name.entry()->text, name.entry()->length), false);
      return true;
    }
    const std::string_view text(name.Text());
    auto [it, added] = privateNames_.try_emplace(text, nameCount_ + 1);
    if (added) ListName(text, true);
    *index = it->second;
    return true;
  }

  // Lists a new name's text; its index.
  uint32_t ListName(std::string_view text, bool priv) {
    ++nameCount_;
    PutVarint(names_, (static_cast<uint64_t>(text.size()) << 1) | (priv ? 1u : 0u));
    names_.insert(names_.end(), text.begin(), text.end());
    names_.push_back(0);
    return nameCount_;
  }

  bool Node(node_kind* node) {
    if (node == nullptr) return false;
    const std::type_info& type = typeid(*node);
    const bool anonymous = IsType(type, typeid(anonymous_kind));
    if (anonymous || IsType(type, typeid(dir_type))) {
      auto& d = static_cast<dir_type&>(*node);
      if (access::State(d) & access::kPacked) return false;
      if (access::Watched(d)) return false;
      dirs.push_back(node);
      Byte(anonymous ? kCodeAnonymous : kCodeDir);
      return Members(d, !anonymous);
    }
    if (IsType(type, typeid(int_kind))) {
      Byte(kCodeInt);
      Varint(Zigzag(static_cast<const int_kind*>(node)->value()));
      return true;
    }
    if (IsType(type, typeid(float_kind))) {
      Byte(kCodeFloat);
      const auto bits = std::bit_cast<uint64_t>(static_cast<const float_kind*>(node)->value());
      for (int i = 0; i < 8; ++i) Byte(static_cast<uint8_t>(bits >> (8 * i)));
      return true;
    }
    if (IsType(type, typeid(string_kind))) {
      const auto* str = static_cast<const string_kind*>(node);
      const char* text = str->text();
      if (text == nullptr) {
        Byte(kCodeNoText);
        return true;
      }
      const size_t n = str->Length();
      Byte(kCodeString);
      Varint(n);
      Bytes(text, n);
      return true;
    }
    if (IsType(type, typeid(type_kind))) {
      uint32_t index = 0;
      if (!NameIndex(*static_cast<const type_kind*>(node)->name(), &index)) return false;
      Byte(kCodeType);
      Varint(index);
      return true;
    }
    if (IsType(type, typeid(bin_kind))) {
      const element_array<uint8_t>& bytes = static_cast<const bin_kind*>(node)->elements();
      Byte(kCodeBin);
      Varint(bytes.count());
      if (bytes.count() > 0) Bytes(bytes.data(), bytes.count());
      return true;
    }
    if (IsType(type, typeid(intvec_kind))) {
      IntVec(static_cast<const intvec_kind*>(node)->elements());
      return true;
    }
    // Links, parts, multiname dirs, driver objects: nothing that may point elsewhere or hold a
    // plug-in's data is packed.
    return false;
  }

  void IntVec(const packed_int_array& a) {
    const uint32_t n = a.count();
    const uint32_t width = PackedWidth(a);
    const uint8_t shift = width == 1 ? 0 : width == 2 ? 1 : 2;
    const size_t bytes = static_cast<size_t>(n) * a.width();
    // FNV-1a over the elements at the named width, the count and the width.
    uint64_t hash = 14695981039346656037ull ^ (static_cast<uint64_t>(n) << 3 | width);
    const auto* data = static_cast<const unsigned char*>(a.data());
    if (a.width() == width) {
      for (size_t i = 0; i < bytes; ++i) hash = (hash ^ data[i]) * 1099511628211ull;
    } else {
      for (uint32_t i = 0; i < n; ++i) {
        const auto v = static_cast<uint32_t>(a[i]);
        for (int k = 0; k < 32; k += 8) hash = (hash ^ ((v >> k) & 0xff)) * 1099511628211ull;
      }
    }
    const uint32_t ordinal = static_cast<uint32_t>(vectors_.size());
    // The map's keys are never zero: the low bit is set (equal vectors still hash alike).
    hash |= 1;
    size_t probe = ordinal_map<uint64_t>::kStart;
    for (const uint32_t* seen = vectorIndex_.Next(hash, &probe); seen != nullptr;
         seen = vectorIndex_.Next(hash, &probe)) {
      const packed_int_array& b = *vectors_[*seen];
      if (b.count() == n && PackedWidth(b) == width && SameElements(a, b)) {
        vectors_.push_back(&a);
        Byte(static_cast<uint8_t>(kCodeIntVec + kFormCopy * 3 + shift));
        Varint(*seen);
        return;
      }
    }
    vectors_.push_back(&a);
    vectorIndex_.Add(hash, ordinal);
    uint64_t asValues = 0;
    uint64_t asDifferences = 0;
    int64_t previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const int64_t v = a[i];
      asValues += VarintSize(Zigzag(v));
      asDifferences += VarintSize(Zigzag(v - previous));
      previous = v;
    }
    const bool differences = asDifferences < asValues;
    Byte(static_cast<uint8_t>(kCodeIntVec + (differences ? kFormDifferences : kFormValues) * 3 + shift));
    Varint(n);
    previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const int64_t v = a[i];
      Varint(Zigzag(differences ? v - previous : v));
      previous = v;
    }
  }

  static constexpr size_t kBodyRoom = 4096;
  static constexpr size_t kNamesRoom = 512;
  static constexpr size_t kDirsRoom = 32;

  std::vector<unsigned char> body_;
  std::vector<unsigned char> names_;
  uint32_t nameCount_ = 0;
  ordinal_map<uintptr_t> internedNames_;
  std::unordered_map<std::string_view, uint32_t> privateNames_;
  std::vector<const packed_int_array*> vectors_;
  ordinal_map<uint64_t> vectorIndex_;
};

// Rebuilds the members of a dir from its bytes. Failures (OutOfMemoryError) leave the members
// built so far in the dir; the caller destroys them.
class unpacker {
 public:
  explicit unpacker(const unsigned char* bytes) : p_(bytes) {}

  void Run(dir_type& d) {
    name_table* table = dir_type::Table();
    assert(table != nullptr && "a dir is packed only while the database exists");
    const uint64_t count = Varint();
    names_.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
      const uint64_t word = Varint();
      const char* text = reinterpret_cast<const char*>(p_);
      p_ += (word >> 1) + 1;
      if ((word & 1) != 0) {
        names_.push_back({nullptr, text});
      } else {
        names_.push_back({table->Intern(text), nullptr});
      }
    }
    Members(d, !d.IsAnonymous());
  }

 private:
  struct listed_name {
    name_entry* entry;  ///< interned
    const char* text;   ///< private (entry null)
  };

  uint64_t Varint() {
    uint64_t v = 0;
    for (int s = 0;; s += 7) {
      const unsigned char b = *p_++;
      v |= static_cast<uint64_t>(b & 0x7f) << s;
      if ((b & 0x80) == 0) return v;
    }
  }

  name_type Name(uint64_t index) {
    if (index == 0) return name_type();
    const listed_name& n = names_[index - 1];
    return n.entry != nullptr ? name_type(n.entry) : name_type(n.text);
  }

  void Members(dir_type& d, bool names) {
    const uint64_t count = Varint();
    for (uint64_t i = 0; i < count; ++i) {
      member_list::Position pos = d.AppendMember(names ? Name(Varint()) : name_type());
      // The entry owns each node as soon as it exists, so a failure below leaves nothing loose.
      node_kind*& slot = member_list::Value(pos).node;
      Node(d, slot);
    }
  }

  void Node(dir_type& parent, node_kind*& slot) {
    const uint8_t code = *p_++;
    switch (code) {
      case kCodeDir:
      case kCodeAnonymous: {
        dir_type* d = code == kCodeDir ? NewNode<dir_type>() : NewNode<anonymous_kind>();
        Attach(parent, slot, d);
        Members(*d, code == kCodeDir);
        return;
      }
      case kCodeInt:
        Attach(parent, slot, NewNode<int_kind>(static_cast<int32_t>(Unzigzag(Varint()))));
        return;
      case kCodeFloat: {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(*p_++) << (8 * i);
        Attach(parent, slot, NewNode<float_kind>(std::bit_cast<double>(bits)));
        return;
      }
      case kCodeNoText:
        Attach(parent, slot, NewNode<string_kind>());
        return;
      case kCodeString: {
        const size_t n = Varint();
        text_.assign(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        Attach(parent, slot, string_kind::Make(text_.c_str()));
        return;
      }
      case kCodeType: {
        const uint64_t index = Varint();
        name_type* name;
        if (index == 0) {
          name = name_type::FromEntry(nullptr);
        } else {
          const listed_name& n = names_[index - 1];
          name = n.entry != nullptr ? name_type::FromEntry(n.entry) : name_type::FromString(n.text);
        }
        counted_name held(name);
        Attach(parent, slot, NewNode<type_kind>(held.get()));
        return;
      }
      case kCodeBin: {
        const uint32_t n = static_cast<uint32_t>(Varint());
        Attach(parent, slot, NewNode<bin_kind>(n > 0 ? p_ : nullptr, n));
        p_ += n;
        return;
      }
      default:
        IntVec(parent, slot, code);
        return;
    }
  }

  void IntVec(dir_type& parent, node_kind*& slot, uint8_t code) {
    assert(code >= kCodeIntVec && code < kCodeIntVec + 9 && "a code this file writes");
    const uint8_t form = static_cast<uint8_t>((code - kCodeIntVec) / 3);
    const uint32_t width = 1u << ((code - kCodeIntVec) % 3);
    if (form == kFormCopy) {
      const intvec_kind* source = vectors_[Varint()];
      auto* v = NewNode<intvec_kind>(source->elements());
      Attach(parent, slot, v);
      vectors_.push_back(v);
      return;
    }
    const uint32_t n = static_cast<uint32_t>(Varint());
    values_.resize(n);
    int64_t previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
      const int64_t v = Unzigzag(Varint()) + (form == kFormDifferences ? previous : 0);
      values_[i] = static_cast<int32_t>(v);
      previous = v;
    }
    intvec_kind* v;
    if (n == 0) {
      v = NewNode<intvec_kind>();
    } else {
      // The elements first as narrow as they allow; an array that was wider keeps the width its
      // code names: a value of that width joins and leaves again (an array narrows only when
      // emptied). A value just past two bytes widens to three, the narrowest named four.
      scratch_.Clear();
      scratch_.Insert(0, values_.data(), n);
      if (PackedWidth(scratch_) < width) {
        const int32_t wide = width == 2 ? 0x80 : 0x8000;
        scratch_.Insert(n, &wide, 1);
        scratch_.Erase(n, 1);
      }
      v = NewNode<intvec_kind>(scratch_);
      scratch_.Clear();
    }
    Attach(parent, slot, v);
    vectors_.push_back(v);
  }

  static void Attach(dir_type& parent, node_kind*& slot, node_kind* node) {
    slot = node;
    node->parent = &parent;
  }

  const unsigned char* p_;
  std::vector<listed_name> names_;
  std::vector<const intvec_kind*> vectors_;
  std::vector<int32_t> values_;
  std::string text_;
  packed_int_array scratch_;
};

// Rebuilds the members of a packed dir; the bytes stay where they are. On failure the members
// built so far are destroyed, the dir is packed as before and OutOfMemoryError is raised.
void Unpack(dir_type& d) {
  const unsigned char* bytes = access::Bytes(d);
  assert(bytes != nullptr && "a packed dir holds its bytes");
  access::State(d) &= static_cast<uint8_t>(~access::kPacked);
  try {
    unpacker(bytes).Run(d);
  } catch (...) {
    access::DropMembers(d);
    access::State(d) |= access::kPacked;
    // std::bad_alloc of the working vectors is the framework's own out-of-memory error.
    Allocator::Fail();
  }
}

// True when a live iterator stands in one of dirs (sorted).
bool Occupied(const std::vector<const node_kind*>& dirs) {
  for (iterator_type* it = LiveIterators(); it != nullptr; it = it->NextLive()) {
    // Dir() only hands back the pointer the iterator holds: an iterator left on a destroyed dir
    // (which it may no longer use) is never followed here.
    const node_kind* d = it->Dir();
    if (d != nullptr && std::binary_search(dirs.begin(), dirs.end(), d)) return true;
  }
  return false;
}

void Unqueue(compact_state& state, dir_type* dir) noexcept {
  for (uint32_t i = 0; i < state.queued; ++i) {
    if (state.queue[i] != dir) continue;
    std::memmove(&state.queue[i], &state.queue[i + 1], (state.queued - i - 1) * sizeof(dir_type*));
    --state.queued;
    break;
  }
  access::State(*dir) &= static_cast<uint8_t>(~access::kQueued);
}

}  // namespace

bool CanHoldPacked(const node_kind* node) {
  return node != nullptr && (IsKind(node, typeid(dir_type)) || IsKind(node, typeid(anonymous_kind)) ||
                             IsKind(node, typeid(dir_driver_object)));
}

bool PackMembers(dir_type* dir) noexcept {
  if (dir->IsPacked()) return true;
  if (!CanHoldPacked(dir) || access::Count(*dir) == 0 || access::Watched(*dir)) return false;
  unsigned char* bytes = nullptr;
  try {
    packer pack;
    pack.dirs.push_back(dir);
    if (!pack.Members(*dir, !dir->IsAnonymous())) return false;
    std::sort(pack.dirs.begin(), pack.dirs.end());
    if (Occupied(pack.dirs)) return false;
    bytes = pack.Finish();
  } catch (...) {
    // No memory to write the bytes: the dir stays as it is.
    return false;
  }
  if (bytes == nullptr) return false;
  if (!access::SetBytes(*dir, bytes)) {
    Heap_FreeBare(bytes);
    return false;
  }
  access::DropMembers(*dir);
  access::State(*dir) |= access::kPacked;
  ++Compact().packs;
  // The answers stay, but the member nodes are gone: nothing may keep pointing at them.
  NoteTreeChange();
  return true;
}

std::vector<unsigned char> PackedForm(dir_type* dir) {
  if (dir->IsPacked() || !CanHoldPacked(dir)) return {};
  packer pack;
  if (!pack.Members(*dir, !dir->IsAnonymous())) return {};
  return pack.Whole();
}

void AllowCompact(dir_type* dir) {
  compact_state& state = Compact();
  if (dir->IsPacked()) return;
  if ((access::State(*dir) & access::kQueued) != 0) Unqueue(state, dir);
  state.queue[state.queued++] = dir;
  access::State(*dir) |= access::kQueued;
  while (state.queued > compact_state::kWaiting) {
    dir_type* oldest = state.queue[0];
    Unqueue(state, oldest);
    PackMembers(oldest);
  }
}

void ForgetCompact(dir_type* dir) noexcept {
  if ((access::State(*dir) & access::kQueued) != 0) Unqueue(Compact(), dir);
  if ((access::State(*dir) & access::kPacked) != 0) {
    unsigned char* bytes = access::Bytes(*dir);
    access::SetBytes(*dir, nullptr);
    Heap_FreeBare(bytes);
    access::State(*dir) &= static_cast<uint8_t>(~access::kPacked);
  }
}

void SavePacked(dir_type* dir, tree_writer& writer, bool names) {
  Unpack(*dir);
  // Whatever the save does, the members go again and the bytes, which still hold them, stay.
  struct repack {
    dir_type* dir;
    ~repack() {
      access::DropMembers(*dir);
      access::State(*dir) |= access::kPacked;
    }
  } again{dir};
  access::Save(*dir, writer, names);
}

bool IsQueuedForCompact(const dir_type* dir) { return (access::State(*dir) & access::kQueued) != 0; }

void dir_type::Thaw() {
  unsigned char* bytes = PackedBytes();
  Unpack(*this);
  SetPackedBytes(nullptr);
  Heap_FreeBare(bytes);
  ShedTables();
  ++Compact().thaws;
  // Fresh nodes in place of the packed bytes: the same answers, other addresses.
  NoteTreeChange();
}

}  // namespace database

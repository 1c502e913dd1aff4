// dir_load.cpp — a dir's members read from a tree file.
//
// Every kind of dir reads its members through its own iterator's Insert, so that each keeps its own
// naming rule. A plain dir, which makes up most of every tree file, is filled directly instead:
// Insert's search for a taken name, and the name index that search builds in a dir of many
// members, cost more than the rest of the load together. Its doubles are found by a set of the
// names read so far that lives only while the dir is read; the dir itself ends exactly as Insert
// would leave it apart from that index, which its first long search by name makes as in any dir.
#include "dir.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

#include "tree_record.h"

namespace database {

namespace {

// The names met so far in one dir being read: interned names by entry in a small open-addressed
// table that grows as it fills, private texts (names holding '$' or '|', never interned) by text.
class read_names {
 public:
  /// False when a name equal to name was added before.
  bool Add(const name_type& name) {
    if (name.IsInterned()) return AddEntry(name.entry());
    if (privateTexts_ == nullptr) privateTexts_ = std::make_unique<std::unordered_set<std::string_view>>();
    // The view stays valid: it points into the member's own name, which lives as long as the dir.
    return privateTexts_->emplace(name.Text()).second;
  }

 private:
  static constexpr size_t kInline = 32;  // slots that serve the many small dirs without a heap block

  static size_t Slot(const name_entry* entry, size_t mask) {
    return static_cast<size_t>((std::bit_cast<uintptr_t>(entry) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
  }

  bool AddEntry(const name_entry* entry) {
    if ((used_ + 1) * 2 > capacity_) Grow();
    const size_t mask = capacity_ - 1;
    for (size_t i = Slot(entry, mask);; i = (i + 1) & mask) {
      if (slots_[i] == entry) return false;
      if (slots_[i] == nullptr) {
        slots_[i] = entry;
        ++used_;
        return true;
      }
    }
  }

  void Grow() {
    const size_t capacity = capacity_ * 2;
    std::unique_ptr<const name_entry*[]> grown(new const name_entry*[capacity]());
    const size_t mask = capacity - 1;
    for (size_t k = 0; k < capacity_; ++k) {
      const name_entry* entry = slots_[k];
      if (entry == nullptr) continue;
      size_t i = Slot(entry, mask);
      while (grown[i] != nullptr) i = (i + 1) & mask;
      grown[i] = entry;
    }
    heap_ = std::move(grown);
    slots_ = heap_.get();
    capacity_ = capacity;
  }

  const name_entry* inline_[kInline] = {};
  const name_entry** slots_ = inline_;
  size_t capacity_ = kInline;
  size_t used_ = 0;
  std::unique_ptr<const name_entry*[]> heap_;
  std::unique_ptr<std::unordered_set<std::string_view>> privateTexts_;
};

// Destroys a node unless it was handed on.
struct node_guard {
  node_kind* node;
  ~node_guard() { DeleteNode(node); }
};

}  // namespace

void dir_type::LoadMembers(tree_reader& reader, bool names) {
  // The smallest member record: an empty (or listed) kind name and the record length.
  const int64_t kMinMemberRecord = 2 * reader.in().IntBytes();
  uint32_t read = 0;
  reader.in().ReadULong(&read);
  if (read > INT32_MAX || read > reader.in().Available() / kMinMemberRecord) Throw(error_type::kCannotRead);
  const auto count = static_cast<int32_t>(read);
  if (names && typeid(*this) == typeid(dir_type) && Table() != nullptr && count_ == 0 && tables_ == nullptr &&
      compact_ == 0) {
    LoadPlainMembers(reader, count);
    return;
  }
  iterator_holder it(AllocIterator(nullptr));
  for (int32_t i = 0; i < count; ++i) {
    reader.nameFlag = names ? 1 : 0;
    reader.Begin();
    node_kind* node = reader.CreateNode();
    if (node == nullptr) {
      reader.Skip();
      continue;
    }
    node_guard guard{node};
    counted_name name = names ? reader.ReadName() : counted_name();
    name_type unnamed;
    try {
      it->Insert(name.get() != nullptr ? name.get() : &unnamed, nullptr, false);
    } catch (const error_type& e) {
      // A plain dir holding one name twice is no file this framework wrote.
      if (e.number == error_type::kNameExists) Throw(error_type::kCannotRead);
      throw;
    }
    it->Replace(guard.node);
    guard.node = nullptr;
    node->Load(reader);
    reader.End();
  }
}

void dir_type::LoadPlainMembers(tree_reader& reader, int32_t count) {
  name_table& table = *Table();
  read_names seen;
  for (int32_t i = 0; i < count; ++i) {
    reader.nameFlag = 1;
    reader.Begin();
    node_kind* node = reader.CreateNode();
    if (node == nullptr) {
      reader.Skip();
      continue;
    }
    node_guard guard{node};
    // Interned as Insert interns a member's name: a text with '$' or '|' stays private.
    const char* text = reader.NameText();
    const name_type name = name_type::HasSpecialChars(text) ? name_type(text) : name_type(table.Intern(text));
    const member_list::Position pos = AppendMember(name);
    // A plain dir holding one name twice is no file this framework wrote.
    if (!seen.Add(member_list::Value(pos).name)) Throw(error_type::kCannotRead);
    member_list::Value(pos).node = node;
    node->parent = this;
    guard.node = nullptr;
    node->Load(reader);
    reader.End();
  }
}

}  // namespace database

// path.cpp — path objects: splitting texts into counted element names and editing the list.
//
// Elements are split with the base library's element rule, one element at a time through a
// 128-byte buffer, so that a path here cuts a text exactly as file paths are cut elsewhere. The
// element array grows by doubling from the framework allocator.
#include "path.h"

#include <array>
#include <cassert>
#include <cstring>

#include "base/path.h"
#include "error.h"
#include "memory_state.h"
#include "node_ref.h"
#include "tree_record.h"

namespace database {

namespace {

constexpr size_t kElementBuffer = kMaxElementChars + 1;

// A new counted name with a reference held for the caller.
name_type* NewElement(const char* text, name_table* table) {
  name_type* name = table != nullptr ? name_type::FromEntry(table->Intern(text)) : name_type::FromString(text);
  name->AddRef();
  return name;
}

// A counted copy of name (same entry or same private text) with a reference held for the caller.
name_type* CopyElement(const name_type& name) {
  name_type* copy = name.IsInterned() ? name_type::FromEntry(name.entry()) : name_type::FromString(name.Text());
  copy->AddRef();
  return copy;
}

}  // namespace

bool IsOneElement(const char* text) {
  return std::strpbrk(text, "/\\") == nullptr && std::strlen(text) < kElementBuffer;
}

namespace {

// The bytes that end a plain name's scan: its terminator and the characters that make a text more
// than one plain name (separators, variable references, alternatives).
constexpr std::array<bool, 256> kNameStops = [] {
  std::array<bool, 256> stops{};
  for (unsigned char c : {'\0', '/', '\\', '$', '|'}) stops[c] = true;
  return stops;
}();

}  // namespace

bool IsPlainName(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  // One pass over the text, one table look-up a byte: a member name is short, and this runs for
  // every named address.
  const char* c = text;
  while (!kNameStops[static_cast<unsigned char>(*c)]) ++c;
  return *c == '\0' && static_cast<size_t>(c - text) < kElementBuffer;
}

bool IsPlainName(const char* text, uint32_t* hash) {
  if (text == nullptr || *text == '\0') return false;
  uint32_t h = name_table::kHashStart;
  const char* c = text;
  for (; !kNameStops[static_cast<unsigned char>(*c)]; ++c) h = name_table::HashStep(h, static_cast<unsigned char>(*c));
  if (*c != '\0' || static_cast<size_t>(c - text) >= kElementBuffer) return false;
  *hash = h;
  return true;
}

name_entry* InternNewPlainName(name_table& table, const char* text) {
  uint32_t hash = 0;
  if (!IsPlainName(text, &hash)) return nullptr;
  name_entry* entry = table.Intern(text, hash);
  table.Remember(text, entry, true);
  return entry;
}

path_type::path_type(const path_type& other) : path_type() { AddPath(other); }

path_type::path_type(const char* text) : path_type() { AddString(text); }

path_type::~path_type() { Clear(); }

void path_type::Clear() {
  for (uint32_t i = 0; i < count_; ++i) elements_[i]->Release();
  if (elements_ != nullptr) FrameworkAllocator().Free(elements_);
  elements_ = nullptr;
  count_ = 0;
  capacity_ = 0;
}

void path_type::Reserve(uint32_t capacity) {
  if (capacity <= capacity_) return;
  uint32_t grown = capacity_ < 4 ? 4 : capacity_ * 2;
  if (grown < capacity) grown = capacity;
  auto** fresh = static_cast<name_type**>(FrameworkAllocator().Alloc(grown * sizeof(name_type*)));
  if (count_ > 0) std::memcpy(fresh, elements_, count_ * sizeof(name_type*));
  if (elements_ != nullptr) FrameworkAllocator().Free(elements_);
  elements_ = fresh;
  capacity_ = grown;
}

void path_type::PushOwned(name_type* name) {
  try {
    Reserve(count_ + 1);
  } catch (...) {
    name->Release();
    throw;
  }
  elements_[count_++] = name;
}

void path_type::Assign(const path_type& other) {
  if (&other == this) return;
  path_type copy(other);
  Clear();
  elements_ = copy.elements_;
  count_ = copy.count_;
  capacity_ = copy.capacity_;
  copy.elements_ = nullptr;
  copy.count_ = 0;
  copy.capacity_ = 0;
}

void path_type::AssignString(const char* text) {
  Clear();
  AddString(text);
}

void path_type::AddName(const name_type& name) {
  if (name.Text()[0] == '/' && count_ > 0) Clear();
  PushOwned(CopyElement(name));
}

void path_type::AddPath(const path_type& other) {
  if (other.count_ == 0) return;
  if (&other == this) {
    // Appending a path to itself reads the elements it is growing.
    path_type copy(other);
    AddPath(copy);
    return;
  }
  if (other.IsAbsolute() && count_ > 0) Clear();
  Reserve(count_ + other.count_);
  for (uint32_t i = 0; i < other.count_; ++i) {
    other.elements_[i]->AddRef();
    elements_[count_++] = other.elements_[i];
  }
}

void path_type::Split(const char* text, name_table* table) {
  if (text == nullptr || *text == '\0') return;
  const bool absolute = text[0] == '/';
  // Most texts are one member name: without a separator the text is the one element (the
  // element rule below would copy it whole). Appending one element either succeeds or leaves the
  // path as it was, so it needs no scratch path.
  if (!absolute && IsOneElement(text)) {
    PushOwned(NewElement(text, table));
    return;
  }
  // The elements go to a scratch path first, so a failed split leaves this path as it was.
  path_type parts;
  if (absolute) {
    parts.PushOwned(NewElement("/", table));
    ++text;
  }
  if (IsOneElement(text)) {
    if (*text != '\0') parts.PushOwned(NewElement(text, table));
  } else {
    char buffer[kElementBuffer];
    for (int32_t i = 0;; ++i) {
      const int32_t copied = Path_CopyElements(text, i, 1, buffer, sizeof buffer, 0);
      if (copied == 0) {
        // Zero with text in the buffer: the element filled it before it ended.
        if (buffer[0] != '\0') Throw(error_type::kNoNode);
        break;
      }
      if (buffer[0] != '\0') parts.PushOwned(NewElement(buffer, table));
    }
  }
  if (absolute) Clear();
  Reserve(count_ + parts.count_);
  for (uint32_t i = 0; i < parts.count_; ++i) elements_[count_++] = parts.elements_[i];
  parts.count_ = 0;
}

void path_type::AddString(const char* text) { Split(text, nullptr); }

void path_type::AddInterned(const char* text, name_table* table) { Split(text, table); }

void path_type::InternAll(name_table& table) const {
  for (uint32_t i = 0; i < count_; ++i) elements_[i]->Intern(table);
}

void path_type::WriteTo(tree_writer& writer) const {
  record_writer& out = writer.out();
  out.WriteULong(count_);
  for (uint32_t i = 0; i < count_; ++i) {
    const char* text = elements_[i]->Text();
    WriteText(text, static_cast<uint32_t>(std::strlen(text)), out);
  }
}

void path_type::ReadFrom(tree_reader& reader) {
  record_reader& in = reader.in();
  // Every element string takes at least its length field.
  const int64_t kMinElement = in.IntBytes();
  Clear();
  uint32_t count = 0;
  in.ReadULong(&count);
  if (count > in.Available() / kMinElement) Throw(error_type::kCannotRead);
  std::vector<char> text;
  for (uint32_t i = 0; i < count; ++i) {
    ReadText(text, in);
    AddString(text.data());
  }
}

std::string path_type::ToString() const {
  std::string out;
  for (uint32_t i = 0; i < count_; ++i) {
    const char* text = elements_[i]->Text();
    if (i > 0 && !(i == 1 && std::strcmp(elements_[0]->Text(), "/") == 0)) out += '/';
    out += text;
  }
  return out;
}

name_type* path_type::Element(uint32_t i) const {
  assert(i < count_ && "path element index within the path");
  return elements_[i];
}

bool path_type::IsAbsolute() const { return count_ > 0 && elements_[0]->Text()[0] == '/'; }

bool path_type::IsEqual(const path_type& other) const {
  return CompareNameVectors(elements_, count_, other.elements_, other.count_) == 0;
}

bool path_type::Shorten(int32_t n) {
  const int64_t amount = n < 0 ? -static_cast<int64_t>(n) : n;
  if (amount > count_) return false;
  if (n > 0) {
    for (uint32_t i = count_ - static_cast<uint32_t>(amount); i < count_; ++i) elements_[i]->Release();
    count_ -= static_cast<uint32_t>(amount);
  } else if (n < 0) {
    EraseFront(static_cast<uint32_t>(amount));
  }
  return true;
}

void path_type::InsertAt(uint32_t index, const path_type& other) {
  assert(index <= count_ && "insertion inside the path");
  if (&other == this) {
    path_type copy(other);
    InsertAt(index, copy);
    return;
  }
  Reserve(count_ + other.count_);
  std::memmove(elements_ + index + other.count_, elements_ + index, (count_ - index) * sizeof(name_type*));
  for (uint32_t i = 0; i < other.count_; ++i) {
    other.elements_[i]->AddRef();
    elements_[index + i] = other.elements_[i];
  }
  count_ += other.count_;
}

void path_type::EraseFront(uint32_t n) {
  assert(n <= count_ && "erasing within the path");
  for (uint32_t i = 0; i < n; ++i) elements_[i]->Release();
  std::memmove(elements_, elements_ + n, (count_ - n) * sizeof(name_type*));
  count_ -= n;
}

path_type* NewPath(const path_type* base) {
  return base != nullptr ? FrameworkAllocator().New<path_type>(*base) : FrameworkAllocator().New<path_type>();
}

void DeletePath(path_type* path) {
  if (path != nullptr) FrameworkAllocator().Delete(path);
}

void PathOf(path_type& path, iterator_type* it, iterator_type* stop) {
  if (stop != nullptr && it->IsEqual(stop)) return;
  if (it->HasParent()) {
    iterator_holder up(it->Parent());
    if (up.get() == nullptr) Throw(error_type::kNoParent);
    PathOf(path, up.get(), stop);
  } else {
    path.AddName(name_type("/"));
  }
  if (it->IsValid()) {
    const name_type* name = it->Name();
    if (name != nullptr) path.AddName(*name);
  }
}

}  // namespace database

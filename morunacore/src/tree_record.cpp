// tree_record.cpp — the writer and reader of member records.
#include "tree_record.h"

#include <cstring>

#include "database_object.h"
#include "driver.h"
#include "iterator.h"
#include "kind_part.h"

namespace database {

const char* KindText(type_object type) { return type != nullptr && *type != nullptr ? (*type)->Text() : ""; }

void WriteCText(const char* text, record_writer& out) {
  WriteText(text, text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0, out);
}

// ---------------------------------------------------------------------------------------------
// tree_writer

tree_writer::tree_writer(record_writer& out, name_type* tag) : nameFlag(1), out_(out), tag_(tag) {}

void tree_writer::Begin(iterator_type* it, const node_kind* member) {
  type_object type = it->Type();
  if (member != nullptr && member->IsPart()) {
    const node_kind* root = static_cast<const part_kind*>(member)->root();
    if (root != nullptr) type = root->Type();
  }
  out_.BeginRecord(KindText(type));
  if (nameFlag != 0) {
    const name_type* name = it->Name();
    const char* text = name != nullptr ? name->Text() : nullptr;
    out_.WriteMemberName(text, text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0);
  }
}

void tree_writer::End() { out_.EndRecord(); }

// ---------------------------------------------------------------------------------------------
// tree_reader

tree_reader::tree_reader(record_reader& in, driver_list* drivers, database_type* db)
    : nameFlag(1), in_(in), drivers_(drivers), db_(db) {}

void tree_reader::SetCurrentKind(const char* text) {
  const size_t size = std::strlen(text) + 1;
  for (const recent_kind& known : recent_) {
    if (known.text.size() == size && std::memcmp(known.text.data(), text, size) == 0) {
      kind_ = known.kind;
      return;
    }
  }
  // Kind names found in the table compare with the drivers' names by entry.
  name_entry* entry = db_ != nullptr ? db_->names().Find(text) : nullptr;
  kind_ = counted_name(entry != nullptr ? name_type::FromEntry(entry) : name_type::FromString(text));
  // Only a kind found in the table is kept: one that is not may be entered there by a handler
  // asked about it, and is then looked up again as before.
  if (entry == nullptr) return;
  recent_kind& slot = recent_[nextRecent_];
  nextRecent_ = (nextRecent_ + 1) % kRecentKinds;
  slot.text.assign(text, text + size);
  slot.kind = kind_;
}

node_kind* tree_reader::CreateNode() {
  if (kind_.get() == nullptr) return nullptr;
  return drivers_->CreateNode(*kind_);
}

counted_name tree_reader::ReadName() {
  // Made when asked: a plain dir interns the text itself without this private copy.
  if (nameText_.empty()) return counted_name();
  return counted_name(name_type::FromString(nameText_.data()));
}

void tree_reader::Begin() {
  kind_ = counted_name();
  nameText_.clear();
  in_.BeginRecordInto(kindText_);
  if (nameFlag != 0) in_.ReadMemberName(nameText_);
  SetCurrentKind(kindText_.data());
  // Asking may make the kind known through an unknown-type handler.
  drivers_->HasDriver(*kind_);
}

void tree_reader::End() { in_.EndRecord(); }

void tree_reader::Skip() { in_.EndRecord(); }

}  // namespace database

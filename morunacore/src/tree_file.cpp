// tree_file.cpp — the tree file's header, member records, saving and loading.
//
// The stream layer throws its own exception types; this file is where they become the
// framework's error numbers (9 open, 10 read, 11 write). A load builds its tree detached from the
// database and hands it over only at the end, so any failure simply destroys what was built.
#include "tree_file.h"

#include <cstring>

#include "base/safefile.h"
#include "database.h"
#include "driver.h"
#include "error.h"
#include "iterator.h"
#include "kind_part.h"
#include "lookup.h"
#include "node.h"

namespace database {

namespace {

const char* KindText(type_object type) { return type != nullptr && *type != nullptr ? (*type)->Text() : ""; }

void WriteCText(const char* text, record_writer& out) {
  WriteText(text, text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0, out);
}

// A counted name with a private copy of text (null: empty).
counted_name TagName(const char* text) { return counted_name(name_type::FromString(text != nullptr ? text : "")); }

void SetStoreTag(file_store& store, name_type* tag) {
  if (tag != nullptr) tag->AddRef();
  if (store.fileType != nullptr) store.fileType->Release();
  store.fileType = tag;
}

// Destroys a node unless it was handed on.
struct node_guard {
  node_kind* node;
  ~node_guard() { DeleteNode(node); }
  node_kind* release() {
    node_kind* n = node;
    node = nullptr;
    return n;
  }
};

}  // namespace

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
    WriteCText(name != nullptr ? name->Text() : nullptr, out_);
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
  if (nameFlag != 0) ReadText(nameText_, in_);
  SetCurrentKind(kindText_.data());
  // Asking may make the kind known through an unknown-type handler.
  drivers_->HasDriver(*kind_);
}

void tree_reader::End() { in_.EndRecord(); }

void tree_reader::Skip() { in_.EndRecord(); }

// ---------------------------------------------------------------------------------------------
// whole files

void SaveTree(file_store& store, const char* fileName, node_kind* dir) {
  if (fileName == nullptr) Throw(error_type::kCannotOpen);
  Stream* file = SafeWrite_Begin(fileName);
  if (file == nullptr) Throw(error_type::kCannotOpen);
  record_writer out;
  out.Attach(file, true);
  try {
    tree_writer writer(out, store.fileType);
    out.WriteBlock(kTreeFileMagic, sizeof kTreeFileMagic);
    out.WriteLong(kTreeFileVersion);
    out.WriteLong(writer.IsBinary() ? 1 : 0);
    WriteCText(KindText(dir->Type()), out);
    WriteCText(store.fileType != nullptr ? store.fileType->Text() : nullptr, out);
    dir->Save(writer);
    out.Drain();
  } catch (const file_ostream::int_exception&) {
    out.Close();
    SafeWrite_Abort(file);
    Throw(error_type::kCannotWrite);
  } catch (...) {
    out.Close();
    SafeWrite_Abort(file);
    throw;
  }
  out.Close();
  if (SafeWrite_Commit(file) != 0) Throw(error_type::kCannotWrite);
}

node_kind* OpenTree(file_store& store, const char* fileName) {
  if (fileName == nullptr) Throw(error_type::kCannotOpen);
  record_reader in;
  try {
    in.Open(fileName, true);
  } catch (const file_istream::str_exception&) {
    Throw(error_type::kCannotOpen);
  }
  tree_reader reader(in, store.drivers, store.db);
  node_guard root{nullptr};
  counted_name tag;
  try {
    char magic[sizeof kTreeFileMagic];
    int32_t version = 0;
    int32_t flag = 0;
    in.ReadBlock(magic, sizeof magic);
    in.ReadLong(&version);
    in.ReadLong(&flag);
    if (std::memcmp(magic, kTreeFileMagic, sizeof magic) != 0 || version != kTreeFileVersion || flag != 1) {
      Throw(error_type::kBadTreeFile);
    }
    std::vector<char> text;
    ReadText(text, in);
    reader.SetCurrentKind(text.data());
    root.node = reader.CreateNode();
    // Only a kind with members can be mounted and entered.
    if (root.node == nullptr || !root.node->IsDir()) Throw(error_type::kBadTreeFile);
    ReadText(text, in);
    tag = TagName(text.data());
    root.node->Load(reader);
  } catch (const file_istream::int_exception&) {
    Throw(error_type::kCannotRead);
  }
  SetStoreTag(store, tag.get());
  return root.release();
}

void SaveFile(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* fileName,
              const char* tag) {
  counted_name tagName = TagName(tag);
  address_iterator it = LookupDir(db, start, p, s);
  node_kind* dir = it->Dir();
  if (dir == nullptr) Throw(error_type::kNotEnterable);
  SetStoreTag(db.store(), tagName.get());
  SaveTree(db.store(), fileName, dir);
}

void LoadFile(database_type& db, iterator_type* start, const path_type* p, const char* s, const char* fileName,
              const char* tag) {
  counted_name expected = TagName(tag);
  node_guard root{OpenTree(db.store(), fileName)};
  name_type* found = db.store().fileType;
  if (found == nullptr || !name_type::IsEqual(*expected, *found)) Throw(error_type::kBadArgument);
  part_kind* part = part_kind::Make(db, root.release());
  SetStoreTag(part->store(), found);
  MakeAt(db, start, p, s, part);
  // The mount's member counts already; the load is counted here too, so that it stays counted
  // however the mount comes to be placed.
  NoteTreeChange();
}

}  // namespace database

// tree_file.cpp — the tree file's header, member records, saving and loading.
//
// The stream layer throws its own exception types; this file is where they become the
// framework's error numbers (9 open, 10 read, 11 write). A load builds its tree detached from the
// database and hands it over only at the end, so any failure simply destroys what was built.
#include "tree_file.h"

#include <cstring>

#include "base/safefile.h"
#include "change_count.h"
#include "database_object.h"
#include "driver.h"
#include "error.h"
#include "iterator.h"
#include "kind_part.h"
#include "lookup.h"
#include "node.h"

namespace database {

namespace {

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
    out.SetVersion(kTreeFileVersion);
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
    if (std::memcmp(magic, kTreeFileMagic, sizeof magic) != 0 || version < kFirstTreeFileVersion ||
        version > kTreeFileVersion || flag != 1) {
      Throw(error_type::kBadTreeFile);
    }
    in.SetVersion(version);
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

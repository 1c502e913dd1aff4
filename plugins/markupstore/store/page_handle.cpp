// page_handle.cpp — the page handle: reading a page into its node, languages, writing, sequencers.
//
// The handle keeps no page data of its own: after a read it drops back to "not loaded", so the
// next operation takes the page database from the tree, exactly as a handle opened later would.
// What the read built is a store open on the tree's members, not a copy of them, so that use
// takes it over instead of opening the same members again.
//
// The same holds between handles: a job reads a page through one handle and writes it through
// the next, and opening the page again would give what the first handle had open. So a handle
// that goes leaves its database behind, and the next handle on the node takes it, but only if
// nothing can have changed what the database caches: the tree's change count counts every change
// of any node (also those made through quiet handles, which raise no notification, and the
// destruction of nodes), so a count that stands where it stood means the tree is as the database
// left it. The node is known by the address of its change stamp; the driver says when a node goes
// (an address can be reused by a node made later), and the count has moved then too.
#include "page_handle.h"

#include <new>

#include "base/allocator.h"
#include "base/pool.h"
#include "sequencer.h"
#include "store_error.h"
#include "stored_page.h"

namespace parser_sym_ns {

namespace {

// The database a released handle left. The tree is one per process and used from one thread at a
// time (nothing in it is locked), so one kept database per process is as safe as the tree: a
// handle on any thread sees the same tree and the same count. A thread-local one could not be let
// go of at the plug-in's tear-down from the thread that runs it.
struct T_KeptDatabase {
  T_HtmlDatabase* database;
  // The node's change stamp: the node's identity; null once the node went.
  const uintptr_t* changes;
  // Moruna_ChangeCount when the database was left.
  uint64_t treeChanges;
};
constinit T_KeptDatabase g_kept = {nullptr, nullptr, 0};
constinit uint64_t g_keptTaken = 0;

void LetKeptGo() {
  T_HtmlDatabase* database = g_kept.database;
  g_kept = {nullptr, nullptr, 0};
  if (database != nullptr) database->Release();
}

// The driver's node-gone hook. From inside the framework's removal of the node only the identity
// is dropped (freeing iterators there would call the framework from its own callback); the
// database goes at the next keep, take or read.
void ForgetKeptNode(const uintptr_t* changes) {
  if (changes == nullptr) {
    LetKeptGo();
  } else if (g_kept.changes == changes) {
    g_kept.changes = nullptr;
  }
}

// Keeps the database of a handle that goes, in place of the one kept before. Only with a driver
// registered: it is what says when the node goes and lets the database go at the tear-down.
bool Keep(T_HtmlDatabase* database, const uintptr_t* changes) {
  LetKeptGo();
  if (!StoreDriver_SetNodeGoneHook(&ForgetKeptNode)) return false;
  g_kept = {database, changes, Moruna_ChangeCount()};
  return true;
}

}  // namespace

uint64_t T_HtmlHandle::KeptDatabasesTaken() { return g_keptTaken; }

void T_HtmlHandle::DropKeptDatabase() { LetKeptGo(); }

bool T_HtmlHandle::TakeKeptDatabase() {
  if (g_kept.database == nullptr) return false;
  // A handle that has a database of its own (a load or a read failed) loads as before. The node's
  // stamp is compared too (IsSettled), although every change through a database also changes the
  // tree: it costs nothing and does not depend on the count.
  if (database_ != nullptr || changes_ == nullptr || g_kept.changes != changes_ ||
      g_kept.treeChanges != Moruna_ChangeCount() || !g_kept.database->IsSettled()) {
    LetKeptGo();
    return false;
  }
  database_ = g_kept.database;
  g_kept = {nullptr, nullptr, 0};
  database_->TakenOver();
  ++g_keptTaken;
  return true;
}

T_HtmlHandle* T_HtmlHandle::Make(T_HtmlNodePayload* /*payload*/, MorunaIterator* iterator, uintptr_t* changes) {
  if (iterator == nullptr) return nullptr;
  void* block = DefaultAllocator != nullptr
                    ? Pool_AllocSized(DefaultAllocator->pool(), sizeof(T_HtmlHandle), 0)
                    : nullptr;
  if (block == nullptr) {
    Moruna_Free_t(iterator);
    return nullptr;
  }
  return ::new (block) T_HtmlHandle(iterator, changes);
}

T_HtmlHandle* NewHtmlHandle(T_HtmlNodePayload* payload, MorunaIterator* iterator, uintptr_t* changes) {
  return T_HtmlHandle::Make(payload, iterator, changes);
}

T_HtmlHandle::~T_HtmlHandle() {
  // Only a database that was loaded or built and that holds the page as the tree has it serves
  // the next handle. The tree must not have changed since this handle's last operation ended:
  // its node may be gone (a handle may outlive its node, and its stamp with it), and the count
  // then has moved; only then is the node's stamp looked at. A handle without the node's stamp
  // cannot be matched with the next one.
  if (database_ != nullptr &&
      !((loaded_ || built_) && !wrote_ && changes_ != nullptr && settledAt_ == Moruna_ChangeCount() &&
        database_->IsSettled() && Keep(database_, changes_))) {
    database_->Release();
  }
  database_ = nullptr;
  Moruna_Free_t(iterator_);
  iterator_ = nullptr;
}

void T_HtmlHandle::Release() {
  void* block = dynamic_cast<void*>(this);
  this->~T_HtmlHandle();
  Pool_FreeSized(DefaultAllocator->pool(), block);
}

T_HtmlDatabase& T_HtmlHandle::DatabaseUnloaded() {
  if (database_ == nullptr) {
    database_ = T_HtmlDatabase::Make(changes_);
    if (database_ == nullptr) throw HTML_ERR_UNKNOWN;
  }
  return *database_;
}

T_HtmlDatabase& T_HtmlHandle::Database() {
  if (!loaded_ && !built_ && TakeKeptDatabase()) {
    loaded_ = true;
    AllowPacking();
    NoteSettled();
    return *database_;
  }
  T_HtmlDatabase& database = DatabaseUnloaded();
  if (!loaded_) {
    // The store a read built has the page's members open already; opening them again would
    // give the same store.
    if (!built_ && !database.Load(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_DATABASE)) {
      throw HTML_ERR_NOT_FOUND;
    }
    built_ = false;
    loaded_ = true;
    AllowPacking();
    NoteSettled();
  }
  return database;
}

void T_HtmlHandle::ReadFrom(const T_HtmlDescription& d) {
  // A read changes the tree: whatever is kept cannot be taken afterwards, and its memory is better
  // given back before the parse.
  LetKeptGo();
  T_HtmlDatabase& database = DatabaseUnloaded();
  if (Moruna_IsExists_tps(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_VERSION)) throw HTML_ERR_EXISTS;
  // A kind that no front end reads is refused before the node is marked as read: a page that was
  // never parsed must not count as one.
  if (!multilevel_sym_ns::IsDatabaseKind(d.Database())) throw HTML_ERR_UNKNOWN;
  // The make answers the new member's handle; when it makes nothing, whatever stands at the name
  // is opened as before: an existing dir serves as well, and a missing one fails next.
  MorunaIterator* member = Moruna_AllocMakeDir_tpsi(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_DATABASE, 1);
  if (member == nullptr) member = Moruna_AllocIterator_tps(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_DATABASE);
  // The read replaces whatever the database held: it is loaded again on next use.
  loaded_ = false;
  built_ = false;
  if (!database.CreateOn(member)) throw HTML_ERR_WRONG_OBJECT;
  Moruna_Make32Bit_tpsi(iterator_, nullptr, multilevel_sym_ns::STORED_PAGE_VERSION,
                        multilevel_sym_ns::STORED_PAGE_VERSION_VALUE);
  database.ReadPage(d.FileName(), d.Database());
  // Only a read that succeeded leaves its store for the next use; after a failure the database
  // holds nothing that is this node's page.
  built_ = true;
  AllowPacking();
  NoteSettled();
}

void T_HtmlHandle::AllowPacking() {
  // The node's members may rest packed once nobody has the page open: the framework packs a node
  // only after many others asked the same, and only while no handle stands inside it. It is
  // asked here, while the node is known to live, not when the handle goes: a handle may outlive
  // its node (a tree removed before the handles on it are freed).
  Moruna_AllowCompact_tps(iterator_, nullptr, nullptr);
}

void T_HtmlHandle::MakeLanguage(const T_HtmlDescription& d) {
  Database().MakeLanguage(d.Language());
  NoteSettled();
}

void T_HtmlHandle::RemoveLanguage(const T_HtmlDescription& d) {
  Database().RemoveLanguage(d.Language());
  NoteSettled();
}

T_HtmlPlainSequencer* T_HtmlHandle::AllocPlainSequencer() { return T_HtmlPlainSequencer::Make(this); }

void T_HtmlHandle::PlainWrite(const T_HtmlDescription& d) {
  Database().PlainWrite(d.FileName(), d.Language(), d.FallbackLanguage());
  // A page written is done with for now: a job writes each page once and goes on to the next, so
  // the next handle on this node is seldom soon, and until then a kept database would only hold
  // the page's members out of the packing. Another operation after the write makes it keepable.
  wrote_ = true;
}

}  // namespace parser_sym_ns

// page_handle.cpp — the page handle: reading a page into its node, languages, writing, sequencers.
//
// The handle keeps no page data of its own: after a read it drops back to "not loaded", so the
// next operation takes the page database from the tree, exactly as a handle opened later would.
// What the read built is a store open on the tree's members, not a copy of them, so that use
// takes it over instead of opening the same members again.
#include "page_handle.h"

#include <new>

#include "base/allocator.h"
#include "base/pool.h"
#include "sequencer.h"
#include "store_error.h"
#include "stored_page.h"

namespace parser_sym_ns {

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
  if (database_ != nullptr) database_->Release();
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
  }
  return database;
}

void T_HtmlHandle::ReadFrom(const T_HtmlDescription& d) {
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
}

void T_HtmlHandle::AllowPacking() {
  // The node's members may rest packed once nobody has the page open: the framework packs a node
  // only after many others asked the same, and only while no handle stands inside it. It is
  // asked here, while the node is known to live, not when the handle goes: a handle may outlive
  // its node (a tree removed before the handles on it are freed).
  Moruna_AllowCompact_tps(iterator_, nullptr, nullptr);
}

void T_HtmlHandle::MakeLanguage(const T_HtmlDescription& d) { Database().MakeLanguage(d.Language()); }

void T_HtmlHandle::RemoveLanguage(const T_HtmlDescription& d) { Database().RemoveLanguage(d.Language()); }

T_HtmlPlainSequencer* T_HtmlHandle::AllocPlainSequencer() { return T_HtmlPlainSequencer::Make(this); }

void T_HtmlHandle::PlainWrite(const T_HtmlDescription& d) {
  Database().PlainWrite(d.FileName(), d.Language(), d.FallbackLanguage());
}

}  // namespace parser_sym_ns

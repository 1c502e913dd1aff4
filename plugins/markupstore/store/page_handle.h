// page_handle.h — the page handle: a caller's open view of one page object node.
//
// A handle owns an iterator on an "object.html.store" node and, from its first use on, the page
// database that works on the node's subtree. Through it a page file is read into the node,
// languages are added and removed, the page is written back in a language, and sequencers over
// its text parts are made. All page data lives in the tree, so any number of handles may be open
// on one node and none holds anything another would miss: what a handle's page database caches
// of the tree it opens again when the node's change stamp says another handle changed the page.
//
// A handle that goes leaves its loaded page database behind for the next handle on the same node
// (one database in the process), which takes it over instead of loading the page again, but only
// while the tree's change count (`Moruna_ChangeCount`) stands where it stood when the database was
// left: any change of the tree in between, anywhere, lets it go, as does the node's removal, a
// page read, another node's first use and the plug-in's tear-down. The reader's handle and the
// writer's that follows it on the same page are the case this serves.
//
// Handles are made only by the node's "newhandle" request: the store driver calls
// `NewHtmlHandle`, which the library registers with `StoreDriver_SetHandleFactory`.
//
// Failures are thrown: `Html_Error_Enum` (store_error.h) for the handle's own (2 a stored page
// whose database cannot be loaded, 3 a database that cannot be created, 4 a page read twice),
// html_error_type for the page file, and whatever the page database and its store throw.
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_HANDLE_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_HANDLE_H

#include <cstdint>

#include "moruna.h"
#include "page_database.h"
#include "store_driver.h"
#include "store_members.h"

namespace parser_sym_ns {

class T_HtmlPlainSequencer;

/// The operations of a page handle, in slot order (slot 1 the destructor).
class T_AbstractHtmlHandle {
 public:
  virtual ~T_AbstractHtmlHandle() = default;
  /// slot 2: reads the description's page file into the node.
  virtual void ReadFrom(const T_HtmlDescription& d) = 0;
  /// slot 3: adds the description's language to the page.
  virtual void MakeLanguage(const T_HtmlDescription& d) = 0;
  /// slot 4: removes the description's language and its texts from the page.
  virtual void RemoveLanguage(const T_HtmlDescription& d) = 0;
  /// slot 5: a new plain sequencer over this handle.
  virtual T_HtmlPlainSequencer* AllocPlainSequencer() = 0;
  /// slot 6: writes the page to the description's file in its language.
  virtual void PlainWrite(const T_HtmlDescription& d) = 0;

 protected:
  T_AbstractHtmlHandle() = default;
  T_AbstractHtmlHandle(const T_AbstractHtmlHandle&) = delete;
  T_AbstractHtmlHandle& operator=(const T_AbstractHtmlHandle&) = delete;
};

class T_HtmlHandle final : public T_AbstractHtmlHandle {
 public:
  /// A new handle on the node of `iterator`, from the global pool; the handle takes the iterator
  /// over. Null when the pool has no room or the iterator is null (the iterator is freed then).
  /// The payload only marks the node and is not kept. `changes` is the node's change stamp
  /// (`T_HtmlNodeData`), shared by every handle on the node; it must live as long as the handle is
  /// used (the handle's destructor does not touch it). Null gives the handle a stamp of its own:
  /// it then sees no other handle's changes.
  static T_HtmlHandle* Make(T_HtmlNodePayload* payload, MorunaIterator* iterator, uintptr_t* changes = nullptr);

  /// Frees the iterator and leaves the page database for the next handle on the node when it is
  /// loaded and settled (`T_HtmlDatabase::IsSettled`), the tree has not changed since the handle's
  /// last operation ended and that operation was no `PlainWrite`, letting go of the one left
  /// before; else destroys it. The tree stays.
  ~T_HtmlHandle() override;
  /// Runs the destructor and gives the block back to the global pool.
  void Release();

  /// In this order: the node must not have "version" yet (else `Html_Error_Enum` 4, nothing
  /// changed); "database" is made; the page database is created on it (else 3); "version" 1 is
  /// made; the page file is parsed (`T_HtmlDatabase::ReadPage`: kind outside 0..9 gives 1, the
  /// file's errors are html_error_type values). A failure after "version" leaves the node read.
  /// The handle is unloaded afterwards: the next use takes the page from the tree. After a read
  /// that succeeded, that use takes over the store the read built, which has the page's members
  /// open already, instead of opening them again; after a failed one it loads.
  void ReadFrom(const T_HtmlDescription& d) override;
  /// Adds the language (nothing when the page has it). 2 when the page cannot be loaded; 1 for
  /// a description without language or a name that cannot be added.
  void MakeLanguage(const T_HtmlDescription& d) override;
  /// Removes the language (nothing for an unknown one or a description without language). 2 when
  /// the page cannot be loaded; the store's error when the page has the name but not its level.
  void RemoveLanguage(const T_HtmlDescription& d) override;
  /// A new plain sequencer with no position on the original language; it keeps a pointer to this
  /// handle, which must outlive it. The page is not loaded here.
  T_HtmlPlainSequencer* AllocPlainSequencer() override;
  /// Writes the page to the description's file in its language with its fallback language. 2 when
  /// the page cannot be loaded; the page database's errors otherwise.
  void PlainWrite(const T_HtmlDescription& d) override;

  /// The loaded page database: made when missing, loaded from the node's "database" when not
  /// loaded yet (or taken over from the read before, see `ReadFrom`, or from the handle on the
  /// same node that went last, when the tree has not changed since). A failed load throws
  /// `Html_Error_Enum` 2 (the store's own open error passes on as it is) and leaves the handle
  /// unloaded, so the next call tries again.
  T_HtmlDatabase& Database();
  /// The page database, made when missing, without loading it.
  T_HtmlDatabase& DatabaseUnloaded();

  /// The iterator on the page object node (owned by the handle).
  MorunaIterator* Iterator() const { return iterator_; }
  /// Whether the page database has been loaded from the tree.
  bool IsLoaded() const { return loaded_; }

  /// How many times a handle took over the page database another handle left, since the process
  /// started (tests see the reuse by it).
  static uint64_t KeptDatabasesTaken();
  /// Lets go of the page database a released handle left, if any; the next handle loads.
  static void DropKeptDatabase();

 private:
  T_HtmlHandle(MorunaIterator* iterator, uintptr_t* changes) : iterator_(iterator), changes_(changes) {}
  // Lets the framework keep the node's members packed while no handle has the page open.
  void AllowPacking();
  // The database the last released handle left, when it is this node's and the tree has not
  // changed since; any other one is let go of. False when there is none to take.
  bool TakeKeptDatabase();
  // At the end of an operation that left the database as the tree holds the page: the tree's
  // change count then, which tells at the release whether the node may have gone since.
  void NoteSettled() {
    settledAt_ = Moruna_ChangeCount();
    wrote_ = false;
  }

  MorunaIterator* iterator_;
  /// The node's change stamp, handed to the page database; null for none.
  uintptr_t* changes_;
  T_HtmlDatabase* database_ = nullptr;
  bool loaded_ = false;
  /// The page database holds the store that the last read built and no use has taken it yet.
  bool built_ = false;
  /// `Moruna_ChangeCount` at the end of the last operation that left the database settled.
  uint64_t settledAt_ = 0;
  /// The last operation wrote the page to its file: the database is not left to the next handle.
  bool wrote_ = false;
};

/// The handle factory the store driver's "newhandle" request calls (`T_HtmlHandleFactory`):
/// `T_HtmlHandle::Make`. The library registers it with `StoreDriver_SetHandleFactory` at init.
T_HtmlHandle* NewHtmlHandle(T_HtmlNodePayload* payload, MorunaIterator* iterator, uintptr_t* changes);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_HANDLE_H

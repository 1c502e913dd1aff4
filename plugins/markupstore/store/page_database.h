// page_database.h — the page database: a stored page's languages, its store and its text parts.
//
// A page handle works on the member "database" of a page object through one `T_HtmlDatabase`. The
// database owns the page's multilevel store and binds the page's language list ("languages"), a
// string vector whose 1-based positions are the language indices: index 1 is the original
// language, the one made first after the page was read; 0 stands for no language. It makes the
// database of a new page and fills it from the page file, loads the database of a stored page,
// adds and removes languages, writes the page in a language with a fallback language, and offers
// the per-text-part operations (by language index and text-part position) on which the sequencer
// is built. Each per-part operation makes the language's level ready, takes one accessor on it and
// gives it back before returning.
//
// Several handles may stand on one page at once (the editor's and a job writing translations),
// each with its own database, whose language list and store keep counts, slots and open levels
// as they were when read. The page's change stamp, a counter that all databases on the node share
// (the node keeps it), tells them apart: every change to the page through a database counts it up
// first, and every operation compares it with the value its database last saw; when another
// database changed the page since, the list and the store are opened again before the operation
// goes on, so that it never answers or writes from counts that are no longer the page's.
//
// Shared rules of the per-part operations: reads treat every index below 2 as 1 (0 and 1 both
// mean the original language); text writes do nothing below 2 (the original texts are never
// written); IDs and types always come from index 1, and an ID write goes to every language.
//
// Failures: the store's, a level's and an accessor's errors pass unchanged
// (multilevel_sym_error_type); the page file's errors are html_error_type values; the database's
// own failures are `Html_Error_Enum` values (store_error.h). The exports turn them into their
// last error.
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_DATABASE_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_DATABASE_H

#include <cstdint>

#include "base/owned.h"
#include "moruna.h"
#include "multilevel_store.h"
#include "sym_vector.h"

namespace parser_sym_ns {

/// The channel of the markup store's protocol lines.
inline constexpr const char* MARKUPSTORE_TRACE_ID = "markupstore";

class T_HtmlLine;

class T_HtmlDatabase {
 public:
  /// A new database with no store, no iterator and an unbound language list, from the global
  /// pool; null when the pool has no room. `changes` is the page's change stamp, shared by every
  /// database on the page's node and outliving this one; null gives the database a stamp of its
  /// own, which no other database sees.
  static T_HtmlDatabase* Make(uintptr_t* changes = nullptr);

  /// Closes the language list, frees the iterator and releases the store (the tree stays).
  virtual ~T_HtmlDatabase();
  /// Runs the destructor and gives the block back to the global pool.
  void Release();
  T_HtmlDatabase(const T_HtmlDatabase&) = delete;
  T_HtmlDatabase& operator=(const T_HtmlDatabase&) = delete;

  // ---- page-level operations ------------------------------------------------------------------

  /// Takes a new iterator on the "database" member at (t, p, s), replacing the old one, and
  /// creates the language list "languages" below it (an existing list is opened instead). False
  /// when there is no such member or no list exists afterwards. Counts as a change of the page.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// `Create` on a handle of the "database" member that the caller made (null: no such member),
  /// which the database takes over.
  bool CreateOn(MorunaIterator* member);
  /// Takes a new iterator on the "database" member at (t, p, s), opens "languages" and opens the
  /// store over it, replacing the current one. False when the member or the list is missing;
  /// the store's open error (multilevel_sym_error_type 1) passes to the caller. What it opened
  /// is the page as the change stamp stands now.
  bool Load(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Parses the page file `fileName` (the system's path form) as a page of `kind` and lets the
  /// new store replace the current one; the detected encoding is kept as "encoding" under the
  /// database. A kind outside 0..9 throws `Html_Error_Enum` 1 before the file is touched. A file
  /// that cannot be opened throws html_error_type 3 (10 when access is denied, 11 when reading it
  /// fails) before any member is made; the current store then stays. So does a page whose
  /// encoding nobody knows or whose bytes are not valid in its encoding (12), after a protocol
  /// line (error, channel MARKUPSTORE_TRACE_ID) naming the page and the encoding. A failed build
  /// passes its error on (the members made so far stay). Needs `Create` or `Load` first (else
  /// `Html_Error_Enum` 1).
  void ReadPage(const char* fileName, int32_t kind);
  /// Adds `name` to the language list and makes its level; nothing when the page has the name
  /// (exact, case-sensitive comparison). Languages added or removed through other handles since
  /// are seen (the change stamp). A name that cannot be added (also a null name or no list)
  /// throws `Html_Error_Enum` 1; a level that cannot be made passes the store's error on and
  /// leaves the name in the list.
  void MakeLanguage(const char* name);
  /// Removes the level of `name` and then the name; nothing for a null or unknown name (the list
  /// as it is now, as for `MakeLanguage`). A level that cannot be removed passes the
  /// store's error on and leaves the name in the list.
  void RemoveLanguage(const char* name);
  /// Writes the page to `fileName` in `language`, each row the language has not touched taken
  /// from `fallback` (null: the language itself), in the encoding the page was read in. A
  /// language or fallback that the page does not have fails with the store's error before the
  /// file is touched; without a store `Html_Error_Enum` 1. A file that cannot be made or written
  /// throws html_error_type (the old file then stays as it was). True on success.
  bool PlainWrite(const char* fileName, const char* language, const char* fallback);

  /// The language index of `name`: its 1-based position in the list; 0 for null, an unknown
  /// name or no list.
  int32_t LanguageIndex(const char* name);
  /// The language list (bound after `Create` or `Load`), opened again first when another
  /// database changed the page.
  T_SymVector& Languages() {
    Follow();
    // The caller may open or change the list directly: no name found before is taken as known.
    known_.index = 0;
    return languages_;
  }
  /// Moves whenever the language indices of this database may have changed: its list opened again
  /// (another database changed the page), a language added or removed here, a page created or
  /// loaded. Whoever keeps an index it took from `LanguageIndex` looks the name up again when this
  /// moved. Follows the stamp first.
  uint32_t LanguagesVersion() {
    Follow();
    return languagesVersion_;
  }
  /// The store; null until a page is read or loaded. Opened again first when another database
  /// changed the page (its open errors pass on).
  multilevel_sym_ns::T_MultiLevelStore* Store() {
    Follow();
    return store_.get();
  }
  /// The iterator on the "database" member; null before `Create` or `Load`.
  MorunaIterator* Iterator() const { return iterator_; }
  /// Whether this database holds the page as a `Load` now would give it, as far as it can tell by
  /// itself: it has its list and store open, it has seen every change counted on the page's stamp,
  /// and no change it began since it was loaded ended by an exception (a change cut short may
  /// leave what the store caches apart from what the tree holds). The caller still has to know
  /// that the tree changed in no other way (the page handle keeps a database past its handle only
  /// with the tree's change count, page_handle.cpp).
  bool IsSettled() const {
    return iterator_ != nullptr && store_ && languages_.IsOpen() && openChanges_ == 0 && seen_ == *changes_;
  }
  /// Taken over by another handle on the same page in place of a `Load`: as a load does, moves the
  /// language version, since that handle's users never saw this database's indices.
  void TakenOver() { ++languagesVersion_; }

  // ---- per-part operations (index: language index; i: text-part position 0 .. n-1) -----------

  /// `Count`(index, -1).
  int32_t NumOf(int32_t index);
  /// Index below 2: the number of text parts of level 1, whatever the condition; condition -1:
  /// the number of parts in condition 1 in that level; else the number of parts whose condition
  /// equals `condition`.
  int32_t Count(int32_t index, int32_t condition);
  /// The plain text of part i in level max(index, 1) copied with its terminator into buffer when
  /// its length is below size: true; else false with the buffer untouched.
  bool ReadString(int32_t index, int32_t i, char* buffer, int32_t size);
  /// Index below 2: nothing, false. Else writes `text` as the plain text of part i and, when the
  /// text is not empty and the part's condition is 0, sets it to 1; true.
  bool WriteString(int32_t index, int32_t i, const char* text);
  /// Whether part i's condition in level max(index, 1) is not 0.
  bool IsStringExists(int32_t index, int32_t i);
  /// Part i's condition in level max(index, 1).
  int32_t ReadCondition(int32_t index, int32_t i);
  /// Sets part i's condition in level max(index, 1); the original language's too. A condition
  /// outside 0..127 throws `Html_Error_Enum` 1 (it would not fit its bits).
  void SetCondition(int32_t index, int32_t i, int32_t condition);
  /// A new line holding part i's text in level max(index, 1), owned by the caller.
  T_HtmlLine* AllocLine(int32_t index, int32_t i);
  /// Index below 2: nothing. Else writes the line as part i's text and sets a condition 0 to 1,
  /// whatever the line holds.
  void WriteLine(int32_t index, int32_t i, const T_HtmlLine& line);
  /// Part i's ID (level 1; index is not used).
  int32_t GetID(int32_t index, int32_t i);
  /// The position of the first part with `id` (level 1); the store's not-found error otherwise.
  int32_t FindID(int32_t index, int32_t id);
  /// Gives part i the ID in every language of the page (each slot of the list in use).
  void SetID(int32_t index, int32_t i, int32_t id);
  /// The largest ID of level max(index, 1) plus one; -1 for a page without text parts.
  int32_t GetFreeID(int32_t index);
  /// Part i's public type (level 1): 2 to 8, any other value read as 1.
  int32_t ReadType(int32_t index, int32_t i);
  /// The change time of level max(index, 1).
  double GetTime(int32_t index);

 protected:
  explicit T_HtmlDatabase(uintptr_t* changes) : changes_(changes != nullptr ? changes : &ownChanges_) {}

 private:
  /// The store, followed (`Follow`); `Html_Error_Enum` 1 when there is none (a page never read,
  /// or read with a kind outside 0..9).
  multilevel_sym_ns::T_MultiLevelStore& RequireStore();
  /// `RequireStore`, for an operation that changes the page: the change is counted.
  multilevel_sym_ns::T_MultiLevelStore& ChangeStore();
  /// The language index of `name` in the list as this database has it open.
  int32_t FindLanguage(const char* name);
  /// Opens the language list again on the database; false (the list closed) when it cannot be.
  bool ReopenLanguages();
  /// Remembers that `name` stands at `index` of the list as the tree holds it now (names too long
  /// for the room are not remembered).
  void KnowLanguage(const char* name, int32_t index);

  /// Whether the encoding members hold what `knownEncoding_` says: nothing changed the tree since.
  bool EncodingKnown() const {
    return knownEncoding_.treeChanges != 0 && knownEncoding_.treeChanges == Moruna_ChangeCount();
  }
  /// After a change of this database's own, which never touches the encoding members: what was
  /// known before it (`known`, taken before the change) stays known.
  void KeepEncodingKnown(bool known) {
    if (known) knownEncoding_.treeChanges = Moruna_ChangeCount();
  }

  /// Before any cached count, slot or level is used: the one compare of the common path.
  void Follow() {
    if (*changes_ != seen_) Reload();
  }
  /// Another database changed the page: the language list and the store are opened again. The
  /// stamp counts as seen only once both are; the store's open errors pass on, so that the next
  /// operation tries again and none uses the old store.
  void Reload();
  /// Counts a change of the page before it is made; this database's own state follows it. The
  /// change stays open (`IsSettled`) until the operation that made it says it ended.
  void NoteChange() {
    seen_ = ++*changes_;
    ++openChanges_;
  }
  /// The change begun by `NoteChange` ended without an exception. (Every changing operation begins
  /// one change and ends it, so one cut short stays open until a load.)
  void ChangeEnded() { --openChanges_; }

  Owned<multilevel_sym_ns::T_MultiLevelStore> store_;
  MorunaIterator* iterator_ = nullptr;
  T_SymVector languages_;
  uintptr_t ownChanges_ = 0;
  uintptr_t* changes_;
  uintptr_t seen_ = 0;
  uint32_t languagesVersion_ = 0;
  /// Changes begun and not ended: one under way, or cut short by an exception since the last load.
  uint32_t openChanges_ = 0;
  /// The language last found or added. A write looks up the language that the read before made,
  /// and each look-up reads the list's counts and texts from the tree; while the tree's change
  /// count stands where it stood and the list is the one open then, the list is as it was and the
  /// name is where it was. Index 0: nothing known.
  struct T_KnownLanguage {
    uint64_t treeChanges;
    const MorunaIterator* list;
    int32_t index;
    char name[28];
  };
  T_KnownLanguage known_ = {0, nullptr, 0, {}};
  /// The encoding members the last page read here stored, as the writer reads them back: a write
  /// that follows the read with the tree's change count where the read left it gives them to the
  /// writer, which then need not read them from the tree. treeChanges 0: nothing known.
  struct T_KnownEncoding {
    uint64_t treeChanges;
    bool declared;
    char name[48];
  };
  T_KnownEncoding knownEncoding_ = {0, false, {}};
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_DATABASE_H

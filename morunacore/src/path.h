// path.h — path objects and the path resolver that walks a node address to an iterator.
//
// A path object is a list of counted element names parsed from a text ('a/b', '/x/y'); together
// with a start iterator and a member name it addresses a node. The resolver walks such an address
// one element at a time: "/" climbs to the root, ".." to the parent, dirs and links are entered on
// the way, an element holding '|' offers alternatives and '$name$' or '${name}' takes the text of
// a variable kept in the "env" dir. Each iterator kind performs one step of the walk through its
// ResolveStep slot; the dir's tree iterator uses the generic step (ResolveGeneric).
#ifndef MORUNACORE_SRC_PATH_H
#define MORUNACORE_SRC_PATH_H

#include <cstdint>
#include <string>

#include "iterator.h"
#include "moruna.h"
#include "name.h"

namespace database {

class database_type;
class tree_writer;
class tree_reader;

/// The longest element text a path keeps: an element of this many characters or more cannot be
/// split (its text would not fit the 128-byte element buffer).
inline constexpr uint32_t kMaxElementChars = 127;

/// A parsed path: counted element names in order. "/" appears only as the first element, where it
/// marks the path as absolute. Elements come from the framework allocator; every element holds one
/// reference of this path.
class path_type {
 public:
  /// An empty path.
  path_type() : elements_(nullptr), count_(0), capacity_(0) {}
  /// Shares the other's names (one more reference each).
  path_type(const path_type& other);
  /// The elements of text (AddString); throws like AddString.
  explicit path_type(const char* text);
  path_type& operator=(const path_type&) = delete;
  /// Releases every element and frees the array.
  ~path_type();

  /// Releases every element and frees the array; the count becomes 0.
  void Clear();
  /// The elements of other replace this path's elements; assigning a path to itself changes
  /// nothing.
  void Assign(const path_type& other);
  /// Clear, then AddString (text); on a failed split the path is left empty.
  void AssignString(const char* text);
  /// Appends a copy of name; a name whose text begins with '/' empties a non-empty path first.
  void AddName(const name_type& name);
  /// Appends references to other's elements; an absolute other replaces this path's elements.
  /// An empty other changes nothing.
  void AddPath(const path_type& other);
  /// Splits text at '/' and '\' (runs of separators and empty elements dropped) and appends each
  /// element as a new name with a private text. A leading '/' empties the path and adds the root
  /// element "/". A drive colon keeps the separator behind it ('c:/x' gives 'c:/', 'x'). A null
  /// or empty text adds nothing. An element of 128 characters or more fails the whole split with
  /// internal error 4 and leaves the path unchanged (rather than silently addressing a shorter
  /// path).
  void AddString(const char* text);
  /// As AddString, but every element (the root "/" included) is entered in table; a null table
  /// gives AddString.
  void AddInterned(const char* text, name_table* table);
  /// Interns every element in place; names holding '$' or '|' keep their private texts.
  void InternAll(name_table& table) const;
  /// The record of a path inside a tree-file body: the element count as a count of the tree file's
  /// version, then each element's text as a tree-file string.
  void WriteTo(tree_writer& writer) const;
  /// Clears the path and appends each string read with AddString (so a text is split again at
  /// separators); the count is checked against the rest of the record first.
  void ReadFrom(tree_reader& reader);
  /// The element texts joined by '/', without a '/' behind a first element "/"; "" when empty.
  std::string ToString() const;

  /// Number of elements.
  uint32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  /// Element i (requires i < Count ()).
  name_type* Element(uint32_t i) const;
  /// True when the first element's text begins with '/'.
  bool IsAbsolute() const;
  /// Equal counts and pairwise equal names (case-sensitive).
  bool IsEqual(const path_type& other) const;

  /// Shortening: n = 0 changes nothing; n > 0 keeps the first Count - n elements; n < 0 drops the
  /// first -n. False, path unchanged, when |n| exceeds the count.
  bool Shorten(int32_t n);
  /// Inserts references to other's elements before element index (index <= Count ()).
  void InsertAt(uint32_t index, const path_type& other);
  /// Releases and removes the first n elements (n <= Count ()).
  void EraseFront(uint32_t n);

 private:
  void Reserve(uint32_t capacity);
  // Appends a name the caller holds a new reference for.
  void PushOwned(name_type* name);
  // The split behind AddString and AddInterned: every element into names (atomic).
  void Split(const char* text, name_table* table);

  name_type** elements_;
  uint32_t count_;
  uint32_t capacity_;
};

/// True when text splits into at most one element taken whole: it holds no separator and is short
/// enough for an element (an empty text gives none).
bool IsOneElement(const char* text);
/// True when text is one plain member name: not empty, not beginning with '/', without a
/// separator, '$' or '|', and short enough for an element. Such a name is walked and interned as
/// it stands.
bool IsPlainName(const char* text);
/// IsPlainName that also gives the name table's hash of a plain name in *hash (see
/// name_table::Hash), found on the same pass: the caller interns the name next.
bool IsPlainName(const char* text, uint32_t* hash);
/// InternPlainName's way for a text not recalled: IsPlainName, then the table's Intern, and the
/// text's address remembered.
name_entry* InternNewPlainName(name_table& table, const char* text);
/// The entry of a plain member name (IsPlainName) in table, interned when missing; null when the
/// text is not a plain name. A text interned here before from the same address, still reading the
/// same, is recognised without another scan.
inline name_entry* InternPlainName(name_table& table, const char* text) {
  if (text == nullptr) return nullptr;
  if (name_entry* known = table.Recall(text, true)) return known;
  return InternNewPlainName(table, text);
}

/// The public handle of a path object.
inline MorunaPath* WrapPath(path_type* p) { return reinterpret_cast<MorunaPath*>(p); }
inline path_type* UnwrapPath(MorunaPath* p) { return reinterpret_cast<path_type*>(p); }
inline const path_type* UnwrapPath(const MorunaPath* p) { return reinterpret_cast<const path_type*>(p); }

/// A new path object from the framework allocator, copied from base (null: empty); throws
/// OutOfMemoryError.
path_type* NewPath(const path_type* base = nullptr);
/// Destroys a path object of NewPath; null is ignored.
void DeletePath(path_type* path);

/// The walk of one node address. Lives on the stack of one operation; forks and splices are
/// resolvers of the same kind made inside a step.
class resolver_type {
 public:
  /// A walk from start (borrowed) along path (borrowed, may be null) and the member name (may be
  /// null). table null keeps element texts private.
  resolver_type(name_table* table, iterator_type* start, const path_type* path, const char* name, bool parentMode,
                bool containerMode = false);
  resolver_type(const resolver_type&) = delete;
  resolver_type& operator=(const resolver_type&) = delete;
  /// Destroys the current iterator and the own path.
  ~resolver_type();

  /// Begin, then steps until one reports the walk done; throws the walk's error, otherwise the
  /// result is Current (a clone of start when the walk moved nowhere).
  void Run();
  /// Run that hands the walk's own error back instead of throwing it: 0 with the result in
  /// Current, else the error. Errors of the framework itself (memory, a broken iterator) still throw.
  int32_t TryRun();
  /// Prepares the walk (interning, the member name, the count); true when it is done at once.
  bool Begin();
  /// The generic step from at (current or start); true when the walk is done.
  bool Step(iterator_type* at);
  /// Steps the element text at the current iterator (no element: a name is made from text).
  bool StepMember(name_type* element, const char* text);

  /// Current when set, else start.
  iterator_type* At() const { return current_ != nullptr ? current_ : start_; }
  /// Makes current a clone of start when it is null; returns it.
  iterator_type* FetchCurrent();
  /// Hands the current iterator to the caller (FetchCurrent first).
  iterator_type* TakeCurrent();
  /// Replaces current (the old one is destroyed unless it is the same object or start).
  void SetCurrent(iterator_type* it);
  /// Throws error when it is not 0.
  void ThrowIfError() const;

  int32_t error() const { return error_; }
  void set_error(int32_t error) { error_ = error; }
  uint32_t index() const { return index_; }
  void set_index(uint32_t index) { index_ = index; }
  uint32_t count() const { return count_; }
  const path_type* path() const { return path_; }
  name_table* table() const { return table_; }
  /// The element at index (requires index < path's count).
  name_type* CurrentElement() const;
  /// Advances past the current element; true when the walk is then done.
  bool Advance();

  /// A copy for a sub-walk from it: same table, path, name, index, modes and count; error 0; the
  /// given iterator as start and a clone of it as current.
  static resolver_type* Fork(const resolver_type& resolver, iterator_type* it);
  /// A fork whose own path is the resolver's path with the elements of text inserted behind the
  /// current element (an absolute text drops the elements before it).
  static resolver_type* Splice(const resolver_type& resolver, iterator_type* it, const char* text);
  /// Climbs with Parent while HasParent; the given iterator when it has none; null with error 8
  /// set on resolver when a climb gets no iterator. Intermediate iterators are destroyed.
  static iterator_type* GoToRoot(iterator_type* it, int32_t* error);

 private:
  resolver_type(const resolver_type& from, iterator_type* it);
  // The element at index i of the walk's path (the single name when the walk has no path).
  name_type* ElementAt(uint32_t i) const { return path_ != nullptr ? path_->Element(i) : &single_; }
  bool StepAlternatives(const char* text);
  bool ExpandName(const char* text);
  // The "env" dir of the tree it is in (owned), or null.
  iterator_type* EnvDir(iterator_type* it);
  bool LookupVariable(const std::string& name, std::string& out, iterator_type* env);

  name_table* table_;
  iterator_type* start_;
  const path_type* path_;
  const char* name_;
  uint32_t index_;
  bool parentMode_;
  bool containerMode_;
  path_type ownPath_;
  // A member name alone that is one plain element is walked as this name, without a path: no
  // element array and no counted name are made for the most common address.
  mutable name_type single_;
  uint32_t count_;
  int32_t error_;
  iterator_type* current_;
  // Links entered in a row without an element being walked (a cycle of links never ends).
  int32_t linksInRow_;
};

/// The walk of the lookups: from start (null: a new iterator at the end of the root dir) along
/// path and name. Both null: a clone of start (or the root iterator). The caller owns the result;
/// errors of the walk are thrown.
iterator_type* Resolve(database_type& db, iterator_type* start, const path_type* path, const char* name,
                       bool parentMode);
/// Resolve for the queries that expect a miss as a normal answer (is it there?): the walk's own
/// error is handed back in *error with a null result instead of being thrown. Looking for members
/// that are not there is part of the normal path of reading and writing pages, where exceptions
/// are kept for failures.
iterator_type* TryResolve(database_type& db, iterator_type* start, const path_type* path, const char* name,
                          bool parentMode, int32_t* error);
/// A link's target: the walk of path from start in container mode (the first step moves to the
/// dir that holds the link), without name table. Links whose targets lead through more than 32
/// links in a nest fail with internal error 4. The caller owns the result.
iterator_type* ResolveFromContainer(iterator_type* start, const path_type* path);
/// Replaces an iterator (taken over) that stands on a member by its Enter; internal error 5 when
/// that gives nothing. Returns the iterator.
iterator_type* EnterMember(iterator_type* it);
/// Enter when it stands on a member, else Clone; internal error 5 when that gives nothing.
iterator_type* EnterOrClone(iterator_type* it);
/// Enters the member that it designates through a node reference (links followed) and inserts
/// node there under name: 4 when the reference reaches nothing, 5 when the place holds no members,
/// 12 when a dir has a member of that name. On a throw the node stays the caller's.
void InsertAt(iterator_type* it, name_type* name, node_kind* node, bool notify);
/// The generic path-walk step that the tree iterator's ResolveStep performs (and every kind that
/// does not walk in its own way): one step of resolver's walk, starting at it; true when the walk
/// is done.
bool ResolveGeneric(iterator_type* it, resolver_type& resolver);

}  // namespace database

#endif  // MORUNACORE_SRC_PATH_H

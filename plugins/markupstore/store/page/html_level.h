// html_level.h — the page level: the shared record store of one stored page.
//
// The level lives under the member "html" of a page's database node and holds five containers:
// the markup records "bgmtx" (five fields), the attribute records "argmtx" (three fields), the
// string vectors "name" (tag and attribute names) and "text" (texts and attribute values), and the
// attribute-list table "argvec". Every matrix of the page indexes "bgmtx". The level binds the
// containers together through their release hooks: when the last use of a markup record goes, its
// name, text and attribute list are given back; when the last use of an attribute record goes,
// its name and value; when an attribute list goes, each of its attribute records.
//
// The level throws nothing. An unbound level (before Create or Open, or after either failed)
// has closed containers, on which every operation fails quietly.
#ifndef PLUGINS_MARKUPSTORE_STORE_HTML_LEVEL_H
#define PLUGINS_MARKUPSTORE_STORE_HTML_LEVEL_H

#include <cstdint>

#include "base/debug.h"
#include "handle_table.h"
#include "moruna.h"
#include "record_table.h"
#include "sym_vector.h"

namespace parser_sym_ns {

/// Member names of the level's containers, and their layout parameters.
inline constexpr const char* HTML_LEVEL_MARKUPS = "bgmtx";
inline constexpr const char* HTML_LEVEL_ATTRIBUTES = "argmtx";
inline constexpr const char* HTML_LEVEL_NAMES = "name";
inline constexpr const char* HTML_LEVEL_TEXTS = "text";
inline constexpr const char* HTML_LEVEL_LISTS = "argvec";
/// Attribute values kept inline in a row of "argvec".
inline constexpr int32_t HTML_LEVEL_LIST_COLUMNS = 4;
/// Names are shared up to this length, texts up to the next.
inline constexpr uint16_t HTML_LEVEL_NAME_SHARE_LENGTH = 256;
inline constexpr uint16_t HTML_LEVEL_TEXT_SHARE_LENGTH = 32;

class T_HtmlLevel {
 public:
  /// An unbound level whose string vectors carry the level's sharing settings.
  T_HtmlLevel();
  /// Closes the containers and frees the iterator; the tree stays.
  ~T_HtmlLevel();
  T_HtmlLevel(const T_HtmlLevel&) = delete;
  T_HtmlLevel& operator=(const T_HtmlLevel&) = delete;

  /// Makes a new level directory at (t, p, s) and its five containers. The directory must not
  /// exist yet: an existing member of that name fails and is left alone. When a container cannot
  /// be made, the new directory is removed again. False, with the level unbound, on any failure.
  /// A bound level is closed first.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Opens the level directory at (t, p, s): "bgmtx" must have 5 fields, "argmtx" 3, and "name",
  /// "text" and "argvec" must open. False, with the level unbound and the stored page untouched,
  /// on any failure. Whatever the level held before is closed first.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Closes the containers and removes the level directory with everything in it. Nothing for an
  /// unbound level.
  void Remove();
  /// Whether the opened level's stored counts fit what it holds: the string vectors have one count
  /// per text, the attribute lists one count per list and every list fits its matrix. False for an
  /// unbound level.
  bool Verify();
  /// Closes the containers and frees the iterator; the tree stays.
  void Close();

  /// True between a successful Create or Open and the next Close or Remove.
  bool IsBound() const { return node_ != nullptr; }
  /// The iterator inside the level directory (null while unbound); owned by the level.
  MorunaIterator* Iterator() const { return node_; }

  /// "bgmtx": the markup records (`T_MarkupRecord`).
  T_SymRecordCache& Markups() { return markups_; }
  /// "argmtx": the attribute records (`T_AttributeRecord`).
  T_SymRecordCache& Attributes() { return attributes_; }
  /// "name": tag and attribute names (sharing on, typed, shared up to 256 characters).
  T_SymVector& Names() { return names_; }
  /// "text": texts and attribute values (sharing on, shared up to 32 characters).
  T_SymVector& Texts() { return texts_; }
  /// "argvec": attribute lists, the values being attribute record indices.
  T_SymHandleTable& AttributeLists() { return lists_; }
  /// Holds the records and the attribute lists' rows in holds, for one walk over the page during
  /// which nothing but the walk, through this level, writes them (T_SymIntVector::Hold).
  void HoldTables(T_VectorHolds& holds) {
    holds.Add(&markups_.records);
    holds.Add(&attributes_.records);
    holds.Add(&lists_.Lists().RowVector());
  }

  /// Lists the five containers on the coloured debug stream, each under its header line and
  /// followed by an empty line: "bgmtx", "argmtx", "argvec", "name", "text". An unbound level
  /// lists every container as "--empty--". Returns the stream. (Defined in level_dump.cpp.)
  DbgStream& Dump(DbgStream& stream);

 private:
  // The release hooks that bind the containers to the level.
  class T_MarkupTable : public T_SymRecordCache {
   public:
    explicit T_MarkupTable(T_HtmlLevel& level) : level_(level) {}
    void OnRelease(int32_t record) override;

   private:
    T_HtmlLevel& level_;
  };
  class T_AttributeTable : public T_SymRecordCache {
   public:
    explicit T_AttributeTable(T_HtmlLevel& level) : level_(level) {}
    void OnRelease(int32_t record) override;

   private:
    T_HtmlLevel& level_;
  };
  class T_ListTable : public T_SymHandleTable {
   public:
    explicit T_ListTable(T_HtmlLevel& level) : level_(level) {}

   protected:
    void OnRelease(int32_t handle) override;

   private:
    T_HtmlLevel& level_;
  };

  void ApplySharing();
  void CloseContainers();

  MorunaIterator* node_ = nullptr;
  T_MarkupTable markups_;
  T_AttributeTable attributes_;
  T_SymVector names_;
  T_SymVector texts_;
  T_ListTable lists_;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_HTML_LEVEL_H

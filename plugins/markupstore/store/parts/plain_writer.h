// plain_writer.h — writing a stored page back as a page file, or into a string, in one language.
//
// A translated site is produced page by page: every row of a stored page is written from the
// destination language's level when one of the row's text parts has been worked on there
// (condition other than 0), and otherwise from the fallback language's level. All levels of a
// page share the same rows, so rows without text parts read the same in every level. The page is
// written in the encoding it was read in (the "encoding" member of its database dir), through the
// entity-encoding output filter and, for Lasso pages, the Lasso text output in front of it; a page
// that does not name its encoding gets its characters 128 to 159 as references.
//
// The page database asks the store for a writer, sets both language slots and the file name, runs
// it and releases it. A file is written through a temporary file that replaces the old page only
// when everything was written, so a failed write leaves the old page.
#ifndef PLUGINS_MARKUPSTORE_STORE_PLAIN_WRITER_H
#define PLUGINS_MARKUPSTORE_STORE_PLAIN_WRITER_H

#include <cstdint>

#include "base/owned.h"
#include "base/pstring.h"
#include "byte_stream.h"
#include "moruna.h"
#include "page_encoding.h"
#include "part_table.h"
#include "sym_matrix.h"

namespace multilevel_sym_ns {

class T_LevelHost;

/// Stores the encoding as the "encoding" member of the database dir (its stored name) and whether
/// the page declares it as "encoding-declared", making the members or overwriting their texts.
/// False when the tree refuses.
bool WriteStoredEncoding(MorunaIterator* database, const parser_html_ns::T_PageEncoding& encoding);
/// The encoding stored in the database dir. A page without the member (stored before pages kept
/// their encoding) and a name this system does not know are read as Windows-1252, the encoding
/// such pages were always written in. A page without "encoding-declared" counts as not declaring
/// its encoding (unless it has a byte-order mark), so that its characters 128 to 159 are written
/// as references, which every browser reads alike.
parser_html_ns::T_PageEncoding ReadStoredEncoding(MorunaIterator* database);

/// The operations of a page writer, in slot order after the destructor.
class T_AbstractWriter {
 public:
  virtual ~T_AbstractWriter() = default;
  /// Destroys the writer and returns its memory to the library's pool.
  virtual void Release() = 0;
  /// The file to write; null or "" writes no file.
  virtual void SetFileName(const char* name) = 0;
  /// The caller's string into which the page is written when no file name is set (not owned;
  /// it must live until `Run` returns). Null: none.
  virtual void SetOutputString(PString* target) = 0;
  /// Puts a language index into slot 0 (the language) or 1 (the fallback).
  virtual void SetLanguage(int32_t index, int32_t slot) = 0;
  /// Writes the page.
  virtual void Run() = 0;
};

/// The plain writer of a multilevel store.
class T_PlainWriter final : public T_AbstractWriter {
 public:
  /// A new writer over the store's levels (the store's view for its levels, level_host.h; not
  /// owned, it must outlive the writer) from the library's pool, with no file name, no output
  /// string and both slots -1. Throws OutOfMemoryError when the pool has no room.
  static Owned<T_PlainWriter> Make(T_LevelHost* store);

  /// Use Make: the writer lives in the library's pool and goes with Release.
  explicit T_PlainWriter(T_LevelHost* store);
  /// Frees the row flags and the file name.
  ~T_PlainWriter() override;
  T_PlainWriter(const T_PlainWriter&) = delete;
  T_PlainWriter& operator=(const T_PlainWriter&) = delete;

  void Release() override;
  void SetFileName(const char* name) override;
  void SetOutputString(PString* target) override;
  /// A slot other than 0 or 1 is a programming error (asserted).
  void SetLanguage(int32_t index, int32_t slot) override;
  /// With a file name: writes the file in the page's encoding; else with an output string: empties
  /// it and writes the page into it as internal text; else does nothing. Every row comes from the
  /// level of slot 0 when one of its text parts has a condition other than 0 there, else from the
  /// level of slot 1; when only one slot names a loaded level, every row comes from that level.
  /// Throws MULTILEVEL_ERROR_NO_LEVEL, before any output is opened, when neither slot names a
  /// loaded level; HTML_ERROR_ACCESS or HTML_ERROR_OPEN when the file cannot be made and
  /// HTML_ERROR_WRITE when writing it fails (the old page stays in both cases); OutOfMemoryError
  /// when an output filter or the tag table cannot be made.
  void Run() override;

  /// The texts of the page's "encoding" member (`name`, not owned; it must live until `Run`
  /// returns) and whether "encoding-declared" is "1", for a caller that knows them, in place of
  /// their reads from the tree. Null: they are read.
  void SetStoredEncoding(const char* name, bool declared) {
    storedName_ = name;
    storedDeclared_ = declared;
  }

  /// The row flags of the last run: 1 for a row written from slot 0's level because one of its
  /// text parts has a condition there; all 0 when every row came from one level (both slots on
  /// one level, or only one of them loaded), which needs no choice per row; null before a run.
  /// `RowCount` flags.
  const uint8_t* RowFlags() const { return rowFlags_ != nullptr ? rowFlags_ : noMarks_; }
  int32_t RowCount() const { return rowCount_; }

 private:
  // Picks the loaded levels of slots 0 and 1 into positions 0 and 1; the number picked.
  int32_t ChooseLevels();
  // Marks the rows of position 0's level that hold a text part with a condition other than 0.
  void MarkRows();
  // Writes every row of the page through the output; windowsReferences as for the entity encoder.
  void WritePage(Owned<parser_html_ns::T_ByteSink>&& sink, bool windowsReferences);
  void FreeRowFlags();

  T_LevelHost* store_;
  PString fileName_;
  PString* outputString_ = nullptr;
  int32_t languages_[2] = {-1, -1};
  // Per run: the matrices and text-part tables of the chosen levels (null when left over).
  parser_sym_ns::T_SymMatrix* matrices_[2] = {nullptr, nullptr};
  T_PartTable* tables_[2] = {nullptr, nullptr};
  uint8_t* rowFlags_ = nullptr;
  int32_t rowCount_ = 0;
  // The flags of a run from one level when no rows were flagged for it: zeros that are not this
  // writer's (a page written from one level, the common case, takes no memory for its flags).
  const uint8_t* noMarks_ = nullptr;
  // The encoding members' texts as the caller gave them (SetStoredEncoding); null: read them.
  const char* storedName_ = nullptr;
  bool storedDeclared_ = false;
};

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PLAIN_WRITER_H

// languages.h — the project's languages: T_LanguageIterator, a cursor over the language list of
// the current project, and T_LanguageTable, a snapshot of it.
//
// The first entry of the list is the site's original language, every further entry a destination
// language. An entry's node name is the language's id (the key under which every page keeps that
// language's texts), its string value the display name and its member "language-code" the code.
// The iterator keeps the pages' text stores in step with the list: appending creates the language
// in every page first, removing takes it out of every page. Ids and names are read into 128-byte
// buffers (at most 127 characters) wherever the iterator provides the buffer. Nothing is shown or
// thrown; every failure is false, 0, an empty table or the end position.
#ifndef VEXA_WORKFLOWS_LANGUAGES_H
#define VEXA_WORKFLOWS_LANGUAGES_H

#include <cstdint>

#include "app/project_client.h"
#include "base/pstring.h"

class T_Application;
struct IDC_ImageRef;

/// The buffer ids and names are read into.
inline constexpr int32_t kLanguageBufferSize = 128;

class T_LanguageIterator {
 public:
  /// Kinds of Open: the plug-in's reader, modifier and append sequencers.
  static constexpr int32_t kReader = 0;
  static constexpr int32_t kModifier = 1;
  static constexpr int32_t kAppend = 2;

  T_LanguageIterator() = default;
  ~T_LanguageIterator();
  T_LanguageIterator(const T_LanguageIterator&) = delete;
  T_LanguageIterator& operator=(const T_LanguageIterator&) = delete;

  /// Opens the owner's current project and makes the sequencer of the kind; without a sequencer
  /// the project handle is closed again. Open exactly when IsOpen.
  T_LanguageIterator& Open(T_Application* owner, int32_t kind);
  void Close();
  bool IsOpen() const { return entry_ != nullptr; }

  /// Number of entries, the original language included; -1 on failure.
  int32_t NumOf();
  /// Positioning; each sets or clears the first-entry flag as its name says.
  bool First();
  bool SelectIndex(int32_t n);
  bool Next();
  /// Positions on the entry whose id equals id exactly (entries whose id cannot be read are
  /// skipped); the flag stays set only when that is the first entry.
  bool FindId(const char* id);
  /// Whether the cursor was last placed on the first entry.
  bool OnFirstEntry() const { return firstEntry_; }

  bool ReadId(char* buffer, int32_t size);
  /// The current entry's id as a new string (empty on failure).
  PString Id();
  /// The stored display name; when none is stored and derive is set, the application object's
  /// name for the id (true whatever that gives).
  bool ReadLanguageName(char* buffer, int32_t size, bool derive);
  PString LanguageName(bool derive);
  bool WriteLanguageName(const char* name);
  bool WriteLanguageCode(int32_t code);
  /// The member "language-code"; 0 when it cannot be read.
  int32_t ReadLanguageCode();
  /// The application object's flag image for the entry's code.
  const IDC_ImageRef* FlagIcon();

  /// Appends a language (an iterator of kind kAppend placed with First): creates it in every
  /// page, then appends the entry. When a page refuses the language it is removed again from the
  /// pages that received it; when the entry cannot be appended it is removed from every page. The
  /// list and the pages thus never disagree. An id that is empty or already in the list is
  /// refused. True when both steps succeeded; after a failure the list is as it was and the
  /// iterator is closed.
  bool Append(const char* id, const char* name);
  /// Removes the current entry (an iterator of kind kModifier) and the language's texts from
  /// every page. The original language (the first entry) is never removed.
  bool RemoveCurrent();

 private:
  ProjectApi api() const { return project_.api(); }
  /// Creates (make) or removes the language in every page of the project. Creation stops at the
  /// first page that refuses and reports in *made how many pages received it.
  bool ForEveryPage(const char* id, bool make, int32_t* made);
  /// Closes the iterator and removes the list's last entry when it has no id (the fresh entry of
  /// a failed append).
  void DropBlankEntry();
  /// Whether the list's last entry has this id.
  bool LastIdIs(const char* id);

  T_Application* owner_ = nullptr;
  T_Project project_;
  ProjectEntry* entry_ = nullptr;
  bool firstEntry_ = false;
};

/// One language of the table.
struct T_LanguageRecord {
  PString name;  ///< the display name, or the name the application object gives the id
  PString id;
  int32_t code = 0;
};

class T_LanguageTable {
 public:
  T_LanguageTable() = default;
  /// An empty table, then Read.
  explicit T_LanguageTable(T_Application* owner);
  ~T_LanguageTable();
  T_LanguageTable(const T_LanguageTable&) = delete;
  T_LanguageTable& operator=(const T_LanguageTable&) = delete;

  /// Fills an empty table from the owner's current project (record 0 the original language);
  /// nothing when the list cannot be read.
  void Read(T_Application* owner);
  /// Releases the records, then Read.
  void Reload(T_Application* owner);
  /// The index of the first record whose id equals id exactly (byte for byte); Count when none.
  int32_t FindId(const char* id) const;

  int32_t Count() const { return count_; }
  const T_LanguageRecord& operator[](int32_t index) const { return records_[index]; }
  const T_LanguageRecord* begin() const { return records_; }
  const T_LanguageRecord* end() const { return records_ + count_; }

 private:
  void Clear();

  T_LanguageRecord* records_ = nullptr;
  int32_t count_ = 0;
};

#endif  // VEXA_WORKFLOWS_LANGUAGES_H

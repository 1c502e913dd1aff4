// update_scanner.h — the update scanner: walks the site folder as the scanner does, loads the
// project's file records and compares the two by name and time, giving the files that are new,
// removed, changed or unchanged; through it the host enters new and changed files (changed ones
// under their old ids, keeping their per-language flags) and deletes the records of removed ones.
#ifndef PLUGINS_PROJECTKIT_SRC_UPDATE_SCANNER_H
#define PLUGINS_PROJECTKIT_SRC_UPDATE_SCANNER_H

#include <cstdint>
#include <vector>

#include "scanner.h"

class T_UpdateScanner : public T_Scanner {
 public:
  /// An update scanner for the project node (a new iterator on it is taken); mode 0. The factory
  /// sets the stored scan path and source language.
  explicit T_UpdateScanner(MorunaIterator* node);
  ~T_UpdateScanner() override;

  /// Selects a result: 1 new files, 2 records whose file is gone, 3 changed files (stored name and
  /// id, the time on disk), 4 unchanged files. Throws PROJECT_ERR_NOT_SUPPORTED until the walk of
  /// mode 0 has listed every folder (a partial walk would call unlisted pages removed). The first
  /// call loads the records; a failed load throws its error now and at every later call. Another
  /// value outside 1 to 4 changes nothing; the same mode keeps the result; the position goes to
  /// the end of the result.
  void SetMode(int32_t mode) override;
  int32_t NumOf() override;
  bool Begin() override;
  bool Next() override;
  bool ReadName(char* buffer, int32_t size) override;
  bool ReadString(char* buffer, int32_t size) override;
  bool ReadID(char* buffer, int32_t size) override;
  double ReadTime() override;
  MorunaIterator* AllocStoreIterator() override;
  /// Modes 1 to 4: enters the entry's file again, under the entry's id when it has one (a changed
  /// file also takes over the "attr" of its old record), else under a new id that the entry keeps.
  /// A file gone from the disk, the end of the result and mode 0 enter nothing.
  void Append(const char* name, const char* value) override;
  /// Modes 1 to 4: deletes the first record with the entry's id (a new file's only after its
  /// Append) and takes the entry out of the lists; the following Next stays on the entry that
  /// came after it. An entry without a record, the end of the result and mode 0 do nothing.
  void Remove() override;
  /// Modes 1 to 4: deletes the record that Append made for the current entry (the last record
  /// with the entry's id) and keeps the entry in the result; nothing when Append made none.
  void RemoveAppended() override;

 private:
  /// Loads the project's records into stored_ once; a failure is remembered and thrown again by
  /// every later call, so no mode is ever built from a partial list.
  void LoadStored();
  /// Fills result_ for mode (1 to 4) from the found files, the stored records and their pairing.
  void BuildResult(int32_t mode);
  /// Pairs every found file with its stored record: byte-exact names first, then, among what is
  /// still unpaired, names equal up to case when exactly one file and one record share the name.
  void BuildPairs();
  /// After an unpaired file or record went away, pairs what is left of its case-folded name.
  void RepairGroup(const char* name);
  /// Takes found file f and stored record s (either may be -1) out of their lists and the pairing.
  void ErasePaired(int32_t f, int32_t s);
  /// The found file and the stored record of a result entry under the current mode; -1 for none.
  int32_t FoundOf(const ScanFile& entry);
  int32_t StoredOf(const ScanFile& entry);
  /// Deletes the first record of the file tree whose id is id; true when one was deleted.
  bool DeleteRecord(uint32_t id);
  /// Deletes the last record of the file tree whose id is id; true when one was deleted.
  bool DeleteLastRecord(uint32_t id);
  /// Copies "attr" of the first record with id into the record appended last (newRecord).
  void CopyAttributes(uint32_t id, MorunaIterator* newRecord);
  /// The record search: an iterator on "file" of the record with id whose time is time (within
  /// tolerance), else of the first record with id when fallback is set; null when none.
  MorunaIterator* FindRecord(uint32_t id, double time, double tolerance, bool fallback);
  /// True when the current mode selects a result and the position stands on an entry.
  bool HasEntry() const { return mode_ != 0 && position_ < result_.size(); }

  int32_t mode_ = 0;
  bool walkDone_ = false;               ///< the first pass has listed every folder
  bool loaded_ = false;                 ///< the stored records were loaded (or failed for good)
  int32_t loadError_ = 0;               ///< the error of a failed load, thrown again by SetMode
  std::vector<ScanFile> stored_;        ///< the project's records as loaded
  std::vector<ScanFile> result_;        ///< the current mode's selection
  std::vector<char> appended_;          ///< per result entry: Append made a record for it
  size_t position_ = 0;                 ///< index into result_; result_.size(): the end
  bool noAdvance_ = false;
  bool pairsValid_ = false;
  std::vector<int32_t> storedOfFound_;  ///< per found file: its stored record, -1 for none
  std::vector<int32_t> foundOfStored_;  ///< per stored record: its found file, -1 for none
};

#endif  // PLUGINS_PROJECTKIT_SRC_UPDATE_SCANNER_H

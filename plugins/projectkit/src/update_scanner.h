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

  void SetMode(int32_t mode) override;
  int32_t NumOf() override;
  bool Begin() override;
  bool Next() override;
  bool ReadName(char* buffer, int32_t size) override;
  bool ReadString(char* buffer, int32_t size) override;
  bool ReadID(char* buffer, int32_t size) override;
  double ReadTime() override;
  MorunaIterator* AllocStoreIterator() override;
  void Append(const char* name, const char* value) override;
  void Remove() override;

 private:
  int32_t mode_ = 0;
  bool loaded_ = false;                 ///< the stored records were loaded (or failed for good)
  std::vector<ScanFile> stored_;        ///< the project's records as loaded
  std::vector<ScanFile> result_;        ///< the current mode's selection
  size_t position_ = 0;                 ///< index into result_; result_.size(): the end
  bool noAdvance_ = false;
};

#endif  // PLUGINS_PROJECTKIT_SRC_UPDATE_SCANNER_H

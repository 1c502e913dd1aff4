// scanner.h — the scanner that reads a site folder into a new project (the update scanner,
// update_scanner.h, derives from it).
//
// Both are entry objects driven in passes, one folder or one file per call, so that a host can show
// progress and honour the user's break between calls. The first pass walks the scan path level by
// level (the root on the first Begin, one queued folder per Next); the second pass enters the found
// files one by one (Append), each into a new file record of the project's file tree "ft" whose
// page the reader engine registered for the file's suffix builds.
#ifndef PLUGINS_PROJECTKIT_SRC_SCANNER_H
#define PLUGINS_PROJECTKIT_SRC_SCANNER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/pstring.h"
#include "entry_object.h"
#include "moruna.h"
#include "store_library.h"

/// A file of the site: its path relative to the scan path (the bare name for a scan path that is a
/// file), its last-write time in seconds since 1601 (local time; 0.0 without a date) and its id (0:
/// none yet).
struct ScanFile {
  PString name;
  double time = 0.0;
  uint32_t id = 0;
};

/// Two file times that are at most this far apart are one version of the file.
inline constexpr double SCAN_TIME_TOLERANCE = 0.05;

/// The scanner of a new project. Begin, Next, ReadName, ReadString and ReadTime follow the two
/// passes: a failing first Begin finishes the scanner (error 4 for a missing scan path, 7 for a
/// file no pattern matches, 1 for a folder that cannot be listed, 0 otherwise) and ReadString then
/// names the path. Append enters the current file all or nothing: when its page cannot be made the
/// record is removed again and the error stays (1, or the reader's mapped error); the file's id
/// stays used. Operations the scanner does not provide fail with error 2.
class T_Scanner : public T_ProjectObject {
 public:
  /// A scanner for the project node at node (a new iterator on the node is taken, so the caller's
  /// iterator may go). Opens the object store and builds the pattern list of the configured
  /// suffixes.
  explicit T_Scanner(MorunaIterator* node);
  ~T_Scanner() override;

  /// Set by the factory right after construction.
  void SetScanPath(const char* text);
  void SetSourceLanguage(const char* text);

  int32_t NumOf() override;
  bool Begin() override;
  bool Next() override;
  bool ReadName(char* buffer, int32_t size) override;
  bool ReadString(char* buffer, int32_t size) override;
  double ReadTime() override;
  MorunaIterator* AllocStoreIterator() override;
  MorunaIterator* AllocEntryIterator() override;
  void Append(const char* name, const char* value) override;

  /// The pattern list ("*.htm;*.html;..."), for tests.
  const char* patterns() const { return patterns_; }

 protected:
  /// The update scanner's construction: the walk makes neither the file tree nor a sequencer.
  T_Scanner(MorunaIterator* node, bool makeFileTree);

  enum State : uint8_t { kNew = 0, kFolders = 1, kFiles = 2, kFinished = 255 };

  /// Frees the append sequencer; the next Append makes a new one (starting with Begin).
  void DropAppendSequencer();

  // Shared with the update scanner.
  MorunaIterator* project_ = nullptr;   ///< owned iterator on the project node
  std::vector<ScanFile> found_;         ///< the found files in walk order
  size_t current_ = 0;                  ///< index of the current found file; found_.size(): none
  State state_ = kNew;

 private:
  struct Folder;  ///< a folder waiting to be scanned (scanner.cpp)
  struct Walk;    ///< the folder queue and the fixed path buffers of the walk (scanner.cpp)

  /// Fills the pattern list from the configured data types' suffixes.
  void BuildPatterns();
  /// The first Begin: looks at the scan path and scans the root folder; false (or a thrown
  /// error code) when the scan fails.
  bool ScanRoot();
  /// Scans the first queued folder; false when none is queued or a path did not fit.
  bool ScanNextFolder();
  /// Lists one folder's matching files into the found files and queues its subfolders.
  void ScanFolderEntries(Folder& folder);
  /// Work path := folder joined with name; false (and the scan finished) when it does not fit.
  bool JoinWorkPath(const char* folder, const char* name);
  /// The full path of a found file, in the path-result buffer ("" when it cannot be formed).
  const char* FullPath(const ScanFile& file);
  /// Writes the record just appended and reads the page into it; false or a thrown error code
  /// on failure, with its protocol line.
  bool EnterFile(const ScanFile& file);
  /// Takes the record just appended out of the file tree again (the append sequencer goes too).
  void RemoveAppendedRecord(const ScanFile& file);

  T_StoreLibrary store_;
  StoreSequencer* append_ = nullptr;
  bool appendMadeHere_ = false;
  bool firstAppend_ = true;
  bool makeFileTree_ = true;
  PString scanPath_;
  PString sourceLanguage_;
  char patterns_[1024] = {};
  char errorText_[1024] = {};
  Walk* walk_ = nullptr;
};

#endif  // PLUGINS_PROJECTKIT_SRC_SCANNER_H

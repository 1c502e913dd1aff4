// scandir.h — directory scanners: one folder's entries through a scan source, and a stack of
// sources for a recursive walk.
//
// A scan source walks the entries of one folder; a scan stack holds owned sources, the top one
// first, and so turns single-folder scans into a walk over a folder tree. Both are blocks of
// DefaultAllocator handed out as Owned<> and disposed of through Release. Failures inside a scanner
// travel as values of scandir_ns::scandir_error_type, which the walk's caller catches (and throws
// further values of itself). A folder that cannot be opened is no error: it simply has no entry.
#ifndef BASE_SCANDIR_H
#define BASE_SCANDIR_H

#include <cstddef>
#include <cstdint>

#include "base/dirlist.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "base/pvector.h"

namespace scandir_ns {

/// Thrown by value. The scanners raise 3, 4 and 5; callers add values of their own by casting.
enum scandir_error_type : int32_t {
  SCANDIR_ERROR_NO_ROOM = 3,      ///< a path or name does not fit the caller's buffer
  SCANDIR_ERROR_EMPTY_STACK = 4,  ///< Next, IsDirectory, Top or Pop of a stack without sources
  SCANDIR_ERROR_UNREADABLE = 5,   ///< the date, size or attributes of the entry cannot be read
};

}  // namespace scandir_ns

/// Bits of ScanSource::GetAttributes.
enum : uint32_t {
  SCAN_ATTR_DIRECTORY = 0x1,
  SCAN_ATTR_ARCHIVE = 0x100,
  SCAN_ATTR_WRITABLE = 0x200,
  SCAN_ATTR_LINK = 0x400,    ///< the entry is a symbolic link (the other bits are its target's)
  SCAN_ATTR_DEVICE = 0x800,  ///< neither a file nor a folder: a pipe, a socket or a device
};

/// A walk over the entries of one folder.
class ScanSource {
 public:
  virtual ~ScanSource() = default;
  /// Destroys the object and returns its memory to the default pool.
  virtual void Release() = 0;
  /// Delivers a copy in out (a source that cannot be copied delivers null).
  virtual void Clone(Owned<ScanSource>& out) = 0;
  /// Positions on the first entry; true when there is one. A folder that cannot be opened has none.
  virtual bool First() = 0;
  /// Moves to the next entry; true when there is one. Once the entries are exhausted it stays false.
  virtual bool Next() = 0;
  /// Whether the current entry is a folder.
  virtual bool IsDirectory() = 0;
  /// The folder being scanned, terminated. Raises 3 when it has size characters or more.
  virtual void GetPath(char* buffer, size_t size) = 0;
  /// The folder joined with the current entry's name. Raises 3 when that does not fit size bytes.
  virtual void GetFullPath(char* buffer, size_t size) = 0;
  /// The current entry's name. Raises 3 when it has size characters or more.
  virtual void GetName(char* buffer, size_t size) = 0;
  /// The current entry's last-write time as local seconds since 1601. Raises 5 when it cannot be
  /// read (also without a current entry), 3 when the entry's full path exceeds 2047 characters.
  virtual double GetDate() = 0;
  /// The current entry's size in bytes. Raises as GetDate (a folder has no size: 5).
  virtual uint64_t GetSize() = 0;
  /// The current entry's SCAN_ATTR_* word. Raises as GetDate.
  virtual uint32_t GetAttributes() = 0;
  /// The names of the folder that the source cannot deliver (the platform cannot handle them),
  /// known from the first First on: their count and name i as raw host bytes (null out of range).
  /// A source without such names answers 0.
  virtual int32_t SkippedCount() { return 0; }
  virtual const char* SkippedName(int32_t) { return nullptr; }
};

/// The folder implementation of ScanSource. Date, size and attributes are read at most once per
/// entry and cached until the next step. A symbolic link to a folder is a folder (IsDirectory) whose
/// attributes carry SCAN_ATTR_LINK, so a walk can decide not to enter it.
class DirScanner final : public ScanSource {
 public:
  /// A scanner of folder (brought into Windows form) that accepts every entry.
  static Owned<ScanSource> Create(const char* folder);
  /// A scanner of folder whose files must match filePattern and whose folders must match
  /// folderPattern (Pattern_Match, ';' alternatives); a null or empty pattern accepts every entry.
  /// Files are never tested against the folder pattern, nor folders against the file pattern.
  /// A folder whose Windows form would be too long is kept as given (and then cannot be opened).
  DirScanner(const char* folder, const char* filePattern, const char* folderPattern);
  ~DirScanner() override;
  DirScanner(const DirScanner&) = delete;
  DirScanner& operator=(const DirScanner&) = delete;

  void Release() override;
  void Clone(Owned<ScanSource>& out) override;
  bool First() override;
  bool Next() override;
  bool IsDirectory() override;
  void GetPath(char* buffer, size_t size) override;
  void GetFullPath(char* buffer, size_t size) override;
  void GetName(char* buffer, size_t size) override;
  double GetDate() override;
  uint64_t GetSize() override;
  uint32_t GetAttributes() override;
  int32_t SkippedCount() override;
  const char* SkippedName(int32_t i) override;

 private:
  bool NextMatching();
  // The current entry's full path in a buffer of 2048 bytes; raises 5 without a current entry.
  void EntryPath(char (&path)[2048]);

  DirList* listing_;
  PString path_;
  PString filePattern_;
  PString folderPattern_;
  DirEntry entry_;
  uint32_t kind_;  // DIRLIST_KIND_* of the current entry
  uint32_t attributes_;
  double date_;
  uint64_t size_;
  bool valid_;
  bool attributesCached_;
  bool dateCached_;
  bool sizeCached_;
};

/// A stack of owned scan sources; the top source is the one being walked.
class ScanStack {
 public:
  /// A new, empty stack.
  static Owned<ScanStack> Create();

  virtual ~ScanStack() = default;
  /// Destroys the stack, releasing every source still on it.
  virtual void Release() = 0;
  /// Delivers a copy in out; scan stacks are not copied, so out becomes null.
  virtual void Clone(Owned<ScanStack>& out) = 0;
  /// Next of the top source. Raises 4 on an empty stack.
  virtual bool Next() = 0;
  /// IsDirectory of the top source. Raises 4 on an empty stack.
  virtual bool IsDirectory() = 0;
  /// The number of sources.
  virtual uint32_t Depth() = 0;
  virtual bool IsEmpty() = 0;
  /// The top source, still owned by the stack. Raises 4 on an empty stack.
  virtual ScanSource* Top() = 0;
  /// Takes over source (not null), makes it the top and returns its First.
  virtual bool Push(Owned<ScanSource> source) = 0;
  /// Removes the top source and hands it back. Raises 4 on an empty stack.
  virtual Owned<ScanSource> Pop() = 0;
};

/// source->GetSize().
uint64_t ScanSource_GetSize(ScanSource* source);
/// source->GetAttributes().
uint32_t ScanSource_GetAttributes(ScanSource* source);

/// Advances a recursive walk: the top source's next entry, or, when the top is finished, it is
/// popped and released and the source below moves on behind the folder just finished. False when
/// the walk is over (the stack is then empty; an empty stack gives false at once).
bool ScanStack_Next(ScanStack* stack);
/// Push; when the new source has no entry it is popped and released again (depth unchanged).
/// Returns the result of Push.
bool ScanStack_PushOrDiscard(ScanStack* stack, Owned<ScanSource> source);
/// Push; when the new source has no entry it is popped and released and the walk continues with
/// ScanStack_Next. True while the walk goes on (there is a current entry), false when it is over.
bool ScanStack_PushOrNext(ScanStack* stack, Owned<ScanSource> source);
/// Push; when the new source has no entry it is popped and released and the source below moves on
/// with the stack's Next. 1 when the pushed source had an entry, -1 when the source below has a next
/// entry, 0 otherwise (also when no source is left below).
int32_t ScanStack_PushOrStep(ScanStack* stack, Owned<ScanSource> source);

#endif  // BASE_SCANDIR_H

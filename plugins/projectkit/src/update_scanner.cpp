// update_scanner.cpp — rescanning a project's site: new, removed, changed and unchanged files.
//
// The update scanner walks the site with the scanner's own first pass (mode 0), then compares the
// files found with the project's file records as they were loaded once. A file and a record belong
// together by name: the byte-exact name first, then the name up to case among what is still
// unpaired, and only when that is unambiguous, so that "a.htm" and "A.htm" stay two files while a
// page renamed only in case keeps its record. Times within SCAN_TIME_TOLERANCE are one version.
//
// Records are found again by their id, never by position: a changed file is entered a second time
// under its old id before its old record is deleted, and a new file's entry remembers the id its
// Append gave it so that Remove deletes exactly that record. The handle's update-scanner factory
// lives here too.
#include "update_scanner.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

#include "base/scan.h"
#include "base/str.h"
#include "trace/trace.h"
#include "common/holders.h"
#include "file_list.h"
#include "project_handle.h"
#include "project_layout.h"

namespace {

/// The buffer the stored name of a record is read into.
constexpr int32_t kNameBufferSize = 2048;
/// The buffer an id text is read into ("%08u" and room to spare).
constexpr int32_t kIdBufferSize = 16;
/// A time sought at or below this matches every record of its id (the file had no date).
constexpr double kNoTime = 0.01;

const char* NameOf(const ScanFile& file) { return file.name.text() != nullptr ? file.name.text() : ""; }

/// True when two file times denote one version. Times count seconds since 1601 (about 1.3e10), so
/// each carries a rounding error of a few microseconds from its 100-ns origin; the slack keeps a
/// difference of exactly the tolerance on the unchanged side.
bool SameVersion(double a, double b, double tolerance) {
  const double slack = std::max(std::fabs(a), std::fabs(b)) * 8 * DBL_EPSILON;
  return std::fabs(a - b) <= tolerance + slack;
}

/// Writes id as eight or more decimal digits ("%08u") into buffer (at least 16 bytes).
void FormatId(uint32_t id, char* buffer) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  const size_t length = static_cast<size_t>(end - digits);
  const size_t pad = length < 8 ? 8 - length : 0;
  std::memset(buffer, '0', pad);
  std::memcpy(buffer + pad, digits, length);
  buffer[pad + length] = '\0';
}

/// Walks the records of the project's file tree through a file list over a new sequencer of kind,
/// calling visit(list, record time) for every record whose id is id and that has a time (a record
/// without id or time was left by a failed entry and belongs to no file version) until visit
/// returns true. False when no library serves "ft"; a library without a sequencer throws
/// PROJECT_ERR_MISSING from the file list.
template <class Visit>
bool WalkRecords(MorunaIterator* project, StoreSequencerKind kind, uint32_t id, Visit&& visit) {
  T_StoreLibrary library = T_StoreLibrary::OpenFor(project, nullptr, PROJECT_MEMBER_FILETREE);
  if (!library) return false;
  T_FileList list(library, library.AllocSequencer(kind, project, nullptr, PROJECT_MEMBER_FILETREE),
                  FILE_LIST_MEMBER_FILE);
  for (bool more = list.Begin(); more; more = list.Next()) {
    double time = 0.0;
    try {
      char idText[kIdBufferSize];
      list.ReadID(idText, sizeof idText);
      if (Str_ToULongCore(idText, nullptr, 10) != id) continue;
      time = list.ReadTime();
    } catch (Project_Error_Enum error) {
      if (error != PROJECT_ERR_MISSING) throw;
      continue;
    }
    if (visit(list, time)) break;
  }
  return true;
}

}  // namespace

T_UpdateScanner::T_UpdateScanner(MorunaIterator* node) : T_Scanner(node, false) {}

T_UpdateScanner::~T_UpdateScanner() = default;

// ---------------------------------------------------------------------------------------------
// The stored records and the pairing
// ---------------------------------------------------------------------------------------------

void T_UpdateScanner::LoadStored() {
  std::vector<ScanFile> loaded;
  try {
    T_StoreLibrary library = T_StoreLibrary::OpenFor(project_, nullptr, PROJECT_MEMBER_FILETREE);
    if (library) {
      T_FileList reader(library,
                        library.AllocSequencer(StoreSequencerKind::LineRead, project_, nullptr,
                                               PROJECT_MEMBER_FILETREE),
                        FILE_LIST_MEMBER_FILE);
      char name[kNameBufferSize];
      for (bool more = reader.Begin(); more; more = reader.Next()) {
        if (!reader.ReadString(name, sizeof name)) name[0] = '\0';
        ScanFile entry;
        try {
          entry.time = reader.ReadTime();
          char idText[kIdBufferSize];
          reader.ReadID(idText, sizeof idText);
          entry.id = Str_ToULongCore(idText, nullptr, 10);
        } catch (Project_Error_Enum error) {
          if (error != PROJECT_ERR_MISSING) throw;
          // A record without id or time stands for no file version; comparing it would only
          // offer a wrong record for removal.
          Trace_Error(PROJECT_TRACE_ID, "Skip file record without id or time: %#s\n", name);
          continue;
        }
        entry.name = name;
        loaded.push_back(std::move(entry));
      }
    }
  } catch (Project_Error_Enum error) {
    loaded_ = true;
    loadError_ = error;
    throw;
  } catch (...) {
    loaded_ = true;
    loadError_ = PROJECT_ERR_UNKNOWN;
    throw;
  }
  stored_ = std::move(loaded);
  loaded_ = true;
  pairsValid_ = false;
}

void T_UpdateScanner::BuildPairs() {
  const int32_t foundCount = static_cast<int32_t>(found_.size());
  const int32_t storedCount = static_cast<int32_t>(stored_.size());
  storedOfFound_.assign(found_.size(), -1);
  foundOfStored_.assign(stored_.size(), -1);

  // Pairs runs of equal names from two index lists sorted by less (ties by index), under equal.
  // Exact names pair run member by run member; folded names only as a one-to-one run.
  auto pairRuns = [&](std::vector<int32_t>& f, std::vector<int32_t>& s, auto compare, bool oneToOne) {
    auto sorted = [&](std::vector<int32_t>& list, const std::vector<ScanFile>& files) {
      std::sort(list.begin(), list.end(), [&](int32_t a, int32_t b) {
        const int32_t c = compare(NameOf(files[static_cast<size_t>(a)]), NameOf(files[static_cast<size_t>(b)]));
        return c != 0 ? c < 0 : a < b;
      });
    };
    sorted(f, found_);
    sorted(s, stored_);
    size_t i = 0;
    size_t j = 0;
    while (i < f.size() && j < s.size()) {
      const char* fn = NameOf(found_[static_cast<size_t>(f[i])]);
      const int32_t c = compare(fn, NameOf(stored_[static_cast<size_t>(s[j])]));
      if (c < 0) {
        ++i;
      } else if (c > 0) {
        ++j;
      } else {
        size_t fi = i;
        size_t sj = j;
        while (fi < f.size() && compare(fn, NameOf(found_[static_cast<size_t>(f[fi])])) == 0) ++fi;
        while (sj < s.size() && compare(fn, NameOf(stored_[static_cast<size_t>(s[sj])])) == 0) ++sj;
        if (!oneToOne || (fi - i == 1 && sj - j == 1)) {
          for (size_t k = 0; i + k < fi && j + k < sj; ++k) {
            storedOfFound_[static_cast<size_t>(f[i + k])] = s[j + k];
            foundOfStored_[static_cast<size_t>(s[j + k])] = f[i + k];
          }
        }
        i = fi;
        j = sj;
      }
    }
  };

  std::vector<int32_t> f(static_cast<size_t>(foundCount));
  std::vector<int32_t> s(static_cast<size_t>(storedCount));
  std::iota(f.begin(), f.end(), 0);
  std::iota(s.begin(), s.end(), 0);
  pairRuns(f, s, [](const char* a, const char* b) { return static_cast<int32_t>(std::strcmp(a, b)); }, false);

  f.clear();
  s.clear();
  for (int32_t k = 0; k < foundCount; ++k) {
    if (storedOfFound_[static_cast<size_t>(k)] < 0) f.push_back(k);
  }
  for (int32_t k = 0; k < storedCount; ++k) {
    if (foundOfStored_[static_cast<size_t>(k)] < 0) s.push_back(k);
  }
  pairRuns(f, s, [](const char* a, const char* b) { return Str_CompareNoCase(a, b); }, true);
  pairsValid_ = true;
}

void T_UpdateScanner::RepairGroup(const char* name) {
  int32_t file = -1;
  int32_t record = -1;
  int32_t files = 0;
  int32_t records = 0;
  for (size_t k = 0; k < found_.size(); ++k) {
    if (storedOfFound_[k] < 0 && Str_CompareNoCase(NameOf(found_[k]), name) == 0) {
      file = static_cast<int32_t>(k);
      ++files;
    }
  }
  for (size_t k = 0; k < stored_.size(); ++k) {
    if (foundOfStored_[k] < 0 && Str_CompareNoCase(NameOf(stored_[k]), name) == 0) {
      record = static_cast<int32_t>(k);
      ++records;
    }
  }
  if (files == 1 && records == 1) {
    storedOfFound_[static_cast<size_t>(file)] = record;
    foundOfStored_[static_cast<size_t>(record)] = file;
  }
}

void T_UpdateScanner::ErasePaired(int32_t f, int32_t s) {
  if (!pairsValid_) BuildPairs();
  assert((f < 0 || s < 0 || storedOfFound_[static_cast<size_t>(f)] == s) && "only a pair goes together");
  // A file or record that was unpaired may leave its folded name unambiguous for the others.
  const bool unpaired = f < 0 || s < 0;
  PString name(f >= 0 ? found_[static_cast<size_t>(f)].name : stored_[static_cast<size_t>(s)].name);
  if (f >= 0) {
    found_.erase(found_.begin() + f);
    storedOfFound_.erase(storedOfFound_.begin() + f);
    for (int32_t& k : foundOfStored_) {
      if (k > f) --k;
    }
    if (current_ > static_cast<size_t>(f)) {
      --current_;
    } else if (current_ == static_cast<size_t>(f)) {
      current_ = found_.size();
    }
  }
  if (s >= 0) {
    stored_.erase(stored_.begin() + s);
    foundOfStored_.erase(foundOfStored_.begin() + s);
    for (int32_t& k : storedOfFound_) {
      if (k > s) --k;
    }
  }
  if (unpaired) RepairGroup(name.text() != nullptr ? name.text() : "");
}

int32_t T_UpdateScanner::FoundOf(const ScanFile& entry) {
  if (!pairsValid_) BuildPairs();
  if (mode_ == 1) {
    for (size_t k = 0; k < found_.size(); ++k) {
      if (std::strcmp(NameOf(found_[k]), NameOf(entry)) == 0) return static_cast<int32_t>(k);
    }
    return -1;
  }
  const int32_t s = StoredOf(entry);
  return s >= 0 ? foundOfStored_[static_cast<size_t>(s)] : -1;
}

int32_t T_UpdateScanner::StoredOf(const ScanFile& entry) {
  if (!pairsValid_) BuildPairs();
  if (mode_ == 1) {
    const int32_t f = FoundOf(entry);
    return f >= 0 ? storedOfFound_[static_cast<size_t>(f)] : -1;
  }
  for (size_t k = 0; k < stored_.size(); ++k) {
    if (stored_[k].id == entry.id && std::strcmp(NameOf(stored_[k]), NameOf(entry)) == 0) {
      return static_cast<int32_t>(k);
    }
  }
  return -1;
}

void T_UpdateScanner::BuildResult(int32_t mode) {
  result_.clear();
  appended_.clear();
  if (!pairsValid_) BuildPairs();
  switch (mode) {
    case 1:
      for (size_t k = 0; k < found_.size(); ++k) {
        if (storedOfFound_[k] < 0) result_.push_back(found_[k]);
      }
      break;
    case 2:
      for (size_t k = 0; k < stored_.size(); ++k) {
        if (foundOfStored_[k] < 0) result_.push_back(stored_[k]);
      }
      break;
    case 3:
    case 4:
      for (size_t k = 0; k < found_.size(); ++k) {
        const int32_t s = storedOfFound_[k];
        if (s < 0) continue;
        const ScanFile& record = stored_[static_cast<size_t>(s)];
        const bool same = SameVersion(record.time, found_[k].time, SCAN_TIME_TOLERANCE);
        if (mode == 4 && same) {
          result_.push_back(record);
        } else if (mode == 3 && !same) {
          result_.push_back(record);
          result_.back().time = found_[k].time;
        }
      }
      break;
    default:
      assert(false && "modes are 1 to 4");
  }
  appended_.assign(result_.size(), 0);
}

// ---------------------------------------------------------------------------------------------
// Records of the file tree, found by id
// ---------------------------------------------------------------------------------------------

bool T_UpdateScanner::DeleteRecord(uint32_t id) {
  bool deleted = false;
  WalkRecords(project_, StoreSequencerKind::Modify, id, [&](T_FileList& list, double) {
    list.Remove();
    deleted = true;
    return true;
  });
  return deleted;
}

bool T_UpdateScanner::DeleteLastRecord(uint32_t id) {
  int32_t count = 0;
  WalkRecords(project_, StoreSequencerKind::LineRead, id, [&](T_FileList&, double) {
    ++count;
    return false;
  });
  if (count == 0) return false;
  bool deleted = false;
  int32_t seen = 0;
  WalkRecords(project_, StoreSequencerKind::Modify, id, [&](T_FileList& list, double) {
    if (++seen < count) return false;
    list.Remove();
    deleted = true;
    return true;
  });
  return deleted;
}

void T_UpdateScanner::CopyAttributes(uint32_t id, MorunaIterator* newRecord) {
  IteratorHolder oldRecord;
  WalkRecords(project_, StoreSequencerKind::LineRead, id, [&](T_FileList& list, double) {
    oldRecord.Reset(list.AllocEntryIterator());
    return true;
  });
  if (oldRecord.get() == nullptr || Moruna_IsExists_tps(oldRecord.get(), nullptr, RECORD_MEMBER_ATTR) == 0) return;
  if (Moruna_Copy_tpstpsiii(oldRecord.get(), nullptr, RECORD_MEMBER_ATTR, newRecord, nullptr, RECORD_MEMBER_ATTR, 0,
                            0, 1) == 0) {
    // The page is entered, but without its publish and hide flags it would silently change.
    throw PROJECT_ERR_CREATE;
  }
}

MorunaIterator* T_UpdateScanner::FindRecord(uint32_t id, double time, double tolerance, bool fallback) {
  IteratorHolder answer;
  IteratorHolder first;
  bool firstSeen = false;
  WalkRecords(project_, StoreSequencerKind::LineRead, id, [&](T_FileList& list, double recordTime) {
    if (time <= kNoTime || SameVersion(recordTime, time, tolerance)) {
      answer.Reset(list.AllocStoreIterator());
      return true;
    }
    if (fallback && !firstSeen) {
      first.Reset(list.AllocStoreIterator());
      firstSeen = true;
    }
    return false;
  });
  return answer.get() != nullptr ? answer.Detach() : first.Detach();
}

// ---------------------------------------------------------------------------------------------
// Entry operations
// ---------------------------------------------------------------------------------------------

void T_UpdateScanner::SetMode(int32_t mode) {
  // Comparing with a walk that failed or stopped half-way would call every unlisted page removed,
  // and a host that removes them would empty the project.
  if (!walkDone_) throw PROJECT_ERR_NOT_SUPPORTED;
  if (!loaded_) {
    LoadStored();
  } else if (loadError_ != 0) {
    throw static_cast<Project_Error_Enum>(loadError_);
  }
  if ((mode < 1 || mode > 4) && mode != mode_) return;
  if (mode != mode_) BuildResult(mode);
  mode_ = mode;
  position_ = result_.size();
  noAdvance_ = false;
}

int32_t T_UpdateScanner::NumOf() {
  if (mode_ == 0) return T_Scanner::NumOf();
  return static_cast<int32_t>(result_.size());
}

bool T_UpdateScanner::Begin() {
  if (mode_ == 0) {
    pairsValid_ = false;
    return T_Scanner::Begin();
  }
  position_ = 0;
  noAdvance_ = false;
  return position_ < result_.size();
}

bool T_UpdateScanner::Next() {
  if (mode_ == 0) {
    pairsValid_ = false;
    const bool more = T_Scanner::Next();
    // The first pass is over when the folder queue has run dry without a failure.
    if (!more && state_ == kFolders) walkDone_ = true;
    return more;
  }
  if (noAdvance_) {
    noAdvance_ = false;
  } else if (position_ < result_.size()) {
    ++position_;
  }
  return position_ < result_.size();
}

bool T_UpdateScanner::ReadName(char* buffer, int32_t size) {
  if (mode_ == 0) return T_Scanner::ReadName(buffer, size);
  if (!HasEntry()) return false;
  const char* name = NameOf(result_[position_]);
  const size_t length = std::strlen(name);
  if (size < 1 || length >= static_cast<size_t>(size)) throw PROJECT_ERR_BUFFER;
  std::memcpy(buffer, name, length + 1);
  return true;
}

bool T_UpdateScanner::ReadString(char* buffer, int32_t size) {
  if (mode_ == 0) return T_Scanner::ReadString(buffer, size);
  return false;
}

bool T_UpdateScanner::ReadID(char* buffer, int32_t size) {
  if (mode_ == 0) return false;
  if (size < kIdBufferSize) throw PROJECT_ERR_BUFFER;
  if (!HasEntry()) return false;
  FormatId(result_[position_].id, buffer);
  return true;
}

double T_UpdateScanner::ReadTime() {
  if (mode_ == 0) return T_Scanner::ReadTime();
  return HasEntry() ? result_[position_].time : 0.0;
}

MorunaIterator* T_UpdateScanner::AllocStoreIterator() {
  switch (mode_) {
    case 1:
    case 2:
      return T_Scanner::AllocStoreIterator();
    case 3:
    case 4:
      if (!HasEntry()) return nullptr;
      return FindRecord(result_[position_].id, result_[position_].time, SCAN_TIME_TOLERANCE, true);
    default:
      return nullptr;
  }
}

void T_UpdateScanner::Append(const char*, const char*) {
  if (!HasEntry()) return;
  const int32_t f = FoundOf(result_[position_]);
  if (f < 0) return;  // the file is gone from the disk
  const size_t file = static_cast<size_t>(f);
  const uint32_t oldId = result_[position_].id;
  if (oldId != 0) found_[file].id = oldId;
  // The scanner enters only after a successful walk; in any other state the record appended last
  // would not be this file's.
  if (state_ != kFolders && state_ != kFiles) return;
  current_ = file;
  T_Scanner::Append(nullptr, nullptr);
  // From here on the entry has a record of its own, which RemoveAppended can take back.
  appended_[position_] = 1;
  IteratorHolder record(T_Scanner::AllocEntryIterator());
  if (record.get() == nullptr) return;  // no file tree to enter into
  if (oldId == 0) {
    // Remembered so that Remove in mode 1 finds exactly the record made here.
    int32_t newId = 0;
    if (Moruna_Read32Bit_tpsi(record.get(), nullptr, RECORD_MEMBER_ID, &newId) != 0) {
      result_[position_].id = static_cast<uint32_t>(newId);
      if (file < found_.size()) found_[file].id = static_cast<uint32_t>(newId);
    }
  }
  if (mode_ == 3) CopyAttributes(oldId, record.get());
}

void T_UpdateScanner::Remove() {
  if (!HasEntry()) return;
  const ScanFile& entry = result_[position_];
  const int32_t s = StoredOf(entry);
  const int32_t f = FoundOf(entry);
  // A record goes by the id the entry carries: a stored record's, or the one a new file's Append
  // gave it. A new file that was never entered has no record.
  if (s < 0 && (mode_ != 1 || entry.id == 0)) return;
  const uint32_t id = s >= 0 ? stored_[static_cast<size_t>(s)].id : entry.id;
  // The append sequencer may stand on the deleted record; the next Append starts a new one.
  if (DeleteRecord(id) || f >= 0) DropAppendSequencer();
  ErasePaired(f, s);
  result_.erase(result_.begin() + static_cast<std::ptrdiff_t>(position_));
  appended_.erase(appended_.begin() + static_cast<std::ptrdiff_t>(position_));
  noAdvance_ = true;
}

void T_UpdateScanner::RemoveAppended() {
  if (!HasEntry() || appended_[position_] == 0) return;
  // The last record with the id is the one appended: a changed file's new record follows its old
  // one, and a new file has no other.
  DeleteLastRecord(result_[position_].id);
  appended_[position_] = 0;
  // The append sequencer may stand on the deleted record; the next Append starts a new one.
  DropAppendSequencer();
}

// ---------------------------------------------------------------------------------------------
// The handle's factory
// ---------------------------------------------------------------------------------------------

T_ProjectObject* T_ProjectHandle::AllocUpdateScanner() {
  if (!node().HasLanguages()) return nullptr;
  const PString scanPath = node().ReadScanPath();
  const PString language = node().ReadLanguage();
  T_UpdateScanner* scanner = EntryObject_New<T_UpdateScanner>(node().iterator());
  try {
    scanner->SetScanPath(scanPath.text() != nullptr ? scanPath.text() : "");
    scanner->SetSourceLanguage(language.text() != nullptr ? language.text() : "");
  } catch (...) {
    EntryObject_Delete(scanner);
    throw;
  }
  return scanner;
}

// project_update.h — T_ProjectUpdate, which brings a project up to date after its site changed.
//
// The update scans the project's own site folder with the project plug-in's update scanner, which
// sorts the files into new, removed, changed and unchanged ones. A run removes the records of the
// files that disappeared, reads new files in and creates every project language in them, re-reads
// changed files and merges the old page's translations into the new one, and finally spreads
// translations over repeated texts in every destination language. It runs on the GUI thread with a
// progress window that shows a line per file and takes the user's break; it never rolls back.
//
// A changed file is re-read into a new record beside its old one. Only when its language data and
// the merge succeed does the old record go; otherwise the new record is taken back and the old one
// keeps its translations, states and flags, so a project never holds two records of one file id
// and the next update finds the file changed again.
//
// The merge pairs the parts of the new page with those of the old one in three passes of falling
// strictness on their original-language texts: same type, id and text; same type and text; the
// same words whatever the type, ignoring case, inline markup and white space (these translations
// become speculative). Each pass looks its candidates up in an index of the old page instead of
// comparing every part with every part, and finds exactly the pairs a scan in page order finds.
#ifndef VEXA_WORKFLOWS_PROJECT_UPDATE_H
#define VEXA_WORKFLOWS_PROJECT_UPDATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "base/pstring.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "projectkit.h"
#include "symstream/sym_block.h"

class T_Application;
class T_Progress;
class T_View;

/// One text part of a page as the merge sees it.
struct T_PartRecord {
  parser_sym_ns::T_SymBlockPtr block;  ///< the original-language text; none in index records
  int32_t type = 0;
  std::string id;                      ///< eight decimal digits as read; empty once cleared
  int32_t position = -1;               ///< index of the part in its page
  bool matched = false;
};

/// A pair of an old part (master) and a new part (alternate).
struct T_PartPair {
  T_PartRecord* master = nullptr;
  T_PartRecord* alternate = nullptr;
  int32_t presetState = 0;  ///< 0 identical pairs, 3 speculative pairs
  int32_t mode = 0;         ///< 0 the new part takes over the old id; 1 the text is normalised
};

class T_ProjectUpdate {
 public:
  explicit T_ProjectUpdate(T_Application* owner);
  ~T_ProjectUpdate();
  T_ProjectUpdate(const T_ProjectUpdate&) = delete;
  T_ProjectUpdate& operator=(const T_ProjectUpdate&) = delete;

  /// Binds the project plug-in on the owner's current project; true with a project handle.
  bool Open();
  /// Makes the update scanner and walks the site once with a progress window; false, with an
  /// error message, when the walk failed or was broken off.
  bool Scan();
  /// Whether any file is new, removed or changed (kept in the change state).
  bool HasChanges();
  /// Performs the update; true when every step succeeded and the user did not break.
  bool Run();

  // Scanner access for the run and the update file view.
  bool BeginMode(int32_t mode);
  bool Next();
  PString Name();
  PString Folder();
  double ReadTime();

  /// Merges the translations of the old page into the re-read one (both store iterators are the
  /// caller's).
  bool Merge(MorunaIterator* oldStore, MorunaIterator* newStore);

  /// Speculation over every destination language, and over one, with the update's progress.
  bool SpeculateAll();
  bool SpeculateLanguage(const char* languageId);

  int32_t ChangeState() const { return changeState_; }
  int32_t RemovedCount() const { return removedCount_; }
  int32_t AppendedCount() const { return appendedCount_; }
  int32_t MergedCount() const { return mergedCount_; }
  int32_t RemovedFound() const { return removedFound_; }
  int32_t NewFound() const { return newFound_; }
  int32_t ChangedFound() const { return changedFound_; }
  int32_t SpeculationTotal() const { return speculationTotal_; }

  // The merge's stages, each false on failure.
  bool ReadMatrix(std::vector<T_PartRecord>& matrix, MorunaIterator* store);
  bool BuildIndex(std::vector<T_PartRecord>& index, MorunaIterator* store);
  void MakeIdentical0();
  void MakeIdentical1();
  void MakeSpeculative();
  bool WriteBack(MorunaIterator* oldStore, MorunaIterator* newStore, const std::vector<T_PartPair>& pairs);
  void ResolveIndex();
  bool WriteIndex(MorunaIterator* newStore);

  const std::vector<T_PartPair>& Identical0() const { return identical0_; }
  const std::vector<T_PartPair>& Identical1() const { return identical1_; }
  const std::vector<T_PartPair>& TIdentical() const { return tIdentical_; }
  const std::vector<T_PartRecord>& Index() const { return index_; }

 private:
  ProjectApi api() const { return {base_}; }
  void ShowPhase(const char* text);
  void Report(const char* format, ...);
  void AdvanceProgress();
  bool RemoveFile();
  bool AppendFile();
  /// Enters the scanner's current file and creates every project language in its page.
  bool MakeLanguageData(bool allowBreak);
  bool MergeFile();
  /// Takes back the record the scanner appended for its current file, with a trace line.
  void DropNewRecord(const char* why);

  T_Application* owner_;
  T_View* ownerView_ = nullptr;
  int8_t changeState_ = -1;
  int32_t removedCount_ = 0;
  int32_t appendedCount_ = 0;
  int32_t mergedCount_ = 0;
  int32_t removedFound_ = 0;
  int32_t newFound_ = 0;
  int32_t changedFound_ = 0;
  int32_t speculationTotal_ = 0;
  T_Progress* progress_ = nullptr;
  double position_ = 0.0;
  double step_ = 1.0;
  PString phase_;

  MorunaLibrary* bound_ = nullptr;
  const LibraryBase* base_ = nullptr;
  HandleHolder<MorunaLibrary, &Moruna_Free_j> library_;
  ProjectHandle* handle_ = nullptr;
  ProjectEntry* scanner_ = nullptr;

  std::vector<T_PartRecord> master_;
  std::vector<T_PartRecord> alternate_;
  std::vector<T_PartRecord> index_;
  std::vector<T_PartPair> identical0_;
  std::vector<T_PartPair> identical1_;
  std::vector<T_PartPair> tIdentical_;
};

#endif  // VEXA_WORKFLOWS_PROJECT_UPDATE_H

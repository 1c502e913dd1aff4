// file_list.h — the entry objects over the store nodes of a project: T_FileList adapts one store
// sequencer to the entry interface (the destination languages "lg"), T_AttrFileList adds the
// per-language publish and hide flags of file records, the hide filter and the file icons (the
// file tree "ft").
//
// A file list is independent of the handle that made it: it holds its own library reference and
// its own sequencer. Whether a write changes anything depends on the sequencer: a read or line-read
// sequencer ignores tag and string writes and removals and reports success.
#ifndef PLUGINS_PROJECTKIT_SRC_FILE_LIST_H
#define PLUGINS_PROJECTKIT_SRC_FILE_LIST_H

#include <cstdint>

#include "base/pstring.h"
#include "entry_object.h"
#include "store_library.h"

class T_FileList : public T_ProjectObject {
 public:
  /// A list over sequencer (owned from now on, also when this throws), reaching the store through a
  /// clone of library. member: the payload member name, a constant text ("file" or ""). Throws
  /// PROJECT_ERR_MISSING when sequencer is null.
  T_FileList(const T_StoreLibrary& library, StoreSequencer* sequencer, const char* member);
  /// Frees the sequencer and releases the library reference.
  ~T_FileList() override;

  T_ProjectObject* Clone() override;
  int32_t NumOf() override;
  bool Begin() override;
  bool BeginIndex(int32_t index) override;
  bool BeginName(const char* id) override;
  bool Next() override;
  bool ReadName(char* buffer, int32_t size) override;
  bool ReadString(char* buffer, int32_t size) override;
  bool ReadID(char* buffer, int32_t size) override;
  double ReadTime() override;
  bool EnterLevel() override;
  void LeaveLevel() override;
  MorunaIterator* AllocStoreIterator() override;
  MorunaIterator* AllocEntryIterator() override;
  void Append(const char* name, const char* value) override;
  void Remove() override;
  void WriteName(const char* name) override;
  void WriteString(const char* value) override;
  void WriteID(const char* id) override;
  void WriteInt(const char* member, int32_t value) override;
  int32_t ReadInt(const char* member) override;

  /// The index of the current entry in walk order, -1 before the first positioning.
  int32_t position() const { return position_; }

 protected:
  const T_StoreLibrary& library() const { return library_; }
  StoreSequencer* sequencer() const { return sequencer_; }
  const char* member() const { return member_; }
  void set_position(int32_t index) { position_ = index; }

 private:
  T_StoreLibrary library_;
  StoreSequencer* sequencer_ = nullptr;
  const char* member_;
  int32_t position_ = -1;
};

class T_AttrFileList : public T_FileList {
 public:
  /// As T_FileList; no language selected, no mask, filter off.
  T_AttrFileList(const T_StoreLibrary& library, StoreSequencer* sequencer, const char* member);
  ~T_AttrFileList() override;

  T_ProjectObject* Clone() override;
  int32_t NumOf() override;
  bool Begin() override;
  bool BeginIndex(int32_t index) override;
  bool BeginName(const char* id) override;
  bool Next() override;
  void SetLanguage(const char* language) override;
  void SetPublishState(bool flag) override;
  bool GetPublishState() override;
  void SetHideState(bool flag) override;
  bool GetHideState() override;
  void SetHideFilter(bool flag) override;
  int32_t IconIndex() override;
  PlatIcon HIcon() override;

 private:
  /// The language level of the flag operations: the selected language, else "nolag".
  const char* LanguageKey() const;
  /// Builds the visibility mask and the counts, leaving the list on its first entry.
  void BuildMask();
  /// Forgets the mask and the counts.
  void DropMask();
  /// Positions on the first visible entry at an index of at least from (entries beyond the mask
  /// count as visible); false when there is none.
  bool PositionOnVisibleFrom(int32_t from);
  /// True when the current record's original-language hide flag is set.
  bool CurrentIsHidden();
  /// The flag operations of the selected language.
  void WriteFlag(const char* flag, bool value);
  bool ReadFlag(const char* flag, bool fallback);

  // The members below are the list's own state; see the source for the mask rules.
  PString language_;
  uint8_t* mask_ = nullptr;   ///< one byte per entry present when it was built; non-zero: hidden
  int32_t visible_ = -1;
  int32_t total_ = -1;
  int32_t icon_ = -1;
  bool filter_ = false;
};

/// The member name of a file record's page, and of a language entry (none).
inline constexpr char FILE_LIST_MEMBER_FILE[] = "file";
inline constexpr char FILE_LIST_MEMBER_NONE[] = "";

#endif  // PLUGINS_PROJECTKIT_SRC_FILE_LIST_H

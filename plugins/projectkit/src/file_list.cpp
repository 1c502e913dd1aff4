// file_list.cpp — the file lists and language lists of a project, and the handle's factories
// that make them.
//
// T_FileList is a thin adapter from the entry interface onto one object-store sequencer: every
// operation is one or two store calls through the store's base block, plus the position index
// that the attribute list needs to keep its visibility mask in step with the sequencer.
// T_AttrFileList walks the file tree "ft": it knows the per-language publish and hide flags of a
// file record, skips the files hidden in the original language when its hide filter is on, and
// gives each file the icon of its type.
//
// The hide filter would otherwise reread the attribute directory of every record on each count
// and step, so the list builds a mask once per filter setting: one byte per record present at
// that time. Records appended after the mask was built lie beyond it and count as visible for
// positioning; the counts stay those of the mask until the filter changes.
#include "file_list.h"

#include <cstring>

#include "base/fmt.h"
#include "base/scan.h"
#include "common/holders.h"
#include "icon_cache.h"
#include "project_handle.h"
#include "project_layout.h"
#include "project_library.h"
#include "trace/trace.h"

namespace {

/// Room for the relative path of a file when its suffix is looked up.
constexpr int32_t kPathBufferSize = 2048;
/// Room for an id text while BeginName compares.
constexpr int32_t kIdBufferSize = 64;
/// The smallest buffer that ReadID accepts: eight digits leave room for any 32-bit id.
constexpr int32_t kIdMinSize = 16;

/// The type name of an attribute directory and of an int member made by the store.
constexpr char kTypeDir[] = "dir";
constexpr char kTypeInt[] = "int";

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_FileList
// ---------------------------------------------------------------------------------------------

T_FileList::T_FileList(const T_StoreLibrary& library, StoreSequencer* sequencer, const char* member)
    : library_(library.Clone()), sequencer_(sequencer), member_(member) {
  if (sequencer_ == nullptr) throw PROJECT_ERR_MISSING;
}

T_FileList::~T_FileList() { library_.FreeSequencer(sequencer_); }

T_ProjectObject* T_FileList::Clone() {
  StoreSequencer* copy = library_.api().Store_Clone_z(sequencer_);
  if (copy == nullptr) throw PROJECT_ERR_MISSING;
  try {
    return EntryObject_New<T_FileList>(library_, copy, member_);
  } catch (...) {
    library_.FreeSequencer(copy);
    throw;
  }
}

int32_t T_FileList::NumOf() {
  // A read or modify sequencer counts the level it stands in, and a new one stands nowhere: the
  // count would be 0 however many entries there are. Before the first positioning the position is
  // unknown anyway, so stand on the first entry (an index never makes an appender append).
  if (position_ < 0 && library_.api().Store_Begin_zi(sequencer_, 0) != 0) position_ = 0;
  return library_.api().Store_NumOf_z(sequencer_);
}

bool T_FileList::Begin() {
  position_ = 0;
  return library_.api().Store_Begin_z(sequencer_) != 0;
}

bool T_FileList::BeginIndex(int32_t index) {
  // The store puts an index below 0 on the first entry; the position index follows it there.
  position_ = index > 0 ? index : 0;
  return library_.api().Store_Begin_zi(sequencer_, index) != 0;
}

bool T_FileList::BeginName(const char* id) {
  const char* wanted = id != nullptr ? id : "";
  char text[kIdBufferSize];
  // The plain walk of this class, also in a filtering subclass: a record is found by its id
  // whether the hide filter would skip it or not.
  for (bool on = T_FileList::Begin(); on; on = T_FileList::Next()) {
    if (T_FileList::ReadID(text, kIdBufferSize) && std::strcmp(text, wanted) == 0) return true;
  }
  return false;
}

bool T_FileList::Next() {
  // From no position Next starts the walk: a host adds its first language to an appender with
  // Next and Append, and an append sequencer has no list to extend before its first Begin.
  if (position_ < 0) return T_FileList::Begin();
  ++position_;
  return library_.api().Store_Next_z(sequencer_) != 0;
}

bool T_FileList::ReadName(char* buffer, int32_t size) {
  return library_.api().Store_ReadTag_zsi(sequencer_, buffer, size) != 0;
}

bool T_FileList::ReadString(char* buffer, int32_t size) {
  return library_.api().Store_ReadString_zssi(sequencer_, "", buffer, size) != 0;
}

bool T_FileList::ReadID(char* buffer, int32_t size) {
  IteratorHolder id(library_.api().Store_AllocObjectIterator_zs(sequencer_, RECORD_MEMBER_ID));
  if (id.get() == nullptr) throw PROJECT_ERR_MISSING;
  int32_t value = 0;
  // An "id" that holds no value is as good as none.
  if (Moruna_Read32Bit_tpsi(id.get(), nullptr, nullptr, &value) == 0) throw PROJECT_ERR_MISSING;
  if (size < kIdMinSize) throw PROJECT_ERR_BUFFER;
  Str_Printf(buffer, RECORD_ID_FORMAT, static_cast<uint32_t>(value));
  return true;
}

double T_FileList::ReadTime() {
  IteratorHolder time(library_.api().Store_AllocObjectIterator_zs(sequencer_, RECORD_MEMBER_TIME));
  if (time.get() == nullptr) throw PROJECT_ERR_MISSING;
  double value = 0.0;
  if (Moruna_ReadFloat_tpsf(time.get(), nullptr, nullptr, &value) == 0) throw PROJECT_ERR_MISSING;
  return value;
}

bool T_FileList::EnterLevel() { return library_.api().Store_EnterLevel_z(sequencer_) != 0; }

void T_FileList::LeaveLevel() {
  if (library_.api().Store_LeaveLevel_z(sequencer_) == 0) throw PROJECT_ERR_UNKNOWN;
}

MorunaIterator* T_FileList::AllocStoreIterator() {
  return library_.api().Store_AllocObjectIterator_zs(sequencer_, member_);
}

MorunaIterator* T_FileList::AllocEntryIterator() {
  return library_.api().Store_AllocObjectIterator_zs(sequencer_, nullptr);
}

void T_FileList::Append(const char* name, const char* value) {
  // An appender's fresh entry takes both; a refusal leaves the entry as it was, and the host sees
  // the result by reading it back. The refusal itself goes to the protocol.
  if (name != nullptr && library_.api().Store_WriteTag_zs(sequencer_, name) == 0) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot write entry name %#s\n", name);
  }
  if (value != nullptr && library_.api().Store_WriteString_zss(sequencer_, "", value) == 0) {
    Trace_Error(PROJECT_TRACE_ID, "Cannot write entry value %#s\n", value);
  }
}

void T_FileList::Remove() {
  if (library_.api().Store_Remove_z(sequencer_) == 0) throw PROJECT_ERR_MISSING;
}

void T_FileList::WriteName(const char* name) {
  if (library_.api().Store_WriteTag_zs(sequencer_, name) == 0) throw PROJECT_ERR_MISSING;
}

void T_FileList::WriteString(const char* value) {
  if (library_.api().Store_WriteString_zss(sequencer_, "", value) == 0) throw PROJECT_ERR_MISSING;
}

void T_FileList::WriteID(const char* id) {
  IteratorHolder member(library_.api().Store_AllocObjectIterator_zs(sequencer_, RECORD_MEMBER_ID));
  if (member.get() == nullptr) throw PROJECT_ERR_MISSING;
  const uint32_t value = id != nullptr ? Str_ToULongCore(id, nullptr, 10) : 0;
  if (value == 0) throw PROJECT_ERR_UNKNOWN;
  const int32_t bits = static_cast<int32_t>(value);
  if (Moruna_Write32Bit_tpsi(member.get(), nullptr, nullptr, bits) != 0) return;
  // The member is there but holds no 32-bit value: try to make the id beside the record's
  // members; the framework refuses while the name is taken.
  IteratorHolder entry(AllocEntryIterator());
  if (entry.get() == nullptr || Moruna_Make32Bit_tpsi(entry.get(), nullptr, RECORD_MEMBER_ID, bits) == 0) {
    throw PROJECT_ERR_CREATE;
  }
}

void T_FileList::WriteInt(const char* member, int32_t value) {
  // A null name would address the record itself, which holds no value.
  if (member == nullptr) throw PROJECT_ERR_MISSING;
  const StoreApi api = library_.api();
  IteratorHolder node(api.Store_AllocObjectIterator_zs(sequencer_, member));
  if (node.get() == nullptr) {
    static_cast<void>(api.Store_MakeObject_zssy(sequencer_, member, kTypeInt, nullptr));
    node.Reset(api.Store_AllocObjectIterator_zs(sequencer_, member));
    if (node.get() == nullptr) throw PROJECT_ERR_MISSING;
  }
  if (Moruna_Write32Bit_tpsi(node.get(), nullptr, nullptr, value) == 0) throw PROJECT_ERR_MISSING;
}

int32_t T_FileList::ReadInt(const char* member) {
  if (member == nullptr) throw PROJECT_ERR_MISSING;
  IteratorHolder node(library_.api().Store_AllocObjectIterator_zs(sequencer_, member));
  if (node.get() == nullptr) throw PROJECT_ERR_MISSING;
  int32_t value = 0;
  if (Moruna_Read32Bit_tpsi(node.get(), nullptr, nullptr, &value) == 0) throw PROJECT_ERR_MISSING;
  return value;
}

// ---------------------------------------------------------------------------------------------
// T_AttrFileList
// ---------------------------------------------------------------------------------------------

T_AttrFileList::T_AttrFileList(const T_StoreLibrary& library, StoreSequencer* sequencer, const char* member)
    : T_FileList(library, sequencer, member) {}

T_AttrFileList::~T_AttrFileList() { DropMask(); }

T_ProjectObject* T_AttrFileList::Clone() {
  StoreSequencer* copy = library().api().Store_Clone_z(sequencer());
  if (copy == nullptr) throw PROJECT_ERR_MISSING;
  T_AttrFileList* list = nullptr;
  try {
    list = EntryObject_New<T_AttrFileList>(library(), copy, member());
  } catch (...) {
    library().FreeSequencer(copy);
    throw;
  }
  try {
    if (mask_ != nullptr) {
      const size_t bytes = total_ > 0 ? static_cast<size_t>(total_) : 1;
      list->mask_ = static_cast<uint8_t*>(DefaultAllocator->AllocSized(bytes));
      std::memcpy(list->mask_, mask_, bytes);
    }
  } catch (...) {
    EntryObject_Delete(list);
    throw;
  }
  list->visible_ = visible_;
  list->total_ = total_;
  list->icon_ = icon_;
  list->filter_ = filter_;
  return list;
}

const char* T_AttrFileList::LanguageKey() const {
  return language_.IsEmpty() ? RECORD_LANGUAGE_ORIGINAL : language_.text();
}

void T_AttrFileList::DropMask() {
  if (mask_ != nullptr) DefaultAllocator->FreeSized(mask_);
  mask_ = nullptr;
  visible_ = -1;
  total_ = -1;
}

bool T_AttrFileList::CurrentIsHidden() {
  IteratorHolder attr(library().api().Store_AllocObjectIterator_zs(sequencer(), RECORD_MEMBER_ATTR));
  if (attr.get() == nullptr) return false;
  char path[sizeof RECORD_LANGUAGE_ORIGINAL + sizeof RECORD_FLAG_HIDE];
  Str_Printf(path, "%s/%s", RECORD_LANGUAGE_ORIGINAL, RECORD_FLAG_HIDE);
  int32_t value = 0;
  return Moruna_Read1Bit_tpsi(attr.get(), nullptr, path, &value) != 0 && value != 0;
}

void T_AttrFileList::BuildMask() {
  DropMask();
  if (!T_FileList::Begin()) {
    mask_ = static_cast<uint8_t*>(DefaultAllocator->AllocSized(1));
    mask_[0] = 0;
    total_ = 0;
    visible_ = 0;
    return;
  }
  int32_t total = T_FileList::NumOf();
  // The store stood on an entry, so there is at least one whatever the count says.
  if (total < 1) total = 1;
  mask_ = static_cast<uint8_t*>(DefaultAllocator->AllocSized(static_cast<size_t>(total)));
  std::memset(mask_, 0, static_cast<size_t>(total));
  total_ = total;
  if (!filter_) {
    visible_ = total;
    return;
  }
  int32_t visible = 0;
  bool on = true;
  for (int32_t index = 0; index < total && on; ++index) {
    const bool hidden = CurrentIsHidden();
    mask_[index] = hidden ? 1 : 0;
    if (!hidden) ++visible;
    on = T_FileList::Next();
  }
  visible_ = visible;
  static_cast<void>(T_FileList::Begin());
}

bool T_AttrFileList::PositionOnVisibleFrom(int32_t from) {
  int32_t index = from > 0 ? from : 0;
  while (index < total_ && mask_[index] != 0) ++index;
  return index == 0 ? T_FileList::Begin() : T_FileList::BeginIndex(index);
}

int32_t T_AttrFileList::NumOf() {
  if (mask_ == nullptr) BuildMask();
  return visible_;
}

bool T_AttrFileList::Begin() {
  icon_ = -1;
  if (mask_ == nullptr) BuildMask();
  return PositionOnVisibleFrom(0);
}

bool T_AttrFileList::BeginIndex(int32_t index) {
  icon_ = -1;
  if (mask_ == nullptr) BuildMask();
  int32_t remaining = index > 0 ? index : 0;
  int32_t at = 0;
  for (; at < total_; ++at) {
    if (mask_[at] != 0) continue;
    if (remaining == 0) break;
    --remaining;
  }
  // Past the mask every entry counts: the n-th visible entry lies `remaining` entries further.
  if (at >= total_) at = total_ + remaining;
  return at == 0 ? T_FileList::Begin() : T_FileList::BeginIndex(at);
}

bool T_AttrFileList::BeginName(const char* id) {
  icon_ = -1;
  return T_FileList::BeginName(id);
}

bool T_AttrFileList::Next() {
  icon_ = -1;
  if (mask_ == nullptr) {
    const int32_t previous = position();
    BuildMask();
    return PositionOnVisibleFrom(previous + 1);
  }
  while (T_FileList::Next()) {
    const int32_t index = position();
    if (index >= total_ || mask_[index] == 0) return true;
  }
  return false;
}

void T_AttrFileList::SetLanguage(const char* language) {
  if (language == nullptr || language[0] == '\0') language_ = static_cast<const char*>(nullptr);
  else language_ = language;
}

void T_AttrFileList::WriteFlag(const char* flag, bool value) {
  const StoreApi api = library().api();
  IteratorHolder attr(api.Store_AllocObjectIterator_zs(sequencer(), RECORD_MEMBER_ATTR));
  if (attr.get() == nullptr) {
    static_cast<void>(api.Store_MakeObject_zssy(sequencer(), RECORD_MEMBER_ATTR, kTypeDir, nullptr));
    attr.Reset(api.Store_AllocObjectIterator_zs(sequencer(), RECORD_MEMBER_ATTR));
    if (attr.get() == nullptr) throw PROJECT_ERR_CREATE;
  }
  IteratorHolder level(Moruna_AllocMakeDir_tpsi(attr.get(), nullptr, LanguageKey(), 0));
  if (level.get() == nullptr) throw PROJECT_ERR_CREATE;
  const int32_t bit = value ? 1 : 0;
  if (Moruna_Write1Bit_tpsi(level.get(), nullptr, flag, bit) != 0) return;
  if (Moruna_Make1Bit_tpsi(level.get(), nullptr, flag, bit) == 0) throw PROJECT_ERR_CREATE;
}

bool T_AttrFileList::ReadFlag(const char* flag, bool fallback) {
  IteratorHolder attr(library().api().Store_AllocObjectIterator_zs(sequencer(), RECORD_MEMBER_ATTR));
  if (attr.get() == nullptr) return fallback;
  IteratorHolder level(Moruna_AllocIterator_tps(attr.get(), nullptr, LanguageKey()));
  if (level.get() == nullptr) return fallback;
  int32_t value = 0;
  if (Moruna_Read1Bit_tpsi(level.get(), nullptr, flag, &value) == 0) return fallback;
  return value != 0;
}

void T_AttrFileList::SetPublishState(bool flag) { WriteFlag(RECORD_FLAG_PUBLISH, flag); }
bool T_AttrFileList::GetPublishState() { return ReadFlag(RECORD_FLAG_PUBLISH, true); }
void T_AttrFileList::SetHideState(bool flag) { WriteFlag(RECORD_FLAG_HIDE, flag); }
bool T_AttrFileList::GetHideState() { return ReadFlag(RECORD_FLAG_HIDE, false); }

void T_AttrFileList::SetHideFilter(bool flag) {
  if (flag == filter_) return;
  filter_ = flag;
  DropMask();
}

int32_t T_AttrFileList::IconIndex() {
  if (icon_ != -1) return icon_;
  T_IconCache* cache = ProjectLibrary_IconCache();
  if (cache == nullptr) return -1;
  char path[kPathBufferSize];
  if (!T_FileList::ReadString(path, kPathBufferSize)) return -1;
  icon_ = cache->IndexOfPath(path);
  return icon_;
}

PlatIcon T_AttrFileList::HIcon() {
  const int32_t index = IconIndex();
  if (index == -1) return nullptr;
  T_IconCache* cache = ProjectLibrary_IconCache();
  return cache != nullptr ? cache->IconAt(index) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The handle's list factories
// ---------------------------------------------------------------------------------------------

namespace {

/// A list of class T over sequencer, which it owns from here on (freed when the list cannot be
/// made). No sequencer: PROJECT_ERR_MISSING.
template <class T>
T_ProjectObject* NewList(const T_StoreLibrary& library, StoreSequencer* sequencer, const char* member) {
  if (sequencer == nullptr) throw PROJECT_ERR_MISSING;
  try {
    return EntryObject_New<T>(library, sequencer, member);
  } catch (...) {
    library.FreeSequencer(sequencer);
    throw;
  }
}

/// A file list over the project's "ft" with a sequencer of that kind; null when the project has
/// no file tree or no library serves it.
T_ProjectObject* AllocFileTreeList(const T_ProjectNode& node, StoreSequencerKind kind) {
  if (node.iterator() == nullptr) return nullptr;
  IteratorHolder tree(Moruna_AllocIterator_tps(node.iterator(), nullptr, PROJECT_MEMBER_FILETREE));
  if (tree.get() == nullptr) return nullptr;
  T_StoreLibrary library = T_StoreLibrary::OpenFor(tree.get(), nullptr, nullptr);
  if (!library) return nullptr;
  StoreSequencer* sequencer = library.AllocSequencer(kind, tree.get(), nullptr, nullptr);
  return NewList<T_AttrFileList>(library, sequencer, FILE_LIST_MEMBER_FILE);
}

/// A language list over the project's "lg" with a sequencer of that kind; null when the project
/// has no "lg", PROJECT_ERR_MISSING when the store or its sequencer cannot be had.
T_ProjectObject* AllocLanguageList(const T_ProjectNode& node, StoreSequencerKind kind) {
  if (node.iterator() == nullptr) return nullptr;
  IteratorHolder languages(Moruna_AllocIterator_tps(node.iterator(), nullptr, PROJECT_MEMBER_LANGUAGES));
  if (languages.get() == nullptr) return nullptr;
  T_StoreLibrary library = T_StoreLibrary::OpenByType();
  if (!library) throw PROJECT_ERR_MISSING;
  StoreSequencer* sequencer = library.AllocSequencer(kind, languages.get(), nullptr, nullptr);
  return NewList<T_FileList>(library, sequencer, FILE_LIST_MEMBER_NONE);
}

}  // namespace

T_ProjectObject* T_ProjectHandle::AllocFileTreeReader() { return AllocFileTreeList(node(), StoreSequencerKind::Read); }

T_ProjectObject* T_ProjectHandle::AllocFileListReader() {
  return AllocFileTreeList(node(), StoreSequencerKind::LineRead);
}

T_ProjectObject* T_ProjectHandle::AllocFileListModifier() {
  return AllocFileTreeList(node(), StoreSequencerKind::Modify);
}

T_ProjectObject* T_ProjectHandle::AllocDestinationLanguagesReader() {
  return AllocLanguageList(node(), StoreSequencerKind::Read);
}

T_ProjectObject* T_ProjectHandle::AllocDestinationLanguagesModifier() {
  return AllocLanguageList(node(), StoreSequencerKind::Modify);
}

T_ProjectObject* T_ProjectHandle::AllocDestinationLanguagesAppend() {
  return AllocLanguageList(node(), StoreSequencerKind::Append);
}

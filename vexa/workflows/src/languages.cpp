// languages.cpp — T_LanguageIterator and T_LanguageTable over the project's language list.
#include "workflows/languages.h"

#include <cstring>
#include <new>

#include "app/application.h"
#include "workflows/texter.h"

// ---------------------------------------------------------------------------------------------
// T_LanguageIterator
// ---------------------------------------------------------------------------------------------

T_LanguageIterator::~T_LanguageIterator() { Close(); }

T_LanguageIterator& T_LanguageIterator::Open(T_Application* owner, int32_t kind) {
  owner_ = owner;
  Close();
  project_.OpenFrom(owner);
  if (project_.IsOpen()) {
    switch (kind) {
      case kReader:
        entry_ = api().Project_AllocDestinationLanguagesReader_h(project_.handle());
        break;
      case kModifier:
        entry_ = api().Project_AllocDestinationLanguagesModifier_h(project_.handle());
        break;
      case kAppend:
        entry_ = api().Project_AllocDestinationLanguagesAppend_h(project_.handle());
        break;
      default:
        break;
    }
  }
  if (entry_ == nullptr) project_.Close();
  return *this;
}

void T_LanguageIterator::Close() {
  if (entry_ == nullptr) return;
  api().Project_Free_e(entry_);
  entry_ = nullptr;
  project_.Close();
}

int32_t T_LanguageIterator::NumOf() { return entry_ != nullptr ? api().Project_NumOf_e(entry_) : -1; }

bool T_LanguageIterator::First() {
  firstEntry_ = true;
  return entry_ != nullptr && api().Project_Begin_e(entry_) != 0;
}

bool T_LanguageIterator::SelectIndex(int32_t n) {
  firstEntry_ = true;
  return entry_ != nullptr && api().Project_Begin_ei(entry_, n) != 0;
}

bool T_LanguageIterator::Next() {
  firstEntry_ = false;
  return entry_ != nullptr && api().Project_Next_e(entry_) != 0;
}

bool T_LanguageIterator::FindId(const char* id) {
  if (id == nullptr || !First()) return false;
  for (;;) {
    char current[kLanguageBufferSize];
    if (ReadId(current, sizeof current) && std::strcmp(current, id) == 0) return true;
    if (!Next()) return false;
  }
}

bool T_LanguageIterator::ReadId(char* buffer, int32_t size) {
  return entry_ != nullptr && api().Project_ReadName_esi(entry_, buffer, size) != 0;
}

PString T_LanguageIterator::Id() {
  char id[kLanguageBufferSize];
  if (!ReadId(id, sizeof id)) return PString(DefaultAllocator, "");
  return PString(DefaultAllocator, id);
}

bool T_LanguageIterator::ReadLanguageName(char* buffer, int32_t size, bool derive) {
  if (entry_ == nullptr || buffer == nullptr || size < 1) return false;
  if (api().Project_ReadString_esi(entry_, buffer, size) != 0) return true;
  if (!derive) return false;
  char id[kLanguageBufferSize];
  if (!ReadId(id, sizeof id)) return false;
  if (owner_ == nullptr) {
    buffer[0] = '\0';
    return true;
  }
  const char* name = owner_->ID2Language(id, buffer, size);
  // A refused id answers a constant text instead of the buffer.
  if (name != buffer) owner_->CopyString(name, buffer, size);
  return true;
}

PString T_LanguageIterator::LanguageName(bool derive) {
  char name[kLanguageBufferSize];
  if (!ReadLanguageName(name, sizeof name, derive)) return PString(DefaultAllocator, "");
  return PString(DefaultAllocator, name);
}

bool T_LanguageIterator::WriteLanguageName(const char* name) {
  return entry_ != nullptr && api().Project_WriteString_es(entry_, name) != 0;
}

bool T_LanguageIterator::WriteLanguageCode(int32_t code) {
  return entry_ != nullptr && api().Project_WriteInt_esi(entry_, "language-code", code) != 0;
}

int32_t T_LanguageIterator::ReadLanguageCode() {
  int32_t code = 0;
  if (entry_ == nullptr || api().Project_ReadInt_esi(entry_, "language-code", &code) == 0) return 0;
  return code;
}

const IDC_ImageRef* T_LanguageIterator::FlagIcon() {
  return owner_ != nullptr ? owner_->FlagIcon(ReadLanguageCode()) : nullptr;
}

bool T_LanguageIterator::ForEveryPage(const char* id, bool make, int32_t* made) {
  if (made != nullptr) *made = 0;
  T_ProjectFiles files;
  files.Open(owner_, T_ProjectFiles::kRead);
  if (!files.IsOpen() || !files.Begin()) return false;
  do {
    T_Texter texter;
    texter.OpenFile(files, T_Texter::kManage);
    if (!texter.IsOpen()) return false;
    if (make) {
      if (!texter.MakeLanguage(id)) return false;
      if (made != nullptr) ++*made;
    } else {
      texter.RemoveLanguage(id);
    }
  } while (files.Next());
  return true;
}

void T_LanguageIterator::DropBlankEntry() {
  // Positioning an appender makes the fresh entry that Append fills, and an appender can neither
  // read nor remove it. An entry left without an id would stand in the list as a language of no
  // name, so a modifier takes it away. The appender goes first: it must not stand on a removed
  // entry.
  Close();
  T_LanguageIterator modifier;
  modifier.Open(owner_, kModifier);
  const int32_t count = modifier.NumOf();
  char id[kLanguageBufferSize];
  if (count < 1 || !modifier.SelectIndex(count - 1)) return;
  if (modifier.ReadId(id, sizeof id) && id[0] != '\0') return;
  modifier.api().Project_Remove_e(modifier.entry_);
}

bool T_LanguageIterator::LastIdIs(const char* id) {
  T_LanguageIterator reader;
  reader.Open(owner_, kReader);
  const int32_t count = reader.NumOf();
  char last[kLanguageBufferSize];
  return count > 0 && reader.SelectIndex(count - 1) && reader.ReadId(last, sizeof last) &&
         std::strcmp(last, id) == 0;
}

bool T_LanguageIterator::Append(const char* id, const char* name) {
  if (entry_ == nullptr) return false;
  if (id == nullptr || id[0] == '\0') {
    DropBlankEntry();
    return false;
  }
  // A language the list already names keeps its texts: creating it again changes no page, but
  // taking back a failed append would delete its translations from every page.
  {
    T_LanguageIterator reader;
    if (reader.Open(owner_, kReader).FindId(id)) {
      DropBlankEntry();
      return false;
    }
  }
  if (!firstEntry_) api().Project_Next_e(entry_);
  firstEntry_ = false;
  int32_t made = 0;
  if (!ForEveryPage(id, true, &made)) {
    // No page may keep a language that the list does not name.
    if (made > 0) ForEveryPage(id, false, nullptr);
    DropBlankEntry();
    return false;
  }
  // The plug-in answers success even when the entry refused the id; reading it back tells.
  if (api().Project_Append_ess(entry_, id, name) == 0 || !LastIdIs(id)) {
    ForEveryPage(id, false, nullptr);
    DropBlankEntry();
    return false;
  }
  return true;
}

bool T_LanguageIterator::RemoveCurrent() {
  char id[kLanguageBufferSize];
  if (!ReadId(id, sizeof id)) return false;
  // The original language is the pages' own text: taking it out of the store would destroy every
  // page, so its entry stays.
  {
    T_LanguageIterator reader;
    char first[kLanguageBufferSize];
    if (!reader.Open(owner_, kReader).First() || !reader.ReadId(first, sizeof first)) return false;
    if (std::strcmp(first, id) == 0) return false;
  }
  if (api().Project_Remove_e(entry_) == 0) return false;
  ForEveryPage(id, false, nullptr);
  return true;
}

// ---------------------------------------------------------------------------------------------
// T_LanguageTable
// ---------------------------------------------------------------------------------------------

T_LanguageTable::T_LanguageTable(T_Application* owner) {
  try {
    Read(owner);
  } catch (...) {
    Clear();
    throw;
  }
}

T_LanguageTable::~T_LanguageTable() { Clear(); }

void T_LanguageTable::Clear() {
  for (int32_t i = 0; i < count_; ++i) records_[i].~T_LanguageRecord();
  if (records_ != nullptr) DefaultAllocator->FreeSized(records_);
  records_ = nullptr;
  count_ = 0;
}

void T_LanguageTable::Read(T_Application* owner) {
  T_LanguageIterator languages;
  languages.Open(owner, T_LanguageIterator::kReader);
  if (!languages.IsOpen() || !languages.First()) return;
  const int32_t total = languages.NumOf();
  if (total < 1) return;
  records_ = static_cast<T_LanguageRecord*>(DefaultAllocator->AllocSized(sizeof(T_LanguageRecord) * size_t(total)));
  do {
    T_LanguageRecord* record = ::new (&records_[count_]) T_LanguageRecord;
    ++count_;
    record->id = languages.Id();
    record->name = languages.LanguageName(true);
    record->code = languages.ReadLanguageCode();
  } while (count_ < total && languages.Next());
}

void T_LanguageTable::Reload(T_Application* owner) {
  Clear();
  Read(owner);
}

int32_t T_LanguageTable::FindId(const char* id) const {
  if (id == nullptr) return count_;
  for (int32_t i = 0; i < count_; ++i) {
    const char* own = records_[i].id.text();
    if (own != nullptr && std::strcmp(own, id) == 0) return i;
  }
  return count_;
}

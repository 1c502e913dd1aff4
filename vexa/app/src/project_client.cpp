// project_client.cpp — binding the project plug-in and walking the file records.
#include "app/project_client.h"

#include "app/application.h"
#include "app/text.h"

// ---------------------------------------------------------------------------------------------
// T_Project
// ---------------------------------------------------------------------------------------------

T_Project::~T_Project() {
  // The handle must be freed while the plug-in is still loaded, because the free function is
  // reached through it; the library goes last.
  Close();
  bound_ = nullptr;
  base_ = nullptr;
  library_.Reset();
}

T_Project& T_Project::Open(MorunaIterator* key) {
  Close();
  if (key == nullptr) return *this;
  // Nothing may go on pointing into the old library once it is replaced below. Whichever later
  // step fails, handle_ stays null, and MakeSequencer goes by that.
  bound_ = nullptr;
  base_ = nullptr;
  library_.Reset(Moruna_OpenLibrary_tps(key, nullptr, nullptr));
  bound_ = library_.get();
  if (bound_ == nullptr) return *this;
  base_ = Moruna_LibraryBase_j(bound_);
  if (base_ == nullptr) return *this;
  handle_ = api().Project_AllocHandle_tps(key, nullptr, nullptr);
  return *this;
}

T_Project& T_Project::OpenFrom(T_Application* owner) {
  IteratorHolder key(owner != nullptr ? owner->CurrentProject() : nullptr);
  return Open(key.get());
}

void T_Project::Close() {
  // Nulling the handle after the free lets Close run repeatedly: Open, the destructor and the
  // derived class all call it.
  if (handle_ != nullptr) api().Project_Free_h(handle_);
  handle_ = nullptr;
}

// With no plug-in bound there is nobody to ask, so the answer is 0, which ErrorText turns into an
// empty string.
int32_t T_Project::LastError() const {
  if (base_ == nullptr) return 0;
  return api().Project_LastError();
}

const char* T_Project::ErrorText(int32_t code) {
  switch (code) {
    case 0:
      return "";
    case 2:
      return VEXA_TEXT("Methode wird nicht unterstützt");
    case 3:
      return VEXA_TEXT("Puffergröße überschritten");
    case 4:
      return "Datei oder Pfad nicht vorhanden";
    case 5:
      return VEXA_TEXT("Datei kann nicht geöffnet werden");
    case 6:
      return VEXA_TEXT("Fehler während dem Lesen");
    case 7:
      return "Fehlefahtes Datenformat";
    case 8:
      return VEXA_TEXT("Zugriff auf Datei nicht möglich");
    default:
      return "unbekannte Fehlerursache";
  }
}

// ---------------------------------------------------------------------------------------------
// T_ProjectFiles
// ---------------------------------------------------------------------------------------------

T_ProjectFiles::~T_ProjectFiles() { Close(); }

// Frees the sequencer before the project handle it was allocated from. Returning early without a
// sequencer leaves no handle behind, because MakeSequencer closes the project whenever it got
// none.
void T_ProjectFiles::Release() {
  if (entry_ == nullptr) return;
  api().Project_Free_e(entry_);
  entry_ = nullptr;
  T_Project::Close();
}

void T_ProjectFiles::Close() { Release(); }

// Expects entry_ to be null already, which the Release at the start of both open functions
// ensures. A null handle, a mode other than the two known ones or a failed allocation all end with
// the project closed again.
T_ProjectFiles& T_ProjectFiles::MakeSequencer(int32_t mode) {
  if (handle() != nullptr) {
    if (mode == kRead) {
      entry_ = api().Project_AllocFileListReader_h(handle());
    } else if (mode == kModify) {
      entry_ = api().Project_AllocFileListModifier_h(handle());
    }
  }
  // A project without its sequencer is no open client.
  if (entry_ == nullptr) T_Project::Close();
  return *this;
}

T_ProjectFiles& T_ProjectFiles::Open(T_Application* owner, int32_t mode) {
  // Must come before the base class opens: that may replace the library, and the old sequencer can
  // only be freed through the plug-in that made it.
  Release();
  T_Project::OpenFrom(owner);
  return MakeSequencer(mode);
}

T_ProjectFiles& T_ProjectFiles::OpenByKey(MorunaIterator* key, int32_t mode) {
  Release();
  T_Project::Open(key);
  return MakeSequencer(mode);
}

// Here and in the calls below entry_ is passed on unchecked, so they need a client whose open
// succeeded.
int32_t T_ProjectFiles::NumOf() { return api().Project_NumOf_e(entry_); }

bool T_ProjectFiles::Begin() { return api().Project_Begin_e(entry_) != 0; }

bool T_ProjectFiles::BeginAt(int32_t n) {
  return api().Project_Begin_ei(entry_, n) != 0;
}

bool T_ProjectFiles::BeginName(const char* name) {
  return api().Project_Begin_es(entry_, name) != 0;
}

bool T_ProjectFiles::Next() { return api().Project_Next_e(entry_) != 0; }

IteratorHolder T_ProjectFiles::AllocStoreIterator() {
  return IteratorHolder(api().Project_AllocStoreIterator_e(entry_));
}

bool T_ProjectFiles::ReadString(char* buffer, int32_t size) {
  return api().Project_ReadString_esi(entry_, buffer, size) != 0;
}

bool T_ProjectFiles::ReadID(char* buffer, int32_t size) {
  return api().Project_ReadID_esi(entry_, buffer, size) != 0;
}

double T_ProjectFiles::ReadTime() {
  double time = 0.0;
  // A failed read gives -1.0, which FormatDateTime shows as an empty text because it is not above
  // 0.
  if (api().Project_ReadTime_ef(entry_, &time) == 0) return -1.0;
  return time;
}

bool T_ProjectFiles::SetLanguage(const char* id) {
  return api().Project_SetLanguage_es(entry_, id) != 0;
}

bool T_ProjectFiles::SetPublishState(bool flag) {
  return api().Project_SetPublishState_ei(entry_, flag ? 1 : 0) != 0;
}

bool T_ProjectFiles::SetHideState(bool flag) {
  return api().Project_SetHideState_ei(entry_, flag ? 1 : 0) != 0;
}

bool T_ProjectFiles::GetPublishState() {
  int32_t value = 0;
  if (api().Project_GetPublishState_ei(entry_, &value) == 0) {
    return false;
  }
  return value != 0;
}

bool T_ProjectFiles::GetHideState() {
  int32_t value = 0;
  if (api().Project_GetHideState_ei(entry_, &value) == 0) return false;
  return value != 0;
}

// Both flags must be set: the one read with a null language and the language's own. General off
// and language on gives false. The last language set stays selected in the sequencer afterwards.
bool T_ProjectFiles::IsPublishedIn(const char* language) {
  SetLanguage(nullptr);
  if (!GetPublishState()) return false;
  SetLanguage(language);
  return GetPublishState();
}

// The mirror image of IsPublishedIn: one set flag is enough, so a file hidden in general is hidden
// in each language whatever its own flag says.
bool T_ProjectFiles::IsHiddenIn(const char* language) {
  SetLanguage(nullptr);
  if (GetHideState()) return true;
  SetLanguage(language);
  return GetHideState();
}

int32_t T_ProjectFiles::IconIndex() {
  return api().Project_IconIndex_e(entry_);
}

const PlatResourceEntry* T_ProjectFiles::HIcon() {
  return api().Project_HIcon_e(entry_);
}

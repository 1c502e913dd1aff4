// entry_object.cpp — the default of every entry operation, and giving entry objects back.
//
// A host learns what a list supports only by trying: every operation that an entry class does not
// override answers "not supported". The scanners and the file lists each override their own set.
#include "entry_object.h"

#include <cassert>

T_ProjectObject* T_ProjectObject::Clone() { throw PROJECT_ERR_NOT_SUPPORTED; }
int32_t T_ProjectObject::NumOf() { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::Begin() { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::BeginIndex(int32_t) { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::BeginName(const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::Next() { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::ReadName(char*, int32_t) { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::ReadString(char*, int32_t) { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::ReadID(char*, int32_t) { throw PROJECT_ERR_NOT_SUPPORTED; }
double T_ProjectObject::ReadTime() { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::EnterLevel() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::LeaveLevel() { throw PROJECT_ERR_NOT_SUPPORTED; }
MorunaIterator* T_ProjectObject::AllocStoreIterator() { throw PROJECT_ERR_NOT_SUPPORTED; }
MorunaIterator* T_ProjectObject::AllocEntryIterator() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::Append(const char*, const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::Remove() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::Replace() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::RemoveAppended() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::WriteName(const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::WriteString(const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::WriteID(const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::SetMode(int32_t) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::WriteInt(const char*, int32_t) { throw PROJECT_ERR_NOT_SUPPORTED; }
int32_t T_ProjectObject::ReadInt(const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::SetLanguage(const char*) { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::SetPublishState(bool) { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::GetPublishState() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::SetHideState(bool) { throw PROJECT_ERR_NOT_SUPPORTED; }
bool T_ProjectObject::GetHideState() { throw PROJECT_ERR_NOT_SUPPORTED; }
void T_ProjectObject::SetHideFilter(bool) { throw PROJECT_ERR_NOT_SUPPORTED; }
int32_t T_ProjectObject::IconIndex() { throw PROJECT_ERR_NOT_SUPPORTED; }
PlatIcon T_ProjectObject::HIcon() { throw PROJECT_ERR_NOT_SUPPORTED; }

void EntryObject_Delete(T_ProjectObject* entry) {
  if (entry == nullptr) return;
  SmallAllocator* alloc = Project_Frame().Allocator();
  // Entry objects exist only while the library has its state, and so its allocator.
  assert(alloc != nullptr && "an entry object outlived the project library's state");
  alloc->Delete(entry);
}

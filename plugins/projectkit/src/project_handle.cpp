// project_handle.cpp — the project node's own members, the handle's settings and its making.
//
// The factories of the handle live beside the objects they make (scanner.cpp,
// update_scanner.cpp, file_list.cpp); this file holds what every factory relies on: the accessor of
// "scanpath", "language", "lg" and "idcnt", the five settings and the lifetime of a handle.
#include "project_handle.h"

#include <cassert>

#include "common/holders.h"
#include "project_layout.h"
#include "project_node_payload.h"
#include "store_library.h"

namespace {

// A string member of the node as a pooled string; no buffer when it is missing or unreadable.
PString ReadStringMember(MorunaIterator* node, const char* name) {
  int32_t size = 0;
  if (Moruna_ReadSize_tpsi(node, nullptr, name, &size) == 0 || size < 0) return PString();
  PString value(PStringCapacity{static_cast<uint32_t>(size)});
  if (Moruna_ReadString_tpssi(node, nullptr, name, value.text(), size + 1) == 0) return PString();
  return value;
}

// Writing fails when the member is missing; then it is made. A member that can be neither (another
// kind of node under that name) leaves the project without the value, which the caller must learn.
void WriteStringMember(MorunaIterator* node, const char* name, const char* text) {
  assert(text != nullptr && "a stored setting always has a text");
  if (Moruna_WriteString_tpssi(node, nullptr, name, text, -1) != 0) return;
  if (Moruna_MakeString_tpss(node, nullptr, name, text) != 0) return;
  throw PROJECT_ERR_CREATE;
}

}  // namespace

bool T_ProjectNode::HasLanguages() const {
  IteratorHolder languages(Moruna_AllocIterator_tps(iterator(), nullptr, PROJECT_MEMBER_LANGUAGES));
  return languages.get() != nullptr;
}

bool T_ProjectNode::MakeLanguages() const {
  T_StoreLibrary store = T_StoreLibrary::OpenByType();
  if (!store) return false;
  return store.api().Store_MakeHtml_tps(iterator(), nullptr, PROJECT_MEMBER_LANGUAGES) != 0;
}

PString T_ProjectNode::ReadScanPath() const { return ReadStringMember(iterator(), PROJECT_MEMBER_SCANPATH); }

PString T_ProjectNode::ReadLanguage() const { return ReadStringMember(iterator(), PROJECT_MEMBER_LANGUAGE); }

void T_ProjectNode::WriteScanPath(const char* text) const {
  WriteStringMember(iterator(), PROJECT_MEMBER_SCANPATH, text);
}

void T_ProjectNode::WriteLanguage(const char* text) const {
  WriteStringMember(iterator(), PROJECT_MEMBER_LANGUAGE, text);
}

int32_t T_ProjectNode::NextId() const { return ProjectLayout_NextId(iterator()); }

T_ProjectHandle::T_ProjectHandle(T_ProjectNodePayload* payload) : node_(payload->iterator_field()) {}

// The node's iterator belongs to the payload, which other handles share.
T_ProjectHandle::~T_ProjectHandle() = default;

void T_ProjectHandle::SetScanPath(const char* text) { scanPath_.Assign(text); }

void T_ProjectHandle::SetSourceLanguage(const char* text) { sourceLanguage_.Assign(text); }

void T_ProjectHandle::SetDestinationLanguage(const char* text) { destinationLanguage_.Assign(text); }

void T_ProjectHandle::SetDescription(const char* text) { description_.Assign(text); }

void T_ProjectHandle::SetDestinationPath(const char* text) { destinationPath_.Assign(text); }

T_ProjectHandle* ProjectHandle_Make(T_ProjectNodePayload* payload, MorunaIterator* node) {
  IteratorHolder fresh(node);
  if (payload == nullptr || fresh.get() == nullptr) return nullptr;
  T_ProjectHandle* handle = nullptr;
  try {
    handle = DefaultAllocator->New<T_ProjectHandle>(payload);
  } catch (const OutOfMemoryError&) {
    return nullptr;
  }
  // Only a made handle takes the node's iterator over, so a failure leaves the older handles of
  // the node working through the iterator they had.
  payload->ReplaceIterator(fresh.Detach());
  return handle;
}

void ProjectHandle_Delete(T_ProjectHandle* handle) { DefaultAllocator->Delete(handle); }

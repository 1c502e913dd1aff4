// node_plugin_frame.cpp — attach, use count, set-up and teardown, entry points of a node plug-in.
//
// The set-up builds, in order: the allocator (through a holder from the process heap), the
// selector with one type object per name, the driver's own type object of the node type, the
// driver, and whatever else the library's traits add. The teardown undoes the parts that exist in
// the reverse order, so it is safe on a partial or no state.
#include "common/node_plugin_frame.h"

#include <cassert>
#include <new>

#include "base/pool.h"
#include "base/smallalloc.h"
#include "common/holders.h"

namespace {

// The element area the library's small-object allocator aims at per block.
constexpr uint32_t kChunkBytes = 4096;

}  // namespace

void NodePluginFrame::Attach() {
  attachment_.Attach([this] {
    attached_ = true;
    return Use();
  });
}

void NodePluginFrame::Detach() {
  attachment_.Detach([this] { Unuse(); },
                     [this] {
                       TearDown();
                       uses_ = 0;
                       attached_ = false;
                     });
}

bool NodePluginFrame::Use() {
  if (uses_ <= 0) {
    uses_ = 0;
    if (!HasState() && !SetUp()) return false;
  }
  ++uses_;
  return true;
}

void NodePluginFrame::Unuse() {
  // An end without a start has nothing to end; a count below 0 would make a later use build a
  // second state over the first.
  if (uses_ <= 0) return;
  if (--uses_ == 0) TearDown();
}

int32_t NodePluginFrame::Open(MorunaType* type) {
  if (!IsNodeType(type)) return 0;
  return Use() ? 1 : 0;
}

const LibraryBase* NodePluginFrame::Base(MorunaType* type) const {
  if (!HasState() || IdOf(type) != traits_.nodeTypeId) return nullptr;
  return static_cast<const LibraryBase*>(traits_.baseBlock);
}

const LibraryInfo* NodePluginFrame::InfoBlock(MorunaType* type) const {
  if (!HasState() || IdOf(type) != traits_.nodeTypeId) return nullptr;
  return Library_StandardInfo();
}

int32_t NodePluginFrame::AutoConfig(MCFCMD* cmd) const {
  if (cmd == nullptr) return -1;
  return AutoConfig_Answer(traits_.autoConfig, traits_.autoConfigCount, cmd);
}

MorunaType* NodePluginFrame::Type(int32_t id) const {
  if (id < 1 || id > traits_.typeCount) return nullptr;
  return types_[id - 1];
}

int32_t NodePluginFrame::IdOf(const MorunaType* type) const {
  if (selector_ == nullptr || type == nullptr) return -1;
  const int32_t id = Moruna_SelectorID_lys(selector_, type, nullptr);
  return id >= 1 && id <= traits_.typeCount ? id : -1;
}

bool NodePluginFrame::IsNodeType(const MorunaType* type) const {
  if (type == nullptr) return false;
  if (selector_ != nullptr) return IdOf(type) == traits_.nodeTypeId;
  // Without state the name decides; it is the same test, since the selector maps exactly that
  // name to the node type's id.
  return Moruna_IsEqual_ys(type, traits_.typeNames[traits_.nodeTypeId - 1]) != 0;
}

int32_t NodePluginFrame::MakeNode(MorunaIterator* t, const MorunaPath* p, const char* s) const {
  MorunaType* type = Type(traits_.nodeTypeId);
  if (type == nullptr) return 0;
  return Moruna_Make_tpsy(t, p, s, type) != 0 ? 1 : 0;
}

int32_t NodePluginFrame::MakeNodeFrom(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                                      const MorunaPath* sp, const char* ss) const {
  MorunaType* nodeType = Type(traits_.nodeTypeId);
  MorunaType* readType = Type(traits_.readFromItrId);
  if (nodeType == nullptr || readType == nullptr) return 0;
  IteratorHolder source(Moruna_AllocIterator_tps(st, sp, ss));
  if (source.get() == nullptr) return 0;

  bool created = false;
  if (Moruna_IsExists_tps(t, p, s) == 0) created = Moruna_Make_tpsy(t, p, s, nodeType) != 0;
  int32_t result = 0;
  if (created || Moruna_IsEqual_tpsiys(t, p, s, 0, nodeType, nullptr) != 0) {
    // The request carries two pointer words: the source's iterator, then 0.
    MorunaObjectRequest request{reinterpret_cast<intptr_t>(source.get()), 0};
    result = Moruna_Read_tpsyssi(t, p, s, readType, nullptr, &request, static_cast<int32_t>(sizeof request)) != 0 ? 1 : 0;
  }
  if (result == 0 && created) Moruna_Remove_tpsi(t, p, s, 1);
  return result;
}

void* NodePluginFrame::RequestPointer(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t id) const {
  MorunaType* request = Type(id);
  if (request == nullptr) return nullptr;
  void* result = nullptr;
  if (Moruna_Read_tpsyssi(t, p, s, request, nullptr, &result, static_cast<int32_t>(sizeof result)) == 0) return nullptr;
  return result;
}

bool NodePluginFrame::SetUp() {
  if (!attached_) return false;
  bool ok = false;
  try {
    ok = SetUpSteps();
  } catch (...) {
    // Whatever step threw (no memory for a part), the partial state goes below.
    ok = false;
  }
  if (!ok) TearDown();
  return ok;
}

bool NodePluginFrame::SetUpSteps() {
  assert(traits_.typeCount >= 1 && traits_.typeCount <= NODE_PLUGIN_MAX_TYPES && "a selector of 1 to 8 names");
  assert(traits_.nodeTypeId >= 1 && traits_.nodeTypeId <= traits_.typeCount && "the node type is one of the names");
  void* holder = Heap_Alloc(sizeof(SmallAllocator), 0);
  if (holder == nullptr) return false;
  allocator_ = ::new (holder) SmallAllocator(SmallAlloc_Create(kChunkBytes));
  if (allocator_->small_alloc() == nullptr) return false;

  selector_ = Moruna_AllocSelector();
  if (selector_ == nullptr) return false;
  for (int32_t id = 1; id <= traits_.typeCount; ++id) {
    if (Moruna_Append_lysi(selector_, nullptr, traits_.typeNames[id - 1], id) == 0) return false;
    types_[id - 1] = Moruna_AllocType_li(selector_, id);
    if (types_[id - 1] == nullptr) return false;
  }

  driverType_ = Moruna_AllocType_li(selector_, traits_.nodeTypeId);
  if (driverType_ == nullptr) return false;
  driver_ = traits_.registerDriver(driverType_, selector_);
  if (driver_ == nullptr) return false;

  if (traits_.setUpMore != nullptr) {
    moreSetUp_ = true;
    if (!traits_.setUpMore(allocator_)) return false;
  }
  complete_ = true;
  return true;
}

void NodePluginFrame::TearDown() {
  complete_ = false;
  if (moreSetUp_ && traits_.tearDownMore != nullptr) traits_.tearDownMore();
  moreSetUp_ = false;
  if (driverType_ != nullptr) Moruna_Free_y(driverType_);
  driverType_ = nullptr;
  if (driver_ != nullptr) traits_.unregisterDriver(driver_);
  driver_ = nullptr;
  for (MorunaType*& type : types_) {
    if (type != nullptr) Moruna_Free_y(type);
    type = nullptr;
  }
  if (selector_ != nullptr) Moruna_Free_l(selector_);
  selector_ = nullptr;
  if (allocator_ != nullptr) {
    if (allocator_->small_alloc() != nullptr) SmallAlloc_Delete(allocator_->small_alloc());
    allocator_->~SmallAllocator();
    Heap_Free(allocator_);
    allocator_ = nullptr;
  }
}

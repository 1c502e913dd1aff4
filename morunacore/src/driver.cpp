// driver.cpp — kind drivers, callback drivers and the database's driver list.
#include "driver.h"

#include <cassert>

#include "change_count.h"
#include "error.h"
#include "handler.h"
#include "memory_state.h"

namespace database {

// ---------------------------------------------------------------------------------------------
// driver_type

driver_type::driver_type(name_type* name) : name_(name) {
  assert(name != nullptr && "a driver has a name");
  name_->AddRef();
}

driver_type::~driver_type() { name_->Release(); }

// ---------------------------------------------------------------------------------------------
// callback_driver

void RaiseCallbackFailure() {
  int32_t internal = error_type::FromPublic(LastError());
  // A callback that failed without storing a number must not read as success.
  Throw(internal == 0 ? 1 : internal);
}

void callback_driver::NodeGone() {
  assert(liveNodes_ > 0 && "every node was counted");
  --liveNodes_;
  if (detached_ && liveNodes_ == 0) DefaultAllocator->Delete(this);
}

void callback_driver::CallCreate(handler_context& h, handler_context* source) {
  if (detached_ || callbacks_.create == nullptr) return;
  if (callbacks_.create(Wrap(&h), source != nullptr ? Wrap(source) : nullptr) == 0) RaiseCallbackFailure();
}

void callback_driver::CallDestroy(handler_context& h) {
  if (detached_ || callbacks_.destroy == nullptr) return;
  callbacks_.destroy(Wrap(&h));
  // The plug-in's code ran while its node went, whichever way the node goes (a member erased or
  // given another node, a make undone): whatever it looked at, the count moves past it.
  NoteTreeChange();
}

namespace {

// Holds a name slot with its own reference while a callback looks at it.
struct slot_holder {
  explicit slot_holder(name_type* name) : slot(name) {
    if (slot != nullptr) slot->AddRef();
  }
  ~slot_holder() {
    if (slot != nullptr) slot->Release();
  }
  MorunaType* y() { return slot != nullptr ? WrapType(&slot) : nullptr; }
  type_slot slot;
};

}  // namespace

void callback_driver::CallWrite(handler_context& h, name_type* type, void* data, int32_t size) {
  if (detached_ || callbacks_.write == nullptr) return;
  slot_holder y(type);
  if (callbacks_.write(Wrap(&h), y.y(), data, size) == 0) RaiseCallbackFailure();
}

void callback_driver::CallRead(handler_context& h, name_type* type, void* data, int32_t size) {
  if (detached_ || callbacks_.read == nullptr) return;
  slot_holder y(type);
  if (callbacks_.read(Wrap(&h), y.y(), data, size) == 0) RaiseCallbackFailure();
}

void callback_driver::CallLoad(handler_context& h) {
  if (detached_ || callbacks_.load == nullptr) return;
  if (callbacks_.load(Wrap(&h)) == 0) RaiseCallbackFailure();
}

void callback_driver::CallSave(handler_context& h) {
  if (detached_ || callbacks_.save == nullptr) return;
  if (callbacks_.save(Wrap(&h)) == 0) RaiseCallbackFailure();
}

// ---------------------------------------------------------------------------------------------
// driver_list

namespace {

// A driver goes with its list element, except a plug-in's driver whose nodes still live: it is
// detached and goes with its last node.
void DisposeDriver(driver_type* driver) {
  auto* cb = dynamic_cast<callback_driver*>(driver);
  if (cb != nullptr && cb->live_nodes() > 0) {
    cb->Detach();
    return;
  }
  DefaultAllocator->Delete(driver);
}

}  // namespace

driver_list::driver_list(name_table* table) : table_(table) {}

driver_list::~driver_list() {
  while (!handlers_.IsEmpty()) {
    unknown_handler* h = handlers_.Value(handlers_.Begin());
    handlers_.EraseN(handlers_.Begin(), 1);
    h->Release();
  }
  while (!drivers_.IsEmpty()) {
    driver_type* d = drivers_.Value(drivers_.Begin());
    drivers_.EraseN(drivers_.Begin(), 1);
    DisposeDriver(d);
  }
}

void driver_list::Add(driver_type* driver) {
  try {
    driver->name()->Intern(*table_);
    drivers_.Insert(drivers_.End(), static_cast<driver_type*>(driver));
  } catch (...) {
    DisposeDriver(driver);
    throw;
  }
}

driver_type* driver_list::FindOnly(const name_type& name) {
  found_driver* slot = nullptr;
  if (name.IsInterned()) {
    slot = &found_[FoundSlot(name.entry())];
    if (slot->entry == name.entry()) return slot->driver;
  }
  for (auto p = drivers_.Begin(); !drivers_.IsEnd(p); p = p->succ) {
    driver_type* d = drivers_.Value(p);
    if (name_type::IsEqual(*d->name(), name)) {
      if (slot != nullptr) *slot = found_driver{name.entry(), d};
      return d;
    }
  }
  return nullptr;
}

driver_type* driver_list::Find(const name_type& name) { return FindOnly(name); }

bool driver_list::AskHandlers(const name_type& name) {
  auto p = handlers_.Begin();
  while (!handlers_.IsEnd(p)) {
    // A handler may register or free handlers while it runs: step first.
    auto next = p->succ;
    if (handlers_.Value(p)->TryHandle(name)) return true;
    p = next;
  }
  return false;
}

node_kind* driver_list::CreateNode(const name_type& name) {
  driver_type* d = Find(name);
  if (d == nullptr && AskHandlers(name)) d = Find(name);
  return d != nullptr ? d->Create() : nullptr;
}

bool driver_list::HasDriver(const name_type& name) {
  if (Find(name) != nullptr) return true;
  return AskHandlers(name) && Find(name) != nullptr;
}

void driver_list::Remove(driver_type* driver) {
  for (found_driver& found : found_) found = found_driver{};
  for (auto p = drivers_.Begin(); !drivers_.IsEnd(p); p = p->succ) {
    if (drivers_.Value(p) == driver) {
      drivers_.EraseN(p, 1);
      DisposeDriver(driver);
      return;
    }
  }
}

MorunaType* NewTypeSlot(name_type* name) {
  auto* slot = static_cast<type_slot*>(ObjectPool().Alloc(sizeof(type_slot)));
  name->AddRef();
  *slot = name;
  return WrapType(slot);
}

// The handlers' registration, here with the list they join.

handler_cell* unknown_handler::Register(driver_list& list, MorunaTypeHandlerFn function, void* argument) {
  handler_cell* cell = DefaultAllocator->New<handler_cell>(handler_cell{nullptr});
  unknown_handler* h = nullptr;
  try {
    h = DefaultAllocator->New<unknown_handler>(cell, function, argument);
    cell->handler = h;
    list.handlers().Insert(list.handlers().End(), static_cast<unknown_handler*>(h));
  } catch (...) {
    if (h != nullptr) h->Release();
    DefaultAllocator->Delete(cell);
    throw;
  }
  return cell;
}

void unknown_handler::Free(driver_list* list, handler_cell* cell) {
  if (cell == nullptr) return;
  unknown_handler* h = cell->handler;
  if (h != nullptr) {
    if (list != nullptr) list->handlers().RemoveValue(h);
    h->Release();
  }
  DefaultAllocator->Delete(cell);
}

}  // namespace database

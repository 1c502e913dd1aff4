// driver.h — kind drivers, plug-in callback drivers, handler contexts and the driver list.
//
// Every node is made by a driver: a small registered object that knows one type name and makes
// empty nodes of that type. The built-in kinds register theirs when the database is built; plug-ins
// register callback drivers whose nodes carry a payload and call the plug-in's six callbacks. The
// database's driver list finds a driver by name and, for a name no driver knows, asks the
// unknown-type handlers. A type object is the address of a driver's name slot.
#ifndef MORUNACORE_SRC_DRIVER_H
#define MORUNACORE_SRC_DRIVER_H

#include <bit>
#include <cstdint>

#include "base/plist.h"
#include "moruna.h"
#include "name.h"

namespace database {

class node_kind;
class tree_reader;
class tree_writer;
class unknown_handler;
class database_type;

/// A kind driver: {reserved word, counted name in its slot, Create}.
class driver_type {
 public:
  /// Takes one reference on name (a counted name; it is interned when the driver list adds it).
  explicit driver_type(name_type* name);
  driver_type(const driver_type&) = delete;
  driver_type& operator=(const driver_type&) = delete;
  /// Releases the name reference.
  virtual ~driver_type();
  /// A new, empty node of the type, in no dir, or null (the part kind; a driver without room).
  virtual node_kind* Create() = 0;

  /// The type object of the kind: the address of the name slot.
  type_object TypeObject() { return &name_; }
  name_type* name() const { return name_; }

 private:
  intptr_t reserved_ = 0;
  type_slot name_;
};

/// The framework's other name for a kind driver.
using kind_factory = driver_type;

/// A kind driver whose Create calls a function (the built-in kinds).
class function_driver : public driver_type {
 public:
  using create_fn = node_kind* (*)();
  function_driver(name_type* name, create_fn create) : driver_type(name), create_(create) {}
  node_kind* Create() override { return create_(); }

 private:
  create_fn create_;
};

class callback_driver;

/// What a driver callback is given (the `h` of the exports); lives on the stack for one call.
struct handler_context {
  callback_driver* driver;
  void* payload;
  node_kind* node;
  tree_reader* input;   ///< during load, else null
  tree_writer* output;  ///< during save, else null
};

inline MorunaHandlerContext* Wrap(handler_context* h) { return reinterpret_cast<MorunaHandlerContext*>(h); }
inline handler_context* Unwrap(MorunaHandlerContext* h) { return reinterpret_cast<handler_context*>(h); }
inline MorunaType* WrapType(type_object y) { return reinterpret_cast<MorunaType*>(y); }
inline type_object UnwrapType(const MorunaType* y) { return reinterpret_cast<type_object>(const_cast<MorunaType*>(y)); }
/// A free-standing type object: a one-word name slot from the object pool holding a new reference to
/// name (released with the slot by Moruna_Free_y).
MorunaType* NewTypeSlot(name_type* name);

/// The six callbacks of a plug-in's driver, in their order.
struct driver_callbacks {
  MorunaCreateFn create;
  MorunaDestroyFn destroy;
  MorunaWriteFn write;
  MorunaReadFn read;
  MorunaLoadFn load;
  MorunaSaveFn save;
};

/// A plug-in's driver. Its nodes are driver objects (or dir-driver objects) carrying payload-size
/// bytes. A driver freed while nodes of it live is detached: it stays alive with callbacks that do
/// nothing until its last node is gone, which then deletes it.
class callback_driver : public driver_type {
 public:
  using factory_fn = node_kind* (*)(callback_driver* driver);
  callback_driver(name_type* name, factory_fn factory, int32_t payloadSize, const driver_callbacks& callbacks)
      : driver_type(name), factory_(factory), payloadSize_(payloadSize), callbacks_(callbacks) {}

  /// The factory's node; null when the allocator has no room. A create callback that refuses
  /// raises the internal counterpart of the last error.
  node_kind* Create() override { return factory_(this); }

  int32_t payload_size() const { return payloadSize_; }
  const driver_callbacks& callbacks() const { return callbacks_; }
  int32_t live_nodes() const { return liveNodes_; }
  bool detached() const { return detached_; }

  /// Bookkeeping of the nodes: every construction and destruction. The last node of a detached
  /// driver deletes it.
  void NodeMade() { ++liveNodes_; }
  void NodeGone();
  /// Called by the driver list when the plug-in frees a driver that still has nodes.
  void Detach() { detached_ = true; }

  /// Calls a callback and raises the failure a 0 result reports (the last error, mapped back; 1
  /// when it says 0). A detached driver calls nothing and succeeds.
  void CallCreate(handler_context& h, handler_context* source);
  void CallDestroy(handler_context& h);
  /// write and read get a name slot holding another reference to type for the call.
  void CallWrite(handler_context& h, name_type* type, void* data, int32_t size);
  void CallRead(handler_context& h, name_type* type, void* data, int32_t size);
  void CallLoad(handler_context& h);
  void CallSave(handler_context& h);

  /// The two factories: a driver object, a dir-driver object.
  static node_kind* PlainFactory(callback_driver* driver);
  static node_kind* DirFactory(callback_driver* driver);

 private:
  factory_fn factory_;
  int32_t payloadSize_;
  driver_callbacks callbacks_;
  int32_t liveNodes_ = 0;
  bool detached_ = false;
};

/// Raises the internal error a callback's 0 result stands for (the last error mapped back, 1 when
/// that maps to 0).
[[noreturn]] void RaiseCallbackFailure();

/// The registered drivers (in registration order) and the unknown-type handlers.
class driver_list {
 public:
  /// The list interns names into table.
  explicit driver_list(name_table* table);
  driver_list(const driver_list&) = delete;
  driver_list& operator=(const driver_list&) = delete;
  /// Destroys every handler, then every driver (a driver with live nodes is detached instead).
  ~driver_list();

  /// Interns the driver's name and appends it; the list owns it. When appending fails the driver
  /// is destroyed and the failure passes on.
  void Add(driver_type* driver);
  /// The first driver whose name equals name, or null.
  driver_type* Find(const name_type& name);
  /// Find; when nothing is found, asks the handlers and finds again. The driver's Create result,
  /// or null without a driver.
  node_kind* CreateNode(const name_type& name);
  /// The same search; true when a driver exists afterwards.
  bool HasDriver(const name_type& name);
  /// Erases the element holding exactly this driver (destroyed, or detached while nodes of it
  /// live); a driver not in the list is ignored.
  void Remove(driver_type* driver);
  /// Asks each handler in registration order until one answers true.
  bool AskHandlers(const name_type& name);

  /// The handler list, in registration order (unknown_handler objects manage their own entries).
  PList<unknown_handler*>& handlers() { return handlers_; }
  name_table* table() const { return table_; }

 private:
  driver_type* FindOnly(const name_type& name);
  name_table* table_;
  PList<driver_type*> drivers_;
  // Drivers found lately, by the interned name they were found by: a tree file's nodes come in
  // the same few kinds, one after the other, and each would walk the list again. Drivers are only
  // appended (the first of a name stays the first), so only a removal forgets them.
  struct found_driver {
    const name_entry* entry = nullptr;
    driver_type* driver = nullptr;
  };
  static constexpr uint32_t kFoundBits = 3;
  static uint32_t FoundSlot(const name_entry* entry) {
    const auto at = static_cast<uint64_t>(std::bit_cast<uintptr_t>(entry));
    return static_cast<uint32_t>((at * 0x9E3779B97F4A7C15ull) >> (64 - kFoundBits));
  }
  found_driver found_[uint32_t{1} << kFoundBits];
  PList<unknown_handler*> handlers_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_DRIVER_H

// handler.h — unknown-type handler objects: asked when the framework meets a type no driver knows.
//
// A plug-in registers a handler with a callback and an argument; the framework calls it with a
// call block naming the unknown type, and the callback typically opens the plug-in that registers
// the type's driver. The registration cell is the handle the plug-in keeps; destroying a handler
// clears it, so a handle that outlives its handler reaches nothing.
#ifndef MORUNACORE_SRC_HANDLER_H
#define MORUNACORE_SRC_HANDLER_H

#include "moruna.h"
#include "name.h"

namespace database {

class driver_list;
class unknown_handler;

/// The one-word registration cell (the `r` handle).
struct handler_cell {
  unknown_handler* handler;
};

/// What the callback is given (the `a` handle): the handler and the unknown type's name.
struct call_block {
  unknown_handler* handler;
  const name_type* name;
};

class unknown_handler {
 public:
  unknown_handler(handler_cell* cell, MorunaTypeHandlerFn function, void* argument)
      : cell_(cell), function_(function), argument_(argument) {}
  unknown_handler(const unknown_handler&) = delete;
  unknown_handler& operator=(const unknown_handler&) = delete;
  /// Clears the registration cell.
  virtual ~unknown_handler();
  /// Destroys the object and returns its memory.
  virtual void Release();
  /// False without a registration; else calls the callback with a call block {this, name} and
  /// answers whether it returned non-zero.
  virtual bool TryHandle(const name_type& name);

  /// Makes a handler with a new registration cell, appends it to the list's handlers and returns
  /// the cell. (This and Free are defined with the driver list, driver.cpp.)
  static handler_cell* Register(driver_list& list, MorunaTypeHandlerFn function, void* argument);
  /// Removes and destroys the cell's handler (when it still has one) and frees the cell.
  static void Free(driver_list* list, handler_cell* cell);
  /// The user argument of the block's handler.
  static void* Arg(const call_block* block) { return block->handler->argument_; }
  /// Copies the block's type name with its terminator; internal error 15 when size is not larger
  /// than its length.
  static void CallName(const call_block* block, char* buffer, int32_t size);

  handler_cell* cell() const { return cell_; }

 private:
  handler_cell* cell_;
  MorunaTypeHandlerFn function_;
  void* argument_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_HANDLER_H

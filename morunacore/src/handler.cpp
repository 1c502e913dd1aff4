// handler.cpp — unknown-type handler objects and their registration cells.
#include "handler.h"

#include <cstring>

#include "database.h"
#include "driver.h"
#include "error.h"

namespace database {

unknown_handler::~unknown_handler() {
  if (cell_ != nullptr && cell_->handler == this) cell_->handler = nullptr;
}

void unknown_handler::Release() { DefaultAllocator->Delete(this); }

bool unknown_handler::TryHandle(const name_type& name) {
  if (cell_ == nullptr || cell_->handler != this) return false;
  SmallAllocator& alloc = FrameworkAllocator();
  call_block* block = alloc.New<call_block>(call_block{this, &name});
  int32_t r = function_(reinterpret_cast<MorunaCallBlock*>(block));
  alloc.Delete(block);
  return r != 0;
}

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

void unknown_handler::CallName(const call_block* block, char* buffer, int32_t size) {
  const char* text = block->name->Text();
  size_t len = std::strlen(text);
  if (size <= 0 || static_cast<size_t>(size) <= len) Throw(error_type::kBufferTooSmall);
  std::memcpy(buffer, text, len + 1);
}

}  // namespace database

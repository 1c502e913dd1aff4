// handler.cpp — unknown-type handler objects and their call blocks (registering one in a driver
// list is the list's work, driver.cpp).
#include "handler.h"

#include <cstring>

#include "error.h"
#include "memory_state.h"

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

void unknown_handler::CallName(const call_block* block, char* buffer, int32_t size) {
  const char* text = block->name->Text();
  size_t len = std::strlen(text);
  if (size <= 0 || static_cast<size_t>(size) <= len) Throw(error_type::kBufferTooSmall);
  std::memcpy(buffer, text, len + 1);
}

}  // namespace database

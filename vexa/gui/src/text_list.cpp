// text_list.cpp — counted text lists and reading the names of a drop into one.
//
// The drop handle belongs to the message loop, which finishes it after the target gadget has
// handled the message; this file only reads names from it. The current drop is one process-wide
// handle because everything runs on the GUI thread and a drop is handled to its end before the
// next message is taken.
#include "gui/text_list.h"

#include <cassert>

#include "base/allocator.h"
#include "text_list_state.h"
#include "win32/shellapi.h"

namespace {

// The longest name a drop hands out, terminator included; a longer one is cut.
constexpr UINT kNameBufferSize = 2048;

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_TextList
// ---------------------------------------------------------------------------------------------

IDC_TextList::IDC_TextList() = default;

IDC_TextList::IDC_TextList(int32_t count) {
  if (count > 0) texts_.InsertDefault(0, static_cast<uint32_t>(count));
}

IDC_TextList* IDC_TextList::New() { return DefaultAllocator->New<IDC_TextList>(); }

IDC_TextList* IDC_TextList::NewSized(int32_t count) { return DefaultAllocator->New<IDC_TextList>(count); }

void IDC_TextList::Delete(IDC_TextList* list) { DefaultAllocator->Delete(list); }

void IDC_TextList::Set(int32_t index, const char* text) {
  assert(index >= 0 && index < Count() && "text list index out of range");
  texts_[static_cast<uint32_t>(index)].Assign(text);
}

const char* IDC_TextList::Get(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return texts_[static_cast<uint32_t>(index)].text();
}

void IDC_TextList::Release() {
  assert(refs_ > 0 && "text list released more often than counted");
  if (--refs_ == 0) Delete(this);
}

// ---------------------------------------------------------------------------------------------
// IDC_DropFiles
// ---------------------------------------------------------------------------------------------

IDC_DropFiles::IDC_DropFiles(HDROP drop)
    : drop_(drop), count_(static_cast<int32_t>(DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0))) {}

void IDC_DropFiles::Accept(HWND window, bool accept) {
  if (window == nullptr) return;
  DragAcceptFiles(window, accept ? TRUE : FALSE);
}

PString IDC_DropFiles::GetFile(int32_t index) const {
  PString name;
  char* buffer = static_cast<char*>(DefaultAllocator->AllocSized(kNameBufferSize));
  buffer[0] = '\0';
  UINT length = index < 0 ? 0 : DragQueryFileA(drop_, static_cast<UINT>(index), buffer, kNameBufferSize);
  if (length >= 1) name.Assign(buffer);
  DefaultAllocator->FreeSized(buffer);
  return name;
}

IDC_TextList* IDC_DropFiles::ReadAll() const {
  IDC_TextList* list = IDC_TextList::NewSized(count_);
  list->AddRef();
  for (int32_t i = 0; i < count_; ++i) {
    PString name = GetFile(i);
    list->Set(i, name.text());
  }
  return list;
}

void IDC_SetCurrentDrop(HDROP drop) { gui_detail::TextList_State().currentDrop = drop; }

HDROP IDC_GetCurrentDrop() { return gui_detail::TextList_State().currentDrop; }

IDC_TextList* IDC_ReadCurrentDrop() {
  if (gui_detail::TextList_State().currentDrop == nullptr) return nullptr;
  return IDC_DropFiles(gui_detail::TextList_State().currentDrop).ReadAll();
}

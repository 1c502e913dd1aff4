// file_requester.cpp — the file requester over the toolkit's file chooser.
#include "app/file_requester.h"

#include "app/application.h"
#include "base/allocator.h"

// Presents the toolkit's file chooser as a view: indexed texts prepare it, Open shows it for
// loading or saving and keeps whether it was cancelled, and GetText(0) hands out the first result.
Owned<T_View> T_FileRequester::Create(T_Application* owner, bool save) {
  return Owned<T_View>(DefaultAllocator->New<T_FileRequester>(owner, save));
}

void T_FileRequester::Release() { DefaultAllocator->Delete(this); }

void T_FileRequester::Open() {
  chooser_.SetOpenMode(!save_);
  if (save_) chooser_.SetOverwritePrompt(true);
  chooser_.SetOwner(owner_->GetOwnerWindow());
  cancelled_ = !chooser_.Show();
}

void T_FileRequester::SetText(const char* text, int32_t index) {
  switch (index) {
    case 0:
      chooser_.SetStartPath(text);
      return;
    case 1:
      chooser_.SetTitle(text);
      return;
    // Only stored here: index 3 joins this pattern to its filter name, so the pattern must be set
    // before the name.
    case 2:
      pattern_ = text;
      return;
    case 3:
      chooser_.AddFilter(text, pattern_.text(), kFilterWidth);
      return;
    default:
      return;
  }
}

const char* T_FileRequester::GetText(int32_t index) {
  if (index != 0) return "";
  return chooser_.GetResult(0);
}

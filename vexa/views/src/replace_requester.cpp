// replace_requester.cpp — the four answers of the replace command's question.
#include "views/replace_requester.h"

#include "app/text.h"
#include "base/allocator.h"

// Puts the replace question to the user through four buttons that share one callback and differ
// only in the key each carries. A press goes through ButtonPressed to OnButton, which stores the
// answer word in result_ and then ends the owner's wait: with OK for three of the keys, with
// cancel for any other. The word is there for GetText(0) once the wait has ended with OK.
Owned<T_View> T_ReplaceRequester::Create(T_Application* app) {
  return Owned<T_View>(DefaultAllocator->New<T_ReplaceRequester>(app));
}

T_ReplaceRequester::T_ReplaceRequester(T_Application* app)
    : group_(true),
      app_(app),
      row_(&group_, false),
      replace_(&row_, "Ersetzen", IDC_Callback{&T_ReplaceRequester::ButtonPressed, this},
               IDC_KeyPair{kKeyReplace, nullptr}),
      skip_(&row_, VEXA_TEXT("überspringen"), IDC_Callback{&T_ReplaceRequester::ButtonPressed, this},
            IDC_KeyPair{kKeySkip, nullptr}),
      all_(&row_, "all ersetzen", IDC_Callback{&T_ReplaceRequester::ButtonPressed, this},
           IDC_KeyPair{kKeyAll, nullptr}),
      cancel_(&row_, "Abbrechen", IDC_Callback{&T_ReplaceRequester::ButtonPressed, this},
              IDC_KeyPair{kKeyCancel, nullptr}) {
  group_.layout().spacing = 6;
  group_.layout().margins = IDC_Margins{8, 8, 8, 8};
  row_.layout().spacing = 8;
  font_.Create();
  group_.SetTextAttribute(&font_);
  for (IDC_TextButton* button : {&replace_, &skip_, &all_, &cancel_}) {
    button->extraWidth = 8;
    button->extraHeight = 4;
  }
}

T_ReplaceRequester::~T_ReplaceRequester() = default;

// Create took the object from DefaultAllocator, so it must go back there.
void T_ReplaceRequester::Release() { DefaultAllocator->Delete(this); }

const char* T_ReplaceRequester::GetText(int32_t index) { return index == 0 ? result_ : ""; }

// A call without an event counts as a cancel.
bool T_ReplaceRequester::ButtonPressed(void* context, const IDC_Event* event) {
  return static_cast<T_ReplaceRequester*>(context)->OnButton(event != nullptr ? event->key : kKeyCancel);
}

bool T_ReplaceRequester::OnButton(int32_t key) {
  switch (key) {
    case kKeyReplace:
      result_ = "replace";
      break;
    case kKeySkip:
      result_ = "skip";
      break;
    case kKeyAll:
      result_ = "all";
      break;
    default:
      // result_ keeps its former value here, so its text is an answer only after an OK.
      if (owner_ != nullptr) owner_->EndWaitCancel();
      return true;
  }
  if (owner_ != nullptr) owner_->EndWaitOk();
  return true;
}

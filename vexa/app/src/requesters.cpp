// requesters.cpp — the message-box requesters and the input requesters.
#include "app/requesters.h"

#include "app/application.h"
#include "base/allocator.h"
#include "win32/dialogs.h"

namespace {

// The stored text, or none when it is empty.
const char* BoxText(const PString& text) { return text.IsEmpty() ? nullptr : text.text(); }

// The owner window and the title are asked from the application on every call, so a box belongs to
// whatever window is the owner at that moment. The call returns only when the box is answered,
// with the button's identifier, or 0 when the box could not be shown.
int ShowBox(T_Application* owner, const PString& text, UINT flags) {
  return MessageBoxA(owner->GetOwnerWindow(), BoxText(text), owner->GetMessageTitle(), flags);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------

Owned<T_View> T_ErrorRequester::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_ErrorRequester>(owner));
}

// Close runs while the object is still whole, and the memory then goes back to DefaultAllocator,
// from which Create took it. Nothing may touch the requester after Delete.
void T_ErrorRequester::Release() {
  Close();
  DefaultAllocator->Delete(this);
}

void T_ErrorRequester::Open() { ShowBox(owner_, text_, MB_TASKMODAL | MB_ICONSTOP | MB_OK); }

// There is one text, at index 0; other indices are ignored without a report.
void T_ErrorRequester::SetText(const char* text, int32_t index) {
  if (index == 0) text_ = text;
}

Owned<T_View> T_YesNoRequester::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_YesNoRequester>(owner));
}

void T_YesNoRequester::Release() {
  Close();
  DefaultAllocator->Delete(this);
}

void T_YesNoRequester::Open() {
  const UINT buttons = cancelOption_ ? MB_YESNOCANCEL : MB_YESNO;
  const int answer = ShowBox(owner_, text_, MB_TASKMODAL | MB_ICONQUESTION | buttons);
  // Yes gives 1, No gives 0 and everything else -1, so Cancel and a box that failed to show
  // (answer 0) look the same to the caller.
  answer_ = answer == IDYES ? 1 : answer == IDNO ? 0 : -1;
}

void T_YesNoRequester::SetText(const char* text, int32_t index) {
  if (index == 0) text_ = text;
}

Owned<T_View> T_OkCancelRequester::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_OkCancelRequester>(owner));
}

void T_OkCancelRequester::Release() {
  Close();
  DefaultAllocator->Delete(this);
}

void T_OkCancelRequester::Open() {
  const UINT buttons = cancelOption_ ? MB_OKCANCEL : MB_OK;
  // Anything but OK counts as cancelled, a failed box too. With the single OK button, Escape also
  // answers IDOK, so there only a failure sets the flag.
  cancelled_ = ShowBox(owner_, text_, MB_TASKMODAL | MB_ICONQUESTION | buttons) != IDOK;
}

void T_OkCancelRequester::SetText(const char* text, int32_t index) {
  if (index == 0) text_ = text;
}

// ---------------------------------------------------------------------------------------------
// Input requesters
// ---------------------------------------------------------------------------------------------

T_InputRequesterBase::T_InputRequesterBase(T_Application* owner, bool bold)
    : owner_(owner),
      group_(this, true),
      prompt_(&group_, nullptr),
      row_(&group_, false),
      caption_(&row_, nullptr),
      input_(&row_, nullptr) {
  // The tree stands by now: this object holds group_, group_ holds prompt_ and row_, and row_
  // holds caption_ and input_.
  group_.layout().spacing = 6;
  row_.layout().spacing = 6;
  font_.Create();
  group_.SetTextAttribute(&font_);
  if (bold) {
    boldFont_.style = IDC_FONT_HEAVY;
    boldFont_.Create();
    caption_.SetTextAttribute(&boldFont_);
  }
  prompt_.flags |= IDC_STATIC_CENTER;
  input_.hints().prefWidthChars = 32;
}

T_InputRequesterBase::~T_InputRequesterBase() = default;

void T_InputRequesterBase::SetText(const char* text, int32_t index) {
  // Index 0 is the input field here, not a message as in the boxes. T_View::SetTitle writes to
  // index 0, so without an override it would fill the input.
  switch (index) {
    case 0:
      input_.SetText(text);
      return;
    case 1:
      caption_.SetText(text);
      return;
    case 2:
      prompt_.SetText(text);
      return;
    default:
      return;
  }
}

// Never answers null, unlike the T_View default: an unknown index and a missing input text both
// give an empty string.
const char* T_InputRequesterBase::GetText(int32_t index) {
  if (index != 0) return "";
  const char* text = input_.GetText();
  return text != nullptr ? text : "";
}

void T_InputRequesterBase::FocusInput() { input_.SetFocus(true); }

void T_InputRequesterBase::AfterShown(bool shown) {
  if (shown) FocusInput();
}

Owned<T_View> T_InputRequesterA::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_InputRequesterA>(owner));
}

void T_InputRequesterA::Release() { DefaultAllocator->Delete(this); }

void T_InputRequesterA::SetValue(const char* text) {
  // Null and empty text both clear value_, so a reader has one empty state to check.
  if (text == nullptr || text[0] == '\0') {
    value_ = nullptr;
  } else {
    value_ = text;
  }
}

Owned<T_View> T_InputRequesterB::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_InputRequesterB>(owner));
}

void T_InputRequesterB::Release() { DefaultAllocator->Delete(this); }

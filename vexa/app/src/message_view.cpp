// message_view.cpp — the headline and detail labels of a message view.
#include "app/message_view.h"

#include "base/allocator.h"

Owned<T_View> T_MessageView::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_MessageView>(owner));
}

T_MessageView::T_MessageView(T_Application* owner) : group_(true), owner_(owner) {
  group_.layout().spacing = 6;
  normalFont_.Create();
  headlineFont_.style = IDC_FONT_HEAVY;
  headlineFont_.step = 4;
  headlineFont_.Create();
  headline_.SetTextAttribute(&headlineFont_);
  headline_.flags |= IDC_STATIC_CENTER;
  headline_.hints().prefWidthChars = 30;
  detail_.SetTextAttribute(&normalFont_);
}

T_MessageView::~T_MessageView() {
  // The labels leave the group before it goes (their own destructors would do it too).
  if (detailShown_) group_.RemoveChild(&detail_);
  if (headlineShown_) group_.RemoveChild(&headline_);
}

void T_MessageView::Release() { DefaultAllocator->Delete(this); }

void T_MessageView::SetText(const char* text, int32_t index) {
  if (index < 0 || index > 2) return;
  IDC_Label& label = index == 0 ? headline_ : detail_;
  bool& shown = index == 0 ? headlineShown_ : detailShown_;
  label.SetText(text != nullptr ? text : "");
  if (shown || text == nullptr) return;
  if (index == 1) {
    label.flags |= IDC_STATIC_CENTER;
    label.hints().prefWidthChars = 50;
  }
  group_.AddChild(&label);
  shown = true;
}

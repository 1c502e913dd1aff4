// view_host.cpp — the view host and the information section.
#include "app/view_host.h"

#include <initializer_list>
#include <utility>

T_ViewHost::T_ViewHost(T_Application* owner, IDC_GuiInterface* parent, T_View* ownerView)
    : IDC_GroupGuiInterface(true), owner_(owner), ownerView_(ownerView) {
  if (parent != nullptr) parent->AddChild(this);
}

// The view is taken out here, while the group and its child list still exist.
T_ViewHost::~T_ViewHost() { DropView(); }

Owned<T_View> T_ViewHost::TakeView() {
  if (!view_) return Owned<T_View>();
  // The view loses its owner and its gadget leaves the group before ownership passes to the
  // caller, so the view returned no longer refers to this host. Afterwards view_ is empty and the
  // host can take another.
  view_->SetOwner(nullptr);
  if (IDC_GuiInterface* gadget = view_->GetGadget(); gadget != nullptr) RemoveChild(gadget);
  return std::move(view_);
}

// Destroys the view that TakeView hands back; with no view it does nothing.
void T_ViewHost::DropView() { TakeView().Reset(); }

void T_ViewHost::SetView(Owned<T_View> view) {
  // The old view is gone before the new one is looked at, so passing an empty holder is the way to
  // clear the host.
  DropView();
  if (!view) return;
  view_ = std::move(view);
  view_->SetOwner(ownerView_);
  if (IDC_GuiInterface* gadget = view_->GetGadget(); gadget != nullptr) AddChild(gadget);
}

T_InfoSection::T_InfoSection(T_Application* owner, IDC_GuiInterface* parent)
    : IDC_GroupGuiInterface(true),
      heading_(this, nullptr),
      bodyGroup_(this, true),
      body_(&bodyGroup_, nullptr),
      owner_(owner) {
  headingFont_.style = IDC_FONT_HEAVY;
  headingFont_.Create();
  heading_.SetTextAttribute(&headingFont_);
  bodyGroup_.layout().margins = IDC_Margins{10, 0, 10, 0};
  for (IDC_Label* label : {&heading_, &body_}) {
    // Both alignment bits are cleared, which leaves the text aligned to the left.
    label->flags &= ~(IDC_STATIC_RIGHT | IDC_STATIC_CENTER);
    label->hints().flags |= IDC_HINT_MAX_WIDTH_UNBOUNDED;
  }
  // Joining last: a realized parent then realizes the whole section at once.
  if (parent != nullptr) parent->AddChild(this);
}

T_InfoSection::~T_InfoSection() = default;

// Only the body changes its font; the heading keeps the heavy one from the constructor.
bool T_InfoSection::SetTextAttribute(const IDC_FontSpec* font) {
  body_.SetTextAttribute(font);
  return true;
}

// check_group.cpp — the look and the enable rule of the check group.
#include "app/check_group.h"

#include "app/ui_resources.h"

namespace {

// Shared by every check group of the process.
const IDC_Color& HighlightColour() {
  static const IDC_Color colour(IDC_COLOR_HIGHLIGHT);
  return colour;
}
const IDC_Color& HighlightTextColour() {
  static const IDC_Color colour(IDC_COLOR_HIGHLIGHTTEXT);
  return colour;
}

}  // namespace

T_CheckGroup::T_CheckGroup(T_Application* owner, IDC_GuiInterface* parent, bool indented, const char* text,
                           bool plain)
    : IDC_CheckBoxShowGroup(parent, text), owner_(owner) {
  if (!plain) {
    T_UiResources* images = GetUiResources();
    normalLook.painter = &IDC_DefaultPainter;
    normalLook.image = images->Small(kImageUnchecked);
    checkedLook.painter = &IDC_DefaultPainter;
    checkedLook.image = images->Small(kImageChecked);
    checkedLook.SetText(text);
    checkedLook.textColor = &HighlightTextColour();
    checkedLook.backgroundColor = &HighlightColour();
    UpdateStyle(true);
  }
  if (indented) {
    bar_.extraWidth = 8;
    bar_.extraHeight = 2;
    bar_.edgeFlags = IDC_BAR_EDGE_BOTTOM;
    inner().layout().column = false;
    inner().AddChild(&bar_);
  }
}

T_CheckGroup::~T_CheckGroup() {
  // The bar leaves the dependent group before the group itself goes.
  if (bar_.parent() != nullptr) bar_.parent()->RemoveChild(&bar_);
}

bool T_CheckGroup::SetEnabled(bool enabled) {
  if (!enabled) SetChecked(false);
  return IDC_CheckBoxShowGroup::SetEnabled(enabled);
}

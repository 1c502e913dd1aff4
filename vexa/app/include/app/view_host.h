// view_host.h — two small gadget classes other windows are built from: the view host, a column
// that shows one exchangeable view, and the information section, a bold heading over an indented
// text.
#ifndef VEXA_APP_VIEW_HOST_H
#define VEXA_APP_VIEW_HOST_H

#include "app/view.h"
#include "base/owned.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

/// A column showing one content view, which it owns. The busy window hosts its progress or
/// message content in one, the import and export dialogs the options page of their format.
class T_ViewHost : public IDC_GroupGuiInterface {
 public:
  /// A column added to parent (when given); hosted views get ownerView as their owner.
  T_ViewHost(T_Application* owner, IDC_GuiInterface* parent, T_View* ownerView);
  /// Drops the hosted view.
  ~T_ViewHost() override;

  /// Releases the hosted view (after taking its gadget out), then hosts the new one: its owner
  /// becomes the owner view and its gadget joins the column. A null view only empties the host.
  void SetView(Owned<T_View> view);
  /// Hands the hosted view to the caller: no owner, gadget out of the column; null when empty.
  Owned<T_View> TakeView();
  /// Takes the hosted view out and releases it.
  void DropView();
  /// The hosted view (not owned by the caller), null when empty.
  T_View* View() const { return view_.get(); }

 private:
  T_Application* owner_;
  T_View* ownerView_;
  Owned<T_View> view_;
};

/// A section of the information panel: a column of a heading in a bold font and, indented by 10
/// on both sides, a left-aligned body text. The owner sets both texts through the labels.
class T_InfoSection : public IDC_GroupGuiInterface {
 public:
  T_InfoSection(T_Application* owner, IDC_GuiInterface* parent);
  ~T_InfoSection() override;

  /// A font handed to the section goes to the body text only; the heading keeps its bold font.
  bool SetTextAttribute(const IDC_FontSpec* font) override;

  IDC_Label& heading() { return heading_; }
  IDC_Label& body() { return body_; }

 private:
  IDC_Font headingFont_;
  IDC_Label heading_;
  IDC_GroupGuiInterface bodyGroup_;
  IDC_Label body_;
  T_Application* owner_;
};

#endif  // VEXA_APP_VIEW_HOST_H

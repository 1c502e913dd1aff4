// view_group.h — the layout group that is a view's gadget, telling the view when it is shown.
//
// Views whose gadget is a plain column (message view, requesters, panels) act when the toolkit
// shows or hides that gadget: a requester gives its input field the focus, the progress panel
// starts and stops its refresh timer. The group reports both sides of the toolkit's own handling.
#ifndef VEXA_APP_VIEW_GROUP_H
#define VEXA_APP_VIEW_GROUP_H

#include "gui/layout.h"

/// Told around the toolkit's show and hide notification of a view's group.
class T_ShowListener {
 public:
  /// Before the group and its children are told (shown true or false).
  virtual void BeforeShown(bool shown) = 0;
  /// After they were told.
  virtual void AfterShown(bool shown) = 0;

 protected:
  ~T_ShowListener() = default;
};

/// A group without parent (a view's own gadget) that reports its show notifications.
class T_ViewGroup : public IDC_GroupGuiInterface {
 public:
  T_ViewGroup(T_ShowListener* listener, bool column) : IDC_GroupGuiInterface(column), listener_(listener) {}

  void SetShown(bool shown) override {
    shown_ = shown;
    if (listener_ != nullptr) listener_->BeforeShown(shown);
    IDC_GroupGuiInterface::SetShown(shown);
    if (listener_ != nullptr) listener_->AfterShown(shown);
  }
  /// The last notification: whether the group is on the screen.
  bool IsShown() const { return shown_; }

 private:
  T_ShowListener* listener_;
  bool shown_ = false;
};

#endif  // VEXA_APP_VIEW_GROUP_H

// message_view.h — T_MessageView, a headline and a detail text inside a host view.
//
// A busy window shows what a long operation is doing in it, and the main window shows a job's
// outcome in it. Both labels join the column (spacing 6) only with their first non-null text, in
// the order the texts come, so a view that only ever gets a headline shows one centred bold line
// and the detail takes no room.
#ifndef VEXA_APP_MESSAGE_VIEW_H
#define VEXA_APP_MESSAGE_VIEW_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

class T_MessageView : public T_View {
 public:
  static Owned<T_View> Create(T_Application* owner);
  explicit T_MessageView(T_Application* owner);
  ~T_MessageView() override;

  void Release() override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Text 0 the headline; text 1 the detail, centred 50 characters wide when text 1 brings its
  /// first text; text 2 the detail, left-aligned unless text 1 came first. A null text is the
  /// empty text and never adds a label; other indexes are ignored.
  void SetText(const char* text, int32_t index) override;

  IDC_Label& headline() { return headline_; }
  IDC_Label& detail() { return detail_; }
  bool headlineShown() const { return headlineShown_; }
  bool detailShown() const { return detailShown_; }

 private:
  IDC_GroupGuiInterface group_;
  T_Application* owner_;
  bool headlineShown_ = false;
  bool detailShown_ = false;
  IDC_Font normalFont_;
  IDC_Font headlineFont_;
  IDC_Label headline_;
  IDC_Label detail_;
};

#endif  // VEXA_APP_MESSAGE_VIEW_H

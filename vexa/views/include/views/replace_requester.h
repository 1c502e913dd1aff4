// replace_requester.h — T_ReplaceRequester, the question the replace command asks at every match:
// replace it, skip it, replace it and every further one, or stop.
//
// A busy window shows the requester as its content; the requester is made anew for every match.
// Its answer is the result word (text 0): "replace" (the word it starts with), "skip" or "all"; a
// click on one of those three buttons sets the word and ends the owner's wait with OK, a click on
// "Abbrechen" ends it as cancelled.
#ifndef VEXA_VIEWS_REPLACE_REQUESTER_H
#define VEXA_VIEWS_REPLACE_REQUESTER_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "gui/button.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

class T_ReplaceRequester : public T_View {
 public:
  /// The button keys: replace, skip, replace all; any other key cancels.
  static constexpr int32_t kKeyReplace = 1;
  static constexpr int32_t kKeySkip = 2;
  static constexpr int32_t kKeyAll = 3;
  static constexpr int32_t kKeyCancel = 0;

  static Owned<T_View> Create(T_Application* app);
  explicit T_ReplaceRequester(T_Application* app);
  ~T_ReplaceRequester() override;

  void Release() override;
  /// 0 the result word; every other index the empty text.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// The view whose wait the buttons end (the busy window that shows the requester).
  void SetOwner(T_View* view) override { owner_ = view; }

  /// What a click on the button of the key does. Reported as handled.
  bool OnButton(int32_t key);

  IDC_TextButton& replaceButton() { return replace_; }
  IDC_TextButton& skipButton() { return skip_; }
  IDC_TextButton& allButton() { return all_; }
  IDC_TextButton& cancelButton() { return cancel_; }

 private:
  static bool ButtonPressed(void* context, const IDC_Event* event);

  IDC_GroupGuiInterface group_;
  T_Application* app_;
  T_View* owner_ = nullptr;
  IDC_Font font_;
  IDC_GroupGuiInterface row_;
  IDC_TextButton replace_;
  IDC_TextButton skip_;
  IDC_TextButton all_;
  IDC_TextButton cancel_;
  const char* result_ = "replace";
};

#endif  // VEXA_VIEWS_REPLACE_REQUESTER_H

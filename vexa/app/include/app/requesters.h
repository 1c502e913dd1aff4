// requesters.h — the small dialogs of the application object's factories: three message-box
// requesters (error, yes/no, OK/cancel) and two input requesters.
//
// A message-box requester has no gadget: Open shows a task-modal message box owned by the
// application's owner window, captioned "Vexa - Meldung", with the text set as text 0, and records
// the answer; it may be opened again (the answer is overwritten). The input requesters are content
// views (a prompt, a caption and one input field) that a busy window shows. Every requester comes
// from the global pool and returns there on Release.
#ifndef VEXA_APP_REQUESTERS_H
#define VEXA_APP_REQUESTERS_H

#include <cstdint>

#include "app/view.h"
#include "app/view_group.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/edit.h"
#include "gui/gadget.h"
#include "gui/label.h"
#include "gui/layout.h"

class T_Application;

/// The error box: stop icon and an OK button.
class T_ErrorRequester : public T_View {
 public:
  static Owned<T_View> Create(T_Application* owner);
  explicit T_ErrorRequester(T_Application* owner) : owner_(owner) {}

  void Release() override;
  void Open() override;
  void Close() override {}
  /// Index 0 the message; other indexes are ignored.
  void SetText(const char* text, int32_t index) override;

 private:
  T_Application* owner_;
  PString text_;
};

/// The yes/no question: Yes and No, or Yes, No and Cancel with the cancel option. The answer is 1
/// for Yes, 0 for No and -1 for anything else (also before the first Open).
class T_YesNoRequester : public T_View {
 public:
  static Owned<T_View> Create(T_Application* owner);
  explicit T_YesNoRequester(T_Application* owner) : owner_(owner) {}

  void Release() override;
  void Open() override;
  void Close() override {}
  void SetText(const char* text, int32_t index) override;
  void ShowCancelButton(bool show) override { cancelOption_ = show; }
  /// Stored and read by nothing: the box has its No button in any case.
  void ShowOkButton(bool show) override { secondButton_ = show; }
  /// The answer was neither Yes nor No.
  bool Wait() override { return answer_ < 0; }
  /// The answer was Yes.
  bool WaitOk() override { return answer_ > 0; }

  int32_t answer() const { return answer_; }

 private:
  T_Application* owner_;
  PString text_;
  bool secondButton_ = true;
  bool cancelOption_ = false;
  int32_t answer_ = -1;
};

/// The confirmation: OK, or OK and Cancel with the cancel option (set from the start). Anything
/// but OK is a cancel; WaitOk is the base's negation of Wait.
class T_OkCancelRequester : public T_View {
 public:
  static Owned<T_View> Create(T_Application* owner);
  explicit T_OkCancelRequester(T_Application* owner) : owner_(owner) {}

  void Release() override;
  void Open() override;
  void Close() override {}
  void SetText(const char* text, int32_t index) override;
  void ShowCancelButton(bool show) override { cancelOption_ = show; }
  void ShowOkButton(bool show) override { secondButton_ = show; }
  bool Wait() override { return cancelled_; }

 private:
  T_Application* owner_;
  PString text_;
  bool secondButton_ = true;
  bool cancelOption_ = true;
  bool cancelled_ = true;  // nothing answered yet
};

/// The common part of the two input requesters: a column (spacing 6) of a centred prompt and a
/// row (spacing 6) of a caption and an input field 32 characters wide. When the column is shown
/// the input field gets the keyboard focus.
class T_InputRequesterBase : public T_View, protected T_ShowListener {
 public:
  /// Index 0 the input field, 1 the caption, 2 the prompt; other indexes are ignored.
  void SetText(const char* text, int32_t index) override;
  /// Index 0 the input field's current text; any other index the empty text.
  const char* GetText(int32_t index) override;
  IDC_GuiInterface* GetGadget() override { return &group_; }
  /// Gives the input field the keyboard focus.
  void FocusInput();

  IDC_Label& prompt() { return prompt_; }
  IDC_Label& caption() { return caption_; }
  IDC_Edit& input() { return input_; }

 protected:
  /// bold: the caption in a bold font of its own.
  T_InputRequesterBase(T_Application* owner, bool bold);
  ~T_InputRequesterBase() override;
  void BeforeShown(bool) override {}
  void AfterShown(bool shown) override;

  T_Application* owner_;

 private:
  T_ViewGroup group_;
  IDC_Font font_;
  IDC_Font boldFont_;
  IDC_Label prompt_;
  IDC_GroupGuiInterface row_;
  IDC_Label caption_;
  IDC_Edit input_;
};

/// The input requester that no command of the program asks for; it keeps a value text.
class T_InputRequesterA : public T_InputRequesterBase {
 public:
  static Owned<T_View> Create(T_Application* owner);
  explicit T_InputRequesterA(T_Application* owner) : T_InputRequesterBase(owner, false) {}

  void Release() override;
  /// Null or empty clears the value text, any other text replaces it.
  void SetValue(const char* text) override;
  const char* value() const { return value_.text(); }

 private:
  PString value_;
};

/// The number entry of the text-entry view: its caption in bold.
class T_InputRequesterB : public T_InputRequesterBase {
 public:
  static Owned<T_View> Create(T_Application* owner);
  explicit T_InputRequesterB(T_Application* owner) : T_InputRequesterBase(owner, true) {}

  void Release() override;
};

#endif  // VEXA_APP_REQUESTERS_H

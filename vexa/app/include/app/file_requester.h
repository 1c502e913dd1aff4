// file_requester.h — T_FileRequester, the question for one file to open or to save.
//
// It wraps the toolkit's file chooser (the system's open and save dialogs) behind the view
// interface: a caller sets its texts (0 the start path, 1 the title, 2 a filter pattern for the
// filter entries that follow, 3 a filter entry described by the text), opens it, asks Wait
// whether it was cancelled and reads the chosen path (in the system's own form) as text 0. A save
// requester asks before it replaces an existing file; the dialog is owned by the application's
// owner window.
#ifndef VEXA_APP_FILE_REQUESTER_H
#define VEXA_APP_FILE_REQUESTER_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "gui/chooser.h"

class T_Application;

class T_FileRequester : public T_View {
 public:
  /// The width the filter descriptions are padded to.
  static constexpr int32_t kFilterWidth = 8;

  static Owned<T_View> Create(T_Application* owner, bool save);
  T_FileRequester(T_Application* owner, bool save) : owner_(owner), save_(save) {}

  void Release() override;
  /// Runs the dialog; a chosen file clears the cancel.
  void Open() override;
  void Close() override {}
  void SetText(const char* text, int32_t index) override;
  /// Index 0 the chosen path; any other index the empty text.
  const char* GetText(int32_t index) override;
  /// True until a run of the dialog ended with a chosen file (also before the first Open).
  bool Wait() override { return cancelled_; }

  IDC_FileChooser& chooser() { return chooser_; }

 private:
  T_Application* owner_;
  IDC_FileChooser chooser_;
  PString pattern_;
  bool save_;
  bool cancelled_ = true;
};

#endif  // VEXA_APP_FILE_REQUESTER_H

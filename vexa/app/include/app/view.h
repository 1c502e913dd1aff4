// view.h — T_View, the base of every window, page view, panel and requester of the program.
//
// Callers hold views only through this interface, which supplies a harmless answer for every
// operation but Release, so a view overrides what it uses and a caller may call anything on any
// view. Views are made by factories (most of them operations of the application object) and
// travel as Owned<T_View>, whose end calls Release: a view is never deleted directly. A view that
// hosts another (busy window, view host, main window) owns it and releases it when it is replaced
// or when the host ends. The order of the virtual operations is part of the interface.
//
// Answers of views that wait: Wait is true exactly when the user cancelled (cancel button, Escape,
// closing the window, a requester's cancel answer), WaitOk exactly when the user gave the
// positive answer (OK, yes, a page's start button); an answer that is neither leaves both false.
#ifndef VEXA_APP_VIEW_H
#define VEXA_APP_VIEW_H

#include <cstdint>

#include "base/owned.h"
#include "gui/gui_fwd.h"
#include "win32/types.h"

class T_View {
 public:
  T_View() = default;
  virtual ~T_View();
  T_View(const T_View&) = delete;
  T_View& operator=(const T_View&) = delete;

  /// Ends the view: closes it and frees it. Every concrete view supplies it.
  virtual void Release() = 0;
  /// The window that owns the view's controls (the parent of message boxes); null here.
  virtual HWND GetHwnd();
  /// Makes the view ready for a wait and shows it; nothing here.
  virtual void Open();
  /// Hides the view's window; nothing here.
  virtual void Close();
  /// Hands the view a content view to host, with ownership; here the view is released at once.
  virtual void SetView(Owned<T_View> view);
  /// The hosted content view, not owned by the caller; null here.
  virtual T_View* GetView();
  /// Sets one of the view's texts (what an index means is the view's own); nothing here.
  virtual void SetText(const char* text, int32_t index);
  /// One of the view's texts, valid while the view lives; null here.
  virtual const char* GetText(int32_t index);
  /// The image of the page entry SetText names next (null: none); nothing here.
  virtual void SetTabImage(const IDC_ImageRef* image, int32_t index);
  /// Removes page entries (-1: all); nothing here.
  virtual void ClearTabs(int32_t index);
  /// A completion fraction 0..1 (negative: no bar); nothing here.
  virtual void SetProgress(double fraction);
  /// Whether the view offers a cancel answer; nothing here.
  virtual void ShowCancelButton(bool show);
  /// Whether the view offers an explicit OK answer; nothing here.
  virtual void ShowOkButton(bool show);
  /// Processes the user's input for the view; true when the user cancelled. False here.
  virtual bool Wait();
  /// As Wait, true for the positive answer. Here the negation of Wait.
  virtual bool WaitOk();
  /// The command id that ended the last wait; 0 here.
  virtual int32_t GetCommand();
  /// The gadget through which a host places the view in its layout; null here.
  virtual IDC_GuiInterface* GetGadget();
  /// The modal switch: true makes Open and Wait run a modal loop; nothing here.
  virtual void SetOption(bool modal);
  /// Whether the user asked to quit the program; here the result of Wait.
  virtual bool IsQuitRequested();
  /// Selects a page entry; nothing here.
  virtual void SetCurrentPage(int32_t page);
  /// The selected page entry; -1 here.
  virtual int32_t GetCurrentPage();
  /// A status text (a status line, or the caption of an extra button); nothing here.
  virtual void SetStatus(const char* text);
  /// The view over which this one is shown modally (not owned); nothing here.
  virtual void SetOwnerView(T_View* view);
  /// Enables or disables one command of the view; nothing here.
  virtual void EnableCommand(int32_t id, bool enabled);
  /// The view's title; here SetText with the text and index 0.
  virtual void SetTitle(const char* text);
  /// A host shows the view (restore remembered settings here); nothing here.
  virtual void OnShow();
  /// A host hides the view (store settings here); nothing here.
  virtual void OnHide();
  /// Ends a running wait with the positive answer; nothing here.
  virtual void EndWaitOk();
  /// Ends a running wait as cancelled; nothing here.
  virtual void EndWaitCancel();
  /// The view that hosts this one (not owned); nothing here.
  virtual void SetOwner(T_View* view);
  /// Brings the view's display up to date; nothing here.
  virtual void Refresh();
  /// A second hosted view, reserved: released at once here, and no view of the system takes one.
  virtual void SetAuxView(Owned<T_View> view);
  /// The second hosted view, reserved; null here.
  virtual T_View* GetAuxView();
  /// Offers a command to the view; true when handled. False here.
  virtual bool OnCommand(int32_t id);
  /// The view's value text (null or empty clears); nothing here.
  virtual void SetValue(const char* text);
  /// Shows or hides a side panel (from 1); true when the view has side panels. False here.
  virtual bool ShowPanel(int32_t panel, bool show);

  /// Formats with the base library's printf dialect and calls SetText with the result and index.
  void SetTextF(int32_t index, const char* format, ...);
};

#endif  // VEXA_APP_VIEW_H

// busy_window.cpp — the delayed busy window: showing, answers, the poll of long jobs.
#include "app/busy_window.h"

#include <initializer_list>
#include <utility>

#include "app/ui_resources.h"
#include "base/allocator.h"
#include "gui/window.h"
#include "win32/user.h"

namespace {

// These numbers are given to the buttons as their keys and come back in event->key, where
// ButtonClicked tells the buttons apart.
constexpr int32_t kOkKey = 1;
constexpr int32_t kCancelKey = 2;

}  // namespace

// Allocated from DefaultAllocator, so the object must end through Release, which gives it back to
// the same allocator.
Owned<T_View> T_BusyWindow::Create(T_Application* owner) {
  return Owned<T_View>(DefaultAllocator->New<T_BusyWindow>(owner));
}

// The controls are tied together by parent pointers: the frame holds the content host, the
// separator and the bottom row, and the bottom row holds the status text and the button group.
T_BusyWindow::T_BusyWindow(T_Application* owner)
    : frame_(kTimerMicroseconds),
      owner_(owner),
      host_(owner, &frame_, this),
      separator_(&frame_),
      bottomRow_(&frame_, false),
      status_(&bottomRow_, nullptr),
      buttons_(&bottomRow_, false),
      ok_(&buttons_, "Ok", IDC_Callback{&ButtonClicked, this}, IDC_KeyPair{kOkKey, nullptr}),
      cancel_(&buttons_, "Abbrechen", IDC_Callback{&ButtonClicked, this}, IDC_KeyPair{kCancelKey, nullptr}) {
  frame_.SetKind(1);
  frame_.SetIcon(*GetUiResources()->Small(kImageProgram), 0);
  frame_.closeCallback = IDC_Callback{&CloseAsked, this};
  frame_.layout().spacing = 2;
  frame_.layout().margins = IDC_Margins{4, 4, 4, 4};
  host_.layout().margins = IDC_Margins{8, 4, 8, 4};
  buttons_.layout().spacing = 6;
  normalFont_.Create();
  boldFont_.style = IDC_FONT_HEAVY;
  boldFont_.Create();
  bottomRow_.SetTextAttribute(&normalFont_);
  ok_.SetTextAttribute(&boldFont_);
  for (IDC_TextButton* button : {&ok_, &cancel_}) {
    button->extraWidth = 8;
    button->extraHeight = 4;
  }
}

T_BusyWindow::~T_BusyWindow() {
  // Close returns early for a window that is not shown, which is why the key binding is released
  // separately below.
  Close();
  ReleaseBinding();
}

void T_BusyWindow::Release() {
  Close();
  DefaultAllocator->Delete(this);
}

HWND T_BusyWindow::GetHwnd() { return frame_.GetHwnd(); }

IDC_GuiInterface* T_BusyWindow::GetGadget() { return &frame_; }

// Forgets any earlier answer, then either shows the window at once or, when delayed, only notes
// the start time and leaves the showing to Wait. For a modal window this call returns only after
// the loop in Show has ended.
void T_BusyWindow::Open() {
  cancelled_ = false;
  answered_ = false;
  if (shown_) return;
  startTicks_ = GetTickCount();
  showPending_ = true;
  if (!delayed_) Show();
}

void T_BusyWindow::Close() {
  // Cleared even when nothing is on screen, so a job that ends within the delay never makes the
  // window appear.
  showPending_ = false;
  if (!shown_) return;
  // The owner is enabled again before this frame disappears; Windows cannot activate a disabled
  // window and would bring another one to the front.
  if (modalServices_ != nullptr) modalServices_->SetModal(false);
  modalServices_ = nullptr;
  shown_ = false;
  ReleaseBinding();
  // Hidden first, so the content hears of it (a progress panel stops its timer).
  frame_.SetVisible(false);
  frame_.Close();
}

void T_BusyWindow::SetView(Owned<T_View> view) { host_.SetView(std::move(view)); }

T_View* T_BusyWindow::GetView() { return host_.View(); }

// Index 0 is the title and -1 the status text beside the buttons; other indexes are ignored.
void T_BusyWindow::SetText(const char* text, int32_t index) {
  if (index == 0) {
    frame_.SetTitle(text);
  } else if (index == -1) {
    status_.SetText(text);
  }
}

// Before the window is up only the wish is stored; Show applies it through ApplyButtons.
void T_BusyWindow::ShowCancelButton(bool show) {
  cancelWanted_ = show;
  if (shown_ && !showPending_) ApplyButtons();
}

void T_BusyWindow::ShowOkButton(bool show) {
  okWanted_ = show;
  if (shown_ && !showPending_) ApplyButtons();
}

// A long job calls this repeatedly. It handles waiting events once the window is shown, or shows
// it when the delay has passed without an answer. True means cancelled, the reverse of WaitOk.
bool T_BusyWindow::Wait() {
  if (shown_) {
    ProcessPending();
  } else if (!answered_ && showPending_ && GetTickCount() - startTicks_ > kShowDelayMs) {
    Show();
  }
  return cancelled_;
}

// Without an Ok button, true means the job may go on. With one, true comes only after Ok: both "no
// answer yet" and "cancelled" give false.
bool T_BusyWindow::WaitOk() {
  if (!okWanted_) return !Wait();
  if (!answered_) {
    Wait();
  } else if (shown_) {
    ProcessPending();
  }
  return answered_ && !cancelled_;
}

// Modal and delayed exclude each other, and Open and Show read them, so this belongs before Open.
void T_BusyWindow::SetOption(bool modal) {
  modal_ = modal;
  delayed_ = !modal;
}

// Changes the caption of the Ok button, not the status text; null brings back "Ok". A new layout
// is requested only once the button has a native window.
void T_BusyWindow::SetStatus(const char* text) {
  ok_.SetText(text != nullptr ? text : "Ok");
  if (ok_.GetHwnd() != nullptr) ok_.RequestLayout(false);
}

void T_BusyWindow::SetOwnerView(T_View* view) { ownerView_ = view; }

void T_BusyWindow::OnShow() {
  if (T_View* content = host_.View(); content != nullptr) content->OnShow();
}

void T_BusyWindow::OnHide() {
  if (T_View* content = host_.View(); content != nullptr) content->OnHide();
}

void T_BusyWindow::EndWaitOk() { Answer(false); }

void T_BusyWindow::EndWaitCancel() { Answer(true); }

// Shows a window that is still waiting for its delay at once.
void T_BusyWindow::Refresh() {
  if (showPending_) Show();
}

void T_BusyWindow::Show() {
  frame_.SetCenterOnOpen(true);
  // The owner is disabled only if that has not been done yet, since Close enables it just once.
  if (ownerView_ != nullptr && modalServices_ == nullptr) {
    if (IDC_GuiInterface* gadget = ownerView_->GetGadget(); gadget != nullptr) {
      // The owner is disabled before this window takes any input.
      modalServices_ = gadget->GetWindowServices();
      if (modalServices_ != nullptr) modalServices_->SetModal(true);
      frame_.SetOwner(gadget->GetNativeWindow());
    }
  }
  ApplyButtons();
  frame_.Open();
  if (IDC_WindowServices* services = frame_.GetWindowServices(); services != nullptr && binding_ == nullptr) {
    // Both objects come uncounted; the references taken here are handed over or released.
    IDC_KeyBinding* keys = IDC_AddRef(services->MakeCharBinding("\r\x1b"));
    IDC_CallbackHandler* handler = services->MakeCallbackHandler();
    if (handler != nullptr) {
      binding_ = IDC_AddRef(handler);
      if (keys != nullptr) handler->SetBinding(&keys);
      handler->SetCallback(&KeyTyped, this);
      services->AddToKeyChain(handler);
    }
    IDC_ReleaseRef(keys);
  }
  // Both flags are set before the modal loop, because callbacks running inside it may call Close
  // or ShowOkButton, which test them.
  shown_ = true;
  showPending_ = false;
  if (modal_) {
    // The loop watches keepRunning_, which Answer clears. The window stays on screen afterwards
    // until Close is called.
    keepRunning_ = true;
    IDC_LoopControl control{&keepRunning_, true};
    frame_.RunLoop(control);
  }
}

// With neither button wanted the whole bottom row goes, and the status text in it too.
void T_BusyWindow::ApplyButtons() {
  const bool anyButton = okWanted_ || cancelWanted_;
  frame_.ShowChild(&separator_, anyButton);
  frame_.ShowChild(&bottomRow_, anyButton);
  buttons_.ShowChild(&ok_, okWanted_);
  buttons_.ShowChild(&cancel_, cancelWanted_);
}

void T_BusyWindow::ProcessPending() {
  IDC_LoopControl control{nullptr, false};
  frame_.RunLoop(control);
}

// Buttons, keys and the frame's close request all end here. Only the answer is recorded, and a
// later one overwrites an earlier one.
void T_BusyWindow::Answer(bool cancelled) {
  answered_ = true;
  cancelled_ = cancelled;
  keepRunning_ = false;
}

// Needs the frame's window services to leave the key chain, so Close calls it before closing the
// frame.
void T_BusyWindow::ReleaseBinding() {
  if (binding_ == nullptr) return;
  if (IDC_WindowServices* services = frame_.GetWindowServices(); services != nullptr) {
    services->RemoveFromKeyChain(binding_);
  }
  IDC_ReleaseRef(binding_);
}

bool T_BusyWindow::ButtonClicked(void* context, const IDC_Event* event) {
  auto* window = static_cast<T_BusyWindow*>(context);
  if (event == nullptr) return false;
  if (event->key == kOkKey) {
    window->Answer(false);
    return true;
  }
  if (event->key == kCancelKey) {
    window->Answer(true);
    return true;
  }
  return false;
}

bool T_BusyWindow::CloseAsked(void* context, const IDC_Event*) {
  // Closing through the frame is the cancel answer; the window itself goes when the job closes it.
  static_cast<T_BusyWindow*>(context)->Answer(true);
  return false;
}

// Enter answers like Ok and Escape (0x1b) like Cancel, the two characters bound in Show. The
// window comes from the context given to SetCallback.
bool T_BusyWindow::KeyTyped(IDC_KeyEvent* event) {
  auto* window = static_cast<T_BusyWindow*>(event != nullptr ? event->GetContext() : nullptr);
  IDC_KeyState* state = event != nullptr ? event->GetState() : nullptr;
  if (window == nullptr || state == nullptr || !state->IsChar()) return false;
  switch (state->GetChar()) {
    case '\r':
      window->Answer(false);
      return true;
    case 0x1b:
      window->Answer(true);
      return true;
    default:
      return false;
  }
}

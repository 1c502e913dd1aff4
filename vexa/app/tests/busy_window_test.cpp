// busy_window_test.cpp — the delayed busy window on the test clock: when it appears, its answers,
// its buttons, and the owner that takes no input while it is up.
#include "app/busy_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/application.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/layout.h"
#include "support/app_fixture.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// A window of its own as the owner view: a button that counts clicks and an input field.
class OwnerView : public T_View {
 public:
  OwnerView() : button_(&frame_, "Knopf", IDC_Callback{&Clicked, this}), edit_(&frame_, "") {
    frame_.SetTitle("owner");
  }
  void Release() override { delete this; }
  IDC_GuiInterface* GetGadget() override { return &frame_; }
  HWND GetHwnd() override { return frame_.GetHwnd(); }

  IDC_LayoutWindow& frame() { return frame_; }
  IDC_TextButton& button() { return button_; }
  IDC_Edit& edit() { return edit_; }
  int clicks = 0;

 private:
  static bool Clicked(void* context, const IDC_Event*) {
    ++static_cast<OwnerView*>(context)->clicks;
    return true;
  }
  IDC_LayoutWindow frame_;
  IDC_TextButton button_;
  IDC_Edit edit_;
};

// Runs an action once whenever a loop would sleep (the modal loop of a busy window).
struct IdleAction {
  std::function<void()> action;
  static void Run(void* data) {
    auto* self = static_cast<IdleAction*>(data);
    if (!self->action) return;
    std::function<void()> once = std::move(self->action);
    self->action = nullptr;
    once();
  }
};

class BusyWindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
    Headless_SetClock(10000);
    window_ = app_->CreateBusyWindow();
    busy_ = static_cast<T_BusyWindow*>(window_.get());
  }
  void TearDown() override {
    Headless_SetIdleHook(nullptr, nullptr);
    window_.Reset();
    app_.Reset();
    AppTest::TearDown();
  }
  // Where a gadget's window lies on the screen, its middle.
  static POINT Middle(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static void Key(int vk) {
    Headless_Key(vk, TRUE);
    Headless_Key(vk, FALSE);
  }

  Owned<T_Application> app_;
  Owned<T_View> window_;
  T_BusyWindow* busy_ = nullptr;
};

TEST_F(BusyWindowTest, AppearsOnlyAfterItsDelay) {
  EXPECT_TRUE(window_->Wait());  // cancelled until the first Open
  window_->Open();
  EXPECT_FALSE(window_->Wait());
  EXPECT_TRUE(busy_->showPending());
  Headless_AdvanceClock(600);  // not more than the delay
  EXPECT_FALSE(window_->Wait());
  EXPECT_FALSE(busy_->shown());
  window_->Close();
  EXPECT_FALSE(busy_->showPending());
  EXPECT_EQ(window_->GetHwnd(), nullptr);  // never shown

  window_->Open();
  Headless_AdvanceClock(601);
  EXPECT_FALSE(window_->Wait());
  EXPECT_TRUE(busy_->shown());
  ASSERT_NE(window_->GetHwnd(), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_->GetHwnd()));
  window_->Close();
  EXPECT_FALSE(busy_->shown());
}

TEST_F(BusyWindowTest, RefreshShowsAPendingWindowAtOnce) {
  window_->Refresh();  // nothing pending yet
  EXPECT_FALSE(busy_->shown());
  window_->Open();
  window_->Refresh();
  EXPECT_TRUE(busy_->shown());
}

TEST_F(BusyWindowTest, ModalWindowIsShownAtOnceAndOpenReturnsWithTheAnswer) {
  IdleAction answer;
  answer.action = [this] {
    EXPECT_TRUE(busy_->shown());
    EXPECT_EQ(GetActiveWindow(), busy_->GetHwnd());
    Key(VK_RETURN);
  };
  Headless_SetIdleHook(&IdleAction::Run, &answer);
  window_->ShowOkButton(true);
  window_->SetOption(true);
  window_->Open();
  EXPECT_TRUE(busy_->answered());
  EXPECT_TRUE(window_->WaitOk());
  EXPECT_FALSE(window_->Wait());
}

TEST_F(BusyWindowTest, EscapeCancelsAndReturnGivesOk) {
  window_->ShowOkButton(true);
  window_->ShowCancelButton(true);
  window_->Open();
  window_->Refresh();
  EXPECT_FALSE(window_->WaitOk());  // nothing answered yet
  Key(VK_ESCAPE);
  EXPECT_TRUE(window_->Wait());
  EXPECT_FALSE(window_->WaitOk());

  window_->Open();  // the answer is cleared
  EXPECT_FALSE(window_->Wait());
  Key(VK_RETURN);
  EXPECT_TRUE(window_->WaitOk());
  EXPECT_FALSE(window_->Wait());

  // Without the "Ok" button WaitOk is the negation of Wait.
  window_->ShowOkButton(false);
  window_->Open();
  EXPECT_TRUE(window_->WaitOk());
  window_->EndWaitCancel();
  EXPECT_FALSE(window_->WaitOk());
  // Closing through the frame cancels.
  window_->Open();
  PostMessageA(window_->GetHwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window_->Wait());
}

TEST_F(BusyWindowTest, ButtonsAnswerAndAreShownAsWanted) {
  struct Row {
    bool ok;
    bool cancel;
  };
  const Row rows[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Row& r : rows) {
    window_->ShowOkButton(r.ok);
    window_->ShowCancelButton(r.cancel);
    window_->Open();
    window_->Refresh();
    const bool any = r.ok || r.cancel;
    // Without a button there is neither separator nor status line.
    EXPECT_EQ(busy_->separator().GetHwnd() != nullptr, any) << r.ok << r.cancel;
    EXPECT_EQ(busy_->statusLabel().GetHwnd() != nullptr, any) << r.ok << r.cancel;
    EXPECT_EQ(busy_->okButton().GetHwnd() != nullptr, r.ok) << r.ok << r.cancel;
    EXPECT_EQ(busy_->cancelButton().GetHwnd() != nullptr, r.cancel) << r.ok << r.cancel;
    window_->Close();
  }
  // A click on "Abbrechen" cancels, on "Ok" is the positive answer.
  window_->ShowOkButton(true);
  window_->ShowCancelButton(true);
  window_->Open();
  window_->Refresh();
  POINT p = Middle(busy_->cancelButton().GetHwnd());
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  EXPECT_TRUE(window_->Wait());
  window_->Open();
  p = Middle(busy_->okButton().GetHwnd());
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  EXPECT_TRUE(window_->WaitOk());
  // Texts: title, status line, the "Ok" caption.
  window_->SetTitle("Arbeit");
  window_->SetText("Status", -1);
  window_->SetText("ignored", 1);
  window_->SetStatus("Weiter");
  char title[32] = {};
  GetWindowTextA(window_->GetHwnd(), title, int(sizeof title));
  EXPECT_STREQ(title, "Arbeit");
  EXPECT_STREQ(busy_->statusLabel().holder.Text(), "Status");
  char caption[32] = {};
  GetWindowTextA(busy_->okButton().GetHwnd(), caption, int(sizeof caption));
  EXPECT_STREQ(caption, "Weiter");
}

TEST_F(BusyWindowTest, OwnerIsDisabledExactlyWhileShownAndTakesNoEarlierInput) {
  auto* owner = new OwnerView;
  Owned<T_View> ownerView(owner);
  ASSERT_TRUE(owner->frame().Open());
  HWND ownerHwnd = owner->GetHwnd();
  owner->edit().SetFocus(true);
  window_->SetOwnerView(owner);
  window_->Open();
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  // The user clicks and types on the owner while the job runs, before the window appears.
  const POINT p = Middle(owner->button().GetHwnd());
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Key('A');
  Headless_AdvanceClock(700);
  window_->Wait();  // the window appears, the owner is disabled, the pending input is dropped
  ASSERT_TRUE(busy_->shown());
  EXPECT_FALSE(IsWindowEnabled(ownerHwnd));
  window_->Wait();
  EXPECT_EQ(owner->clicks, 0);
  const char* typed = owner->edit().GetText();
  EXPECT_STREQ(typed != nullptr ? typed : "", "");
  EXPECT_EQ(GetWindow(window_->GetHwnd(), GW_OWNER), ownerHwnd);
  window_->Close();
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  // Enabled again, the owner takes clicks.
  Headless_MouseMove(p.x, p.y);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  IDC_LoopControl control{nullptr, false};
  owner->frame().RunLoop(control);
  EXPECT_EQ(owner->clicks, 1);
  // A window that was never shown does not touch the owner.
  window_->Open();
  window_->Close();
  EXPECT_TRUE(IsWindowEnabled(ownerHwnd));
  window_.Reset();  // before its owner goes
  owner->frame().Close();
}

TEST_F(BusyWindowTest, ContentViewIsHostedAndToldOfShowAndHide) {
  struct Content : T_View {
    explicit Content(std::string* log) : log(log), label(nullptr, "Inhalt") {}
    void Release() override {
      *log += "released;";
      delete this;
    }
    IDC_GuiInterface* GetGadget() override { return &label; }
    void OnShow() override { *log += "shown;"; }
    void OnHide() override { *log += "hidden;"; }
    std::string* log;
    IDC_Label label;
  };
  std::string log;
  auto* content = new Content(&log);
  window_->SetView(Owned<T_View>(content));
  EXPECT_EQ(window_->GetView(), content);
  window_->OnShow();
  window_->OnHide();
  window_->SetView(Owned<T_View>());
  EXPECT_EQ(log, "shown;hidden;released;");
  EXPECT_EQ(window_->GetView(), nullptr);
}

}  // namespace

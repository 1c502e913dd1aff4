// view_test.cpp — the defaults of the view base.
#include "app/view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A view that overrides only Release (and records its texts and its end).
class BareView : public T_View {
 public:
  explicit BareView(int* released = nullptr) : released_(released) {}
  void Release() override {
    if (released_ != nullptr) ++*released_;
    delete this;
  }

 private:
  int* released_;
};

// A view that records SetText, to see what the defaults pass on.
class TextView : public T_View {
 public:
  void Release() override { delete this; }
  void SetText(const char* text, int32_t index) override {
    texts.push_back(text != nullptr ? std::string(text) : std::string("(null)"));
    indexes.push_back(index);
    // The caller's buffer must be alive while SetText runs.
    if (text != nullptr) seen.push_back(std::string(text));
  }
  std::vector<std::string> texts;
  std::vector<std::string> seen;
  std::vector<int32_t> indexes;
};

TEST(ViewTest, EveryDefaultOfTheBase) {
  Owned<T_View> view(new BareView);
  EXPECT_FALSE(view->Wait());
  EXPECT_TRUE(view->WaitOk());
  EXPECT_FALSE(view->IsQuitRequested());
  EXPECT_EQ(view->GetCurrentPage(), -1);
  EXPECT_EQ(view->GetCommand(), 0);
  EXPECT_EQ(view->GetText(0), nullptr);
  EXPECT_EQ(view->GetView(), nullptr);
  EXPECT_EQ(view->GetGadget(), nullptr);
  EXPECT_EQ(view->GetHwnd(), nullptr);
  EXPECT_EQ(view->GetAuxView(), nullptr);
  EXPECT_FALSE(view->OnCommand(7));
  EXPECT_FALSE(view->ShowPanel(1, true));
  // The operations without an answer do nothing and may be called on any view.
  view->Open();
  view->Close();
  view->SetText("x", 3);
  view->SetTabImage(nullptr, 0);
  view->ClearTabs(-1);
  view->SetProgress(0.5);
  view->ShowCancelButton(true);
  view->ShowOkButton(true);
  view->SetOption(true);
  view->SetCurrentPage(2);
  view->SetStatus("s");
  view->SetOwnerView(nullptr);
  view->EnableCommand(4, false);
  view->OnShow();
  view->OnHide();
  view->EndWaitOk();
  view->EndWaitCancel();
  view->SetOwner(nullptr);
  view->Refresh();
  view->SetValue("v");
  EXPECT_FALSE(view->Wait());
}

TEST(ViewTest, ContentHandedToAViewThatHostsNothingIsReleasedAtOnce) {
  int released = 0;
  Owned<T_View> host(new BareView);
  host->SetView(Owned<T_View>(new BareView(&released)));
  EXPECT_EQ(released, 1);
  host->SetAuxView(Owned<T_View>(new BareView(&released)));
  EXPECT_EQ(released, 2);
  host->SetView(Owned<T_View>());  // nothing to release
  EXPECT_EQ(released, 2);
}

TEST(ViewTest, TitleAndFormattedTextsReachSetText) {
  auto* view = new TextView;
  Owned<T_View> owner(view);
  view->SetTitle("Titel");
  view->SetTextF(2, "%s hat %D Seiten", "Projekt", 12345);
  view->SetTextF(1, "%s", "");
  view->SetTextF(-1, "");
  ASSERT_EQ(view->texts.size(), 4u);
  EXPECT_EQ(view->texts[0], "Titel");
  EXPECT_EQ(view->indexes[0], 0);
  EXPECT_EQ(view->texts[1], "Projekt hat 12.345 Seiten");
  EXPECT_EQ(view->indexes[1], 2);
  EXPECT_EQ(view->texts[2], "");
  EXPECT_EQ(view->texts[3], "");
  EXPECT_EQ(view->indexes[3], -1);
}

}  // namespace

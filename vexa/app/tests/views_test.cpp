// views_test.cpp — the message view, the view host, the information section and the information
// panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/info_panel.h"
#include "app/message_view.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "app/view_host.h"
#include "gui/layout.h"
#include "support/app_fixture.h"
#include "win32/user.h"

namespace {

// A content view with a label as its gadget that records what its host does with it.
class ContentView : public T_View {
 public:
  // The label is made without a parent, so it is in no group until a host adds it. The log belongs
  // to the test and must outlive the view.
  ContentView(std::vector<std::string>* log, const char* name) : log_(log), name_(name), label_(nullptr, name) {}
  void Release() override {
    // The entry is written first, since name_ and log_ are gone with the object after the delete.
    log_->push_back(name_ + " released");
    delete this;
  }
  IDC_GuiInterface* GetGadget() override { return &label_; }
  void SetOwner(T_View* view) override {
    owner = view;
    // A host with no owner view still calls this with null, which is logged as "unowned"; so the
    // same entry stands for being shown by such a host and for being let go.
    log_->push_back(name_ + (view != nullptr ? " owned" : " unowned"));
  }
  T_View* owner = nullptr;
  IDC_Label& label() { return label_; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
  IDC_Label label_;
};

// Whether the group has the gadget as a child.
bool HasChild(IDC_GuiInterface* group, IDC_GuiInterface* child) {
  // NextChild takes the last position and gives the next one: null asks for the first child, and
  // null comes back after the last.
  for (IDC_ChildPosition p = group->NextChild(nullptr); p != nullptr; p = group->NextChild(p)) {
    if (group->ChildAt(p) == child) return true;
  }
  return false;
}
int Children(IDC_GuiInterface* group) {
  int n = 0;
  for (IDC_ChildPosition p = group->NextChild(nullptr); p != nullptr; p = group->NextChild(p)) ++n;
  return n;
}

class ViewsTest : public AppTest {
 protected:
  // The base fixture must be set up before the application is fetched, and TearDown goes the other
  // way round: the reference is dropped first, then the base cleans up.
  void SetUp() override {
    AppTest::SetUp();
    app_ = GetApplication();
    ASSERT_TRUE(app_);
  }
  void TearDown() override {
    app_.Reset();
    AppTest::TearDown();
  }
  Owned<T_Application> app_;
};

// Each row feeds a new message view its steps in order and then checks which labels have joined
// the group. A label joins with its first text that is not null, and the detail label serves both
// index 1 and index 2.
TEST_F(ViewsTest, MessageViewLabelsJoinWithTheirFirstText) {
  struct Step {
    int32_t index;
    const char* text;
  };
  struct Row {
    const char* what;
    std::vector<Step> steps;
    bool headline;
    bool detail;
    bool detailCentred;
    const char* detailText;
  };
  // The first text decides how the detail is aligned. With {1, "eins"}, {2, "zwei"} index 1 brings
  // the label in centred, and index 2 only replaces the text, so "zwei" stays centred; in the
  // opposite order "eins" is not centred.
  const Row rows[] = {
      {"headline only", {{0, "Titel"}}, true, false, false, ""},
      {"text 1, then text 2", {{1, "eins"}, {2, "zwei"}}, false, true, true, "zwei"},
      {"text 2, then text 1", {{2, "zwei"}, {1, "eins"}}, false, true, false, "eins"},
      {"null first", {{0, nullptr}, {1, nullptr}}, false, false, false, ""},
      {"null, then text", {{2, nullptr}, {2, "spaeter"}}, false, true, false, "spaeter"},
      {"texts 3 and -1 change nothing", {{3, "x"}, {-1, "y"}}, false, false, false, ""},
  };
  for (const Row& r : rows) {
    Owned<T_View> view = app_->CreateMessageView();
    auto* message = static_cast<T_MessageView*>(view.get());
    for (const Step& s : r.steps) view->SetText(s.text, s.index);
    EXPECT_EQ(message->headlineShown(), r.headline) << r.what;
    EXPECT_EQ(message->detailShown(), r.detail) << r.what;
    EXPECT_EQ(HasChild(view->GetGadget(), &message->headline()), r.headline) << r.what;
    EXPECT_EQ(HasChild(view->GetGadget(), &message->detail()), r.detail) << r.what;
    EXPECT_EQ((message->detail().flags & IDC_STATIC_CENTER) != 0, r.detailCentred) << r.what;
    // A label that never got a text may return null here, which is compared as an empty string.
    EXPECT_STREQ(message->detail().holder.Text() != nullptr ? message->detail().holder.Text() : "", r.detailText)
        << r.what;
  }
  // The headline is centred and bold; a headline set first stays above the detail.
  Owned<T_View> view = app_->CreateMessageView();
  auto* message = static_cast<T_MessageView*>(view.get());
  view->SetText("Kopf", 0);
  view->SetText("Text", 2);
  IDC_GuiInterface* group = view->GetGadget();
  // The first child is the upper one, so the headline has to be the group's first entry.
  EXPECT_EQ(group->ChildAt(group->NextChild(nullptr)), &message->headline());
  EXPECT_NE(message->headline().flags & IDC_STATIC_CENTER, 0u);
  EXPECT_EQ(message->headline().hints().prefWidthChars, 30);
  view->SetText("neu", 0);  // later texts only change the text
  EXPECT_EQ(Children(group), 2);
  EXPECT_STREQ(message->headline().holder.Text(), "neu");
}

// Follows the ownership of hosted views through the log: a host releases the view it replaces or
// drops, but gives up a taken one unreleased. The log is declared first because the views still
// write to it when the locals are destroyed at the end.
TEST_F(ViewsTest, ViewHostReplacesTakesAndDrops) {
  std::vector<std::string> log;
  IDC_GroupGuiInterface parent(true);
  // The host is made with new and deleted by the test itself further down, so that its end can be
  // watched while its parent still exists.
  T_ViewHost* host = new T_ViewHost(app_.get(), &parent, nullptr);
  EXPECT_TRUE(HasChild(&parent, host));
  auto* first = new ContentView(&log, "first");
  auto* second = new ContentView(&log, "second");
  host->SetView(Owned<T_View>(first));
  EXPECT_EQ(host->View(), first);
  EXPECT_TRUE(HasChild(host, &first->label()));
  EXPECT_EQ(log, (std::vector<std::string>{"first unowned"}));  // the host gives no owner view
  log.clear();
  // A second view: the first is released before the second is shown.
  host->SetView(Owned<T_View>(second));
  // The order matters: the old view loses its owner, then is released, and only then does the new
  // one get its owner, so two views are never hosted at once.
  EXPECT_EQ(log, (std::vector<std::string>{"first unowned", "first released", "second unowned"}));
  EXPECT_TRUE(HasChild(host, &second->label()));
  EXPECT_EQ(Children(host), 1);
  // Taken: the host is empty, the view lives on without an owner.
  log.clear();
  Owned<T_View> taken = host->TakeView();
  EXPECT_EQ(taken.get(), second);
  EXPECT_EQ(host->View(), nullptr);
  EXPECT_EQ(Children(host), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"second unowned"}));
  // Taking from an empty host gives an empty holder and no log entry.
  EXPECT_FALSE(host->TakeView());
  host->SetView(Owned<T_View>());  // nothing on an empty host
  // The one entry is still "second unowned" from the taking; setting nothing adds none.
  EXPECT_EQ(log.size(), 1u);
  // The host gives its views their owner view, and its end releases the hosted one.
  T_View* ownerView = taken.get();
  // This host has no parent group but an owner view. As it is declared after taken, it is
  // destroyed before it, so the owner view outlives the host that refers to it.
  T_ViewHost owned(app_.get(), nullptr, ownerView);
  auto* third = new ContentView(&log, "third");
  owned.SetView(Owned<T_View>(third));
  EXPECT_EQ(third->owner, ownerView);
  log.clear();
  // The host was emptied by TakeView, so its end must touch neither the taken view nor the one in
  // the other host.
  delete host;
  EXPECT_TRUE(log.empty());
  owned.DropView();
  // Dropping runs the same two steps as replacing: the owner is taken away first, then the view is
  // released.
  EXPECT_EQ(log, (std::vector<std::string>{"third unowned", "third released"}));
}

TEST_F(ViewsTest, InfoSectionGivesAFontToItsBodyOnly) {
  IDC_GroupGuiInterface parent(true);
  T_InfoSection section(app_.get(), &parent);
  EXPECT_TRUE(HasChild(&parent, &section));
  // The heading's font is noted before the change, to prove below that SetTextAttribute reaches
  // the body alone.
  const HFONT heading = section.heading().holder.attribute;
  EXPECT_NE(heading, nullptr);
  IDC_Font font;
  font.step = 2;
  ASSERT_TRUE(font.Create());
  EXPECT_TRUE(section.SetTextAttribute(&font));
  EXPECT_EQ(section.body().holder.attribute, font.font);
  EXPECT_EQ(section.heading().holder.attribute, heading);
  // With neither flag set the heading is aligned to the left.
  EXPECT_EQ(section.heading().flags & (IDC_STATIC_CENTER | IDC_STATIC_RIGHT), 0u);
  EXPECT_NE(section.body().hints().flags & IDC_HINT_MAX_WIDTH_UNBOUNDED, 0u);
}

TEST_F(ViewsTest, InfoPanelTextsAndAStableRefresh) {
  Owned<T_View> panel = app_->CreateInfoPanel();
  auto* info = static_cast<T_InfoPanel*>(panel.get());
  const std::string title = info->title().holder.Text();
  // rfind with position 0 looks only at the start of the string, so a result of 0 means "begins
  // with".
  EXPECT_EQ(title.rfind(VEXA_TEXT("Informationen über das Programm:\n"), 0), 0u);
  EXPECT_NE(title.find(" 1.0.2 "), std::string::npos);
  // Together with the line above: exactly one space follows the version number.
  EXPECT_EQ(title.find("1.0.2  "), std::string::npos);
  EXPECT_EQ(info->title().holder.image, GetUiResources()->Large(kImageProgram));
  EXPECT_EQ(std::string(info->versionLine().holder.Text()).rfind("Vexa 1.0  (", 0), 0u);
  EXPECT_STREQ(info->contact().heading().holder.Text(), "Adresse:");
  EXPECT_STREQ(info->notes().heading().holder.Text(), "Anmerkungen:");
  EXPECT_NE(std::string(info->contact().body().holder.Text()).find("example.org"), std::string::npos);

  // Shown in a window, Refresh with the same texts moves nothing.
  IDC_LayoutWindow window;
  window.AddChild(panel->GetGadget());
  ASSERT_TRUE(window.Open());
  IDC_Rect before;
  // The position exists only once the window is open and laid out, so it is read after Open. A
  // Refresh that changed a text or a size above would show as a different rectangle.
  ASSERT_TRUE(info->notes().body().GetRect(before));
  panel->Refresh();
  IDC_Rect after;
  ASSERT_TRUE(info->notes().body().GetRect(after));
  EXPECT_EQ(before, after);
  // The gadget is the panel's, not the window's, so it is taken out again while both still exist.
  window.RemoveChild(panel->GetGadget());
  window.Close();
}

}  // namespace

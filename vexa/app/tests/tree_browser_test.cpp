// tree_browser_test.cpp — the object-tree browser over a small tree.
#include "app/tree_browser.h"

#include <gtest/gtest.h>

#include <string>

#include "base/allocator.h"
#include "support/app_fixture.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// Builds a small tree of nodes below "browse" and drives a browser panel over it, mostly without a
// window. The tests select a node by path or tree item, then look at the kind field, the editor
// and the Set button that the panel shows for it. Changes are checked from both sides: what the
// panel writes is read back from the tree, and what is written to the tree is read from the
// editor. SetUp must have built the nodes before the panel is created, and TearDown deletes the
// panel before it removes them. The last test leaves the panel aside and runs the browser's own
// window loop.
class TreeBrowserTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // A small tree: values of every kind, a nested dir, a link and a bin of 300 bytes.
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "browse/inner/deep"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "browse/text", "Hallo"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, "browse/number", 42), 1);
    ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, "browse/ratio", 2.5), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "browse/inner/deep/leaf", "tief"), 1);
    unsigned char bytes[300];
    // The letters repeat every 26 bytes, so the first 16 bytes are "ABCDEFGHIJKLMNOP", the row the
    // dump test looks for.
    for (int i = 0; i < 300; ++i) bytes[i] = static_cast<unsigned char>('A' + i % 26);
    ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, "browse/blob", bytes, 300), 1);
    // The path is only needed to make the link, so it is freed here; the test still reads the
    // link's target from the node later.
    MorunaPath* target = Moruna_AllocPath_ps(nullptr, "/browse/text");
    ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, "browse/pointer", target, nullptr), 1);
    Moruna_Free_p(target);
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, "browse/vector", nullptr, 0), 1);
    panel_ = T_MorunaBrowserPanel::Create(Moruna_AllocIterator_tps(nullptr, nullptr, "browse"));
  }
  void TearDown() override {
    // The panel goes first, while the nodes it was created over still exist.
    DefaultAllocator->Delete(panel_);
    Moruna_Remove_tpsi(nullptr, nullptr, "browse", 1);
    AppTest::TearDown();
  }
  // A field without text reads as "", so the comparisons never build a string from null.
  std::string Kind() const { return panel_->kindField().GetText() != nullptr ? panel_->kindField().GetText() : ""; }

  T_MorunaBrowserPanel* panel_ = nullptr;
};

TEST_F(TreeBrowserTest, EachKindAndItsEditor) {
  struct Row {
    const char* path;
    const char* kind;
    bool editor;
    const char* value;  // the editor's text (null: not checked)
  };
  // Paths are relative to "browse", while the link shows its target as the absolute path it was
  // made with. The last two rows are the cases without an editor for want of a known type: a kind
  // the panel does not know is named in the field, and a missing node gives a message.
  const Row rows[] = {
      {"text", "string", true, "Hallo"},
      {"number", "int", true, "42"},
      {"ratio", "float", true, "2.5"},
      {"inner", "dir", false, nullptr},
      {"inner/deep/leaf", "string", true, "tief"},
      {"pointer", "link", true, "/browse/text"},
      {"vector", "unknown type: \"intvec\"", false, nullptr},
      {"no/such/node", "cannot obtain type from path", false, nullptr},
  };
  for (const Row& r : rows) {
    panel_->SelectNode(r.path);
    // Asked for directly because no window or tree selection is involved here; the button has to
    // be enabled exactly when the node has an editor.
    panel_->UpdateSetButton();
    EXPECT_EQ(Kind(), r.kind) << r.path;
    EXPECT_EQ(panel_->editor() != nullptr, r.editor) << r.path;
    EXPECT_EQ(panel_->setButton().IsEnabled(), r.editor) << r.path;
    // EXPECT does not stop the test, so a missing editor has to be skipped here for the remaining
    // rows to run.
    if (r.value != nullptr && panel_->editor() != nullptr) {
      EXPECT_STREQ(panel_->editor()->field().GetText(), r.value) << r.path;
    }
  }
  // The int editor has its buttons "1" and "0".
  panel_->SelectNode("number");
  ASSERT_NE(panel_->editor()->oneButton(), nullptr);
  EXPECT_NE(panel_->editor()->zeroButton(), nullptr);
  panel_->SelectNode("text");
  EXPECT_EQ(panel_->editor()->oneButton(), nullptr);
}

TEST_F(TreeBrowserTest, BinaryValuesShowTheirFirst128Bytes) {
  panel_->SelectNode("blob");
  EXPECT_EQ(Kind(), "bin");
  ASSERT_NE(panel_->editor(), nullptr);
  const std::string dump = panel_->editor()->field().GetText();
  // 8 lines of 16 bytes: hex digits and the printable characters.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 7);
  // 'A' is 0x41, so the first eight bytes "ABCDEFGH" appear as two groups of four bytes with a
  // blank between.
  EXPECT_NE(dump.find("41424344 45464748"), std::string::npos);
  EXPECT_NE(dump.find("ABCDEFGHIJKLMNOP"), std::string::npos);
  // These 32 characters could only appear if the text ran on past the 16 of one line.
  EXPECT_EQ(dump.find("UVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
}

TEST_F(TreeBrowserTest, SetStoresAndTheIntButtonsWrite) {
  panel_->SelectNode("text");
  panel_->editor()->field().SetText("Neu");
  EXPECT_TRUE(panel_->OnCommand(T_MorunaBrowserPanel::kSetKey));
  char value[16] = {};
  // Read from the tree rather than from the field, which would show "Neu" even if nothing had been
  // stored.
  ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "browse/text", value, int32_t(sizeof value)), 1);
  EXPECT_STREQ(value, "Neu");
  panel_->SelectNode("number");
  panel_->editor()->field().SetText("7");
  panel_->OnCommand(T_MorunaBrowserPanel::kSetKey);
  int32_t number = 0;
  ASSERT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, "browse/number", &number), 1);
  // The field holds the text "7"; Set has to turn it into a number for an int node.
  EXPECT_EQ(number, 7);
  // The buttons "1" and "0" write their number and show the node again.
  IDC_TextButton* one = panel_->editor()->oneButton();
  const IDC_Event click{1, one, 0};
  one->RaiseClick(&click);
  ASSERT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, "browse/number", &number), 1);
  EXPECT_EQ(number, 1);
  // The click shows the node again, so the editor, and below it the other button, are fetched
  // afresh from the panel instead of being kept from before the click.
  EXPECT_STREQ(panel_->editor()->field().GetText(), "1");
  IDC_TextButton* zero = panel_->editor()->zeroButton();
  const IDC_Event clickZero{0, zero, 0};
  zero->RaiseClick(&clickZero);
  ASSERT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, "browse/number", &number), 1);
  EXPECT_EQ(number, 0);
  // A link shows only: Set stores nothing.
  panel_->SelectNode("pointer");
  panel_->OnCommand(T_MorunaBrowserPanel::kSetKey);
  ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "browse/text", value, int32_t(sizeof value)), 1);
  // The link points to this node and its editor holds "/browse/text"; a Set that wrote through the
  // link would have replaced "Neu" with that path.
  EXPECT_STREQ(value, "Neu");
  // "Delete" does nothing.
  EXPECT_TRUE(panel_->OnCommand(T_MorunaBrowserPanel::kDeleteKey));
  // Both the node and its editor must outlast the command, although it reports TRUE as handled.
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "browse/pointer"), 1);
  EXPECT_NE(panel_->editor(), nullptr);
}

TEST_F(TreeBrowserTest, TreeItemsPathsAndPositions) {
  IDC_TreeView& tree = panel_->tree();
  // Seven nodes lie directly below "browse": inner, text, number, ratio, blob, pointer and vector.
  ASSERT_GT(tree.GetTopLevelCount(), 5);
  // Find the item "leaf" deep in the tree through the top level "inner".
  IDC_TreeItemHandle inner = nullptr;
  // Compares paths instead of taking a fixed index, so the test does not depend on the order of
  // the top level.
  for (IDC_TreeItemHandle item = tree.GetChildItem(nullptr, 0); item != nullptr; item = tree.GetNextItem(item)) {
    if (panel_->PathOf(item) == "inner") inner = item;
  }
  ASSERT_NE(inner, nullptr);
  // "inner" and "deep" have one child each, so index 0 is enough from here on.
  IDC_TreeItemHandle deep = tree.GetChildItem(inner, 0);
  ASSERT_NE(deep, nullptr);
  IDC_TreeItemHandle leaf = tree.GetChildItem(deep, 0);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(panel_->PathOf(leaf), "inner/deep/leaf");
  EXPECT_EQ(panel_->PathOf(nullptr), "");
  // Selecting it (as the user does) shows path and position, kind and editor.
  IDC_LayoutWindow window;
  window.AddChild(panel_);
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(tree.SelectKey(*tree.GetItemData(leaf), true));
  // The selection is announced explicitly, and the panel's fields are checked only after that.
  tree.NotifySelection();
  // The number in brackets is the position: "leaf" is the first and only child of "deep", hence 0.
  EXPECT_STREQ(panel_->pathField().GetText(), "inner/deep/leaf [0]");
  EXPECT_EQ(Kind(), "string");
  EXPECT_TRUE(panel_->setButton().IsEnabled());
  // "Update" fills the tree again and drops the editor.
  panel_->OnCommand(T_MorunaBrowserPanel::kUpdateKey);
  // The refill also makes the item handles taken above stale, so only the top level count is asked
  // for afterwards.
  EXPECT_EQ(panel_->editor(), nullptr);
  EXPECT_FALSE(panel_->setButton().IsEnabled());
  EXPECT_GT(tree.GetTopLevelCount(), 5);
  // The panel belongs to the fixture, which deletes it in TearDown, so it is taken out before the
  // local window goes away.
  window.RemoveChild(panel_);
  window.Close();
}

TEST_F(TreeBrowserTest, ReloadShowsTheNodesNewValue) {
  panel_->SelectNode("text");
  ASSERT_NE(panel_->handler(), nullptr);
  ASSERT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, "browse/text", "Anders", -1), 1);
  // The value was changed behind the panel's back; Reload brings it into the existing editor
  // without selecting the node again.
  panel_->handler()->Reload(panel_->node(), panel_->editor());
  EXPECT_STREQ(panel_->editor()->field().GetText(), "Anders");
}

TEST_F(TreeBrowserTest, TheWindowRunsUntilItIsClosed) {
  struct Closer {
    static void Close(void*) {
      HWND window = GetActiveWindow();
      char title[16] = {};
      if (window != nullptr) GetWindowTextA(window, title, int(sizeof title));
      // Until the browser's window is the active one, the hook returns and stays set, so a later
      // idle turn tries again.
      if (std::string(title) != "Moruna") return;
      // Taken off before posting, so that further idle turns do not post a second WM_CLOSE.
      Headless_SetIdleHook(nullptr, nullptr);
      PostMessageA(window, WM_CLOSE, 0, 0);
    }
  };
  // Has to be set before Run, which returns only once the window is closed.
  Headless_SetIdleHook(&Closer::Close, nullptr);
  T_MorunaBrowser::Run();
  // Clears the hook even if Run came back without the window having been met, so it cannot act in
  // a later test.
  Headless_SetIdleHook(nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

}  // namespace

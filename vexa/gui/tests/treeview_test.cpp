// treeview_test.cpp — the tree view gadget over the headless "SysTreeView32" control.
//
// The item tree is checked on its own first (navigation, positions, insertion, removal, the
// selection model and its observers), then the tree view is placed in a toolkit window and
// driven as the program drives it and as the user does (clicks, keys, right clicks through the
// headless input). Each test checks the model, the native control's items and selection, and
// the events raised: program changes never raise select events, the user's changes do.
#include "gui/treeview.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/layout.h"
#include "gui/menu.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/treeview.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

struct Journal {
  std::vector<std::string> entries;
  std::vector<IDC_Event> selects;
  std::vector<IDC_Event> contexts;
  bool contextAnswer = false;
  // Run inside the context callback (before it answers), when set.
  IDC_TreeView* reselectOn = nullptr;
  int32_t reselectIndex = -1;
};

bool OnSelect(void* context, const IDC_Event* event) {
  auto* journal = static_cast<Journal*>(context);
  journal->selects.push_back(*event);
  journal->entries.push_back("select " + std::to_string(event->key));
  return true;
}

bool OnContext(void* context, const IDC_Event* event) {
  auto* journal = static_cast<Journal*>(context);
  journal->contexts.push_back(*event);
  journal->entries.push_back("context");
  if (journal->reselectOn != nullptr) journal->reselectOn->SelectTopLevel(journal->reselectIndex);
  return journal->contextAnswer;
}

bool OnMenuCommand(void* context, const IDC_Event* event) {
  static_cast<Journal*>(context)->entries.push_back("command " + std::to_string(event->key));
  return true;
}

// Records what an item's observer is told, with the item's stored mark at that moment.
class MarkObserver : public IDC_StateObserver {
 public:
  bool StateChanging(bool* state) override {
    told.push_back(*state);
    if (item != nullptr) storedWhenTold.push_back(IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(item)).selected);
    return true;
  }
  std::vector<bool> told;
  std::vector<bool> storedWhenTold;
  IDC_TreeItemHandle item = nullptr;
};

IDC_KeyPair Key(int32_t key) { return IDC_KeyPair{key, nullptr}; }

IDC_ItemPosition At(IDC_TreeItemHandle item) { return IDC_ItemPosition{-1, -1, item}; }

std::string TextOf(IDC_TreeItemHandle item) {
  const char* text = IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(item)).text.text();
  return text != nullptr ? text : "<null>";
}

bool Marked(IDC_TreeItemHandle item) {
  return IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(item)).selected;
}

HTREEITEM NativeOf(IDC_TreeItemHandle item) {
  return IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(item)).native;
}

// The tree as text: "text(children...)" in order, from the model.
std::string ModelShape(IDC_TreeView& tree, IDC_TreeItemHandle parent = nullptr) {
  std::string out;
  for (IDC_TreeItemHandle item = tree.GetChildItem(parent, 0); item != nullptr; item = tree.GetNextItem(item)) {
    if (!out.empty()) out += " ";
    out += TextOf(item);
    if (tree.GetChildCount(item) > 0) out += "(" + ModelShape(tree, item) + ")";
  }
  return out;
}

std::string NativeText(HWND hwnd, HTREEITEM item) {
  char buffer[128] = {};
  TVITEMA tv{};
  tv.mask = TVIF_TEXT | TVIF_HANDLE;
  tv.hItem = item;
  tv.pszText = buffer;
  tv.cchTextMax = sizeof(buffer);
  if (SendMessageA(hwnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv)) == FALSE) return "<err>";
  return buffer;
}

LPARAM NativeParam(HWND hwnd, HTREEITEM item) {
  TVITEMA tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  SendMessageA(hwnd, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  return tv.lParam;
}

HTREEITEM NextNative(HWND hwnd, UINT relation, HTREEITEM item) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(hwnd, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The same text shape, read from the native control.
std::string NativeShape(HWND hwnd, HTREEITEM parent = nullptr) {
  std::string out;
  for (HTREEITEM item = NextNative(hwnd, TVGN_CHILD, parent); item != nullptr; item = NextNative(hwnd, TVGN_NEXT, item)) {
    if (!out.empty()) out += " ";
    out += NativeText(hwnd, item);
    if (NextNative(hwnd, TVGN_CHILD, item) != nullptr) out += "(" + NativeShape(hwnd, item) + ")";
  }
  return out;
}

HTREEITEM NativeCaret(HWND hwnd) { return NextNative(hwnd, TVGN_CARET, nullptr); }

// A model built before any window: Animals(Cats(Tabby) Dogs) Plants(Trees), keys 1..6 in
// pre-order.
struct Sample {
  IDC_TreeItemHandle animals, cats, tabby, dogs, plants, trees;
  void Build(IDC_TreeView& tree) {
    animals = tree.InsertItem("Animals", Key(1));
    cats = tree.AddItem(animals, "Cats", Key(2));
    tabby = tree.AddItem(cats, "Tabby", Key(3));
    dogs = tree.AddItem(animals, "Dogs", Key(4));
    plants = tree.InsertItem("Plants", Key(5));
    trees = tree.AddItem(plants, "Trees", Key(6));
  }
};

class TreeViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override {
    Headless_ClearMenuScript();
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }

  // Gives the tree room for its rows and opens the window with it.
  static void Open(IDC_LayoutWindow& window, IDC_TreeView& tree) {
    tree.hints().prefWidthChars = 30;
    tree.hints().prefHeightLines = 12;
    ASSERT_TRUE(window.Open());
    ASSERT_NE(tree.GetHwnd(), nullptr);
    UpdateWindow(window.GetHwnd());
    Pump(window);
  }


  // The screen point in the middle of the item's label.
  static POINT LabelPoint(IDC_TreeView& tree, IDC_TreeItemHandle item) {
    // TVM_GETITEMRECT takes the item in the rectangle's first bytes.
    RECT r{0, 0, 0, 0};
    const HTREEITEM native = NativeOf(item);
    static_assert(sizeof native <= sizeof r);
    std::memcpy(&r, &native, sizeof native);
    EXPECT_NE(SendMessageA(tree.GetHwnd(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)), FALSE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree.GetHwnd(), &p);
    return p;
  }

  static void Click(IDC_Win32WindowGuiInterface& window, POINT p, int button = HEADLESS_LEFT) {
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(button, TRUE);
    Headless_MouseButton(button, FALSE);
    Pump(window);
    // Far apart in time, so that no two clicks make a double click.
    Headless_AdvanceClock(2000);
  }
};

// ---------------------------------------------------------------------------------------------
// The item tree without a window
// ---------------------------------------------------------------------------------------------

TEST_F(TreeViewTest, NavigationFollowsTheItemTree) {
  IDC_TreeView tree;
  Sample s;
  s.Build(tree);
  EXPECT_EQ(ModelShape(tree), "Animals(Cats(Tabby) Dogs) Plants(Trees)");
  EXPECT_EQ(tree.GetTopLevelCount(), 2);
  EXPECT_FALSE(tree.IsEmpty());

  struct Row {
    const char* what;
    IDC_TreeItemHandle got;
    IDC_TreeItemHandle expected;
  };
  const Row rows[] = {
      {"first top-level", tree.GetChildItem(nullptr, 0), s.animals},
      {"second top-level", tree.GetChildItem(nullptr, 1), s.plants},
      {"past the top level", tree.GetChildItem(nullptr, 2), nullptr},
      {"negative index", tree.GetChildItem(s.animals, -1), nullptr},
      {"second child", tree.GetChildItem(s.animals, 1), s.dogs},
      {"child of a leaf", tree.GetChildItem(s.tabby, 0), nullptr},
      {"next sibling", tree.GetNextItem(s.cats), s.dogs},
      {"last sibling", tree.GetNextItem(s.dogs), nullptr},
      {"next of no item", tree.GetNextItem(nullptr), nullptr},
      {"parent", tree.GetParentItem(s.tabby), s.cats},
      {"parent of top-level", tree.GetParentItem(s.plants), nullptr},
      {"nothing selected", tree.GetSelectedItem(), nullptr},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected) << row.what;

  EXPECT_EQ(tree.GetChildCount(nullptr), 2);
  EXPECT_EQ(tree.GetChildCount(s.animals), 2);
  EXPECT_EQ(tree.GetChildCount(s.tabby), 0);
  EXPECT_EQ(tree.GetItemData(s.dogs)->key, 4);
  EXPECT_EQ(*tree.GetItemData(nullptr), (IDC_KeyPair{-1, nullptr}));
}

TEST_F(TreeViewTest, PositionsResolveByItemThenKeyElseTheRoot) {
  IDC_TreeView tree;
  Sample s;
  s.Build(tree);
  // A second item with key 4, later in pre-order: key lookups find the first.
  IDC_TreeItemHandle twin = tree.AddItem(s.plants, "Twin", Key(4));
  struct Row {
    IDC_ItemPosition position;
    int32_t index;
    int32_t key;
  };
  const Row rows[] = {
      {At(s.dogs), 1, 4},
      {At(s.plants), 1, 5},
      {At(s.tabby), 0, 3},
      {At(twin), 1, 4},
      {IDC_ItemPosition{-1, 4, nullptr}, 1, 4},    // the first 4 in pre-order: Dogs
      {IDC_ItemPosition{0, 6, nullptr}, 0, 6},     // the key wins over the index
      {IDC_ItemPosition{1, -1, nullptr}, -1, -1},  // an index alone names no item
      {IDC_ItemPosition{-1, 99, nullptr}, -1, -1}, // no item has the key
      {IDC_ItemPosition{0, 99, twin}, 1, 4},       // the item pointer wins over everything
  };
  for (const Row& row : rows) {
    IDC_ItemPosition got = tree.GetItemPosition(row.position);
    EXPECT_EQ(got.index, row.index) << "key " << row.position.key;
    EXPECT_EQ(got.key, row.key) << "key " << row.position.key;
    EXPECT_EQ(got.node, nullptr);
  }
  EXPECT_EQ(tree.ChildAt(IDC_ItemPosition{-1, 4, nullptr}, 0).node, nullptr);  // Dogs has no child
  EXPECT_EQ(tree.ChildCount(IDC_ItemPosition{-1, 99, nullptr}), 2);            // no item: the root
  EXPECT_EQ(tree.ItemKey(IDC_ItemPosition{-1, 6, nullptr}), tree.GetItemData(s.trees));
  EXPECT_EQ(tree.ParentOf(IDC_ItemPosition{-1, 3, nullptr}).node, s.cats);
  IDC_ItemPosition root = tree.RootItem();
  EXPECT_EQ(root.index, -1);
  EXPECT_EQ(root.key, -1);
  EXPECT_EQ(root.node, nullptr);
}

TEST_F(TreeViewTest, InsertPlacesBeforeASiblingElseAtTheEnd) {
  IDC_TreeView tree;
  Sample s;
  s.Build(tree);
  IDC_ItemRecord record;
  record.text = "Birds";
  record.key = 7;
  IDC_ItemPosition birds = tree.InsertItem(At(s.animals), At(s.dogs), record);
  EXPECT_EQ(birds.index, -1);
  EXPECT_EQ(birds.key, -1);
  ASSERT_NE(birds.node, nullptr);
  record.text = "Fish";
  record.key = 8;
  tree.InsertItem(At(s.animals), IDC_ItemPosition{-1, 2, nullptr}, record);  // before Cats, by key
  record.text = "Moss";
  record.key = 9;
  tree.InsertItem(At(s.plants), At(s.cats), record);  // Cats is no child of Plants: at the end
  record.text = "Fungi";
  record.key = 10;
  tree.InsertItem(IDC_ItemPosition{-1, 99, nullptr}, At(s.plants), record);  // no parent: top level
  EXPECT_EQ(ModelShape(tree), "Animals(Fish Cats(Tabby) Birds Dogs) Fungi Plants(Trees Moss)");
  EXPECT_EQ(tree.GetItemPosition(birds).index, 2);
  EXPECT_EQ(tree.GetParentItem(birds.node), s.animals);
}

TEST_F(TreeViewTest, InsertKeepsTheRecordsValues) {
  IDC_TreeView tree;
  IDC_Menu menu;
  MarkObserver observer;
  IDC_ImageRef image{nullptr, 3};
  HFONT font = reinterpret_cast<HFONT>(static_cast<intptr_t>(0x1234));
  IDC_ItemRecord record;
  record.text = "Full";
  record.image = &image;
  record.font = &font;
  record.menu = &menu;
  record.key = 42;
  record.observer = &observer;
  IDC_TreeItemHandle full = tree.InsertItem(tree.RootItem(), IDC_ItemPosition{}, record).node;
  IDC_TreeItemHandle bare = tree.InsertItem(tree.RootItem(), IDC_ItemPosition{}, IDC_ItemRecord{}).node;
  const IDC_TreeItem& f = IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(full));
  EXPECT_STREQ(f.text.text(), "Full");
  EXPECT_EQ(f.image, &image);
  EXPECT_EQ(f.font, font);
  EXPECT_EQ(f.menu, &menu);
  EXPECT_EQ(f.key, (IDC_KeyPair{42, &observer}));
  EXPECT_FALSE(f.selected);
  // The text lives in the tree view's own pool.
  EXPECT_EQ(f.text.allocator(), &tree.treeData()->allocator);
  const IDC_TreeItem& b = IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(bare));
  EXPECT_EQ(b.text.text(), nullptr);
  EXPECT_EQ(b.key, (IDC_KeyPair{-1, nullptr}));
  EXPECT_EQ(b.menu, nullptr);
  EXPECT_EQ(b.font, nullptr);
}

TEST_F(TreeViewTest, SelectionModelTellsObserversBeforeTheMarkChanges) {
  IDC_TreeView tree;
  MarkObserver first;
  MarkObserver second;
  first.item = tree.InsertItem("One", IDC_KeyPair{1, &first});
  second.item = tree.InsertItem("Two", IDC_KeyPair{2, &second});

  EXPECT_TRUE(tree.SelectKey(IDC_KeyPair{1, nullptr}, true));
  EXPECT_EQ(tree.GetSelectedItem(), first.item);
  EXPECT_TRUE(Marked(first.item));
  EXPECT_EQ(first.told, (std::vector<bool>{true}));
  EXPECT_EQ(first.storedWhenTold, (std::vector<bool>{false}));

  EXPECT_TRUE(tree.SelectKey(IDC_KeyPair{2, nullptr}, true));
  EXPECT_EQ(first.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(first.storedWhenTold, (std::vector<bool>{false, true}));
  EXPECT_EQ(second.told, (std::vector<bool>{true}));
  EXPECT_FALSE(Marked(first.item));
  EXPECT_TRUE(Marked(second.item));

  const IDC_Selection* selection = tree.GetSelection();
  EXPECT_EQ(selection->key, 2);
  EXPECT_EQ(selection->observer, &second);
  EXPECT_TRUE(selection->state);

  // An unknown key changes nothing; a false state and the "all" record only apply the selection.
  EXPECT_FALSE(tree.SelectKey(IDC_KeyPair{99, nullptr}, true));
  EXPECT_TRUE(tree.SelectKey(IDC_KeyPair{1, nullptr}, false));
  EXPECT_TRUE(tree.SelectAll(false));
  EXPECT_EQ(tree.GetSelectedItem(), second.item);
  EXPECT_EQ(first.told.size(), 2u);
  EXPECT_EQ(second.told.size(), 1u);

  tree.SelectTopLevel(-1);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(second.told, (std::vector<bool>{true, false}));
  selection = tree.GetSelection();
  EXPECT_EQ(selection->key, -1);
  EXPECT_EQ(selection->observer, nullptr);
  EXPECT_FALSE(selection->state);
}

TEST_F(TreeViewTest, KeepOneSelectsTheFirstTopLevelItem) {
  IDC_TreeView tree;
  tree.flags = IDC_TREE_KEEP_ONE;
  Sample s;
  s.Build(tree);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);  // nothing applied the selection yet
  EXPECT_TRUE(tree.SelectAll(true));
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);
  tree.SelectTopLevel(1);
  EXPECT_EQ(tree.GetSelectedItem(), s.plants);
  tree.SelectTopLevel(-1);
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);
  EXPECT_TRUE(Marked(s.animals));
  EXPECT_FALSE(Marked(s.plants));
}

TEST_F(TreeViewTest, RemovingTakesChildrenAndTheSelectionWithIt) {
  IDC_TreeView tree;
  Sample s;
  s.Build(tree);
  MarkObserver observer;
  IDC_ItemRecord record;
  record.text = "Kitten";
  record.key = 30;
  record.observer = &observer;
  observer.item = tree.InsertItem(At(s.tabby), IDC_ItemPosition{}, record).node;
  ASSERT_TRUE(tree.SelectKey(IDC_KeyPair{30, nullptr}, true));

  // Removing a parent of the current item leaves no current item; its observer hears of it.
  EXPECT_TRUE(tree.RemoveItems(At(s.cats), 1));
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(ModelShape(tree), "Animals(Dogs) Plants(Trees)");

  // A count past the end of the siblings stops there; no item: nothing to remove.
  EXPECT_TRUE(tree.RemoveItems(IDC_ItemPosition{-1, 1, nullptr}, 5));
  EXPECT_EQ(ModelShape(tree), "");
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_FALSE(tree.RemoveItems(IDC_ItemPosition{-1, 1, nullptr}, 1));
  EXPECT_FALSE(tree.RemoveItems(tree.RootItem(), 1));
}

TEST_F(TreeViewTest, WalkingParentsFromTheSelectionBuildsThePath) {
  IDC_TreeView tree;
  Sample s;
  s.Build(tree);
  ASSERT_TRUE(tree.SelectKey(Key(3), true));
  std::vector<int32_t> path;
  for (IDC_TreeItemHandle item = tree.GetSelectedItem(); item != nullptr; item = tree.GetParentItem(item)) {
    path.insert(path.begin(), tree.GetItemData(item)->key);
  }
  EXPECT_EQ(path, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(TreeViewTest, SizesFollowTheEmptyTextAndTheHints) {
  IDC_TreeView tree;
  IDC_Size min;
  IDC_Size preferred;
  ASSERT_TRUE(tree.GetMinSize(min));
  ASSERT_TRUE(tree.GetPreferredSize(preferred));
  // Fixed metrics: characters 7 wide, lines 13 high; without a window nothing is measured, so
  // only the hints count: 6 characters of preferred width, no height.
  const int32_t frameWidth = 2 + GetSystemMetrics(SM_CXHSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME);
  const int32_t frameHeight = 2 * GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(min, (IDC_Size{frameWidth, frameHeight}));
  EXPECT_EQ(preferred, (IDC_Size{frameWidth, frameHeight}));

  IDC_LayoutWindow window;
  IDC_TreeView placed(&window);
  ASSERT_TRUE(window.Open());
  placed.hints() = IDC_SizeHints{};
  placed.hints().prefWidthChars = 6;
  ASSERT_TRUE(placed.GetMinSize(min));
  ASSERT_TRUE(placed.GetPreferredSize(preferred));
  // The empty text is one line; the preferred height counts the measure word's three lines.
  EXPECT_EQ(min, (IDC_Size{frameWidth, 13 + frameHeight}));
  EXPECT_EQ(preferred, (IDC_Size{6 * 7 + frameWidth, 3 * 13 + frameHeight}));
  placed.measureWord = 5;
  ASSERT_TRUE(placed.GetPreferredSize(preferred));
  EXPECT_EQ(preferred.height, 5 * 13 + frameHeight);
}

// ---------------------------------------------------------------------------------------------
// The native window
// ---------------------------------------------------------------------------------------------

TEST_F(TreeViewTest, ItemsMadeBeforeTheWindowAppearInItInOrderAndNested) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  Sample s;
  s.Build(tree);
  ASSERT_TRUE(tree.SelectKey(Key(4), true));
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();

  EXPECT_EQ(NativeShape(hwnd), "Animals(Cats(Tabby) Dogs) Plants(Trees)");
  EXPECT_EQ(SendMessageA(hwnd, TVM_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(GetDlgCtrlID(hwnd), 999);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(static_cast<IDC_Win32GuiInterface*>(&tree)));
  const DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  const DWORD wanted = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_CHILD;
  EXPECT_EQ(style & wanted, wanted);
  EXPECT_NE(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)) & WS_EX_CLIENTEDGE, 0u);
  // Each native item leads back to its item through the parameter.
  for (IDC_TreeItemHandle item : {s.animals, s.tabby, s.trees}) {
    EXPECT_EQ(NativeParam(hwnd, NativeOf(item)),
              reinterpret_cast<LPARAM>(&IDC_TreeItems::Value(static_cast<IDC_TreeItems::Position>(item)).selected));
  }
  // The current item is selected in the window, without a select event.
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.dogs));
  EXPECT_TRUE(journal.selects.empty());
  EXPECT_EQ(tree.suppressed(), 0);
}

TEST_F(TreeViewTest, ItemsAddedAndRemovedLaterFollowInTheWindow) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  Sample s;
  s.Build(tree);
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();

  IDC_TreeItemHandle birds = tree.AddItem(s.animals, "Birds", Key(7));
  tree.AddItem(birds, "Robin", Key(8));
  EXPECT_EQ(NativeShape(hwnd), "Animals(Cats(Tabby) Dogs Birds(Robin)) Plants(Trees)");
  // Inserted before a sibling: the model has it there, the window at the end of the parent.
  IDC_ItemRecord record;
  record.text = "Ants";
  record.key = 9;
  tree.InsertItem(At(s.animals), At(s.cats), record);
  EXPECT_EQ(ModelShape(tree), "Animals(Ants Cats(Tabby) Dogs Birds(Robin)) Plants(Trees)");
  EXPECT_EQ(NativeShape(hwnd), "Animals(Cats(Tabby) Dogs Birds(Robin) Ants) Plants(Trees)");

  ASSERT_TRUE(tree.RemoveItems(At(s.dogs), 2));  // Dogs and Birds with Robin
  EXPECT_EQ(ModelShape(tree), "Animals(Ants Cats(Tabby)) Plants(Trees)");
  EXPECT_EQ(NativeShape(hwnd), "Animals(Cats(Tabby) Ants) Plants(Trees)");
  // Re-creating the window shows the model's order.
  ASSERT_TRUE(tree.Unrealize());
  ASSERT_TRUE(tree.Realize());
  EXPECT_EQ(NativeShape(tree.GetHwnd()), "Animals(Ants Cats(Tabby)) Plants(Trees)");
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(TreeViewTest, ProgramSelectionsReachTheWindowWithoutEvents) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  Sample s;
  s.Build(tree);
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();
  EXPECT_EQ(NativeCaret(hwnd), nullptr);

  ASSERT_TRUE(tree.SelectKey(Key(3), true));
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.tabby));
  tree.SelectTopLevel(1);
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.plants));
  tree.SelectTopLevel(-1);
  EXPECT_EQ(NativeCaret(hwnd), nullptr);
  EXPECT_TRUE(journal.selects.empty());

  // NotifySelection announces the selection on the program's request.
  ASSERT_TRUE(tree.SelectKey(Key(6), true));
  EXPECT_TRUE(tree.NotifySelection());
  ASSERT_EQ(journal.selects.size(), 1u);
  EXPECT_EQ(journal.selects[0].key, 6);
  EXPECT_EQ(journal.selects[0].source, &tree);
  EXPECT_EQ(journal.selects[0].detail, 0);
}

TEST_F(TreeViewTest, UserSelectionsRaiseSelectEvents) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  Sample s;
  s.Build(tree);
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();

  Click(window, LabelPoint(tree, s.plants));
  ASSERT_EQ(journal.selects.size(), 1u);
  EXPECT_EQ(journal.selects[0].key, 5);
  EXPECT_EQ(journal.selects[0].source, &tree);
  EXPECT_EQ(journal.selects[0].detail, 0);
  EXPECT_EQ(tree.GetSelectedItem(), s.plants);
  EXPECT_TRUE(Marked(s.plants));

  // A key moves the selection as well: the items are collapsed, so the row above Plants is
  // Animals.
  SetFocus(hwnd);
  Headless_Key(VK_UP, TRUE);
  Headless_Key(VK_UP, FALSE);
  Pump(window);
  ASSERT_EQ(journal.selects.size(), 2u);
  EXPECT_EQ(journal.selects[1].key, 1);
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);
  EXPECT_FALSE(Marked(s.plants));
  EXPECT_TRUE(Marked(s.animals));
  const IDC_Selection* selection = tree.GetSelection();
  EXPECT_EQ(selection->key, 1);
  EXPECT_TRUE(selection->state);
}

TEST_F(TreeViewTest, RemovingTheSelectedItemLeavesNoSelection) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  Sample s;
  s.Build(tree);
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();
  ASSERT_TRUE(tree.SelectKey(Key(6), true));

  ASSERT_TRUE(tree.RemoveItems(At(s.trees), 1));
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(NativeCaret(hwnd), nullptr);
  EXPECT_EQ(NativeShape(hwnd), "Animals(Cats(Tabby) Dogs) Plants");
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(TreeViewTest, RemovingTheSelectedItemWithKeepOneSelectsTheFirst) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  tree.flags = IDC_TREE_KEEP_ONE;
  Sample s;
  s.Build(tree);
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();
  // Creating the window applied the selection: the first top-level item.
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.animals));

  ASSERT_TRUE(tree.SelectKey(Key(5), true));
  ASSERT_TRUE(tree.RemoveItems(At(s.plants), 1));
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);
  EXPECT_TRUE(Marked(s.animals));
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.animals));
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(TreeViewTest, ClearEmptiesModelAndWindowWithoutEvents) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  MarkObserver observer;
  observer.item = tree.InsertItem("Only", IDC_KeyPair{1, &observer});
  tree.InsertItem("Other", Key(2));
  Open(window, tree);
  ASSERT_TRUE(tree.SelectKey(Key(1), true));

  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(tree.GetTopLevelCount(), 0);
  EXPECT_EQ(tree.GetSelectedItem(), nullptr);
  EXPECT_EQ(SendMessageA(tree.GetHwnd(), TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
  EXPECT_TRUE(journal.selects.empty());

  // The tree fills again afterwards.
  tree.InsertItem("Again", Key(3));
  EXPECT_EQ(NativeShape(tree.GetHwnd()), "Again");
}

TEST_F(TreeViewTest, UnrealizeKeepsItemsAndSelection) {
  Journal journal;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  Sample s;
  s.Build(tree);
  Open(window, tree);
  ASSERT_TRUE(tree.SelectKey(Key(3), true));
  ASSERT_TRUE(tree.Unrealize());
  EXPECT_EQ(tree.GetHwnd(), nullptr);
  // Changes while there is no window reach the next one.
  tree.AddItem(s.dogs, "Puppy", Key(7));
  ASSERT_TRUE(tree.Realize());
  HWND hwnd = tree.GetHwnd();
  EXPECT_EQ(NativeShape(hwnd), "Animals(Cats(Tabby) Dogs(Puppy)) Plants(Trees)");
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.tabby));
  EXPECT_TRUE(journal.selects.empty());
}

// ---------------------------------------------------------------------------------------------
// Right clicks and context menus
// ---------------------------------------------------------------------------------------------

TEST_F(TreeViewTest, RightClickOnAnItemSelectsItAndShowsItsMenu) {
  Journal journal;
  IDC_Menu common;
  IDC_CheckMenuItem commonEntry(&common, "Common", IDC_Callback{&OnMenuCommand, &journal}, Key(100));
  IDC_Menu own;
  IDC_CheckMenuItem ownEntry(&own, "Own", IDC_Callback{&OnMenuCommand, &journal}, Key(200));
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  tree.context = IDC_Callback{&OnContext, &journal};
  tree.SetItemMenu(&common);
  Sample s;
  s.Build(tree);
  IDC_ItemRecord record;
  record.text = "Special";
  record.key = 9;
  record.menu = &own;
  IDC_TreeItemHandle special = tree.InsertItem(tree.RootItem(), IDC_ItemPosition{}, record).node;
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();

  Headless_ScriptMenuChoice(3000);
  POINT p = LabelPoint(tree, s.plants);
  Click(window, p, HEADLESS_RIGHT);
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "command 100"}));
  ASSERT_EQ(journal.contexts.size(), 1u);
  EXPECT_EQ(journal.contexts[0].key, -1);
  EXPECT_EQ(journal.contexts[0].source, &tree);
  EXPECT_EQ(journal.contexts[0].detail, 0);
  EXPECT_EQ(tree.GetSelectedItem(), s.plants);
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.plants));
  EXPECT_EQ(tree.GetContextKey()->key, 5);
  EXPECT_EQ(tree.GetContextMenu(), &common);
  POINT client = p;
  ScreenToClient(hwnd, &client);
  EXPECT_EQ(tree.treeData()->contextPoint, (IDC_Point{client.x, client.y}));

  // An item with a menu of its own shows that one.
  journal.entries.clear();
  Headless_ScriptMenuChoice(3000);
  Click(window, LabelPoint(tree, special), HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "command 200"}));
  EXPECT_EQ(tree.GetContextMenu(), &own);
  EXPECT_EQ(tree.GetSelectedItem(), special);
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(TreeViewTest, RightClickOnEmptySpaceOffersTheBackgroundMenu) {
  Journal journal;
  IDC_Menu background;
  IDC_CheckMenuItem entry(&background, "New", IDC_Callback{&OnMenuCommand, &journal}, Key(300));
  IDC_Menu common;
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  tree.context = IDC_Callback{&OnContext, &journal};
  tree.SetBackgroundMenu(&background);
  tree.SetItemMenu(&common);
  Sample s;
  s.Build(tree);
  Open(window, tree);
  ASSERT_TRUE(tree.SelectKey(Key(1), true));

  // Well below the last row.
  RECT r{0, 0, 0, 0};
  GetClientRect(tree.GetHwnd(), &r);
  POINT below{r.left + 20, r.bottom - 10};
  ClientToScreen(tree.GetHwnd(), &below);
  Headless_ScriptMenuChoice(3000);
  Click(window, below, HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "command 300"}));
  EXPECT_EQ(tree.GetContextMenu(), &background);
  EXPECT_EQ(*tree.GetContextKey(), (IDC_KeyPair{-1, nullptr}));
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);

  // A context callback that takes the event shows no menu; without a background menu nothing
  // is shown either.
  journal.entries.clear();
  journal.contextAnswer = true;
  Click(window, below, HEADLESS_RIGHT);
  journal.contextAnswer = false;
  tree.SetBackgroundMenu(nullptr);
  Click(window, below, HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "context"}));
  EXPECT_EQ(tree.GetContextMenu(), nullptr);
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(TreeViewTest, ContextSelectFlagReselectsAndAnnouncesTheItem) {
  Journal journal;
  IDC_Menu common;
  IDC_CheckMenuItem entry(&common, "Open", IDC_Callback{&OnMenuCommand, &journal}, Key(100));
  IDC_LayoutWindow window;
  IDC_TreeView tree(&window, IDC_Callback{&OnSelect, &journal});
  tree.context = IDC_Callback{&OnContext, &journal};
  tree.SetItemMenu(&common);
  Sample s;
  s.Build(tree);
  Open(window, tree);
  HWND hwnd = tree.GetHwnd();
  // The context callback moves the selection away from the clicked item before answering.
  journal.reselectOn = &tree;
  journal.reselectIndex = 0;

  // Without the flag the menu belongs to the clicked item, but the selection stays moved.
  Headless_ScriptMenuChoice(0);
  Click(window, LabelPoint(tree, s.plants), HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context"}));
  EXPECT_EQ(tree.GetSelectedItem(), s.animals);
  EXPECT_EQ(tree.GetContextKey()->key, 5);

  // With it the clicked item is selected again and announced before the menu opens.
  journal.entries.clear();
  tree.flags = IDC_TREE_CONTEXT_SELECTS;
  Headless_ScriptMenuChoice(3000);
  Click(window, LabelPoint(tree, s.plants), HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "select 5", "command 100"}));
  EXPECT_EQ(tree.GetSelectedItem(), s.plants);
  EXPECT_EQ(NativeCaret(hwnd), NativeOf(s.plants));
}

TEST_F(TreeViewTest, TrackPopupMenuWithoutMenuShowsNothing) {
  IDC_TreeView tree;
  EXPECT_FALSE(tree.TrackPopupMenu(nullptr));
  EXPECT_EQ(tree.GetContextMenu(), nullptr);
  EXPECT_EQ(*tree.GetContextKey(), (IDC_KeyPair{-1, nullptr}));
}

}  // namespace

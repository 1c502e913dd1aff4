// menu_test.cpp — menus: command ids and positions of a build, check items, status help,
// owner-drawn entries, submenu levels, popups tracked at a gadget, the menu bar of a window and
// building again after a Detach.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/draw.h"
#include "gui/layout.h"
#include "gui/menu.h"
#include "gui/window.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// Everything a callback was raised with, in order.
struct EventLog {
  // The meaning of detail depends on who raised the event: a check item passes its new state (1
  // checked, 0 unchecked), a menu passes 2 for open and 1 for close, and TextItem writes a plain
  // 0.
  struct Entry {
    int32_t key;
    IDC_MenuItem* item;
    int32_t detail;
  };
  std::vector<Entry> entries;
  // What LogEvent hands back to the raiser. A test sets it to false to see whether a check item
  // passes its callback's answer on.
  bool answer = true;
};

// context is the EventLog that LogCallback stored, so the cast holds only for callbacks made
// there. The event is logged before the answer is given, so a false answer still leaves an entry.
bool LogEvent(void* context, const IDC_Event* event) {
  auto* log = static_cast<EventLog*>(context);
  log->entries.push_back({event->key, IDC_MenuItemOfEvent(*event), event->detail});
  return log->answer;
}

// The callback keeps a bare pointer to the log, so the log must outlive the items that hold it.
// The tests declare it ahead of the menus for that reason.
IDC_Callback LogCallback(EventLog& log) { return IDC_Callback{&LogEvent, &log}; }

// A plain command entry as the application's command items are: the native item with a label.
class TextItem : public IDC_NativeMenuItem {
 public:
  // A null text leaves the label unset, which is how the tests make a separator. The item joins
  // its parent here and the tests never hand ownership over, so it must be declared after the
  // parent to be destroyed first.
  TextItem(IDC_MenuItem* parent, const char* text, EventLog* log = nullptr) : log_(log) {
    if (text != nullptr) label().SetText(text);
    parent->AddItem(this);
  }
  // Writes to the log directly, not through a callback, so its entries can share a log with check
  // items and still be told apart by item. The base answer is dropped and the command always
  // counts as handled.
  bool OnCommand() override {
    IDC_NativeMenuItem::OnCommand();
    if (log_ != nullptr) log_->entries.push_back({key().key, this, 0});
    return true;
  }

 private:
  // Null when the test has no interest in the commands of this item.
  EventLog* log_;
};

// A submenu built on the native item's submenu algorithm.
class SubMenuItem : public IDC_NativeMenuItem {
 public:
  SubMenuItem(IDC_MenuItem* parent, const char* text) : children_(DefaultAllocator) {
    label().SetText(text);
    parent->AddItem(this);
  }
  // Children can outlive the submenu, as the leaf of the nesting test does. Clearing their parent
  // keeps them from reaching into a destroyed object later. The list nodes stay in place during
  // the loop, so succ is still valid after each step.
  ~SubMenuItem() override {
    for (IDC_MenuItemList::Position p = children_.Begin(); !IDC_MenuItemList::IsEnd(p); p = p->succ) {
      IDC_MenuItemList::Value(p)->set_parent(nullptr);
    }
  }
  // Items go in at the end, so the order of the AddItem calls is the order of the native
  // positions. The parent link is what lets a child climb to the build record.
  bool AddItem(IDC_MenuItem* item) override {
    item->set_parent(this);
    children_.Insert(children_.End(), static_cast<IDC_MenuItem*>(item));
    return true;
  }
  // The item has to be a child of this submenu: its parent link is cleared and true is answered
  // without looking at whether the list held it.
  bool RemoveItem(IDC_MenuItem* item) override {
    children_.RemoveValue(item);
    item->set_parent(nullptr);
    return true;
  }
  // Passes the children to the shared submenu algorithm, which appends them to a native menu of
  // their own. Detach below is the counterpart and must walk the same list, or inner items would
  // keep their appended state.
  bool Append(IDC_NativeMenuBuild* context) override { return AppendAsSubMenu(context, children_); }
  void Detach() override { DetachSubMenu(children_); }

 private:
  // Holds pointers only; the destructor unlinks the items but does not delete them.
  IDC_MenuItemList children_;
};

// The previous check-mark bit of an entry, read by setting it back to what it was.
bool NativeChecked(HMENU menu, UINT position) {
  // CheckMenuItem has no read-only form: it answers the previous state, or 0xFFFFFFFF when the
  // position does not exist. So the mark is set, the old bit is read from the answer and then put
  // back. An unchecked entry gives 0, is checked for a moment and is unchecked again by the next
  // call.
  DWORD previous = CheckMenuItem(menu, position, MF_BYPOSITION | MF_CHECKED);
  // ASSERT cannot be used in a function that returns a value. With a bad position the test is
  // marked as failed but runs on, and since all bits are set the function then answers true.
  EXPECT_NE(previous, 0xFFFFFFFFu);
  CheckMenuItem(menu, position, MF_BYPOSITION | (previous & MF_CHECKED));
  return (previous & MF_CHECKED) != 0;
}

// Works like NativeChecked, with one difference: both the grayed and the disabled bit are
// restored, but only the grayed one decides the answer. An entry that is disabled without being
// gray therefore reads as false.
bool NativeGrayed(HMENU menu, UINT position) {
  DWORD previous = EnableMenuItem(menu, position, MF_BYPOSITION | MF_GRAYED);
  EXPECT_NE(previous, 0xFFFFFFFFu);
  EnableMenuItem(menu, position, MF_BYPOSITION | (previous & (MF_GRAYED | MF_DISABLED)));
  return (previous & MF_GRAYED) != 0;
}

class MenuTest : public ::testing::Test {
 protected:
  // The headless state is shared by the whole process, so it is reset on both sides of a test.
  void SetUp() override { Headless_Reset(); }
  // Runs even when an ASSERT left the test body early, so unused menu choices and fixed metrics
  // cannot leak into the next test. The locals of the body are already destroyed by then.
  void TearDown() override {
    Headless_ClearMenuScript();
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }
};

// ---------------------------------------------------------------------------------------------
// Ids and positions
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, EntriesNumberFrom3000AndSeparatorsUseIdsAndPositions) {
  IDC_Menu menu;
  TextItem open(&menu, "Open");
  TextItem separator(&menu, nullptr);  // neither text nor painter: a separator
  IDC_NativeMenuItem explicitSeparator;
  // The text is set on purpose: the separator flag has to win over a label that could be shown.
  explicitSeparator.label().SetText("not shown");
  explicitSeparator.set_flags(IDC_MENU_SEPARATOR);
  menu.AddItem(&explicitSeparator);
  TextItem close(&menu, "Close");

  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  HMENU native = builder.menu();
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(GetMenuItemCount(native), 4);

  struct Row {
    uint32_t id;
    IDC_MenuItem* item;  // null: no node
    int32_t position;
  };
  // Four entries use up 3000 to 3003, two of them separators without a node. Close is the fourth,
  // so it gets id 3003 and position 3. 3004 is the first id never handed out. The position of a
  // null row is not compared.
  const Row rows[] = {{3000, &open, 0}, {3001, nullptr, 0}, {3002, nullptr, 0}, {3003, &close, 3}, {3004, nullptr, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    IDC_MenuMapNode* node = builder.FindId(row.id);
    if (row.item == nullptr) {
      EXPECT_EQ(node, nullptr);
      continue;
    }
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->item, row.item);
    EXPECT_EQ(node->position, row.position);
    EXPECT_EQ(node->menu, native);
  }
  EXPECT_TRUE(open.native()->appended);
  // A separator takes an id and a position but is not marked as appended, so it has no node to be
  // addressed by.
  EXPECT_FALSE(separator.native()->appended);

  // Enable of the entry behind the separators addresses its own position.
  EXPECT_TRUE(close.Enable(false));
  EXPECT_FALSE(close.IsEnabled());
  // Had the separators been left out of the count, Close would sit at position 1 and the first
  // separator would be grayed instead.
  EXPECT_TRUE(NativeGrayed(native, 3));
  EXPECT_FALSE(NativeGrayed(native, 0));
  EXPECT_TRUE(close.Enable(true));
  EXPECT_FALSE(NativeGrayed(native, 3));
}

TEST_F(MenuTest, EnableOrCheckWithTheSameStateSendsNothing) {
  IDC_Menu menu;
  TextItem item(&menu, "Item");
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  HMENU native = builder.menu();
  // Change the native entry behind the model's back: an unchanged Enable/Check leaves it alone.
  EnableMenuItem(native, 0, MF_BYPOSITION | MF_GRAYED);
  // The model still says enabled and unchecked while the native entry is now gray and marked, so
  // any call that got through would show up as a difference.
  CheckMenuItem(native, 0, MF_BYPOSITION | MF_CHECKED);
  EXPECT_TRUE(item.Enable(true));
  EXPECT_TRUE(item.Check(false));
  EXPECT_TRUE(NativeGrayed(native, 0));
  EXPECT_TRUE(NativeChecked(native, 0));
  // A change reaches it.
  EXPECT_TRUE(item.Check(true));
  // Two steps are needed: the model was unchecked already, so Check(false) alone would be dropped.
  // Going to true first makes the step back to false a real change that clears the native mark.
  EXPECT_TRUE(item.Check(false));
  EXPECT_FALSE(NativeChecked(native, 0));
}

TEST_F(MenuTest, DisabledAndCheckedItemsAreBuiltThatWay) {
  IDC_Menu menu;
  TextItem grey(&menu, "Grey");
  TextItem mark(&menu, "Mark");
  grey.Enable(false);  // not appended: only the flag
  mark.Check(true);
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  // Both states are probed on both entries, which also shows that neither state spills over to the
  // neighbour.
  EXPECT_TRUE(NativeGrayed(builder.menu(), 0));
  EXPECT_FALSE(NativeChecked(builder.menu(), 0));
  EXPECT_FALSE(NativeGrayed(builder.menu(), 1));
  EXPECT_TRUE(NativeChecked(builder.menu(), 1));
}

// ---------------------------------------------------------------------------------------------
// Check items and commands
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, ChoosingACheckItemTogglesAndRaisesTheNewState) {
  EventLog log;
  IDC_Menu menu;
  // The constructor adds the item to the menu, so no AddItem call follows. It gets id 3000 and
  // plain gets 3001.
  IDC_CheckMenuItem wrap(&menu, "Wrap", LogCallback(log), IDC_KeyPair{42, nullptr});
  IDC_CheckMenuItem plain(&menu, "Plain");
  EXPECT_EQ(wrap.flags() & IDC_MENU_TOGGLES, IDC_MENU_TOGGLES);
  EXPECT_STREQ(wrap.label().Text(), "Wrap");
  EXPECT_EQ(wrap.parent(), &menu);

  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  EXPECT_TRUE(builder.DispatchCommand(3000));
  EXPECT_TRUE(wrap.IsChecked());
  // The native mark is not touched; the next build shows the new state.
  EXPECT_FALSE(NativeChecked(builder.menu(), 0));
  // The second choice of the same id flips the state back, so the log ends up with detail 1 and
  // then 0.
  EXPECT_TRUE(builder.DispatchCommand(3000));
  EXPECT_FALSE(wrap.IsChecked());
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].key, 42);
  EXPECT_EQ(log.entries[0].item, &wrap);
  EXPECT_EQ(log.entries[0].detail, 1);
  EXPECT_EQ(log.entries[1].detail, 0);

  // A check item's answer is its callback's; the default callback answers false.
  EXPECT_FALSE(plain.OnCommand());
  EXPECT_TRUE(plain.IsChecked());
  // From here LogEvent still records but answers false, and OnCommand must pass that on.
  log.answer = false;
  EXPECT_FALSE(wrap.OnCommand());

  // Sets the state outright, so the check after the rebuild does not depend on how many toggles
  // came before.
  wrap.Check(true);
  // The rebuild replaces the native menu, so the handle has to be read from the builder again
  // afterwards.
  builder.Rebuild();
  EXPECT_TRUE(NativeChecked(builder.menu(), 0));
  // Ids that the map does not hold are ignored.
  EXPECT_FALSE(builder.DispatchCommand(2999));
  // Two entries hold 3000 and 3001, so 2999 and 3002 are the nearest ids on either side.
  EXPECT_FALSE(builder.DispatchCommand(3002));
}

TEST_F(MenuTest, ItemRecordsSetLabelStatusTextAndKey) {
  IDC_Menu menu;
  IDC_CheckMenuItem item(&menu, "Old");
  // The rows are applied one after the other to the same item, so each expectation includes what
  // earlier rows left behind. Their order matters.
  struct Row {
    const char* name;
    IDC_ItemRecord record;
    const char* label;
    const char* status;
    int32_t key;
  };
  // A made-up address that is only stored and compared. It must never be dereferenced.
  IDC_StateObserver* const observer = reinterpret_cast<IDC_StateObserver*>(0x40);
  const Row rows[] = {
      {"text only", {"New", nullptr, nullptr, nullptr, nullptr, -1, nullptr}, "New", nullptr, -1},
      {"status only", {nullptr, "Help", nullptr, nullptr, nullptr, -1, nullptr}, "New", "Help", -1},
      {"key only", {nullptr, nullptr, nullptr, nullptr, nullptr, 7, nullptr}, "New", "Help", 7},
      {"no key keeps it", {nullptr, nullptr, nullptr, nullptr, nullptr, -1, nullptr}, "New", "Help", 7},
      {"observer alone is a key", {nullptr, nullptr, nullptr, nullptr, nullptr, -1, observer}, "New", "Help", -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A null text or status leaves the old value. For the key, row three stores 7, row four has -1
    // and no observer and keeps the 7, and row five has -1 with an observer, which counts as a key
    // pair and replaces the 7 by -1.
    EXPECT_TRUE(item.ApplyItemRecord(&row.record));
    EXPECT_STREQ(item.label().Text(), row.label);
    // EXPECT_STREQ accepts null and treats two null pointers as equal, which the first row relies
    // on.
    EXPECT_STREQ(item.GetStatusText(), row.status);
    EXPECT_EQ(item.key().key, row.key);
  }
  EXPECT_EQ(item.key().observer, observer);
  EXPECT_FALSE(item.ApplyItemRecord(nullptr));
}

TEST_F(MenuTest, ADestroyedItemsIdIsIgnored) {
  EventLog log;
  IDC_Menu menu;
  TextItem keep(&menu, "Keep", &log);
  // Allocated on the heap so that it can be destroyed while the native menu built from it still
  // exists.
  auto* gone = new TextItem(&menu, "Gone", &log);
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  delete gone;
  EXPECT_EQ(menu.items().Count(), 1u);
  EXPECT_FALSE(builder.DispatchCommand(3001));
  EXPECT_EQ(builder.StatusTextOf(3001), nullptr);
  EXPECT_TRUE(builder.DispatchCommand(3000));
  // Both items share the log, so a single entry shows that only Keep received a command.
  EXPECT_EQ(log.entries.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Rebuilding
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, DetachDropsTheMapAndTheNextBuildStartsAt3000) {
  IDC_Menu menu;
  TextItem a(&menu, "A");
  TextItem b(&menu, "B");
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  EXPECT_NE(builder.FindId(3001), nullptr);

  // Detach must reach the items as well as the builder: an item that kept its mapNode would point
  // into the dropped map.
  builder.Detach();
  EXPECT_EQ(builder.menu(), nullptr);
  EXPECT_EQ(builder.record()->topMenu, nullptr);
  EXPECT_EQ(builder.FindId(3000), nullptr);
  EXPECT_FALSE(a.native()->appended);
  EXPECT_EQ(a.native()->mapNode, nullptr);
  // Enable after Detach changes only the flag.
  EXPECT_TRUE(b.Enable(false));

  ASSERT_TRUE(builder.Build());
  ASSERT_NE(builder.menu(), nullptr);
  EXPECT_EQ(GetMenuItemCount(builder.menu()), 2);
  IDC_MenuMapNode* node = builder.FindId(3001);
  // The first build used 3000 and 3001. If numbering had carried on from there, A would now be
  // 3002 and B 3003, and this lookup would fail.
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->item, &b);
  EXPECT_EQ(b.native()->mapNode, node);
  // The flag set while B was detached is picked up by the new build.
  EXPECT_TRUE(NativeGrayed(builder.menu(), 1));
  EXPECT_EQ(builder.FindId(3002), nullptr);

  // An item asks for a rebuild through its parents up to the record.
  EXPECT_EQ(a.GetMenuBuild(), builder.record());
  // Called on an item and not on the builder: the request climbs the parent links, so it works
  // only while the menu is bound to a builder.
  b.Rebuild();
  ASSERT_NE(builder.menu(), nullptr);
  EXPECT_EQ(GetMenuItemCount(builder.menu()), 2);
  EXPECT_EQ(builder.FindId(3000)->item, &a);
}

TEST_F(MenuTest, ARootMenuThatGoesUnbindsItself) {
  // The builder is declared outside the inner block so that it outlives the menu it is bound to.
  IDC_NativeMenuBuild builder;
  {
    IDC_Menu menu;
    TextItem a(&menu, "A");
    builder.SetMenu(&menu);
    ASSERT_TRUE(builder.Build());
    // The record is the parent of the root menu and so the end of the chain that GetMenuBuild
    // climbs.
    EXPECT_EQ(menu.parent(), builder.record());
  }
  EXPECT_EQ(builder.record()->rootMenu, nullptr);
  EXPECT_EQ(builder.FindId(3000), nullptr);
  EXPECT_FALSE(builder.Build());
}

// ---------------------------------------------------------------------------------------------
// Submenus
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, SubmenuLevelsCountPositionsOfTheirOwn) {
  // One id counter runs through all levels, depth first, while positions start at 0 in each level.
  // First is 3000, Inner 1 is 3001, the inner separator uses up 3002, Inner 2 is 3003 and Last is
  // 3004. Last still has top position 2, behind First at 0 and More at 1.
  IDC_Menu menu;
  TextItem first(&menu, "First");
  SubMenuItem sub(&menu, "More");
  TextItem inner1(&sub, "Inner 1");
  TextItem innerSep(&sub, nullptr);
  TextItem inner2(&sub, "Inner 2");
  TextItem last(&menu, "Last");

  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  HMENU top = builder.menu();
  EXPECT_EQ(GetMenuItemCount(top), 3);
  EXPECT_EQ(builder.childBuilder(), nullptr);  // the level builder is gone, its menu stays

  IDC_MenuMapNode* n1 = builder.FindId(3001);
  IDC_MenuMapNode* n2 = builder.FindId(3003);
  ASSERT_NE(n1, nullptr);
  ASSERT_NE(n2, nullptr);
  EXPECT_EQ(n1->item, &inner1);
  EXPECT_EQ(n1->position, 0);
  EXPECT_EQ(n2->item, &inner2);
  EXPECT_EQ(n2->position, 2);
  // Inner nodes carry the handle of their own level; a position means nothing without it, since
  // position 0 exists in both menus.
  EXPECT_EQ(n1->menu, n2->menu);
  EXPECT_NE(n1->menu, top);
  EXPECT_EQ(GetMenuItemCount(n1->menu), 3);
  // The submenu's own entry: no command id, position 1 of the top level.
  ASSERT_NE(sub.native()->mapNode, nullptr);
  EXPECT_EQ(sub.native()->mapNode->id, 0);
  EXPECT_EQ(sub.native()->mapNode->position, 1);
  EXPECT_EQ(sub.native()->mapNode->menu, top);
  IDC_MenuMapNode* lastNode = builder.FindId(3004);
  ASSERT_NE(lastNode, nullptr);
  EXPECT_EQ(lastNode->item, &last);
  EXPECT_EQ(lastNode->position, 2);

  EXPECT_TRUE(inner2.Enable(false));
  EXPECT_TRUE(NativeGrayed(n2->menu, 2));
  // The submenu entry has no command id, so its state can only be sent by menu and position.
  EXPECT_TRUE(sub.Enable(false));
  EXPECT_TRUE(NativeGrayed(top, 1));

  builder.Detach();
  // Detach has to descend through SubMenuItem::Detach to reach this item, as the builder's root
  // list holds only the submenu.
  EXPECT_FALSE(inner1.native()->appended);
  EXPECT_FALSE(sub.native()->appended);
}

TEST_F(MenuTest, TooDeepANestingStopsTheBuild) {
  IDC_Menu menu;
  std::vector<SubMenuItem*> levels;
  IDC_MenuItem* parent = &menu;
  // Each level becomes the parent of the next, which makes a single chain that goes past the
  // allowed depth.
  for (int i = 0; i < IDC_MENU_MAX_DEPTH + 2; ++i) {
    levels.push_back(new SubMenuItem(parent, "Level"));
    parent = levels.back();
  }
  TextItem leaf(parent, "Leaf");
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  EXPECT_FALSE(builder.Build());
  // Detach comes before the deletes, while all levels are still there to be walked.
  builder.Detach();
  // Deepest first, so each level goes while its parent is still alive. The leaf is a local and
  // goes last; the deepest level has cleared its parent link by then.
  for (auto it = levels.rbegin(); it != levels.rend(); ++it) delete *it;
}

// ---------------------------------------------------------------------------------------------
// Open and close callbacks
// ---------------------------------------------------------------------------------------------

class RefusingItem : public TextItem {
 public:
  using TextItem::TextItem;
  // A single false is enough to stop the opening of the menus above it.
  bool OnOpen() override { return false; }
};

TEST_F(MenuTest, MenusRaiseOpenAndCloseAroundTheirChildren) {
  EventLog log;
  // A null parent makes a root menu. OnOpen and OnClose are called directly here, so no builder or
  // native menu is involved.
  IDC_Menu menu(nullptr, LogCallback(log));
  IDC_Menu nested(&menu, LogCallback(log));
  EXPECT_TRUE(menu.OnOpen());
  menu.OnClose();
  // Children open before their parent raises; the parent raises before its children close.
  ASSERT_EQ(log.entries.size(), 4u);
  EXPECT_EQ(log.entries[0].item, &nested);
  EXPECT_EQ(log.entries[0].detail, 2);
  EXPECT_EQ(log.entries[1].item, &menu);
  EXPECT_EQ(log.entries[1].detail, 2);
  EXPECT_EQ(log.entries[1].key, -1);
  EXPECT_EQ(log.entries[2].item, &menu);
  EXPECT_EQ(log.entries[2].detail, 1);
  EXPECT_EQ(log.entries[3].item, &nested);
  EXPECT_EQ(log.entries[3].detail, 1);

  log.entries.clear();
  // The refusing item sits two levels down. Since children open before their parents raise,
  // neither nested nor menu has raised anything when the refusal comes back up.
  RefusingItem refusing(&nested, "No");
  EXPECT_FALSE(menu.OnOpen());
  EXPECT_TRUE(log.entries.empty());
}

// ---------------------------------------------------------------------------------------------
// Popups
// ---------------------------------------------------------------------------------------------

// A status line that records what the window services pass it.
class StatusProbe : public IDC_StatusGuiInterface {
 public:
  void SetStatusMode(bool on) override { modes.push_back(on); }
  // A null text is stored as a marker, because a std::string must not be built from a null
  // pointer.
  void ShowStatusText(const char* text) override { texts.push_back(text != nullptr ? text : "(null)"); }
  std::vector<bool> modes;
  std::vector<std::string> texts;
};

TEST_F(MenuTest, TrackedPopupDispatchesTheChosenEntryAndShowsItsHelp) {
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  StatusProbe status;
  // The window keeps a bare pointer to a local that is destroyed before the window, so it is set
  // back to null at the end of the test.
  window.statusGadget = &status;

  EventLog menuLog;
  EventLog commands;
  IDC_Menu menu(nullptr, LogCallback(menuLog));
  TextItem cut(&menu, "Cut", &commands);
  IDC_CheckMenuItem wrap(&menu, "Wrap", LogCallback(commands));
  IDC_ItemRecord help{};
  // Together with the missing observer, -1 makes the record carry no key, so only the status text
  // changes.
  help.key = -1;
  help.statusText = "Wraps long lines";
  wrap.ApplyItemRecord(&help);

  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  // The choice must be queued before Track, which does not return until the popup has ended. There
  // is no Build call: Track builds the native menu itself and drops it afterwards.
  Headless_ScriptMenuChoice(3001);
  EXPECT_TRUE(builder.Track(&window, nullptr));
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  // Open before the popup, close after it, the command last.
  ASSERT_EQ(menuLog.entries.size(), 2u);
  EXPECT_EQ(menuLog.entries[0].detail, 2);
  EXPECT_EQ(menuLog.entries[1].detail, 1);
  ASSERT_EQ(commands.entries.size(), 1u);
  EXPECT_EQ(commands.entries[0].item, &wrap);
  EXPECT_EQ(commands.entries[0].detail, 1);
  EXPECT_TRUE(wrap.IsChecked());
  // Status mode on while the popup was open, with the chosen entry's help.
  EXPECT_EQ(status.modes, (std::vector<bool>{true, false}));
  ASSERT_FALSE(status.texts.empty());
  // Only the last text is compared, so other texts may come before it.
  EXPECT_EQ(status.texts.back(), "Wraps long lines");
  // The native menu is gone again; the layout lock was released.
  EXPECT_EQ(builder.menu(), nullptr);
  EXPECT_EQ(builder.FindId(3001), nullptr);
  EXPECT_EQ(window.layoutLock(), 0);

  // A second popup from the same builder numbers from 3000 again; dismissing answers false.
  Headless_ScriptMenuChoice(3000);
  EXPECT_TRUE(builder.Track(&window, nullptr));
  ASSERT_EQ(commands.entries.size(), 2u);
  EXPECT_EQ(commands.entries[1].item, &cut);
  // Choice 0 stands for a popup closed without a selection; no command is raised, so the count
  // stays at 2.
  Headless_ScriptMenuChoice(0);
  EXPECT_FALSE(builder.Track(&window, nullptr));
  EXPECT_EQ(commands.entries.size(), 2u);
  window.statusGadget = nullptr;
  window.Close();
}

TEST_F(MenuTest, TrackWithoutAMenuOrWindowAnswersFalse) {
  IDC_LayoutWindow window;
  IDC_NativeMenuBuild builder;
  EXPECT_FALSE(builder.Track(&window, nullptr));  // no menu
  IDC_Menu menu;
  TextItem a(&menu, "A");
  // With a menu bound, the missing window is the only thing left that can make Track answer false.
  builder.SetMenu(&menu);
  EXPECT_FALSE(builder.Track(&window, nullptr));  // the gadget has no window
  EXPECT_FALSE(builder.Track(nullptr, nullptr));
}

// ---------------------------------------------------------------------------------------------
// Owner-drawn entries
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, OwnerDrawnEntriesMeasureAndDrawTheirLabel) {
  // Gives text a fixed cell size so that the measured numbers can be written out. TearDown
  // switches it off again.
  Headless_SetFixedMetrics(TRUE);
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  IDC_Menu menu;
  TextItem drawn(&menu, "Hello");
  // Setting a painter is what makes the entry owner-drawn. This one is a shared object that keeps
  // the values of its last use, which the checks below read back.
  drawn.label().painter = &IDC_DefaultPainter;
  drawn.checkedLook().SetText("*Hello");
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());

  // The third field is the item id to look up; the width and height start at 0 and are filled in
  // by the call.
  MEASUREITEMSTRUCT measure{ODT_MENU, 0, 3000, 0, 0, 0};
  ASSERT_TRUE(builder.MeasureItem(window.GetHwnd(), &measure));
  // Five cells of 7 x 13, plus 8 and 4.
  EXPECT_EQ(measure.itemWidth, 5u * 7u + 8u);
  // The results are 43 wide (35 + 8) and 17 high (13 + 4).
  EXPECT_EQ(measure.itemHeight, 13u + 4u);
  MEASUREITEMSTRUCT unknown{ODT_MENU, 0, 3999, 0, 0, 0};
  EXPECT_FALSE(builder.MeasureItem(window.GetHwnd(), &unknown));
  // The id is valid here, so the refusal can only come from the control type.
  MEASUREITEMSTRUCT notMenu{ODT_BUTTON, 0, 3000, 0, 0, 0};
  EXPECT_FALSE(builder.MeasureItem(window.GetHwnd(), &notMenu));

  // Drawing into a memory surface: selected entries on the highlight colour, others on the
  // button face; the checked look draws its own text.
  HDC screen = GetDC(window.GetHwnd());
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 80;
  // A negative height makes the bitmap top-down. Its 80 x 20 size matches the rectangle passed to
  // DrawItem.
  info.bmiHeader.biHeight = -20;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  // The previous bitmap is kept because ours has to be selected out of the DC before it can be
  // deleted.
  HGDIOBJ old = SelectObject(dc, bitmap);
  struct Row {
    const char* name;
    UINT state;
    COLORREF background;
  };
  const Row rows[] = {
      {"plain", 0, GetSysColor(COLOR_BTNFACE)},
      {"selected", ODS_SELECTED, GetSysColor(COLOR_HIGHLIGHT)},
      {"checked", ODS_CHECKED, GetSysColor(COLOR_BTNFACE)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DRAWITEMSTRUCT draw{ODT_MENU, 0, 3000, ODA_DRAWENTIRE, row.state, nullptr, dc, RECT{0, 0, 80, 20}, 0};
    ASSERT_TRUE(builder.DrawItem(&draw));
    // The far corner lies inside the inclusive rectangle and is never text.
    EXPECT_EQ(Headless_GetDCPixel(dc, 79, 19), row.background);
    EXPECT_EQ(IDC_DefaultPainter.dc, dc);
  }
  // The checked look's text was drawn, the label's otherwise.
  DRAWITEMSTRUCT checked{ODT_MENU, 0, 3000, ODA_DRAWENTIRE, ODS_CHECKED, nullptr, dc, RECT{0, 0, 80, 20}, 0};
  builder.DrawItem(&checked);
  EXPECT_STREQ(IDC_DefaultPainter.text, "*Hello");
  // Grayed without checked: the text falls back to the normal label and the state reaches the
  // painter as its disabled flag.
  DRAWITEMSTRUCT plain{ODT_MENU, 0, 3000, ODA_DRAWENTIRE, ODS_GRAYED, nullptr, dc, RECT{0, 0, 80, 20}, 0};
  builder.DrawItem(&plain);
  EXPECT_STREQ(IDC_DefaultPainter.text, "Hello");
  EXPECT_EQ(IDC_DefaultPainter.stateFlags & IDC_PAINT_DISABLED, IDC_PAINT_DISABLED);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(window.GetHwnd(), screen);
  window.Close();
}

// ---------------------------------------------------------------------------------------------
// The menu bar of a window
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, MenuBarCommandsAndHelpReachTheItems) {
  IDC_LayoutWindow window;
  StatusProbe status;
  window.statusGadget = &status;
  EventLog commands;
  IDC_Menu bar;
  IDC_CheckMenuItem ruler(&bar, "Ruler", LogCallback(commands), IDC_KeyPair{9, nullptr});
  IDC_ItemRecord help{};
  help.key = -1;
  help.statusText = "Shows the ruler";
  ruler.ApplyItemRecord(&help);
  // The bar is set before Open, so the window already carries a built menu when GetMenu is first
  // asked.
  window.SetMenuBar(&bar);
  ASSERT_TRUE(window.Open());
  HWND hwnd = window.GetHwnd();
  HMENU native = GetMenu(hwnd);
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(GetMenuItemCount(native), 1);

  // A menu command has the id in the low word of wParam, with the high word and lParam at 0.
  SendMessageA(hwnd, WM_COMMAND, 3000, 0);
  ASSERT_EQ(commands.entries.size(), 1u);
  EXPECT_EQ(commands.entries[0].key, 9);
  EXPECT_EQ(commands.entries[0].detail, 1);
  SendMessageA(hwnd, WM_COMMAND, 3999, 0);  // not in the map: ignored
  EXPECT_EQ(commands.entries.size(), 1u);

  // The low word of wParam is the highlighted id and lParam is the menu it belongs to.
  // Highlighting alone shows the help and raises no command.
  SendMessageA(hwnd, WM_MENUSELECT, 3000, reinterpret_cast<LPARAM>(native));
  ASSERT_FALSE(status.texts.empty());
  EXPECT_EQ(status.texts.back(), "Shows the ruler");

  // An item asks for a rebuild: the bar is built again and shown, ids from 3000.
  ruler.Rebuild();
  HMENU rebuilt = GetMenu(hwnd);
  ASSERT_NE(rebuilt, nullptr);
  // The first command checked the item in the model only; the rebuild brings the mark into the
  // native menu.
  EXPECT_TRUE(NativeChecked(rebuilt, 0));
  SendMessageA(hwnd, WM_COMMAND, 3000, 0);
  ASSERT_EQ(commands.entries.size(), 2u);
  EXPECT_EQ(commands.entries[1].detail, 0);

  // Takes the bar off while it still exists: bar is declared after window and is destroyed before
  // it.
  window.SetMenuBar(nullptr);
  EXPECT_EQ(GetMenu(hwnd), nullptr);
  window.statusGadget = nullptr;
  window.Close();
}

}  // namespace

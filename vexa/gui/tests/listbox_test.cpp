// listbox_test.cpp — the item list model, and the list box over the headless "LISTBOX" control.
//
// The model is checked on its own first: lookups by key or index, records, observers told before
// a state changes, the current item and the selection record. The list box is then driven as
// the program drives it (item operations, selections) and as the user does (clicks, double
// clicks, right clicks through the headless input), and checked through its model, the native
// control's state and the callbacks it raises. A small host window reflects the control's
// messages to its gadget as the toolkit's windows do.
#include "gui/listbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "gui/button.h"
#include "gui/draw.h"
#include "gui/item_list.h"
#include "gui/label.h"
#include "gui/menu.h"
#include "support/gui_test_support.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/user.h"

namespace {

using gui_testing::Images;
using gui_testing::Journal;
using gui_testing::OnContext;
using gui_testing::OnMenuCommand;
using gui_testing::OnMenuOpenClose;
using gui_testing::OnSelect;
using gui_testing::Pump;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// Records every state an observer is told, and the item's stored state at that moment.
class RecordingObserver : public IDC_StateObserver {
 public:
  // The argument points at the new state, while node still holds the old one. When an item is
  // selected, told gains true and storedWhenTold gains false. With no node set, only told is
  // filled, so the two vectors then differ in length.
  bool StateChanging(bool* state) override {
    told.push_back(*state);
    if (node != nullptr) storedWhenTold.push_back(node->selected);
    return true;
  }
  std::vector<bool> told;
  std::vector<bool> storedWhenTold;
  // Can be set only after the item was appended, as the node does not exist before. The observer
  // does not own it, and it must not be read once the item is removed.
  const IDC_ItemNode* node = nullptr;
};

// Fills just text and key; the observer, image, font and menu keep the record's defaults, which
// Apply treats as not given. Tests that need one of those set it on the returned record.
IDC_ItemRecord TextRecord(const char* text, int32_t key) {
  IDC_ItemRecord record;
  record.text = text;
  record.key = key;
  return record;
}

// IsEnd is tested before Node reads the position, so an empty list gives an empty vector. The keys
// come in list order, which lets a test check order and content in one comparison.
std::vector<int32_t> KeysOf(IDC_ItemList& list) {
  std::vector<int32_t> keys;
  for (IDC_ItemList::Position pos = list.Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ) {
    keys.push_back(IDC_ItemList::Node(pos).key);
  }
  return keys;
}

// Copies count entries, not the whole key vector of the list, which may be longer. With nothing
// selected the record holds one entry of -1, so the result is {-1} and not an empty vector.
std::vector<int32_t> SelectedKeys(const IDC_Selection* selection) {
  return std::vector<int32_t>(selection->keys, selection->keys + selection->count);
}

// Reads the stored states of the model without asking the window. NativeStates is its counterpart
// for the control; a test that wants to know whether both agree has to check the two.
std::vector<bool> ModelStates(IDC_Win32ListBoxGuiInterface& list) {
  std::vector<bool> states;
  IDC_ItemList* items = list.itemList();
  for (IDC_ItemList::Position pos = items->Begin(); !IDC_ItemList::IsEnd(pos); pos = pos->succ) {
    states.push_back(IDC_ItemList::Node(pos).selected);
  }
  return states;
}

// The host: a top-level window that hands its control's messages to the control's gadget.
const char kHostClass[] = "listbox.test.host";

// Finds the control a message is about, then lets that control's gadget answer it. Each message
// names the control in a different place, hence the switch; other messages leave control null and
// go straight to DefWindowProcA.
LRESULT HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = nullptr;
  switch (message) {
    case WM_COMMAND:
      // A WM_COMMAND from a menu carries no window in lParam, so control stays null and the
      // default procedure gets it.
      control = reinterpret_cast<HWND>(lParam);
      break;
    case WM_CONTEXTMENU:
      control = reinterpret_cast<HWND>(wParam);
      break;
    case WM_MEASUREITEM:
      // MEASUREITEMSTRUCT carries only the control's id and no handle, so the window is looked up
      // by id. This works only if ids are unique among the host's children.
      control = GetDlgItem(hwnd, static_cast<int>(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID));
      break;
    case WM_DRAWITEM:
      control = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
      break;
    default:
      break;
  }
  // A context menu message for the host itself carries the host's own handle. It is left to the
  // default procedure, because only children are looked up through their user data here.
  if (control != nullptr && control != hwnd) {
    // The list box stores its own address in the user data of its window, and the style test below
    // checks that. Zero means that no gadget is attached, and the message then takes the default
    // path.
    auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(control, GWL_USERDATA));
    if (gadget != nullptr && gadget->HandleParentMessage(control, message, wParam, lParam)) return TRUE;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The smallest parent a list box can have. It keeps no list of its children and only sets or
// clears their parent pointer, so it neither owns nor destroys them.
class TestHost : public IDC_Win32GuiInterface {
 public:
  // The host is its own window, so a child that asks its parent for the enclosing window gets the
  // host.
  IDC_GuiInterface* GetWindow() override { return this; }
  bool AddChild(IDC_GuiInterface* child) override {
    child->set_parent(this);
    return true;
  }
  bool RemoveChild(IDC_GuiInterface* child) override {
    child->set_parent(nullptr);
    return true;
  }
  // Ignores the parent handle, as the host is a top-level popup. WS_VISIBLE matters because the
  // tests click into the host and read painted pixels from it. The window class must be registered
  // first, which SetUp does.
  HWND CreateNative(HWND) override {
    return CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
  }
};

class ListBoxTest : public testing::Test {
 protected:
  // The order matters: the reset comes first so that it does not undo the later steps, then the
  // fixed metrics, on which the pixel heights in the tests depend, then the class, and last the
  // host window made from that class.
  void SetUp() override {
    // The scripted mouse, clock, menu choices and pixel reads all come from the headless backend,
    // so the test stops here when it is not active.
    ASSERT_TRUE(Headless_Active());
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
    WNDCLASSA wc{};
    wc.lpfnWndProc = &HostProc;
    wc.lpszClassName = kHostClass;
    RegisterClassA(&wc);
    ASSERT_TRUE(host.Realize());
    ASSERT_NE(host.GetHwnd(), nullptr);
  }
  void TearDown() override {
    // A menu choice that a failed test scripted but never used would otherwise answer a menu in a
    // later test. The fixed metrics are switched off for the same reason.
    Headless_ClearMenuScript();
    Headless_SetFixedMetrics(FALSE);
  }

  // Places and realizes a list box inside the host.
  void Place(IDC_ListBox& list, const IDC_Rect& rect = IDC_Rect{10, 10, 209, 149}) {
    ASSERT_TRUE(list.Realize());
    ASSERT_NE(list.GetHwnd(), nullptr);
    list.SetRect(rect);
    list.SetVisible(true);
    // Painting now leaves the control without an update area. Tests that look for a repaint after
    // a change rely on this, because they first assert that GetUpdateRect finds nothing.
    UpdateWindow(host.GetHwnd());
    Pump();
  }

  // The screen point inside item index of the list, dy pixels below its top.
  static POINT ItemPoint(IDC_ListBox& list, int index, int dy = 3) {
    // Asks the control for the rectangle instead of multiplying a line height, so it also holds
    // for owner-drawn items of mixed height. A dy larger than the item reaches below it: with 13
    // pixel lines, dy 30 lands 17 pixels under the item's bottom.
    RECT r{0, 0, 0, 0};
    EXPECT_NE(SendMessageA(list.GetHwnd(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)),
              LB_ERR);
    POINT p{r.left + 20, r.top + dy};
    // LB_GETITEMRECT answers in client coordinates, while the headless mouse is moved in screen
    // coordinates.
    ClientToScreen(list.GetHwnd(), &p);
    return p;
  }

  // Does not advance the clock. Two calls at the same point therefore count as a double click, and
  // tests that want two single clicks advance the clock in between.
  static void Click(POINT p, int button = HEADLESS_LEFT) {
    // The button calls take no position, so the pointer has to be on the target before the press.
    Headless_MouseMove(p.x, p.y);
    Headless_MouseButton(button, TRUE);
    Headless_MouseButton(button, FALSE);
    Pump();
  }

  static std::string NativeText(HWND hwnd, int index) {
    // LB_GETTEXT is given no buffer size, so test texts must stay below 256 characters including
    // the final zero. An index without an item gives "<err>", which no test uses as a text.
    char buffer[256] = {};
    LRESULT length = SendMessageA(hwnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    return length == LB_ERR ? std::string("<err>") : std::string(buffer);
  }

  static std::vector<bool> NativeStates(HWND hwnd) {
    std::vector<bool> states;
    LRESULT count = SendMessageA(hwnd, LB_GETCOUNT, 0, 0);
    // LB_GETSEL answers a positive value for selected, 0 for not selected and LB_ERR, which is
    // negative, for a bad index. Comparing with > 0 keeps an error from counting as selected.
    for (LRESULT i = 0; i < count; ++i) states.push_back(SendMessageA(hwnd, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0);
    return states;
  }

  static void AddItems(IDC_ListBox& list, std::initializer_list<const char*> texts, int32_t firstKey = 10) {
    // Keys rise in steps of ten: three texts get 10, 20 and 30. The gaps leave room for keys
    // inserted later, such as 5. The items have no observer.
    int32_t key = firstKey;
    for (const char* text : texts) {
      ASSERT_TRUE(list.AddItem(text, IDC_KeyPair{key, nullptr}));
      key += 10;
    }
  }

  // A member of the fixture, so it outlives the list boxes that tests create as locals with a
  // pointer to it.
  TestHost host;
};

// ---------------------------------------------------------------------------------------------
// The item list on its own
// ---------------------------------------------------------------------------------------------

TEST(IDC_ItemList, FindNamesItemsByKeyThenIndex) {
  IDC_ItemList list;
  // Key 20 appears twice, at index 1 and index 3. The list accepts duplicate keys, and the table
  // below shows which of the two a lookup finds.
  for (int32_t key : {10, 20, 30, 20}) list.Append(TextRecord("x", key));
  struct Row {
    int32_t index;
    int32_t key;
    int32_t expected;  // index of the item found, -1 for the end
  };
  const Row rows[] = {
      {-1, -1, -1},  // neither: the end
      {0, -1, 0},    {2, -1, 2}, {3, -1, 3},
      {4, -1, -1},   // past the last item
      {99, -1, -1},  {-7, -1, -1},
      {-1, 20, 1},   // the first item with the key
      {3, 30, 2},    // the key wins over the index
      {0, 99, -1},   // a key nobody has: the end, whatever the index
  };
  for (const Row& row : rows) {
    IDC_ItemList::Position pos = list.Find(IDC_ItemPosition{row.index, row.key, nullptr});
    // IndexOf gives -1 for the end position, so a single number can state both a hit and a miss.
    EXPECT_EQ(list.IndexOf(pos), row.expected) << "index " << row.index << " key " << row.key;
  }
}

TEST(IDC_ItemList, InsertBeforeAndApplyCopyOnlyGivenFields) {
  IDC_ItemList list;
  IDC_ImageRef image{nullptr, 3};
  // A made-up handle value. It is only copied and compared, never used for drawing.
  HFONT font = reinterpret_cast<HFONT>(uintptr_t{0x1234});
  IDC_Menu menu;
  RecordingObserver observer;
  IDC_ItemRecord full;
  full.text = "full";
  full.image = &image;
  full.font = &font;
  full.menu = &menu;
  full.key = 7;
  full.observer = &observer;
  list.Append(TextRecord("last", 9));
  // The list holds key 9 at this point, so inserting before its first position gives 7, 9. The
  // returned position is that of the new item, not of the old first one.
  IDC_ItemList::Position pos = list.InsertBefore(list.Begin(), full);
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{7, 9}));
  IDC_ItemNode& node = IDC_ItemList::Node(pos);
  EXPECT_STREQ(node.text.text(), "full");
  EXPECT_EQ(node.image, &image);
  EXPECT_EQ(node.font, font);  // the handle is copied, not the pointer
  EXPECT_EQ(node.menu, &menu);
  EXPECT_EQ(node.observer, &observer);
  EXPECT_FALSE(node.selected);

  // An empty record changes nothing.
  IDC_ItemList::Apply(node, IDC_ItemRecord{});
  EXPECT_STREQ(node.text.text(), "full");
  EXPECT_EQ(node.image, &image);
  EXPECT_EQ(node.font, font);
  EXPECT_EQ(node.menu, &menu);
  // An empty record has key -1 and no observer, and that combination means that no key pair was
  // given, so 7 stays. The next record differs only by its observer and does replace the key.
  EXPECT_EQ(node.key, 7);
  EXPECT_EQ(node.observer, &observer);

  // Key -1 with an observer is a key pair of its own and replaces the old one.
  IDC_ItemRecord keyOnly;
  keyOnly.observer = &observer;
  IDC_ItemList::Apply(node, keyOnly);
  EXPECT_EQ(node.key, -1);
  EXPECT_EQ(node.observer, &observer);

  IDC_ItemRecord textOnly;
  textOnly.text = "";
  IDC_ItemList::Apply(node, textOnly);
  EXPECT_STREQ(node.text.text(), "");

  // A fresh node from an empty record has the documented defaults.
  IDC_ItemNode& bare = IDC_ItemList::Node(list.Append(IDC_ItemRecord{}));
  EXPECT_EQ(bare.text.text(), nullptr);
  EXPECT_EQ(bare.key, -1);
  EXPECT_EQ(bare.observer, nullptr);
  EXPECT_EQ(bare.image, nullptr);
  EXPECT_EQ(bare.font, nullptr);
  EXPECT_EQ(bare.menu, nullptr);
}

TEST(IDC_ItemList, ObserverIsToldBeforeTheStateChangesAndOnlyOnChange) {
  IDC_ItemList list;
  RecordingObserver observer;
  IDC_ItemRecord record = TextRecord("a", 1);
  record.observer = &observer;
  IDC_ItemNode& node = IDC_ItemList::Node(list.Append(record));
  // Set after Append because the observer has to look at the node stored in the list, not at the
  // record it was made from.
  observer.node = &node;
  // SetSelected answers whether the state changed. A new item is unselected, so asking for false
  // again returns false and the observer hears nothing.
  EXPECT_FALSE(IDC_ItemList::SetSelected(node, false));
  EXPECT_TRUE(observer.told.empty());
  EXPECT_TRUE(IDC_ItemList::SetSelected(node, true));
  EXPECT_TRUE(node.selected);
  EXPECT_FALSE(IDC_ItemList::SetSelected(node, true));
  EXPECT_TRUE(IDC_ItemList::SetSelected(node, false));
  // Of the four calls false, true, true, false only the second and the last change the state, so
  // the observer is told true and then false. The states stored at those moments are the opposite
  // ones.
  EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(observer.storedWhenTold, (std::vector<bool>{false, true}));
}

TEST(IDC_ItemList, MoveCurrentDeselectsTheOldAndSelectsTheNew) {
  IDC_ItemList list;
  IDC_ItemList::Position a = list.Append(TextRecord("a", 1));
  IDC_ItemList::Position b = list.Append(TextRecord("b", 2));
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.current));
  // There is no old item to deselect on this first move, since current is still the end position.
  list.MoveCurrentTo(a);
  EXPECT_EQ(list.current, a);
  EXPECT_TRUE(IDC_ItemList::Node(a).selected);
  list.MoveCurrentTo(b);
  EXPECT_FALSE(IDC_ItemList::Node(a).selected);
  EXPECT_TRUE(IDC_ItemList::Node(b).selected);
  // Moving to the same item changes nothing, also when it is not selected.
  IDC_ItemList::SetSelected(IDC_ItemList::Node(b), false);
  // The move compares positions, not states. Code that wants the current item selected again has
  // to call SetSelected itself.
  list.MoveCurrentTo(b);
  EXPECT_FALSE(IDC_ItemList::Node(b).selected);
  // Moving to the end leaves no current item; an unselected old item stays as it is.
  IDC_ItemList::SetSelected(IDC_ItemList::Node(a), true);
  list.MoveCurrentTo(list.End());
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.current));
  // Item a was selected directly and was not current. The move deals only with the current item b,
  // so a keeps its selection.
  EXPECT_TRUE(IDC_ItemList::Node(a).selected);
}

TEST(IDC_ItemList, RemoveAndClearTellObserversAndDropTheCurrentItem) {
  IDC_ItemList list;
  RecordingObserver first;
  RecordingObserver second;
  IDC_ItemRecord r1 = TextRecord("a", 1);
  r1.observer = &first;
  IDC_ItemRecord r2 = TextRecord("b", 2);
  r2.observer = &second;
  IDC_ItemList::Position a = list.Append(r1);
  IDC_ItemList::Position b = list.Append(r2);
  list.Append(TextRecord("c", 3));
  list.MoveCurrentTo(a);
  // Returns the position after the removed item, so a caller can go on from there without touching
  // the removed node. Since a was current, current falls back to the end instead of pointing at a
  // removed item.
  IDC_ItemList::Position next = list.Remove(a);
  EXPECT_EQ(next, b);
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.current));
  // The true comes from MoveCurrentTo, the false from Remove, which deselects a selected item on
  // its way out.
  EXPECT_EQ(first.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{2, 3}));

  IDC_ItemList::SetSelected(IDC_ItemList::Node(b), true);
  // Current is set by hand next to SetSelected, which does not move it. Clear thus meets an item
  // that is both selected and current.
  list.current = b;
  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.current));
  EXPECT_EQ(second.told, (std::vector<bool>{true, false}));
  // The list is usable again after clearing.
  list.Append(TextRecord("d", 4));
  EXPECT_EQ(KeysOf(list), (std::vector<int32_t>{4}));
}

TEST(IDC_ItemList, SelectionRecordListsSelectedKeysInOrder) {
  IDC_ItemList list;
  const IDC_Selection* none = list.FillSelection();
  EXPECT_EQ(none->key, -1);
  EXPECT_FALSE(none->state);
  EXPECT_EQ(none->observer, nullptr);
  // Nothing selected is expressed as one key of -1, not as a count of 0. Readers can always look
  // at keys[0], but must not take the count as proof that something is selected.
  ASSERT_EQ(none->count, 1);
  EXPECT_EQ(none->keys[0], -1);

  RecordingObserver observer;
  IDC_ItemList::Position a = list.Append(TextRecord("a", 5));
  list.Append(TextRecord("b", 6));
  IDC_ItemRecord r = TextRecord("c", 7);
  r.observer = &observer;
  IDC_ItemList::Position c = list.Append(r);
  const IDC_Selection* still = list.FillSelection();
  ASSERT_EQ(still->count, 1);
  EXPECT_EQ(still->keys[0], -1);

  IDC_ItemList::SetSelected(IDC_ItemList::Node(c), true);
  IDC_ItemList::SetSelected(IDC_ItemList::Node(a), true);
  // The item c was selected first and a second, yet the keys below come out as 5, 7: FillSelection
  // goes by list order. Its key, state and observer fields come from the current item, here c.
  list.current = c;
  const IDC_Selection* two = list.FillSelection();
  EXPECT_EQ(SelectedKeys(two), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(two->key, 7);
  EXPECT_EQ(two->observer, &observer);
  EXPECT_TRUE(two->state);

  // The current item reports its own state, selected or not; the key vector does not shrink.
  IDC_ItemList::SetSelected(IDC_ItemList::Node(c), false);
  const IDC_Selection* one = list.FillSelection();
  EXPECT_EQ(SelectedKeys(one), (std::vector<int32_t>{5}));
  EXPECT_EQ(one->key, 7);
  EXPECT_FALSE(one->state);
  // The vector still has room for two keys while the record's count is 1. Only the count says how
  // many entries are valid.
  EXPECT_EQ(list.selectedKeys.count(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The list box without a window: the model only
// ---------------------------------------------------------------------------------------------

TEST(IDC_ListBox, ItemOperationsWithoutWindowChangeTheModel) {
  IDC_ListBox list;
  EXPECT_TRUE(list.IsEmpty());
  for (int32_t key : {10, 20, 30, 40, 50}) {
    std::string text = "item " + std::to_string(key);
    ASSERT_TRUE(list.AddItem(text.c_str(), IDC_KeyPair{key, nullptr}));
  }
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(list.KeyAt(0), 10);
  EXPECT_EQ(list.KeyAt(4), 50);
  // Five items have the indexes 0 to 4. An index outside that range gives -1, the same value as an
  // item without a key.
  EXPECT_EQ(list.KeyAt(5), -1);
  EXPECT_EQ(list.KeyAt(-1), -1);
  EXPECT_EQ(list.IndexOfKey(IDC_KeyPair{30, nullptr}), 2);
  EXPECT_EQ(list.IndexOfKey(IDC_KeyPair{31, nullptr}), -1);
  EXPECT_EQ(list.IndexOfKey(IDC_KeyPair{}), -1);

  // Insert before a named item, at the end for a position naming none.
  ASSERT_TRUE(list.InsertItem(IDC_ItemPosition{-1, 30, nullptr}, TextRecord("before 30", 25)));
  ASSERT_TRUE(list.InsertItem(IDC_ItemPosition{-1, 99, nullptr}, TextRecord("at end", 60)));
  // Key 25 went before the item with key 30. The second insertion named key 99, which nobody has,
  // so 60 went to the end.
  EXPECT_EQ(KeysOf(*list.itemList()), (std::vector<int32_t>{10, 20, 25, 30, 40, 50, 60}));
  IDC_ItemPosition found = list.GetItemPosition(IDC_ItemPosition{3, -1, nullptr});
  EXPECT_EQ(found.index, 3);
  EXPECT_EQ(found.key, 30);
  // The answer gives index and key together, whichever of them was asked for; the node field stays
  // null.
  EXPECT_EQ(found.node, nullptr);
  IDC_ItemPosition missing = list.GetItemPosition(IDC_ItemPosition{-1, 77, nullptr});
  EXPECT_EQ(missing.index, -1);
  EXPECT_EQ(missing.key, -1);

  // Removal: by key with a count, by index, fewer at the end, nothing for a missing item.
  EXPECT_TRUE(list.RemoveByKey(IDC_KeyPair{20, nullptr}, 2));
  // The count starts at the named item: two items from key 20 on are 20 and 25.
  EXPECT_EQ(KeysOf(*list.itemList()), (std::vector<int32_t>{10, 30, 40, 50, 60}));
  EXPECT_TRUE(list.RemoveAt(3, 10));
  // Index 3 is key 50, and only 50 and 60 are left from there. A count of 10 removes just these
  // two and still reports success.
  EXPECT_EQ(KeysOf(*list.itemList()), (std::vector<int32_t>{10, 30, 40}));
  EXPECT_FALSE(list.RemoveAt(3, 1));
  EXPECT_FALSE(list.RemoveByKey(IDC_KeyPair{50, nullptr}, 1));
  EXPECT_EQ(KeysOf(*list.itemList()), (std::vector<int32_t>{10, 30, 40}));

  // Setting an item that does not exist appends one.
  EXPECT_TRUE(list.SetItemText(IDC_KeyPair{70, nullptr}, "appended"));
  // The new item has key -1, not 70. The key served only to look for an item and is not part of
  // the change, so another call with key 70 would not find this item either.
  EXPECT_EQ(KeysOf(*list.itemList()), (std::vector<int32_t>{10, 30, 40, -1}));
  EXPECT_STREQ(IDC_ItemList::Node(list.itemList()->AtIndex(3)).text.text(), "appended");
  EXPECT_TRUE(list.SetItemText(IDC_KeyPair{30, nullptr}, "renamed"));
  EXPECT_STREQ(IDC_ItemList::Node(list.itemList()->AtIndex(1)).text.text(), "renamed");

  list.Clear();
  EXPECT_TRUE(list.IsEmpty());
}

TEST(IDC_ListBox, SingleSelectionKeepsOneSelectedItem) {
  IDC_ListBox list;
  for (int32_t key : {1, 2, 3}) list.AddItem("x", IDC_KeyPair{key, nullptr});
  EXPECT_TRUE(list.SelectKey(IDC_KeyPair{1, nullptr}, true));
  EXPECT_TRUE(list.SelectKey(IDC_KeyPair{3, nullptr}, true));
  // Selecting 3 moved the current item away from 1, and that move deselected 1.
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false, true}));
  const IDC_Selection* selection = list.GetSelection();
  EXPECT_EQ(selection->key, 3);
  EXPECT_TRUE(selection->state);
  EXPECT_EQ(SelectedKeys(selection), (std::vector<int32_t>{3}));
  EXPECT_FALSE(list.SelectKey(IDC_KeyPair{4, nullptr}, true));
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false, true}));
  // Deselecting by key leaves that item current but unselected.
  EXPECT_TRUE(list.SelectKey(IDC_KeyPair{3, nullptr}, false));
  selection = list.GetSelection();
  EXPECT_EQ(selection->key, 3);
  EXPECT_FALSE(selection->state);
  // The record for no selected keys again, although key still names 3: the current item and the
  // set of selected items are separate facts.
  EXPECT_EQ(SelectedKeys(selection), (std::vector<int32_t>{-1}));
  // "All" selects nothing in a single-select list.
  EXPECT_TRUE(list.SelectAll(true));
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false, false}));
}

TEST(IDC_ListBox, MultiSelectionTakesKeyListsAndAll) {
  // All three flags make the model a multi-selection list, including IDC_LIST_NO_SEL. That flag
  // shows in the window style; the program can still select items through the model.
  for (uint32_t kind : {IDC_LIST_EXTENDED_SEL, IDC_LIST_MULTIPLE_SEL, IDC_LIST_NO_SEL}) {
    IDC_ListBox list;
    list.flags = kind;
    EXPECT_TRUE(list.IsMulti());
    for (int32_t key : {1, 2, 3, 4}) list.AddItem("x", IDC_KeyPair{key, nullptr});
    EXPECT_TRUE(list.SelectKey(IDC_KeyPair{1, nullptr}, true));
    // In contrast to the single-selection list, key 1 stays selected when 3 is added.
    EXPECT_TRUE(list.SelectKey(IDC_KeyPair{3, nullptr}, true));
    EXPECT_EQ(ModelStates(list), (std::vector<bool>{true, false, true, false})) << kind;
    // A key list: listed keys that exist get the state; -1 entries and unknown keys are skipped.
    const int32_t keys[] = {4, -1, 99, 2};
    // Items 1 and 3 are selected already, and the list adds 4 and 2, so all four end up selected.
    // Nothing is deselected for missing from the list.
    EXPECT_TRUE(list.SetSelection(IDC_Selection{4, nullptr, keys, 4, true}));
    EXPECT_EQ(ModelStates(list), (std::vector<bool>{true, true, true, true})) << kind;
    EXPECT_EQ(SelectedKeys(list.GetSelection()), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(list.GetSelection()->key, 4);
    EXPECT_TRUE(list.SelectAll(false));
    EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false, false, false})) << kind;
    // Key 42 names no item and no key list is given, so there is nothing to apply and the call
    // fails.
    EXPECT_FALSE(list.SetSelection(IDC_Selection{42, nullptr, nullptr, 0, true}));
  }
}

TEST(IDC_ListBox, DestroyingTheListTellsObserversOfSelectedItems) {
  // Declared outside the block so that it outlives the list, whose destructor still calls it. The
  // same holds for any observer of an item that may be selected.
  RecordingObserver observer;
  {
    IDC_ListBox list;
    list.AddItem("watched", IDC_KeyPair{1, &observer});
    list.SelectKey(IDC_KeyPair{1, &observer}, true);
  }
  // The true comes from SelectKey, the false from the destruction of the list.
  EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
}

// ---------------------------------------------------------------------------------------------
// The list box with its native window
// ---------------------------------------------------------------------------------------------

TEST_F(ListBoxTest, CreatesTheWindowStyleFromTheFlags) {
  struct Row {
    uint32_t flags;
    bool painter;
    DWORD present;
    DWORD absent;
  };
  // The control shows its vertical bar only while the items overflow (checked below).
  const DWORD base = WS_CHILD | WS_BORDER | LBS_NOTIFY;
  // When several selection flags are set, one wins: extended before multiple before none. Each row
  // leaves out the previous winner, and its absent column checks that the losing styles are not
  // set as well. A painter adds the two owner-draw styles.
  const Row rows[] = {
      {0, false, base, LBS_EXTENDEDSEL | LBS_MULTIPLESEL | LBS_NOSEL | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS},
      {IDC_LIST_EXTENDED_SEL | IDC_LIST_MULTIPLE_SEL | IDC_LIST_NO_SEL, false, base | LBS_EXTENDEDSEL,
       LBS_MULTIPLESEL | LBS_NOSEL},
      {IDC_LIST_MULTIPLE_SEL | IDC_LIST_NO_SEL, false, base | LBS_MULTIPLESEL, LBS_EXTENDEDSEL | LBS_NOSEL},
      {IDC_LIST_NO_SEL, false, base | LBS_NOSEL, LBS_EXTENDEDSEL | LBS_MULTIPLESEL},
      {0, true, base | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS, LBS_EXTENDEDSEL},
  };
  for (const Row& row : rows) {
    IDC_ListBox list(&host);
    // Flags and painter are set before Realize, because the window style is built from them when
    // the window is created.
    list.flags = row.flags;
    if (row.painter) list.painter = &IDC_DefaultPainter;
    ASSERT_TRUE(list.Realize());
    HWND hwnd = list.GetHwnd();
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    EXPECT_EQ(style & row.present, row.present) << std::hex << row.flags;
    EXPECT_EQ(style & row.absent, 0u) << std::hex << row.flags;
    EXPECT_NE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    EXPECT_EQ(GetParent(hwnd), host.GetHwnd());
    // A nonzero id is needed by the host, which finds the control for WM_MEASUREITEM by id.
    EXPECT_GE(GetDlgCtrlID(hwnd), 1000);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_USERDATA), reinterpret_cast<LONG_PTR>(&list));
  }
  IDC_ListBox tall(&host);
  // Thirty lines of 13 pixels need 390 pixels, far more than the height of about 70 the list gets,
  // so the items overflow.
  for (int32_t key = 0; key < 30; ++key) tall.AddItem("row", IDC_KeyPair{key, nullptr});
  Place(tall, IDC_Rect{10, 10, 109, 79});
  EXPECT_NE(GetWindowLongA(tall.GetHwnd(), GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(ListBoxTest, WindowIsFilledFromTheModelAndRebuiltAfterUnrealize) {
  IDC_ListBox list(&host);
  list.flags = IDC_LIST_MULTIPLE_SEL;
  IDC_Font font;
  ASSERT_TRUE(font.Create());
  // Font, items, selection and enabled state are all given before there is a window. Place creates
  // it, and the checks that follow show that each of them reached the control.
  list.SetFont(&font);
  AddItems(list, {"Alpha", "Beta", "Gamma"});
  list.SelectKey(IDC_KeyPair{20, nullptr}, true);
  list.SelectKey(IDC_KeyPair{30, nullptr}, true);
  list.SetEnabled(false);
  Place(list);
  HWND hwnd = list.GetHwnd();
  ASSERT_EQ(SendMessageA(hwnd, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(NativeText(hwnd, 0), "Alpha");
  EXPECT_EQ(NativeText(hwnd, 2), "Gamma");
  // Each native item carries the address of its model node. That links a native index to the
  // model, and it holds only while the node stays at its address.
  EXPECT_EQ(SendMessageA(hwnd, LB_GETITEMDATA, 1, 0),
            reinterpret_cast<LRESULT>(&IDC_ItemList::Node(list.itemList()->AtIndex(1))));
  EXPECT_EQ(NativeStates(hwnd), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(SendMessageA(hwnd, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font.font));
  EXPECT_FALSE(IsWindowEnabled(hwnd));

  // The model survives the window: changes meanwhile show in the next window.
  ASSERT_TRUE(list.Unrealize());
  EXPECT_FALSE(IsWindow(hwnd));
  list.AddItem("Delta", IDC_KeyPair{40, nullptr});
  list.SelectKey(IDC_KeyPair{20, nullptr}, false);
  list.SetEnabled(true);
  Place(list);
  // The new window has a new handle; the old one is destroyed and must not be used further.
  hwnd = list.GetHwnd();
  ASSERT_EQ(SendMessageA(hwnd, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(NativeText(hwnd, 3), "Delta");
  EXPECT_EQ(NativeStates(hwnd), (std::vector<bool>{false, false, true, false}));
  EXPECT_TRUE(IsWindowEnabled(hwnd));
}

TEST_F(ListBoxTest, ProgramChangesArePushedButNeverReported) {
  Journal journal;
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  AddItems(list, {"Alpha", "Beta", "Gamma"});
  Place(list);
  HWND hwnd = list.GetHwnd();
  // Without IDC_LIST_KEEP_ONE nothing is selected at the start.
  EXPECT_EQ(SendMessageA(hwnd, LB_GETCURSEL, 0, 0), LB_ERR);
  list.SelectKey(IDC_KeyPair{20, nullptr}, true);
  EXPECT_EQ(SendMessageA(hwnd, LB_GETCURSEL, 0, 0), 1);
  list.SelectKey(IDC_KeyPair{30, nullptr}, true);
  EXPECT_EQ(SendMessageA(hwnd, LB_GETCURSEL, 0, 0), 2);
  // Deselecting the only selected item also clears the window's selection.
  list.SelectKey(IDC_KeyPair{30, nullptr}, false);
  EXPECT_EQ(SendMessageA(hwnd, LB_GETCURSEL, 0, 0), LB_ERR);

  // Inserting, setting and removing keep the window in step with the model.
  list.InsertItem(IDC_ItemPosition{0, -1, nullptr}, TextRecord("Zero", 5));
  // No item has key 99, so the text is appended as a new item, in the window too: three items, one
  // inserted and one appended make five.
  list.SetItemText(IDC_KeyPair{99, nullptr}, "Appended");
  EXPECT_EQ(SendMessageA(hwnd, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(NativeText(hwnd, 0), "Zero");
  EXPECT_EQ(NativeText(hwnd, 4), "Appended");
  // The order is Zero, Alpha, Beta, Gamma, Appended. Two items from index 1 are Alpha and Beta.
  list.RemoveAt(1, 2);
  ASSERT_EQ(SendMessageA(hwnd, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(NativeText(hwnd, 0), "Zero");
  EXPECT_EQ(NativeText(hwnd, 1), "Gamma");
  EXPECT_EQ(NativeText(hwnd, 2), "Appended");
  // After insertions and removals native item i must still carry the address of model node i; a
  // stale address would point to a removed node.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(SendMessageA(hwnd, LB_GETITEMDATA, static_cast<WPARAM>(i), 0),
              reinterpret_cast<LRESULT>(&IDC_ItemList::Node(list.itemList()->AtIndex(i))));
  }
  list.Clear();
  EXPECT_EQ(SendMessageA(hwnd, LB_GETCOUNT, 0, 0), 0);
  // Lets any message still waiting be handled first, so that the journal would hold a late report.
  Pump();
  EXPECT_TRUE(journal.selects.empty());
}

TEST_F(ListBoxTest, UpdatingAnItemKeepsTheNativeTextOfAPlainList) {
  IDC_ListBox list(&host);
  AddItems(list, {"Alpha", "Beta"});
  Place(list);
  RECT update{0, 0, 0, 0};
  // Shows that nothing is waiting to be painted after Place, so the update area found at the end
  // comes from SetItemText alone.
  ASSERT_FALSE(GetUpdateRect(list.GetHwnd(), &update, FALSE));
  EXPECT_TRUE(list.SetItemText(IDC_KeyPair{20, nullptr}, "Bravo"));
  EXPECT_STREQ(IDC_ItemList::Node(list.itemList()->AtIndex(1)).text.text(), "Bravo");
  // The change goes to the model and the control's own string stays as it was inserted: "Bravo" in
  // one, "Beta" in the other.
  EXPECT_EQ(NativeText(list.GetHwnd(), 1), "Beta");
  // The whole control is marked for repainting.
  EXPECT_TRUE(GetUpdateRect(list.GetHwnd(), &update, FALSE));
}

TEST_F(ListBoxTest, KeepOneSelectsTheFirstItemOnceAWindowExists) {
  IDC_ListBox list(&host);
  list.flags = IDC_LIST_KEEP_ONE;
  Place(list);
  // An empty list has no item to keep, so the flag has no effect until the first one arrives.
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.itemList()->current));
  EXPECT_EQ(list.GetSelection()->key, -1);
  AddItems(list, {"Alpha", "Beta", "Gamma"});
  // Alpha became current when it was added, as the first item. Beta and Gamma came later and did
  // not move the selection.
  EXPECT_EQ(list.GetSelection()->key, 10);
  EXPECT_TRUE(list.GetSelection()->state);
  EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETCURSEL, 0, 0), 0);

  list.SelectKey(IDC_KeyPair{20, nullptr}, true);
  EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETCURSEL, 0, 0), 1);
  // Removing the current item makes the first remaining item current and selected.
  EXPECT_TRUE(list.RemoveByKey(IDC_KeyPair{20, nullptr}, 1));
  EXPECT_EQ(list.GetSelection()->key, 10);
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{true, false}));
  EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETCURSEL, 0, 0), 0);
  // Deselecting the current item gives it back its selection at once.
  list.SelectKey(IDC_KeyPair{10, nullptr}, false);
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{true, false}));
}

TEST_F(ListBoxTest, KeepOneWithoutWindowWaitsForTheWindow) {
  IDC_ListBox list(&host);
  list.flags = IDC_LIST_KEEP_ONE;
  AddItems(list, {"Alpha", "Beta"});
  EXPECT_EQ(list.GetSelection()->key, -1);
  // The rule is not applied while there is no window, although items are present. It takes effect
  // when Place realizes the list, and then on model and control alike.
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false}));
  Place(list);
  EXPECT_EQ(list.GetSelection()->key, 10);
  EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, UserClickRaisesSelectWithTheCurrentKey) {
  Journal journal;
  RecordingObserver observer;
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  list.AddItem("Alpha", IDC_KeyPair{10, nullptr});
  list.AddItem("Beta", IDC_KeyPair{20, &observer});
  list.AddItem("Gamma", IDC_KeyPair{30, nullptr});
  Place(list);
  Click(ItemPoint(list, 1));
  ASSERT_EQ(journal.selects.size(), 1u);
  EXPECT_EQ(journal.selects[0].key, 20);
  EXPECT_EQ(journal.selects[0].source, &list);
  EXPECT_EQ(journal.selects[0].detail, IDC_LIST_DETAIL_SELECT);
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, true, false}));
  // The observer hears of a user's click just as it does of a change by the program, and once
  // only.
  EXPECT_EQ(observer.told, (std::vector<bool>{true}));

  // The same item again changes nothing and is not reported.
  Headless_AdvanceClock(2000);
  Click(ItemPoint(list, 1));
  EXPECT_EQ(journal.selects.size(), 1u);

  // Without the jump in time this click could count as the second half of a double click.
  Headless_AdvanceClock(2000);
  Click(ItemPoint(list, 2));
  ASSERT_EQ(journal.selects.size(), 2u);
  EXPECT_EQ(journal.selects[1].key, 30);
  // Clicking Gamma moved the current item, which deselected Beta and told its observer false.
  EXPECT_EQ(observer.told, (std::vector<bool>{true, false}));
  EXPECT_EQ(list.GetSelection()->key, 30);
}

TEST_F(ListBoxTest, ReportAlwaysReportsUnchangedSelections) {
  Journal journal;
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  list.flags = IDC_LIST_REPORT_ALWAYS;
  AddItems(list, {"Alpha", "Beta"});
  Place(list);
  Click(ItemPoint(list, 0));
  Headless_AdvanceClock(2000);
  Click(ItemPoint(list, 0));
  // The second click hits the item that is already selected. A list without the flag reports
  // nothing there, as the test before this one shows.
  ASSERT_EQ(journal.selects.size(), 2u);
  EXPECT_EQ(journal.selects[1].key, 10);
}

TEST_F(ListBoxTest, MultipleSelectionClicksToggleAndReadBack) {
  Journal journal;
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  list.flags = IDC_LIST_MULTIPLE_SEL;
  AddItems(list, {"Alpha", "Beta", "Gamma"});
  Place(list);
  Click(ItemPoint(list, 0));
  Headless_AdvanceClock(2000);
  Click(ItemPoint(list, 2));
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(SelectedKeys(list.GetSelection()), (std::vector<int32_t>{10, 30}));
  Headless_AdvanceClock(2000);
  Click(ItemPoint(list, 0));
  // Alpha was selected by the first click and is toggled off by the third; Gamma keeps its state,
  // since clicks in this kind of list change only the item they hit.
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false, true}));
  // The clicked item is current, now unselected.
  EXPECT_EQ(list.GetSelection()->key, 10);
  EXPECT_FALSE(list.GetSelection()->state);
  ASSERT_EQ(journal.selects.size(), 3u);
  EXPECT_EQ(journal.selects[2].key, 10);
}

TEST_F(ListBoxTest, DoubleClickIsReportedOnlyWhenAskedFor) {
  for (bool report : {false, true}) {
    Journal journal;
    IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
    if (report) list.flags = IDC_LIST_REPORT_DBLCLK;
    AddItems(list, {"Alpha", "Beta"});
    Place(list);
    // Both clicks use the same point and the clock stands still between them, which makes the
    // second one a double click.
    POINT p = ItemPoint(list, 1);
    Click(p);
    Click(p);
    std::vector<int32_t> details;
    for (const IDC_Event& e : journal.selects) details.push_back(e.detail);
    if (report) {
      // The first click reports the selection with detail 0, the double click adds a report with
      // detail 3. The key is that of the item in both cases.
      EXPECT_EQ(details, (std::vector<int32_t>{0, 3}));
      EXPECT_EQ(journal.selects.back().key, 20);
    } else {
      EXPECT_EQ(details, (std::vector<int32_t>{0}));
    }
    // Keeps the first click of the next round from pairing up with the last one of this round.
    Headless_AdvanceClock(5000);
  }
}

TEST_F(ListBoxTest, SelectionCancelNoticeClearsTheCurrentItem) {
  Journal journal;
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  AddItems(list, {"Alpha", "Beta"});
  Place(list);
  Click(ItemPoint(list, 0));
  ASSERT_EQ(journal.selects.size(), 1u);
  // The user takes the selection away (Control+click on the selected item).
  Headless_AdvanceClock(2000);
  POINT p = ItemPoint(list, 0);
  Headless_MouseMove(p.x, p.y);
  // Control is held down across both the press and the release of the button, so that the control
  // sees the click together with the key.
  Headless_Key(VK_CONTROL, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Headless_Key(VK_CONTROL, FALSE);
  Pump();
  ASSERT_EQ(journal.selects.size(), 2u);
  // Key -1 tells the program that no item is current any more.
  EXPECT_EQ(journal.selects[1].key, -1);
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false}));
  // Here the current item is dropped. Deselecting through SelectKey is different: the item stays
  // current and is only unselected.
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.itemList()->current));
}

TEST_F(ListBoxTest, RightClickOnUnselectedItemSelectsItBeforeTheMenu) {
  Journal journal;
  // The menus are declared before the list, which only keeps pointers to them. Being destroyed in
  // reverse order, the list goes first.
  IDC_Menu itemMenu(nullptr, IDC_Callback{&OnMenuOpenClose, &journal});
  IDC_CheckMenuItem entry(&itemMenu, "Open", IDC_Callback{&OnMenuCommand, &journal}, IDC_KeyPair{77, nullptr});
  IDC_Menu background(nullptr, IDC_Callback{&OnMenuOpenClose, &journal});
  IDC_CheckMenuItem backgroundEntry(&background, "New", IDC_Callback{&OnMenuCommand, &journal},
                                    IDC_KeyPair{88, nullptr});
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  list.context = IDC_Callback{&OnContext, &journal};
  list.flags = IDC_LIST_CONTEXT_SELECTS;
  list.itemList()->defaultItemMenu = &itemMenu;
  list.itemList()->backgroundMenu = &background;
  AddItems(list, {"Alpha", "Beta", "Gamma"});
  Place(list);
  // Alpha is selected at the start so that the move to Beta by the right click can be seen.
  list.SelectKey(IDC_KeyPair{10, nullptr}, true);

  // The choice is scripted before the click because the menu opens and is answered while the click
  // is being handled. A choice of 0, used further down, closes the menu without a command.
  Headless_ScriptMenuChoice(3000);
  Click(ItemPoint(list, 1, 5), HEADLESS_RIGHT);
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  // The order is part of the check: the context callback comes first, then the selection, then the
  // menu, and the command only after the menu has closed.
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"context", "select 20/0", "menu open", "menu close", "command 77"}));
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(list.itemList()->contextItem, list.itemList()->AtIndex(1));
  RECT r;
  SendMessageA(list.GetHwnd(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // The stored point is in client coordinates of the list: the click was 20 pixels right of and 5
  // pixels below the item's corner, and these offsets come back unchanged.
  EXPECT_EQ(list.itemList()->contextPoint, (IDC_Point{r.left + 20, r.top + 5}));
  ASSERT_EQ(journal.contexts.size(), 1u);
  // The event carries key -1 even though the click was on the item with key 20.
  EXPECT_EQ(journal.contexts[0].key, -1);
  EXPECT_EQ(journal.contexts[0].source, &list);
  EXPECT_EQ(journal.contexts[0].detail, 0);

  // A right click on the selected item selects nothing anew.
  journal.entries.clear();
  Headless_AdvanceClock(2000);
  Headless_ScriptMenuChoice(0);
  Click(ItemPoint(list, 1), HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "menu open", "menu close"}));

  // Below the last item: the background menu, and the selection stays.
  journal.entries.clear();
  Headless_AdvanceClock(2000);
  Headless_ScriptMenuChoice(3000);
  // The last item is 13 pixels high, so 30 pixels below its top is 17 pixels past its end but
  // still inside the list.
  POINT below = ItemPoint(list, 2, 30);
  Click(below, HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "menu open", "menu close", "command 88"}));
  // The end position marks a click on the background, as opposed to one on an item.
  EXPECT_TRUE(IDC_ItemList::IsEnd(list.itemList()->contextItem));
  EXPECT_EQ(list.itemList()->contextMenu, &background);
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, true, false}));
}

TEST_F(ListBoxTest, ItemMenuWinsOverTheDefaultAndCallbackCanTakeOver) {
  Journal journal;
  IDC_Menu defaultMenu(nullptr, IDC_Callback{&OnMenuOpenClose, &journal});
  IDC_CheckMenuItem defaultEntry(&defaultMenu, "Default", IDC_Callback{&OnMenuCommand, &journal},
                                 IDC_KeyPair{1, nullptr});
  IDC_Menu ownMenu(nullptr, IDC_Callback{&OnMenuOpenClose, &journal});
  IDC_CheckMenuItem ownEntry(&ownMenu, "Own", IDC_Callback{&OnMenuCommand, &journal}, IDC_KeyPair{2, nullptr});
  IDC_ListBox list(&host, IDC_Callback{&OnSelect, &journal});
  list.context = IDC_Callback{&OnContext, &journal};
  list.itemList()->defaultItemMenu = &defaultMenu;
  AddItems(list, {"Alpha"});
  IDC_ItemRecord withMenu = TextRecord("Beta", 20);
  withMenu.menu = &ownMenu;
  // A default position names no item, so Beta goes to the end and has index 1 in the clicks below.
  list.InsertItem(IDC_ItemPosition{}, withMenu);
  Place(list);

  Headless_ScriptMenuChoice(3000);
  Click(ItemPoint(list, 1), HEADLESS_RIGHT);
  Headless_AdvanceClock(2000);
  Headless_ScriptMenuChoice(3000);
  Click(ItemPoint(list, 0), HEADLESS_RIGHT);
  // Command 2 comes from Beta's own menu. Alpha has none and gets the default item menu, which
  // gives command 1.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "menu open", "menu close", "command 2", "context",
                                                       "menu open", "menu close", "command 1"}));
  // Without the flag a right click selects nothing.
  EXPECT_EQ(ModelStates(list), (std::vector<bool>{false, false}));

  // A context callback that answers true shows no menu; no background menu means no menu either.
  journal.entries.clear();
  journal.contextAnswer = true;
  Headless_AdvanceClock(2000);
  Click(ItemPoint(list, 0), HEADLESS_RIGHT);
  journal.contextAnswer = false;
  Headless_AdvanceClock(2000);
  // Lies below the last item, and no background menu was set. The callback is still asked, which
  // gives the second "context" entry, but no menu follows.
  Click(ItemPoint(list, 1, 40), HEADLESS_RIGHT);
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"context", "context"}));
  EXPECT_EQ(list.itemList()->contextMenu, nullptr);
}

TEST_F(ListBoxTest, KeyboardContextMenuBelongsToTheCurrentItem) {
  Journal journal;
  IDC_Menu menu(nullptr, IDC_Callback{&OnMenuOpenClose, &journal});
  IDC_CheckMenuItem entry(&menu, "Entry", IDC_Callback{&OnMenuCommand, &journal}, IDC_KeyPair{5, nullptr});
  IDC_ListBox list(&host);
  list.itemList()->defaultItemMenu = &menu;
  AddItems(list, {"Alpha", "Beta", "Gamma"});
  Place(list);
  list.SelectKey(IDC_KeyPair{30, nullptr}, true);
  // The menu key in the focused list.
  list.SetFocus(true);
  // Key messages go to the focused window, so without the focus the menu key would not reach the
  // list.
  ASSERT_EQ(GetFocus(), list.GetHwnd());
  Headless_ScriptMenuChoice(3000);
  Headless_Key(VK_APPS, TRUE);
  Headless_Key(VK_APPS, FALSE);
  Pump();
  EXPECT_EQ(list.itemList()->contextItem, list.itemList()->AtIndex(2));
  RECT r;
  SendMessageA(list.GetHwnd(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  // Opened by keyboard there is no mouse position, so the point is the top left corner of the
  // current item, with no offset into it.
  EXPECT_EQ(list.itemList()->contextPoint, (IDC_Point{r.left, r.top}));
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"menu open", "menu close", "command 5"}));
  // Without a current item the point is the top left corner of the list: the first item.
  journal.entries.clear();
  list.SelectKey(IDC_KeyPair{30, nullptr}, false);
  // SelectKey with false leaves the item current. The native selection and the model's current
  // item are therefore cleared by hand to reach the state with no current item.
  SendMessageA(list.GetHwnd(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  list.itemList()->current = list.itemList()->End();
  Headless_ScriptMenuChoice(0);
  // Both coordinates as 0xFFFF, that is -1 and -1, is how WM_CONTEXTMENU marks a keyboard request.
  // It is sent to the host, where HostProc passes it on to the list.
  SendMessageA(host.GetHwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetHwnd()), MAKELPARAM(0xFFFF, 0xFFFF));
  Pump();
  EXPECT_EQ(list.itemList()->contextItem, list.itemList()->AtIndex(0));
  EXPECT_EQ(list.itemList()->contextPoint, (IDC_Point{0, 0}));
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"menu open", "menu close"}));
}

// ---------------------------------------------------------------------------------------------
// Owner-drawn items with images, and sizes
// ---------------------------------------------------------------------------------------------

class OwnerDrawnListBoxTest : public ListBoxTest {
 protected:
  void SetUp() override {
    // The base goes first: the images have to be created after the headless state was reset, not
    // before.
    ListBoxTest::SetUp();
    // A 16 x 16 image of plain red.
    red.emplace(16, 16);
    ASSERT_NE(red->images.handle, nullptr);
    ASSERT_EQ(red->added, 0);
    // Items keep the address of this member and not a copy of it, so it lives in the fixture and
    // outlasts the lists of the tests.
    image = red->image;
  }
  void TearDown() override {
    // The images go while the base fixture is still set up, in the reverse order of SetUp.
    red.reset();
    ListBoxTest::TearDown();
  }

  // The colour of a client pixel of the list, read from the host window as painted.
  COLORREF ListPixel(IDC_ListBox& list, int x, int y) {
    // Goes from client to screen coordinates and then to an offset from the host window's corner,
    // because the pixel is read from the host's surface.
    POINT p{x, y};
    ClientToScreen(list.GetHwnd(), &p);
    RECT hostRect;
    GetWindowRect(host.GetHwnd(), &hostRect);
    return Headless_GetPixel(host.GetHwnd(), p.x - hostRect.left, p.y - hostRect.top);
  }

  void Repaint() {
    UpdateWindow(host.GetHwnd());
    Pump();
  }

  // Optional so that the images are created in SetUp, after the reset, and not when the fixture
  // object is constructed.
  std::optional<Images> red;
  IDC_ImageRef image{nullptr, 0};
};

TEST_F(OwnerDrawnListBoxTest, ItemHeightsComeFromThePainter) {
  struct Row {
    uint32_t flags;
    int32_t gap;
    LRESULT withImage;
    LRESULT textOnly;
  };
  // Fixed metrics: a text line is 13 pixels high, the image 16.
  const Row rows[] = {
      {0, 4, 16, 13},
      {IDC_LIST_IMAGE_ABOVE, 4, 13 + 16 + 4, 13},
      {IDC_LIST_TEXT_ABOVE, 6, 13 + 16 + 6, 13},
      {IDC_LIST_TEXT_ABOVE | IDC_LIST_IMAGE_ABOVE, 2, 13 + 16 + 2, 13},
  };
  for (const Row& row : rows) {
    IDC_ListBox list(&host);
    // Painter, flags and gap come before Place, as items are measured when they enter the window.
    list.painter = &IDC_DefaultPainter;
    list.flags = row.flags;
    list.painterGap = row.gap;
    list.AddItemWithImage("Alpha", IDC_KeyPair{1, nullptr}, &image);
    list.AddItem("Beta", IDC_KeyPair{2, nullptr});
    Place(list);
    EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETITEMHEIGHT, 0, 0), row.withImage) << std::hex << row.flags;
    EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETITEMHEIGHT, 1, 0), row.textOnly) << std::hex << row.flags;
    // Inserted later: measured as it arrives.
    list.InsertItem(IDC_ItemPosition{0, -1, nullptr}, [&] {
      IDC_ItemRecord record = TextRecord("Zero", 0);
      record.image = &image;
      return record;
    }());
    EXPECT_EQ(SendMessageA(list.GetHwnd(), LB_GETITEMHEIGHT, 0, 0), row.withImage) << std::hex << row.flags;
  }
}

TEST_F(OwnerDrawnListBoxTest, ItemsAreDrawnWithImageAndSelectionColours) {
  IDC_ListBox list(&host);
  list.painter = &IDC_DefaultPainter;
  list.AddItemWithImage("Alpha", IDC_KeyPair{1, nullptr}, &image);
  list.AddItem("Beta", IDC_KeyPair{2, nullptr});
  Place(list);
  Repaint();
  RECT r;
  ASSERT_NE(SendMessageA(list.GetHwnd(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  // The image sits half the padding width (2 / 2) in from the item's left edge, the background
  // to its right is the window colour while the item is not selected.
  EXPECT_EQ(ListPixel(list, r.left + 1 + 8, r.top + 8), RGB(255, 0, 0));
  // The leftmost column is the one pixel of padding before the image, so it shows the background.
  EXPECT_EQ(ListPixel(list, r.left, r.top + 8), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ListPixel(list, r.right - 3, r.top + 2), GetSysColor(COLOR_WINDOW));
  list.SelectKey(IDC_KeyPair{1, nullptr}, true);
  // Selecting only marks the item for painting, so the pixels must be refreshed before they are
  // read.
  Repaint();
  EXPECT_EQ(ListPixel(list, r.right - 3, r.top + 2), GetSysColor(COLOR_HIGHLIGHT));
  // The image keeps its plain red on a selected item; the highlight colour fills only the area
  // around it.
  EXPECT_EQ(ListPixel(list, r.left + 1 + 8, r.top + 8), RGB(255, 0, 0));

  // Centred: the image moves to the middle of the item.
  IDC_ListBox centred(&host);
  centred.painter = &IDC_DefaultPainter;
  // With both flags set, centring wins over right alignment.
  centred.flags = IDC_LIST_TEXT_CENTER | IDC_LIST_TEXT_RIGHT;
  centred.AddItemWithImage("", IDC_KeyPair{1, nullptr}, &image);
  // Starts at x 220, right of the first list, so neither list covers the other in the host.
  Place(centred, IDC_Rect{220, 10, 389, 149});
  Repaint();
  ASSERT_NE(SendMessageA(centred.GetHwnd(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  int width = r.right - r.left;
  // For an item 160 pixels wide this gives (160 - 16) / 2 = 72, with the image in columns 72 to
  // 87. The checks take the first and last image column and the columns just outside them.
  int imageLeft = r.left + (width - 16) / 2;
  EXPECT_EQ(ListPixel(centred, imageLeft, r.top + 8), RGB(255, 0, 0));
  EXPECT_EQ(ListPixel(centred, imageLeft + 15, r.top + 8), RGB(255, 0, 0));
  EXPECT_EQ(ListPixel(centred, imageLeft - 1, r.top + 8), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(ListPixel(centred, imageLeft + 16, r.top + 8), GetSysColor(COLOR_WINDOW));
}

TEST_F(OwnerDrawnListBoxTest, UpdatingAnItemRepaintsTheOwnerDrawnList) {
  IDC_ListBox list(&host);
  list.painter = &IDC_DefaultPainter;
  list.AddItem("Alpha", IDC_KeyPair{1, nullptr});
  Place(list);
  Repaint();
  RECT update{0, 0, 0, 0};
  ASSERT_FALSE(GetUpdateRect(list.GetHwnd(), &update, FALSE));
  EXPECT_TRUE(list.SetItemImage(IDC_KeyPair{1, nullptr}, &image));
  EXPECT_TRUE(GetUpdateRect(list.GetHwnd(), &update, FALSE));
  Repaint();
  RECT r;
  // The item was measured with text alone, so it is 13 pixels high and cannot show all 16 rows of
  // the image. The probe 6 pixels down lies well inside it.
  SendMessageA(list.GetHwnd(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
  // The item keeps the height measured when it arrived; the image is drawn into it now.
  EXPECT_EQ(ListPixel(list, r.left + 1 + 8, r.top + 6), RGB(255, 0, 0));
}

TEST_F(ListBoxTest, SizesAddScrollBarFrameAndPadding) {
  IDC_ListBox list(&host);
  Place(list);
  // The width beyond the text is 2 pixels of padding, the scroll bar and a frame on both sides.
  // The scroll bar is counted even while the list is empty and shows none. The height adds the
  // frames only.
  const int32_t extraW = 2 + GetSystemMetrics(SM_CXHSCROLL) + 2 * GetSystemMetrics(SM_CXFRAME);
  const int32_t extraH = 2 * GetSystemMetrics(SM_CYFRAME);
  IDC_Size size;
  // Preferred: 6 characters of 7 pixels, three rows of 13.
  ASSERT_TRUE(list.GetPreferredSize(size));
  EXPECT_EQ(size, (IDC_Size{6 * 7 + extraW, 3 * 13 + extraH}));
  list.preferredRows = 5;
  list.GetPreferredSize(size);
  // Only the height follows preferredRows: 5 * 13 = 65 where the default of three rows gave 39.
  EXPECT_EQ(size, (IDC_Size{6 * 7 + extraW, 5 * 13 + extraH}));
  // Minimum and maximum measure one empty line without the preferred width.
  ASSERT_TRUE(list.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{0 + extraW, 13 + extraH}));
  ASSERT_TRUE(list.GetMaxSize(size));
  // Without hints the maximum equals the minimum.
  EXPECT_EQ(size, (IDC_Size{0 + extraW, 13 + extraH}));
  list.hints().maxWidthPixels = 500;
  list.hints().flags = IDC_HINT_MAX_HEIGHT_UNBOUNDED;
  list.GetMaxSize(size);
  // A width hint replaces the measured text width, and padding, scroll bar and frame still come on
  // top. The unbounded height also has the frame added, so it is not equal to IDC_UNBOUNDED
  // itself.
  EXPECT_EQ(size, (IDC_Size{500 + extraW, IDC_UNBOUNDED + extraH}));

  // Owner-drawn: the painter measures the empty item with the list's padding.
  IDC_ListBox drawn(&host);
  drawn.painter = &IDC_DefaultPainter;
  Place(drawn);
  drawn.GetMinSize(size);
  EXPECT_EQ(size, (IDC_Size{0 + extraW, 0 + extraH}));
  drawn.GetPreferredSize(size);
  // The painter gives an empty item no height, so three rows of 0 are still 0, while the plain
  // list counts a full text line. The preferred width of 6 characters applies to both.
  EXPECT_EQ(size, (IDC_Size{6 * 7 + extraW, 0 + extraH}));
}

}  // namespace

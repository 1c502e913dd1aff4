// gadgets_test.cpp — the ready-made classes: menu items (command items, separators, submenus),
// the push button and check box as the application builds them, and the menu button tracking its
// popup.
//
// Menus are tracked on the headless display with scripted choices; buttons are clicked with the
// injected mouse, so a click travels the real way: native control, reflection by the top-level
// window, the gadget's click handling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/gadgets.h"
#include "gui/menubutton.h"
#include "support/gui_test_support.h"
#include "win32/buttons.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;

// Drives menu items, buttons and the menu button end to end against the headless window system.
// Callbacks bound to an EventLog append what they receive and return the log's answer, so a test
// can read both what was raised and how the answer travelled back. Menu choices are queued by
// native id before a popup is tracked, and an id still queued afterwards shows that no popup took
// it. Real clicks need an open window and go through ClickWindow. The fixture resets the headless
// state around a test, so scripts and hooks do not carry over.
struct Raised {
  int32_t key;
  IDC_GuiInterface* source;
  int32_t detail;
};

struct EventLog {
  std::vector<Raised> events;
  bool answer = true;
};

// Copies the fields instead of keeping the event pointer, so a test can look at them after the
// raise has returned.
bool LogEvent(void* context, const IDC_Event* event) {
  auto* log = static_cast<EventLog*>(context);
  log->events.push_back({event->key, event->source, event->detail});
  return log->answer;
}

// The callback holds the address of the log, so the log has to outlive the gadget it is given to;
// the tests declare it before the gadgets for that reason.
IDC_Callback LogCallback(EventLog& log) { return IDC_Callback{&LogEvent, &log}; }

// Serves as a distinct non-null address to compare key pairs against.
class NullObserver : public IDC_StateObserver {
 public:
  bool StateChanging(bool*) override { return true; }
};

// A left click in the middle of a window, delivered as the user makes it.
void ClickWindow(HWND hwnd) {
  // GetWindowRect answers in screen coordinates, so the midpoint goes to the injected mouse
  // unconverted: edges at 100 and 180 give x = 140.
  RECT r{};
  GetWindowRect(hwnd, &r);
  Headless_MouseMove((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  Pump();
  // Move, press and release are pumped separately, so the press finds the pointer already over the
  // window and the release finds the button already pressed.
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
}

std::string WindowText(HWND hwnd) {
  // Zero-filled, so a failed call yields an empty string; texts beyond 255 characters come back
  // cut.
  char buffer[256] = {};
  GetWindowTextA(hwnd, buffer, int(sizeof(buffer)));
  return buffer;
}

class GadgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override {
    // The hook's data may point at a local of the finished test, so it is dropped before the other
    // clean-up runs.
    Headless_SetIdleHook(nullptr, nullptr);
    // Some tests leave a choice queued on purpose to prove that no popup opened; without this the
    // next test's first popup would take it.
    Headless_ClearMenuScript();
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }
};

// A menu that notes, for every item it adopts, what that item already carried.
class AdoptionProbe : public IDC_Menu {
 public:
  // Runs inside the item's constructor, called through the parent. While a base constructor runs,
  // dynamic_cast sees only that base, so an item adopted too early would be recorded without its
  // key, text or callback.
  bool AddItem(IDC_MenuItem* item) override {
    auto* native = dynamic_cast<IDC_NativeMenuItem*>(item);
    // The text is checked for null because a std::string must not be built from a null pointer.
    // The key -2 marks an item that is no native item and cannot be mistaken for -1, the key of an
    // item that was given none.
    Seen seen{native != nullptr && native->label().Text() != nullptr ? native->label().Text() : "(none)",
              native != nullptr ? native->key().key : -2, native != nullptr && native->IsEnabled()};
    // The context tells a given callback from the default one: LogCallback always puts the log's
    // address there.
    if (auto* command = dynamic_cast<IDC_CommandMenuItem*>(item)) seen.callbackSet = command->callback().context != nullptr;
    adopted.push_back(seen);
    // The base class still adopts the item, so the list and the parent link behave as in an
    // ordinary menu.
    return IDC_Menu::AddItem(item);
  }
  struct Seen {
    std::string text;
    int32_t key;
    bool enabled;
    bool callbackSet = false;
  };
  std::vector<Seen> adopted;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Command items and separators
// ---------------------------------------------------------------------------------------------

TEST_F(GadgetsTest, ChosenCommandItemsRaiseTheirKeysAndAnswer) {
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  EventLog log;
  NullObserver observer;
  IDC_Menu menu;
  IDC_CommandMenuItem open(&menu, "Oeffnen", LogCallback(log), IDC_KeyPair{5, &observer});
  IDC_MenuSeparator separator(&menu);
  IDC_CommandMenuItem close(&menu, "Schliessen", LogCallback(log));
  IDC_CommandMenuItem plain(&menu, "Ohne Rueckruf");

  // Ids in order of the entries, the separator using one up.
  struct Row {
    UINT id;
    int32_t key;
    IDC_MenuItem* item;  // null: nothing raised
  };
  // The four entries take 3000 to 3003 in order of construction. 3001 went to the separator, which
  // is why the rows jump from 3000 to 3002.
  const Row rows[] = {{3000, 5, &open}, {3002, -1, &close}, {3003, -1, nullptr}};
  for (const Row& row : rows) {
    // Emptied per row, so the size check below counts this row's events alone.
    log.events.clear();
    IDC_NativeMenuBuild builder;
    builder.SetMenu(&menu);
    // The choice has to be queued first, because Track does not return until its popup has ended.
    Headless_ScriptMenuChoice(row.id);
    // Track reports that an item was chosen, not what the callback said: the row without a
    // callback expects true as well.
    EXPECT_TRUE(builder.Track(&window, nullptr)) << row.id;
    EXPECT_EQ(Headless_PendingMenuChoices(), 0) << row.id;
    if (row.item == nullptr) {
      EXPECT_TRUE(log.events.empty()) << row.id;
      continue;
    }
    ASSERT_EQ(log.events.size(), 1u) << row.id;
    EXPECT_EQ(log.events[0].key, row.key) << row.id;
    // The source of a menu event has to be turned back into the item before it can be compared.
    // Only the source matters for that, so a makeshift event with zero key and detail is enough.
    EXPECT_EQ(IDC_MenuItemOfEvent(IDC_Event{0, log.events[0].source, 0}), row.item) << row.id;
    EXPECT_EQ(log.events[0].detail, 0) << row.id;
    builder.SetMenu(nullptr);
  }
  // The observer is kept with the key but never told.
  EXPECT_EQ(open.key().observer, &observer);
  window.Close();
}

TEST_F(GadgetsTest, SeparatorTakesAnIdAndAPositionButNoNode) {
  IDC_Menu menu;
  IDC_CommandMenuItem first(&menu, "Erster");
  IDC_MenuSeparator separator(&menu);
  IDC_CommandMenuItem second(&menu, "Zweiter");
  EXPECT_EQ(separator.parent(), &menu);
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  EXPECT_EQ(GetMenuItemCount(builder.menu()), 3);
  // The separator used up 3001 without leaving a node, so looking up its id finds nothing.
  EXPECT_EQ(builder.FindId(3001), nullptr);
  IDC_MenuMapNode* node = builder.FindId(3002);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->item, &second);
  // Positions count the separator too: first is 0, separator 1, second 2.
  EXPECT_EQ(node->position, 2);
  // Greying the entry behind the separator reaches the right position.
  second.Enable(false);
  // EnableMenuItem returns the previous state, which makes it a way to read it. Both calls set the
  // state the entry should already have, so the probing changes nothing.
  EXPECT_EQ(EnableMenuItem(builder.menu(), 2, MF_BYPOSITION | MF_GRAYED) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(builder.menu(), 0, MF_BYPOSITION | MF_ENABLED) & MF_GRAYED, 0u);
  builder.SetMenu(nullptr);
}

TEST_F(GadgetsTest, CommandItemAnswersWhatItsCallbackAnswers) {
  // Both answers are tried, so an item that returned a constant would fail one round.
  for (bool answer : {true, false}) {
    EventLog log;
    log.answer = answer;
    IDC_CommandMenuItem item(nullptr, "Speichern", LogCallback(log));
    EXPECT_EQ(item.OnCommand(), answer);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].key, -1);
  }
  // Without a callback the default one answers false.
  IDC_CommandMenuItem bare;
  EXPECT_FALSE(bare.OnCommand());
}

TEST_F(GadgetsTest, ConstructorsFinishTheItemBeforeTheParentAdoptsIt) {
  AdoptionProbe menu;
  EventLog log;
  IDC_CommandMenuItem full(&menu, "Alles", LogCallback(log), IDC_KeyPair{12, nullptr});
  IDC_CommandMenuItem textOnly(&menu, "Text");
  IDC_SubMenu sub(&menu, "Untermenue", LogCallback(log));
  IDC_MenuSeparator separator(&menu);
  // An assertion rather than an expectation, because the lines below index all four entries.
  ASSERT_EQ(menu.adopted.size(), 4u);
  EXPECT_EQ(menu.adopted[0].text, "Alles");
  EXPECT_EQ(menu.adopted[0].key, 12);
  EXPECT_TRUE(menu.adopted[0].callbackSet);
  EXPECT_EQ(menu.adopted[1].text, "Text");
  EXPECT_EQ(menu.adopted[1].key, -1);
  EXPECT_FALSE(menu.adopted[1].callbackSet);
  EXPECT_EQ(menu.adopted[2].text, "Untermenue");
  EXPECT_TRUE(menu.adopted[2].callbackSet);
  // The separator carries no label text, so the probe fell back to its placeholder.
  EXPECT_EQ(menu.adopted[3].text, "(none)");
  EXPECT_EQ(separator.flags() & IDC_MENU_SEPARATOR, IDC_MENU_SEPARATOR);
}

TEST_F(GadgetsTest, ConstructorCopiesTheText) {
  char text[] = "Kopie";
  IDC_CommandMenuItem item(nullptr, text);
  // The replacement has five letters like the original, so it fits the six-byte array; an item
  // that kept the pointer would now show it.
  std::strcpy(text, "Xxxxx");
  EXPECT_STREQ(item.label().Text(), "Kopie");
}

TEST_F(GadgetsTest, SetKeyAndSetStatusTextChangeOnlyTheirOwnField) {
  NullObserver observer;
  IDC_CommandMenuItem item(nullptr, "Suchen");
  item.SetKey(IDC_KeyPair{9, &observer});
  EXPECT_EQ(item.key(), (IDC_KeyPair{9, &observer}));
  EXPECT_STREQ(item.label().Text(), "Suchen");
  EXPECT_EQ(item.GetStatusText(), nullptr);

  item.SetStatusText("Sucht im Text");
  EXPECT_STREQ(item.GetStatusText(), "Sucht im Text");
  EXPECT_EQ(item.key().key, 9);
  EXPECT_STREQ(item.label().Text(), "Suchen");

  // The "none" values leave what is there.
  item.SetKey(IDC_KeyPair{});
  item.SetStatusText(nullptr);
  EXPECT_EQ(item.key().key, 9);
  EXPECT_STREQ(item.GetStatusText(), "Sucht im Text");
}

// ---------------------------------------------------------------------------------------------
// Submenus
// ---------------------------------------------------------------------------------------------

TEST_F(GadgetsTest, SubMenuOpensItsItemsAsAPopupAndTheirCommandsArrive) {
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  EventLog log;
  IDC_Menu menu;
  IDC_CommandMenuItem top(&menu, "Oben", LogCallback(log), IDC_KeyPair{1, nullptr});
  IDC_SubMenu more(&menu, "Mehr");
  IDC_CommandMenuItem inner(&more, "Innen", LogCallback(log), IDC_KeyPair{2, nullptr});
  IDC_CheckMenuItem mark(&more, "Markiert", LogCallback(log), IDC_KeyPair{3, nullptr});
  EXPECT_EQ(inner.parent(), &more);
  EXPECT_EQ(more.ItemAt(more.NextItem(nullptr)), &inner);

  {
    // The inner block ends the builder before the window it tracked on is closed.
    IDC_NativeMenuBuild builder;
    builder.SetMenu(&menu);
    ASSERT_TRUE(builder.Build());
    // Two entries at the top: the command and the popup entry of the submenu.
    EXPECT_EQ(GetMenuItemCount(builder.menu()), 2);
    // The popup entry of the submenu takes no id: top has 3000, inner 3001 and mark 3002.
    IDC_MenuMapNode* innerNode = builder.FindId(3001);
    ASSERT_NE(innerNode, nullptr);
    EXPECT_EQ(innerNode->item, &inner);
    // The node names the popup's own native menu, so positions within a submenu count from its
    // first entry and not from the top menu's.
    EXPECT_NE(innerNode->menu, builder.menu());
    EXPECT_EQ(GetMenuItemCount(innerNode->menu), 2);
    builder.Detach();

    Headless_ScriptMenuChoice(3002);
    EXPECT_TRUE(builder.Track(&window, nullptr));
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].key, 3);
    // A check item flips before it raises and reports the new state: unchecked became checked,
    // hence 1. A plain command reports 0, as the second choice shows.
    EXPECT_EQ(log.events[0].detail, 1);
    EXPECT_TRUE(mark.IsChecked());

    // The same builder tracks a second time without SetMenu, and the ids come out unchanged.
    Headless_ScriptMenuChoice(3001);
    EXPECT_TRUE(builder.Track(&window, nullptr));
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[1].key, 2);
    EXPECT_EQ(log.events[1].detail, 0);
    builder.SetMenu(nullptr);
  }
  window.Close();
}

TEST_F(GadgetsTest, SubMenuAndItsItemsLetGoOfEachOther) {
  IDC_Menu menu;
  // On the heap, so the test decides which of parent and child is destroyed first.
  auto* sub = new IDC_SubMenu(&menu, "Liste");
  auto* first = new IDC_CommandMenuItem(sub, "Eins");
  IDC_CommandMenuItem second(sub, "Zwei");
  // An item destroyed first leaves the submenu.
  delete first;
  EXPECT_EQ(sub->ItemAt(sub->NextItem(nullptr)), &second);
  // The item after the first is null, so exactly one is left.
  EXPECT_EQ(sub->NextItem(sub->NextItem(nullptr)), nullptr);
  // The submenu destroyed leaves its menu and its items without a parent.
  delete sub;
  // second outlives its parent here, so a link left in place would dangle when its own destructor
  // runs.
  EXPECT_EQ(second.parent(), nullptr);
  EXPECT_EQ(menu.NextItem(nullptr), nullptr);
}

TEST_F(GadgetsTest, EmptySubMenuStillBuilds) {
  IDC_Menu menu;
  IDC_SubMenu empty(&menu, "Leer");
  IDC_CommandMenuItem after(&menu, "Danach");
  IDC_NativeMenuBuild builder;
  builder.SetMenu(&menu);
  ASSERT_TRUE(builder.Build());
  EXPECT_EQ(GetMenuItemCount(builder.menu()), 2);
  IDC_MenuMapNode* node = builder.FindId(3000);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->item, &after);
  // The empty submenu still fills position 0 but uses no id, so the command behind it has id 3000
  // and position 1.
  EXPECT_EQ(node->position, 1);
  builder.SetMenu(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Ready-made buttons
// ---------------------------------------------------------------------------------------------

TEST_F(GadgetsTest, TextButtonAddedToARealizedGroupShowsAtOnce) {
  IDC_LayoutWindow window;
  IDC_GroupGuiInterface group(&window, true);
  ASSERT_TRUE(window.Open());
  // Built after Open, so the button cannot wait for the window to create its native control; the
  // handle is asked for right away.
  IDC_TextButton button(&group, "Neu");
  HWND hwnd = button.GetHwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(WindowText(hwnd), "Neu");
  // BS_CENTER consists of the BS_LEFT and BS_RIGHT bits together, so the masked value must equal
  // the whole constant; a non-zero test would also pass for a left-aligned button.
  EXPECT_EQ(DWORD(GetWindowLongA(hwnd, GWL_STYLE)) & BS_CENTER, BS_CENTER);
  window.Close();
}

TEST_F(GadgetsTest, ButtonClicksReachTheirCallbacks) {
  IDC_LayoutWindow window;
  IDC_GroupGuiInterface group(&window, true);
  EventLog log;
  // The callback declines, which shows that a click is reported, and a box flips, whatever the
  // answer.
  log.answer = false;
  IDC_TextButton button(&group, "Los", LogCallback(log), IDC_KeyPair{21, nullptr});
  IDC_CheckBox box(&group, "Pruefen");  // the default callback
  IDC_CheckBox logged(&group, "Mit Rueckruf", LogCallback(log), IDC_KeyPair{22, nullptr});
  ASSERT_TRUE(window.Open());

  ClickWindow(button.GetHwnd());
  ASSERT_EQ(log.events.size(), 1u);
  EXPECT_EQ(log.events[0].key, 21);
  EXPECT_EQ(log.events[0].source, &button);
  EXPECT_EQ(log.events[0].detail, 0);

  // The box with the default callback: the toolkit flips its state, and the click reaches a
  // callback that answers false and records nothing.
  ClickWindow(box.GetHwnd());
  EXPECT_EQ(log.events.size(), 1u);
  EXPECT_TRUE(box.IsChecked());
  // Asks the native control itself, so the toolkit's state and the one on screen are both checked.
  EXPECT_EQ(SendMessageA(box.GetHwnd(), BM_GETCHECK, 0, 0) & BST_CHECKED, BST_CHECKED);

  // A box reports the state the click gave it.
  for (int32_t detail : {1, 0}) {
    ClickWindow(logged.GetHwnd());
    // One event is already there from the push button, so the first click on the box makes two and
    // the second makes three.
    ASSERT_EQ(log.events.size(), size_t(1 + (detail == 1 ? 1 : 2)));
    EXPECT_EQ(log.events.back().key, 22);
    EXPECT_EQ(log.events.back().source, &logged);
    EXPECT_EQ(log.events.back().detail, detail);
    EXPECT_EQ(logged.IsChecked(), detail == 1);
  }
  window.Close();
}

TEST_F(GadgetsTest, ReadyMadeGadgetsStartWithTheirFixedKindsAndQuietCallbacks) {
  IDC_Event event{-1, nullptr, 0};
  IDC_TextButton button;
  EXPECT_EQ(button.kind, IDC_BUTTON_PUSH);
  EXPECT_EQ(button.styleFlags & IDC_BUTTON_CENTER, IDC_BUTTON_CENTER);
  EXPECT_FALSE(button.click.Raise(&event));
  EXPECT_EQ(button.GetKey(), IDC_KeyPair{});
  IDC_CheckBox box;
  EXPECT_EQ(box.kind, IDC_BUTTON_CHECK);
  EXPECT_FALSE(box.click.Raise(&event));
  IDC_ComboBox combo;
  EXPECT_EQ(combo.kind, IDC_COMBO_DROPDOWNLIST);
  EXPECT_FALSE(combo.select.Raise(&event));
  IDC_TabGroup tabs(false);
  EXPECT_FALSE(tabs.IsColumn());
  EXPECT_FALSE(tabs.pageChange.Raise(&event));
  IDC_ListBox list;
  EXPECT_FALSE(list.select.Raise(&event));
  IDC_Label label;
  EXPECT_TRUE(label.autoRows);
  EXPECT_TRUE(label.growOnly);
  IDC_Bar bar;
  EXPECT_EQ(bar.look, IDC_BAR_LOOK_SEPARATOR);
}

// ---------------------------------------------------------------------------------------------
// Menu button
// ---------------------------------------------------------------------------------------------

TEST_F(GadgetsTest, MenuButtonPlacementFlagsBecomeBuilderBits) {
  struct Row {
    uint32_t flags;
    uint32_t bits;
  };
  // The bits of the single flags are combined with OR: 0x005 gives 0x0101 | 0x0804 = 0x0905, and
  // adding 0x100 brings in 0x1000 for 0x1905. Only 0x006 departs from this, since 0x002 drops out
  // there.
  const Row rows[] = {
      {0x000, 0x0000},
      {0x001, 0x0101},
      {0x002, 0x0202},
      {0x004, 0x0804},
      {0x006, 0x0804},  // vertical centring wins over the bottom
      {0x003, 0x0303},
      {0x005, 0x0905},
      {0x100, 0x1000},
      {0x105, 0x1905},
  };
  for (const Row& row : rows) EXPECT_EQ(IDC_MenuButton::TrackAlignment(row.flags), row.bits) << row.flags;
}

TEST_F(GadgetsTest, MenuButtonStartsInMenuModeWithCentredPlacement) {
  IDC_MenuButton button;
  EXPECT_EQ(button.menu, nullptr);
  EXPECT_EQ(button.menuMode, 1);
  EXPECT_EQ(button.placementFlags, 4u);
  // The click callback gets the button itself as its context, which is how the default handler can
  // reach the menu.
  EXPECT_EQ(button.click.context, &button);
  EXPECT_FALSE(button.ShowMenu());
  EXPECT_FALSE(button.TrackMenu(nullptr));
}

TEST_F(GadgetsTest, MenuButtonClickTracksItsMenu) {
  IDC_LayoutWindow window;
  EventLog commands;
  IDC_Menu menu;
  IDC_CommandMenuItem folder(&menu, "Ordner...", LogCallback(commands), IDC_KeyPair{31, nullptr});
  IDC_CommandMenuItem file(&menu, "Datei...", LogCallback(commands), IDC_KeyPair{32, nullptr});
  IDC_MenuButton button(&window, "Durchsuchen", &menu);
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(WindowText(button.GetHwnd()), "Durchsuchen");

  // 3001 is the second entry, so the key 32 is expected; the queue must be filled before the
  // click, which opens the popup.
  Headless_ScriptMenuChoice(3001);
  ClickWindow(button.GetHwnd());
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  ASSERT_EQ(commands.events.size(), 1u);
  EXPECT_EQ(commands.events[0].key, 32);

  // Dismissed: nothing chosen, and the click still counts as handled.
  Headless_ScriptMenuChoice(0);
  // RaiseClick is called directly because a click through the native control gives the test no
  // return value to look at.
  IDC_Event click{-1, &button, 0};
  EXPECT_TRUE(button.RaiseClick(&click));
  EXPECT_EQ(Headless_PendingMenuChoices(), 0);
  EXPECT_EQ(commands.events.size(), 1u);

  Headless_ScriptMenuChoice(3000);
  // ShowMenu answers whether something was chosen, unlike RaiseClick, which was true even for the
  // dismissed popup.
  EXPECT_TRUE(button.ShowMenu());
  ASSERT_EQ(commands.events.size(), 2u);
  EXPECT_EQ(commands.events[1].key, 31);
  // The menu stays the application's, free for the next popup.
  EXPECT_EQ(menu.parent(), nullptr);
  window.Close();
}

TEST_F(GadgetsTest, MenuButtonWithoutMenuReportsTheClickHandled) {
  IDC_LayoutWindow window;
  IDC_MenuButton button(&window, "Leer");
  ASSERT_TRUE(window.Open());
  // A scripted choice would be used up by any popup: it stays, so none opened.
  Headless_ScriptMenuChoice(3000);
  IDC_Event click{-1, &button, 0};
  EXPECT_TRUE(button.RaiseClick(&click));
  // The same is tried through the native control, so both ways in leave the queued choice alone.
  ClickWindow(button.GetHwnd());
  EXPECT_EQ(Headless_PendingMenuChoices(), 1);
  window.Close();
}

TEST_F(GadgetsTest, MenuButtonOutOfMenuModeRaisesItsCallback) {
  IDC_LayoutWindow window;
  EventLog log;
  IDC_Menu menu;
  IDC_CommandMenuItem never(&menu, "Nie", LogCallback(log));
  IDC_MenuButton button(&window, "Knopf", LogCallback(log));
  button.menu = &menu;
  // The menu is set as well, so it is the mode that decides here and not a missing menu.
  button.menuMode = 0;
  button.SetKey(IDC_KeyPair{41, nullptr});
  ASSERT_TRUE(window.Open());
  Headless_ScriptMenuChoice(3000);
  for (bool answer : {true, false}) {
    log.answer = answer;
    IDC_Event click{41, &button, 0};
    EXPECT_EQ(button.RaiseClick(&click), answer);
  }
  ClickWindow(button.GetHwnd());
  // Two direct raises and one real click.
  ASSERT_EQ(log.events.size(), 3u);
  EXPECT_EQ(log.events[2].key, 41);
  EXPECT_EQ(log.events[2].source, &button);
  EXPECT_EQ(Headless_PendingMenuChoices(), 1);  // no popup was opened
  window.Close();
}

namespace {

// While a popup is open: notes the rectangle of the popup menu window, then dismisses it.
struct PopupProbe {
  // Any top-level window will do as the start of the search for the popup.
  HWND top = nullptr;
  RECT popup{0, 0, 0, 0};
  bool found = false;
  int calls = 0;
};

// Runs as the idle hook from inside the popup's own loop, while ShowMenu has not yet returned. It
// must therefore end the popup itself, or the test would hang.
void FindPopup(void* data) {
  auto* probe = static_cast<PopupProbe*>(data);
  // After 50 calls without a sighting, Escape closes whatever is open. found stays false and the
  // test fails instead of waiting for ever.
  if (++probe->calls > 50) {
    Headless_Key(VK_ESCAPE, TRUE);
    Headless_Key(VK_ESCAPE, FALSE);
    return;
  }
  for (HWND w = GetWindow(probe->top, GW_HWNDFIRST); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(w, name, int(sizeof(name)));
    // "#32768" is the window class that Windows gives its popup menus.
    if (std::strcmp(name, "#32768") == 0 && IsWindowVisible(w)) {
      GetWindowRect(w, &probe->popup);
      probe->found = true;
      // Choice 0 dismisses the popup without choosing an item, after its rectangle has been noted.
      Headless_ScriptMenuChoice(0);
      return;
    }
  }
}

}  // namespace

TEST_F(GadgetsTest, DefaultPlacementOpensAtTheLeftEdgeCentredOnTheButton) {
  IDC_LayoutWindow window;
  IDC_Menu menu;
  IDC_CommandMenuItem a(&menu, "Erster Eintrag");
  IDC_CommandMenuItem b(&menu, "Zweiter Eintrag");
  IDC_CommandMenuItem c(&menu, "Dritter Eintrag");
  IDC_MenuButton button(&window, "Menue", &menu);
  ASSERT_TRUE(window.Open());
  // Moved away from the screen's corner, so that a popup reaching above the button has room there.
  window.SetPosition(IDC_Point{200, 200});
  Pump();

  PopupProbe probe;
  probe.top = window.GetHwnd();
  Headless_SetIdleHook(&FindPopup, &probe);
  EXPECT_FALSE(button.ShowMenu());  // dismissed by the probe
  Headless_SetIdleHook(nullptr, nullptr);
  ASSERT_TRUE(probe.found);

  RECT r{};
  GetWindowRect(button.GetHwnd(), &r);
  EXPECT_EQ(probe.popup.left, r.left);
  // RECT.bottom lies one past the last row, hence the -1: top 210 and bottom 233 give 210 + 22 / 2
  // = 221.
  const int buttonMiddle = r.top + (r.bottom - 1 - r.top) / 2;
  const int popupMiddle = (probe.popup.top + probe.popup.bottom) / 2;
  // Both middles are rounded to whole pixels, so a difference of one is accepted.
  EXPECT_LE(std::abs(popupMiddle - buttonMiddle), 1) << popupMiddle << " vs " << buttonMiddle;
  // Taller than the button, so centring puts its top above the button's.
  EXPECT_LT(probe.popup.top, r.top);
  window.Close();
}

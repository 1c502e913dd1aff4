// edit_test.cpp — edit fields, dropped files and text lists.
//
// The fields live in an opened layout window, so focus changes, typing and drops travel the
// real way: the headless display queues the input, the window's loop routes the keys through its
// handler chains and reflects the control's notices to the field. Sizes are measured in the
// fixed-width metrics mode (7 x 13 per character).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/edit.h"
#include "gui/input.h"
#include "gui/layout.h"
#include "gui/text_list.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/edit.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/headless_shell.h"
#include "win32/shellapi.h"
#include "win32/tooltip.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;

// What a callback saw: the event and the field's text at that moment.
struct Seen {
  // Holds the key given to the field's constructor, so a test can tell which field reported; a
  // field built without one carries -1.
  int32_t key;
  IDC_GuiInterface* source;
  int32_t detail;
  std::string text;
};

// Callbacks get a raw pointer to this log as their context, so it has to outlive the field. Tests
// declare it before the window and the field, and reverse destruction order then removes it last.
struct EventLog {
  std::vector<Seen> events;
  // Handed back as the callback's result. For a drop callback, true takes over the drop and false
  // leaves the field to put the first path into its text.
  bool answer = false;
  // Read in the drop callback: the names of the current drop.
  std::vector<std::string> dropped;
  bool sawCurrentDrop = false;
};

// GetText answers null for an empty field, and building a std::string from null is undefined, so
// null becomes "". A source that is null or not an edit field fails the cast and gives "" as well.
std::string TextOf(IDC_GuiInterface* source) {
  auto* field = dynamic_cast<IDC_EditGuiInterface*>(source);
  const char* text = field != nullptr ? field->GetText() : nullptr;
  return text != nullptr ? text : "";
}

// The text is copied while the callback runs, not afterwards. That lets a test prove that the
// field had already read its new text when it raised the event.
bool LogEvent(void* context, const IDC_Event* event) {
  auto* log = static_cast<EventLog*>(context);
  log->events.push_back({event->key, event->source, event->detail, TextOf(event->source)});
  return log->answer;
}

// Logs like LogEvent, then reads the drop while it is still current. The names are copied into
// strings before Release, because the list arrives with a single reference and goes, texts
// included, when that one is given up.
bool LogDrop(void* context, const IDC_Event* event) {
  auto* log = static_cast<EventLog*>(context);
  log->events.push_back({event->key, event->source, event->detail, TextOf(event->source)});
  log->sawCurrentDrop = IDC_GetCurrentDrop() != nullptr;
  if (IDC_TextList* list = IDC_ReadCurrentDrop(); list != nullptr) {
    EXPECT_EQ(list->RefCount(), 1);
    for (int32_t i = 0; i < list->Count(); ++i) log->dropped.push_back(list->Get(i) != nullptr ? list->Get(i) : "");
    list->Release();
  }
  return log->answer;
}

// Reduces the log to its detail codes, so one comparison checks the number of events, their kinds
// and their order.
std::vector<int32_t> Details(const EventLog& log) {
  std::vector<int32_t> details;
  for (const Seen& seen : log.events) details.push_back(seen.detail);
  return details;
}

// Asks the window itself rather than the field's stored text, so a test can compare the two. The
// result is cut at 511 characters, and the zeroed buffer gives "" if nothing is written.
std::string WindowText(HWND hwnd) {
  char buffer[512] = {};
  GetWindowTextA(hwnd, buffer, sizeof buffer);
  return buffer;
}

class EditTest : public ::testing::Test {
 protected:
  // The metrics switch is process-wide, so it is set for each test here and cleared again in
  // TearDown. Without it the expected sizes, which are counted in cells of 7 by 13, would not
  // hold.
  void SetUp() override {
    Headless_Reset();
    Headless_SetFixedMetrics(TRUE);
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    Headless_Reset();
  }

  // The characters go to whichever window has the focus, so call SetFocus first. Nothing is
  // delivered until Pump runs the loop. The cast keeps bytes above 0x7F from turning into negative
  // character codes.
  static void Type(IDC_Win32WindowGuiInterface& window, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) Headless_Char(static_cast<unsigned char>(*p));
    Pump(window);
  }
  // Sends Return as a key press and release instead of a bare character. The loop still yields
  // character 13 from it, which is what the "\r" bindings below match.
  static void PressReturn(IDC_Win32WindowGuiInterface& window) {
    Headless_Key(VK_RETURN, TRUE);
    Headless_Key(VK_RETURN, FALSE);
    Pump(window);
  }
  static IDC_Callback Logging(EventLog& log) { return IDC_Callback{&LogEvent, &log}; }
};

// ---------------------------------------------------------------------------------------------
// Text, change suppression and focus
// ---------------------------------------------------------------------------------------------

TEST_F(EditTest, ProgramTextChangesRaiseNoChangeEvent) {
  // The order log, window, field matters: the field is destroyed first, while its parent window
  // and its callback's context still exist.
  EventLog log;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, "start", Logging(log), 7);
  ASSERT_TRUE(window.Open());
  ASSERT_NE(field.GetHwnd(), nullptr);
  EXPECT_EQ(WindowText(field.GetHwnd()), "start");

  EXPECT_TRUE(field.SetText("second"));
  Pump(window);
  EXPECT_EQ(WindowText(field.GetHwnd()), "second");
  EXPECT_STREQ(field.GetText(), "second");
  field.SetNumberFormat(6, 2, "cm");
  // The number reaches the window as text too, so this covers a second way for the program to
  // change the field without an event.
  field.SetNumber(3.25);
  Pump(window);
  EXPECT_TRUE(log.events.empty());
  // Back at zero means that each raise made while setting text was matched by a lowering. A
  // counter left raised would silence typing in later tests as well.
  EXPECT_EQ(IDC_EditSuppressionCount(), 0);

  // The empty text reads as null; null sets the empty text.
  EXPECT_TRUE(field.SetText(nullptr));
  EXPECT_EQ(field.GetText(), nullptr);
  EXPECT_EQ(WindowText(field.GetHwnd()), "");
  EXPECT_TRUE(log.events.empty());
  window.Close();
}

TEST_F(EditTest, TypingRaisesOneChangePerCharacterWithTheNewTextAlreadyRead) {
  EventLog log;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, nullptr, Logging(log), 42);
  ASSERT_TRUE(window.Open());

  SetFocus(field.GetHwnd());
  Type(window, "ab");
  // Moving the focus to the parent window is enough to make the field report the loss; no second
  // field is needed.
  SetFocus(window.GetHwnd());
  Pump(window);

  ASSERT_EQ(Details(log), (std::vector<int32_t>{IDC_EDIT_DETAIL_FOCUS_GAINED, IDC_EDIT_DETAIL_CHANGED,
                                                IDC_EDIT_DETAIL_CHANGED, IDC_EDIT_DETAIL_FOCUS_LOST}));
  // Both characters were queued before the loop ran, yet the first event sees just "a". The text
  // is therefore read once per change, not once after the queue is empty.
  EXPECT_EQ(log.events[1].text, "a");
  EXPECT_EQ(log.events[2].text, "ab");
  EXPECT_EQ(log.events[3].text, "ab");
  for (const Seen& seen : log.events) {
    EXPECT_EQ(seen.key, 42);
    EXPECT_EQ(seen.source, &field);
  }
  EXPECT_STREQ(field.GetText(), "ab");
  window.Close();
}

// The counter is shared: while any code holds it raised, typing into any field reports nothing,
// and a change callback that sets another field's text does not make that field report either.
TEST_F(EditTest, SuppressionCounterIsSharedByEveryField) {
  EventLog first;
  EventLog second;
  IDC_LayoutWindow window;
  IDC_Edit one(&window, nullptr, Logging(first));
  IDC_Edit two(&window, nullptr, Logging(second));
  ASSERT_TRUE(window.Open());
  SetFocus(one.GetHwnd());
  Pump(window);
  // Drops the focus-gained event, so the later checks see change events alone.
  first.events.clear();

  // Type pumps the loop before it returns, so the change notice arrives while the counter is
  // raised. The matching call with false is essential, because the counter belongs to all fields
  // and not to this one.
  IDC_EditSuppressChanges(true);
  Type(window, "x");
  IDC_EditSuppressChanges(false);
  EXPECT_TRUE(first.events.empty());
  EXPECT_STREQ(one.GetText(), "x");  // the text is still read at the update notice

  // With the counter lowered again the same field reports normally, and its text "xy" includes the
  // "x" typed in silence.
  Type(window, "y");
  ASSERT_EQ(Details(first), (std::vector<int32_t>{IDC_EDIT_DETAIL_CHANGED}));
  EXPECT_EQ(first.events[0].text, "xy");

  // Typing into a field whose callback sets another field's text: the other stays silent even
  // for a change made through its window directly.
  struct Mirror {
    IDC_Edit* target;
    int calls = 0;
  } mirror{&two};
  // This replaces the logging callback, so the log of the first field receives no further events.
  // The lambda captures nothing because a callback is a plain function pointer; its state travels
  // through the context.
  one.change = IDC_Callback{[](void* context, const IDC_Event* event) {
                              auto* m = static_cast<Mirror*>(context);
                              ++m->calls;
                              // Setting the text through the window bypasses SetText and whatever
                              // suppression that does itself. The silence of the second field can
                              // then come only from the counter being raised while a change
                              // callback runs.
                              SetWindowTextA(m->target->GetHwnd(), TextOf(event->source).c_str());
                              return true;
                            },
                            &mirror};
  Type(window, "z");
  EXPECT_EQ(mirror.calls, 1);
  // The silent field still took over the new text: suppression holds back the event, not the
  // reading.
  EXPECT_STREQ(two.GetText(), "xyz");
  EXPECT_TRUE(second.events.empty());
  window.Close();
}

TEST_F(EditTest, FieldWithoutWindowKeepsTextTipAndDropAcceptanceForCreation) {
  IDC_LayoutWindow window;
  IDC_Edit field;
  // Without a window the text is kept in the field and the call still succeeds. Tip and drop
  // acceptance are stored the same way until Open creates the window.
  EXPECT_TRUE(field.SetText("kept"));
  field.SetToolTip("Tip text");
  field.SetAcceptFiles(true);
  EXPECT_STREQ(field.GetText(), "kept");
  EXPECT_STREQ(field.GetToolTipText(), "Tip text");
  EXPECT_EQ(field.flags & IDC_EDIT_ACCEPT_FILES, IDC_EDIT_ACCEPT_FILES);
  EXPECT_EQ(field.GetHwnd(), nullptr);

  window.AddChild(&field);
  ASSERT_TRUE(window.Open());
  HWND hwnd = field.GetHwnd();
  ASSERT_NE(hwnd, nullptr);
  EXPECT_EQ(WindowText(hwnd), "kept");
  EXPECT_NE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  EXPECT_TRUE(field.editData()->tipRegistered);
  // The tooltip control belongs to the parent window and is shared by its fields, so its tool
  // count shows how many of them have a tip registered.
  HWND tip = window.windowData()->toolTip;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  // Clearing the tip unregisters it; the window's acceptance follows the flag.
  field.SetToolTip("");
  // An empty tip reads back as null, just as an empty text does.
  EXPECT_EQ(field.GetToolTipText(), nullptr);
  EXPECT_FALSE(field.editData()->tipRegistered);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  field.SetAcceptFiles(false);
  EXPECT_EQ(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
  window.Close();
}

// A field whose window is made again keeps its text and registers its tip again.
TEST_F(EditTest, RecreatedWindowIsRebuiltFromTheModel) {
  IDC_LayoutWindow window;
  IDC_Edit field(&window, "model");
  field.SetToolTip("Tip");
  ASSERT_TRUE(window.Open());
  HWND tip = window.windowData()->toolTip;
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  // Unrealize removes the window but keeps the field, its text and its tip string. The
  // registration goes too, since it refers to a window that no longer exists.
  ASSERT_TRUE(field.Unrealize());
  EXPECT_EQ(field.GetHwnd(), nullptr);
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
  // Set while there is no window, so the text seen after Realize can have come only from the field
  // itself.
  EXPECT_TRUE(field.SetText("changed meanwhile"));
  ASSERT_TRUE(field.Realize());
  EXPECT_EQ(WindowText(field.GetHwnd()), "changed meanwhile");
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);

  // A field that goes takes its tip with it.
  {
    // The parent is already open, so the field gets its window at once and SetToolTip registers
    // straight away: the count goes from 1 to 2, and back to 1 at the end of the block.
    IDC_Edit passing(&window, nullptr);
    passing.SetToolTip("Passing");
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
  }
  EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
  window.Close();
}

// ---------------------------------------------------------------------------------------------
// Styles and sizes
// ---------------------------------------------------------------------------------------------

struct StyleRow {
  const char* name;
  uint32_t flags;
  int32_t prefLines;
  int32_t maxLines;
  DWORD expected;
};

// The style word is computed from flags and line hints alone, so no window is needed. Word wrap
// gives ES_MULTILINE without ES_WANTRETURN, while a preferred or maximum height above one line
// gives both; a height of exactly one adds nothing.
TEST(IDC_Win32EditGuiInterface, StyleWordFromFlagsAndHints) {
  const StyleRow rows[] = {
      {"nothing", 0, 0, 0, 0},
      {"right", IDC_EDIT_RIGHT, 0, 0, ES_RIGHT},
      {"centre", IDC_EDIT_CENTER, 0, 0, ES_CENTER},
      {"right wins over centre", IDC_EDIT_RIGHT | IDC_EDIT_CENTER, 0, 0, ES_RIGHT},
      {"scrolling", IDC_EDIT_AUTOHSCROLL | IDC_EDIT_AUTOVSCROLL, 0, 0, ES_AUTOHSCROLL | ES_AUTOVSCROLL},
      {"read-only password", IDC_EDIT_READONLY | IDC_EDIT_PASSWORD, 0, 0, ES_READONLY | ES_PASSWORD},
      {"scroll bar", IDC_EDIT_VSCROLL, 0, 0, WS_VSCROLL},
      {"accepting files has no style", IDC_EDIT_ACCEPT_FILES, 0, 0, 0},
      {"word wrap drops sideways scrolling", IDC_EDIT_WORDWRAP | IDC_EDIT_AUTOHSCROLL, 0, 0, ES_MULTILINE},
      {"one preferred line", 0, 1, 1, 0},
      {"two preferred lines", 0, 2, 0, ES_MULTILINE | ES_WANTRETURN},
      {"two lines at most", IDC_EDIT_AUTOHSCROLL, 0, 2, ES_AUTOHSCROLL | ES_MULTILINE | ES_WANTRETURN},
  };
  for (const StyleRow& row : rows) {
    IDC_Edit field;
    // Assigns the whole flag word, which also removes the IDC_EDIT_AUTOHSCROLL that a new field
    // starts with. Rows that leave that flag out would otherwise fail.
    field.flags = row.flags;
    field.hints().prefHeightLines = row.prefLines;
    field.hints().maxHeightLines = row.maxLines;
    EXPECT_EQ(field.StyleWord(), row.expected) << row.name;
  }
}

// Pins the state of a field that has neither parent nor window. Other tests build on these values,
// such as the minimum of one character by one line in the size checks.
TEST(IDC_Edit, ConstructionDefaults) {
  IDC_Edit field;
  EXPECT_EQ(field.flags, IDC_EDIT_AUTOHSCROLL);
  EXPECT_EQ(field.hints().minWidthChars, 1);
  EXPECT_EQ(field.hints().minHeightLines, 1);
  EXPECT_EQ(field.hints().prefWidthChars, 0);
  EXPECT_EQ(field.extraWidth, 0);
  EXPECT_EQ(field.extraHeight, 0);
  EXPECT_EQ(field.key, (IDC_KeyPair{-1, nullptr}));
  EXPECT_FALSE(field.returnNotify);
  EXPECT_EQ(field.returnHandler, nullptr);
  EXPECT_TRUE(field.numberFormat.IsEmpty());
  EXPECT_EQ(field.editData()->owner, &field);
  EXPECT_EQ(field.editData()->group, nullptr);
  EXPECT_EQ(field.editData()->previousProc, nullptr);
  IDC_Event event{1, &field, 0};
  // With no callback installed, raising an event answers false, the same as a callback that
  // declines. For a drop this is what lets the field take the path itself.
  EXPECT_FALSE(field.RaiseChange(&event));
  EXPECT_FALSE(field.RaiseDrop(&event));
}

TEST_F(EditTest, WindowStylesAndMultiLineFieldTakesReturnAsNewLine) {
  EventLog log;
  IDC_LayoutWindow window;
  IDC_Edit single(&window, nullptr);
  IDC_Edit multi(&window, nullptr, Logging(log));
  // The hint has to be set before Open, because a Win32 edit control becomes multi-line only
  // through the style it is created with.
  multi.hints().prefHeightLines = 3;
  ASSERT_TRUE(window.Open());

  LONG_PTR style = GetWindowLongA(single.GetHwnd(), GWL_STYLE);
  EXPECT_NE(style & WS_CHILD, 0);
  EXPECT_NE(style & WS_BORDER, 0);
  EXPECT_NE(style & ES_AUTOHSCROLL, 0);
  EXPECT_EQ(style & ES_MULTILINE, 0);
  EXPECT_NE(GetWindowLongA(single.GetHwnd(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  style = GetWindowLongA(multi.GetHwnd(), GWL_STYLE);
  EXPECT_NE(style & ES_MULTILINE, 0);
  EXPECT_NE(style & ES_WANTRETURN, 0);
  // Control ids are handed out per field, so that notices sent to the shared parent can be told
  // apart.
  EXPECT_NE(GetDlgCtrlID(single.GetHwnd()), GetDlgCtrlID(multi.GetHwnd()));
  EXPECT_GT(GetDlgCtrlID(single.GetHwnd()), 1000);

  SetFocus(multi.GetHwnd());
  Type(window, "a");
  PressReturn(window);
  Type(window, "b");
  // In a multi-line field Return is stored as the two characters "\r\n", so the text is four
  // characters long.
  EXPECT_STREQ(multi.GetText(), "a\r\nb");
  window.Close();
}

// The style update clears the low six bits and or-s in the flags' styles; bits from 0x40 up that
// an earlier update added stay.
TEST_F(EditTest, StyleUpdateReplacesOnlyTheLowSixBits) {
  IDC_LayoutWindow window;
  IDC_Edit field(&window, nullptr);
  ASSERT_TRUE(window.Open());
  HWND hwnd = field.GetHwnd();

  // ES_RIGHT is 0x2 and falls inside the low six bits (0x3F). ES_READONLY is 0x800 and lies above
  // them, so the next update treats the two differently.
  field.SetFlags(IDC_EDIT_AUTOHSCROLL | IDC_EDIT_RIGHT | IDC_EDIT_READONLY, true);
  LONG_PTR style = GetWindowLongA(hwnd, GWL_STYLE);
  EXPECT_EQ(style & (ES_RIGHT | ES_CENTER), LONG_PTR{ES_RIGHT});
  EXPECT_NE(style & ES_READONLY, 0);

  // Clearing 0x3F removes ES_RIGHT before ES_CENTER (0x1) is added. Without that step both
  // alignment bits would be set. The read-only bit 0x800 is outside the mask and survives although
  // its flag is no longer given.
  field.SetFlags(IDC_EDIT_AUTOHSCROLL | IDC_EDIT_CENTER, true);
  style = GetWindowLongA(hwnd, GWL_STYLE);
  EXPECT_EQ(style & (ES_RIGHT | ES_CENTER), LONG_PTR{ES_CENTER});
  EXPECT_NE(style & ES_READONLY, 0);  // never removed by an update
  EXPECT_NE(style & WS_CHILD, 0);
  window.Close();
}

TEST_F(EditTest, SizesMeasureTheHintsPlusTheFrame) {
  IDC_LayoutWindow window;
  IDC_Edit field(&window, nullptr);
  ASSERT_TRUE(window.Open());
  // The frame counts twice, once for each opposite side.
  const int32_t frameWidth = 2 * GetSystemMetrics(SM_CXFRAME);
  const int32_t frameHeight = 2 * GetSystemMetrics(SM_CYFRAME);

  IDC_Size size;
  ASSERT_TRUE(field.GetMinSize(size));
  // One character by one line, the default minimum hints, measures 7 by 13 before the frame is
  // added.
  EXPECT_EQ(size, (IDC_Size{7 + frameWidth, 13 + frameHeight}));

  field.SetNumberFormat(6, 2, "cm");
  // The preferred width is width plus precision plus one: 6 + 2 + 1 = 9. The unit "cm" is not
  // counted.
  EXPECT_EQ(field.hints().prefWidthChars, 9);
  ASSERT_TRUE(field.GetPreferredSize(size));
  EXPECT_EQ(size.width, 9 * 7 + frameWidth);

  // The extras are pixels added to the measured text, not characters: 7 + 5 = 12 wide and 13 + 3 =
  // 16 high, plus the frame.
  field.extraWidth = 5;
  field.extraHeight = 3;
  ASSERT_TRUE(field.GetMinSize(size));
  EXPECT_EQ(size, (IDC_Size{7 + 5 + frameWidth, 13 + 3 + frameHeight}));
  window.Close();
}

struct NumberRow {
  int32_t width;
  int32_t precision;
  const char* unit;
  const char* format;
  int32_t preferredChars;
};

// The format is "%width.precisionf", a space and the unit. A null and an empty unit both leave the
// trailing space. The preferred width follows width + precision + 1, for example 8 + 3 + 1 = 12
// and 3 + 0 + 1 = 4.
TEST(IDC_EditGuiInterface, NumberFormatFromWidthPrecisionAndUnit) {
  const NumberRow rows[] = {
      {6, 2, "cm", "%6.2f cm", 9},
      {3, 0, "px", "%3.0f px", 4},
      {4, 1, nullptr, "%4.1f ", 6},
      {8, 3, "", "%8.3f ", 12},
  };
  for (const NumberRow& row : rows) {
    IDC_Edit field;
    field.SetNumberFormat(row.width, row.precision, row.unit);
    EXPECT_STREQ(field.numberFormat.text(), row.format) << row.format;
    EXPECT_EQ(field.hints().prefWidthChars, row.preferredChars) << row.format;
  }
}

// The system's printf dialect fills exactly `width` positions with the integer part (sign
// included) and prints at most `precision` decimals, dropping trailing zeros.
TEST(IDC_EditGuiInterface, SetNumberShowsTheValueInTheFormat) {
  IDC_Edit field;
  field.SetNumber(1.0);  // no format yet: nothing to show it in
  EXPECT_EQ(field.GetText(), nullptr);
  field.SetNumberFormat(6, 2, "cm");
  const struct {
    double value;
    const char* expected;
  } rows[] = {
      {3.25, "     3.25 cm"},
      {12.5, "    12.5 cm"},
      {-0.125, "    -0.13 cm"},
      {2.0, "     2 cm"},
      {123456.0, "123456 cm"},
  };
  // With width 6 and precision 2, 3.25 becomes five spaces, "3" and ".25". For -0.125 the integer
  // part "-0" takes four spaces, and the tie rounds away from zero to ".13". 2.0 loses its
  // decimals and the point, and 123456 fills all six positions without padding.
  for (const auto& row : rows) {
    field.SetNumber(row.value);
    EXPECT_STREQ(field.GetText(), row.expected) << row.value;
  }
}

// ---------------------------------------------------------------------------------------------
// Return notify and the handler group
// ---------------------------------------------------------------------------------------------

struct KeyRecord {
  std::vector<int32_t> characters;
};

// Returning true consumes the key, so handlers further along the chain do not see it. The record
// comes in through the event's context and must outlive the handler's place in the chain.
bool RecordKey(IDC_KeyEvent* event) {
  static_cast<KeyRecord*>(event->GetContext())->characters.push_back(event->GetState()->GetChar());
  return true;
}

TEST_F(EditTest, ReturnNotifyRaisesTheChangeEventAndConsumesTheKey) {
  EventLog log;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, "go", Logging(log), 3);
  // Without a window the request is just remembered, which is why the handler is still null on the
  // next line; Open installs it.
  field.SetReturnNotify(true);  // before the window: installed when realized
  EXPECT_EQ(field.returnHandler, nullptr);
  ASSERT_TRUE(window.Open());
  ASSERT_NE(field.returnHandler, nullptr);
  // The field's pointer and its place in the group share one reference, so removing the handler
  // leaves nothing behind.
  EXPECT_EQ(field.returnHandler->RefCount(), 1);
  EXPECT_EQ(field.returnHandler->container(), field.editData()->group);
  EXPECT_EQ(field.editData()->group->GetPriority(), 100.0);

  // A handler of the window behind the field's: it sees Return only when the field lets it pass.
  IDC_WindowServices* services = window.GetWindowServices();
  KeyRecord behind;
  // The test takes its own reference, which keeps the handler alive after it leaves the chain; the
  // matching release comes after RemoveFromKeyChain.
  IDC_CallbackHandler* late = IDC_AddRef(services->MakeCallbackHandler());
  IDC_KeyBinding* lateBinding = IDC_AddRef(services->MakeCharBinding("\r"));
  late->SetBinding(&lateBinding);
  late->SetCallback(&RecordKey, &behind);
  // Handlers with a higher priority come first, so -1 puts this one behind the field's group at
  // 100.
  late->SetPriority(-1.0);
  services->AddToKeyChain(late);

  SetFocus(field.GetHwnd());
  Pump(window);
  log.events.clear();
  PressReturn(window);
  // The text is still "go": Return raises the change event without any edit having been made.
  ASSERT_EQ(Details(log), (std::vector<int32_t>{IDC_EDIT_DETAIL_CHANGED}));
  EXPECT_EQ(log.events[0].key, 3);
  EXPECT_EQ(log.events[0].text, "go");
  EXPECT_TRUE(behind.characters.empty());

  // Cleared: the handler goes, Return reports nothing and reaches the window's handler.
  field.SetReturnNotify(false);
  EXPECT_EQ(field.returnHandler, nullptr);
  // The group itself stays in place, now empty, so Return passes through it to the window's
  // handler.
  EXPECT_EQ(field.editData()->group->members().Count(), 0);
  log.events.clear();
  PressReturn(window);
  EXPECT_TRUE(log.events.empty());
  EXPECT_EQ(behind.characters, (std::vector<int32_t>{13}));
  // Taken out of the chain before the reference is dropped, and before the later Return presses,
  // which the field's new handler is to receive.
  services->RemoveFromKeyChain(late);
  IDC_ReleaseRef(late);

  // Set again on the realized field: installed at once.
  field.SetReturnNotify(true);
  ASSERT_NE(field.returnHandler, nullptr);
  PressReturn(window);
  // The log was cleared before the previous Return, which added nothing, so the single entry comes
  // from this press.
  EXPECT_EQ(Details(log), (std::vector<int32_t>{IDC_EDIT_DETAIL_CHANGED}));

  // Unrealize releases it; the next Realize installs a new one.
  ASSERT_TRUE(field.Unrealize());
  EXPECT_EQ(field.returnHandler, nullptr);
  ASSERT_TRUE(field.Realize());
  EXPECT_NE(field.returnHandler, nullptr);
  window.Close();
}

TEST_F(EditTest, FieldHandlersSeeKeysOnlyWhileTheFieldHasTheFocus) {
  IDC_LayoutWindow window;
  IDC_Edit field(&window, nullptr);
  IDC_Edit other(&window, nullptr);
  ASSERT_TRUE(window.Open());
  IDC_WindowServices* services = window.GetWindowServices();
  // While the field has the focus its group is a member of this chain; otherwise the group stands
  // alone and its handlers are not reached.
  IDC_HandlerChain* windowChain = window.windowData()->chainD;
  ASSERT_NE(windowChain, nullptr);

  KeyRecord record;
  IDC_CallbackHandler* handler = IDC_AddRef(services->MakeCallbackHandler());
  IDC_KeyBinding* binding = IDC_AddRef(services->MakeCharBinding("q"));
  handler->SetBinding(&binding);
  handler->SetCallback(&RecordKey, &record);
  field.AddKeyHandler(handler);
  IDC_HandlerChain* group = field.editData()->group;
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetPriority(), 100.0);
  EXPECT_EQ(handler->container(), group);
  // Adding a handler places it in the field's group at once, but the group stays out of the window
  // chain until the field gains the focus.
  EXPECT_EQ(group->container(), nullptr);
  EXPECT_FALSE(field.editData()->groupRegistered);

  SetFocus(other.GetHwnd());
  Type(window, "q");
  EXPECT_TRUE(record.characters.empty());
  EXPECT_STREQ(other.GetText(), "q");

  SetFocus(field.GetHwnd());
  // Checked without pumping: the focus change itself registers the group, so the first key typed
  // afterwards already finds it.
  EXPECT_TRUE(field.editData()->groupRegistered);
  EXPECT_EQ(group->container(), windowChain);
  Type(window, "qa");
  EXPECT_EQ(record.characters, (std::vector<int32_t>{'q'}));
  // The handler consumed 'q' after the field had taken it; 'a' was not the binding's.
  EXPECT_STREQ(field.GetText(), "qa");

  SetFocus(other.GetHwnd());
  EXPECT_FALSE(field.editData()->groupRegistered);
  EXPECT_EQ(group->container(), nullptr);
  Type(window, "q");
  // Still one record, from the time the field had the focus; this "q" went to the other field.
  EXPECT_EQ(record.characters.size(), 1u);

  // Removal detaches the handler from the group but leaves the test's own reference, so the
  // handler can still be examined before it is released.
  field.RemoveKeyHandler(handler);
  EXPECT_EQ(handler->container(), nullptr);
  EXPECT_EQ(group->members().Count(), 0);
  IDC_ReleaseRef(handler);
  window.Close();
}

// A field destroyed while it has the focus takes its group out of the window chain.
TEST_F(EditTest, DestroyingAFocusedFieldLeavesTheWindowChain) {
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  IDC_HandlerChain* windowChain = window.windowData()->chainD;
  // Taken before the field exists, so the check does not depend on what else the window keeps in
  // its chain.
  int32_t before = windowChain->members().Count();
  {
    IDC_Edit field(&window, nullptr);
    field.SetReturnNotify(true);
    ASSERT_NE(field.GetHwnd(), nullptr);
    SetFocus(field.GetHwnd());
    // The chain grows by one entry, the group. The Return handler sits inside that group and does
    // not count separately.
    EXPECT_EQ(windowChain->members().Count(), before + 1);
  }
  EXPECT_EQ(windowChain->members().Count(), before);
  // Sends a key through the chain after the field is gone. A group left registered would be
  // reached here.
  Headless_Char('x');
  Pump(window);
  window.Close();
}

// ---------------------------------------------------------------------------------------------
// Dropped files
// ---------------------------------------------------------------------------------------------

class EditDropTest : public EditTest {
 protected:
  // Aims two pixels inside the field's top left corner, so the drop lands on this control. The
  // window must be open, since the rectangle comes from the layout. The result is false when the
  // target does not accept files.
  static BOOL DropOn(IDC_Win32GuiInterface& field, IDC_Win32WindowGuiInterface& window,
                     const std::vector<const char*>& names) {
    IDC_Rect rect;
    field.GetRect(rect);
    return Headless_DropFiles(window.GetHwnd(), rect.left + 2, rect.top + 2, names.data(),
                              static_cast<int>(names.size()));
  }
};

TEST_F(EditDropTest, FieldWithoutDropCallbackTakesTheFirstPath) {
  EventLog log;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, "before", Logging(log), 9);
  field.SetAcceptFiles(true);
  ASSERT_TRUE(window.Open());

  // UTF-8 host paths arrive in the system's form: Windows-1252, backslashes.
  ASSERT_TRUE(DropOn(field, window, {"/tmp/M\xC3\xBCller.txt", "/tmp/b.txt", "/tmp/c.txt"}));
  Pump(window);
  EXPECT_STREQ(field.GetText(), "\\tmp\\M\xFCller.txt");
  EXPECT_EQ(WindowText(field.GetHwnd()), "\\tmp\\M\xFCller.txt");
  // Unlike SetText, a path taken from a drop does report a change, because it comes from the user.
  // Three files still give one event, as just the first path is used.
  ASSERT_EQ(Details(log), (std::vector<int32_t>{IDC_EDIT_DETAIL_CHANGED}));
  EXPECT_EQ(log.events[0].key, 9);
  EXPECT_EQ(log.events[0].text, "\\tmp\\M\xFCller.txt");
  // The drop is current only while it is being handled; afterwards its handle must not be found
  // any more.
  EXPECT_EQ(IDC_GetCurrentDrop(), nullptr);
  EXPECT_EQ(IDC_EditSuppressionCount(), 0);
  window.Close();
}

TEST_F(EditDropTest, DropCallbackThatAnswersTrueTakesOverTheDrop) {
  EventLog changes;
  EventLog drops;
  drops.answer = true;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, "stays", Logging(changes));
  field.drop = IDC_Callback{&LogDrop, &drops};
  field.SetAcceptFiles(true);
  ASSERT_TRUE(window.Open());

  ASSERT_TRUE(DropOn(field, window, {"/tmp/one.txt", "/tmp/two.txt", "/tmp/three.txt"}));
  Pump(window);
  EXPECT_STREQ(field.GetText(), "stays");
  EXPECT_TRUE(changes.events.empty());
  ASSERT_EQ(drops.events.size(), 1u);
  // The drop event carries detail 0, and it comes through the drop callback rather than the change
  // callback.
  EXPECT_EQ(drops.events[0].detail, 0);
  EXPECT_TRUE(drops.sawCurrentDrop);
  EXPECT_EQ(drops.dropped, (std::vector<std::string>{"\\tmp\\one.txt", "\\tmp\\two.txt", "\\tmp\\three.txt"}));
  EXPECT_EQ(IDC_GetCurrentDrop(), nullptr);

  // A drop callback that answers false leaves the field to take the drop.
  drops.answer = false;
  // The callback appends names, so the three from the first drop have to go before the next
  // comparison.
  drops.dropped.clear();
  ASSERT_TRUE(DropOn(field, window, {"/tmp/four.txt"}));
  Pump(window);
  EXPECT_EQ(drops.dropped, (std::vector<std::string>{"\\tmp\\four.txt"}));
  EXPECT_STREQ(field.GetText(), "\\tmp\\four.txt");
  EXPECT_EQ(Details(changes), (std::vector<int32_t>{IDC_EDIT_DETAIL_CHANGED}));
  window.Close();
}

TEST_F(EditDropTest, FieldThatDoesNotAcceptFilesGetsNoDrop) {
  EventLog log;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, "plain", Logging(log));
  ASSERT_TRUE(window.Open());
  EXPECT_FALSE(DropOn(field, window, {"/tmp/a.txt"}));
  Pump(window);
  EXPECT_STREQ(field.GetText(), "plain");
  EXPECT_TRUE(log.events.empty());

  // A drop message that reaches a field without the flag is not the field's.
  EXPECT_FALSE(field.HandleParentMessage(field.GetHwnd(), WM_DROPFILES, 0, 0));
  window.Close();
}

// ---------------------------------------------------------------------------------------------
// Text lists and drop reading
// ---------------------------------------------------------------------------------------------

TEST(IDC_TextList, EntriesAreCopiesAndNullEmpties) {
  // A new list starts with no references, so a caller that never calls AddRef has to end it with
  // Delete instead of Release.
  IDC_TextList* list = IDC_TextList::NewSized(3);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(list->RefCount(), 0);
  char text[] = "first";
  list->Set(0, text);
  text[0] = 'X';  // the list holds its own copy
  list->Set(2, "\xC4rger");
  const struct {
    int32_t index;
    const char* expected;
  } rows[] = {{0, "first"}, {1, nullptr}, {2, "\xC4rger"}, {3, nullptr}, {-1, nullptr}};
  // Valid indexes are 0 to 2. Entry 1 was never set and reads as null, and so do the indexes 3 and
  // -1 outside the list.
  for (const auto& row : rows) {
    if (row.expected == nullptr) EXPECT_EQ(list->Get(row.index), nullptr) << row.index;
    else EXPECT_STREQ(list->Get(row.index), row.expected) << row.index;
  }
  list->Set(0, nullptr);
  EXPECT_EQ(list->Get(0), nullptr);
  IDC_TextList::Delete(list);

  IDC_TextList* empty = IDC_TextList::New();
  EXPECT_EQ(empty->Count(), 0);
  IDC_TextList::Delete(empty);
  // A list on the stack ends with its scope. It must not be reference counted, because the last
  // Release would delete it.
  IDC_TextList onStack(2);
  EXPECT_EQ(onStack.Count(), 2);
  // A negative size is treated as zero.
  IDC_TextList none(-4);
  EXPECT_EQ(none.Count(), 0);
}

// Released by its last holder, the list goes with all its texts; the sanitizer's leak check
// sees any text left behind.
TEST(IDC_TextList, LastReleaseDeletesTheList) {
  IDC_TextList* list = IDC_TextList::NewSized(2);
  list->Set(0, "a");
  list->Set(1, "b");
  // The count goes 0, 1, 2 and then back to 1, where the texts must still be readable. The second
  // Release deletes the list, so it may not be touched after that.
  list->AddRef();
  list->AddRef();
  list->Release();
  EXPECT_EQ(list->RefCount(), 1);
  EXPECT_STREQ(list->Get(1), "b");
  list->Release();
}

TEST(IDC_DropFiles, NullDropHasNoFiles) {
  IDC_DropFiles files(nullptr);
  EXPECT_EQ(files.count(), 0);
  EXPECT_TRUE(files.GetFile(0).IsEmpty());
  EXPECT_EQ(files.GetFile(0).text(), nullptr);
  // ReadAll gives a list even when there is no drop, and it already holds one reference for the
  // caller, so a single Release ends it.
  IDC_TextList* list = files.ReadAll();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(list->RefCount(), 1);
  list->Release();
  // With no current drop, IDC_ReadCurrentDrop answers null instead of an empty list, so its
  // callers have to check for null before reading.
  IDC_SetCurrentDrop(nullptr);
  EXPECT_EQ(IDC_ReadCurrentDrop(), nullptr);
}

// A drop read into a list: one entry per file in the desktop's order, a name beyond 2047
// characters cut to them, an index outside the drop empty.
class DropReadingTest : public EditTest {};

struct DropProbe {
  std::vector<std::string> names;
  // Starts at -1 so that a callback that never ran cannot be mistaken for a drop with no files.
  int32_t count = -1;
  bool outsideEmpty = false;
};

TEST_F(DropReadingTest, ReadsEveryNameAndCutsLongOnes) {
  DropProbe probe;
  IDC_LayoutWindow window;
  IDC_Edit field(&window, nullptr);
  field.SetAcceptFiles(true);
  field.drop = IDC_Callback{[](void* context, const IDC_Event*) {
                              auto* p = static_cast<DropProbe*>(context);
                              IDC_DropFiles files(IDC_GetCurrentDrop());
                              p->count = files.count();
                              // The index equal to the count is the first one past the last file.
                              p->outsideEmpty = files.GetFile(files.count()).IsEmpty();
                              IDC_TextList* list = files.ReadAll();
                              for (int32_t i = 0; i < list->Count(); ++i) p->names.push_back(list->Get(i));
                              list->Release();
                              return true;
                            },
                            &probe};
  ASSERT_TRUE(window.Open());

  // The path has 5 + 2100 = 2105 characters, 58 more than the limit of 2047, so the entry keeps
  // "\tmp\" and 2042 of the letters.
  std::string longName = "/tmp/" + std::string(2100, 'n');
  // The names are deliberately out of alphabetical order, so a list that sorted them would fail.
  // The pointer into longName stays valid because the string is not changed before the drop.
  std::vector<const char*> names = {"/tmp/z.txt", longName.c_str(), "/tmp/a.txt"};
  IDC_Rect rect;
  field.GetRect(rect);
  ASSERT_TRUE(Headless_DropFiles(window.GetHwnd(), rect.left + 1, rect.top + 1, names.data(), 3));
  Pump(window);
  EXPECT_EQ(probe.count, 3);
  EXPECT_TRUE(probe.outsideEmpty);
  ASSERT_EQ(probe.names.size(), 3u);
  EXPECT_EQ(probe.names[0], "\\tmp\\z.txt");
  EXPECT_EQ(probe.names[1].size(), 2047u);
  EXPECT_EQ(probe.names[1].substr(0, 6), "\\tmp\\n");
  EXPECT_EQ(probe.names[2], "\\tmp\\a.txt");
  window.Close();
}

}  // namespace

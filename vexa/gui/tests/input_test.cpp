// input_test.cpp — the input bindings: binding matches, callback handlers, handler chains with
// their priorities and counted references, and key routing through a window. (The painted
// sub-window's key handler is tested with the editor, vexa/editor/gadget.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/input.h"
#include "gui/layout.h"
#include "gui/window.h"
#include "support/gui_test_support.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

using gui_testing::Pump;

// Pins down how key input finds its handler. A key state says what was pressed, in which phase and
// for which window, and an event carries that state. A handler asks its binding for a match, runs
// its callback and answers whether the event is taken; a chain offers the event to its members by
// priority. The objects are reference counted and start at zero, so the tests add a count on
// making them, and setters given the address of a pointer take that count over. The closing tests
// inject keys and characters into a real window's chain.
HWND const kWindowA = reinterpret_cast<HWND>(0x1000);
// The two made-up handles are only stored and compared, so no window has to exist behind them.
HWND const kWindowB = reinterpret_cast<HWND>(0x2000);

// ---------------------------------------------------------------------------------------------
// Binding matches
// ---------------------------------------------------------------------------------------------

enum class Kind { Char, Pattern, KeyCode, Modifier };

// One binding together with one key state to offer it. The columns of the table follow the field
// order, and a column that does not concern the kind of binding is left null, empty or 0.
struct MatchRow {
  const char* name;
  Kind kind;
  const char* characters;        // Char / Pattern (null: any character)
  std::vector<int32_t> codes;    // KeyCode (empty: null list)
  uint32_t mask;                 // Modifier
  HWND bindingWindow;
  // The key state.
  bool pre;
  // Null stands for the window-independent pass, a handle for the pass of that window.
  HWND stateWindow;
  // For character and key, 0 means that the state gets none.
  int32_t character;
  int32_t key;
  uint32_t prevModifiers;
  uint32_t modifiers;
  bool expected;
};

// The binding comes back with no count yet, so the caller has to add one before using it.
IDC_KeyBinding* MakeBinding(const MatchRow& row) {
  switch (row.kind) {
    case Kind::Char:
      return IDC_MakeCharBinding(row.characters);
    case Kind::Pattern:
      return IDC_MakeCharPatternBinding(row.characters);
    case Kind::KeyCode: {
      // An empty list in a row asks for the null list, which matches any key code; a list holding
      // just the terminator would be a different request.
      if (row.codes.empty()) return IDC_MakeKeyCodeBinding(nullptr);
      std::vector<int32_t> list = row.codes;
      // The factory reads up to a zero. It copies the codes, so the vector may go out of scope
      // here.
      list.push_back(0);
      return IDC_MakeKeyCodeBinding(list.data());
    }
    case Kind::Modifier:
      return IDC_MakeModifierBinding(row.mask);
  }
  // Reached only with a value outside the enumeration.
  return nullptr;
}

void CheckMatch(const MatchRow& row) {
  // Adds the row's name to any failure below; the table shares this one line of checking.
  SCOPED_TRACE(row.name);
  IDC_KeyBinding* binding = IDC_AddRef(MakeBinding(row));
  ASSERT_NE(binding, nullptr);
  binding->SetWindow(row.bindingWindow);
  IDC_KeyState* state = IDC_AddRef(IDC_MakeKeyState());
  ASSERT_NE(state, nullptr);
  if (row.pre) state->SetPreDispatch();
  else state->SetPostDispatch();
  state->SetWindow(row.stateWindow);
  state->SetPrevModifiers(row.prevModifiers);
  state->SetModifiers(row.modifiers);
  // A character and a key code clear each other in the state, so the one a row leaves at 0 is not
  // set at all. An unconditional SetKey after SetChar could wipe the character.
  if (row.character != 0) state->SetChar(row.character);
  if (row.key != 0) state->SetKey(row.key);
  EXPECT_EQ(binding->Match(state), row.expected);
  IDC_ReleaseRef(state);
  IDC_ReleaseRef(binding);
}

TEST(IDC_KeyBinding, MatchesByPhasePassAndContent) {
  const HWND none = nullptr;
  // Most misses differ from a hit in one respect only, such as the phase or the window, so a
  // failing row points at the broken rule. For the low-byte row, 0x1E4 cut to eight bits is 0xE4,
  // the listed character. A modifier binding looks for a change: Shift going 0 to 1 or 1 to 0
  // matches, while Shift held has the same bit before and after and does not, even when a key
  // arrives with it.
  const MatchRow rows[] = {
      // Characters: byte-exact, post-dispatch, window-independent pass.
      {"ab: a after dispatch", Kind::Char, "ab", {}, 0, none, false, none, 'a', 0, 0, 0, true},
      {"ab: b after dispatch", Kind::Char, "ab", {}, 0, none, false, none, 'b', 0, 0, 0, true},
      {"ab: upper-case A", Kind::Char, "ab", {}, 0, none, false, none, 'A', 0, 0, 0, false},
      {"ab: a before dispatch", Kind::Char, "ab", {}, 0, none, true, none, 'a', 0, 0, 0, false},
      {"ab: a in a window's pass", Kind::Char, "ab", {}, 0, none, false, kWindowA, 'a', 0, 0, 0, false},
      {"ab: a key code", Kind::Char, "ab", {}, 0, none, false, none, 0, 1, 0, 0, false},
      {"umlaut byte", Kind::Char, "\xE4\xF6", {}, 0, none, false, none, 0xF6, 0, 0, 0, true},
      {"low byte of the character", Kind::Char, "\xE4", {}, 0, none, false, none, 0x1E4, 0, 0, 0, true},
      {"any character", Kind::Char, nullptr, {}, 0, none, false, none, 'z', 0, 0, 0, true},
      {"any character: no key code", Kind::Char, nullptr, {}, 0, none, false, none, 0, 3, 0, 0, false},
      {"nothing at all", Kind::Char, "ab", {}, 0, none, false, none, 0, 0, 0, 0, false},
      // Wildcard patterns: ';' separates alternatives, letters fold.
      {"pattern set hit", Kind::Pattern, "[0-9]", {}, 0, none, false, none, '5', 0, 0, 0, true},
      {"pattern set miss", Kind::Pattern, "[0-9]", {}, 0, none, false, none, 'x', 0, 0, 0, false},
      {"pattern alternatives", Kind::Pattern, "q;w", {}, 0, none, false, none, 'w', 0, 0, 0, true},
      {"pattern folds case", Kind::Pattern, "a", {}, 0, none, false, none, 'A', 0, 0, 0, true},
      {"pattern separator itself", Kind::Pattern, "q;w", {}, 0, none, false, none, ';', 0, 0, 0, false},
      {"pattern before dispatch", Kind::Pattern, "*", {}, 0, none, true, none, 'a', 0, 0, 0, false},
      // Key codes: pre-dispatch only.
      {"F5 listed", Kind::KeyCode, nullptr, {5, 13}, 0, none, true, none, 0, 5, 0, 0, true},
      {"Left listed", Kind::KeyCode, nullptr, {5, 13}, 0, none, true, none, 0, 13, 0, 0, true},
      {"F6 not listed", Kind::KeyCode, nullptr, {5, 13}, 0, none, true, none, 0, 6, 0, 0, false},
      {"F5 after dispatch", Kind::KeyCode, nullptr, {5}, 0, none, false, none, 0, 5, 0, 0, false},
      {"any key code", Kind::KeyCode, nullptr, {}, 0, none, true, none, 0, 26, 0, 0, true},
      {"any key code: not a character", Kind::KeyCode, nullptr, {}, 0, none, true, none, 'a', 0, 0, 0, false},
      // Window of the pass.
      {"own window", Kind::KeyCode, nullptr, {5}, 0, kWindowA, true, kWindowA, 0, 5, 0, 0, true},
      {"other window", Kind::KeyCode, nullptr, {5}, 0, kWindowA, true, kWindowB, 0, 5, 0, 0, false},
      {"window binding, null pass", Kind::KeyCode, nullptr, {5}, 0, kWindowA, true, none, 0, 5, 0, 0, false},
      // Modifier changes: pre-dispatch only.
      {"Shift goes down", Kind::Modifier, nullptr, {}, IDC_MOD_SHIFT, none, true, none, 0, 0, 0, IDC_MOD_SHIFT, true},
      {"Shift goes up", Kind::Modifier, nullptr, {}, IDC_MOD_SHIFT, none, true, none, 0, 0, IDC_MOD_SHIFT, 0, true},
      {"Shift after dispatch", Kind::Modifier, nullptr, {}, IDC_MOD_SHIFT, none, false, none, 0, 0, 0, IDC_MOD_SHIFT,
       false},
      {"Shift held", Kind::Modifier, nullptr, {}, IDC_MOD_SHIFT, none, true, none, 0, 0, IDC_MOD_SHIFT, IDC_MOD_SHIFT,
       false},
      {"Control changes", Kind::Modifier, nullptr, {}, IDC_MOD_SHIFT, none, true, none, 0, 0, 0, IDC_MOD_CONTROL,
       false},
      {"Shift held, key F5", Kind::Modifier, nullptr, {}, IDC_MOD_SHIFT, none, true, none, 0, 5, IDC_MOD_SHIFT,
       IDC_MOD_SHIFT, false},
  };
  for (const MatchRow& row : rows) CheckMatch(row);
}

// The kind of binding fixes its phase: modifiers and key codes act before dispatch, characters
// after it.
TEST(IDC_KeyBinding, FactoriesSetPhasesAndPassOn) {
  IDC_KeyBinding* modifier = IDC_AddRef(IDC_MakeModifierBinding(IDC_MOD_SHIFT));
  IDC_KeyBinding* character = IDC_AddRef(IDC_MakeCharBinding("x"));
  IDC_KeyBinding* pattern = IDC_AddRef(IDC_MakeCharPatternBinding("x*"));
  IDC_KeyBinding* keys = IDC_AddRef(IDC_MakeKeyCodeBinding(nullptr));
  // Modifier bindings pass on from the start, so a handler watching Shift does not take the key
  // away from the handlers behind it; character bindings do not.
  EXPECT_TRUE(modifier->GetPassOn());
  EXPECT_TRUE(modifier->onPreDispatch());
  EXPECT_FALSE(modifier->onPostDispatch());
  EXPECT_FALSE(character->GetPassOn());
  EXPECT_FALSE(character->onPreDispatch());
  EXPECT_TRUE(character->onPostDispatch());
  EXPECT_FALSE(character->wildcard());
  EXPECT_TRUE(pattern->wildcard());
  EXPECT_STREQ(pattern->characters(), "x*");
  // The null list shows up as the any-key mark, which is how it differs from a list of codes.
  EXPECT_TRUE(keys->anyKey());
  EXPECT_TRUE(keys->onPreDispatch());
  EXPECT_FALSE(keys->onPostDispatch());
  IDC_ReleaseRef(modifier);
  IDC_ReleaseRef(character);
  IDC_ReleaseRef(pattern);
  IDC_ReleaseRef(keys);
}

TEST(IDC_KeyBinding, CopiesTextsAndListsOnMakingAndCloning) {
  // Writable arrays, so they can be changed after the bindings are made; a binding that kept the
  // pointer would show the change.
  char text[] = "ab";
  int32_t codes[] = {7, 0};
  IDC_KeyBinding* chars = IDC_AddRef(IDC_MakeCharBinding(text));
  IDC_KeyBinding* keys = IDC_AddRef(IDC_MakeKeyCodeBinding(codes));
  text[0] = 'z';
  codes[0] = 8;
  EXPECT_STREQ(chars->characters(), "ab");
  EXPECT_NE(chars->characters(), text);
  EXPECT_EQ(keys->keyCodes()[0], 7);
  EXPECT_EQ(keys->keyCodes()[1], 0);

  chars->SetWindow(kWindowA);
  IDC_KeyBinding* copy = IDC_AddRef(chars->Clone());
  ASSERT_NE(copy, nullptr);
  // A clone starts with its own count and does not inherit the original's, so the 1 is the one
  // added here.
  EXPECT_EQ(copy->RefCount(), 1);
  EXPECT_STREQ(copy->characters(), "ab");
  // Separate storage for the text, so either binding can be released without pulling it from under
  // the other.
  EXPECT_NE(copy->characters(), chars->characters());
  // The window is copied as well, so a clone matches in the same pass as its original.
  EXPECT_EQ(copy->window(), kWindowA);
  EXPECT_TRUE(copy->onPostDispatch());
  EXPECT_FALSE(copy->onPreDispatch());
  IDC_ReleaseRef(copy);
  IDC_ReleaseRef(chars);
  IDC_ReleaseRef(keys);
}

// ---------------------------------------------------------------------------------------------
// Key state and key event
// ---------------------------------------------------------------------------------------------

TEST(IDC_KeyState, CharacterAndKeyCodeExcludeEachOther) {
  IDC_KeyState* state = IDC_AddRef(IDC_MakeKeyState());
  // A fresh state holds neither a character nor a key, so a consumer cannot infer one kind from
  // the absence of the other.
  EXPECT_FALSE(state->IsChar());
  EXPECT_FALSE(state->IsKey());
  EXPECT_FALSE(state->IsPreDispatch());
  EXPECT_EQ(state->GetWindow(), nullptr);
  state->SetChar('q');
  EXPECT_TRUE(state->IsChar());
  state->SetKey(5);
  EXPECT_TRUE(state->IsKey());
  // Setting the key code wiped the 'q', and the later SetChar wipes the 5 in turn; a binding
  // therefore sees at most one of them.
  EXPECT_FALSE(state->IsChar());
  EXPECT_EQ(state->GetChar(), 0);
  state->SetChar('r');
  EXPECT_EQ(state->GetKey(), 0);
  state->SetPreDispatch();
  EXPECT_TRUE(state->IsPreDispatch());
  EXPECT_FALSE(state->IsPostDispatch());
  state->SetPostDispatch();
  EXPECT_TRUE(state->IsPostDispatch());

  state->SetModifiers(IDC_MOD_SHIFT);
  state->SetPrevModifiers(IDC_MOD_CONTROL);
  state->SetWindow(kWindowB);
  // Cloned after every field has been given a value of its own, so a field the clone forgot would
  // show.
  IDC_KeyState* copy = IDC_AddRef(state->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetChar(), 'r');
  EXPECT_EQ(copy->GetModifiers(), IDC_MOD_SHIFT);
  EXPECT_EQ(copy->GetPrevModifiers(), IDC_MOD_CONTROL);
  EXPECT_EQ(copy->GetWindow(), kWindowB);
  IDC_ReleaseRef(copy);
  IDC_ReleaseRef(state);
}

TEST(IDC_KeyEvent, SetStateTakesOverTheCallersReference) {
  IDC_KeyEvent* event = IDC_AddRef(IDC_MakeKeyEvent());
  IDC_KeyState* state = IDC_AddRef(IDC_MakeKeyState());
  IDC_KeyState* kept = IDC_AddRef(state);  // a second count to watch the state with
  EXPECT_EQ(kept->RefCount(), 2);
  // The setter takes the address so that it can clear the caller's pointer. The count moves from
  // the caller to the event, which is why it stays at 2.
  event->SetState(&state);
  EXPECT_EQ(state, nullptr);
  EXPECT_EQ(event->GetState(), kept);
  EXPECT_EQ(kept->RefCount(), 2);  // the event's and ours

  // Handing the event the state it holds keeps it alive.
  IDC_KeyState* again = IDC_AddRef(kept);
  event->SetState(&again);
  // The extra count made it 3; the event then drops the one it held and keeps the new one, which
  // gives 2 again.
  EXPECT_EQ(kept->RefCount(), 2);

  IDC_KeyEvent* copy = IDC_AddRef(event->Clone());
  EXPECT_EQ(copy->GetState(), kept);
  // Cloning an event shares the state and adds a count for it, so a change to the state shows in
  // both events.
  EXPECT_EQ(kept->RefCount(), 3);
  IDC_ReleaseRef(copy);
  IDC_ReleaseRef(event);
  // Both events have given up their counts, and only the test's own is left.
  EXPECT_EQ(kept->RefCount(), 1);
  IDC_ReleaseRef(kept);
}

// ---------------------------------------------------------------------------------------------
// Handlers and chains
// ---------------------------------------------------------------------------------------------

// Records which handler was called, answers a fixed value per handler.
struct CallLog {
  std::vector<std::string> calls;
  std::vector<void*> contexts;
};

// What one handler's callback should answer, and what it saw. Handlers keep the address, so a
// probe must not move or go away while its handler can still be called.
struct Probe {
  CallLog* log;
  std::string name;
  bool answer;
  // Borrowed from the event without a count, so it must not be followed once the event is gone.
  IDC_KeyState* seenState = nullptr;
  int32_t seenKey = 0;
};

// Finds its probe through the event's context, which the handler sets before it calls. That lets
// one plain function serve all the probes.
bool ProbeCallback(IDC_KeyEvent* event) {
  auto* probe = static_cast<Probe*>(event->GetContext());
  probe->log->calls.push_back(probe->name);
  probe->log->contexts.push_back(event->GetContext());
  probe->seenState = event->GetState();
  // The key is copied while the state is known to be alive, so tests can check it afterwards.
  if (probe->seenState != nullptr) probe->seenKey = probe->seenState->GetKey();
  return probe->answer;
}

// The caller owns the one count on the handler and has to release it; adding the handler to a
// chain does not change that.
IDC_CallbackHandler* MakeProbeHandler(Probe& probe, double priority, IDC_KeyBinding* binding = nullptr) {
  IDC_CallbackHandler* handler = IDC_AddRef(IDC_MakeCallbackHandler());
  handler->SetCallback(&ProbeCallback, &probe);
  handler->SetPriority(priority);
  if (binding != nullptr) {
    // SetBinding takes over a count, so one is added for it. A binding fresh from its factory then
    // belongs to the handler alone and goes when the handler goes.
    IDC_KeyBinding* ref = IDC_AddRef(binding);
    handler->SetBinding(&ref);
  }
  return handler;
}

// A key event over a fresh key state holding key code 5 before dispatch.
struct EventFixture {
  IDC_KeyEvent* event = IDC_AddRef(IDC_MakeKeyEvent());
  EventFixture() {
    IDC_KeyState* state = IDC_AddRef(IDC_MakeKeyState());
    state->SetPreDispatch();
    state->SetKey(5);
    // The event now owns the state, which is why the destructor releases only the event.
    event->SetState(&state);
  }
  ~EventFixture() { IDC_ReleaseRef(event); }
};

TEST(IDC_CallbackHandler, InvokeSetsTheContextAndAnswersTheCallback) {
  CallLog log;
  Probe yes{&log, "yes", true};
  EventFixture fx;
  IDC_CallbackHandler* handler = MakeProbeHandler(yes, 0.0);
  EXPECT_TRUE(handler->Handle(fx.event));
  // The context stays on the event after the call, so the next handler has to set its own before
  // calling.
  EXPECT_EQ(fx.event->GetContext(), &yes);
  EXPECT_EQ(yes.seenKey, 5);
  // Without a binding there is nothing to match against, and the handler takes part in any event.
  EXPECT_EQ(handler->GetBinding(), nullptr);

  IDC_CallbackHandler* silent = IDC_AddRef(IDC_MakeCallbackHandler());
  // With no callback set the answer is false, so in a chain such a handler would simply be
  // skipped.
  EXPECT_FALSE(silent->Invoke(fx.event));
  EXPECT_FALSE(silent->Handle(fx.event));
  IDC_ReleaseRef(silent);
  IDC_ReleaseRef(handler);
}

TEST(IDC_CallbackHandler, BindingDecidesAndPassOnKeepsTheDispatchGoing) {
  CallLog log;
  Probe probe{&log, "p", true};
  EventFixture fx;
  int32_t f5[] = {5, 0};
  int32_t f6[] = {6, 0};
  // No count is added here: the one MakeProbeHandler adds is the only one, and the binding goes
  // with its handler.
  IDC_KeyBinding* matching = IDC_MakeKeyCodeBinding(f5);
  IDC_KeyBinding* other = IDC_MakeKeyCodeBinding(f6);
  IDC_CallbackHandler* hit = MakeProbeHandler(probe, 0.0, matching);
  IDC_CallbackHandler* miss = MakeProbeHandler(probe, 0.0, other);
  EXPECT_TRUE(hit->Handle(fx.event));
  EXPECT_FALSE(miss->Handle(fx.event));
  // The key code of the fixture is 5, so the handler bound to 6 declined without running its
  // callback.
  EXPECT_EQ(log.calls.size(), 1u);

  hit->GetBinding()->SetPassOn(true);
  // The callback still says true, but pass-on turns the handler's answer into false, which is what
  // makes a chain go on to its next member.
  EXPECT_FALSE(hit->Handle(fx.event));
  EXPECT_EQ(log.calls.size(), 2u);  // the callback ran all the same
  IDC_ReleaseRef(hit);
  IDC_ReleaseRef(miss);
}

TEST(IDC_CallbackHandler, SetBindingTakesOverAndCloneSharesTheBinding) {
  CallLog log;
  Probe probe{&log, "p", true};
  IDC_KeyBinding* binding = IDC_AddRef(IDC_MakeCharBinding("a"));
  // A second count, because SetBinding clears the pointer it is given and the binding has to be
  // watched beyond that.
  IDC_KeyBinding* watch = IDC_AddRef(binding);
  IDC_CallbackHandler* handler = IDC_AddRef(IDC_MakeCallbackHandler());
  handler->SetCallback(&ProbeCallback, &probe);
  handler->SetPriority(2.5);
  handler->SetBinding(&binding);
  EXPECT_EQ(binding, nullptr);
  EXPECT_EQ(handler->GetBinding(), watch);
  EXPECT_EQ(watch->RefCount(), 2);

  auto* copy = static_cast<IDC_CallbackHandler*>(IDC_AddRef(handler->Clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetBinding(), watch);
  // The watcher, the handler and the copy: a cloned handler shares its binding, unlike a cloned
  // binding, which copies its text.
  EXPECT_EQ(watch->RefCount(), 3);
  EXPECT_EQ(copy->GetPriority(), 2.5);
  EXPECT_EQ(copy->function(), &ProbeCallback);
  EXPECT_EQ(copy->context(), &probe);
  EXPECT_EQ(copy->container(), nullptr);

  // A chain has no binding: what it is handed is released.
  IDC_HandlerChain* chain = IDC_AddRef(IDC_MakeHandlerChain());
  IDC_KeyBinding* handed = IDC_AddRef(watch);
  chain->SetBinding(&handed);
  EXPECT_EQ(handed, nullptr);
  EXPECT_EQ(chain->GetBinding(), nullptr);
  // Adding the count made it 4, and the chain gave it back at once; a chain that merely dropped
  // the pointer would leave 4 here.
  EXPECT_EQ(watch->RefCount(), 3);

  IDC_ReleaseRef(copy);
  IDC_ReleaseRef(handler);
  EXPECT_EQ(watch->RefCount(), 1);
  IDC_ReleaseRef(watch);
  IDC_ReleaseRef(chain);
}

// Offers one event to a chain of probes added in the given order and answers the call order.
struct ChainMember {
  const char* name;
  double priority;
  bool answer;
  // A member with this set gets an any-key binding that passes on; the others get no binding at
  // all.
  bool passOn;
};

// Builds a chain in the given order, offers it one event, and returns the names in the order they
// were called. Whether the event was taken comes back through the pointer.
std::vector<std::string> DispatchOrder(const std::vector<ChainMember>& members, bool* handled) {
  CallLog log;
  std::vector<Probe> probes;
  // The handlers keep pointers to the probes, so the vector must not reallocate once the first
  // handler is made. It is reserved and filled before that.
  probes.reserve(members.size());
  for (const ChainMember& m : members) probes.push_back(Probe{&log, m.name, m.answer});
  IDC_HandlerChain* chain = IDC_AddRef(IDC_MakeHandlerChain());
  std::vector<IDC_CallbackHandler*> handlers;
  for (size_t i = 0; i < members.size(); ++i) {
    IDC_KeyBinding* binding = nullptr;
    if (members[i].passOn) {
      // The null list matches any key code, so the fixture's 5 before dispatch reaches this member
      // and its callback runs.
      binding = IDC_MakeKeyCodeBinding(nullptr);
      binding->SetPassOn(true);
    }
    handlers.push_back(MakeProbeHandler(probes[i], members[i].priority, binding));
    chain->Add(handlers.back());
  }
  EventFixture fx;
  *handled = chain->Handle(fx.event);
  // The members count the chain, so they are released first; the chain's own release below is then
  // its last.
  for (IDC_CallbackHandler*& h : handlers) IDC_ReleaseRef(h);
  IDC_ReleaseRef(chain);
  return log.calls;
}

TEST(IDC_HandlerChain, OffersByPriorityAndStopsAtTheFirstTaker) {
  struct Row {
    const char* name;
    std::vector<ChainMember> members;
    std::vector<std::string> order;
    bool handled;
  };
  // In the row of four, a and b stand at 1.0 and c goes behind them with 0.5. d, at 1.0 again, is
  // put after the last equal and before the lower one, which gives a, b, d, c. In the pass-on row
  // the third member is not reached, because the second takes the event.
  const Row rows[] = {
      {"empty chain", {}, {}, false},
      {"equal priorities keep the order of adding",
       {{"first", 0.0, true, false}, {"second", 0.0, true, false}},
       {"first"},
       true},
      {"equal priorities, first declines",
       {{"first", 0.0, false, false}, {"second", 0.0, true, false}},
       {"first", "second"},
       true},
      {"higher priority added later goes first",
       {{"low", 0.0, true, false}, {"high", 1.0, true, false}},
       {"high"},
       true},
      {"lower priority added later goes behind equals",
       {{"a", 1.0, false, false}, {"b", 1.0, false, false}, {"c", 0.5, false, false}, {"d", 1.0, false, false}},
       {"a", "b", "d", "c"},
       false},
      {"negative priorities",
       {{"minus", -1.0, false, false}, {"zero", 0.0, false, false}},
       {"zero", "minus"},
       false},
      {"pass on keeps offering",
       {{"passes", 1.0, true, true}, {"takes", 0.0, true, false}, {"never", 0.0, true, false}},
       {"passes", "takes"},
       true},
      {"nobody takes it",
       {{"x", 0.0, false, false}, {"y", 0.0, false, false}},
       {"x", "y"},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts as the opposite of what is expected, so a result that was not written would fail.
    bool handled = !row.handled;
    EXPECT_EQ(DispatchOrder(row.members, &handled), row.order);
    EXPECT_EQ(handled, row.handled);
  }
}

TEST(IDC_HandlerChain, NestedChainsAndTheChainsOwnInvoke) {
  CallLog log;
  Probe inner{&log, "inner", false};
  Probe outer{&log, "outer", true};
  IDC_HandlerChain* main = IDC_AddRef(IDC_MakeHandlerChain());
  IDC_HandlerChain* sub = IDC_AddRef(IDC_MakeHandlerChain());
  IDC_CallbackHandler* a = MakeProbeHandler(inner, 0.0);
  IDC_CallbackHandler* b = MakeProbeHandler(outer, -1.0);
  sub->SetPriority(1.0);
  sub->Add(a);
  main->Add(b);
  // Added after b but ahead of it in the walk, because 1.0 beats -1.0; a chain is ordered among
  // its siblings like any other handler.
  main->Add(sub);
  EventFixture fx;
  // Invoke on a chain calls no member: the log checked below holds only the two calls made through
  // Handle.
  EXPECT_FALSE(main->Invoke(fx.event));
  EXPECT_TRUE(main->Handle(fx.event));
  // The inner chain declined as a whole, since its only member did, and the walk went on to the
  // outer handler.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"inner", "outer"}));
  main->Remove(sub);
  EXPECT_EQ(sub->container(), nullptr);
  EXPECT_EQ(main->members().Count(), 1);
  IDC_ReleaseRef(a);
  IDC_ReleaseRef(b);
  IDC_ReleaseRef(sub);
  IDC_ReleaseRef(main);
}

TEST(IDC_HandlerChain, MembersCountTheirContainer) {
  CallLog log;
  Probe probe{&log, "p", false};
  IDC_HandlerChain* chain = IDC_AddRef(IDC_MakeHandlerChain());
  EXPECT_EQ(chain->RefCount(), 1);
  IDC_CallbackHandler* a = MakeProbeHandler(probe, 0.0);
  IDC_CallbackHandler* b = MakeProbeHandler(probe, 0.0);
  chain->Add(a);
  chain->Add(b);
  EXPECT_EQ(a->container(), chain);
  // One count is the test's own, and the two members hold one each.
  EXPECT_EQ(chain->RefCount(), 3);

  // Removing a non-member only clears its container.
  IDC_HandlerChain* other = IDC_AddRef(IDC_MakeHandlerChain());
  other->Remove(a);
  EXPECT_EQ(a->container(), nullptr);
  EXPECT_EQ(chain->RefCount(), 2);
  // The member dropped its link and its count on the chain, but the chain still lists it. That is
  // why it is removed from its real chain below.
  EXPECT_EQ(chain->members().Count(), 2);
  IDC_ReleaseRef(other);
  chain->Remove(a);
  EXPECT_EQ(chain->members().Count(), 1);

  // The chain lives on while a member counts it, after its keeper let go.
  IDC_ReleaseRef(chain);
  // Reached through the member, since the test has just given up its own count on the chain; the
  // single count left is b's.
  IDC_HandlerChain* container = b->container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->RefCount(), 1);
  EXPECT_EQ(container->members().Count(), 1);
  // Destroying the last member takes it out, and the chain goes with its last count.
  IDC_ReleaseRef(b);
  IDC_ReleaseRef(a);
}

TEST(IDC_HandlerChain, DestroyingAMemberRemovesItAndDestroyingTheChainFreesTheMembers) {
  CallLog log;
  Probe probe{&log, "p", false};
  IDC_HandlerChain* chain = IDC_AddRef(IDC_MakeHandlerChain());
  IDC_CallbackHandler* a = MakeProbeHandler(probe, 0.0);
  IDC_CallbackHandler* b = MakeProbeHandler(probe, 0.0);
  IDC_CallbackHandler* c = MakeProbeHandler(probe, 0.0);
  chain->Add(a);
  chain->Add(b);
  chain->Add(c);
  IDC_ReleaseRef(b);  // its last count: destroyed, out of the chain
  EXPECT_EQ(chain->members().Count(), 2);
  EventFixture fx;
  EXPECT_FALSE(chain->Handle(fx.event));
  // The two members left were both called, and the destroyed one between them was skipped without
  // breaking the walk.
  EXPECT_EQ(log.calls.size(), 2u);

  // Ends the chain outright although members still count it, so the pointer must not be used or
  // released from here on.
  chain->Destroy();
  // The links were cleared, so a member released later does not reach for a chain that is gone.
  EXPECT_EQ(a->container(), nullptr);
  EXPECT_EQ(c->container(), nullptr);
  EXPECT_FALSE(a->Handle(fx.event));  // still alive and usable
  IDC_ReleaseRef(a);
  IDC_ReleaseRef(c);
}

TEST(IDC_HandlerChain, CloneCopiesTheListNotTheMembers) {
  CallLog log;
  Probe first{&log, "first", false};
  Probe second{&log, "second", false};
  IDC_HandlerChain* chain = IDC_AddRef(IDC_MakeHandlerChain());
  chain->SetPriority(3.0);
  IDC_CallbackHandler* a = MakeProbeHandler(first, 0.0);
  IDC_CallbackHandler* b = MakeProbeHandler(second, 0.0);
  chain->Add(a);
  chain->Add(b);
  // Clone answers the common handler type, so the result is cast back to get at the member list.
  auto* copy = static_cast<IDC_HandlerChain*>(IDC_AddRef(chain->Clone()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPriority(), 3.0);
  EXPECT_EQ(copy->members().Count(), 2);
  // The copy lists the same handlers, but a handler has one container, and that stays the original
  // chain.
  EXPECT_EQ(a->container(), chain);  // members keep their container
  EventFixture fx;
  EXPECT_FALSE(copy->Handle(fx.event));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"first", "second"}));
  chain->Remove(a);
  chain->Remove(b);
  // The copy is released before the handlers it lists. It is not their container, so a handler
  // destroyed earlier would not take itself out of the copy.
  IDC_ReleaseRef(copy);
  IDC_ReleaseRef(a);
  IDC_ReleaseRef(b);
  IDC_ReleaseRef(chain);
}

// A member that takes itself out of its chain while handling: the walk goes on with the next.
struct SelfRemover {
  // Holds the only count on the handler, so releasing it in the callback destroys the handler.
  IDC_CallbackHandler* handler = nullptr;
  bool called = false;
};

// The record lives on the test's stack and not in the handler, so self may still be read after the
// handler is gone; the handler itself may not be.
bool RemoveSelfCallback(IDC_KeyEvent* event) {
  auto* self = static_cast<SelfRemover*>(event->GetContext());
  self->called = true;
  IDC_ReleaseRef(self->handler);  // the last count: destroyed and out of the chain
  // Declines, so the chain has to find the next member after the current one has vanished.
  return false;
}

TEST(IDC_HandlerChain, AMemberMayLeaveWhileItHandles) {
  CallLog log;
  Probe after{&log, "after", true};
  SelfRemover remover;
  IDC_HandlerChain* chain = IDC_AddRef(IDC_MakeHandlerChain());
  remover.handler = IDC_AddRef(IDC_MakeCallbackHandler());
  remover.handler->SetCallback(&RemoveSelfCallback, &remover);
  IDC_CallbackHandler* next = MakeProbeHandler(after, 0.0);
  chain->Add(remover.handler);
  chain->Add(next);
  EventFixture fx;
  EXPECT_TRUE(chain->Handle(fx.event));
  EXPECT_TRUE(remover.called);
  // The walk reached the following member, so the chain cannot have relied on the destroyed one to
  // find it.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"after"}));
  EXPECT_EQ(chain->members().Count(), 1);
  IDC_ReleaseRef(next);
  IDC_ReleaseRef(chain);
}

// ---------------------------------------------------------------------------------------------
// Routing through a window
// ---------------------------------------------------------------------------------------------

class InputRoutingTest : public ::testing::Test {
 protected:
  // Reset on both sides, so a key left down or unread by one test does not turn up in the next.
  void SetUp() override { Headless_Reset(); }
  void TearDown() override { Headless_Reset(); }

};

// What one handler saw, one entry per call, together with the answer it gives each time.
struct RouteRecord {
  struct Seen {
    bool pre;
    // Set when the state named a window, that is, in a window's own pass.
    bool windowPass;
    int32_t key;
    int32_t character;
    uint32_t modifiers;
  };
  std::vector<Seen> seen;
  bool answer = false;
};

// Copies the values out, because the state belongs to the event and is only borrowed for the call.
bool RecordRoute(IDC_KeyEvent* event) {
  auto* record = static_cast<RouteRecord*>(event->GetContext());
  IDC_KeyState* s = event->GetState();
  record->seen.push_back({s->IsPreDispatch(), s->GetWindow() != nullptr, s->GetKey(), s->GetChar(), s->GetModifiers()});
  return record->answer;
}

TEST_F(InputRoutingTest, ShiftF5FiresTheModifierAndTheKeyCodeBindings) {
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  IDC_WindowServices* services = window.GetWindowServices();
  ASSERT_NE(services, nullptr);

  RouteRecord shiftSeen;
  RouteRecord f5Seen;
  // Taking F5 before dispatch is what keeps it from being offered again afterwards. The Shift
  // record keeps its default answer of false.
  f5Seen.answer = true;
  IDC_CallbackHandler* onShift = IDC_AddRef(services->MakeCallbackHandler());
  IDC_KeyBinding* shiftBinding = IDC_AddRef(services->MakeModifierBinding(IDC_MOD_SHIFT));
  onShift->SetBinding(&shiftBinding);
  onShift->SetCallback(&RecordRoute, &shiftSeen);
  // Counting from F1, F5 is four further on and comes out as the 5 expected below; the zero ends
  // the list.
  const int32_t f5[] = {IDC_KEY_F1 + 4, 0};
  IDC_CallbackHandler* onF5 = IDC_AddRef(services->MakeCallbackHandler());
  IDC_KeyBinding* f5Binding = IDC_AddRef(services->MakeKeyCodeBinding(f5));
  onF5->SetBinding(&f5Binding);
  onF5->SetCallback(&RecordRoute, &f5Seen);
  services->AddToKeyChain(onShift);
  services->AddToKeyChain(onF5);

  // Pumped before F5 follows, so the change of Shift is handled as an input of its own.
  Headless_Key(VK_SHIFT, TRUE);
  Pump(window);
  Headless_Key(VK_F5, TRUE);
  Pump(window);
  // F5 goes up before Shift does, so its release still carries the Shift modifier that the loop
  // below expects.
  Headless_Key(VK_F5, FALSE);
  Headless_Key(VK_SHIFT, FALSE);
  Pump(window);

  // Shift down and Shift up, each before dispatch in the window-independent pass.
  ASSERT_EQ(shiftSeen.seen.size(), 2u);
  EXPECT_TRUE(shiftSeen.seen[0].pre);
  EXPECT_FALSE(shiftSeen.seen[0].windowPass);
  EXPECT_EQ(shiftSeen.seen[0].modifiers & IDC_MOD_SHIFT, IDC_MOD_SHIFT);
  EXPECT_EQ(shiftSeen.seen[1].modifiers & IDC_MOD_SHIFT, 0u);
  // F5 pressed and released, each once: before dispatch, in the window-independent pass (the
  // binding names no window), with Shift held; handled, so nothing after dispatch.
  ASSERT_EQ(f5Seen.seen.size(), 2u);
  for (const RouteRecord::Seen& seen : f5Seen.seen) {
    EXPECT_TRUE(seen.pre);
    EXPECT_FALSE(seen.windowPass);
    EXPECT_EQ(seen.key, 5);
    EXPECT_EQ(seen.modifiers & IDC_MOD_SHIFT, IDC_MOD_SHIFT);
  }
  // Press and release arrive with the same key code, and the released bit is what tells them
  // apart: clear in the first entry, set in the second.
  EXPECT_EQ(f5Seen.seen[0].modifiers & IDC_MOD_RELEASED, 0u);
  EXPECT_EQ(f5Seen.seen[1].modifiers & IDC_MOD_RELEASED, IDC_MOD_RELEASED);

  // The two handlers leave in different ways: this one is removed explicitly, the other just loses
  // its last count.
  services->RemoveFromKeyChain(onShift);
  IDC_ReleaseRef(onShift);
  IDC_ReleaseRef(onF5);  // destroyed while a member: leaves the chain itself
  Headless_Key(VK_F5, TRUE);
  Pump(window);
  // Still the two entries from before, so the third press no longer found the handler.
  EXPECT_EQ(f5Seen.seen.size(), 2u);
  window.Close();
}

TEST_F(InputRoutingTest, CharacterBindingActsAfterDispatchInTheWindowIndependentPass) {
  IDC_LayoutWindow window;
  ASSERT_TRUE(window.Open());
  IDC_WindowServices* services = window.GetWindowServices();
  RouteRecord seen;
  seen.answer = true;
  IDC_CallbackHandler* handler = IDC_AddRef(services->MakeCallbackHandler());
  IDC_KeyBinding* binding = IDC_AddRef(services->MakeCharBinding("ab"));
  handler->SetBinding(&binding);
  handler->SetCallback(&RecordRoute, &seen);
  services->AddToKeyChain(handler);

  // Three characters go in and two are recorded: the binding lists a and b byte for byte, and the
  // capital A is neither.
  Headless_Char('a');
  Headless_Char('A');
  Headless_Char('b');
  Pump(window);
  ASSERT_EQ(seen.seen.size(), 2u);
  EXPECT_EQ(seen.seen[0].character, 'a');
  // Characters are offered after dispatch, in contrast to the key codes of the test above.
  EXPECT_FALSE(seen.seen[0].pre);
  EXPECT_FALSE(seen.seen[0].windowPass);
  EXPECT_EQ(seen.seen[1].character, 'b');
  // Released while the window is still open, so the handler leaves its chain before the record it
  // points to goes out of scope.
  IDC_ReleaseRef(handler);
  window.Close();
}

}  // namespace

// exports_selector_test.cpp — selectors and unknown-type handlers through the C interface only.
//
// Selectors are driven as a plug-in builds them at start-up. The handler tests register handlers
// that log their calls and meet types no driver knows through Moruna_Make_tpsy; every test uses
// type names of its own, so no driver registered by one test serves another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "moruna.h"

namespace {

class Selectors : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    l = Moruna_AllocSelector();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(Moruna_LastError(), 0);
  }
  void TearDown() override {
    Moruna_Free_l(l);
    EXPECT_EQ(Moruna_LastError(), 0);
    Moruna_Cleanup();
  }

  // The name of a type object, or "" when it cannot be read.
  static std::string NameOf(const MorunaType* y) {
    char buf[128] = {0};
    if (y == nullptr || Moruna_ReadString_ysi(y, buf, sizeof buf) == 0) return "";
    return buf;
  }

  MorunaSelector* l = nullptr;
};

TEST_F(Selectors, AppendPairsNamesWithIds) {
  struct Step {
    const char* name;
    int32_t id;
    int32_t result;
  } steps[] = {
      {"object.project.get", 1, 1},       {"object.project.get", 1, 1},  // the same pair again
      {"object.project.get", 2, 0},                                      // refused: stays 1
      {"object.project.newhandle", 5, 1}, {"object.project.readfromitr", 5, 1},
      {"Object.Project.Get", 9, 1},  // letter case makes another name
      {"object.project", 4, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.name) + " " + std::to_string(s.id));
    EXPECT_EQ(Moruna_Append_lysi(l, nullptr, s.name, s.id), s.result);
    EXPECT_EQ(Moruna_LastError(), 0);
  }
  struct Query {
    const char* name;
    int32_t id;
  } queries[] = {
      {"object.project.get", 1},        {"object.project.newhandle", 5}, {"object.project.readfromitr", 5},
      {"Object.Project.Get", 9},        {"object.project", 4},           {"object.projec", -1},
      {"selector.never.seen.anywhere", -1},
  };
  for (const Query& q : queries) {
    SCOPED_TRACE(q.name);
    EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, q.name), q.id);
    EXPECT_EQ(Moruna_LastError(), 0);
  }
}

TEST_F(Selectors, TypeByIdIsTheFirstNameWithIt) {
  ASSERT_EQ(Moruna_Append_lysi(l, nullptr, "object.project.get", 5), 1);
  ASSERT_EQ(Moruna_Append_lysi(l, nullptr, "object.project.newhandle", 5), 1);
  ASSERT_EQ(Moruna_Append_lysi(l, nullptr, "object.project", 4), 1);
  struct Row {
    int32_t id;
    const char* name;  // null: no pair has the id
  } rows[] = {{5, "object.project.get"}, {4, "object.project"}, {1, nullptr}, {-1, nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    MorunaType* y = Moruna_AllocType_li(l, r.id);
    if (r.name == nullptr) {
      EXPECT_EQ(y, nullptr);
      EXPECT_EQ(Moruna_LastError(), 3);
      continue;
    }
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(NameOf(y), r.name);
    // The round trip: the type object leads back to the id.
    EXPECT_EQ(Moruna_SelectorID_lys(l, y, nullptr), r.id);
    // The type is the same as one made from the text.
    MorunaType* byText = Moruna_AllocType_si(r.name);
    EXPECT_EQ(Moruna_IsEqual_yy(y, byText), 1);
    Moruna_Free_y(byText);
    Moruna_Free_y(y);
  }
}

TEST_F(Selectors, EmptySelectorHasNoTypes) {
  EXPECT_EQ(Moruna_AllocType_li(l, 1), nullptr);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, "object.project"), -1);
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(Selectors, TypeObjectsAndTextsAreOneKey) {
  MorunaType* y = Moruna_AllocType_si("object.selector.kind");
  ASSERT_NE(y, nullptr);
  // Appended by type object, found by text, and the other way round.
  EXPECT_EQ(Moruna_Append_lysi(l, y, nullptr, 3), 1);
  EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, "object.selector.kind"), 3);
  EXPECT_EQ(Moruna_Append_lysi(l, nullptr, "object.selector.kind", 4), 0);
  // A type object wins over the text beside it.
  EXPECT_EQ(Moruna_SelectorID_lys(l, y, "something.else"), 3);
  ASSERT_EQ(Moruna_Append_lysi(l, nullptr, "object.selector.other", 6), 1);
  MorunaType* other = Moruna_AllocType_si("object.selector.other");
  EXPECT_EQ(Moruna_SelectorID_lys(l, other, nullptr), 6);
  // The built-in kinds are names like any other.
  MorunaType* dir = Moruna_AllocType_si("dir");
  EXPECT_EQ(Moruna_SelectorID_lys(l, dir, nullptr), -1);
  EXPECT_EQ(Moruna_Append_lysi(l, dir, nullptr, 8), 1);
  EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, "dir"), 8);
  Moruna_Free_y(dir);
  Moruna_Free_y(other);
  Moruna_Free_y(y);
}

TEST_F(Selectors, NamesWithReferenceCharactersTurnBackIntoTypes) {
  const char* names[] = {"object.$var$", "one|two"};
  int32_t id = 20;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Moruna_Append_lysi(l, nullptr, name, id), 1);
    EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, name), id);
    MorunaType* y = Moruna_AllocType_li(l, id);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(NameOf(y), name);
    EXPECT_EQ(Moruna_SelectorID_lys(l, y, nullptr), id);
    Moruna_Free_y(y);
    ++id;
  }
}

TEST_F(Selectors, SelectorsAreIndependent) {
  MorunaSelector* second = Moruna_AllocSelector();
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(Moruna_Append_lysi(l, nullptr, "object.shared.name", 1), 1);
  EXPECT_EQ(Moruna_Append_lysi(second, nullptr, "object.shared.name", 2), 1);
  EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, "object.shared.name"), 1);
  EXPECT_EQ(Moruna_SelectorID_lys(second, nullptr, "object.shared.name"), 2);
  Moruna_Free_l(second);
  EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, "object.shared.name"), 1);
}

TEST_F(Selectors, ManyPairsKeepTheirIds) {
  for (int32_t i = 0; i < 200; ++i) {
    std::string name = "object.many." + std::to_string(i);
    ASSERT_EQ(Moruna_Append_lysi(l, nullptr, name.c_str(), i), 1);
  }
  for (int32_t i = 0; i < 200; i += 7) {
    std::string name = "object.many." + std::to_string(i);
    EXPECT_EQ(Moruna_SelectorID_lys(l, nullptr, name.c_str()), i);
    MorunaType* y = Moruna_AllocType_li(l, i);
    EXPECT_EQ(NameOf(y), name);
    Moruna_Free_y(y);
  }
}

// ---------------------------------------------------------------------------------------------
// Unknown-type handlers

// What one handler does when asked, and what it saw.
struct HandlerScript {
  char tag = '?';
  std::string* log = nullptr;     ///< the tags of the handlers called, in order
  int32_t answer = 0;             ///< what the function returns
  bool registerDriver = false;    ///< registers a driver for the type before answering
  std::vector<MorunaDriver*>* drivers = nullptr;
  std::string seenName;           ///< the unknown name as read with a 64-byte buffer
};

int32_t ScriptedHandler(MorunaCallBlock* a) {
  auto* script = static_cast<HandlerScript*>(Moruna_TypeHandlerArg(a));
  *script->log += script->tag;
  char buf[64];
  if (Moruna_TypeHandler_UnknownName_asi(a, buf, sizeof buf) == 0) return 0;
  script->seenName = buf;
  if (script->registerDriver) {
    MorunaDriver* d = Moruna_AllocDriver_ysi6(nullptr, buf, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (d == nullptr) return 0;
    script->drivers->push_back(d);
  }
  return script->answer;
}

class UnknownTypeHandlers : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("hsel_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
    top = Moruna_AllocIterator_tps(nullptr, nullptr, top_.c_str());
    ASSERT_NE(top, nullptr);
  }
  void TearDown() override {
    for (MorunaHandlerReg* r : regs) Moruna_Free_r(r);
    Moruna_Free_t(top);
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1), 1);
    for (MorunaDriver* d : drivers) Moruna_Free_d(d);
    Moruna_Cleanup();
  }

  HandlerScript* Add(char tag, int32_t answer, bool registerDriver) {
    scripts.push_back(HandlerScript{});
    HandlerScript& s = scripts.back();
    s.tag = tag;
    s.log = &log;
    s.answer = answer;
    s.registerDriver = registerDriver;
    s.drivers = &drivers;
    MorunaHandlerReg* r = Moruna_AllocUnknownTypeHandler_a2(ScriptedHandler, &s);
    EXPECT_NE(r, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    regs.push_back(r);
    return &s;
  }
  // Moruna_Make_tpsy of a member of the given type; the last error after it goes to *error.
  int32_t Make(const char* member, const char* type, int32_t* error) {
    MorunaType* y = Moruna_AllocType_si(type);
    int32_t ok = Moruna_Make_tpsy(top, nullptr, member, y);
    *error = Moruna_LastError();
    Moruna_Free_y(y);
    return ok;
  }

  std::string top_;
  MorunaIterator* top = nullptr;
  std::string log;
  std::deque<HandlerScript> scripts;  // stable addresses: the handlers keep pointers
  std::vector<MorunaHandlerReg*> regs;
  std::vector<MorunaDriver*> drivers;
};

TEST_F(UnknownTypeHandlers, AllAskedInOrderWhenNoneServes) {
  HandlerScript* a = Add('A', 0, false);
  Add('B', 0, false);
  int32_t error = 0;
  EXPECT_EQ(Make("n", "object.hsel.none", &error), 0);
  EXPECT_EQ(error, 12);
  EXPECT_EQ(log, "AB");
  EXPECT_EQ(a->seenName, "object.hsel.none");
  // No answer is remembered: the next meeting asks again, in the same order.
  EXPECT_EQ(Make("n", "object.hsel.none", &error), 0);
  EXPECT_EQ(error, 12);
  EXPECT_EQ(log, "ABAB");
}

TEST_F(UnknownTypeHandlers, FirstServingHandlerEndsTheWalk) {
  Add('A', 1, true);
  Add('B', 1, true);
  int32_t error = -1;
  EXPECT_EQ(Make("first", "object.hsel.served", &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(log, "A");
  EXPECT_EQ(drivers.size(), 1u);
  // Now the driver exists: nobody is asked.
  EXPECT_EQ(Make("second", "object.hsel.served", &error), 1);
  EXPECT_EQ(log, "A");
  MorunaType* made = Moruna_AllocType_tps(top, nullptr, "second");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Moruna_IsEqual_ys(made, "object.hsel.served"), 1);
  Moruna_Free_y(made);
}

TEST_F(UnknownTypeHandlers, TrueWithoutDriverStillFails) {
  Add('A', 1, false);
  Add('B', 1, true);
  int32_t error = 0;
  EXPECT_EQ(Make("n", "object.hsel.liar", &error), 0);
  EXPECT_EQ(error, 12);
  EXPECT_EQ(log, "A");
  EXPECT_TRUE(drivers.empty());
}

TEST_F(UnknownTypeHandlers, FreedRegistrationIsNotAsked) {
  Add('A', 0, false);
  Add('B', 0, false);
  Moruna_Free_r(regs[0]);
  EXPECT_EQ(Moruna_LastError(), 0);
  regs.erase(regs.begin());
  int32_t error = 0;
  EXPECT_EQ(Make("n", "object.hsel.gone", &error), 0);
  EXPECT_EQ(error, 12);
  EXPECT_EQ(log, "B");
}

TEST_F(UnknownTypeHandlers, HandlerArgumentIsPassedThrough) {
  HandlerScript* a = Add('A', 0, false);
  int32_t error = 0;
  Make("n", "object.hsel.arg", &error);
  // The script was reached through Moruna_TypeHandlerArg: it logged and read the name.
  EXPECT_EQ(log, "A");
  EXPECT_EQ(a->seenName, "object.hsel.arg");
  EXPECT_EQ(Moruna_TypeHandlerArg(nullptr), nullptr);
}

// Reads the unknown name with buffers of several sizes and records what each call gave.
struct BufferProbe {
  std::vector<int32_t> sizes;
  std::vector<int32_t> results;
  std::vector<int32_t> errors;
  std::vector<std::string> texts;
};

int32_t ProbingHandler(MorunaCallBlock* a) {
  auto* probe = static_cast<BufferProbe*>(Moruna_TypeHandlerArg(a));
  for (int32_t size : probe->sizes) {
    std::vector<char> buf(static_cast<size_t>(size) + 1, 'x');
    buf[static_cast<size_t>(size)] = '\0';  // past the size the export may use
    probe->results.push_back(Moruna_TypeHandler_UnknownName_asi(a, buf.data(), size));
    probe->errors.push_back(Moruna_LastError());
    probe->texts.push_back(std::string(buf.data(), std::min<size_t>(std::strlen(buf.data()), static_cast<size_t>(size))));
  }
  return 0;
}

TEST_F(UnknownTypeHandlers, UnknownNameNeedsRoomForTheTerminator) {
  struct Row {
    std::string type;
    int32_t size;
    int32_t result;
  } rows[] = {
      {"object.hsel.14", 15, 1}, {"object.hsel.14", 14, 0}, {"object.hsel.14", 100, 1},
      {std::string(63, 'q'), 64, 1}, {std::string(64, 'q'), 64, 0}, {std::string(64, 'q'), 65, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.type.size()) + " in " + std::to_string(r.size));
    BufferProbe probe;
    probe.sizes = {r.size};
    MorunaHandlerReg* reg = Moruna_AllocUnknownTypeHandler_a2(ProbingHandler, &probe);
    ASSERT_NE(reg, nullptr);
    int32_t error = 0;
    EXPECT_EQ(Make("n", r.type.c_str(), &error), 0);
    EXPECT_EQ(error, 12);
    Moruna_Free_r(reg);
    ASSERT_EQ(probe.results.size(), 1u);
    EXPECT_EQ(probe.results[0], r.result);
    if (r.result == 1) {
      EXPECT_EQ(probe.errors[0], 0);
      EXPECT_EQ(probe.texts[0], r.type);
    } else {
      EXPECT_EQ(probe.errors[0], 10);
      EXPECT_EQ(probe.texts[0], "");  // an empty text, never a cut name
    }
  }
}

TEST_F(UnknownTypeHandlers, HandlerRegisteredDuringTheWalkIsAskedNextTime) {
  // A handler may register a further handler while it is being asked. The walk in progress ends
  // with the handlers it started with; the next meeting asks the new one after the old.
  static UnknownTypeHandlers* self;
  self = this;
  struct Nested {
    static int32_t Fn(MorunaCallBlock* a) {
      auto* script = static_cast<HandlerScript*>(Moruna_TypeHandlerArg(a));
      *script->log += script->tag;
      if (self->regs.size() == 1) self->Add('N', 1, true);
      return 0;
    }
  };
  scripts.push_back(HandlerScript{});
  scripts.back().tag = 'A';
  scripts.back().log = &log;
  regs.push_back(Moruna_AllocUnknownTypeHandler_a2(Nested::Fn, &scripts.back()));
  ASSERT_NE(regs.back(), nullptr);
  int32_t error = -1;
  EXPECT_EQ(Make("n", "object.hsel.nested", &error), 0);
  EXPECT_EQ(error, 12);
  EXPECT_EQ(log, "A");
  EXPECT_EQ(regs.size(), 2u);
  EXPECT_EQ(Make("n", "object.hsel.nested", &error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(log, "AAN");
  EXPECT_EQ(drivers.size(), 1u);
}

TEST(UnknownTypeHandlerLifetime, FreeAfterTheDatabaseIsGone) {
  // The attach holds one use; taking it too destroys the database with the handler in it.
  static std::string log;
  HandlerScript script;
  script.tag = 'Z';
  script.log = &log;
  MorunaHandlerReg* r = Moruna_AllocUnknownTypeHandler_a2(ScriptedHandler, &script);
  ASSERT_NE(r, nullptr);
  Moruna_Cleanup();
  // Without a database nothing can be registered.
  EXPECT_EQ(Moruna_AllocUnknownTypeHandler_a2(ScriptedHandler, &script), nullptr);
  EXPECT_EQ(Moruna_LastError(), 1);
  Moruna_Free_r(r);  // only the registration is left to free
  EXPECT_EQ(Moruna_LastError(), 0);
  // Give the library its own use back for the tests that follow.
  ASSERT_EQ(Moruna_Init(), 1);
  MorunaType* y = Moruna_AllocType_si("object.hsel.after");
  EXPECT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "hsel_after_cleanup", y), 0);
  EXPECT_EQ(Moruna_LastError(), 12);
  EXPECT_EQ(log, "");  // the destroyed handler is never asked
  Moruna_Free_y(y);
}

TEST(UnknownTypeHandlerArguments, NullFunctionIsRefused) {
  ASSERT_EQ(Moruna_Init(), 1);
  EXPECT_EQ(Moruna_AllocUnknownTypeHandler_a2(nullptr, nullptr), nullptr);
  EXPECT_EQ(Moruna_LastError(), 4);
  Moruna_Free_r(nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Cleanup();
}

}  // namespace

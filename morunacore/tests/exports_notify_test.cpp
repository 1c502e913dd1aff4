// exports_notify_test.cpp — change notification through the C interface: immediate delivery,
// the climb of a change, holding changes back, pools, queues and their errors.
//
// Every notify object here logs into one shared list what its callback saw: its label, the change
// flags, and where the handle of Moruna_AllocNotifyIterator stood (a member's name, "[dir]" for a
// handle that designates a dir, "-" for no handle). A wrong flag, a wrong order of watchers or a
// delivery at the wrong moment therefore shows up as a wrong log.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "moruna.h"
#include "moruna_cursor.h"

namespace {

using Log = std::vector<std::string>;

// What a callback is given as its argument.
struct Watcher {
  std::string label;
  Log* log;
  int32_t answer = 0;
  std::function<void(MorunaNotify*)> action;  // run inside the callback after logging
};

std::string FlagText(MorunaNotify* n) {
  std::string f;
  if (Moruna_IsSetNotify(n)) f += "S";
  if (Moruna_IsNewNotify(n)) f += "N";
  if (Moruna_IsRemNotify(n)) f += "R";
  return f;
}

// Where a handle stands: its member's name, or "[name]" of the dir it designates.
std::string Where(MorunaIterator* t) {
  if (t == nullptr) return "-";
  char buf[64];
  if (Moruna_ReadName_tpssi(t, nullptr, nullptr, buf, sizeof buf) == 1) return buf;
  MorunaIterator* up = Moruna_AllocParent_ti(t, 1);
  std::string where = "[?]";
  if (up != nullptr && Moruna_ReadName_tpssi(up, nullptr, nullptr, buf, sizeof buf) == 1) where = "[" + std::string(buf) + "]";
  Moruna_Free_t(up);
  return where;
}

int32_t Record(MorunaNotify* n) {
  auto* w = static_cast<Watcher*>(Moruna_NotifyArg(n));
  std::string flags = FlagText(n);
  MorunaIterator* t = Moruna_AllocNotifyIterator(n);
  EXPECT_EQ(Moruna_LastError(), 0) << w->label;
  w->log->push_back(w->label + ":" + flags + "@" + Where(t));
  Moruna_Free_t(t);
  if (w->action) w->action(n);
  return w->answer;
}

class ExportsNotifyTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("notify_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
    // top/d holds an int i and a string s; top/x is an int.
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("d").c_str()), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("d/i").c_str(), 1), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("d/s").c_str(), "s"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("x").c_str(), 1), 1);
  }
  void TearDown() override {
    for (MorunaNotify* n : objects_) Moruna_Free_n(n);
    for (MorunaNotifyPool* m : pools_) Moruna_Free_m(m);
    Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
    Moruna_Cleanup();
  }

  std::string At(const std::string& rest) const { return rest.empty() ? top_ : top_ + "/" + rest; }

  Watcher* NewWatcher(const std::string& label, int32_t answer = 0) {
    watchers_.push_back(std::make_unique<Watcher>(Watcher{label, &log_, answer, {}}));
    return watchers_.back().get();
  }
  MorunaNotify* DirNotify(const std::string& rest, Watcher* w) {
    MorunaNotify* n = Moruna_AllocDirNotify_tps(nullptr, nullptr, At(rest).c_str(), &Record, w);
    EXPECT_NE(n, nullptr) << rest;
    EXPECT_EQ(Moruna_LastError(), 0);
    objects_.push_back(n);
    return n;
  }
  MorunaNotify* ObjNotify(const std::string& rest, Watcher* w) {
    MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, At(rest).c_str(), &Record, w);
    EXPECT_NE(n, nullptr) << rest;
    EXPECT_EQ(Moruna_LastError(), 0);
    objects_.push_back(n);
    return n;
  }
  MorunaNotifyPool* NewPool() {
    MorunaNotifyPool* m = Moruna_AllocNotifyPool();
    EXPECT_NE(m, nullptr);
    EXPECT_EQ(Moruna_LastError(), 0);
    pools_.push_back(m);
    return m;
  }
  void Write(const std::string& rest, int32_t value) {
    ASSERT_EQ(Moruna_Write32Bit_tpsi(nullptr, nullptr, At(rest).c_str(), value), 1) << rest;
    ASSERT_EQ(Moruna_LastError(), 0);
  }

  // Where an append is made: the kind of dir, where its handle stands, who watches.
  struct AppendPlace {
    const char* what;
    bool anonymous;
    bool onMember;  // the handle stands on the dir's first member instead of at its end
    bool watched;
    bool silenced;
  };
  // The members of dir in order, each as "name=" and what describe says of the member a handle
  // stands on.
  template <class Describe>
  std::vector<std::string> Members(const std::string& dir, Describe&& describe) {
    std::vector<std::string> found;
    MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At(dir).c_str());
    EXPECT_NE(t, nullptr);
    for (int32_t more = Moruna_Begin_t(t); more == 1; more = Moruna_Next_t(t)) {
      char name[64] = {};
      Moruna_ReadName_tpssi(t, nullptr, nullptr, name, sizeof name);
      found.push_back(std::string(name) + "=" + describe(t));
    }
    Moruna_Free_t(t);
    return found;
  }

  // Every kind of place an append is tried at.
  static constexpr AppendPlace kAppendPlaces[] = {
      {"anonymous, at the end", true, false, false, false},
      {"anonymous, at the end, watched", true, false, true, false},
      {"anonymous, at the end, watched, handle silenced", true, false, true, true},
      {"anonymous, on a member", true, true, false, false},
      {"anonymous, on a member, watched", true, true, true, false},
      {"plain, at the end", false, false, false, false},
      {"plain, at the end, watched", false, false, true, false},
      {"plain, on a member", false, true, false, false},
      {"plain, on a member, watched", false, true, true, false},
  };
  // A new dir holding one string member, watched as the place says (the log emptied), and a handle
  // standing in it as the place says; null when the place cannot be made.
  MorunaIterator* OpenPlace(const AppendPlace& place, const std::string& dir) {
    const int32_t made = place.anonymous ? Moruna_MakeAnonymous_tps(nullptr, nullptr, At(dir).c_str())
                                         : Moruna_MakeDir_tps(nullptr, nullptr, At(dir).c_str());
    if (made != 1 || Moruna_MakeString_tpss(nullptr, nullptr, At(dir + "/first").c_str(), "old") != 1) return nullptr;
    log_.clear();
    if (place.watched) DirNotify(dir, NewWatcher("w"));
    MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At(dir).c_str());
    if (t == nullptr) return nullptr;
    if ((place.onMember && Moruna_Begin_t(t) != 1) || (place.silenced && Moruna_DisableNotify_t(t) != 1)) {
      Moruna_Free_t(t);
      return nullptr;
    }
    return t;
  }
  // Frees the place's handle and its watch; what the watcher logged stays in log_.
  void ClosePlace(const AppendPlace& place, MorunaIterator* t) {
    Moruna_Free_t(t);
    if (place.watched) {
      Moruna_Free_n(objects_.back());
      objects_.pop_back();
    }
  }

  std::string top_;
  Log log_;
  std::vector<std::unique_ptr<Watcher>> watchers_;
  std::vector<MorunaNotify*> objects_;
  std::vector<MorunaNotifyPool*> pools_;
};

TEST_F(ExportsNotifyTest, MemberWatcherIsCalledInsideTheWrite) {
  Watcher* w = NewWatcher("x");
  MorunaNotify* n = ObjNotify("x", w);
  // The callback has run by the time the export returns, and the flag functions mean nothing after.
  Write("x", 5);
  EXPECT_EQ(log_, (Log{"x:S@x"}));
  EXPECT_EQ(Moruna_IsSetNotify(n), 0);
  EXPECT_EQ(Moruna_NotifyArg(n), w);
  // Reading raises nothing.
  int32_t v = 0;
  ASSERT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, At("x").c_str(), &v), 1);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(log_.size(), 1u);
}

TEST_F(ExportsNotifyTest, DirWatcherSeesEachKindOfChange) {
  // A change raised on the dir's own list hands over a clone of the changing iterator (standing
  // where the change was made); one that climbed from a member hands over the dir itself.
  struct Row {
    const char* what;
    std::function<int32_t(ExportsNotifyTest&)> op;
    const char* expected;
  };
  const Row rows[] = {
      {"make", [](ExportsNotifyTest& f) { return Moruna_MakeString_tpss(nullptr, nullptr, f.At("d/t").c_str(), "t"); },
       "d:N@t"},
      {"write member", [](ExportsNotifyTest& f) { return Moruna_Write32Bit_tpsi(nullptr, nullptr, f.At("d/i").c_str(), 7); },
       "d:S@[d]"},
      {"write string", [](ExportsNotifyTest& f) { return Moruna_WriteString_tpssi(nullptr, nullptr, f.At("d/s").c_str(), "u", 2); },
       "d:S@[d]"},
      {"touch member", [](ExportsNotifyTest& f) { return Moruna_Touch_tps(nullptr, nullptr, f.At("d/i").c_str()); },
       "d:S@[d]"},
      {"touch dir", [](ExportsNotifyTest& f) { return Moruna_Touch_tps(nullptr, nullptr, f.At("d").c_str()); },
       "d:N@[d]"},
      // The iterator of a removal stands on the member that followed the removed one.
      {"remove", [](ExportsNotifyTest& f) { return Moruna_Remove_tpsi(nullptr, nullptr, f.At("d/i").c_str(), 0); },
       "d:R@s"},
      {"remove last", [](ExportsNotifyTest& f) { return Moruna_Remove_tpsi(nullptr, nullptr, f.At("d/t").c_str(), 0); },
       "d:R@[d]"},
  };
  DirNotify("d", NewWatcher("d"));
  for (const Row& row : rows) {
    log_.clear();
    EXPECT_EQ(row.op(*this), 1) << row.what;
    EXPECT_EQ(Moruna_LastError(), 0) << row.what;
    EXPECT_EQ(log_, (Log{row.expected})) << row.what;
  }
}

TEST_F(ExportsNotifyTest, AppendsAtTheEndOfAnAnonymousDirAreSeenUnlessSilenced) {
  // Makes through a handle standing at the end of an anonymous dir (how the stores append to
  // their tables): a watcher of the dir sees each new member unless the handle is silenced; with
  // nobody watching the member lands all the same.
  struct Row {
    const char* what;
    bool watched;
    bool silenced;
    Log expected;
  };
  const Row rows[] = {
      {"watched", true, false, {"a:N@0"}},
      {"watched, handle silenced", true, true, {}},
      {"unwatched", false, false, {}},
      {"unwatched, handle silenced", false, true, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log_.clear();
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("a").c_str()), 1);
    MorunaNotify* n = row.watched ? DirNotify("a", NewWatcher("a")) : nullptr;
    MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("a").c_str());
    ASSERT_NE(end, nullptr);
    if (row.silenced) {
      ASSERT_EQ(Moruna_DisableNotify_t(end), 1);
    }
    EXPECT_EQ(Moruna_MakeString_tpss(end, nullptr, ".", "first"), 1);
    EXPECT_EQ(Moruna_MakeTypeString_tpsys(end, nullptr, "x", nullptr, "second"), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    Log expected = row.expected;
    if (!expected.empty()) expected.push_back("a:N@1");
    EXPECT_EQ(log_, expected);
    // The members come in the order made.
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("a").c_str()), 2);
    char text[16];
    ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("a/0").c_str(), text, sizeof text), 1);
    EXPECT_STREQ(text, "first");
    ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("a/1").c_str(), text, sizeof text), 1);
    EXPECT_STREQ(text, "second");
    Moruna_Free_t(end);
    if (n != nullptr) {
      Moruna_Free_n(n);
      objects_.pop_back();
    }
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("a").c_str(), 1), 1);
  }
  // A plain dir's handle at its end names its members: a watcher sees each make at its new name
  // unless the handle is silenced, and a name made twice fails (7) and keeps the first member,
  // watched or not.
  const Row plainRows[] = {
      {"plain, watched", true, false, {"p:N@t", "p:N@u"}},
      {"plain, watched, handle silenced", true, true, {}},
      {"plain, unwatched", false, false, {}},
      {"plain, unwatched, handle silenced", false, true, {}},
  };
  for (const Row& row : plainRows) {
    SCOPED_TRACE(row.what);
    log_.clear();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("p").c_str()), 1);
    MorunaNotify* n = row.watched ? DirNotify("p", NewWatcher("p")) : nullptr;
    MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("p").c_str());
    ASSERT_NE(end, nullptr);
    if (row.silenced) {
      ASSERT_EQ(Moruna_DisableNotify_t(end), 1);
    }
    EXPECT_EQ(Moruna_MakeString_tpss(end, nullptr, "t", "first"), 1);
    EXPECT_EQ(Moruna_MakeString_tpss(end, nullptr, "u", "second"), 1);
    EXPECT_EQ(Moruna_MakeString_tpss(end, nullptr, "t", "again"), 0);
    EXPECT_EQ(Moruna_LastError(), 7);
    EXPECT_EQ(log_, row.expected);
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("p").c_str()), 2);
    char text[16];
    ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("p/t").c_str(), text, sizeof text), 1);
    EXPECT_STREQ(text, "first");
    ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("p/u").c_str(), text, sizeof text), 1);
    EXPECT_STREQ(text, "second");
    Moruna_Free_t(end);
    if (n != nullptr) {
      Moruna_Free_n(n);
      objects_.pop_back();
    }
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("p").c_str(), 1), 1);
  }
  // The same at a dir watched before the test made any: the watcher sees the make at the new name.
  log_.clear();
  DirNotify("d", NewWatcher("d"));
  MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(Moruna_MakeString_tpss(end, nullptr, "t", "t"), 1);
  EXPECT_EQ(log_, (Log{"d:N@t"}));
  Moruna_Free_t(end);
}

TEST_F(ExportsNotifyTest, AppendTextMakesAndTellsAsTheMakeAtDot) {
  // The append of a text member against the make it stands for, through handles standing at every
  // kind of place: the same results and last errors, the same members, the same watchers' records.
  const char* const texts[] = {"text", "", nullptr};
  // Each member as "name=text:kind", in member order.
  auto members = [&](const std::string& dir) {
    return Members(dir, [](MorunaIterator* t) {
      char text[64] = {};
      Moruna_ReadString_tpssi(t, nullptr, nullptr, text, sizeof text);
      MorunaType* stringType = Moruna_AllocType_si("string");
      const bool isString = Moruna_IsType_tpsy(t, nullptr, nullptr, stringType) == 1;
      Moruna_Free_y(stringType);
      return std::string(text) + ":" + (isString ? "string" : "other");
    });
  };
  for (const AppendPlace& place : kAppendPlaces) {
    for (int32_t typed = 0; typed <= 1; ++typed) {
      SCOPED_TRACE(std::string(place.what) + (typed != 0 ? ", typed" : ""));
      std::vector<int32_t> answers[2];
      Log logs[2];
      std::vector<std::string> made[2];
      for (int way = 0; way < 2; ++way) {
        const std::string dir = way == 0 ? "byMake" : "byAppend";
        MorunaIterator* t = OpenPlace(place, dir);
        ASSERT_NE(t, nullptr);
        for (const char* text : texts) {
          const int32_t result = way == 0 ? (typed != 0 ? Moruna_MakeTypeString_tpsys(t, nullptr, ".", nullptr, text)
                                                        : Moruna_MakeString_tpss(t, nullptr, ".", text))
                                          : Moruna_AppendText_tsi(t, text, typed);
          answers[way].push_back(result);
          answers[way].push_back(Moruna_LastError());
        }
        ClosePlace(place, t);
        logs[way] = log_;
        made[way] = members(dir);
        ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At(dir).c_str(), 1), 1);
      }
      EXPECT_EQ(answers[1], answers[0]);
      EXPECT_EQ(logs[1], logs[0]);
      EXPECT_EQ(made[1], made[0]);
      // The table's own case: every text lands at the end, in the order given.
      if (place.anonymous && !place.onMember) {
        EXPECT_EQ(made[1].size(), 4u);
        EXPECT_EQ(logs[1].size(), place.watched && !place.silenced ? 3u : 0u);
      }
    }
  }
}

TEST_F(ExportsNotifyTest, AppendIntVecsMakesAndTellsAsTheMakesAtDotInARow) {
  // The append of several int-vector members against the makes it stands for, called one after the
  // other until one fails: the same count and last error, the same members, the same watchers'
  // records, through handles standing at every kind of place.
  const int32_t wide[] = {-70000, 5, 300, 2147483647};
  const int32_t small[] = {1, 2, 3};
  const int32_t one[] = {9};
  struct Run {
    const char* what;
    std::vector<const int32_t*> data;  // empty: a null data
    std::vector<int32_t> sizes;
  };
  const Run runs[] = {
      {"every size and width", {small, nullptr, wide, one, small}, {3, 2, 4, 0, 1}},
      {"a null data", {}, {2, 0, 1}},
      {"a size below 0 ends the run", {small, one, small, wide}, {3, 1, -1, 4}},
      {"a size below 0 first", {small}, {-2}},
      {"none", {}, {}},
  };
  // Each member as "name=ints" (or "name=other" for a member that is no int vector), in order.
  auto members = [&](const std::string& dir) {
    return Members(dir, [](MorunaIterator* t) {
      std::string entry;
      int32_t size = 0;
      MorunaType* vecType = Moruna_AllocType_si("intvec");
      const bool isVec = Moruna_IsType_tpsy(t, nullptr, nullptr, vecType) == 1;
      Moruna_Free_y(vecType);
      if (!isVec || Moruna_ReadSize_tpsi(t, nullptr, nullptr, &size) != 1) return std::string("other");
      std::vector<int32_t> ints(static_cast<size_t>(size));
      if (size > 0) {
        EXPECT_EQ(Moruna_CheckoutInt_tpsisi(t, nullptr, nullptr, 0, ints.data(), size), 1);
      }
      for (int32_t v : ints) entry += std::to_string(v) + ",";
      return entry;
    });
  };
  for (const AppendPlace& place : kAppendPlaces) {
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(place.what) + ", " + run.what);
      const auto count = static_cast<int32_t>(run.sizes.size());
      const int32_t* const* data = run.data.empty() ? nullptr : run.data.data();
      int32_t answers[2][2] = {};
      Log logs[2];
      std::vector<std::string> made[2];
      for (int way = 0; way < 2; ++way) {
        const std::string dir = way == 0 ? "byMake" : "byAppend";
        MorunaIterator* t = OpenPlace(place, dir);
        ASSERT_NE(t, nullptr);
        if (way == 0) {
          int32_t done = 0;
          int32_t error = 0;
          for (; done < count; ++done) {
            if (Moruna_MakeIntVec_tpssi(t, nullptr, ".", data != nullptr ? data[done] : nullptr, run.sizes[done]) != 1) {
              error = Moruna_LastError();
              break;
            }
          }
          answers[0][0] = done;
          answers[0][1] = error;
        } else {
          answers[1][0] = Moruna_AppendIntVecs_tiii(t, count, data, run.sizes.data());
          answers[1][1] = Moruna_LastError();
        }
        ClosePlace(place, t);
        logs[way] = log_;
        made[way] = members(dir);
        ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At(dir).c_str(), 1), 1);
      }
      EXPECT_EQ(answers[1][0], answers[0][0]);
      EXPECT_EQ(answers[1][1], answers[0][1]);
      EXPECT_EQ(logs[1], logs[0]);
      EXPECT_EQ(made[1], made[0]);
      // The store's own case: the members before the first refused size land at the end, in order.
      if (place.anonymous && !place.onMember) {
        int32_t valid = 0;
        while (valid < count && run.sizes[valid] >= 0) ++valid;
        EXPECT_EQ(answers[1][0], valid);
        EXPECT_EQ(answers[1][1] != 0, valid < count);
        EXPECT_EQ(made[1].size(), static_cast<size_t>(valid) + 1);
        EXPECT_EQ(logs[1].size(), place.watched && !place.silenced ? static_cast<size_t>(valid) : 0u);
      }
    }
  }
  // Without sizes nothing is made.
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());
  ASSERT_NE(t, nullptr);
  const int32_t* const none[] = {small};
  EXPECT_EQ(Moruna_AppendIntVecs_tiii(t, 1, none, nullptr), 0);
  EXPECT_NE(Moruna_LastError(), 0);
  Moruna_Free_t(t);
  EXPECT_EQ(members("d").size(), 2u);
}

TEST_F(ExportsNotifyTest, AllocMakeAtTheEndOfAPlainDirStandsInsideTheNewMember) {
  // A dir-like member made through a handle standing at the end of a plain dir: the handle made
  // stands where a handle opened on the new name stands, watched or not, silenced or not; a
  // watcher of the dir sees the make unless the handle is silenced. A watcher that takes the new
  // member away again inside its callback leaves nothing to stand in.
  using AllocMake = MorunaIterator* (*)(MorunaIterator*, const MorunaPath*, const char*, int32_t);
  struct Row {
    const char* what;
    AllocMake alloc;
    bool watched;
    bool silenced;
    bool removedByWatcher;
    Log expected;
  };
  const Row rows[] = {
      {"dir", Moruna_AllocMakeDir_tpsi, false, false, false, {}},
      {"dir, silenced", Moruna_AllocMakeDir_tpsi, false, true, false, {}},
      {"dir, watched", Moruna_AllocMakeDir_tpsi, true, false, false, {"p:N@m"}},
      {"dir, watched, silenced", Moruna_AllocMakeDir_tpsi, true, true, false, {}},
      {"dir, removed by its watcher", Moruna_AllocMakeDir_tpsi, true, false, true, {"p:N@m"}},
      {"anonymous", Moruna_AllocMakeAnonymous_tpsi, false, false, false, {}},
      {"anonymous, watched", Moruna_AllocMakeAnonymous_tpsi, true, false, false, {"p:N@m"}},
      {"anonymous, removed by its watcher", Moruna_AllocMakeAnonymous_tpsi, true, false, true, {"p:N@m"}},
      {"multiname", Moruna_AllocMakeMultiName_tpsi, false, false, false, {}},
      {"multiname, watched, silenced", Moruna_AllocMakeMultiName_tpsi, true, true, false, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log_.clear();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("p").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("p/before").c_str(), "b"), 1);
    MorunaNotify* n = nullptr;
    if (row.watched) {
      Watcher* w = NewWatcher("p");
      if (row.removedByWatcher) {
        const std::string member = At("p/m");
        w->action = [member](MorunaNotify*) { Moruna_Remove_tpsi(nullptr, nullptr, member.c_str(), 1); };
      }
      n = DirNotify("p", w);
    }
    MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("p").c_str());
    ASSERT_NE(end, nullptr);
    if (row.silenced) {
      ASSERT_EQ(Moruna_DisableNotify_t(end), 1);
    }
    MorunaIterator* made = row.alloc(end, nullptr, "m", 1);
    EXPECT_EQ(log_, row.expected);
    if (row.removedByWatcher) {
      EXPECT_EQ(made, nullptr);
      EXPECT_NE(Moruna_LastError(), 0);
      EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("p/m").c_str()), 0);
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(Moruna_LastError(), 0);
      MorunaIterator* opened = Moruna_AllocIterator_tps(end, nullptr, "m");
      ASSERT_NE(opened, nullptr);
      EXPECT_EQ(Moruna_IsEqual_tt(made, opened), 1);
      // What is made through the handle lands inside the new member.
      EXPECT_EQ(Moruna_MakeString_tpss(made, nullptr, "inner", "i"), 1);
      EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("p/m").c_str()), 1);
      EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("p").c_str()), 2);
      Moruna_Free_t(opened);
    }
    Moruna_Free_t(made);
    Moruna_Free_t(end);
    if (n != nullptr) {
      Moruna_Free_n(n);
      objects_.pop_back();
    }
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("p").c_str(), 1), 1);
  }
}

TEST_F(ExportsNotifyTest, AllocMakeIntVecStandsOnTheNewVector) {
  // An int vector made with its handle, from the end of a plain dir (the short way) and by a path
  // from the root (the walk): the handle stands where a handle opened on the new name stands, the
  // vector is empty and a write through the handle reaches it. A watcher of the dir sees the make
  // unless the making handle is silenced, and the write unless the answer is quiet; the same for a
  // write through a handle that Moruna_AllocIntVec_tpsii opens on it. A watcher that takes the new
  // member away inside its callback leaves no handle and nothing behind.
  struct Row {
    const char* what;
    bool byPath;
    bool watched;
    bool silenced;
    int32_t quiet;
    bool removedByWatcher;
    Log expected;
  };
  const Row rows[] = {
      {"at the end", false, false, false, 0, false, {}},
      {"at the end, watched", false, true, false, 0, false, {"p:N@m", "p:S@[p]", "p:S@[p]"}},
      {"at the end, watched, quiet", false, true, false, 1, false, {"p:N@m"}},
      {"at the end, watched, silenced", false, true, true, 0, false, {"p:S@[p]", "p:S@[p]"}},
      {"at the end, watched, silenced, quiet", false, true, true, 1, false, {}},
      {"at the end, removed by its watcher", false, true, false, 0, true, {"p:N@m"}},
      {"by path", true, false, false, 1, false, {}},
      {"by path, watched", true, true, false, 0, false, {"p:N@m", "p:S@[p]", "p:S@[p]"}},
      {"by path, removed by its watcher", true, true, false, 0, true, {"p:N@m"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    log_.clear();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At("p").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("p/before").c_str(), "b"), 1);
    MorunaNotify* n = nullptr;
    if (row.watched) {
      Watcher* w = NewWatcher("p");
      if (row.removedByWatcher) {
        const std::string member = At("p/m");
        w->action = [member](MorunaNotify*) { Moruna_Remove_tpsi(nullptr, nullptr, member.c_str(), 1); };
      }
      n = DirNotify("p", w);
    }
    MorunaIterator* end = Moruna_AllocIterator_tps(nullptr, nullptr, At("p").c_str());
    ASSERT_NE(end, nullptr);
    if (row.silenced) {
      ASSERT_EQ(Moruna_DisableNotify_t(end), 1);
    }
    MorunaIterator* made = row.byPath ? Moruna_AllocMakeIntVec_tpsi(nullptr, nullptr, At("p/m").c_str(), row.quiet)
                                      : Moruna_AllocMakeIntVec_tpsi(end, nullptr, "m", row.quiet);
    if (row.removedByWatcher) {
      EXPECT_EQ(made, nullptr);
      EXPECT_NE(Moruna_LastError(), 0);
      EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("p/m").c_str()), 0);
    } else {
      ASSERT_NE(made, nullptr);
      EXPECT_EQ(Moruna_LastError(), 0);
      MorunaIterator* opened = Moruna_AllocIterator_tps(end, nullptr, "m");
      ASSERT_NE(opened, nullptr);
      EXPECT_EQ(Moruna_IsEqual_tt(made, opened), 1);
      int32_t size = -1;
      EXPECT_EQ(Moruna_ReadSize_tpsi(made, nullptr, nullptr, &size), 1);
      EXPECT_EQ(size, 0);
      const int32_t values[] = {7, -300000};
      EXPECT_EQ(Moruna_InsertInt_tpsisi(made, nullptr, nullptr, 0, values, 2), 1);
      int32_t back[2] = {};
      EXPECT_EQ(Moruna_CheckoutInt_tpsisi(nullptr, nullptr, At("p/m").c_str(), 0, back, 2), 1);
      EXPECT_EQ(back[0], 7);
      EXPECT_EQ(back[1], -300000);
      MorunaIterator* reopened = Moruna_AllocIntVec_tpsii(end, nullptr, "m", row.quiet, &size);
      ASSERT_NE(reopened, nullptr);
      EXPECT_EQ(size, 2);
      EXPECT_EQ(Moruna_IsEqual_tt(reopened, opened), 1);
      EXPECT_EQ(Moruna_InsertInt_tpsisi(reopened, nullptr, nullptr, 2, values, 1), 1);
      Moruna_Free_t(reopened);
      EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, At("p").c_str()), 2);
      Moruna_Free_t(opened);
    }
    EXPECT_EQ(log_, row.expected);
    Moruna_Free_t(made);
    Moruna_Free_t(end);
    if (n != nullptr) {
      Moruna_Free_n(n);
      objects_.pop_back();
    }
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("p").c_str(), 1), 1);
  }
  // A taken name makes nothing and answers no handle; the member there stays as it was.
  MorunaIterator* taken = Moruna_AllocMakeIntVec_tpsi(nullptr, nullptr, At("x").c_str(), 0);
  EXPECT_EQ(taken, nullptr);
  EXPECT_EQ(Moruna_LastError(), 7);
  int32_t x = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, At("x").c_str(), &x), 1);
  EXPECT_EQ(x, 1);
}

TEST_F(ExportsNotifyTest, ChangeClimbsUntilAMonocastWatcherTakesIt) {
  struct Row {
    int32_t monocast;
    int32_t answer;
    Log expected;
  };
  const Row rows[] = {
      {0, 0, {"d:S@[d]", "top:S@[" + top_ + "]"}},
      {0, 1, {"d:S@[d]", "top:S@[" + top_ + "]"}},   // broadcast: the answer does not matter
      {1, 0, {"d:S@[d]", "top:S@[" + top_ + "]"}},   // monocast but not taken
      {1, 1, {"d:S@[d]"}},                           // taken: the climb ends
      {1, -1, {"d:S@[d]"}},                          // a negative answer ends it as well
  };
  Watcher* wd = NewWatcher("d");
  MorunaNotify* nd = DirNotify("d", wd);
  DirNotify("", NewWatcher("top"));
  for (const Row& row : rows) {
    log_.clear();
    wd->answer = row.answer;
    ASSERT_EQ(Moruna_Monocast_ni(nd, row.monocast), 1);
    EXPECT_EQ(Moruna_LastError(), 0);
    Write("d/i", row.answer);
    EXPECT_EQ(log_, row.expected) << row.monocast << " " << row.answer;
  }
}

TEST_F(ExportsNotifyTest, TakenChangeStillReachesTheOtherWatchersOfTheSameList) {
  Watcher* first = NewWatcher("first", 1);
  Moruna_Monocast_ni(DirNotify("d", first), 1);
  DirNotify("d", NewWatcher("second"));
  DirNotify("", NewWatcher("top"));
  MorunaNotify* member = ObjNotify("d/i", NewWatcher("member"));
  Write("d/i", 3);
  // The member's own watcher first, then the dir's in subscription order; the top never.
  EXPECT_EQ(log_, (Log{"member:S@i", "first:S@[d]", "second:S@[d]"}));
  // A monocast member watcher that takes the change keeps it from the dir.
  log_.clear();
  watchers_[3]->answer = 1;
  Moruna_Monocast_ni(member, 1);
  Write("d/i", 4);
  EXPECT_EQ(log_, (Log{"member:S@i"}));
}

TEST_F(ExportsNotifyTest, HoldCountKeepsChangesBack) {
  // Disable subtracts and Enable adds: the object takes changes only at a count of 0.
  struct Row {
    const char* steps;  // 'd' Disable, 'e' Enable
    bool delivered;
  };
  const Row rows[] = {{"", true}, {"d", false}, {"de", true}, {"e", false}, {"ed", true}, {"dd", false}, {"dde", false}, {"ddee", true}};
  for (const Row& row : rows) {
    Watcher* w = NewWatcher("x");
    MorunaNotify* n = ObjNotify("x", w);
    for (const char* c = row.steps; *c != '\0'; ++c) {
      if (*c == 'd') Moruna_Disable_n(n);
      else Moruna_Enable_n(n);
      EXPECT_EQ(Moruna_LastError(), 0);
    }
    log_.clear();
    Write("x", 1);
    EXPECT_EQ(log_.size(), row.delivered ? 1u : 0u) << row.steps;
    Moruna_Free_n(n);
    objects_.pop_back();
  }
  Moruna_Enable_n(nullptr);
  Moruna_Disable_n(nullptr);
}

TEST_F(ExportsNotifyTest, SuppressedHandleRaisesNothingUntilTouched) {
  DirNotify("d", NewWatcher("d"));
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Moruna_DisableNotify_t(t), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  ASSERT_EQ(Moruna_MakeString_tpss(t, nullptr, "a", "a"), 1);
  ASSERT_EQ(Moruna_Write32Bit_tpsi(t, nullptr, "i", 9), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(t, nullptr, "s", 0), 1);
  EXPECT_TRUE(log_.empty());
  // Two suppressions need two resumptions.
  EXPECT_EQ(Moruna_DisableNotify_t(t), 1);
  EXPECT_EQ(Moruna_EnableNotify_t(t), 1);
  ASSERT_EQ(Moruna_Touch_tps(t, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_EnableNotify_t(t), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  // Touch makes its own iterator, so it raises even through a suppressed handle.
  EXPECT_EQ(log_, (Log{"d:N@[d]"}));
  log_.clear();
  ASSERT_EQ(Moruna_Write32Bit_tpsi(t, nullptr, "i", 10), 1);
  EXPECT_EQ(log_, (Log{"d:S@[d]"}));
  Moruna_Free_t(t);
  EXPECT_EQ(Moruna_DisableNotify_t(nullptr), 1);
  EXPECT_EQ(Moruna_EnableNotify_t(nullptr), 1);
}

TEST_F(ExportsNotifyTest, TouchOfAMissingAddressFails) {
  DirNotify("d", NewWatcher("d"));
  EXPECT_EQ(Moruna_Touch_tps(nullptr, nullptr, At("d/none").c_str()), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_TRUE(log_.empty());
}

TEST_F(ExportsNotifyTest, PooledRecordsWaitForProcessQueue) {
  MorunaNotifyPool* m = NewPool();
  MorunaNotify* n = ObjNotify("x", NewWatcher("x"));
  ASSERT_EQ(Moruna_Connect_mn(m, n), 1);
  EXPECT_EQ(Moruna_GetConnect_n(n), m);
  EXPECT_EQ(Moruna_IsEmpty_m(m), 1);
  for (int32_t v = 1; v <= 3; ++v) Write("x", v);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(Moruna_IsEmpty_m(m), 0);
  EXPECT_EQ(Moruna_IsEmpty_mi(m, 0), 0);
  EXPECT_EQ(Moruna_IsEmpty_mi(m, 1), 1);
  EXPECT_EQ(Moruna_IsEmpty_mi(m, -1), 1);
  // Queue 0 delivers one record a call; queued records carry no iterator.
  struct Step {
    int32_t queue;
    int32_t result;
    size_t delivered;
  };
  const Step steps[] = {{0, 1, 1}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 2}, {0, 0, 3}, {0, 0, 3}};
  for (const Step& s : steps) {
    EXPECT_EQ(Moruna_ProcessQueue_mi(m, s.queue), s.result) << s.queue;
    EXPECT_EQ(Moruna_LastError(), 0);
    EXPECT_EQ(log_.size(), s.delivered) << s.queue;
  }
  EXPECT_EQ(log_, (Log{"x:S@-", "x:S@-", "x:S@-"}));
  EXPECT_EQ(Moruna_IsEmpty_m(m), 1);
}

TEST_F(ExportsNotifyTest, QueuesDeliverByPriorityAndDueTime) {
  MorunaNotifyPool* m = NewPool();
  // Negative delays give earlier due times, so the order does not depend on the clock.
  struct Sub {
    const char* label;
    int32_t priority;
    double delay;
  };
  const Sub subs[] = {{"a", 1, 0.0}, {"b", 1, -100.0}, {"c", 1, -50.0}, {"late", 1, 1.0e6},
                      {"n1", 0, 0.0}, {"n2", 0, -10.0}, {"low", -1, 0.0}};
  for (const Sub& s : subs) {
    MorunaNotify* n = DirNotify("d", NewWatcher(s.label));
    ASSERT_EQ(Moruna_SetPriority_ni(n, s.priority), 1);
    ASSERT_EQ(Moruna_SetDelay_nf(n, s.delay), 1);
    ASSERT_EQ(Moruna_Connect_mn(m, n), 1);
  }
  Write("d/i", 2);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, -1), 0);
  EXPECT_EQ(log_, (Log{"low:S@-"}));
  log_.clear();
  // Queue 1 delivers everything due, earliest first; the far record stays.
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, 1), 1);
  EXPECT_EQ(log_, (Log{"b:S@-", "c:S@-", "a:S@-"}));
  log_.clear();
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, 0), 1);
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, 0), 0);
  EXPECT_EQ(log_, (Log{"n2:S@-", "n1:S@-"}));
  EXPECT_EQ(Moruna_IsEmpty_mi(m, 1), 0);
  EXPECT_EQ(Moruna_IsEmpty_m(m), 0);
}

TEST_F(ExportsNotifyTest, QueueTypeCombinesRecordsOfOneObject) {
  // Five changes with telling flags: new, three sets, removed.
  struct Row {
    int32_t queueType;
    Log expected;
  };
  const Row rows[] = {
      {3, {"d:N@-", "d:S@-", "d:S@-", "d:S@-", "d:R@-"}},
      {1, {"d:R@-"}},
      {2, {"d:N@-", "d:R@-"}},
      {0, {"d:R@-"}},
      {7, {}},
      {-1, {}},
  };
  MorunaNotifyPool* m = NewPool();
  for (const Row& row : rows) {
    MorunaNotify* n = DirNotify("d", NewWatcher("d"));
    ASSERT_EQ(Moruna_SetPriority_ni(n, 1), 1);
    ASSERT_EQ(Moruna_SetQueueType_ni(n, row.queueType), 1);
    ASSERT_EQ(Moruna_Connect_mn(m, n), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("d/a").c_str(), "a"), 1);
    for (int32_t v = 0; v < 3; ++v) Write("d/i", v);
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("d/a").c_str(), 0), 1);
    log_.clear();
    EXPECT_EQ(Moruna_ProcessQueue_mi(m, 1), 0) << row.queueType;
    EXPECT_EQ(log_, row.expected) << row.queueType;
    Moruna_Free_n(n);
    objects_.pop_back();
  }
}

TEST_F(ExportsNotifyTest, UnfiledChangeIsStillTakenByAMonocastObject) {
  // A priority outside 1, 0, -1 files nothing, yet the answer follows the broadcast flag.
  MorunaNotifyPool* m = NewPool();
  DirNotify("", NewWatcher("top"));
  MorunaNotify* n = DirNotify("d", NewWatcher("d"));
  ASSERT_EQ(Moruna_SetPriority_ni(n, 5), 1);
  ASSERT_EQ(Moruna_Connect_mn(m, n), 1);
  Write("d/i", 1);
  EXPECT_EQ(log_, (Log{"top:S@[" + top_ + "]"}));
  log_.clear();
  ASSERT_EQ(Moruna_Monocast_ni(n, 1), 1);
  Write("d/i", 2);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(Moruna_IsEmpty_m(m), 1);
  // The low byte is what counts: 0x101 is priority 1.
  ASSERT_EQ(Moruna_SetPriority_ni(n, 0x101), 1);
  Write("d/i", 3);
  EXPECT_EQ(Moruna_IsEmpty_mi(m, 1), 0);
}

TEST_F(ExportsNotifyTest, ConnectingToASecondPoolFails) {
  MorunaNotifyPool* m1 = NewPool();
  MorunaNotifyPool* m2 = NewPool();
  MorunaNotify* n = ObjNotify("x", NewWatcher("x"));
  EXPECT_EQ(Moruna_GetConnect_n(n), nullptr);
  ASSERT_EQ(Moruna_Connect_mn(m1, n), 1);
  EXPECT_EQ(Moruna_Connect_mn(m1, n), 1);  // the same pool again: nothing happens
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Connect_mn(m2, n), 0);
  EXPECT_EQ(Moruna_LastError(), 13);
  EXPECT_EQ(Moruna_GetConnect_n(n), m1);
  EXPECT_EQ(Moruna_Connect_mn(nullptr, n), 0);  // the global pool is another pool too
  EXPECT_EQ(Moruna_LastError(), 13);
  Write("x", 4);
  EXPECT_EQ(Moruna_IsEmpty_m(m1), 0);
  EXPECT_EQ(Moruna_IsEmpty_m(m2), 1);
  // Disconnecting drops the waiting record; then the second pool takes the object.
  EXPECT_EQ(Moruna_Disconnect_n(n), 1);
  EXPECT_EQ(Moruna_Disconnect_n(n), 1);
  EXPECT_EQ(Moruna_IsEmpty_m(m1), 1);
  EXPECT_EQ(Moruna_Connect_mn(m2, n), 1);
  EXPECT_EQ(Moruna_GetConnect_n(n), m2);
}

TEST_F(ExportsNotifyTest, NullPoolMeansTheGlobalPool) {
  MorunaNotifyPool* g = Moruna_GlobalNotifyPool();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Moruna_GlobalNotifyPool(), g);
  MorunaNotify* n = ObjNotify("x", NewWatcher("x"));
  ASSERT_EQ(Moruna_Connect_mn(nullptr, n), 1);
  EXPECT_EQ(Moruna_GetConnect_n(n), g);
  Write("x", 2);
  EXPECT_EQ(Moruna_IsEmpty_m(nullptr), 0);
  EXPECT_EQ(Moruna_IsEmpty_mi(nullptr, 0), 0);
  EXPECT_EQ(Moruna_ProcessQueue_mi(nullptr, 0), 0);
  EXPECT_EQ(log_, (Log{"x:S@-"}));
  // The global pool is not the caller's to free.
  Moruna_Free_m(g);
  EXPECT_EQ(Moruna_GetConnect_n(n), g);
  EXPECT_EQ(Moruna_GlobalNotifyPool(), g);
}

TEST_F(ExportsNotifyTest, GlobalPoolLeavesTheLastErrorAlone) {
  EXPECT_EQ(Moruna_AllocIterator_tps(nullptr, nullptr, At("none").c_str()), nullptr);
  ASSERT_EQ(Moruna_LastError(), 3);
  EXPECT_NE(Moruna_GlobalNotifyPool(), nullptr);
  EXPECT_EQ(Moruna_LastError(), 3);
}

TEST_F(ExportsNotifyTest, BadQueueNumbers) {
  MorunaNotifyPool* m = NewPool();
  for (int32_t i : {2, -2, 100, INT32_MIN}) {
    EXPECT_EQ(Moruna_ProcessQueue_mi(m, i), 0) << i;
    EXPECT_EQ(Moruna_LastError(), 4) << i;
    EXPECT_EQ(Moruna_IsEmpty_mi(m, i), 0) << i;
    EXPECT_EQ(Moruna_LastError(), 0) << i;
  }
}

TEST_F(ExportsNotifyTest, FreeingAPoolLetsItsObjectsGo) {
  MorunaNotifyPool* m = Moruna_AllocNotifyPool();
  ASSERT_NE(m, nullptr);
  MorunaNotify* a = ObjNotify("x", NewWatcher("a"));
  MorunaNotify* b = DirNotify("d", NewWatcher("b"));
  ASSERT_EQ(Moruna_Connect_mn(m, a), 1);
  ASSERT_EQ(Moruna_Connect_mn(m, b), 1);
  Write("x", 1);
  Write("d/i", 1);
  Moruna_Free_m(m);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_GetConnect_n(a), nullptr);
  EXPECT_EQ(Moruna_GetConnect_n(b), nullptr);
  // Unconnected again: delivered at once; and free to join another pool.
  Write("x", 2);
  EXPECT_EQ(log_, (Log{"a:S@x"}));
  MorunaNotifyPool* m2 = NewPool();
  EXPECT_EQ(Moruna_Connect_mn(m2, a), 1);
  Moruna_Free_m(nullptr);
}

TEST_F(ExportsNotifyTest, AllocErrors) {
  struct Row {
    const char* rest;
    bool dir;
    int32_t error;
  };
  const Row rows[] = {
      {"none", true, 3}, {"none", false, 3}, {"d/none/x", true, 3},
      {"x", true, 4},     // a plain value is no dir
      {"d/s", true, 4},
  };
  for (const Row& row : rows) {
    MorunaNotify* n = row.dir ? Moruna_AllocDirNotify_tps(nullptr, nullptr, At(row.rest).c_str(), &Record, nullptr)
                              : Moruna_AllocObjNotify_tps(nullptr, nullptr, At(row.rest).c_str(), &Record, nullptr);
    EXPECT_EQ(n, nullptr) << row.rest;
    EXPECT_EQ(Moruna_LastError(), row.error) << row.rest;
  }
  // An object watcher needs a member: a handle that designates a dir is refused.
  MorunaIterator* t = Moruna_AllocIterator_tps(nullptr, nullptr, At("d").c_str());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Moruna_AllocObjNotify_tps(t, nullptr, nullptr, &Record, nullptr), nullptr);
  EXPECT_EQ(Moruna_LastError(), 4);
  // ... while a dir watcher takes the handle's own position.
  MorunaNotify* n = Moruna_AllocDirNotify_tps(t, nullptr, nullptr, &Record, NewWatcher("d"));
  ASSERT_NE(n, nullptr);
  objects_.push_back(n);
  Moruna_Free_t(t);
  Write("d/i", 8);
  EXPECT_EQ(log_, (Log{"d:S@[d]"}));
}

TEST_F(ExportsNotifyTest, SettersOfANullObjectFail) {
  const std::function<int32_t()> calls[] = {
      [] { return Moruna_Monocast_ni(nullptr, 1); },   [] { return Moruna_SetPriority_ni(nullptr, 1); },
      [] { return Moruna_SetDelay_nf(nullptr, 1.0); }, [] { return Moruna_SetQueueType_ni(nullptr, 1); },
      [] { return Moruna_Connect_mn(nullptr, nullptr); },
  };
  for (const auto& call : calls) {
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(Moruna_LastError(), 4);
  }
  EXPECT_EQ(Moruna_GetConnect_n(nullptr), nullptr);
  EXPECT_EQ(Moruna_NotifyArg(nullptr), nullptr);
  EXPECT_EQ(Moruna_Disconnect_n(nullptr), 1);
  Moruna_Free_n(nullptr);
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(ExportsNotifyTest, WatcherOfALinkWatchesItsTarget) {
  ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("ln").c_str(), nullptr, ("/" + At("d")).c_str()), 1);
  DirNotify("ln", NewWatcher("d"));
  Write("d/i", 6);
  EXPECT_EQ(log_, (Log{"d:S@[d]"}));
}

TEST_F(ExportsNotifyTest, RemovedNodeLeavesItsWatcherValid) {
  MorunaNotify* n = ObjNotify("d/i", NewWatcher("i"));
  MorunaNotifyPool* m = NewPool();
  ASSERT_EQ(Moruna_Connect_mn(m, n), 1);
  Write("d/i", 1);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("d/i").c_str(), 0), 1);
  // Made anew under the same name: a different member, not watched.
  ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("d/i").c_str(), 2), 1);
  Write("d/i", 3);
  EXPECT_EQ(Moruna_GetConnect_n(n), m);
  // The record filed before the removal is still delivered.
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, 0), 0);
  EXPECT_EQ(log_, (Log{"i:S@-"}));
}

TEST_F(ExportsNotifyTest, CallbackChangesDoNotComeBackToItsObject) {
  Watcher* w = NewWatcher("d");
  w->action = [this](MorunaNotify*) {
    EXPECT_EQ(Moruna_Write32Bit_tpsi(nullptr, nullptr, At("d/s2").c_str(), 1), 0);  // no such member
    EXPECT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At("d/made").c_str(), "m"), 1);
  };
  DirNotify("d", w);
  DirNotify("", NewWatcher("top"));
  Write("d/i", 1);
  // The top sees the callback's make (raised while d's object held) and then the write itself.
  EXPECT_EQ(log_, (Log{"d:S@[d]", "top:N@[" + top_ + "]", "top:S@[" + top_ + "]"}));
  EXPECT_EQ(Moruna_LastError(), 0);
}

TEST_F(ExportsNotifyTest, CallbackMayFreeItsOwnObject) {
  // Immediate delivery: the object goes once its callback is over; a second watcher still runs.
  Watcher* w = NewWatcher("self");
  MorunaNotify* n = ObjNotify("x", w);
  objects_.pop_back();
  w->action = [](MorunaNotify* self) { Moruna_Free_n(self); };
  DirNotify("", NewWatcher("top"));
  Write("x", 1);
  Write("x", 2);
  EXPECT_EQ(log_, (Log{"self:S@x", "top:S@[" + top_ + "]", "top:S@[" + top_ + "]"}));
  (void)n;

  // Queued delivery: freeing drops its other waiting records.
  log_.clear();
  MorunaNotifyPool* m = NewPool();
  Watcher* q = NewWatcher("q");
  MorunaNotify* nq = DirNotify("d", q);
  objects_.pop_back();
  q->action = [](MorunaNotify* self) { Moruna_Free_n(self); };
  ASSERT_EQ(Moruna_SetPriority_ni(nq, 1), 1);
  ASSERT_EQ(Moruna_Connect_mn(m, nq), 1);
  Write("d/i", 1);
  Write("d/i", 2);
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, 1), 0);
  EXPECT_EQ(log_, (Log{"top:S@[" + top_ + "]", "top:S@[" + top_ + "]", "q:S@-"}));
}

TEST_F(ExportsNotifyTest, CallbackMayFreeItsPool) {
  MorunaNotifyPool* m = Moruna_AllocNotifyPool();
  ASSERT_NE(m, nullptr);
  Watcher* w = NewWatcher("x");
  MorunaNotify* n = ObjNotify("x", w);
  w->action = [m](MorunaNotify*) { Moruna_Free_m(m); };
  ASSERT_EQ(Moruna_SetPriority_ni(n, 1), 1);
  ASSERT_EQ(Moruna_Connect_mn(m, n), 1);
  Write("x", 1);
  Write("x", 2);
  // The pool delivers nothing after it was freed, and its object is free again.
  EXPECT_EQ(Moruna_ProcessQueue_mi(m, 1), 0);
  EXPECT_EQ(log_, (Log{"x:S@-"}));
  EXPECT_EQ(Moruna_GetConnect_n(n), nullptr);
}

}  // namespace

namespace {

class NotifyLifetime : public ExportsNotifyTest {
 protected:
  // Frees n and forgets it, so that the fixture does not free it again.
  void FreeNow(MorunaNotify* n) {
    Moruna_Free_n(n);
    std::erase(objects_, n);
  }
};

TEST_F(NotifyLifetime, CallbackMayFreeTheNextWatcherOfItsList) {
  Watcher* first = NewWatcher("first");
  Watcher* second = NewWatcher("second");
  ObjNotify("x", first);
  MorunaNotify* victim = ObjNotify("x", second);
  first->action = [&](MorunaNotify*) {
    if (victim != nullptr) FreeNow(victim);
    victim = nullptr;
  };
  Write("x", 2);
  Write("x", 3);
  EXPECT_EQ(log_, (Log{"first:S@x", "first:S@x"}));
}

TEST_F(NotifyLifetime, CallbackMayRemoveTheWatchedMember) {
  Watcher* w = NewWatcher("w");
  Watcher* dir = NewWatcher("dir");
  ObjNotify("x", w);
  DirNotify("", dir);
  w->action = [&](MorunaNotify*) {
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("x").c_str(), 0), 1);
  };
  Write("x", 2);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, At("x").c_str()), 0);
  // The watcher heard the write; the dir heard the removal; the write's own change stopped with
  // the member it was raised on.
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_EQ(log_[0], "w:S@x");
  EXPECT_EQ(log_[1].substr(0, 6), "dir:R@");
}

}  // namespace

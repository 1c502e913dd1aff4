// notify_test.cpp — notify pools under a clock the test sets: due times, waiting records, and what
// the exports cannot show (whether the global pool exists, whether an object is still attached).
//
// The clock of the due times is replaced by a number the test moves, so every due-time rule is
// checked exactly and nothing depends on the machine's clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database.h"
#include "moruna.h"
#include "notify.h"
#include "support/core_fixture.h"

using namespace database;

namespace {

double g_now = 0.0;
double TestClock() { return g_now; }

struct Seen {
  std::string label;
  std::vector<std::string>* log;
};

int32_t Log(MorunaNotify* n) {
  auto* s = static_cast<Seen*>(Moruna_NotifyArg(n));
  std::string flags = std::to_string(Moruna_IsSetNotify(n) | Moruna_IsNewNotify(n) << 1 | Moruna_IsRemNotify(n) << 2);
  s->log->push_back(s->label + ":" + flags);
  return 0;
}

}  // namespace

class NotifyTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    previous_ = SetNotifyClock(&TestClock);
    g_now = 1000.0;
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "d"), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, "d/a", 0), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, "d/b", 0), 1);
    pool_ = Moruna_AllocNotifyPool();
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    SetNotifyClock(previous_);
    CoreFixture::TearDown();
  }

  // A pooled object on member s of d, in queue 1.
  MorunaNotify* Pooled(const char* s, Seen* seen, int32_t queueType, double delay) {
    std::string at = std::string("d/") + s;
    MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, at.c_str(), &Log, seen);
    EXPECT_NE(n, nullptr);
    Moruna_SetPriority_ni(n, 1);
    Moruna_SetQueueType_ni(n, queueType);
    Moruna_SetDelay_nf(n, delay);
    EXPECT_EQ(Moruna_Connect_mn(pool_, n), 1);
    return n;
  }
  void Write(const char* s) { ASSERT_EQ(Moruna_Write32Bit_tpsi(nullptr, nullptr, (std::string("d/") + s).c_str(), 1), 1); }
  void Touch(const char* s) { ASSERT_EQ(Moruna_Touch_tps(nullptr, nullptr, (std::string("d/") + s).c_str()), 1); }
  notify_pool& pool() { return *notify_pool::From(pool_); }

  notify_clock previous_ = nullptr;
  MorunaNotifyPool* pool_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(NotifyTest, DelayedRecordWaitsUntilItIsDue) {
  Seen a{"a", &log_};
  Pooled("a", &a, 3, 2.0);
  Write("a");
  struct Step {
    double now;
    int32_t result;
    size_t delivered;
  };
  const Step steps[] = {{1000.0, 1, 0}, {1001.5, 1, 0}, {1002.0, 0, 1}, {1003.0, 0, 1}};
  for (const Step& s : steps) {
    g_now = s.now;
    EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), s.result) << s.now;
    EXPECT_EQ(log_.size(), s.delivered) << s.now;
  }
}

TEST_F(NotifyTest, EqualDueTimesKeepFilingOrder) {
  Seen a{"a", &log_}, b{"b", &log_};
  Pooled("a", &a, 3, 0.0);
  Pooled("b", &b, 3, 0.0);
  Write("b");
  Write("a");
  Write("b");
  g_now = 999.0;  // filed "in the future": a process now finds nothing due
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 1);
  EXPECT_TRUE(log_.empty());
  g_now = 1000.0;
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"b:1", "a:1", "b:1"}));
}

TEST_F(NotifyTest, ReplacingTypeKeepsTheFirstPositionAndDueTime) {
  Seen a{"a", &log_}, b{"b", &log_};
  Pooled("a", &a, 0, 0.0);
  Pooled("b", &b, 3, 0.0);
  Write("a");  // due 1000
  g_now = 1001.0;
  Write("b");  // due 1001
  g_now = 1002.0;
  Write("a");
  Write("a");
  EXPECT_EQ(pool().Count(1), 2u);
  // a's one element is still first and due at 1000.
  g_now = 1000.5;
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1"}));
}

TEST_F(NotifyTest, ReplacingTypeTakesTheNewestFlags) {
  // A dir watcher sees new, set and removed changes of its members.
  Seen d{"d", &log_}, late{"late", &log_};
  MorunaNotify* n = Moruna_AllocDirNotify_tps(nullptr, nullptr, "d", &Log, &d);
  ASSERT_NE(n, nullptr);
  Moruna_SetPriority_ni(n, 1);
  Moruna_SetQueueType_ni(n, 0);
  ASSERT_EQ(Moruna_Connect_mn(pool_, n), 1);
  Pooled("b", &late, 3, 0.5);  // takes the write of b first, files it due at 1000.5
  Write("b");                  // climbs on to d: filed due at 1000, ahead of "late"
  g_now = 1001.0;
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "d/c", "c"), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "d/c", 0), 1);
  EXPECT_EQ(pool().Count(1), 2u);
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 0);
  // d's element kept its place but carries the removal.
  EXPECT_EQ(log_, (std::vector<std::string>{"d:4", "late:1"}));
}

TEST_F(NotifyTest, KeepOldestAndNewestType) {
  Seen a{"a", &log_};
  Pooled("a", &a, 2, 0.0);
  for (int i = 0; i < 5; ++i) {
    g_now = 1000.0 + i;
    Write("a");
    EXPECT_EQ(pool().Count(1), i == 0 ? 1u : 2u) << i;
  }
  g_now = 1000.0;  // only the oldest (due 1000) is due
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 1);
  EXPECT_EQ(log_.size(), 1u);
  g_now = 1003.9;  // the newest is due at 1004
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 1);
  g_now = 1004.0;
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 0);
  EXPECT_EQ(log_.size(), 2u);
}

TEST_F(NotifyTest, QueueOneDeliversRecordsItsCallbacksFile) {
  // a's callback touches b; b's pooled record is due at once and goes out in the same call.
  Seen b{"b", &log_};
  MorunaNotify* nb = Pooled("b", &b, 3, 0.0);
  struct Toucher {
    static int32_t Call(MorunaNotify* n) {
      auto* log = static_cast<std::vector<std::string>*>(Moruna_NotifyArg(n));
      log->push_back("a");
      Moruna_Touch_tps(nullptr, nullptr, "d/b");
      return 0;
    }
  };
  MorunaNotify* a = Moruna_AllocObjNotify_tps(nullptr, nullptr, "d/a", &Toucher::Call, &log_);
  ASSERT_NE(a, nullptr);
  Moruna_SetPriority_ni(a, 1);
  ASSERT_EQ(Moruna_Connect_mn(pool_, a), 1);
  Write("a");
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 0);
  EXPECT_EQ(log_, (std::vector<std::string>{"a", "b:1"}));
  // A record filed with a delay is not due yet and stays.
  log_.clear();
  Moruna_SetDelay_nf(nb, 5.0);
  Write("a");
  EXPECT_EQ(Moruna_ProcessQueue_mi(pool_, 1), 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
}

TEST_F(NotifyTest, GlobalPoolIsMadeOnlyWhenUsed) {
  EXPECT_EQ(g_framework.globalNotifyPool, nullptr);
  EXPECT_EQ(Moruna_IsEmpty_m(nullptr), 1);
  EXPECT_EQ(Moruna_IsEmpty_mi(nullptr, 0), 1);
  EXPECT_EQ(Moruna_ProcessQueue_mi(nullptr, 3), 0);
  EXPECT_EQ(g_framework.globalNotifyPool, nullptr);
  MorunaNotifyPool* g = Moruna_GlobalNotifyPool();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(notify_pool::From(g), g_framework.globalNotifyPool);
  EXPECT_NE(g_framework.freeNotifyPool, nullptr);
  // The clean-up of the fixture destroys it together with a waiting record (checked by the
  // sanitizer for leaks and stale use).
  Seen a{"a", &log_};
  MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, "d/a", &Log, &a);
  ASSERT_EQ(Moruna_Connect_mn(nullptr, n), 1);
  Write("a");
  EXPECT_EQ(Moruna_IsEmpty_m(nullptr), 0);
}

TEST_F(NotifyTest, RemovedNodeDetachesItsWatcher) {
  Seen a{"a", &log_};
  MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, "d/a", &Log, &a);
  MorunaNotify* dirWatcher = Moruna_AllocDirNotify_tps(nullptr, nullptr, "d", &Log, &a);
  ASSERT_NE(n, nullptr);
  ASSERT_NE(dirWatcher, nullptr);
  EXPECT_TRUE(notify_type::From(n)->attached());
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "d/a", 0), 1);
  EXPECT_FALSE(notify_type::From(n)->attached());
  EXPECT_TRUE(notify_type::From(dirWatcher)->attached());
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "d", 1), 1);
  EXPECT_FALSE(notify_type::From(dirWatcher)->attached());
  Moruna_Free_n(n);
  Moruna_Free_n(dirWatcher);
}

TEST_F(NotifyTest, ObjectHoldsItselfWhileItsCallbackRuns) {
  struct Probe {
    static int32_t Call(MorunaNotify* n) {
      *static_cast<int16_t*>(Moruna_NotifyArg(n)) = notify_type::From(n)->hold();
      return 0;
    }
  };
  int16_t seen = -5;
  MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, "d/a", &Probe::Call, &seen);
  ASSERT_NE(n, nullptr);
  Write("a");
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(notify_type::From(n)->hold(), 0);
  Moruna_Free_n(n);
}

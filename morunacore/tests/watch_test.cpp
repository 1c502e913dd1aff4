// watch_test.cpp — change records climbing the tree through watch lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "dir.h"
#include "support/core_fixture.h"
#include "watch.h"

using namespace database;

namespace {

// Answers a fixed number and logs its label with the flags it saw.
class Recorder : public watch_subscriber {
 public:
  Recorder(std::vector<std::string>* log, const char* label, int32_t answer)
      : log_(log), label_(label), answer_(answer) {}
  int32_t Deliver(change_record& record) override {
    log_->push_back(label_ + ":" + std::to_string(*record.flags));
    return answer_;
  }
  void NodeGone(watcher_record* record) override {
    log_->push_back(label_ + ":gone");
    if (record == record_) record_ = nullptr;
  }
  watcher_record* record_ = nullptr;

 private:
  std::vector<std::string>* log_;
  std::string label_;
  int32_t answer_;
};

}  // namespace

class WatchTest : public CoreFixture {
 protected:
  // root / d / x
  void SetUp() override {
    CoreFixture::SetUp();
    root_.reset(db().root()->AllocIterator(nullptr));
    counted_name d(name_type::FromString("d"));
    root_->Insert(d.get(), NewNode<dir_type>(), false);
    inner_.reset(root_->Enter());
    counted_name x(name_type::FromString("x"));
    inner_->Insert(x.get(), NewNode<dir_type>(), false);
  }
  void TearDown() override {
    inner_.reset(nullptr);
    root_.reset(nullptr);
    CoreFixture::TearDown();
  }
  // Subscribers outlive the tree, which tells them at tear-down that their nodes are gone.
  Recorder& Watcher(const char* label, int32_t answer) {
    recorders_.push_back(std::make_unique<Recorder>(&log_, label, answer));
    return *recorders_.back();
  }
  std::vector<std::string> log_;
  std::vector<std::unique_ptr<Recorder>> recorders_;
  iterator_holder root_;
  iterator_holder inner_;
};

TEST_F(WatchTest, ChangeClimbsToTheRoot) {
  auto& rootWatch = Watcher("root", 0);
  auto& dWatch = Watcher("d", 0);
  root_->WatchDir(&rootWatch);
  inner_->WatchDir(&dWatch);
  inner_->NotifyChanged();  // on member x: a set change on x's own (absent) list
  EXPECT_EQ(log_, (std::vector<std::string>{"d:1", "root:1"}));
}

TEST_F(WatchTest, NegativeAnswerStopsAtOnce) {
  auto& first = Watcher("first", -1);
  auto& second = Watcher("second", 1);
  auto& rootWatch = Watcher("root", 1);
  inner_->WatchDir(&first);
  inner_->WatchDir(&second);
  root_->WatchDir(&rootWatch);
  inner_->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"first:1"}));
}

TEST_F(WatchTest, PositiveAnswerKeepsItFromTheParent) {
  auto& a = Watcher("a", 1);
  auto& b = Watcher("b", 0);
  auto& rootWatch = Watcher("root", 1);
  inner_->WatchMember(&a);
  inner_->WatchMember(&b);
  root_->WatchDir(&rootWatch);
  inner_->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST_F(WatchTest, DetachedWatcherIsNotCalledAndDetachTwiceIsHarmless) {
  auto& a = Watcher("a", 1);
  auto& rootWatch = Watcher("root", 1);
  watcher_record* r = inner_->WatchDir(&a);
  root_->WatchDir(&rootWatch);
  r->Detach();
  r->Detach();
  watcher_record::Destroy(r);
  inner_->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"root:1"}));
}

TEST_F(WatchTest, RemovingAMemberTellsItsWatchersAndRaisesOnTheDir) {
  auto& onX = Watcher("x", 0);
  auto& onD = Watcher("d", 1);
  onX.record_ = inner_->WatchMember(&onX);
  inner_->WatchDir(&onD);
  inner_->Remove(false, true);
  EXPECT_EQ(log_, (std::vector<std::string>{"x:gone", "d:4"}));
  EXPECT_EQ(onX.record_, nullptr);
}

// Changes are not climbed while no watch list exists anywhere; the first list made afterwards
// gets them again, also from below.
TEST_F(WatchTest, ChangesReachTheFirstListMadeAfterTheLastOneWent) {
  auto& onX = Watcher("x", 0);
  onX.record_ = inner_->WatchMember(&onX);
  EXPECT_TRUE(watch_list::AnyExists());
  inner_->Remove(false, true);  // x's list goes with x: no list is left
  EXPECT_FALSE(watch_list::AnyExists());
  counted_name y(name_type::FromString("y"));
  inner_->Insert(y.get(), NewNode<dir_type>(), true);
  auto& rootWatch = Watcher("root", 1);
  root_->WatchDir(&rootWatch);
  counted_name z(name_type::FromString("z"));
  inner_->Insert(z.get(), NewNode<dir_type>(), true);
  EXPECT_EQ(log_, (std::vector<std::string>{"x:gone", "root:2"}));
}

// Member watch lists are kept by the dir beside its members: each list stays with its member
// through moves, renames, replaced nodes and the removal of other members; a removed member's
// watchers are told, and so are the watchers left when the dir itself goes.
TEST_F(WatchTest, MemberWatchersStayWithTheirMembers) {
  iterator_holder x(inner_->Enter());  // in d/x
  for (const char* n : {"a", "b", "c"}) {
    counted_name name(name_type::FromString(n));
    x->Insert(name.get(), NewNode<dir_type>(), false);
  }
  auto& onA = Watcher("a", 1);
  auto& onB = Watcher("b", 1);
  auto& onB2 = Watcher("b2", 1);
  auto& onC = Watcher("c", 1);
  auto& onX = Watcher("x", 1);
  const auto at = [&x](const char* n) {
    counted_name name(name_type::FromString(n));
    EXPECT_TRUE(x->Find(name.get())) << n;
  };
  at("a");
  onA.record_ = x->WatchMember(&onA);
  at("b");
  onB.record_ = x->WatchMember(&onB);
  onB2.record_ = x->WatchMember(&onB2);
  at("c");
  onC.record_ = x->WatchMember(&onC);
  inner_->WatchDir(&onX);
  // Unwatched members raise on the dir.
  counted_name d(name_type::FromString("d"));
  x->Insert(d.get(), NewNode<dir_type>(), false);
  x->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"x:1"}));
  log_.clear();
  // b moves to the front and is renamed: its two watchers follow it.
  at("b");
  x->MoveTo(0, true);
  counted_name bee(name_type::FromString("bee"));
  x->Rename(bee.get());
  x->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"b:2", "b2:2", "b:1", "b2:1"}));
  log_.clear();
  // a goes: only its watcher is told; c's list is untouched.
  at("a");
  x->Remove(false, false);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:gone"}));
  EXPECT_EQ(onA.record_, nullptr);
  log_.clear();
  at("c");
  node_kind* old = x->Replace(NewNode<dir_type>());
  DeleteNode(old);
  x->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"c:1"}));
  log_.clear();
  // A detached watcher is not called again; the other one on the member still is.
  onB2.record_->Detach();
  watcher_record::Destroy(onB2.record_);
  onB2.record_ = nullptr;
  at("bee");
  x->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"b:1"}));
  log_.clear();
  // The dir goes with its watched members: each remaining watcher is told.
  x.reset(nullptr);
  root_->Begin();
  root_->Remove(true, false);
  inner_.reset(nullptr);
  std::vector<std::string> gone = log_;
  std::sort(gone.begin(), gone.end());
  EXPECT_EQ(gone, (std::vector<std::string>{"b:gone", "c:gone", "x:gone"}));
  EXPECT_EQ(onB.record_, nullptr);
  EXPECT_EQ(onC.record_, nullptr);
}

// The dir's own list and its members' lists share the side tables with the position table and the
// name index; making and dropping those keeps every list.
TEST_F(WatchTest, WatchListsOutliveThePositionTableAndTheNameIndex) {
  iterator_holder x(inner_->Enter());  // in d/x
  for (int i = 0; i < 40; ++i) {
    counted_name name(name_type::FromString(("m" + std::to_string(i)).c_str()));
    x->Insert(name.get(), NewNode<dir_type>(), false);
  }
  auto& onDir = Watcher("dir", 1);
  auto& onMember = Watcher("m30", 1);
  ASSERT_TRUE(x->BeginAt(30));  // far in: the position table is made
  onMember.record_ = x->WatchMember(&onMember);
  iterator_holder end(inner_->Enter());
  onDir.record_ = end->WatchDir(&onDir);
  counted_name far(name_type::FromString("m39"));
  ASSERT_TRUE(end->Find(far.get()));  // a long search: the name index is made
  end->Remove(false, true);            // the last member: the table stays
  x->MoveTo(0, true);                  // a move: the table goes
  ASSERT_TRUE(x->BeginAt(35));
  ASSERT_TRUE(x->BeginAt(0));
  x->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"dir:4", "m30:2", "m30:1"}));
  log_.clear();
  end.reset(inner_->Enter());  // at the end of x
  end->NotifyChanged();
  EXPECT_EQ(log_, (std::vector<std::string>{"dir:2"}));
}

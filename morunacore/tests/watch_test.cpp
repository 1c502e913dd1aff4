// watch_test.cpp — change records climbing the tree through watch lists.
#include <gtest/gtest.h>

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

// change_count_test.cpp — the change count on the paths no export reaches on its own: renames,
// a member's node replaced, a link retargeted, members packed and rebuilt, nodes destroyed.
//
// The export tests hold every export to the count; these rows hold the tree's own operations to
// it, so that a future export built on them cannot miss a change. Each row works on a small dir
// made afresh below the root and compares the count before and after its one operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compact.h"
#include "dir.h"
#include "kind_link.h"
#include "kind_multiname.h"
#include "kind_string.h"
#include "path.h"
#include "request.h"
#include "support/core_fixture.h"

using namespace database;

namespace {

// What a row works on: "w" holding the strings "a" and "b", the link "l" to "a" and the multiname
// dir "m" with one member "n"; "p" holding only kinds the packed form takes.
struct World {
  dir_type* w = nullptr;
  dir_type* p = nullptr;
};

enum class Counted { kMoves, kStands };

struct Row {
  const char* name;
  Counted counted;
  void (*run)(World&);
};

// An iterator on the member of dir named name.
iterator_type* On(dir_type* dir, const char* name) {
  iterator_type* it = dir->AllocIterator(nullptr);
  counted_name n(name_type::FromString(name));
  EXPECT_TRUE(it->Find(n.get())) << name;
  return it;
}

void Rename(iterator_type* it, const char* to) {
  counted_name n(name_type::FromString(to));
  it->Rename(n.get());
}

const Row kRows[] = {
    {"a member renamed", Counted::kMoves,
     [](World& w) {
       iterator_holder it(On(w.w, "a"));
       Rename(it.get(), "c");
     }},
    {"a member given its own name", Counted::kStands,
     [](World& w) {
       iterator_holder it(On(w.w, "a"));
       Rename(it.get(), "a");
     }},
    {"a multiname member renamed", Counted::kMoves,
     [](World& w) {
       iterator_holder m(On(w.w, "m"));
       iterator_holder inside(m->Enter());
       ASSERT_TRUE(inside->Begin());
       Rename(inside.get(), "o");
     }},
    {"a member's node replaced", Counted::kMoves,
     [](World& w) {
       iterator_holder it(On(w.w, "a"));
       // The old node, handed back out of the tree, goes without a count of its own.
       DeleteNode(it->Replace(string_kind::Make("replaced")));
     }},
    {"a link retargeted", Counted::kMoves,
     [](World& w) {
       iterator_holder it(On(w.w, "l"));
       path_type target("b");
       counted_name type(name_type::FromString("link"));
       request_args args{};
       args.a = reinterpret_cast<intptr_t>(&target);
       request_header header{kRequestValue, type.get()};
       request_type request(&header, &args);
       it->Write(request, false);
     }},
    {"a member moved in its dir", Counted::kMoves,
     [](World& w) {
       iterator_holder it(On(w.w, "b"));
       it->MoveTo(0, false);
     }},
    {"a member moved to where it is", Counted::kStands,
     [](World& w) {
       iterator_holder it(On(w.w, "b"));
       it->MoveTo(1, false);
     }},
    {"a node destroyed that was never placed", Counted::kStands,
     [](World&) { DeleteNode(string_kind::Make("loose")); }},
    {"members packed", Counted::kMoves,
     [](World& w) {
       const uint64_t packs = Framework().compact.packs;
       ASSERT_TRUE(PackMembers(w.p));
       EXPECT_EQ(Framework().compact.packs, packs + 1);
     }},
};

class ChangeCountTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    root_.reset(db().root()->AllocIterator(nullptr));
  }
  void TearDown() override {
    root_.reset(nullptr);
    CoreFixture::TearDown();
  }

  // A new member of dir named name holding node; the node is returned.
  template <class T>
  T* Add(iterator_type* dir, const char* name, T* node) {
    counted_name n(name_type::FromString(name));
    dir->Insert(n.get(), node, false);
    return node;
  }

  World Build() {
    World world;
    world.w = Add(root_.get(), "w", NewNode<dir_type>());
    iterator_holder w(world.w->AllocIterator(nullptr));
    Add(w.get(), "a", string_kind::Make("a"));
    Add(w.get(), "b", string_kind::Make("b"));
    Add(w.get(), "l", link_kind::Make(path_type("a")));
    multiname_kind* m = Add(w.get(), "m", static_cast<multiname_kind*>(multiname_kind::Create()));
    iterator_holder inside(m->AllocIterator(nullptr));
    Add(inside.get(), "n", string_kind::Make("n"));
    world.p = Add(root_.get(), "p", NewNode<dir_type>());
    iterator_holder p(world.p->AllocIterator(nullptr));
    Add(p.get(), "x", string_kind::Make("x"));
    Add(p.get(), "y", NewNode<dir_type>());
    return world;
  }

  void Clear() {
    while (root_->Begin()) root_->Remove(true, false);
  }

  iterator_holder root_;
};

}  // namespace

TEST_F(ChangeCountTest, TreeOperationsMoveTheCountAndNothingElseDoes) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    World world = Build();
    const uint64_t before = Framework().changes;
    row.run(world);
    const uint64_t after = Framework().changes;
    if (row.counted == Counted::kMoves) {
      EXPECT_GT(after, before);
    } else {
      EXPECT_EQ(after, before);
    }
    Clear();
  }
}

TEST_F(ChangeCountTest, MembersRebuiltFromThePackedFormMoveTheCount) {
  World world = Build();
  ASSERT_TRUE(PackMembers(world.p));
  ASSERT_TRUE(world.p->IsPacked());
  const uint64_t thaws = Framework().compact.thaws;
  const uint64_t before = Framework().changes;
  // The same answer as before packing, from members that are new nodes.
  EXPECT_EQ(world.p->MemberCount(), 2u);
  EXPECT_GT(Framework().changes, before);
  EXPECT_EQ(Framework().compact.thaws, thaws + 1);
  Clear();
}

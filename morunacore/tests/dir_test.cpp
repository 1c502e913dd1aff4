// dir_test.cpp — the dir kind and its tree iterator.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database.h"
#include "dir.h"
#include "error.h"
#include "kind_anonymous.h"
#include "kind_string.h"
#include "kind_vector.h"
#include "request.h"
#include "moruna.h"
#include "support/core_fixture.h"

using namespace database;

namespace {

// Counts every change it sees and passes it on.
class Counter : public watch_subscriber {
 public:
  int32_t Deliver(change_record&) override {
    ++count;
    return 1;
  }
  void NodeGone(watcher_record*) override {}
  int count = 0;
};

}  // namespace

class DirTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    it_.reset(db().root()->AllocIterator(nullptr));
  }
  void TearDown() override {
    it_.reset(nullptr);
    CoreFixture::TearDown();
  }
  void Add(const char* name, node_kind* node = nullptr) {
    counted_name n(name_type::FromString(name));
    it_->Insert(n.get(), node != nullptr ? node : NewNode<dir_type>(), false);
  }
  std::string Order() {
    std::string s;
    iterator_holder walk(it_->Clone());
    for (bool more = walk->Begin(); more; more = walk->Next()) s += walk->Name()->Text();
    return s;
  }
  bool FindName(const char* name) {
    counted_name n(name_type::FromString(name));
    return it_->Find(n.get());
  }
  int32_t ErrorOf(void (*op)(iterator_type*), iterator_type* it) {
    try {
      op(it);
    } catch (const error_type& e) {
      return e.number;
    }
    return 0;
  }
  Counter counter_;  // outlives the root, whose watch list goes at tear-down
  iterator_holder it_;
};

TEST_F(DirTest, NewDirIsEmpty) {
  EXPECT_TRUE(it_->IsEmpty());
  EXPECT_EQ(it_->Count(), 0);
  EXPECT_FALSE(it_->Begin());
  EXPECT_EQ(it_->Index(), -1);
  EXPECT_FALSE(it_->IsValid());
  EXPECT_FALSE(it_->BeginAt(0));
  EXPECT_TRUE(it_->IsDir());  // at the end it designates the dir itself
  EXPECT_EQ(it_->Type(), dir_type::TypeObject());
}

TEST_F(DirTest, MoveToReordersMembers) {
  struct Row {
    const char* member;
    int32_t n;
    const char* expected;
  } rows[] = {{"c", 0, "cab"}, {"a", 3, "bca"}, {"b", 1, "abc"}, {"a", 1, "abc"}, {"a", 2, "bac"}};
  for (const Row& r : rows) {
    it_.reset(NewNode<dir_type>()->AllocIterator(nullptr));
    node_kind* dir = it_->Dir();
    Add("a");
    Add("b");
    Add("c");
    ASSERT_TRUE(FindName(r.member));
    it_->MoveTo(r.n, false);
    EXPECT_EQ(Order(), r.expected) << r.member << " to " << r.n;
    EXPECT_STREQ(it_->Name()->Text(), r.member);
    it_.reset(nullptr);
    DeleteNode(dir);
  }
}

TEST_F(DirTest, MoveToOutsideTheDirFails) {
  Add("a");
  ASSERT_TRUE(FindName("a"));
  EXPECT_THROW(it_->MoveTo(2, false), error_type);
  EXPECT_THROW(it_->MoveTo(-1, false), error_type);
  EXPECT_EQ(Order(), "a");
}

TEST_F(DirTest, DuplicateInsertRaises12AndKeepsOneMember) {
  Add("a");
  counted_name n(name_type::FromString("a"));
  node_kind* extra = NewNode<dir_type>();
  try {
    it_->Insert(n.get(), extra, false);
    FAIL() << "no error";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kNameExists);
  }
  DeleteNode(extra);  // still the caller's
  EXPECT_EQ(it_->Count(), 1);
}

TEST_F(DirTest, RenameRules) {
  Add("a");
  Add("b");
  ASSERT_TRUE(FindName("a"));
  counted_name b(name_type::FromString("b")), a(name_type::FromString("a")), z(name_type::FromString("z"));
  EXPECT_FALSE(it_->CanRename(b.get()));
  EXPECT_TRUE(it_->CanRename(a.get()));
  try {
    it_->Rename(b.get());
    FAIL() << "no error";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kNameExists);
  }
  it_->Rename(a.get());
  EXPECT_EQ(Order(), "ab");
  it_->Rename(z.get());
  EXPECT_EQ(Order(), "zb");
}

TEST_F(DirTest, MatchTakesAlternativesFromTheCurrentMember) {
  Add("a.txt");
  Add("B.HTM");
  Add("c.html");
  ASSERT_TRUE(it_->Begin());
  ASSERT_TRUE(it_->Match("*.htm;*.html"));
  EXPECT_STREQ(it_->Name()->Text(), "B.HTM");
  ASSERT_TRUE(it_->Next());
  ASSERT_TRUE(it_->Match("*.htm;*.html"));
  EXPECT_STREQ(it_->Name()->Text(), "c.html");
  it_->Next();
  EXPECT_FALSE(it_->Match("*"));
  EXPECT_FALSE(it_->IsValid());
}

TEST_F(DirTest, ParentOfARootMemberIsTheRootThenError8) {
  Add("x");
  ASSERT_TRUE(FindName("x"));
  EXPECT_TRUE(it_->HasParent());
  iterator_holder up(it_->Parent());
  EXPECT_FALSE(up->IsValid());
  EXPECT_EQ(up->Dir(), db().root());
  EXPECT_FALSE(up->HasParent());
  try {
    iterator_holder again(up->Parent());
    FAIL() << "no error";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kNoParent);
  }
}

TEST_F(DirTest, ParentFromInsideAMemberDirStandsOnIt) {
  Add("a");
  Add("d");
  ASSERT_TRUE(FindName("d"));
  iterator_holder inner(it_->Enter());
  EXPECT_TRUE(inner->HasParent());
  iterator_holder up(inner->Parent());
  ASSERT_TRUE(up->IsValid());
  EXPECT_STREQ(up->Name()->Text(), "d");
  EXPECT_EQ(up->Index(), 1);
}

TEST_F(DirTest, RemoveNeedsRecursiveForAMemberWithMembers) {
  Add("d");
  ASSERT_TRUE(FindName("d"));
  {
    iterator_holder inner(it_->Enter());
    counted_name e(name_type::FromString("e"));
    inner->Insert(e.get(), NewNode<dir_type>(), false);
  }
  EXPECT_FALSE(it_->CanRemove(false));
  EXPECT_TRUE(it_->CanRemove(true));
  try {
    it_->Remove(false, false);
    FAIL() << "no error";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kDirNotEmpty);
  }
  EXPECT_EQ(it_->Count(), 1);
  it_->Remove(true, false);
  EXPECT_EQ(it_->Count(), 0);
  EXPECT_FALSE(it_->IsValid());
}

TEST_F(DirTest, ReadOfADirIsNotSupported) {
  request_header h{0, nullptr};
  request_args a{};
  request_type r(&h, &a);
  try {
    it_->Read(r);
    FAIL() << "no error";
  } catch (const error_type& e) {
    EXPECT_EQ(e.number, error_type::kNotSupported);
  }
}

TEST_F(DirTest, SuppressionSilencesChanges) {
  Counter& c = counter_;
  it_->WatchDir(&c);
  it_->Suppress(false);
  EXPECT_FALSE(it_->IsNotifyEnabled());
  counted_name a(name_type::FromString("a")), b(name_type::FromString("b"));
  it_->Insert(a.get(), NewNode<dir_type>(), true);
  it_->NotifyChanged();
  it_->Remove(false, true);
  EXPECT_EQ(c.count, 0);
  it_->Suppress(true);
  EXPECT_TRUE(it_->IsNotifyEnabled());
  it_->Insert(b.get(), NewNode<dir_type>(), true);
  it_->NotifyChanged();
  it_->Remove(false, true);
  EXPECT_EQ(c.count, 3);
}

TEST_F(DirTest, ReplaceHandsTheOldNodeBack) {
  Add("a");
  ASSERT_TRUE(FindName("a"));
  node_kind* fresh = NewNode<dir_type>();
  node_kind* old = it_->Replace(fresh);
  EXPECT_EQ(old->parent, nullptr);
  EXPECT_EQ(fresh->parent, db().root());
  EXPECT_TRUE(it_->Info().isDir);
  DeleteNode(old);
}

TEST_F(DirTest, CloneAndEqualityFollowThePosition) {
  Add("a");
  Add("b");
  ASSERT_TRUE(FindName("b"));
  iterator_holder copy(it_->Clone());
  EXPECT_TRUE(copy->IsEqual(it_.get()));
  copy->Begin();
  EXPECT_FALSE(copy->IsEqual(it_.get()));
  EXPECT_TRUE(copy->BeginAt(1));
  EXPECT_TRUE(copy->IsEqual(it_.get()));
  EXPECT_FALSE(copy->BeginAt(2));
}

// Positions far into a dir are found through a table; every way members come, go or move must
// leave BeginAt, Index, Count and the walk in agreement. Index starts its search where the
// iterator last found one, so it is asked both by a walk and by an iterator that stood elsewhere
// before the dir changed.
TEST_F(DirTest, PositionsAgreeWithTheWalkAfterAppendsRemovalsAndMoves) {
  std::vector<std::string> expected;
  iterator_holder roamer(it_->Clone());  // lives through every change below
  const auto check = [&](const char* step) {
    ASSERT_EQ(it_->Count(), static_cast<int32_t>(expected.size())) << step;
    for (size_t i = 0; i < expected.size(); ++i) {
      iterator_holder at(it_->Clone());
      ASSERT_TRUE(at->BeginAt(static_cast<int32_t>(i))) << step << " at " << i;
      EXPECT_EQ(at->Name()->Text(), expected[i]) << step << " at " << i;
      EXPECT_EQ(at->Index(), static_cast<int32_t>(i)) << step << " at " << i;
    }
    iterator_holder past(it_->Clone());
    EXPECT_FALSE(past->BeginAt(static_cast<int32_t>(expected.size()))) << step;
    EXPECT_EQ(past->Index(), -1) << step;
    EXPECT_TRUE(past->BeginAt(-5) == !expected.empty()) << step;
    int32_t walked = 0;
    iterator_holder walk(it_->Clone());
    for (bool more = walk->Begin(); more; more = walk->Next(), ++walked) {
      EXPECT_EQ(walk->Index(), walked) << step;
    }
    // Back to front by name: each search starts from the member found before (or, the first
    // time, from wherever the roamer stood before the change).
    for (size_t i = expected.size(); i-- > 0;) {
      ASSERT_TRUE(roamer->Find(counted_name(name_type::FromString(expected[i].c_str())).get())) << step;
      EXPECT_EQ(roamer->Index(), static_cast<int32_t>(i)) << step << " at " << i;
    }
  };
  for (int i = 0; i < 40; ++i) {
    const std::string name = "m" + std::to_string(i);
    Add(name.c_str());
    expected.push_back(name);
  }
  check("appended");
  // The last member goes: the table stays; then more are appended behind it.
  ASSERT_TRUE(FindName("m39"));
  it_->Remove(true, false);
  expected.pop_back();
  Add("n1");
  expected.push_back("n1");
  check("last removed, one appended");
  // A member from the middle goes and one moves to the front.
  ASSERT_TRUE(FindName("m20"));
  it_->Remove(true, false);
  expected.erase(expected.begin() + 20);
  check("middle removed");
  ASSERT_TRUE(FindName("m30"));
  it_->MoveTo(0, false);
  expected.erase(expected.begin() + 29);
  expected.insert(expected.begin(), "m30");
  check("moved to the front");
  Add("n2");
  expected.push_back("n2");
  check("appended after the move");
  while (!expected.empty()) {
    ASSERT_TRUE(it_->Begin());
    it_->Remove(true, false);
    expected.erase(expected.begin());
  }
  check("emptied");
  EXPECT_TRUE(it_->IsEmpty());
  // A dir of few members is walked to without a table, from whichever end is nearer.
  for (int i = 0; i < 16; ++i) {
    const std::string name = "s" + std::to_string(i);
    Add(name.c_str());
    expected.push_back(name);
    check("few members");
  }
}

// Searches by an interned name, as the named walks make them, among members whose names are
// interned, kept private ('$' keeps a text private) or many: each finds the member of that text,
// whichever way the dir is searched.
TEST_F(DirTest, AnInternedNameFindsItsMemberAmongPrivateAndManyNames) {
  struct search_case {
    const char* name;
    std::vector<std::string> members;
    const char* sought;
    int32_t found;  // the member's position, -1 for none
  };
  std::vector<std::string> many;
  for (int i = 0; i < 24; ++i) many.push_back("m" + std::to_string(i));
  const search_case cases[] = {
      {"first of interned names", {"a", "b", "c"}, "a", 0},
      {"last of interned names", {"a", "b", "c"}, "c", 2},
      {"missing among interned names", {"a", "b", "c"}, "d", -1},
      {"a private name of the text", {"a", "x$y", "c"}, "x$y", 1},
      {"an interned name behind a private one", {"a", "x$y", "c"}, "c", 2},
      {"missing behind a private name", {"x$y", "a"}, "b", -1},
      {"far in a long dir", many, "m20", 20},
      {"missing in a long dir", many, "m99", -1},
      {"near in a long dir", many, "m2", 2},
  };
  for (const search_case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drop = [](dir_type* d) { DeleteNode(d); };
    std::unique_ptr<dir_type, decltype(drop)> dir(NewNode<dir_type>(), drop);
    dir_type* d = dir.get();
    iterator_holder at(d->AllocIterator(nullptr));
    for (const std::string& m : c.members) {
      counted_name n(name_type::FromString(m.c_str()));
      at->Insert(n.get(), NewNode<dir_type>(), false);
    }
    // The sought name is interned whatever its text, as a tree file's names are.
    const name_type sought(db().names().Intern(c.sought));
    ASSERT_TRUE(sought.IsInterned());
    for (int round = 0; round < 2; ++round) {
      const member_list::Position p = d->FindMember(sought);
      if (c.found < 0) {
        EXPECT_TRUE(member_list::IsEnd(p)) << "round " << round;
      } else {
        ASSERT_FALSE(member_list::IsEnd(p)) << "round " << round;
        EXPECT_EQ(p, d->MemberAt(static_cast<uint32_t>(c.found))) << "round " << round;
      }
    }
  }
}

// Members without a name (appended unnamed) read as the empty text: an interned name that is not
// empty is found past them and never in them, the interned empty name finds the first of them.
TEST_F(DirTest, AnInternedNameLooksPastMembersWithoutNames) {
  const auto drop = [](dir_type* d) { DeleteNode(d); };
  std::unique_ptr<dir_type, decltype(drop)> dir(NewNode<dir_type>(), drop);
  dir_type* d = dir.get();
  d->AppendUnnamedMember(NewNode<dir_type>());
  iterator_holder at(d->AllocIterator(nullptr));
  counted_name a(name_type::FromString("a"));
  at->Insert(a.get(), NewNode<dir_type>(), false);
  d->AppendUnnamedMember(NewNode<dir_type>());
  counted_name b(name_type::FromString("b"));
  at->Insert(b.get(), NewNode<dir_type>(), false);
  ASSERT_EQ(d->MemberCount(), 4u);
  const name_type soughtA(db().names().Intern("a"));
  const name_type soughtB(db().names().Intern("b"));
  const name_type soughtC(db().names().Intern("c"));
  const name_type soughtEmpty(db().names().Intern(""));
  EXPECT_EQ(d->FindMember(soughtA), d->MemberAt(1));
  EXPECT_EQ(d->FindMember(soughtB), d->MemberAt(3));
  EXPECT_TRUE(member_list::IsEnd(d->FindMember(soughtC)));
  EXPECT_EQ(d->FindMember(soughtEmpty), d->MemberAt(0));
}

// A dropped subtree gives back every member's list cell and every dir's element, and counts one
// change for each dir that had members, whatever the dirs hold: plain dirs nested several deep
// (the last member of a dir or not), empty ones, anonymous ones, and a dir with side tables (its
// position table) holding plain dirs again.
TEST_F(DirTest, ADroppedSubtreeGivesBackEveryMemberAndDir) {
  struct tally {
    uint64_t members = 0;
    uint64_t dirs = 0;
    uint64_t dirsWithMembers = 0;
  } made;
  const int32_t ints[] = {1, 2, 3};
  // Puts node into dir under name (or no name in an anonymous dir), counting it.
  auto put = [&](dir_type* dir, const char* name, node_kind* node) {
    iterator_holder at(dir->AllocIterator(nullptr));
    counted_name n(name_type::FromString(name));
    at->Insert(n.get(), node, false);
    if (dir->MemberCount() == 1) ++made.dirsWithMembers;
    ++made.members;
  };
  auto dir = [&]() {
    ++made.dirs;
    return NewNode<dir_type>();
  };
  auto anonymous = [&]() {
    ++made.dirs;
    return NewNode<anonymous_kind>();
  };
  dir_type* top = dir();
  dir_type* a = dir();
  put(top, "a", a);
  put(a, "s", string_kind::Make("text"));
  dir_type* a1 = dir();
  put(a, "a1", a1);
  dir_type* a11 = dir();
  put(a1, "a11", a11);
  dir_type* a111 = dir();
  put(a11, "a111", a111);
  put(a111, "v", intvec_kind::Make(ints, 3));
  put(a11, "empty", dir());
  put(a1, "after", string_kind::Make("behind a dir"));
  put(a, "e", dir());
  dir_type* rows = anonymous();
  put(top, "rows", rows);
  for (int i = 0; i < 3; ++i) {
    dir_type* row = anonymous();
    put(rows, "", row);
    put(row, "", string_kind::Make("cell"));
    put(row, "", dir());
  }
  dir_type* far = dir();
  put(top, "far", far);
  for (int i = 0; i < 20; ++i) {
    dir_type* inner = dir();
    put(far, ("f" + std::to_string(i)).c_str(), inner);
    if (i % 2 == 0) put(inner, "x", intvec_kind::Make(ints, 1));
  }
  ASSERT_FALSE(member_list::IsEnd(far->MemberAt(18)));  // a position table for the far members
  put(top, "last", dir());

  cell_cache* const members = MemberCache();
  cell_cache* const dirs = NodeCache(dir_type::kNodeCache);
  ASSERT_LE(members->count() + made.members, static_cast<uint64_t>(members->capacity()));
  ASSERT_LE(dirs->count() + made.dirs, static_cast<uint64_t>(dirs->capacity()));
  const uint64_t membersBefore = static_cast<uint64_t>(members->count());
  const uint64_t dirsBefore = static_cast<uint64_t>(dirs->count());
  const uint64_t changesBefore = Moruna_ChangeCount();
  DeleteNode(top);  // never placed: only the members' destruction counts
  EXPECT_EQ(static_cast<uint64_t>(members->count()) - membersBefore, made.members);
  EXPECT_EQ(static_cast<uint64_t>(dirs->count()) - dirsBefore, made.dirs);
  EXPECT_EQ(Moruna_ChangeCount() - changesBefore, made.dirsWithMembers);
}

// Members appended to an anonymous dir (a table's rows fill this way) without a table, with a
// position table made after some of them (the table then fills its room and grows), and with
// other side tables (the dir's own watch slot) with or without the position table: every member
// is where the walk and the look-up by position find it, holds its node, and counts one change.
TEST_F(DirTest, UnnamedAppendsKeepPositionsWhateverTablesTheDirHas) {
  struct append_case {
    const char* what;
    bool watchSlot;       // side tables before the first append
    int positionedAfter;  // a far look-up after this many appends; -1 for none
  };
  const append_case cases[] = {
      {"plain", false, -1},
      {"positioned early", false, 17},
      {"positioned late", false, 150},
      {"watch slot", true, -1},
      {"watch slot, then positioned", true, 30},
  };
  constexpr int kAppends = 300;
  for (const append_case& c : cases) {
    dir_type* rows = NewNode<anonymous_kind>();
    if (c.watchSlot) {
      ASSERT_NE(rows->watch_slot(), nullptr) << c.what;
    }
    std::vector<node_kind*> nodes;
    const uint64_t changesBefore = Moruna_ChangeCount();
    for (int i = 0; i < kAppends; ++i) {
      if (i == c.positionedAfter) {
        ASSERT_EQ(member_list::Value(rows->MemberAt(static_cast<uint32_t>(i) - 1)).node, nodes.back()) << c.what;
      }
      node_kind* node = string_kind::Make(("row" + std::to_string(i)).c_str());
      const member_list::Position pos = rows->AppendUnnamedMember(node);
      ASSERT_EQ(member_list::Value(pos).node, node) << c.what << " at " << i;
      EXPECT_EQ(node->parent, rows) << c.what << " at " << i;
      nodes.push_back(node);
    }
    EXPECT_EQ(Moruna_ChangeCount() - changesBefore, static_cast<uint64_t>(kAppends)) << c.what;
    ASSERT_EQ(rows->MemberCount(), static_cast<uint32_t>(kAppends)) << c.what;
    uint32_t n = 0;
    for (member_list::Position p = rows->members().Begin(); !member_list::IsEnd(p); p = p->succ, ++n) {
      ASSERT_LT(n, nodes.size()) << c.what;
      EXPECT_EQ(member_list::Value(p).node, nodes[n]) << c.what << " walked to " << n;
      EXPECT_EQ(rows->MemberAt(n), p) << c.what << " at " << n;
    }
    EXPECT_EQ(n, nodes.size()) << c.what;
    EXPECT_TRUE(member_list::IsEnd(rows->MemberAt(n))) << c.what;
    DeleteNode(rows);
  }
}

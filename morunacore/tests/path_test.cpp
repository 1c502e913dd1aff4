// path_test.cpp — path objects (splitting, editing, comparing) and the resolver's walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "iterator.h"
#include "iterator_handle.h"
#include "lookup.h"
#include "make.h"
#include "node.h"
#include "node_ref.h"
#include "path.h"
#include "support/core_fixture.h"

using namespace database;

namespace {

std::vector<std::string> Elements(const path_type& p) {
  std::vector<std::string> out;
  for (uint32_t i = 0; i < p.Count(); ++i) out.emplace_back(p.Element(i)->Text());
  return out;
}

using Names = std::vector<std::string>;

// The result of a step that may throw: the elements, or "!n" for internal error n.
template <class Op>
Names ElementsOrError(path_type& p, Op&& op) {
  try {
    op(p);
  } catch (const error_type& e) {
    return {"!" + std::to_string(e.number)};
  }
  return Elements(p);
}

}  // namespace

class PathTypeTest : public CoreFixture {};

TEST_F(PathTypeTest, AddStringSplitsAtBothSeparators) {
  const std::string e127(127, 'e');
  const std::string e128(128, 'e');
  struct Row {
    std::string text;
    Names expected;
  };
  const Row rows[] = {
      {"/a//b/c/", {"/", "a", "b", "c"}},
      {"/a//b\\c/", {"/", "a", "b", "c"}},
      {"/", {"/"}},
      {"", {}},
      {"\\a", {"a"}},
      {"a//b/", {"a", "b"}},
      {"a\\b", {"a", "b"}},
      {"c:/x", {"c:/", "x"}},
      {"../a/..", {"..", "a", ".."}},
      {"$x$/a|b", {"$x$", "a|b"}},
      {"a/" + e127, {"a", e127}},
      // An element too long for the element buffer fails the split instead of being cut off.
      {"x/" + std::string(200, 'q') + "/y", {"!4"}},
      {"a/" + e128, {"!4"}},
      // One element without a separator, the most common text.
      {"name", {"name"}},
      {"c:", {"c:"}},
      {e127, {e127}},
      {"/" + e127, {"/", e127}},
      {e128, {"!4"}},
      {"/" + e128, {"!4"}},
  };
  for (const Row& row : rows) {
    path_type p;
    EXPECT_EQ(ElementsOrError(p, [&](path_type& q) { q.AddString(row.text.c_str()); }), row.expected) << row.text;
  }
}

TEST_F(PathTypeTest, FailedSplitLeavesPathUnchanged) {
  path_type p("a/b");
  const std::string text = "/c/" + std::string(130, 'z');
  EXPECT_THROW(p.AddString(text.c_str()), error_type);
  EXPECT_EQ(Elements(p), (Names{"a", "b"}));
}

TEST_F(PathTypeTest, AbsoluteTextOrPathReplacesElements) {
  path_type p("a/b");
  p.AddString("/z");
  EXPECT_EQ(Elements(p), (Names{"/", "z"}));

  path_type q("a/b");
  q.AddPath(path_type("c/d"));
  EXPECT_EQ(Elements(q), (Names{"a", "b", "c", "d"}));
  q.AddPath(path_type("/e"));
  EXPECT_EQ(Elements(q), (Names{"/", "e"}));
  q.AddPath(path_type());
  EXPECT_EQ(Elements(q), (Names{"/", "e"}));
  q.AddPath(q);
  EXPECT_EQ(Elements(q), (Names{"/", "e"}));

  path_type r("x");
  r.AddName(name_type("/"));
  EXPECT_EQ(Elements(r), (Names{"/"}));
}

TEST_F(PathTypeTest, ToStringRoundTrips) {
  const std::pair<const char*, const char*> rows[] = {
      {"/a/b", "/a/b"}, {"a/b", "a/b"}, {"", ""}, {"/", "/"}, {"a\\\\b//", "a/b"}, {"c:/x", "c://x"},
  };
  for (const auto& [text, expected] : rows) {
    path_type p(text);
    EXPECT_EQ(p.ToString(), expected) << text;
    if (std::string(text).find(':') == std::string::npos) {
      EXPECT_TRUE(path_type(p.ToString().c_str()).IsEqual(p)) << text;
    }
  }
}

TEST_F(PathTypeTest, ShortenKeepsOrDropsOrRefuses) {
  struct Row {
    int32_t n;
    bool ok;
    Names expected;
  };
  const Row rows[] = {
      {1, true, {"a", "b"}},      {-1, true, {"b", "c"}},   {0, true, {"a", "b", "c"}},
      {3, true, {}},              {-3, true, {}},           {4, false, {"a", "b", "c"}},
      {-4, false, {"a", "b", "c"}}, {INT32_MIN, false, {"a", "b", "c"}},
  };
  for (const Row& row : rows) {
    path_type p("a/b/c");
    EXPECT_EQ(p.Shorten(row.n), row.ok) << row.n;
    EXPECT_EQ(Elements(p), row.expected) << row.n;
  }
}

TEST_F(PathTypeTest, EqualityIsByTextAndOrder) {
  EXPECT_FALSE(path_type("a/b").IsEqual(path_type("a/B")));
  EXPECT_TRUE(path_type("a/b").IsEqual(path_type("a\\b")));
  EXPECT_FALSE(path_type("a/../b").IsEqual(path_type("b")));
  EXPECT_FALSE(path_type("a/b").IsEqual(path_type("b/a")));
  // Interning changes how a name is held, not what it says.
  path_type interned("a/b");
  interned.InternAll(db().names());
  EXPECT_TRUE(interned.Element(0)->IsInterned());
  EXPECT_TRUE(interned.IsEqual(path_type("a/b")));
  path_type special("$v$/a|b");
  special.InternAll(db().names());
  EXPECT_FALSE(special.Element(0)->IsInterned());
  EXPECT_FALSE(special.Element(1)->IsInterned());
}

TEST_F(PathTypeTest, CopiesShareNames) {
  path_type p("a/b");
  path_type q(p);
  EXPECT_EQ(p.Element(0), q.Element(0));
  EXPECT_EQ(p.Element(0)->ref_count(), 2);
  q.Clear();
  EXPECT_EQ(p.Element(0)->ref_count(), 1);
  q.Assign(p);
  q.Assign(q);
  EXPECT_EQ(Elements(q), (Names{"a", "b"}));
}

// ---------------------------------------------------------------------------------------------
// Resolution over a small tree:
//   a/b/c (string), p/ (empty), q/r (string), x/y (string), l -> /x, text/de/title (string),
//   predepost/, dede/, links l1 -> l2 -> l1, nested links n1 -> n2/q, n2 -> n1/q,
//   env: lang = de, dir = a/b, abs = /a, self = $self$, num = 10000 (int), part = $lang$
class ResolveTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    for (const char* d : {"a", "a/b", "p", "q", "x", "text", "text/de", "predepost", "dede", "env"}) Dir(d);
    Str("a/b/c", "");
    Str("q/r", "");
    Str("x/y", "");
    Str("text/de/title", "");
    Str("env/lang", "de");
    Str("env/dir", "a/b");
    Str("env/abs", "/a");
    Str("env/self", "$self$");
    Str("env/part", "$lang$");
    Make32Bit(db(), nullptr, nullptr, "env/num", 10000);
    Link("l", "/x");
    Link("l1", "l2");
    Link("l2", "l1");
    Link("n1", "n2/q");
    Link("n2", "n1/q");
  }
  void Dir(const char* s) { MakeDir(db(), nullptr, nullptr, s); }
  void Str(const char* s, const char* text) { MakeString(db(), nullptr, nullptr, s, text); }
  void Link(const char* s, const char* target) {
    MakeLink(db(), nullptr, nullptr, s, nullptr, nullptr, target, false);
  }

  // Where the walk of text ends, as the absolute path of that node, or "!n" for internal error n.
  std::string Walk(const char* text, bool parentMode = false, bool asName = false) {
    try {
      path_type p;
      if (!asName) p.AddString(text);
      iterator_holder it(Resolve(db(), nullptr, asName ? nullptr : &p, asName ? text : nullptr, parentMode));
      path_type where;
      PathOf(where, it.get(), nullptr);
      return where.ToString();
    } catch (const error_type& e) {
      return "!" + std::to_string(e.number);
    }
  }
};

TEST_F(ResolveTest, WalksElementsParentsAndLinks) {
  struct Row {
    const char* text;
    bool parent;
    const char* expected;
  };
  const Row rows[] = {
      {"a/b", false, "/a/b"},
      {"a/b/c", false, "/a/b/c"},
      {"a/b/..", false, "/a"},
      {"a/b/../..", false, "/"},
      {"/a/b", false, "/a/b"},
      {"a//b/", false, "/a/b"},
      {"a/b/c", true, "/a/b"},
      {"a", true, "/"},
      {"..", false, "!8"},
      {"missing", false, "!4"},
      {"a/missing/c", false, "!4"},
      {"a/b/c/d", false, "!5"},  // a string holds no members
      {"l/y", false, "/x/y"},
      {"l", false, "/l"},        // the last element is not followed
      {"l/nothing", false, "!4"},
      {"l1/z", false, "!4"},     // a cycle of links
      {"n1/z", false, "!4"},     // link targets nested through each other
  };
  for (const Row& row : rows) {
    EXPECT_EQ(Walk(row.text, row.parent), row.expected) << row.text << (row.parent ? " (parent mode)" : "");
  }
}

// A handle on a path of plain names is walked element by element without the resolver where every
// element but the last is a plain dir; every other address goes to the resolver. Both ways answer
// alike: the node, whether the handle stands on it or inside it (entered), or the miss.
TEST_F(ResolveTest, HandlesOnPathsOfPlainNamesStandWhereTheResolverStands) {
  struct Row {
    const char* start;  ///< the handle's start ("" for none), entered when startEnter
    bool startEnter;
    const char* path;
    const char* name;
    bool enter;
    const char* expected;  ///< path of the node, "+" behind it when entered; "!n" for a miss
  };
  const Row rows[] = {
      {"", false, "/a/b", "c", true, "/a/b/c"},
      {"", false, "/a", "b", true, "/a/b+"},
      {"", false, "/a", "b", false, "/a/b"},
      {"", false, "/a/b/c", nullptr, true, "/a/b/c"},
      {"", false, "/a/b", nullptr, false, "/a/b"},
      {"", false, "a/b", "c", true, "/a/b/c"},
      {"", false, "/", "a", true, "/a+"},
      {"a", true, "b", "c", true, "/a/b/c"},
      {"a", true, "b", nullptr, true, "/a/b+"},
      {"a", true, "/x", "y", true, "/x/y"},       // absolute from a handle: the resolver climbs
      {"a", false, "b", "c", true, "/a/b/c"},     // a handle on a member: the resolver enters it
      {"", false, "/l", "y", true, "/x/y"},       // through a link
      {"", false, "/a/missing", "c", true, "!4"},
      {"", false, "/a/b", "missing", true, "!4"},
      {"", false, "/q/r", "s", true, "!5"},       // a string holds no members
      {"", false, "/a/b/..", "b", true, "/a/b+"},
      {"", false, "/text", "$lang$", true, "/text/de+"},
      {"", false, "/l1", "z", true, "!4"},        // a cycle of links
  };
  for (const Row& row : rows) {
    const std::string trace = std::string(row.start) + " | " + row.path + " | " + (row.name ? row.name : "-") +
                              (row.enter ? " entered" : "");
    SCOPED_TRACE(trace);
    int32_t miss = 0;
    MorunaIterator* start = nullptr;
    if (*row.start != '\0') {
      start = iterator_handle::TryAlloc(db(), nullptr, nullptr, row.start, row.startEnter, &miss);
      ASSERT_NE(start, nullptr);
    }
    path_type p;
    p.AddString(row.path);
    // Where an iterator stands, as the expected texts say it.
    const auto where = [&](iterator_type* it) {
      path_type at;
      PathOf(at, it, nullptr);
      return at.ToString() + (it->IsValid() ? "" : "+");
    };
    std::string handled;
    miss = 0;
    MorunaIterator* h = iterator_handle::TryAlloc(db(), start, &p, row.name, row.enter, &miss);
    handled = h != nullptr ? where(IteratorOf(h)) : "!" + std::to_string(miss);
    iterator_handle::Free(h);
    std::string resolved;
    try {
      int32_t error = 0;
      iterator_holder it(TryResolve(db(), IteratorOf(start), &p, row.name, false, &error));
      if (error == 0 && row.enter) it.reset(EnterAll(it.release()));
      resolved = error == 0 ? where(it.get()) : "!" + std::to_string(error);
    } catch (const error_type& e) {
      resolved = "!" + std::to_string(e.number);
    }
    iterator_handle::Free(start);
    EXPECT_EQ(handled, row.expected);
    EXPECT_EQ(handled, resolved);
  }
}

// Asking whether a member is there is part of every page read: the walk's own misses come back as
// a number, never as an exception; what the plain walk answers is the same.
TEST_F(ResolveTest, TryResolveAnswersMissesWithoutThrowing) {
  const struct {
    const char* text;
    int32_t error;  // 0: found
  } rows[] = {{"a/b/c", 0}, {"a/b/none", error_type::kNoNode}, {"none/deeper", error_type::kNoNode},
              {"l/y", 0},   {"q/r/s", error_type::kNotEnterable}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    path_type p;
    p.AddString(r.text);
    int32_t error = -1;
    iterator_holder it;
    EXPECT_NO_THROW(it.reset(TryResolve(db(), nullptr, &p, nullptr, false, &error)));
    EXPECT_EQ(error, r.error);
    EXPECT_EQ(it.get() == nullptr, r.error != 0);
    EXPECT_EQ(Walk(r.text), r.error == 0 ? Walk(r.text) : "!" + std::to_string(r.error));
  }
}

TEST_F(ResolveTest, MemberNameJoinsThePath) {
  EXPECT_EQ(Walk("a/b", false, true), "/a/b");
  EXPECT_EQ(Walk("a/b/c", true, true), "/a/b");
  path_type p("a");
  iterator_holder it(Resolve(db(), nullptr, &p, "/x/y", false));
  path_type where;
  PathOf(where, it.get(), nullptr);
  EXPECT_EQ(where.ToString(), "/x/y");
  // The caller's path keeps its elements.
  EXPECT_EQ(Elements(p), (Names{"a"}));
}

TEST_F(ResolveTest, AlternativesChooseByTheRestOfThePath) {
  const std::pair<const char*, const char*> rows[] = {
      {"p|q/r", "/q/r"},  {"|q/r", "/q/r"},      {"p||q/r", "/q/r"}, {"p|a/r", "!4"},
      {"nope|a", "/a"},   {"a|q", "/a"},         {"q|", "/q"},       {"nope|", "!4"},
      {"p|${lang}|text/de", "/text/de"},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(Walk(text), expected) << text;
}

TEST_F(ResolveTest, VariablesExpandFromEnv) {
  const std::pair<const char*, const char*> rows[] = {
      {"text/$lang$/title", "/text/de/title"},
      {"text/${lang}/title", "/text/de/title"},
      {"pre$lang$post", "/predepost"},
      {"$lang$$lang$", "/dede"},
      {"$dir$/c", "/a/b/c"},        // one variable, two elements
      {"x/$abs$", "/a"},            // an absolute value restarts at the root
      {"x$nope$y", "/x"},           // the rest of the element is dropped
      {"a/$nope$/b", "/a/b"},       // an empty expansion skips the element
      {"text/$part$/title", "/text/de/title"},  // a value holding a reference: one more pass
      {"text/${$lang$}/title", "/text/de/title"},  // a name holding '$' expands in the next pass
      {"$self$", "!4"},             // expands into itself: given up after a bounded number of passes
      {"$num$", "!15"},             // an int answers size 4: five characters do not fit
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(Walk(text), expected) << text;
}

TEST_F(ResolveTest, ContainerModeStartsAtTheHoldingDir) {
  path_type target("y");
  path_type to_x("x");
  iterator_holder x(Resolve(db(), nullptr, &to_x, nullptr, false));
  iterator_holder inside(EnterMember(x->Clone()));
  ASSERT_TRUE(inside->Find(target.Element(0)));
  // From y inside x, the relative target "y" is looked up in x, the dir holding y.
  iterator_holder found(ResolveFromContainer(inside.get(), &target));
  path_type where;
  PathOf(where, found.get(), nullptr);
  EXPECT_EQ(where.ToString(), "/x/y");
}

class ResolveWithoutEnvTest : public CoreFixture {};

TEST_F(ResolveWithoutEnvTest, VariablesAreTheRootsMembers) {
  MakeString(db(), nullptr, nullptr, "v", "target");
  MakeDir(db(), nullptr, nullptr, "target");
  path_type p("$v$");
  iterator_holder it(Resolve(db(), nullptr, &p, nullptr, false));
  path_type where;
  PathOf(where, it.get(), nullptr);
  EXPECT_EQ(where.ToString(), "/target");
}

TEST_F(ResolveWithoutEnvTest, PathOfStopsAtTheStopIterator) {
  MakeDir(db(), nullptr, nullptr, "d");
  MakeDir(db(), nullptr, nullptr, "d/x");
  MakeDir(db(), nullptr, nullptr, "d/x/y");
  path_type to_y("d/x/y");
  iterator_holder y(Resolve(db(), nullptr, &to_y, nullptr, false));
  path_type to_d("d");
  iterator_holder d(Resolve(db(), nullptr, &to_d, nullptr, false));
  path_type rel;
  PathOf(rel, y.get(), d.get());
  EXPECT_EQ(Elements(rel), (Names{"x", "y"}));
  path_type abs;
  PathOf(abs, y.get(), nullptr);
  EXPECT_EQ(Elements(abs), (Names{"/", "d", "x", "y"}));
  iterator_holder root(db().root()->AllocIterator(nullptr));
  path_type top;
  PathOf(top, root.get(), nullptr);
  EXPECT_EQ(Elements(top), (Names{"/"}));
}

TEST_F(ResolveWithoutEnvTest, LookupsFollowTheirRules) {
  MakeDir(db(), nullptr, nullptr, "d");
  MakeString(db(), nullptr, nullptr, "d/s", "v");
  MakeString(db(), nullptr, nullptr, "d/t", "w");
  iterator_holder d(Lookup(db(), nullptr, nullptr, "d"));
  iterator_holder inside(EnterOrClone(d.get()));
  // A handle alone standing at the end of a dir is lent as it is.
  address_iterator lent = LookupDir(db(), inside.get(), nullptr, "");
  EXPECT_FALSE(lent.owned());
  EXPECT_EQ(lent.get(), inside.get());
  EXPECT_THROW(LookupDir(db(), nullptr, nullptr, "d/s"), error_type);
  // Positions: mode 1 from the front, -1 from the back, beyond the members nothing.
  iterator_holder first(LookupAt(db(), nullptr, nullptr, "d", 0, 1));
  EXPECT_STREQ(first->Name()->Text(), "s");
  iterator_holder last(LookupAt(db(), nullptr, nullptr, "d", 0, -1));
  EXPECT_STREQ(last->Name()->Text(), "t");
  EXPECT_EQ(TryLookupAt(db(), nullptr, nullptr, "d", 2, 1), nullptr);
  EXPECT_THROW(LookupAt(db(), nullptr, nullptr, "d", 2, 1), error_type);
  // A suppressed handle gives a suppressed iterator for writing, not for reading.
  d->Suppress(false);
  iterator_holder w(LookupForWrite(db(), d.get(), nullptr, "s"));
  EXPECT_FALSE(w->IsNotifyEnabled());
  iterator_holder r(Lookup(db(), d.get(), nullptr, "s"));
  EXPECT_TRUE(r->IsNotifyEnabled());
}

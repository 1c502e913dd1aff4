// exports_move_test.cpp — moves, repositions and copies of nodes through the C interface only.
//
// Each test builds its own top-level dir (named after the test) and removes it again, because the
// library's attach keeps the database alive across tests. Table tests give every row a fresh
// sub-dir with the same members, so the rows do not see each other's changes. What an operation
// left behind is read back as a rendering of a whole subtree: member names in order, values, and
// sub-dirs in braces, so a member lost, added, misplaced or changed shows up in one comparison.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "moruna.h"

namespace {

// A subtree rendered as text: "name=value" per member, sub-dirs as "name{...}", links as
// "name->target", separated by ','.
std::string Render(MorunaIterator* dir) {
  std::string out;
  for (int32_t more = Moruna_Begin_t(dir); more; more = Moruna_Next_t(dir)) {
    char name[128];
    EXPECT_EQ(Moruna_ReadName_tpssi(dir, nullptr, nullptr, name, sizeof name), 1);
    if (!out.empty()) out += ',';
    out += name;
    char text[256];
    if (Moruna_IsLink_tps(dir, nullptr, nullptr)) {
      EXPECT_EQ(Moruna_ReadLink_tpssi(dir, nullptr, nullptr, text, sizeof text), 1);
      out += std::string("->") + text;
    } else if (Moruna_IsDir_tps(dir, nullptr, nullptr)) {
      MorunaIterator* inner = Moruna_AllocEnter_t(dir);
      EXPECT_NE(inner, nullptr) << name;
      if (inner == nullptr) continue;
      out += "{" + Render(inner) + "}";
      Moruna_Free_t(inner);
    } else if (Moruna_ReadString_tpssi(dir, nullptr, nullptr, text, sizeof text)) {
      out += std::string("=") + text;
    } else {
      int32_t size = -1;
      EXPECT_EQ(Moruna_ReadSize_tpsi(dir, nullptr, nullptr, &size), 1) << name;
      out += "#" + std::to_string(size);
      unsigned char bytes[64];
      if (size > 0 && size <= 64 && Moruna_ReadBin_tpssi(dir, nullptr, nullptr, bytes, size)) {
        for (int32_t i = 0; i < size; ++i) out += ":" + std::to_string(bytes[i]);
      }
    }
  }
  return out;
}

class ExportsMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    top_ = std::string("move_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, top_.c_str()), 1);
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, top_.c_str(), 1);
    Moruna_Cleanup();
  }

  std::string At(const std::string& rest) const { return rest.empty() ? top_ : top_ + "/" + rest; }
  std::string Abs(const std::string& rest) const { return "/" + At(rest); }

  // The rendering of the dir at top/rest, or "<missing>".
  std::string Tree(const std::string& rest) {
    MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, At(rest).c_str(), 1);
    if (t == nullptr) return "<missing>";
    std::string out = Render(t);
    Moruna_Free_t(t);
    return out;
  }

  void Dir(const std::string& rest) { ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, At(rest).c_str()), 1) << rest; }
  void Str(const std::string& rest, const char* value) {
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(rest).c_str(), value), 1) << rest;
  }
  // A dir holding string members whose values are their names in upper case.
  void DirOf(const std::string& rest, const std::vector<std::string>& names) {
    Dir(rest);
    for (const std::string& n : names) {
      std::string v = n;
      for (char& c : v) c = static_cast<char>(c - 'a' + 'A');
      Str(rest + "/" + n, v.c_str());
    }
  }

  std::string top_;
};

// ---------------------------------------------------------------------------------------------
// Moves of one node

TEST_F(ExportsMoveTest, MoveOneNodeTable) {
  struct Row {
    const char* source;  ///< below the row's dir
    const char* target;
    int32_t replace;
    int32_t result, error;
    const char* after;  ///< the row's dir rendered afterwards
  } rows[] = {
      // A new name in another dir: the node goes last there, the source dir loses it.
      {"src/a", "dst/new", 0, 1, 0,
       "src{b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M},new=A}"},
      // The node's own address: nothing changes.
      {"src/a", "src/a", 0, 1, 0, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"src/a", "src/a", 1, 1, 0, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"dst/an/0", "dst/an/0", 0, 1, 0, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"dst/mn/a", "dst/mn/a", 0, 1, 0, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      // A rename inside the same dir.
      {"src/a", "src/z", 0, 1, 0, "src{b=B,sub{x=X},z=A},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      // An existing value member: refused without replace, taken over with it.
      {"src/a", "dst/s", 0, 0, 7, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"src/a", "dst/s", 1, 1, 0, "src{b=B,sub{x=X}},dst{s=A,d{y=Y},an{0=Z},mn{a=M}}"},
      // An existing plain dir: the node goes into it under its own name.
      {"src/a", "dst/d", 0, 1, 0, "src{b=B,sub{x=X}},dst{s=S,d{y=Y,a=A},an{0=Z},mn{a=M}}"},
      // An existing anonymous dir numbers the node; a multiname dir takes it under the target
      // name.
      {"src/a", "dst/an", 0, 1, 0, "src{b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z,1=A},mn{a=M}}"},
      {"src/a", "dst/mn", 0, 1, 0, "src{b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M,mn=A}}"},
      // A new name inside an anonymous dir: appended without a name.
      {"src/b", "dst/an/whatever", 0, 1, 0, "src{a=A,sub{x=X}},dst{s=S,d{y=Y},an{0=Z,1=B},mn{a=M}}"},
      // A dir moves with its subtree.
      {"src/sub", "dst/d/moved", 0, 1, 0, "src{a=A,b=B},dst{s=S,d{y=Y,moved{x=X}},an{0=Z},mn{a=M}}"},
      // Missing source, missing target dir, a target dir that is a plain value.
      {"src/nope", "dst/new", 0, 0, 3, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"src/a", "nodir/new", 0, 0, 3, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"src/a", "dst/s/new", 0, 0, 4, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      // A target inside the source's own subtree is refused before anything changes.
      {"src/sub", "src/sub/in", 0, 0, 4, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"src", "src/sub/deeper", 0, 0, 4, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      {"src", "src/sub", 1, 0, 4, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
      // Replacing a member whose subtree holds the source would destroy the source: refused.
      {"dst/d/y", "dst", 1, 0, 4, "src{a=A,b=B,sub{x=X}},dst{s=S,d{y=Y},an{0=Z},mn{a=M}}"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + " -> " + r.target + " replace " + std::to_string(r.replace));
    const std::string row = "r" + std::to_string(n++);
    Dir(row);
    DirOf(row + "/src", {"a", "b"});
    DirOf(row + "/src/sub", {"x"});
    Dir(row + "/dst");
    Str(row + "/dst/s", "S");
    DirOf(row + "/dst/d", {"y"});
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At(row + "/dst/an").c_str()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, At(row + "/dst/an/x").c_str(), "Z"), 1);
    ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At(row + "/dst/mn").c_str()), 1);
    Str(row + "/dst/mn/a", "M");
    MorunaIterator* base = Moruna_AllocIterator_tpsi(nullptr, nullptr, At(row).c_str(), 1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Moruna_Move_tpstpsi(base, nullptr, r.source, base, nullptr, r.target, r.replace), r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    Moruna_Free_t(base);
    EXPECT_EQ(Tree(row), r.after);
  }
}

TEST_F(ExportsMoveTest, MoveTargetsFromPathAndHandles) {
  DirOf("src", {"a", "b"});
  Dir("dst");
  // The target's path and name join: the last element of both together is the new name.
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, At("dst").c_str());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Moruna_Move_tpstpsi(nullptr, nullptr, At("src/a").c_str(), nullptr, p, "renamed", 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  // A handle alone on a member moves that member; the handle's own iterator is not the one moved.
  MorunaIterator* onB = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("src/b").c_str(), 0);
  ASSERT_NE(onB, nullptr);
  EXPECT_EQ(Moruna_Move_tpstpsi(onB, nullptr, nullptr, nullptr, nullptr, At("dst/bee").c_str(), 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Tree("dst"), "renamed=A,bee=B");
  EXPECT_EQ(Tree("src"), "");
  // An address without a target name, or with the root alone, names nowhere to move to.
  Str("src/c", "C");
  MorunaIterator* dst = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("dst").c_str(), 1);
  ASSERT_NE(dst, nullptr);
  EXPECT_EQ(Moruna_Move_tpstpsi(nullptr, nullptr, At("src/c").c_str(), dst, nullptr, nullptr, 0), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  EXPECT_EQ(Moruna_Move_tpstpsi(nullptr, nullptr, At("src/c").c_str(), nullptr, nullptr, "/", 0), 0);
  EXPECT_EQ(Moruna_LastError(), 3);
  // A dir addressed as itself (a handle at its end) is no member that could move.
  EXPECT_EQ(Moruna_Move_tpstpsi(dst, nullptr, nullptr, nullptr, nullptr, At("src/x").c_str(), 0), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  Moruna_Free_t(dst);
  Moruna_Free_t(onB);
  Moruna_Free_p(p);
  EXPECT_EQ(Tree("src"), "c=C");
}

// ---------------------------------------------------------------------------------------------
// Moves of runs and placing

TEST_F(ExportsMoveTest, MoveRunTable) {
  struct Row {
    const char* source;  ///< a dir below the row's dir: the run starts at member offset (mode 1)
    int32_t offset;
    const char* target;
    int32_t index, indexMode, count, replace;
    int32_t result, error;
    const char* after;
  } rows[] = {
      // Three into an anonymous dir without placing: numbered in source order.
      {"src", 0, "an/x", 0, 0, 3, 0, 1, 0, "src{d=D,e=E,f=F},an{0=A,1=B,2=C},dst{}"},
      // Two into a plain dir: the first moves, the second name is taken.
      {"src", 0, "dst/n", 0, 0, 2, 0, 0, 7, "src{b=B,c=C,d=D,e=E,f=F},an{},dst{n=A}"},
      // A run that reaches the end of its dir: what moved stays moved.
      {"src", 4, "an/x", 0, 0, 3, 0, 0, 14, "src{a=A,b=B,c=C,d=D},an{0=E,1=F},dst{}"},
      // Count 0 looks at nothing, not even missing addresses.
      {"nope", 0, "nope/x", 0, 0, 0, 0, 1, 0, "src{a=A,b=B,c=C,d=D,e=E,f=F},an{},dst{}"},
      // Reordering inside the dir: b,c towards the end, d,e towards the front; the runs stay
      // together and in order.
      {"src", 1, "src/b", 4, 1, 2, 0, 1, 0, "src{a=A,d=D,e=E,b=B,c=C,f=F},an{},dst{}"},
      {"src", 3, "src/d", 1, 1, 2, 0, 1, 0, "src{a=A,d=D,e=E,b=B,c=C,f=F},an{},dst{}"},
      // indexMode -1 counts from the end (0: before the last member, counted after the move).
      {"src", 0, "src/a", 0, -1, 1, 0, 1, 0, "src{b=B,c=C,d=D,e=E,a=A,f=F},an{},dst{}"},
      // Placing in another dir: the run goes to the front there, in order.
      {"src", 0, "an/x", 0, 1, 2, 0, 1, 0, "src{c=C,d=D,e=E,f=F},an{0=A,1=B},dst{}"},
      // A place outside the dir.
      {"src", 0, "src/a", 9, 1, 1, 0, 0, 14, "src{a=A,b=B,c=C,d=D,e=E,f=F},an{},dst{}"},
      // A dir among a run's later members must not receive the run: refused before any change.
      {"src", 0, "src/f/in", 0, 0, 6, 0, 0, 4, "src{a=A,b=B,c=C,d=D,e=E,f=F},an{},dst{}"},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + "@" + std::to_string(r.offset) + " -> " + r.target + " index " +
                 std::to_string(r.index) + "/" + std::to_string(r.indexMode) + " count " +
                 std::to_string(r.count));
    const std::string row = "r" + std::to_string(n++);
    Dir(row);
    DirOf(row + "/src", {"a", "b", "c", "d", "e"});
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At(row + "/an").c_str()), 1);
    Dir(row + "/dst");
    MorunaIterator* base = Moruna_AllocIterator_tpsi(nullptr, nullptr, At(row).c_str(), 1);
    ASSERT_NE(base, nullptr);
    // The last member of src is a value for most rows, a dir where a run is to move into it.
    if (std::string(r.target).find("src/f/") == 0) {
      ASSERT_EQ(Moruna_MakeDir_tps(base, nullptr, "src/f"), 1);
    } else {
      ASSERT_EQ(Moruna_MakeString_tpss(base, nullptr, "src/f", "F"), 1);
    }
    EXPECT_EQ(Moruna_Move_tpsiitpsiiii(base, nullptr, r.source, r.offset, 1, base, nullptr, r.target, r.index,
                                       r.indexMode, r.count, r.replace),
              r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    Moruna_Free_t(base);
    std::string after = r.after;
    if (std::string(r.target).find("src/f/") == 0) after.replace(after.find("f=F"), 3, "f{}");
    EXPECT_EQ(Tree(row), after);
  }
}

// ---------------------------------------------------------------------------------------------
// Repositions

TEST_F(ExportsMoveTest, MovePositionTable) {
  struct Row {
    const char* member;
    int32_t pos, mode;
    int32_t result, error;
    const char* after;
  } rows[] = {
      {"a", 2, 1, 1, 0, "b=B,a=A,c=C"},  // gap 2 lies in front of c
      {"a", 3, 1, 1, 0, "b=B,c=C,a=A"},
      {"c", 0, 1, 1, 0, "c=C,a=A,b=B"},
      {"a", 1, 0, 1, 0, "a=A,b=B,c=C"},
      {"a", 2, 0, 1, 0, "b=B,a=A,c=C"},
      {"a", 0, -1, 1, 0, "b=B,c=C,a=A"},
      {"c", 3, -1, 1, 0, "c=C,a=A,b=B"},
      {"c", -2, 0, 1, 0, "c=C,a=A,b=B"},
      {"b", 0, 0, 1, 0, "a=A,b=B,c=C"},
      {"a", 4, 1, 0, 14, "a=A,b=B,c=C"},
      {"a", -1, 1, 0, 14, "a=A,b=B,c=C"},
      {"c", 1, 0, 1, 0, "a=A,b=B,c=C"},  // gap 3 behind the last: it stays last
      {"c", 2, 0, 0, 14, "a=A,b=B,c=C"},
      {"a", 4, -1, 0, 14, "a=A,b=B,c=C"},
      {"a", 2, 7, 1, 0, "a=A,b=B,c=C"},
      {"nope", 0, 1, 0, 3, "a=A,b=B,c=C"},
      {"", 0, 1, 0, 4, "a=A,b=B,c=C"},  // the dir itself is no member
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.member) + " pos " + std::to_string(r.pos) + " mode " + std::to_string(r.mode));
    const std::string dir = "r" + std::to_string(n++);
    DirOf(dir, {"a", "b", "c"});
    // An empty member stands for the dir itself, addressed by a handle at its end.
    MorunaIterator* inDir = *r.member ? nullptr : Moruna_AllocIterator_tpsi(nullptr, nullptr, At(dir).c_str(), 1);
    const std::string addr = At(dir + "/" + r.member);
    EXPECT_EQ(Moruna_MovePosition_tpsii(inDir, nullptr, inDir ? nullptr : addr.c_str(), r.pos, r.mode), r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    Moruna_Free_t(inDir);
    EXPECT_EQ(Tree(dir), r.after);
  }
}

TEST_F(ExportsMoveTest, MovePositionKeepsHandleOnTheMovedMember) {
  DirOf("d", {"a", "b", "c", "e"});
  MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("d/a").c_str(), 0);
  ASSERT_NE(t, nullptr);
  // Member 0 of four with mode 1 and gap 4 becomes the last.
  EXPECT_EQ(Moruna_MovePosition_tpsii(t, nullptr, nullptr, 4, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Tree("d"), "b=B,c=C,e=E,a=A");
  char name[16];
  EXPECT_EQ(Moruna_ReadName_tpssi(t, nullptr, nullptr, name, sizeof name), 1);
  EXPECT_STREQ(name, "a");
  EXPECT_EQ(Moruna_Position_tpsi(t, nullptr, nullptr, 1), 3);
  // Gap 5 lies outside a dir of four; the handle stays where it was.
  EXPECT_EQ(Moruna_MovePosition_tpsii(t, nullptr, nullptr, 5, 1), 0);
  EXPECT_EQ(Moruna_LastError(), 14);
  // Relative -3 from index 3: the first place.
  EXPECT_EQ(Moruna_MovePosition_tpsii(t, nullptr, nullptr, -3, 0), 1);
  EXPECT_EQ(Tree("d"), "a=A,b=B,c=C,e=E");
  EXPECT_EQ(Moruna_Position_tpsi(t, nullptr, nullptr, 1), 0);
  Moruna_Free_t(t);
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST_F(ExportsMoveTest, CopyTable) {
  struct Row {
    const char* source;
    const char* target;
    int32_t overwrite, recursive;
    int32_t result, error;
    const char* dst;  ///< the target dir rendered afterwards (the source must stay unchanged)
  } rows[] = {
      // A value to a new name, with options 0, 0, 0.
      {"src/s", "dst/new", 0, 0, 1, 0, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}},new=S"},
      // A dir with its sub-dirs (recursive), or with its values only.
      {"src/sub", "dst/c", 0, 1, 1, 0, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}},c{x=X,deep{z=Z}}"},
      {"src/sub", "dst/c", 0, 0, 1, 0, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}},c{x=X}"},
      // An existing value: refused without overwrite, replaced with it.
      {"src/s", "dst/e", 0, 1, 0, 7, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      {"src/s", "dst/e", 1, 1, 1, 0, "e=S,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      {"src/sub", "dst/e", 1, 1, 1, 0, "e{x=X,deep{z=Z}},d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      // An existing plain dir: a value goes into it, a dir is merged into it.
      {"src/s", "dst/d", 0, 1, 1, 0, "e=E,d{y=Y,s=S},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      {"src/sub", "dst/d", 0, 1, 1, 0, "e=E,d{y=Y,x=X,deep{z=Z}},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      // Merging: a value of a name present in both (7), a dir against a value (4), a dir
      // against a dir of the same type (merged; the value taken over with overwrite).
      {"src/sub", "dst/m", 0, 1, 0, 7, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      {"src/sub", "dst/m", 1, 1, 1, 0, "e=E,d{y=Y},m{x=X,deep{z=Z}},m2{deep=W},m3{deep{w=W}}"},
      {"src/sub", "dst/m2", 0, 1, 0, 4, "e=E,d{y=Y},m{x=M},m2{deep=W,x=X},m3{deep{w=W}}"},
      {"src/sub", "dst/m3", 0, 1, 1, 0, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W,z=Z},x=X}"},
      // Missing source or target dir.
      {"src/nope", "dst/q", 0, 1, 0, 3, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}}"},
      {"src/s", "dst/none/q", 0, 1, 0, 3, "e=E,d{y=Y},m{x=M},m2{deep=W},m3{deep{w=W}}"},
  };
  const char* kSource = "s=S,sub{x=X,deep{z=Z}}";
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + " -> " + r.target + " overwrite " + std::to_string(r.overwrite) +
                 " recursive " + std::to_string(r.recursive));
    const std::string row = "r" + std::to_string(n++);
    Dir(row);
    Dir(row + "/src");
    Str(row + "/src/s", "S");
    DirOf(row + "/src/sub", {"x"});
    Dir(row + "/src/sub/deep");
    Str(row + "/src/sub/deep/z", "Z");
    Dir(row + "/dst");
    Str(row + "/dst/e", "E");
    DirOf(row + "/dst/d", {"y"});
    Dir(row + "/dst/m");
    Str(row + "/dst/m/x", "M");
    Dir(row + "/dst/m2");
    Str(row + "/dst/m2/deep", "W");
    Dir(row + "/dst/m3");
    Dir(row + "/dst/m3/deep");
    Str(row + "/dst/m3/deep/w", "W");
    MorunaIterator* base = Moruna_AllocIterator_tpsi(nullptr, nullptr, At(row).c_str(), 1);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Moruna_Copy_tpstpsiii(base, nullptr, r.source, base, nullptr, r.target, 0, r.overwrite, r.recursive),
              r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    Moruna_Free_t(base);
    EXPECT_EQ(Tree(row + "/src"), kSource);
    EXPECT_EQ(Tree(row + "/dst"), r.dst);
  }
}

TEST_F(ExportsMoveTest, CopyIntoOwnSubtreeIsRefusedUnchanged) {
  DirOf("src", {"a"});
  DirOf("src/sub", {"x"});
  const std::string before = Tree("");
  struct Row {
    const char* source;
    const char* target;
    int32_t result, error;
  } rows[] = {
      {"src/sub", "src/sub/in", 0, 4},
      {"src", "src/sub/deeper", 0, 4},
      {"src", "src/sub", 0, 4},   // merging into a dir of its own subtree
      {"src", "src", 1, 0},       // onto its own address: nothing happens
      {"src/sub", "src/sub", 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.source) + " -> " + r.target);
    EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At(r.source).c_str(), nullptr, nullptr, At(r.target).c_str(), 0,
                                    0, 1),
              r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    EXPECT_EQ(Tree(""), before);
  }
  // The same through the long form with a run, and a target reached through a link.
  ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("lnk").c_str(), nullptr, Abs("src/sub").c_str()), 1);
  const std::string withLink = Tree("");
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("src").c_str(), nullptr, nullptr, At("lnk/q").c_str(), 0, 0,
                                  1),
            0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Moruna_Move_tpstpsi(nullptr, nullptr, At("src").c_str(), nullptr, nullptr, At("lnk/q").c_str(), 0), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  EXPECT_EQ(Tree(""), withLink);
}

TEST_F(ExportsMoveTest, CopySubtreeOfEveryKind) {
  Dir("src");
  Str("src/str", "text");
  ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, At("src/int").c_str(), -7), 1);
  ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, At("src/flt").c_str(), 2.5), 1);
  const unsigned char bytes[3] = {1, 200, 3};
  ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, At("src/bin").c_str(), bytes, 3), 1);
  const int32_t ints[4] = {9, 8, 7, 6};
  ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, At("src/vec").c_str(), ints, 4), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, At("src/typ").c_str(), nullptr, "object.kind"), 1);
  ASSERT_EQ(Moruna_MakeLink_tpsps(nullptr, nullptr, At("src/lnk").c_str(), nullptr, Abs("src/str").c_str()), 1);
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("src/anon").c_str()), 1);
  Str("src/anon/n", "first");
  Str("src/anon/n", "second");
  ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, At("src/multi").c_str()), 1);
  Str("src/multi/k", "one");
  Str("src/multi/k", "two");
  Dir("src/sub");
  Dir("src/sub/deeper");
  Str("src/sub/deeper/leaf", "L");
  const std::string source = Tree("src");
  // The rendering must actually hold every kind's value, or comparing two of them proves nothing.
  EXPECT_EQ(source.find("str=text,int=-7,"), 0u) << source;
  EXPECT_NE(source.find("bin#3:1:200:3,vec#4,"), std::string::npos) << source;
  EXPECT_NE(source.find("typ=object.kind"), std::string::npos) << source;
  EXPECT_NE(source.find("anon{0=first,1=second}"), std::string::npos) << source;
  EXPECT_NE(source.find("multi{k=one,k=two}"), std::string::npos) << source;
  EXPECT_NE(source.find("sub{deeper{leaf=L}}"), std::string::npos) << source;

  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("src").c_str(), nullptr, nullptr, At("copy").c_str(), 0, 0, 1),
            1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Tree("copy"), source);
  // A multiname dir copied by itself keeps both members of one name.
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("src/multi").c_str(), nullptr, nullptr, At("multi2").c_str(), 0,
                                  0, 1),
            1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Tree("multi2"), "k=one,k=two");
  EXPECT_EQ(Tree("src"), source);
  // The copy is a copy: changing it leaves the source alone; the link still names its target.
  EXPECT_EQ(Moruna_Write32Bit_tpsi(nullptr, nullptr, At("copy/int").c_str(), 1), 1);
  int32_t value = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, At("src/int").c_str(), &value), 1);
  EXPECT_EQ(value, -7);
  char text[64];
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, At("copy/lnk").c_str(), text, sizeof text), 1);
  EXPECT_STREQ(text, "text");
}

TEST_F(ExportsMoveTest, CopyRunsAndPlaces) {
  DirOf("src", {"a", "b", "c", "d"});
  Dir("src/e");
  Str("src/e/in", "I");
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, At("an").c_str()), 1);
  Dir("plain");
  struct Row {
    int32_t offset;
    const char* target;
    int32_t index, indexMode, count;
    int32_t result, error;
    const char* an;
    const char* plain;
  } rows[] = {
      // Three into an anonymous dir: three numbered copies in source order.
      {0, "an/x", 0, 0, 3, 1, 0, "0=A,1=B,2=C", ""},
      // Into a plain dir only the first node is copied.
      {0, "plain/p", 0, 0, 3, 1, 0, "0=A,1=B,2=C", "p=A"},
      // A run reaching a dir copies it with its members; past the end of the source: 14.
      {3, "an/x", 0, 0, 2, 1, 0, "0=A,1=B,2=C,3=D,4{in=I}", "p=A"},
      {4, "an/x", 0, 0, 2, 0, 14, "0=A,1=B,2=C,3=D,4{in=I},5{in=I}", "p=A"},
      // Placed at the front, the run keeps its order there.
      {1, "an/x", 0, 1, 2, 1, 0, "0=B,1=C,2=A,3=B,4=C,5=D,6{in=I},7{in=I}", "p=A"},
      // Placed by indexMode -1 in a plain dir, counted with the copy: 1 is in front of the last
      // but one member.
      {2, "plain/q", 1, -1, 1, 1, 0, "0=B,1=C,2=A,3=B,4=C,5=D,6{in=I},7{in=I}", "q=C,p=A"},
      // Count 0 copies nothing and looks at nothing.
      {0, "nope/x", 0, 0, 0, 1, 0, "0=B,1=C,2=A,3=B,4=C,5=D,6{in=I},7{in=I}", "q=C,p=A"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.offset) + " -> " + r.target + " count " + std::to_string(r.count));
    const std::string src = r.count == 0 ? At("nope") : At("src");
    EXPECT_EQ(Moruna_Copy_tpsiitpsiiiiii(nullptr, nullptr, src.c_str(), r.offset, 1, nullptr, nullptr,
                                         At(r.target).c_str(), r.index, r.indexMode, r.count, 0, 0, 1),
              r.result);
    EXPECT_EQ(Moruna_LastError(), r.error);
    EXPECT_EQ(Tree("an"), r.an);
    EXPECT_EQ(Tree("plain"), r.plain);
  }
  EXPECT_EQ(Tree("src"), "a=A,b=B,c=C,d=D,e{in=I}");
}

TEST_F(ExportsMoveTest, CopyToATargetWithoutName) {
  Str("s", "S");
  DirOf("sub", {"x"});
  Dir("sub/deep");
  Dir("dst");
  MorunaIterator* dst = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("dst").c_str(), 1);
  ASSERT_NE(dst, nullptr);
  // Recursive: a dir's members land directly in the target dir, a value under its own name.
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("sub").c_str(), dst, nullptr, nullptr, 0, 0, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("s").c_str(), dst, nullptr, nullptr, 0, 0, 1), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Tree("dst"), "x=X,deep{},s=S");
  // With overwrite the target dir itself would be replaced: refused.
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("s").c_str(), dst, nullptr, nullptr, 0, 1, 1), 0);
  EXPECT_EQ(Moruna_LastError(), 4);
  // Not recursive: the source keeps its own name, a dir addressed as itself included.
  Dir("dst2");
  MorunaIterator* dst2 = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("dst2").c_str(), 1);
  ASSERT_NE(dst2, nullptr);
  MorunaIterator* inSub = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("sub").c_str(), 1);
  ASSERT_NE(inSub, nullptr);
  EXPECT_EQ(Moruna_Copy_tpstpsiii(inSub, nullptr, nullptr, dst2, nullptr, nullptr, 0, 0, 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(Tree("dst2"), "sub{x=X}");
  // Not recursive, the same name again: taken.
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("sub/x").c_str(), dst, nullptr, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(Moruna_LastError(), 7);
  Moruna_Free_t(inSub);
  Moruna_Free_t(dst2);
  Moruna_Free_t(dst);
  EXPECT_EQ(Tree("sub"), "x=X,deep{}");
}

// ---------------------------------------------------------------------------------------------
// Copies of dir-driver objects

struct DriverLog {
  int creates = 0;
  int createsWithSource = 0;
  int destroys = 0;
  int64_t lastSourceValue = 0;
};
DriverLog g_log;

int32_t CreateObject(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  ++g_log.creates;
  auto* payload = static_cast<int64_t*>(Moruna_GetObject_h(h));
  if (source == nullptr) {
    *payload = 100;
  } else {
    ++g_log.createsWithSource;
    g_log.lastSourceValue = *static_cast<int64_t*>(Moruna_GetObject_h(source));
    *payload = g_log.lastSourceValue + 1;
  }
  return 1;
}

int32_t DestroyObject(MorunaHandlerContext*) {
  ++g_log.destroys;
  return 1;
}

TEST_F(ExportsMoveTest, CopyOfDirDriverObjectCallsCreateWithSource) {
  g_log = DriverLog{};
  MorunaDriver* driver = Moruna_AllocDirDriver_ysi6(nullptr, "object.move.dir", 8, CreateObject, DestroyObject,
                                                    nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(driver, nullptr);
  MorunaType* y = Moruna_AllocType_si("object.move.dir");
  ASSERT_NE(y, nullptr);
  Dir("src");
  ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, At("src/obj").c_str(), y), 1);
  Str("src/obj/member", "M");
  ASSERT_EQ(g_log.creates, 1);
  ASSERT_EQ(g_log.createsWithSource, 0);

  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("src").c_str(), nullptr, nullptr, At("copy").c_str(), 0, 0, 1),
            1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(g_log.creates, 2);
  EXPECT_EQ(g_log.createsWithSource, 1);
  EXPECT_EQ(g_log.lastSourceValue, 100);
  EXPECT_EQ(Moruna_IsType_tpsy(nullptr, nullptr, At("copy/obj").c_str(), y), 1);
  EXPECT_EQ(Tree("copy/obj"), "member=M");

  // Copying onto an existing object of the type with overwrite destroys the old node.
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("src/obj").c_str(), nullptr, nullptr, At("copy/obj").c_str(), 0,
                                  1, 1),
            1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(g_log.createsWithSource, 2);
  EXPECT_EQ(g_log.destroys, 1);
  EXPECT_EQ(Tree("copy/obj"), "member=M");

  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("src").c_str(), 1), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, At("copy").c_str(), 1), 1);
  EXPECT_EQ(g_log.destroys, 3);
  Moruna_Free_y(y);
  Moruna_Free_d(driver);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Notifications raised by moves

namespace {

struct SeenRecords {
  int set = 0;
  int added = 0;
  int removed = 0;
};

int32_t Count(MorunaNotify* n) {
  auto* seen = static_cast<SeenRecords*>(Moruna_NotifyArg(n));
  if (Moruna_IsSetNotify(n)) ++seen->set;
  if (Moruna_IsNewNotify(n)) ++seen->added;
  if (Moruna_IsRemNotify(n)) ++seen->removed;
  return 1;
}

}  // namespace

TEST_F(ExportsMoveTest, MoveTellsTheSourceDirOfTheRemoval) {
  DirOf("src", {"a", "b"});
  Dir("dst");
  SeenRecords source;
  MorunaNotify* n = Moruna_AllocDirNotify_tps(nullptr, nullptr, At("src").c_str(), Count, &source);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(Moruna_Move_tpstpsi(nullptr, nullptr, At("src/a").c_str(), nullptr, nullptr, At("dst/a").c_str(), 0), 1);
  EXPECT_EQ(Moruna_LastError(), 0);
  EXPECT_EQ(source.removed, 1);
  // Copies read the source only: its watchers hear nothing.
  SeenRecords before = source;
  EXPECT_EQ(Moruna_Copy_tpstpsiii(nullptr, nullptr, At("src/b").c_str(), nullptr, nullptr, At("dst/b").c_str(), 0, 0,
                                  1),
            1);
  EXPECT_EQ(source.removed, before.removed);
  EXPECT_EQ(source.set + source.added, before.set + before.added);
  Moruna_Free_n(n);
}

TEST_F(ExportsMoveTest, MovePositionTellsTheMemberUnlessSuppressed) {
  DirOf("d", {"a", "b", "c"});
  SeenRecords member;
  MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, At("d/a").c_str(), Count, &member);
  ASSERT_NE(n, nullptr);
  // Gap 0 is the member's own place: nothing moves and nothing is told.
  EXPECT_EQ(Moruna_MovePosition_tpsii(nullptr, nullptr, At("d/a").c_str(), 0, 1), 1);
  EXPECT_EQ(member.added, 0);
  EXPECT_EQ(Moruna_MovePosition_tpsii(nullptr, nullptr, At("d/a").c_str(), 2, 1), 1);
  EXPECT_EQ(member.added, 1);
  // Gap index + 1 keeps the order but still tells.
  EXPECT_EQ(Moruna_MovePosition_tpsii(nullptr, nullptr, At("d/a").c_str(), 1, 0), 1);
  EXPECT_EQ(member.added, 2);
  EXPECT_EQ(Tree("d"), "b=B,a=A,c=C");
  // Through a handle whose notifications are suppressed the move is silent.
  MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, At("d/a").c_str(), 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(Moruna_DisableNotify_t(t), 1);
  EXPECT_EQ(Moruna_MovePosition_tpsii(t, nullptr, nullptr, 0, 1), 1);
  EXPECT_EQ(member.added, 2);
  EXPECT_EQ(Tree("d"), "a=A,b=B,c=C");
  Moruna_Free_t(t);
  Moruna_Free_n(n);
}

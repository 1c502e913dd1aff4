// compact_test.cpp — packed dirs: exact rebuilding, every way to the members, refusals, the queue.
//
// A page-like subtree (the kinds and shapes a stored page holds: dirs, anonymous rows, ints,
// floats, strings, types, bins, int vectors of every width, one vector a copy of another) is built
// twice; one twin is packed, then both go through the same operation and must answer the same and
// save to the same bytes. The saved tree file is the check of exactness (it holds every name, kind
// and value in order); a description of the subtree adds what a file does not show (element widths,
// interned names).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/pool.h"
#include "compact.h"
#include "database.h"
#include "dir.h"
#include "kind_anonymous.h"
#include "kind_int.h"
#include "kind_string.h"
#include "kind_type.h"
#include "kind_vector.h"
#include "lookup.h"
#include "moruna.h"
#include "support/core_fixture.h"
#include "testsupport/file_bytes.h"
#include "testsupport/scratch_folder.h"

using namespace database;

namespace {

using Bytes = std::vector<uint8_t>;

// The driver of the dir objects a plug-in keeps pages in: nothing of its own to do.
int32_t Accept(MorunaHandlerContext*) { return 1; }
int32_t AcceptCopy(MorunaHandlerContext*, MorunaHandlerContext*) { return 1; }
int32_t NoValue(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 0; }

int32_t Ignore(MorunaNotify*) { return 0; }

// The kind of the node whose members are packed.
enum class Holder { kDir, kAnonymous, kDriverDir };

}  // namespace

class CompactTest : public CoreFixture {
 public:
  void SetUp() override {
    CoreFixture::SetUp();
    scratch_.emplace("compact");
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "t"), 1);
  }
  void TearDown() override {
    if (driver_ != nullptr) {
      Moruna_Remove_tpsi(nullptr, nullptr, "t", 1);
      Moruna_Free_d(driver_);
      Moruna_Free_y(type_);
    }
    Heap_SetFailCountdown(0);
    CoreFixture::TearDown();
    scratch_.reset();
  }

  std::string File(const std::string& name) const { return scratch_->HostString(name); }

  // The node at a path from the root (the test fails when there is none).
  node_kind* NodeAt(const std::string& path) {
    iterator_holder it(Lookup(db(), nullptr, nullptr, path.c_str()));
    auto* tree = dynamic_cast<tree_itr*>(it.get());
    return tree != nullptr ? tree->Designated() : nullptr;
  }
  dir_type* DirAt(const std::string& path) { return static_cast<dir_type*>(NodeAt(path)); }

  // Inserts node as member name of the dir at path, through the dir's own iterator.
  void Insert(const std::string& path, const char* name, node_kind* node) {
    iterator_holder it(DirAt(path)->AllocIterator(nullptr));
    counted_name n(name_type::FromString(name));
    it->Insert(n.get(), node, false);
  }

  void MakeHolder(const std::string& at, Holder holder) {
    switch (holder) {
      case Holder::kDir:
        ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at.c_str()), 1);
        return;
      case Holder::kAnonymous:
        ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, at.c_str()), 1);
        return;
      case Holder::kDriverDir:
        if (driver_ == nullptr) {
          type_ = Moruna_AllocType_si("object.test.page");
          driver_ = Moruna_AllocDirDriver_ysi6(type_, nullptr, 16, AcceptCopy, Accept, NoValue, NoValue, Accept,
                                               Accept);
          ASSERT_NE(driver_, nullptr);
        }
        ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, at.c_str(), type_), 1);
        return;
    }
  }

  // A page-like subtree at `at`: what a stored page holds, and the odd corners of each kind.
  void BuildPage(const std::string& at, Holder holder = Holder::kDir) {
    MakeHolder(at, holder);
    if (holder == Holder::kAnonymous) {
      // Anonymous members are addressed by position; a few of each kind.
      Insert(at, "", int_kind::Make(7));
      Insert(at, "", string_kind::Make("row"));
      Insert(at, "", NewNode<dir_type>());
      Insert(at, "", intvec_kind::Make(std::vector<int32_t>{1, 2, 3}.data(), 3));
      ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, (at + "/2/database").c_str()), 1);
      BuildDatabase(at + "/2/database");
      return;
    }
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, (at + "/version").c_str(), 1), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, (at + "/database").c_str()), 1);
    BuildDatabase(at + "/database");
  }

  void BuildDatabase(const std::string& d) {
    auto at = [&](const char* name) { return d + "/" + name; };
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, at("type").c_str(), -5), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, at("min").c_str(), std::numeric_limits<int32_t>::min()), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, at("max").c_str(), std::numeric_limits<int32_t>::max()), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, at("encoding").c_str(), "utf-8"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, at("blank").c_str(), ""), 1);
    Insert(d, "notext", NewNode<string_kind>());
    ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, at("scale").c_str(), -0.0), 1);
    ASSERT_EQ(Moruna_MakeFloat_tpsf(nullptr, nullptr, at("ratio").c_str(), 3.0e-300), 1);
    const uint8_t bin[] = {0, 255, 1, 128, 0};
    ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, at("bin").c_str(), bin, 5), 1);
    ASSERT_EQ(Moruna_MakeBin_tpssi(nullptr, nullptr, at("nobin").c_str(), nullptr, 0), 1);
    Insert(d, "kind", type_kind::Make("object.html.page"));
    Insert(d, "otherkind", type_kind::Make("dir"));
    // A name the table does not intern stays a private text.
    Insert(d, "a$b", int_kind::Make(3));
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at("nothing").c_str()), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at("html").c_str()), 1);
    std::vector<int32_t> rising;
    for (int32_t i = 0; i < 300; ++i) rising.push_back(i * 3);
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("html/bgmtx").c_str(), rising.data(), 300), 1);
    const int32_t mixed[] = {5, -1, 127, -128, 0, 44, 3, 3, 3};
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("html/argmtx").c_str(), mixed, 9), 1);
    const int32_t two[] = {300, -300, 1, 32767, -32768};
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("html/two").c_str(), two, 5), 1);
    const int32_t four[] = {70000, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), 0};
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("html/four").c_str(), four, 4), 1);
    // Small values in a vector that was once wider: it keeps its width.
    const int32_t once[] = {1, 2, 3, 40000};
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("html/keptwide").c_str(), once, 4), 1);
    ASSERT_EQ(Moruna_RemoveInt_tpsii(nullptr, nullptr, at("html/keptwide").c_str(), 3, 1), 1);
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("html/none").c_str(), nullptr, 0), 1);
    // The language level starts as a copy of the logic rows, and one copy differs in width only.
    const int32_t rows[] = {1, 2, 3, 9, 8, 7, 100};
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at("logic-mtx").c_str()), 1);
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("logic-mtx/mtx").c_str(), rows, 7), 1);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at("m-1").c_str()), 1);
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("m-1/mtx").c_str(), rows, 7), 1);
    ASSERT_EQ(Moruna_MakeIntVec_tpssi(nullptr, nullptr, at("m-1/wider").c_str(), rows, 7), 1);
    const int32_t wide = 1000;
    ASSERT_EQ(Moruna_InsertInt_tpsisi(nullptr, nullptr, at("m-1/wider").c_str(), 7, &wide, 1), 1);
    ASSERT_EQ(Moruna_RemoveInt_tpsii(nullptr, nullptr, at("m-1/wider").c_str(), 7, 1), 1);
    // Anonymous rows with a dir among them.
    ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, at("rows").c_str()), 1);
    Insert(at("rows"), "", int_kind::Make(-1));
    Insert(at("rows"), "", NewNode<anonymous_kind>());
    Insert(at("rows"), "", NewNode<dir_type>());
    Insert(at("rows/1"), "", string_kind::Make("deep"));
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, at("rows/2/text").c_str(), "in a row"), 1);
  }

  // The tree file of the node at path (empty when it cannot be saved).
  Bytes Saved(const std::string& path) {
    const std::string file = File("saved.tree");
    std::remove(file.c_str());
    if (Moruna_Save_tpsss(nullptr, nullptr, path.c_str(), file.c_str(), "compact") != 1) return {};
    return vexa_testing::FileBytes(file);
  }

  // What a file does not show: each node's kind, each intvec's element width, each name's entry.
  std::string Describe(node_kind* node) {
    std::string out;
    Describe(node, out);
    return out;
  }
  void Describe(node_kind* node, std::string& out) {
    out += typeid(*node).name();
    if (auto* v = dynamic_cast<intvec_kind*>(node)) out += ":w" + std::to_string(v->elements().width());
    if (auto* y = dynamic_cast<type_kind*>(node)) {
      out += y->name()->IsInterned() ? ":i" : ":p";
      out += y->name()->Text();
    }
    if (!node->IsDir()) return;
    auto* d = static_cast<dir_type*>(node);
    out += "{";
    for (member_list::Position p = d->members().Begin(); !member_list::IsEnd(p); p = p->succ) {
      member_entry& m = member_list::Value(p);
      out += m.name.IsInterned() ? "i" : m.name.HasPrivateText() ? "p" : "-";
      out += m.name.Text();
      out += m.node->parent == d ? "=" : "!";
      Describe(m.node, out);
      out += ",";
    }
    out += "}";
  }

  // Packs the dir at path; the test fails when it is refused.
  void Pack(const std::string& path) {
    dir_type* d = DirAt(path);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(PackMembers(d)) << path;
    ASSERT_TRUE(d->IsPacked());
  }

  std::optional<vexa_testing::ScratchFolder> scratch_;
  MorunaType* type_ = nullptr;
  MorunaDriver* driver_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Exactness

TEST_F(CompactTest, APackedDirCostsNothingWhileNotPacked) {
  // The state rides in what was padding: a dir is as large as before.
  EXPECT_EQ(sizeof(dir_type), 56u);
}

TEST_F(CompactTest, SavedBytesAreTheSameBeforePackingWhilePackedAndAfterThawing) {
  for (Holder holder : {Holder::kDir, Holder::kAnonymous, Holder::kDriverDir}) {
    SCOPED_TRACE(static_cast<int>(holder));
    const std::string at = "t/page" + std::to_string(static_cast<int>(holder));
    BuildPage(at, holder);
    // Saved from the dir above: saving a dir by its own address enters it, which thaws it.
    const Bytes before = Saved("t");
    ASSERT_FALSE(before.empty());
    const std::string described = Describe(NodeAt(at));
    for (int cycle = 0; cycle < 4; ++cycle) {
      Pack(at);
      // Saving a packed dir rebuilds its members for the while and packs them again.
      EXPECT_EQ(Saved("t"), before);
      EXPECT_TRUE(DirAt(at)->IsPacked());
      EXPECT_EQ(Describe(NodeAt(at)), described);
      EXPECT_FALSE(DirAt(at)->IsPacked());
      EXPECT_EQ(Saved("t"), before);
      EXPECT_EQ(Saved(at).size(), Saved(at).size());
    }
  }
}

TEST_F(CompactTest, PackingFreesTheMembersAndKeepsFewBytes) {
  BuildPage("t/page");
  const uint64_t packs = Framework().compact.packs;
  Pack("t/page");
  EXPECT_EQ(Framework().compact.packs, packs + 1);
  // The members are gone as nodes; the dir's own entry in its parent stays.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "t"), 1);
  EXPECT_TRUE(DirAt("t/page")->IsPacked());
}

// ---------------------------------------------------------------------------------------------
// Every way to the members thaws and answers as before

struct AccessCase {
  const char* name;
  // Runs against the page at `at` and says what it saw.
  std::function<std::string(CompactTest&, const std::string& at)> run;
};

class CompactAccessTest : public CompactTest, public ::testing::WithParamInterface<AccessCase> {};

std::string Num(int32_t ok, int32_t value) { return std::to_string(ok) + ":" + std::to_string(value); }

const AccessCase kAccessCases[] = {
    {"count", [](CompactTest&, const std::string& at) {
       return Num(Moruna_GetMembers_tps(nullptr, nullptr, at.c_str()),
                  Moruna_GetMembers_tps(nullptr, nullptr, (at + "/database").c_str()));
     }},
    {"exists", [](CompactTest&, const std::string& at) {
       return Num(Moruna_IsExists_tps(nullptr, nullptr, (at + "/database/html/two").c_str()),
                  Moruna_IsExists_tps(nullptr, nullptr, (at + "/database/html/three").c_str()));
     }},
    {"empty", [](CompactTest&, const std::string& at) {
       return Num(Moruna_IsEmpty_tps(nullptr, nullptr, at.c_str()), Moruna_LastError());
     }},
    {"iterate", [](CompactTest&, const std::string& at) {
       std::string names;
       MorunaIterator* it = Moruna_AllocIterator_tpsi(nullptr, nullptr, (at + "/database").c_str(), 1);
       for (int32_t more = Moruna_Begin_t(it); more; more = Moruna_Next_t(it)) {
         char name[64];
         Moruna_ReadName_tpssi(it, nullptr, nullptr, name, sizeof name);
         names += std::string(name) + ",";
       }
       Moruna_Free_t(it);
       return names;
     }},
    {"find by position", [](CompactTest&, const std::string& at) {
       MorunaIterator* it = Moruna_AllocIterator_tpsi(nullptr, nullptr, (at + "/database").c_str(), 1);
       const int32_t ok = Moruna_Begin_ti(it, 17);
       char name[64] = "";
       Moruna_ReadName_tpssi(it, nullptr, nullptr, name, sizeof name);
       Moruna_Free_t(it);
       return std::to_string(ok) + name;
     }},
    {"read", [](CompactTest&, const std::string& at) {
       int32_t v = 0;
       char text[32] = "";
       double f = 1;
       const int32_t a = Moruna_Read32Bit_tpsi(nullptr, nullptr, (at + "/database/min").c_str(), &v);
       const int32_t b = Moruna_ReadString_tpssi(nullptr, nullptr, (at + "/database/encoding").c_str(), text, 32);
       const int32_t c = Moruna_ReadFloat_tpsf(nullptr, nullptr, (at + "/database/ratio").c_str(), &f);
       char kind[32] = "";
       const int32_t d = Moruna_ReadString_tpssi(nullptr, nullptr, (at + "/database/kind").c_str(), kind, 32);
       return Num(a, v) + text + std::to_string(b + c + d) + std::to_string(f) + kind;
     }},
    {"read vector", [](CompactTest&, const std::string& at) {
       int32_t out[5] = {};
       const int32_t ok = Moruna_CheckoutInt_tpsisi(nullptr, nullptr, (at + "/database/html/two").c_str(), 0, out, 5);
       std::string s = std::to_string(ok);
       for (int32_t v : out) s += "," + std::to_string(v);
       int32_t found = -2;
       const int32_t pattern = 3;
       Moruna_FindInt_tpsiiisii(nullptr, nullptr, (at + "/database/html/keptwide").c_str(), 0, -1, 1, &pattern, 1,
                                &found);
       return s + "/" + std::to_string(found);
     }},
    {"write", [](CompactTest&, const std::string& at) {
       return Num(Moruna_Write32Bit_tpsi(nullptr, nullptr, (at + "/version").c_str(), 9),
                  Moruna_WriteString_tpssi(nullptr, nullptr, (at + "/database/encoding").c_str(), "latin1", 7));
     }},
    {"insert", [](CompactTest&, const std::string& at) {
       return Num(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/database/html/new").c_str(), "x"),
                  Moruna_MakeDir_tps(nullptr, nullptr, (at + "/database/logic-mtx").c_str()));
     }},
    {"insert into a vector", [](CompactTest&, const std::string& at) {
       const int32_t v[] = {4, 5};
       return Num(Moruna_InsertInt_tpsisi(nullptr, nullptr, (at + "/database/m-1/mtx").c_str(), 1, v, 2), 0);
     }},
    {"remove", [](CompactTest&, const std::string& at) {
       return Num(Moruna_Remove_tpsi(nullptr, nullptr, (at + "/database/bin").c_str(), 0),
                  Moruna_Remove_tpsi(nullptr, nullptr, (at + "/database").c_str(), 0));
     }},
    {"remove all", [](CompactTest&, const std::string& at) {
       return Num(Moruna_Remove_tpsi(nullptr, nullptr, (at + "/database").c_str(), 1),
                  Moruna_GetMembers_tps(nullptr, nullptr, at.c_str()));
     }},
    {"rename", [](CompactTest& f, const std::string& at) {
       iterator_holder it(f.DirAt(at + "/database")->AllocIterator(nullptr));
       counted_name from(name_type::FromString("encoding"));
       counted_name to(name_type::FromString("charset"));
       const bool found = it->Find(from.get());
       it->Rename(to.get());
       return Num(found ? 1 : 0, Moruna_IsExists_tps(nullptr, nullptr, (at + "/database/charset").c_str()));
     }},
    {"move inside", [](CompactTest&, const std::string& at) {
       return Num(Moruna_MovePosition_tpsii(nullptr, nullptr, (at + "/database/html").c_str(), 0, 1),
                  Moruna_Position_tps(nullptr, nullptr, (at + "/database/html").c_str()));
     }},
    {"move out", [](CompactTest&, const std::string& at) {
       return Num(Moruna_Move_tpstpsi(nullptr, nullptr, (at + "/database/html").c_str(), nullptr, nullptr,
                                      (at + "/html").c_str(), 0),
                  Moruna_GetMembers_tps(nullptr, nullptr, (at + "/html").c_str()));
     }},
    {"copy", [](CompactTest&, const std::string& at) {
       return Num(Moruna_Copy_tpstpsiii(nullptr, nullptr, (at + "/database").c_str(), nullptr, nullptr,
                                        (at + "/copy").c_str(), 0, 0, 1),
                  Moruna_GetMembers_tps(nullptr, nullptr, (at + "/copy").c_str()));
     }},
    {"copy the holder", [](CompactTest& f, const std::string& at) {
       const int32_t ok =
           Moruna_Copy_tpstpsiii(nullptr, nullptr, at.c_str(), nullptr, nullptr, (at + "-twin").c_str(), 0, 0, 1);
       const Bytes twin = f.Saved(at + "-twin");
       Moruna_Remove_tpsi(nullptr, nullptr, (at + "-twin").c_str(), 1);
       return Num(ok, static_cast<int32_t>(twin.size()));
     }},
    {"watch", [](CompactTest&, const std::string& at) {
       MorunaNotify* n = Moruna_AllocDirNotify_tps(nullptr, nullptr, (at + "/database").c_str(), Ignore, nullptr);
       MorunaNotify* m = Moruna_AllocObjNotify_tps(nullptr, nullptr, (at + "/database/type").c_str(), Ignore, nullptr);
       const std::string s = Num(n != nullptr ? 1 : 0, m != nullptr ? 1 : 0);
       Moruna_Free_n(m);
       Moruna_Free_n(n);
       return s;
     }},
    {"iterator at a path inside", [](CompactTest&, const std::string& at) {
       MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, nullptr, (at + "/database/rows/2/text").c_str());
       char text[32] = "";
       const int32_t ok = Moruna_ReadString_tpssi(it, nullptr, nullptr, text, 32);
       Moruna_Free_t(it);
       return std::to_string(ok) + text;
     }},
    {"save", [](CompactTest& f, const std::string& at) {
       // The dir above holds both twins: the packed one is saved without being thawed.
       (void)at;
       return std::to_string(f.Saved("t").size());
     }},
};

TEST_P(CompactAccessTest, ThawsAndAnswersAsTheUnpackedTwin) {
  BuildPage("t/plain");
  BuildPage("t/packed");
  Pack("t/packed");
  const uint64_t thaws = Framework().compact.thaws;
  const std::string plain = GetParam().run(*this, "t/plain");
  const std::string packed = GetParam().run(*this, "t/packed");
  EXPECT_EQ(packed, plain);
  if (GetParam().name != std::string("save")) {
    EXPECT_FALSE(DirAt("t/packed")->IsPacked());
    EXPECT_EQ(Framework().compact.thaws, thaws + 1);
  }
  // Both twins went through the same change.
  const Bytes a = Saved("t/plain");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(Saved("t/packed"), a);
  EXPECT_EQ(Describe(NodeAt("t/packed")), Describe(NodeAt("t/plain")));
}

INSTANTIATE_TEST_SUITE_P(EveryAccess, CompactAccessTest, ::testing::ValuesIn(kAccessCases),
                         [](const ::testing::TestParamInfo<AccessCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c) name += *c == ' ' ? '_' : *c;
                           return name;
                         });

TEST_F(CompactTest, AnIteratorStandingOnThePackedDirInItsParentStaysValid) {
  BuildPage("t/page");
  MorunaIterator* on = Moruna_AllocIterator_tpsi(nullptr, nullptr, "t/page", 0);
  Pack("t/page");
  // It stands on the dir's entry in "t", not inside: reading through it thaws.
  int32_t version = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(on, nullptr, "version", &version), 1);
  EXPECT_EQ(version, 1);
  Moruna_Free_t(on);
}

// ---------------------------------------------------------------------------------------------
// Refusals: nothing may point into what is packed

struct RefusalCase {
  const char* name;
  // Makes the obstacle in the page at `at`; returns what takes it away again (null: nothing does).
  std::function<std::function<void()>(CompactTest&, const std::string& at)> make;
  // Whether the dir packs once the obstacle is taken away. A watch list, once made, stays with its
  // dir or member even when its last subscriber has gone, and keeps the dir as it is.
  bool packsOnceGone = true;
};

class CompactRefusalTest : public CompactTest, public ::testing::WithParamInterface<RefusalCase> {};

const RefusalCase kRefusalCases[] = {
    {"iterator in the dir", [](CompactTest&, const std::string& at) -> std::function<void()> {
       MorunaIterator* it = Moruna_AllocIterator_tpsi(nullptr, nullptr, at.c_str(), 1);
       return [it] { Moruna_Free_t(it); };
     }},
    {"iterator below", [](CompactTest&, const std::string& at) -> std::function<void()> {
       MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, nullptr, (at + "/database/rows/2/text").c_str());
       return [it] { Moruna_Free_t(it); };
     }},
    {"copy of an iterator below", [](CompactTest&, const std::string& at) -> std::function<void()> {
       MorunaIterator* it = Moruna_AllocIterator_tps(nullptr, nullptr, (at + "/database/html/two").c_str());
       MorunaIterator* copy = Moruna_Clone_t(it);
       Moruna_Free_t(it);
       return [copy] { Moruna_Free_t(copy); };
     }},
    {"watched dir", [](CompactTest&, const std::string& at) -> std::function<void()> {
       MorunaNotify* n = Moruna_AllocDirNotify_tps(nullptr, nullptr, at.c_str(), Ignore, nullptr);
       return [n] { Moruna_Free_n(n); };
     },
     false},
    {"watched dir below", [](CompactTest&, const std::string& at) -> std::function<void()> {
       MorunaNotify* n = Moruna_AllocDirNotify_tps(nullptr, nullptr, (at + "/database/html").c_str(), Ignore, nullptr);
       return [n] { Moruna_Free_n(n); };
     },
     false},
    {"watched member below", [](CompactTest&, const std::string& at) -> std::function<void()> {
       MorunaNotify* n = Moruna_AllocObjNotify_tps(nullptr, nullptr, (at + "/database/type").c_str(), Ignore, nullptr);
       return [n] { Moruna_Free_n(n); };
     },
     false},
    {"link below", [](CompactTest&, const std::string& at) -> std::function<void()> {
       Moruna_MakeLink_tpsps(nullptr, nullptr, (at + "/database/link").c_str(), nullptr, "t");
       return nullptr;
     }},
    {"multiname dir below", [](CompactTest&, const std::string& at) -> std::function<void()> {
       Moruna_MakeMultiName_tps(nullptr, nullptr, (at + "/database/multi").c_str());
       return nullptr;
     }},
    {"packed dir below", [](CompactTest& f, const std::string& at) -> std::function<void()> {
       PackMembers(f.DirAt(at + "/database"));
       return nullptr;
     }},
};

TEST_P(CompactRefusalTest, LeavesTheDirAsItIs) {
  BuildPage("t/page");
  std::function<void()> undo = GetParam().make(*this, "t/page");
  const Bytes before = Saved("t/page");
  ASSERT_FALSE(before.empty());
  const uint64_t packs = Framework().compact.packs;
  EXPECT_FALSE(PackMembers(DirAt("t/page")));
  EXPECT_FALSE(DirAt("t/page")->IsPacked());
  EXPECT_EQ(Framework().compact.packs, packs);
  EXPECT_EQ(Saved("t/page"), before);
  if (undo) {
    // Once the obstacle is gone the same dir packs.
    undo();
    EXPECT_EQ(PackMembers(DirAt("t/page")), GetParam().packsOnceGone);
    EXPECT_EQ(Saved("t/page"), before);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryObstacle, CompactRefusalTest, ::testing::ValuesIn(kRefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c != 0; ++c) name += *c == ' ' ? '_' : *c;
                           return name;
                         });

TEST_F(CompactTest, AnEmptyDirIsNeverPacked) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "t/empty"), 1);
  EXPECT_FALSE(PackMembers(DirAt("t/empty")));
}

// ---------------------------------------------------------------------------------------------
// The packed form of int vectors

namespace {

// An int vector as a test builds it: all the values it was given, of which the first `kept` stay.
struct built_vector {
  std::vector<int32_t> given;
  size_t kept;
  std::vector<int32_t> Values() const { return {given.begin(), given.begin() + static_cast<std::ptrdiff_t>(kept)}; }
};

bool Fits(int32_t v, int bits) { return v >= -(int64_t{1} << (bits - 1)) && v < (int64_t{1} << (bits - 1)); }

// The width the packed form names for a vector: 1, 2 or 4 bytes for the widest value it was ever
// given (a vector narrows only when emptied), as when elements were only ever 1, 2 or 4 bytes wide.
uint32_t NamedWidth(const built_vector& b) {
  uint32_t w = 1;
  for (int32_t v : b.given) {
    if (!Fits(v, 16)) return 4;
    if (!Fits(v, 8)) w = 2;
  }
  return w;
}

void PutNumber(Bytes& out, uint64_t v) {
  for (; v >= 0x80; v >>= 7) out.push_back(static_cast<uint8_t>(v | 0x80));
  out.push_back(static_cast<uint8_t>(v));
}

uint64_t Folded(int64_t v) { return v >= 0 ? static_cast<uint64_t>(v) * 2 : static_cast<uint64_t>(-(v + 1)) * 2 + 1; }

// The packed bytes of an anonymous dir holding the vectors, from their values: no names; each
// vector's code (8 + form * 3 + log2 of its named width), then a reference to the first earlier
// vector of the same count, named width and values (form 2), or its count and values as they are
// (form 0) or as differences (form 1) when that is strictly shorter.
Bytes ExpectedPackedForm(const std::vector<built_vector>& vectors) {
  Bytes out;
  PutNumber(out, 0);
  PutNumber(out, vectors.size());
  for (size_t i = 0; i < vectors.size(); ++i) {
    const std::vector<int32_t> values = vectors[i].Values();
    const uint32_t width = NamedWidth(vectors[i]);
    const uint8_t log2 = width == 1 ? 0 : width == 2 ? 1 : 2;
    size_t same = i;
    for (size_t j = 0; j < i && same == i; ++j) {
      if (NamedWidth(vectors[j]) == width && vectors[j].Values() == values) same = j;
    }
    if (same != i) {
      out.push_back(static_cast<uint8_t>(8 + 2 * 3 + log2));
      PutNumber(out, same);
      continue;
    }
    Bytes asValues;
    Bytes asDifferences;
    int64_t previous = 0;
    for (int32_t v : values) {
      PutNumber(asValues, Folded(v));
      PutNumber(asDifferences, Folded(v - previous));
      previous = v;
    }
    const bool differences = asDifferences.size() < asValues.size();
    out.push_back(static_cast<uint8_t>(8 + (differences ? 1 : 0) * 3 + log2));
    PutNumber(out, values.size());
    const Bytes& body = differences ? asDifferences : asValues;
    out.insert(out.end(), body.begin(), body.end());
  }
  return out;
}

}  // namespace

// Elements three bytes wide change nothing in the packed form: a vector is named by the width it
// would have had with elements of 1, 2 or 4 bytes only, and vectors equal at that width, whatever
// their own, are written once. Rebuilt, a vector named four wide is three wide when its values fit.
TEST_F(CompactTest, IntVectorsArePackedByTheWidthsOfOneTwoAndFourBytes) {
  std::vector<int32_t> rising;
  for (int32_t i = 0; i < 40; ++i) rising.push_back(1000000 + 3 * i);
  const std::vector<built_vector> vectors = {
      {{1, -2, 3}, 3},
      {{300, -5}, 2},
      {{100000, -100000, 8388607}, 3},
      {{INT32_MAX, 1, -8388609}, 3},
      {{100000, -100000, 8388607, 9000000}, 3},  // four wide, equal to the three-wide one before
      {{100000, -100000, 8388607}, 3},           // three wide, the same again
      {{1, 2, 3, 40000}, 3},                     // three wide holding one-byte values
      {{1, 2, 3}, 3},                            // the same values one byte wide: not the same
      {{1, 2, 3, -9000000}, 3},                  // four wide, equal to the three-wide one
      {{1, 2, 3, 300}, 3},                       // two wide: equal to neither
      {{1, 2, 3}, 3},
      {rising, rising.size()},
      {{-8388608, 8388607, 0}, 3},
  };
  const uint32_t widths[] = {1, 2, 3, 4, 4, 3, 3, 1, 4, 2, 1, 3, 3};
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, "t/vecs"), 1);
  for (size_t i = 0; i < vectors.size(); ++i) {
    const built_vector& b = vectors[i];
    packed_int_array a;
    a.Insert(0, b.given.data(), static_cast<uint32_t>(b.given.size()));
    if (b.kept < b.given.size()) a.Erase(static_cast<uint32_t>(b.kept), static_cast<uint32_t>(b.given.size() - b.kept));
    ASSERT_EQ(a.width(), widths[i]) << i;
    Insert("t/vecs", "", NewNode<intvec_kind>(a));
  }
  const Bytes expected = ExpectedPackedForm(vectors);
  EXPECT_EQ(PackedForm(DirAt("t/vecs")), expected);
  const Bytes saved = Saved("t/vecs");
  ASSERT_FALSE(saved.empty());
  Pack("t/vecs");
  EXPECT_TRUE(PackedForm(DirAt("t/vecs")).empty()) << "a packed dir shows no form";
  // Rebuilt: the same values at the narrowest width not below the one named, and the same bytes
  // again when packed and saved.
  size_t i = 0;
  for (member_list::Position p = DirAt("t/vecs")->members().Begin(); !member_list::IsEnd(p); p = p->succ, ++i) {
    ASSERT_LT(i, vectors.size());
    const packed_int_array& a = static_cast<intvec_kind*>(member_list::Value(p).node)->elements();
    std::vector<int32_t> values(a.count());
    a.CopyOut(0, a.count(), values.data());
    EXPECT_EQ(values, vectors[i].Values()) << i;
    const uint32_t named = NamedWidth(vectors[i]);
    bool threeBytes = true;
    for (int32_t v : values) threeBytes = threeBytes && Fits(v, 24);
    EXPECT_EQ(a.width(), named == 4 && threeBytes ? 3u : named) << i;
  }
  EXPECT_EQ(i, vectors.size());
  EXPECT_EQ(PackedForm(DirAt("t/vecs")), expected);
  EXPECT_EQ(Saved("t/vecs"), saved);
}

// Far more vectors than a page's handful: each copy is still found, however many came between.
TEST_F(CompactTest, ManyVectorsFindTheirEarlierCopies) {
  std::vector<built_vector> vectors;
  for (int32_t i = 0; i < 300; ++i) {
    const int32_t k = i % 130;
    std::vector<int32_t> values = {k, 2 * k, -k};
    if (k % 3 == 0) values.push_back(k * 1000);
    vectors.push_back({values, values.size()});
  }
  ASSERT_EQ(Moruna_MakeAnonymous_tps(nullptr, nullptr, "t/vecs"), 1);
  for (const built_vector& b : vectors) {
    Insert("t/vecs", "", intvec_kind::Make(b.given.data(), static_cast<uint32_t>(b.given.size())));
  }
  const Bytes expected = ExpectedPackedForm(vectors);
  EXPECT_EQ(PackedForm(DirAt("t/vecs")), expected);
  const Bytes saved = Saved("t/vecs");
  Pack("t/vecs");
  EXPECT_EQ(Saved("t/vecs"), saved);
  EXPECT_EQ(PackedForm(DirAt("t/vecs")), expected);
}

// Names are listed once each in the order they are first met, member names and type names alike,
// and every member refers to its own by index (1 the first listed), however many there are.
TEST_F(CompactTest, ManyNamesAreListedOnceInTheOrderMet) {
  constexpr int32_t kMembers = 200;
  auto memberName = [](int32_t i) { return "n" + std::to_string(i); };
  auto typeName = [](int32_t i) { return i % 2 == 0 ? "kind" + std::to_string(i % 7) : "n" + std::to_string(i / 2); };
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "t/names"), 1);
  for (int32_t i = 0; i < kMembers; ++i) {
    Insert("t/names", memberName(i).c_str(), type_kind::Make(typeName(i).c_str()));
  }
  std::vector<std::string> listed;
  auto indexOf = [&listed](const std::string& name) {
    for (size_t k = 0; k < listed.size(); ++k) {
      if (listed[k] == name) return k + 1;
    }
    listed.push_back(name);
    return listed.size();
  };
  Bytes body;
  PutNumber(body, kMembers);
  for (int32_t i = 0; i < kMembers; ++i) {
    PutNumber(body, indexOf(memberName(i)));
    body.push_back(6);  // a type node
    PutNumber(body, indexOf(typeName(i)));
  }
  Bytes expected;
  PutNumber(expected, listed.size());
  for (const std::string& name : listed) {
    PutNumber(expected, name.size() * 2);
    expected.insert(expected.end(), name.begin(), name.end());
    expected.push_back(0);
  }
  expected.insert(expected.end(), body.begin(), body.end());
  EXPECT_EQ(PackedForm(DirAt("t/names")), expected);
  const Bytes saved = Saved("t/names");
  const std::string described = Describe(NodeAt("t/names"));
  Pack("t/names");
  EXPECT_EQ(Describe(NodeAt("t/names")), described);
  EXPECT_EQ(Saved("t/names"), saved);
}

// ---------------------------------------------------------------------------------------------
// The queue and the export

TEST_F(CompactTest, TheOldestOfMoreThanTheWaitingDirsIsPacked) {
  constexpr uint32_t kPages = compact_state::kWaiting + 3;
  for (uint32_t i = 0; i < kPages; ++i) {
    const std::string at = "t/p" + std::to_string(i);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at.c_str()), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, (at + "/v").c_str(), static_cast<int32_t>(i)), 1);
  }
  // p1 is asked again after p10: that makes it newer than p2 to p10.
  const uint32_t queued = Framework().compact.queued;
  for (uint32_t i = 0; i < kPages; ++i) {
    ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, ("t/p" + std::to_string(i)).c_str()), 1);
    if (i == 10) {
      ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, "t/p1"), 1);
    }
  }
  ASSERT_EQ(queued, 0u);
  EXPECT_EQ(Framework().compact.queued, compact_state::kWaiting);
  // Three left the queue, oldest first: p0, p2 and p3.
  for (uint32_t i = 0; i < kPages; ++i) {
    const bool packed = i == 0 || i == 2 || i == 3;
    EXPECT_EQ(DirAt("t/p" + std::to_string(i))->IsPacked(), packed) << i;
    EXPECT_EQ(IsQueuedForCompact(DirAt("t/p" + std::to_string(i))), !packed) << i;
  }
  // A thawed dir waits again only when asked again.
  int32_t v = -1;
  ASSERT_EQ(Moruna_Read32Bit_tpsi(nullptr, nullptr, "t/p3/v", &v), 1);
  EXPECT_EQ(v, 3);
  EXPECT_FALSE(DirAt("t/p3")->IsPacked());
  EXPECT_FALSE(IsQueuedForCompact(DirAt("t/p3")));
}

TEST_F(CompactTest, ADirThatCannotBePackedJustLeavesTheQueue) {
  BuildPage("t/held");
  MorunaIterator* inside = Moruna_AllocIterator_tps(nullptr, nullptr, "t/held/database/html");
  ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, "t/held"), 1);
  for (uint32_t i = 0; i < compact_state::kWaiting; ++i) {
    const std::string at = "t/p" + std::to_string(i);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, at.c_str()), 1);
    ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, (at + "/v").c_str(), 1), 1);
    ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, at.c_str()), 1);
  }
  EXPECT_FALSE(DirAt("t/held")->IsPacked());
  EXPECT_FALSE(IsQueuedForCompact(DirAt("t/held")));
  Moruna_Free_t(inside);
}

TEST_F(CompactTest, ARemovedDirLeavesTheQueue) {
  BuildPage("t/page");
  BuildPage("t/other");
  ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, "t/page"), 1);
  ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, "t/other"), 1);
  const uint32_t queued = Framework().compact.queued;
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "t/page", 1), 1);
  EXPECT_EQ(Framework().compact.queued, queued - 1);
  // A packed dir removed frees its bytes (the sanitizer sees a leak otherwise).
  Pack("t/other");
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "t/other", 1), 1);
  // Removing a dir whose subtree holds a queued dir takes that one out too.
  BuildPage("t/outer");
  ASSERT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, "t/outer/database/html"), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "t/outer", 1), 1);
  EXPECT_EQ(Framework().compact.queued, queued - 2);
}

TEST_F(CompactTest, TheExportRefusesWhatHoldsNoPackableMembers) {
  ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, "t/n", 1), 1);
  ASSERT_EQ(Moruna_MakeMultiName_tps(nullptr, nullptr, "t/multi"), 1);
  const struct {
    const char* at;
    int32_t error;
  } cases[] = {{"t/missing", MORUNA_ERR_NOT_FOUND}, {"t/n", MORUNA_ERR_NOT_SUPPORTED},
               {"t/multi", MORUNA_ERR_NOT_SUPPORTED}};
  for (const auto& c : cases) {
    EXPECT_EQ(Moruna_AllowCompact_tps(nullptr, nullptr, c.at), 0) << c.at;
    EXPECT_EQ(Moruna_LastError(), c.error) << c.at;
  }
  // A handle alone addresses the dir it stands in.
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "t/d"), 1);
  MorunaIterator* in = Moruna_AllocIterator_tpsi(nullptr, nullptr, "t/d", 1);
  EXPECT_EQ(Moruna_AllowCompact_tps(in, nullptr, nullptr), 1);
  EXPECT_EQ(Moruna_LastError(), MORUNA_OK);
  EXPECT_TRUE(IsQueuedForCompact(DirAt("t/d")));
  Moruna_Free_t(in);
}

// ---------------------------------------------------------------------------------------------
// Memory

TEST_F(CompactTest, AThawWithoutMemoryKeepsThePackedFormAndLosesNothing) {
  BuildPage("t/page");
  const Bytes before = Saved("t/page");
  const std::string described = Describe(NodeAt("t/page"));
  Pack("t/page");
  int failures = 0;
  for (int32_t n = 1; n < 400; ++n) {
    Heap_SetFailCountdown(n);
    const int32_t ok = Moruna_IsExists_tps(nullptr, nullptr, "t/page/database/html/bgmtx");
    const bool fired = Heap_GetFailCountdown() == 0;
    Heap_SetFailCountdown(0);
    if (ok == 1 && !DirAt("t/page")->IsPacked()) break;
    ASSERT_TRUE(fired) << n;
    ++failures;
    EXPECT_EQ(Moruna_LastError(), MORUNA_ERR_UNKNOWN) << n;
    EXPECT_TRUE(DirAt("t/page")->IsPacked()) << n;
  }
  EXPECT_GT(failures, 3);
  EXPECT_FALSE(DirAt("t/page")->IsPacked());
  EXPECT_EQ(Saved("t/page"), before);
  EXPECT_EQ(Describe(NodeAt("t/page")), described);
}

TEST_F(CompactTest, PackingWithoutMemoryLeavesTheDirAsItIs) {
  BuildPage("t/page");
  const Bytes before = Saved("t/page");
  for (int32_t n = 1; n < 50; ++n) {
    Heap_SetFailCountdown(n);
    const bool packed = PackMembers(DirAt("t/page"));
    Heap_SetFailCountdown(0);
    if (packed) break;
    EXPECT_FALSE(DirAt("t/page")->IsPacked());
    EXPECT_EQ(Saved("t/page"), before);
  }
  EXPECT_TRUE(DirAt("t/page")->IsPacked());
  EXPECT_EQ(Saved("t/page"), before);
}

// ---------------------------------------------------------------------------------------------
// The list of live iterators

TEST_F(CompactTest, EveryLiveIteratorIsOnTheListUntilItGoes) {
  auto count = [] {
    int n = 0;
    for (iterator_type* it = LiveIterators(); it != nullptr; it = it->NextLive()) ++n;
    return n;
  };
  const int base = count();
  iterator_holder a(db().root()->AllocIterator(nullptr));
  iterator_holder b(a->Clone());
  {
    tree_itr onStack(static_cast<dir_type*>(db().root()));
    EXPECT_EQ(count(), base + 3);
  }
  EXPECT_EQ(count(), base + 2);
  a.reset(nullptr);
  EXPECT_EQ(count(), base + 1);
  EXPECT_EQ(LiveIterators(), b.get());
  b.reset(nullptr);
  EXPECT_EQ(count(), base);
}

// roots_test.cpp — the configuration roots and the context's own exports.
#include <gtest/gtest.h>

#include "registry_fixture.h"

namespace {

using RootTest = RegistryTest;
using RootIteratorFn = MorunaIterator* (*)(const MorunaPath*, const char*);

// Pairs a root's name with the call that opens an iterator on it, so one loop can put every root
// in the table through the same checks.
struct CreatingRoot {
  const char* root;
  RootIteratorFn alloc;
};

const CreatingRoot kCreatingRoots[] = {
    {"tmp", Moruna_AllocTmpIterator_ps},         {"usr", Moruna_AllocUsrIterator_ps},
    {"locale", Moruna_AllocLocaleIterator_ps},   {"engines", Moruna_AllocEnginesIterator_ps},
    {"fonts", Moruna_AllocFontsIterator_ps},     {"path", Moruna_AllocPathIterator_ps},
    {"plugins", Moruna_AllocPluginsIterator_ps}, {"scheme", Moruna_AllocSchemeIterator_ps},
};

TEST_F(RootTest, MissingRootIsMadeAsAnEmptyDir) {
  for (const CreatingRoot& r : kCreatingRoots) {
    // The result is ignored because the root may not exist yet; the call only has to leave it
    // absent before the iterator is asked for.
    Moruna_Remove_tpsi(nullptr, nullptr, r.root, 1);
    MorunaIterator* t = r.alloc(nullptr, nullptr);
    ASSERT_NE(t, nullptr) << r.root;
    EXPECT_EQ(Moruna_IsDir_tps(nullptr, nullptr, r.root), 1) << r.root;
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, r.root), 0) << r.root;
    Moruna_Free_t(t);
    // This removal is checked, since the root was just seen to exist.
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, r.root, 1), 1) << r.root;
  }
}

TEST_F(RootTest, MissingMemberGivesNullAndMakesNothing) {
  for (const CreatingRoot& r : kCreatingRoots) {
    Moruna_Remove_tpsi(nullptr, nullptr, r.root, 1);
    // Without the root, the root is made, but never the member.
    EXPECT_EQ(r.alloc(nullptr, "font"), nullptr) << r.root;
    EXPECT_EQ(Moruna_IsDir_tps(nullptr, nullptr, r.root), 1) << r.root;
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, r.root), 0) << r.root;
    // The second call meets the root that the first one made, so a missing member is tried both
    // without and with an existing root.
    EXPECT_EQ(r.alloc(nullptr, "font"), nullptr) << r.root;
    EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, r.root), 0) << r.root;
    Moruna_Remove_tpsi(nullptr, nullptr, r.root, 1);
  }
}

TEST_F(RootTest, PathObjectAndNameAddressBelowTheRoot) {
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "engines/html.store"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "engines/html.store/writer", "object.writer.html"), 1);
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "html.store");
  ASSERT_NE(p, nullptr);
  // The path supplies "html.store" and the name "writer", which together address
  // engines/html.store/writer; the read below therefore passes null for both.
  MorunaIterator* t = Moruna_AllocEnginesIterator_ps(p, "writer");
  ASSERT_NE(t, nullptr);
  // Starting empty keeps the comparison defined even if the read stores nothing.
  char value[64] = "";
  EXPECT_EQ(Moruna_ReadString_tpssi(t, nullptr, nullptr, value, sizeof value), 1);
  EXPECT_STREQ(value, "object.writer.html");
  Moruna_Free_t(t);
  EXPECT_EQ(Moruna_AllocEnginesIterator_ps(p, "texter"), nullptr);
  // With a null path the name counts from the root itself, giving the directory whose single
  // member is "writer".
  MorunaIterator* dir = Moruna_AllocEnginesIterator_ps(nullptr, "html.store");
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(Moruna_GetMembers_tps(dir, nullptr, nullptr), 1);
  Moruna_Free_t(dir);
  Moruna_Free_p(p);
}

TEST_F(RootTest, EnvIsADirFromTheStart) { EXPECT_EQ(Moruna_IsDir_tps(nullptr, nullptr, "env"), 1); }

TEST_F(RootTest, ContextExports) {
  // The queries below run after the cleanup, so their answers must not depend on a context still
  // being set up.
  EXPECT_EQ(MorunaTandem_Init(), 1);
  MorunaTandem_Cleanup();
  // Indexed by kind: 1 and 2 answer 1, while 0 and 3 answer 0, as does the negative kind tried
  // afterwards.
  const int32_t expected[] = {0, 1, 1, 0};
  for (int32_t kind = 0; kind < 4; ++kind) EXPECT_EQ(MorunaTandem_Info_i(kind), expected[kind]) << kind;
  EXPECT_EQ(MorunaTandem_Info_i(-1), 0);
  EXPECT_EQ(Moruna_MarkNotify_n(nullptr), 1);
}

}  // namespace

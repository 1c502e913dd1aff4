// project_node_test.cpp — the accessor of a project node's own members and the making of project
// handles over a node's payload, run in-process on plain tree nodes.
#include "project_handle.h"

#include <gtest/gtest.h>

#include <cstring>

#include "moruna.h"
#include "project_layout.h"
#include "project_node_payload.h"
#include "projectkit.h"

namespace {

class ProjectNodeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "nodetest/p"), 1);
    iterator_ = Moruna_AllocIterator_tps(nullptr, nullptr, "nodetest/p");
    ASSERT_NE(iterator_, nullptr);
  }
  void TearDown() override {
    Moruna_Free_t(iterator_);
    Moruna_Remove_tpsi(nullptr, nullptr, "nodetest", 1);
  }

  MorunaIterator* NewIterator() { return Moruna_AllocIterator_tps(nullptr, nullptr, "nodetest/p"); }

  MorunaIterator* iterator_ = nullptr;
  T_ProjectNode node_{&iterator_};
};

// Both string settings behave alike; each row names one through its pair of accessors.
struct StringMember {
  const char* name;
  PString (T_ProjectNode::*read)() const;
  void (T_ProjectNode::*write)(const char*) const;
};
const StringMember kMembers[] = {
    {PROJECT_MEMBER_SCANPATH, &T_ProjectNode::ReadScanPath, &T_ProjectNode::WriteScanPath},
    {PROJECT_MEMBER_LANGUAGE, &T_ProjectNode::ReadLanguage, &T_ProjectNode::WriteLanguage},
};

TEST_F(ProjectNodeTest, MissingStringMemberReadsAsUnset) {
  for (const StringMember& m : kMembers) {
    EXPECT_EQ((node_.*m.read)().text(), nullptr) << m.name;
    // A folder of that name is no text either.
    ASSERT_EQ(Moruna_MakeDir_tps(iterator_, nullptr, m.name), 1);
    EXPECT_EQ((node_.*m.read)().text(), nullptr) << m.name;
  }
}

TEST_F(ProjectNodeTest, StringMembersRoundTrip) {
  const char* const texts[] = {"\\tmp\\site", "", "c:\\Gr\xFC\xDF" "e\\a b;[x]", "german"};
  for (const StringMember& m : kMembers) {
    for (const char* text : texts) {
      (node_.*m.write)(text);  // made the first time, written over afterwards
      const PString read = (node_.*m.read)();
      ASSERT_NE(read.text(), nullptr) << m.name << " " << text;
      EXPECT_STREQ(read.text(), text) << m.name;
    }
    EXPECT_EQ(Moruna_GetMembers_tps(iterator_, nullptr, nullptr), m.name == kMembers[0].name ? 1 : 2);
  }
  // A long text is read whole.
  char longText[3000];
  std::memset(longText, 'x', sizeof longText - 1);
  longText[sizeof longText - 1] = '\0';
  node_.WriteScanPath(longText);
  EXPECT_STREQ(node_.ReadScanPath().text(), longText);
}

TEST_F(ProjectNodeTest, StringMemberThatCannotBeKeptThrows) {
  for (const StringMember& m : kMembers) {
    ASSERT_EQ(Moruna_MakeDir_tps(iterator_, nullptr, m.name), 1);
    try {
      (node_.*m.write)("x");
      ADD_FAILURE() << m.name << " written over a folder";
    } catch (Project_Error_Enum code) {
      EXPECT_EQ(code, PROJECT_ERR_CREATE) << m.name;
    }
    EXPECT_EQ((node_.*m.read)().text(), nullptr) << m.name << " is still a folder";
  }
}

TEST_F(ProjectNodeTest, LanguagesAndIds) {
  EXPECT_FALSE(node_.HasLanguages());
  // Without an object store in the configuration "lg" cannot be made.
  EXPECT_FALSE(node_.MakeLanguages());
  EXPECT_FALSE(node_.HasLanguages());
  ASSERT_EQ(Moruna_MakeDir_tps(iterator_, nullptr, PROJECT_MEMBER_LANGUAGES), 1);
  EXPECT_TRUE(node_.HasLanguages());

  EXPECT_EQ(node_.NextId(), 1);
  EXPECT_EQ(node_.NextId(), 2);
  int32_t counter = 0;
  ASSERT_EQ(Moruna_Read32Bit_tpsi(iterator_, nullptr, PROJECT_MEMBER_IDCNT, &counter), 1);
  EXPECT_EQ(counter, 3);
}

TEST_F(ProjectNodeTest, HandlesShareTheNewestIteratorOfThePayload) {
  T_ProjectNodePayload* payload = T_ProjectNodePayload::Make();
  ASSERT_NE(payload, nullptr);
  MorunaIterator* first = NewIterator();
  T_ProjectHandle* a = ProjectHandle_Make(payload, first);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(payload->iterator(), first);
  EXPECT_EQ(a->node().iterator(), first);

  MorunaIterator* second = NewIterator();
  T_ProjectHandle* b = ProjectHandle_Make(payload, second);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(payload->iterator(), second);  // the first one was freed
  EXPECT_EQ(a->node().iterator(), second);
  EXPECT_EQ(b->node().iterator(), second);
  a->node().WriteLanguage("german");
  EXPECT_STREQ(b->node().ReadLanguage().text(), "german");

  // Without an iterator or a payload no handle is made, and the payload keeps its iterator.
  EXPECT_EQ(ProjectHandle_Make(payload, nullptr), nullptr);
  EXPECT_EQ(payload->iterator(), second);
  EXPECT_EQ(ProjectHandle_Make(nullptr, NewIterator()), nullptr);
  EXPECT_EQ(payload->iterator(), second);

  // The handles own no iterator: the payload frees it after both are gone.
  ProjectHandle_Delete(a);
  EXPECT_EQ(b->node().iterator(), second);
  ProjectHandle_Delete(b);
  ProjectHandle_Delete(nullptr);
  EXPECT_EQ(payload->iterator(), second);
  T_ProjectNodePayload::Destroy(payload);
}

}  // namespace

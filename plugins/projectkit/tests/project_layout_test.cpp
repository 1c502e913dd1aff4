// project_layout_test.cpp — the file-id counter and the per-language flags of file records.
#include "project_layout.h"

#include <gtest/gtest.h>

#include "moruna.h"
#include "projectkit.h"

namespace {

class ProjectLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "layouttest/node"), 1);
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "layouttest/record"), 1);
    node_ = Moruna_AllocIterator_tps(nullptr, nullptr, "layouttest/node");
    record_ = Moruna_AllocIterator_tps(nullptr, nullptr, "layouttest/record");
    ASSERT_NE(node_, nullptr);
    ASSERT_NE(record_, nullptr);
  }
  void TearDown() override {
    Moruna_Free_t(node_);
    Moruna_Free_t(record_);
    Moruna_Remove_tpsi(nullptr, nullptr, "layouttest", 1);
  }
  int32_t Counter() {
    int32_t value = -1;
    EXPECT_EQ(Moruna_Read32Bit_tpsi(node_, nullptr, PROJECT_MEMBER_IDCNT, &value), 1);
    return value;
  }

  MorunaIterator* node_ = nullptr;
  MorunaIterator* record_ = nullptr;
};

TEST_F(ProjectLayoutTest, IdsCountFromOne) {
  EXPECT_EQ(ProjectLayout_NextId(node_), 1);
  EXPECT_EQ(Counter(), 2);
  EXPECT_EQ(ProjectLayout_NextId(node_), 2);
  EXPECT_EQ(ProjectLayout_NextId(node_), 3);
  EXPECT_EQ(Counter(), 4);  // the third file leaves the counter at 4
  // A counter as a project file left it goes on from its value.
  ASSERT_EQ(Moruna_Write32Bit_tpsi(node_, nullptr, PROJECT_MEMBER_IDCNT, 41), 1);
  EXPECT_EQ(ProjectLayout_NextId(node_), 41);
  EXPECT_EQ(Counter(), 42);
}

TEST_F(ProjectLayoutTest, CounterThatCannotBeKeptFails) {
  // A directory of that name is neither a counter nor replaceable by one.
  ASSERT_EQ(Moruna_MakeDir_tps(node_, nullptr, PROJECT_MEMBER_IDCNT), 1);
  EXPECT_THROW(ProjectLayout_NextId(node_), Project_Error_Enum);
  try {
    ProjectLayout_NextId(node_);
  } catch (Project_Error_Enum code) {
    EXPECT_EQ(code, PROJECT_ERR_CREATE);
  }
}

TEST_F(ProjectLayoutTest, MissingFlagsReadAsPublishedAndShown) {
  for (const char* language : {static_cast<const char*>(nullptr), "049", "en"}) {
    EXPECT_TRUE(ProjectLayout_ReadFlag(record_, language, RECORD_FLAG_PUBLISH)) << (language ? language : "null");
    EXPECT_FALSE(ProjectLayout_ReadFlag(record_, language, RECORD_FLAG_HIDE)) << (language ? language : "null");
  }
  EXPECT_EQ(Moruna_IsExists_tps(record_, nullptr, RECORD_MEMBER_ATTR), 0);  // reading makes nothing
}

TEST_F(ProjectLayoutTest, FlagsAreKeptPerLanguage) {
  struct Row {
    const char* language;
    const char* flag;
    bool value;
    const char* path;  // where the bit lands
  };
  const Row rows[] = {
      {nullptr, RECORD_FLAG_HIDE, true, "attr/nolag/hide"},
      {"049", RECORD_FLAG_PUBLISH, false, "attr/049/publish"},
      {"049", RECORD_FLAG_HIDE, true, "attr/049/hide"},
      {"049", RECORD_FLAG_PUBLISH, true, "attr/049/publish"},  // written over
  };
  for (const Row& row : rows) {
    ProjectLayout_WriteFlag(record_, row.language, row.flag, row.value);
    int32_t bit = -1;
    EXPECT_EQ(Moruna_Read1Bit_tpsi(record_, nullptr, row.path, &bit), 1) << row.path;
    EXPECT_EQ(bit, row.value ? 1 : 0) << row.path;
    EXPECT_EQ(ProjectLayout_ReadFlag(record_, row.language, row.flag), row.value) << row.path;
  }
  // Other languages keep their defaults.
  EXPECT_TRUE(ProjectLayout_ReadFlag(record_, "en", RECORD_FLAG_PUBLISH));
  EXPECT_FALSE(ProjectLayout_ReadFlag(record_, "en", RECORD_FLAG_HIDE));
  EXPECT_TRUE(ProjectLayout_ReadFlag(record_, nullptr, RECORD_FLAG_PUBLISH));
}

TEST_F(ProjectLayoutTest, FlagThatCannotBeMadeFails) {
  // "attr" taken by a string: no language level can be made below it.
  ASSERT_EQ(Moruna_MakeString_tpss(record_, nullptr, RECORD_MEMBER_ATTR, "x"), 1);
  try {
    ProjectLayout_WriteFlag(record_, "049", RECORD_FLAG_HIDE, true);
    ADD_FAILURE() << "no error";
  } catch (Project_Error_Enum code) {
    EXPECT_EQ(code, PROJECT_ERR_CREATE);
  }
}

}  // namespace

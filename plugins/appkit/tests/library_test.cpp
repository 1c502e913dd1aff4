// library_test.cpp — the application plug-in as the registry sees it: blocks, entry points,
// autoconfig, use count, the make operations and the typed requests of its nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app_host.h"

namespace {

using LibraryTest = AppHostTest;

// Looks at the application plug-in from outside and checks that its ways in agree: the slots of
// the base block, the exported names and the typed requests read from a node. The fixture supplies
// the open library's base block and the node "app" with its handle, and the tests compare further
// answers with these. Nodes that a test makes directly through the framework or api() are removed
// by that test, while those from MakeApplication are left to the fixture. The last error is shared
// by the operations, so the order of calls matters where it is checked.
TEST_F(LibraryTest, BaseBlockHoldsTheDocumentedFunctionsAtTheirOffsets) {
  EXPECT_EQ(base_->kind, 3);
  for (int32_t w = 0; w < LIBRARY_RESERVED_WORDS; ++w) EXPECT_EQ(base_->reserved[w], 0) << w;

  struct Row {
    int32_t offset;
    const char* name;
  };
  const Row rows[] = {
      {0x40, "Application_Make_tps"},
      {0x44, "Application_MakeFrom_tpstps"},
      {0x48, "Application_MakeFrom_tpstpstps"},
      {0x80, "Application_Debug"},
      {0x84, "Application_LastError"},
      {0x88, "Application_Free_h"},
      {0x8c, "Application_AllocHandle_tps"},
      {0x90, "Application_NewProject_h"},
      {0x94, "Application_CurrentProject_h"},
      {0x98, "Application_LoadProject_hs"},
      {0x9c, "Application_SaveProject_hs"},
      {0xa0, "Application_Language2ID_hssi"},
      {0xa4, "Application_ID2Language_hssi"},
      {0xa8, "Application_RemProject_h"},
      {0xac, "Application_SetProjectVersion_his"},
      {0xb0, "Application_GetProjectVersion_hi"},
      {0xb4, "Application_GetProjectVersionTxt_hsi"},
  };
  for (const Row& row : rows) {
    // Slots are four bytes apart and start at 0x40, so 0x88 gives (0x88 - 0x40) / 4 = 18.
    const int32_t slot = (row.offset - 0x40) / 4;
    void* exported = Export(row.name);
    ASSERT_NE(exported, nullptr) << row.name;
    // Equal addresses prove that a caller using the table and one using the name reach the same
    // function, so reordering the table shows up here.
    EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(base_, slot)), exported) << row.name;
  }
  // 0x4c to 0x7c: thirteen slots that answer 0; the table ends after 0xb4.
  for (int32_t offset = 0x4c; offset <= 0x7c; offset += 4) {
    // The range covers slots 3 to 15. They are callable and answer 0, so a caller that uses one
    // gets a plain failure and not a jump through null.
    EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(base_, (offset - 0x40) / 4)(), 0) << offset;
  }
  // The last offset gives slot 29, so the count is 30. Appending an operation changes this number.
  EXPECT_EQ(ApplicationSlot_Count, (0xb4 - 0x40) / 4 + 1);
}

TEST_F(LibraryTest, InfoBlockAndTheEntryPointsAcceptOnlyTheApplicationType) {
  auto open = reinterpret_cast<LibraryOpenFn>(Export("Library_Open_y"));
  auto close = reinterpret_cast<LibraryCloseFn>(Export("Library_Close_y"));
  auto baseOf = reinterpret_cast<LibraryBaseFn>(Export("Library_Base_y"));
  auto infoOf = reinterpret_cast<LibraryInfoGetFn>(Export("Library_Info_y"));
  ASSERT_TRUE(open && close && baseOf && infoOf);

  // The three type handles belong to the test and are freed at its end.
  MorunaType* own = Moruna_AllocType_si(APPLICATION_TYPE_NAME);
  MorunaType* project = Moruna_AllocType_si("object.project");
  MorunaType* request = Moruna_AllocType_si(APPLICATION_REQUEST_GET);
  ASSERT_TRUE(own && project && request);

  EXPECT_EQ(baseOf(own), base_);
  const LibraryInfo* info = infoOf(own);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, 1);
  // Slot 0 of the info block answers 1 and the remaining slots answer 0.
  EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(info, 0)(), 1);
  for (int32_t k = 1; k < LIBRARY_INFO_SLOTS; ++k) EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(info, k)(), 0) << k;

  // One foreign type belongs to another plug-in and the other is the name of one of this plug-in's
  // own requests. Both are refused, so answering a request does not make its name an accepted
  // type.
  for (MorunaType* foreign : {project, request}) {
    EXPECT_EQ(open(foreign), 0);
    EXPECT_EQ(baseOf(foreign), nullptr);
    EXPECT_EQ(infoOf(foreign), nullptr);
  }
  EXPECT_EQ(open(nullptr), 0);
  // An accepted open counts a use that a close gives back; the library stays set up.
  EXPECT_EQ(open(own), 1);
  close(own);
  EXPECT_EQ(baseOf(own), base_);

  Moruna_Free_y(request);
  Moruna_Free_y(project);
  Moruna_Free_y(own);
}

TEST_F(LibraryTest, InitAndCleanupCountUsesWithoutTearingDown) {
  // The exports come back as plain pointers, so these casts must match the real signatures; the
  // compiler cannot check them.
  auto init = reinterpret_cast<int32_t (*)()>(Export("Application_Init"));
  auto cleanup = reinterpret_cast<void (*)()>(Export("Application_Cleanup"));
  auto infoKind = reinterpret_cast<int32_t (*)(int32_t)>(Export("Application_Info_i"));
  ASSERT_TRUE(init && cleanup && infoKind);
  EXPECT_EQ(init(), 1);
  cleanup();
  // Still set up: new nodes get made and answer their requests.
  ApplicationHandle* h = MakeApplication("app.second");
  EXPECT_NE(h, nullptr);
  EXPECT_EQ(infoKind(1), 1);
  EXPECT_EQ(infoKind(2), 1);
  // Kinds 1 and 2 are supported; 0 and 3 test the values on either side.
  EXPECT_EQ(infoKind(0), 0);
  EXPECT_EQ(infoKind(3), 0);
}

TEST_F(LibraryTest, AutoconfigAnswersFromItsOneEntry) {
  auto ask = reinterpret_cast<AutoConfigFn>(Export("autoconfig"));
  ASSERT_NE(ask, nullptr);
  struct Row {
    int32_t query;
    int32_t index;
    int32_t result;
    const char* answer;  // null: the buffer is left as it was
  };
  // A result of 0 means answered and -1 means refused. Path and value are refused even for the
  // existing entry, and the indexes 1 and -1 fall outside it.
  const Row rows[] = {
      {MCFCMD_Category, 0, 0, "object"}, {MCFCMD_Name, 0, 0, "application"}, {MCFCMD_Type, 0, 0, "application"},
      {MCFCMD_Path, 0, -1, nullptr},     {MCFCMD_Value, 0, -1, nullptr},     {7, 0, -1, nullptr},
      {0, 0, -1, nullptr},               {MCFCMD_Category, 1, -1, nullptr},  {MCFCMD_Name, -1, -1, nullptr},
  };
  for (const Row& row : rows) {
    char buffer[64];
    // The buffer starts as 63 '#' characters and a terminator, so a refused query must leave
    // exactly that string behind.
    std::memset(buffer, '#', sizeof buffer);
    buffer[63] = '\0';
    MCFCMD cmd{row.query, row.index, {buffer}, static_cast<int32_t>(sizeof buffer)};
    EXPECT_EQ(ask(&cmd), row.result) << row.query << "/" << row.index;
    EXPECT_EQ(std::string(buffer), row.answer != nullptr ? row.answer : std::string(63, '#'))
        << row.query << "/" << row.index;
  }
  // This query answers with a number in the buffer field itself, so no text buffer or size is
  // passed.
  MCFCMD kind{MCFCMD_CType, 0, {nullptr}, 0};
  EXPECT_EQ(ask(&kind), 0);
  EXPECT_EQ(kind.buffer.value, 2);
  MCFCMD otherKind{MCFCMD_CType, 1, {nullptr}, 0};
  EXPECT_EQ(ask(&otherKind), -1);
}

TEST_F(LibraryTest, MakeRefusesATakenName) {
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "app.taken", "x"), 1);
  // The name is held by a string node here and by an application node in the next call. Make
  // refuses both and does not replace what is there.
  EXPECT_EQ(api().Application_Make_tps(nullptr, nullptr, "app.taken"), 0);
  EXPECT_EQ(api().Application_Make_tps(nullptr, nullptr, "app"), 0);
  Moruna_Remove_tpsi(nullptr, nullptr, "app.taken", 1);
}

// The payload pointer that the get request answers for a node.
void* PayloadOf(const char* node) {
  void* payload = nullptr;
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, node, nullptr, APPLICATION_REQUEST_GET, &payload, sizeof payload), 1)
      << node;
  return payload;
}

TEST_F(LibraryTest, GetAnswersTheSamePayloadUntilReadFromItrReplacesIt) {
  void* first = PayloadOf("app");
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(PayloadOf("app"), first);
  // A result buffer that cannot hold a pointer is refused.
  int32_t small = 0;
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, "app", nullptr, APPLICATION_REQUEST_GET, &small, sizeof small), 0);
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, "app", nullptr, APPLICATION_REQUEST_NEWHANDLE, &small, sizeof small),
            0);

  // The node serves as its own source. The request takes the iterator as an integer in its
  // arguments, and the test still owns it and frees it afterwards.
  MorunaIterator* source = Moruna_AllocIterator_tps(nullptr, nullptr, "app");
  MorunaObjectRequest args{reinterpret_cast<intptr_t>(source), 0};
  EXPECT_EQ(
      Moruna_Read_tpsyssi(nullptr, nullptr, "app", nullptr, APPLICATION_REQUEST_READFROMITR, &args, sizeof args), 1);
  Moruna_Free_t(source);
  // Checks for non-null alone: a new payload may be placed at the old address, so comparing it
  // with the first pointer would prove nothing.
  EXPECT_NE(PayloadOf("app"), nullptr);
  // A foreign request is not answered.
  void* other = nullptr;
  // The buffer is large enough here, so the refusal is due to the request's name.
  EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, "app", nullptr, "object.project.get", &other, sizeof other), 0);
}

TEST_F(LibraryTest, MakeFromMakesAFreshNodeOrLeavesTheDestinationAlone) {
  // No source: nothing happens, also not at an existing destination.
  EXPECT_EQ(api().Application_MakeFrom_tpstps(nullptr, nullptr, "app.copy", nullptr, nullptr, "no.such.node"), 0);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "app.copy"), 0);

  // A free destination: a new node of the type with a payload of its own, no members copied.
  ASSERT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app"), 1);  // the handle's project list
  EXPECT_EQ(api().Application_MakeFrom_tpstps(nullptr, nullptr, "app.copy", nullptr, nullptr, "app"), 1);
  EXPECT_NE(Moruna_IsEqual_tpsiys(nullptr, nullptr, "app.copy", 0, nullptr, APPLICATION_TYPE_NAME), 0);
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app.copy"), 0);
  void* before = PayloadOf("app.copy");
  EXPECT_NE(before, nullptr);

  // A destination of the type: refilled in place (the three-node form ignores its third node).
  EXPECT_EQ(api().Application_MakeFrom_tpstpstps(nullptr, nullptr, "app.copy", nullptr, nullptr, "app", nullptr,
                                                 nullptr, "no.such.node"),
            1);
  EXPECT_NE(PayloadOf("app.copy"), nullptr);

  // A destination of another type: the call fails and the node stays as it was.
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "app.text", "kept"), 1);
  // The destination holds a string, so it cannot be refilled as an application node. Reading
  // "kept" back shows that it was neither replaced nor emptied.
  EXPECT_EQ(api().Application_MakeFrom_tpstps(nullptr, nullptr, "app.text", nullptr, nullptr, "app"), 0);
  char text[16];
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "app.text", text, sizeof text), 1);
  EXPECT_STREQ(text, "kept");

  Moruna_Remove_tpsi(nullptr, nullptr, "app.copy", 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "app.text", 1);
}

TEST_F(LibraryTest, MakeAndMakeFromLeaveTheLastErrorAlone) {
  // Saving without a project puts a known error in place. The make calls that follow, including
  // the one that fails for want of a source, must not overwrite it.
  ASSERT_EQ(api().Application_SaveProject_hs(app_, FilePath("none.prj").c_str()), 0);
  ASSERT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  EXPECT_EQ(api().Application_Make_tps(nullptr, nullptr, "app.other"), 1);
  EXPECT_EQ(api().Application_MakeFrom_tpstps(nullptr, nullptr, "app.other2", nullptr, nullptr, "app"), 1);
  EXPECT_EQ(api().Application_MakeFrom_tpstps(nullptr, nullptr, "app.other3", nullptr, nullptr, "nothing"), 0);
  ApplicationHandle* h = api().Application_AllocHandle_tps(nullptr, nullptr, "app.other");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  // Freeing a handle resets the last error to OK, so a caller that wants the error must read it
  // before the free.
  api().Application_Free_h(h);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
  // "app.other3" needs no removal because its make failed.
  Moruna_Remove_tpsi(nullptr, nullptr, "app.other", 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "app.other2", 1);
}

TEST_F(LibraryTest, AllocHandleFailsOnAForeignOrMissingNode) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "app.dir"), 1);
  // An existing node of another type and a missing node both give null, so the caller cannot tell
  // the two cases apart by the result.
  EXPECT_EQ(api().Application_AllocHandle_tps(nullptr, nullptr, "app.dir"), nullptr);
  EXPECT_EQ(api().Application_AllocHandle_tps(nullptr, nullptr, "no.such.node"), nullptr);
  Moruna_Remove_tpsi(nullptr, nullptr, "app.dir", 1);
}

}  // namespace

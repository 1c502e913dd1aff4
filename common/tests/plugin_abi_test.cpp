// plugin_abi_test.cpp — a block built from one list, autoconfig answers and the loader's checks.
#include "common/plugin_abi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// The test library's operations, declared and numbered from the one list.
#define SLOT_LIST_FILE "test_block.def"
#define SLOT_LIST_MODE SLOT_LIST_EXPORTS
#define SLOT_LIST_API
#include "common/slot_list.inc"
#define SLOT_LIST_FILE "test_block.def"
// The list is read again with another mode. SLOT_LIST_MODE may take a new value only because the
// name is undefined between the passes, so file and mode must be set before each include.
#define SLOT_LIST_MODE SLOT_LIST_HIDDEN
#include "common/slot_list.inc"
#define SLOT_LIST_FILE "test_block.def"
#define SLOT_LIST_PREFIX Test
#define SLOT_LIST_MODE SLOT_LIST_NAMES
#include "common/slot_list.inc"
// Counts the fixed slots as well as the listed operations, since both share one index range in the
// block.
constexpr size_t kTestSlots = TestSlot_Count;

int32_t Test_Add_ii(int32_t a, int32_t b) { return a + b; }
int32_t Test_Neg_i(int32_t a) { return -a; }
// Null is answered with -1 before strlen could read it, which also keeps it apart from the empty
// text with length 0.
int32_t Test_Length_s(const char* text) { return text == nullptr ? -1 : static_cast<int32_t>(std::strlen(text)); }
void Test_Debug() {}
int32_t Test_LastError() { return 42; }

// The kind comes first, the reserved area is zeroed by the empty braces, and the slots are filled
// from the same list that numbers them, so order and index cannot drift apart. It is const; tests
// that need a damaged block change a copy.
const LibraryBlock<kTestSlots> kBase = {LIBRARY_KIND_BASE,
                                        {},
                                        {
#define SLOT_LIST_FILE "test_block.def"
#define SLOT_LIST_MODE SLOT_LIST_BLOCK
#include "common/slot_list.inc"
                                        }};
static_assert(sizeof kBase.slots / sizeof(LibraryFn) == kTestSlots, "every listed operation has its slot");
static_assert(TestSlot_Test_Add_ii == LIBRARY_SLOT_FIRST_OP, "own operations follow the fixed slots");

TEST(LibraryBlock, SlotsAnsweredByIndex) {
  const LibraryBase* base = LibraryBase_Of(&kBase);
  // The number is written out instead of the constant, so a change of the constant's value fails
  // here.
  EXPECT_EQ(base->kind, 3);
  // Measured through byte pointers to get a distance in bytes. Host and library must agree on this
  // offset, as slots are found by position alone.
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(&kBase.slots[0]) - reinterpret_cast<const unsigned char*>(&kBase),
            64);
  EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(base, 0)(), 0);
  EXPECT_EQ(Library_SlotAs<LibraryLastErrorFn>(base, LIBRARY_SLOT_LAST_ERROR)(), 42);
  using AddFn = int32_t (*)(int32_t, int32_t);
  using NegFn = int32_t (*)(int32_t);
  // The function type named here must match the operation's own signature. Slots are all stored as
  // LibraryFn, so the compiler cannot notice a wrong type.
  EXPECT_EQ(Library_SlotAs<AddFn>(base, TestSlot_Test_Add_ii)(2, 3), 5);
  EXPECT_EQ(Library_SlotAs<NegFn>(base, TestSlot_Test_Neg_i)(7), -7);
}

// What the recording slots of a client test saw.
struct Seen {
  int32_t slot = -1;
  int32_t a = 0;
  int32_t b = 0;
  const char* text = nullptr;
};
// Global because the recorders are stored as plain function pointers and so cannot capture a
// local. Tests reset it before use, as it keeps what the last call wrote.
Seen g_seen;

// A block whose operations record which slot was called with which arguments, each answering
// something no other slot answers.
LibraryBlock<kTestSlots> RecordingBlock() {
  // Starts from a copy of the real block, so the slots not replaced below keep their working
  // functions.
  LibraryBlock<kTestSlots> block = kBase;
  // The unary plus turns the lambda into a function pointer, the form a slot can hold. This
  // recorder writes only the slot number and leaves the other fields as they were.
  block.slots[TestSlot_Test_Debug] = Library_SlotOf(+[] { g_seen.slot = TestSlot_Test_Debug; });
  block.slots[TestSlot_Test_Add_ii] = Library_SlotOf(+[](int32_t a, int32_t b) {
    g_seen = {TestSlot_Test_Add_ii, a, b, nullptr};
    return int32_t{101};
  });
  block.slots[TestSlot_Test_Neg_i] = Library_SlotOf(+[](int32_t a) {
    g_seen = {TestSlot_Test_Neg_i, a, 0, nullptr};
    return int32_t{102};
  });
  block.slots[TestSlot_Test_Length_s] = Library_SlotOf(+[](const char* text) {
    g_seen = {TestSlot_Test_Length_s, 0, 0, text};
    return int32_t{103};
  });
  return block;
}

TEST(SlotClient, CallsTheNamedSlotOfItsBlockWithTheArguments) {
  const LibraryBlock<kTestSlots> block = RecordingBlock();
  const TestApi api{&block};
  g_seen = {};
  EXPECT_EQ(api.Test_Add_ii(2, -9), 101);
  EXPECT_EQ(g_seen.slot, TestSlot_Test_Add_ii);
  EXPECT_EQ(g_seen.a, 2);
  EXPECT_EQ(g_seen.b, -9);
  const int16_t small = -300;
  EXPECT_EQ(api.Test_Neg_i(small), 102);  // converted as a direct call converts it
  EXPECT_EQ(g_seen.slot, TestSlot_Test_Neg_i);
  EXPECT_EQ(g_seen.a, -300);
  const char text[] = "abc";
  EXPECT_EQ(api.Test_Length_s(text), 103);
  EXPECT_EQ(g_seen.slot, TestSlot_Test_Length_s);
  // Compares addresses, not characters: the client must hand the caller's pointer through without
  // copying the text.
  EXPECT_EQ(g_seen.text, text);
  EXPECT_EQ(api.Test_Length_s(nullptr), 103);
  EXPECT_EQ(g_seen.text, nullptr);
  // Test_Debug returns nothing, so the record is its only trace. The reset puts slot back to -1,
  // and a call that never arrived cannot pass on an older value.
  g_seen = {};
  api.Test_Debug();
  EXPECT_EQ(g_seen.slot, TestSlot_Test_Debug);

  // The same client over the library's own block reaches its operations.
  const TestApi own{LibraryBase_Of(&kBase)};
  EXPECT_EQ(own.Test_Add_ii(2, 3), 5);
  EXPECT_EQ(own.Test_Neg_i(7), -7);
  EXPECT_EQ(own.Test_Length_s("abcd"), 4);
  EXPECT_EQ(own.Test_LastError(), 42);
}

// Whether the client's Test_Neg_i / Test_Length_s accept these arguments.
template <class... A>
concept NegTakes = requires(TestApi api, A... a) { api.Test_Neg_i(a...); };
template <class... A>
concept LengthTakes = requires(TestApi api, A... a) { api.Test_Length_s(a...); };
template <class... A>
concept DebugTakes = requires(TestApi api, A... a) { api.Test_Debug(a...); };

static_assert(NegTakes<int32_t> && NegTakes<int16_t> && NegTakes<char>, "what converts to the parameter");
static_assert(!NegTakes<const char*> && !NegTakes<int32_t*>, "a pointer for an int32 does not compile");
static_assert(!NegTakes<> && !NegTakes<int32_t, int32_t>, "too few or too many arguments do not compile");
static_assert(LengthTakes<const char*> && LengthTakes<char*> && LengthTakes<std::nullptr_t>, "a text");
static_assert(!LengthTakes<int32_t> && !LengthTakes<const int32_t*> && !LengthTakes<std::string>,
              "no other type stands for a text");
static_assert(DebugTakes<> && !DebugTakes<int32_t>, "no argument for an operation without parameters");
// The null block is never used: decltype only works out the type of the call and does not run it.
static_assert(std::is_same_v<decltype(TestApi{nullptr}.Test_Neg_i(1)), int32_t> &&
                  std::is_same_v<decltype(TestApi{nullptr}.Test_Debug()), void>,
              "each member returns its listed type");

TEST(LibraryBlock, StandardInfoBlock) {
  const LibraryInfo* info = Library_StandardInfo();
  EXPECT_EQ(info->kind, 1);
  EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(info, 0)(), 1);
  // Slot 0 carries the version answer 1, and the remaining info slots must exist and answer 0.
  for (int32_t k = 1; k < LIBRARY_INFO_SLOTS; ++k) EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(info, k)(), 0) << k;
}

TEST(LibraryCheck, AcceptsGoodBlocksRejectsBadOnes) {
  const LibraryInfo* info = Library_StandardInfo();
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&kBase), info, kTestSlots, nullptr), LibraryCheck_Ok);
  EXPECT_EQ(Library_CheckBlocks(nullptr, info, 0, nullptr), LibraryCheck_NoBase);
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&kBase), nullptr, 0, nullptr), LibraryCheck_NoInfo);

  LibraryBlock<kTestSlots> bad = kBase;
  // Kind 1 is the info block's kind, so this is an info block passed off as a base. The next check
  // swaps the roles the other way round.
  bad.kind = 1;
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&bad), info, kTestSlots, nullptr), LibraryCheck_BaseKind);
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&kBase), reinterpret_cast<const LibraryInfo*>(&kBase), 0, nullptr),
            LibraryCheck_InfoKind);
  // Restored from the good block before each new defect, so each result can come from one cause
  // only.
  bad = kBase;
  bad.reserved[7] = 1;
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&bad), info, kTestSlots, nullptr), LibraryCheck_Reserved);
  bad = kBase;
  bad.slots[TestSlot_Test_Neg_i] = nullptr;
  // Starts at -1, which is no slot index, so the check below proves that the missing slot was
  // reported. Callers that do not need the index pass null instead.
  int32_t slot = -1;
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&bad), info, kTestSlots, &slot), LibraryCheck_MissingSlot);
  EXPECT_EQ(slot, TestSlot_Test_Neg_i);
  // Fewer required slots than the block holds: the gap is beyond what the host needs.
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&bad), info, TestSlot_Test_Neg_i, nullptr), LibraryCheck_Ok);

  LibraryBlock<LIBRARY_INFO_SLOTS> wrongVersion = {LIBRARY_KIND_INFO, {}, {}};
  // Kind and reserved area are right and no slot is empty, so only the answer 42, where the
  // standard block answers 1, can cause the refusal.
  for (auto& s : wrongVersion.slots) s = Library_SlotOf(&Test_LastError);  // answers 42
  EXPECT_EQ(Library_CheckBlocks(LibraryBase_Of(&kBase), LibraryInfo_Of(&wrongVersion), 0, nullptr),
            LibraryCheck_Version);
}

int32_t OpenStub(MorunaType*) { return 1; }
const LibraryBase* BaseStub(MorunaType*) { return nullptr; }
const LibraryInfo* InfoStub(MorunaType*) { return nullptr; }

TEST(LibraryCheck, EntryPoints) {
  // Passes with an empty second entry, so that one is optional. The block stubs return null and
  // the result is still Ok: this check is about the entry points being there, not about the blocks
  // they give.
  EXPECT_EQ(Library_CheckEntries({&OpenStub, nullptr, &BaseStub, &InfoStub}), LibraryCheck_Ok);
  EXPECT_EQ(Library_CheckEntries({nullptr, nullptr, &BaseStub, &InfoStub}), LibraryCheck_NoOpen);
  EXPECT_EQ(Library_CheckEntries({&OpenStub, nullptr, nullptr, &InfoStub}), LibraryCheck_NoBlockEntry);
  EXPECT_EQ(Library_CheckEntries({&OpenStub, nullptr, &BaseStub, nullptr}), LibraryCheck_NoBlockEntry);
}

// The fields are kind, category, name, type, path and value. A null string means the entry has no
// such answer, and a query for it gives -1.
const AutoConfigEntry kTable[] = {
    {2, "object", "texter.html", "texter", nullptr, nullptr},
    {3, "html.store", "texter", nullptr, "object.texter.html", nullptr},
    {5, nullptr, "object", "html", "method/read", "reader.html"},
};
constexpr int32_t kCount = 3;

// Asks one query; returns the result and the string answer.
int32_t Ask(int32_t query, int32_t index, std::string* answer, int32_t size = 64) {
  char buf[256];
  std::memset(buf, '#', sizeof buf);
  // The stated size may be smaller than the real buffer, which lets a test play a short buffer
  // without risking an overrun.
  MCFCMD cmd{query, index, {buf}, size};
  int32_t r = AutoConfig_Answer(kTable, kCount, &cmd);
  // After a failure the buffer holds only filler and no terminator, so it must not be read as a C
  // string. The first byte is enough to show whether it was touched.
  if (answer != nullptr) *answer = r == 0 ? std::string(buf) : std::string(1, buf[0]);
  return r;
}

TEST(AutoConfig, AnswersFromTheTable) {
  struct Row {
    int32_t query;
    int32_t index;
    int32_t result;
    const char* answer;
  };
  const Row rows[] = {
      {MCFCMD_Category, 0, 0, "object"},  {MCFCMD_Name, 0, 0, "texter.html"},   {MCFCMD_Type, 0, 0, "texter"},
      {MCFCMD_Path, 0, -1, "#"},          {MCFCMD_Value, 0, -1, "#"},           {MCFCMD_Path, 1, 0, "object.texter.html"},
      {MCFCMD_Category, 2, -1, "#"},      {MCFCMD_Value, 2, 0, "reader.html"}, {7, 0, -1, "#"},
      {0, 0, -1, "#"},
  };
  for (const Row& r : rows) {
    std::string answer;
    EXPECT_EQ(Ask(r.query, r.index, &answer), r.result) << r.query << "/" << r.index;
    EXPECT_EQ(answer, r.answer) << r.query << "/" << r.index;
  }
  // An index equal to the count or below zero must be refused whatever the query is, so the range
  // check cannot depend on the kind of answer.
  for (int32_t q = 1; q <= 7; ++q) {
    EXPECT_EQ(Ask(q, kCount, nullptr), -1) << q;
    EXPECT_EQ(Ask(q, -1, nullptr), -1) << q;
  }
}

TEST(AutoConfig, KindStandsInTheBufferField) {
  for (int32_t i = 0; i < kCount; ++i) {
    // No buffer and size 0 are enough here, because the number comes back in the field itself and
    // needs no room elsewhere.
    MCFCMD cmd{MCFCMD_CType, i, {nullptr}, 0};
    ASSERT_EQ(AutoConfig_Answer(kTable, kCount, &cmd), 0);
    EXPECT_EQ(cmd.buffer.value, kTable[i].kind);
  }
}

TEST(AutoConfig, StringMustFitTheBuffer) {
  std::string answer;
  EXPECT_EQ(Ask(MCFCMD_Name, 0, &answer, 12), 0);  // "texter.html" is 11 characters
  EXPECT_EQ(answer, "texter.html");
  // Eleven characters without room for the terminator are refused, not cut, and the first byte
  // stays untouched.
  EXPECT_EQ(Ask(MCFCMD_Name, 0, &answer, 11), -1);
  EXPECT_EQ(answer, "#");
}

}  // namespace

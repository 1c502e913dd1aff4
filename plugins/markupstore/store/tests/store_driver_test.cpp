// store_driver_test.cpp — the driver of "object.html.store" nodes, driven through the framework.
//
// The tests register the driver with the store's own selector, make store nodes in a private tree
// and reach them only through the framework's typed reads, writes and copies, as hosts do. The
// page handle belongs to the store's exported interface; a test factory stands in for it here and
// records what the driver hands it.
#include "store_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "moruna.h"

namespace parser_sym_ns {
namespace {

// What the test factory makes: the payload, the iterator and the change stamp it was given.
struct TestHandle {
  T_HtmlNodePayload* payload;
  MorunaIterator* iterator;
  uintptr_t* changes;
};

std::vector<TestHandle*> g_handles;
bool g_factoryRefuses = false;

T_HtmlHandle* TestFactory(T_HtmlNodePayload* payload, MorunaIterator* iterator, uintptr_t* changes) {
  if (g_factoryRefuses) {
    Moruna_Free_t(iterator);
    return nullptr;
  }
  auto* handle = new TestHandle{payload, iterator, changes};
  g_handles.push_back(handle);
  return reinterpret_cast<T_HtmlHandle*>(handle);
}

TestHandle* AsTest(void* handle) { return static_cast<TestHandle*>(handle); }

class StoreDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    selector = StoreDriver_NewSelector();
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(StoreDriver_Register(selector), nullptr);
    previous = StoreDriver_SetHandleFactory(TestFactory);
    g_factoryRefuses = false;
    base = Moruna_AllocBase();
    ASSERT_NE(base, nullptr);
    root = Moruna_AllocIterator_b(base);
    ASSERT_NE(root, nullptr);
    type = Moruna_AllocType_si(STORE_NODE_TYPE_NAME);
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "page", type), 1);
  }
  void TearDown() override {
    for (TestHandle* h : g_handles) {
      Moruna_Free_t(h->iterator);
      delete h;
    }
    g_handles.clear();
    if (type != nullptr) Moruna_Free_y(type);
    if (root != nullptr) Moruna_Free_t(root);
    if (base != nullptr) Moruna_Free_b(base);  // the nodes go before their driver
    StoreDriver_SetHandleFactory(previous);
    StoreDriver_Unregister();
    if (selector != nullptr) Moruna_Free_l(selector);
    Moruna_Cleanup();
  }

  // A typed read of node with a pointer-sized buffer that starts as marker.
  int32_t Read(const char* node, const char* request, void** out, void* marker = nullptr) {
    *out = marker;
    return Moruna_Read_tpsyssi(root, nullptr, node, nullptr, request, out, static_cast<int32_t>(sizeof(void*)));
  }
  void* Payload(const char* node) {
    void* out = nullptr;
    EXPECT_EQ(Read(node, STORE_REQUEST_GET_NAME, &out), 1);
    return out;
  }
  int32_t Refresh(const char* node) {
    void* out = nullptr;
    return Read(node, STORE_REQUEST_READFROMITR_NAME, &out);
  }

  MorunaSelector* selector = nullptr;
  T_HtmlHandleFactory previous = nullptr;
  MorunaBase* base = nullptr;
  MorunaIterator* root = nullptr;
  MorunaType* type = nullptr;
};

TEST(StoreDriverSelector, PairsTheFourNamesWithTheirIds) {
  ASSERT_EQ(Moruna_Init(), 1);
  MorunaSelector* selector = StoreDriver_NewSelector();
  ASSERT_NE(selector, nullptr);
  const struct {
    const char* name;
    int32_t id;
  } rows[] = {{"object.markupstore.get", 1},
              {"object.markupstore.readfromitr", 2},
              {"object.markupstore.newhandle", 3},
              {"object.html.store", 4},
              {"object.markupstore.put", -1}};
  for (const auto& r : rows) EXPECT_EQ(Moruna_SelectorID_lys(selector, nullptr, r.name), r.id) << r.name;
  Moruna_Free_l(selector);
  Moruna_Cleanup();
}

TEST_F(StoreDriverTest, RegistersOnceWithTwoPointerWordsOfNodeData) {
  EXPECT_EQ(HTML_NODE_DATA_SIZE, static_cast<int32_t>(2 * sizeof(void*)));
  EXPECT_EQ(StoreDriver_Register(selector), nullptr);  // one driver per library
  int32_t size = 0;
  ASSERT_EQ(Moruna_ReadSize_tpsi(root, nullptr, "page", &size), 1);
  EXPECT_EQ(size, HTML_NODE_DATA_SIZE);
  EXPECT_EQ(Moruna_IsDir_tps(root, nullptr, "page"), 1);
}

TEST_F(StoreDriverTest, GetGivesNullUntilReadFromItrMakesAPayload) {
  EXPECT_EQ(Payload("page"), nullptr);
  EXPECT_EQ(Refresh("page"), 1);
  void* first = Payload("page");
  EXPECT_NE(first, nullptr);
  // Every further refresh replaces the payload with a new one; get hands out the current one.
  EXPECT_EQ(Refresh("page"), 1);
  void* second = Payload("page");
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, first);  // the new one is made before the old one goes
  EXPECT_EQ(Payload("page"), second);
  // The buffer of readfromitr is neither read nor written.
  void* out = nullptr;
  int marker = 0;
  EXPECT_EQ(Read("page", STORE_REQUEST_READFROMITR_NAME, &out, &marker), 1);
  EXPECT_EQ(out, &marker);
}

TEST_F(StoreDriverTest, CopyGivesTheCopyItsOwnPayload) {
  ASSERT_EQ(Moruna_Copy_tpstpsiii(root, nullptr, "page", root, nullptr, "bare", 0, 0, 1), 1);
  EXPECT_EQ(Payload("bare"), nullptr);

  ASSERT_EQ(Refresh("page"), 1);
  ASSERT_EQ(Moruna_Copy_tpstpsiii(root, nullptr, "page", root, nullptr, "copy", 0, 0, 1), 1);
  void* original = Payload("page");
  void* copy = Payload("copy");
  EXPECT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  // The copy's payload lives on when the original node goes.
  ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "page", 1), 1);
  EXPECT_EQ(Payload("copy"), copy);
}

TEST_F(StoreDriverTest, NewHandleMakesADistinctHandleWithItsOwnIterator) {
  ASSERT_EQ(Refresh("page"), 1);
  void* payload = Payload("page");
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &first), 1);
  ASSERT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &second), 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  ASSERT_EQ(g_handles.size(), 2u);
  EXPECT_EQ(AsTest(first)->payload, payload);
  EXPECT_EQ(AsTest(second)->payload, payload);
  ASSERT_NE(AsTest(first)->iterator, nullptr);
  EXPECT_NE(AsTest(first)->iterator, AsTest(second)->iterator);
  // The iterator stands inside the store node: a member made through it lands below "page".
  ASSERT_EQ(Moruna_Make32Bit_tpsi(AsTest(first)->iterator, nullptr, "probe", 5), 1);
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, "page");
  int32_t value = 0;
  EXPECT_EQ(Moruna_Read32Bit_tpsi(root, p, "probe", &value), 1);
  EXPECT_EQ(value, 5);
  Moruna_Free_p(p);
}

// Every handle on a node gets the node's one change stamp, which starts at 0, stays when the
// payload is replaced, and is not carried over to a copy of the node.
TEST_F(StoreDriverTest, HandlesOnOneNodeShareItsChangeStamp) {
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &first), 1);
  ASSERT_EQ(Refresh("page"), 1);
  ASSERT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &second), 1);
  uintptr_t* changes = AsTest(first)->changes;
  ASSERT_NE(changes, nullptr);
  EXPECT_EQ(*changes, 0u);
  EXPECT_EQ(AsTest(second)->changes, changes);

  *changes = 7;
  ASSERT_EQ(Refresh("page"), 1);
  EXPECT_EQ(*changes, 7u);
  ASSERT_EQ(Moruna_Copy_tpstpsiii(root, nullptr, "page", root, nullptr, "copy", 0, 0, 1), 1);
  void* onCopy = nullptr;
  ASSERT_EQ(Read("copy", STORE_REQUEST_NEWHANDLE_NAME, &onCopy), 1);
  ASSERT_NE(AsTest(onCopy)->changes, nullptr);
  EXPECT_NE(AsTest(onCopy)->changes, changes);
  EXPECT_EQ(*AsTest(onCopy)->changes, 0u);
  EXPECT_EQ(*changes, 7u);
}

// What the node-gone hook is told: the stamp address of each store node that goes (and of no other
// node), null when the handle factory changes and at the unregistering, which forgets the hook.
std::vector<const uintptr_t*> g_gone;
void RecordGone(const uintptr_t* changes) { g_gone.push_back(changes); }

TEST_F(StoreDriverTest, TheNodeGoneHookHearsOfEveryStoreNodeThatGoesAndOfTheTearDown) {
  g_gone.clear();
  EXPECT_TRUE(StoreDriver_SetNodeGoneHook(RecordGone));
  ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "other", type), 1);
  void* onPage = nullptr;
  void* onOther = nullptr;
  ASSERT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &onPage), 1);
  ASSERT_EQ(Read("other", STORE_REQUEST_NEWHANDLE_NAME, &onOther), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(root, nullptr, "text", "x"), 1);

  ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "text", 1), 1);
  EXPECT_TRUE(g_gone.empty());
  ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "other", 1), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "page", 1), 1);
  EXPECT_EQ(g_gone, (std::vector<const uintptr_t*>{AsTest(onOther)->changes, AsTest(onPage)->changes}));

  g_gone.clear();
  StoreDriver_SetHandleFactory(TestFactory);  // the same factory: nothing to tell
  EXPECT_TRUE(g_gone.empty());
  StoreDriver_SetHandleFactory(nullptr);
  StoreDriver_SetHandleFactory(TestFactory);
  EXPECT_EQ(g_gone, (std::vector<const uintptr_t*>{nullptr, nullptr}));

  g_gone.clear();
  StoreDriver_Unregister();
  EXPECT_EQ(g_gone, (std::vector<const uintptr_t*>{nullptr}));
  // The unregistering forgot the hook, and without a driver it is refused.
  for (const bool setAgain : {false, true}) {
    if (setAgain) {
      EXPECT_FALSE(StoreDriver_SetNodeGoneHook(RecordGone));
    }
    StoreDriver_SetHandleFactory(nullptr);
    StoreDriver_SetHandleFactory(TestFactory);
    EXPECT_EQ(g_gone.size(), 1u);
  }
}

TEST_F(StoreDriverTest, NewHandleOnANodeWithoutPayloadPassesNull) {
  void* handle = nullptr;
  ASSERT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &handle), 1);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(AsTest(handle)->payload, nullptr);
}

TEST_F(StoreDriverTest, NewHandleFailsWithNullWhenNoHandleIsMade) {
  int marker = 0;
  void* out = nullptr;
  g_factoryRefuses = true;
  EXPECT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &out, &marker), 0);
  EXPECT_EQ(out, nullptr);
  g_factoryRefuses = false;
  StoreDriver_SetHandleFactory(nullptr);
  EXPECT_EQ(Read("page", STORE_REQUEST_NEWHANDLE_NAME, &out, &marker), 0);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(g_handles.empty());
}

TEST_F(StoreDriverTest, OtherRequestsAndSmallBuffersLeaveTheBufferAlone) {
  ASSERT_EQ(Refresh("page"), 1);
  int marker = 0;
  for (const char* request : {STORE_NODE_TYPE_NAME, "object.markupstore.put", "object.other.get"}) {
    SCOPED_TRACE(request);
    void* out = nullptr;
    EXPECT_EQ(Read("page", request, &out, &marker), 0);
    EXPECT_EQ(out, &marker);
  }
  // A buffer too small for a pointer is refused before anything is written or made.
  for (const char* request : {STORE_REQUEST_GET_NAME, STORE_REQUEST_NEWHANDLE_NAME}) {
    SCOPED_TRACE(request);
    uint32_t small = 0xA5A5A5A5u;
    EXPECT_EQ(Moruna_Read_tpsyssi(root, nullptr, "page", nullptr, request, &small, 4), 0);
    EXPECT_EQ(small, 0xA5A5A5A5u);
  }
  EXPECT_TRUE(g_handles.empty());
}

TEST_F(StoreDriverTest, EveryTypedWriteFails) {
  ASSERT_EQ(Refresh("page"), 1);
  void* before = Payload("page");
  for (const char* request : {STORE_REQUEST_GET_NAME, STORE_REQUEST_READFROMITR_NAME, STORE_REQUEST_NEWHANDLE_NAME,
                              STORE_NODE_TYPE_NAME, "object.other.put"}) {
    SCOPED_TRACE(request);
    MorunaObjectRequest data{0, 0};
    EXPECT_EQ(Moruna_Write_tpsyssi(root, nullptr, "page", nullptr, request, &data, sizeof data), 0);
    EXPECT_EQ(data.word0, 0);
    EXPECT_EQ(data.word1, 0);
  }
  EXPECT_EQ(Payload("page"), before);
}

TEST(StoreDriverCallbacks, CreateAndDestroyWorkOnTheNodeData) {
  // The callbacks on a bare context are what the framework calls; a null context is refused.
  EXPECT_EQ(StoreDriver_Create(nullptr, nullptr), 0);
  EXPECT_EQ(StoreDriver_Destroy(nullptr), 1);
  void* out = nullptr;
  EXPECT_EQ(StoreDriver_Read(nullptr, nullptr, &out, sizeof out), 0);
  EXPECT_EQ(StoreDriver_Load(nullptr), 1);
  EXPECT_EQ(StoreDriver_Save(nullptr), 1);
}

TEST(T_HtmlNodePayload, CloneIsANewObject) {
  T_HtmlNodePayload* payload = T_HtmlNodePayload::Make();
  ASSERT_NE(payload, nullptr);
  T_HtmlNodePayload* clone = payload->Clone();
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, payload);
  T_HtmlNodePayload::Destroy(clone);
  T_HtmlNodePayload::Destroy(payload);
  T_HtmlNodePayload::Destroy(nullptr);
}

}  // namespace
}  // namespace parser_sym_ns

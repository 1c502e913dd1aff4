// driver_test.cpp — callback drivers, driver objects and the driver list.
#include <gtest/gtest.h>

#include <cstring>

#include "dir.h"
#include "driver_object.h"
#include "error.h"
#include "handler.h"
#include "moruna.h"
#include "request.h"
#include "support/core_fixture.h"

using namespace database;

namespace {

// C callbacks get no pointer to the running test, so these globals link the two: a test sets
// `g_failWith` to steer the callbacks and reads back what they counted or saw. SetUp resets the
// counters and the refusal number, but not the recorded source payload.
int g_creates = 0;
int g_destroys = 0;
int32_t g_failWith = -1;  // public number a refusing callback stores; -1: succeed
void* g_lastSourcePayload = nullptr;

// The count goes up before the refusal check, so a refused create is counted too. A node made
// without a source records a null payload.
int32_t Create(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  ++g_creates;
  g_lastSourcePayload = source != nullptr ? Moruna_GetObject_h(source) : nullptr;
  if (g_failWith >= 0) {
    Moruna_SetError_hi(h, g_failWith);
    return 0;
  }
  // Fills the whole 8-byte payload that `NewDriver` asks for, so the size there must not drop
  // below 8.
  std::memset(Moruna_GetObject_h(h), 7, 8);
  return 1;
}
int32_t Destroy(MorunaHandlerContext*) { return ++g_destroys; }
// Copies as many bytes as the caller asks for, so a request must stay within the 8-byte payload.
int32_t Read(MorunaHandlerContext* h, MorunaType*, void* data, int32_t size) {
  if (g_failWith >= 0) {
    Moruna_SetError_hi(h, g_failWith);
    return 0;
  }
  std::memcpy(data, Moruna_GetObject_h(h), static_cast<size_t>(size));
  return 1;
}
int32_t Write(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 1; }
int32_t Ok(MorunaHandlerContext*) { return 1; }

}  // namespace

class DriverTest : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    g_creates = g_destroys = 0;
    // The refusal test ends with 15 stored here; without the reset, creates in a later test of the
    // same process would be refused.
    g_failWith = -1;
  }
  // Both allocators share one signature, so `dir` only selects the function. The write callback
  // comes before the read callback in the argument list.
  MorunaDriver* NewDriver(const char* name, bool dir) {
    auto f = dir ? Moruna_AllocDirDriver_ysi6 : Moruna_AllocDriver_ysi6;
    return f(nullptr, name, 8, Create, Destroy, Write, Read, Ok, Ok);
  }
  // Asks the driver list directly, so the node belongs to no tree and the test must delete it. A
  // name that no driver answers gives null.
  node_kind* Make(const char* type) { return db().drivers().CreateNode(name_type(type)); }
};

TEST_F(DriverTest, DirDriverObjectIsADirWithAPayload) {
  ASSERT_NE(NewDriver("object.test", true), nullptr);
  node_kind* n = Make("object.test");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->IsDir());
  EXPECT_EQ(g_creates, 1);
  request_header h{kRequestSize, nullptr};
  request_args a{};
  request_type r(&h, &a);
  n->Read(r);
  EXPECT_EQ(a.a, 8);
  h.code = kRequestValue;
  unsigned char out[8] = {};
  // The size request left its answer in `a.a`; the value request takes the buffer address in the
  // same field.
  a.a = reinterpret_cast<intptr_t>(out);
  a.b = 8;
  n->Read(r);
  // The last byte is checked because it is a 7 only if all 8 bytes arrived.
  EXPECT_EQ(out[7], 7);
  h.code = kRequestInsert;
  // The insert must throw although the driver's write callback would answer 1.
  EXPECT_THROW(n->Write(r), error_type);
  DeleteNode(n);
  EXPECT_EQ(g_destroys, 1);
}

TEST_F(DriverTest, RefusingCallbackRaisesItsMappedNumber) {
  ASSERT_NE(NewDriver("object.fail", false), nullptr);
  // Pairs the number a callback stores with the one the exception must carry. Zero counts as a
  // refusal as well and gives 1, the same as a stored 2.
  struct Row {
    int32_t published;
    int32_t internal;
  } rows[] = {{3, 4}, {2, 1}, {4, 18}, {0, 1}, {15, 21}};
  for (const Row& row : rows) {
    g_failWith = row.published;
    try {
      Make("object.fail");
      FAIL() << row.published;
    } catch (const error_type& e) {
      EXPECT_EQ(e.number, row.internal) << row.published;
    }
  }
  EXPECT_EQ(g_destroys, 0);  // a refused node is never destroyed
}

TEST_F(DriverTest, CloneSeesTheSourcePayload) {
  ASSERT_NE(NewDriver("object.clone", false), nullptr);
  node_kind* n = Make("object.clone");
  handler_context ctx;
  // Fetches the source's payload address, so the later comparison proves that the callback was
  // handed the source node itself and not a copy of its bytes.
  ASSERT_TRUE(DriverContextOf(n, &ctx));
  node_kind* c = n->Clone();
  EXPECT_EQ(g_lastSourcePayload, ctx.payload);
  EXPECT_EQ(c->Type(), n->Type());
  DeleteNode(c);
  DeleteNode(n);
}

TEST_F(DriverTest, FirstRegistrationWinsUntilFreed) {
  MorunaDriver* first = NewDriver("object.twice", false);
  // Registered as a dir driver so that `IsDir` tells which of the two made a node.
  MorunaDriver* second = NewDriver("object.twice", true);
  node_kind* n = Make("object.twice");
  EXPECT_FALSE(n->IsDir());
  DeleteNode(n);
  Moruna_Free_d(first);
  n = Make("object.twice");
  EXPECT_TRUE(n->IsDir());
  DeleteNode(n);
  Moruna_Free_d(first);  // no longer registered: nothing happens
  EXPECT_EQ(Moruna_LastError(), 0);
  Moruna_Free_d(second);
  EXPECT_EQ(Make("object.twice"), nullptr);
}

// Kind names read from a tree file are interned: the list remembers which driver such a name found
// and must forget it when a driver is freed. Names of every built-in kind are asked in between, so
// that the remembered drivers share their slots.
TEST_F(DriverTest, InternedNamesFindTheFirstRegistrationUntilFreed) {
  // Unlike `Make`, this interns the name first, which takes the lookup through the remembered
  // drivers.
  const auto make = [&](const char* type) { return db().drivers().CreateNode(name_type(db().names().Intern(type))); };
  const auto others = [&] {
    for (const char* kind : {"dir", "int", "link", "string", "bin", "intvec", "type", "float", "anonymous"}) {
      node_kind* n = make(kind);
      ASSERT_NE(n, nullptr) << kind;
      DeleteNode(n);
    }
  };
  MorunaDriver* first = NewDriver("object.interned", false);
  MorunaDriver* second = NewDriver("object.interned", true);
  others();
  node_kind* n = make("object.interned");
  ASSERT_NE(n, nullptr);
  EXPECT_FALSE(n->IsDir());
  DeleteNode(n);
  // Asked again so that the remembered entries are mixed when the first driver is freed.
  others();
  Moruna_Free_d(first);
  n = make("object.interned");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->IsDir());
  DeleteNode(n);
  Moruna_Free_d(second);
  EXPECT_EQ(make("object.interned"), nullptr);
  others();
}

TEST_F(DriverTest, FreedDriverWithLiveNodesStaysUntilTheLastNode) {
  MorunaDriver* d = NewDriver("object.live", false);
  node_kind* n = Make("object.live");
  // The name leaves the list at once, even though a node of the driver is still alive.
  Moruna_Free_d(d);
  EXPECT_EQ(Make("object.live"), nullptr);
  DeleteNode(n);  // the detached driver calls nothing and goes with its node
  EXPECT_EQ(g_destroys, 0);
}

TEST_F(DriverTest, DirKindIsRegisteredFirst) {
  node_kind* n = Make("dir");
  ASSERT_NE(n, nullptr);
  EXPECT_TRUE(n->IsDir());
  EXPECT_EQ(n->Type(), dir_type::TypeObject());
  EXPECT_STREQ((*n->Type())->Text(), "dir");
  DeleteNode(n);
  EXPECT_EQ(Make("no.such.type"), nullptr);
}

TEST_F(DriverTest, UnknownTypeHandlerIsAskedOnce) {
  // Static, so that the handler can reach it without a capture and still convert to a plain
  // function pointer. It is reset by hand because it outlives one run of the test.
  static int asked = 0;
  asked = 0;
  handler_cell* cell = unknown_handler::Register(
      db().drivers(),
      [](MorunaCallBlock* a) -> int32_t {
        ++asked;
        char name[32];
        unknown_handler::CallName(reinterpret_cast<call_block*>(a), name, sizeof name);
        // Registers a driver under the very name that was asked for. The second `Make` then finds
        // it in the list, which is why `asked` stays at 1.
        return Moruna_AllocDriver_ysi6(nullptr, name, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) != nullptr;
      },
      nullptr);
  node_kind* n = Make("object.late");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(asked, 1);
  DeleteNode(n);
  n = Make("object.late");
  EXPECT_EQ(asked, 1);
  DeleteNode(n);
  // With the handler gone, an unknown name simply gives null and the count does not move.
  unknown_handler::Free(&db().drivers(), cell);
  EXPECT_EQ(Make("object.later"), nullptr);
  EXPECT_EQ(asked, 1);
}

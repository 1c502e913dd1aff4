// exports_handler_test.cpp — what a driver callback reaches through its handler context.
//
// A plug-in's read callback asks for an iterator over its own object and makes members there; a
// plain driver object has no members to walk.
#include <gtest/gtest.h>

#include <cstring>

#include "moruna.h"

namespace {

struct CallbackRecord {
  int32_t lastError = -1;
  bool gotIterator = false;
};
CallbackRecord g_record;

// On any typed read: makes the member "made" inside the object through the context's iterator.
int32_t ReadMakesMember(MorunaHandlerContext* h, MorunaType*, void*, int32_t) {
  MorunaIterator* it = Moruna_AllocIterator_h(h);
  g_record.lastError = Moruna_LastError();
  g_record.gotIterator = it != nullptr;
  if (it == nullptr) return 1;
  int32_t ok = Moruna_MakeString_tpss(it, nullptr, "made", "inside");
  Moruna_Free_t(it);
  return ok;
}

int32_t Ok(MorunaHandlerContext*) { return 1; }
int32_t CreateOk(MorunaHandlerContext*, MorunaHandlerContext*) { return 1; }

class HandlerContext : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    g_record = CallbackRecord{};
  }
  void TearDown() override {
    Moruna_Remove_tpsi(nullptr, nullptr, "hc", 1);
    Moruna_Cleanup();
  }

  // Registers the type, makes "/hc/obj" of it and sends it one typed read.
  void MakeAndRead(bool dirDriver, const char* typeName) {
    auto alloc = dirDriver ? Moruna_AllocDirDriver_ysi6 : Moruna_AllocDriver_ysi6;
    driver_ = alloc(nullptr, typeName, 8, CreateOk, Ok, nullptr, ReadMakesMember, Ok, Ok);
    ASSERT_NE(driver_, nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "hc"), 1);
    MorunaType* y = Moruna_AllocType_si(typeName);
    ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "hc/obj", y), 1);
    MorunaObjectRequest buffer{0, 0};
    EXPECT_EQ(Moruna_Read_tpsyssi(nullptr, nullptr, "hc/obj", y, nullptr, &buffer, sizeof buffer), 1);
    Moruna_Free_y(y);
  }

  MorunaDriver* driver_ = nullptr;
};

TEST_F(HandlerContext, DirDriverObjectWalksItsOwnMembers) {
  MakeAndRead(true, "object.hc.dir");
  EXPECT_TRUE(g_record.gotIterator);
  EXPECT_EQ(g_record.lastError, 0);
  char text[16];
  ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "hc/obj/made", text, sizeof text), 1);
  EXPECT_STREQ(text, "inside");
  EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "hc", 1), 1);
  Moruna_Free_d(driver_);
}

TEST_F(HandlerContext, PlainDriverObjectHasNoMemberIterator) {
  MakeAndRead(false, "object.hc.plain");
  EXPECT_FALSE(g_record.gotIterator);
  EXPECT_EQ(g_record.lastError, MORUNA_ERR_WRONG_OBJECT);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "hc/obj/made"), 0);
  EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "hc", 1), 1);
  Moruna_Free_d(driver_);
}

}  // namespace

// load_test.cpp — moruna1exp.so loads by name from the installation folder and answers.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/module.h"

TEST(MorunaLoad, LoadsAndAnswersInfo) {
  PlatModule m = Plat_LoadLibrary("moruna1exp.so");
  ASSERT_NE(m, nullptr) << Plat_LoadErrorText();
  using InfoFn = int32_t (*)(int32_t);
  auto info = reinterpret_cast<InfoFn>(Plat_GetProcAddress(m, "Moruna_Info_i"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info(1), 1);
  EXPECT_EQ(info(2), 2);
  EXPECT_EQ(info(7), 0);
  using InitFn = int32_t (*)();
  auto init = reinterpret_cast<InitFn>(Plat_GetProcAddress(m, "Moruna_Init"));
  ASSERT_NE(init, nullptr);
  EXPECT_EQ(init(), 1);  // the attach built the database
  auto cleanup = reinterpret_cast<void (*)()>(Plat_GetProcAddress(m, "Moruna_Cleanup"));
  ASSERT_NE(cleanup, nullptr);
  cleanup();
  // Internals stay hidden.
  EXPECT_EQ(Plat_GetProcAddress(m, "_ZN8database2DbEv"), nullptr);
  EXPECT_TRUE(Plat_FreeLibrary(m));
}

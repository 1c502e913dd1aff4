// refusing_texter_scope.cpp — registering the refusing test engine and switching its refusals.
#include "support/refusing_texter_scope.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/allocator.h"
#include "common/shared_library.h"
#include "moruna.h"

// Puts the refusing plug-in in the engine's place and later takes it out again. The constructor
// describes the plug-in under "plugins/", saves the current engine entry, which must already
// exist, overwrites it, and opens the library itself to fetch its two exported switches. The
// destructor writes the saved entry back.
RefusingTexter::RefusingTexter() {
  const std::string at = std::string("plugins/") + kType;
  EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
  EXPECT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object"), 1);
  EXPECT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, "texter"), 1);
  EXPECT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), REFUSING_TEXTER_FILE), 1);
  char previous[128] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, kEngine, previous, sizeof previous), 1);
  previous_ = previous;
  // The length counts the terminating zero: the 22 characters of kType are passed as 23.
  EXPECT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, kEngine, kType, int32_t(std::strlen(kType)) + 1), 1);
  library_ = T_SharedLibrary::Make(DefaultAllocator);
  EXPECT_TRUE(library_->Open(SharedLibraryOpenRequest{0, REFUSING_TEXTER_FILE}));
  refuse_ = reinterpret_cast<void (*)(int32_t)>(library_->GetSymbol("RefusingTexter_Refuse"));
  EXPECT_NE(refuse_, nullptr);
  refuseAppends_ = reinterpret_cast<void (*)(int32_t)>(library_->GetSymbol("RefusingTexter_RefuseAppends"));
  EXPECT_NE(refuseAppends_, nullptr);
}

RefusingTexter::~RefusingTexter() {
  // The switches set globals of the plug-in, not of this object, so they are cleared while the
  // library is still held.
  Refuse(false);
  RefuseAppends(0);
  Moruna_WriteString_tpssi(nullptr, nullptr, kEngine, previous_.c_str(), int32_t(previous_.size()) + 1);
  library_->Release();
}

void RefusingTexter::Refuse(bool on) {
  if (refuse_ != nullptr) refuse_(on ? 1 : 0);
}

void RefusingTexter::RefuseAppends(int32_t which) {
  if (refuseAppends_ != nullptr) refuseAppends_(which);
}

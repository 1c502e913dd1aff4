// store_fixture.cpp — binding the store through the registry and the scratch folder of a test.
#include "store_fixture.h"

#include "tracekit.h"

// Binds the store library once per suite and gives each test a scratch folder in the tree. Suite
// setup writes the configuration entry first, then opens the library by type name and keeps its
// base block in a static field, through which the calls of Store() go. Test setup leaves an
// iterator in the new folder, and the helpers make, fill and read nodes relative to an iterator
// like it. Teardown runs in the opposite order: iterator, folder, then library and entry.
MorunaLibrary* StoreTest::library_ = nullptr;
const LibraryBase* StoreTest::base_ = nullptr;

namespace {

// The two literals join at compile time, so STORE_TYPE_NAME must stay a string literal macro.
constexpr const char* kEntry = "plugins/" STORE_TYPE_NAME;

}  // namespace

void StoreTest::SetUpTestSuite() {
  // The registry writes its protocol lines (a missing "object.args" library) to the trace outputs.
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  const std::string at = kEntry;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object"), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, "store"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), "objectstorageexp.so"), 1);
  // Comes after the entry is complete, since the registry finds the library file through that
  // entry.
  library_ = Moruna_OpenLibrary_ys(nullptr, STORE_TYPE_NAME);
  ASSERT_NE(library_, nullptr);
  base_ = Moruna_LibraryBase_j(library_);
  ASSERT_NE(base_, nullptr);
}

void StoreTest::TearDownTestSuite() {
  if (library_ != nullptr) Moruna_Free_j(library_);
  // These statics are shared with fixtures derived from this one, so both are cleared and the next
  // suite binds anew.
  library_ = nullptr;
  base_ = nullptr;
  // The last end of the plug-in use count unloads every library the registry opened.
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
}

void StoreTest::SetUp() {
  // Still null when suite setup stopped early; the test body is then not run.
  ASSERT_NE(base_, nullptr);
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "storetest"), 1);
  dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, "storetest");
  ASSERT_NE(dir_, nullptr);
}

void StoreTest::TearDown() {
  Moruna_Free_t(dir_);
  dir_ = nullptr;
  Moruna_Remove_tpsi(nullptr, nullptr, "storetest", 1);
}

void StoreTest::MakeStore(const char* name) { ASSERT_EQ(Store().Store_MakeHtml_tps(dir_, nullptr, name), 1) << name; }

// Begin, Next and EnterLevel each make a record, which WriteTag then names. LeaveLevel returns to
// b, so the last Next puts d beside b: three records on top, four in all.
void StoreTest::AppendABCD(const char* name) {
  StoreSequencer* z = Store().Store_AllocAppendSequencer_tps(dir_, nullptr, name);
  ASSERT_NE(z, nullptr);
  // The steps use EXPECT, so a failed one still reaches Store_Free_z below.
  EXPECT_EQ(Store().Store_Begin_z(z), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z, "a"), 1);
  EXPECT_EQ(Store().Store_Next_z(z), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z, "b"), 1);
  EXPECT_EQ(Store().Store_EnterLevel_z(z), 1);
  EXPECT_EQ(Store().Store_LevelDepth_z(z), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z, "c"), 1);
  EXPECT_EQ(Store().Store_LeaveLevel_z(z), 1);
  EXPECT_EQ(Store().Store_LevelDepth_z(z), 0);
  EXPECT_EQ(Store().Store_Next_z(z), 1);
  EXPECT_EQ(Store().Store_WriteTag_zs(z, "d"), 1);
  EXPECT_EQ(Store().Store_LastError(), 0);
  Store().Store_Free_z(z);
}

std::string StoreTest::ReadText(MorunaIterator* t, const char* s) {
  char buffer[256];
  // A result of 0 becomes a text, so a comparison in a test shows the failure in its message.
  if (Moruna_ReadString_tpssi(t, nullptr, s, buffer, sizeof buffer) == 0) return "<missing>";
  return buffer;
}

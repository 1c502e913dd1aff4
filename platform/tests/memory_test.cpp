// memory_test.cpp — pages made present in bulk: resident afterwards, contents kept, a hint that
// fails quietly where the range cannot be written.
#include "platform/memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// How many of the mapping's pages are resident.
size_t ResidentPages(void* mapping, size_t pages, size_t pageSize) {
  std::vector<unsigned char> flags(pages);
  if (mincore(mapping, pages * pageSize, flags.data()) != 0) return SIZE_MAX;
  size_t resident = 0;
  for (unsigned char f : flags) resident += f & 1u;
  return resident;
}

class PrepareForWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    mapping_ = mmap(nullptr, kPages * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping_, MAP_FAILED);
    bytes_ = static_cast<unsigned char*>(mapping_);
  }
  void TearDown() override {
    if (mapping_ != MAP_FAILED) munmap(mapping_, kPages * page_);
  }

  static constexpr size_t kPages = 32;
  size_t page_ = 0;
  void* mapping_ = MAP_FAILED;
  unsigned char* bytes_ = nullptr;
};

TEST_F(PrepareForWriteTest, MakesThePagesTheRangeTouchesPresent) {
  ASSERT_EQ(ResidentPages(mapping_, kPages, page_), 0u);
  const struct {
    size_t at;
    size_t bytes;
    size_t firstPage;
    size_t lastPage;
  } kCases[] = {
      {page_ + page_ / 2, 8 * page_, 1, 9},    // from the middle of page 1 to the middle of page 9
      {12 * page_, 2 * page_, 12, 13},         // two whole pages
      {16 * page_ - 1, 2, 15, 16},             // two bytes across a page boundary
      {20 * page_ + 7, 1, 20, 20},             // one byte
      {24 * page_ + 1, page_ - 1, 24, 24},     // to the last byte of a page
  };
  std::vector<bool> expected(kPages, false);
  for (const auto& c : kCases) {
    if (!Plat_PrepareForWrite(bytes_ + c.at, c.bytes)) GTEST_SKIP() << "the system cannot make pages present in bulk";
    for (size_t i = c.firstPage; i <= c.lastPage; ++i) expected[i] = true;
  }
  std::vector<unsigned char> flags(kPages);
  ASSERT_EQ(mincore(mapping_, kPages * page_, flags.data()), 0);
  for (size_t i = 0; i < kPages; ++i) EXPECT_EQ((flags[i] & 1u) != 0, expected[i]) << "page " << i;
}

TEST_F(PrepareForWriteTest, KeepsTheBytesAndFailsQuietlyOnPagesThatCannotBeWritten) {
  for (size_t i = 0; i < kPages * page_; i += 97) bytes_[i] = static_cast<unsigned char>(i % 251);
  const bool done = Plat_PrepareForWrite(bytes_, kPages * page_);
  for (size_t i = 0; i < kPages * page_; i += 97) ASSERT_EQ(bytes_[i], static_cast<unsigned char>(i % 251)) << i;
  // An empty range asks nothing of the system.
  EXPECT_TRUE(Plat_PrepareForWrite(bytes_ + 1, 0));
  if (!done) GTEST_SKIP() << "the system cannot make pages present in bulk";
  ASSERT_EQ(mprotect(mapping_, kPages * page_, PROT_READ), 0);
  EXPECT_FALSE(Plat_PrepareForWrite(bytes_, kPages * page_));
  EXPECT_EQ(bytes_[97], 97);
  // A refused range does not stop later ones.
  ASSERT_EQ(mprotect(mapping_, kPages * page_, PROT_READ | PROT_WRITE), 0);
  EXPECT_TRUE(Plat_PrepareForWrite(bytes_, kPages * page_));
}

}  // namespace

// typed_io_test.cpp — what the typed reads and writes do that the exports cannot show: change
// notifications of quiet writes, the references on request types, and buffers left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "error.h"
#include "iterator.h"
#include "lookup.h"
#include "moruna.h"
#include "name.h"
#include "support/core_fixture.h"
#include "typed_io.h"
#include "watch.h"

using namespace database;

namespace {

// Counts the changes that reach a dir's watch list.
class ChangeCounter final : public watch_subscriber {
 public:
  int32_t Deliver(change_record& record) override {
    ++changes;
    lastFlags = *record.flags;
    return 1;
  }
  void NodeGone(watcher_record*) override { gone = true; }

  int changes = 0;
  uint8_t lastFlags = 0;
  bool gone = false;
};

// The internal number a call throws, or 0 when it returns.
template <class Op>
int32_t ThrownBy(Op&& op) {
  try {
    op();
  } catch (const error_type& e) {
    return e.number;
  }
  return 0;
}

class TypedIo : public CoreFixture {
 protected:
  std::string ReadText(const char* s) {
    char buffer[32] = {};
    ReadString(db(), nullptr, nullptr, s, buffer, sizeof buffer);
    return buffer;
  }
};

TEST_F(TypedIo, WritesThroughAQuietIteratorRaiseNoChange) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "tio_quiet"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "tio_quiet/s", "abc"), 1);
  ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, "tio_quiet/i", 1), 1);
  iterator_holder member(Lookup(db(), nullptr, nullptr, "tio_quiet"));
  iterator_holder inside(member->Enter());
  ASSERT_NE(inside.get(), nullptr);
  ChangeCounter counter;
  watcher_record* record = inside->WatchDir(&counter);
  iterator_holder quiet(inside->Clone());
  quiet->Suppress(false);

  // A path below the quiet iterator: the looked-up iterator carries the suppression over.
  WriteString(db(), quiet.get(), nullptr, "s", "quiet", -1);
  Write32Bit(db(), quiet.get(), nullptr, "i", 5);
  WriteFloat(db(), quiet.get(), nullptr, "i", 6.0);
  EXPECT_EQ(counter.changes, 0);
  EXPECT_EQ(ReadText("tio_quiet/s"), "quiet");
  EXPECT_EQ(Read32Bit(db(), nullptr, nullptr, "tio_quiet/i"), 6);

  // The same writes through the loud iterator are seen, one set change each.
  WriteString(db(), inside.get(), nullptr, "s", "loud", -1);
  EXPECT_EQ(counter.changes, 1);
  EXPECT_EQ(counter.lastFlags, kChangeSet);
  Write1Bit(db(), inside.get(), nullptr, "i", 2);
  EXPECT_EQ(counter.changes, 2);

  // Reads and refused writes raise nothing.
  EXPECT_EQ(ReadText("tio_quiet/s"), "loud");
  EXPECT_EQ(ThrownBy([&] { WriteBin(db(), inside.get(), nullptr, "s", "\x01", 1); }), error_type::kTypeNotAccepted);
  EXPECT_EQ(ThrownBy([&] { WriteString(db(), inside.get(), nullptr, "missing", "x", -1); }), error_type::kNoNode);
  EXPECT_EQ(counter.changes, 2);
  EXPECT_EQ(ReadText("tio_quiet/s"), "loud");

  watcher_record::Destroy(record);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tio_quiet", 1), 1);
}

TEST_F(TypedIo, RequestTypesKeepTheirReferenceCounts) {
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "tio_refs", "abc"), 1);
  counted_name string(name_type::FromEntry(db().names().Intern("string")));
  type_slot slot = string.get();
  int32_t before = string->ref_count();
  char buffer[16] = {};
  Read(db(), nullptr, nullptr, "tio_refs", &slot, nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(string->ref_count(), before);
  // Failures on every path give the reference back too.
  EXPECT_EQ(ThrownBy([&] { Read(db(), nullptr, nullptr, "tio_none", &slot, nullptr, buffer, 16); }),
            error_type::kNoNode);
  EXPECT_EQ(ThrownBy([&] { Read(db(), nullptr, nullptr, "tio_refs", &slot, nullptr, buffer, 3); }),
            error_type::kBufferTooSmall);
  EXPECT_EQ(ThrownBy([&] { Write(db(), nullptr, nullptr, "tio_none", &slot, nullptr, buffer, 16); }),
            error_type::kNoNode);
  EXPECT_EQ(string->ref_count(), before);
  // An empty type slot is a caller error, not a crash.
  type_slot empty = nullptr;
  EXPECT_EQ(ThrownBy([&] { Read(db(), nullptr, nullptr, "tio_refs", &empty, nullptr, buffer, 16); }),
            error_type::kBadArgument);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tio_refs", 0), 1);
}

TEST_F(TypedIo, ATypeNameIsInternedForTheRequest) {
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "tio_intern", "abc"), 1);
  ASSERT_EQ(db().names().Find("tio.request.fresh"), nullptr);
  char buffer[16] = {};
  // The string kind cannot answer such a type, but the name was entered for the request.
  EXPECT_EQ(ThrownBy([&] { Read(db(), nullptr, nullptr, "tio_intern", nullptr, "tio.request.fresh", buffer, 16); }),
            error_type::kTypeNotServed);
  EXPECT_NE(db().names().Find("tio.request.fresh"), nullptr);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "tio_intern", 0), 1);
}

TEST_F(TypedIo, ReadNameLeavesATooSmallBufferAlone) {
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "abc", "value"), 1);
  char buffer[4] = {'z', 'z', 'z', 'z'};
  EXPECT_EQ(ThrownBy([&] { ReadName(db(), nullptr, nullptr, "abc", buffer, 3); }), error_type::kBufferTooSmall);
  EXPECT_EQ(std::memcmp(buffer, "zzzz", 4), 0);
  ReadName(db(), nullptr, nullptr, "abc", buffer, 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_TRUE(Read1Bit(db(), nullptr, nullptr, "abc") == false);
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "abc", 0), 1);
}

}  // namespace

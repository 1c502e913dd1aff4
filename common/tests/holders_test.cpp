// holders_test.cpp — the holders give back what they hold exactly once; the private pool dies whole.
#include "common/holders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Holders, IteratorAndTypeHoldersFreeTheirHandles) {
  ASSERT_EQ(Moruna_Init(), 1);
  {
    IteratorHolder t(Moruna_AllocIterator_tps(nullptr, nullptr, ""));
    ASSERT_NE(t.get(), nullptr);
    TypeHolder y(Moruna_AllocType_si("object.holder.test"));
    ASSERT_NE(y.get(), nullptr);
    EXPECT_EQ(Moruna_IsEqual_ys(y.get(), "object.holder.test"), 1);
    TypeHolder moved(std::move(y));
    EXPECT_EQ(y.get(), nullptr);
    // A leak of either handle shows under the leak checker at exit.
  }
  TypeHolder given(Moruna_AllocType_si("x.y"));
  MorunaType* raw = given.Detach();
  EXPECT_EQ(given.get(), nullptr);
  Moruna_Free_y(raw);
  Moruna_Cleanup();
}

struct Counted {
  Counted(int* r, int* d) : releases(r), destroyed(d) {}
  int* releases;
  int* destroyed;
  virtual ~Counted() { ++*destroyed; }
  virtual void Dummy() {}
  virtual void Release() { ++*releases; }
};

TEST(Holders, ObjectHolderCallsReleaseOnce) {
  int releases = 0;
  int destroyed = 0;
  Counted c(&releases, &destroyed);
  {
    ObjectHolder<Counted> h(&c);
    ObjectHolder<Counted> other(std::move(h));
  }
  EXPECT_EQ(releases, 1);
}

TEST(Holders, RecordHolderDestroysIntoItsPool) {
  PrivatePool pool;
  int releases = 0;
  int destroyed = 0;
  {
    RecordHolder<Counted> r(pool.allocator(), pool.allocator()->New<Counted>(&releases, &destroyed));
    RecordHolder<Counted> moved(std::move(r));
    EXPECT_EQ(r.get(), nullptr);
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(releases, 0);
}

TEST(Holders, PrivatePoolConstructors) {
  PrivatePool heap;
  EXPECT_EQ(heap.pool()->puddleSize, PRIVATE_POOL_PUDDLE);
  EXPECT_EQ(heap.pool()->parent, nullptr);
  PrivatePool child(heap.allocator());
  EXPECT_EQ(child.pool()->parent, heap.pool());
  PrivatePool sized(1024, 0);
  EXPECT_EQ(sized.pool()->puddleSize, 1024u);
  PString s(child.allocator(), "pooled");
  EXPECT_STREQ(s.text(), "pooled");
}

// Whether the holder keeps its text in its own room rather than in a pooled string.
template <uint32_t Room>
bool HeldInside(const ShortTextHolder<Room>& holder) {
  const auto* begin = reinterpret_cast<const char*>(&holder);
  return holder.text() >= begin && holder.text() < begin + sizeof holder;
}

// A short text stays beside the holder, a text of Room characters or more goes to a pooled string;
// either way the text reads back as given, also when the holder is given its own text and when a
// text of one kind replaces one of the other; null leaves no text.
TEST(ShortTextHolder, KeepsShortTextsBesideItselfAndLongOnesPooled) {
  constexpr uint32_t kRoom = 8;
  const struct {
    std::string text;
    bool inside;
  } rows[] = {{"", true}, {"a", true}, {"1234567", true}, {"12345678", false}, {std::string(300, 'x'), false},
              {"ab", true}, {std::string(9, 'y'), false}, {std::string(10, 'z'), false}, {"", true}};
  ShortTextHolder<kRoom> holder;
  EXPECT_EQ(holder.text(), nullptr);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text.size());
    holder.Assign(row.text.c_str());
    ASSERT_NE(holder.text(), nullptr);
    EXPECT_EQ(std::string(holder.text()), row.text);
    EXPECT_EQ(HeldInside(holder), row.inside);
    holder.Assign(holder.text());
    EXPECT_EQ(std::string(holder.text()), row.text) << "its own text given again";
    EXPECT_EQ(HeldInside(holder), row.inside);
  }
  holder.Assign(nullptr);
  EXPECT_EQ(holder.text(), nullptr);
}

}  // namespace

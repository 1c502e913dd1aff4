// attribute_list_test.cpp — the attribute list: order, case-blind names, absent and empty values,
// the last-set entry, clones and an exhausted allocator.
//
// Lists are checked entry by entry against tables of {name, value or none, plain}.
#include "attribute_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/pool.h"
#include "base/smallalloc.h"

namespace parser_html_ns {
namespace {

// One expected entry; no value stands for an absent value.
struct Want {
  std::string name;
  std::optional<std::string> value;
  bool plain;
};

void CheckEntries(const T_Attributes& list, const std::vector<Want>& want) {
  ASSERT_EQ(list.Count(), static_cast<int32_t>(want.size()));
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    const auto index = static_cast<int32_t>(i);
    EXPECT_STREQ(list.Name(index), want[i].name.c_str());
    if (want[i].value) {
      ASSERT_NE(list.Value(index), nullptr);
      EXPECT_STREQ(list.Value(index), want[i].value->c_str());
    } else {
      EXPECT_EQ(list.Value(index), nullptr);
    }
    EXPECT_EQ(list.IsPlain(index), want[i].plain);
  }
}

Owned<T_Attributes> MakeList() {
  Owned<T_Attributes> list = NewAttributeList();
  EXPECT_NE(list.get(), nullptr);
  return list;
}

TEST(AttributeListTest, NewListIsEmptyAndOpen) {
  Owned<T_Attributes> list = MakeList();
  EXPECT_EQ(list->Count(), 0);
  EXPECT_FALSE(list->IsClosed());
  EXPECT_EQ(list->IndexOf("href"), -1);
  list->SetClosed(true);
  EXPECT_TRUE(list->IsClosed());
}

TEST(AttributeListTest, SetKeepsFirstOrderAndFirstSpelling) {
  Owned<T_Attributes> list = MakeList();
  list->Set("a", "1");
  list->Set("href", "x.html");
  list->Set("A", "2");  // the same name: only the value changes
  CheckEntries(*list, {{"a", "2", false}, {"href", "x.html", false}});
}

TEST(AttributeListTest, AbsentValueDiffersFromEmptyValue) {
  Owned<T_Attributes> list = MakeList();
  list->Set("selected", nullptr);
  list->Set("x", "");
  CheckEntries(*list, {{"selected", std::nullopt, false}, {"x", "", false}});
  // Replacing with none clears a value; replacing with "" gives an empty one.
  list->Set("x", nullptr);
  list->Set("selected", "");
  CheckEntries(*list, {{"selected", "", false}, {"x", std::nullopt, false}});
}

TEST(AttributeListTest, IndexOfIgnoresCase) {
  Owned<T_Attributes> list = MakeList();
  list->Set("class", "c");
  list->Set("href", "h");
  list->Set("varStatus", "v");
  const struct {
    const char* name;
    int32_t index;
  } rows[] = {{"href", 1}, {"HREF", 1}, {"Class", 0}, {"varstatus", 2}, {"VARSTATUS", 2},
              {"hre", -1}, {"hrefs", -1}, {"", -1},   {nullptr, -1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name != nullptr ? row.name : "(null)");
    EXPECT_EQ(list->IndexOf(row.name), row.index);
  }
  EXPECT_STREQ(list->Name(2), "varStatus");  // the spelling is kept
}

TEST(AttributeListTest, SetPlainWithNegativeIndexTouchesTheLastSetEntry) {
  Owned<T_Attributes> list = MakeList();
  list->Set("a", "1");
  list->Set("b", "2");
  list->Set("A", "3");  // a replaced entry becomes the last-set entry too
  list->SetPlain(true, -1);
  CheckEntries(*list, {{"a", "3", true}, {"b", "2", false}});
  list->SetPlain(true, 1);
  list->SetPlain(false, 0);
  CheckEntries(*list, {{"a", "3", false}, {"b", "2", true}});
}

TEST(AttributeListTest, ReplacingAValueKeepsThePlainFlag) {
  Owned<T_Attributes> list = MakeList();
  list->Set("a", "1");
  list->SetPlain(true, -1);
  list->Set("a", "<?php x ?>");
  CheckEntries(*list, {{"a", "<?php x ?>", true}});
}

TEST(AttributeListTest, RemoveShiftsLaterEntries) {
  Owned<T_Attributes> list = MakeList();
  list->Set("a", "1");
  list->Set("b", "2");
  list->Set("c", "3");
  list->Remove(1);
  CheckEntries(*list, {{"a", "1", false}, {"c", "3", false}});
  EXPECT_EQ(list->IndexOf("c"), 1);
  list->Remove(0);
  list->Remove(0);
  EXPECT_EQ(list->Count(), 0);
  list->Set("b", "4");  // a removed name can be set anew, at the end
  CheckEntries(*list, {{"b", "4", false}});
}

TEST(AttributeListTest, RemovingTheLastSetEntryLeavesNone) {
  Owned<T_Attributes> list = MakeList();
  list->Set("a", "1");
  list->Set("b", "2");
  list->Remove(1);
  // The clone's last-set entry follows the source's: there is none, so a new Set decides.
  Owned<T_Attributes> copy = list->Clone();
  ASSERT_NE(copy.get(), nullptr);
  copy->Set("c", "3");
  copy->SetPlain(true, -1);
  CheckEntries(*copy, {{"a", "1", false}, {"c", "3", true}});
}

TEST(AttributeListTest, CloneCopiesEntriesFlagsAndLastSetEntry) {
  Owned<T_Attributes> list = MakeList();
  list->Set("a", "1");
  list->SetPlain(true, -1);
  list->Set("n", nullptr);
  list->Set("e", "");
  list->Set("A", "9");  // the last-set entry is the first one
  list->SetClosed(true);

  Owned<T_Attributes> copy = list->Clone();
  ASSERT_NE(copy.get(), nullptr);
  CheckEntries(*copy, {{"a", "9", true}, {"n", std::nullopt, false}, {"e", "", false}});
  EXPECT_TRUE(copy->IsClosed());

  copy->SetPlain(false, -1);  // the copy's own last-set entry is its first entry
  CheckEntries(*copy, {{"a", "9", false}, {"n", std::nullopt, false}, {"e", "", false}});
  CheckEntries(*list, {{"a", "9", true}, {"n", std::nullopt, false}, {"e", "", false}});
}

TEST(AttributeListTest, CloneIsIndependentOfItsSource) {
  Owned<T_Attributes> list = MakeList();
  list->Set("href", "a.html");
  Owned<T_Attributes> copy = list->Clone();
  ASSERT_NE(copy.get(), nullptr);
  copy->Set("HREF", "b.html");
  copy->Set("title", "t");
  copy->SetClosed(true);
  CheckEntries(*list, {{"href", "a.html", false}});
  EXPECT_FALSE(list->IsClosed());
  list.Reset();  // the source goes; the clone's strings are its own
  CheckEntries(*copy, {{"href", "b.html", false}, {"title", "t", false}});
}

TEST(AttributeListTest, ManyEntriesStayInOrder) {
  Owned<T_Attributes> list = MakeList();
  std::vector<Want> want;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "attr" + std::to_string(i);
    const std::string value(static_cast<size_t>(i), 'v');
    list->Set(name.c_str(), value.c_str());
    want.push_back({name, value, false});
  }
  CheckEntries(*list, want);
}

// Runs the body with the default small-object allocator switched to a fresh one whose every block
// must come from the heap, and the heap failing at its n-th allocation from now.
class ExhaustedSmallAlloc {
 public:
  explicit ExhaustedSmallAlloc(int32_t failAt)
      : fresh_(SmallAlloc_Create(SMALLALLOC_GLOBAL_BLOCK_BYTES)), saved_(DefaultSmallAllocator->small_alloc()) {
    DefaultSmallAllocator->set_small_alloc(fresh_);
    Heap_SetFailCountdown(failAt);
  }
  ~ExhaustedSmallAlloc() {
    Heap_SetFailCountdown(0);
    DefaultSmallAllocator->set_small_alloc(saved_);
    SmallAlloc_Delete(fresh_);
  }
  bool ok() const { return fresh_ != nullptr; }

 private:
  SmallAlloc* fresh_;
  SmallAlloc* saved_;
};

TEST(AttributeListTest, ExhaustedAllocatorGivesEmptyHolders) {
  Owned<T_Attributes> source = MakeList();
  source->Set("a", "1");
  {
    ExhaustedSmallAlloc exhausted(1);
    ASSERT_TRUE(exhausted.ok());
    EXPECT_EQ(NewAttributeList().get(), nullptr);
  }
  {
    ExhaustedSmallAlloc exhausted(1);
    ASSERT_TRUE(exhausted.ok());
    EXPECT_EQ(source->Clone().get(), nullptr);
  }
  CheckEntries(*source, {{"a", "1", false}});
}

}  // namespace
}  // namespace parser_html_ns

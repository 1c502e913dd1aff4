// file_filter_test.cpp — the file filter's option string (formatting, parsing, the round trip,
// values without their closing '/', unknown words), the pattern field's cleaning and the size
// field's kilobytes with their clamps.
#include "workflows/file_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Format writes the words of the set flags first, in the fixed order include, exclude, size limit,
// view_options, and then all three values, even those whose flag is off. Each value stands between
// slashes and is followed by a blank. The comparisons are exact, so a change of order or a lost
// trailing blank fails here.
TEST(FileFilter, DefaultsAndEveryFlagOffFormatTheirValues) {
  T_FileFilter filter;
  EXPECT_STREQ(filter.Format(), "include// exclude// filesizelimit/1048576/ ");
  filter.viewOptions = true;
  EXPECT_STREQ(filter.Format(), "view_options include// exclude// filesizelimit/1048576/ ");
  filter.useInclude = filter.useExclude = filter.useSizeLimit = true;
  filter.includePattern = "*.htm;*.html";
  filter.excludePattern = "x*";
  filter.SetSizeLimit(2048);
  EXPECT_STREQ(filter.Format(),
               "use_includepattern use_excludepattern use_filesizelimit view_options include/*.htm;*.html/ "
               "exclude/x*/ filesizelimit/2048/ ");
  // Flags, patterns and limit were all changed above, so getting the fresh filter's string back
  // shows that Reset restores every one of them.
  filter.Reset();
  EXPECT_STREQ(filter.Format(), "include// exclude// filesizelimit/1048576/ ");
}

// A flag is on only if its word occurs in the text, while a pattern changes only if its value
// occurs. Numbers follow the C prefixes: 0x1F gives 31 and 010 gives 8. Text without a number and
// negative numbers give 0, and 2147483647 is cut to the maximum.
TEST(FileFilter, ParsesWordsAndValues) {
  struct Row {
    const char* text;
    bool include, exclude, limit, view;
    const char* includePattern;
    const char* excludePattern;
    uint32_t bytes;
  };
  const Row rows[] = {
      {"use_includepattern include/*.htm;*.html/ exclude// filesizelimit/2048/ ", true, false, false, false,
       "*.htm;*.html", "", 2048},
      // Words in any order, unknown words ignored, substrings count.
      {"use_copydir filesizelimit/10/ xuse_filesizelimitx view_options ", false, false, true, true, "keep-in", "keep-ex",
       10},
      // A value without its closing '/' runs to the end.
      {"include/*.gif", false, false, false, false, "*.gif", "keep-ex", 1048576},
      {"exclude/a b", false, false, false, false, "keep-in", "a b", 1048576},
      // Limits: hexadecimal, octal, no number, negative, huge.
      {"filesizelimit/0x1F/ ", false, false, false, false, "keep-in", "keep-ex", 31},
      {"filesizelimit/010/ ", false, false, false, false, "keep-in", "keep-ex", 8},
      {"filesizelimit/abc/ ", false, false, false, false, "keep-in", "keep-ex", 0},
      {"filesizelimit/-5/ ", false, false, false, false, "keep-in", "keep-ex", 0},
      {"filesizelimit/2147483647/ ", false, false, false, false, "keep-in", "keep-ex", T_FileFilter::kMaxLimit},
      {"", false, false, false, false, "keep-in", "keep-ex", 1048576},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    T_FileFilter filter;
    // Every flag starts on and both patterns start with marker texts, so a row can tell what Parse
    // clears from what it leaves alone. The limit starts at its default, so the rows expecting
    // 1048576 hold whether Parse keeps the limit or sets it again.
    filter.useInclude = filter.useExclude = filter.useSizeLimit = filter.viewOptions = true;
    filter.includePattern = "keep-in";
    filter.excludePattern = "keep-ex";
    filter.Parse(row.text);
    EXPECT_EQ(filter.useInclude, row.include);
    EXPECT_EQ(filter.useExclude, row.exclude);
    EXPECT_EQ(filter.useSizeLimit, row.limit);
    EXPECT_EQ(filter.viewOptions, row.view);
    EXPECT_EQ(filter.includePattern, row.includePattern);
    EXPECT_EQ(filter.excludePattern, row.excludePattern);
    EXPECT_EQ(filter.sizeLimit(), row.bytes);
  }
  // Null differs from the empty text of the last row: the empty text turns every flag off, whereas
  // null must leave the pattern as it was.
  T_FileFilter untouched;
  untouched.includePattern = "x";
  untouched.Parse(nullptr);
  EXPECT_EQ(untouched.includePattern, "x");
}

// Comparing the two formatted strings covers flags, patterns and limit at once, since Format
// writes them all. The leading use_copydir is a word the filter does not know and must not disturb
// the rest.
TEST(FileFilter, TheOptionStringComesBackAsTheSameFilter) {
  T_FileFilter a;
  a.useExclude = true;
  a.viewOptions = true;
  a.includePattern = "*.png";
  a.excludePattern = "*.bak;~*";
  a.SetSizeLimit(4096);
  const std::string text = std::string("use_copydir ") + a.Format();
  T_FileFilter b;
  b.Parse(text.c_str());
  EXPECT_EQ(std::string(b.Format()), std::string(a.Format()));
  // With every flag off too.
  T_FileFilter off;
  // This filter starts with a flag on because an off flag leaves no word in the text; only the
  // missing word can tell Parse to clear it.
  T_FileFilter back;
  back.useInclude = true;
  back.Parse(off.Format());
  EXPECT_STREQ(back.Format(), off.Format());
}

// The Active functions combine flag and value. A pattern counts only if its flag is on and it is
// not empty, otherwise the answer is null. A limit counts only if its flag is on and it is at
// least 512 bytes, otherwise the answer is 0: 511 gives 0 and 512 gives 512. The flag without a
// value applies the default limit.
TEST(FileFilter, WhatTheCopyApplies) {
  struct Row {
    const char* options;
    const char* include;
    const char* exclude;
    uint32_t limit;
  };
  const Row rows[] = {
      {"include/*.htm/ exclude/*.bak/ filesizelimit/4096/ ", nullptr, nullptr, 0},
      {"use_includepattern use_excludepattern include/*.htm/ exclude/*.bak/ ", "*.htm", "*.bak", 0},
      {"use_includepattern use_excludepattern include// exclude// ", nullptr, nullptr, 0},
      {"use_filesizelimit filesizelimit/0/ ", nullptr, nullptr, 0},
      {"use_filesizelimit filesizelimit/511/ ", nullptr, nullptr, 0},
      {"use_filesizelimit filesizelimit/512/ ", nullptr, nullptr, 512},
      {"use_filesizelimit ", nullptr, nullptr, T_FileFilter::kDefaultLimit},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.options);
    T_FileFilter filter;
    filter.Parse(row.options);
    EXPECT_STREQ(filter.ActiveInclude(), row.include);
    EXPECT_STREQ(filter.ActiveExclude(), row.exclude);
    EXPECT_EQ(filter.ActiveSizeLimit(), row.limit);
  }
}

// Blanks, tabs and both slashes are dropped, and a line break becomes ';', so " a/b\c", a tab and
// "d " end as "abcd". A '/' must not stay in a pattern, because it would close the value early in
// the option string. Doubled separators are not merged, and bytes above 127 pass unchanged.
TEST(FileFilter, PatternFieldsAreCleaned) {
  struct Row {
    const char* typed;
    const char* clean;
  };
  const Row rows[] = {
      {"*.htm, *.html", "*.htm,*.html"}, {"*.htm\n*.html", "*.htm;*.html"}, {" a/b\\c\td ", "abcd"},
      {"", ""},                          {"*.\xE4h", "*.\xE4h"},            {"x;\n", "x;;"},
  };
  for (const Row& row : rows) EXPECT_EQ(FileFilter_CleanPattern(row.typed), row.clean) << row.typed;
  EXPECT_EQ(FileFilter_CleanPattern(nullptr), "");
}

// Typed kilobytes are multiplied by 1024 after the same number parsing as in the option string, so
// 0x10 gives 16 * 1024 = 16384. The largest count is 2097151, because 2097152 * 1024 would be 2^31
// and no longer fit a signed 32-bit number.
TEST(FileFilter, KilobytesInTheSizeField) {
  struct Row {
    const char* typed;
    uint32_t bytes;
  };
  const Row rows[] = {
      {"3", 3072},    {"1024", 1048576}, {"0", 0},     {"-7", 0},
      {"abc", 0},     {"0x10", 16384},   {"2097151", 2097151u * 1024u},
      {"2097152", 2097151u * 1024u},     {"99999999999", 2097151u * 1024u},
  };
  for (const Row& row : rows) EXPECT_EQ(FileFilter_KilobytesToBytes(row.typed), row.bytes) << row.typed;
  EXPECT_EQ(FileFilter_BytesToKilobytes(T_FileFilter::kDefaultLimit), "1024");
  // The division drops the remainder, so 1500 bytes show as 1 and would come back from the field
  // as 1024.
  EXPECT_EQ(FileFilter_BytesToKilobytes(1500), "1");
  EXPECT_EQ(FileFilter_BytesToKilobytes(T_FileFilter::kMaxLimit), "2097151");
  // The largest limit still prints as a plain positive number.
  T_FileFilter filter;
  // The low 32 bits of 2^40 are all zero, so the clamp has to happen before any narrowing;
  // otherwise the limit would become 0 instead of 2097151 * 1024 = 2147482624.
  filter.SetSizeLimit(uint64_t(1) << 40);
  EXPECT_STREQ(filter.Format(), "include// exclude// filesizelimit/2147482624/ ");
}

}  // namespace

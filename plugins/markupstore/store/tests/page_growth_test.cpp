// page_growth_test.cpp — reading a page takes time in proportion to its size, its number of text
// parts and its depth.
//
// Each case makes a page of one shape with a small generator (many paragraphs, deeply nested divs
// or JSP tags, one long line, one long script string), reads it into a store node with its first
// language and reads every text part back. Within one run the time for 8n is compared with the
// time for n: work that grows with the square of the page shows as a ratio near 64 instead of 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "support/page_generator.h"
#include "support/page_handle_fixture.h"
#include "support/parse_page.h"
#include "testsupport/growth.h"

namespace parser_sym_ns {
namespace {

class PageGrowth : public PageHandleFixture {
 public:
  // Reads the page into a fresh node and every text part back; the number of parts read.
  int32_t ReadAll(const std::string& page, int32_t kind) {
    EXPECT_EQ(Moruna_Remove_tpsi(root, nullptr, "page", 1), 1);
    EXPECT_EQ(Moruna_Make_tpsy(root, nullptr, "page", type), 1);
    HandlePtr handle = ReadPage(page.c_str(), "page.html", kind);
    if (!handle) return -1;
    T_HtmlDatabase& database = handle->Database();
    const int32_t parts = database.NumOf(1);
    char buffer[512];
    for (int32_t i = 0; i < parts; ++i) database.ReadString(1, i, buffer, sizeof buffer);
    return parts;
  }
};

TEST_F(PageGrowth, ReadingIsLinearInPartsDepthAndLength) {
  using markupstore_testing::GenerateDeepDivs;
  using markupstore_testing::GenerateDeepJspTags;
  using markupstore_testing::GenerateLongLine;
  using markupstore_testing::GenerateLongScriptString;
  using markupstore_testing::GenerateManyParts;
  struct Shape {
    const char* what;
    std::function<std::string(size_t)> generate;
    int32_t kind;
    int64_t n;
  };
  const Shape shapes[] = {
      {"text parts", GenerateManyParts, parser_html_ns::PAGE_HTML, 500},
      {"nested divs", GenerateDeepDivs, parser_html_ns::PAGE_HTML, 250},
      {"nested JSP tags", GenerateDeepJspTags, parser_html_ns::PAGE_JSP, 4000},
      {"one long line", GenerateLongLine, parser_html_ns::PAGE_HTML, 16 * 1024},
      {"one long script string", GenerateLongScriptString, parser_html_ns::PAGE_HTML, 32 * 1024},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    // Every shape reads at all, with at least one text part, before it is timed.
    ASSERT_GT(ReadAll(shape.generate(static_cast<size_t>(shape.n)), shape.kind), 0);
    const std::string small = shape.generate(static_cast<size_t>(shape.n));
    const std::string large = shape.generate(static_cast<size_t>(8 * shape.n));
    const auto read = [&](int64_t n) { ReadAll(n == shape.n ? small : large, shape.kind); };
    EXPECT_TRUE(vexa_testing::GrowsLinearly(read, shape.n));
  }
}

}  // namespace
}  // namespace parser_sym_ns

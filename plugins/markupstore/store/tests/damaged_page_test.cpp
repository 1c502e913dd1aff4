// damaged_page_test.cpp — stored pages whose counts and lengths do not fit what they hold.
//
// A page comes back from a project file, and a file can be damaged. Every length, width and count
// the store reads from the tree is checked against what the page holds before it is walked or
// sized from: a damaged page is refused with HTML_ERR_FORMAT at once, and the other pages of the
// tree stay usable. The table damages one number of a freshly read page at a time; the mutation
// test damages the bytes of a saved page file and loads it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "html_error.h"
#include "multilevel_error.h"
#include "page_database.h"
#include "store_error.h"
#include "support/page_handle_fixture.h"

namespace parser_sym_ns {
namespace {

using multilevel_sym_ns::multilevel_sym_error_type;
using parser_html_ns::html_error_type;

// Long enough for long logic rows (several inline elements in a paragraph) and an attribute list
// of more than four attributes, so that the page has rows held in blocks.
constexpr const char* kPage =
    "<html><head><title>Hello</title></head>\n<body><h1>Welcome</h1>\n"
    "<p>First <b>bold</b> and <i>italic</i> and <a href=\"x.html\">linked</a> text.</p>\n"
    "<img src=\"a.png\" alt=\"A picture\" width=\"10\" height=\"20\" border=\"0\" title=\"T\">\n"
    "<p>Second <b>one</b> <i>more</i></p>\n</body></html>\n";

class DamagedPage : public PageHandleFixture {
 public:
  // What a use of the page through a new handle gives: "ok" when every part reads and the page
  // writes, else the store's number ("13") or the kind of failure thrown.
  std::string UsePage(const char* node) {
    try {
      HandlePtr handle = Handle(node);
      if (!handle) return "no handle";
      T_HtmlDatabase& database = handle->Database();
      const int32_t parts = database.NumOf(1);
      char buffer[512];
      for (int32_t i = 0; i < parts; ++i) database.ReadString(1, i, buffer, sizeof buffer);
      DescriptionPtr d = Describe("out.html");
      handle->PlainWrite(*d);
      return "ok";
    } catch (Html_Error_Enum error) {
      return std::to_string(static_cast<int32_t>(error));
    } catch (multilevel_sym_error_type) {
      return "multilevel";
    } catch (html_error_type) {
      return "parser";
    } catch (...) {
      return "other";
    }
  }
  // The ints of an int-vector member below the root.
  std::vector<int32_t> Ints(const std::string& path) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path.c_str());
    int32_t size = 0;
    std::vector<int32_t> ints;
    if (Moruna_ReadSize_tpsi(root, p, nullptr, &size) != 0 && size > 0) {
      ints.resize(static_cast<size_t>(size));
      if (Moruna_CheckoutInt_tpsisi(root, p, nullptr, 0, ints.data(), size) == 0) ints.clear();
    }
    Moruna_Free_p(p);
    return ints;
  }
  bool SetInt(const std::string& path, int32_t offset, int32_t value) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path.c_str());
    const bool ok = Moruna_OverwriteInt_tpsisi(root, p, nullptr, offset, &value, 1) != 0;
    Moruna_Free_p(p);
    return ok;
  }
  // Writes a 32-bit member below the root.
  bool SetNumber(const char* path, int32_t value) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    const bool ok = Moruna_Write32Bit_tpsi(root, p, nullptr, value) != 0;
    Moruna_Free_p(p);
    return ok;
  }
  // Appends one int to an int-vector member below the root.
  bool AppendInt(const char* path, int32_t value) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    const bool ok = Moruna_InsertInt_tpsisi(root, p, nullptr, -1, &value, 1) != 0;
    Moruna_Free_p(p);
    return ok;
  }
  // The first row (index) of a matrix held in a block, or -1; width: inline cells + 2.
  int32_t FirstBlockRow(const std::string& matrix, size_t width = 3) {
    const std::vector<int32_t> rows = Ints(matrix + "/mtx");
    for (size_t r = 0; r * width < rows.size(); ++r) {
      if (rows[r * width] > 0) return static_cast<int32_t>(r);
    }
    return -1;
  }
};

TEST_F(DamagedPage, EveryDamagedNumberIsRefusedAndTheOtherPageStaysUsable) {
  struct Damage {
    const char* what;
    std::function<bool(DamagedPage&)> apply;
  };
  const Damage damages[] = {
      {"a block row's length far beyond its block",
       [](DamagedPage& t) {
         const int32_t row = t.FirstBlockRow("page/database/logic-mtx");
         return row >= 0 && t.SetInt("page/database/logic-mtx/mtx", row * 3 + 1, 1000000000);
       }},
      {"a block row's length one beyond its block",
       [](DamagedPage& t) {
         const int32_t row = t.FirstBlockRow("page/database/m-1");
         const std::vector<int32_t> rows = t.Ints("page/database/m-1/mtx");
         return row >= 0 && t.SetInt("page/database/m-1/mtx", row * 3 + 1, rows[static_cast<size_t>(row) * 3 + 1] + 1);
       }},
      {"an inline row longer than its inline cells",
       [](DamagedPage& t) { return t.SetInt("page/database/basic-mtx/mtx", 1, 7); }},
      {"a negative row length", [](DamagedPage& t) { return t.SetInt("page/database/basic-mtx/mtx", 4, -3); }},
      {"a block beyond the block store",
       [](DamagedPage& t) {
         const int32_t row = t.FirstBlockRow("page/database/logic-mtx");
         return row >= 0 && t.SetInt("page/database/logic-mtx/mtx", row * 3, 999);
       }},
      {"two rows naming one block",
       [](DamagedPage& t) {
         const std::vector<int32_t> rows = t.Ints("page/database/logic-mtx/mtx");
         int32_t first = -1;
         for (size_t r = 0; r * 3 < rows.size(); ++r) {
           if (rows[r * 3] <= 0) continue;
           if (first < 0) {
             first = static_cast<int32_t>(r);
             continue;
           }
           // The second block row names the first one's block and length.
           return t.SetInt("page/database/logic-mtx/mtx", static_cast<int32_t>(r) * 3,
                           rows[static_cast<size_t>(first) * 3]) &&
                  t.SetInt("page/database/logic-mtx/mtx", static_cast<int32_t>(r) * 3 + 1,
                           rows[static_cast<size_t>(first) * 3 + 1]);
         }
         return false;
       }},
      {"an attribute list longer than its block",
       [](DamagedPage& t) {
         const int32_t row = t.FirstBlockRow("page/database/html/argvec/mgn", 6);
         return row >= 0 && t.SetInt("page/database/html/argvec/mgn/mtx", row * 6 + 1, 50000000);
       }},
      {"a record width that would size a buffer of gigabytes",
       [](DamagedPage& t) { return t.SetNumber("page/database/html/bgmtx/ipr", 536870911); }},
      {"a text vector with a use count more than it has texts",
       [](DamagedPage& t) { return t.AppendInt("page/database/html/text/cnt", 1); }},
      {"a page kind no reader has", [](DamagedPage& t) { return t.SetNumber("page/database/type", 99); }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "page", 1), 1);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "page", type), 1);
    ReadPage(kPage);
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(UsePage("page"), "ok");
    const auto sound = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(damage.apply(*this));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(UsePage("page"), std::to_string(HTML_ERR_FORMAT));
    // Refused at once, not after walking the damaged length: measured against the sound use.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50 * sound + std::chrono::milliseconds(200));
    // The damaged page can be read again from its file, as a user would repair it.
    ASSERT_EQ(Moruna_Remove_tpsi(root, nullptr, "page", 1), 1);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "page", type), 1);
    ReadPage(kPage);
    EXPECT_EQ(UsePage("page"), "ok");
  }
}

// A saved page whose file lost or changed bytes: loading either refuses the file, or the page it
// gives is used or refused, and no damage makes a use take much longer than the sound page.
TEST_F(DamagedPage, ChangedBytesOfASavedPageGiveAResultOrAnErrorInTime) {
  ReadPage(kPage);
  ASSERT_EQ(Moruna_Save_tpsss(root, nullptr, "page", "t:\\page.vtf", "page-test"), 1);
  std::string saved;
  {
    std::ifstream in(drive.Host("page.vtf"), std::ios::binary);
    saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(saved.size(), 200u);

  const auto timedUse = [this](const std::string& bytes, std::string& outcome) {
    {
      std::ofstream out(drive.Host("damaged.vtf"), std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    Moruna_Remove_tpsi(root, nullptr, "copy", 1);
    const auto start = std::chrono::steady_clock::now();
    if (Moruna_Load_tpsss(root, nullptr, "copy", "t:\\damaged.vtf", "page-test") == 1) {
      outcome = UsePage("copy");
    } else {
      outcome = "refused by the loader";
    }
    return std::chrono::steady_clock::now() - start;
  };

  std::string outcome;
  std::chrono::steady_clock::duration sound = timedUse(saved, outcome);
  ASSERT_EQ(outcome, "ok");
  // The sound page measured again, the slower of two, against the load of the machine.
  sound = std::max(sound, timedUse(saved, outcome));
  int32_t refused = 0;
  int32_t used = 0;
  // Bytes all over the file, set to values that break counts and lengths (a high byte makes a
  // count or length huge, a low one shortens it).
  for (size_t at = 0; at < saved.size(); at += 3) {
    const unsigned char value = (at / 3) % 2 == 0 ? 0xFF : static_cast<unsigned char>(saved[at] ^ 0x01);
    if (static_cast<unsigned char>(saved[at]) == value) continue;
    std::string bytes = saved;
    bytes[at] = static_cast<char>(value);
    const auto took = timedUse(bytes, outcome);
    SCOPED_TRACE("byte " + std::to_string(at) + " set to " + std::to_string(value) + ": " + outcome);
    EXPECT_NE(outcome, "other");
    EXPECT_NE(outcome, "no handle");
    // Within the same run: a damaged page costs at most a few times the sound one.
    EXPECT_LT(took, 50 * sound + std::chrono::milliseconds(200));
    (outcome == "ok" ? used : refused) += 1;
  }
  EXPECT_GT(refused, 0);
  Moruna_Remove_tpsi(root, nullptr, "copy", 1);
  // The sound page in the same tree was never touched.
  EXPECT_EQ(UsePage("page"), "ok");
}

}  // namespace
}  // namespace parser_sym_ns

// engine_frame_test.cpp — the engines' shared frame: use count and selector, the failure guard,
// the error report with its protocol line, and the registration answers.
#include "engineframe/engine_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/plugin_abi.h"
#include "moruna.h"
#include "tracekit.h"

namespace {

// Selector ids follow the position in this array: index 0 gets id 1, index 2 gets id 3. The frame
// keeps only the pointer, so the array has to be static.
constexpr const char* kNames[] = {"object.test.one", "object.test.two", "object.test.three"};

// The protocol lines that reach the trace library's callback, as "[id]text".
struct Protocol {
  // Static, because the callback is a plain function with no object behind it. The text therefore
  // survives from one test to the next unless it is cleared.
  static inline std::string lines;
  // A call with text appends exactly length characters. A call without text but with a level or an
  // id appends the prefix, so "[error|markupreader]" and the message arrive separately and are
  // joined here.
  static void Record(const char* level, const char* id, const char* text, int32_t length) {
    if (text != nullptr) {
      lines.append(text, static_cast<size_t>(length));
    } else if (level != nullptr || id != nullptr) {
      lines += "[" + std::string(level != nullptr ? level : "") + "|" + (id != nullptr ? id : "") + "]";
    }
  }
};

// The framework is started once for the whole suite, while each test gets its own frame, still
// without a selector. The types and selectors a test makes are freed in the destructor, which
// gtest runs after TearDown and before the suite's clean-up.
class EngineFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(Moruna_Init(), 1); }
  static void TearDownTestSuite() { Moruna_Cleanup(); }

  void SetUp() override {
    Observer_Filename_s(nullptr);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Observer_ErrorState_i(1);
    Observer_Func_i(&Protocol::Record);
    Protocol::lines.clear();
  }
  // EngineFrame has no destructor that frees its selector, so uses left open by a test are counted
  // down here until the last one releases it.
  void TearDown() override {
    Observer_Func_i(nullptr);
    while (frame_.UseCount() > 0) frame_.Cleanup();
  }

  // A type object of the name, from a selector of its own (the frame compares names).
  MorunaType* TypeNamed(const char* name) {
    MorunaSelector* l = Moruna_AllocSelector();
    EXPECT_NE(l, nullptr);
    EXPECT_NE(Moruna_Append_lysi(l, nullptr, name, 1), 0);
    // The type has id 1 in its own selector whatever its name. When IdOf answers 3 for
    // "object.test.three", that number can only come from the frame's selector.
    MorunaType* y = Moruna_AllocType_li(l, 1);
    EXPECT_NE(y, nullptr);
    selectors_.push_back(l);
    types_.push_back(y);
    return y;
  }

  ~EngineFrameTest() override {
    // Types go before the selectors they were allocated from, the reverse of the order in
    // TypeNamed.
    for (MorunaType* y : types_) Moruna_Free_y(y);
    for (MorunaSelector* l : selectors_) Moruna_Free_l(l);
  }

  EngineFrame frame_{kNames, 3};
  std::vector<MorunaSelector*> selectors_;
  std::vector<MorunaType*> types_;
};

// The count runs 1 (Init), 2 (Open), 1 (Close), 0 (Cleanup), and the selector must live exactly
// until that last step.
TEST_F(EngineFrameTest, UseCountBuildsAndFreesTheSelector) {
  EXPECT_FALSE(frame_.HasSelector());
  EXPECT_EQ(frame_.Init(), 1);
  EXPECT_TRUE(frame_.HasSelector());
  MorunaType* two = TypeNamed("object.test.two");
  EXPECT_EQ(frame_.Open(two), 1);
  EXPECT_EQ(frame_.UseCount(), 2);
  frame_.Close();
  EXPECT_EQ(frame_.UseCount(), 1);
  EXPECT_TRUE(frame_.HasSelector());
  frame_.Cleanup();
  EXPECT_EQ(frame_.UseCount(), 0);
  EXPECT_FALSE(frame_.HasSelector());
  // A further end stays at 0, and the next use builds the selector again.
  frame_.Cleanup();
  EXPECT_EQ(frame_.UseCount(), 0);
  EXPECT_EQ(frame_.Init(), 1);
  EXPECT_TRUE(frame_.HasSelector());
}

TEST_F(EngineFrameTest, ShutdownFreesTheSelectorWhateverTheCount) {
  ASSERT_EQ(frame_.Init(), 1);
  ASSERT_EQ(frame_.Init(), 1);
  // Two uses are outstanding, so a single Cleanup would leave the count at 1 and the selector
  // alive.
  frame_.Shutdown();
  EXPECT_EQ(frame_.UseCount(), 0);
  EXPECT_FALSE(frame_.HasSelector());
  EXPECT_EQ(frame_.Init(), 1);
  EXPECT_TRUE(frame_.HasSelector());
}

TEST_F(EngineFrameTest, OpenAcceptsOnlyTheEnginesTypes) {
  ASSERT_EQ(frame_.Init(), 1);
  struct Row {
    const char* name;
    int32_t id;
  };
  // Ids are the 1-based positions in kNames. The last row is a mere prefix of the registered names
  // and must not match in part.
  const Row rows[] = {{"object.test.one", 1}, {"object.test.two", 2}, {"object.test.three", 3},
                      {"object.test.four", -1}, {"object.test", -1}};
  for (const Row& row : rows) {
    MorunaType* y = TypeNamed(row.name);
    // Successful opens are not closed inside the loop, so the count climbs from 1 to 4 over the
    // first three rows; each row is compared with its own starting count.
    const int32_t before = frame_.UseCount();
    EXPECT_EQ(frame_.IdOf(y), row.id) << row.name;
    EXPECT_EQ(frame_.Open(y), row.id > 0 ? 1 : 0) << row.name;
    EXPECT_EQ(frame_.UseCount(), before + (row.id > 0 ? 1 : 0)) << row.name;
  }
  EXPECT_EQ(frame_.IdOf(nullptr), -1);
  EXPECT_EQ(frame_.Open(nullptr), 0);
}

TEST_F(EngineFrameTest, FailedSetupRefusesEverything) {
  MorunaType* one = TypeNamed("object.test.one");
  // Every step of the set-up in turn: the selector, then each of the three appends.
  for (int32_t step = 1; step <= 4; ++step) {
    // Must be set again for each step, because a set-up clears the injection when it ends. Step 3,
    // for example, fails on the second name, when the selector already holds the first and has to
    // be freed.
    frame_.FailSetupAt(step);
    EXPECT_EQ(frame_.Init(), 0) << step;
    EXPECT_EQ(frame_.UseCount(), 0) << step;
    EXPECT_FALSE(frame_.HasSelector()) << step;
    EXPECT_EQ(frame_.IdOf(one), -1) << step;
    // Open looks the type up before it counts a use, so without a selector it refuses and does not
    // start a set-up itself.
    EXPECT_EQ(frame_.Open(one), 0) << step;
    EXPECT_EQ(frame_.UseCount(), 0) << step;
  }
  // The injection is spent: the next init builds the selector.
  EXPECT_EQ(frame_.Init(), 1);
  EXPECT_EQ(frame_.IdOf(one), 1);
}

enum class TestError : int32_t { Carried = 6 };

TEST_F(EngineFrameTest, GuardTurnsFailuresIntoTheLastError) {
  // 9 is a number none of the failures below produces, so an unwanted write on success would show.
  frame_.SetLastError(9);
  EXPECT_EQ(frame_.Guard<TestError>(0, [] { return 5; }), 5);
  EXPECT_EQ(frame_.LastError(), 9) << "a success leaves the number to the operation";
  // A thrown value of the enumeration itself supplies the last error, here 6. The return type is
  // spelled out because a lambda that only throws would deduce void.
  EXPECT_EQ(frame_.Guard<TestError>(0, []() -> int { throw TestError::Carried; }), 0);
  EXPECT_EQ(frame_.LastError(), 6);
  EXPECT_EQ(frame_.Guard<TestError>(-1, []() -> int { throw std::runtime_error("x"); }), -1);
  EXPECT_EQ(frame_.LastError(), 1);
  int marker = 0;
  // The cast makes the failure value an int*; a bare nullptr would deduce its own type. The thrown
  // 3 is a plain int and not a TestError, so the number becomes 1.
  EXPECT_EQ(frame_.Guard<TestError>(static_cast<int*>(nullptr), [&marker]() -> int* { throw 3; }), nullptr);
  EXPECT_EQ(frame_.LastError(), 1) << "a foreign value is not carried over";
  EXPECT_EQ(marker, 0);
}

TEST_F(EngineFrameTest, ErrorReportSetsNumberAndWritesProtocolLine) {
  struct Row {
    int32_t store;
    const char* text;
    int32_t reader;
    int32_t writer;
  };
  // The two roles part from 11 on: a read error is 5 for the reader but 1 for the writer, a write
  // error the other way round, and 6 means wrong format to one and permission denied to the other.
  // 15 and -1 lie just outside the table.
  const Row rows[] = {
      {0, "No Error", 0, 0},
      {1, "Unknown error", 1, 1},
      {2, "Object not found", 1, 1},
      {3, "Wrong Object", 1, 1},
      {4, "already exists", 1, 1},
      {5, "unknown methode/not implemented", 2, 2},
      {6, "Cannot create iterator", 1, 1},
      {7, "too few size", 3, 3},
      {8, "out of bounds", 1, 1},
      {9, "File not found", 4, 4},
      {10, "Cannot open file", 4, 4},
      {11, "Read Error", 5, 1},
      {12, "Write Error", 1, 5},
      {13, "Wrong or corrupted format", 6, 1},
      {14, "Permission denied", 7, 6},
      {15, "Error-Code Not defined", 1, 1},
      {-1, "Error-Code Not defined", 1, 1},
  };
  for (const Row& row : rows) {
    Protocol::lines.clear();
    frame_.PrintError(EngineRole_Reader, "markupreader", row.store, "c:\\site\\a.html");
    EXPECT_EQ(frame_.LastError(), row.reader) << row.store;
    EXPECT_EQ(Protocol::lines, std::string("[error|markupreader]") + row.text + ": c:\\site\\a.html\n") << row.store;
    Protocol::lines.clear();
    frame_.PrintError(EngineRole_Writer, "markupwriter", row.store, "b.htm");
    EXPECT_EQ(frame_.LastError(), row.writer) << row.store;
    EXPECT_EQ(Protocol::lines, std::string("[error|markupwriter]") + row.text + ": b.htm\n") << row.store;
  }
  Protocol::lines.clear();
  frame_.PrintError(EngineRole_Reader, "markupreader", 9, nullptr);
  EXPECT_EQ(Protocol::lines, "[error|markupreader]File not found: \n");
}

// A null field is one the entry lacks, and a query for it answers -1.
const AutoConfigEntry kTable[] = {
    {2, "object", "reader.html", "reader", nullptr, nullptr},
    {5, nullptr, nullptr, "html", "suffix", "htm"},
};

TEST(EngineAutoConfig, AnswersFromTheTable) {
  struct Row {
    int32_t query;
    int32_t index;
    int32_t size;
    int32_t result;
    const char* text;  // expected buffer, null: untouched
  };
  // Index 2 equals the entry count and is the first one refused.
  const Row rows[] = {
      {MCFCMD_Category, 0, 64, 0, "object"},  {MCFCMD_Name, 0, 64, 0, "reader.html"},
      {MCFCMD_Type, 0, 64, 0, "reader"},      {MCFCMD_Path, 0, 64, -1, nullptr},
      {MCFCMD_Value, 1, 64, 0, "htm"},        {MCFCMD_Name, 1, 64, -1, nullptr},
      {MCFCMD_Path, 1, 64, 0, "suffix"},      {7, 0, 64, -1, nullptr},
      {MCFCMD_Type, 2, 64, -1, nullptr},      {MCFCMD_Type, -1, 64, -1, nullptr},
      {MCFCMD_Name, 0, 11, -1, nullptr},  // "reader.html" needs 12 bytes
      {MCFCMD_Name, 0, 12, 0, "reader.html"},
  };
  for (const Row& row : rows) {
    // Larger than the largest size passed (64), so the byte just behind the stated size can be
    // inspected.
    char buffer[80];
    std::memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    MCFCMD cmd{row.query, row.index, {buffer}, row.size};
    EXPECT_EQ(Engine_AutoConfig(kTable, 2, &cmd), row.result) << row.query << "/" << row.index;
    if (row.text != nullptr) {
      EXPECT_STREQ(buffer, row.text);
    } else {
      EXPECT_EQ(buffer[0], 'x') << "nothing written";
    }
    // With size 12, "reader.html" and its terminator fill bytes 0 to 11, and byte 12 must still
    // hold the filler.
    EXPECT_EQ(buffer[row.size], 'x') << "nothing past the buffer";
  }
  // This query answers with a number in the record itself, so it succeeds with no buffer and size
  // 0.
  MCFCMD kind{MCFCMD_CType, 1, {nullptr}, 0};
  EXPECT_EQ(Engine_AutoConfig(kTable, 2, &kind), 0);
  EXPECT_EQ(kind.buffer.value, 5);
  EXPECT_EQ(Engine_AutoConfig(kTable, 2, nullptr), -1);
}

}  // namespace

// args_test.cpp — argument templates: templates, matching, key blocks, messages, dump, unescaping.
#include "base/args.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/pool.h"
#include "base/stream.h"
#include "base/unescape.h"
#include "platform/cmdline.h"
#include "testsupport/scratch_folder.h"

namespace {

// Items fill the slot array in template order: slots[0] is FILE, slots[1] NV and slots[2] AutoDir,
// which also answers to AD. Modifier letters count in either case.
constexpr const char* kProgramTemplate = "FILE, NV/S, AutoDir=AD/s";
constexpr const char* kHeaderTemplate = "OriginalLanguage/K, PrintLanguage/K, VERSION/K/N, REST/M";
constexpr const char* kFileIdTemplate = "FileID/K, REST/M";

const char* Text(intptr_t slot) { return reinterpret_cast<const char*>(slot); }
// An /N slot holds a pointer to the number, not the number itself. It stays zero when there is
// neither a value nor a default, so this must not be called on such a slot.
int32_t Number(intptr_t slot) { return *reinterpret_cast<const int32_t*>(slot); }
const char* const* Texts(intptr_t slot) { return reinterpret_cast<const char* const*>(slot); }

// Copies an /M list up to its closing null pointer. The slot itself must not be zero, since its
// first entry is read at once.
std::vector<std::string> Collected(intptr_t slot) {
  std::vector<std::string> out;
  for (const char* const* p = Texts(slot); *p != nullptr; ++p) out.emplace_back(*p);
  return out;
}

/// Puts one of the standard streams onto a temporary file for the duration of a check.
class StreamCapture {
 public:
  // Members are initialised in declaration order, so folder_ must stay declared before path_,
  // which is built from it.
  explicit StreamCapture(int index) : index_(index), folder_("vexa-args"), path_(folder_.HostString("capture.txt")) {
    stream_ = Stream_Open(path_.c_str(), "w");
    EXPECT_NE(stream_, nullptr) << path_;
    saved_ = StdStreams[index_];
    StdStreams[index_] = stream_;
  }
  // Covers a test that leaves without calling Take. The body runs before folder_ is destroyed, so
  // the file is closed by the time its folder goes.
  ~StreamCapture() { Restore(); }
  StreamCapture(const StreamCapture&) = delete;
  StreamCapture& operator=(const StreamCapture&) = delete;

  /// Everything written so far; the capture ends.
  std::string Take() {
    // The stream has to be closed before the file is read back, or text still in its buffer would
    // be missing.
    Restore();
    std::ifstream file(path_, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  }

 private:
  void Restore() {
    // A null stream_ marks a capture that has ended, so the destructor does nothing after Take.
    if (stream_ == nullptr) return;
    // The table entry goes back before the close, so StdStreams does not name a closed stream.
    StdStreams[index_] = saved_;
    EXPECT_EQ(Stream_Close(stream_), 0);
    stream_ = nullptr;
  }
  int index_;
  vexa_testing::ScratchFolder folder_;
  std::string path_;
  Stream* stream_ = nullptr;
  Stream* saved_ = nullptr;
};

class ArgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mutex is made before the streams that are set up after it, and TearDown undoes the two
    // in reverse order.
    ASSERT_EQ(IoMutex_Create(), 1);
    ASSERT_EQ(StdStreams_Init(), 1);
  }
  void TearDown() override {
    // The test command line and the fail countdown are global. Both are reset here so that a test
    // that stopped half-way does not affect the next one.
    Plat_SetCommandLineForTest(nullptr);
    Heap_SetFailCountdown(0);
    StdStreams_Exit();
    IoMutex_Close();
  }

  /// Parses the command line `line` and returns the result; stdout and stderr texts in out/err.
  ArgsResult* ReadCommandLine(const char* line, const char* templ, intptr_t* slots, size_t bytes,
                              std::string* out = nullptr, std::string* err = nullptr) {
    Plat_SetCommandLineForTest(line);
    StreamCapture outCapture(1);
    // Declared after outCapture, so if both end by their destructors, stderr is put back first.
    // Each touches only its own StdStreams entry.
    StreamCapture errCapture(2);
    ArgsResult* r = Args_ReadCommandLine(templ, slots, bytes);
    // Both captures end here, before the caller checks anything, so the standard streams are back
    // in place whatever the parse returned.
    std::string outText = outCapture.Take();
    std::string errText = errCapture.Take();
    if (out != nullptr) *out = outText;
    if (err != nullptr) *err = errText;
    return r;
  }
};

// ---------------------------------------------------------------------------------------------
// The program's own template

struct ProgramRow {
  const char* input;
  // What the caller left in the AutoDir slot before the parse. It makes OFF and TOGGLE visible:
  // TOGGLE turns 0 into 1 and 1 into 0.
  intptr_t autoDirBefore;
  bool ok;
  const char* file;  // null: FILE untouched
  intptr_t nv;
  intptr_t autoDir;
};

TEST_F(ArgsTest, ProgramTemplateTakesFileAndSwitches) {
  // Among the number values, 0 and 7 leave 0, while 1 and 1x leave 1. Quotes make "ad" a file name
  // instead of the switch. A second plain word fails, because FILE is taken and no /M item
  // collects leftovers.
  const ProgramRow rows[] = {
      {"site.vxp ad", 0, true, "site.vxp", 0, 1},
      {"site.vxp AD", 0, true, "site.vxp", 0, 1},
      {"site.vxp aUtOdIr", 0, true, "site.vxp", 0, 1},
      {"ad site.vxp", 0, true, "site.vxp", 0, 1},
      {"site.vxp AD=OFF", 1, true, "site.vxp", 0, 0},
      {"site.vxp AD = off", 1, true, "site.vxp", 0, 0},
      {"site.vxp AD=ON", 0, true, "site.vxp", 0, 1},
      {"site.vxp AD=TOGGLE", 0, true, "site.vxp", 0, 1},
      {"site.vxp AD=toggle", 1, true, "site.vxp", 0, 0},
      {"site.vxp AD=0", 1, true, "site.vxp", 0, 0},
      {"site.vxp AD=7", 1, true, "site.vxp", 0, 0},
      {"site.vxp AD=1x", 0, true, "site.vxp", 0, 1},
      {"site.vxp NV=1", 0, true, "site.vxp", 1, 0},
      {"NV site.vxp", 0, true, "site.vxp", 1, 0},
      {"site.vxp,ad,nv", 0, true, "site.vxp", 1, 1},
      {"FILE=x.vxp", 0, true, "x.vxp", 0, 0},
      {"file x.vxp", 0, true, "x.vxp", 0, 0},
      {"  \t", 1, true, nullptr, 0, 1},
      {"", 0, true, nullptr, 0, 0},
      // A double-quoted file name keeps its blanks.
      {"\"my site.vxp\" ad", 0, true, "my site.vxp", 0, 1},
      {"\"ad\"", 0, true, "ad", 0, 0},
      {"site.vxp AD=maybe", 0, false, nullptr, 0, 0},
      {"site.vxp other", 0, false, nullptr, 0, 0},
      {"??", 0, false, nullptr, 0, 0},
  };
  for (const ProgramRow& row : rows) {
    SCOPED_TRACE(row.input);
    intptr_t slots[3] = {0, 0, row.autoDirBefore};
    ArgsResult* r = Args_ReadString(row.input, kProgramTemplate, slots, sizeof slots);
    ASSERT_EQ(r != nullptr, row.ok);
    // A refused input gives no result to free, and what it left in the slots is not checked.
    if (!row.ok) continue;
    if (row.file == nullptr) {
      EXPECT_EQ(slots[0], 0);
    } else {
      EXPECT_STREQ(Text(slots[0]), row.file);
    }
    EXPECT_EQ(slots[1], row.nv);
    EXPECT_EQ(slots[2], row.autoDir);
    Args_Free(r);
  }
}

TEST_F(ArgsTest, ValuesArePoolCopiesAndTheResultHoldsTheTemplate) {
  intptr_t slots[3] = {};
  std::string input = "site.vxp";
  ArgsResult* r = Args_ReadString(input.c_str(), kProgramTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  // Changes the caller's text after the parse. The slot must still read "site.vxp", so it cannot
  // point into the input.
  input[0] = 'X';
  EXPECT_STREQ(Text(slots[0]), "site.vxp");
  // Compares pointers, not text: the result refers to the caller's template, which therefore has
  // to live as long as the result.
  EXPECT_EQ(r->templ, kProgramTemplate);
  EXPECT_EQ(r->slotCount, 3);
  EXPECT_EQ(r->separator, ',');
  // Nothing here asks for quiet mode: Args_ReadString sets the flag itself, unlike the
  // command-line reader, which prints its messages.
  EXPECT_EQ(r->flags & ARGS_QUIET, ARGS_QUIET);
  Args_Free(r);
  // Freeing a null result is allowed, so callers need no check after a failed parse.
  Args_Free(nullptr);
}

TEST_F(ArgsTest, CallerDefaultsSurviveWhenNothingFillsTheSlot) {
  const char* fallback = "default.vxp";
  intptr_t slots[3] = {reinterpret_cast<intptr_t>(fallback), 1, 0};
  ArgsResult* r = Args_ReadString("ad", kProgramTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  // Compares addresses: an unfilled text slot keeps the caller's own pointer and gets no copy.
  // Such a default must outlive the use of the slots.
  EXPECT_EQ(Text(slots[0]), fallback);
  EXPECT_EQ(slots[1], 1);
  EXPECT_EQ(slots[2], 1);
  Args_Free(r);
}

TEST_F(ArgsTest, UnknownWordIsReportedOnTheCommandLineOnly) {
  intptr_t slots[3] = {};
  std::string out, err;
  // The leading "vexa" is removed as the program name, site.vxp takes FILE, and no item is left
  // for "other".
  EXPECT_EQ(ReadCommandLine("vexa site.vxp other", kProgramTemplate, slots, sizeof slots, &out, &err), nullptr);
  EXPECT_EQ(err, "ArgsErr: Unknown |other|\n");
  EXPECT_EQ(out, "");

  // Quiet mode: the same failure, no message.
  StreamCapture errCapture(2);
  EXPECT_EQ(Args_ReadString("site.vxp other", kProgramTemplate, slots, sizeof slots), nullptr);
  EXPECT_EQ(errCapture.Take(), "");
}

TEST_F(ArgsTest, EveryMatchingErrorOfOneCallIsPrinted) {
  intptr_t slots[2] = {};
  std::string err;
  // FILE has /K and takes no word by position, so "one" and "two" both fail. The check for
  // required items runs after the matching and adds the third message.
  EXPECT_EQ(ReadCommandLine("vexa NV one two", "FILE/K/A, NV/S", slots, sizeof slots, nullptr, &err), nullptr);
  EXPECT_EQ(err, "ArgsErr: Unknown |one|\nArgsErr: Unknown |two|\nArgsErr: /A unused, Template=FILE\n");
}

TEST_F(ArgsTest, AlwaysItemWithoutValueFails) {
  intptr_t slots[2] = {};
  std::string err;
  EXPECT_EQ(ReadCommandLine("vexa NV", "FILE/A, NV/S", slots, sizeof slots, nullptr, &err), nullptr);
  EXPECT_EQ(err, "ArgsErr: /A unused, Template=FILE\n");
  // Without /K a required item is satisfied by position as well; the keyword is not needed.
  ArgsResult* r = Args_ReadString("x.vxp", "FILE/A, NV/S", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(Text(slots[0]), "x.vxp");
  Args_Free(r);
}

// ---------------------------------------------------------------------------------------------
// Numbers, lists and the import header templates

TEST_F(ArgsTest, HeaderTemplateFillsKeywordsNumberAndRest) {
  intptr_t slots[4] = {};
  // A keyword takes its value after a blank or after '='. The words that belong to no keyword, a
  // and b, go to REST in their order.
  ArgsResult* r = Args_ReadString("OriginalLanguage de PrintLanguage=en VERSION 12 a b", kHeaderTemplate,
                                  slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(Text(slots[0]), "de");
  EXPECT_STREQ(Text(slots[1]), "en");
  EXPECT_EQ(Number(slots[2]), 12);
  EXPECT_EQ(Collected(slots[3]), (std::vector<std::string>{"a", "b"}));
  // The word in front of the list names it.
  EXPECT_STREQ(Texts(slots[3])[-1], "***TASK***");
  Args_Free(r);
}

struct NumberRow {
  const char* input;
  int32_t expected;
};

TEST_F(ArgsTest, NumbersFollowTheirPrefixes) {
  // The prefix picks the base: 0x1F is 31, and 017 is octal, 1 * 8 + 7 = 15. Reading stops at the
  // first character that is no digit, and a value too large for 32 bits ends at 2147483647.
  const NumberRow rows[] = {
      {"VERSION 12", 12},     {"version=0x1F", 31}, {"VERSION 017", 15},
      {"VERSION -5", -5},     {"VERSION 12abc", 12}, {"VERSION 99999999999", 2147483647},
  };
  for (const NumberRow& row : rows) {
    SCOPED_TRACE(row.input);
    intptr_t slots[4] = {};
    ArgsResult* r = Args_ReadString(row.input, kHeaderTemplate, slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Number(slots[2]), row.expected);
    // An /M slot is filled even when no word came: it points to a list whose first entry is null,
    // so callers can walk it without a check.
    EXPECT_EQ(Texts(slots[3])[0], nullptr);
    Args_Free(r);
  }
}

TEST_F(ArgsTest, NumberKeywordAtTheEndHasNoValue) {
  intptr_t slots[4] = {};
  std::string err;
  // The word "a" goes to REST, and VERSION then stands at the end with nothing to read. That fails
  // the whole parse instead of counting as not given.
  EXPECT_EQ(ReadCommandLine("vexa a VERSION", kHeaderTemplate, slots, sizeof slots, nullptr, &err), nullptr);
  EXPECT_EQ(err, "ArgsErr: /N without args, Template=VERSION\n");
}

TEST_F(ArgsTest, NumberDefaultBecomesAPointer) {
  // The caller puts the plain number 7 into the /N slot and finds a pointer to a 7 afterwards.
  // After a successful parse the slot must be read through that pointer.
  intptr_t slots[4] = {0, 0, 7, 0};
  ArgsResult* r = Args_ReadString("a", kHeaderTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Number(slots[2]), 7);
  Args_Free(r);

  intptr_t zero[4] = {};
  r = Args_ReadString("a", kHeaderTemplate, zero, sizeof zero);
  ASSERT_NE(r, nullptr);
  // A zero default stays zero, so it cannot be told apart from no default: callers must test an /N
  // slot before following it.
  EXPECT_EQ(zero[2], 0);
  Args_Free(r);
}

TEST_F(ArgsTest, PositionalNumberNeedsADigitAndTheCursorMovesOn) {
  intptr_t slots[2] = {};
  ArgsResult* r = Args_ReadString("5 abc", "NUM/N, NAME", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Number(slots[0]), 5);
  EXPECT_STREQ(Text(slots[1]), "abc");
  Args_Free(r);

  // "abc" passes NUM by; the cursor does not come back for "5".
  intptr_t later[2] = {};
  // The word "abc" starts with no digit, so it skips NUM and fills NAME. For "5" no positional
  // item is left, and the parse fails.
  EXPECT_EQ(Args_ReadString("abc 5", "NUM/N, NAME", later, sizeof later), nullptr);
}

TEST_F(ArgsTest, FileIdTemplate) {
  intptr_t slots[2] = {};
  // FileID has no /N, so 42 stays text. The words before and after the keyword pair land in one
  // list, in input order.
  ArgsResult* r = Args_ReadString("x FileID 42 y", kFileIdTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(Text(slots[0]), "42");
  EXPECT_EQ(Collected(slots[1]), (std::vector<std::string>{"x", "y"}));
  Args_Free(r);
}

TEST_F(ArgsTest, RestKeywordAddsTheNextWord) {
  intptr_t slots[2] = {};
  // Naming the /M item adds the following word to the same list instead of starting a new one, in
  // either case of letters: a, then b, then c.
  ArgsResult* r = Args_ReadString("a REST b rest c", kFileIdTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Collected(slots[1]), (std::vector<std::string>{"a", "b", "c"}));
  Args_Free(r);
}

std::string ManyWords(int count, const char* tail) {
  std::string text;
  // Each word is followed by a blank, so the tail stands as a word of its own: ManyWords(2, "x")
  // gives "w0 w1 x".
  for (int i = 0; i < count; ++i) text += "w" + std::to_string(i) + " ";
  return text + tail;
}

TEST_F(ArgsTest, MoreThan255WordsKeepTheFirst255) {
  const std::string input = ManyWords(300, "FileID 7");
  intptr_t slots[2] = {};
  ArgsResult* r = Args_ReadString(input.c_str(), kFileIdTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  std::vector<std::string> rest = Collected(slots[1]);
  ASSERT_EQ(rest.size(), 255u);
  EXPECT_EQ(rest.front(), "w0");
  EXPECT_EQ(rest.back(), "w254");
  // The list still ends in null when it is full: the entries 0 to 254 hold words and entry 255
  // closes it.
  EXPECT_EQ(Texts(slots[1])[255], nullptr);
  // FileID comes after the 45 dropped words and is still matched, so a full list does not end the
  // parse.
  EXPECT_STREQ(Text(slots[0]), "7");
  Args_Free(r);
}

TEST_F(ArgsTest, MoreThan255WordsAreReportedOnceOnTheCommandLine) {
  const std::string line = "vexa " + ManyWords(300, "FileID 7");
  intptr_t slots[2] = {};
  std::string err;
  ArgsResult* r = ReadCommandLine(line.c_str(), kFileIdTemplate, slots, sizeof slots, nullptr, &err);
  ASSERT_NE(r, nullptr);
  // 300 words are 45 too many, yet there is one message. The parse still succeeds, so this text is
  // a warning and not a failure.
  EXPECT_EQ(err, "ArgsErr: /M more than 255 args, Template=REST\n");
  EXPECT_EQ(Collected(slots[1]).size(), 255u);
  EXPECT_STREQ(Text(slots[0]), "7");
  Args_Free(r);

  // Exactly 255 words fit without a message.
  const std::string fits = "vexa " + ManyWords(255, "");
  r = ReadCommandLine(fits.c_str(), kFileIdTemplate, slots, sizeof slots, nullptr, &err);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(err, "");
  EXPECT_EQ(Collected(slots[1]).size(), 255u);
  Args_Free(r);
}

TEST_F(ArgsTest, KeywordListReportsWordsWithoutItsKeyword) {
  intptr_t slots[1] = {};
  std::string err;
  // With /K the list takes words only when it is named. A bare word is refused, and the message
  // quotes it.
  EXPECT_EQ(ReadCommandLine("vexa a", "REST/M/K", slots, sizeof slots, nullptr, &err), nullptr);
  EXPECT_EQ(err, "ArgsErr: /M/K without args, Template=REST String=|a|\n");
  ArgsResult* r = Args_ReadString("REST a", "REST/M/K", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Collected(slots[0]), (std::vector<std::string>{"a"}));
  Args_Free(r);
}

TEST_F(ArgsTest, FinalItemTakesTheRestOfTheLine) {
  struct Row {
    const char* input;
    const char* command;
    intptr_t quiet;
  };
  // The final item takes the rest of the line as it stands, with double blanks, commas and quotes.
  // A switch in front is still matched, but once CMD is named, Q is part of its text.
  const Row rows[] = {
      {"Q run this  now", "run this  now", 1},
      {"CMD Q x", "Q x", 0},
      {"cmd=a, b", "a, b", 0},
      {"\"a b\" c", "\"a b\" c", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    intptr_t slots[2] = {};
    ArgsResult* r = Args_ReadString(row.input, "Q/S, CMD/F", slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(Text(slots[1]), row.command);
    EXPECT_EQ(slots[0], row.quiet);
    Args_Free(r);
  }
  intptr_t slots[1] = {};
  std::string err;
  // With /K the final item must be named. The message shows the whole rest of the line, with both
  // blanks kept.
  EXPECT_EQ(ReadCommandLine("vexa a  b", "CMD/F/K", slots, sizeof slots, nullptr, &err), nullptr);
  EXPECT_EQ(err, "ArgsErr: /F/K without args, Template=CMD String=|a  b|\n");
}

TEST_F(ArgsTest, ToggleNamedTwiceEndsWhereItStarted) {
  for (intptr_t before : {intptr_t{0}, intptr_t{1}}) {
    intptr_t slots[1] = {before};
    // Each naming flips the slot: starting at 0, X gives 1 and x gives 0 again. The next parse can
    // therefore reuse the slot as if fresh.
    ArgsResult* r = Args_ReadString("X x", "X/T", slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(slots[0], before);
    Args_Free(r);
    r = Args_ReadString("X", "X/T", slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(slots[0], before == 0 ? 1 : 0);
    Args_Free(r);
  }
}

TEST_F(ArgsTest, AlwaysSwitchCountsAsGivenWhenNamed) {
  intptr_t slots[1] = {};
  ArgsResult* r = Args_ReadString("S", "S/S/A", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(slots[0], 1);
  Args_Free(r);
  // The slot still holds 1 from the parse before, and the parse fails all the same: /A asks for
  // the item to be named, not for a non-zero slot.
  EXPECT_EQ(Args_ReadString("", "S/S/A", slots, sizeof slots), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Bracketed values

TEST_F(ArgsTest, BracketedTokensGoToABlockList) {
  intptr_t slots[2] = {};
  // The outer brackets go and inner pairs stay, as in "c {d} e". A bracket inside quotes does not
  // count, so "]" does not close its token. A quoted word goes to the list too.
  ArgsResult* r = Args_ReadString("(a b) {c {d} e} [f \"]\" g] \"h (i\" {}", "TEXT/B/K, REST/M/B", slots,
                                  sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(Collected(slots[1]), (std::vector<std::string>{"a b", "c {d} e", "f \"]\" g", "h (i"}));
  // TEXT comes first in the template but has /K, so the bracketed tokens pass it by and its slot
  // stays untouched.
  EXPECT_EQ(slots[0], 0);
  Args_Free(r);
}

TEST_F(ArgsTest, EmptyBracketedTokenEndsTheMatching) {
  intptr_t slots[2] = {};
  ArgsResult* r = Args_ReadString("a {} b", "TEXT/B/K, REST/M/B", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  // The empty token stops the matching without an error: b is not collected, and the parse still
  // returns a result.
  EXPECT_EQ(Collected(slots[1]), (std::vector<std::string>{"a"}));
  Args_Free(r);
}

TEST_F(ArgsTest, BracketedTokenWithoutBlockListIsDropped) {
  intptr_t slots[2] = {};
  // No item has /B, so (a b) and [d] vanish without an error. They do not use up FILE, which takes
  // c.
  ArgsResult* r = Args_ReadString("(a b) c [d]", "FILE, REST/M", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(Text(slots[0]), "c");
  EXPECT_EQ(Texts(slots[1])[0], nullptr);
  Args_Free(r);
}

TEST_F(ArgsTest, BlockKeywordValues) {
  struct Row {
    const char* input;
    const char* text;
    std::vector<std::string> rest;
  };
  // A bracket that is never closed runs to the end of the line. An unbracketed value also takes
  // the whole rest, even across a ';', but a leading ';' gives an empty text and the next word is
  // matched as usual. After the keyword, {} is an empty value and does not end the matching.
  const std::vector<Row> rows = {
      {"TEXT {x {y} z} more", "x {y} z", {"more"}},
      {"TEXT=(a \"(\" b) c", "a \"(\" b", {"c"}},
      {"TEXT \"p {q\"", "p {q", {}},
      {"TEXT {open {to} the end", "open {to} the end", {}},
      {"TEXT hello world; more", "hello world; more", {}},
      {"TEXT ;after", "", {"after"}},
      {"TEXT {}", "", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    intptr_t slots[2] = {};
    ArgsResult* r = Args_ReadString(row.input, "TEXT/B/K, REST/M", slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(Text(slots[0]), row.text);
    EXPECT_EQ(Collected(slots[1]), row.rest);
    Args_Free(r);
  }
}

// ---------------------------------------------------------------------------------------------
// Key blocks and requests

TEST_F(ArgsTest, KeyBlockDumpFlagParsesTheArguments) {
  // The key block stands right behind the program name. Besides ^ and !, a block that is never
  // closed also turns the dump on, even when nothing follows the bracket.
  for (const char* line : {"vexa {^} site.vxp ad", "vexa {!} site.vxp ad", "vexa { site.vxp ad", "vexa {"}) {
    SCOPED_TRACE(line);
    intptr_t slots[3] = {};
    ArgsResult* r = ReadCommandLine(line, kProgramTemplate, slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->flags & ARGS_DUMP, 0u);
    Args_Free(r);
  }
  intptr_t slots[3] = {};
  ArgsResult* r = ReadCommandLine("vexa {^} site.vxp ad", kProgramTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(Text(slots[0]), "site.vxp");
  EXPECT_EQ(slots[2], 1);
  Args_Free(r);
  r = ReadCommandLine("vexa site.vxp", kProgramTemplate, slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->flags & ARGS_DUMP, 0u);
  Args_Free(r);
}

TEST_F(ArgsTest, KeyBlockStarPrintsTheTemplate) {
  intptr_t slots[3] = {};
  std::string out, err;
  // The star prints the template and ends the call with null. site.vxp is never matched, which is
  // why slots[0] stays 0 below.
  EXPECT_EQ(ReadCommandLine("vexa {*} site.vxp", kProgramTemplate, slots, sizeof slots, &out, &err), nullptr);
  EXPECT_EQ(out, "FILE, NV/S, AutoDir=AD/s\n");
  EXPECT_EQ(err, "");
  EXPECT_EQ(slots[0], 0);
}

TEST_F(ArgsTest, KeyBlockQuestionPrintsTheKeysAndParses) {
  intptr_t slots[3] = {};
  std::string out, err;
  // Unlike the star, the question mark only prints its line, and the arguments behind the block
  // are parsed as usual.
  ArgsResult* r = ReadCommandLine("vexa {?} site.vxp", kProgramTemplate, slots, sizeof slots, &out, &err);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(out, "Keys: {?,%,^,!,*}\n");
  EXPECT_EQ(err, "");
  EXPECT_STREQ(Text(slots[0]), "site.vxp");
  Args_Free(r);
}

TEST_F(ArgsTest, UnknownKeysAreReportedAndIgnored) {
  intptr_t slots[3] = {};
  std::string out, err;
  // The comma only separates the keys and is not reported itself. Each unknown key gets its own
  // line, and none of them stops the parse.
  ArgsResult* r = ReadCommandLine("vexa {x,%} site.vxp", kProgramTemplate, slots, sizeof slots, &out, &err);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(err, "Unknown Key 'x'\nUnknown Key '%'\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(r->flags & ARGS_DUMP, 0u);
  EXPECT_STREQ(Text(slots[0]), "site.vxp");
  Args_Free(r);
}

TEST_F(ArgsTest, QuestionMarkPrintsTheTemplateAsPrompt) {
  intptr_t slots[3] = {};
  std::string out, err;
  EXPECT_EQ(ReadCommandLine("vexa ?", kProgramTemplate, slots, sizeof slots, &out, &err), nullptr);
  // The prompt ends in a colon without a line end, unlike the output of the {*} block.
  EXPECT_EQ(out, "FILE, NV/S, AutoDir=AD/s:");
  EXPECT_EQ(ReadCommandLine("vexa ??", kProgramTemplate, slots, sizeof slots, &out, &err), nullptr);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "");
}

TEST_F(ArgsTest, QuietReadsPrintNoRequests) {
  intptr_t slots[3] = {};
  StreamCapture outCapture(1);
  StreamCapture errCapture(2);
  // This block would ask for the template and the key line and report x. Quiet mode drops all the
  // output, but the star still makes the call return null.
  EXPECT_EQ(Args_ReadString("{*?x}", kProgramTemplate, slots, sizeof slots), nullptr);
  EXPECT_EQ(Args_ReadString("?", kProgramTemplate, slots, sizeof slots), nullptr);
  EXPECT_EQ(outCapture.Take(), "");
  EXPECT_EQ(errCapture.Take(), "");
}

// ---------------------------------------------------------------------------------------------
// Command line

TEST_F(ArgsTest, ProgramNameIsRemoved) {
  struct Row {
    const char* line;
    const char* file;
    intptr_t autoDir;
  };
  // A quoted program name ends at its closing quote, even when the file name follows without a
  // blank. With no closing quote the whole line counts as the name. An empty line gives a result
  // with no slot filled, not a failure.
  const Row rows[] = {
      {"\"c:\\my progs\\vexa.exe\" site.vxp ad", "site.vxp", 1},
      {"\"c:\\my progs\\vexa.exe\"site.vxp", "site.vxp", 0},
      {"vexa.exe site.vxp", "site.vxp", 0},
      {"vexa.exe", nullptr, 0},
      {"\"vexa site.vxp", nullptr, 0},
      {"", nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    intptr_t slots[3] = {};
    ArgsResult* r = ReadCommandLine(row.line, kProgramTemplate, slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    if (row.file == nullptr) {
      EXPECT_EQ(slots[0], 0);
    } else {
      EXPECT_STREQ(Text(slots[0]), row.file);
    }
    EXPECT_EQ(slots[2], row.autoDir);
    Args_Free(r);
  }
}

TEST_F(ArgsTest, InputCopiesAreBounded) {
  const std::string word(9000, 'a');
  intptr_t slots[1] = {};
  ArgsResult* r = Args_ReadString(word.c_str(), "FILE", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  // The input copy keeps 7999 characters, and the rest of the 9000 is cut without an error.
  EXPECT_EQ(std::string(Text(slots[0])), word.substr(0, 7999));
  Args_Free(r);
  const std::string line = "vexa " + word;
  r = ReadCommandLine(line.c_str(), "FILE", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  // The copied command line holds 7998 characters. "vexa " uses 5 of them, so 7993 letters are
  // left for FILE.
  EXPECT_EQ(std::string(Text(slots[0])), word.substr(0, 7998 - 5));
  Args_Free(r);
}

TEST_F(ArgsTest, SysCommandLineCopiesBounded) {
  Plat_SetCommandLineForTest("vexa abc");
  char buffer[16];
  std::memset(buffer, 'z', sizeof buffer);
  // The size counts the terminator: with 5, four characters and the zero fit, and buffer[5] is the
  // first byte that must stay as it was.
  Sys_CommandLine(buffer, 5);
  EXPECT_STREQ(buffer, "vexa");
  EXPECT_EQ(buffer[5], 'z');
  Sys_CommandLine(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "vexa abc");
  buffer[0] = 'q';
  // With size 0 not even a terminator may be written, so the q put there just before must survive.
  Sys_CommandLine(buffer, 0);
  EXPECT_EQ(buffer[0], 'q');
}

// ---------------------------------------------------------------------------------------------
// Templates

struct TemplateRow {
  const char* templ;
  size_t slots;
  // The result of Args_ParseTemplate: 0 for a good template, 2 when a modifier letter is unknown
  // or missing, 1 for the other errors in the table.
  int32_t expected;
  // Items in the list after the call. Those read before an error stay there: "A, B, C" with two
  // slots fails with 2 items.
  int32_t items;
};

std::string Repeat(char c, size_t n) { return std::string(n, c); }

TEST_F(ArgsTest, TemplateErrors) {
  // Names and aliases may have up to 255 characters. The pairs of 255 and 256 test both sides of
  // that limit.
  const std::string name255 = Repeat('n', 255);
  const std::string name256 = Repeat('n', 256);
  const std::string alias255 = "X=" + Repeat('a', 255);
  const std::string alias256 = "X=" + Repeat('a', 256);
  const TemplateRow rows[] = {
      {"FILE, NV/S, AutoDir=AD/s", 3, 0, 3},
      {"  A  ,, B/k/N ,", 2, 0, 2},
      {"A/M/B, B/K", 2, 0, 2},
      {"", 1, 0, 0},
      {"A=B=C", 1, 1, 0},
      {"A/Q", 1, 2, 0},
      {"A/", 1, 2, 0},
      {"A/M, B/M", 2, 1, 2},
      {"A/M, B/F", 2, 1, 2},
      {"A/F B/F", 2, 1, 2},
      {"A, B, C", 2, 1, 2},
      {"A", 0, 1, 0},
      {name255.c_str(), 1, 0, 1},
      {name256.c_str(), 1, 1, 0},
      {alias255.c_str(), 1, 0, 1},
      {alias256.c_str(), 1, 1, 0},
  };
  for (const TemplateRow& row : rows) {
    SCOPED_TRACE(std::string(row.templ).substr(0, 40));
    // One element more than the row asks for, so that data() points to real storage for the row
    // with 0 slots. The byte count passed on still covers row.slots only.
    std::vector<intptr_t> slots(row.slots + 1);
    ArgsResult* r = Args_Alloc(row.templ, slots.data(), row.slots * sizeof(intptr_t));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Args_ParseTemplate(r), row.expected);
    int32_t count = 0;
    // The end of the list is a node without a successor, not a null pointer. In an empty list head
    // is already that node, and the count stays 0.
    for (ListNode* n = r->items.head; n->succ != nullptr; n = n->succ) ++count;
    EXPECT_EQ(count, row.items);
    Args_Free(r);
  }
}

TEST_F(ArgsTest, TemplateItemsCarryNamesAliasesAndModifiers) {
  intptr_t slots[5] = {};
  ArgsResult* r = Args_Alloc("FILE, NV/S, AutoDir=AD/s/r, x/k/n/a/b, y/t", slots, sizeof slots);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(Args_ParseTemplate(r), 0);
  struct Expected {
    const char* name;
    const char* alias;
    uint16_t flags;
  };
  const Expected expected[] = {
      {"FILE", "", 0},
      {"NV", "", ARG_SWITCH},
      {"AutoDir", "AD", ARG_SWITCH | ARG_R},
      {"x", "", ARG_KEYWORD | ARG_NUMBER | ARG_ALWAYS | ARG_BLOCK},
      {"y", "", ARG_TOGGLE},
  };
  uint16_t index = 0;
  for (ListNode* n = r->items.head; n->succ != nullptr; n = n->succ, ++index) {
    // Stops the test before a surplus item would read past the end of expected.
    ASSERT_LT(index, 5);
    // The cast requires the list node to be the first member of ArgItem, so that both share one
    // address.
    const auto* item = reinterpret_cast<const ArgItem*>(n);
    EXPECT_EQ(item->index, index);
    EXPECT_STREQ(item->name, expected[index].name);
    EXPECT_STREQ(item->alias, expected[index].alias);
    EXPECT_EQ(item->flags, expected[index].flags);
  }
  // Catches a list that is too short, which the checks inside the loop would let pass.
  EXPECT_EQ(index, 5);
  Args_Free(r);
}

TEST_F(ArgsTest, BadTemplateIsRejectedBeforeTheInput) {
  for (const char* templ : {"A/M, B/M", "A/M, B/F", "A=B=C", "A/Z"}) {
    SCOPED_TRACE(templ);
    intptr_t slots[2] = {};
    std::string out, err;
    // The line asks for the template, names an unknown key and ends in a prompt request. None of
    // them may print, because the template is checked first.
    EXPECT_EQ(ReadCommandLine("vexa {*x} ?", templ, slots, sizeof slots, &out, &err), nullptr);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
  }
}

TEST_F(ArgsTest, SlotCountIsArrayBytesOverPointerSize) {
  intptr_t slots[3] = {};
  // Two and a half pointer words hold two slots: the third item does not fit.
  EXPECT_EQ(Args_ReadString("a", "A, B, C", slots, 2 * sizeof(intptr_t) + 4), nullptr);
  // With 8-byte slots the size is 2 * 8 + 4 = 20 bytes, and 20 / 8 gives 2. The incomplete slot at
  // the end is ignored, so two items fit.
  ArgsResult* r = Args_ReadString("a b", "A, B", slots, 2 * sizeof(intptr_t) + 4);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->slotCount, 2);
  Args_Free(r);
}

// ---------------------------------------------------------------------------------------------
// Dump

void Collect(const char* text, void* data) { static_cast<std::string*>(data)->append(text); }

struct DumpRow {
  const char* templ;
  const char* input;
  // The item lines only. The comparison adds the heading in front and the empty line that closes
  // each dump.
  const char* lines;
};

TEST_F(ArgsTest, DumpShowsGivenItems) {
  // Items that were not given do not appear, so an empty input leaves no line. Modifiers come out
  // as capitals in a fixed order and not as written: REST/M/B/A is shown as REST/A/M/B and C/F/K
  // as C/K/F.
  const DumpRow rows[] = {
      {kProgramTemplate, "site.vxp ad", "FILE [site.vxp]\nAutoDir=AD/S [TRUE]\n"},
      {kProgramTemplate, "", ""},
      {"NAME/K/R, VERSION/K/N, REST/M", "NAME x VERSION -3 a b", "NAME/K/R [x]\nVERSION/K/N [-3]\nREST/M [{a}, {b}]\n"},
      {"REST/M/B/A, T/T", "\"one\"", "REST/A/M/B [{one}]\n"},
      {"C/F/K", "C a b", "C/K/F [a b]\n"},
  };
  for (const DumpRow& row : rows) {
    SCOPED_TRACE(row.input);
    intptr_t slots[3] = {};
    ArgsResult* r = Args_ReadString(row.input, row.templ, slots, sizeof slots);
    ASSERT_NE(r, nullptr);
    std::string dump;
    Args_DumpTo(r, Collect, &dump);
    EXPECT_EQ(dump, std::string("---------- Argument List --------\n") + row.lines + "\n");
    Args_Free(r);
  }
}

// Every combination of modifiers on one item: a slot holds one kind of value (S, T, N, M or F
// decide which), so an item with two of them is a template error; every other combination parses
// any input into slots that hold what their kind says, which the walk below reads (the sanitizers
// catch a slot holding another kind).
TEST_F(ArgsTest, EveryModifierCombinationIsRefusedOrParsesSafely) {
  // Bit i of the mask adds letter i: mask 6 has the bits 1 and 2 and gives "X/K/N, W". Mask 5
  // gives "X/S/N, W", which asks for two kinds and is refused.
  constexpr char kLetters[] = "SKNTAFMBR";
  constexpr uint16_t kKinds = ARG_SWITCH | ARG_TOGGLE | ARG_NUMBER | ARG_MULTIPLE | ARG_FINAL;
  const char* const inputs[] = {
      "",          "X",           "X=ON",         "X=toggle",    "X 12",        "X=abc",        "12",
      "word 7",    "X 1 X 2 X 3", "{block} (b)",  "[c] \"q w\"", "X {a b} X",   "W v X=1 rest", "X=OFF X",
      "\"x y\" X", "X \"\"",      "X=0x10 tail", "(nested (b)) X=junk",
  };
  int accepted = 0;
  for (uint32_t mask = 0; mask < (1u << 9); ++mask) {
    std::string templ = "X";
    uint16_t flags = 0;
    for (int bit = 0; bit < 9; ++bit) {
      if ((mask & (1u << bit)) == 0) continue;
      templ += '/';
      templ += kLetters[bit];
    }
    templ += ", W";
    {
      // A first parse of the template alone gives the flags of X. They are needed before the real
      // reads, to choose the default and the way to read the slot.
      intptr_t probe[2] = {};
      ArgsResult* r = Args_Alloc(templ.c_str(), probe, sizeof probe);
      ASSERT_NE(r, nullptr);
      const int32_t parsed = Args_ParseTemplate(r);
      // X is the first item of the template, so the head of the list is its item.
      if (parsed == 0) flags = reinterpret_cast<const ArgItem*>(r->items.head)->flags;
      Args_Free(r);
      const uint16_t kinds = static_cast<uint16_t>(flags & kKinds);
      if (parsed != 0) {
        // Only a second kind is wrong; every single modifier and every other mix is a template.
        ASSERT_EQ(parsed, 1) << templ;
        int kindLetters = 0;
        for (char letter : {'S', 'T', 'N', 'M', 'F'}) kindLetters += templ.find(std::string("/") + letter) != std::string::npos;
        EXPECT_GT(kindLetters, 1) << templ;
        continue;
      }
      // x & (x - 1) clears the lowest set bit, so it is zero only for no kind or a single one. Two
      // bits such as 12 leave 12 & 11 = 8.
      ASSERT_EQ(kinds & (kinds - 1), 0) << templ;
    }
    ++accepted;
    for (const char* input : inputs) {
      SCOPED_TRACE(templ + " | " + input);
      // A number default, as a caller may put into an /N slot.
      intptr_t slots[2] = {(flags & ARG_NUMBER) != 0 ? 5 : 0, 0};
      ArgsResult* r = Args_ReadString(input, templ.c_str(), slots, sizeof slots);
      // A good template may still refuse an input, for example one without a required item. Only
      // the slots of a successful parse are read.
      if (r == nullptr) continue;
      // Read X's slot as its kind says.
      const intptr_t x = slots[0];
      if ((flags & ARG_MULTIPLE) != 0) {
        ASSERT_NE(x, 0);
        const char* const* texts = Texts(x);
        EXPECT_STREQ(texts[-1], ARGS_MULTI_MARKER);
        size_t total = 0;
        // The marker uses one of the ARGS_MULTI_ENTRIES, which leaves one less for the walk. Every
        // input is far shorter than 100 characters, so a larger total means the list holds
        // something else.
        for (int i = 0; i < ARGS_MULTI_ENTRIES - 1 && texts[i] != nullptr; ++i) total += std::strlen(texts[i]);
        EXPECT_LT(total, 100u);
      } else if ((flags & ARG_NUMBER) != 0) {
        ASSERT_NE(x, 0);
        // No input has a negative number and the default is 5, so a value below zero cannot come
        // from this parse.
        EXPECT_GE(Number(x), 0);
      } else if ((flags & (ARG_SWITCH | ARG_TOGGLE)) != 0) {
        EXPECT_TRUE(x == 0 || x == 1);
      } else if (x != 0) {
        EXPECT_LT(std::strlen(Text(x)), 100u);
      }
      if (slots[1] != 0) {
        EXPECT_LT(std::strlen(Text(slots[1])), 100u);
      }
      std::string dump;
      Args_DumpTo(r, Collect, &dump);
      EXPECT_FALSE(dump.empty());
      Args_Free(r);
    }
  }
  // 512 combinations: 16 of K, A, B, R alone, times no kind or one of five.
  EXPECT_EQ(accepted, 16 * 6);
}

// ---------------------------------------------------------------------------------------------
// Memory

TEST_F(ArgsTest, FailedAllocationsFailTheParseWithoutLeaks) {
  const std::string input = "OriginalLanguage de VERSION 3 " + ManyWords(40, "");
  bool succeeded = false;
  // Lets the first allocation fail, then the second, and so on, until n is larger than the number
  // the parse makes and it succeeds. The limit of 200 only keeps the loop from running on.
  for (int32_t n = 1; n < 200 && !succeeded; ++n) {
    intptr_t slots[4] = {0, 0, 5, 0};
    Heap_SetFailCountdown(n);
    ArgsResult* r = Args_ReadString(input.c_str(), kHeaderTemplate, slots, sizeof slots);
    // Must be read before the reset in the next line, which would make it zero in any case.
    const bool fired = Heap_GetFailCountdown() == 0;
    Heap_SetFailCountdown(0);
    if (r == nullptr) {
      // A parse may return null only because the armed failure struck. Null without it would be an
      // error of another kind.
      EXPECT_TRUE(fired) << n;
      continue;
    }
    EXPECT_FALSE(fired) << n;
    // The 3 from the input replaces the caller's default of 5.
    EXPECT_EQ(Number(slots[2]), 3);
    EXPECT_EQ(Collected(slots[3]).size(), 40u);
    Args_Free(r);
    succeeded = true;
  }
  // Without this check the test would also pass when every round failed up to the limit.
  EXPECT_TRUE(succeeded);
}

// ---------------------------------------------------------------------------------------------
// Str_Unescape

struct UnescapeRow {
  const char* source;
  uint32_t flags;
  char escape;
  // The size given to Str_Unescape, with the terminator included: 4 leaves room for three
  // characters, so "abcdef" becomes "abc".
  size_t size;
  // A std::string rather than a pointer, because the result of "*09" contains a zero byte in front
  // of its 9.
  std::string expected;
};

TEST(StrUnescape, CopiesAndTranslatesEscapes) {
  // *0101x reads the octal digits 0101, which is 65 or 'A', and stops at x. *x141 is 321, and its
  // low byte 0x41 is 'A' too. In *09 the 9 is no octal digit, so a zero byte comes out and the 9
  // is copied. *x without a hex digit behind it gives nothing.
  const UnescapeRow rows[] = {
      {"plain", 0, '*', 16, "plain"},
      {"a*nb**", 0, '*', 16, "a*nb**"},
      {"a*nb", UNESCAPE_ESCAPES, '*', 16, "a\nb"},
      {"*\"*a*A*b*e*F*n*R*t", UNESCAPE_ESCAPES, '*', 32, "\"\a\a\b\x1B\f\n\r\t"},
      {"*0101x", UNESCAPE_ESCAPES, '*', 16, "Ax"},
      {"*x41*X4a*x7E", UNESCAPE_ESCAPES, '*', 16, "AJ~"},
      {"*x141", UNESCAPE_ESCAPES, '*', 16, "A"},
      {"*09", UNESCAPE_ESCAPES, '*', 16, std::string("\0" "9", 2)},
      {"**", UNESCAPE_ESCAPES, '*', 16, "*"},
      {"*%d*q!", UNESCAPE_ESCAPES, '*', 16, "d!"},
      {"*xg", UNESCAPE_ESCAPES, '*', 16, "g"},
      {"*x -1", UNESCAPE_ESCAPES, '*', 16, " -1"},
      {"end*", UNESCAPE_ESCAPES, '*', 16, "end"},
      {"a\\tb*n", UNESCAPE_ESCAPES, '\\', 16, "a\tb*n"},
      {"abcdef", 0, '*', 4, "abc"},
      {"ab*ncd", UNESCAPE_ESCAPES, '*', 4, "ab\n"},
      {"abc", 0, '*', 1, ""},
  };
  for (const UnescapeRow& row : rows) {
    SCOPED_TRACE(row.source);
    // Longer than the largest size in the table, 32, so the byte just past the given size can be
    // checked in every row.
    char target[40];
    std::memset(target, 'Z', sizeof target);
    int32_t length = Str_Unescape(row.source, target, row.size, row.flags, row.escape);
    // Built from the returned length instead of up to the first zero, so a zero byte inside the
    // result is compared as well.
    EXPECT_EQ(std::string(target, static_cast<size_t>(length)), row.expected);
    EXPECT_EQ(target[length], '\0');
    // The first byte behind the given size must keep its fill, which shows that the terminator
    // stayed within the limit.
    EXPECT_EQ(target[row.size], 'Z');
  }
}

TEST(StrUnescape, ZeroSizeWritesNothing) {
  char target = 'Z';
  // A zero size returns before the terminator is written, so the single byte of target is
  // untouched.
  EXPECT_EQ(Str_Unescape("abc", &target, 0, 0, '*'), 0);
  EXPECT_EQ(target, 'Z');
}

}  // namespace

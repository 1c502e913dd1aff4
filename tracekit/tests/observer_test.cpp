// observer_test.cpp — the trace library's exports as a host drives them: filters, prefixes, the
// callback's chunks, the protocol file, the debug output and the time line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/callback_recorder.h"
#include "support/temp_drive.h"
#include "testsupport/child_processes.h"
#include "tracekit.h"

namespace {

// Drives the trace library through its exported C functions and checks what reaches the callback,
// the protocol file and stderr. Send packs its arguments into a va_list for Observer_VPrintf_ssss,
// so a test writes a message like a printf call. The library's settings are process-wide, so SetUp
// puts them back to known values before each test and TearDown takes out the callback and the file
// name. CallbackRecorder collects the calls in one string that grows until Reset: a header as
// [level|id], a chunk as <text>, the end call as $ and a null name as ~.
void Send(const char* letters, const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Observer_VPrintf_ssss(letters, id, format, args);
  va_end(args);
}

// Every test starts from the defaults, with the debug output off and the recorder installed.
class ObserverTest : public testing::Test {
 protected:
  void SetUp() override {
    // POSIX counts zone offsets westward, so "-5:30" is a zone five and a half hours ahead of UTC.
    // The time tests match only the shape of the text, not the hour.
    setenv("TZ", "<+0530>-5:30", 1);
    Observer_Filename_s(nullptr);
    Observer_FileOpenMode_s(nullptr);
    Observer_WarnState_i(1);
    Observer_ErrorState_i(1);
    Observer_InitState_i(1);
    Observer_IncludeID_s(nullptr);
    Observer_ExcludeID_s(nullptr);
    Observer_EnableOutput_ii(1, 0);
    // The file channel may stay on without a name: OpenFile returns null for an empty one and
    // Message skips the file.
    Observer_EnableOutput_ii(2, 1);
    Observer_Func_i(&CallbackRecorder::Record);
    // Empty letters are not null letters: PassesLevel finds no letter that is on, so Message drops
    // the text and clears continueLine. A previous test that ended with Observer_PrintTime_sss may
    // have left that flag set, and the first message here would then lack its header.
    Send("", "main", "dropped, so that no line is left open");
    CallbackRecorder::Reset();
  }
  void TearDown() override {
    Observer_Func_i(nullptr);
    // A test's TempDrive is a local of the test body and is gone by now, so the name must not stay
    // behind for later messages.
    Observer_Filename_s(nullptr);
  }
};

struct LevelRow {
  int32_t warn, error, init;
  const char* letters;
  const char* expected;  // the callback's calls; "" when the message is dropped
};

// Passing and naming are separate steps: PassesLevel needs one letter that is on, while
// HighestLevel ranks all letters as i=1, w=2, e=3 without looking at the switches. With warn off,
// "we" skips the w, passes on the e and is named "error". Null letters pass even with every level
// off and give a null level name, whereas "" and "xyz" are dropped.
TEST_F(ObserverTest, LevelLettersPassAndNameTheHighestLevel) {
  const LevelRow rows[] = {
      {1, 1, 1, "w", "[warn|tandem]<m>$"},
      {0, 1, 1, "w", ""},
      {0, 1, 1, "we", "[error|tandem]<m>$"},
      {0, 1, 1, "ew", "[error|tandem]<m>$"},
      {0, 0, 0, "w", ""},
      {1, 1, 0, "i", ""},
      {1, 1, 1, "i", "[init|tandem]<m>$"},
      {1, 1, 1, "iw", "[warn|tandem]<m>$"},
      {1, 0, 1, "e", ""},
      {1, 0, 1, "xe", ""},
      {1, 1, 1, "xyz", ""},
      {1, 1, 1, "", ""},
      {1, 1, 1, "xw", "[warn|tandem]<m>$"},
      {0, 0, 0, nullptr, "[~|tandem]<m>$"},
  };
  for (const LevelRow& row : rows) {
    Observer_WarnState_i(row.warn);
    Observer_ErrorState_i(row.error);
    Observer_InitState_i(row.init);
    CallbackRecorder::Reset();
    Send(row.letters, "tandem", "m");
    EXPECT_EQ(CallbackRecorder::calls, row.expected)
        << (row.letters != nullptr ? row.letters : "(null)") << " " << row.warn << row.error << row.init;
  }
}

// Each second call does two jobs: its result 0 proves that the first call stored the new value,
// and it switches the level on again.
TEST_F(ObserverTest, StateExportsReturnTheOldValue) {
  EXPECT_EQ(Observer_WarnState_i(0), 1);
  EXPECT_EQ(Observer_WarnState_i(1), 0);
  EXPECT_EQ(Observer_ErrorState_i(0), 1);
  EXPECT_EQ(Observer_ErrorState_i(1), 0);
  EXPECT_EQ(Observer_InitState_i(0), 1);
  EXPECT_EQ(Observer_InitState_i(1), 0);
}

struct IdRow {
  const char* include;
  const char* exclude;
  const char* id;
  bool passes;
};

// The exclude list is asked first and wins: with include "ma*" and exclude "main", "main" is
// dropped although it matches both, "markup" passes, and "project" fails for want of an include
// match. "mainx" shows that a pattern without a wildcard must cover the whole ID. A null ID passes
// whatever the lists hold.
TEST_F(ObserverTest, IncludeAndExcludeListsFilterIds) {
  const IdRow rows[] = {
      {nullptr, nullptr, "tandem", true},
      {nullptr, "tan*", "tandem", false},
      {nullptr, "tan*", "main", true},
      {nullptr, "tan*", nullptr, true},
      {"main;project", nullptr, "main", true},
      {"main;project", nullptr, "project", true},
      {"main;project", nullptr, "tandem", false},
      {"main;project", nullptr, "mainx", false},
      {"main;project", nullptr, nullptr, true},
      {"ma*", "main", "main", false},
      {"ma*", "main", "markupreader", true},
      {"ma*", "main", "project", false},
      {"ma*", "main", "markup", true},
      {"", "", "autoconf", true},
  };
  for (const IdRow& row : rows) {
    Observer_IncludeID_s(row.include);
    Observer_ExcludeID_s(row.exclude);
    CallbackRecorder::Reset();
    Send("e", row.id, "m");
    // A message that passes makes at least the end call, so an empty record means that it was
    // dropped.
    EXPECT_EQ(!CallbackRecorder::calls.empty(), row.passes)
        << (row.include != nullptr ? row.include : "-") << " / " << (row.exclude != nullptr ? row.exclude : "-")
        << " / " << (row.id != nullptr ? row.id : "(null)");
  }
}

// The header needs a non-empty level name or ID, and an empty ID arrives as null, the same as a
// missing one. In the last case the text is empty: FlushChunk makes no call when nothing is
// buffered, so the end call follows the header directly.
TEST_F(ObserverTest, CallbackHeaderOnlyForANameOrAnId) {
  Send(nullptr, nullptr, "a%db", 1);
  EXPECT_EQ(CallbackRecorder::calls, "<a1b>$");
  CallbackRecorder::Reset();
  Send("e", nullptr, "t");
  EXPECT_EQ(CallbackRecorder::calls, "[error|~]<t>$");
  CallbackRecorder::Reset();
  Send("e", "", "t");
  EXPECT_EQ(CallbackRecorder::calls, "[error|~]<t>$");
  CallbackRecorder::Reset();
  Send(nullptr, "main", "");
  EXPECT_EQ(CallbackRecorder::calls, "[~|main]$");
}

TEST_F(ObserverTest, CallbackGetsTheTextInChunksOf96) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('a' + i % 26);
  Send("w", "main", "%s", text.c_str());
  EXPECT_EQ(CallbackRecorder::chunkLengths, (std::vector<int32_t>{96, 96, 8}));
  EXPECT_EQ(CallbackRecorder::calls,
            "[warn|main]<" + text.substr(0, 96) + "><" + text.substr(96, 96) + "><" + text.substr(192) + ">$");
  CallbackRecorder::Reset();
  // Exactly 96 characters are flushed by ChunkSink as the buffer fills. The flush at the end then
  // finds it empty, so no chunk of length 0 follows.
  Send("w", "main", "%s", text.substr(0, 96).c_str());
  EXPECT_EQ(CallbackRecorder::chunkLengths, (std::vector<int32_t>{96}));
}

TEST_F(ObserverTest, RemovedCallbackGetsNothing) {
  EXPECT_EQ(Observer_Func_i(nullptr), 1);
  Send("e", "main", "m");
  EXPECT_EQ(CallbackRecorder::calls, "");
}

TEST_F(ObserverTest, EnableOutputKnowsChannelsOneAndTwoOnly) {
  TempDrive drive;
  Observer_Filename_s("t:\\p.txt");
  EXPECT_EQ(Observer_EnableOutput_ii(3, 1), 0);
  EXPECT_EQ(Observer_EnableOutput_ii(0, 0), 0);
  EXPECT_EQ(Observer_EnableOutput_ii(-1, 0), 0);
  // Nothing changed: the debug output is still off and the file still on.
  testing::internal::CaptureStderr();
  Send("e", "main", "one\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(drive.Read("p.txt"), "error<main>: one\n");
  EXPECT_EQ(Observer_EnableOutput_ii(2, 0), 1);
  Send("e", "main", "two\n");
  EXPECT_EQ(drive.Read("p.txt"), "error<main>: one\n");
  // Any non-zero value switches a channel on. Switching the file off leaves openedOnce_ as it was,
  // so "three" is appended behind "one" rather than emptying the file.
  EXPECT_EQ(Observer_EnableOutput_ii(2, 7), 1);
  Send("e", "main", "three\n");
  EXPECT_EQ(drive.Read("p.txt"), "error<main>: one\nerror<main>: three\n");
}

TEST_F(ObserverTest, InfoAnswersForKindsOneAndTwo) {
  const std::pair<int32_t, int32_t> rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {-1, 0}};
  for (const auto& [kind, expected] : rows) EXPECT_EQ(Observer_Info_i(kind), expected) << kind;
  // Neither call touches the settings, so the callback installed by SetUp still gets the next
  // message.
  Observer_Init();
  Observer_Cleanup();
  Send("e", "main", "m");
  EXPECT_EQ(CallbackRecorder::calls, "[error|main]<m>$");
}

// Debug output and file share one prefix rule, which differs from the callback's: the prefix asks
// whether letters and ID are non-null, not whether they are empty. So "" as ID still prints
// "error<>: ", while a null ID prints no prefix although the callback would get a header with the
// level.
TEST_F(ObserverTest, DebugOutputHasThePrefixOnlyWithLettersAndId) {
  EXPECT_EQ(Observer_EnableOutput_ii(1, 1), 1);
  testing::internal::CaptureStderr();
  Send("e", "tandem", "x=%d\n", 5);
  Send(nullptr, "tandem", "plain\n");
  Send("w", nullptr, "no id\n");
  Send("ie", "", "empty id\n");
  const std::string printed = testing::internal::GetCapturedStderr();
  Observer_EnableOutput_ii(1, 0);
  EXPECT_EQ(printed, "error<tandem>: x=5\nplain\nno id\nerror<>: empty id\n");
}

TEST_F(ObserverTest, FileIsEmptiedByTheFirstMessageThenAppended) {
  TempDrive drive;
  drive.Write("p.txt", "old\n");
  EXPECT_EQ(Observer_Filename_s("t:\\p.txt"), 1);
  EXPECT_EQ(drive.Read("p.txt"), "old\n");  // nothing is opened before a message
  Send("e", "main", "one %s\n", "x");
  EXPECT_EQ(drive.Read("p.txt"), "error<main>: one x\n");
  // The first open used mode "w" and set openedOnce_, so this one and later ones use "a" until the
  // name or the mode is set again.
  Send("i", "project", "two\n");
  EXPECT_EQ(drive.Read("p.txt"), "error<main>: one x\ninit<project>: two\n");
  // Setting the name again starts over with the set mode.
  Observer_Filename_s("t:\\p.txt");
  Send(nullptr, "main", "three\n");
  EXPECT_EQ(drive.Read("p.txt"), "three\n");
}

TEST_F(ObserverTest, OpenModeAppendKeepsTheOldProtocol) {
  TempDrive drive;
  drive.Write("p.txt", "old\n");
  EXPECT_EQ(Observer_FileOpenMode_s("a"), 1);
  Observer_Filename_s("t:\\p.txt");
  Send("w", "main", "new\n");
  EXPECT_EQ(drive.Read("p.txt"), "old\nwarn<main>: new\n");
  // An empty mode is "w" again, and setting it makes the next open use it.
  Observer_FileOpenMode_s("");
  Send("w", "main", "fresh\n");
  EXPECT_EQ(drive.Read("p.txt"), "warn<main>: fresh\n");
}

// The protocol file is a text file of the host, read with a terminal, grep or an editor: the
// system's Windows-1252 text goes there as UTF-8, in the prefix, the format and the arguments
// alike; the callback still gets the system's bytes.
TEST_F(ObserverTest, TheFileHoldsTheMessagesAsUtf8) {
  const auto Repeated = [](const std::string& part, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += part;
    return all;
  };
  // In the last row the text after the prefix is 101 bytes: 48 umlauts fill the 96-byte buffer,
  // the 49th does not fit and forces a write, and the last two with the line break leave as 5 more
  // bytes. FileSink flushes before a character that would not fit, so none is split between two
  // writes.
  const struct {
    const char* what;
    const char* id;
    const char* format;
    std::string argument;
    std::string file;  // what the file holds afterwards
  } rows[] = {
      {"plain ASCII stays as it is", "main", "Start %s\n", "application", "init<main>: Start application\n"},
      {"a copyright sign in the format", "main", "Vexa 1.0  (\xA9 2001 Skarov)\n", "",
       "init<main>: Vexa 1.0  (\xC2\xA9 2001 Skarov)\n"},
      {"umlauts and the euro sign in an argument", "main", "FILE %s\n", "c:\\M\xFCller\\\x80.htm",
       "init<main>: FILE c:\\M\xC3\xBCller\\\xE2\x82\xAC.htm\n"},
      {"a byte without a character keeps its number", "main", "%s\n", "a\x81z", "init<main>: a\xC2\x81z\n"},
      {"an id with an umlaut", "\xFC", "x\n", "", "init<\xC3\xBC>: x\n"},
      // 50 umlauts: 100 bytes in the file, more than the file's buffer takes at once.
      {"a long message, beyond every buffer", "main", "%s\n", std::string(50, '\xE4'),
       "init<main>: " + Repeated("\xC3\xA4", 50) + "\n"},
  };
  TempDrive drive;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // Setting the name again clears openedOnce_, so each row starts with an emptied file and can
    // be compared whole.
    Observer_Filename_s("t:\\p.txt");
    CallbackRecorder::Reset();
    Send("i", row.id, row.format, row.argument.c_str());
    EXPECT_EQ(drive.Read("p.txt"), row.file);
    // The callback channel gets the system's own bytes.
    EXPECT_NE(CallbackRecorder::calls.find(row.argument), std::string::npos);
  }
}

// Two programs writing their protocol into one file at once: each message lands whole at the end
// of the file, so no line of either is lost or torn.
TEST_F(ObserverTest, TwoProcessesWritingOneProtocolLoseNoLine) {
  TempDrive drive;
  drive.Write("p.txt", "");
  constexpr int kProcesses = 2;
  constexpr int kLines = 10000;
  // Without a callback the 10000 messages of each process are not collected in the recorder.
  Observer_Func_i(nullptr);
  // Both processes must append from their first open on: with "w", the one that opens later would
  // wipe the lines already written. The children set neither mode nor name themselves, so both are
  // set before they start.
  EXPECT_EQ(Observer_FileOpenMode_s("a"), 1);
  Observer_Filename_s("t:\\p.txt");
  const std::vector<int> codes = vexa_testing::RunInChildren(
      kProcesses,
      [](int process) {
        for (int i = 0; i < kLines; ++i) Send("e", "main", "process %d line %d\n", process, i);
        return 0;
      },
      std::chrono::seconds(120));
  EXPECT_EQ(codes, std::vector<int>(kProcesses, 0));
  std::vector<std::vector<int>> seen(kProcesses, std::vector<int>(kLines, 0));
  std::istringstream lines(drive.Read("p.txt"));
  int count = 0;
  int torn = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    int process = -1;
    int number = -1;
    char rest = 0;
    // The %c catches anything behind the second number: a whole line converts exactly 2 fields,
    // while one with another message stuck to its end converts 3. The range checks keep the
    // indexes into seen valid.
    if (std::sscanf(line.c_str(), "error<main>: process %d line %d%c", &process, &number, &rest) != 2 ||
        process < 0 || process >= kProcesses || number < 0 || number >= kLines) {
      ++torn;
      continue;
    }
    ++seen[static_cast<size_t>(process)][static_cast<size_t>(number)];
  }
  EXPECT_EQ(count, kProcesses * kLines);
  EXPECT_EQ(torn, 0);
  int missing = 0;
  for (const std::vector<int>& process : seen) {
    // A line counts as missing unless it was seen exactly once, so a duplicate fails the test too.
    for (int times : process) missing += times == 1 ? 0 : 1;
  }
  EXPECT_EQ(missing, 0);
}

// OpenFile sets openedOnce_ only when the open succeeds, and a null file makes Message skip just
// that channel.
TEST_F(ObserverTest, FileThatCannotBeOpenedLeavesTheOtherChannels) {
  TempDrive drive;
  Observer_Filename_s("t:\\missing\\p.txt");
  Send("e", "main", "m");
  EXPECT_EQ(CallbackRecorder::calls, "[error|main]<m>$");
  // The failed open does not count: once the folder exists the set mode still empties the file.
  std::filesystem::create_directory(drive.Host("missing"));
  drive.Write("missing/p.txt", "old\n");
  Send("e", "main", "n\n");
  EXPECT_EQ(drive.Read("missing/p.txt"), "error<main>: n\n");
}

TEST_F(ObserverTest, TimeLeavesTheLineOpenForTheNextMessage) {
  TempDrive drive;
  Observer_Filename_s("t:\\p.txt");
  // Message clears continueLine at its end, so Observer_PrintTime_sss sets it only after the time
  // is written. "%T" does not end in a line break, which leaves the line open.
  Observer_PrintTime_sss("i", "tandem", "%T");
  Send(nullptr, nullptr, " done\n");
  EXPECT_THAT(drive.Read("p.txt"), testing::MatchesRegex("init<tandem>: [0-2][0-9]:[0-5][0-9]:[0-6][0-9] done\n"));
  EXPECT_THAT(CallbackRecorder::calls, testing::MatchesRegex("\\[init\\|tandem\\]<[0-9:]{8}>\\$< done\n>\\$"));
  // The continued message with letters and an ID gets no prefix and no header either.
  CallbackRecorder::Reset();
  Observer_PrintTime_sss("e", "main", "at %H");
  Send("e", "main", "!\n");
  EXPECT_THAT(CallbackRecorder::calls, testing::MatchesRegex("\\[error\\|main\\]<at [0-9]{2}>\\$<!\n>\\$"));
  // Only the one message continues the line.
  CallbackRecorder::Reset();
  Send("e", "main", "x");
  EXPECT_EQ(CallbackRecorder::calls, "[error|main]<x>$");
}

TEST_F(ObserverTest, TimeEndingInALineBreakOrEmptyLeavesNoLineOpen) {
  const char* formats[] = {"%T\n", ""};
  for (const char* format : formats) {
    Observer_PrintTime_sss("i", "tandem", format);
    CallbackRecorder::Reset();
    Send("e", "main", "x");
    EXPECT_EQ(CallbackRecorder::calls, "[error|main]<x>$") << format;
  }
}

TEST_F(ObserverTest, DroppedMessageEndsAnOpenLine) {
  Observer_PrintTime_sss("i", "tandem", "%T");
  // The letter "x" names no level, so the filter drops the message, and that path clears
  // continueLine too.
  Send("x", "main", "dropped");
  CallbackRecorder::Reset();
  Send("e", "main", "x");
  EXPECT_EQ(CallbackRecorder::calls, "[error|main]<x>$");
}

TEST_F(ObserverTest, TimeTextIsNotReadAsAFormat) {
  // "%%d" gives the time text "%d", which must arrive as it is.
  Observer_PrintTime_sss(nullptr, "main", "100%%d\n");
  EXPECT_EQ(CallbackRecorder::calls, "[~|main]<100%d\n>$");
}

TEST_F(ObserverTest, TimeHasADefaultFormatAndIsFiltered) {
  Observer_PrintTime_sss(nullptr, nullptr, nullptr);
  EXPECT_THAT(CallbackRecorder::calls,
              testing::MatchesRegex("<[A-Z][a-z]+day [0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}>\\$"));
  CallbackRecorder::Reset();
  Observer_ExcludeID_s("main");
  Observer_PrintTime_sss("i", "main", "%T");
  EXPECT_EQ(CallbackRecorder::calls, "");
}

// The 128-byte buffer holds 127 characters and the terminator, so of the 200 characters 127
// arrive, as chunks of 96 and 31.
TEST_F(ObserverTest, LongTimeTextIsCutTo127Characters) {
  const std::string format(200, 'z');
  Observer_PrintTime_sss(nullptr, nullptr, format.c_str());
  EXPECT_EQ(CallbackRecorder::calls, "<" + std::string(96, 'z') + "><" + std::string(31, 'z') + ">$");
}

}  // namespace

// debug_test.cpp — the debug printer's targets and modes, and the coloured debug stream's bytes.
//
// Standard error is captured at its descriptor (gtest's capture), so what the tests see is what
// the system writes; protocol files land in a temporary folder that stands in for drive c:.
#include "base/debug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/fault.h"
#include "support/temp_drive.h"

namespace {

// Twelve bytes: a seven-byte colour sequence, the X and a four-byte reset. Only the X is text, so
// a target that drops colour keeps one character of it. It holds no percent sign, so the tests can
// pass it to kprintf as the format itself.
const char kColoured[] = "\x1b[1;31mX\x1b[0m";

// Returns what reached standard error while f ran. Tests that count system writes call
// Plat_FaultReset inside f, so that the count starts after the capture has been set up.
std::string CaptureErr(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// The printer's mode, the environment variables and the fault counters outlive a single test, so
// both SetUp and TearDown put them into a known state.
class DebugTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("VEXA_DRIVE_C", drive_.Host().c_str(), 1);
    std::filesystem::create_directory(drive_.Host("cwd"));
    // The current folder is a subfolder of the drive, not its root. Otherwise c:\kprintf.txt and
    // kprintf.txt in the current folder would be one file, and the search order could not be told
    // apart.
    std::filesystem::current_path(drive_.Host("cwd"));  // TempDrive puts the old one back
    Debug_SetMode(DEBUG_MODE_STDERR);
    Plat_FaultReset();
  }
  // Runs before drive_ is destroyed, so a protocol file that a test left open is closed by the
  // mode change while its folder still exists.
  void TearDown() override {
    Debug_SetMode(DEBUG_MODE_STDERR);
    unsetenv("VEXA_DRIVE_C");
    unsetenv("VEXA_COM2");
    Plat_FaultReset();
  }

  TempDrive drive_;
};

TEST_F(DebugTest, InitialModeIsStandardErrorWithEscapesUnchanged) {
  // SetUp has just selected DEBUG_MODE_STDERR, so this also pins the number behind that constant.
  EXPECT_EQ(Debug_GetMode(), 1u);
  std::string err = CaptureErr([] { kprintf(kColoured); });
  EXPECT_EQ(err, kColoured);
}

TEST_F(DebugTest, EveryCharacterIsOneSystemWrite) {
  std::string err = CaptureErr([] {
    Plat_FaultReset();
    kprintf("%s=%d\n", kColoured, 42);
  });
  EXPECT_EQ(err, std::string(kColoured) + "=42\n");
  // The text is 12 bytes of kColoured plus the 4 bytes of "=42\n", so 16 writes are expected.
  // Collecting the output in a buffer would break this count even though the text stayed the same.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), static_cast<int32_t>(err.size()));
}

TEST_F(DebugTest, UnknownModesWriteToStandardError) {
  // The last value carries bit 8 on top of the unknown mode 7. That bit must not change where the
  // text goes.
  for (uint32_t mode : {4u, 15u, 0x107u}) {
    Debug_SetMode(mode);
    EXPECT_EQ(CaptureErr([] { kprintf("m%d", 7); }), "m7") << mode;
  }
}

TEST_F(DebugTest, ProtocolFileGetsTheTextWithoutColourSequences) {
  // The printer's first choice is c:\tmp\kprintf.txt, and it does not create the folder. Without
  // this line the text would go to a file in the drive's root.
  std::filesystem::create_directory(drive_.Host("tmp"));
  Debug_SetMode(DEBUG_MODE_FILE);
  std::string err = CaptureErr([] {
    Plat_FaultReset();
    kprintf(kColoured);
    // Here the sequences stand in the format and the text comes from an argument, so dropping
    // colour has to work across the pieces of one message.
    kprintf("\x1b[5;35m%s\x1b[0m|", "ab");
  });
  EXPECT_EQ(err, "") << "mode 2 has no copy on standard error";
  // The four characters are X, a, b and the bar. The filter therefore sits in front of the system
  // write and does not clean up the file afterwards.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 4) << "dropped characters are not written";
  Debug_SetMode(DEBUG_MODE_STDERR);  // closes the file
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "Xab|");
}

TEST_F(DebugTest, ModeThreeCopiesEverythingToStandardError) {
  std::filesystem::create_directory(drive_.Host("tmp"));
  Debug_SetMode(DEBUG_MODE_FILE_STDERR);
  // One message takes two forms: standard error gets the escapes unchanged, while the file checked
  // below gets only the X.
  EXPECT_EQ(CaptureErr([] { kprintf(kColoured); }), kColoured);
  Debug_SetMode(DEBUG_MODE_STDERR);
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "X");
}

TEST_F(DebugTest, ProtocolFileIsAppendedTo) {
  std::filesystem::create_directory(drive_.Host("tmp"));
  drive_.Write("tmp/kprintf.txt", "old\n");
  Debug_SetMode(DEBUG_MODE_FILE);
  kprintf("new\n");
  // The mode change closes the file, so the text is complete on disk before it is read.
  Debug_SetMode(DEBUG_MODE_STDERR);
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "old\nnew\n");
}

TEST_F(DebugTest, BitEightReopensAndClosesForEveryMessage) {
  std::filesystem::create_directory(drive_.Host("tmp"));
  Debug_SetMode(DEBUG_MODE_FILE | DEBUG_MODE_CLOSE_EACH);
  // Reset after the mode change, so that only closes caused by the messages are counted.
  Plat_FaultReset();
  kprintf("one ");
  // Read while the file mode is still selected: only a close or flush behind the message can have
  // put the text there.
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "one ") << "closed behind the message";
  kprintf("two");
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "one two");
  EXPECT_EQ(Plat_CallCount(PlatCall::Close), 2);

  // Without bit 8 the file stays open between messages.
  Debug_SetMode(DEBUG_MODE_FILE);
  // The mode change above may itself close a file, so the count starts again behind it.
  Plat_FaultReset();
  kprintf("3");
  kprintf("4");
  EXPECT_EQ(Plat_CallCount(PlatCall::Close), 0);
  Debug_SetMode(DEBUG_MODE_STDERR);
  // The text of the first half is still there, because opening the file again appends to it.
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "one two34");
}

TEST_F(DebugTest, ProtocolFilesAreTriedInOrder) {
  // A folder in a protocol file's place blocks that file.
  struct Row {
    bool tmpFolder;       // c:\tmp exists
    bool blockTmp;        // c:\tmp\kprintf.txt is a folder
    bool blockRoot;       // c:\kprintf.txt is a folder
    bool blockCurrent;    // kprintf.txt in the current folder is a folder
    const char* written;  // host file that gets the text, or null: none could be opened
  };
  // The rows push the text one step further each time: c:\tmp, then the root, either because
  // c:\tmp is missing or because its file is blocked, then the current folder. In the last row all
  // three fail and standard error is what remains.
  const Row rows[] = {
      {true, false, false, false, "tmp/kprintf.txt"},
      {false, false, false, false, "kprintf.txt"},
      {true, true, false, false, "kprintf.txt"},
      {false, false, true, false, "cwd/kprintf.txt"},
      {false, false, true, true, nullptr},
  };
  for (const Row& row : rows) {
    // Clears what the previous row left, whether file, folder or nothing. Since the printer
    // appends, a leftover file would read "XX" instead of "X".
    std::filesystem::remove_all(drive_.Host("tmp"));
    std::filesystem::remove_all(drive_.Host("kprintf.txt"));
    std::filesystem::remove_all(drive_.Host("cwd/kprintf.txt"));
    if (row.tmpFolder) std::filesystem::create_directory(drive_.Host("tmp"));
    if (row.blockTmp) std::filesystem::create_directory(drive_.Host("tmp/kprintf.txt"));
    if (row.blockRoot) std::filesystem::create_directory(drive_.Host("kprintf.txt"));
    if (row.blockCurrent) std::filesystem::create_directory(drive_.Host("cwd/kprintf.txt"));
    Debug_SetMode(DEBUG_MODE_FILE);
    // The last row expects the failure message inside this capture, which does not cover
    // Debug_SetMode. The file must therefore be opened by the first message and not by the mode
    // change.
    std::string err = CaptureErr([] { kprintf(kColoured); });
    // Ends the use of this row's file, so the next row searches for one from the beginning.
    Debug_SetMode(DEBUG_MODE_STDERR);
    if (row.written != nullptr) {
      EXPECT_EQ(err, "") << row.written;
      EXPECT_EQ(drive_.Read(row.written), "X") << row.written;
    } else {
      // The complaint comes first, and the message itself follows with its colour intact, so no
      // text is lost when no file can be opened.
      EXPECT_EQ(err, std::string("Cannot open protocol-file\n") + kColoured);
    }
  }
}

TEST_F(DebugTest, MissingSerialPortFallsThroughToStandardError) {
  setenv("VEXA_COM2", drive_.Host("no-such-port").c_str(), 1);
  Debug_SetMode(DEBUG_MODE_SERIAL);
  // Unlike the protocol files, a port that cannot be opened gives no complaint: the output is
  // exactly the message.
  EXPECT_EQ(CaptureErr([] { kprintf(kColoured); }), kColoured);
}

TEST_F(DebugTest, DumpLevelStartsAtTwo) { EXPECT_EQ(Debug_DumpLevel, 2); }

TEST_F(DebugTest, PlainPrinterNameIsTheSamePrinter) {
  EXPECT_EQ(CaptureErr([] { Debug_Printf("%s-%d", "a", 1); }), "a-1");
}

// ---------------------------------------------------------------------------------------------
// The coloured debug stream, byte for byte on standard error

struct StreamRow {
  const char* what;
  uint32_t flags;
  std::function<void(DbgStream&)> put;
  std::string expected;
  uint32_t flagsAfter;
};

void CheckStream(const StreamRow& row) {
  uint32_t flags = row.flags;
  // The stream holds a pointer to the flag word, so bits that a call uses up show in the local
  // variable afterwards.
  DbgStream stream{&flags};
  std::string err = CaptureErr([&] { row.put(stream); });
  EXPECT_EQ(err, row.expected) << row.what;
  EXPECT_EQ(flags, row.flagsAfter) << row.what;
}

TEST_F(DebugTest, PutCharShowsControlCharactersAsLetters) {
  const std::string box = "\x1b[1;33;45m";
  const std::string reset = "\x1b[0m";
  // Tab, bell, backspace, line feed, form feed and return show their C escape letter. The other
  // control characters show their code plus 0x40: 0 gives "@", 11 gives "K", 27 gives "[" and 0x7F
  // gives 0xBF. The space asked for by DBG_SPACE follows the reset, so it is not coloured, and
  // that flag stays set, while DBG_BRIGHT is used up.
  const StreamRow rows[] = {
      {"tab", 0, [](DbgStream& s) { Dbg_PutChar(s, 9); }, box + "t" + reset, 0},
      {"bell", 0, [](DbgStream& s) { Dbg_PutChar(s, 7); }, box + "a" + reset, 0},
      {"backspace", 0, [](DbgStream& s) { Dbg_PutChar(s, 8); }, box + "b" + reset, 0},
      {"line feed", 0, [](DbgStream& s) { Dbg_PutChar(s, 10); }, box + "n" + reset, 0},
      {"form feed", 0, [](DbgStream& s) { Dbg_PutChar(s, 12); }, box + "f" + reset, 0},
      {"return", 0, [](DbgStream& s) { Dbg_PutChar(s, 13); }, box + "r" + reset, 0},
      {"nul", 0, [](DbgStream& s) { Dbg_PutChar(s, 0); }, box + "@" + reset, 0},
      {"vt", 0, [](DbgStream& s) { Dbg_PutChar(s, 11); }, box + "K" + reset, 0},
      {"escape", 0, [](DbgStream& s) { Dbg_PutChar(s, 27); }, box + "[" + reset, 0},
      {"delete", 0, [](DbgStream& s) { Dbg_PutChar(s, 0x7F); }, box + "\xBF" + reset, 0},
      {"tab spaced", DBG_SPACE, [](DbgStream& s) { Dbg_PutChar(s, 9); }, box + "t" + reset + " ", DBG_SPACE},
      {"letter", 0, [](DbgStream& s) { Dbg_PutChar(s, 'A'); }, "\x1b[5;36mA" + reset, 0},
      {"umlaut", 0, [](DbgStream& s) { Dbg_PutChar(s, '\xE4'); }, "\x1b[5;36m\xE4" + reset, 0},
      {"unprintable", 0, [](DbgStream& s) { Dbg_PutChar(s, '\x80'); }, "\x1b[5;36m." + reset, 0},
      {"letter green", DBG_BRIGHT | DBG_SPACE, [](DbgStream& s) { Dbg_PutChar(s, 'A'); },
       "\x1b[1;32mA" + reset + " ", DBG_SPACE},
  };
  for (const StreamRow& row : rows) CheckStream(row);
}

TEST_F(DebugTest, ColourComesFromOneShotBits) {
  struct Row {
    uint32_t flags;
    const char* colour;
  };
  // The 0x700 bits are one number, not separate switches, and a known number wins over 0x008:
  // 0x308 looks like 0x300. An unknown number counts as none, so 0x500 gives the default and 0x518
  // looks like 0x018. Bit 0x010 selects the form with a coloured background.
  const Row rows[] = {
      {0x000, "\x1b[5;36m"},    {0x008, "\x1b[1;32m"},    {0x010, "\x1b[1;37;47m"}, {0x018, "\x1b[1;37;42m"},
      {0x100, "\x1b[1;31m"},    {0x110, "\x1b[1;37;41m"}, {0x200, "\x1b[1;34m"},    {0x210, "\x1b[1;37;44m"},
      {0x300, "\x1b[0;33m"},    {0x310, "\x1b[1;37;43m"}, {0x400, "\x1b[0;35m"},    {0x410, "\x1b[1;37;45m"},
      {0x308, "\x1b[0;33m"},    {0x500, "\x1b[5;36m"},    {0x518, "\x1b[1;37;42m"},
  };
  for (const Row& row : rows) {
    // The number and space bits survive; the colour bits are used up.
    const uint32_t flags = row.flags | DBG_HEX | DBG_SPACE;
    CheckStream({row.colour, flags, [](DbgStream& s) { Dbg_PutString(s, "hi"); },
                 std::string(row.colour) + "hi\x1b[0m ", DBG_HEX | DBG_SPACE});
  }
  // Called alone, Dbg_SetColour writes only the opening sequence, with no reset. The 2 decides the
  // colour, yet the losing 0x008 bit is cleared as well.
  uint32_t flags = 0x208;
  DbgStream stream{&flags};
  EXPECT_EQ(CaptureErr([&] { Dbg_SetColour(stream); }), "\x1b[1;34m");
  EXPECT_EQ(flags, 0u);
}

TEST_F(DebugTest, NumbersBytesAndBooleans) {
  const std::string reset = "\x1b[0m";
  // Five bytes, one more than a group: the dump puts a space between the fourth and the fifth.
  const uint8_t bytes[] = {0x01, 0xAB, 0x20, 0xFF, 0x7E};
  // Numbers have fixed colours and leave the colour bits for a later item. With neither or both of
  // the number bits set, decimal and hex appear with a colon between them. Only Dbg_PutHex writes
  // the 0x prefix. "true " has its own padding space, which makes it as wide as "false". A wide
  // character is written as its bare low byte, 0x1E4 as 0xE4, without colour or space.
  const StreamRow rows[] = {
      {"hex", 0, [](DbgStream& s) { Dbg_PutHex(s, 255); }, "\x1b[5;34m0xff" + reset, 0},
      {"hex keeps colour bits", DBG_BRIGHT | DBG_SPACE, [](DbgStream& s) { Dbg_PutHex(s, 16); },
       "\x1b[5;34m0x10" + reset + " ", DBG_BRIGHT | DBG_SPACE},
      {"int decimal", DBG_DECIMAL, [](DbgStream& s) { Dbg_PutInt(s, -5); }, "\x1b[5;35m-5" + reset, DBG_DECIMAL},
      {"int hex", DBG_HEX, [](DbgStream& s) { Dbg_PutInt(s, -5); }, "\x1b[5;34mfffffffb" + reset, DBG_HEX},
      {"int both", 0, [](DbgStream& s) { Dbg_PutInt(s, 26); }, "\x1b[5;35m26\x1b[5;37m:\x1b[5;34m1a" + reset, 0},
      {"int both bits", 3, [](DbgStream& s) { Dbg_PutInt(s, -1); },
       "\x1b[5;35m-1\x1b[5;37m:\x1b[5;34mffffffff" + reset, 3},
      {"unsigned decimal", DBG_DECIMAL | DBG_SPACE, [](DbgStream& s) { Dbg_PutUnsigned(s, 4000000000u); },
       "\x1b[5;35m4000000000" + reset + " ", DBG_DECIMAL | DBG_SPACE},
      {"unsigned hex", DBG_HEX, [](DbgStream& s) { Dbg_PutUnsigned(s, 4000000000u); },
       "\x1b[5;34mee6b2800" + reset, DBG_HEX},
      {"unsigned both", 0, [](DbgStream& s) { Dbg_PutUnsigned(s, 4000000000u); },
       "\x1b[5;35m4000000000\x1b[5;37m:\x1b[5;34mee6b2800" + reset, 0},
      {"bytes", DBG_SPACE, [&bytes](DbgStream& s) { Dbg_PutBytes(s, bytes, 5); },
       "\x1b[5;33m01AB20FF 7E" + reset + " ", DBG_SPACE},
      {"no bytes", 0, [&bytes](DbgStream& s) { Dbg_PutBytes(s, bytes, 0); }, "\x1b[5;33m" + reset, 0},
      {"true", 0, [](DbgStream& s) { Dbg_PutBool(s, true); }, "\x1b[5;35mtrue " + reset, 0},
      {"false spaced", DBG_SPACE, [](DbgStream& s) { Dbg_PutBool(s, false); },
       "\x1b[5;35mfalse" + reset + " ", DBG_SPACE},
      {"wide char", DBG_SPACE | DBG_BRIGHT, [](DbgStream& s) { Dbg_PutWideChar(s, 0x41); }, "A",
       DBG_SPACE | DBG_BRIGHT},
      {"wide char low byte", 0, [](DbgStream& s) { Dbg_PutWideChar(s, 0x1E4); }, "\xE4", 0},
  };
  for (const StreamRow& row : rows) CheckStream(row);
}

TEST_F(DebugTest, StreamItemsReachAFileWithoutColour) {
  std::filesystem::create_directory(drive_.Host("tmp"));
  Debug_SetMode(DEBUG_MODE_FILE);
  // The colour number 0x300 is spent by the first item, while the space and decimal bits serve all
  // three.
  uint32_t flags = DBG_SPACE | DBG_DECIMAL | 0x300;
  DbgStream stream{&flags};
  Dbg_PutString(stream, "rows");
  Dbg_PutUnsigned(stream, 12);
  // The line feed arrives as the letter n, so the file stays on one line. Each item is followed by
  // its space, the last one too.
  Dbg_PutChar(stream, '\n');
  Debug_SetMode(DEBUG_MODE_STDERR);
  EXPECT_EQ(drive_.Read("tmp/kprintf.txt"), "rows 12 n ");
}

}  // namespace

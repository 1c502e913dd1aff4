// stream_test.cpp — buffered streams, the handle table, the standard streams and the I/O mutex.
//
// Files live on a temporary drive "t:". System calls are counted and failed through the
// platform's fault injection, so buffering (how many writes reach the system) and the reporting of
// failed reads and writes are checked directly.
#include "base/stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/errnum.h"
#include "platform/fault.h"
#include "platform/files.h"
#include "platform/lasterror.h"
#include "platform/mutex.h"
#include "support/temp_drive.h"
#include "support/stream_files_test.h"
#include "testsupport/child_processes.h"

namespace {


// The letters step by 7 through the alphabet (a, h, o, v, c, ...) and move one further after each
// 251 bytes, so byte 251 is 'q' where the plain step would give 'p'. The text repeats only after
// 26 * 251 = 6526 bytes, so a piece lost, doubled or put in the wrong place shows in a comparison
// unless the shift is a multiple of that.
std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

// The tests write through the stream under test but look at the result through drive_, so a
// comparison made before a flush or close shows what has reached the file and not what still waits
// in the buffer.
class StreamTest : public StreamFilesTest {
 protected:
  // The mode goes through unchanged, null included, because a null mode is itself one of the cases
  // tested. The name only has to live until Stream_Open returns.
  Stream* Open(const std::string& file, const char* mode) { return Stream_Open(Name(file).c_str(), mode); }
};

// ---------------------------------------------------------------------------------------------
// Modes

struct ModeRow {
  const char* mode;
  bool opens;
};

TEST_F(StreamTest, ModeStringsAreCheckedExactly) {
  // The 'b' has to stand before the '+': "rb+" opens and "r+b" does not. Case, a trailing blank
  // and a repeated letter count too, so a parser that stops at the first character it does not
  // know would fail on "r ", "rbb" and "w++".
  const ModeRow rows[] = {
      {"r", true},   {"rb", true},   {"r+", true},  {"rb+", true}, {"w", true},   {"wb", true},
      {"w+", true},  {"wb+", true},  {"a", true},   {"ab", true},  {"a+", true},  {"rw", false},
      {"r+b", false}, {"x", false},  {"w++", false}, {"", false},  {"b", false},  {"rbb", false},
      {"R", false},  {"r ", false},
  };
  for (const ModeRow& row : rows) {
    // The file is written anew for each row, since the reading modes need it to exist and the 'w'
    // modes of other rows empty it.
    drive_.Write("m.txt", "data");
    // 777 is a marker set after the file is prepared, so that a change seen below can come only
    // from Stream_Open.
    Errno_Set(777);
    Stream* stream = Open("m.txt", row.mode);
    EXPECT_EQ(stream != nullptr, row.opens) << row.mode;
    if (stream != nullptr) {
      EXPECT_EQ(Stream_Close(stream), 0);
    } else {
      EXPECT_EQ(Errno_Get(), 777) << "an invalid mode must not touch the error number: " << row.mode;
    }
    // A refused mode must not keep a handle slot either, so this is checked for both outcomes.
    EXPECT_EQ(SlotsInUse(), 0) << row.mode;
  }
}

TEST_F(StreamTest, NullModeReadsAndWriteModeTruncates) {
  drive_.Write("f.txt", "hello");
  Stream* reader = Open("f.txt", nullptr);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(Stream_GetChar(reader), 'h');
  EXPECT_EQ(Stream_Close(reader), 0);

  Stream* writer = Open("f.txt", "w");
  ASSERT_NE(writer, nullptr);
  // Nothing was written to this stream, so the empty file found below is the work of opening
  // alone.
  EXPECT_EQ(Stream_Close(writer), 0);
  EXPECT_EQ(drive_.Read("f.txt"), "");
}

TEST_F(StreamTest, OpeningAMissingFileForReadingFails) {
  Errno_Set(0);
  EXPECT_EQ(Open("missing.txt", "r"), nullptr);
  // A missing file leaves a reason in the error number, unlike an invalid mode, which leaves the
  // number as it was.
  EXPECT_EQ(Errno_Get(), ERRNUM_NOENT);
  EXPECT_EQ(Stream_Open(nullptr, "r"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Round trips, buffering

TEST_F(StreamTest, BytesAndBlocksRoundTripThroughTheBuffer) {
  // Three full buffers and a rest of 123 bytes: the length is no multiple of the buffer size, so
  // the end of the text arrives only if closing writes a partly filled buffer.
  const std::string text = Pattern(3 * STREAM_BUFFER_SIZE + 123);
  Stream* out = Open("round.bin", "wb");
  ASSERT_NE(out, nullptr);
  size_t i = 0;
  // Mixed sizes: single bytes, small blocks, and blocks that straddle a buffer boundary.
  const size_t chunks[] = {1, 7, 100, 5000, 1, 3000, 8188, 2};
  for (size_t k = 0; i < text.size(); ++k) {
    size_t chunk = chunks[k % std::size(chunks)];
    // The last block is cut to what is left. As i is below the size here, at least one byte
    // remains, and a rest of exactly one byte goes through Stream_PutChar.
    if (chunk > text.size() - i) chunk = text.size() - i;
    if (chunk == 1) {
      // The byte is returned as a value from 0 to 255, which keeps it apart from -1 for failure.
      // Without the cast a plain char above 127 could turn negative and look like one.
      EXPECT_EQ(Stream_PutChar(static_cast<unsigned char>(text[i]), out), static_cast<unsigned char>(text[i]));
    } else {
      EXPECT_EQ(Stream_Write(text.data() + i, 1, static_cast<uint32_t>(chunk), out), chunk);
    }
    i += chunk;
  }
  // Asked before closing, so the position has to include the bytes that are still buffered.
  EXPECT_EQ(Stream_Tell(out), static_cast<int64_t>(text.size()));
  EXPECT_EQ(Stream_Close(out), 0);
  EXPECT_EQ(drive_.Read("round.bin"), text);

  Stream* in = Open("round.bin", "rb");
  ASSERT_NE(in, nullptr);
  std::string back;
  for (size_t k = 0; back.size() < text.size(); ++k) {
    // Reading starts three entries further on, with 5000, 1, 3000, 8188, so the borders of the
    // reads do not fall on those of the writes and a mistake tied to equal block sizes cannot
    // cancel out.
    size_t chunk = chunks[(k + 3) % std::size(chunks)];
    if (chunk == 1) {
      int32_t c = Stream_GetChar(in);
      ASSERT_GE(c, 0);
      back.push_back(static_cast<char>(c));
    } else {
      std::vector<char> block(chunk);
      uint32_t got = Stream_Read(block.data(), 1, static_cast<uint32_t>(chunk), in);
      back.append(block.data(), got);
      // A short block ends the loop. If bytes were missing from the file, the loop would otherwise
      // go on asking for them, whereas now the comparison below reports the difference.
      if (got < chunk) break;
    }
  }
  EXPECT_EQ(back, text);
  EXPECT_EQ(Stream_GetChar(in), -1);
  EXPECT_EQ(Stream_Eof(in), 1);
  EXPECT_EQ(Stream_Error(in), 0);
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, LargeWriteGoesStraightToTheFileSmallWriteWaits) {
  const std::string small = Pattern(100);
  const std::string large = Pattern(20000);
  Stream* out = Open("direct.bin", "wb");
  ASSERT_NE(out, nullptr);
  // The counters are cleared after opening, so the numbers below cover just the writes made from
  // here on.
  Plat_FaultReset();
  EXPECT_EQ(Stream_Write(small.data(), 1, 100, out), 100u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 0);
  EXPECT_EQ(drive_.Read("direct.bin"), "");
  // The buffered 100 bytes go first, then the block in one system write.
  EXPECT_EQ(Stream_Write(large.data(), 4, 5000, out), 5000u);
  // One write for the 100 waiting bytes and one for the 20000 of the block. The waiting bytes must
  // go first, or the file would hold the two parts in the wrong order. The call returned 5000
  // because it counts items of 4 bytes, not bytes.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 2);
  EXPECT_EQ(drive_.Read("direct.bin"), small + large);
  EXPECT_EQ(Stream_Write(small.data(), 10, 10, out), 10u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 2);
  EXPECT_EQ(Stream_Close(out), 0);
  // The third write carries the last 100 bytes, which stayed in the buffer until the stream was
  // closed.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 3);
  EXPECT_EQ(drive_.Read("direct.bin"), small + large + small);
}

TEST_F(StreamTest, FullBufferIsWrittenWhenTheNextByteComes) {
  Stream* out = Open("full.bin", "wb");
  ASSERT_NE(out, nullptr);
  Plat_FaultReset();
  const std::string text = Pattern(STREAM_BUFFER_SIZE);
  EXPECT_EQ(Stream_Write(text.data(), 1, STREAM_BUFFER_SIZE, out), static_cast<uint32_t>(STREAM_BUFFER_SIZE));
  // Filling the buffer to its last byte does not write it yet. The write comes when a further byte
  // finds no room.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 0);
  EXPECT_EQ(Stream_PutChar('!', out), '!');
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 1);
  // The one write took the old contents only. The '!' that caused it is now the first byte of the
  // emptied buffer and reaches the file with the flush.
  EXPECT_EQ(drive_.Read("full.bin"), text);
  EXPECT_EQ(Stream_Flush(out), 0);
  EXPECT_EQ(drive_.Read("full.bin"), text + "!");
  EXPECT_EQ(Stream_Close(out), 0);
}

TEST_F(StreamTest, CharacterDeviceIsLineBufferedDiskFileIsNot) {
  // The null device keeps nothing that could be read back, so this part of the test relies on the
  // number of system writes.
  Stream* console = Stream_Open("\\dev\\null", "w");
  ASSERT_NE(console, nullptr);
  EXPECT_NE(console->flags & STREAM_LINEBUF, 0);
  Plat_FaultReset();
  EXPECT_EQ(Stream_Write("abc", 1, 3, console), 3u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 0);
  EXPECT_EQ(Stream_PutChar('\n', console), '\n');
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 1);
  // The newline inside the block causes one write, and the 'y' behind it stays buffered. The third
  // write, made on closing, is the proof: had 'y' gone out with the newline, closing would have
  // had nothing to write.
  EXPECT_EQ(Stream_Write("x\ny", 1, 3, console), 3u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 2);
  EXPECT_EQ(Stream_Close(console), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 3);

  Stream* file = Open("plain.txt", "w");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->flags & STREAM_LINEBUF, 0);
  Plat_FaultReset();
  // The same kind of text, newline included, causes no write on a disk file, where only a full
  // buffer, a flush, a seek or closing sends the bytes on.
  EXPECT_EQ(Stream_Write("abc\n", 1, 4, file), 4u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 0);
  EXPECT_EQ(Stream_Close(file), 0);
}

TEST_F(StreamTest, AppendWritesBehindTheExistingContent) {
  drive_.Write("log.txt", "abc");
  Stream* out = Open("log.txt", "a");
  ASSERT_NE(out, nullptr);
  // The position is already 3 before anything is written: an appending stream starts at the end of
  // the existing content and not at 0.
  EXPECT_EQ(Stream_Tell(out), 3);
  EXPECT_EQ(Stream_Write("def", 1, 3, out), 3u);
  EXPECT_EQ(Stream_Close(out), 0);
  EXPECT_EQ(drive_.Read("log.txt"), "abcdef");

  Stream* fresh = Open("new.txt", "ab");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Stream_PutChar('x', fresh), 'x');
  EXPECT_EQ(Stream_Close(fresh), 0);
  EXPECT_EQ(drive_.Read("new.txt"), "x");
}

// Every write of an appending stream lands at the end of the file as it is then: behind what
// another handle appended meanwhile, and also after the stream was moved elsewhere.
TEST_F(StreamTest, AppendingWritesLandAtTheEndOfTheFileAsItIsThen) {
  drive_.Write("log.txt", "abc");
  Stream* first = Open("log.txt", "a");
  ASSERT_NE(first, nullptr);
  // Both streams are opened while the file holds 3 bytes. If either kept that as its place to
  // write, "two" would land on top of "one".
  Stream* second = Open("log.txt", "a");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Stream_Write("one\n", 1, 4, first), 4u);
  EXPECT_EQ(Stream_Flush(first), 0);
  EXPECT_EQ(Stream_Write("two\n", 1, 4, second), 4u);
  EXPECT_EQ(Stream_Close(second), 0);
  // The file has 11 bytes by now. The seek to 0 succeeds, yet the next six bytes go behind byte 11
  // and not over "abc".
  EXPECT_EQ(Stream_Seek(first, 0, 0), 0);
  EXPECT_EQ(Stream_Write("three\n", 1, 6, first), 6u);
  EXPECT_EQ(Stream_Close(first), 0);
  EXPECT_EQ(drive_.Read("log.txt"), "abcone\ntwo\nthree\n");

  // Reading and appending: reads start where the stream stands, writes go to the end.
  Stream* both = Open("log.txt", "a+");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(Stream_Seek(both, 0, 0), 0);
  EXPECT_EQ(Stream_GetChar(both), 'a');
  // A seek by 0 from the current place stays where it is, but it stands between the read and the
  // write, as standard C asks for streams that do both.
  EXPECT_EQ(Stream_Seek(both, 0, 1), 0);
  EXPECT_EQ(Stream_Write("four\n", 1, 5, both), 5u);
  EXPECT_EQ(Stream_Close(both), 0);
  EXPECT_EQ(drive_.Read("log.txt"), "abcone\ntwo\nthree\nfour\n");
}

// Two programs writing protocol lines into one file at once: each opens the file for appending,
// writes one line and closes it, as the protocol does. Not a line is lost or torn.
TEST_F(StreamTest, TwoProcessesAppendingLinesLoseNone) {
  constexpr int kProcesses = 2;
  constexpr int kLines = 10000;
  const std::string file = Name("protocol.txt");
  // Each child gives back an exit code, 0 for success. The checks on the file are made by the
  // parent after the children are done, so a failure inside a child can be told only through that
  // code.
  const std::vector<int> codes = vexa_testing::RunInChildren(
      kProcesses,
      [&file](int process) {
        for (int i = 0; i < kLines; ++i) {
          Stream* out = Stream_Open(file.c_str(), "a");
          if (out == nullptr) return 1;
          Stream_Printf(out, "process %d line %d\n", process, i);
          // The result of closing is what shows a failed write. The count returned by
          // Stream_Printf would not do, since it also counts characters handed to a stream that is
          // in error.
          if (Stream_Close(out) != 0) return 1;
        }
        return 0;
      },
      std::chrono::seconds(120));
  EXPECT_EQ(codes, std::vector<int>(kProcesses, 0));
  std::vector<std::vector<int>> seen(kProcesses, std::vector<int>(kLines, 0));
  std::istringstream lines(drive_.Read("protocol.txt"));
  int count = 0;
  int torn = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    int process = -1;
    int number = -1;
    char rest = 0;
    if (std::sscanf(line.c_str(), "process %d line %d%c", &process, &number, &rest) != 2 || process < 0 ||
        process >= kProcesses || number < 0 || number >= kLines) {
      ++torn;
      // The loop header still counts this line, so count covers torn lines as well and can be
      // compared with the 20000 lines written.
      continue;
    }
    ++seen[static_cast<size_t>(process)][static_cast<size_t>(number)];
  }
  EXPECT_EQ(count, kProcesses * kLines);
  EXPECT_EQ(torn, 0);
  int missing = 0;
  for (const std::vector<int>& process : seen) {
    // A line found twice is counted here just like one not found at all, since each number must
    // occur exactly once per process.
    for (int times : process) missing += times == 1 ? 0 : 1;
  }
  EXPECT_EQ(missing, 0);
}

TEST_F(StreamTest, ReopenFlushesTheOldFileAndOpensTheNew) {
  Stream* stream = Open("first.txt", "w");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Stream_Write("one", 1, 3, stream), 3u);
  ASSERT_EQ(Stream_Reopen(Name("second.txt").c_str(), "w", stream), stream);
  // Read before the stream is closed, so "one" can have reached the file only through the
  // reopening.
  EXPECT_EQ(drive_.Read("first.txt"), "one");
  EXPECT_EQ(Stream_Write("two", 1, 3, stream), 3u);
  EXPECT_EQ(Stream_Close(stream), 0);
  EXPECT_EQ(drive_.Read("second.txt"), "two");
}

TEST_F(StreamTest, FailedReopenLeavesAStreamWithoutFile) {
  drive_.Write("a.txt", "abc");
  Stream* stream = Open("a.txt", "r");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Stream_Reopen(Name("missing.txt").c_str(), "r", stream), nullptr);
  // The old file was closed although the new one could not be opened. The null result does not
  // mean that the record is gone: the caller still holds the stream and has to close it, as is
  // done below.
  EXPECT_EQ(SlotsInUse(), 0);
  // No file, not standard input either: reading fails at once.
  EXPECT_EQ(Stream_GetChar(stream), -1);
  EXPECT_EQ(Stream_Close(stream), 0);
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST_F(StreamTest, EndOfFileIsSeenOnceThenReadsStop) {
  drive_.Write("ab.txt", "ab");
  Stream* in = Open("ab.txt", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(Stream_GetChar(in), 'a');
  EXPECT_EQ(Stream_GetChar(in), 'b');
  // Reading the last byte does not set the flag. Only a read that finds nothing more does, so a
  // caller must test the result of the read and not ask beforehand.
  EXPECT_EQ(Stream_Eof(in), 0);
  EXPECT_EQ(Stream_GetChar(in), -1);
  EXPECT_EQ(Stream_Eof(in), 1);
  EXPECT_EQ(Stream_Error(in), 0);
  Plat_FaultReset();
  Errno_Set(0);
  // With the flag set, a further read is refused without asking the system again. The error number
  // tells this refusal from the first meeting with the end.
  EXPECT_EQ(Stream_GetChar(in), -1);
  EXPECT_EQ(Plat_CallCount(PlatCall::Read), 0);
  EXPECT_EQ(Errno_Get(), ERRNUM_STREAM);
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, FailedReadSetsErrorAsWellAsEndOfFile) {
  drive_.Write("data.bin", Pattern(20000));
  Stream* in = Open("data.bin", "rb");
  ASSERT_NE(in, nullptr);
  // The count of a planned failure starts when it is set: the second use below also says 1, though
  // a read has already been made by then.
  Plat_FailNth(PlatCall::Read, 1, PlatFault::Io);
  EXPECT_EQ(Stream_GetChar(in), -1);
  EXPECT_EQ(Stream_Error(in), 1);
  // A failed read sets both flags, so the end-of-file flag alone does not prove that the file was
  // read to its end. Callers have to look at the error flag as well.
  EXPECT_EQ(Stream_Eof(in), 1);
  EXPECT_EQ(Errno_GetWin32(), PLAT_ERROR_IO_DEVICE);
  EXPECT_EQ(Stream_Close(in), 0);

  // The direct read of a large block reports the same way.
  in = Open("data.bin", "rb");
  ASSERT_NE(in, nullptr);
  std::vector<char> block(10000);
  Plat_FailNth(PlatCall::Read, 1, PlatFault::Io);
  EXPECT_EQ(Stream_Read(block.data(), 1, 10000, in), 0u);
  EXPECT_EQ(Stream_Error(in), 1);
  EXPECT_EQ(Stream_Eof(in), 1);
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, ReadCountsWholeItemsOnly) {
  drive_.Write("ten.bin", "0123456789");
  Stream* in = Open("ten.bin", "rb");
  ASSERT_NE(in, nullptr);
  char buffer[12] = {};
  // 12 bytes are asked for and 10 exist, which makes two whole items of 4. The remaining '8' and
  // '9' are copied into the buffer too, although the result does not count them.
  EXPECT_EQ(Stream_Read(buffer, 4, 3, in), 2u);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(Stream_Eof(in), 1);
  EXPECT_EQ(Stream_Read(buffer, 0, 3, in), 0u);
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, ReadLargerThanTheBufferBypassesIt) {
  const std::string text = Pattern(20000);
  drive_.Write("big.bin", text);
  Stream* in = Open("big.bin", "rb");
  ASSERT_NE(in, nullptr);
  Plat_FaultReset();
  std::vector<char> block(10000);
  EXPECT_EQ(Stream_Read(block.data(), 1, 10000, in), 10000u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Read), 1);
  EXPECT_EQ(std::string(block.data(), 10000), text.substr(0, 10000));
  // The block did not pass through the buffer, yet the logical position has to move by its full
  // length, and the next single byte must be byte 10000.
  EXPECT_EQ(Stream_Tell(in), 10000);
  EXPECT_EQ(Stream_GetChar(in), static_cast<unsigned char>(text[10000]));
  // 9999 bytes are buffered now; asking for 9999 more than that reads them and then goes direct.
  std::vector<char> rest(20000);
  // 10001 of the 20000 bytes are consumed, so 9999 are left, and the result is shortened to that.
  EXPECT_EQ(Stream_Read(rest.data(), 1, 20000, in), 9999u);
  EXPECT_EQ(std::string(rest.data(), 9999), text.substr(10001));
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, PushedBackBytesComeFirst) {
  drive_.Write("p.txt", "abc");
  Stream* in = Open("p.txt", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(Stream_GetChar(in), 'a');
  EXPECT_EQ(Stream_UngetChar('y', in), 'y');
  EXPECT_EQ(Stream_Tell(in), 0);  // the logical position 1, less the pushed byte
  // Pushed bytes come back in reverse order: 'y' and then 'x' were pushed, so 'x' is read first,
  // then 'y', and only then the 'b' of the file.
  EXPECT_EQ(Stream_UngetChar('x', in), 'x');
  EXPECT_EQ(Stream_GetChar(in), 'x');
  char two[2];
  EXPECT_EQ(Stream_Read(two, 1, 2, in), 2u);
  EXPECT_EQ(std::string(two, 2), "yb");
  EXPECT_EQ(Stream_UngetChar(-1, in), -1);
  for (int i = 0; i < STREAM_PUSHBACK_SIZE; ++i) EXPECT_EQ(Stream_UngetChar('0' + i, in), '0' + i);
  // A push beyond the limit fails without harming the bytes already there: the loop below still
  // gets each of them back, and after them the 'c' that was next in the file.
  EXPECT_EQ(Stream_UngetChar('z', in), -1);
  for (int i = STREAM_PUSHBACK_SIZE - 1; i >= 0; --i) EXPECT_EQ(Stream_GetChar(in), '0' + i);
  EXPECT_EQ(Stream_GetChar(in), 'c');
  EXPECT_EQ(Stream_GetChar(in), -1);
  EXPECT_EQ(Stream_Eof(in), 1);
  // Pushing back at the end clears the end-of-file flag.
  EXPECT_EQ(Stream_UngetChar('c', in), 'c');
  EXPECT_EQ(Stream_Eof(in), 0);
  EXPECT_EQ(Stream_GetChar(in), 'c');
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, NoSystemReadEndsAtTheBuffer) {
  drive_.Write("n.bin", Pattern(20000));
  Stream* in = Open("n.bin", "rb");
  ASSERT_NE(in, nullptr);
  // The flag is set on a fresh stream, whose buffer is still empty. Both the large request and the
  // small one therefore deliver nothing and count as the end of the file, not as an error.
  in->flags |= STREAM_NOSYSREAD;
  Plat_FaultReset();
  std::vector<char> block(10000);
  EXPECT_EQ(Stream_Read(block.data(), 1, 10000, in), 0u);
  EXPECT_EQ(Stream_Read(block.data(), 1, 10, in), 0u);
  EXPECT_EQ(Stream_GetChar(in), -1);
  EXPECT_EQ(Stream_Eof(in), 1);
  EXPECT_EQ(Stream_Error(in), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Read), 0);
  EXPECT_EQ(Stream_Close(in), 0);
}

// ---------------------------------------------------------------------------------------------
// Position

TEST_F(StreamTest, TellCountsBufferedBytes) {
  Stream* out = Open("ten.txt", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Stream_Tell(out), 0);
  EXPECT_EQ(Stream_Write("0123456789", 1, 10, out), 10u);
  EXPECT_EQ(Stream_Tell(out), 10);
  EXPECT_EQ(drive_.Read("ten.txt"), "");
  EXPECT_EQ(Stream_Close(out), 0);

  drive_.Write("five.bin", Pattern(5000));
  Stream* in = Open("five.bin", "rb");
  ASSERT_NE(in, nullptr);
  EXPECT_GE(Stream_GetChar(in), 0);
  // Only the byte handed out counts, however many more the system read has put into the buffer.
  EXPECT_EQ(Stream_Tell(in), 1);
  EXPECT_EQ(Stream_Close(in), 0);
}

struct SeekRow {
  int32_t readFirst;  // bytes read before the seek
  int64_t offset;
  // 0 counts from the start, 1 from the current logical position and 2 from the end of the file.
  int32_t origin;
  int32_t next;       // the byte read after the seek, -1 for the end
  int64_t tell;       // the position after the seek
};

TEST_F(StreamTest, SeekLandsOnTheLogicalPosition) {
  drive_.Write("ten.bin", "0123456789");
  const SeekRow rows[] = {
      {3, 7, 1, -1, 10}, {3, -3, 1, '0', 0}, {3, 0, 1, '3', 3}, {3, 2, 1, '5', 5},
      {0, 4, 0, '4', 4}, {9, 1, 0, '1', 1}, {0, -1, 2, '9', 9}, {5, 0, 2, -1, 10},
      {0, 12, 0, -1, 12},
  };
  for (const SeekRow& row : rows) {
    // Each row gets a new stream, so neither buffered bytes nor flags of one row can affect the
    // next.
    Stream* in = Open("ten.bin", "rb");
    ASSERT_NE(in, nullptr);
    for (int32_t i = 0; i < row.readFirst; ++i) ASSERT_EQ(Stream_GetChar(in), '0' + i);
    // After three bytes are read, an offset of 0 from the current position must lead to '3'.
    // Buffering may have taken the system's own file position further, to 10 for example, and a
    // seek that started there would land at the end. Going past the end, as to 12, is allowed, and
    // only the next read reports it.
    EXPECT_EQ(Stream_Seek(in, row.offset, row.origin), 0) << row.offset << "/" << row.origin;
    EXPECT_EQ(Stream_Tell(in), row.tell) << row.offset << "/" << row.origin;
    EXPECT_EQ(Stream_GetChar(in), row.next) << row.offset << "/" << row.origin;
    EXPECT_EQ(Stream_Close(in), 0);
  }
}

TEST_F(StreamTest, SeekClearsEndOfFileAndPushBack) {
  drive_.Write("ab.txt", "ab");
  Stream* in = Open("ab.txt", "r");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(Stream_GetChar(in), 'a');
  EXPECT_EQ(Stream_GetChar(in), 'b');
  EXPECT_EQ(Stream_GetChar(in), -1);
  // The pushed 'q' takes the position from 2 back to 1. The seek then throws it away, so the next
  // byte is the 'b' from the file.
  EXPECT_EQ(Stream_UngetChar('q', in), 'q');
  EXPECT_EQ(Stream_Seek(in, 0, 1), 0);  // the logical position is 1, behind 'a'
  EXPECT_EQ(Stream_Eof(in), 0);
  EXPECT_EQ(Stream_GetChar(in), 'b');
  EXPECT_EQ(Stream_Close(in), 0);
}

TEST_F(StreamTest, SeekAfterWritingWritesThePendingBytes) {
  Stream* stream = Open("rw.txt", "w+");
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Stream_Write("hello", 1, 5, stream), 5u);
  EXPECT_EQ(Stream_Seek(stream, 0, 0), 0);
  // The pending bytes must be written before the position changes, or they would later land at the
  // new place.
  EXPECT_EQ(drive_.Read("rw.txt"), "hello");
  char back[5];
  EXPECT_EQ(Stream_Read(back, 1, 5, stream), 5u);
  EXPECT_EQ(std::string(back, 5), "hello");
  // Writing at a position inside the file overwrites there.
  EXPECT_EQ(Stream_Seek(stream, 1, 0), 0);
  EXPECT_EQ(Stream_Write("EL", 1, 2, stream), 2u);
  // Position 1 plus two bytes still waiting in the buffer. The file gets them at offset 1, which
  // turns "hello" into "hELlo".
  EXPECT_EQ(Stream_Tell(stream), 3);
  EXPECT_EQ(Stream_Close(stream), 0);
  EXPECT_EQ(drive_.Read("rw.txt"), "hELlo");
}

TEST_F(StreamTest, FailedSeekSetsTheErrorFlag) {
  drive_.Write("ten.bin", "0123456789");
  Stream* in = Open("ten.bin", "rb");
  ASSERT_NE(in, nullptr);
  Errno_Set(0);
  // An unknown origin is refused as a bad argument and leaves the stream usable. A seek to a
  // negative position fails in the system instead and sets the error flag.
  EXPECT_EQ(Stream_Seek(in, 0, 3), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
  EXPECT_EQ(Stream_Error(in), 0);
  EXPECT_EQ(Stream_Seek(in, -1, 0), -1);
  EXPECT_EQ(Stream_Error(in), 1);
  EXPECT_EQ(Errno_GetWin32(), PLAT_ERROR_NEGATIVE_SEEK);
  Errno_Set(0);
  // This seek would be valid in itself. It fails because the flag is set, and asking for the
  // position fails for the same reason.
  EXPECT_EQ(Stream_Seek(in, 0, 0), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_STREAM);
  EXPECT_EQ(Stream_Tell(in), -1);
  EXPECT_EQ(Stream_Close(in), 0);
}

// ---------------------------------------------------------------------------------------------
// Write failures

TEST_F(StreamTest, FailedWriteIsReportedAndTheErrorStaysUntilReopen) {
  Stream* out = Open("full.txt", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Stream_Write("0123456789", 1, 10, out), 10u);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  EXPECT_EQ(Stream_Flush(out), -1);
  EXPECT_EQ(Stream_Error(out), 1);
  EXPECT_EQ(Errno_GetWin32(), PLAT_ERROR_DISK_FULL);
  Errno_Set(0);
  // The error number shows that this is a refusal because of the flag and not a second failure of
  // the disk.
  EXPECT_EQ(Stream_PutChar('x', out), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_STREAM);
  EXPECT_EQ(Stream_Write("abc", 1, 3, out), 0u);
  EXPECT_EQ(Stream_Flush(out), -1);
  EXPECT_EQ(Stream_Tell(out), -1);
  EXPECT_EQ(Stream_Error(out), 1);
  // Reopening clears the flag.
  ASSERT_EQ(Stream_Reopen(Name("other.txt").c_str(), "w", out), nullptr);  // the lost bytes are reported
  // The first reopening returned null to report the ten lost bytes, but left the record in place.
  // With that loss reported, the same call now succeeds on the same stream.
  ASSERT_EQ(Stream_Reopen(Name("other.txt").c_str(), "w", out), out);
  EXPECT_EQ(Stream_Error(out), 0);
  EXPECT_EQ(Stream_PutChar('x', out), 'x');
  EXPECT_EQ(Stream_Close(out), 0);
  EXPECT_EQ(drive_.Read("other.txt"), "x");
}

TEST_F(StreamTest, FailedDirectWriteShortensTheCountAndFlagsTheStream) {
  Stream* out = Open("direct.bin", "wb");
  ASSERT_NE(out, nullptr);
  const std::string large = Pattern(20000);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  // The block never entered the buffer, so its loss shows in this short count, and closing has
  // nothing left to report.
  EXPECT_EQ(Stream_Write(large.data(), 1, 20000, out), 0u);
  EXPECT_EQ(Stream_Error(out), 1);
  EXPECT_EQ(Stream_Close(out), 0);  // nothing was left in the buffer
}

TEST_F(StreamTest, DirectWriteOfASmallBlockMakesOneSystemWriteBehindTheBuffered) {
  const std::string small = Pattern(100);
  Stream* out = Open("direct.bin", "wb");
  ASSERT_NE(out, nullptr);
  Plat_FaultReset();
  EXPECT_EQ(Stream_Pending(out), 0);
  // Nothing buffered: the block is the one write.
  EXPECT_EQ(Stream_WriteDirect(small.data(), 100, out), 100u);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 1);
  EXPECT_EQ(Stream_Pending(out), 0);
  EXPECT_EQ(drive_.Read("direct.bin"), small);
  // Bytes buffered meanwhile go out first, then the block.
  EXPECT_EQ(Stream_Write("abc", 1, 3, out), 3u);
  EXPECT_EQ(Stream_Pending(out), 3);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 1);
  EXPECT_EQ(Stream_WriteDirect(small.data(), 10, out), 10u);
  // Three in all: the first block, then "abc", then the second block of 10 bytes.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 3);
  EXPECT_EQ(Stream_Pending(out), 0);
  EXPECT_EQ(drive_.Read("direct.bin"), small + "abc" + small.substr(0, 10));
  // An empty block makes no system write. The count is still 3 after closing.
  EXPECT_EQ(Stream_WriteDirect(small.data(), 0, out), 0u);
  EXPECT_EQ(Stream_Close(out), 0);
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 3);
  EXPECT_EQ(drive_.Read("direct.bin"), small + "abc" + small.substr(0, 10));
}

TEST_F(StreamTest, FailedSmallDirectWriteFlagsTheStreamAndLaterWritesFail) {
  Stream* out = Open("direct.bin", "wb");
  ASSERT_NE(out, nullptr);
  const std::string small = Pattern(300);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  EXPECT_EQ(Stream_WriteDirect(small.data(), 300, out), 0u);
  EXPECT_EQ(Stream_Error(out), 1);
  EXPECT_EQ(Errno_GetWin32(), PLAT_ERROR_DISK_FULL);
  Errno_Set(0);
  EXPECT_EQ(Stream_WriteDirect(small.data(), 300, out), 0u);
  EXPECT_EQ(Errno_Get(), ERRNUM_STREAM);
  EXPECT_EQ(Stream_Close(out), 0);  // nothing was left in the buffer
  EXPECT_EQ(drive_.Read("direct.bin"), "");
}

TEST_F(StreamTest, FailedFlushBeforeADirectWriteWritesNoBlock) {
  Stream* out = Open("direct.bin", "wb");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Stream_Write("abc", 1, 3, out), 3u);
  Plat_FaultReset();
  Plat_FailNth(PlatCall::Write, 1, PlatFault::Io);
  EXPECT_EQ(Stream_WriteDirect("defg", 4, out), 0u);
  // The failed flush is the one write counted. Had the block been tried as well, it could have
  // reached the file without the bytes that belong before it.
  EXPECT_EQ(Plat_CallCount(PlatCall::Write), 1);
  EXPECT_EQ(Stream_Error(out), 1);
  EXPECT_EQ(Stream_Close(out), -1);  // the buffered bytes are lost, and said so
  EXPECT_EQ(drive_.Read("direct.bin"), "");
}

TEST_F(StreamTest, CloseReportsAFailedLastFlushAndStillFrees) {
  Stream* out = Open("close.txt", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Stream_Write("pending", 1, 7, out), 7u);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  EXPECT_EQ(Stream_Close(out), -1);
  // The slot is free again (checked in TearDown too); the leak checker sees the record is gone.
  EXPECT_EQ(Fd_GetHandle(3), nullptr);
}

TEST_F(StreamTest, CloseReportsAFailedSystemClose) {
  Stream* out = Open("close.txt", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Stream_PutChar('a', out), 'a');
  Plat_FailNth(PlatCall::Close, 1, PlatFault::Io);
  // The data had already been written, as the file shows, but the caller still learns that the
  // system could not close it properly.
  EXPECT_EQ(Stream_Close(out), -1);
  EXPECT_EQ(drive_.Read("close.txt"), "a");
}

TEST_F(StreamTest, FlushWithoutStreamFlushesEveryStream) {
  Stream* a = Open("a.txt", "w");
  Stream* b = Open("b.txt", "w");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Stream_PutChar('A', a), 'A');
  EXPECT_EQ(Stream_PutChar('B', b), 'B');
  EXPECT_EQ(Stream_Flush(nullptr), 0);
  EXPECT_EQ(drive_.Read("a.txt"), "A");
  EXPECT_EQ(drive_.Read("b.txt"), "B");
  EXPECT_EQ(Stream_Close(a), 0);
  EXPECT_EQ(Stream_Close(b), 0);
}

// ---------------------------------------------------------------------------------------------
// Handle table

struct DispositionRow {
  int32_t flags;
  bool exists;
  bool opens;
  const char* after;  // content afterwards; null: the file does not exist
};

TEST_F(StreamTest, OpenFlagsChooseTheDisposition) {
  // FD_EXCLUSIVE matters only together with FD_CREATE, where it refuses an existing file and
  // leaves its content alone. FD_TRUNCATE without FD_CREATE needs the file to exist, and FD_CREATE
  // alone keeps what is there. FD_APPEND neither creates nor empties a file.
  const DispositionRow rows[] = {
      {FD_READ, true, true, "old"},
      {FD_READ, false, false, nullptr},
      {FD_WRITE | FD_EXCLUSIVE, false, false, nullptr},
      {FD_WRITE | FD_CREATE, false, true, ""},
      {FD_WRITE | FD_CREATE, true, true, "old"},
      {FD_WRITE | FD_TRUNCATE, true, true, ""},
      {FD_WRITE | FD_TRUNCATE, false, false, nullptr},
      {FD_WRITE | FD_TRUNCATE | FD_EXCLUSIVE, true, true, ""},
      {FD_WRITE | FD_CREATE | FD_TRUNCATE, true, true, ""},
      {FD_WRITE | FD_CREATE | FD_TRUNCATE, false, true, ""},
      {FD_READWRITE | FD_CREATE | FD_EXCLUSIVE, true, false, "old"},
      {FD_READWRITE | FD_CREATE | FD_EXCLUSIVE | FD_TRUNCATE, false, true, ""},
      {FD_WRITE | FD_CREATE | FD_APPEND, true, true, "old"},
      {FD_WRITE | FD_APPEND, false, false, nullptr},
      {FD_READ | FD_APPEND, true, true, "old"},
  };
  int row = 0;
  for (const DispositionRow& r : rows) {
    std::error_code ignored;
    // The form with an error code does not throw, so a problem in clearing away the file of the
    // row before does not end the test here.
    std::filesystem::remove(drive_.Host("d.txt"), ignored);
    if (r.exists) drive_.Write("d.txt", "old");
    int32_t index = Fd_Open(Name("d.txt").c_str(), r.flags, 511);
    EXPECT_EQ(index >= 0, r.opens) << "row " << row;
    if (index >= 0) {
      // Slots 0 to 2 belong to the standard streams and are not handed out, so the first free one
      // is 3.
      EXPECT_EQ(index, 3);
      EXPECT_EQ(Fd_Close(index), 0);
    }
    EXPECT_EQ(std::filesystem::exists(drive_.Host("d.txt")), r.after != nullptr) << "row " << row;
    if (r.after != nullptr) {
      EXPECT_EQ(drive_.Read("d.txt"), r.after) << "row " << row;
    }
    ++row;
  }
  Errno_Set(0);
  // The last row has left the file in place, so the failure is due to the flags and not to a
  // missing file.
  EXPECT_EQ(Fd_Open(Name("d.txt").c_str(), 3, 511), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_INVAL);
}

TEST_F(StreamTest, FullHandleTableFailsWithNoMemoryAndStaysUnchanged) {
  drive_.Write("x.txt", "x");
  const std::string name = Name("x.txt");
  std::vector<int32_t> opened;
  for (int32_t i = 3; i < FD_TABLE_SIZE; ++i) {
    int32_t index = Fd_Open(name.c_str(), FD_READ, 511);
    ASSERT_EQ(index, i);
    opened.push_back(index);
  }
  std::vector<PlatFile> before;
  for (int32_t i = 0; i < FD_TABLE_SIZE; ++i) before.push_back(Fd_GetHandle(i));
  Errno_Set(0);
  Plat_FaultReset();
  EXPECT_EQ(Fd_Open(name.c_str(), FD_READ, 511), -1);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOMEM);
  // The search for a slot comes before the system call. Otherwise a full table would leave an open
  // handle with no slot, or could already have created or emptied the file.
  EXPECT_EQ(Plat_CallCount(PlatCall::Open), 0);
  Errno_Set(0);
  EXPECT_EQ(Stream_Open(name.c_str(), "r"), nullptr);
  EXPECT_EQ(Errno_Get(), ERRNUM_NOMEM);
  for (int32_t i = 0; i < FD_TABLE_SIZE; ++i) EXPECT_EQ(Fd_GetHandle(i), before[static_cast<size_t>(i)]);

  // Freed slots are taken again, the lowest first.
  EXPECT_EQ(Fd_Close(9), 0);
  EXPECT_EQ(Fd_Close(5), 0);
  EXPECT_EQ(Fd_Open(name.c_str(), FD_READ, 511), 5);
  EXPECT_EQ(Fd_Open(name.c_str(), FD_READ, 511), 9);
  for (int32_t index : opened) EXPECT_EQ(Fd_Close(index), 0);
}

TEST_F(StreamTest, StandardSlotsAreNeverClosedByFdClose) {
  ASSERT_EQ(StdStreams_Init(), 1);
  PlatFile output = Fd_GetHandle(1);
  // The call reports success and leaves the handle where it was, so a caller cannot learn from the
  // result that nothing was closed.
  EXPECT_EQ(Fd_Close(1), 0);
  EXPECT_EQ(Fd_GetHandle(1), output);
  StdStreams_Exit();
}

// ---------------------------------------------------------------------------------------------
// Standard streams, formatted output, mutex

TEST_F(StreamTest, StandardStreamsSitOnSlotsZeroToTwo) {
  ASSERT_EQ(StdStreams_Init(), 1);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(StdStreams[i], nullptr);
    EXPECT_EQ(StdStreams[i]->handleIndex, i);
    EXPECT_EQ(StdStreams[i]->bufferSize, STREAM_BUFFER_SIZE);
  }
  PlatFile error = Plat_StdHandle(PlatStd::Error);
  // Without a separate handle for errors, slot 2 shares the output handle.
  if (error == nullptr) error = Plat_StdHandle(PlatStd::Output);
  EXPECT_EQ(Fd_GetHandle(2), error);
  EXPECT_EQ(Fd_GetHandle(1), Plat_StdHandle(PlatStd::Output));
  // Line buffered exactly when the handle is a character device (a console), not a pipe or file.
  const PlatStd which[] = {PlatStd::Input, PlatStd::Output};
  for (int i = 0; i < 2; ++i) {
    PlatFile handle = Plat_StdHandle(which[i]);
    // A handle can be null when the process has no such stream. This counts as no console, so line
    // buffering is not expected then.
    bool console = handle != nullptr && Plat_GetFileKind(handle) == PlatFileKind::Char;
    EXPECT_EQ((StdStreams[i]->flags & STREAM_LINEBUF) != 0, console) << i;
  }
  StdStreams_Exit();
  for (Stream* stream : StdStreams) EXPECT_EQ(stream, nullptr);
}

TEST_F(StreamTest, PrintfWritesInPiecesAndCountsWhatItHandedOver) {
  Stream* out = Open("fmt.txt", "w");
  ASSERT_NE(out, nullptr);
  const std::string long_text = Pattern(250);
  // "42-" has 3 characters, the pattern 250 and the bar 1, which makes 254.
  EXPECT_EQ(Stream_Printf(out, "%d-%s|", 42, long_text.c_str()), 3 + 250 + 1);
  EXPECT_EQ(Stream_Printf(out, ""), 0);
  EXPECT_EQ(Stream_Close(out), 0);
  EXPECT_EQ(drive_.Read("fmt.txt"), "42-" + long_text + "|");

  out = Open("fmt.txt", "w");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(Stream_Write("x", 1, 1, out), 1u);
  Plat_FailNth(PlatCall::Write, 1, PlatFault::NoSpace);
  EXPECT_EQ(Stream_Flush(out), -1);
  // Characters handed to a stream in error still count; none of them arrive.
  EXPECT_EQ(Stream_Printf(out, "hello"), 5);
  // The 'x' that could not be flushed is still pending, so closing reports its loss.
  EXPECT_EQ(Stream_Close(out), -1);
  EXPECT_EQ(drive_.Read("fmt.txt"), "");
}

TEST(IoMutexTest, RecursiveAndOwnedByItsThread) {
  PlatMutex mutex = Plat_CreateMutex();
  ASSERT_NE(mutex, nullptr);
  EXPECT_TRUE(Plat_LockMutex(mutex));
  // The thread that holds the mutex may lock it again without waiting for itself, but each lock
  // needs its own unlock. The third unlock finds it no longer held and is denied.
  EXPECT_TRUE(Plat_LockMutex(mutex));
  EXPECT_TRUE(Plat_UnlockMutex(mutex));
  EXPECT_TRUE(Plat_UnlockMutex(mutex));
  EXPECT_FALSE(Plat_UnlockMutex(mutex));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_ACCESS_DENIED);
  EXPECT_TRUE(Plat_CloseMutex(mutex));
  EXPECT_FALSE(Plat_LockMutex(nullptr));
  EXPECT_EQ(Plat_GetLastError(), PLAT_ERROR_INVALID_HANDLE);
  EXPECT_EQ(IoMutex_Create(), 1);
  // Creating the I/O mutex when it already exists counts as success, so callers need not agree on
  // who does it first.
  EXPECT_EQ(IoMutex_Create(), 1);
  IoMutex_Close();
  IoMutex_Close();
}

}  // namespace

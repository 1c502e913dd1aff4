// exchange_stream_test.cpp — tests of the text stream over a file (line breaks, counts, reads at the
// end, sizes, writes that replace a file only on Commit, failing writes) and of the format table
// the application object serves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/requester_functions.h"
#include "app/ui_resources.h"
#include "exchange_fixture.h"
#include "platform/fault.h"

namespace {

namespace fs = std::filesystem;

class TextStreamTest : public ExchangeTest {
 protected:
  Owned<T_TextStream> Open(const std::string& name, const std::string& bytes) {
    WriteFile(name, bytes);
    return app_->OpenReadStream(SystemPath(name).c_str());
  }
  /// The names in the test's folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(""))) names.push_back(entry.path().filename().string());
    return names;
  }
};

TEST_F(TextStreamTest, LinesAreCountedOncePerBreak) {
  struct Row {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // what ReadLine gives, -1 ending marked "<end>"
    int32_t lineNumber;               // after reading everything
  };
  const Row rows[] = {
      {"crlf", "a\r\nbc\r\n", {"a", "", "bc", "", "<end>"}, 3},
      {"lf", "a\nbc\n", {"a", "bc", "<end>"}, 3},
      {"cr", "a\rbc\r", {"a", "bc", "<end>"}, 3},
      {"lfcr", "a\n\rbc\n\r", {"a", "", "bc", "", "<end>"}, 3},
      {"mixed", "a\r\rb\n\nc", {"a", "", "b", "", "c<end>"}, 5},
      {"empty", "", {"<end>"}, 1},
  };
  for (const Row& row : rows) {
    Owned<T_TextStream> stream = Open(row.name, row.bytes);
    ASSERT_TRUE(stream) << row.name;
    EXPECT_EQ(stream->Size(), int32_t(row.bytes.size())) << row.name;
    std::vector<std::string> seen;
    for (int32_t guard = 0; guard < 20; ++guard) {
      char buffer[16] = {};
      const int32_t n = stream->ReadLine(buffer, 15);
      if (n < 0) {
        seen.push_back(std::string(buffer) + "<end>");
        break;
      }
      EXPECT_EQ(n, int32_t(std::string(buffer).size()));
      seen.push_back(buffer);
    }
    EXPECT_EQ(seen, row.lines) << row.name;
    EXPECT_EQ(stream->LineNumber(), row.lineNumber) << row.name;
    EXPECT_TRUE(stream->IsEof());
    EXPECT_FALSE(stream->IsError());
    EXPECT_EQ(stream->ErrorText(), nullptr);
  }
}

TEST_F(TextStreamTest, CharactersColumnsAndPositions) {
  Owned<T_TextStream> stream = Open("c.txt", "ab\r\ncd");
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->GetChar(), 'a');
  EXPECT_EQ(stream->Column(), 1);
  EXPECT_EQ(stream->GetChar(), 'b');
  EXPECT_EQ(stream->Tell(), 2);
  EXPECT_EQ(stream->GetChar(), 10);
  EXPECT_EQ(stream->Column(), 0);
  EXPECT_EQ(stream->LineNumber(), 2);
  EXPECT_EQ(stream->GetChar(), 10);
  EXPECT_EQ(stream->LineNumber(), 2);
  char buffer[8] = {};
  EXPECT_EQ(stream->Read(buffer, 1), 1);
  EXPECT_STREQ(buffer, "c");
  EXPECT_EQ(stream->Read(buffer, 5), -1);
  EXPECT_STREQ(buffer, "d");
  EXPECT_EQ(stream->GetChar(), -1);
  // A line longer than the buffer comes in pieces; the break after a full piece ends the next.
  Owned<T_TextStream> longer = Open("l.txt", "abcdef\nx");
  EXPECT_EQ(longer->ReadLine(buffer, 3), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(longer->ReadLine(buffer, 3), 3);
  EXPECT_STREQ(buffer, "def");
  EXPECT_EQ(longer->ReadLine(buffer, 3), 0);
  EXPECT_EQ(longer->ReadLine(buffer, 3), -1);
  EXPECT_STREQ(buffer, "x");
  EXPECT_FALSE(longer->Commit());
}

// Lines of every length and every kind of break, in a file of several hundred KB: breaks and pairs
// that straddle the places where the stream takes its next bytes, lines longer than the reader's
// buffer and NUL bytes come back exactly as a reading byte by byte over GetChar gives them, with
// the same line numbers, columns and positions.
TEST_F(TextStreamTest, ALargeFileReadsByLinesAsByCharacters) {
  std::string bytes;
  const char* const breaks[] = {"\n", "\r\n", "\r", "\n\r", "\r\r", "\n\n"};
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % range;
  };
  while (bytes.size() < 300 * 1024) {
    const uint32_t length = next(8) == 0 ? 3000 + next(5000) : next(90);
    for (uint32_t i = 0; i < length; ++i) bytes.push_back(next(50) == 0 ? '\0' : char('a' + next(26)));
    bytes += breaks[next(6)];
  }
  bytes += "last line without a break";
  // What the line reads must give: the characters one by one, a line ending at each line feed.
  std::vector<std::string> wanted;
  std::vector<int32_t> wantedLines;
  std::vector<int32_t> wantedTells;
  {
    Owned<T_TextStream> chars = Open("chars.txt", bytes);
    ASSERT_TRUE(chars);
    std::string line;
    for (;;) {
      const int32_t c = chars->GetChar();
      if (c < 0) break;
      if (c == 10) {
        wanted.push_back(line);
        wantedLines.push_back(chars->LineNumber());
        wantedTells.push_back(chars->Tell());
        line.clear();
      } else {
        line.push_back(char(c));
      }
    }
    wanted.push_back(line + "<end>");
    wantedLines.push_back(chars->LineNumber());
    wantedTells.push_back(chars->Tell());
    EXPECT_EQ(chars->Tell(), int32_t(bytes.size()));
  }
  ASSERT_GT(wanted.size(), 300u);
  Owned<T_TextStream> stream = Open("lines.txt", bytes);
  ASSERT_TRUE(stream);
  std::vector<std::string> seen;
  std::vector<int32_t> seenLines;
  std::vector<int32_t> seenTells;
  std::vector<char> buffer(2049);
  std::string line;
  for (;;) {
    const int32_t n = stream->ReadLine(buffer.data(), 2048);
    if (n < 0) {
      // The buffer keeps what came before the end; it may hold NUL bytes, so the column says how much.
      line.append(buffer.data(), size_t(stream->Column()) - line.size());
      seen.push_back(line + "<end>");
      seenLines.push_back(stream->LineNumber());
      seenTells.push_back(stream->Tell());
      break;
    }
    line.append(buffer.data(), size_t(n));
    if (n == 2048) continue;  // the line goes on
    seen.push_back(line);
    seenLines.push_back(stream->LineNumber());
    seenTells.push_back(stream->Tell());
    EXPECT_EQ(stream->Column(), 0);
    line.clear();
  }
  EXPECT_EQ(seen, wanted);
  EXPECT_EQ(seenLines, wantedLines);
  EXPECT_EQ(seenTells, wantedTells);
  EXPECT_TRUE(stream->IsEof());
  EXPECT_FALSE(stream->IsError());
  EXPECT_EQ(stream->GetChar(), -1);
}

TEST_F(TextStreamTest, MissingFilesGiveNoStream) {
  EXPECT_FALSE(app_->OpenReadStream(SystemPath("none.txt").c_str()));
  EXPECT_FALSE(app_->OpenReadStream(nullptr));
  EXPECT_FALSE(app_->OpenWriteStream(SystemPath("no/folder/out.txt").c_str()));
}

TEST_F(TextStreamTest, AWriteStreamReplacesItsFileOnlyOnCommit) {
  WriteFile("out.txt", "old");
  {
    Owned<T_TextStream> stream = app_->OpenWriteStream(SystemPath("out.txt").c_str());
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Size(), 0);
    EXPECT_TRUE(stream->WriteString("new"));
    EXPECT_TRUE(stream->NewLines(2));
    EXPECT_TRUE(stream->PutChar('x'));
    EXPECT_TRUE(stream->Write("yz", 0));
    EXPECT_TRUE(stream->WriteString(""));
    EXPECT_FALSE(stream->Write("yz", -1));
    EXPECT_EQ(ReadBytes("out.txt"), "old");
  }
  // Released without Commit: the file stays and no temporary file is left.
  EXPECT_EQ(ReadBytes("out.txt"), "old");
  EXPECT_EQ(Names().size(), 1u);
  Owned<T_TextStream> stream = app_->OpenWriteStream(SystemPath("out.txt").c_str());
  ASSERT_TRUE(stream);
  EXPECT_TRUE(stream->WriteString("new"));
  EXPECT_TRUE(stream->NewLines(1));
  EXPECT_TRUE(stream->Commit());
  EXPECT_EQ(ReadBytes("out.txt"), "new\r\n");
  EXPECT_FALSE(stream->WriteString("more"));
  EXPECT_FALSE(stream->Commit());
  EXPECT_EQ(Names().size(), 1u);
}

TEST_F(TextStreamTest, AFailingWriteIsRecordedAndLeavesTheFile) {
  WriteFile("out.txt", "old");
  const std::string big(20000, 'x');
  for (PlatCall call : {PlatCall::Write, PlatCall::Fsync, PlatCall::Rename}) {
    Owned<T_TextStream> stream = app_->OpenWriteStream(SystemPath("out.txt").c_str());
    ASSERT_TRUE(stream);
    Plat_FailNth(call, 1, PlatFault::NoSpace);
    // A block larger than the stream's buffer reaches the system at once.
    const bool wrote = stream->Write(big.data(), int32_t(big.size()));
    const bool committed = stream->Commit();
    Plat_FaultReset();
    EXPECT_FALSE(wrote && committed);
    EXPECT_TRUE(stream->IsError());
    EXPECT_STREQ(stream->ErrorText(), "unknown error");
    EXPECT_EQ(ReadBytes("out.txt"), "old");
    EXPECT_EQ(Names().size(), 1u);
  }
}

TEST_F(TextStreamTest, TheFormatTableServesOneImportAndFiveExportFormats) {
  EXPECT_EQ(app_->NumImportFormats(), 1);
  EXPECT_EQ(app_->NumExportFormats(), 5);
  struct Row {
    const char* key;
    const char* name;
    int32_t image;
  };
  const Row exports[] = {
      {"ascii", "Ascii", 37},
      {"plainascii", "Plain-Ascii (ohne Steuerzeichen)", 38},
      {"langenscheidtascii", "Langenscheidt T1", 57},
      {"personaltranslator", "Personal Translator", 58},
      {"systranascii", "Systran", 74},
  };
  T_UiResources* ui = GetUiResources();
  for (int32_t i = 0; i < 5; ++i) {
    EXPECT_STREQ(app_->ExportFormatKey(i), exports[i].key);
    EXPECT_STREQ(app_->ExportFormatName(i), exports[i].name);
    EXPECT_EQ(app_->ExportFormatImage(i), ui->Small(exports[i].image));
    EXPECT_TRUE(app_->MakeExportModule(i)) << i;
    EXPECT_EQ(FindExportFormat(app_.get(), exports[i].key), i);
  }
  EXPECT_STREQ(app_->ImportFormatKey(0), "ascii");
  EXPECT_STREQ(app_->ImportFormatName(0), "Ascii");
  EXPECT_EQ(app_->ImportFormatImage(0), ui->Small(37));
  EXPECT_TRUE(app_->MakeImportModule(0));
  EXPECT_EQ(FindImportFormat(app_.get(), "ASCII"), 0);
  EXPECT_EQ(FindImportFormat(app_.get(), "auto"), -1);
  for (int32_t index : {-1, 5, 100}) {
    EXPECT_EQ(app_->ExportFormatKey(index), nullptr);
    EXPECT_EQ(app_->ExportFormatName(index), nullptr);
    EXPECT_EQ(app_->ExportFormatImage(index), ui->Small(kImageUnknown));
    EXPECT_FALSE(app_->MakeExportModule(index));
  }
  for (int32_t index : {-1, 1}) {
    EXPECT_EQ(app_->ImportFormatKey(index), nullptr);
    EXPECT_EQ(app_->ImportFormatName(index), nullptr);
    EXPECT_EQ(app_->ImportFormatImage(index), ui->Small(kImageUnknown));
    EXPECT_FALSE(app_->MakeImportModule(index));
  }
}

}  // namespace

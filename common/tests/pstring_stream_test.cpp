// pstring_stream_test.cpp — pooled strings read from and written to the framework's file streams.
#include <gtest/gtest.h>

#include <string>

#include "common/pstring_ops.h"
#include "support/private_pool_test.h"
#include "support/temp_drive.h"
#include "tree_stream.h"

namespace {

using database::file_istream;
using database::file_ostream;

class PStrStream : public PrivatePoolTest {
 protected:
  // The streams open this path, while the TempDrive helpers reach the same file by its bare name.
  const char* kFile = "t:\\s.dat";

  void WriteFile(const std::string& bytes) { drive_.Write("s.dat", bytes); }
  std::string FileBytes() const { return drive_.Read("s.dat"); }

  TempDrive drive_;
};

TEST_F(PStrStream, BinaryWritesALengthWordAndReadsItBackOnTheCallersPool) {
  {
    PString s(&alloc_, "abc");
    file_ostream out;
    out.Open(kFile, true);
    PStr_WriteTo(s, out);
    PStr_WriteTo(PString(&alloc_), out);
  }
  // Each string is a four-byte length, high byte first, then its characters without a terminator:
  // 4 + 3 + 4 = 11 bytes. The size is passed because the literal contains zeros.
  EXPECT_EQ(FileBytes(), std::string("\0\0\0\3abc\0\0\0\0", 11));

  file_istream in;
  in.Open(kFile, true);
  PString first(&alloc_, "old text");
  PString second(&alloc_, "x");
  PStr_ReadFrom(first, in);
  PStr_ReadFrom(second, in);
  EXPECT_STREQ(first.text(), "abc");
  EXPECT_EQ(first.allocator(), &alloc_);
  // Reading a zero length may leave either no buffer or an empty text; only the old "x" must be
  // gone.
  EXPECT_STREQ(second.text() != nullptr ? second.text() : "", "");
}

TEST_F(PStrStream, TextReadStopsBeforeTheLineBreakOrAtTheEnd) {
  std::string longLine(700, 'q');  // more than one gathering chunk
  WriteFile("first line\n" + longLine + "\nlast");
  file_istream in;
  in.Open(kFile, false);
  PString s(&alloc_);
  // Each read must consume the line break it stops at, or the next one would return an empty line.
  // The same string is reused, so "last" must also fully replace the 700 characters.
  const std::string expected[] = {"first line", longLine, "last"};
  for (const std::string& line : expected) {
    PStr_ReadFrom(s, in);
    EXPECT_EQ(std::string(s.text()), line);
  }
}

TEST_F(PStrStream, TextWriteIsTheCharactersAlone) {
  {
    file_ostream out;
    out.Open(kFile, false);
    PStr_WriteTo(PString(&alloc_, "one"), out);
    PStr_WriteTo(PString(&alloc_, "two"), out);
  }
  EXPECT_EQ(FileBytes(), "onetwo");
}

TEST_F(PStrStream, ADamagedLengthThrowsTheStreamsReadFailureAndKeepsTheString) {
  WriteFile(std::string("\0\0\1\0abc", 7));  // claims 256 characters, holds 3
  file_istream in;
  in.Open(kFile, true);
  PString s(&alloc_, "kept");
  // The length arrives before the characters, so the failure comes midway; the old text may be
  // replaced only after the whole read has succeeded.
  EXPECT_THROW(PStr_ReadFrom(s, in), file_istream::int_exception);
  EXPECT_STREQ(s.text(), "kept");
}

}  // namespace

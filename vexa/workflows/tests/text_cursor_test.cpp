// text_cursor_test.cpp — tests of the text cursor: file and part moves, the stored indexes, and the
// project-wide moves with and without passing over files that have no text parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/workflow_fixture.h"
#include "workflows/text_cursor.h"

namespace {

/// A page with n paragraphs ("<name> 0", "<name> 1", ...), no title; n = 0 gives a page without
/// text parts.
std::string Page(const std::string& name, int n) {
  std::string page = "<html><body>";
  for (int i = 0; i < n; ++i) page += "<p>" + name + " " + std::to_string(i) + "</p>";
  return page + "</body></html>\n";
}

class TextCursorTest : public WorkflowTest {
 protected:
  /// A project of the pages a.html, b.html, c.html with the given numbers of parts.
  void MakeSite(int a, int b, int c) {
    WriteFile("mini/a.html", Page("a", a));
    WriteFile("mini/b.html", Page("b", b));
    WriteFile("mini/c.html", Page("c", c));
    ASSERT_EQ(ScanFolder("mini"), 3);
    cursor_.Attach(app_.get());
    ASSERT_TRUE(cursor_.IsAttached());
    ASSERT_EQ(cursor_.NumOfFiles(), 3);
  }

  /// "file:part" of the cursor's valid indexes.
  std::string Where() { return std::to_string(cursor_.FileIndex()) + ":" + std::to_string(cursor_.PartIndex()); }

  T_TextCursor cursor_;
};

TEST_F(TextCursorTest, SelectingAFileTwiceKeepsItsTexter) {
  MakeSite(3, 0, 2);
  ASSERT_TRUE(cursor_.SelectFile(0));
  ASSERT_TRUE(cursor_.SelectPart(2));
  // The second selection answers at once: the texter still stands on part 2.
  ASSERT_TRUE(cursor_.SelectFile(0));
  EXPECT_EQ(Where(), "0:2");
  EXPECT_TRUE(cursor_.IsPartValid());
  // The next file: the part is no longer valid, the stored index stays.
  ASSERT_TRUE(cursor_.SelectFile(1));
  EXPECT_EQ(Where(), "1:-1");
  EXPECT_TRUE(cursor_.SelectFile(2));
  EXPECT_EQ(cursor_.NumOfTextParts(), 2);
}

TEST_F(TextCursorTest, ThePartIndexIsKeptOverAFileMove) {
  MakeTutorialProject();
  T_TextCursor cursor;
  cursor.Attach(app_.get());
  const std::vector<std::string> files = Files();
  ASSERT_EQ(files[3], "index.html");
  ASSERT_EQ(files[6], "produkte.html");
  ASSERT_TRUE(cursor.SelectFile(3));
  ASSERT_TRUE(cursor.SelectPart(5));
  ASSERT_TRUE(cursor.SelectFile(6));
  EXPECT_EQ(cursor.PartIndex(), -1);
  ASSERT_TRUE(cursor.NextPart());
  EXPECT_EQ(cursor.PartIndex(), 6);
  char text[64] = {};
  ASSERT_TRUE(cursor.texter().ReadOriginalString(text, sizeof text));
  EXPECT_STREQ(text, "Art");
  ASSERT_TRUE(cursor.FirstPart());
  EXPECT_EQ(cursor.PartIndex(), 0);
}

// Jumps ahead walk on from the current file, jumps back start from the first: either way the
// cursor stands on the file of that index, as the file list counts them.
TEST_F(TextCursorTest, FileJumpsAheadAndBackLandOnTheFileOfTheIndex) {
  MakeTutorialProject();
  T_TextCursor cursor;
  cursor.Attach(app_.get());
  const std::vector<std::string> files = Files();
  const auto last = static_cast<int32_t>(files.size()) - 1;
  ASSERT_GE(last, 7);
  for (const int32_t n : {0, 2, 5, 6, 1, 4, last, 3, 3, 7}) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(cursor.SelectFile(n));
    EXPECT_EQ(cursor.FileIndex(), n);
    char name[256] = {};
    ASSERT_TRUE(cursor.files().ReadString(name, sizeof name));
    EXPECT_EQ(name, files[static_cast<size_t>(n)]);
  }
  // Past the last file the jump fails; the next one starts again from the first.
  EXPECT_FALSE(cursor.SelectFile(last + 3));
  ASSERT_TRUE(cursor.SelectFile(2));
  char name[256] = {};
  ASSERT_TRUE(cursor.files().ReadString(name, sizeof name));
  EXPECT_EQ(name, files[2]);
}

TEST_F(TextCursorTest, AFailedFileSelectionKeepsItsStoredIndex) {
  MakeSite(3, 0, 2);
  EXPECT_FALSE(cursor_.SelectFile(99));
  EXPECT_EQ(cursor_.FileIndex(), -1);
  EXPECT_FALSE(cursor_.NextFile());  // computed from 99
  EXPECT_FALSE(cursor_.PrevFile());  // 98 does not exist either
  EXPECT_FALSE(cursor_.IsFileValid());
  EXPECT_TRUE(cursor_.LastFile());
  EXPECT_EQ(cursor_.FileIndex(), 2);
  EXPECT_TRUE(cursor_.IsLastFile());
  EXPECT_TRUE(cursor_.PrevFile());
  EXPECT_TRUE(cursor_.PrevFile());
  EXPECT_TRUE(cursor_.IsFirstFile());
  EXPECT_FALSE(cursor_.PrevFile());
  EXPECT_TRUE(cursor_.NextFile());
  EXPECT_EQ(cursor_.FileIndex(), 1);
}

TEST_F(TextCursorTest, NextPassesOverAnEmptyFileOnlyWhenAsked) {
  MakeSite(3, 0, 2);
  ASSERT_TRUE(cursor_.First());
  EXPECT_EQ(Where(), "0:0");
  ASSERT_TRUE(cursor_.Next());
  ASSERT_TRUE(cursor_.Next());
  EXPECT_EQ(Where(), "0:2");
  EXPECT_FALSE(cursor_.Next());  // stops on the empty file
  EXPECT_EQ(Where(), "1:-1");
  EXPECT_TRUE(cursor_.IsLastPart());  // a file without parts stands at its last part

  cursor_.SetSkipEmptyFiles(true);
  ASSERT_TRUE(cursor_.SelectFile(0));
  ASSERT_TRUE(cursor_.SelectPart(2));
  ASSERT_TRUE(cursor_.Next());
  EXPECT_EQ(Where(), "2:0");
  ASSERT_TRUE(cursor_.Next());
  EXPECT_EQ(Where(), "2:1");
  EXPECT_TRUE(cursor_.IsAtEnd());
  EXPECT_FALSE(cursor_.Next());  // the end of the project leaves the cursor in place
  EXPECT_EQ(Where(), "2:1");
  ASSERT_TRUE(cursor_.Prev());
  ASSERT_TRUE(cursor_.Prev());  // back over the empty file
  EXPECT_EQ(Where(), "0:2");
  ASSERT_TRUE(cursor_.First());
  EXPECT_TRUE(cursor_.IsAtStart());
  EXPECT_FALSE(cursor_.Prev());
  EXPECT_EQ(Where(), "0:0");
}

TEST_F(TextCursorTest, FirstAndLastWithEmptyFilesAtTheEnds) {
  MakeSite(0, 2, 0);
  EXPECT_FALSE(cursor_.First());  // without skipping: the empty first file
  EXPECT_EQ(cursor_.FileIndex(), 0);
  EXPECT_FALSE(cursor_.Last());
  cursor_.SetSkipEmptyFiles(true);
  ASSERT_TRUE(cursor_.First());
  EXPECT_EQ(Where(), "1:0");
  ASSERT_TRUE(cursor_.Last());
  EXPECT_EQ(Where(), "1:1");
}

TEST_F(TextCursorTest, PartMovesAtTheEndsOfAFile) {
  MakeSite(3, 0, 2);
  ASSERT_TRUE(cursor_.SelectFile(0));
  ASSERT_TRUE(cursor_.LastPart());
  EXPECT_EQ(Where(), "0:2");
  EXPECT_TRUE(cursor_.IsLastPart());
  EXPECT_FALSE(cursor_.NextPart());
  EXPECT_EQ(Where(), "0:2");
  ASSERT_TRUE(cursor_.PrevPart());
  ASSERT_TRUE(cursor_.PrevPart());
  EXPECT_TRUE(cursor_.IsFirstPart());
  EXPECT_FALSE(cursor_.PrevPart());
  // A file without parts: LastPart fails and leaves the index at -1, so Prev cannot move back.
  ASSERT_TRUE(cursor_.SelectFile(1));
  EXPECT_FALSE(cursor_.LastPart());
  EXPECT_FALSE(cursor_.IsLastPart());
  EXPECT_FALSE(cursor_.Prev());
  EXPECT_EQ(cursor_.NumOfTextParts(), 0);
}

TEST_F(TextCursorTest, SelectingByIdsAndReopening) {
  MakeSite(3, 0, 2);
  char fileId[64] = {};
  char partId[64] = {};
  ASSERT_TRUE(cursor_.SelectFile(2));
  ASSERT_TRUE(cursor_.files().ReadID(fileId, sizeof fileId));
  ASSERT_TRUE(cursor_.SelectPart(1));
  ASSERT_TRUE(cursor_.texter().ReadID(partId, sizeof partId));

  ASSERT_TRUE(cursor_.SelectFile(0));
  ASSERT_TRUE(cursor_.SelectFileByID(fileId));
  EXPECT_EQ(cursor_.FileIndex(), 2);
  ASSERT_TRUE(cursor_.SelectPartByID(partId));
  EXPECT_EQ(Where(), "2:1");
  EXPECT_FALSE(cursor_.SelectPartByID("99999999"));
  EXPECT_EQ(cursor_.PartIndex(), -1);
  EXPECT_FALSE(cursor_.SelectFileByID("99999999"));
  EXPECT_EQ(cursor_.FileIndex(), -1);

  ASSERT_TRUE(cursor_.SelectFile(2));
  ASSERT_TRUE(cursor_.SelectPart(1));
  cursor_.CloseFile();
  EXPECT_EQ(Where(), "-1:-1");
  ASSERT_TRUE(cursor_.Reopen());
  EXPECT_EQ(Where(), "2:1");
  EXPECT_EQ(std::string(cursor_.TypeName()), "Text");
}

TEST_F(TextCursorTest, SelectingAMissingPartByIdLeavesTheIndexAtTheCount) {
  MakeSite(3, 0, 2);
  ASSERT_TRUE(cursor_.SelectFile(0));
  EXPECT_FALSE(cursor_.SelectPartByID("77777777"));
  EXPECT_EQ(cursor_.PartIndex(), -1);
  // The stored index is the number of parts: NextPart computes 4, PrevPart selects part 2.
  EXPECT_FALSE(cursor_.NextPart());
  ASSERT_TRUE(cursor_.PrevPart());
  EXPECT_EQ(Where(), "0:2");
}

TEST_F(TextCursorTest, TheWholeProjectIsWalkedPartByPart) {
  MakeTutorialProject();
  const size_t parts = Parts().size();
  T_TextCursor cursor;
  cursor.Attach(app_.get());
  cursor.SetSkipEmptyFiles(true);
  size_t walked = 0;
  for (bool on = cursor.First(); on; on = cursor.Next()) ++walked;
  EXPECT_EQ(walked, parts);
  EXPECT_TRUE(cursor.IsAtEnd());
  size_t back = 0;
  for (bool on = cursor.Last(); on; on = cursor.Prev()) ++back;
  EXPECT_EQ(back, parts);
  EXPECT_TRUE(cursor.IsAtStart());
}

}  // namespace

// write_job_test.cpp — tests of the writer client and the write job: the walk over the files, the
// output paths (record paths that would leave the output folder are refused), publishing, the text
// time and the page time (the later of the language's and the fallback's), pages written in a
// language with the original language as fallback, and the write loop.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/progress_panel.h"
#include "app/text.h"
#include "win32/dialogs.h"
#include "projectkit.h"
#include "support/workflow_fixture.h"
#include "workflows/file_loop.h"
#include "workflows/write_job.h"

namespace {

// Checks the write job from its parts up to whole pages: the path test, the error texts, the walk
// over the files, the output paths, the page times and the written result. A job is attached to
// the application and keeps one selected file, which its path, time and write calls refer to. To
// write a page, the tests set the writer's language, select a file, make the output folder, set
// the output path and call WriteCurrent. Pages are read back as raw bytes, and a file that cannot
// be opened reads as an empty string.
std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class WriteJobTest : public WorkflowTest {
 protected:
  /// a.html (two parts), sub/b.html (one part) and c.html (one part), with the language "English".
  void MakeSite() {
    WriteFile("site/a.html", "<html><body><p>Haus</p><p>Baum</p></body></html>\n");
    WriteFile("site/sub/b.html", "<html><body><p>Wald</p></body></html>\n");
    WriteFile("site/c.html", "<html><body><p>Feld</p></body></html>\n");
    ASSERT_EQ(ScanFolder("site"), 3);
    AddLanguages({"English"});
    files_ = Files();
    // Only the number of files is checked, not their order, so the tests look up positions with
    // FileNumber.
    ASSERT_EQ(files_.size(), 3u);
  }
  /// Index of the file with the relative path.
  int32_t FileNumber(const std::string& name) const {
    for (size_t i = 0; i < files_.size(); ++i) {
      // The match is exact, including the separator: the project holds "sub\b.html" with a
      // backslash.
      if (files_[i] == name) return int32_t(i);
    }
    // SelectFile refuses -1, so a wrong name shows up at the next selection.
    return -1;
  }
  /// Overwrites the relative path of file n in the project.
  void SetRecordPath(int32_t n, const char* path) {
    // The list is local and gone before the test attaches its job, which then reads the changed
    // record.
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.IsOpen());
    ASSERT_TRUE(list.BeginAt(n));
    ASSERT_EQ(list.api().Project_WriteString_es(list.entry(), path), 1);
  }
  void SetPublished(int32_t n, const char* language, bool on) {
    T_ProjectFiles list;
    list.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(list.IsOpen());
    ASSERT_TRUE(list.BeginAt(n));
    // The publish state is kept per language, so the language is chosen before the state is set.
    ASSERT_TRUE(list.SetLanguage(language));
    ASSERT_TRUE(list.SetPublishState(on));
  }

  std::vector<std::string> files_;
};

// Both separators count, and ".." is refused only as a whole segment: "..a.html" passes,
// "sub/../x.html" does not, although it would end up below the folder. A colon is refused wherever
// it stands, as are a leading separator, an empty path and null.
TEST(WritePath, OnlyPathsThatStayBelowTheFolder) {
  struct Row {
    const char* path;
    bool relative;
  };
  const Row rows[] = {
      {"a.html", true},          {"sub\\b.html", true},     {"sub/b.html", true},
      {"..a.html", true},        {"a..\\b.html", true},     {".\\a.html", true},
      {"", false},               {nullptr, false},          {"\\etc\\x.html", false},
      {"/etc/x.html", false},    {"c:\\x.html", false},     {"c:x.html", false},
      {"..\\x.html", false},     {"sub\\..\\..\\x", false}, {"sub/../x.html", false},
      {"sub\\..", false},        {"..", false},             {"a:b", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(WritePath_IsRelative(row.path), row.relative) << (row.path != nullptr ? row.path : "null");
  }
}

// Numbers 2 to 6 have texts of their own and 0 means no error. The general text covers 1 and also
// numbers outside the table, tried here with 7 and -1.
TEST(WriterErrorText, EveryNumber) {
  EXPECT_STREQ(T_Writer::ErrorText(0), "");
  EXPECT_STREQ(T_Writer::ErrorText(1), "unbekannte Fehlerursache");
  EXPECT_STREQ(T_Writer::ErrorText(2), VEXA_TEXT("Methode wird nicht unterstützt"));
  EXPECT_STREQ(T_Writer::ErrorText(3), VEXA_TEXT("Puffergröße überschritten"));
  EXPECT_STREQ(T_Writer::ErrorText(4), VEXA_TEXT("Datei kann nicht geöffnet werden"));
  EXPECT_STREQ(T_Writer::ErrorText(5), VEXA_TEXT("Fehler während dem schreiben"));
  EXPECT_STREQ(T_Writer::ErrorText(6), VEXA_TEXT("Zugriff auf Datei nicht möglich"));
  EXPECT_STREQ(T_Writer::ErrorText(7), "unbekannte Fehlerursache");
  EXPECT_STREQ(T_Writer::ErrorText(-1), "unbekannte Fehlerursache");
}

TEST_F(WriteJobTest, MovesOverTheFiles) {
  MakeSite();
  T_WriteJob job;
  job.Attach(app_.get());
  ASSERT_TRUE(job.files().IsOpen());
  EXPECT_EQ(job.NumFiles(), 3);
  // Attaching selects nothing; -1 stands for "no file selected".
  EXPECT_EQ(job.FileIndex(), -1);
  EXPECT_FALSE(job.PrevFile());
  ASSERT_TRUE(job.FirstFile());
  EXPECT_EQ(job.FileIndex(), 0);
  EXPECT_TRUE(job.IsFirst());
  EXPECT_TRUE(job.writer().HasDescription());
  EXPECT_TRUE(job.FirstFile());  // already there
  ASSERT_TRUE(job.NextFile());
  EXPECT_EQ(job.FileIndex(), 1);
  ASSERT_TRUE(job.NextFile());
  EXPECT_TRUE(job.IsLast());
  EXPECT_FALSE(job.NextFile());  // no move past the end
  // A refused step past the end keeps the selection, whereas a refused SelectFile below drops it.
  EXPECT_EQ(job.FileIndex(), 2);
  ASSERT_TRUE(job.PrevFile());
  EXPECT_EQ(job.FileIndex(), 1);
  ASSERT_TRUE(job.LastFile());
  EXPECT_EQ(job.FileIndex(), 2);
  EXPECT_FALSE(job.SelectFile(3));
  // The job was on file 2; the number out of range left it without a file.
  EXPECT_EQ(job.FileIndex(), -1);
  EXPECT_FALSE(job.SelectFile(-1));
  ASSERT_TRUE(job.SelectFile(1));
  job.Deselect();
  EXPECT_EQ(job.FileIndex(), -1);
  EXPECT_FALSE(job.writer().HasDescription());
  // After a deselection the next file is reached by position again.
  ASSERT_TRUE(job.NextFile());
  // File 1 was selected before Deselect, and the job still remembers that position, so the next
  // file is 2.
  EXPECT_EQ(job.FileIndex(), 2);
  char buffer[2048] = {};
  ASSERT_TRUE(job.GetOutputPath(nullptr, buffer, int32_t(sizeof buffer)));
  // Without a folder the output path is the record's relative path alone.
  EXPECT_EQ(buffer, files_[2]);

  // By id: the index counts the files passed.
  T_ProjectFiles list;
  // A separate list reads the id, so the job's own position plays no part in it.
  list.Open(app_.get(), T_ProjectFiles::kRead);
  ASSERT_TRUE(list.BeginAt(1));
  char id[64] = {};
  ASSERT_TRUE(list.ReadID(id, int32_t(sizeof id)));
  ASSERT_TRUE(job.SelectFileByID(id));
  EXPECT_EQ(job.FileIndex(), 1);
  EXPECT_FALSE(job.SelectFileByID("99999999"));
  // An unknown id ends like a number out of range: no file is selected.
  EXPECT_EQ(job.FileIndex(), -1);
}

// The list opens although it is empty. Every move then fails and the index stays at -1, so callers
// have to test the result of FirstFile.
TEST_F(WriteJobTest, AProjectWithoutFilesHasNoFirstFile) {
  WriteFile("empty/readme.txt", "nothing to read\n");
  ASSERT_EQ(ScanFolder("empty"), 0);
  T_WriteJob job;
  job.Attach(app_.get());
  ASSERT_TRUE(job.files().IsOpen());
  EXPECT_EQ(job.NumFiles(), 0);
  EXPECT_FALSE(job.FirstFile());
  EXPECT_FALSE(job.LastFile());
  EXPECT_FALSE(job.NextFile());
  EXPECT_EQ(job.FileIndex(), -1);
}

TEST_F(WriteJobTest, OutputPathsAndFolders) {
  MakeSite();
  T_WriteJob job;
  job.Attach(app_.get());
  ASSERT_TRUE(job.SelectFile(FileNumber("sub\\b.html")));
  const std::string out = SystemPath("out");
  char buffer[2048] = {};
  ASSERT_TRUE(job.GetOutputPath(out.c_str(), buffer, int32_t(sizeof buffer)));
  EXPECT_EQ(buffer, out + "\\sub\\b.html");
  ASSERT_TRUE(job.GetOutputDir(out.c_str(), buffer, int32_t(sizeof buffer)));
  // The folder includes the record's own subfolder, not just the output folder passed in.
  EXPECT_EQ(buffer, out + "\\sub");
  // Five characters cannot hold the path, and the call fails instead of returning a shortened one.
  EXPECT_FALSE(job.GetOutputDir(out.c_str(), buffer, 5));  // does not fit
  EXPECT_FALSE(job.OutputDirExists(out.c_str()));
  ASSERT_TRUE(job.MakeOutputDir(out.c_str(), true));
  EXPECT_TRUE(job.OutputDirExists(out.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(Host("out/sub")));
  ASSERT_TRUE(job.SetOutputPath(out.c_str()));
  // SetOutputPath hands the joined path to the writer, which uses it at the next write.
  EXPECT_EQ(job.writer().FileName(), out + "\\sub\\b.html");
  // A folder of 2048 characters cannot take a path.
  const std::string tooLong(2048, 'x');
  EXPECT_FALSE(job.SetOutputPath(tooLong.c_str()));
  ClearLines();
  EXPECT_FALSE(job.MakeOutputDir(tooLong.c_str(), true));
  EXPECT_EQ(Lines("main").back(), "[error]Cannot build full-path\n");

  // A folder that cannot be made: a file stands where it should be.
  WriteFile("blocked", "a file\n");
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  const std::string blocked = SystemPath("blocked");
  // The second argument decides whether a failure is shown to the user: false only returns it,
  // true also opens the box. One queued answer is therefore enough for both calls.
  EXPECT_FALSE(job.MakeOutputDir(blocked.c_str(), false));
  EXPECT_TRUE(boxes.seen().empty());
  EXPECT_FALSE(job.MakeOutputDir(blocked.c_str(), true));
  ASSERT_EQ(boxes.seen().size(), 1u);
  // The message names the folder that was to be made, with the "sub" of the selected file.
  EXPECT_EQ(boxes.seen()[0].text, "Dir \"" + blocked + "\\sub\"\nkann nicht erzeugt werden.");
}

TEST_F(WriteJobTest, RecordPathsThatLeaveTheFolderAreNeverJoined) {
  MakeSite();
  const int32_t c = FileNumber("c.html");
  const std::string out = SystemPath("out");
  // One climb above the folder, one path from the root, one with a drive, and one that enters a
  // subfolder before climbing out.
  for (const char* path : {"..\\..\\escaped.html", "\\tmp\\escaped.html", "c:\\escaped.html", "sub\\..\\..\\e.html"}) {
    SetRecordPath(c, path);
    // A new job for each path starts with an empty file name, which the last check of the loop
    // relies on.
    T_WriteJob job;
    job.Attach(app_.get());
    ASSERT_TRUE(job.SelectFile(c));
    char buffer[2048] = {};
    EXPECT_FALSE(job.GetOutputPath(out.c_str(), buffer, int32_t(sizeof buffer))) << path;
    EXPECT_FALSE(job.SetOutputPath(out.c_str())) << path;
    EXPECT_FALSE(job.MakeOutputDir(out.c_str(), true)) << path;
    // The refusal comes before the writer gets a name, so there is no target to write to.
    EXPECT_STREQ(job.writer().FileName(), "") << path;
  }
  EXPECT_FALSE(std::filesystem::exists(Host("escaped.html")));
}

TEST_F(WriteJobTest, PagesAreWrittenInTheLanguageWithTheOriginalAsFallback) {
  MakeSite();
  const int32_t a = FileNumber("a.html");
  Translate(a, 0, "English", "House", 1);
  T_WriteJob job;
  job.Attach(app_.get());
  job.writer().SetLanguage("English");
  // The fallback is taken over rather than named by the test; for this project it is "Deutsch".
  job.writer().SetFallbackFromOwner();
  EXPECT_STREQ(job.writer().FallbackLanguage(), "Deutsch");
  ASSERT_TRUE(job.SelectFile(a));
  const std::string out = SystemPath("out");
  // The folder has to exist before the write, because the engine does not create it.
  ASSERT_TRUE(job.MakeOutputDir(out.c_str(), true));
  ASSERT_TRUE(job.SetOutputPath(out.c_str()));
  ASSERT_TRUE(job.WriteCurrent());
  const std::string page = ReadHostFile(Host("out/a.html"));
  EXPECT_NE(page.find("<p>House</p>"), std::string::npos) << page;
  // Part 1 has no English text and comes from the original, while part 0 must show only its
  // translation.
  EXPECT_NE(page.find("<p>Baum</p>"), std::string::npos) << page;
  EXPECT_EQ(page.find("Haus"), std::string::npos) << page;
  // The texts' time in the language is known once they were written.
  EXPECT_GE(job.TextTime(), 0.0);
}

TEST_F(WriteJobTest, ThePageTimeIsTheLaterOfTheLanguageAndItsFallback) {
  MakeSite();
  const int32_t a = FileNumber("a.html");
  AddLanguages({"Francais"});
  // Texts written one after the other: each language's time is that of its last write.
  Translate(a, 0, "English", "House", 1);
  Translate(a, 0, "Francais", "Maison", 1);
  T_WriteJob job;
  job.Attach(app_.get());
  ASSERT_TRUE(job.SelectFile(a));
  // Changes the writer's language as a side effect, so each row below sets language and fallback
  // again.
  const auto timeOf = [&job](const char* language) {
    job.writer().SetLanguage(language);
    return job.TextTime();
  };
  const double original = timeOf("Deutsch");
  const double english = timeOf("English");
  const double french = timeOf("Francais");
  ASSERT_GT(original, 0.0);
  // The times must differ strictly, or the rows could not tell which of the two was taken.
  ASSERT_LT(original, english);
  ASSERT_LT(english, french);
  struct Row {
    const char* language;
    const char* fallback;
    double time;
  };
  // The order of the pair does not matter: English with Deutsch gives English's time both ways. An
  // empty fallback leaves the language's own time. An unknown name on either side gives -1, not
  // the time of the other.
  const Row rows[] = {
      {"English", "Deutsch", english},  {"Deutsch", "English", english}, {"English", "Francais", french},
      {"Francais", "English", french},  {"Deutsch", "", original},       {"English", "", english},
      {"English", "Klingonisch", -1.0}, {"Klingonisch", "Deutsch", -1.0},
  };
  for (const Row& row : rows) {
    job.writer().SetLanguage(row.language);
    job.writer().SetFallbackLanguage(row.fallback);
    // Exact comparison works here because the page time is one of the measured values, passed on
    // without arithmetic.
    EXPECT_EQ(job.PageTime(), row.time) << row.language << " / " << row.fallback;
  }
}

TEST_F(WriteJobTest, UnpublishedFilesAreSkippedUnlessAsked) {
  MakeSite();
  const int32_t c = FileNumber("c.html");
  SetPublished(c, "English", false);
  T_WriteJob job;
  job.Attach(app_.get());
  job.writer().SetLanguage("English");
  ASSERT_TRUE(job.SelectFile(c));
  const std::string out = SystemPath("out");
  ASSERT_TRUE(job.MakeOutputDir(out.c_str(), true));
  ASSERT_TRUE(job.SetOutputPath(out.c_str()));
  // True does not prove that a file was written, so the test also looks on the disk.
  EXPECT_TRUE(job.WriteCurrent());  // skipped: the state of the last write
  EXPECT_FALSE(std::filesystem::exists(Host("out/c.html")));
  // Selection and output path are still in place, so the same call now writes the page.
  job.SetWriteUnpublished(true);
  EXPECT_TRUE(job.WriteCurrent());
  EXPECT_TRUE(std::filesystem::exists(Host("out/c.html")));
}

TEST_F(WriteJobTest, AFailedWriteKeepsTheEnginesNumber) {
  MakeSite();
  T_WriteJob job;
  job.Attach(app_.get());
  job.writer().SetLanguage("English");
  ASSERT_TRUE(job.FirstFile());
  // The output folder does not exist: the engine cannot open the file.
  ASSERT_TRUE(job.SetOutputPath(SystemPath("missing").c_str()));
  ClearLines();
  EXPECT_FALSE(job.WriteCurrent());
  EXPECT_TRUE(job.writer().Failed());
  EXPECT_NE(job.writer().LastError(), 0);
  bool traced = false;
  for (const std::string& line : Lines("main")) {
    // rfind from position 0 tests the beginning of the line only, leaving its end open.
    traced = traced || line.rfind("[error]T_Writer::Begin, WriteObject_dtps fail: \"" + SystemPath("missing"), 0) == 0;
  }
  EXPECT_TRUE(traced);
}

TEST_F(WriteJobTest, LanguageIdsAreKeptWhole) {
  // A hundred characters would reveal an id being cut to a short buffer.
  const std::string id(100, 'L');
  T_Writer writer;
  writer.SetLanguage(id.c_str());
  writer.SetFallbackLanguage(id.c_str());
  EXPECT_EQ(writer.Language(), id);
  EXPECT_EQ(writer.FallbackLanguage(), id);
  writer.SetLanguage(nullptr);
  // Null clears the language to an empty string, so Language can be compared without a null test.
  EXPECT_STREQ(writer.Language(), "");
  // Without a page nothing is written and the writer says so.
  writer.Open(nullptr);
  // Opening without a page already sets the failed state, before Begin is called.
  EXPECT_TRUE(writer.Failed());
  EXPECT_FALSE(writer.Begin());
  EXPECT_NE(writer.LastError(), 0);
}

TEST_F(WriteJobTest, TheWriteLoopCountsTheJobsFile) {
  MakeSite();
  T_WriteJob job;
  job.Attach(app_.get());
  // The loop gets the job itself and reads the position from it, so Step needs no number.
  T_WriteFileLoop loop(app_.get(), nullptr, &job, "Schreibe Projekt ...", "Schreibe Datei");
  auto* panel = static_cast<T_ProgressPanel*>(loop.window()->GetView());
  // Before the first file the index is -1: the bar stays hidden.
  loop.Step("x.html");
  EXPECT_EQ(loop.count(), -1);
  EXPECT_FALSE(panel->barShown());
  ASSERT_TRUE(job.FirstFile());
  ASSERT_TRUE(job.NextFile());
  loop.Step(nullptr);
  // The count is the job's index, and that equals the files already finished: at file 1 one is
  // done, so the bar stands at 1/3.
  EXPECT_EQ(loop.count(), 1);
  EXPECT_TRUE(panel->barShown());
  EXPECT_FLOAT_EQ(float(panel->bar().fraction()), 1.0f / 3.0f);
  const char* text = panel->label().holder.Text();
  // Step got no name here, so the label takes the path of the job's selected file.
  EXPECT_STREQ(text, ("Schreibe Datei\n\"" + files_[1] + "\"\n1 von 3 fertig").c_str());
}

}  // namespace

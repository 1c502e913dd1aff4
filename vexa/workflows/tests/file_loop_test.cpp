// file_loop_test.cpp — tests of the progress over the project's files: the label and its cut, the
// message naming the current file, and the bar following the count.
#include <gtest/gtest.h>

#include <string>

#include "app/project_client.h"
#include "app/progress_panel.h"
#include "support/workflow_fixture.h"
#include "workflows/file_loop.h"

namespace {

// The file list is a member because the loops take a pointer to it and read the total and the
// current name from it. It has to outlive each loop, which the loops get by being locals of the
// tests.
class FileLoopTest : public WorkflowTest {
 protected:
  // The cast is unchecked and relies on the progress window's view being a T_ProgressPanel.
  static T_ProgressPanel* Panel(const T_Progress& progress) {
    return static_cast<T_ProgressPanel*>(progress.window()->GetView());
  }
  /// The panel's message line (the panel is hidden, so a text arrives at once).
  static std::string Message(const T_Progress& progress) {
    const char* text = Panel(progress)->label().holder.Text();
    return text != nullptr ? text : "";
  }
  // Scanning comes before opening, since the list shows the files of the scanned project. One page
  // lies in a subfolder, so the total of 3 that the tests expect also covers nested files.
  void MakeSite() {
    WriteFile("site/a.html", "<html><body><p>A</p></body></html>\n");
    WriteFile("site/sub/b.html", "<html><body><p>B</p></body></html>\n");
    WriteFile("site/c.html", "<html><body><p>C</p></body></html>\n");
    ASSERT_EQ(ScanFolder("site"), 3);
    files_.Open(app_.get(), T_ProjectFiles::kRead);
    ASSERT_TRUE(files_.IsOpen());
  }

  T_ProjectFiles files_;
};

TEST_F(FileLoopTest, LabelsAreCutAfter79CharactersAndDefaultToBearbeite) {
  MakeSite();
  const std::string longLabel(100, 'x');
  const std::string fullLabel(79, 'y');
  struct Row {
    const char* label;
    std::string shown;
  };
  // Null asks for the default label, while an empty label stays empty. The 100 characters are cut
  // to 79, and the label of exactly 79 checks that nothing is lost at the border.
  const Row rows[] = {
      {nullptr, "Bearbeite"},
      {"Schreibe Datei", "Schreibe Datei"},
      {"", ""},
      {longLabel.c_str(), std::string(79, 'x')},
      {fullLabel.c_str(), fullLabel},
  };
  for (const Row& row : rows) {
    // Each row gets a new loop whose count was never set, which is why the message says 0 of 3.
    T_FileLoop loop(app_.get(), nullptr, &files_, "Titel", row.label);
    EXPECT_EQ(loop.label(), row.shown);
    loop.ShowProgress("p.html");
    EXPECT_EQ(Message(loop), row.shown + "\n\"p.html\"\n0 von 3 fertig");
  }
}

TEST_F(FileLoopTest, TheMessageNamesTheListsCurrentFileWithoutAPath) {
  MakeSite();
  T_FileLoop loop(app_.get(), nullptr, &files_, "Titel", "Exportiere");
  EXPECT_EQ(loop.total(), 3);
  ASSERT_TRUE(files_.BeginAt(1));
  // The expected name is read from the list instead of being written here, so the test does not
  // depend on the order in which the scan stored the files.
  char name[1024] = {};
  ASSERT_TRUE(files_.ReadString(name, sizeof name));
  loop.SetCount(1);
  loop.ShowProgress(nullptr);
  EXPECT_EQ(Message(loop), "Exportiere\n\"" + std::string(name) + "\"\n1 von 3 fertig");
  // A given path wins over the current file.
  loop.SetCount(2);
  loop.ShowProgress("c:\\out\\x.html");
  EXPECT_EQ(Message(loop), "Exportiere\n\"c:\\out\\x.html\"\n2 von 3 fertig");
}

// The bar stays hidden until a count of 0 or more arrives, and its fraction is count / total: 0 of
// 3 gives 0 and 2 of 3 gives two thirds. Title and label are null here, which the loop must
// accept.
TEST_F(FileLoopTest, TheBarFollowsTheCount) {
  MakeSite();
  T_FileLoop loop(app_.get(), nullptr, &files_, nullptr, nullptr);
  T_ProgressPanel* panel = Panel(loop);
  EXPECT_FALSE(panel->barShown());
  loop.SetCount(0);
  EXPECT_TRUE(panel->barShown());
  EXPECT_FLOAT_EQ(float(panel->bar().fraction()), 0.0f);
  loop.SetCount(2);
  EXPECT_EQ(loop.count(), 2);
  EXPECT_FLOAT_EQ(float(panel->bar().fraction()), 2.0f / 3.0f);
  // Counting before the first file hides the bar again.
  loop.SetCount(-1);
  EXPECT_FALSE(panel->barShown());
}

// With a list that was never opened there is neither a total nor a current file, so the message
// shows an empty name between its quotes and 0 of 0.
TEST_F(FileLoopTest, AClosedListCountsNoFiles) {
  T_ProjectFiles closed;
  T_FileLoop loop(app_.get(), nullptr, &closed, "Titel", nullptr);
  EXPECT_EQ(loop.total(), 0);
  loop.ShowProgress(nullptr);
  EXPECT_EQ(Message(loop), "Bearbeite\n\"\"\n0 von 0 fertig");
}

}  // namespace

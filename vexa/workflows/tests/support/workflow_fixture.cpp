// workflow_fixture.cpp — engines configured beside the application core's plug-ins, a scanned
// tutorial project, and texts read and written part by part.
#include "support/workflow_fixture.h"

#include "app/project_client.h"
#include "app/text.h"
#include "autosetup.h"
#include "support/scan_project.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"

// Prepares a workflow test and gives it access to project texts by file and part index. The suite
// setup configures the engines once, and each test then holds the application object while it
// runs. A test first makes a project, then adds languages, then reads or writes parts. Text, State
// and Translate each open a fresh texter through OpenFile, so no position is carried from one call
// to the next.
void WorkflowTest::SetUpTestSuite() {
  AppTest::SetUpTestSuite();
  for (const char* pattern : {"markuptexter*exp.so", "markupwriter*exp.so"}) {
    ASSERT_EQ(MorunaConf_Engines_s(pattern), 1) << pattern;
  }
}

void WorkflowTest::SetUp() {
  AppTest::SetUp();
  app_ = GetApplication();
  ASSERT_TRUE(app_);
}

void WorkflowTest::TearDown() {
  // Gives up the application before the base fixture is torn down, the reverse of the order in
  // SetUp.
  app_ = Owned<T_Application>();
  AppTest::TearDown();
}

void WorkflowTest::MakeTutorialProject() {
  const int32_t entered = ScanTutorial(app_.get());
  ASSERT_GT(entered, 0);
  // As the new-project job does: the original language becomes the first entry of the list.
  ASSERT_TRUE(app_->AppendLanguage("Deutsch"));
  // A count of 1 proves that the list was empty before, so the original language really is its
  // first entry.
  ASSERT_EQ(app_->NumLanguages(), 1);
}

int32_t WorkflowTest::ScanFolder(const std::string& name) {
  const int32_t entered = ScanFolderIntoNewProject(app_.get(), SystemPath(name).c_str());
  // A project with 0 files entered still gets its language; only -1 leaves the list alone.
  if (entered >= 0) app_->AppendLanguage("Deutsch");
  return entered;
}

void WorkflowTest::AddLanguages(std::initializer_list<const char*> ids) {
  // A failed assertion leaves only this helper, not the calling test; ids before the failing one
  // stay appended.
  for (const char* id : ids) ASSERT_TRUE(app_->AppendLanguage(id)) << id;
}

std::vector<std::string> WorkflowTest::Files() {
  std::vector<std::string> files;
  T_ProjectFiles list;
  list.Open(app_.get(), T_ProjectFiles::kRead);
  if (!list.IsOpen()) return files;
  for (bool on = list.Begin(); on; on = list.Next()) {
    char name[2048] = {};
    list.ReadString(name, sizeof name);
    files.push_back(name);
  }
  return files;
}

// The file list is local and gone on return, while the caller goes on using the texter.
bool WorkflowTest::OpenFile(T_Texter& texter, int32_t file, int32_t mode) {
  T_ProjectFiles list;
  list.Open(app_.get(), T_ProjectFiles::kRead);
  if (!list.IsOpen() || !list.BeginAt(file)) return false;
  texter.OpenFile(list, mode);
  return texter.IsOpen();
}

std::string WorkflowTest::Text(int32_t file, int32_t part, const char* language) {
  T_Texter texter;
  // The marker text keeps a missing part apart from an empty one, which gives "".
  if (!OpenFile(texter, file) || !texter.BeginAt(part)) return "<no part>";
  texter.SetLanguage(language);
  parser_sym_ns::T_SymBlockPtr block = language[0] == '\0' ? texter.NewOrgSymBlock() : texter.NewSymBlock();
  const PString joined = parser_sym_ns::T_SymText::JoinText(*block, "|");
  return joined.text() != nullptr ? joined.text() : "";
}

int32_t WorkflowTest::State(int32_t file, int32_t part, const char* language) {
  T_Texter texter;
  if (!OpenFile(texter, file) || !texter.BeginAt(part)) return -1;
  texter.SetLanguage(language);
  return texter.ReadCondition();
}

void WorkflowTest::Translate(int32_t file, int32_t part, const char* language, const std::string& text,
                             int32_t state) {
  T_Texter texter;
  // Writing needs kModify, as OpenFile would otherwise open the texter for reading.
  ASSERT_TRUE(OpenFile(texter, file, T_Texter::kModify));
  ASSERT_TRUE(texter.BeginAt(part));
  texter.SetLanguage(language);
  parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, text.c_str(), parser_sym_ns::SYM_NO_LIMIT));
  ASSERT_TRUE(texter.Write(*block));
  // The state is set after the text, so the part ends in the state the caller asked for.
  ASSERT_TRUE(texter.SetCondition(state));
}

std::vector<PartView> WorkflowTest::Parts() {
  std::vector<PartView> parts;
  const std::vector<std::string> files = Files();
  for (int32_t f = 0; f < int32_t(files.size()); ++f) {
    T_Texter texter;
    // A skipped file does not shift the others, since f still counts it.
    if (!OpenFile(texter, f)) continue;
    int32_t i = 0;
    // The index restarts at 0 in each file and moves with Next, so it can be passed to Text or
    // Translate as the part.
    for (bool on = texter.Begin(); on; on = texter.Next(), ++i) {
      parser_sym_ns::T_SymBlockPtr block = texter.NewOrgSymBlock();
      const PString joined = parser_sym_ns::T_SymText::JoinText(*block, "|");
      parts.push_back(PartView{files[size_t(f)], i, joined.text() != nullptr ? joined.text() : ""});
    }
  }
  return parts;
}

// The first three lines appear even for a count of 0: (3, 0, 2, 0) gives lines starting with 3, 0
// and 2, and no fourth.
std::string WorkflowTest::WriteReport(int written, int notPublished, int unchanged, int failed) {
  std::string report = std::to_string(written) + " Dateien geschrieben\n" + std::to_string(notPublished) +
                       " Dateien anhand Publizier-Status ignoriert\n" + std::to_string(unchanged) +
                       VEXA_TEXT(" Dateien sind unverändert und wurden ignoriert\n");
  if (failed > 0) report += std::to_string(failed) + " Dateien konnten nicht geschrieben werden\n";
  return report;
}

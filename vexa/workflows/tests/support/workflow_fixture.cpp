// workflow_fixture.cpp — engines configured beside the application core's plug-ins, a scanned
// tutorial project, and texts read and written part by part.
#include "support/workflow_fixture.h"

#include "app/project_client.h"
#include "app/version.h"
#include "appkit.h"
#include "autosetup.h"
#include "common/holders.h"
#include "projectkit.h"
#include "symstream/sym_block.h"
#include "symstream/sym_text.h"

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
  app_ = Owned<T_Application>();
  AppTest::TearDown();
}

void WorkflowTest::MakeTutorialProject() {
  const int32_t entered = ScanTutorial(app_.get());
  ASSERT_GT(entered, 0);
  // As the new-project job does: the original language becomes the first entry of the list.
  ASSERT_TRUE(app_->AppendLanguage("Deutsch"));
  ASSERT_EQ(app_->NumLanguages(), 1);
}

int32_t WorkflowTest::ScanFolder(const std::string& name) {
  using LibraryHolder = HandleHolder<MorunaLibrary, &Moruna_Free_j>;
  IteratorHolder appNode(app_->AllocAppIterator());
  LibraryHolder appLibrary(Moruna_OpenLibrary_tps(appNode.get(), nullptr, nullptr));
  const LibraryBase* appBase = appLibrary.get() != nullptr ? Moruna_LibraryBase_j(appLibrary.get()) : nullptr;
  if (appBase == nullptr) return -1;
#define APP(fn) Library_SlotAs<ApplicationFn_##fn>(appBase, ApplicationSlot_##fn)
#define PRJ(fn) Library_SlotAs<ProjectFn_##fn>(base, ProjectSlot_##fn)
  ApplicationHandle* handle = APP(Application_AllocHandle_tps)(appNode.get(), nullptr, nullptr);
  if (handle == nullptr) return -1;
  int32_t entered = -1;
  if (APP(Application_NewProject_h)(handle) != 0) {
    APP(Application_SetProjectVersion_his)(handle, 1, Version_Long() + 6);
    IteratorHolder project(APP(Application_CurrentProject_h)(handle));
    LibraryHolder projectLibrary(Moruna_OpenLibrary_tps(project.get(), nullptr, nullptr));
    const LibraryBase* base = projectLibrary.get() != nullptr ? Moruna_LibraryBase_j(projectLibrary.get()) : nullptr;
    ProjectHandle* h = base != nullptr ? PRJ(Project_AllocHandle_tps)(project.get(), nullptr, nullptr) : nullptr;
    if (h != nullptr) {
      PRJ(Project_SetScanPath_hs)(h, SystemPath(name).c_str());
      PRJ(Project_SetSourceLanguage_hs)(h, "Deutsch");
      ProjectEntry* scanner = PRJ(Project_AllocScanner_h)(h);
      PRJ(Project_Free_h)(h);
      if (scanner != nullptr) {
        entered = 0;
        if (PRJ(Project_Begin_e)(scanner) == 1) {
          while (PRJ(Project_Next_e)(scanner) == 1) {
          }
          for (bool more = PRJ(Project_Begin_e)(scanner) == 1; more; more = PRJ(Project_Next_e)(scanner) == 1) {
            if (PRJ(Project_Append_ess)(scanner, nullptr, nullptr) == 1) ++entered;
          }
        }
        PRJ(Project_Free_e)(scanner);
      }
    }
  }
  APP(Application_Free_h)(handle);
#undef APP
#undef PRJ
  if (entered >= 0) app_->AppendLanguage("Deutsch");
  return entered;
}

void WorkflowTest::AddLanguages(std::initializer_list<const char*> ids) {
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

bool WorkflowTest::OpenFile(T_Texter& texter, int32_t file, int32_t mode) {
  T_ProjectFiles list;
  list.Open(app_.get(), T_ProjectFiles::kRead);
  if (!list.IsOpen() || !list.BeginAt(file)) return false;
  texter.OpenFile(list, mode);
  return texter.IsOpen();
}

std::string WorkflowTest::Text(int32_t file, int32_t part, const char* language) {
  T_Texter texter;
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
  ASSERT_TRUE(OpenFile(texter, file, T_Texter::kModify));
  ASSERT_TRUE(texter.BeginAt(part));
  texter.SetLanguage(language);
  parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  ASSERT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, text.c_str(), parser_sym_ns::SYM_NO_LIMIT));
  ASSERT_TRUE(texter.Write(*block));
  ASSERT_TRUE(texter.SetCondition(state));
}

std::vector<PartView> WorkflowTest::Parts() {
  std::vector<PartView> parts;
  const std::vector<std::string> files = Files();
  for (int32_t f = 0; f < int32_t(files.size()); ++f) {
    T_Texter texter;
    if (!OpenFile(texter, f)) continue;
    int32_t i = 0;
    for (bool on = texter.Begin(); on; on = texter.Next(), ++i) {
      parser_sym_ns::T_SymBlockPtr block = texter.NewOrgSymBlock();
      const PString joined = parser_sym_ns::T_SymText::JoinText(*block, "|");
      parts.push_back(PartView{files[size_t(f)], i, joined.text() != nullptr ? joined.text() : ""});
    }
  }
  return parts;
}

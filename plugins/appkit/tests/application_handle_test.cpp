// application_handle_test.cpp — the application handle: the current project made, stamped, saved,
// loaded and removed, and language names turned into ids and back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app_host.h"
#include "platform/hostpath.h"

namespace {

// Drives the application plug-in's handle operations through api() and checks three results after
// a call: the return value, the last error and the protocol lines. The shared state is the node
// "app", whose "prj" list holds at most one container with the project node and, once stamped, its
// version and text. The helpers make a stamped project and read it back, while the tests also look
// straight into the tree to see what a call left behind. The language tests need no project and
// work on text buffers alone. Read the last error straight after the call under test, since a
// later handle call may set it again.
class ApplicationHandleTest : public AppHostTest {
 protected:
  // The project type is configured on top of the base host because NewProject opens it by name.
  // Two tests below change this entry, one by removing it and one by pointing its path at another
  // library.
  void SetUp() override {
    AppHostTest::SetUp();
    Configure("object.project", "projectkitexp.so");
  }

  // The error lines of the application plug-in.
  static std::vector<std::string> Lines() { return ProtocolLines::Of("application"); }

  // Makes a new project on h, stamped with the version and its text.
  void NewStampedProject(ApplicationHandle* h, int32_t version, const char* text) {
    // A failed ASSERT leaves this helper but not the test that called it, so the test runs on
    // without its project and reports follow-up failures as well.
    ASSERT_EQ(api().Application_NewProject_h(h), 1);
    ASSERT_EQ(api().Application_SetProjectVersion_his(h, version, text), 1);
  }

  // Uses EXPECT because ASSERT returns without a value and so does not compile in a function that
  // returns one.
  int32_t Version(ApplicationHandle* h) {
    // An unstamped project reads as 0 with success, so the start value -1 tells a call that wrote
    // nothing from a real 0.
    int32_t version = -1;
    EXPECT_EQ(api().Application_GetProjectVersion_hi(h, &version), 1);
    return version;
  }

  // The buffer must hold the whole stamp and its terminator, because a text that does not fit
  // makes the call answer 0 instead of being cut. A test with a stamp of 64 bytes or more needs a
  // larger buffer here.
  std::string VersionTxt(ApplicationHandle* h) {
    char text[64];
    EXPECT_EQ(api().Application_GetProjectVersionTxt_hsi(h, text, sizeof text), 1);
    return text;
  }

  // True when the node's current project is an "object.project" node.
  bool HasProject(ApplicationHandle* h) {
    // The caller owns the iterator that comes back. The comparison result is kept in a variable so
    // that the iterator can be freed before the return, and the null test comes first because
    // having no project is a normal answer.
    MorunaIterator* project = api().Application_CurrentProject_h(h);
    const bool is = project != nullptr && Moruna_IsEqual_tpsiys(project, nullptr, nullptr, 0, nullptr, "object.project");
    Moruna_Free_t(project);
    return is;
  }

  // Members of the node's project list.
  static int32_t ListMembers(const char* node) {
    // Counts containers, not project parts: one project gives 1 however many stamps it carries.
    // The temporary path string lives until the end of the full expression, so its c_str() stays
    // valid during the call.
    return Moruna_GetMembers_tps(nullptr, nullptr, (std::string(node) + "/prj").c_str());
  }
};

TEST_F(ApplicationHandleTest, AFreshNodeHasAnEmptyProjectListAndNoProject) {
  EXPECT_NE(Moruna_IsAnonymous_tps(nullptr, nullptr, "app/prj"), 0);
  EXPECT_EQ(ListMembers("app"), 0);
  // Asking for the project when there is none is not an error: the answer is null, the last error
  // stays OK and no line is written. The stamp and save operations treat the same state as a
  // failure.
  EXPECT_EQ(api().Application_CurrentProject_h(app_), nullptr);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ApplicationHandleTest, NewProjectMakesAProjectNodeInANewContainer) {
  ASSERT_EQ(api().Application_NewProject_h(app_), 1);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
  EXPECT_TRUE(HasProject(app_));
  EXPECT_EQ(ListMembers("app"), 1);
  // The path step "#<" reaches the container without knowing its name. The list has just been
  // shown to hold one member, so no other container can be meant.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app/prj/#<"), 1);  // only "prj" until stamped
  // The project node has no members of its own yet.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app/prj/#</prj"), 0);

  // A second new project replaces the first: still one container.
  ASSERT_EQ(api().Application_SetProjectVersion_his(app_, 3, nullptr), 1);
  // The stamp 3 written just before marks the first container. If NewProject reused that
  // container, "version" would still exist below, so its absence shows that the container is new
  // and not merely emptied of its project.
  ASSERT_EQ(api().Application_NewProject_h(app_), 1);
  EXPECT_EQ(ListMembers("app"), 1);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "app/prj/#</version"), 0);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ApplicationHandleTest, NewProjectWithoutTheProjectLibraryFailsAndLeavesNoProject) {
  // Without this entry the type "object.project" cannot be opened, so NewProject fails before any
  // project node can be made.
  Moruna_Remove_tpsi(nullptr, nullptr, "plugins/object.project", 1);
  EXPECT_EQ(api().Application_NewProject_h(app_), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_FAILED);
  EXPECT_EQ(Lines(), std::vector<std::string>{"error<application>: Cannot open project-object\n"});
  // The failed call must not leave an empty container in the list, or later calls could take it
  // for a current project.
  EXPECT_EQ(ListMembers("app"), 0);
  EXPECT_EQ(api().Application_CurrentProject_h(app_), nullptr);
}

TEST_F(ApplicationHandleTest, AFailedProjectMakeIsReportedAndLeavesNoContainer) {
  std::string path;
  ASSERT_TRUE(Plat_FromHostPath(std::string(APPKIT_TESTPLUGIN_DIR) + "/appfailprjexp.so", path));
  // Only the path is rewritten, so the type still resolves and opens, but to a library whose make
  // operation answers 0 and whose last error is 42. This reaches the failure after a successful
  // open, unlike the test above.
  ASSERT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, "plugins/object.project/path", path.c_str(), -1), 1);
  ASSERT_EQ(api().Application_NewProject_h(app_), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_FAILED);
  // Two error numbers are in play: 42 is the project library's own last error and appears in the
  // line, while the application's last error is its general APPLICATION_ERR_FAILED.
  EXPECT_EQ(Lines(), std::vector<std::string>{"error<application>: Cannot make project-object [prj-err 42]\n"});
  EXPECT_EQ(ListMembers("app"), 0);
  EXPECT_EQ(api().Application_CurrentProject_h(app_), nullptr);
}

TEST_F(ApplicationHandleTest, RemProjectRemovesTheContainerAndToleratesNoProject) {
  ASSERT_EQ(api().Application_NewProject_h(app_), 1);
  EXPECT_EQ(api().Application_RemProject_h(app_), 1);
  EXPECT_EQ(ListMembers("app"), 0);
  EXPECT_NE(Moruna_IsAnonymous_tps(nullptr, nullptr, "app/prj"), 0);  // the list itself stays
  // The second removal finds an empty list and still succeeds, so a caller need not check for a
  // project first.
  EXPECT_EQ(api().Application_RemProject_h(app_), 1);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
}

TEST_F(ApplicationHandleTest, VersionStampIsWrittenAndRewritten) {
  NewStampedProject(app_, 1100, "Vexa 1.1");
  EXPECT_EQ(Version(app_), 1100);
  EXPECT_EQ(VersionTxt(app_), "Vexa 1.1");
  // Existing stamps are overwritten, not duplicated.
  ASSERT_EQ(api().Application_SetProjectVersion_his(app_, 1200, "Vexa 1.2"), 1);
  EXPECT_EQ(Version(app_), 1200);
  EXPECT_EQ(VersionTxt(app_), "Vexa 1.2");
  // The three members are "prj", the version and its text. Rewriting both stamps keeps the count
  // at 3, where added duplicates would have raised it to 5.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app/prj/#<"), 3);
  // Number 0 and a null text write nothing.
  ASSERT_EQ(api().Application_SetProjectVersion_his(app_, 0, nullptr), 1);
  EXPECT_EQ(Version(app_), 1200);
  // Null and the empty text differ: null leaves the stored text alone, while "" overwrites it with
  // nothing. The number 0 leaves the version at 1200 in both calls.
  ASSERT_EQ(api().Application_SetProjectVersion_his(app_, 0, ""), 1);
  EXPECT_EQ(Version(app_), 1200);
  EXPECT_EQ(VersionTxt(app_), "");
}

TEST_F(ApplicationHandleTest, VersionStampOfAnUnstampedProject) {
  ASSERT_EQ(api().Application_NewProject_h(app_), 1);
  ASSERT_EQ(api().Application_SetProjectVersion_his(app_, 0, nullptr), 1);
  // The count is still 1, so stamping with 0 and null made no members. The two reads below
  // nevertheless succeed and give 0 and an empty text, which means that a missing stamp is not an
  // error.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app/prj/#<"), 1);
  EXPECT_EQ(Version(app_), 0);
  EXPECT_EQ(VersionTxt(app_), "");
  // A text that does not fit the caller's buffer is an error, not a cut stamp.
  ASSERT_EQ(api().Application_SetProjectVersion_his(app_, 0, "Vexa 1.1.1"), 1);
  // "Vexa 1.1.1" needs 11 bytes with its terminator and the buffer has 4, which "xyz" and its
  // terminator fill exactly.
  char small[4] = "xyz";
  EXPECT_EQ(api().Application_GetProjectVersionTxt_hsi(app_, small, sizeof small), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_FAILED);
}

TEST_F(ApplicationHandleTest, StampsWithoutAProjectFailWithError5) {
  const std::string line = "error<application>: Cannot alloc iterator on current project\n";
  // The version and the text are tried separately, here and two lines on, because either one alone
  // is enough to need a project.
  EXPECT_EQ(api().Application_SetProjectVersion_his(app_, 5, nullptr), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  EXPECT_EQ(api().Application_SetProjectVersion_his(app_, 0, "text"), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  // The start value 99 makes the reset visible: the failing call still writes 0 to the caller's
  // variable.
  int32_t version = 99;
  EXPECT_EQ(api().Application_GetProjectVersion_hi(app_, &version), 0);
  EXPECT_EQ(version, 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  char text[16];
  EXPECT_EQ(api().Application_GetProjectVersionTxt_hsi(app_, text, sizeof text), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  // Two setters and two getters fail, and each writes the same line once, hence four copies.
  EXPECT_EQ(Lines(), std::vector<std::string>(4, line));
  // Nothing of the failed stamps was made.
  EXPECT_EQ(ListMembers("app"), 0);
}

TEST_F(ApplicationHandleTest, SaveWithoutAProjectFailsWithError5AndWritesNoFile) {
  // The missing project has to be noticed before a file is left on disk, which the check through
  // HostPath confirms for the same file.
  EXPECT_EQ(api().Application_SaveProject_hs(app_, FilePath("site.prj").c_str()), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NO_PROJECT);
  EXPECT_EQ(Lines(), std::vector<std::string>{"error<application>: Cannot alloc iterator on current project\n"});
  EXPECT_FALSE(std::filesystem::exists(HostPath("site.prj")));
}

TEST_F(ApplicationHandleTest, SavedProjectLoadsIntoAFreshApplicationNode) {
  NewStampedProject(app_, 1101, "Vexa 1.1.1 (test)");
  const std::string file = FilePath("site.prj");
  ASSERT_EQ(api().Application_SaveProject_hs(app_, file.c_str()), 1);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
  ASSERT_TRUE(std::filesystem::exists(HostPath("site.prj")));

  // A second application node has a project list of its own, so what is found there after the load
  // can have come only from the file.
  ApplicationHandle* other = MakeApplication("app.loaded");
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(api().Application_LoadProject_hs(other, file.c_str()), 1);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
  EXPECT_EQ(ListMembers("app.loaded"), 1);
  // The file brings back the project node and both stamps, so the count is 3 without any stamping
  // call on this node.
  EXPECT_EQ(Moruna_GetMembers_tps(nullptr, nullptr, "app.loaded/prj/#<"), 3);
  EXPECT_EQ(Version(other), 1101);
  EXPECT_EQ(VersionTxt(other), "Vexa 1.1.1 (test)");
  EXPECT_TRUE(HasProject(other));

  // Loading again replaces the container rather than adding a second one.
  ASSERT_EQ(api().Application_LoadProject_hs(other, file.c_str()), 1);
  EXPECT_EQ(ListMembers("app.loaded"), 1);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ApplicationHandleTest, ProjectFileCarriesTheProjectTag) {
  NewStampedProject(app_, 1, "v");
  const std::string file = FilePath("tagged.prj");
  ASSERT_EQ(api().Application_SaveProject_hs(app_, file.c_str()), 1);
  // The framework loads it under the tag "taliom-prj" and under no other.
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "app.probe"), 1);
  EXPECT_EQ(Moruna_Load_tpsss(nullptr, nullptr, "app.probe/a", file.c_str(), "other-tag"), 0);
  EXPECT_EQ(Moruna_Load_tpsss(nullptr, nullptr, "app.probe/b", file.c_str(), "taliom-prj"), 1);
  // "prj" lies directly under the loaded node, so the file holds the container itself and not the
  // application node or its list.
  EXPECT_NE(Moruna_IsEqual_tpsiys(nullptr, nullptr, "app.probe/b/prj", 0, nullptr, "object.project"), 0);
  Moruna_Remove_tpsi(nullptr, nullptr, "app.probe", 1);
}

TEST_F(ApplicationHandleTest, LoadingAFileWithAnotherTagFailsWithError4AndLeavesNoProject) {
  ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "app.foreign"), 1);
  ASSERT_EQ(Moruna_Make32Bit_tpsi(nullptr, nullptr, "app.foreign/version", 7), 1);
  const std::string file = FilePath("foreign.prj");
  // The file is written by the framework's own save and carries another tag, so it is readable in
  // itself but is refused when loaded as a project.
  ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, "app.foreign", file.c_str(), "taliom-other"), 1);
  Moruna_Remove_tpsi(nullptr, nullptr, "app.foreign", 1);

  ASSERT_EQ(api().Application_NewProject_h(app_), 1);  // the failed load removes it
  EXPECT_EQ(api().Application_LoadProject_hs(app_, file.c_str()), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_WRONG);
  EXPECT_EQ(ListMembers("app"), 0);
  EXPECT_EQ(api().Application_CurrentProject_h(app_), nullptr);
  // The line quotes the framework's number 4. The path in it is the one passed to the call, in the
  // system's form.
  EXPECT_EQ(Lines(),
            std::vector<std::string>{"error<application>: Cannot load project-object file=\"" + file + "\" MorunaErr=4\n"});
}

TEST_F(ApplicationHandleTest, LoadingAMissingFileFailsWithError3) {
  const std::string file = FilePath("missing.prj");
  EXPECT_EQ(api().Application_LoadProject_hs(app_, file.c_str()), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NOT_FOUND);
  EXPECT_EQ(Lines(),
            std::vector<std::string>{"error<application>: Cannot load project-object file=\"" + file + "\" MorunaErr=3\n"});
}

TEST_F(ApplicationHandleTest, SavingIntoAMissingFolderFailsWithError3AndKeepsTheProject) {
  NewStampedProject(app_, 2, "two");
  const std::string file = FilePath("no-such-folder/site.prj");
  EXPECT_EQ(api().Application_SaveProject_hs(app_, file.c_str()), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_NOT_FOUND);
  EXPECT_EQ(Lines(),
            std::vector<std::string>{"error<application>: Cannot save project-object file=\"" + file + "\" MorunaErr=3\n"});
  // A failed save changes nothing in the tree, whereas a failed load gives up the project that was
  // there before.
  EXPECT_EQ(Version(app_), 2);
  EXPECT_TRUE(HasProject(app_));
}

// ---------------------------------------------------------------------------------------------
// Language names and ids

// The framework's encoding of a text, for the expected ids.
std::string Encoded(const std::string& text) {
  char buffer[1024];
  EXPECT_EQ(Moruna_String2Name_ssi(text.c_str(), buffer, sizeof buffer), 1) << text;
  return buffer;
}

// The conversion has two steps, folding A to Z and then encoding. "ENGLISH" becomes "english", and
// the id is the encoded form of that.
TEST_F(ApplicationHandleTest, Language2IDFoldsOnlyAsciiCapitals) {
  struct Row {
    const char* name;
    const char* folded;  // what the codec is given
  };
  // The literals are split after \xe7 because a hex escape takes in every hex digit that follows:
  // the "a" of "ais" would otherwise become part of the number.
  const Row rows[] = {
      {"Deutsch", "deutsch"},
      {"ENGLISH", "english"},
      {"fran\xe7" "ais", "fran\xe7" "ais"},
      {"\xc4gyptisch", "\xc4gyptisch"},        // an accented capital stays
      {"\xdeorn Z", "\xdeorn z"},              // 0xDE, the last accented capital, too
      {"Sprache/Dialekt", "sprache/dialekt"},  // the codec escapes the separator
      {"100% Latin-1", "100% latin-1"},
      {"", ""},
  };
  for (const Row& row : rows) {
    char id[256];
    ASSERT_EQ(api().Application_Language2ID_hssi(app_, row.name, id, sizeof id), 1) << row.name;
    EXPECT_EQ(api().Application_LastError(), APPLICATION_OK);
    EXPECT_EQ(std::string(id), Encoded(row.folded)) << row.name;
  }
  EXPECT_TRUE(Lines().empty());
}

// The bytes a to z and 0xE0 to 0xFE, except 0xF7, go down by 0x20, for example 0xE4 to 0xC4 and
// 0xFE to 0xDE. Others stay as they are, and an empty id gives an empty name.
TEST_F(ApplicationHandleTest, ID2LanguageCapitalisesTheFirstByteByTheLatin1Rule) {
  struct Row {
    std::string text;      // decoded text of the id
    std::string language;  // expected name
  };
  const Row rows[] = {
      {"deutsch", "Deutsch"},
      {"\xe4gyptisch", "\xc4gyptisch"},
      {"\xfe", "\xde"},
      {"\xe0x", "\xc0x"},
      {"\xf7x", "\xf7x"},  // the division sign has no capital
      {"\xffx", "\xffx"},  // nor has 0xFF here
      {"\xdf", "\xdf"},
      {"1a", "1a"},
      {"eNGLISH", "ENGLISH"},  // only the first byte changes
      {"", ""},
  };
  for (const Row& row : rows) {
    char name[256];
    const std::string id = Encoded(row.text);
    ASSERT_EQ(api().Application_ID2Language_hssi(app_, id.c_str(), name, sizeof name), 1) << id;
    EXPECT_EQ(std::string(name), row.language) << id;
  }
}

// A name survives both ways if its first letter is a capital and no later ASCII letter is one.
// That is why "brasil" is in lower case here: "Brasil" would come back with a small b, and
// "ENGLISH" as "English".
TEST_F(ApplicationHandleTest, LanguageNamesRoundTrip) {
  for (const char* name : {"Deutsch", "Fran\xe7" "ais", "Portugu\xeas do brasil", "Espa\xf1ol"}) {
    char id[256];
    char back[256];
    ASSERT_EQ(api().Application_Language2ID_hssi(app_, name, id, sizeof id), 1) << name;
    ASSERT_EQ(api().Application_ID2Language_hssi(app_, id, back, sizeof back), 1) << id;
    EXPECT_STREQ(back, name);
  }
}

TEST_F(ApplicationHandleTest, Language2IDTakesNamesUpTo127Bytes) {
  const std::string longest(127, 'A');
  char id[256];
  ASSERT_EQ(api().Application_Language2ID_hssi(app_, longest.c_str(), id, sizeof id), 1);
  EXPECT_EQ(std::string(id), std::string(127, 'a'));

  // 128 bytes and more fail whole: never cut to an id of another language.
  for (size_t length : {128u, 129u, 400u}) {
    // The lines pile up across calls, so they are cleared to leave just the one from this length.
    ProtocolLines::Clear();
    const std::string name(length, 'B');
    // The filler shows whether the failed call touched the caller's buffer; '#' must still stand
    // in its first byte.
    std::memset(id, '#', sizeof id);
    EXPECT_EQ(api().Application_Language2ID_hssi(app_, name.c_str(), id, sizeof id), 0) << length;
    EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_LANGUAGE);
    EXPECT_EQ(id[0], '#') << length;
    // MorunaErr=0 means that the framework reported no error: the name is refused for its length.
    // The line still quotes the name uncut, even at 400 bytes.
    EXPECT_EQ(Lines(), std::vector<std::string>{"error<application>: Cannot convert language to id name=\"" + name +
                                                "\" MorunaErr=0\n"});
  }
}

TEST_F(ApplicationHandleTest, ConversionFailuresGiveError6WithTheFrameworkError) {
  char small[4];
  // "deutsch" needs 8 bytes with its terminator, so 4 are too few in both directions and the
  // framework reports 10. An id that cannot be decoded gives 1 instead. The plug-in's last error
  // is the same for both causes, and just the line tells them apart.
  EXPECT_EQ(api().Application_Language2ID_hssi(app_, "Deutsch", small, sizeof small), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_LANGUAGE);
  EXPECT_EQ(api().Application_ID2Language_hssi(app_, "deutsch", small, sizeof small), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_LANGUAGE);
  char name[64];
  EXPECT_EQ(api().Application_ID2Language_hssi(app_, "bad%zz", name, sizeof name), 0);
  EXPECT_EQ(api().Application_LastError(), APPLICATION_ERR_LANGUAGE);
  const std::vector<std::string> expected = {
      "error<application>: Cannot convert language to id name=\"Deutsch\" MorunaErr=10\n",
      "error<application>: Cannot convert id to language name=\"deutsch\" MorunaErr=10\n",
      "error<application>: Cannot convert id to language name=\"bad%zz\" MorunaErr=1\n",
  };
  EXPECT_EQ(Lines(), expected);
}

}  // namespace

// application_test.cpp — the application object: access, guard, plug-in answers, command texts
// and images, language codes, small helpers and the error texts.
#include "app/application.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "app/requester_functions.h"
#include "app/text.h"
#include "app/ui_resources.h"
#include "autosetup.h"
#include "platform/lasterror.h"
#include "support/app_fixture.h"
#include "win32/dialogs.h"
#include "win32/user.h"

namespace {

// Adds nothing to the shared fixture; it only gives these tests their suite name.
class ApplicationTest : public AppTest {};

TEST_F(ApplicationTest, TwoUsersShareOneObjectDestroyedAtTheLastRelease) {
  Owned<T_Application> first = GetApplication();
  ASSERT_TRUE(first);
  Owned<T_Application> second = GetApplication();
  EXPECT_EQ(first.get(), second.get());
  // The count follows the handles, not the objects: two handles on one object give 2.
  EXPECT_EQ(Application_UseCount(), 2);
  // This creates "app" content to watch and an archive value, so the end of the object has
  // something to remove and something to save.
  first->WriteSetting("test", "key", "value", kScopeArchive);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "app"), 1);
  first.Reset();
  EXPECT_EQ(Application_UseCount(), 1);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "app"), 1);
  // The first release must not write the file; saving belongs to the destruction alone.
  EXPECT_FALSE(std::filesystem::exists(Host("vexa-env.dat")));
  second.Reset();
  EXPECT_EQ(Application_UseCount(), 0);
  // Destruction removed "app" and saved the archive into the current folder.
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "app"), 0);
  EXPECT_TRUE(std::filesystem::exists(Host("vexa-env.dat")));
  // A later call makes a new object.
  Owned<T_Application> again = GetApplication();
  ASSERT_TRUE(again);
  EXPECT_EQ(Application_UseCount(), 1);
}

TEST_F(ApplicationTest, FailedConstructionFollowedByASuccessfulOne) {
  // No application plug-in in the configuration (and none bound from earlier tests).
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "plugins/object.application", 1), 1);
  Owned<T_Application> none = GetApplication();
  EXPECT_FALSE(none);
  // A failed construction must leave the count at 0, or the next call would take the object for
  // existing.
  EXPECT_EQ(Application_UseCount(), 0);
  bool reported = false;
  // Other lines may stand in the log as well, so the loop looks for this one anywhere instead of
  // at a fixed place.
  for (const std::string& line : Lines("main")) reported = reported || line == "[error]Cannot open application-library\n";
  EXPECT_TRUE(reported);
  // The configuration repaired, the next call makes the object.
  ASSERT_EQ(MorunaConf_Engines_s("appkit*exp.so"), 1);
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  EXPECT_EQ(Application_UseCount(), 1);
  EXPECT_NE(app->PluginBase(), nullptr);
}

TEST_F(ApplicationTest, NoSettingsArchiveMeansNoObject) {
  // A node "envarc" that is no directory leaves no room for the archive.
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "envarc", "in the way"), 1);
  // The handle is a temporary and is released at the end of the statement, so the second call
  // below starts from nothing again.
  EXPECT_FALSE(GetApplication());
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1), 1);
  EXPECT_TRUE(GetApplication());
}

TEST_F(ApplicationTest, GuardDestroysALeftoverObjectOnceAndSavesTheArchive) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  app->WriteSetting("guard", "left", "over", kScopeArchive);
  app.Detach();  // a handle that is never released
  EXPECT_EQ(Application_UseCount(), 1);
  // The log is emptied so that the size check below counts only what the guard writes.
  ClearLines();
  Application_EndGuard();
  EXPECT_EQ(Application_UseCount(), 0);
  EXPECT_EQ(Moruna_IsExists_tps(nullptr, nullptr, "app"), 0);
  ASSERT_EQ(Lines("main").size(), 1u);
  EXPECT_EQ(Lines("main")[0], "[warn]Application object still in use (1) at the end, destroyed\n");
  Application_EndGuard();  // nothing left: nothing happens
  EXPECT_EQ(Lines("main").size(), 1u);
  // The archive file holds the setting.
  ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "envarc", 1), 1);
  // The node was removed from memory just above, so the value read next can only have come from
  // the saved file.
  ASSERT_EQ(Moruna_Load_tpsss(nullptr, nullptr, "envarc", "vexa-env.dat", "env"), 1);
  char value[16] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "envarc/guard/left", value, int32_t(sizeof value)), 1);
  EXPECT_STREQ(value, "over");
}

TEST_F(ApplicationTest, OwnerWindowMainWindowAndTitle) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  EXPECT_EQ(app->PeekMainWindow(), nullptr);
  // As long as there is no open main window, the desktop window stands in as the owner.
  EXPECT_EQ(app->GetOwnerWindow(), GetDesktopWindow());
  EXPECT_STREQ(app->GetMessageTitle(), "Vexa - Meldung");
  MorunaIterator* node = app->AllocAppIterator();
  ASSERT_NE(node, nullptr);
  // The iterator belongs to the caller, who has to free it.
  Moruna_Free_t(node);
  EXPECT_EQ(app->CurrentProject(), nullptr);
}

TEST_F(ApplicationTest, CopyString) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  const char* text = "Projekt";
  // Without a buffer the text itself comes back, the same address and no copy.
  EXPECT_EQ(app->CopyString(text, nullptr, 0), text);
  char buffer[8] = "xxxxxxx";
  struct Row {
    int32_t size;
    const char* want;
  };
  // The size includes the closing zero: 8 just holds the seven letters of "Projekt", 4 leaves room
  // for "Pro", and 1 for the zero alone.
  const Row rows[] = {{8, "Projekt"}, {4, "Pro"}, {1, ""}};
  for (const Row& r : rows) {
    EXPECT_EQ(app->CopyString(text, buffer, r.size), buffer);
    EXPECT_STREQ(buffer, r.want) << r.size;
  }
  std::strcpy(buffer, "keep");
  // With size 0 there is no room even for the zero, so the buffer keeps its old content.
  EXPECT_EQ(app->CopyString(text, buffer, 0), buffer);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_STREQ(app->CopyString(nullptr, buffer, 8), "");
}

TEST_F(ApplicationTest, CommandTexts) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  struct Row {
    int32_t id;
    int32_t kind;
    bool ok;
    std::string text;
  };
  // Kind 1 is the short name, 2 the long text and 21 the key. Kind 41 joins the short name, a tab,
  // the key and three blanks; 42 puts the key in parentheses after the long text. Commands without
  // a key, such as 3, leave the joined part out and still succeed, while unknown commands and
  // kinds fail.
  const Row rows[] = {
      {6, 1, true, "Beenden"},
      {6, 2, true, "Programm beenden"},
      {6, 21, true, "Ctrl-Q"},
      {6, 41, true, "Beenden\tCtrl-Q   "},
      {6, 42, true, "Programm beenden (Ctrl-Q)"},
      {3, 41, true, "Schliessen"},  // no key: no tab
      {3, 42, true, "Projekt Schliessen"},
      {3, 21, true, ""},
      {1, 41, true, "Neu"},
      {17, 41, true, "vorheriges\tCtrl-Left   "},
      {16, 42, true, std::string(VEXA_TEXT("nächstes")) + " (Ctrl-Right)"},
      {10, 42, true, std::string(VEXA_TEXT("Löschen")) + " (Ctrl-DEL)"},
      {2, 41, true, std::string(VEXA_TEXT("Öffnen ...")) + "\tCtrl-O   "},
      {99, 1, false, ""},
      {0, 1, false, ""},
      {6, 7, false, ""},
      {6, 0, false, ""},
  };
  for (const Row& r : rows) {
    // The buffer starts with other text, so a failing call that forgot to empty it would be
    // noticed.
    char buffer[256] = "leftover";
    EXPECT_EQ(app->GetCommandText(r.id, r.kind, buffer, int32_t(sizeof buffer)), r.ok) << r.id << "/" << r.kind;
    EXPECT_EQ(std::string(buffer), r.text) << r.id << "/" << r.kind;
  }
  // A buffer too small for the text gives no half text.
  char small[8] = "left";
  // The whole text has 7 + 1 + 6 + 3 = 17 characters and needs 18 bytes. "Beenden" alone would fit
  // into the 8, but a cut text is not wanted, so the call fails and empties the buffer.
  EXPECT_FALSE(app->GetCommandText(6, 41, small, int32_t(sizeof small)));
  EXPECT_STREQ(small, "");
  EXPECT_TRUE(app->CommandHasKey(6));
  EXPECT_TRUE(app->CommandHasShortcut(10));
  // Command 3 exists but has no key, and 99 below does not exist; both answer false.
  EXPECT_FALSE(app->CommandHasKey(3));
  EXPECT_FALSE(app->CommandHasShortcut(1));
  EXPECT_FALSE(app->CommandHasKey(99));
}

TEST_F(ApplicationTest, CommandImages) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  T_UiResources* set = GetUiResources();
  const IDC_ImageRef* fallback = set->Small(kImageDefaultCommand);
  struct Row {
    int32_t id;
    int32_t kind;
    const IDC_ImageRef* want;
  };
  // Command 6 has no picture of its own: kinds 1 and 2 give the fallback, and kind 3 gives null,
  // so a caller can tell. An unknown command gets the fallback even for kind 3, and kind 0 gives
  // null.
  const Row rows[] = {
      {6, 1, fallback},         {6, 2, fallback},          {6, 3, nullptr},  {99, 3, fallback},
      {99, 1, fallback},        {1, 1, set->Small(28)},    {1, 2, set->Small(28)},
      {10, 1, set->Small(22)},  {24, 2, set->Small(6)},    {2, 0, nullptr},
  };
  // Comparing addresses is enough, since the images come from the one shared set.
  for (const Row& r : rows) EXPECT_EQ(app->GetCommandImage(r.id, r.kind), r.want) << r.id << "/" << r.kind;
}

TEST_F(ApplicationTest, LanguageCodesAndConversions) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  T_UiResources* set = GetUiResources();
  EXPECT_STREQ(app->LanguageNameOfCode(48), "Polski");
  EXPECT_STREQ(app->LanguageNameOfCode(46), "Svenska");
  EXPECT_STREQ(app->LanguageNameOfCode(47), "Norsk");
  // A code without a language gives an empty text, not null; the same code can still have a flag
  // image, as the next line shows.
  EXPECT_STREQ(app->LanguageNameOfCode(2), "");
  EXPECT_EQ(app->FlagIcon(2), set->Small(2));
  // Three numberings meet here: code 49 leads to small image 32, and that image is loaded from
  // icon resource 37.
  EXPECT_EQ(app->FlagIcon(49), set->Small(32));
  EXPECT_EQ(T_UiResources::SmallResource(32), 37);

  char buffer[128];
  // On success the answer is the caller's own buffer, and converting it back has to give the name
  // it started from.
  const char* id = app->Language2ID("Deutsch", buffer, int32_t(sizeof buffer));
  ASSERT_EQ(id, buffer);
  char name[128];
  EXPECT_STREQ(app->ID2Language(id, name, int32_t(sizeof name)), "Deutsch");
  // Refused by the plug-in: the constant "err", never the caller's buffer.
  const std::string tooLong(128, 'x');
  const char* refused = app->Language2ID(tooLong.c_str(), buffer, int32_t(sizeof buffer));
  EXPECT_STREQ(refused, "err");
  EXPECT_NE(refused, buffer);
  EXPECT_STREQ(app->Language2ID(nullptr, buffer, int32_t(sizeof buffer)), "err");
}

TEST_F(ApplicationTest, ProjectVersionTextAndErrorTexts) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  char buffer[64];
  // Without a project the call still fills the buffer, with a text saying that no version is
  // available.
  app->GetProjectVersionText(buffer, int32_t(sizeof buffer));
  EXPECT_STREQ(buffer, VEXA_TEXT("** nicht verfügbar**"));
  // Size 6 leaves five characters and the closing zero, so the text is cut; GetCommandText would
  // refuse instead.
  app->GetProjectVersionText(buffer, 6);
  EXPECT_STREQ(buffer, "** ni");
  // Scanning brings in a current project, which the version text below needs.
  ASSERT_GT(ScanTutorial(app.get()), 0);
  app->GetProjectVersionText(buffer, int32_t(sizeof buffer));
  // rfind with start 0 finds the text only at the very beginning, so this checks the prefix and
  // leaves the rest of the version open.
  EXPECT_EQ(std::string(buffer).rfind("Vexa 1.0  (", 0), 0u);

  struct Row {
    int32_t code;
    const char* text;
  };
  // The numbers 2 to 12 have texts of their own. 0, 1 and the numbers just outside the range, 13
  // and -1, share the text for an unknown cause.
  const Row rows[] = {
      {0, "unbekannte Fehlerursache"},
      {1, "unbekannte Fehlerursache"},
      {2, "Name oder Wert kann nicht umgewandelt werden"},
      {3, "Fehler beim Schreiben"},
      {4, VEXA_TEXT("Methode wird nicht unterstützt")},
      {5, "Datei oder Objekt nicht gefunden"},
      {6, "Datei oder Objekt vom falschen Typ"},
      {7, "Kein aktuelles Projekt vorhanden"},
      {8, "Datei wurde von einer anderen Programm-Version erstellt"},
      {9, "Zugriff verweigert"},
      {10, VEXA_TEXT("Datenträger ist schreibgeschützt")},
      {11, VEXA_TEXT("Datenträger ist voll")},
      {12, VEXA_TEXT("Dateiname ist zu lang oder ungültig")},
      {13, "unbekannte Fehlerursache"},
      {-1, "unbekannte Fehlerursache"},
  };
  for (const Row& r : rows) EXPECT_STREQ(app->ErrorText(r.code), r.text) << r.code;
}

// Each system reason a save can meet reaches the user with its own text; the rest keep the
// caller's number.
TEST_F(ApplicationTest, SystemReasonsOfAFailedSaveHaveTextsOfTheirOwn) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  struct Row {
    const char* what;
    uint32_t code;
    const char* text;
  };
  const Row rows[] = {
      {"no access", PLAT_ERROR_ACCESS_DENIED, "Zugriff verweigert"},
      {"held by another program", PLAT_ERROR_SHARING_VIOLATION, "Zugriff verweigert"},
      {"read-only file system", PLAT_ERROR_WRITE_PROTECT, VEXA_TEXT("Datenträger ist schreibgeschützt")},
      {"disk full", PLAT_ERROR_DISK_FULL, VEXA_TEXT("Datenträger ist voll")},
      {"name too long", PLAT_ERROR_INVALID_NAME, VEXA_TEXT("Dateiname ist zu lang oder ungültig")},
      {"file not found", PLAT_ERROR_FILE_NOT_FOUND, "Datei oder Objekt nicht gefunden"},
      {"folder not found", PLAT_ERROR_PATH_NOT_FOUND, "Datei oder Objekt nicht gefunden"},
      {"input/output error", PLAT_ERROR_IO_DEVICE, "Fehler beim Schreiben"},
      {"no reason recorded", PLAT_ERROR_SUCCESS, "Fehler beim Schreiben"},
  };
  std::set<std::string> texts;
  for (const Row& r : rows) {
    // The second argument is the number to use when the system code has none of its own. Here it
    // is 3, the failed write, which is what the input/output error and the missing reason come out
    // as.
    const int32_t number = ProjectErrorOfSystemCode(r.code, 3);
    EXPECT_STREQ(app->ErrorText(number), r.text) << r.what;
    texts.insert(app->ErrorText(number));
  }
  // Nine rows give six texts, because three pairs share one: the two refused accesses, the two
  // things not found, and the two that fall back to the write error.
  EXPECT_EQ(texts.size(), 6u);  // five reasons of their own and the failed write
  // With 1 as the caller's number the same code gives 1, so the 3 above really came from the
  // caller and not from a table.
  EXPECT_EQ(ProjectErrorOfSystemCode(PLAT_ERROR_IO_DEVICE, 1), 1);
}

TEST_F(ApplicationTest, ConfirmOverwriteAsksOnlyForAnExistingFile) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  BoxAnswerer boxes;
  // With no file in the way there is nothing to ask: the answer is true and no box appears.
  EXPECT_TRUE(app->ConfirmOverwrite(SystemPath("none.prj").c_str()));
  EXPECT_TRUE(boxes.seen().empty());
  WriteFile("there.prj", "x");
  const std::string path = SystemPath("there.prj");
  // The answer has to be set before the call, because the box is opened and answered inside
  // ConfirmOverwrite.
  boxes.Answer(IDOK);
  EXPECT_TRUE(app->ConfirmOverwrite(path.c_str()));
  boxes.Answer(IDCANCEL);
  EXPECT_FALSE(app->ConfirmOverwrite(path.c_str()));
  // Two boxes for three calls: the one for the missing file opened none.
  ASSERT_EQ(boxes.seen().size(), 2u);
  EXPECT_EQ(boxes.seen()[0].text,
            path + "\nbesteht bereits!\n\n" + VEXA_TEXT("Möchten Sie die die Datei ersetzen?"));
  // Both buttons must be offered, or the user could not refuse.
  EXPECT_TRUE(boxes.seen()[0].ok);
  EXPECT_TRUE(boxes.seen()[0].cancel);
}

TEST_F(ApplicationTest, LaterOperationsAnswerAsIfTheirObjectsDidNotExist) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  // -1 tells a missing project apart from a project with no languages, which would be 0.
  EXPECT_EQ(app->NumLanguages(), -1);
  EXPECT_FALSE(app->HasLanguage("deutsch"));
  EXPECT_EQ(app->OriginalLanguageName(), nullptr);
  EXPECT_EQ(app->OriginalLanguageId(), nullptr);
  EXPECT_FALSE(app->IsModified());
  // Without a project nothing is appended, and nothing is marked.
  EXPECT_FALSE(app->AppendLanguage("english"));
  EXPECT_FALSE(app->IsModified());
  // Removing without a project must be harmless and must not mark anything as changed.
  app->RemoveLanguage("english");
  EXPECT_FALSE(app->IsModified());
  // The exchange formats are there from the start; a file that does not exist gives no stream.
  EXPECT_EQ(app->NumImportFormats(), 1);
  EXPECT_EQ(app->NumExportFormats(), 5);
  EXPECT_STREQ(app->ImportFormatKey(0), "ascii");
  // Five export formats have the numbers 0 to 4, so 5 is the first one past the end and gets the
  // image for unknown formats.
  EXPECT_EQ(app->ExportFormatImage(5), GetUiResources()->Small(kImageUnknown));
  EXPECT_FALSE(app->OpenReadStream("x"));
  EXPECT_TRUE(app->CreateUpdatePanel(0));  // the synchronisation panel
  EXPECT_FALSE(app->CreateUpdatePanel(7));
  // The views of this core exist.
  EXPECT_TRUE(app->CreateProgressPanel());
  EXPECT_TRUE(app->CreateMessageView());
  EXPECT_TRUE(app->CreateInfoPanel());
  EXPECT_TRUE(app->CreateBusyWindow());
  EXPECT_TRUE(app->CreateInputRequesterA());
  EXPECT_TRUE(app->CreateInputRequesterB());
  EXPECT_TRUE(app->CreateOpenFileRequester());
  EXPECT_TRUE(app->CreateSaveFileRequester());
}

TEST_F(ApplicationTest, MainWindowIsMadeOnceAndOwnsTheMessageBoxes) {
  Owned<T_Application> app = GetApplication();
  ASSERT_TRUE(app);
  EXPECT_EQ(app->PeekMainWindow(), nullptr);
  // GetMainWindow makes the window on first use, whereas PeekMainWindow only looks and gave null
  // just before.
  T_View* window = app->GetMainWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(app->GetMainWindow(), window);
  EXPECT_EQ(app->PeekMainWindow(), window);
  // Not open yet: the desktop still owns the boxes; open, the main window does.
  EXPECT_EQ(app->GetOwnerWindow(), GetDesktopWindow());
  window->Open();
  // Only the opened window has a handle that can own others, so the owner changes with Open and
  // not with the creation.
  EXPECT_EQ(app->GetOwnerWindow(), window->GetHwnd());
  // A busy window made now is owned by the main window.
  Owned<T_View> busy = app->CreateBusyWindow();
  busy->Open();
  busy->Refresh();
  EXPECT_EQ(GetWindow(busy->GetHwnd(), GW_OWNER), window->GetHwnd());
  // While the busy window is open, its owner takes no input; Close has to enable it again, or the
  // program would stay locked.
  EXPECT_FALSE(IsWindowEnabled(window->GetHwnd()));
  busy->Close();
  EXPECT_TRUE(IsWindowEnabled(window->GetHwnd()));
  // Message boxes are owned by it too.
  BoxAnswerer boxes;
  ShowErrorMessage(app.get(), "x");
  // The box was caught by the answerer, which also notes the owner window that the next check
  // reads.
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].owner, window->GetHwnd());
}

}  // namespace

// exchange_drivers_test.cpp — tests of the import and export drivers: categories, speculation after
// an import, the messages and trace lines, refused overwrites, hidden files, a refused head, a
// broken-off export and failing writes that leave the previous file as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/project_client.h"
#include "exchange_fixture.h"
#include "platform/fault.h"
#include "win32/headless.h"
#include "win32/dialogs.h"
#include "win32/user.h"
#include "workflows/exchange_drivers.h"

namespace {

namespace fs = std::filesystem;

// Runs imports and exports of translation texts through files in the fixture's folder and checks
// the stored texts, the result summary, the boxes and the trace lines. Import takes the file's
// content and yields success or failure, while Export yields the written bytes or "<failed>". Some
// tests skip these helpers and call ExportAllFiles with a module of their own, to see its result
// directly: 1 when done, 0 after a break and -1 for a write error. Where a write fails or is
// broken off, the previous file has to stay as it was.
class ExchangeDriversTest : public ExchangeTest {
 protected:
  // Lists the folder in the iterator's order, unsorted. Comparing a list from before an export
  // with one from after it shows a leftover temporary file as an additional entry.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Host(""))) names.push_back(entry.path().filename().string());
    return names;
  }
};

/// An export module that hands everything to the real one and, after the first file, lets the
/// busy window appear and then presses Escape in it, as a user who breaks the export off.
class BreakingModule final : public ExportModule {
 public:
  // The inner module is borrowed: it must live as long as calls are passed on, and Release leaves
  // it alone.
  explicit BreakingModule(ExportModule* inner) : inner_(inner) {}
  void Release() override {}
  // The stream goes on by reference to the inner module, which then holds it. Dropping the inner
  // module is thus what lets go of the stream.
  void SetStream(Owned<T_TextStream>& stream) override { inner_->SetStream(stream); }
  void SetLanguage(const char* id) override { inner_->SetLanguage(id); }
  Owned<T_View> CreateOptionsPage() override { return inner_->CreateOptionsPage(); }
  bool Begin() override { return inner_->Begin(); }
  void End() override { inner_->End(); }
  void SelectFile(int32_t index) override { inner_->SelectFile(index); }
  // The window must have appeared before Escape can reach it, so the clock moves after the first
  // file and the key follows after the second. The inner result is returned unchanged, so the
  // break is not mistaken for a failed write.
  bool WriteFile() override {
    const bool ok = inner_->WriteFile();
    ++written_;
    if (written_ == 1) Headless_AdvanceClock(1000);
    if (written_ == 2) {
      Headless_Key(VK_ESCAPE, TRUE);
      Headless_Key(VK_ESCAPE, FALSE);
    }
    return ok;
  }
  const char* ResultText() override { return inner_->ResultText(); }
  void SetParameter(const char* text) override { inner_->SetParameter(text); }
  void SetOptions(const char* text) override { inner_->SetOptions(text); }
  int32_t written() const { return written_; }

 private:
  ExportModule* inner_;
  int32_t written_ = 0;
};

/// An exchange file that brings a's "Kontakt" as "Contact".
std::string ContactFile(const std::string& fileId, const std::string& partId) {
  return Cmd("Vexa") + Cmd("filelist") + Cmd("file") + Cmd("FileID=" + fileId) + Cmd("textparts") +
         Cmd("ID=" + partId) + "Contact\r\n" + Cmd("END");
}

TEST_F(ExchangeDriversTest, AutoInCapitalsDetectsTheFormatAndSpeculationFollows) {
  MakeSite();
  // The file names just one part of a. Whatever changes in b below therefore comes from
  // speculation and not from the import itself.
  const std::string file = ContactFile(FileId(0), PartId(0, 3));
  // Speculation on: b's "kontakt" gets the imported "Contact" of a.
  ASSERT_TRUE(Import(file, "english", "AUTO", "in.txt", ""));
  EXPECT_TRUE(Has("", "auto detect import-module: Ascii\n"));
  EXPECT_EQ(Plain(1, 0, "english"), "Contact");
  EXPECT_EQ(State(1, 0, "english"), kConditionSpeculative);
  EXPECT_NE(lastResult_.find("\n\n1 Texte via Spekulation zugewiesen"), std::string::npos) << lastResult_;
  EXPECT_TRUE(app_->IsModified());
}

TEST_F(ExchangeDriversTest, SpecOffSwitchesSpeculationOff) {
  MakeSite();
  const std::string file = ContactFile(FileId(0), PartId(0, 3));
  ASSERT_TRUE(Import(file, "english", "ascii", "in.txt", "spec_off "));
  // The same file as with speculation on, but b keeps its state. The summary still has its
  // speculation line, now with 0.
  EXPECT_EQ(State(1, 0, "english"), kConditionUntouched);
  EXPECT_EQ(lastResult_, "1 Datei(en) erkannt\n1 Textteile erkannt\n1 Textteile gesetzt\n\n0 Texte via Spekulation "
                         "zugewiesen");
  EXPECT_TRUE(Has("init", "ImportFiles as ascii: FileName=\"" + SystemPath("in.txt") + "\" Language=\"english\"\n"));
}

TEST_F(ExchangeDriversTest, ImportFailuresAreShownOrTraced) {
  MakeSite();
  BoxAnswerer boxes;
  // No such file.
  PString result;
  // Calls ImportFiles directly, because the fixture's Import brings a file's content along and
  // this case needs a file that does not exist.
  EXPECT_FALSE(ImportFiles(result, nullptr, "ascii", "", SystemPath("none.txt").c_str(), "english"));
  // Nothing recognises a plain text.
  EXPECT_FALSE(Import("Nur Text\r\n", "english", "auto", "plain.txt"));
  // An unknown category: a trace line only.
  EXPECT_FALSE(Import("Nur Text\r\n", "english", "word", "plain.txt"));
  EXPECT_TRUE(Has("error", "Unknown Import-Category \"word\"\n"));
  // A named format that does not recognise the file.
  EXPECT_FALSE(Import("Nur Text\r\n", "english", "ascii", "plain.txt"));
  // A head without its end.
  EXPECT_FALSE(Import(Cmd("Vexa") + Cmd("VERSION=1") + Cmd("file") + Cmd("FileID=1") + Cmd("textparts") +
                          std::string(40, '\n'),
                      "english", "ascii", "bad.txt"));
  // Five imports fail but four boxes appear: the unknown category leaves only a trace line, so the
  // boxes from index 2 on belong to the fourth and fifth import.
  ASSERT_EQ(boxes.seen().size(), 4u);
  EXPECT_EQ(boxes.seen()[0].text, "Cannot read-open file\n\"" + SystemPath("none.txt") + "\"\n");
  EXPECT_EQ(boxes.seen()[1].text, "Keine autom. Datei-Erkennung m\xF6glich!\n\"" + SystemPath("plain.txt") + "\"");
  EXPECT_EQ(boxes.seen()[2].text, SystemPath("plain.txt") + "\nkann von Module Ascii nicht erkannt werden.\n\n");
  EXPECT_EQ(boxes.seen()[3].text,
            SystemPath("bad.txt") + "\nkann von Module Ascii nicht erkannt werden.\n\nZeile 46: Ende des Prj-Headers "
                                    "nicht gefunden.");
  EXPECT_TRUE(Has("error", "Cannot read-open file \"" + SystemPath("none.txt") + "\"\n"));
}

TEST_F(ExchangeDriversTest, ABrokenImportIsShownAndKeepsWhatWasStored) {
  MakeSite();
  BoxAnswerer boxes;
  const std::string file = Cmd("Vexa") + Cmd("filelist") + Cmd("file") + Cmd("FileID=" + FileId(0)) +
                           Cmd("textparts") + Cmd("ID=" + PartId(0, 0)) + "Hallo\r\n" + Cmd("file") + Cmd("Name=x") +
                           Cmd("textparts");
  // Cleared so that the flag checked below can only come from this import, which sets it although
  // it fails.
  app_->SetModified(false);
  EXPECT_FALSE(Import(file, "english", "ascii", "broken.txt"));
  EXPECT_EQ(Plain(0, 0, "english"), "Hallo");
  EXPECT_TRUE(app_->IsModified());
  ASSERT_EQ(boxes.seen().size(), 1u);
  EXPECT_EQ(boxes.seen()[0].text, SystemPath("broken.txt") +
                                      "\nkann von Module Ascii nicht korrekt gelesen werden.\n\nZeile 11: "
                                      "File-Header beinhaltet keine FileID.");
}

TEST_F(ExchangeDriversTest, AutoDetectionNamesTheFirstFormatThatRecognisesTheFile) {
  MakeSite();
  Export("systranascii", "english");
  // The result is an index, so 0 is a recognised format; no match is -1, and a file that cannot be
  // opened gives -1 too.
  EXPECT_EQ(AutoDetectImportModule(app_.get(), SystemPath("out.txt").c_str()), 0);
  WriteFile("plain.txt", "Text\r\n");
  EXPECT_EQ(AutoDetectImportModule(app_.get(), SystemPath("plain.txt").c_str()), -1);
  EXPECT_EQ(AutoDetectImportModule(app_.get(), SystemPath("none.txt").c_str()), -1);
}

TEST_F(ExchangeDriversTest, ARefusedOverwriteLeavesTheFile) {
  MakeSite();
  WriteFile("out.txt", "alt");
  BoxAnswerer boxes;
  boxes.Answer(IDCANCEL);
  EXPECT_EQ(Export("ascii", "english"), "<failed>");
  EXPECT_EQ(ReadBytes("out.txt"), "alt");
  EXPECT_TRUE(Has("warn", "Dont overwrite the file: User break\n"));
  // The second answer is queued after the first export has used up the Cancel, so the same
  // question now gets OK and the file is replaced.
  boxes.Answer(IDOK);
  EXPECT_NE(Export("ascii", "english"), "<failed>");
  EXPECT_NE(ReadBytes("out.txt"), "alt");
}

TEST_F(ExchangeDriversTest, UnknownCategoriesAndUnwritableFiles) {
  MakeSite();
  BoxAnswerer boxes;
  EXPECT_EQ(Export("word", "english"), "<failed>");
  EXPECT_TRUE(Has("error", "Unknown Export-Category \"word\"\n"));
  EXPECT_TRUE(boxes.seen().empty());
  EXPECT_EQ(Export("ascii", "english", "", "", "no/folder/x.txt"), "<failed>");
  ASSERT_EQ(boxes.seen().size(), 1u);
  // The literal is split because a hex escape takes in as many hex digits as follow, and the f of
  // the next letters is one. Joined, it would no longer be the single byte F6.
  EXPECT_EQ(boxes.seen()[0].text, "\"" + SystemPath("no/folder/x.txt") + "\"\nkann zum Schreiben nicht ge\xF6" "ffnet werden");
}

TEST_F(ExchangeDriversTest, AHiddenFileIsCountedButNotWritten) {
  MakeSite();
  {
    T_ProjectFiles files;
    // The list is open for changes just within this block, so it is closed again before the export
    // goes through the files.
    files.Open(app_.get(), T_ProjectFiles::kModify);
    ASSERT_TRUE(files.BeginAt(1));
    ASSERT_TRUE(files.SetLanguage(nullptr));
    ASSERT_TRUE(files.SetHideState(true));
  }
  const std::string file = Export("ascii", "english", "dobfilter_off ");
  EXPECT_EQ(file.find(Cmd("FileID=" + FileId(1))), std::string::npos);
  EXPECT_NE(file.find(Cmd("FileID=" + FileId(0))), std::string::npos);
  // The 23 characters are exactly the first line with its line end, so the counts of text parts
  // behind it do not matter here.
  EXPECT_EQ(lastResult_.substr(0, 23), "1 Datei(en) bearbeitet\n");
}

TEST_F(ExchangeDriversTest, AProjectWithoutFilesExportsAnEmptyFile) {
  fs::create_directories(Host("leer"));
  ASSERT_EQ(ScanFolder("leer"), 0);
  WriteFile("out.txt", "alt");
  BoxAnswerer boxes;
  boxes.Answer(IDOK);
  // An empty result is a success here: the old "alt" was replaced by a file of no bytes, whereas a
  // failure would give "<failed>".
  EXPECT_EQ(Export("ascii", "Deutsch"), "");
  EXPECT_EQ(lastResult_, "0 Datei(en) bearbeitet\n0 Textteil(e) bearbeitet\n0 identische Textteil(e) "
                         "\xFC" "bersprungen\n");
}

TEST_F(ExchangeDriversTest, ARefusedHeadIsAWriteError) {
  MakeSite();
  Owned<ExportModule> module = app_->MakeExportModule(0);
  T_ProjectFiles files;
  files.Open(app_.get(), T_ProjectFiles::kRead);
  // A module without a stream refuses its Begin.
  EXPECT_EQ(ExportAllFiles(app_.get(), nullptr, module.get(), &files), -1);
  EXPECT_TRUE(Has("error", "Write Error\n"));
  // A list without files is done at once.
  T_ProjectFiles closed;
  // The module still has no stream and would refuse to begin, so the result 1 shows that a list
  // without files is finished without needing it.
  EXPECT_EQ(ExportAllFiles(app_.get(), nullptr, module.get(), &closed), 1);
}

TEST_F(ExchangeDriversTest, ABrokenOffExportLeavesThePreviousFile) {
  MakeSite();
  WriteFile("out.txt", "vorher\r\n");
  const std::vector<std::string> before = Names();
  Owned<ExportModule> inner = app_->MakeExportModule(0);
  BreakingModule module(inner.get());
  Owned<T_TextStream> stream = app_->OpenWriteStream(SystemPath("out.txt").c_str());
  ASSERT_TRUE(stream);
  module.SetStream(stream);
  module.SetLanguage("english");
  T_ProjectFiles files;
  files.Open(app_.get(), T_ProjectFiles::kRead);
  EXPECT_EQ(ExportAllFiles(app_.get(), nullptr, &module, &files), 0);
  EXPECT_EQ(module.written(), 2);
  EXPECT_TRUE(Has("warn", "User break\n"));
  // Releases the module, and with it the stream, before the file is read. An export that was
  // broken off must not put its part of the text in place at that moment. The wrapper still points
  // to the inner module and must not be called any more.
  inner = Owned<ExportModule>();
  EXPECT_EQ(ReadBytes("out.txt"), "vorher\r\n");
  EXPECT_EQ(Names(), before);  // no temporary file left
}

TEST_F(ExchangeDriversTest, FailingWritesLeaveThePreviousFileAndAreShown) {
  MakeSite();
  std::string text;
  while (text.size() < 20000) text += "Satz " + std::to_string(text.size()) + ". ";
  // The text has at least 20000 characters, and the length so far serves as the number in each
  // sentence: "Satz 0. " has 8, so "Satz 8. " follows, then "Satz 16. ".
  Translate(0, 2, "english", text, kConditionInWork);
  WriteFile("out.txt", "vorher\r\n");
  const std::vector<std::string> before = Names();
  // These are the calls a replaced file goes through: writing the new content, syncing it, closing
  // it and renaming it over the old one. A full disk at any of the four must have the same
  // outcome.
  for (PlatCall call : {PlatCall::Write, PlatCall::Fsync, PlatCall::Close, PlatCall::Rename}) {
    BoxAnswerer boxes;
    boxes.Answer(IDOK);  // replace the file
    Plat_FailNth(call, 1, PlatFault::NoSpace);
    const std::string written = Export("ascii", "english");
    // The fault is taken away before the checks, so that it cannot strike anything that follows,
    // including the next round.
    Plat_FaultReset();
    EXPECT_EQ(written, "<failed>");
    EXPECT_EQ(ReadBytes("out.txt"), "vorher\r\n");
    EXPECT_EQ(Names(), before);
    // The first box asks about replacing out.txt and gets the queued OK, the second reports the
    // failure. Only its beginning is compared.
    ASSERT_EQ(boxes.seen().size(), 2u);
    const std::string shown = SystemPath("out.txt") + "\nkann von Module Ascii nicht korrekt beschrieben werden.";
    EXPECT_EQ(boxes.seen()[1].text.substr(0, shown.size()), shown);
  }
}

}  // namespace

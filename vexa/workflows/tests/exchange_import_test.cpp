// exchange_import_test.cpp — tests of the exchange-file reader: round trips through every variant,
// joined multi-line texts, done parts, "off" and "on", the repairs of joined and broken lines,
// long lines and a last line without a break, the fatal errors and the counted problems, and a
// seeded mutation run over exported files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "exchange_fixture.h"
#include "platform/fault.h"
#include "workflows/exchange_import.h"

namespace {

/// The head of a variant-1 file.
std::string Head() {
  return Cmd("Vexa") + Cmd("VERSION=1") + Comment("OrginalLanguage=Deutsch") + Cmd("OrginalLanguage=Deutsch") +
         Comment("PrintLanguage=english") + Cmd("PrintLanguage=english") + Cmd("filelist") + "\r\n\r\n";
}
/// A file header of a variant-1 file.
std::string FileHead(const std::string& id) {
  return Cmd("file") + Cmd("FileID=" + id) + Comment("a.html") + Comment("Textparts=4") + Cmd("textparts") + "\r\n\r\n";
}
/// A text part of a variant-1 file.
std::string Part(const std::string& id, const std::string& text) {
  return Cmd("ID=" + id) + Comment("Text") + "\r\n" + text + "\r\n\r\n\r\n\r\n";
}

class TextImportTest : public ExchangeTest {
 protected:
  /// Imports through the module directly (no progress window); the module stays for questions.
  bool Run(const std::string& bytes, const char* language = "english") {
    WriteFile("run.txt", bytes);
    module_ = app_->MakeImportModule(0);
    Owned<T_TextStream> stream = app_->OpenReadStream(SystemPath("run.txt").c_str());
    if (!module_ || !stream) return false;
    module_->SetStream(stream);
    module_->SetLanguage(language);
    if (!module_->AttachProject()) return false;
    for (int32_t guard = 0; guard < 1000000 && module_->ReadStep(); ++guard) {
    }
    return !module_->Failed();
  }
  T_TextImport* text() { return static_cast<T_TextImport*>(module_.get()); }

  Owned<ImportModule> module_;
};

TEST(NormaliseBlanksTest, RunsOfBlanksBecomeOneAndTheEndsAreTrimmed) {
  struct Row {
    std::string in;
    std::string out;
  };
  const Row rows[] = {
      {"  a  b\t\tc  ", "a b c"}, {"a\n  b", "a\n b"}, {"\t", ""}, {"a \n b", "a \n b"}, {"x\xA0 y", "x\xA0 y"}, {"", ""},
  };
  for (Row row : rows) {
    Exchange_NormaliseBlanks(row.in);
    EXPECT_EQ(row.in, row.out);
  }
}

TEST_F(TextImportTest, EveryMarkedVariantComesBackAndThePlainOneIsNotRecognised) {
  MakeSite();
  struct Row {
    const char* key;
    int32_t variant;
  };
  const Row rows[] = {{"ascii", 1}, {"langenscheidtascii", 1}, {"personaltranslator", 2}, {"systranascii", 2}};
  for (const Row& row : rows) {
    Translate(0, 0, "english", "Welcome", kConditionInWork);
    Translate(0, 2, "english", "First paragraph", kConditionInWork);
    Translate(1, 1, "english", "Second page", kConditionInWork);
    const std::string file = Export(row.key, "english", "dobfilter_off ", "", std::string(row.key) + ".txt");
    ASSERT_NE(file, "<failed>");
    // Translated outside: every text changes.
    std::string edited = file;
    for (const char* from : {"Welcome", "First paragraph", "Second page"}) {
      const size_t at = edited.find(from);
      ASSERT_NE(at, std::string::npos) << row.key << from;
      edited.replace(at, std::string(from).size(), std::string("X ") + from);
    }
    ASSERT_TRUE(Run(edited)) << row.key << " " << module_->ResultText();
    EXPECT_EQ(text()->variant(), row.variant) << row.key;
    EXPECT_EQ(Plain(0, 0, "english"), "X Welcome") << row.key;
    EXPECT_EQ(Plain(0, 2, "english"), "X First paragraph") << row.key;
    EXPECT_EQ(Plain(1, 1, "english"), "X Second page") << row.key;
    EXPECT_EQ(State(0, 0, "english"), kConditionImported) << row.key;
    EXPECT_EQ(text()->filesRecognised(), 2) << row.key;
    EXPECT_EQ(text()->partsRecognised(), 6) << row.key;
    EXPECT_EQ(text()->problems(), 0) << row.key;
  }
  const std::string plain = Export("plainascii", "english", "dobfilter_off ", "", "plain.txt");
  EXPECT_FALSE(Run(plain));
  EXPECT_FALSE(module_->Failed());
  EXPECT_FALSE(module_->Recognise());
}

TEST_F(TextImportTest, LinesOfATextAreJoinedAndDonePartsStayUntouched) {
  MakeSite();
  Translate(0, 3, "english", "Contact", kConditionDone);
  const std::string file = Head() + FileHead(FileId(0)) + Part(PartId(0, 2), "First   line  \r\n\r\n   second\tline") +
                           Part(PartId(0, 3), "Reach us") + Cmd("END");
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  EXPECT_EQ(Plain(0, 2, "english"), "First line \r\nsecond line");
  EXPECT_EQ(Plain(0, 3, "english"), "Contact");
  EXPECT_EQ(State(0, 3, "english"), kConditionDone);
  EXPECT_STREQ(module_->ResultText(), "1 Datei(en) erkannt\n2 Textteile erkannt\n1 Textteile gesetzt");
  // The head's misspelt key lands in the rest: no original language is kept.
  EXPECT_EQ(text()->originalLanguage(), "");
  EXPECT_EQ(text()->printLanguage(), "english");
}

TEST_F(TextImportTest, OffStopsStoringUntilOnAndTheNextId) {
  MakeSite();
  const std::string file = Head() + FileHead(FileId(0)) + Part(PartId(0, 0), "Eins") + Cmd("off") +
                           Part(PartId(0, 1), "Zwei") + "*****%%%*****\r\n" + Cmd("on") + "verloren\r\n" +
                           Part(PartId(0, 2), "Drei") + Cmd("END");
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  EXPECT_EQ(Plain(0, 0, "english"), "Eins");
  EXPECT_EQ(State(0, 1, "english"), kConditionUntouched);
  EXPECT_EQ(Plain(0, 2, "english"), "Drei");
  EXPECT_EQ(text()->partsSet(), 2);
  EXPECT_EQ(text()->problems(), 0);
}

TEST_F(TextImportTest, JoinedAndBrokenLinesAreRepaired) {
  MakeSite();
  const std::string id0 = PartId(0, 0);
  const std::string id1 = PartId(0, 1);
  const std::string id2 = PartId(0, 2);
  const std::string id3 = PartId(0, 3);
  std::string head = Cmd("file") + Cmd("FileID=" + FileId(0));
  // Two marker lines on one physical line.
  head.replace(head.find("\r\n"), 2, "  ");
  std::string file = Head() + head + Comment("a.html") + Comment("Textparts=4") + Cmd("textparts") + "\r\n";
  // A comment broken after its opening '#'.
  const std::string type = Comment("Text");
  const size_t hash = type.find('#');
  file += Cmd("ID=" + id0) + type.substr(0, hash + 1) + "\r\n" + type.substr(hash + 1) + "\r\nEins\r\n";
  // A text line longer than 2,048 characters.
  const std::string longText = std::string(3000, 'L') + " Ende";
  file += Part(id1, longText);
  // An open comment that never closes: 16 lines are joined, then the line is taken as it stands.
  file += Cmd("ID=" + id2) + "*****#offen\r\n";
  for (int i = 0; i < 20; ++i) file += "weiter" + std::to_string(i) + "\r\n";
  // The last text line without its line break.
  file += Cmd("ID=" + id3) + "\r\nLetzter";
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  EXPECT_EQ(Plain(0, 0, "english"), "Eins");
  EXPECT_EQ(Plain(0, 1, "english"), longText);
  // The four physical lines after the sixteen joined ones are the part's text.
  EXPECT_EQ(Plain(0, 2, "english"), "weiter15\r\nweiter16\r\nweiter17\r\nweiter18\r\nweiter19");
  EXPECT_EQ(Plain(0, 3, "english"), "Letzter");
  EXPECT_EQ(text()->problems(), 1);
  EXPECT_EQ(text()->filesRecognised(), 1);
}

TEST_F(TextImportTest, CodedDigitsRunningOnToTheNextLineAreJoined) {
  MakeSite();
  const std::string file = Export("personaltranslator", "english", "dobfilter_off ");
  Translate(0, 0, "english", "Alt", kConditionInWork);
  std::string edited = file;
  // Break the coded id of the first part inside its digits, and the coded "file" command right
  // after its stars.
  const std::string coded = Exchange_EncodeCommand(("ID=" + PartId(0, 0)).c_str(), 11);
  const size_t at = edited.find(coded);
  ASSERT_NE(at, std::string::npos);
  edited.insert(at + 7, "\r\n");
  const std::string fileLine = Coded("file");
  const size_t fileAt = edited.find(fileLine);
  ASSERT_NE(fileAt, std::string::npos);
  edited.insert(fileAt + fileLine.find_first_not_of('*'), "\r\n");
  const size_t textAt = edited.find("\r\nWillkommen\r\n");
  if (textAt != std::string::npos) edited.replace(textAt, 14, "\r\nHallo\r\n");
  ASSERT_TRUE(Run(edited)) << module_->ResultText();
  EXPECT_EQ(text()->problems(), 0);
  EXPECT_EQ(text()->filesRecognised(), 2);
  EXPECT_NE(Plain(0, 0, "english"), "Alt");
  EXPECT_EQ(State(0, 0, "english"), kConditionImported);
}

TEST_F(TextImportTest, FatalErrorsEndTheImportWithTheirLine) {
  MakeSite();
  struct Row {
    const char* name;
    std::string bytes;
    const char* error;  // null: no recognition at all
  };
  std::string longHead = Cmd("Vexa");
  for (int i = 0; i < 40; ++i) longHead += Cmd("X" + std::to_string(i));
  std::string words;
  for (int i = 0; i < 300; ++i) words += "W" + std::to_string(i) + " ";
  const Row rows[] = {
      // 1 + 32 lines read: the error names the line after them.
      {"head", longHead, "Zeile 34: Ende des Prj-Headers nicht gefunden."},
      {"nofileid", Head() + Cmd("file") + Cmd("Name=x") + Cmd("textparts") + Part("00000001", "x"),
       "Zeile 13: File-Header beinhaltet keine FileID."},
      {"filehead", Head() + Cmd("file") + Cmd("FileID=" + FileId(0)), "Zeile 12: Ende des File-Headers nicht gefunden."},
      {"words", Head() + Cmd("file") + Cmd(words) + Cmd("textparts"), "Zeile 13: File-Header beinhaltet keine FileID."},
      {"truncated", Head().substr(0, 200), "Zeile 3: Ende des Prj-Headers nicht gefunden."},
      {"plain", "Nur Text\r\nund mehr\r\n", nullptr},
      {"junk", std::string("\0\x01\x02*\xFF\0\r\n\0\0", 10) + "*****$Vexa$*****", nullptr},
      {"empty", "", nullptr},
  };
  for (const Row& row : rows) {
    const bool ok = Run(row.bytes);
    EXPECT_FALSE(ok) << row.name;
    if (row.error != nullptr) {
      EXPECT_TRUE(module_->Failed()) << row.name;
      EXPECT_STREQ(module_->ResultText(), row.error) << row.name;
    } else {
      EXPECT_FALSE(module_->Failed()) << row.name;
      EXPECT_FALSE(module_->Recognise()) << row.name;
    }
  }
}

TEST_F(TextImportTest, ProblemsAreCountedAndTheImportGoesOn) {
  MakeSite();
  const std::string longId(5000, '7');
  const std::string file = Head() + FileHead("99999999") + Part(PartId(0, 0), "nirgends") + FileHead(FileId(0)) +
                           Part("abc", "kein ID") + Part(longId, "lang") + Cmd("ID=") + "\r\nohne\r\n" +
                           Cmd("wer?") + "*****%%*****\r\n" + "*****$offen*****\r\n" + Part(PartId(0, 1), "Eins") +
                           Cmd("END") + Part(PartId(0, 2), "nach dem Ende");
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  // Unexpected FileID; ids "abc", the long one, an empty one; the unknown command, the unknown
  // marker line, and the command without its end mark (counted once more as unknown).
  EXPECT_EQ(text()->problems(), 1 + 3 + 1 + 1 + 2);
  EXPECT_EQ(text()->filesRecognised(), 2);
  EXPECT_EQ(text()->partsSet(), 1);
  EXPECT_EQ(State(0, 0, "english"), kConditionUntouched);
  EXPECT_EQ(Plain(0, 1, "english"), "Eins");
  EXPECT_EQ(State(0, 2, "english"), kConditionUntouched);
  // Each problem named with its line, in the order the reader came upon it (a part without an id
  // when the next part began).
  EXPECT_STREQ(module_->ResultText(),
               ("2 Datei(en) erkannt\n5 Textteile erkannt\n1 Textteile gesetzt\n8 Problem(e) aufgetreten:\n"
                "Zeile 14: unbekannte Datei-ID 99999999\nZeile 31: unbekannte Textteil-ID abc\n"
                "Zeile 38: unbekannte Textteil-ID " +
                std::string(40, '7') +
                "...\nZeile 48: unbekannter Befehl wer?\nZeile 49: unbekannte Strukturzeile\n"
                "Zeile 50: Befehl ohne Endzeichen\nZeile 50: unbekannter Befehl offen\nZeile 45: Textteil ohne ID")
                   .c_str());
  const std::vector<std::string> lines = Lines("main");
  bool unexpectedFile = false;
  for (const std::string& line : lines) unexpectedFile |= line.find("Unexpected FileID [") != std::string::npos;
  EXPECT_TRUE(unexpectedFile);
}

TEST_F(TextImportTest, AHeaderOfMoreThan255WordsKeepsItsFileId) {
  MakeSite();
  std::string words;
  for (int i = 0; i < 300; ++i) words += "W" + std::to_string(i) + " ";
  const std::string file = Head() + Cmd("file") + Cmd(words) + Cmd("FileID=" + FileId(1)) + Cmd("textparts") +
                           Part(PartId(1, 1), "Zwei") + Cmd("END");
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  EXPECT_EQ(Plain(1, 1, "english"), "Zwei");
}

TEST_F(TextImportTest, LinesOfMegabytesAndAFailingReadAreHandled) {
  MakeSite();
  // A text line of three megabytes outside every part, a marker line of one megabyte, and a text
  // far beyond the reader's line piece: the import goes on and stores the long text whole.
  const std::string huge(3 << 20, 'h');
  const std::string longText(5000, 't');
  const std::string file = Head() + FileHead(FileId(0)) + huge + "\r\n" + "*****%" + std::string(1 << 20, '7') +
                           "\r\n" + Part(PartId(0, 1), longText) + Cmd("END");
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  EXPECT_EQ(Plain(0, 1, "english"), longText);
  EXPECT_EQ(text()->problems(), 1);
  // A read that fails halfway ends the import with the stream's error.
  const std::string again = Head() + FileHead(FileId(0)) + Part(PartId(0, 2), std::string(30000, 'x')) + Cmd("END");
  WriteFile("fail.txt", again);
  Owned<ImportModule> module = app_->MakeImportModule(0);
  Owned<T_TextStream> stream = app_->OpenReadStream(SystemPath("fail.txt").c_str());
  module->SetStream(stream);
  module->SetLanguage("english");
  ASSERT_TRUE(module->AttachProject());
  Plat_FailNth(PlatCall::Read, 1, PlatFault::Io);
  while (module->ReadStep()) {
  }
  Plat_FaultReset();
  EXPECT_TRUE(module->Failed());
  const std::string result = module->ResultText();
  EXPECT_EQ(result.substr(0, 6), "Zeile ");
  EXPECT_NE(result.find(": unknown error"), std::string::npos) << result;
}

TEST_F(TextImportTest, ProgressFollowsTheStream) {
  MakeSite();
  const std::string file = Head() + FileHead(FileId(0)) + Part(PartId(0, 0), "Eins") + Cmd("END");
  WriteFile("p.txt", file);
  Owned<ImportModule> module = app_->MakeImportModule(0);
  Owned<T_TextStream> stream = app_->OpenReadStream(SystemPath("p.txt").c_str());
  module->SetStream(stream);
  module->SetLanguage("english");
  EXPECT_EQ(module->Progress(), 0.0);
  EXPECT_TRUE(module->Recognise());
  EXPECT_EQ(module->Progress(), 0.0);  // not started
  ASSERT_TRUE(module->AttachProject());
  const double atHead = module->Progress();
  EXPECT_GT(atHead, 0.0);
  while (module->ReadStep()) {
  }
  // The end command stands before the file's last line break.
  EXPECT_GT(module->Progress(), 0.99);
  EXPECT_LE(module->Progress(), 1.0);
  EXPECT_FALSE(module->ReadStep());
}

// A character without a Windows-1252 byte travels as itself (UTF-8) and comes back as the
// texter's protected piece; the store's own bytes never reach the file.
TEST_F(TextImportTest, ProtectedPiecesTravelAsTheirCharacters) {
  WriteFile("u/a.html", "<html><head><meta charset=\"utf-8\"></head><body><p>A \xE2\x86\x92 B</p></body></html>\n");
  ASSERT_EQ(ScanFolder("u"), 1);
  AddLanguages({"english"});
  const std::string original = Plain(0, 0, "");
  ASSERT_NE(original.find("\x81U2192\x8D"), std::string::npos) << original;
  const std::string file = Export("ascii", app_->OriginalLanguageId(), "", "", "u.txt");
  EXPECT_NE(file.find("\r\nA \xE2\x86\x92 B\r\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("\x81U"), std::string::npos);
  // Unchanged, the original text is no translation.
  ASSERT_TRUE(Run(file)) << module_->ResultText();
  EXPECT_EQ(State(0, 0, "english"), kConditionUntouched);
  EXPECT_EQ(text()->partsUnchanged(), 1);
  // Translated, the arrow comes back as the piece.
  std::string edited = file;
  edited.replace(edited.find("A \xE2\x86\x92 B"), 7, "C \xE2\x86\x92 D");
  ASSERT_TRUE(Run(edited)) << module_->ResultText();
  EXPECT_EQ(Plain(0, 0, "english"), "C \x81U2192\x8D D");
  EXPECT_EQ(State(0, 0, "english"), kConditionImported);
}

// Exchange files come back damaged in every way: each mutation of an exported file imports
// without a crash, and no text lands in a part whose id the file does not carry or in a done part.
TEST_F(TextImportTest, MutatedFilesImportCleanly) {
  MakeSite();
  Translate(0, 3, "english", "Contact", kConditionDone);
  Translate(0, 0, "english", "Welcome", kConditionInWork);
  Translate(1, 1, "english", "Second page", kConditionInWork);
  const std::string sources[2] = {Export("ascii", "english", "dobfilter_off ", "", "m1.txt"),
                                  Export("personaltranslator", "english", "dobfilter_off ", "", "m2.txt")};
  struct Site {
    int32_t file;
    int32_t part;
    std::string id;
  };
  std::vector<Site> parts;
  for (int32_t f = 0; f < 2; ++f) {
    for (int32_t p = 0; p < (f == 0 ? 4 : 2); ++p) parts.push_back({f, p, PartId(f, p)});
  }
  std::mt19937 random(20261215);
  for (int32_t round = 0; round < 120; ++round) {
    std::string bytes = sources[round % 2];
    const int32_t edits = 1 + int32_t(random() % 4);
    for (int32_t e = 0; e < edits && !bytes.empty(); ++e) {
      const size_t at = random() % bytes.size();
      switch (random() % 7) {
        case 0: bytes[at] = char(random() % 256); break;
        case 1: bytes.erase(at, 1 + random() % 40); break;
        case 2: bytes.resize(at); break;
        case 3: bytes.insert(at, std::string(1 + random() % 3000, char(random() % 256))); break;
        case 4: bytes.insert(at, "\r\n"); break;
        case 5: {
          const size_t end = bytes.find("\r\n", at);
          if (end != std::string::npos) bytes.erase(end, 2);
          break;
        }
        default: bytes.insert(at, std::string(1, '\0')); break;
      }
    }
    for (const Site& site : parts) {
      const bool done = site.file == 0 && site.part == 3;
      Translate(site.file, site.part, "english", "vorher", done ? kConditionDone : kConditionInWork);
    }
    Run(bytes);
    // A repaired line may have had its id broken over two lines.
    std::string joined;
    for (const char c : bytes) {
      if (c != '\r' && c != '\n') joined.push_back(c);
    }
    for (const Site& site : parts) {
      const std::string now = Plain(site.file, site.part, "english");
      if (now == "vorher") continue;
      const bool coded = round % 2 == 1;
      const std::string mark = coded ? Exchange_EncodeCommand(site.id.c_str(), site.id.size()) : site.id;
      EXPECT_NE(joined.find(mark), std::string::npos) << "round " << round << " part " << site.id;
      EXPECT_FALSE(site.file == 0 && site.part == 3) << "round " << round;
    }
  }
}

}  // namespace

// writer_engine_test.cpp — the writer engine through the registry, writing pages the markup store read.
//
// Both libraries are configured under plugins/<library type> with their bare file names, which
// resolve against the installation folder where this binary runs. A page is read into a store node
// through the markup store's own exports (by slot), a translation is stored for one text part, and
// the writer writes the node as a host does: description, language slots, file name, WriteObject.
// Protocol lines are caught through the trace library's callback.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "common/shared_library.h"
#include "markupstore.h"
#include "markupwriter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "tracekit.h"

namespace {

// Name of the tree directory that SetUp makes and TearDown removes with everything below it, so
// each test can make its node "page" under the same name without meeting one left by an earlier
// test.
constexpr const char* kScratch = "writertest";

// Reads in binary so that two pages compare byte for byte. A file that cannot be opened yields an
// empty string, the same as an empty file; tests use this to show that nothing was written under a
// name.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string DataFile(const char* name) { return std::string(MARKUPWRITER_TEST_DATA) + "/" + name; }

// The writer's protocol lines, joined; lines of other IDs (the registry's own) are left out.
std::string g_protocol;
// Kept between calls of Record: the call that opens a line decides whether the text calls after it
// belong to the writer.
bool g_writerLine = false;
// A call without text opens a line and a call with text continues it. For example, ("error",
// "markupwriter", null) followed by the text "File not found: x" leaves "[error|markupwriter]File
// not found: x" in g_protocol. The text is taken by its length, not by a terminator, and a call
// with all three pointers null changes nothing.
void Record(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    if (g_writerLine) g_protocol.append(text, static_cast<size_t>(length));
  } else if (level != nullptr || id != nullptr) {
    // The null test must come first, since a std::string cannot be built from a null pointer.
    g_writerLine = id != nullptr && std::string(id) == "markupwriter";
    if (g_writerLine) g_protocol += std::string("[") + (level != nullptr ? level : "") + "|" + id + "]";
  }
}

// A node type of the refusing store needs a driver before nodes of it can be made; this one keeps
// no data and accepts every operation.
int32_t DriverYes(MorunaHandlerContext*) { return 1; }
int32_t DriverCreate(MorunaHandlerContext*, MorunaHandlerContext*) { return 1; }
int32_t DriverAccess(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 1; }

// Stores the three entries below plugins/<type>. The directory carries the full library type,
// while `kind` goes into the entry named "type": for "object.refusing.store" these are category
// "object", type "refusing" and path the file name. A failed ASSERT leaves only this helper, so
// the caller goes on and meets the failure when it opens or uses the library.
void Register(const std::string& type, const char* category, const char* kind, const char* file) {
  const std::string at = "plugins/" + type;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, category), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, kind), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), file), 1);
}

}  // namespace

// Fixture that opens both libraries once per suite and gives each test a tree directory and a disk
// folder of its own. The aliases further down name the same class, but googletest keeps a suite
// per name, so the suite setup and teardown run once for each alias used. The teardown must
// therefore undo enough for the next setup to start over in the same process.
class WriterEngineTest : public ::testing::Test {
 public:
  static const LibraryBase* Store() { return store_; }
  static const LibraryBase* Writer() { return writer_; }
  /// The operations of the markup store and of the writer.
  static HtmlApi Html() { return {store_}; }
  // Built anew on every call from the current base block, so nothing has to be refreshed when a
  // later suite opens the library again.
  static WriterApi Engine() { return {writer_}; }

 protected:
  static void SetUpTestSuite() {
    // Base startup is done only while there is no default allocator; a later suite in the same
    // process finds it set and skips this step.
    if (DefaultAllocator == nullptr) {
      ASSERT_TRUE(Base_Startup());
    }
    ASSERT_EQ(Moruna_Init(), 1);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Observer_ErrorState_i(1);
    // Installed before the libraries are opened, so Record may already catch lines during loading.
    // SetUp empties g_protocol, which keeps them out of what a test compares.
    Observer_Func_i(&Record);
    // Both entries have to be in the tree before the opens below, which name a library by its type
    // alone.
    Register(HTML_TYPE_NAME, "object", "html", "markupstorageexp.so");
    Register(WRITER_TYPE_NAME, "object", "writer", "markupwriterexp.so");
    storeLibrary_ = Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME);
    ASSERT_NE(storeLibrary_, nullptr);
    store_ = Moruna_LibraryBase_j(storeLibrary_);
    writerLibrary_ = Moruna_OpenLibrary_ys(nullptr, WRITER_TYPE_NAME);
    ASSERT_NE(writerLibrary_, nullptr);
    writer_ = Moruna_LibraryBase_j(writerLibrary_);
    ASSERT_NE(store_, nullptr);
    ASSERT_NE(writer_, nullptr);
  }

  static void TearDownTestSuite() {
    // Unhooked first, so that nothing logged while the libraries are closed reaches Record.
    Observer_Func_i(nullptr);
    // The handles can be null here when an ASSERT ended the suite setup early. The writer is
    // released before the store, the reverse of the order in which they were opened.
    if (writerLibrary_ != nullptr) Moruna_Free_j(writerLibrary_);
    if (storeLibrary_ != nullptr) Moruna_Free_j(storeLibrary_);
    writerLibrary_ = storeLibrary_ = nullptr;
    // The base blocks were obtained through the handles just freed, so the pointers are cleared
    // together with them; a test run after a failed setup then stops at the check in SetUp.
    store_ = writer_ = nullptr;
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    // Takes away the configuration, including an entry that a single test added, so the next suite
    // registers its libraries in an empty place.
    Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
    Moruna_Cleanup();
  }

  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can use both
    // libraries and dir_ without checking them again.
    ASSERT_NE(writer_, nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
    dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(dir_, nullptr);
    // mkdtemp overwrites the six X in place, hence a writable array rather than a pointer to a
    // literal; folder_ takes the finished name afterwards.
    char pattern[] = "/tmp/writertest.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    g_protocol.clear();
  }

  void TearDown() override {
    // The iterator is given up before the directory it stands on is removed.
    Moruna_Free_t(dir_);
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
    // The files go before the folder, because std::remove deletes a directory only when it is
    // empty. The results are ignored: a name may have been recorded twice, or its file never
    // created.
    for (const std::string& file : written_) std::remove(file.c_str());
    std::remove(folder_.c_str());
  }

  /// A file name in the test's own folder, removed at the end.
  std::string OutFile(const char* name) {
    // Recorded before anything is written, so the file is cleaned up even if the test stops
    // halfway. The caller gets a copy, which stays valid when written_ grows and moves its
    // strings.
    written_.push_back(folder_ + "/" + name);
    return written_.back();
  }

  /// Reads the sample page into the store node "page" in the original language "german", adds
  /// "english" and stores `translation` as the English text of text part 0; *original receives
  /// part 0's German text.
  void ReadTranslatedPage(const char* translation, std::string* original,
                          const std::string& file = DataFile("roesterei.html"), int32_t kind = 0,
                          int32_t parts = 3) {
    ASSERT_EQ(Html().Html_MakeHtml_tps(dir_, nullptr, "page"), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, "page");
    ASSERT_NE(h, nullptr);
    HtmlDescription* d = Html().Html_AllocDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Html().Html_SetFileName_ds(d, file.c_str()), 1);
    EXPECT_EQ(Html().Html_SetDatabase_di(d, kind), 1);
    // One description serves both languages: it holds "german" while the page is read and that
    // language is made, then "english" is set over it for the second Html_MakeLanguage_hd.
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, "german"), 1);
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, d), 1) << Html().Html_LastError();
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, d), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, "english"), 1);
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, d), 1);
    HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
    ASSERT_NE(z, nullptr);
    // A positive `parts` is the exact number of text parts expected; 0 accepts any page that has
    // at least one, which is enough since only part 0 is used.
    if (parts > 0) {
      EXPECT_EQ(Html().Html_NumOf_z(z), parts);
    } else {
      EXPECT_GT(Html().Html_NumOf_z(z), 0);
    }
    EXPECT_EQ(Html().Html_Begin_z(z), 1);
    // Zeroed so that a read that stores nothing leaves *original empty, which callers can test
    // for. The read must come before the sequencer is switched to English, because both the read
    // and the write below act on the same part in the language then set.
    char buffer[256] = {};
    EXPECT_EQ(Html().Html_ReadString_zsi(z, buffer, sizeof buffer), 1);
    *original = buffer;
    EXPECT_EQ(Html().Html_SetLanguage_zs(z, "english"), 1);
    EXPECT_EQ(Html().Html_WriteString_zs(z, translation), 1);
    Html().Html_Free_z(z);
    Html().Html_Free_d(d);
    Html().Html_Free_h(h);
  }

  /// The markup store's own output for the node "page" in the language with the fallback (null:
  /// none), written through its exports directly.
  std::string StoreWrite(const char* language, const char* fallback) {
    // The name holds both languages, "store-english-german.html" or "store-german-.html" without a
    // fallback, so the expected page does not overwrite the one the writer made.
    const std::string out =
        OutFile(("store-" + std::string(language) + "-" + (fallback != nullptr ? fallback : "") + ".html").c_str());
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, "page");
    HtmlDescription* d = Html().Html_AllocDescription();
    EXPECT_NE(h, nullptr);
    EXPECT_NE(d, nullptr);
    // ASSERT macros need a function that returns void, so the two checks above do not stop this
    // one; it has to leave by itself before using a null object.
    if (h == nullptr || d == nullptr) return "";
    EXPECT_EQ(Html().Html_SetFileName_ds(d, out.c_str()), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, language), 1);
    if (fallback != nullptr) {
      EXPECT_EQ(Html().Html_SetFallbackLanguage_ds(d, fallback), 1);
    }
    EXPECT_EQ(Html().Html_PlainWrite_hd(h, d), 1);
    Html().Html_Free_d(d);
    Html().Html_Free_h(h);
    return ReadFile(out);
  }

  MorunaIterator* dir_ = nullptr;
  std::string folder_;
  std::vector<std::string> written_;
  static inline MorunaLibrary* storeLibrary_ = nullptr;
  static inline MorunaLibrary* writerLibrary_ = nullptr;
  static inline const LibraryBase* store_ = nullptr;
  static inline const LibraryBase* writer_ = nullptr;
};

namespace {

constexpr const char* kTranslation = "Roastery Bean Luck";

// A language slot setting: index and text (null unsets the slot).
struct SlotSet {
  int32_t index;
  const char* text;
};

// The expected pair follows from scanning the slots upwards: the first set slot is the language,
// the next set one the fallback. A fresh description already has german in slot 0, so setting only
// slot 2 to "english" gives german with english as fallback, and a row that wants another language
// first has to replace or clear slot 0.
struct LanguageRow {
  const char* what;
  std::vector<SlotSet> slots;
  const char* language;  // what the markup store must have been given
  const char* fallback;  // null: no fallback
};

using WriterLanguageTest = WriterEngineTest;

TEST_F(WriterLanguageTest, WritesTheFirstSetSlotWithTheNextSetSlotAsFallback) {
  std::string original;
  ReadTranslatedPage(kTranslation, &original);
  ASSERT_FALSE(original.empty());
  // What the markup store itself writes for the node in German, and in English over German.
  const std::string german = StoreWrite("german", nullptr);
  const std::string english = StoreWrite("english", "german");
  // These checks show that the two outputs differ and that the translation is only in the English
  // one. Without them the comparisons in the loop could succeed even if the writer picked the
  // wrong language.
  ASSERT_EQ(german.find(kTranslation), std::string::npos);
  ASSERT_NE(english.find(kTranslation), std::string::npos);
  ASSERT_NE(german, english);
  ASSERT_NE(english.find("Willkommen"), std::string::npos) << "untranslated parts come from the fallback";

  const LanguageRow rows[] = {
      {"a fresh description writes german", {}, "german", nullptr},
      {"destination english, fallback german", {{0, "english"}, {1, "german"}}, "english", "german"},
      {"slot 0 cleared: slots 3 and 6, skipping unset 4 and 5",
       {{0, nullptr}, {3, "english"}, {6, "german"}},
       "english",
       "german"},
      {"indices 8 and -1 change nothing", {{8, "english"}, {-1, "english"}}, "german", nullptr},
      {"a later slot after german is only the fallback", {{2, "english"}}, "german", "english"},
      {"a slot set again to null is unset", {{1, "english"}, {1, nullptr}}, "german", nullptr},
  };
  int n = 0;
  for (const LanguageRow& row : rows) {
    SCOPED_TRACE(row.what);
    WriterDescription* d = Engine().Writer_AllocDescription();
    ASSERT_NE(d, nullptr);
    for (const SlotSet& slot : row.slots) {
      // The row with the indices 8 and -1 passes here too: a slot outside 0 to 7 is ignored, and
      // the call still returns 1 with no error set.
      EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, slot.text, slot.index), 1);
      EXPECT_EQ(Engine().Writer_LastError(), 0);
    }
    // A file per row, so a page that was not written shows up as empty instead of being hidden by
    // the output of the row before.
    const std::string out = OutFile(("out" + std::to_string(n++) + ".html").c_str());
    EXPECT_EQ(Engine().Writer_SetFileName_ds(d, out.c_str()), 1);
    EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 1) << Engine().Writer_LastError();
    EXPECT_EQ(Engine().Writer_LastError(), 0);
    Engine().Writer_Free_d(d);

    const std::string written = ReadFile(out);
    EXPECT_EQ(written, StoreWrite(row.language, row.fallback));
  }
  EXPECT_EQ(g_protocol, "");
}

// The description keeps short texts beside itself and longer ones in pooled strings: file names
// and languages on either side of those rooms (128 and 24 bytes with the terminator) reach the
// store whole, through the description and through its copy.
TEST_F(WriterLanguageTest, FileNamesAndLanguagesOfEveryLengthReachTheStore) {
  std::string original;
  ReadTranslatedPage(kTranslation, &original);
  struct Row {
    size_t fileLength;
    size_t languageLength;
  };
  // Lengths here exclude the terminator: 127 and 23 just fill the rooms of 128 and 24 bytes, while
  // 128 and 24 are the first that exceed them. The first row is the shortest possible name: the
  // folder, a slash, one 'w' and ".html", that is the folder's length plus 7.
  const Row rows[] = {{folder_.size() + 7, 1}, {127, 23}, {128, 24}, {129, 25}, {240, 80}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fileLength);
    // The page gets the language with a text of its own in part 0.
    const std::string language(row.languageLength, 'l');
    // The node is not remade between rows, so the page collects the languages as it goes. With a
    // different text for each, a name of 24 letters cut to 23 would bring out "Text 23" from the
    // row before and not "Text 24".
    const std::string text = "Text " + std::to_string(row.languageLength);
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, "page");
    ASSERT_NE(h, nullptr);
    HtmlDescription* hd = Html().Html_AllocDescription();
    ASSERT_NE(hd, nullptr);
    EXPECT_EQ(Html().Html_SetLanguage_ds(hd, language.c_str()), 1);
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, hd), 1);
    HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(Html().Html_SetLanguage_zs(z, language.c_str()), 1);
    EXPECT_EQ(Html().Html_Begin_z(z), 1);
    EXPECT_EQ(Html().Html_WriteString_zs(z, text.c_str()), 1);
    Html().Html_Free_z(z);
    Html().Html_Free_d(hd);
    Html().Html_Free_h(h);

    ASSERT_GE(row.fileLength, folder_.size() + 7);
    // Subtracts the folder, the slash and the five characters of ".html". With a folder of 22
    // characters and a wanted length of 128 this leaves 100 'w', and 22 + 1 + 100 + 5 is 128
    // again.
    const std::string name = std::string(row.fileLength - folder_.size() - 6, 'w') + ".html";
    const std::string out = OutFile(name.c_str());
    ASSERT_EQ(out.size(), row.fileLength);
    WriterDescription* d = Engine().Writer_AllocDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, language.c_str(), 2), 1);
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "english", 3), 1);
    // Without this the german of a fresh description in slot 0 would come first and the language
    // under test would be only the fallback.
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, nullptr, 0), 1);
    EXPECT_EQ(Engine().Writer_SetFileName_ds(d, out.c_str()), 1);
    // Cloned before the first write and used only after `d` is freed, so a copy that shared the
    // long texts with `d` would be found out.
    WriterDescription* copy = Engine().Writer_Clone_d(d);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 1) << Engine().Writer_LastError();
    Engine().Writer_Free_d(d);
    const std::string written = ReadFile(out);
    EXPECT_NE(written.find(text), std::string::npos);
    EXPECT_EQ(written, StoreWrite(language.c_str(), "english"));
    // Deleted so that the last comparison reads what the copy wrote and not the file left by `d`.
    // The copy needs the file name set again, since cloning does not carry it over.
    std::remove(out.c_str());
    EXPECT_EQ(Engine().Writer_SetFileName_ds(copy, out.c_str()), 1);
    EXPECT_EQ(Engine().Writer_WriteObject_dtps(copy, dir_, nullptr, "page"), 1) << Engine().Writer_LastError();
    Engine().Writer_Free_d(copy);
    EXPECT_EQ(ReadFile(out), written);
  }
  EXPECT_EQ(g_protocol, "");
}

TEST_F(WriterLanguageTest, CloneCopiesTheSlotsButNotTheFileName) {
  std::string original;
  ReadTranslatedPage(kTranslation, &original);
  WriterDescription* d = Engine().Writer_AllocDescription();
  ASSERT_NE(d, nullptr);
  // Clearing slot 0 makes the gap before slots 5 and 7 count: a clone that lost the cleared state
  // would write german first and fail the checks on the text below.
  EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, nullptr, 0), 1);
  EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "english", 5), 1);
  EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "german", 7), 1);
  const std::string first = OutFile("first.html");
  EXPECT_EQ(Engine().Writer_SetFileName_ds(d, first.c_str()), 1);
  WriterDescription* copy = Engine().Writer_Clone_d(d);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Engine().Writer_LastError(), 0);
  Engine().Writer_Free_d(d);  // the copy owns its own texts

  const std::string second = OutFile("second.html");
  EXPECT_EQ(Engine().Writer_SetFileName_ds(copy, second.c_str()), 1);
  EXPECT_EQ(Engine().Writer_WriteObject_dtps(copy, dir_, nullptr, "page"), 1);
  Engine().Writer_Free_d(copy);
  const std::string written = ReadFile(second);
  EXPECT_NE(written.find(kTranslation), std::string::npos);
  EXPECT_EQ(written.find(original), std::string::npos);
  EXPECT_EQ(ReadFile(first), "") << "the clone must not have written to the original's file";
}

TEST_F(WriterLanguageTest, OneDescriptionWritesSeveralPages) {
  std::string original;
  ReadTranslatedPage(kTranslation, &original);
  WriterDescription* d = Engine().Writer_AllocDescription();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "english", 0), 1);
  EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "german", 1), 1);
  // Only the file name changes between the two writes; the language slots must survive the first
  // one for the second page to hold the translation as well.
  for (const char* name : {"a.html", "b.html"}) {
    const std::string out = OutFile(name);
    EXPECT_EQ(Engine().Writer_SetFileName_ds(d, out.c_str()), 1);
    EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 1);
    EXPECT_NE(ReadFile(out).find(kTranslation), std::string::npos) << name;
  }
  Engine().Writer_Free_d(d);
}

// Pages of the tutorial site in both encodings and in the server-page kinds: each is read, its
// first text part translated, and the writer's English-over-German page must be the one the store
// itself writes for that pair, holding the translation and no longer the German text.
TEST_F(WriterLanguageTest, WritesTutorialPagesWithFallback) {
  const struct {
    const char* file;
    int32_t kind;
  } rows[] = {
      {"index.html", 0}, {"produkte.html", 0}, {"team.html", 0}, {"kontakt.html", 0},
      {"angebote.php", 1}, {"termine.jsp", 6}, {"mobil.wml", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    std::string original;
    ReadTranslatedPage(kTranslation, &original, std::string(TUTORIAL_SITE) + "/" + row.file, row.kind, 0);
    ASSERT_FALSE(original.empty());
    WriterDescription* d = Engine().Writer_AllocDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "english", 0), 1);
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, "german", 1), 1);
    const std::string out = OutFile((std::string("tutorial-") + row.file).c_str());
    EXPECT_EQ(Engine().Writer_SetFileName_ds(d, out.c_str()), 1);
    EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 1) << Engine().Writer_LastError();
    Engine().Writer_Free_d(d);
    const std::string written = ReadFile(out);
    EXPECT_EQ(written, StoreWrite("english", "german"));
    EXPECT_NE(written.find(kTranslation), std::string::npos);
    // Shows that the German page differs for this file, so the match with the English-over-German
    // output above means something.
    EXPECT_NE(written, StoreWrite("german", nullptr));
    // ReadTranslatedPage makes "page" for every row, so the node of this row has to go first.
    ASSERT_EQ(Moruna_Remove_tpsi(dir_, nullptr, "page", 1), 1);
  }
  EXPECT_EQ(g_protocol, "");
}

using WriterErrorTest = WriterEngineTest;

TEST_F(WriterErrorTest, NodeThatNoLibraryServesFailsWithoutReport) {
  ASSERT_EQ(Moruna_MakeString_tpss(dir_, nullptr, "plain", "text"), 1);
  WriterDescription* d = Engine().Writer_AllocDescription();
  ASSERT_NE(d, nullptr);
  const std::string out = OutFile("never.html");
  EXPECT_EQ(Engine().Writer_SetFileName_ds(d, out.c_str()), 1);
  // An existing string node and a missing node end alike: result 0, last error 0 and no protocol
  // line. The return value is therefore the only sign of failure, and the output file is not
  // created.
  EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "plain"), 0);
  EXPECT_EQ(Engine().Writer_LastError(), 0);
  EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "missing"), 0);
  EXPECT_EQ(Engine().Writer_LastError(), 0);
  Engine().Writer_Free_d(d);
  EXPECT_EQ(g_protocol, "");
  EXPECT_EQ(ReadFile(out), "");
}

TEST_F(WriterErrorTest, FileThatCannotBeCreatedIsReportedWithItsName) {
  std::string original;
  ReadTranslatedPage(kTranslation, &original);
  WriterDescription* d = Engine().Writer_AllocDescription();
  ASSERT_NE(d, nullptr);
  // Not taken from OutFile, since the missing parent folders keep this file from coming into being
  // and there is nothing to clean up.
  const std::string out = folder_ + "/no/such/folder/page.html";
  EXPECT_EQ(Engine().Writer_SetFileName_ds(d, out.c_str()), 1);
  EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 0);
  EXPECT_EQ(Engine().Writer_LastError(), 4);
  EXPECT_EQ(g_protocol, "[error|markupwriter]File not found: " + out + "\n");

  // The next success clears the number again.
  g_protocol.clear();
  const std::string good = OutFile("good.html");
  EXPECT_EQ(Engine().Writer_SetFileName_ds(d, good.c_str()), 1);
  EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "page"), 1);
  EXPECT_EQ(Engine().Writer_LastError(), 0);
  EXPECT_EQ(g_protocol, "");
  Engine().Writer_Free_d(d);
}

// A store that refuses the language: the writer must not write the page in another language and
// report success, but fail with the store's error text.
TEST_F(WriterErrorTest, RefusedLanguageFailsWithTheStoreErrorText) {
  Register("object.refusing.store", "object", "refusing", REFUSING_STORE_FILE);
  // The test opens the same file that the registry loads, to reach an export that has no slot. The
  // count is useful only because both opens share one loaded copy, and so one g_writes.
  T_SharedLibrary* library = T_SharedLibrary::Make(DefaultAllocator);
  ASSERT_TRUE(library->Open(SharedLibraryOpenRequest{0, REFUSING_STORE_FILE}));
  const auto writes = reinterpret_cast<int32_t (*)()>(library->GetSymbol("RefusingStore_Writes"));
  ASSERT_NE(writes, nullptr);
  MorunaType* type = Moruna_AllocType_si("object.refusing.store");
  ASSERT_NE(type, nullptr);
  // The driver has to exist before the node "refusing" can be made with this type. The end of the
  // test takes them down in reverse: node, driver, type, library.
  MorunaDriver* driver =
      Moruna_AllocDirDriver_ysi6(type, nullptr, 8, &DriverCreate, &DriverYes, &DriverAccess, &DriverAccess, &DriverYes,
                                 &DriverYes);
  ASSERT_NE(driver, nullptr);
  ASSERT_EQ(Moruna_Make_tpsy(dir_, nullptr, "refusing", type), 1);

  struct Row {
    const char* what;
    const char* language;
    const char* fallback;  // null: slot 1 stays unset
    int32_t result;
    const char* protocol;  // after "[error|markupwriter]"; null: no line
  };
  // In the second row the store refuses "x-klingon" with number 2, but accepting "german" right
  // after it sets its last error back to 0. The expected error text appears only if the writer
  // keeps the number at the moment of the refusal.
  const Row rows[] = {
      {"accepted languages are written", "english", "german", 1, nullptr},
      {"refused language", "x-klingon", "german", 0, "Object not found: "},
      {"refused fallback", "english", "x-klingon", 0, "Object not found: "},
      {"refused language without fallback", "x-klingon", nullptr, 0, "Object not found: "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    g_protocol.clear();
    // The store never resets its count, so each row compares the difference. The expected result
    // doubles as the expected number of writes: 1 when accepted, 0 when refused.
    const int32_t before = writes();
    WriterDescription* d = Engine().Writer_AllocDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, row.language, 0), 1);
    EXPECT_EQ(Engine().Writer_SetLanguage_dsi(d, row.fallback, 1), 1);
    // A bare name is enough, because this store's write only counts and creates no file; the name
    // matters as the end of the error line.
    EXPECT_EQ(Engine().Writer_SetFileName_ds(d, "out.html"), 1);
    EXPECT_EQ(Engine().Writer_WriteObject_dtps(d, dir_, nullptr, "refusing"), row.result);
    EXPECT_EQ(writes() - before, row.result) << "a refused language must not be written";
    EXPECT_EQ(Engine().Writer_LastError(), row.result == 1 ? 0 : 1) << "store number 2 is the writer's 1";
    EXPECT_EQ(g_protocol, row.protocol == nullptr ? "" : "[error|markupwriter]" + std::string(row.protocol) + "out.html\n");
    Engine().Writer_Free_d(d);
  }
  ASSERT_EQ(Moruna_Remove_tpsi(dir_, nullptr, "refusing", 1), 1);
  Moruna_Free_d(driver);
  Moruna_Free_y(type);
  library->Release();
}

// ---------------------------------------------------------------------------------------------
// Registration table

using WriterFrameTest = WriterEngineTest;

TEST_F(WriterFrameTest, AutoconfigAnswersTheTwoEntries) {
  T_SharedLibrary* library = T_SharedLibrary::Make(DefaultAllocator);
  ASSERT_TRUE(library->Open(SharedLibraryOpenRequest{0, "markupwriterexp.so"}));
  const auto answer = reinterpret_cast<AutoConfigFn>(library->GetSymbol("autoconfig"));
  ASSERT_NE(answer, nullptr);
  struct Row {
    int32_t index;
    int32_t query;
    int32_t result;
    const char* text;  // the text answer; for query 5 the kind as decimal
  };
  // Indices 0 and 1 are the two entries, 2 and -1 lie outside the table. The entries answer
  // different queries: the first has a text for query 3 and refuses 4, the second the other way
  // round.
  const Row rows[] = {
      {0, 5, 0, "2"},          {0, 1, 0, "object"},     {0, 2, 0, "writer.html"},
      {0, 3, 0, "writer"},     {0, 4, -1, nullptr},     {0, 6, -1, nullptr},
      {1, 5, 0, "3"},          {1, 1, 0, "html.store"}, {1, 2, 0, "writer"},
      {1, 3, -1, nullptr},     {1, 4, 0, "object.writer.html"}, {1, 6, -1, nullptr},
      {2, 5, -1, nullptr},     {-1, 5, -1, nullptr},    {0, 7, -1, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.index) + "/" + std::to_string(row.query));
    char buffer[64] = "untouched";
    MCFCMD cmd{};
    cmd.query = row.query;
    cmd.index = row.index;
    // Query 5 returns a number in buffer.value, the others write text through buffer.text, so only
    // the member that fits is prepared. The start values -7 and "untouched" match no valid answer,
    // which exposes a query that reports success without answering, or a refused text query that
    // still writes.
    if (row.query == 5) {
      cmd.buffer.value = -7;
    } else {
      cmd.buffer.text = buffer;
    }
    cmd.size = sizeof buffer;
    EXPECT_EQ(answer(&cmd), row.result);
    if (row.result != 0) {
      if (row.query != 5) {
        EXPECT_STREQ(buffer, "untouched");
      }
    } else if (row.query == 5) {
      EXPECT_EQ(std::to_string(cmd.buffer.value), row.text);
    } else {
      EXPECT_STREQ(buffer, row.text);
    }
  }
  library->Release();
}

TEST_F(WriterFrameTest, BaseBlockHoldsTheExportsAtTheirSlots) {
  EXPECT_EQ(Writer()->kind, 3);
  for (int32_t word : Writer()->reserved) EXPECT_EQ(word, 0);
  // The first 16 slots are called, not just compared, and must all answer 0; the writer's own
  // exports start right behind them.
  for (int32_t slot = 0; slot < 16; ++slot) {
    EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(Writer(), slot)(), 0) << slot;
  }
  T_SharedLibrary* library = T_SharedLibrary::Make(DefaultAllocator);
  ASSERT_TRUE(library->Open(SharedLibraryOpenRequest{0, "markupwriterexp.so"}));
  const struct {
    const char* name;
    int32_t offset;
  } rows[] = {
      {"Writer_Debug", 0x80},          {"Writer_LastError", 0x84},        {"Writer_Free_d", 0x88},
      {"Writer_Clone_d", 0x8c},        {"Writer_AllocDescription", 0x90}, {"Writer_SetFileName_ds", 0x94},
      {"Writer_WriteObject_dtps", 0x98}, {"Writer_SetLanguage_dsi", 0x9c},
  };
  for (const auto& row : rows) {
    // The offsets count a head of 0x40 bytes and 4 bytes per slot, so they are turned into slot
    // numbers first: 0x80 gives (0x80 - 0x40) / 4 = 16 and 0x9c gives 23. Comparing addresses
    // shows that a call through the slot and one through the exported name reach the same
    // function.
    EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(Writer(), (row.offset - 0x40) / 4)), library->GetSymbol(row.name))
        << row.name;
  }
  const auto info = reinterpret_cast<int32_t (*)(int32_t)>(library->GetSymbol("Writer_Info_i"));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info(1), 1);
  EXPECT_EQ(info(2), 1);
  EXPECT_EQ(info(3), 0);
  EXPECT_EQ(info(0), 0);
  library->Release();
}

}  // namespace

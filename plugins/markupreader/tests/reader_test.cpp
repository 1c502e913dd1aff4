// reader_test.cpp — the reader engine as a host uses it: configured by the automatic setup, opened
// through the registry by a file's suffix and the method "read", and driven through its base block.
//
// The suite configures the reader and the markup store from the installation folder (where this
// binary runs) and reads the sample pages of tests/data into store nodes of a scratch folder. The
// read pages are checked through the markup store's own sequencer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "autosetup.h"
#include "base/allocator.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "common/shared_library.h"
#include "markupreader.h"
#include "markupstore.h"
#include "moruna.h"
#include "morunatandem.h"
#include "platform/resource.h"
#include "testsupport/scratch_folder.h"
#include "tracekit.h"

namespace {

// Drives the reader over one shared setup, through two fixtures. The first gets a base block by
// suffix, makes a description from it, sets file name and language, and reads the page into a node
// of the scratch folder; the second derives from it and also calls the library's exports by name.
// What was read is judged by the page's text parts or by writing the page back, and failures by
// the last-error number and the trace lines gathered in static state. The last error has to be
// checked before the description is freed, because freeing sets it back to 0. The derived fixture
// inherits the suite setup, so setup and teardown run once per fixture in the same process.
constexpr const char* kScratch = "readertest";

// The reader's protocol lines that reach the trace library's callback, as "[level|id]text"; the
// registry's own lines are left out.
struct Protocol {
  // Static because the trace library takes a plain function as its callback; the fixture empties
  // it before each test.
  static inline std::string lines;
  // Remembers, between calls, whether the line now being delivered belongs to the reader.
  static inline bool recording = false;
  // A line arrives over several calls. One without text but with a level or id opens it and
  // decides whether it is recorded, calls with text append to it, and one with all three null ends
  // it. A reader failure thus gathers as "[error|markupreader]" followed by its text.
  static void Record(const char* level, const char* id, const char* text, int32_t length) {
    if (text != nullptr) {
      // The length given is used instead of looking for a terminator, so a text may arrive in
      // pieces.
      if (recording) lines.append(text, static_cast<size_t>(length));
    } else if (level != nullptr || id != nullptr) {
      // A header with a level but no id cannot be the reader's, so it switches recording off and
      // its text is dropped.
      recording = id != nullptr && std::strcmp(id, READER_TRACE_ID) == 0;
      if (recording) lines += "[" + std::string(level != nullptr ? level : "") + "|" + id + "]";
    } else {
      // Without this, text that arrives before the next header would be added to the reader's last
      // line.
      recording = false;
    }
  }
};

// Reads in binary, so line ends stay as they are and the result can be compared byte for byte. A
// file that cannot be opened gives an empty string, not an error.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty name gives the data folder itself with a trailing slash, which the failure test uses as
// a path that is no page.
std::string DataFile(const std::string& name) { return std::string(MARKUPREADER_TEST_DATA) + "/" + name; }

}  // namespace

// Holds the configured store for a whole suite and a fresh scratch folder for each test. Node
// names are relative to that folder, so several tests can use "page" without meeting each other's
// nodes.
class ReaderTest : public ::testing::Test {
 public:
  static const LibraryBase* Store() { return store_; }
  /// The markup store's operations.
  static HtmlApi Html() { return {store_}; }

 protected:
  // The order matters: the base library and the store runtime come up first, then both libraries
  // are registered, and only then can the markup store be opened by its type name.
  static void SetUpTestSuite() {
    // The suite of the derived fixture runs this again in the same process, so the base library is
    // started only when there is no allocator yet.
    if (DefaultAllocator == nullptr) {
      ASSERT_TRUE(Base_Startup());
    }
    ASSERT_EQ(Moruna_Init(), 1);
    Observer_Filename_s(nullptr);
    // Output 1 is switched on by the mere presence of READER_DEBUG in the environment; its value
    // is not looked at, so an empty one counts too.
    Observer_EnableOutput_ii(1, getenv("READER_DEBUG") != nullptr ? 1 : 0);
    Observer_EnableOutput_ii(2, 0);
    // The automatic setup registers both libraries from the installation folder.
    ASSERT_EQ(MorunaConf_Engines_s("markupreader*exp.so"), 1);
    ASSERT_EQ(MorunaConf_Engines_s("markupstorage*exp.so"), 1);
    // This handle is held until the suite ends, because the page checks call through the store's
    // block the whole time.
    storeLibrary_ = Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME);
    ASSERT_NE(storeLibrary_, nullptr);
    store_ = Moruna_LibraryBase_j(storeLibrary_);
    ASSERT_NE(store_, nullptr);
  }

  // Undoes the suite setup in reverse: the store's handle goes first, then the plug-ins, then the
  // registered trees, and the runtime last. The pointers are set to null so that a second suite
  // does not start with stale ones.
  static void TearDownTestSuite() {
    if (storeLibrary_ != nullptr) Moruna_Free_j(storeLibrary_);
    storeLibrary_ = nullptr;
    store_ = nullptr;
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    // Removes these four trees from the root, so that a later suite in the same process configures
    // the libraries without entries left from this one.
    for (const char* root : {"plugins", "engines", "datatypes", "suffixes"}) {
      Moruna_Remove_tpsi(nullptr, nullptr, root, 1);
    }
    Moruna_Cleanup();
  }

  // The folder has to exist before it can be opened as the iterator that reads and lookups start
  // from.
  void SetUp() override {
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
    dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(dir_, nullptr);
    Observer_ErrorState_i(1);
    Observer_Func_i(&Protocol::Record);
    // Cleared after the callback is installed, so the test starts with no lines even if the setup
    // itself was traced.
    Protocol::lines.clear();
  }

  // The callback is taken out first, so the clean-up adds nothing to the recorded lines. The
  // iterator is given back before the folder it stands on is removed.
  void TearDown() override {
    Observer_Func_i(nullptr);
    Moruna_Free_t(dir_);
    dir_ = nullptr;
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
  }

  /// The base block of the reader bound to the suffix for the method "read"; null when none.
  static const LibraryBase* ReaderFor(const char* suffix) {
    // The suffix picks the reader type and with it the block: "htm" and "html" are both registered
    // for the html type.
    MorunaLibrary* j = Moruna_OpenLibraryFromSuffix_ss(suffix, "read");
    if (j == nullptr) return nullptr;
    const LibraryBase* base = Moruna_LibraryBase_j(j);
    Moruna_Free_j(j);
    return base;
  }

  // Tests for a node by trying to open an iterator on it, and gives the iterator back at once, so
  // the check leaves nothing open.
  bool NodeExists(const char* name) const {
    MorunaIterator* t = Moruna_AllocIterator_tps(dir_, nullptr, name);
    if (t == nullptr) return false;
    Moruna_Free_t(t);
    return true;
  }

  /// The text parts of the page node in the given language, joined by '|'; "<no language>" when
  /// the page does not have it, "<no page>" when the node gives no handle.
  std::string PartsOf(const char* name, const char* language) const {
    // The bracketed results keep the failures apart from an empty string, which stands for a page
    // that has the language but no text to show, as with a script. A null language asks for the
    // page's own language.
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, name);
    if (h == nullptr) return "<no page>";
    HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
    std::string parts;
    if (z == nullptr) {
      parts = "<no sequencer>";
    } else if (Html().Html_SetLanguage_zs(z, language) == 0) {
      parts = "<no language>";
    } else {
      // Begin and Next both return 0 when there is no part to stand on, so a page without parts
      // skips the loop and gives "".
      for (int32_t more = Html().Html_Begin_z(z); more != 0; more = Html().Html_Next_z(z)) {
        char buffer[256];
        EXPECT_EQ(Html().Html_ReadString_zsi(z, buffer, sizeof buffer), 1);
        // The separator depends on the text gathered so far, not on a part count: "a" and "b" give
        // "a|b", but an empty first part followed by "b" gives just "b".
        if (!parts.empty()) parts += "|";
        parts += buffer;
      }
    }
    // The sequencer was made from the handle, so it is freed before it.
    if (z != nullptr) Html().Html_Free_z(z);
    Html().Html_Free_h(h);
    return parts;
  }

  /// The page node written back by the markup store in the language; "<no write>" on failure.
  std::string WrittenBack(const char* name, const char* language) const {
    // The store writes to a host file, so the page goes out to a scratch file and is read back
    // from there.
    const vexa_testing::ScratchFolder scratch("vexa-reader");
    const std::string out = scratch.HostString("written.txt");
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, name);
    if (h == nullptr) return "<no page>";
    HtmlDescription* d = Html().Html_AllocDescription();
    std::string text = "<no write>";
    // The chain stops at the first step that fails, and the text then keeps its "<no write>"
    // value. The steps also have to run in this order, as the write takes its target and language
    // from the description.
    if (d != nullptr && Html().Html_SetFileName_ds(d, out.c_str()) == 1 &&
        Html().Html_SetLanguage_ds(d, language) == 1 && Html().Html_PlainWrite_hd(h, d) == 1) {
      // Has to be read here, since the file is removed before the function returns.
      text = FileText(out);
    }
    if (d != nullptr) Html().Html_Free_d(d);
    Html().Html_Free_h(h);
    // A file that was never written is no problem: removing a path that does not exist just
    // returns false.
    std::filesystem::remove(out);
    return text;
  }

  // Both statics are shared by the two suites and are valid between suite setup and suite
  // teardown.
  static MorunaLibrary* storeLibrary_;
  static const LibraryBase* store_;
  // The open scratch folder, owned by the fixture from SetUp to TearDown.
  MorunaIterator* dir_ = nullptr;
};

MorunaLibrary* ReaderTest::storeLibrary_ = nullptr;
const LibraryBase* ReaderTest::store_ = nullptr;

namespace {

// Reading one sample page of each kind, found by its suffix.
struct KindRow {
  // Serves twice in the test: it finds the reader and also names the node the page is read into.
  const char* suffix;
  // Relative to the test data folder.
  const char* file;
  const char* parts;  // the page's text parts in its original language
  const char* kept;   // what the page written back holds (null: the whole file, for a script)
};

// Takes one suffix for each of the ten reader types, so each block's maker is used once. Every
// page is read as "english" and then checked three ways: by its parts, by a language it must not
// have, and by its written form.
TEST_F(ReaderTest, ReadsAPageOfEachKindBySuffix) {
  const KindRow rows[] = {
      // A script is kept whole as one text and has no text parts of markup.
      {"html", "page.html", "Hallo Welt", "<p>Hallo Welt</p>"},
      {"php", "page.php", "Hallo Welt", "<?php echo $x;"},
      {"wml", "page.wml", "Hallo Welt", "<card id=\"a\">"},
      {"pl", "page.pl", "", nullptr},
      {"js", "page.js", "", nullptr},
      {"wmls", "page.wmls", "", nullptr},
      {"jsp", "page.jsp", "Hallo Welt", "<% int i = 0;"},
      {"lasso", "page.lasso", "Hallo Welt", "[var: \"x\"]"},
      {"java", "page.java", "", nullptr},
      {"asp", "page.asp", "Hallo Welt", "<% Response.Write(x)"},
  };
  for (const KindRow& row : rows) {
    const LibraryBase* base = ReaderFor(row.suffix);
    ASSERT_NE(base, nullptr) << row.suffix;
    ReaderDescription* d = ReaderApi{base}.Maker();
    ASSERT_NE(d, nullptr) << row.suffix;
    const std::string file = DataFile(row.file);
    EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, file.c_str()), 1);
    // Set before the read, because the language is taken from the description when the page is
    // made. The later lookups depend on it: "english" must be found and "german" must not.
    EXPECT_EQ(ReaderApi{base}.Reader_SetLanguage_ds(d, "english"), 1);
    EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, row.suffix), 1) << row.suffix;
    // Asked before the description is freed; afterwards the number would be 0 whatever the read
    // had done.
    EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 0) << row.suffix;
    ReaderApi{base}.Reader_Free_d(d);
    EXPECT_EQ(PartsOf(row.suffix, nullptr), row.parts) << row.suffix;
    EXPECT_EQ(PartsOf(row.suffix, "english"), row.parts) << row.suffix << ": the read language is the page's";
    EXPECT_EQ(PartsOf(row.suffix, "german"), "<no language>") << row.suffix;
    // Written back in its language, the page still holds what the file held.
    const std::string written = WrittenBack(row.suffix, "english");
    // For a markup row one typical piece has to survive, for example "<?php echo $x;" for php; for
    // a script row the whole file has to be found in the output.
    const std::string kept = row.kept != nullptr ? row.kept : FileText(file);
    // Searches instead of comparing, so the store may write more around the page's own text.
    EXPECT_NE(written.find(kept), std::string::npos) << row.suffix << ": " << written;
  }
  // The lines gathered over all ten reads are checked once here, so a read that worked but was
  // traced still fails the test.
  EXPECT_EQ(Protocol::lines, "");
}

// A description is not used up by a read: setting another file name is enough for the next one.
// The second file is an asp page read through the html block, and its text part comes out the
// same.
TEST_F(ReaderTest, OneDescriptionReadsSeveralFiles) {
  const LibraryBase* base = ReaderFor("htm");
  ASSERT_NE(base, nullptr);
  ReaderDescription* d = ReaderApi{base}.Maker();
  ASSERT_NE(d, nullptr);
  // The name is a temporary that is gone after this statement, so the read that follows works only
  // if the description holds its own copy.
  EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, DataFile("page.html").c_str()), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "a"), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, DataFile("page.asp").c_str()), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "b"), 1);
  ReaderApi{base}.Reader_Free_d(d);
  // Without a language set, the page's language is "german".
  EXPECT_EQ(PartsOf("a", "german"), "Hallo Welt");
  EXPECT_EQ(PartsOf("b", "german"), "Hallo Welt");
  // The second read does not touch the first page.
  EXPECT_EQ(Moruna_Remove_tpsi(dir_, nullptr, "b", 1), 1);
  // Checked after the other page is removed, so the first must not rest on anything the second one
  // owned.
  EXPECT_EQ(PartsOf("a", nullptr), "Hallo Welt");
}

// The description keeps short texts beside itself and longer ones in pooled strings: file names
// and languages on either side of those rooms (128 and 24 bytes with the terminator) reach the
// store whole, through the description and through its copy.
TEST_F(ReaderTest, FileNamesAndLanguagesOfEveryLengthReachTheStore) {
  const vexa_testing::ScratchFolder scratch("vexa-reader");
  const std::string folder = scratch.HostString() + "/";
  const std::string page = FileText(DataFile("page.html"));
  // Lengths are counted without the terminator, while the rooms include it. 127 and 23 are thus
  // the longest texts that still fit, and 128 and 24 the first that do not.
  struct Row {
    size_t fileLength;
    size_t languageLength;
  };
  // The first row is the shortest possible: the folder plus "p.html" is 6 characters more than the
  // folder. The next three go from just fitting to two characters longer, and the last lies far
  // beyond both rooms.
  const Row rows[] = {{folder.size() + 6, 1}, {127, 23}, {128, 24}, {129, 25}, {240, 80}};
  const LibraryBase* base = ReaderFor("html");
  ASSERT_NE(base, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fileLength);
    // Guards the subtraction in the next step: with a folder path too long for the row, the
    // unsigned count of filler letters would wrap round to a huge number.
    ASSERT_GE(row.fileLength, folder.size() + 6);
    // The 5 is the length of ".html". With a folder path of 40 characters and a row of 127, 82
    // letters are filled in, and 40 + 82 + 5 gives 127 again.
    const std::string file = folder + std::string(row.fileLength - folder.size() - 5, 'p') + ".html";
    ASSERT_EQ(file.size(), row.fileLength);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it.
    std::ofstream(file, std::ios::binary) << page;
    const std::string language(row.languageLength, 'l');
    ReaderDescription* d = ReaderApi{base}.Maker();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, file.c_str()), 1);
    EXPECT_EQ(ReaderApi{base}.Reader_SetLanguage_ds(d, language.c_str()), 1);
    // Copied after both setters, so the copy has to bring the long language along by itself.
    ReaderDescription* copy = ReaderApi{base}.Reader_Clone_d(d);
    ASSERT_NE(copy, nullptr);
    // A copy starts without a file name, so it needs its own before it can read.
    EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(copy, file.c_str()), 1);
    EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "page"), 1) << Protocol::lines;
    EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(copy, dir_, nullptr, "copy"), 1) << Protocol::lines;
    // Both descriptions are gone before the nodes are checked, which shows that the pages do not
    // depend on them.
    ReaderApi{base}.Reader_Free_d(copy);
    ReaderApi{base}.Reader_Free_d(d);
    for (const char* node : {"page", "copy"}) {
      EXPECT_EQ(PartsOf(node, language.c_str()), "Hallo Welt") << node;
      // One letter more must not match, so the language has to be compared in full and not by its
      // beginning.
      EXPECT_EQ(PartsOf(node, (language + "l").c_str()), "<no language>") << node;
      // The next row uses the same two names, and a read into an existing node is refused.
      EXPECT_EQ(Moruna_Remove_tpsi(dir_, nullptr, node, 1), 1);
    }
  }
}

// The failures of a read: result, last error, protocol line and what stays at the address.
struct FailureRow {
  const char* what;
  std::string file;
  // Null is passed on to the setter as it is.
  const char* language;
  // The expected number from the reader's error enumeration: 4 is CannotOpen and 1 is Unknown.
  int32_t lastError;
  // The full recorded text, header and closing line feed included, as it is compared for equality.
  std::string protocol;
};

// Each row runs a complete read with its own description. Since all rows aim at the node "page", a
// node left behind by one failure would also spoil the rows after it.
TEST_F(ReaderTest, FailedReadsReportAndRemoveTheNode) {
  const std::string missing = DataFile("missing.html");
  const std::string folder = DataFile("");  // a folder is no page
  const std::string page = DataFile("page.html");
  const FailureRow rows[] = {
      {"missing file", missing, "german", 4, "[error|markupreader]File not found: " + missing + "\n"},
      {"folder", folder, "german", 4, "[error|markupreader]File not found: " + folder + "\n"},
      // A null language reaches the store as none, and it makes no language without a name.
      {"no language", page, nullptr, 1, "[error|markupreader]Unknown error: " + page + "\n"},
  };
  const LibraryBase* base = ReaderFor("html");
  ASSERT_NE(base, nullptr);
  for (const FailureRow& row : rows) {
    // The fixture clears the lines once per test, so each row has to do it again before comparing
    // its own.
    Protocol::lines.clear();
    ReaderDescription* d = ReaderApi{base}.Maker();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, row.file.c_str()), 1);
    // The setter accepts even the null language with 1; the failure appears when the page is made.
    EXPECT_EQ(ReaderApi{base}.Reader_SetLanguage_ds(d, row.language), 1);
    EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "page"), 0) << row.what;
    EXPECT_EQ(ReaderApi{base}.Reader_LastError(), row.lastError) << row.what;
    EXPECT_EQ(Protocol::lines, row.protocol) << row.what;
    EXPECT_FALSE(NodeExists("page")) << row.what;
    ReaderApi{base}.Reader_Free_d(d);
    // Freeing resets the number, so the failure checked above is no longer there to be read.
    EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 0) << row.what;
  }
}

// A fresh description can be read from without any setter call; it then fails like a missing file,
// with an empty name in the line, and leaves no node.
TEST_F(ReaderTest, NoFileNameReportsTheStoresNumber) {
  const LibraryBase* base = ReaderFor("php");
  ASSERT_NE(base, nullptr);
  ReaderDescription* d = ReaderApi{base}.Maker();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "page"), 0);
  // The store opens no page without a name; the line shows an empty name.
  EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 4);
  EXPECT_EQ(Protocol::lines, "[error|markupreader]File not found: \n");
  EXPECT_FALSE(NodeExists("page"));
  ReaderApi{base}.Reader_Free_d(d);
}

TEST_F(ReaderTest, AnExistingNodeIsRefusedUntouched) {
  const LibraryBase* base = ReaderFor("html");
  ASSERT_NE(base, nullptr);
  // A plain text node takes the name beforehand, so the read meets something that is not a page at
  // all.
  ASSERT_EQ(Moruna_MakeString_tpss(dir_, nullptr, "taken", "keep me"), 1);
  ReaderDescription* d = ReaderApi{base}.Maker();
  ASSERT_NE(d, nullptr);
  const std::string file = DataFile("page.html");
  EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, file.c_str()), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "taken"), 0);
  // 1 is Unknown in the reader's enumeration; the actual reason is given by the protocol line
  // alone.
  EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 1);
  EXPECT_EQ(Protocol::lines, "[error|markupreader]already exists: " + file + "\n");
  char text[32] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(dir_, nullptr, "taken", text, sizeof text), 1);
  // Sets this refusal apart from the other failures: there the half-made node is removed, here the
  // node was not made by the read and has to keep its content.
  EXPECT_STREQ(text, "keep me");

  // A page read once is not read over either.
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "page"), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 0) << "a read clears the number of the last failure";
  EXPECT_EQ(ReaderApi{base}.Reader_SetLanguage_ds(d, "english"), 1);
  // The language was changed first so that an overwrite would show: the page must still have
  // "german" and must not have gained "english".
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(d, dir_, nullptr, "page"), 0);
  EXPECT_EQ(PartsOf("page", "german"), "Hallo Welt");
  EXPECT_EQ(PartsOf("page", "english"), "<no language>");
  ReaderApi{base}.Reader_Free_d(d);
}

// Cloning carries over the language and the kind of source but leaves the file name behind, so a
// copy needs a name before its first read.
TEST_F(ReaderTest, CloneKeepsLanguageAndKindButNotTheFileName) {
  const LibraryBase* base = ReaderFor("php");
  ASSERT_NE(base, nullptr);
  ReaderDescription* d = ReaderApi{base}.Maker();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(d, DataFile("page.php").c_str()), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_SetLanguage_ds(d, "english"), 1);
  ReaderDescription* copy = ReaderApi{base}.Reader_Clone_d(d);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 0);
  // The original is freed before the copy is used, so the copy must not share anything that goes
  // away with it.
  ReaderApi{base}.Reader_Free_d(d);
  // The copy has no file name: its read fails; with one it reads a php page in "english".
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(copy, dir_, nullptr, "page"), 0);
  EXPECT_FALSE(NodeExists("page"));
  EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 4);
  EXPECT_EQ(ReaderApi{base}.Reader_SetFileName_ds(copy, DataFile("page.php").c_str()), 1);
  EXPECT_EQ(ReaderApi{base}.Reader_LastError(), 0) << "a setter clears the number";
  EXPECT_EQ(ReaderApi{base}.Reader_MakeObject_dtps(copy, dir_, nullptr, "page"), 1);
  // Shows both things kept: the language is found, and a text part appears, which a copy turned
  // into a script kind would not have.
  EXPECT_EQ(PartsOf("page", "english"), "Hallo Welt");
  ReaderApi{base}.Reader_Free_d(copy);
}

TEST_F(ReaderTest, EachBlockMakesDescriptionsOfItsKind) {
  // A script page read through the html block is markup, and markup read through the perl
  // block is one script text: the maker of the block fixes the kind.
  const LibraryBase* html = ReaderFor("html");
  const LibraryBase* perl = ReaderFor("pl");
  ASSERT_NE(html, nullptr);
  ASSERT_NE(perl, nullptr);
  // The types have blocks of their own. If both suffixes gave the same block, the two descriptions
  // below would be of one kind.
  EXPECT_NE(html, perl);
  ReaderDescription* asHtml = ReaderApi{html}.Maker();
  ReaderDescription* asPerl = ReaderApi{perl}.Maker();
  ASSERT_NE(asHtml, nullptr);
  ASSERT_NE(asPerl, nullptr);
  const std::string file = DataFile("page.html");
  EXPECT_EQ(ReaderApi{html}.Reader_SetFileName_ds(asHtml, file.c_str()), 1);
  EXPECT_EQ(ReaderApi{perl}.Reader_SetFileName_ds(asPerl, file.c_str()), 1);
  EXPECT_EQ(ReaderApi{html}.Reader_MakeObject_dtps(asHtml, dir_, nullptr, "markup"), 1);
  EXPECT_EQ(ReaderApi{perl}.Reader_MakeObject_dtps(asPerl, dir_, nullptr, "script"), 1);
  EXPECT_EQ(PartsOf("markup", nullptr), "Hallo Welt");
  EXPECT_EQ(PartsOf("script", nullptr), "") << "read as a perl script, the markup is one script text";
  // Searching backwards from position 0 can match at the very start alone, so this asks whether
  // the output begins with the file's text; more may follow. No language was set, hence "german".
  EXPECT_EQ(WrittenBack("script", "german").rfind(FileText(file), 0), 0u);
  ReaderApi{html}.Reader_Free_d(asHtml);
  ReaderApi{perl}.Reader_Free_d(asPerl);
}

// The library's own exports, resolved by name from the file in the installation folder.
class ReaderLibraryTest : public ReaderTest {
 protected:
  // The base setup comes first, because loading the library needs the allocator that the suite has
  // started.
  void SetUp() override {
    ReaderTest::SetUp();
    library_ = T_SharedLibrary::Make(DefaultAllocator);
    ASSERT_TRUE(library_->Open(SharedLibraryOpenRequest{0, "markupreaderexp.so"}));
  }
  // Runs even when the setup failed, so the library may not have been made. Function pointers
  // taken from it must not be used after the release.
  void TearDown() override {
    if (library_ != nullptr) library_->Release();
    ReaderTest::TearDown();
  }
  template <class F>
  F Symbol(const char* name) const {
    // The cast checks nothing: the caller has to name the exact signature of the export, and
    // should test the result for null before calling it.
    return reinterpret_cast<F>(library_->GetSymbol(name));
  }
  T_SharedLibrary* library_ = nullptr;
};

// Builds a selector with one type the reader serves and one it does not, and hands both to the
// exports as a host would. The foreign type must be refused by each of the three calls that take
// it.
TEST_F(ReaderLibraryTest, OpensOnlyReaderTypes) {
  MorunaSelector* l = Moruna_AllocSelector();
  ASSERT_NE(l, nullptr);
  // The ids 1 and 2 belong to this selector. In the reader's own order asp is the tenth type, so
  // the right block can be found only by the type itself, not by the number the host gave it.
  ASSERT_NE(Moruna_Append_lysi(l, nullptr, "object.reader.asp", 1), 0);
  ASSERT_NE(Moruna_Append_lysi(l, nullptr, "object.writer.html", 2), 0);
  MorunaType* asp = Moruna_AllocType_li(l, 1);
  MorunaType* writer = Moruna_AllocType_li(l, 2);
  ASSERT_NE(asp, nullptr);
  ASSERT_NE(writer, nullptr);
  auto open = Symbol<LibraryOpenFn>(LIBRARY_OPEN_NAME);
  auto close = Symbol<LibraryCloseFn>(LIBRARY_CLOSE_NAME);
  auto base = Symbol<LibraryBaseFn>(LIBRARY_BASE_NAME);
  auto info = Symbol<LibraryInfoGetFn>(LIBRARY_INFO_NAME);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(open(writer), 0);
  EXPECT_EQ(base(writer), nullptr);
  EXPECT_EQ(info(writer), nullptr);
  // Block and information are asked for between open and close, since the frame has its selector
  // just from the first use to the last.
  EXPECT_EQ(open(asp), 1);
  const LibraryBase* block = base(asp);
  ASSERT_NE(block, nullptr);
  // Compares addresses: the library opened here and the one the registry uses must be the same
  // loaded copy, with one set of blocks.
  EXPECT_EQ(block, ReaderFor("asp"));
  EXPECT_EQ(Library_CheckBlocks(block, info(asp), ReaderSlot_Count, nullptr), LibraryCheck_Ok);
  EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(block, 5)(), 0);
  close(asp);
  // The types were allocated from the selector, so they are given back before it.
  Moruna_Free_y(asp);
  Moruna_Free_y(writer);
  Moruna_Free_l(l);

  auto init = Symbol<decltype(&Reader_Init)>("Reader_Init");
  auto cleanup = Symbol<decltype(&Reader_Cleanup)>("Reader_Cleanup");
  ASSERT_NE(init, nullptr);
  ASSERT_NE(cleanup, nullptr);
  // Init counts one more use of the library, and the cleanup call after it takes that use back.
  EXPECT_EQ(init(), 1);
  cleanup();
  auto infoI = Symbol<decltype(&Reader_Info_i)>("Reader_Info_i");
  ASSERT_NE(infoI, nullptr);
  EXPECT_EQ(infoI(1), 1);
  EXPECT_EQ(infoI(2), 1);
  // Query numbers other than 1 and 2 are answered with 0.
  EXPECT_EQ(infoI(3), 0);
}

// Spot checks of the table through the export. The ten plug-in entries take 0 to 9 and the groups
// follow: html fills 10 to 16 (head, method, three suffixes, two icon entries) and php 17 to 24.
// Perl starts at 30 after the five of wap, so its icon number is entry 33 and its icon type entry
// 34.
TEST_F(ReaderLibraryTest, AutoConfigAnswersTheRegistrationTable) {
  auto autoconfig = Symbol<AutoConfigFn>(LIBRARY_AUTOCONFIG_NAME);
  ASSERT_NE(autoconfig, nullptr);
  struct Row {
    int32_t index;
    int32_t query;
    int32_t result;
    // Null means that the query is refused and the buffer must stay as it was.
    const char* text;
  };
  const Row rows[] = {
      {66, MCFCMD_CType, -1, nullptr},
      {-1, MCFCMD_CType, -1, nullptr},
      {0, MCFCMD_Name, 0, "reader.html"},
      {9, MCFCMD_Type, 0, "reader"},
      {9, MCFCMD_Path, -1, nullptr},
      {10, MCFCMD_Category, 0, "HyperText Markup Language"},
      {11, MCFCMD_Path, 0, "method/read"},
      {11, MCFCMD_Value, 0, "object.reader.html"},
      {12, MCFCMD_Name, -1, nullptr},
      {12, MCFCMD_Value, 0, "html"},
      {14, MCFCMD_Value, 0, "shtml"},
      {15, MCFCMD_Name, 0, "win.id"},
      {15, MCFCMD_Value, 0, "300"},
      {16, MCFCMD_Path, 0, "resource/icon"},
      {34, MCFCMD_Value, 0, "object.reader.perl"},
      {33, MCFCMD_Value, 0, "301"},
      {52, MCFCMD_Value, 0, "las"},
      {54, MCFCMD_Value, 0, "304"},
      {56, MCFCMD_Type, 0, "java"},
      {65, MCFCMD_Value, 0, "object.reader.asp"},
      {65, 7, -1, nullptr},
  };
  for (const Row& row : rows) {
    char buffer[64];
    // The filler makes a write visible: if a refused query stored even an empty string, the first
    // byte would no longer be 'x'.
    std::memset(buffer, 'x', sizeof buffer);
    // The command takes the query before the index, the other way round from the row.
    MCFCMD cmd{row.query, row.index, {buffer}, sizeof buffer};
    EXPECT_EQ(autoconfig(&cmd), row.result) << row.index << "/" << row.query;
    if (row.text != nullptr) {
      EXPECT_STREQ(buffer, row.text) << row.index << "/" << row.query;
    } else {
      EXPECT_EQ(buffer[0], 'x') << row.index << "/" << row.query;
    }
  }
  // Every entry's kind: 2 for the ten plug-ins, 5 for the data types.
  for (int32_t index = 0; index < 66; ++index) {
    // The kind comes back as a number in the buffer's value member, so no text buffer is needed.
    MCFCMD cmd{MCFCMD_CType, index, {nullptr}, 0};
    EXPECT_EQ(autoconfig(&cmd), 0) << index;
    EXPECT_EQ(cmd.buffer.value, index < 10 ? 2 : 5) << index;
  }
  // A buffer too small for the text is refused, and nothing is written into it.
  char small[8];
  std::memset(small, 'x', sizeof small);
  // The description of entry 10 has 25 characters and needs 26 bytes with its terminator, against
  // the 8 offered here.
  MCFCMD cmd{MCFCMD_Category, 10, {small}, sizeof small};
  EXPECT_EQ(autoconfig(&cmd), -1);
  EXPECT_EQ(small[0], 'x');
}

// The registration table row by row, as hosts and the automatic setup have always read it: every
// kind's plug-in entry, then its data-type group (head, read method, suffixes, icon).
TEST_F(ReaderLibraryTest, AutoConfigKeepsEveryRegistrationRow) {
  auto autoconfig = Symbol<AutoConfigFn>(LIBRARY_AUTOCONFIG_NAME);
  ASSERT_NE(autoconfig, nullptr);
  struct Entry {
    int32_t kind;
    // The order has to match the list of queries below, as the two are walked with the same index.
    const char* fields[5];  // category, name, type, path, value; null: the entry has none
  };
  const Entry entries[] = {
      {2, {"object", "reader.html", "reader", nullptr, nullptr}},
      {2, {"object", "reader.php", "reader", nullptr, nullptr}},
      {2, {"object", "reader.wap", "reader", nullptr, nullptr}},
      {2, {"object", "reader.perl", "reader", nullptr, nullptr}},
      {2, {"object", "reader.javascript", "reader", nullptr, nullptr}},
      {2, {"object", "reader.wmlscript", "reader", nullptr, nullptr}},
      {2, {"object", "reader.jsp", "reader", nullptr, nullptr}},
      {2, {"object", "reader.lasso", "reader", nullptr, nullptr}},
      {2, {"object", "reader.java", "reader", nullptr, nullptr}},
      {2, {"object", "reader.asp", "reader", nullptr, nullptr}},
      {5, {"HyperText Markup Language", nullptr, "html", nullptr, nullptr}},
      {5, {nullptr, "object", "html", "method/read", "object.reader.html"}},
      {5, {nullptr, nullptr, "html", "suffix", "html"}},
      {5, {nullptr, nullptr, "html", "suffix", "htm"}},
      {5, {nullptr, nullptr, "html", "suffix", "shtml"}},
      {5, {nullptr, "win.id", "html", "resource/icon", "300"}},
      {5, {nullptr, "object", "html", "resource/icon", "object.reader.html"}},
      {5, {"Hypertext Preprocessor", nullptr, "php", nullptr, nullptr}},
      {5, {nullptr, "object", "php", "method/read", "object.reader.php"}},
      {5, {nullptr, nullptr, "php", "suffix", "php"}},
      {5, {nullptr, nullptr, "php", "suffix", "php3"}},
      {5, {nullptr, nullptr, "php", "suffix", "php4"}},
      {5, {nullptr, nullptr, "php", "suffix", "phtml"}},
      {5, {nullptr, "win.id", "php", "resource/icon", "300"}},
      {5, {nullptr, "object", "php", "resource/icon", "object.reader.php"}},
      {5, {"Wireless Markup Language", nullptr, "wap", nullptr, nullptr}},
      {5, {nullptr, "object", "wap", "method/read", "object.reader.wap"}},
      {5, {nullptr, nullptr, "wap", "suffix", "wml"}},
      {5, {nullptr, "win.id", "wap", "resource/icon", "300"}},
      {5, {nullptr, "object", "wap", "resource/icon", "object.reader.wap"}},
      {5, {"Perl Language", nullptr, "perl", nullptr, nullptr}},
      {5, {nullptr, "object", "perl", "method/read", "object.reader.perl"}},
      {5, {nullptr, nullptr, "perl", "suffix", "pl"}},
      {5, {nullptr, "win.id", "perl", "resource/icon", "301"}},
      {5, {nullptr, "object", "perl", "resource/icon", "object.reader.perl"}},
      {5, {"JavaScript", nullptr, "javascript", nullptr, nullptr}},
      {5, {nullptr, "object", "javascript", "method/read", "object.reader.javascript"}},
      {5, {nullptr, nullptr, "javascript", "suffix", "js"}},
      {5, {nullptr, "win.id", "javascript", "resource/icon", "302"}},
      {5, {nullptr, "object", "javascript", "resource/icon", "object.reader.javascript"}},
      {5, {"Wireless Markup Script", nullptr, "wmlscript", nullptr, nullptr}},
      {5, {nullptr, "object", "wmlscript", "method/read", "object.reader.wmlscript"}},
      {5, {nullptr, nullptr, "wmlscript", "suffix", "wmls"}},
      {5, {nullptr, "win.id", "wmlscript", "resource/icon", "302"}},
      {5, {nullptr, "object", "wmlscript", "resource/icon", "object.reader.wmlscript"}},
      {5, {"Java Server Page", nullptr, "jsp", nullptr, nullptr}},
      {5, {nullptr, "object", "jsp", "method/read", "object.reader.jsp"}},
      {5, {nullptr, nullptr, "jsp", "suffix", "jsp"}},
      {5, {nullptr, "win.id", "jsp", "resource/icon", "303"}},
      {5, {nullptr, "object", "jsp", "resource/icon", "object.reader.jsp"}},
      {5, {"Lasso Web Data Engine", nullptr, "lasso", nullptr, nullptr}},
      {5, {nullptr, "object", "lasso", "method/read", "object.reader.lasso"}},
      {5, {nullptr, nullptr, "lasso", "suffix", "las"}},
      {5, {nullptr, nullptr, "lasso", "suffix", "lasso"}},
      {5, {nullptr, "win.id", "lasso", "resource/icon", "304"}},
      {5, {nullptr, "object", "lasso", "resource/icon", "object.reader.lasso"}},
      {5, {"Java", nullptr, "java", nullptr, nullptr}},
      {5, {nullptr, "object", "java", "method/read", "object.reader.java"}},
      {5, {nullptr, nullptr, "java", "suffix", "java"}},
      {5, {nullptr, "win.id", "java", "resource/icon", "303"}},
      {5, {nullptr, "object", "java", "resource/icon", "object.reader.java"}},
      {5, {"Active Server Page", nullptr, "asp", nullptr, nullptr}},
      {5, {nullptr, "object", "asp", "method/read", "object.reader.asp"}},
      {5, {nullptr, nullptr, "asp", "suffix", "asp"}},
      {5, {nullptr, "win.id", "asp", "resource/icon", "300"}},
      {5, {nullptr, "object", "asp", "resource/icon", "object.reader.asp"}},
  };
  // Ten plug-in entries, four fixed entries for each of the ten groups and 16 suffixes: 10 + 40 +
  // 16 = 66.
  ASSERT_EQ(std::size(entries), 66u);
  const int32_t queries[5] = {MCFCMD_Category, MCFCMD_Name, MCFCMD_Type, MCFCMD_Path, MCFCMD_Value};
  for (int32_t index = 0; index < static_cast<int32_t>(std::size(entries)); ++index) {
    const Entry& entry = entries[index];
    MCFCMD kind{MCFCMD_CType, index, {nullptr}, 0};
    ASSERT_EQ(autoconfig(&kind), 0) << index;
    EXPECT_EQ(kind.buffer.value, entry.kind) << index;
    for (int32_t f = 0; f < 5; ++f) {
      char buffer[64] = {};
      MCFCMD cmd{queries[f], index, {buffer}, sizeof buffer};
      // A field the entry lacks must be refused with -1 and not answered with an empty text, so a
      // host can tell the two apart.
      if (entry.fields[f] == nullptr) {
        EXPECT_EQ(autoconfig(&cmd), -1) << index << "/" << queries[f];
      } else {
        EXPECT_EQ(autoconfig(&cmd), 0) << index << "/" << queries[f];
        EXPECT_STREQ(buffer, entry.fields[f]) << index << "/" << queries[f];
      }
    }
  }
  // The first index past the end. A host that counts upwards stops at this -1.
  MCFCMD past{MCFCMD_CType, static_cast<int32_t>(std::size(entries)), {nullptr}, 0};
  EXPECT_EQ(autoconfig(&past), -1);
}

// Goes the way a host does, from the suffix over the registry to the image. The numbers are those
// of the "win.id" entries in the registration table, and the rows reach all five of them, 300 to
// 304.
TEST_F(ReaderLibraryTest, IconsComeFromTheReader) {
  struct Row {
    const char* suffix;
    uint32_t number;
  };
  const Row rows[] = {{"html", 300}, {"wml", 300}, {"pl", 301}, {"js", 302}, {"wmls", 302},
                      {"jsp", 303},  {"java", 303}, {"las", 304}, {"asp", 300}};
  for (const Row& row : rows) {
    MorunaIconResource* e = Moruna_AllocIconResourceFromSuffix_s(row.suffix);
    ASSERT_NE(e, nullptr) << row.suffix;
    const PlatResourceEntry* icon = Moruna_HIcon_e(e);
    ASSERT_NE(icon, nullptr) << row.suffix;
    EXPECT_EQ(icon->number, row.number) << row.suffix;
    // Has to be a fatal check before the comparisons: the last one reads bytes 16 to 23, so it
    // needs at least 24.
    ASSERT_GE(icon->size, 24u);
    // These eight bytes are the fixed signature at the start of a PNG file.
    EXPECT_EQ(std::memcmp(icon->data, "\x89PNG\r\n\x1a\n", 8), 0) << row.suffix;
    // A single 16 by 16 image: width and height of the header chunk.
    EXPECT_EQ(std::memcmp(icon->data + 16, "\0\0\0\x10\0\0\0\x10", 8), 0) << row.suffix;
    // Freed after the last look at the entry, which was obtained through this resource.
    Moruna_Free_e(e);
  }
}

}  // namespace

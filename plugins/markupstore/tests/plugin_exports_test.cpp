// plugin_exports_test.cpp — the markup store plug-in through its exports, as the engines use it.
//
// The library is configured under plugins/object.html.store with its bare file name, which
// resolves against the installation folder where this binary runs, and bound through the registry.
// Every call goes through the base block by slot index (Html().name), as a host makes it; the
// entry points and the exports outside the block are resolved by name from the same file. Each
// test works in a scratch folder "htmltest" of the tree.
//
// The frame's tests come first; the tests of the handle, line and sequencer exports follow in
// their own sections at the end.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../store/store_members.h"
#include "base/allocator.h"
#include "base/startup.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "common/shared_library.h"
#include "markupstore.h"
#include "moruna.h"
#include "morunatandem.h"
#include "testsupport/scratch_folder.h"
#include "tracekit.h"

namespace {

using namespace std::string_literals;

constexpr const char* kEntry = "plugins/" HTML_TYPE_NAME;
constexpr const char* kScratch = "htmltest";

// The library file held open by name, for the exports a host resolves by name.
class LibraryFile {
 public:
  LibraryFile() : library_(T_SharedLibrary::Make(DefaultAllocator)) {
    opened_ = library_->Open(SharedLibraryOpenRequest{0, "markupstorageexp.so"});
  }
  ~LibraryFile() { library_->Release(); }
  LibraryFile(const LibraryFile&) = delete;
  LibraryFile& operator=(const LibraryFile&) = delete;
  bool opened() const { return opened_; }
  template <class F>
  F Symbol(const char* name) const {
    return reinterpret_cast<F>(library_->GetSymbol(name));
  }

 private:
  T_SharedLibrary* library_;
  bool opened_ = false;
};

}  // namespace

class HtmlPluginTest : public ::testing::Test {
 public:
  static const LibraryBase* Base() { return base_; }
  /// The store's operations through its base block.
  static HtmlApi Html() { return {base_}; }

 protected:
  static void SetUpTestSuite() {
    // This binary has no attach of its own: its copy of the base library and the framework start
    // here, once.
    if (DefaultAllocator == nullptr) {
      ASSERT_TRUE(Base_Startup());
    }
    ASSERT_EQ(Moruna_Init(), 1);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    const std::string at = kEntry;
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object"), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, "html"), 1);
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), "markupstorageexp.so"), 1);
    library_ = Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME);
    ASSERT_NE(library_, nullptr);
    base_ = Moruna_LibraryBase_j(library_);
    ASSERT_NE(base_, nullptr);
  }

  static void TearDownTestSuite() {
    if (library_ != nullptr) Moruna_Free_j(library_);
    library_ = nullptr;
    base_ = nullptr;
    // The last end of the plug-in use count unloads every library the registry opened.
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
    Moruna_Cleanup();
  }

  void SetUp() override {
    ASSERT_NE(base_, nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
    dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(dir_, nullptr);
  }

  void TearDown() override {
    ReleasePrimed();
    Moruna_Free_t(dir_);
    dir_ = nullptr;
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
  }

  /// The scratch folder of the running test, entered.
  MorunaIterator* Dir() const { return dir_; }

  /// A sample page of the markup store's test data.
  static std::string DataFile(const char* name) { return std::string(MARKUPSTORE_TEST_DATA) + "/" + name; }

  /// Makes a store node `name` in the scratch folder and reads the page file into it in the
  /// original language "german"; fails the test when any step fails. The handle stays open.
  HtmlHandle* ReadPage(const char* name, const std::string& file, int32_t kind = 0) {
    EXPECT_EQ(Html().Html_MakeHtml_tps(dir_, nullptr, name), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, name);
    EXPECT_NE(h, nullptr);
    if (h == nullptr) return nullptr;
    HtmlDescription* d = Html().Html_AllocDescription();
    EXPECT_NE(d, nullptr);
    EXPECT_EQ(Html().Html_SetFileName_ds(d, file.c_str()), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, "german"), 1);
    EXPECT_EQ(Html().Html_SetDatabase_di(d, kind), 1);
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, d), 1) << file << " error " << Html().Html_LastError();
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, d), 1) << file << " error " << Html().Html_LastError();
    Html().Html_Free_d(d);
    return h;
  }

  /// Leaves a last error other than `unlike` behind through the line exports (a new line: 0; a
  /// piece index past its end: 2), so a test sees whether an export set or kept it. The line is
  /// freed at the end of the test, since a free would set the last error to 0.
  static void PrimeLastError(int32_t unlike) {
    HtmlLine* l = Html().Html_AllocLine();
    ASSERT_NE(l, nullptr);
    primed_.push_back(l);
    if (unlike == 0) {
      EXPECT_EQ(Html().Html_GetIntID_li(l, 0), -1);
      EXPECT_EQ(Html().Html_LastError(), 2);
    } else {
      EXPECT_EQ(Html().Html_LastError(), 0);
    }
  }

  static void ReleasePrimed() {
    for (HtmlLine* l : primed_) Html().Html_Free_l(l);
    primed_.clear();
  }

  static MorunaLibrary* library_;
  static const LibraryBase* base_;
  static inline std::vector<HtmlLine*> primed_;
  MorunaIterator* dir_ = nullptr;
};

MorunaLibrary* HtmlPluginTest::library_ = nullptr;
const LibraryBase* HtmlPluginTest::base_ = nullptr;

namespace {

using parser_sym_ns::T_HtmlDescription;

// The fields of a description, read through the object's own getters.
struct DescriptionFields {
  const char* fileName;
  const char* language;
  const char* fallback;
  int32_t kind;
};

void ExpectText(const char* actual, const char* expected, const char* field) {
  if (expected == nullptr) {
    EXPECT_EQ(actual, nullptr) << field;
  } else {
    ASSERT_NE(actual, nullptr) << field;
    EXPECT_STREQ(actual, expected) << field;
  }
}

// The description is the plug-in's object: its getters are reached through its own virtual table.
// Its type information stays inside the plug-in (hidden), so the dynamic-type check of the
// sanitizer cannot be applied to these calls.
__attribute__((no_sanitize("vptr"))) void ExpectDescription(HtmlDescription* d, const DescriptionFields& expected) {
  ASSERT_NE(d, nullptr);
  const T_HtmlDescription* object = reinterpret_cast<const T_HtmlDescription*>(d);
  ExpectText(object->FileName(), expected.fileName, "file name");
  ExpectText(object->Language(), expected.language, "language");
  ExpectText(object->FallbackLanguage(), expected.fallback, "fallback language");
  EXPECT_EQ(object->Database(), expected.kind);
}

// The payload pointer of a store node through the "get" request; *ok gets the request's answer.
void* PayloadOf(MorunaIterator* t, const char* s, int32_t* ok) {
  void* payload = reinterpret_cast<void*>(0x1);
  *ok = Moruna_Read_tpsyssi(t, nullptr, s, nullptr, HTML_REQUEST_GET_NAME, &payload, sizeof payload);
  return payload;
}

using HtmlFrameTest = HtmlPluginTest;
using HtmlDescriptionTest = HtmlPluginTest;

// ---------------------------------------------------------------------------------------------
// Frame: blocks, entry points, autoconfig, life cycle
// ---------------------------------------------------------------------------------------------

TEST_F(HtmlFrameTest, BaseBlockSlotsSitAtTheDocumentedOffsetsAndAreTheNamedExports) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  EXPECT_EQ(Base()->kind, 3);
  for (int32_t word : Base()->reserved) EXPECT_EQ(word, 0);
  struct Row {
    const char* name;  // null: an object slot that answers 0
    int32_t offset;    // the byte offset of the 32-bit table
  };
  const Row rows[] = {
      {"Html_MakeHtml_tps", 0x40},
      {"Html_MakeHtmlFrom_tpstps", 0x44},
      {"Html_MakeHtmlFrom_tpstpstps", 0x48},
      {nullptr, 0x4c}, {nullptr, 0x50}, {nullptr, 0x54}, {nullptr, 0x58}, {nullptr, 0x5c}, {nullptr, 0x60},
      {nullptr, 0x64}, {nullptr, 0x68}, {nullptr, 0x6c}, {nullptr, 0x70}, {nullptr, 0x74}, {nullptr, 0x78},
      {nullptr, 0x7c},
      {"Html_Debug", 0x80},
      {"Html_LastError", 0x84},
      {"Html_Free_d", 0x88},
      {"Html_Clone_d", 0x8c},
      {"Html_AllocDescription", 0x90},
      {"Html_SetFileName_ds", 0x94},
      {"Html_Free_h", 0x98},
      {"Html_AllocHandle_tps", 0x9c},
      {"Html_ReadFrom_hd", 0xa0},
      {"Html_SetLanguage_ds", 0xa4},
      {"Html_MakeLanguage_hd", 0xa8},
      {"Html_RemoveLanguage_hd", 0xac},
      {"Html_Free_z", 0xb0},
      {"Html_Clone_z", 0xb4},
      {"Html_AllocPlainSequencer_h", 0xb8},
      {"Html_NumOf_z", 0xbc},
      {"Html_Begin_z", 0xc0},
      {"Html_Begin_zi", 0xc4},
      {"Html_Next_z", 0xc8},
      {"Html_SetLanguage_zs", 0xcc},
      {"Html_Count_zi", 0xd0},
      {"Html_WriteString_zs", 0xd4},
      {"Html_ReadString_zsi", 0xd8},
      {"Html_Clean_d", 0xdc},
      {"Html_SetFallbackLanguage_ds", 0xe0},
      {"Html_PlainWrite_hd", 0xe4},
      {"Html_Begin_zs", 0xe8},
      {"Html_ReadID_zs", 0xec},
      {"Html_IsStringExists_z", 0xf0},
      {"Html_Position_z", 0xf4},
      {"Html_ReadType_z", 0xf8},
      {"Html_Free_l", 0xfc},
      {"Html_Clone_l", 0x100},
      {"Html_AllocLine", 0x104},
      {"Html_NumOf_l", 0x108},
      {"Html_ReadString_lisi", 0x10c},
      {"Html_GetState_li", 0x110},
      {"Html_GetIntID_li", 0x114},
      {"Html_AppendText_ls", 0x118},
      {"Html_Append_lii", 0x11c},
      {"Html_AllocLine_z", 0x120},
      {"Html_Write_zl", 0x124},
      {"Html_ReadCondition_z", 0x128},
      {"Html_SetCondition_zi", 0x12c},
      {"Html_WriteID_zs", 0x130},
      {"Html_GetFreeID_zs", 0x134},
      {"Html_SetDatabase_di", 0x138},
      {"Html_GetTime_zi", 0x13c},
      {"Html_SetTime_zif", 0x140},
  };
  ASSERT_EQ(sizeof rows / sizeof rows[0], 65u);
  ASSERT_EQ(HtmlSlot_Count, 65);
  for (const Row& row : rows) {
    const int32_t k = (row.offset - 0x40) / 4;
    if (row.name == nullptr) {
      EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(Base(), k)(), 0) << k;
      continue;
    }
    void* named = file.Symbol<void*>(row.name);
    EXPECT_NE(named, nullptr) << row.name;
    EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(Base(), k)), named) << row.name << " at slot " << k;
  }
  // The empty object slots are not exported under any name.
  EXPECT_EQ(file.Symbol<void*>("Html_Zero3"), nullptr);
}

TEST_F(HtmlFrameTest, InfoBlockAnswersOneFromItsFirstFunctionOnly) {
  TypeHolder store(Moruna_AllocType_si(HTML_TYPE_NAME));
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto info = file.Symbol<LibraryInfoGetFn>(LIBRARY_INFO_NAME);
  ASSERT_NE(info, nullptr);
  const LibraryInfo* block = info(store.get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->kind, 1);
  for (int32_t word : block->reserved) EXPECT_EQ(word, 0);
  for (int32_t k = 0; k < LIBRARY_INFO_SLOTS; ++k) {
    EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(block, k)(), k == 0 ? 1 : 0) << k;
  }
}

TEST_F(HtmlFrameTest, EntryPointsAnswerOnlyForTheStoreType) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto open = file.Symbol<LibraryOpenFn>(LIBRARY_OPEN_NAME);
  auto close = file.Symbol<LibraryCloseFn>(LIBRARY_CLOSE_NAME);
  auto base = file.Symbol<LibraryBaseFn>(LIBRARY_BASE_NAME);
  auto info = file.Symbol<LibraryInfoGetFn>(LIBRARY_INFO_NAME);
  ASSERT_TRUE(open != nullptr && close != nullptr && base != nullptr && info != nullptr);

  // The request names belong to the selector too, but only id 4 opens the library.
  for (const char* name : {HTML_REQUEST_GET_NAME, HTML_REQUEST_READFROMITR_NAME, HTML_REQUEST_NEWHANDLE_NAME,
                           "object.store.html", "object.project"}) {
    TypeHolder type(Moruna_AllocType_si(name));
    ASSERT_NE(type.get(), nullptr);
    EXPECT_EQ(open(type.get()), 0) << name;
    EXPECT_EQ(base(type.get()), nullptr) << name;
    EXPECT_EQ(info(type.get()), nullptr) << name;
  }
  EXPECT_EQ(open(nullptr), 0);
  EXPECT_EQ(base(nullptr), nullptr);

  TypeHolder store(Moruna_AllocType_si(HTML_TYPE_NAME));
  EXPECT_EQ(open(store.get()), 1);
  EXPECT_EQ(base(store.get()), Base());
  close(store.get());
  // The extra use is given back; the library keeps serving the registry's.
  EXPECT_EQ(base(store.get()), Base());
  EXPECT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "after"), 1);
}

TEST_F(HtmlFrameTest, AutoconfigAnswersItsOneEntry) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto autoconfig = file.Symbol<AutoConfigFn>(LIBRARY_AUTOCONFIG_NAME);
  ASSERT_NE(autoconfig, nullptr);
  struct Row {
    int32_t query;
    int32_t index;
    int32_t result;
    const char* text;  // null: the buffer is left alone
  };
  const Row rows[] = {
      {1, 0, 0, "object"}, {2, 0, 0, "html.store"}, {3, 0, 0, "html"},  {4, 0, -1, nullptr},
      {6, 0, -1, nullptr}, {7, 0, -1, nullptr},     {0, 0, -1, nullptr}, {1, 1, -1, nullptr},
      {5, 1, -1, nullptr}, {3, 1, -1, nullptr},     {2, -1, -1, nullptr},
  };
  for (const Row& row : rows) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    MCFCMD cmd{row.query, row.index, {buffer}, static_cast<int32_t>(sizeof buffer)};
    EXPECT_EQ(autoconfig(&cmd), row.result) << row.query << "/" << row.index;
    if (row.text != nullptr) {
      EXPECT_STREQ(buffer, row.text) << row.query;
    } else {
      EXPECT_EQ(buffer[0], '#') << row.query << "/" << row.index;
    }
  }
  char buffer[64];
  MCFCMD kind{5, 0, {buffer}, static_cast<int32_t>(sizeof buffer)};
  EXPECT_EQ(autoconfig(&kind), 0);
  EXPECT_EQ(kind.buffer.value, 2);
}

TEST_F(HtmlFrameTest, InfoQueriesDebugAndVersionTexts) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto htmlInfo = file.Symbol<int32_t (*)(int32_t)>("Html_Info_i");
  ASSERT_NE(htmlInfo, nullptr);
  const struct {
    int32_t query;
    int32_t answer;
  } rows[] = {{1, 1}, {2, 1}, {3, 0}, {0, 0}, {-1, 0}, {4, 0}};
  for (const auto& row : rows) EXPECT_EQ(htmlInfo(row.query), row.answer) << row.query;

  PrimeLastError(0);
  const int32_t before = Html().Html_LastError();
  Html().Html_Debug();
  EXPECT_EQ(Html().Html_LastError(), before);
  ReleasePrimed();

  // The longer text stands first in the file: that is the one the registry's loader logs.
  std::FILE* f = std::fopen(MARKUPSTORE_LIBRARY_FILE, "rb");
  ASSERT_NE(f, nullptr) << MARKUPSTORE_LIBRARY_FILE;
  std::string image;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) image.append(chunk, n);
  std::fclose(f);
  const size_t first = image.find("$VER: ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(image.compare(first, 27, "$VER: markupstorageexp 1.2 "), 0);
  EXPECT_NE(image.find("(04.07.2001)", first), std::string::npos);
  const size_t own = image.find(std::string("$VER: markupstore 1.2.2 (04.07.2001)") + '\0');
  ASSERT_NE(own, std::string::npos);
  EXPECT_LT(first, own);
}

TEST_F(HtmlFrameTest, UseCountTearsDownAtZeroAndInitBuildsAgain) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto init = file.Symbol<int32_t (*)()>("Html_Init");
  auto cleanup = file.Symbol<void (*)()>("Html_Cleanup");
  auto open = file.Symbol<LibraryOpenFn>(LIBRARY_OPEN_NAME);
  auto close = file.Symbol<LibraryCloseFn>(LIBRARY_CLOSE_NAME);
  auto base = file.Symbol<LibraryBaseFn>(LIBRARY_BASE_NAME);
  ASSERT_TRUE(init != nullptr && cleanup != nullptr && open != nullptr && close != nullptr && base != nullptr);
  TypeHolder store(Moruna_AllocType_si(HTML_TYPE_NAME));

  // Uses now: the load (1), the registry's open (1) and this test's own open of the file (the
  // loader does not attach twice). Open then close leaves the library initialised.
  EXPECT_EQ(open(store.get()), 1);
  close(store.get());
  ASSERT_EQ(base(store.get()), Base());

  // Two ends take the count to 0: the driver, the types and the selector are gone, so the type is
  // no longer recognised and no store node can be made.
  cleanup();
  EXPECT_EQ(base(store.get()), Base()) << "one use is left";
  cleanup();
  EXPECT_EQ(base(store.get()), nullptr);
  EXPECT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "without"), 0);
  // A further end does not take the count below 0: one Html_Init builds the state again.
  cleanup();
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(base(store.get()), Base());
  EXPECT_EQ(init(), 1);
  EXPECT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "again"), 1);
  int32_t ok = 0;
  PayloadOf(Dir(), "again", &ok);
  EXPECT_EQ(ok, 1) << "the driver is registered again";
}

// ---------------------------------------------------------------------------------------------
// Frame: node creators and the node's requests
// ---------------------------------------------------------------------------------------------

TEST_F(HtmlFrameTest, MadeNodeHasNoPayloadUntilReadFromItr) {
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "page"), 1);
  EXPECT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "page"), 0) << "the name is taken";
  int32_t ok = 0;
  EXPECT_EQ(PayloadOf(Dir(), "page", &ok), nullptr);
  EXPECT_EQ(ok, 1);

  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "source", "x"), 1);
  EXPECT_EQ(Html().Html_MakeHtmlFrom_tpstps(Dir(), nullptr, "page", Dir(), nullptr, "source"), 1);
  void* first = PayloadOf(Dir(), "page", &ok);
  EXPECT_NE(first, nullptr);
  // The node's payload is replaced, not kept.
  EXPECT_EQ(Html().Html_MakeHtmlFrom_tpstpstps(Dir(), nullptr, "page", Dir(), nullptr, "source", nullptr, nullptr,
                                              "not/used"),
            1);
  void* second = PayloadOf(Dir(), "page", &ok);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, first);
}

TEST_F(HtmlFrameTest, MakeHtmlFromCases) {
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "source", "x"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "text", "keep me"), 1);
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "existing"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "existing/below", "page data"), 1);

  struct Row {
    const char* target;
    const char* source;
    int32_t result;
    bool storeAfter;  // a store node with a payload stands at the target afterwards
  };
  const Row rows[] = {
      {"fresh", "source", 1, true},      // made and given a payload
      {"existing", "source", 1, true},   // reused: only the payload is replaced
      {"text", "source", 0, false},      // a node of another type stays untouched
      {"nothing", "missing", 0, false},  // a source that does not resolve: nothing is made
  };
  for (const Row& row : rows) {
    PrimeLastError(0);
    const int32_t before = Html().Html_LastError();
    EXPECT_EQ(Html().Html_MakeHtmlFrom_tpstps(Dir(), nullptr, row.target, Dir(), nullptr, row.source), row.result)
        << row.target;
    EXPECT_EQ(Html().Html_LastError(), before) << row.target << ": the make exports never touch the last error";
    int32_t ok = 0;
    void* payload = PayloadOf(Dir(), row.target, &ok);
    if (row.storeAfter) {
      EXPECT_EQ(ok, 1) << row.target;
      EXPECT_NE(payload, nullptr) << row.target;
    } else {
      EXPECT_EQ(ok, 0) << row.target;
    }
  }
  ReleasePrimed();
  char buffer[32] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(Dir(), nullptr, "existing/below", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "page data");
  EXPECT_EQ(Moruna_ReadString_tpssi(Dir(), nullptr, "text", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "keep me");
  EXPECT_EQ(Moruna_IsExists_tps(Dir(), nullptr, "nothing"), 0);
}

TEST_F(HtmlFrameTest, StoreNodesRefuseTypedWritesAndUnknownRequests) {
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "page"), 1);
  void* value = nullptr;
  EXPECT_EQ(Moruna_Write_tpsyssi(Dir(), nullptr, "page", nullptr, HTML_REQUEST_GET_NAME, &value, sizeof value), 0);
  EXPECT_EQ(Moruna_Read_tpsyssi(Dir(), nullptr, "page", nullptr, "object.project", &value, sizeof value), 0);
  HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, "page");
  EXPECT_NE(h, nullptr);
  if (h != nullptr) Html().Html_Free_h(h);
}

// ---------------------------------------------------------------------------------------------
// Page description
// ---------------------------------------------------------------------------------------------

TEST_F(HtmlDescriptionTest, NewDescriptionReadsGermanAndKeepsTheLastError) {
  PrimeLastError(0);
  const int32_t before = Html().Html_LastError();
  HtmlDescription* d = Html().Html_AllocDescription();
  EXPECT_EQ(Html().Html_LastError(), before);
  ExpectDescription(d, {nullptr, "german", nullptr, 0});
  ReleasePrimed();
  Html().Html_Free_d(d);
  EXPECT_EQ(Html().Html_LastError(), 0);
}

TEST_F(HtmlDescriptionTest, SettersStoreWhatTheyAreGiven) {
  struct Row {
    const char* what;
    std::function<int32_t(HtmlDescription*)> call;
    DescriptionFields after;  // starting from a new description
  };
  const Row rows[] = {
      {"file name", [](HtmlDescription* d) { return Html().Html_SetFileName_ds(d, "c:\\site\\index.html"); },
       {"c:\\site\\index.html", "german", nullptr, 0}},
      {"language", [](HtmlDescription* d) { return Html().Html_SetLanguage_ds(d, "english"); },
       {nullptr, "english", nullptr, 0}},
      {"no language", [](HtmlDescription* d) { return Html().Html_SetLanguage_ds(d, nullptr); },
       {nullptr, nullptr, nullptr, 0}},
      {"empty language", [](HtmlDescription* d) { return Html().Html_SetLanguage_ds(d, ""); },
       {nullptr, "", nullptr, 0}},
      {"fallback", [](HtmlDescription* d) { return Html().Html_SetFallbackLanguage_ds(d, "german"); },
       {nullptr, "german", "german", 0}},
      {"empty file name", [](HtmlDescription* d) { return Html().Html_SetFileName_ds(d, ""); },
       {"", "german", nullptr, 0}},
      {"kind", [](HtmlDescription* d) { return Html().Html_SetDatabase_di(d, 7); }, {nullptr, "german", nullptr, 7}},
      {"kind unchecked", [](HtmlDescription* d) { return Html().Html_SetDatabase_di(d, 12); },
       {nullptr, "german", nullptr, 12}},
      {"negative kind", [](HtmlDescription* d) { return Html().Html_SetDatabase_di(d, -1); },
       {nullptr, "german", nullptr, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HtmlDescription* d = Html().Html_AllocDescription();
    ASSERT_NE(d, nullptr);
    PrimeLastError(0);
    EXPECT_EQ(row.call(d), 1);
    EXPECT_EQ(Html().Html_LastError(), 0);
    ExpectDescription(d, row.after);
    ReleasePrimed();
    Html().Html_Free_d(d);
  }
}

TEST_F(HtmlDescriptionTest, SettingAgainReplacesAndNullClears) {
  HtmlDescription* d = Html().Html_AllocDescription();
  ASSERT_EQ(Html().Html_SetFileName_ds(d, "a.html"), 1);
  ASSERT_EQ(Html().Html_SetFileName_ds(d, "longer-name.html"), 1);
  ASSERT_EQ(Html().Html_SetFallbackLanguage_ds(d, "german"), 1);
  ASSERT_EQ(Html().Html_SetFallbackLanguage_ds(d, nullptr), 1);
  ExpectDescription(d, {"longer-name.html", "german", nullptr, 0});
  // The text is copied: the caller's buffer may change afterwards.
  char language[] = "english";
  ASSERT_EQ(Html().Html_SetLanguage_ds(d, language), 1);
  language[0] = 'X';
  ExpectDescription(d, {"longer-name.html", "english", nullptr, 0});
  Html().Html_Free_d(d);
}

TEST_F(HtmlDescriptionTest, CloneKeepsLanguageAndKindOnly) {
  HtmlDescription* d = Html().Html_AllocDescription();
  ASSERT_EQ(Html().Html_SetFileName_ds(d, "page.php"), 1);
  ASSERT_EQ(Html().Html_SetLanguage_ds(d, "english"), 1);
  ASSERT_EQ(Html().Html_SetFallbackLanguage_ds(d, "german"), 1);
  ASSERT_EQ(Html().Html_SetDatabase_di(d, 3), 1);
  PrimeLastError(0);
  HtmlDescription* copy = Html().Html_Clone_d(d);
  EXPECT_EQ(Html().Html_LastError(), 0);
  ExpectDescription(copy, {nullptr, "english", nullptr, 3});
  // The two are independent.
  Html().Html_Free_d(d);
  ExpectDescription(copy, {nullptr, "english", nullptr, 3});

  // A description without language gives a copy without language.
  ASSERT_EQ(Html().Html_SetLanguage_ds(copy, nullptr), 1);
  HtmlDescription* bare = Html().Html_Clone_d(copy);
  ExpectDescription(bare, {nullptr, nullptr, nullptr, 3});
  ReleasePrimed();
  Html().Html_Free_d(bare);
  Html().Html_Free_d(copy);
}

TEST_F(HtmlDescriptionTest, CleanMakesTheTextsNoneAndKeepsTheKind) {
  HtmlDescription* d = Html().Html_AllocDescription();
  ASSERT_EQ(Html().Html_SetFileName_ds(d, "page.asp"), 1);
  ASSERT_EQ(Html().Html_SetFallbackLanguage_ds(d, "german"), 1);
  ASSERT_EQ(Html().Html_SetDatabase_di(d, 9), 1);
  PrimeLastError(0);
  Html().Html_Clean_d(d);
  EXPECT_EQ(Html().Html_LastError(), 0);
  ExpectDescription(d, {nullptr, nullptr, nullptr, 9});
  // A cleaned description can be filled again.
  ASSERT_EQ(Html().Html_SetLanguage_ds(d, "english"), 1);
  ExpectDescription(d, {nullptr, "english", nullptr, 9});
  PrimeLastError(0);
  Html().Html_Free_d(d);
  EXPECT_EQ(Html().Html_LastError(), 0);
  ReleasePrimed();
}

// ---------------------------------------------------------------------------------------------
// Every export's failure value and last error
// ---------------------------------------------------------------------------------------------

using HtmlExportFailures = HtmlPluginTest;

// What a row of the failure table works on: one page read in "german", a fresh sequencer on it,
// a fresh empty line and a caller's buffer.
struct FailureContext {
  MorunaIterator* dir;
  HtmlHandle* handle;
  HtmlSequencer* z;
  HtmlLine* line;
  char buffer[64];
};

// A last error the row must leave as it found it.
constexpr int32_t kUnchanged = -100;

TEST_F(HtmlExportFailures, TableOfFailureValuesAndLastErrors) {
  HtmlHandle* page = ReadPage("page", DataFile("windows1252_page.html"));
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "text", "not a page"), 1);
  const std::string missing = DataFile("no_such_page.html");
  const std::string output = ::testing::TempDir() + "html_failure_output.html";
  std::remove(output.c_str());

  // A description of a file and language for the handle rows.
  auto describe = [](const char* file, const char* language, const char* fallback, int32_t kind) {
    HtmlDescription* d = Html().Html_AllocDescription();
    EXPECT_EQ(Html().Html_SetFileName_ds(d, file), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, language), 1);
    EXPECT_EQ(Html().Html_SetFallbackLanguage_ds(d, fallback), 1);
    EXPECT_EQ(Html().Html_SetDatabase_di(d, kind), 1);
    return d;
  };
  // The page is read already: a second read of it fails.
  HtmlDescription* again = describe(DataFile("windows1252_page.html").c_str(), "german", nullptr, 0);

  struct Row {
    const char* what;
    std::function<double(FailureContext&)> call;
    double failure;      // the export's result
    int32_t lastError;   // or kUnchanged
    bool clearsBuffer;   // the caller's buffer starts with a terminating zero afterwards
  };
  const Row rows[] = {
      // Handle and page exports.
      {"Html_ReadFrom_hd twice", [again](FailureContext& c) { return Html().Html_ReadFrom_hd(c.handle, again); }, 0,
       4, false},
      {"Html_AllocHandle_tps on a string node",
       [](FailureContext& c) { return Html().Html_AllocHandle_tps(c.dir, nullptr, "text") == nullptr ? 0.0 : 1.0; }, 0,
       kUnchanged, false},
      {"Html_AllocHandle_tps where nothing stands",
       [](FailureContext& c) { return Html().Html_AllocHandle_tps(c.dir, nullptr, "none") == nullptr ? 0.0 : 1.0; }, 0,
       kUnchanged, false},
      // Line exports.
      {"Html_GetState_li past the end", [](FailureContext& c) { return Html().Html_GetState_li(c.line, 0); }, 0, 2,
       false},
      {"Html_GetIntID_li past the end", [](FailureContext& c) { return Html().Html_GetIntID_li(c.line, 0); }, -1, 2,
       false},
      {"Html_GetState_li negative", [](FailureContext& c) { return Html().Html_GetState_li(c.line, -1); }, 0, 2, false},
      {"Html_ReadString_lisi past the end",
       [](FailureContext& c) { return Html().Html_ReadString_lisi(c.line, 0, c.buffer, sizeof c.buffer); }, 0, 2, true},
      {"Html_ReadString_lisi without room for the terminator",
       [](FailureContext& c) {
         EXPECT_EQ(Html().Html_AppendText_ls(c.line, "abc"), 1);
         return Html().Html_ReadString_lisi(c.line, 0, c.buffer, 3);
       },
       0, 7, true},
      // Sequencer exports.
      {"Html_SetTime_zif", [](FailureContext& c) { return Html().Html_SetTime_zif(c.z, 1, 12345.0); }, 0, 1, false},
      {"Html_ReadID_zs without position", [](FailureContext& c) { return Html().Html_ReadID_zs(c.z, c.buffer); }, 0, 1,
       true},
      {"Html_ReadString_zsi into a buffer too small",
       [](FailureContext& c) {
         EXPECT_EQ(Html().Html_Begin_z(c.z), 1);
         return Html().Html_ReadString_zsi(c.z, c.buffer, 1);
       },
       0, 1, true},
      {"Html_SetLanguage_zs with a language the page lacks",
       [](FailureContext& c) { return Html().Html_SetLanguage_zs(c.z, "french"); }, 0, 2, false},
      {"Html_Begin_zs with the id 0", [](FailureContext& c) { return Html().Html_Begin_zs(c.z, "0"); }, 0, 0, false},
      {"Html_GetTime_zi with an empty mask", [](FailureContext& c) { return Html().Html_GetTime_zi(c.z, 0); }, -1.0, 0,
       false},
      {"Html_Position_z without position", [](FailureContext& c) { return Html().Html_Position_z(c.z); }, -1, 0,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    FailureContext c{Dir(), page, Html().Html_AllocPlainSequencer_h(page), Html().Html_AllocLine(), {}};
    ASSERT_NE(c.z, nullptr);
    ASSERT_NE(c.line, nullptr);
    std::memset(c.buffer, '#', sizeof c.buffer);
    const int32_t expected = row.lastError;
    PrimeLastError(expected == 0 ? 0 : 1);
    const int32_t primed = Html().Html_LastError();
    EXPECT_EQ(row.call(c), row.failure);
    EXPECT_EQ(Html().Html_LastError(), expected == kUnchanged ? primed : expected);
    if (row.clearsBuffer) {
      EXPECT_EQ(c.buffer[0], '\0');
    }
    Html().Html_Free_z(c.z);
    Html().Html_Free_l(c.line);
    ReleasePrimed();
  }

  // The page-file errors of a read and a write.
  struct FileRow {
    const char* what;
    std::string file;
    int32_t kind;
    int32_t lastError;
  };
  const FileRow fileRows[] = {
      {"a page file that does not exist", missing, 0, 9},
      {"a kind outside 0 to 9", DataFile("windows1252_page.html"), 12, 1},
      {"a kind below 0", DataFile("windows1252_page.html"), -1, 1},
  };
  int32_t serial = 0;
  for (const FileRow& row : fileRows) {
    SCOPED_TRACE(row.what);
    const std::string name = "read" + std::to_string(serial++);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, name.c_str()), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, name.c_str());
    ASSERT_NE(h, nullptr);
    HtmlDescription* d = describe(row.file.c_str(), "german", nullptr, row.kind);
    PrimeLastError(0);
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, d), 0);
    EXPECT_EQ(Html().Html_LastError(), row.lastError);
    ReleasePrimed();
    Html().Html_Free_d(d);
    Html().Html_Free_h(h);
  }

  // Writing with a fallback language the page lacks fails before any file is made.
  HtmlDescription* write = describe(output.c_str(), "english", "french", 0);
  PrimeLastError(1);
  EXPECT_EQ(Html().Html_PlainWrite_hd(page, write), 0);
  EXPECT_EQ(Html().Html_LastError(), 1);
  std::FILE* written = std::fopen(output.c_str(), "rb");
  EXPECT_EQ(written, nullptr) << output;
  if (written != nullptr) std::fclose(written);
  Html().Html_Free_d(write);
  Html().Html_Free_d(again);
  Html().Html_Free_h(page);
  EXPECT_EQ(Html().Html_LastError(), 0) << "a free sets 0";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sections of the handle, line and sequencer exports follow (appended by their authors).
// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Sequencer exports (walk, read and write text parts; failure values and last errors)
// ---------------------------------------------------------------------------------------------

namespace {

// Seven text parts: title, heading, text with bold, text with a line break, alt text, option, text.
constexpr const char* kSequencerPage =
    "<html><head><title>Welcome</title></head>\n"
    "<body>\n"
    "<h1>Main heading</h1>\n"
    "<p>First <b>bold</b> text</p>\n"
    "<p>Line one<br>Line two</p>\n"
    "<p><img src=\"logo.png\" alt=\"Logo\"></p>\n"
    "<select><option>Choice</option></select>\n"
    "<p>Last words</p>\n"
    "</body></html>\n";

class HtmlSequencerExports : public HtmlPluginTest {
 protected:
  // Writes the sequencer page to a file of its own, reads it into node `name` in "german" and adds
  // "english"; the handle stays open (freed by the test).
  HtmlHandle* ReadSequencerPage(const char* name) {
    const std::string file = ::testing::TempDir() + "html_sequencer_" + name + ".html";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out == nullptr) return nullptr;
    std::fputs(kSequencerPage, out);
    std::fclose(out);
    HtmlHandle* h = ReadPage(name, file);
    std::remove(file.c_str());
    if (h == nullptr) return nullptr;
    HtmlDescription* d = Html().Html_AllocDescription();
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, "english"), 1);
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, d), 1);
    Html().Html_Free_d(d);
    return h;
  }
  // Leaves last error 2 behind through a sequencer export, so a test sees that a later call set 0.
  static void FailWithTwo(HtmlSequencer* z) {
    EXPECT_EQ(Html().Html_SetLanguage_zs(z, "klingon"), 0);
    EXPECT_EQ(Html().Html_LastError(), 2);
  }
};

TEST_F(HtmlSequencerExports, WalkReadsIDsTypesTextsAndConditions) {
  HtmlHandle* h = ReadSequencerPage("walk");
  ASSERT_NE(h, nullptr);
  HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
  ASSERT_NE(z, nullptr);
  struct Part {
    const char* id;
    int32_t type;
    const char* text;
  };
  const Part parts[] = {
      {"00000001", 3, "Welcome"},     {"00000002", 4, "Main heading"},
      {"00000003", 2, "First bold text"}, {"00000004", 2, "Line one\r\nLine two"},
      {"00000005", 6, "Logo"},        {"00000006", 7, "Choice"},
      {"00000007", 2, "Last words"},
  };
  FailWithTwo(z);
  EXPECT_EQ(Html().Html_NumOf_z(z), 7);
  EXPECT_EQ(Html().Html_LastError(), 0);
  size_t i = 0;
  for (int32_t more = Html().Html_Begin_z(z); more == 1; more = Html().Html_Next_z(z), ++i) {
    ASSERT_LT(i, std::size(parts));
    SCOPED_TRACE(parts[i].text);
    char buffer[64];
    FailWithTwo(z);
    EXPECT_EQ(Html().Html_Position_z(z), static_cast<int32_t>(i));
    EXPECT_EQ(Html().Html_LastError(), 0);
    EXPECT_EQ(Html().Html_ReadID_zs(z, buffer), 1);
    EXPECT_STREQ(buffer, parts[i].id);
    EXPECT_EQ(Html().Html_ReadType_z(z), parts[i].type);
    EXPECT_EQ(Html().Html_ReadString_zsi(z, buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, parts[i].text);
    EXPECT_EQ(Html().Html_ReadCondition_z(z), 0);
    EXPECT_EQ(Html().Html_IsStringExists_z(z), 0);
    EXPECT_EQ(Html().Html_LastError(), 0);
  }
  EXPECT_EQ(i, std::size(parts));
  EXPECT_EQ(Html().Html_LastError(), 0);
  EXPECT_EQ(Html().Html_Position_z(z), -1);
  EXPECT_EQ(Html().Html_Begin_zs(z, "00000004"), 1);
  EXPECT_EQ(Html().Html_Position_z(z), 3);
  EXPECT_EQ(Html().Html_Begin_zi(z, 7), 0);
  EXPECT_EQ(Html().Html_LastError(), 0);
  FailWithTwo(z);
  Html().Html_Free_z(z);
  EXPECT_EQ(Html().Html_LastError(), 0);
  Html().Html_Free_h(h);
}

TEST_F(HtmlSequencerExports, WritesInADestinationLanguage) {
  HtmlHandle* h = ReadSequencerPage("write");
  ASSERT_NE(h, nullptr);
  HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(Html().Html_SetLanguage_zs(z, "english"), 1);
  const double made = Html().Html_GetTime_zi(z, 0x102);
  EXPECT_GT(made, 0.0);
  EXPECT_EQ(Html().Html_Count_zi(z, 0), 7);
  EXPECT_EQ(Html().Html_Count_zi(z, -1), 0);

  ASSERT_EQ(Html().Html_Begin_zi(z, 6), 1);
  EXPECT_EQ(Html().Html_WriteString_zs(z, "Closing words"), 1);
  EXPECT_EQ(Html().Html_ReadCondition_z(z), 1);
  EXPECT_EQ(Html().Html_IsStringExists_z(z), 1);
  EXPECT_GE(Html().Html_GetTime_zi(z, 0x102), made);
  EXPECT_EQ(Html().Html_SetCondition_zi(z, 2), 1);
  EXPECT_EQ(Html().Html_Count_zi(z, 2), 1);
  EXPECT_EQ(Html().Html_Count_zi(z, -1), 0);

  // A line read from one part and written into another; the caller frees both lines afterwards.
  ASSERT_EQ(Html().Html_Begin_zi(z, 0), 1);
  HtmlLine* line = Html().Html_AllocLine_z(z);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(Html().Html_NumOf_l(line), 1);
  HtmlLine* other = Html().Html_AllocLine();
  ASSERT_EQ(Html().Html_AppendText_ls(other, "Hello"), 1);
  EXPECT_EQ(Html().Html_Write_zl(z, other), 1);
  Html().Html_Free_l(other);
  Html().Html_Free_l(line);
  char buffer[64];
  EXPECT_EQ(Html().Html_ReadString_zsi(z, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(Html().Html_Count_zi(z, -1), 1);

  // IDs: the free ID, a new ID that reaches every language.
  EXPECT_EQ(Html().Html_GetFreeID_zs(z, buffer), 1);
  EXPECT_STREQ(buffer, "00000008");
  EXPECT_EQ(Html().Html_WriteID_zs(z, "20"), 1);
  EXPECT_EQ(Html().Html_GetFreeID_zs(z, buffer), 1);
  EXPECT_STREQ(buffer, "00000021");
  ASSERT_EQ(Html().Html_SetLanguage_zs(z, nullptr), 1);
  EXPECT_EQ(Html().Html_Position_z(z), 0);
  EXPECT_EQ(Html().Html_ReadID_zs(z, buffer), 1);
  EXPECT_STREQ(buffer, "00000020");
  EXPECT_EQ(Html().Html_ReadString_zsi(z, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "Welcome");

  // A clone starts over in the original language.
  HtmlSequencer* clone = Html().Html_Clone_z(z);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Html().Html_Position_z(clone), -1);
  EXPECT_EQ(Html().Html_Count_zi(clone, 5), 7);
  Html().Html_Free_z(clone);
  Html().Html_Free_z(z);
  Html().Html_Free_h(h);
}

TEST_F(HtmlSequencerExports, FailureValuesAndLastErrors) {
  HtmlHandle* h = ReadSequencerPage("fail");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "unread"), 1);
  HtmlHandle* unread = Html().Html_AllocHandle_tps(Dir(), nullptr, "unread");
  ASSERT_NE(unread, nullptr);

  struct Row {
    const char* what;
    bool onUnread;  // the sequencer stands on a page that was never read
    std::function<double(HtmlSequencer*, char*)> call;
    double failure;
    int32_t lastError;
    char bufferAfter;  // the buffer's first byte afterwards ('#' untouched)
  };
  const Row rows[] = {
      {"Html_NumOf_z, page cannot be loaded", true, [](HtmlSequencer* z, char*) { return Html().Html_NumOf_z(z); }, -1,
       2, '#'},
      {"Html_Count_zi, page cannot be loaded", true,
       [](HtmlSequencer* z, char*) { return Html().Html_Count_zi(z, 1); }, -1, 2, '#'},
      {"Html_Begin_z, page cannot be loaded", true, [](HtmlSequencer* z, char*) { return Html().Html_Begin_z(z); }, 0,
       2, '#'},
      {"Html_Begin_zs, unknown ID", false, [](HtmlSequencer* z, char*) { return Html().Html_Begin_zs(z, "00000099"); },
       0, 1, '#'},
      {"Html_Begin_zs, ID below 1", false, [](HtmlSequencer* z, char*) { return Html().Html_Begin_zs(z, "-4"); }, 0, 0,
       '#'},
      {"Html_ReadString_zsi, size 0", false,
       [](HtmlSequencer* z, char* b) {
         EXPECT_EQ(Html().Html_Begin_z(z), 1);
         return Html().Html_ReadString_zsi(z, b, 0);
       },
       0, 1, '#'},
      {"Html_ReadString_zsi, size of the text", false,
       [](HtmlSequencer* z, char* b) {
         EXPECT_EQ(Html().Html_Begin_z(z), 1);
         return Html().Html_ReadString_zsi(z, b, 7);
       },
       0, 1, '\0'},
      {"Html_ReadString_zsi, no position", false,
       [](HtmlSequencer* z, char* b) { return Html().Html_ReadString_zsi(z, b, 64); }, 0, 1, '\0'},
      {"Html_GetFreeID_zs, page cannot be loaded", true,
       [](HtmlSequencer* z, char* b) { return Html().Html_GetFreeID_zs(z, b); }, 0, 2, '\0'},
      {"Html_WriteID_zs, ID 0", false,
       [](HtmlSequencer* z, char*) {
         EXPECT_EQ(Html().Html_Begin_z(z), 1);
         return Html().Html_WriteID_zs(z, "0");
       },
       0, 1, '#'},
      {"Html_IsStringExists_z, no position", false,
       [](HtmlSequencer* z, char*) { return Html().Html_IsStringExists_z(z); }, 0, 1, '#'},
      {"Html_ReadType_z, no position", false, [](HtmlSequencer* z, char*) { return Html().Html_ReadType_z(z); }, 0, 1,
       '#'},
      {"Html_ReadCondition_z, no position", false,
       [](HtmlSequencer* z, char*) { return Html().Html_ReadCondition_z(z); }, -1, 1, '#'},
      {"Html_AllocLine_z, no position", false,
       [](HtmlSequencer* z, char*) { return Html().Html_AllocLine_z(z) == nullptr ? 0.0 : 1.0; }, 0, 1, '#'},
      {"Html_SetCondition_zi, 128", false,
       [](HtmlSequencer* z, char*) {
         EXPECT_EQ(Html().Html_Begin_z(z), 1);
         return Html().Html_SetCondition_zi(z, 128);
       },
       0, 1, '#'},
      {"Html_SetCondition_zi, -1 without position", false,
       [](HtmlSequencer* z, char*) { return Html().Html_SetCondition_zi(z, -1); }, 0, 1, '#'},
      {"Html_GetTime_zi, page cannot be loaded", true,
       [](HtmlSequencer* z, char*) { return Html().Html_GetTime_zi(z, 0x102); }, -1.0, 2, '#'},
      {"Html_SetTime_zif", false, [](HtmlSequencer* z, char*) { return Html().Html_SetTime_zif(z, 0, 1.0); }, 0, 1,
       '#'},
      // Silent successes.
      {"Html_WriteString_zs, no position", false,
       [](HtmlSequencer* z, char*) { return Html().Html_WriteString_zs(z, "x"); }, 1, 0, '#'},
      {"Html_SetCondition_zi, no position", false,
       [](HtmlSequencer* z, char*) { return Html().Html_SetCondition_zi(z, 3); }, 1, 0, '#'},
      {"Html_GetTime_zi, incomplete mask", true,
       [](HtmlSequencer* z, char*) { return Html().Html_GetTime_zi(z, 0x100); }, -1.0, 0, '#'},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(row.onUnread ? unread : h);
    ASSERT_NE(z, nullptr);
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    PrimeLastError(row.lastError);
    EXPECT_EQ(row.call(z, buffer), row.failure);
    EXPECT_EQ(Html().Html_LastError(), row.lastError);
    EXPECT_EQ(buffer[0], row.bufferAfter);
    Html().Html_Free_z(z);
    EXPECT_EQ(Html().Html_LastError(), 0);
    ReleasePrimed();
  }
  Html().Html_Free_h(unread);
  Html().Html_Free_h(h);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Handle exports (read a page into a node, languages, write in a language with a fallback)
// ---------------------------------------------------------------------------------------------

namespace {

class HtmlHandleExports : public HtmlPluginTest {
 protected:
  void TearDown() override {
    for (HtmlDescription* d : descriptions_) Html().Html_Free_d(d);
    descriptions_.clear();
    HtmlPluginTest::TearDown();
  }

  // The test's files lie in a folder of its own; "" names the folder.
  std::string File(const char* name) const { return scratch_.HostString(name); }
  void WriteFile(const char* name, const std::string& text) const {
    std::FILE* out = std::fopen(File(name).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
  std::string ReadFile(const char* name) const {
    std::string text;
    std::FILE* in = std::fopen(File(name).c_str(), "rb");
    if (in == nullptr) return "<missing>";
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) text.append(chunk, n);
    std::fclose(in);
    return text;
  }
  bool Exists(const char* name) const {
    std::FILE* in = std::fopen(File(name).c_str(), "rb");
    if (in != nullptr) std::fclose(in);
    return in != nullptr;
  }

  /// A description freed at the end of the test; a null file or fallback leaves the field none.
  HtmlDescription* Describe(const char* file, const char* language, const char* fallback = nullptr,
                            int32_t kind = 0) {
    HtmlDescription* d = Html().Html_AllocDescription();
    EXPECT_NE(d, nullptr);
    descriptions_.push_back(d);
    const std::string path = file != nullptr ? File(file) : std::string();
    EXPECT_EQ(Html().Html_SetFileName_ds(d, file != nullptr ? path.c_str() : nullptr), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, language), 1);
    EXPECT_EQ(Html().Html_SetFallbackLanguage_ds(d, fallback), 1);
    EXPECT_EQ(Html().Html_SetDatabase_di(d, kind), 1);
    return d;
  }
  /// Whether the member exists below the store node `node` of the scratch folder.
  bool Has(const char* node, const char* member) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, (std::string(node) + "/" + member).c_str());
    const int32_t exists = Moruna_IsExists_tps(Dir(), p, nullptr);
    Moruna_Free_p(p);
    return exists != 0;
  }

  vexa_testing::ScratchFolder scratch_{"vexa-html-handle"};
  std::vector<HtmlDescription*> descriptions_;
};

constexpr const char* kHandlePage =
    "<html><head><title>Hallo</title></head>\n"
    "<body><p>Erster Absatz</p>\n"
    "<p>Zweiter Absatz</p></body></html>\n";

TEST_F(HtmlHandleExports, ReadTranslateAndWriteInADestinationLanguage) {
  WriteFile("page.html", kHandlePage);
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "page"), 1);
  HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, "page");
  ASSERT_NE(h, nullptr);
  HtmlDescription* german = Describe("page.html", "german");
  EXPECT_EQ(Html().Html_ReadFrom_hd(h, german), 1);
  EXPECT_EQ(Html().Html_LastError(), 0);
  EXPECT_EQ(Html().Html_MakeLanguage_hd(h, german), 1);
  EXPECT_EQ(Html().Html_MakeLanguage_hd(h, Describe(nullptr, "english")), 1);
  EXPECT_EQ(Html().Html_MakeLanguage_hd(h, Describe(nullptr, "english")), 1);  // already there
  EXPECT_TRUE(Has("page", "database/m-2"));
  EXPECT_FALSE(Has("page", "database/m-3"));

  // The reference: the page as its original language writes it.
  EXPECT_EQ(Html().Html_PlainWrite_hd(h, Describe("german.html", "german")), 1);
  const std::string original = ReadFile("german.html");
  ASSERT_NE(original.find("Zweiter Absatz"), std::string::npos) << original;

  HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(Html().Html_SetLanguage_zs(z, "english"), 1);
  EXPECT_EQ(Html().Html_Begin_zi(z, 2), 1);
  EXPECT_EQ(Html().Html_WriteString_zs(z, "Second paragraph"), 1);
  Html().Html_Free_z(z);

  std::string expected = original;
  expected.replace(expected.find("Zweiter Absatz"), 14, "Second paragraph");
  EXPECT_EQ(Html().Html_PlainWrite_hd(h, Describe("english.html", "english", "german")), 1);
  EXPECT_EQ(Html().Html_LastError(), 0);
  EXPECT_EQ(ReadFile("english.html"), expected);

  // A second handle on the node sees the same page.
  HtmlHandle* other = Html().Html_AllocHandle_tps(Dir(), nullptr, "page");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Html().Html_PlainWrite_hd(other, Describe("again.html", "english", "german")), 1);
  EXPECT_EQ(ReadFile("again.html"), expected);

  // Removing the language takes its members; an unknown name changes nothing.
  EXPECT_EQ(Html().Html_RemoveLanguage_hd(other, Describe(nullptr, "klingon")), 1);
  EXPECT_EQ(Html().Html_RemoveLanguage_hd(other, Describe(nullptr, "english")), 1);
  EXPECT_FALSE(Has("page", "database/m-2"));
  EXPECT_EQ(Html().Html_PlainWrite_hd(other, Describe("gone.html", "english", "german")), 0);
  EXPECT_EQ(Html().Html_LastError(), 1);
  EXPECT_FALSE(Exists("gone.html"));

  PrimeLastError(0);
  Html().Html_Free_h(other);
  EXPECT_EQ(Html().Html_LastError(), 0);
  Html().Html_Free_h(h);
}

// The protocol lines that reach the trace library's callback, as "[level|id]text".
struct ProtocolLines {
  static inline std::string lines;
  static void Record(const char* level, const char* id, const char* text, int32_t length) {
    if (text != nullptr) {
      lines.append(text, static_cast<size_t>(length));
    } else if (level != nullptr || id != nullptr) {
      lines += "[" + std::string(level != nullptr ? level : "") + "|" + (id != nullptr ? id : "") + "]";
    }
  }
};

TEST_F(HtmlHandleExports, APageRefusedForItsEncodingIsNamedInTheProtocol) {
  WriteFile("latin.html", "<meta charset=\"utf-8\"><p>K\xE4se</p>");
  WriteFile("klingon.html", "<meta charset=\"klingon-8\"><p>Qapla'</p>");
  Observer_ErrorState_i(1);
  Observer_Func_i(&ProtocolLines::Record);
  ProtocolLines::lines.clear();
  int32_t n = 0;
  for (const char* file : {"latin.html", "klingon.html"}) {
    const std::string node = "refused" + std::to_string(++n);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, node.c_str()), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, node.c_str());
    ASSERT_NE(h, nullptr);
    HtmlDescription* d = Describe(file, "german");
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, d), 0);
    EXPECT_EQ(Html().Html_LastError(), 13);
    Html().Html_Free_h(h);
  }
  Observer_Func_i(nullptr);
  // The page as the description names it, and its encoding.
  EXPECT_EQ(ProtocolLines::lines, "[error|markupstore]Cannot read \"" + File("latin.html") +
                                      "\": the byte at 26 is not valid in \"utf-8\"\n"
                                      "[error|markupstore]Cannot read \"" + File("klingon.html") +
                                      "\": unknown encoding \"klingon-8\"\n");
}

TEST_F(HtmlHandleExports, ReadFromFailures) {
  WriteFile("page.html", kHandlePage);
  WriteFile("latin.html", "<meta charset=\"utf-8\"><p>K\xE4se</p>");
  WriteFile("klingon.html", "<meta charset=\"klingon-8\"><p>Qapla'</p>");
  struct Row {
    const char* what;
    const char* file;
    int32_t kind;
    int32_t lastError;
    bool marked;  // whether the node counts as read afterwards
  };
  const Row rows[] = {
      {"missing file", "missing.html", 0, 9, true},
      {"a folder", "", 0, 9, true},
      {"bytes invalid in the encoding the page names", "latin.html", 0, 13, true},
      {"an encoding nobody knows", "klingon.html", 0, 13, true},
      {"kind 10", "page.html", 10, 1, false},
      {"kind -1", "page.html", -1, 1, false},
  };
  int32_t n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string node = "node" + std::to_string(++n);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, node.c_str()), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, node.c_str());
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, Describe(row.file, "german", nullptr, row.kind)), 0);
    EXPECT_EQ(Html().Html_LastError(), row.lastError);
    EXPECT_EQ(Has(node.c_str(), "version"), row.marked);
    EXPECT_EQ(Has(node.c_str(), "database"), row.marked);
    Html().Html_Free_h(h);
  }
  // A node that was read is not read again.
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "twice"), 1);
  HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, "twice");
  EXPECT_EQ(Html().Html_ReadFrom_hd(h, Describe("page.html", "german")), 1);
  EXPECT_EQ(Html().Html_ReadFrom_hd(h, Describe("page.html", "german")), 0);
  EXPECT_EQ(Html().Html_LastError(), 4);
  // Operations on a node that was never read find no page.
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "unread"), 1);
  HtmlHandle* unread = Html().Html_AllocHandle_tps(Dir(), nullptr, "unread");
  EXPECT_EQ(Html().Html_MakeLanguage_hd(unread, Describe(nullptr, "german")), 0);
  EXPECT_EQ(Html().Html_LastError(), 2);
  EXPECT_EQ(Html().Html_PlainWrite_hd(unread, Describe("out.html", "german")), 0);
  EXPECT_EQ(Html().Html_LastError(), 2);
  Html().Html_Free_h(unread);
  Html().Html_Free_h(h);
}

TEST_F(HtmlHandleExports, PagesComeBackInTheEncodingTheyWereReadIn) {
  // Characters outside Windows-1252 come back as the encoding's bytes; those inside it are text
  // as every page writes it (`&oacute;`, `&auml;`), and server code loses its blanks at the ends.
  const struct {
    const char* file;
    std::string bytes;
    std::string written;
  } pages[] = {
      {"korean.html", "<meta charset=\"euc-kr\">\n<p>\xC7\xD1\xB1\xB9\xBE\xEE</p>",
       "<meta charset=\"euc-kr\">\n<p>\xC7\xD1\xB1\xB9\xBE\xEE</p>"},
      {"polish.html", "<meta charset=\"latin2\">\n<p>\xB3\xF3" "d\xBC</p>",
       "<meta charset=\"latin2\">\n<p>\xB3&oacute;d\xBC</p>"},
      {"japanese.jsp", "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>\n<p>\x93\xFA\x96\x7B\x8C\xEA</p>",
       "<%@ page contentType=\"text/html; charset=Shift_JIS\"%>\n<p>\x93\xFA\x96\x7B\x8C\xEA</p>"},
      {"utf16.html", "\xFF\xFE<\0b\0>\0\xE4\0<\0/\0b\0>\0"s,
       "\xFF\xFE<\0b\0>\0&\0a\0u\0m\0l\0;\0<\0/\0b\0>\0"s},
  };
  int32_t n = 0;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.file);
    WriteFile(page.file, page.bytes);
    const std::string node = "page" + std::to_string(++n);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, node.c_str()), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, node.c_str());
    ASSERT_NE(h, nullptr);
    const int32_t kind = std::string(page.file).find(".jsp") != std::string::npos ? 6 : 0;
    HtmlDescription* d = Describe(page.file, "german", nullptr, kind);
    ASSERT_EQ(Html().Html_ReadFrom_hd(h, d), 1) << Html().Html_LastError();
    ASSERT_EQ(Html().Html_MakeLanguage_hd(h, d), 1);
    const std::string out = std::string("out-") + page.file;
    ASSERT_EQ(Html().Html_PlainWrite_hd(h, Describe(out.c_str(), "german")), 1);
    EXPECT_EQ(ReadFile(out.c_str()), page.written);
    Html().Html_Free_h(h);
  }
}

// A translation holding what a server page's reader takes for code is written so that the page
// reads again with the translation as text: the writer and the reader agree on escaped openings.
TEST_F(HtmlHandleExports, TranslatedValuesOfServerPagesReadAgainAsText) {
  const struct {
    const char* file;
    int32_t kind;
    const char* translation;
    const char* written;  // the title as the written page holds it
  } rows[] = {
      {"jsp.jsp", 6, "a<%b", "title=\"a&lt;%b\""},
      {"asp.asp", 9, "x <% y %> z", "title=\"x &lt;% y %&gt; z\""},
      {"el.jsp", 6, "${preis} & #{menge}", "title=\"&#36;{preis} &amp; &#35;{menge}\""},
      {"php.php", 1, "<?php x ?>", "title=\"&lt;?php x ?&gt;\""},
      {"lasso.lasso", 7, "[var:x]", "title=\"&#91;var:x]\""},
  };
  int32_t n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    WriteFile(row.file, "<p><a href=\"x\" title=\"Hallo\">y</a></p>");
    const std::string node = "page" + std::to_string(++n);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, node.c_str()), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, node.c_str());
    ASSERT_NE(h, nullptr);
    HtmlDescription* german = Describe(row.file, "german", nullptr, row.kind);
    ASSERT_EQ(Html().Html_ReadFrom_hd(h, german), 1);
    ASSERT_EQ(Html().Html_MakeLanguage_hd(h, german), 1);
    ASSERT_EQ(Html().Html_MakeLanguage_hd(h, Describe(nullptr, "english")), 1);
    // The title's text part, translated.
    HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(Html().Html_SetLanguage_zs(z, "english"), 1);
    bool found = false;
    for (int32_t more = Html().Html_Begin_z(z); more != 0 && !found; more = Html().Html_Next_z(z)) {
      Html().Html_SetLanguage_zs(z, nullptr);
      char text[64] = {};
      Html().Html_ReadString_zsi(z, text, sizeof text);
      Html().Html_SetLanguage_zs(z, "english");
      if (std::string(text) != "Hallo") continue;
      found = true;
      EXPECT_EQ(Html().Html_WriteString_zs(z, row.translation), 1);
    }
    Html().Html_Free_z(z);
    ASSERT_TRUE(found);
    const std::string out = std::string("english-") + row.file;
    ASSERT_EQ(Html().Html_PlainWrite_hd(h, Describe(out.c_str(), "english", "german")), 1);
    Html().Html_Free_h(h);
    EXPECT_NE(ReadFile(out.c_str()).find(row.written), std::string::npos) << ReadFile(out.c_str());

    // Read again as a page of its kind, the title is the translation, as text.
    const std::string again = "again" + std::to_string(n);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, again.c_str()), 1);
    HtmlHandle* second = Html().Html_AllocHandle_tps(Dir(), nullptr, again.c_str());
    HtmlDescription* reread = Describe(out.c_str(), "english", nullptr, row.kind);
    ASSERT_EQ(Html().Html_ReadFrom_hd(second, reread), 1) << Html().Html_LastError();
    ASSERT_EQ(Html().Html_MakeLanguage_hd(second, reread), 1);
    HtmlSequencer* z2 = Html().Html_AllocPlainSequencer_h(second);
    bool readBack = false;
    for (int32_t more = Html().Html_Begin_z(z2); more != 0; more = Html().Html_Next_z(z2)) {
      char text[64] = {};
      Html().Html_ReadString_zsi(z2, text, sizeof text);
      readBack = readBack || std::string(text) == row.translation;
    }
    EXPECT_TRUE(readBack);
    Html().Html_Free_z(z2);
    Html().Html_Free_h(second);
  }
}

TEST_F(HtmlHandleExports, AllocHandleNeedsAStoreNodeAndKeepsTheLastError) {
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "text", "x"), 1);
  for (int32_t unlike : {0, 1}) {
    PrimeLastError(unlike);
    const int32_t before = Html().Html_LastError();
    EXPECT_EQ(Html().Html_AllocHandle_tps(Dir(), nullptr, "text"), nullptr);
    EXPECT_EQ(Html().Html_AllocHandle_tps(Dir(), nullptr, "nothing"), nullptr);
    EXPECT_EQ(Html().Html_LastError(), before);
    ReleasePrimed();
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Line exports (text lines built, read and copied by a host)
// ---------------------------------------------------------------------------------------------

namespace {

using HtmlLineExports = HtmlPluginTest;

TEST_F(HtmlLineExports, AHostBuildsReadsAndCopiesALine) {
  HtmlLine* l = Html().Html_AllocLine();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(Html().Html_NumOf_l(l), 0);
  EXPECT_EQ(Html().Html_AppendText_ls(l, "Hello"), 1);
  EXPECT_EQ(Html().Html_Append_lii(l, 1, 17), 1);
  EXPECT_EQ(Html().Html_Append_lii(l, 6, -4), 1);
  EXPECT_EQ(Html().Html_LastError(), 0);
  EXPECT_EQ(Html().Html_NumOf_l(l), 3);
  const struct {
    int32_t state;
    int32_t id;
  } pieces[] = {{5, -1}, {1, 17}, {6, -4}};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Html().Html_GetState_li(l, i), pieces[i].state) << i;
    EXPECT_EQ(Html().Html_GetIntID_li(l, i), pieces[i].id) << i;
  }
  char buffer[16];
  std::strcpy(buffer, "####");
  EXPECT_EQ(Html().Html_ReadString_lisi(l, 0, buffer, 5), 0);
  EXPECT_EQ(Html().Html_LastError(), 7);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Html().Html_ReadString_lisi(l, 0, buffer, -1), 0);
  EXPECT_EQ(Html().Html_LastError(), 7);
  EXPECT_EQ(Html().Html_ReadString_lisi(l, 0, buffer, 6), 1);
  EXPECT_EQ(Html().Html_LastError(), 0);
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(Html().Html_ReadString_lisi(l, 3, buffer, sizeof buffer), 0);
  EXPECT_EQ(Html().Html_LastError(), 2);

  HtmlLine* copy = Html().Html_Clone_l(l);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Html().Html_AppendText_ls(copy, "more"), 1);
  EXPECT_EQ(Html().Html_NumOf_l(copy), 4);
  EXPECT_EQ(Html().Html_NumOf_l(l), 3);
  EXPECT_EQ(Html().Html_GetState_li(l, 3), 0);
  EXPECT_EQ(Html().Html_LastError(), 2);
  Html().Html_Free_l(l);
  EXPECT_EQ(Html().Html_LastError(), 0);
  EXPECT_EQ(Html().Html_ReadString_lisi(copy, 3, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "more");
  Html().Html_Free_l(copy);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A saved page read back: the same answers, and the same inline ids whichever language is read first.

namespace {

// Every text part of the page in one language: id, text, and the pieces of its line as state:id.
std::vector<std::string> Answers(HtmlHandle* h, const char* language) {
  const HtmlApi html = HtmlPluginTest::Html();
  std::vector<std::string> rows;
  HtmlSequencer* z = html.Html_AllocPlainSequencer_h(h);
  EXPECT_NE(z, nullptr);
  if (z == nullptr) return rows;
  EXPECT_EQ(html.Html_SetLanguage_zs(z, language), 1) << language;
  for (int32_t more = html.Html_Begin_z(z); more != 0; more = html.Html_Next_z(z)) {
    char id[16] = {};
    char text[4096] = {};
    html.Html_ReadID_zs(z, id);
    html.Html_ReadString_zsi(z, text, sizeof text);
    std::string row = std::string(id) + "|" + text + "|";
    HtmlLine* l = html.Html_AllocLine_z(z);
    EXPECT_NE(l, nullptr);
    if (l != nullptr) {
      for (int32_t i = 0; i < html.Html_NumOf_l(l); ++i) {
        char piece[1024] = {};
        if (html.Html_GetState_li(l, i) == 5) html.Html_ReadString_lisi(l, i, piece, sizeof piece);
        row += std::to_string(html.Html_GetState_li(l, i)) + ":" + std::to_string(html.Html_GetIntID_li(l, i)) +
               "'" + piece + "' ";
      }
      html.Html_Free_l(l);
    }
    rows.push_back(row);
  }
  html.Html_Free_z(z);
  return rows;
}

}  // namespace

TEST_F(HtmlHandleExports, SavedPageReloadsWithTheSameAnswersAndInlineIds) {
  WriteFile("page.html",
            "<html><head><title>Hallo</title></head><body>\n"
            "<p>Ein <b>fetter</b> Satz mit <a href=\"x.html\">Verweis</a>.</p>\n"
            "<p>Zweiter <i>Absatz</i></p></body></html>\n");
  ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, "page"), 1);
  HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, "page");
  ASSERT_NE(h, nullptr);
  HtmlDescription* german = Describe("page.html", "german");
  ASSERT_EQ(Html().Html_ReadFrom_hd(h, german), 1);
  ASSERT_EQ(Html().Html_MakeLanguage_hd(h, german), 1);
  ASSERT_EQ(Html().Html_MakeLanguage_hd(h, Describe(nullptr, "english")), 1);
  HtmlSequencer* z = Html().Html_AllocPlainSequencer_h(h);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(Html().Html_SetLanguage_zs(z, "english"), 1);
  ASSERT_EQ(Html().Html_Begin_zi(z, 1), 1);
  ASSERT_EQ(Html().Html_WriteString_zs(z, "A bold sentence"), 1);
  Html().Html_Free_z(z);

  const std::vector<std::string> germanBefore = Answers(h, "german");
  const std::vector<std::string> englishBefore = Answers(h, "english");
  ASSERT_GE(germanBefore.size(), 3u);
  // The inline elements of the original (b, a) are numbered 65537 and 131074 in both languages.
  EXPECT_NE(germanBefore[1].find("2:131074"), std::string::npos) << germanBefore[1];
  EXPECT_NE(englishBefore[1].find("2:65537"), std::string::npos) << englishBefore[1];
  Html().Html_Free_h(h);

  // Saved as a tree file, the node gone, and loaded back under another name.
  const std::string file = File("again.html");
  ASSERT_EQ(Moruna_Save_tpsss(Dir(), nullptr, "page", file.c_str(), "vexa-page"), 1);
  ASSERT_EQ(Moruna_Remove_tpsi(Dir(), nullptr, "page", 1), 1);
  ASSERT_EQ(Moruna_Load_tpsss(Dir(), nullptr, "loaded", file.c_str(), "vexa-page"), 1);

  // English first: its inline ids must still be the ones the original language numbered.
  HtmlHandle* again = Html().Html_AllocHandle_tps(Dir(), nullptr, "loaded");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Answers(again, "english"), englishBefore);
  EXPECT_EQ(Answers(again, "german"), germanBefore);
  Html().Html_Free_h(again);
}

// ---------------------------------------------------------------------------------------------
// Pages loaded from a project file rest packed as freshly read ones do.

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocator answers for malloc; its runtime has no header in every compiler.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes the process's allocator has handed out and not taken back.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

}  // namespace

TEST_F(HtmlHandleExports, PagesLoadedFromAFileTakeNoMoreMemoryThanPagesJustRead) {
  // Many pages of one site: far more than the framework keeps unpacked while they wait.
  std::string page = "<html><head><title>Werkstatt</title></head><body>\n";
  for (int i = 0; i < 40; ++i) {
    page += "<p>Absatz " + std::to_string(i) + " mit <a href=\"seite" + std::to_string(i) +
            ".html\">einem Verweis</a> und <b>fetten</b> Worten.</p>\n";
  }
  page += "</body></html>\n";
  WriteFile("page.html", page);
  constexpr int kPages = 400;
  ASSERT_EQ(Moruna_MakeDirTree_tps(Dir(), nullptr, "site"), 1);
  HtmlDescription* german = Describe("page.html", "german");
  std::vector<std::string> firstAnswers;
  const size_t beforeRead = HeapInUse();
  for (int i = 0; i < kPages; ++i) {
    const std::string name = "site/p" + std::to_string(i);
    ASSERT_EQ(Html().Html_MakeHtml_tps(Dir(), nullptr, name.c_str()), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(Dir(), nullptr, name.c_str());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(Html().Html_ReadFrom_hd(h, german), 1);
    ASSERT_EQ(Html().Html_MakeLanguage_hd(h, german), 1);
    if (i == 0) firstAnswers = Answers(h, "german");
    Html().Html_Free_h(h);
  }
  const size_t read = HeapInUse() - beforeRead;

  const std::string file = File("site.tree");
  ASSERT_EQ(Moruna_Save_tpsss(Dir(), nullptr, "site", file.c_str(), "vexa-site"), 1);
  const size_t beforeLoad = HeapInUse();
  ASSERT_EQ(Moruna_Load_tpsss(Dir(), nullptr, "loaded", file.c_str(), "vexa-site"), 1);
  const size_t loaded = HeapInUse() - beforeLoad;
  // Unpacked, the loaded pages took about three times what the read ones keep.
  EXPECT_LT(static_cast<double>(loaded), 1.5 * static_cast<double>(read)) << "read " << read << ", loaded " << loaded;

  // A packed page answers as it did when it was read.
  HtmlHandle* again = Html().Html_AllocHandle_tps(Dir(), nullptr, "loaded/p0");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Answers(again, "german"), firstAnswers);
  Html().Html_Free_h(again);
}

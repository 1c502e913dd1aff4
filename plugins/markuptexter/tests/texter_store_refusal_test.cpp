// texter_store_refusal_test.cpp — the texter engine when the markup store refuses to append a
// piece to a line.
//
// The real store refuses an append only when memory runs out, so "object.html.store" is configured
// here to the test plug-in appendrefusingstore.so, which hands every call to the real store from
// the installation folder and refuses appends while switched on. The texter opens the store through
// the registry by the node's type, as always, and so meets the refusals; nothing else changes.
// Each test reads the sample page afresh into the scratch node "refusaltest".
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/allocator.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "common/shared_library.h"
#include "markupstore.h"
#include "markuptexter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "support/texter_host.h"
#include "tracekit.h"

namespace {

constexpr const char* kScratch = "refusaltest";
constexpr const char* kPage = "page";
constexpr const char* kTexterTraceId = "markuptexter";

using texter_testing::Configure;
using texter_testing::DataFile;

// The texter's protocol lines that reach the trace library's callback, one text per message.
struct TexterProtocol {
  static inline std::vector<std::string> lines;
  static inline bool recording = false;
  static void Record(const char* level, const char* id, const char* text, int32_t length) {
    if (text != nullptr) {
      if (recording) lines.back().append(text, static_cast<size_t>(length));
    } else if (level != nullptr || id != nullptr) {
      recording = id != nullptr && std::strcmp(id, kTexterTraceId) == 0;
      if (recording) lines.emplace_back();
    } else {
      recording = false;
    }
  }
};

/// One piece of a line as the texter reads it back: state, id and text ("" for no text).
using Piece = std::tuple<int32_t, int32_t, std::string>;

}  // namespace

class TexterStoreRefusalTest : public ::testing::Test {
 public:
  static const LibraryBase* Texter() { return texter_; }
  static const LibraryBase* Store() { return store_; }
  /// The operations of the texter and of the markup store.
  static TexterApi Engine() { return {texter_}; }
  static HtmlApi Html() { return {store_}; }

 protected:
  static void SetUpTestSuite() {
    if (DefaultAllocator == nullptr) {
      ASSERT_TRUE(Base_Startup());
    }
    ASSERT_EQ(Moruna_Init(), 1);
    Observer_EnableOutput_ii(1, 0);
    Observer_EnableOutput_ii(2, 0);
    Configure(HTML_TYPE_NAME, "object", "html", APPEND_REFUSING_STORE_FILE);
    Configure(TEXTER_TYPE_NAME, "object", "texter", "markuptexterexp.so");
    storeLibrary_ = Moruna_OpenLibrary_ys(nullptr, HTML_TYPE_NAME);
    ASSERT_NE(storeLibrary_, nullptr);
    store_ = Moruna_LibraryBase_j(storeLibrary_);
    ASSERT_NE(store_, nullptr);
    texterLibrary_ = Moruna_OpenLibrary_ys(nullptr, TEXTER_TYPE_NAME);
    ASSERT_NE(texterLibrary_, nullptr);
    texter_ = Moruna_LibraryBase_j(texterLibrary_);
    ASSERT_NE(texter_, nullptr);
    // The switch lives in the library the registry loaded; opening the file again finds that one.
    switchFile_ = T_SharedLibrary::Make(DefaultAllocator);
    ASSERT_TRUE(switchFile_->Open(SharedLibraryOpenRequest{0, APPEND_REFUSING_STORE_FILE}));
    refuse_ = reinterpret_cast<void (*)(int32_t, int32_t)>(switchFile_->GetSymbol("AppendRefusingStore_Refuse"));
    ASSERT_NE(refuse_, nullptr);
  }

  static void TearDownTestSuite() {
    if (refuse_ != nullptr) refuse_(0, 0);
    refuse_ = nullptr;
    if (texterLibrary_ != nullptr) Moruna_Free_j(texterLibrary_);
    if (storeLibrary_ != nullptr) Moruna_Free_j(storeLibrary_);
    texterLibrary_ = storeLibrary_ = nullptr;
    texter_ = store_ = nullptr;
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    if (switchFile_ != nullptr) switchFile_->Release();
    switchFile_ = nullptr;
    Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
    Moruna_Cleanup();
  }

  void SetUp() override {
    ASSERT_NE(refuse_, nullptr);
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, kScratch), 1);
    dir_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(dir_, nullptr);
    ReadPage();
    TexterProtocol::lines.clear();
    Observer_Func_i(&TexterProtocol::Record);
  }

  void TearDown() override {
    Observer_Func_i(nullptr);
    if (refuse_ != nullptr) refuse_(0, 0);
    for (TexterLine* l : lines_) Engine().Texter_Free_l(l);
    for (TexterSequencer* z : sequencers_) Engine().Texter_Free_z(z);
    Moruna_Free_t(dir_);
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
  }

  // Reads the sample page into the store node kPage through the store's block (the refusing
  // store's, handing every call on), in the original language "german".
  void ReadPage() {
    ASSERT_EQ(Html().Html_MakeHtml_tps(dir_, nullptr, kPage), 1);
    HtmlHandle* h = Html().Html_AllocHandle_tps(dir_, nullptr, kPage);
    ASSERT_NE(h, nullptr);
    HtmlDescription* d = Html().Html_AllocDescription();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Html().Html_SetFileName_ds(d, DataFile("shop.html").c_str()), 1);
    EXPECT_EQ(Html().Html_SetLanguage_ds(d, "german"), 1);
    EXPECT_EQ(Html().Html_ReadFrom_hd(h, d), 1) << Html().Html_LastError();
    EXPECT_EQ(Html().Html_MakeLanguage_hd(h, d), 1) << Html().Html_LastError();
    Html().Html_Free_d(d);
    Html().Html_Free_h(h);
  }

  TexterSequencer* Keep(TexterSequencer* z) {
    if (z != nullptr) sequencers_.push_back(z);
    return z;
  }
  TexterLine* Keep(TexterLine* l) {
    if (l != nullptr) lines_.push_back(l);
    return l;
  }

  static void Refuse(bool on, int32_t storeError) { refuse_(on ? 1 : 0, storeError); }

  // The line's pieces as the texter reads them.
  static std::vector<Piece> Pieces(TexterLine* l) {
    std::vector<Piece> pieces;
    const int32_t count = Engine().Texter_NumOf_l(l);
    for (int32_t i = 0; i < count; ++i) {
      const int32_t state = Engine().Texter_GetState_li(l, i);
      char text[128] = {};
      if (state == 5) {
        EXPECT_EQ(Engine().Texter_ReadString_lisi(l, i, text, sizeof text), 1) << i;
      }
      pieces.emplace_back(state, Engine().Texter_GetIntID_li(l, i), text);
    }
    return pieces;
  }

  MorunaIterator* dir_ = nullptr;
  std::vector<TexterSequencer*> sequencers_;
  std::vector<TexterLine*> lines_;

  static inline MorunaLibrary* storeLibrary_ = nullptr;
  static inline MorunaLibrary* texterLibrary_ = nullptr;
  static inline const LibraryBase* store_ = nullptr;
  static inline const LibraryBase* texter_ = nullptr;
  static inline T_SharedLibrary* switchFile_ = nullptr;
  static inline void (*refuse_)(int32_t, int32_t) = nullptr;
};

namespace {

TEST_F(TexterStoreRefusalTest, ARefusedAppendFailsWithTheStoresNumberAndLeavesTheLine) {
  TexterSequencer* z = Keep(Engine().Texter_AllocPlainModifySequencer_tps(dir_, nullptr, kPage));
  ASSERT_NE(z, nullptr);
  // "Wir verkaufen <b>frische</b> Brezeln.": texts and the bold element's two markers.
  ASSERT_EQ(Engine().Texter_Begin_zi(z, 2), 1);
  TexterLine* l = Keep(Engine().Texter_AllocReadLine_z(z));
  ASSERT_NE(l, nullptr);
  const std::vector<Piece> before = Pieces(l);
  ASSERT_EQ(before.size(), 5u);
  const int32_t boldId = std::get<1>(before[1]);

  struct Row {
    const char* what;
    std::function<int32_t()> append;
    int32_t storeError;  // what the store leaves as its last error
    int32_t expected;    // the texter's last error afterwards
  };
  const Row rows[] = {
      {"text, store number 3", [&] { return Engine().Texter_AppendText_ls(l, " heute"); }, 3, 3},
      {"marker, store number 3", [&] { return Engine().Texter_Append_lii(l, 2, boldId); }, 3, 3},
      {"text, store number 13", [&] { return Engine().Texter_AppendText_ls(l, " heute"); }, 13, 13},
      {"break, store number 13", [&] { return Engine().Texter_Append_lii(l, 4, -1); }, 13, 13},
      // A refusal that leaves no number is still a failure: the store's "unknown".
      {"text, no store number", [&] { return Engine().Texter_AppendText_ls(l, " heute"); }, 0, 1},
      {"marker, no store number", [&] { return Engine().Texter_Append_lii(l, 3, boldId); }, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TexterProtocol::lines.clear();
    ASSERT_EQ(Engine().Texter_NumOf_l(l), 5);
    ASSERT_EQ(Engine().Texter_LastError(), 0) << "a read that succeeds clears the number";
    Refuse(true, row.storeError);
    EXPECT_EQ(row.append(), 0);
    EXPECT_EQ(Engine().Texter_LastError(), row.expected);
    if (row.storeError != 0) {
      EXPECT_EQ(Engine().Texter_LastError(), Html().Html_LastError()) << "the store's number, unchanged";
    }
    ASSERT_EQ(TexterProtocol::lines.size(), 1u) << "one protocol line per refusal";
    EXPECT_NE(TexterProtocol::lines[0].find("(error " + std::to_string(row.storeError) + ")"), std::string::npos)
        << TexterProtocol::lines[0];
    Refuse(false, 0);
    EXPECT_EQ(Pieces(l), before);
  }

  // Without the refusal both appends work on the same line again.
  TexterProtocol::lines.clear();
  ASSERT_EQ(Engine().Texter_AppendText_ls(l, " heute"), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  ASSERT_EQ(Engine().Texter_Append_lii(l, 4, -1), 1);
  EXPECT_EQ(Engine().Texter_LastError(), 0);
  std::vector<Piece> after = before;
  after.emplace_back(5, -1, " heute");
  after.emplace_back(4, -1, "");
  EXPECT_EQ(Pieces(l), after);
  EXPECT_TRUE(TexterProtocol::lines.empty());
}

}  // namespace

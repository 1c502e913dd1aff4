// scheme_test.cpp — objects built from scheme templates, and the GUI exports, in process.
//
// The registry is linked and attached with the test binary. The engine library tpschemeexp.so is
// entered into the configuration by hand (plugins/object.tpscheme with its absolute path); its
// object slot 0 writes "made" = "plain", slot 1 "made" = "from:<source's name>". Every test works
// in its own dir under "tmp" and its own schemes, so the tests share nothing but the engine.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moruna.h"
#include "morunatandem.h"
#include "tracekit.h"

namespace {

// Serves both as the entry's name under the plug-ins and as the "engine" value written into
// schemes and nodes, so the two spellings must stay equal for the engine to be found.
constexpr char kEngine[] = "object.tpscheme";

// Grows across calls until it is cleared. SetUp empties it, and a test that checks a second
// message clears it in between, because the comparisons are mostly against the whole text.
std::string g_protocol;

// Handles two kinds of call: one with a null text opens a message with its prefix, one with a text
// adds to it. Level "error" and id "tandem" give "error<tandem>: ", and the following calls append
// the message behind that.
void CollectProtocol(const char* level, const char* id, const char* text, int32_t length) {
  if (text == nullptr) {
    if (level != nullptr && id != nullptr) g_protocol += std::string(level) + "<" + id + ">: ";
    return;
  }
  // The length decides how much is taken, so the text need not end in a zero byte.
  g_protocol.append(text, static_cast<size_t>(length));
}

// An owned iterator handle.
class It {
 public:
  explicit It(MorunaIterator* h) : h_(h) {}
  // Empties the source so that one destructor frees the handle, not two. Dir returns an It by
  // value and copying is deleted, so this constructor has to exist.
  It(It&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
  It(const It&) = delete;
  It& operator=(const It&) = delete;
  ~It() {
    // Skipped for a moved-from object and for a handle whose allocation gave null.
    if (h_ != nullptr) Moruna_Free_t(h_);
  }
  // Lends the handle without giving up ownership. In a call like String(Dir(...).get(), ...) the
  // temporary It lives until the whole statement ends, which is long enough for the call.
  MorunaIterator* get() const { return h_; }

 private:
  MorunaIterator* h_;
};

// The dir name below t, made when missing.
It Dir(MorunaIterator* t, const char* name) {
  // Looking first lets a test ask for the same dir again and get a second handle to the existing
  // node.
  if (Moruna_IsExists_tps(t, nullptr, name) == 0) {
    // EXPECT is used here because ASSERT returns without a value and so does not compile in a
    // function that returns an It. A caller may therefore receive an It holding null.
    EXPECT_NE(Moruna_MakeDir_tps(t, nullptr, name), 0) << name;
  }
  It it(Moruna_AllocIterator_tps(t, nullptr, name));
  EXPECT_NE(it.get(), nullptr) << name;
  return it;
}

void String(MorunaIterator* t, const char* name, const char* value) {
  // A failed ASSERT leaves this helper but not the calling test, which runs on with the failure
  // recorded.
  ASSERT_NE(Moruna_MakeString_tpss(t, nullptr, name, value), 0) << name;
}

std::string ReadString(MorunaIterator* t, const char* path) {
  MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
  char buffer[256];
  int32_t ok = Moruna_ReadString_tpssi(t, p, nullptr, buffer, sizeof buffer);
  Moruna_Free_p(p);
  return ok != 0 ? std::string(buffer) : std::string("<none>");
}

// What a node at a path below a dir should be.
enum class Expect { Missing, Dir, Link, String };
struct NodeRow {
  const char* path;
  Expect kind;
  const char* value;  // the string read there (through a link), or null
};

// Checks the kind and the value of a row independently: a null value skips the read, which allows
// rows for dirs, missing nodes and links that lead nowhere. The trace puts the row's path into a
// failure message.
void CheckNodes(MorunaIterator* dir, const std::vector<NodeRow>& rows) {
  for (const NodeRow& row : rows) {
    SCOPED_TRACE(row.path);
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, row.path);
    switch (row.kind) {
      case Expect::Missing:
        EXPECT_EQ(Moruna_IsExists_tps(dir, p, nullptr), 0);
        break;
      case Expect::Dir:
        EXPECT_NE(Moruna_IsDir_tps(dir, p, nullptr), 0);
        break;
      case Expect::Link:
        EXPECT_NE(Moruna_IsLink_tps(dir, p, nullptr), 0);
        break;
      // Means a node that exists and is not a link. That it really holds a string is shown by the
      // value comparison below, so such a row should carry a value.
      case Expect::String:
        EXPECT_NE(Moruna_IsExists_tps(dir, p, nullptr), 0);
        EXPECT_EQ(Moruna_IsLink_tps(dir, p, nullptr), 0);
        break;
    }
    Moruna_Free_p(p);
    if (row.value != nullptr) {
      EXPECT_EQ(ReadString(dir, row.path), row.value);
    }
  }
}

// The protocol callback and the engine's entry are set up once for the suite, while the two dirs
// and their handles are made for each test. Both dirs are named after the running test, and that
// keeps the tests apart.
class SchemeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Observer_InitState_i(1);
    Observer_WarnState_i(1);
    Observer_ErrorState_i(1);
    Observer_EnableOutput_ii(1, 0);
    Observer_Func_i(CollectProtocol);
    // The engine's entry as the automatic setup would make it, with the library's full path.
    std::string path = TPSCHEME_FILE;
    // The entry holds the path with backslashes: "/a/b.so" is stored as "\a\b.so".
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    It plugins(Moruna_AllocPluginsIterator_ps(nullptr, nullptr));
    // Stops here on null, since Dir would pass the handle straight on to the registry.
    ASSERT_NE(plugins.get(), nullptr);
    It entry = Dir(plugins.get(), kEngine);
    String(entry.get(), "path", path.c_str());
  }
  static void TearDownTestSuite() { Observer_Func_i(nullptr); }

  void SetUp() override {
    g_protocol.clear();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    It tmp(Moruna_AllocTmpIterator_ps(nullptr, nullptr));
    ASSERT_NE(tmp.get(), nullptr);
    // It has neither a default constructor nor assignment, so the fixture keeps pointers and
    // builds the objects here, once the test's name is known.
    work_ = new It(Dir(tmp.get(), name.c_str()));
    It schemes(Moruna_AllocSchemeIterator_ps(nullptr, nullptr));
    ASSERT_NE(schemes.get(), nullptr);
    scheme_ = new It(Dir(schemes.get(), name.c_str()));
    schemeName_ = name;
  }
  // Runs even when an ASSERT in SetUp stopped early; the pointers not yet set are null then, and
  // deleting null does nothing. This frees the handles, while the dirs stay in the registry.
  void TearDown() override {
    delete scheme_;
    delete work_;
  }

  MorunaIterator* work() const { return work_->get(); }
  MorunaIterator* scheme() const { return scheme_->get(); }
  const char* schemeName() const { return schemeName_.c_str(); }

  It* work_ = nullptr;
  It* scheme_ = nullptr;
  std::string schemeName_;
};

// Covers the cases of a template member. "pages" and "ghost" become links, the latter although the
// store has no such node. "other", of type "copy", leaves nothing in the target. A member without
// a type is followed as a dir if the store has it, as "assets", and dropped if not, as "absent"
// and "assets/css". The plain string "note" is ignored.
TEST_F(SchemeTest, ConstructLinksIntoTheStoreAndCopiesWhatItHas) {
  // The template.
  String(Dir(scheme(), "pages").get(), "type", "link");
  String(Dir(scheme(), "ghost").get(), "type", "link");
  String(Dir(scheme(), "other").get(), "type", "copy");
  {
    It assets = Dir(scheme(), "assets");
    String(Dir(assets.get(), "img").get(), "type", "link");
    Dir(assets.get(), "css");
  }
  Dir(scheme(), "absent");
  String(scheme(), "note", "not a template");
  // The store.
  It store = Dir(work(), "store");
  String(store.get(), "pages", "P1");
  String(store.get(), "other", "O1");
  String(Dir(store.get(), "assets").get(), "img", "I1");
  It target = Dir(work(), "target");

  // The arguments are three groups of iterator, path and name: target, scheme and store. With a
  // null iterator the scheme's name is looked up among the registry's schemes, where SetUp made
  // it.
  Moruna_ConstructScheme_tpstpstps(target.get(), nullptr, nullptr, nullptr, nullptr, schemeName(), store.get(),
                                   nullptr, nullptr);

  CheckNodes(target.get(), {
                               {"pages", Expect::Link, "P1"},
                               {"ghost", Expect::Link, nullptr},
                               {"other", Expect::Missing, nullptr},
                               {"assets", Expect::Dir, nullptr},
                               {"assets/img", Expect::Link, "I1"},
                               {"assets/css", Expect::Missing, nullptr},
                               {"absent", Expect::Missing, nullptr},
                               {"note", Expect::Missing, nullptr},
                           });
  // Neither the link without a target nor the skipped members are reported.
  EXPECT_EQ(g_protocol, "");
}

TEST_F(SchemeTest, ConstructTakesASchemeGivenByIterator) {
  It own = Dir(work(), "template");
  String(Dir(own.get(), "pages").get(), "type", "link");
  It store = Dir(work(), "store");
  String(store.get(), "pages", "P2");
  It target = Dir(work(), "target");

  // Template and store are both found by name below the work dir. The scheme dir made by SetUp
  // stays empty here, so the link can come from nowhere but the given iterator.
  Moruna_ConstructScheme_tpstpstps(target.get(), nullptr, nullptr, work(), nullptr, "template", work(), nullptr,
                                   "store");
  CheckNodes(target.get(), {{"pages", Expect::Link, "P2"}});
}

TEST_F(SchemeTest, ConstructReportsAMissingSchemeOrStore) {
  It target = Dir(work(), "target");
  Moruna_ConstructScheme_tpstpstps(target.get(), nullptr, nullptr, nullptr, nullptr, "nosuch", work(), nullptr,
                                   nullptr);
  EXPECT_EQ(g_protocol, "error<tandem>: cannot find \"nosuch\" scheme\n");

  g_protocol.clear();
  // Gives the scheme a member that would become a link, so that the empty target below says
  // something about the missing store.
  String(Dir(scheme(), "pages").get(), "type", "link");
  Moruna_ConstructScheme_tpstpstps(target.get(), nullptr, nullptr, nullptr, nullptr, schemeName(), work(), nullptr,
                                   "nostore");
  EXPECT_EQ(g_protocol, "error<tandem>: cannot find Store \"nostore\" for \"" + schemeName_ + "\" scheme\n");
  // Both calls used the same target, so the count of 0 covers the missing scheme as well.
  EXPECT_EQ(Moruna_GetMembers_tps(target.get(), nullptr, nullptr), 0) << "nothing was made";
}

// With "engine" directly in the scheme, the engine makes the whole object under the given name. A
// null source group leads to "plain", while the source named "S1" leads to "from:S1".
TEST_F(SchemeTest, ObjectFromSchemeUsesTheEngineWithOrWithoutSource) {
  String(scheme(), "engine", kEngine);
  String(Dir(work(), "source").get(), "name", "S1");

  Moruna_MakeObjectFromScheme_tpstpstps(work(), nullptr, "plain", nullptr, nullptr, nullptr, nullptr, nullptr,
                                        schemeName());
  Moruna_MakeObjectFromScheme_tpstpstps(work(), nullptr, "copied", work(), nullptr, "source", nullptr, nullptr,
                                        schemeName());
  CheckNodes(work(), {{"plain/made", Expect::String, "plain"}, {"copied/made", Expect::String, "from:S1"}});
}

TEST_F(SchemeTest, ObjectFromSchemeWithUnknownEngineMakesNothing) {
  String(scheme(), "engine", "object.nosuchengine");
  Moruna_MakeObjectFromScheme_tpstpstps(work(), nullptr, "obj", nullptr, nullptr, nullptr, nullptr, nullptr,
                                        schemeName());
  // Searches for the line instead of comparing the whole protocol, so further messages around it
  // do not fail the test.
  EXPECT_NE(g_protocol.find("error<tandem>: Cannot open library \"object.nosuchengine\"\n"), std::string::npos)
      << g_protocol;
  CheckNodes(work(), {{"obj", Expect::Missing, nullptr}});
}

// Without an engine at its top, the scheme is walked: a member dir with an engine becomes an
// object, one without becomes a dir whose members are treated alike. Unlike in ConstructScheme,
// the empty dir is made too.
TEST_F(SchemeTest, ObjectFromSchemeWithoutEngineBuildsItsMembers) {
  String(Dir(scheme(), "doc").get(), "engine", kEngine);
  {
    It folder = Dir(scheme(), "folder");
    String(Dir(folder.get(), "inner").get(), "engine", kEngine);
    Dir(folder.get(), "empty");
  }
  String(scheme(), "label", "a value, not a template");
  String(Dir(work(), "source").get(), "name", "S2");
  It plainTarget = Dir(work(), "plain");
  It copiedTarget = Dir(work(), "copied");

  // The target's name is null, so the members land directly in the dir passed in, which has to
  // exist beforehand.
  Moruna_MakeObjectFromScheme_tpstpstps(plainTarget.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, schemeName());
  // The source is handed down unchanged: the nested "inner" also reads "S2" from the top of the
  // source, not from a "folder/inner" below it.
  Moruna_MakeObjectFromScheme_tpstpstps(copiedTarget.get(), nullptr, nullptr, work(), nullptr, "source", nullptr,
                                        nullptr, schemeName());
  CheckNodes(work(), {
                         {"plain/doc/made", Expect::String, "plain"},
                         {"plain/folder", Expect::Dir, nullptr},
                         {"plain/folder/inner/made", Expect::String, "plain"},
                         {"plain/folder/empty", Expect::Dir, nullptr},
                         {"plain/label", Expect::Missing, nullptr},
                         {"copied/doc/made", Expect::String, "from:S2"},
                         {"copied/folder/inner/made", Expect::String, "from:S2"},
                     });
}

TEST_F(SchemeTest, SchemeObjectGetsItsGroupsFromInit) {
  String(scheme(), "engine", kEngine);
  {
    It groups(Moruna_AllocMakeAnonymous_tpsi(scheme(), nullptr, "groups", 0));
    ASSERT_NE(groups.get(), nullptr);
    // Writing to "." adds a new member on each call instead of replacing the last one, as the
    // count of 2 below confirms.
    String(groups.get(), ".", "de");
    String(groups.get(), ".", "en");
    ASSERT_EQ(Moruna_GetMembers_tps(groups.get(), nullptr, nullptr), 2);
  }
  {
    It init = Dir(scheme(), "init");
    String(init.get(), "state", "new");
    String(Dir(init.get(), "sub").get(), "x", "1");
  }

  // The engine makes "project" first-hand, without a source, hence "plain". Below its "scheme" dir
  // there is one dir per group value, and each receives the full content of "init": two groups
  // give two copies of "state" and "sub/x".
  Moruna_MakeSchemeObject_tpstps(work(), nullptr, "project", nullptr, nullptr, schemeName());
  CheckNodes(work(), {
                         {"project/made", Expect::String, "plain"},
                         {"project/scheme", Expect::Dir, nullptr},
                         {"project/scheme/de/state", Expect::String, "new"},
                         {"project/scheme/de/sub/x", Expect::String, "1"},
                         {"project/scheme/en/state", Expect::String, "new"},
                         {"project/scheme/en/sub/x", Expect::String, "1"},
                     });
}

// Here a missing engine means no object at all, even with an "init" to copy, whereas
// MakeObjectFromScheme would go on to build the members.
TEST_F(SchemeTest, SchemeObjectWithoutEngineMakesNothing) {
  It init = Dir(scheme(), "init");
  String(init.get(), "state", "new");
  Moruna_MakeSchemeObject_tpstps(work(), nullptr, "project", nullptr, nullptr, schemeName());
  CheckNodes(work(), {{"project", Expect::Missing, nullptr}});

  g_protocol.clear();
  Moruna_MakeSchemeObject_tpstps(work(), nullptr, "project", nullptr, nullptr, "nosuch");
  EXPECT_EQ(g_protocol, "error<tandem>: cannot find \"nosuch\" scheme\n");
}

// --- GUI nodes ----------------------------------------------------------------------------------

// A pointer-sized answer: a 4-byte buffer would lose its upper half.
const intptr_t kObtained = static_cast<intptr_t>(0x123456789abcLL);
// Negative, to show that the sign survives: cut to 4 bytes and widened without sign, it would come
// back as 4294967294.
const intptr_t kExported = static_cast<intptr_t>(-2);

int32_t GuiCreate(MorunaHandlerContext*, MorunaHandlerContext*) { return 1; }
int32_t GuiDestroy(MorunaHandlerContext*) { return 1; }
// Refuses every write; the GUI requests in this test are answered by GuiRead.
int32_t GuiWrite(MorunaHandlerContext*, MorunaType*, void*, int32_t) { return 0; }
int32_t GuiLoad(MorunaHandlerContext*) { return 1; }
int32_t GuiSave(MorunaHandlerContext*) { return 1; }

// Open and process succeed without touching the buffer, so they return before it is checked.
// Obtain and export put a pointer-sized value into it, and any other type, such as "gui.close",
// ends in the error.
int32_t GuiRead(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size) {
  if (Moruna_IsEqual_ys(type, "gui.open") != 0) return 1;
  if (Moruna_IsEqual_ys(type, "gui.process") != 0) return 1;
  // Zero stands for "no request matched", so neither of the two answer constants may be zero.
  intptr_t answer = 0;
  if (Moruna_IsEqual_ys(type, "gui.obtain") != 0) answer = kObtained;
  if (Moruna_IsEqual_ys(type, "gui.export") != 0) answer = kExported;
  // The cast keeps the comparison signed, so a negative size is refused too. With 8-byte pointers
  // a 4-byte buffer fails here.
  if (answer == 0 || data == nullptr || size < static_cast<int32_t>(sizeof(intptr_t))) {
    Moruna_SetError_hi(h, MORUNA_ERR_NOT_SUPPORTED);
    return 0;
  }
  *static_cast<intptr_t*>(data) = answer;
  return 1;
}

TEST_F(SchemeTest, GuiRequestsReachTheNodesDriver) {
  MorunaDriver* driver = Moruna_AllocDirDriver_ysi6(nullptr, "object.tpgui", 16, GuiCreate, GuiDestroy, GuiWrite,
                                                    GuiRead, GuiLoad, GuiSave);
  ASSERT_NE(driver, nullptr);
  MorunaType* type = Moruna_AllocType_si("object.tpgui");
  ASSERT_NE(Moruna_Make_tpsy(work(), nullptr, "gui", type), 0);
  // The type is needed just to make the node and can be released before the first request.
  Moruna_Free_y(type);
  String(work(), "text", "no gui");

  EXPECT_EQ(Moruna_OpenGui_tps(work(), nullptr, "gui"), 1);
  EXPECT_EQ(Moruna_ProcessGui_tps(work(), nullptr, "gui"), 1);
  EXPECT_EQ(Moruna_CloseGui_tps(work(), nullptr, "gui"), 0) << "the driver does not answer gui.close";
  EXPECT_EQ(Moruna_ObtainGui_tps(work(), nullptr, "gui"), kObtained);
  EXPECT_EQ(Moruna_GuiExport_tps(work(), nullptr, "gui"), kExported);
  EXPECT_EQ(Moruna_ObtainGui_tps(work(), nullptr, "text"), 0) << "a string does not answer gui.obtain";
  EXPECT_EQ(Moruna_ObtainGui_tps(work(), nullptr, "missing"), 0);
  EXPECT_EQ(Moruna_OpenGui_tps(work(), nullptr, "missing"), 0);

  It it(Moruna_AllocGuiIterator_tps(work(), nullptr, "gui"));
  EXPECT_NE(it.get(), nullptr);
  // Compared as a raw pointer because null is expected, which leaves no handle to free.
  EXPECT_EQ(Moruna_AllocGuiIterator_tps(work(), nullptr, "missing"), nullptr);

  // The node has to go before its driver: the work dir outlives the test, and a node left in it
  // would still belong to the freed driver.
  Moruna_Remove_tpsi(work(), nullptr, "gui", 1);
  Moruna_Free_d(driver);
}

TEST_F(SchemeTest, GuiLibraryIsTheNodesEngine) {
  String(Dir(work(), "withengine").get(), "engine", kEngine);
  String(Dir(work(), "unknownengine").get(), "engine", "object.nosuchgui");
  Dir(work(), "noengine");

  MorunaLibrary* library = Moruna_OpenGuiLibrary_tps(work(), nullptr, "withengine");
  ASSERT_NE(library, nullptr);
  // Compares addresses, not names: opening by the node and opening by the type must lead to the
  // same record.
  EXPECT_EQ(library, Moruna_OpenLibrary_ys(nullptr, kEngine)) << "the registry's one record of the type";
  // Three different reasons for null follow: an engine no plug-in is entered for, a node without
  // an "engine" string, and no node at all.
  EXPECT_EQ(Moruna_OpenGuiLibrary_tps(work(), nullptr, "unknownengine"), nullptr);
  EXPECT_EQ(Moruna_OpenGuiLibrary_tps(work(), nullptr, "noengine"), nullptr);
  EXPECT_EQ(Moruna_OpenGuiLibrary_tps(work(), nullptr, "missing"), nullptr);
}

}  // namespace

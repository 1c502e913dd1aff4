// projectkit_test.cpp — the project plug-in as hosts see it: loaded through the registry by its
// type name, called through its base block and its exports.
#include "projectkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/plugin_abi.h"
#include "moruna.h"
#include "morunatandem.h"
#include "platform/module.h"

namespace {

// Where each test makes its nodes.
constexpr char kScratch[] = "projecttest";

class ProjectPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, "plugins/object.project"), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, "plugins/object.project/category", nullptr, "object"), 1);
    ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, "plugins/object.project/type", nullptr, "object.project"),
              1);
    // A bare file name: found in the installation folder, where this binary runs.
    ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, "plugins/object.project/path", "projectkitexp.so"), 1);
    library_ = Moruna_OpenLibrary_ys(nullptr, PROJECT_TYPE_NAME);
    ASSERT_NE(library_, nullptr);
    base_ = Moruna_LibraryBase_j(library_);
    ASSERT_NE(base_, nullptr);
    // A second reference to the loaded file, for its exports by name.
    module_ = Plat_LoadLibrary("projectkitexp.so");
    ASSERT_NE(module_, nullptr);
    ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, kScratch), 1);
    scratch_ = Moruna_AllocIterator_tps(nullptr, nullptr, kScratch);
    ASSERT_NE(scratch_, nullptr);
  }

  void TearDown() override {
    if (scratch_ != nullptr) Moruna_Free_t(scratch_);
    // Project nodes go while the library that drives them is still loaded.
    Moruna_Remove_tpsi(nullptr, nullptr, kScratch, 1);
    if (module_ != nullptr) Plat_FreeLibrary(module_);
    if (library_ != nullptr) Moruna_Free_j(library_);
    Moruna_InitPlugins();
    Moruna_CleanupPlugins();
    Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
  }

  template <class F>
  F Export(const char* name) {
    return reinterpret_cast<F>(Plat_GetProcAddress(module_, name));
  }
  ProjectApi api() const { return {base_}; }
  int32_t LastError() { return api().Project_LastError(); }
  // Leaves a last error that is not 0 (kSpoiled): a setting refused for want of a handle.
  static constexpr int32_t kSpoiled = PROJECT_ERR_UNKNOWN;
  void SpoilLastError() {
    EXPECT_EQ(api().Project_SetScanPath_hs(nullptr, "x"), 0);
    ASSERT_EQ(LastError(), kSpoiled);
  }
  int32_t Make(const char* name) { return api().Project_Make_tps(scratch_, nullptr, name); }
  int32_t MakeFrom(const char* to, const char* from) {
    return api().Project_MakeFrom_tpstps(scratch_, nullptr, to, scratch_, nullptr, from);
  }
  // The payload pointer that the ".get" request gives, null when the request fails.
  void* Payload(const char* name) {
    void* payload = nullptr;
    if (Moruna_Read_tpsyssi(scratch_, nullptr, name, nullptr, PROJECT_REQUEST_GET, &payload, sizeof payload) == 0) {
      return nullptr;
    }
    return payload;
  }
  bool IsProject(const char* name) {
    return Moruna_IsEqual_tpsiys(scratch_, nullptr, name, 0, nullptr, PROJECT_TYPE_NAME) != 0;
  }
  // The use count is not visible; whether the library is set up is: its blocks exist only then.
  bool IsSetUp() {
    MorunaType* type = Moruna_AllocType_si(PROJECT_TYPE_NAME);
    const LibraryBase* base = Export<LibraryBaseFn>("Library_Base_y")(type);
    Moruna_Free_y(type);
    return base != nullptr;
  }

  MorunaLibrary* library_ = nullptr;
  const LibraryBase* base_ = nullptr;
  PlatModule module_ = nullptr;
  MorunaIterator* scratch_ = nullptr;
};

TEST_F(ProjectPluginTest, BaseBlockMatchesTheExports) {
  EXPECT_EQ(base_->kind, 3);
  for (int32_t word : base_->reserved) EXPECT_EQ(word, 0);
  // Every slot but the hidden one is exported under its name, and the slot is that export.
  struct Row {
    int32_t slot;
    const char* name;  // null: not exported
  };
  const Row rows[] = {
#define SLOT(name, ret, params) {ProjectSlot_##name, #name},
#define HIDDEN_SLOT(name, ret, params) {ProjectSlot_##name, nullptr},
#define RESERVED(k)
#include "projectkit_slots.def"
#undef SLOT
#undef HIDDEN_SLOT
#undef RESERVED
  };
  for (const Row& row : rows) {
    ASSERT_NE(Library_Slot(base_, row.slot), nullptr) << row.slot;
    if (row.name != nullptr) {
      EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(base_, row.slot)), Plat_GetProcAddress(module_, row.name))
          << row.name;
    } else {
      EXPECT_EQ(Plat_GetProcAddress(module_, "Project_SetHideFilter_ei"), nullptr);
    }
  }
  // Documented byte offsets: 0x84 is Project_LastError, 0x130 the hide filter, 0x138 the last.
  EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(base_, (0x84 - 0x40) / 4)),
            Plat_GetProcAddress(module_, "Project_LastError"));
  EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(base_, (0x138 - 0x40) / 4)),
            Plat_GetProcAddress(module_, "Project_HIcon_e"));
  for (int32_t k = 3; k <= 15; ++k) EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(base_, k)(), 0) << k;
  for (const char* name : {"Project_Init", "Project_Cleanup", "Project_Info_i", "Library_Open_y", "Library_Close_y",
                           "Library_Base_y", "Library_Info_y", "autoconfig"}) {
    EXPECT_NE(Plat_GetProcAddress(module_, name), nullptr) << name;
  }
}

TEST_F(ProjectPluginTest, BlocksOnlyForTheProjectType) {
  MorunaType* project = Moruna_AllocType_si(PROJECT_TYPE_NAME);
  MorunaType* other = Moruna_AllocType_si("object.application");
  auto base = Export<LibraryBaseFn>("Library_Base_y");
  auto info = Export<LibraryInfoGetFn>("Library_Info_y");
  EXPECT_EQ(base(project), base_);
  EXPECT_EQ(base(other), nullptr);
  EXPECT_EQ(base(nullptr), nullptr);
  const LibraryInfo* block = info(project);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->kind, 1);
  EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(block, 0)(), 1);
  for (int32_t k = 1; k < LIBRARY_INFO_SLOTS; ++k) EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(block, k)(), 0) << k;
  EXPECT_EQ(info(other), nullptr);
  auto infoKind = Export<int32_t (*)(int32_t)>("Project_Info_i");
  const int32_t expected[] = {0, 1, 1, 0, 0};
  for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(infoKind(kind), expected[kind]) << kind;
  Moruna_Free_y(other);
  Moruna_Free_y(project);
}

TEST_F(ProjectPluginTest, UseCountDecidesWhenTheStateGoes) {
  auto open = Export<LibraryOpenFn>("Library_Open_y");
  auto init = Export<int32_t (*)()>("Project_Init");
  auto cleanup = Export<void (*)()>("Project_Cleanup");
  MorunaType* other = Moruna_AllocType_si("object.application");
  // Uses now: the load and the registry's open. A foreign type is refused and counts nothing.
  EXPECT_EQ(open(other), 0);
  EXPECT_EQ(open(nullptr), 0);
  Moruna_Free_y(other);
  EXPECT_EQ(init(), 1);
  cleanup();
  EXPECT_TRUE(IsSetUp());  // Init and Cleanup in a pair leave the library set up
  cleanup();
  EXPECT_TRUE(IsSetUp());  // one use left
  cleanup();
  EXPECT_FALSE(IsSetUp());  // the last use is gone: the state with it
  EXPECT_EQ(Make("p"), 0);  // without state no type is served
  // The name still identifies the type: opening sets the library up again.
  MorunaType* project = Moruna_AllocType_si(PROJECT_TYPE_NAME);
  EXPECT_EQ(open(project), 1);
  EXPECT_TRUE(IsSetUp());
  EXPECT_EQ(init(), 1);  // back to the two uses the registry and the unload expect
  Moruna_Free_y(project);
  EXPECT_EQ(Make("p"), 1);
}

TEST_F(ProjectPluginTest, AutoconfigAnswersItsOneEntry) {
  auto ask = Export<AutoConfigFn>("autoconfig");
  ASSERT_NE(ask, nullptr);
  struct Row {
    int32_t query;
    int32_t index;
    int32_t result;
    const char* answer;  // the buffer afterwards
  };
  const Row rows[] = {
      {MCFCMD_Category, 0, 0, "object"}, {MCFCMD_Name, 0, 0, "project"}, {MCFCMD_Type, 0, 0, "project"},
      {MCFCMD_Path, 0, -1, "untouched"}, {MCFCMD_Value, 0, -1, "untouched"}, {7, 0, -1, "untouched"},
      {0, 0, -1, "untouched"},           {MCFCMD_Category, 1, -1, "untouched"}, {MCFCMD_Name, -1, -1, "untouched"},
  };
  for (const Row& row : rows) {
    char buffer[64] = "untouched";
    MCFCMD cmd{row.query, row.index, {buffer}, static_cast<int32_t>(sizeof buffer)};
    EXPECT_EQ(ask(&cmd), row.result) << row.query << "/" << row.index;
    EXPECT_STREQ(buffer, row.answer) << row.query << "/" << row.index;
  }
  MCFCMD kind{MCFCMD_CType, 0, {nullptr}, 64};
  EXPECT_EQ(ask(&kind), 0);
  EXPECT_EQ(kind.buffer.value, 2);
  MCFCMD none{MCFCMD_CType, 1, {nullptr}, 64};
  EXPECT_EQ(ask(&none), -1);
}

TEST_F(ProjectPluginTest, MakeCreatesAProjectNodeWithAPayload) {
  SpoilLastError();
  EXPECT_EQ(Make("p"), 1);
  EXPECT_TRUE(IsProject("p"));
  EXPECT_EQ(Make("p"), 0);  // the name is taken
  EXPECT_EQ(LastError(), kSpoiled);  // Make leaves the last error alone
  // A new project has none of the members a scan writes.
  for (const char* member : {"p/lg", "p/ft", "p/idcnt", "p/scanpath", "p/language"}) {
    EXPECT_EQ(Moruna_IsExists_tps(scratch_, nullptr, member), 0) << member;
  }
  void* payload = Payload("p");
  EXPECT_NE(payload, nullptr);
  EXPECT_EQ(Payload("p"), payload);  // the same object each time
  // The node is a directory whose members the framework keeps.
  EXPECT_EQ(Moruna_MakeString_tpss(scratch_, nullptr, "p/scanpath", "c:\\site"), 1);
  EXPECT_EQ(Moruna_GetMembers_tps(scratch_, nullptr, "p"), 1);
}

TEST_F(ProjectPluginTest, RequestsOfTheNodeType) {
  ASSERT_EQ(Make("p"), 1);
  void* before = Payload("p");
  ASSERT_NE(before, nullptr);
  MorunaIterator* source = Moruna_AllocIterator_tps(scratch_, nullptr, "p");
  ASSERT_NE(source, nullptr);
  MorunaObjectRequest arguments{reinterpret_cast<intptr_t>(source), 0};
  EXPECT_EQ(Moruna_Read_tpsyssi(scratch_, nullptr, "p", nullptr, PROJECT_REQUEST_READFROMITR, &arguments,
                                sizeof arguments),
            1);
  Moruna_Free_t(source);
  void* after = Payload("p");
  EXPECT_NE(after, nullptr);
  EXPECT_NE(after, before);  // a new, empty payload
  // A result buffer too small for a pointer is refused.
  int16_t tiny = 0;
  EXPECT_EQ(Moruna_Read_tpsyssi(scratch_, nullptr, "p", nullptr, PROJECT_REQUEST_GET, &tiny, sizeof tiny), 0);
  // The node type itself is no request, and the type takes no typed writes.
  void* word = nullptr;
  EXPECT_EQ(Moruna_Read_tpsyssi(scratch_, nullptr, "p", nullptr, PROJECT_TYPE_NAME, &word, sizeof word), 0);
  EXPECT_EQ(Moruna_Write_tpsyssi(scratch_, nullptr, "p", nullptr, PROJECT_REQUEST_GET, &word, sizeof word), 0);
}

TEST_F(ProjectPluginTest, CopiesAndTreeFilesGetTheirOwnPayload) {
  ASSERT_EQ(Make("p"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(scratch_, nullptr, "p/language", "deutsch"), 1);
  ASSERT_EQ(Moruna_Copy_tpstpsiii(scratch_, nullptr, "p", scratch_, nullptr, "copy", 0, 0, 1), 1);
  EXPECT_TRUE(IsProject("copy"));
  EXPECT_NE(Payload("copy"), nullptr);
  EXPECT_NE(Payload("copy"), Payload("p"));
  char text[32] = "";
  EXPECT_EQ(Moruna_ReadString_tpssi(scratch_, nullptr, "copy/language", text, sizeof text), 1);
  EXPECT_STREQ(text, "deutsch");

  // A project file holds the project node inside its container.
  ASSERT_EQ(Moruna_MakeDir_tps(scratch_, nullptr, "box"), 1);
  ASSERT_EQ(Moruna_Copy_tpstpsiii(scratch_, nullptr, "p", scratch_, nullptr, "box/prj", 0, 0, 1), 1);
  const std::string file = ::testing::TempDir() + "projectkit_node.prj";
  ASSERT_EQ(Moruna_Save_tpsss(scratch_, nullptr, "box", file.c_str(), "taliom-prj"), 1);
  ASSERT_EQ(Moruna_Load_tpsss(scratch_, nullptr, "loaded", file.c_str(), "taliom-prj"), 1);
  std::remove(file.c_str());
  EXPECT_TRUE(IsProject("loaded/prj"));
  EXPECT_NE(Payload("loaded/prj"), nullptr);
  EXPECT_NE(Payload("loaded/prj"), Payload("box/prj"));
  EXPECT_EQ(Moruna_ReadString_tpssi(scratch_, nullptr, "loaded/prj/language", text, sizeof text), 1);
  EXPECT_STREQ(text, "deutsch");
}

TEST_F(ProjectPluginTest, MakeFromRefillsOrMakesTheDestination) {
  ASSERT_EQ(Make("src"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(scratch_, nullptr, "src/scanpath", "c:\\site"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(scratch_, nullptr, "text", "keep me"), 1);
  SpoilLastError();

  // A missing source changes nothing.
  EXPECT_EQ(MakeFrom("new", "missing"), 0);
  EXPECT_EQ(Moruna_IsExists_tps(scratch_, nullptr, "new"), 0);
  // A free destination becomes a new project with an empty payload; no member is copied.
  EXPECT_NE(MakeFrom("new", "src"), 0);
  EXPECT_TRUE(IsProject("new"));
  EXPECT_NE(Payload("new"), nullptr);
  EXPECT_NE(Payload("new"), Payload("src"));
  EXPECT_EQ(Moruna_GetMembers_tps(scratch_, nullptr, "new"), 0);
  // An existing project is refilled: a new payload, its members stay.
  ASSERT_EQ(Moruna_MakeString_tpss(scratch_, nullptr, "new/language", "deutsch"), 1);
  void* old = Payload("new");
  EXPECT_NE(MakeFrom("new", "src"), 0);
  EXPECT_NE(Payload("new"), old);
  EXPECT_EQ(Moruna_IsExists_tps(scratch_, nullptr, "new/language"), 1);
  // A node of another type is left as it was.
  EXPECT_EQ(MakeFrom("text", "src"), 0);
  char text[32] = "";
  EXPECT_EQ(Moruna_ReadString_tpssi(scratch_, nullptr, "text", text, sizeof text), 1);
  EXPECT_STREQ(text, "keep me");
  // The three-node form ignores its third node.
  EXPECT_NE(api().Project_MakeFrom_tpstpstps(scratch_, nullptr, "third", scratch_, nullptr, "src", nullptr, nullptr,
                                             "nowhere"),
            0);
  EXPECT_TRUE(IsProject("third"));
  EXPECT_EQ(api().Project_MakeFrom_tpstpstps(scratch_, nullptr, "fourth", scratch_, nullptr, "missing", scratch_,
                                             nullptr, "src"),
            0);
  EXPECT_EQ(Moruna_IsExists_tps(scratch_, nullptr, "fourth"), 0);

  EXPECT_EQ(LastError(), kSpoiled);  // MakeFrom leaves the last error alone
}

TEST_F(ProjectPluginTest, NewHandleRequestMakesAHandle) {
  ASSERT_EQ(Make("p"), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(scratch_, nullptr, "text", "not a project"), 1);
  SpoilLastError();
  ProjectHandle* first = api().Project_AllocHandle_tps(scratch_, nullptr, "p");
  ProjectHandle* second = api().Project_AllocHandle_tps(scratch_, nullptr, "p");
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(api().Project_AllocHandle_tps(scratch_, nullptr, "missing"), nullptr);
  EXPECT_EQ(api().Project_AllocHandle_tps(scratch_, nullptr, "text"), nullptr);
  EXPECT_EQ(LastError(), kSpoiled);  // AllocHandle leaves the last error alone

  // The request's result is one pointer word: a smaller buffer is refused.
  int32_t small = 0;
  EXPECT_EQ(Moruna_Read_tpsyssi(scratch_, nullptr, "p", nullptr, PROJECT_REQUEST_NEWHANDLE, &small, sizeof small), 0);
  void* raw = nullptr;
  ASSERT_EQ(Moruna_Read_tpsyssi(scratch_, nullptr, "p", nullptr, PROJECT_REQUEST_NEWHANDLE, &raw, sizeof raw), 1);
  ASSERT_NE(raw, nullptr);

  for (ProjectHandle* h : {first, second, static_cast<ProjectHandle*>(raw)}) {
    SpoilLastError();
    api().Project_Free_h(h);
    EXPECT_EQ(LastError(), 0);
  }
}

TEST_F(ProjectPluginTest, HandleOperationsRefuseANullHandle) {
  struct Row {
    const char* name;
    int32_t (*call)(const LibraryBase*);
  };
#define SET_ROW(op) \
  {#op, [](const LibraryBase* b) { return ProjectApi{b}.op(nullptr, "x"); }}
#define ALLOC_ROW(op) \
  {#op, [](const LibraryBase* b) { return ProjectApi{b}.op(nullptr) ? 1 : 0; }}
  const Row rows[] = {
      SET_ROW(Project_SetScanPath_hs),
      SET_ROW(Project_SetSourceLanguage_hs),
      SET_ROW(Project_SetDestinationLanguage_hs),
      SET_ROW(Project_SetDescription_hs),
      SET_ROW(Project_SetDestinationPath_hs),
      ALLOC_ROW(Project_AllocScanner_h),
      ALLOC_ROW(Project_AllocFileTreeReader_h),
      ALLOC_ROW(Project_AllocFileListReader_h),
      ALLOC_ROW(Project_AllocDestinationLanguagesReader_h),
      ALLOC_ROW(Project_AllocDestinationLanguagesModifier_h),
      ALLOC_ROW(Project_AllocDestinationLanguagesAppend_h),
      ALLOC_ROW(Project_AllocFileListModifier_h),
      ALLOC_ROW(Project_AllocUpdateScanner_h),
  };
#undef SET_ROW
#undef ALLOC_ROW
  ASSERT_EQ(Make("p"), 1);
  ProjectHandle* h = api().Project_AllocHandle_tps(scratch_, nullptr, "p");
  ASSERT_NE(h, nullptr);
  for (const Row& row : rows) {
    // A last error of 0 first, so that the refusal is seen to set it.
    ASSERT_EQ(api().Project_SetDescription_hs(h, "d"), 1);
    ASSERT_EQ(LastError(), 0) << row.name;
    EXPECT_EQ(row.call(base_), 0) << row.name;
    EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN) << row.name;
  }
  api().Project_Free_h(h);
  // Freeing no handle does nothing.
  SpoilLastError();
  api().Project_Free_h(nullptr);
  EXPECT_EQ(LastError(), 0);
}

TEST_F(ProjectPluginTest, EntryOperationsRefuseANullEntry) {
  // Every operation on no entry answers 0 with "unknown error" and leaves its arguments alone.
  struct Row {
    const char* name;
    int32_t (*call)(const LibraryBase*);
  };
  const Row rows[] = {
      {"NumOf_e", [](const LibraryBase* b) { return ProjectApi{b}.Project_NumOf_e(nullptr); }},
      {"ReadInt_esi",
       [](const LibraryBase* b) {
         int32_t value = 77;
         const int32_t r = ProjectApi{b}.Project_ReadInt_esi(nullptr, "x", &value);
         return value == 77 ? r : 99;  // the out-value is not written
       }},
      {"SetHideFilter_ei", [](const LibraryBase* b) { return ProjectApi{b}.Project_SetHideFilter_ei(nullptr, 1); }},
      {"HIcon_e", [](const LibraryBase* b) { return ProjectApi{b}.Project_HIcon_e(nullptr) != nullptr ? 1 : 0; }},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.call(base_), 0) << row.name;
    EXPECT_EQ(LastError(), PROJECT_ERR_UNKNOWN) << row.name;
  }
}

}  // namespace

// store_frame_test.cpp — the object store's entry points, blocks, autoconfig answers, make
// operations and the payload of store nodes.
#include "store_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "base/allocator.h"
#include "common/holders.h"
#include "common/shared_library.h"

namespace {

// The library file held open by name, for the exports a host resolves by name.
class LibraryFile {
 public:
  // Opening cannot report failure from a constructor, so the result is kept in opened_. Tests
  // assert opened() before they ask for a symbol.
  LibraryFile() : library_(T_SharedLibrary::Make(DefaultAllocator)) {
    opened_ = library_->Open(SharedLibraryOpenRequest{0, "objectstorageexp.so"});
  }
  // Gives up this object's hold on the library. Pointers got from Symbol are meant to be used
  // while the object lives.
  ~LibraryFile() { library_->Release(); }
  bool opened() const { return opened_; }
  template <class F>
  F Symbol(const char* name) const {
    // The cast checks nothing: F has to match the signature of the export. Tests compare the
    // result with null before they call it.
    return reinterpret_cast<F>(library_->GetSymbol(name));
  }

 private:
  T_SharedLibrary* library_;
  bool opened_ = false;
};

// Asks the node for its payload with the request type object.store.get and reports through ok
// whether the read was answered. A store without a payload still gives ok 1, with a null pointer,
// so callers look at both values. The pointer is the one the node holds, not a copy, and the tests
// never free it.
void* PayloadOf(MorunaIterator* t, const char* s, int32_t* ok) {
  // Starts at a value that is not null, so a null result proves that the read wrote it. If the
  // read leaves the area alone, 0x1 comes back.
  void* payload = reinterpret_cast<void*>(0x1);
  *ok = Moruna_Read_tpsyssi(t, nullptr, s, nullptr, "object.store.get", &payload, sizeof payload);
  return payload;
}

using StoreFrame = StoreTest;

TEST_F(StoreFrame, AutoconfigAnswersItsOneEntry) {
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
  // Queries 1, 2 and 3 answer with a text at index 0. Index 1 and index -1 are refused, which is
  // what shows that there is one entry. Query 5 is missing from the good rows because it answers
  // with a number and is checked after the loop.
  const Row rows[] = {
      {1, 0, 0, "object"}, {2, 0, 0, "store.html"}, {3, 0, 0, "store"}, {4, 0, -1, nullptr},
      {6, 0, -1, nullptr}, {7, 0, -1, nullptr},      {0, 0, -1, nullptr}, {1, 1, -1, nullptr},
      {5, 1, -1, nullptr}, {2, -1, -1, nullptr},
  };
  for (const Row& row : rows) {
    char buffer[64];
    // The fill makes a write visible: after a refused query the first byte must still be '#'.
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
  // Query 5 delivers its answer in buffer.value instead of writing a text.
  MCFCMD kind{5, 0, {buffer}, static_cast<int32_t>(sizeof buffer)};
  EXPECT_EQ(autoconfig(&kind), 0);
  EXPECT_EQ(kind.buffer.value, 2);
}

TEST_F(StoreFrame, EntryPointsAnswerOnlyForTheStoreType) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  auto open = file.Symbol<LibraryOpenFn>(LIBRARY_OPEN_NAME);
  auto close = file.Symbol<LibraryCloseFn>(LIBRARY_CLOSE_NAME);
  auto base = file.Symbol<LibraryBaseFn>(LIBRARY_BASE_NAME);
  auto info = file.Symbol<LibraryInfoGetFn>(LIBRARY_INFO_NAME);
  ASSERT_TRUE(open != nullptr && close != nullptr && base != nullptr && info != nullptr);

  // Two of these names begin with object.store, so the entry points have to compare the whole type
  // name and not just its start.
  for (const char* name : {"object.project", "object.store.get", "object.store.newreadseq", "object.args"}) {
    TypeHolder type(Moruna_AllocType_si(name));
    ASSERT_NE(type.get(), nullptr);
    EXPECT_EQ(open(type.get()), 0) << name;
    EXPECT_EQ(base(type.get()), nullptr) << name;
    EXPECT_EQ(info(type.get()), nullptr) << name;
  }
  EXPECT_EQ(open(nullptr), 0);
  EXPECT_EQ(base(nullptr), nullptr);

  TypeHolder store(Moruna_AllocType_si(STORE_TYPE_NAME));
  EXPECT_EQ(open(store.get()), 1);
  // Opening again gives the same block the registry got: there is one base block for the loaded
  // library, not one per open.
  EXPECT_EQ(base(store.get()), Base());
  ASSERT_NE(info(store.get()), nullptr);
  // The extra use is given back; the library keeps serving the registry's.
  close(store.get());
  EXPECT_EQ(Store().Store_MakeHtml_tps(Dir(), nullptr, "after"), 1);

  auto storeInfo = file.Symbol<int32_t (*)(int32_t)>("Store_Info_i");
  ASSERT_NE(storeInfo, nullptr);
  // Indexed by kind: kinds 1 and 2 answer 1, while 0, 3 and 4 answer 0.
  const int32_t expected[] = {0, 1, 1, 0, 0};
  for (int32_t kind = 0; kind < 5; ++kind) EXPECT_EQ(storeInfo(kind), expected[kind]) << kind;
}

TEST_F(StoreFrame, BaseBlockSlotsAreTheNamedExports) {
  LibraryFile file;
  ASSERT_TRUE(file.opened());
  EXPECT_EQ(Base()->kind, 3);
  for (int32_t word : Base()->reserved) EXPECT_EQ(word, 0);
  struct Slot {
    int32_t index;
    const char* name;  // null: an object slot that answers 0
  };
  // The definition list is expanded into pairs of slot index and export name, in list order.
  // Comparing the index with k below proves that the numbering starts at 0 and has no gap, so
  // moving or dropping a line in the list fails here.
  const Slot slots[] = {
#define SLOT(name, ret, params) {StoreSlot_##name, #name},
#define RESERVED(n) {StoreSlot_Reserved##n, nullptr},
#include "objectstore.def"
#undef RESERVED
#undef SLOT
  };
  ASSERT_EQ(sizeof slots / sizeof slots[0], 43u);
  for (int32_t k = 0; k < 43; ++k) {
    EXPECT_EQ(slots[k].index, k);
    if (slots[k].name == nullptr) {
      // A reserved slot holds a callable function, not a null pointer, so a call through it
      // returns 0.
      EXPECT_EQ(Library_SlotAs<LibraryZeroFn>(Base(), k)(), 0) << k;
    } else {
      void* named = file.Symbol<void*>(slots[k].name);
      EXPECT_NE(named, nullptr) << slots[k].name;
      // The slot and the export must be the same function, not two with equal behaviour, hence the
      // comparison of addresses.
      EXPECT_EQ(reinterpret_cast<void*>(Library_Slot(Base(), k)), named) << slots[k].name;
    }
  }
  // The documented byte offsets of the 32-bit table, slot k at 0x40 + 4k.
  EXPECT_EQ(0x40 + 4 * StoreSlot_Store_LastError, 0x84);
  // 0x88 - 0x40 is 0x48, or 72 bytes, which at 4 bytes a slot gives slot 18, right behind
  // Store_LastError in slot 17. These checks are arithmetic on the slot numbers and do not look at
  // the table in memory, so they hold for any pointer size.
  EXPECT_EQ(0x40 + 4 * StoreSlot_Store_Free_z, 0x88);
  EXPECT_EQ(0x40 + 4 * StoreSlot_Store_AllocLineReadSequencer_tps, 0x98);
  EXPECT_EQ(0x40 + 4 * StoreSlot_Store_ReadInt_zi, 0xc0);
  EXPECT_EQ(0x40 + 4 * StoreSlot_Store_MakeObject_zssy, 0xd4);
  // 0xe8 - 0x40 is 168 bytes, so this is slot 42, the last of the 43.
  EXPECT_EQ(0x40 + 4 * StoreSlot_Store_CloneArgs_zss, 0xe8);
  for (const char* name : {"Store_Init", "Store_Cleanup", "Store_Info_i"}) {
    EXPECT_NE(file.Symbol<void*>(name), nullptr) << name;
  }

  TypeHolder store(Moruna_AllocType_si(STORE_TYPE_NAME));
  const LibraryInfo* info = file.Symbol<LibraryInfoGetFn>(LIBRARY_INFO_NAME)(store.get());
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->kind, 1);
  // Slot 0 alone answers 1; the other information slots are callable and answer 0.
  for (int32_t k = 0; k < LIBRARY_INFO_SLOTS; ++k) {
    EXPECT_EQ(Library_SlotAs<LibraryInfoFn>(info, k)(), k == 0 ? 1 : 0) << k;
  }
}

TEST_F(StoreFrame, VersionTextsStandLongerFirst) {
  // Searches the bytes of the file on disk, because the texts are not reached through an export.
  std::ifstream in(STORE_LIBRARY_FILE, std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t first = bytes.find("$VER:");
  // The added null byte makes the search match this text only where it ends there, and not as the
  // start of a longer one.
  const size_t store = bytes.find(std::string("$VER: store 1.1.1 (04.06.2001)") + '\0');
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(store, std::string::npos);
  // The first marker in the file must belong to another text, so a search that stops at the first
  // hit finds the longer one.
  EXPECT_LT(first, store);
  // Cuts from the first marker up to its terminating null.
  const std::string longer = bytes.substr(first, bytes.find('\0', first) - first);
  EXPECT_NE(longer.find(" 1.1 (04.06.2001)"), std::string::npos) << longer;
}

TEST_F(StoreFrame, MakeHtmlMakesAnEmptyStoreWithoutPayload) {
  MakeStore("s");
  EXPECT_NE(Moruna_IsEqual_tpsiys(Dir(), nullptr, "s", 0, nullptr, STORE_TYPE_NAME), 0);
  // Not even the record list exists yet; it appears with the first append.
  EXPECT_EQ(Moruna_GetMembers_tps(Dir(), nullptr, "s"), 0);
  int32_t ok = 0;
  // Null together with ok 1: having no payload is a valid answer and not a failed read.
  EXPECT_EQ(PayloadOf(Dir(), "s", &ok), nullptr);
  EXPECT_EQ(ok, 1);
  // The name is taken now.
  EXPECT_EQ(Store().Store_MakeHtml_tps(Dir(), nullptr, "s"), 0);
  // Requests the type does not answer.
  void* out = nullptr;
  // The request type selects the answer. The node's own type is no request, an unknown name is
  // none either, and object.store.get is answered for reading but not for writing.
  EXPECT_EQ(Moruna_Read_tpsyssi(Dir(), nullptr, "s", nullptr, STORE_TYPE_NAME, &out, sizeof out), 0);
  EXPECT_EQ(Moruna_Read_tpsyssi(Dir(), nullptr, "s", nullptr, "object.other", &out, sizeof out), 0);
  EXPECT_EQ(Moruna_Write_tpsyssi(Dir(), nullptr, "s", nullptr, "object.store.get", &out, sizeof out), 0);
  // A result area too small for a pointer is refused, not overrun.
  int32_t small = 0x55;
  // On a 64-bit build the area has 4 bytes and a pointer needs 8. The value 0x55 still being there
  // shows that nothing was written before the refusal.
  EXPECT_EQ(Moruna_Read_tpsyssi(Dir(), nullptr, "s", nullptr, "object.store.get", &small, sizeof small), 0);
  EXPECT_EQ(small, 0x55);
}

TEST_F(StoreFrame, MakeFromGivesAFreshPayloadAndCopiesNoMember) {
  MakeStore("src");
  AppendABCD("src");
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "text", "x"), 1);

  // A new node: made, with a payload, without the source's records.
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "new", Dir(), nullptr, "src"), 1);
  EXPECT_NE(Moruna_IsEqual_tpsiys(Dir(), nullptr, "new", 0, nullptr, STORE_TYPE_NAME), 0);
  EXPECT_EQ(Moruna_GetMembers_tps(Dir(), nullptr, "new"), 0);
  int32_t ok = 0;
  // The source was made by MakeHtml and has no payload itself, so this one was created by the call
  // and not taken over.
  EXPECT_NE(PayloadOf(Dir(), "new", &ok), nullptr);

  // The source may be of any type.
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstpstps(Dir(), nullptr, "fromtext", Dir(), nullptr, "text", nullptr, nullptr,
                                                 "unused"),
            1);
  EXPECT_NE(PayloadOf(Dir(), "fromtext", &ok), nullptr);

  // An existing store keeps its records and gets a new payload.
  MakeStore("kept");
  AppendABCD("kept");
  // Checked before the call, so that the payload found afterwards can only come from it.
  EXPECT_EQ(PayloadOf(Dir(), "kept", &ok), nullptr);
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "kept", Dir(), nullptr, "text"), 1);
  EXPECT_NE(PayloadOf(Dir(), "kept", &ok), nullptr);
  // Counts a, b and d. The record c lies in the list below b and is not a member of this one.
  EXPECT_EQ(Moruna_GetMembers_tps(Dir(), nullptr, "kept/list"), 3);
}

TEST_F(StoreFrame, MakeFromFailuresLeaveOtherNodesAlone) {
  // A missing source: nothing is made.
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "t", Dir(), nullptr, "missing"), 0);
  // The source is missing, so the target must not be left behind as an empty store.
  EXPECT_EQ(Moruna_IsExists_tps(Dir(), nullptr, "t"), 0);
  // A node of another type at the target: the call fails and the node stays as it was.
  ASSERT_EQ(Moruna_MakeString_tpss(Dir(), nullptr, "text", "keep me"), 1);
  MakeStore("src");
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "text", Dir(), nullptr, "src"), 0);
  EXPECT_EQ(ReadText(Dir(), "text"), "keep me");
  ASSERT_EQ(Moruna_MakeDir_tps(Dir(), nullptr, "folder"), 1);
  ASSERT_EQ(Moruna_Make32Bit_tpsi(Dir(), nullptr, "folder/n", 7), 1);
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "folder", Dir(), nullptr, "src"), 0);
  // The member n is still the only one, so the folder was neither replaced nor filled.
  EXPECT_EQ(Moruna_GetMembers_tps(Dir(), nullptr, "folder"), 1);
  // No place to make the node: nothing is left behind.
  EXPECT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "no/such/place", Dir(), nullptr, "src"), 0);
  // Looking at the first step of the path is enough: if no is absent, nothing below it was made.
  EXPECT_EQ(Moruna_IsExists_tps(Dir(), nullptr, "no"), 0);
}

TEST_F(StoreFrame, CopyingANodeClonesItsPayload) {
  MakeStore("bare");
  AppendABCD("bare");
  ASSERT_EQ(Moruna_Copy_tpstpsiii(Dir(), nullptr, "bare", Dir(), nullptr, "bare2", 0, 0, 1), 1);
  int32_t ok = 0;
  // A store without a payload copies to a store without one; the copy does not invent a payload.
  EXPECT_EQ(PayloadOf(Dir(), "bare2", &ok), nullptr);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Moruna_GetMembers_tps(Dir(), nullptr, "bare2/list"), 3);

  MakeStore("full");
  ASSERT_EQ(Store().Store_MakeHtmlFrom_tpstps(Dir(), nullptr, "full", Dir(), nullptr, "bare"), 1);
  void* original = PayloadOf(Dir(), "full", &ok);
  ASSERT_NE(original, nullptr);
  ASSERT_EQ(Moruna_Copy_tpstpsiii(Dir(), nullptr, "full", Dir(), nullptr, "full2", 0, 0, 1), 1);
  void* copy = PayloadOf(Dir(), "full2", &ok);
  EXPECT_NE(copy, nullptr);
  // Different addresses show that the copy has its own payload. With a shared one, removing either
  // node would pull it away from the other.
  EXPECT_NE(copy, original);
  // Removing the copy leaves the original's payload in place.
  ASSERT_EQ(Moruna_Remove_tpsi(Dir(), nullptr, "full2", 1), 1);
  EXPECT_EQ(PayloadOf(Dir(), "full", &ok), original);
}

TEST_F(StoreFrame, FactoriesRefuseWhatIsNoStore) {
  ASSERT_EQ(Moruna_MakeDir_tps(Dir(), nullptr, "folder"), 1);
  Store().Store_Debug();
  // One name exists but has another type, the other does not exist; all four factories answer null
  // to both.
  for (const char* name : {"folder", "missing"}) {
    EXPECT_EQ(Store().Store_AllocAppendSequencer_tps(Dir(), nullptr, name), nullptr) << name;
    EXPECT_EQ(Store().Store_AllocReadSequencer_tps(Dir(), nullptr, name), nullptr) << name;
    EXPECT_EQ(Store().Store_AllocModifySequencer_tps(Dir(), nullptr, name), nullptr) << name;
    EXPECT_EQ(Store().Store_AllocLineReadSequencer_tps(Dir(), nullptr, name), nullptr) << name;
  }
}

TEST_F(StoreFrame, StoresSurviveATreeFile) {
  MakeStore("s");
  AppendABCD("s");
  const std::string path = ::testing::TempDir() + "objectstore_test.tree";
  ASSERT_EQ(Moruna_MakeDir_tps(Dir(), nullptr, "box"), 1);
  // The store is saved inside a folder, so the file holds it as a nested node and loading has to
  // restore its type by name.
  ASSERT_EQ(Moruna_Copy_tpstpsiii(Dir(), nullptr, "s", Dir(), nullptr, "box/s", 0, 0, 1), 1);
  ASSERT_EQ(Moruna_Save_tpsss(Dir(), nullptr, "box", path.c_str(), "store-test"), 1);
  ASSERT_EQ(Moruna_Load_tpsss(Dir(), nullptr, "loaded", path.c_str(), "store-test"), 1);
  // The loaded nodes live in the tree, so the file can go before the checks run.
  std::remove(path.c_str());
  EXPECT_NE(Moruna_IsEqual_tpsiys(Dir(), nullptr, "loaded/s", 0, nullptr, STORE_TYPE_NAME), 0);
  StoreSequencer* z = Store().Store_AllocLineReadSequencer_tps(Dir(), nullptr, "loaded/s");
  ASSERT_NE(z, nullptr);
  // The line-read sequencer counts across levels: a, b, c and d. A result of 3 would mean that c,
  // the record below b, was lost on the way through the file.
  EXPECT_EQ(Store().Store_NumOf_z(z), 4);
  Store().Store_Free_z(z);
}

}  // namespace

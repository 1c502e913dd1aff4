// exports_change_count_test.cpp — the change count through the C interface: every export that
// changes the tree moves it, the reading exports leave it where it was.
//
// A caller keeps what it derived from the tree (a page's opened store) for as long as the count
// stands; a change the count misses would have it use something stale. Each row performs one export
// on a small tree of every kind, built afresh for the row, and compares the count before and after.
// Rows that take a handle run twice: through a plain handle and through a quiet one (its changes
// suspended), since a change raises no notification there but is still a change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "moruna.h"
#include "moruna_counted.h"
#include "moruna_cursor.h"
#include "testsupport/scratch_folder.h"

namespace {

// The payload of the test driver's nodes: the last value written to them.
struct Payload {
  // Four bytes, the least that `WriteValue` and `ReadValue` accept as a size.
  int32_t value;
};

// A node made from another takes over its value, so a copy reads the same as its source. A node
// made from nothing starts at 0.
int32_t CreateObject(MorunaHandlerContext* h, MorunaHandlerContext* source) {
  auto* own = static_cast<Payload*>(Moruna_GetObject_h(h));
  own->value = source != nullptr ? static_cast<Payload*>(Moruna_GetObject_h(source))->value : 0;
  return 1;
}
// Fills the destroy slot and the last two callback slots, where the tests need nothing but a
// success.
int32_t Accept(MorunaHandlerContext*) { return 1; }
// Refuses null data and anything shorter than 4 bytes by answering 0. A longer buffer is accepted,
// but only its first 4 bytes are stored.
int32_t WriteValue(MorunaHandlerContext* h, MorunaType*, void* data, int32_t size) {
  if (data == nullptr || size < static_cast<int32_t>(sizeof(int32_t))) return 0;
  std::memcpy(&static_cast<Payload*>(Moruna_GetObject_h(h))->value, data, sizeof(int32_t));
  return 1;
}
// Keeps the same limits as `WriteValue`: with a buffer of 8 bytes, 4 are filled and the rest is
// left as it was.
int32_t ReadValue(MorunaHandlerContext* h, MorunaType*, void* data, int32_t size) {
  if (data == nullptr || size < static_cast<int32_t>(sizeof(int32_t))) return 0;
  std::memcpy(data, &static_cast<Payload*>(Moruna_GetObject_h(h))->value, sizeof(int32_t));
  return 1;
}

// One type for the plain driver and one for the dir driver. `BuildTree` makes a node of each,
// `obj` and `dobj`, so both must be registered before any tree is built.
constexpr const char* kDriverType = "object.countrow";
constexpr const char* kDirDriverType = "object.countdir";
// Passed to the save in `RunRows` as well as to the Load and Save rows, so the file is written and
// read under one tag.
constexpr const char* kFileTag = "counted";

// What a row is handed: the handle inside its tree's top dir (quiet or not) and ways to more
// handles of the same kind, freed after the row.
struct RowContext {
  // Stands inside the dir "count". It is also listed in `handles`, so a row must not free it
  // itself.
  MorunaIterator* top = nullptr;
  // Must be set before the first call of `Keep`, which reads it to decide whether to suspend the
  // handle.
  bool quiet = false;
  std::string file;  ///< a tree file holding a copy of the dir "d"
  // Freed by the test loop after the second reading of the count, so releasing these handles is
  // not part of what a row measures.
  std::vector<MorunaIterator*> handles;

  // A handle on the member at rest below top, quiet when the row runs quiet.
  MorunaIterator* On(const char* rest) { return Keep(Moruna_AllocIterator_tps(top, nullptr, rest)); }
  // A handle inside the dir at rest below top, at its end.
  MorunaIterator* Inside(const char* rest) { return Keep(Moruna_AllocIterator_tpsi(top, nullptr, rest, 1)); }
  // Null is passed straight back and not recorded, so the list holds real handles only.
  MorunaIterator* Keep(MorunaIterator* h) {
    if (h == nullptr) return nullptr;
    if (quiet) Moruna_DisableNotify_t(h);
    handles.push_back(h);
    return h;
  }
  // A handle an export made, to be freed with the row's (its quiet state is the export's).
  int32_t Made(MorunaIterator* h) {
    // Turns an allocation into the 1 or 0 a row has to answer. It does not suspend the handle,
    // because such exports take the quiet state as an argument or make a handle whose state is
    // their own matter.
    if (h == nullptr) return 0;
    handles.push_back(h);
    return 1;
  }
  // The quiet state as the integer flag that some allocating exports take.
  int32_t Quiet() const { return quiet ? 1 : 0; }
};

using RowFn = int32_t (*)(RowContext&);

// `kMoves` asks for a strictly greater count, by whatever amount; `kStands` asks for exactly the
// same one.
enum class Counted { kMoves, kStands };

struct Row {
  // Used only in the trace that names a failing row.
  const char* name;
  Counted counted;
  // A plain function pointer, so a row's lambda cannot capture anything: all it needs has to come
  // through the `RowContext`.
  RowFn run;  ///< performs the export; answers non-zero when it succeeded
};

// The vectors the rows write and compare with.
const uint8_t kByte[] = {'z'};
// Two elements, and every row that passes this array with a count gives 2 or, for the empty range,
// 0.
const int32_t kInts[] = {40, 41};

// Every changing export of the interface, one row each (two where an export has a short way that
// holds the node itself and a general one).
const Row kChangingRows[] = {
    {"MakeDir", Counted::kMoves, [](RowContext& c) { return Moruna_MakeDir_tps(c.top, nullptr, "new"); }},
    {"MakeDirTree", Counted::kMoves,
     [](RowContext& c) {
       // None of the three levels exists below the top dir, so the export has a whole chain to
       // make. The result is kept aside so that the path can be freed before returning.
       MorunaPath* p = Moruna_AllocPath_ps(nullptr, "n1/n2/n3");
       const int32_t ok = Moruna_MakeDirTree_tps(c.top, p, nullptr);
       Moruna_Free_p(p);
       return ok;
     }},
    {"MakeAnonymous", Counted::kMoves, [](RowContext& c) { return Moruna_MakeAnonymous_tps(c.top, nullptr, "new"); }},
    {"MakeMultiName", Counted::kMoves, [](RowContext& c) { return Moruna_MakeMultiName_tps(c.top, nullptr, "new"); }},
    {"MakeString", Counted::kMoves, [](RowContext& c) { return Moruna_MakeString_tpss(c.top, nullptr, "new", "t"); }},
    {"Make32Bit", Counted::kMoves, [](RowContext& c) { return Moruna_Make32Bit_tpsi(c.top, nullptr, "new", 3); }},
    {"Make1Bit", Counted::kMoves, [](RowContext& c) { return Moruna_Make1Bit_tpsi(c.top, nullptr, "new", 1); }},
    {"MakeFloat", Counted::kMoves, [](RowContext& c) { return Moruna_MakeFloat_tpsf(c.top, nullptr, "new", 2.5); }},
    {"MakeBin", Counted::kMoves, [](RowContext& c) { return Moruna_MakeBin_tpssi(c.top, nullptr, "new", kByte, 1); }},
    {"MakeIntVec", Counted::kMoves,
     [](RowContext& c) { return Moruna_MakeIntVec_tpssi(c.top, nullptr, "new", kInts, 2); }},
    {"MakeTypeString", Counted::kMoves,
     [](RowContext& c) { return Moruna_MakeTypeString_tpsys(c.top, nullptr, "new", nullptr, "typed"); }},
    {"Make of a driver's type", Counted::kMoves,
     [](RowContext& c) {
       // The type handle is needed only for the call and is freed whether or not the make
       // succeeded.
       MorunaType* y = Moruna_AllocType_si(kDriverType);
       const int32_t ok = Moruna_Make_tpsy(c.top, nullptr, "new", y);
       Moruna_Free_y(y);
       return ok;
     }},
    {"MakeLink by path", Counted::kMoves,
     [](RowContext& c) { return Moruna_MakeLink_tpsps(c.top, nullptr, "new", nullptr, "s"); }},
    {"MakeLink by handle", Counted::kMoves,
     [](RowContext& c) { return Moruna_MakeLink_tpstpsi(c.top, nullptr, "new", c.top, nullptr, "s", 0); }},
    {"AllocMakeDir", Counted::kMoves, [](RowContext& c) { return c.Made(Moruna_AllocMakeDir_tpsi(c.top, nullptr, "new", 1)); }},
    {"AllocMakeAnonymous", Counted::kMoves,
     [](RowContext& c) { return c.Made(Moruna_AllocMakeAnonymous_tpsi(c.top, nullptr, "new", 1)); }},
    {"AllocMakeMultiName", Counted::kMoves,
     [](RowContext& c) { return c.Made(Moruna_AllocMakeMultiName_tpsi(c.top, nullptr, "new", 1)); }},
    {"AllocMakeIntVec", Counted::kMoves,
     [](RowContext& c) { return c.Made(Moruna_AllocMakeIntVec_tpsi(c.top, nullptr, "new", c.Quiet())); }},
    {"AppendText", Counted::kMoves, [](RowContext& c) { return Moruna_AppendText_tsi(c.Inside("a"), "row", 0); }},
    {"AppendText typed", Counted::kMoves, [](RowContext& c) { return Moruna_AppendText_tsi(c.Inside("a"), "row", 1); }},
    {"AppendIntVecs", Counted::kMoves,
     [](RowContext& c) {
       // The second vector comes with a size of 3 but no data. Both must be appended for the row
       // to pass, since the export has to answer 2.
       const int32_t* data[] = {kInts, nullptr};
       const int32_t sizes[] = {2, 3};
       return Moruna_AppendIntVecs_tiii(c.Inside("a"), 2, data, sizes) == 2 ? 1 : 0;
     }},
    {"Remove a value", Counted::kMoves, [](RowContext& c) { return Moruna_Remove_tpsi(c.top, nullptr, "s", 0); }},
    {"Remove a subtree", Counted::kMoves, [](RowContext& c) { return Moruna_Remove_tpsi(c.top, nullptr, "d", 1); }},
    {"Remove through the member's own handle", Counted::kMoves,
     [](RowContext& c) { return Moruna_Remove_tpsi(c.On("i"), nullptr, nullptr, 0); }},
    {"Remove a run", Counted::kMoves,
     [](RowContext& c) { return Moruna_Remove_tpsiiii(c.top, nullptr, "a", 0, 1, 2, 1); }},
    {"Write32Bit", Counted::kMoves, [](RowContext& c) { return Moruna_Write32Bit_tpsi(c.top, nullptr, "i", 8); }},
    {"Write32Bit into a text", Counted::kMoves, [](RowContext& c) { return Moruna_Write32Bit_tpsi(c.top, nullptr, "s", 8); }},
    {"Write1Bit", Counted::kMoves, [](RowContext& c) { return Moruna_Write1Bit_tpsi(c.top, nullptr, "i", 0); }},
    {"WriteFloat", Counted::kMoves, [](RowContext& c) { return Moruna_WriteFloat_tpsf(c.top, nullptr, "f", 4.25); }},
    {"WriteString", Counted::kMoves,
     [](RowContext& c) { return Moruna_WriteString_tpssi(c.top, nullptr, "s", "other", 6); }},
    {"WriteString through the member's own handle", Counted::kMoves,
     [](RowContext& c) { return Moruna_WriteString_tpssi(c.On("s"), nullptr, nullptr, "other", 6); }},
    {"WriteString through a link", Counted::kMoves,
     [](RowContext& c) { return Moruna_WriteString_tpssi(c.top, nullptr, "l", "other", 6); }},
    {"WriteString into an int", Counted::kMoves,
     [](RowContext& c) { return Moruna_WriteString_tpssi(c.top, nullptr, "i", "12", 3); }},
    {"WriteBin", Counted::kMoves, [](RowContext& c) { return Moruna_WriteBin_tpssi(c.top, nullptr, "b", kByte, 1); }},
    {"Write of a named type", Counted::kMoves,
     [](RowContext& c) {
       // `sizeof` takes in the terminating zero, so 6 bytes go out for five letters. The string
       // rows above pass their lengths the same way: 6 for "other" and 3 for "12".
       char text[] = "typed";
       return Moruna_Write_tpsyssi(c.top, nullptr, "s", nullptr, "string", text, sizeof text);
     }},
    {"Write of a type member", Counted::kMoves,
     [](RowContext& c) {
       // The target is `ty`, which `BuildTree` makes with `MakeTypeString`, so text written as a
       // string has to be taken by a member of another kind.
       char text[] = "retyped";
       return Moruna_Write_tpsyssi(c.top, nullptr, "ty", nullptr, "string", text, sizeof text);
     }},
    {"Write to a driver's node", Counted::kMoves,
     [](RowContext& c) {
       // Ends up in `WriteValue`, whose lower limit of 4 bytes this value just meets.
       int32_t value = 17;
       return Moruna_Write_tpsyssi(c.top, nullptr, "obj", nullptr, kDriverType, &value, sizeof value);
     }},
    {"Write to a driver's dir node", Counted::kMoves,
     [](RowContext& c) {
       // The same write to a node that is a dir as well: it must take a value of its own type and
       // still be counted.
       int32_t value = 18;
       return Moruna_Write_tpsyssi(c.top, nullptr, "dobj", nullptr, kDirDriverType, &value, sizeof value);
     }},
    {"Move", Counted::kMoves, [](RowContext& c) { return Moruna_Move_tpstpsi(c.top, nullptr, "s", c.top, nullptr, "e/s", 0); }},
    {"Move replacing", Counted::kMoves,
     [](RowContext& c) { return Moruna_Move_tpstpsi(c.top, nullptr, "s", c.top, nullptr, "i", 1); }},
    {"Move to a new name in the same dir", Counted::kMoves,
     [](RowContext& c) { return Moruna_Move_tpstpsi(c.top, nullptr, "s", c.top, nullptr, "renamed", 0); }},
    {"Move a run", Counted::kMoves,
     [](RowContext& c) {
       // The source is the run of members in `d`, which holds x and y. The target lies in `m`, the
       // one member made with `MakeMultiName`, because the run is given the single name "n".
       return Moruna_Move_tpsiitpsiiii(c.top, nullptr, "d", 0, 1, c.top, nullptr, "m/n", 0, 0, 2, 0);
     }},
    {"MovePosition", Counted::kMoves, [](RowContext& c) { return Moruna_MovePosition_tpsii(c.top, nullptr, "d/y", 0, 1); }},
    {"Copy", Counted::kMoves,
     [](RowContext& c) { return Moruna_Copy_tpstpsiii(c.top, nullptr, "s", c.top, nullptr, "e/s", 0, 0, 0); }},
    {"Copy overwriting", Counted::kMoves,
     [](RowContext& c) { return Moruna_Copy_tpstpsiii(c.top, nullptr, "s", c.top, nullptr, "i", 0, 1, 0); }},
    {"Copy a subtree", Counted::kMoves,
     [](RowContext& c) {
       // Copies `d` with its members to a name that is still free, so nothing is overwritten and
       // the count moves for the new nodes alone.
       return Moruna_Copy_tpsiitpsiiiiii(c.top, nullptr, "d", 0, 0, c.top, nullptr, "dcopy", 0, 0, 1, 0, 0, 1);
     }},
    {"InsertBin", Counted::kMoves, [](RowContext& c) { return Moruna_InsertBin_tpsisi(c.top, nullptr, "b", 0, kByte, 1); }},
    {"OverwriteBin", Counted::kMoves,
     [](RowContext& c) { return Moruna_OverwriteBin_tpsisi(c.top, nullptr, "b", 1, kByte, 1); }},
    {"RemoveBin", Counted::kMoves, [](RowContext& c) { return Moruna_RemoveBin_tpsii(c.top, nullptr, "b", 0, 1); }},
    {"ResizeBin", Counted::kMoves, [](RowContext& c) { return Moruna_ResizeBin_tpsi(c.top, nullptr, "b", 9); }},
    {"InsertInt", Counted::kMoves, [](RowContext& c) { return Moruna_InsertInt_tpsisi(c.top, nullptr, "v", 0, kInts, 2); }},
    {"InsertInt through the vector's own handle", Counted::kMoves,
     [](RowContext& c) { return Moruna_InsertInt_tpsisi(c.On("v"), nullptr, nullptr, 1, kInts, 2); }},
    {"OverwriteInt", Counted::kMoves,
     [](RowContext& c) { return Moruna_OverwriteInt_tpsisi(c.top, nullptr, "v", 0, kInts, 2); }},
    {"OverwriteInt through the vector's own handle", Counted::kMoves,
     [](RowContext& c) { return Moruna_OverwriteInt_tpsisi(c.On("v"), nullptr, nullptr, 2, kInts, 2); }},
    {"RemoveInt", Counted::kMoves, [](RowContext& c) { return Moruna_RemoveInt_tpsii(c.top, nullptr, "v", 0, 1); }},
    {"ResizeInt", Counted::kMoves, [](RowContext& c) { return Moruna_ResizeInt_tpsi(c.top, nullptr, "v", 6); }},
    {"AppendInt", Counted::kMoves,
     [](RowContext& c) {
       // The export wants somewhere to put a size. The row does not check it, as only success and
       // the count matter here.
       int32_t size = 0;
       return Moruna_AppendInt_tpssii(c.top, nullptr, "v", kInts, 2, &size);
     }},
    {"AppendInt through a vector's handle", Counted::kMoves,
     [](RowContext& c) {
       // Opening the vector must leave the count alone, as the AllocIntVec row among the readers
       // shows, so the movement seen here comes from the append.
       int32_t size = 0;
       MorunaIterator* v = Moruna_AllocIntVec_tpsii(c.top, nullptr, "v", c.Quiet(), &size);
       // `Made` records the handle and answers 0 for null, so a failed allocation ends the row as
       // a failure instead of appending through nothing.
       return c.Made(v) != 0 ? Moruna_AppendInt_tpssii(v, nullptr, nullptr, kInts, 2, &size) : 0;
     }},
    {"Load", Counted::kMoves,
     [](RowContext& c) { return Moruna_Load_tpsss(c.top, nullptr, "loaded", c.file.c_str(), kFileTag); }},
    {"Touch", Counted::kMoves, [](RowContext& c) { return Moruna_Touch_tps(c.top, nullptr, "s"); }},
};

// Exports that only read: each leaves the count where it was.
const Row kReadingRows[] = {
    {"ReadName", Counted::kStands,
     [](RowContext& c) {
       // Room to spare for the one-letter name and its terminating zero.
       char buffer[16];
       return Moruna_ReadName_tpssi(c.top, nullptr, "s", buffer, sizeof buffer);
     }},
    {"ReadString", Counted::kStands,
     [](RowContext& c) {
       char buffer[16];
       return Moruna_ReadString_tpssi(c.top, nullptr, "s", buffer, sizeof buffer);
     }},
    {"ReadString through the member's own handle", Counted::kStands,
     [](RowContext& c) {
       // The handle is made inside the row, so its allocation also falls between the two readings
       // of the count and must not move it.
       char buffer[16];
       return Moruna_ReadString_tpssi(c.On("s"), nullptr, nullptr, buffer, sizeof buffer);
     }},
    {"ReadText", Counted::kStands,
     [](RowContext& c) {
       // Two bytes are too few for "text", so the row reads with a buffer shorter than the value,
       // and the export must still answer non-zero.
       char buffer[2];
       int32_t length = 0;
       return Moruna_ReadText_tpssii(c.top, nullptr, "s", buffer, sizeof buffer, &length);
     }},
    {"ReadTexts", Counted::kStands,
     [](RowContext& c) {
       // A handle from `Inside` stands at the end of the dir, so `Begin_t` has to bring it to the
       // first member before texts can be read. The answer must be 2, for x and y.
       MorunaIterator* d = c.Inside("d");
       char buffer[32];
       int32_t lengths[2];
       return d != nullptr && Moruna_Begin_t(d) != 0 && Moruna_ReadTexts_tisii(d, 2, buffer, sizeof buffer, lengths) == 2
                  ? 1
                  : 0;
     }},
    {"ReadLink", Counted::kStands,
     [](RowContext& c) {
       // Reads from the link `l` itself, which `BuildTree` points at `s`.
       char buffer[16];
       return Moruna_ReadLink_tpssi(c.top, nullptr, "l", buffer, sizeof buffer);
     }},
    {"ReadBin", Counted::kStands,
     [](RowContext& c) {
       // The value has only 3 bytes, so the buffer is larger than what there is to read.
       uint8_t buffer[8];
       return Moruna_ReadBin_tpssi(c.top, nullptr, "b", buffer, sizeof buffer);
     }},
    {"Read of a named type", Counted::kStands,
     [](RowContext& c) {
       char buffer[16];
       return Moruna_Read_tpsyssi(c.top, nullptr, "s", nullptr, "string", buffer, sizeof buffer);
     }},
    {"Read from a driver's node", Counted::kStands,
     [](RowContext& c) {
       // Answered by `ReadValue`. The node is fresh and holds the 0 from `CreateObject`, so the
       // row relies on the result of the export and not on the value.
       int32_t value = 0;
       return Moruna_Read_tpsyssi(c.top, nullptr, "obj", nullptr, kDriverType, &value, sizeof value);
     }},
    {"ReadSize", Counted::kStands,
     [](RowContext& c) {
       // The size goes to the variable and success to the return value, so a size of 0 would not
       // be mistaken for a failure.
       int32_t size = 0;
       return Moruna_ReadSize_tpsi(c.top, nullptr, "v", &size);
     }},
    {"Read32Bit", Counted::kStands,
     [](RowContext& c) {
       int32_t value = 0;
       return Moruna_Read32Bit_tpsi(c.top, nullptr, "i", &value);
     }},
    {"Read1Bit", Counted::kStands,
     [](RowContext& c) {
       int32_t value = 0;
       return Moruna_Read1Bit_tpsi(c.top, nullptr, "i", &value);
     }},
    {"ReadFloat", Counted::kStands,
     [](RowContext& c) {
       double value = 0;
       return Moruna_ReadFloat_tpsf(c.top, nullptr, "f", &value);
     }},
    {"CheckoutBin", Counted::kStands,
     [](RowContext& c) {
       // Takes the first 2 of the 3 bytes, a part of the value and not all of it.
       uint8_t buffer[2];
       return Moruna_CheckoutBin_tpsisi(c.top, nullptr, "b", 0, buffer, 2);
     }},
    {"FindBin", Counted::kStands,
     [](RowContext& c) {
       // The bytes are a, b, c, so the pattern does occur; a search without a hit could not be
       // told from a failed export here.
       int32_t at = 0;
       const uint8_t pattern[] = {'b'};
       return Moruna_FindBin_tpsiiisii(c.top, nullptr, "b", 0, -1, 1, pattern, 1, &at);
     }},
    {"CheckoutInt", Counted::kStands,
     [](RowContext& c) {
       int32_t buffer[2];
       return Moruna_CheckoutInt_tpsisi(c.top, nullptr, "v", 0, buffer, 2);
     }},
    {"CheckoutInt through the vector's own handle", Counted::kStands,
     [](RowContext& c) {
       // Starts at position 1 and takes 2 values, which reaches exactly to the end of the
       // three-element vector.
       int32_t buffer[2];
       return Moruna_CheckoutInt_tpsisi(c.On("v"), nullptr, nullptr, 1, buffer, 2);
     }},
    {"FindInt", Counted::kStands,
     [](RowContext& c) {
       // The vector holds 1, 2, 3, so this pattern is present and the search has something to
       // find.
       int32_t at = 0;
       const int32_t pattern[] = {2};
       return Moruna_FindInt_tpsiiisii(c.top, nullptr, "v", 0, -1, 1, pattern, 1, &at);
     }},
    {"AllocIntVec", Counted::kStands,
     [](RowContext& c) {
       // The quiet state is given as an argument, so the handle goes through `Made` and is not
       // suspended a second time.
       int32_t size = 0;
       return c.Made(Moruna_AllocIntVec_tpsii(c.top, nullptr, "v", c.Quiet(), &size));
     }},
    {"AllocDirCursor", Counted::kStands,
     [](RowContext& c) {
       // The export makes two handles, one returned and one stored here. Both must be recorded or
       // the second would never be freed.
       MorunaIterator* cursor = nullptr;
       const int32_t ok = c.Made(Moruna_AllocDirCursor_tpsit(c.top, nullptr, "d", c.Quiet(), &cursor));
       // The result is dropped on purpose: the row's answer depends on the returned handle alone,
       // and a null cursor is simply not recorded.
       c.Made(cursor);
       return ok;
     }},
    {"Handles walked and freed", Counted::kStands,
     [](RowContext& c) {
       MorunaIterator* d = c.Inside("d");
       if (d == nullptr) return 0;
       // The walk must count 2 members, x and y, and it leaves `d` at its end.
       int32_t members = 0;
       for (int32_t more = Moruna_Begin_t(d); more; more = Moruna_Next_t(d)) ++members;
       // Cloned after the walk has run out, so the copy stands at the end too. That position
       // decides the results of the match and the comparison below.
       MorunaIterator* copy = Moruna_Clone_t(d);
       // This handle and the next two are only made and freed; their results take no part in the
       // row's answer.
       MorunaIterator* parent = Moruna_AllocParent_ti(d, 1);
       MorunaIterator* at = Moruna_AllocIterator_tpsiii(c.top, nullptr, "d", 0, 1, 0);
       MorunaIterator* entered = Moruna_AllocEnter_t(at);
       // The sum must be 1: the find gives 1 for y, and the match has no member to start from at
       // the end, so it adds 0.
       const int32_t found = Moruna_Find_ts(d, "y") + Moruna_Match_ts(copy, "*");
       // Must be 0, because the find has moved `d` to y while the copy is still at the end.
       const int32_t equal = Moruna_IsEqual_tt(d, copy);
       Moruna_Free_t(copy);
       Moruna_Free_t(parent);
       Moruna_Free_t(at);
       Moruna_Free_t(entered);
       return members == 2 && found == 1 && equal == 0 ? 1 : 0;
     }},
    {"AllocType", Counted::kStands,
     [](RowContext& c) {
       MorunaType* y = Moruna_AllocType_tps(c.top, nullptr, "s");
       Moruna_Free_y(y);
       return y != nullptr ? 1 : 0;
     }},
    {"Queries", Counted::kStands,
     [](RowContext& c) {
       MorunaType* y = Moruna_AllocType_si("string");
       // Eleven questions that must all be answered with 1, so the sum has to be 11. A query added
       // here needs the number in the return line raised with it.
       const int32_t yes = Moruna_IsDir_tps(c.top, nullptr, "d") + Moruna_IsLink_tps(c.top, nullptr, "l") +
                           Moruna_IsAnonymous_tps(c.top, nullptr, "a") + Moruna_IsType_tpsy(c.top, nullptr, "s", y) +
                           Moruna_IsExists_tps(c.top, nullptr, "s") + Moruna_IsExists_tpsii(c.top, nullptr, "d", 0, 1) +
                           Moruna_IsParentExists_tps(c.top, nullptr, "s") + Moruna_IsEmpty_tps(c.top, nullptr, "e") +
                           Moruna_IsEqual_tpsiys(c.top, nullptr, "s", 0, y, nullptr) +
                           Moruna_IsEqual_tpsitpsi(c.top, nullptr, "s", 0, c.top, nullptr, "s", 0) +
                           Moruna_IsInfinite_tpstps(c.top, nullptr, "d", c.top, nullptr, "d/x");
       // Both must answer 0: `s` is not the root and there is no member "nope".
       const int32_t no = Moruna_IsRoot_tps(c.top, nullptr, "s") + Moruna_IsExists_tps(c.top, nullptr, "nope");
       // Adds up to 4: `d` has 2 members, and y is at position 1 in each of the two ways of
       // asking.
       const int32_t counts = Moruna_GetMembers_tps(c.top, nullptr, "d") + Moruna_Position_tps(c.top, nullptr, "d/y") +
                              Moruna_Position_tpsi(c.top, nullptr, "d/y", 1);
       Moruna_Free_y(y);
       return yes == 11 && no == 0 && counts == 4 ? 1 : 0;
     }},
    {"Watchers subscribed and freed", Counted::kStands,
     [](RowContext& c) {
       // The callbacks do nothing and capture nothing, since only subscribing and unsubscribing is
       // being measured.
       MorunaNotify* dir = Moruna_AllocDirNotify_tps(c.top, nullptr, "d", [](MorunaNotify*) { return 0; }, nullptr);
       MorunaNotify* member = Moruna_AllocObjNotify_tps(c.top, nullptr, "s", [](MorunaNotify*) { return 0; }, nullptr);
       const int32_t ok = dir != nullptr && member != nullptr ? 1 : 0;
       // Both watchers go before the row ends, so they neither outlive the tree nor get told of
       // its removal.
       Moruna_Free_n(dir);
       Moruna_Free_n(member);
       return ok;
     }},
    {"Notifications suspended and resumed", Counted::kStands,
     [](RowContext& c) {
       MorunaIterator* s = c.On("s");
       // Each call must answer 1. In the quiet run `On` has already suspended this handle, so the
       // export has to succeed on a suspended handle too.
       return Moruna_DisableNotify_t(s) + Moruna_EnableNotify_t(s) == 2 ? 1 : 0;
     }},
    {"Ambivalent handle filled and walked", Counted::kStands,
     [](RowContext& c) {
       // Recorded at once through `Made`, so it is freed with the row's other handles whichever
       // way the row ends.
       MorunaIterator* a = Moruna_AllocAmbivalentIterator();
       if (c.Made(a) == 0) return 0;
       const int32_t added =
           Moruna_AddAmbivalentIterator_ttps(a, c.top, nullptr, "d") + Moruna_AddAmbivalentIterator_ttps(a, c.top, nullptr, "e");
       int32_t members = 0;
       // Visits the two members of `d` and nothing from the empty `e`, hence the 2 expected below.
       for (int32_t more = Moruna_Begin_t(a); more; more = Moruna_Next_t(a)) ++members;
       return added == 2 && members == 2 ? 1 : 0;
     }},
    {"Save", Counted::kStands,
     [](RowContext& c) {
       // A name of its own, so that the file the Load row reads is not overwritten.
       const std::string again = c.file + ".again";
       return Moruna_Save_tpsss(c.top, nullptr, "d", again.c_str(), kFileTag);
     }},
    {"A make that finds its name taken", Counted::kStands,
     [](RowContext& c) { return Moruna_MakeString_tpss(c.top, nullptr, "s", "t") == 0 ? 1 : 0; }},
    {"AllocMakeDir accepting the existing dir", Counted::kStands,
     [](RowContext& c) { return c.Made(Moruna_AllocMakeDir_tpsi(c.top, nullptr, "d", 0)); }},
    {"A write the kind refuses", Counted::kStands,
     [](RowContext& c) { return Moruna_WriteBin_tpssi(c.top, nullptr, "s", kByte, 1) == 0 ? 1 : 0; }},
    {"A range outside the vector", Counted::kStands,
     [](RowContext& c) { return Moruna_RemoveInt_tpsii(c.top, nullptr, "v", 2, 5) == 0 ? 1 : 0; }},
    {"An empty range", Counted::kStands,
     [](RowContext& c) { return Moruna_InsertInt_tpsisi(c.top, nullptr, "v", 0, kInts, 0); }},
    {"ChangeCount and LastError", Counted::kStands,
     [](RowContext&) { return Moruna_ChangeCount() > 0 && Moruna_LastError() == 0 ? 1 : 0; }},
};

// Registers the two drivers and a scratch folder once per test, then lets `RunRows` build and
// remove a tree for each row. A test that stops early leaves its tree behind, and TearDown clears
// it away.
class ExportsChangeCount : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Moruna_Init(), 1);
    // Registered for the whole test and not per row, because the driver has to outlive every tree
    // that holds a node of its type.
    driver_ = Moruna_AllocDriver_ysi6(nullptr, kDriverType, sizeof(Payload), CreateObject, Accept, WriteValue,
                                     ReadValue, Accept, Accept);
    ASSERT_NE(driver_, nullptr);
    dirDriver_ = Moruna_AllocDirDriver_ysi6(nullptr, kDirDriverType, sizeof(Payload), CreateObject, Accept,
                                           WriteValue, ReadValue, Accept, Accept);
    ASSERT_NE(dirDriver_, nullptr);
    // Held in an optional so that the folder can be made here and removed at a chosen point in
    // TearDown. The file itself is not written until `RunRows` needs it.
    scratch_.emplace("vexa-count");
    file_ = scratch_->HostString("d.tree");
  }
  void TearDown() override {
    // The result is not checked, because normally each row has removed its tree already. It comes
    // before the drivers are freed, so that any nodes left over go while their drivers are still
    // registered.
    Moruna_Remove_tpsi(nullptr, nullptr, "count", 1);
    Moruna_Free_d(driver_);
    Moruna_Free_d(dirDriver_);
    scratch_.reset();
    // Balances the `Moruna_Init` of SetUp and comes last, since the calls above still need the
    // database.
    Moruna_Cleanup();
  }

  // The tree every row starts from: a member of each kind below "/count".
  void BuildTree() {
    // Needs the name "count" to be free below the root, so the previous tree has to be gone before
    // this is called.
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "count"), 1);
    // The last argument 1 puts the handle inside the new dir, so the names below are taken as its
    // members.
    MorunaIterator* t = Moruna_AllocIterator_tpsi(nullptr, nullptr, "count", 1);
    ASSERT_NE(t, nullptr);
    MorunaType* y = Moruna_AllocType_si(kDriverType);
    const uint8_t bytes[] = {'a', 'b', 'c'};
    const int32_t ints[] = {1, 2, 3};
    // Each make answers 1, so the sum counts the successes: 16 here. One failure anywhere leaves
    // the total short.
    const int32_t made = Moruna_MakeString_tpss(t, nullptr, "s", "text") + Moruna_Make32Bit_tpsi(t, nullptr, "i", 7) +
                         Moruna_MakeFloat_tpsf(t, nullptr, "f", 1.5) + Moruna_MakeBin_tpssi(t, nullptr, "b", bytes, 3) +
                         Moruna_MakeIntVec_tpssi(t, nullptr, "v", ints, 3) +
                         Moruna_MakeTypeString_tpsys(t, nullptr, "ty", nullptr, "kind") +
                         Moruna_MakeLink_tpsps(t, nullptr, "l", nullptr, "s") + Moruna_MakeDir_tps(t, nullptr, "d") +
                         Moruna_MakeString_tpss(t, nullptr, "d/x", "dx") + Moruna_MakeString_tpss(t, nullptr, "d/y", "dy") +
                         Moruna_MakeDir_tps(t, nullptr, "e") + Moruna_MakeAnonymous_tps(t, nullptr, "a") +
                         Moruna_MakeString_tpss(t, nullptr, "a/.", "a0") + Moruna_MakeString_tpss(t, nullptr, "a/.", "a1") +
                         Moruna_MakeMultiName_tps(t, nullptr, "m") + Moruna_Make_tpsy(t, nullptr, "obj", y);
    MorunaType* dy = Moruna_AllocType_si(kDirDriverType);
    // Made apart from the others because it needs the second type handle. It brings the total to
    // the 17 checked at the end, and a member added to the tree must raise that number as well.
    const int32_t objects = Moruna_Make_tpsy(t, nullptr, "dobj", dy);
    Moruna_Free_y(y);
    Moruna_Free_y(dy);
    // The building handle is not passed on; each row gets a handle of its own from the test loop.
    Moruna_Free_t(t);
    ASSERT_EQ(made + objects, 17);
  }

  // Runs each row on a fresh tree, through a plain handle and then a quiet one.
  void RunRows(const Row* rows, size_t count) {
    // The scratch folder is new for each test, so the file is missing on the first call and gets
    // made from a tree built just for it. It holds a copy of `d` with x and y, which the Load row
    // reads back.
    if (!std::filesystem::exists(file_)) {
      BuildTree();
      ASSERT_EQ(Moruna_Save_tpsss(nullptr, nullptr, "count/d", file_.c_str(), kFileTag), 1);
      // Takes the tree away again, because the loop below builds its own under the same name.
      Moruna_Remove_tpsi(nullptr, nullptr, "count", 1);
    }
    for (bool quiet : {false, true}) {
      for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(std::string(row.name) + (quiet ? " (quiet handle)" : " (plain handle)"));
        // Every row starts from the same members, so a row may remove, move or overwrite anything
        // without disturbing the next.
        BuildTree();
        RowContext context;
        // Set before `Keep` is called for the top handle; otherwise the top handle of a quiet run
        // would stay a plain one.
        context.quiet = quiet;
        context.file = file_;
        context.top = context.Keep(Moruna_AllocIterator_tpsi(nullptr, nullptr, "count", 1));
        ASSERT_NE(context.top, nullptr);
        // Read only after the tree and the top handle exist, so that neither is counted as the
        // row's doing.
        const uint64_t before = Moruna_ChangeCount();
        // The row must succeed for the comparison to mean anything. A failure is noted without
        // leaving the loop, so the tree is still removed and the other rows still run.
        EXPECT_NE(row.run(context), 0) << "last error " << Moruna_LastError();
        // Read before the handles are freed and the tree is removed, since the removal is a change
        // itself.
        const uint64_t after = Moruna_ChangeCount();
        if (row.counted == Counted::kMoves) {
          // Only a greater count is asked for, as one export may make several changes, such as a
          // dir tree of three levels.
          EXPECT_GT(after, before);
        } else {
          EXPECT_EQ(after, before);
        }
        for (MorunaIterator* h : context.handles) Moruna_Free_t(h);
        // Frees the name for the next `BuildTree`.
        EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "count", 1), 1);
      }
    }
  }

  MorunaDriver* driver_ = nullptr;
  MorunaDriver* dirDriver_ = nullptr;
  std::optional<vexa_testing::ScratchFolder> scratch_;
  std::string file_;
};

TEST_F(ExportsChangeCount, EveryChangingExportMovesTheCount) {
  // The row count comes from the size of the array, so a row added to the table is run without
  // further changes.
  RunRows(kChangingRows, sizeof kChangingRows / sizeof kChangingRows[0]);
}

TEST_F(ExportsChangeCount, ReadingExportsLeaveTheCountStanding) {
  RunRows(kReadingRows, sizeof kReadingRows / sizeof kReadingRows[0]);
}

// Members packed while nobody uses them and rebuilt on the next use: the answers stay, the member
// nodes are new. Once more dirs wait than the framework keeps waiting (64), the oldest are packed,
// so of 65 dirs allowed in a row at least the first is packed by the end, whatever waited before.
// The dirs are allowed through handles on them, plain or quiet, freed at once (a handle standing
// inside a dir would keep it from being packed).
TEST_F(ExportsChangeCount, PackingAndRebuildingMoveTheCount) {
  // One more than the 64 dirs that may wait, the smallest number that forces a packing whatever
  // was waiting before.
  constexpr int kDirs = 65;
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet handles" : "plain handles");
    ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, "count"), 1);
    for (int i = 0; i < kDirs; ++i) {
      const std::string dir = "count/p" + std::to_string(i);
      ASSERT_EQ(Moruna_MakeDir_tps(nullptr, nullptr, dir.c_str()), 1);
      // A member in each dir gives the packing something to take away and the later read something
      // to rebuild.
      ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (dir + "/x").c_str(), "packed"), 1);
    }
    // Taken after all dirs are made, so that their creation cannot be mistaken for the packing.
    const uint64_t beforePacking = Moruna_ChangeCount();
    for (int i = 0; i < kDirs; ++i) {
      // Stands on the dir and not inside it, and lives only for one pass of the loop, so it does
      // not hold the dir's members.
      MorunaIterator* h = Moruna_AllocIterator_tps(nullptr, nullptr, ("count/p" + std::to_string(i)).c_str());
      ASSERT_NE(h, nullptr);
      if (quiet) Moruna_DisableNotify_t(h);
      EXPECT_EQ(Moruna_AllowCompact_tps(h, nullptr, nullptr), 1);
      Moruna_Free_t(h);
    }
    EXPECT_GT(Moruna_ChangeCount(), beforePacking);
    // A second starting point, so that the rebuild has to move the count by itself and cannot lean
    // on the packing.
    const uint64_t beforeRebuilding = Moruna_ChangeCount();
    char text[16];
    // p0 was the first dir allowed, so it is sure to be packed by now. Reading below it rebuilds
    // its members, which is how a read can move the count although the read itself changes no
    // value.
    ASSERT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, "count/p0/x", text, sizeof text), 1);
    EXPECT_STREQ(text, "packed");
    EXPECT_GT(Moruna_ChangeCount(), beforeRebuilding);
    // The second pass makes the same dirs again and needs the name to be free.
    ASSERT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "count", 1), 1);
  }
}

// A type of its own, so that the recording destroy callback is not attached to the `obj` and
// `dobj` nodes every tree contains.
constexpr const char* kSeenType = "object.countseen";

// The count a destroy callback saw while its node went (plug-in code runs in the middle of the
// change), and whether one ran.
struct SeenAtDestroy {
  // Kept in a global because the callback is given nothing but its handler context.
  uint64_t count = 0;
  bool ran = false;
} g_seenAtDestroy;

// Calls back into the library while the change is still going on. Each run replaces the whole
// record, so after several destroys the last one counts.
int32_t RecordCountAtDestroy(MorunaHandlerContext*) {
  g_seenAtDestroy = SeenAtDestroy{Moruna_ChangeCount(), true};
  return 1;
}

// Whatever way a driver's node goes, the count ends past what its destroy callback saw: a plug-in
// that kept something there with the count of that moment must find it moved.
TEST_F(ExportsChangeCount, TheCountEndsPastWhatADestroyCallbackSaw) {
  // Differs from the fixture's plain driver only in its type name and its destroy callback.
  MorunaDriver* seen = Moruna_AllocDriver_ysi6(nullptr, kSeenType, sizeof(Payload), CreateObject,
                                               RecordCountAtDestroy, WriteValue, ReadValue, Accept, Accept);
  ASSERT_NE(seen, nullptr);
  // The loop below never looks at the `counted` field; it compares the final count with the one
  // the callback saw.
  const Row rows[] = {
      {"removed", Counted::kMoves, [](RowContext& c) { return Moruna_Remove_tpsi(c.top, nullptr, "seen", 0); }},
      {"overwritten by a copy", Counted::kMoves,
       [](RowContext& c) { return Moruna_Copy_tpstpsiii(c.top, nullptr, "s", c.top, nullptr, "seen", 0, 1, 0); }},
      {"replaced by a move", Counted::kMoves,
       [](RowContext& c) { return Moruna_Move_tpstpsi(c.top, nullptr, "s", c.top, nullptr, "seen", 1); }},
      // The node made for the name goes again at once: its destroy callback runs all the same.
      {"a make of its type at a taken name", Counted::kMoves,
       [](RowContext& c) {
         // The tree already has a member "seen" of this type, so the make has to fail, and the row
         // passes on exactly that: a result of 0 with error 7.
         MorunaType* y = Moruna_AllocType_si(kSeenType);
         const int32_t made = Moruna_Make_tpsy(c.top, nullptr, "seen", y);
         // Read straight after the make, before the type handle is freed, so that no other call
         // can come between and replace the error.
         const int32_t error = Moruna_LastError();
         Moruna_Free_y(y);
         return made == 0 && error == 7 ? 1 : 0;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BuildTree();
    MorunaType* y = Moruna_AllocType_si(kSeenType);
    // Added by its path from the root, because the row's own handle does not exist yet.
    ASSERT_EQ(Moruna_Make_tpsy(nullptr, nullptr, "count/seen", y), 1);
    Moruna_Free_y(y);
    RowContext context;
    context.top = context.Keep(Moruna_AllocIterator_tpsi(nullptr, nullptr, "count", 1));
    // Cleared once the setup is done, so that only a destroy caused by the row can fill it.
    g_seenAtDestroy = SeenAtDestroy{};
    EXPECT_NE(row.run(context), 0) << "last error " << Moruna_LastError();
    for (MorunaIterator* h : context.handles) Moruna_Free_t(h);
    // Needed before the comparison: if no callback had run, the recorded count would still be 0
    // and the next check would pass without proving anything.
    ASSERT_TRUE(g_seenAtDestroy.ran);
    EXPECT_GT(Moruna_ChangeCount(), g_seenAtDestroy.count);
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "count", 1), 1);
  }
  // TearDown does not know this driver, so the test frees it, after the last tree with a node of
  // its type is gone.
  Moruna_Free_d(seen);
}

// The count a watcher's callback saw when it was told of a change, and whether one was told.
struct SeenByWatcher {
  // The count at the moment of the last notification, compared later with the one from before the
  // change.
  uint64_t count = 0;
  bool told = false;
} g_seenByWatcher;

// Serves both watchers of the test below. When both are told of one change, the later call
// replaces the earlier record.
int32_t RecordCountWhenTold(MorunaNotify*) {
  g_seenByWatcher = SeenByWatcher{Moruna_ChangeCount(), true};
  return 0;
}

// A change is counted before anybody is told of it: a watcher that looks at the count from its
// callback (delivered at once) finds it moved already.
TEST_F(ExportsChangeCount, WatchersToldOfAChangeSeeTheCountMoved) {
  // Covers a value written, members made, removed and reordered, a vector changed through its own
  // handle, and a touch. As above, the `counted` field is not looked at.
  const Row rows[] = {
      {"WriteString", Counted::kMoves,
       [](RowContext& c) { return Moruna_WriteString_tpssi(c.top, nullptr, "s", "told", 5); }},
      {"MakeString", Counted::kMoves, [](RowContext& c) { return Moruna_MakeString_tpss(c.top, nullptr, "new", "t"); }},
      {"Remove", Counted::kMoves, [](RowContext& c) { return Moruna_Remove_tpsi(c.top, nullptr, "s", 0); }},
      {"InsertInt through the vector's own handle", Counted::kMoves,
       [](RowContext& c) { return Moruna_InsertInt_tpsisi(c.On("v"), nullptr, nullptr, 0, kInts, 2); }},
      {"MovePosition", Counted::kMoves, [](RowContext& c) { return Moruna_MovePosition_tpsii(c.top, nullptr, "f", 0, 1); }},
      {"Touch", Counted::kMoves, [](RowContext& c) { return Moruna_Touch_tps(c.top, nullptr, "s"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    BuildTree();
    // One watcher is on the dir and one on `s`, so a change to the member list and a change to
    // that value both have somebody to tell. For a row to pass it is enough that either is called.
    MorunaNotify* dir = Moruna_AllocDirNotify_tps(nullptr, nullptr, "count", RecordCountWhenTold, nullptr);
    MorunaNotify* member = Moruna_AllocObjNotify_tps(nullptr, nullptr, "count/s", RecordCountWhenTold, nullptr);
    ASSERT_NE(dir, nullptr);
    ASSERT_NE(member, nullptr);
    RowContext context;
    context.top = context.Keep(Moruna_AllocIterator_tpsi(nullptr, nullptr, "count", 1));
    // Cleared after the tree is built and the watchers are in place, so a notification from the
    // setup cannot stand in for the row's.
    g_seenByWatcher = SeenByWatcher{};
    const uint64_t before = Moruna_ChangeCount();
    EXPECT_NE(row.run(context), 0) << "last error " << Moruna_LastError();
    // Shows that the callback ran before the row returned; nothing is waited for.
    EXPECT_TRUE(g_seenByWatcher.told);
    // It must be strictly greater: a callback that still saw the old count could take what it had
    // derived earlier for current.
    EXPECT_GT(g_seenByWatcher.count, before);
    for (MorunaIterator* h : context.handles) Moruna_Free_t(h);
    // The watchers go before the tree, so removing it does not call them.
    Moruna_Free_n(member);
    Moruna_Free_n(dir);
    EXPECT_EQ(Moruna_Remove_tpsi(nullptr, nullptr, "count", 1), 1);
  }
}

// What takes no handle: a base's private tree, a driver, the database itself as it goes and comes.
// The steps run in order on what the ones before left.
TEST(ChangeCountFrame, BasesDriversAndTheDatabaseItself) {
  // Carries the objects from one step to the next, because the steps are plain functions that
  // cannot capture.
  struct State {
    MorunaBase* base = nullptr;
    MorunaIterator* inBase = nullptr;
    MorunaDriver* driver = nullptr;
  } state;
  struct Step {
    const char* name;
    Counted counted;
    int32_t (*run)(State&);
  } steps[] = {
      {"AllocBase", Counted::kMoves, [](State& s) { return (s.base = Moruna_AllocBase()) != nullptr ? 1 : 0; }},
      {"AllocIterator of a base", Counted::kStands,
       [](State& s) { return (s.inBase = Moruna_AllocIterator_b(s.base)) != nullptr ? 1 : 0; }},
      {"MakeString in a base", Counted::kMoves,
       [](State& s) { return Moruna_MakeString_tpss(s.inBase, nullptr, "x", "in base"); }},
      {"Free of the base's handle", Counted::kStands,
       [](State& s) {
         // The handle is freed in a step before the base, which shows that letting go of a handle
         // is not a change, while the end of the base's tree is.
         Moruna_Free_t(s.inBase);
         return 1;
       }},
      {"Free of a base", Counted::kMoves,
       [](State& s) {
         // Takes the base's private tree with it, including the "x" made two steps earlier.
         Moruna_Free_b(s.base);
         return 1;
       }},
      {"AllocDriver", Counted::kStands,
       [](State& s) {
         // Registering a driver touches no node, so the count must stand.
         s.driver = Moruna_AllocDriver_ysi6(nullptr, "object.countframe", 8, CreateObject, Accept, WriteValue,
                                            ReadValue, Accept, Accept);
         return s.driver != nullptr ? 1 : 0;
       }},
      {"Free of a driver", Counted::kMoves,
       [](State& s) {
         // Must move the count even though no node of this type was ever made.
         Moruna_Free_d(s.driver);
         return 1;
       }},
      {"Init of a further use", Counted::kStands, [](State&) { return Moruna_Init(); }},
      {"Cleanup of that use", Counted::kStands,
       [](State&) {
         // Gives back the use that the step before took, so the database stays up and nothing
         // changes.
         Moruna_Cleanup();
         return 1;
       }},
      // The library's attach holds the one use left: its cleanup takes the database down.
      {"The last Cleanup", Counted::kMoves,
       [](State&) {
         // The step after this one calls `Moruna_Init` again, so the use given up here is taken
         // back before the test ends. Those two steps have to stay together and in this order.
         Moruna_Cleanup();
         return 1;
       }},
      {"Init of a fresh database", Counted::kMoves, [](State&) { return Moruna_Init(); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const uint64_t before = Moruna_ChangeCount();
    // Stops at the first failure, since later steps use what earlier ones stored in `state`.
    ASSERT_NE(step.run(state), 0) << "last error " << Moruna_LastError();
    // After the last cleanup this reads the count with the database already down, and it must
    // still be greater than before. So the count may not start again from zero when the database
    // goes or a fresh one comes.
    const uint64_t after = Moruna_ChangeCount();
    if (step.counted == Counted::kMoves) {
      EXPECT_GT(after, before);
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace

// sym_block_store.cpp — the block store of a symbol matrix: the blocks of ints that hold the rows
// too long to stay inline, with their use counts.
#include "sym_matrix.h"

#include <algorithm>
#include <cstdint>

#include "sym_matrix_cells.h"

namespace parser_sym_ns {

using namespace matrix_cells;

namespace {

// The block store's copies go through a fixed buffer of this many ints.
constexpr int32_t kCopyPiece = 64;

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_SymBlockStore
// ---------------------------------------------------------------------------------------------

T_SymBlockStore::T_SymBlockStore() : node(nullptr) {}

// The count vector and the member directory close themselves as members.
T_SymBlockStore::~T_SymBlockStore() { FreeIterator(node); }

bool T_SymBlockStore::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  node = Moruna_AllocIterator_tps(t, p, s);
  if (node == nullptr) return false;
  if (!counts.Open(node, nullptr, "cnt", 1) || !members.Open(node, nullptr, "mgn")) {
    Close();
    return false;
  }
  free_.Reset();
  return true;
}

bool T_SymBlockStore::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  node = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (node == nullptr) return false;
  // Most matrices of a page never get a row too long to stay inline: the members are made now
  // and opened only when a block is first asked for.
  if (Moruna_MakeIntVec_tpssi(node, nullptr, "cnt", nullptr, 0) == 0 ||
      Moruna_MakeAnonymous_tps(node, nullptr, "mgn") == 0) {
    Close();
    return false;
  }
  pending_ = true;
  free_.LearnNone();
  return true;
}

void T_SymBlockStore::OpenMembers() {
  pending_ = false;
  if (!counts.Open(node, nullptr, "cnt", 1) || !members.Open(node, nullptr, "mgn")) {
    counts.Close();
    members.Close();
  }
}

void T_SymBlockStore::CloseOpen() {
  pending_ = false;
  free_.Reset();
  counts.Close();
  members.Close();
  FreeIterator(node);
}

void T_SymBlockStore::Delete() {
  if (node == nullptr) return;
  MorunaIterator* inside = node;
  node = nullptr;
  pending_ = false;
  free_.Reset();
  counts.Close();
  members.Close();
  RemoveDirectory(inside);
  Moruna_Free_t(inside);
}

// In line in its callers: a writer reads every block row's cells through Read, one after another.
[[gnu::always_inline]] inline bool T_SymBlockStore::Seek(int32_t block) {
  Ready();
  // "mgn" only grows at its end while open (New appends, Discard and Release only resize): a
  // walk over the blocks in order steps the cursor on.
  return block >= 1 && block <= counts.Count() && members.StepTo(block - 1);
}

int32_t T_SymBlockStore::UseCount(int32_t block) {
  Ready();
  int32_t count = 0;
  if (block < 1 || !counts.Read(block - 1, &count, 1)) return -1;
  return count;
}

bool T_SymBlockStore::ReadUseCounts(int32_t* out) {
  Ready();
  return IsOpen() && counts.Read(0, out, counts.Count());
}

int32_t T_SymBlockStore::New(const int32_t* data, int32_t n) {
  if (!IsOpen() || n < 0) return 0;
  Ready();
  const int32_t free = TakeFreeElement(counts, free_);
  if (free >= 0) {
    // The member gets its content before its count, so a failure leaves the block free.
    MorunaIterator* member = members.MoveTo(free) ? members.Cursor() : nullptr;
    const int32_t one = 1;
    if (member == nullptr || !Moruna_ResizeInt_tpsi(member, nullptr, nullptr, n) ||
        (n > 0 && !Moruna_OverwriteInt_tpsisi(member, nullptr, nullptr, 0, data, n)) ||
        !counts.Write(free, &one, 1)) {
      free_.Note(free);
      return 0;
    }
    return free + 1;
  }
  // Appending: the count comes first and is taken back when the member cannot be made, so that
  // "cnt" and "mgn" keep the same number of elements and block numbers stay aligned.
  const int32_t one = 1;
  if (!counts.Insert(-1, &one, 1)) return 0;
  const int32_t block = counts.Count();
  if (!Moruna_MakeIntVec_tpssi(members.Directory(), nullptr, ".", data, n)) {
    counts.Remove(block - 1, 1);
    return 0;
  }
  return block;
}

int32_t T_SymBlockStore::NewRun(const int32_t* const* data, const int32_t* sizes, int32_t n, int32_t* blocks) {
  if (!IsOpen() || n < 1) return 0;
  Ready();
  int32_t valid = 0;
  while (valid < n && sizes[valid] >= 0) ++valid;
  // The free blocks first, one by one as New takes them: a store being filled has none.
  int32_t done = 0;
  while (done < valid && !(free_.Known() && free_.Empty())) {
    const int32_t block = New(data[done], sizes[done]);
    if (block == 0) return done;
    blocks[done] = block;
    ++done;
  }
  const int32_t rest = valid - done;
  if (rest == 0) return done;
  // The counts of the rest first, then their members; the counts of members that cannot be made
  // are taken back, so that "cnt" and "mgn" keep step.
  const int32_t first = counts.Count();
  if (!counts.AppendOnes(rest)) return done;
  const int32_t made = Moruna_AppendIntVecs_tiii(members.Directory(), rest, data + done, sizes + done);
  if (made < rest) counts.Remove(first + made, rest - made);
  for (int32_t i = 0; i < made; ++i) blocks[done + i] = first + i + 1;
  return done + made;
}

void T_SymBlockStore::Discard(int32_t block) {
  // A block the caller never saw: it held nothing of theirs, so OnRelease is not told.
  if (!Seek(block)) return;
  Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, 0);
  const int32_t zero = 0;
  if (counts.Write(block - 1, &zero, 1)) free_.Note(block - 1);
}

int32_t T_SymBlockStore::NewCopy(int32_t source, int32_t first, int32_t n) {
  if (source < 1 || !RangeFits(first, n)) return 0;
  const int32_t block = New(nullptr, n);
  if (block == 0) return 0;
  if (!Copy(source, first, block, 0, n)) {
    Discard(block);
    return 0;
  }
  return block;
}

int32_t T_SymBlockStore::AddRef(int32_t block) {
  if (block < 1) return 0;
  Ready();
  int32_t count = 0;
  if (counts.Read(block - 1, &count, 1)) {
    ++count;
    counts.Write(block - 1, &count, 1);
  }
  return block;
}

void T_SymBlockStore::Release(int32_t block) {
  Ready();
  int32_t count = 0;
  if (block < 1 || !counts.Read(block - 1, &count, 1) || count < 1) return;
  if (count == 1) {
    OnRelease(block);
    if (Seek(block)) Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, 0);
  }
  --count;
  if (counts.Write(block - 1, &count, 1) && count == 0) free_.Note(block - 1);
}

void T_SymBlockStore::ReleaseAll() {
  Ready();
  const int32_t zero = 0;
  for (int32_t block = 1; block <= counts.Count(); ++block) {
    int32_t count = 0;
    if (!counts.Read(block - 1, &count, 1) || count < 1) continue;
    OnRelease(block);
    if (Seek(block)) Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, 0);
    if (counts.Write(block - 1, &zero, 1)) free_.Note(block - 1);
  }
}

bool T_SymBlockStore::Read(int32_t block, int32_t first, int32_t* out, int32_t n) {
  if (!RangeFits(first, n) || !Seek(block)) return false;
  if (n == 0) return true;
  return Moruna_CheckoutInt_tpsisi(members.Cursor(), nullptr, nullptr, first, out, n) != 0;
}

bool T_SymBlockStore::Write(int32_t block, int32_t first, const int32_t* data, int32_t n) {
  if (!RangeFits(first, n) || !Seek(block)) return false;
  if (n == 0) return true;
  return Moruna_OverwriteInt_tpsisi(members.Cursor(), nullptr, nullptr, first, data, n) != 0;
}

bool T_SymBlockStore::Copy(int32_t source, int32_t sourceFirst, int32_t target, int32_t targetFirst,
                           int32_t n) {
  if (source < 1 || target < 1) return false;
  if (n == 0 || (source == target && sourceFirst == targetFirst)) return true;
  if (!RangeFits(sourceFirst, n) || !RangeFits(targetFirst, n)) return false;
  int32_t buffer[kCopyPiece];
  // Within one block a copy towards the end would read ints it has already overwritten: it then
  // runs from the last piece back to the first.
  const bool backwards = source == target && targetFirst > sourceFirst;
  int32_t done = 0;
  while (done < n) {
    const int32_t piece = std::min(kCopyPiece, n - done);
    const int32_t offset = backwards ? n - done - piece : done;
    if (!Read(source, sourceFirst + offset, buffer, piece)) return false;
    if (!Write(target, targetFirst + offset, buffer, piece)) return false;
    done += piece;
  }
  return true;
}

bool T_SymBlockStore::Resize(int32_t block, int32_t n) {
  if (n < 0 || !Seek(block)) return false;
  return Moruna_ResizeInt_tpsi(members.Cursor(), nullptr, nullptr, n) != 0;
}

int32_t T_SymBlockStore::Size(int32_t block) {
  if (!Seek(block)) return -1;
  int32_t size = 0;
  if (!Moruna_ReadSize_tpsi(members.Cursor(), nullptr, nullptr, &size)) return -1;
  return size;
}

bool T_SymBlockStore::Verify() {
  Ready();
  return IsOpen() && counts.Count() == members.MemberCount();
}

void T_SymBlockStore::OnRelease(int32_t /*block*/) {}

}  // namespace parser_sym_ns

// handle_table.cpp — persistent handle tables over a symbol matrix and a count vector.
//
// "cnt" and the matrix must keep the same number of elements and rows, since handle n is row
// n - 1: every path that adds to one of them takes its addition back when the other fails, and a
// table whose two parts disagree is not opened.
#include "handle_table.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "byte_stream.h"

namespace parser_sym_ns {

namespace {

// One-shot colours of the coloured debug stream.
constexpr uint32_t kBlue = 0x200;
constexpr uint32_t kYellow = 0x300;
constexpr uint32_t kBrightGreen = 0x8;

// Values per line of the dump.
constexpr int32_t kValuesPerLine = 4;

DbgStream& Coloured(DbgStream& stream, uint32_t colour) {
  *stream.flags |= colour;
  return stream;
}

}  // namespace

T_SymHandleTable::T_SymHandleTable() : node(nullptr) {}

// The count vector and the matrix close themselves as members; a Close here would close them twice.
T_SymHandleTable::~T_SymHandleTable() {
  if (node != nullptr) Moruna_Free_t(node);
}

bool T_SymHandleTable::Open(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t columns) {
  Close();
  node = Moruna_AllocIterator_tps(t, p, s);
  if (node == nullptr) return false;
  if (!counts.Open(node, nullptr, "cnt", 1) || !lists.Open(node, nullptr, "mgn", columns) ||
      counts.Count() != lists.RowCount()) {
    Close();
    return false;
  }
  free_.Reset();
  return true;
}

bool T_SymHandleTable::Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t columns) {
  Close();
  node = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (node == nullptr) return false;
  if (!counts.Create(node, nullptr, "cnt", 1) || !lists.Create(node, nullptr, "mgn", columns)) {
    Close();
    return false;
  }
  free_.LearnNone();
  return true;
}

void T_SymHandleTable::CloseOpen() {
  free_.Reset();
  counts.Close();
  lists.Close();
  if (node != nullptr) Moruna_Free_t(node);
  node = nullptr;
}

void T_SymHandleTable::Delete() {
  if (node == nullptr) return;
  MorunaIterator* inside = node;
  node = nullptr;
  free_.Reset();
  counts.Close();
  lists.Close();
  MorunaIterator* parent = Moruna_AllocParent_ti(inside, 1);
  if (parent != nullptr) {
    Moruna_Remove_tpsi(parent, nullptr, nullptr, 1);
    Moruna_Free_t(parent);
  }
  Moruna_Free_t(inside);
}

int32_t T_SymHandleTable::OpenCount(int32_t handle) {
  int32_t count = 0;
  if (handle < 1 || !counts.Read(handle - 1, &count, 1)) return -1;
  return count;
}

int32_t T_SymHandleTable::New(const int32_t* values, int32_t n) {
  if (!IsOpen() || n < 0) return 0;
  const int32_t one = 1;
  const int32_t free = TakeFreeElement(counts, free_);
  if (free >= 0) {
    if (!counts.Write(free, &one, 1)) {
      free_.Note(free);
      return 0;
    }
    if (!lists.SetRow(free, values, n)) {
      // The caller holds no handle after a failure, so none stays counted as open.
      const int32_t zero = 0;
      if (counts.Write(free, &zero, 1)) free_.Note(free);
      return 0;
    }
    return free + 1;
  }
  if (!counts.Insert(-1, &one, 1)) return 0;
  const int32_t handle = counts.Count();
  if (!lists.AppendRow(values, n)) {
    counts.Remove(handle - 1, 1);
    return 0;
  }
  return handle;
}

int32_t T_SymHandleTable::NewRun(const int32_t* values, const int32_t* lengths, int32_t n, int32_t* handles) {
  if (!IsOpen() || n < 1 || values == nullptr || lengths == nullptr || handles == nullptr) return 0;
  int32_t valid = 0;
  while (valid < n && lengths[valid] >= 0) ++valid;
  // The free handles first, one by one as New takes them: a table being filled has none.
  int32_t done = 0;
  const int32_t* next = values;
  for (; done < valid; ++done) {
    const int32_t free = TakeFreeElement(counts, free_);
    if (free < 0) break;
    const int32_t one = 1;
    if (!counts.Write(free, &one, 1)) {
      free_.Note(free);
      return done;
    }
    if (!lists.SetRow(free, next, lengths[done])) {
      const int32_t zero = 0;
      if (counts.Write(free, &zero, 1)) free_.Note(free);
      return done;
    }
    handles[done] = free + 1;
    next += lengths[done];
  }
  const int32_t rest = valid - done;
  if (rest == 0) return done;
  // The rest appended: their counts first, then their rows in one append. A failure takes the
  // counts back, so "cnt" and the matrix keep step.
  const int32_t first = counts.Count();
  if (!counts.AppendOnes(rest)) return done;
  if (!lists.AppendRows(next, lengths + done, rest, T_SymMatrix::LongRows::AsAppendRow)) {
    counts.Remove(first, rest);
    return done;
  }
  for (int32_t i = 0; i < rest; ++i) handles[done + i] = first + i + 1;
  return valid;
}

int32_t T_SymHandleTable::AddRef(int32_t handle) {
  if (handle < 1) return 0;
  int32_t count = 0;
  // Only a count that was read is written back: a write past the end would grow "cnt".
  if (counts.Read(handle - 1, &count, 1)) {
    ++count;
    counts.Write(handle - 1, &count, 1);
  }
  return handle;
}

void T_SymHandleTable::Release(int32_t handle) {
  int32_t count = 0;
  if (handle < 1 || !counts.Read(handle - 1, &count, 1) || count < 1) return;
  if (count == 1) {
    OnRelease(handle);
    lists.Resize(handle - 1, 0);
  }
  --count;
  if (counts.Write(handle - 1, &count, 1) && count == 0) free_.Note(handle - 1);
}

void T_SymHandleTable::ReleaseAll() {
  const int32_t zero = 0;
  for (int32_t handle = 1; handle <= counts.Count(); ++handle) {
    int32_t count = 0;
    if (!counts.Read(handle - 1, &count, 1) || count < 1) continue;
    OnRelease(handle);
    lists.Resize(handle - 1, 0);
    if (counts.Write(handle - 1, &zero, 1)) free_.Note(handle - 1);
  }
}

bool T_SymHandleTable::GetValues(int32_t handle, int32_t first, int32_t* out, int32_t n) {
  return handle >= 1 && lists.GetCells(handle - 1, first, out, n);
}

bool T_SymHandleTable::SetValues(int32_t handle, int32_t first, const int32_t* values, int32_t n) {
  return handle >= 1 && lists.SetCells(handle - 1, first, values, n);
}

int32_t T_SymHandleTable::Length(int32_t handle) {
  if (handle < 1) return -1;
  return lists.RowLength(handle - 1);
}

DbgStream& T_SymHandleTable::Dump(DbgStream& stream) {
  using parser_html_ns::Debug_Printf;
  using parser_html_ns::Debug_PrintfColoured;
  if (lists.RowCount() == 0) return Debug_Printf(stream, "--empty--\n");
  Debug_Printf(stream, "Handle Open");
  for (int32_t column = 0; column < kValuesPerLine; ++column) {
    Debug_PrintfColoured(Coloured(stream, kBrightGreen), "  #%2d    ", column);
  }
  Debug_Printf(stream, "\n");
  for (int32_t handle = 1; handle <= lists.RowCount(); ++handle) {
    const int32_t length = Length(handle);
    const int32_t uses = OpenCount(handle);
    Debug_PrintfColoured(Coloured(stream, kBlue), " %04x", handle);
    if (uses == 0) {
      Debug_PrintfColoured(Coloured(stream, kYellow), "  free\n");
    } else {
      if (uses == 1) {
        Debug_PrintfColoured(Coloured(stream, kYellow), " %4d  ", uses);
      } else {
        Debug_Printf(stream, " %4d  ", uses);
      }
      for (int32_t j = 0; j < length; ++j) {
        if (j > 0 && j % kValuesPerLine == 0) {
          Debug_Printf(stream, "\n");
          Debug_PrintfColoured(Coloured(stream, kBrightGreen), "      %3d: ", j);
        }
        int32_t value = 0;
        if (!GetValues(handle, j, &value, 1)) {
          Debug_Printf(stream, "*** ERROR ***");
          break;
        }
        if (value == 0) {
          Debug_PrintfColoured(Coloured(stream, kYellow), "%08x ", value);
        } else {
          Debug_Printf(stream, "%08x ", value);
        }
      }
    }
    Debug_Printf(stream, "\n");
  }
  return stream;
}

bool T_SymHandleTable::Verify() { return IsOpen() && counts.Count() == lists.RowCount() && lists.Verify(); }

void T_SymHandleTable::OnRelease(int32_t /*handle*/) {}

}  // namespace parser_sym_ns

// sym_matrix.h — persistent symbol matrices and the block store behind their long rows.
//
// A symbol matrix is a list of rows of 32-bit cells kept in the object tree, each row with its own
// length. The page keeps its structure in such matrices (the basic matrix, the logic matrix, one
// matrix per language; the cells are indices of markup records) and its attribute lists in the
// matrix of the handle table. A row keeps up to `columns` cells inline in its element of "mtx";
// a longer row lives in a block of its own in the block store "vct", holding exactly its cells;
// each block belongs to one row, so a growing row's block grows where it is.
//
// Tree layout of a matrix (a directory): "mtx", an int vector with one element of columns + 2
// ints per row {block (1-based, 0 inline), length, inline cells ...}; "vct", a block store.
// Tree layout of a block store (a directory): "cnt", one use count per block (0: free); "mgn", an
// anonymous directory with one int-vector member per block in block order.
//
// Both classes are thin handles on tree nodes: the content survives them. They throw nothing and
// report through their results; a closed object fails every operation.
#ifndef PLUGINS_MARKUPSTORE_STORE_SYM_MATRIX_H
#define PLUGINS_MARKUPSTORE_STORE_SYM_MATRIX_H

#include <cstdint>
#include <vector>

#include "moruna.h"
#include "sym_vector.h"

namespace parser_sym_ns {

class T_HtmlLevel;

/// The blocks of ints that hold the rows too long to stay inline, numbered from 1, each with a use
/// count. A free block keeps its member, emptied to 0 ints, and is reused by the next `New`.
class T_SymBlockStore {
 public:
  /// A closed block store.
  T_SymBlockStore();
  /// Closes the handle; the blocks stay in the tree.
  virtual ~T_SymBlockStore();
  T_SymBlockStore(const T_SymBlockStore&) = delete;
  T_SymBlockStore& operator=(const T_SymBlockStore&) = delete;

  /// Closes first, then opens the block store at (t, p, s): its "cnt" and "mgn". False, and
  /// closed, when the node or either member is missing.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Makes a new block store at (t, p, s) (the directory must not exist yet) with an empty "cnt"
  /// and an empty anonymous "mgn", and opens it. False, and closed, when any part cannot be made.
  /// The two members are opened by the first operation that needs them: until then the store
  /// answers as the empty store it is.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Frees the handle's iterators; the tree stays. Harmless on a closed store.
  void Close() {
    // A closed store (every open and make closes first) has its members closed and nothing
    // noted: only an open one has anything to let go of.
    if (node != nullptr) CloseOpen();
  }
  /// Removes the block store's node with all its blocks from the tree, then closes.
  void Delete();
  /// True while the store is open.
  bool IsOpen() const { return node != nullptr; }

  /// The number of blocks, free ones included; 0 when closed.
  int32_t BlockCount() const { return counts.Count(); }
  /// The use count of a block; -1 for a block below 1 or one whose count cannot be read.
  int32_t UseCount(int32_t block);
  /// Copies the use counts of all blocks (BlockCount ints) into out; false when they cannot be
  /// read or the store is closed.
  bool ReadUseCounts(int32_t* out);

  /// A block of n ints copied from data (zeros for null data) with use count 1: the first free
  /// block is reused, else one is appended. 0 on failure (a closed store, n below 0, a tree error).
  int32_t New(const int32_t* data, int32_t n);
  /// n new blocks, block i a copy of the sizes[i] ints at data[i] (at least 0; zeros for a null
  /// data[i]), stored as n calls of New in a row would store them: the same blocks and counts. The
  /// free blocks are taken one by one as New takes them; the counts of the blocks that need the
  /// store to grow are appended in one go, and their members in one call of the tree. blocks gets them. Returns how many blocks were made,
  /// counted from the first (a negative size ends the run there); 0 when closed or for n below 1.
  int32_t NewRun(const int32_t* const* data, const int32_t* sizes, int32_t n, int32_t* blocks);
  /// A new block of the n ints of block source from first on. 0 on failure; a block made before
  /// the copy failed is given back.
  int32_t NewCopy(int32_t source, int32_t first, int32_t n);
  /// One more use of the block; returns block, or 0 for a block below 1 (nothing changes then).
  int32_t AddRef(int32_t block);
  /// Gives one use back. The last use calls `OnRelease` (block) and empties the block. Nothing
  /// happens for a block below 1, a count that cannot be read or a count below 1.
  void Release(int32_t block);
  /// Calls `OnRelease` for every block in use, empties it and sets its use count to 0.
  void ReleaseAll();
  /// Takes back a block just made by `New` that nobody has used yet: empties it and sets its use
  /// count to 0 without calling `OnRelease`. Nothing for a block that does not exist.
  void Discard(int32_t block);

  /// Copies n ints of the block from first on into out. False for a block below 1, n below 0 or a
  /// range outside the block; true for n = 0 on a valid block.
  bool Read(int32_t block, int32_t first, int32_t* out, int32_t n);
  /// Overwrites n ints of the block from first on (zeros for null data). False as for `Read`.
  bool Write(int32_t block, int32_t first, const int32_t* data, int32_t n);
  /// Copies n ints from block source (from sourceFirst) to block target (from targetFirst), 64
  /// ints at a time. False when either block is below 1 or a read or write fails (the pieces
  /// before it are copied); true at once for n = 0 or the same block and the same start.
  bool Copy(int32_t source, int32_t sourceFirst, int32_t target, int32_t targetFirst, int32_t n);
  /// The block's number of ints; -1 for a block below 1 or one that cannot be read.
  int32_t Size(int32_t block);
  /// Whether the stored store is whole: one use count per block member. False when closed.
  bool Verify();
  /// Sets the block's number of ints to n (n >= 0) where it stands: new ints are 0. False, the
  /// block unchanged, for a block below 1, n below 0 or a refusal of the tree.
  bool Resize(int32_t block, int32_t n);

 protected:
  /// Called with the block just before its last use is given back; does nothing here.
  virtual void OnRelease(int32_t block);

 private:
  // Puts the member cursor on the block's member; false when the block does not exist.
  bool Seek(int32_t block);
  // Opens "cnt" and "mgn" of a store Create made, when not done yet; members that do not open
  // stay closed, and every operation on them fails.
  void Ready() {
    if (pending_) OpenMembers();
  }
  void OpenMembers();
  // Close's work on an open store.
  void CloseOpen();

  MorunaIterator* node;     // iterator inside the store's directory, null while closed
  T_SymIntVector counts;    // "cnt": one use count per block
  T_SymStringDir members;   // "mgn": one int-vector member per block
  T_FreeSlots free_;        // the free blocks seen since the store was opened
  bool pending_ = false;    // made by Create, "cnt" and "mgn" not opened yet
};

/// A list of rows of 32-bit cells, rows counted from 0. Rows up to `columns` cells long stay
/// inline in "mtx"; longer ones hold a block of exactly their length in the block store "vct".
/// The column count is not stored in the tree: `Open` must be given the count used at `Create`.
class T_SymMatrix {
 public:
  /// A closed matrix.
  T_SymMatrix();
  /// Closes the handle; the matrix stays in the tree.
  ~T_SymMatrix();
  T_SymMatrix(const T_SymMatrix&) = delete;
  T_SymMatrix& operator=(const T_SymMatrix&) = delete;

  /// Closes first, then opens the matrix at (t, p, s) with the given inline column count (at
  /// least 0). False, and closed, when the node, "mtx" or the block store is missing.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t columns);
  /// Makes a new matrix at (t, p, s) (the directory must not exist yet) with an empty "mtx" and an
  /// empty block store, and opens it. False, and closed, when any part cannot be made.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t columns);
  /// Frees the handle's iterators; the tree and the level binding stay as they are.
  void Close() {
    // Closed already (every open and make closes first): its row vector and block store are.
    if (node != nullptr) CloseOpen();
  }
  /// Removes the matrix's node with all rows and blocks from the tree, then closes. The cells'
  /// references are not given back here (that is the cursors' `ClearAndDelete`).
  void Delete();
  /// True while the matrix is open.
  bool IsOpen() const { return rows.IsOpen(); }

  /// The page level whose markup records the cells index; null until set. The matrix only keeps
  /// the pointer: the level outlives every matrix of its page.
  T_HtmlLevel* Level() const { return level; }
  void SetLevel(T_HtmlLevel* newLevel) { level = newLevel; }
  /// The inline column count given to `Open` or `Create`; 0 while closed.
  int32_t Columns() const { return columns; }
  /// The block store of the long rows (for inspection; the matrix manages its blocks itself).
  T_SymBlockStore& Blocks() { return blocks; }
  /// The int vector of the row elements ("mtx"), for a walk that holds it (T_SymIntVector::Hold).
  T_SymIntVector& RowVector() { return rows; }

  /// The number of rows; 0 when closed.
  int32_t RowCount() const { return rows.Count(); }
  /// The row's length; -1 when the row cannot be read (a closed matrix, a row out of range).
  int32_t RowLength(int32_t row);
  /// The row's length as RowLength; when the row is inline and at most max cells long its cells
  /// are copied to out and kept is the length, else kept is -1.
  int32_t ReadInlineRow(int32_t row, int32_t* out, int32_t max, int32_t& kept) {
    // Rows of one inline cell are the rule: answered here from the held element {block 0,
    // length 1, cell}, every other row as the element is read and checked below.
    if (const int32_t* held = max >= 1 && columns >= 1 && row < rows.Count() ? rows.Held(row) : nullptr) {
      if (held[0] == 0 && held[1] == 1) {
        out[0] = held[2];
        kept = 1;
        return 1;
      }
    }
    return ReadRowElement(row, out, max, kept);
  }
  /// The row's length as RowLength; when the row is at most max cells long, inline or in a block,
  /// its cells are copied to out and kept is the length, else (or when its block cannot be read)
  /// kept is -1. For a walk that writes every cell of a row: the row's element is read once for
  /// its length and its cells, where ReadInlineRow and GetCells would each read it.
  int32_t ReadWholeRow(int32_t row, int32_t* out, int32_t max, int32_t& kept);
  /// ReadWholeRow for rows that are mostly inline rows of one or two cells (a tag's attribute
  /// list): those are answered in line from the held element.
  int32_t ReadShortRow(int32_t row, int32_t* out, int32_t max, int32_t& kept) {
    if (const int32_t* held = max >= 2 && columns >= 2 && row < rows.Count() ? rows.Held(row) : nullptr) {
      const int32_t length = held[1];
      if (held[0] == 0 && static_cast<uint32_t>(length) - 1u < 2u) {
        out[0] = held[2];
        if (length == 2) out[1] = held[3];
        kept = length;
        return length;
      }
    }
    return ReadWholeRow(row, out, max, kept);
  }
  /// The cells of the rows from first on as long as each is an inline row of one cell, at most
  /// n of them, into out (one cell a row, as ReadInlineRow reads it); the number of rows copied.
  /// Answered from the held copy of the row elements only (T_SymIntVector::Hold): 0 when the row
  /// first is not held, or not such a row, or outside the matrix.
  int32_t ReadSingleCellRows(int32_t first, int32_t n, int32_t* out);
  /// The row's block (1-based, 0 for an inline row); -1 when the row cannot be read.
  int32_t RowBlock(int32_t row);
  /// Copies n cells of the row from column first into out. Requires 0 <= first and
  /// first + n <= the row's length; false otherwise or when a read fails.
  bool GetCells(int32_t row, int32_t first, int32_t* out, int32_t n);
  /// Writes n cells from column first (zeros for null data), growing the row when first + n
  /// exceeds its length. Requires 0 <= first. False, with the row as stored before, on failure.
  bool SetCells(int32_t row, int32_t first, const int32_t* data, int32_t n);
  /// Sets the row's length to n (n >= 0), moving its cells between inline and a block as needed.
  /// New cells of a block row are 0; False, with the row as stored before, on failure.
  bool Resize(int32_t row, int32_t n);
  /// `Resize` (row, n), then `SetCells` (row, 0, data, n).
  bool SetRow(int32_t row, const int32_t* data, int32_t n);
  /// Adds a row of n cells (zeros for null data) at the end. False, with no row added, on failure.
  bool AppendRow(const int32_t* data, int32_t n);
  /// Inserts a row of n cells before row (row = `RowCount` appends). False on failure.
  bool InsertRow(int32_t row, const int32_t* data, int32_t n);
  /// How `AppendRows` stores a row longer than the inline cells: as a row grown from its first
  /// cell leaves it (its element keeps that cell too), or as `AppendRow` stores it (inline cells 0).
  enum class LongRows { GrownFromFirstCell, AsAppendRow };
  /// Adds rows at the end, kAppendBatch rows to an insert: row i has lengths[i] cells (at least
  /// 0), taken from cells one row after another. Each row is stored as an `AppendRow` of its first
  /// cell followed by a `SetCells` of the rest leaves it: a row longer than the inline cells keeps
  /// its first cell in its element too; with `LongRows::AsAppendRow` each row is stored as its own
  /// `AppendRow` stores it. False, with no row added and no block kept, on failure (the rows of the
  /// batches stored before are taken back). Throws nothing.
  bool AppendRows(const int32_t* cells, const int32_t* lengths, int32_t rows,
                  LongRows longRows = LongRows::GrownFromFirstCell);
  /// Rows `AppendRows` stores with one insert.
  static constexpr int32_t kAppendBatch = 1024;
  /// Removes n rows from row on, giving their blocks back; true for n below 1. False as soon as a
  /// row cannot be read or removed (the rows before it are gone).
  bool RemoveRows(int32_t row, int32_t n);

  /// Whether every stored row fits what the matrix holds: block and length not negative, an inline
  /// row no longer than the inline cells, a block row naming a block of the store that is in use,
  /// belongs to no other row and holds exactly the row's length. A page read from a damaged file
  /// must be refused before a length is walked cell by cell. Reads every row once; false when
  /// closed.
  bool Verify();

 private:
  // Close's work on an open matrix.
  void CloseOpen();
  // One element of "mtx" as read: block, length and the inline cells (columns ints).
  struct RowElement;
  bool ReadRow(int32_t row, RowElement& element);
  // ReadInlineRow for every row.
  int32_t ReadRowElement(int32_t row, int32_t* out, int32_t max, int32_t& kept);
  // ReadSingleCellRows over any held windows (read in as needed); apart from the call that finds
  // its rows in the window that answered last, which then saves no registers for a call.
  [[gnu::noinline]] int32_t ReadSingleCellRowsAcross(int32_t first, int32_t n, int32_t* out);
  // ReadRowElement for a row no held copy answers: the element read from the tree. Apart, so that
  // the held path takes neither its frame (the element's room) nor its saved registers.
  [[gnu::noinline]] int32_t ReadStoredRow(int32_t row, int32_t* out, int32_t max, int32_t& kept);
  bool StoreRow(int32_t row, const RowElement& element);
  bool BuildRow(const int32_t* data, int32_t n, RowElement& element);
  bool GrowRow(RowElement& element, int32_t n);
  bool ShrinkRow(RowElement& element, int32_t n);
  // Grows or shrinks the element to n cells; oldBlock receives the block it held before.
  bool ChangeLength(RowElement& element, int32_t n, int32_t& oldBlock);
  // Stores the changed element; then gives back the block it replaced, or on failure the block
  // made for the change.
  bool Commit(int32_t row, const RowElement& element, int32_t oldBlock);
  // Takes back what a change that cannot be stored made: a new block goes back, a block grown in
  // place shrinks to its stored length.
  void Undo(const RowElement& element, int32_t oldBlock);
  // Takes back count rows from first on that AppendRows stored and their blocks, which nobody else
  // has seen, reading their elements through buffer (room ints: whole elements, at least one).
  void TakeBackRows(int32_t first, int32_t count, int32_t* buffer, size_t room);

  MorunaIterator* node;     // iterator inside the matrix's directory, null while closed
  T_SymIntVector rows;      // "mtx": columns + 2 ints per row
  T_SymBlockStore blocks;   // "vct"
  int32_t columns;          // inline cells per row
  T_HtmlLevel* level;       // the page level whose records the cells index
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_SYM_MATRIX_H

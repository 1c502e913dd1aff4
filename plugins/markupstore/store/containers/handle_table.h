// handle_table.h — persistent handle tables: numbered, use-counted lists of 32-bit values.
//
// A handle is a row of a symbol matrix plus an open count in a parallel int vector; the page keeps
// its attribute lists this way ("argvec": handle n is attribute list n, its values are indices of
// attribute records). Handles count from 1, row n - 1 holds handle n, and a free handle keeps a
// row of length 0 until `New` reuses it. When a handle's last use is given back the table calls
// `OnRelease`, which the page level overrides to give back what the list references.
//
// Tree layout (a directory): "cnt", one open count per handle (0: free); "mgn", a symbol matrix
// with one row per handle. Both always have the same number of elements and rows.
//
// The table is a thin handle on its node: the content survives it. It throws nothing and reports
// through its results; a closed table, or a handle below 1, fails every operation quietly.
#ifndef PLUGINS_MARKUPSTORE_STORE_HANDLE_TABLE_H
#define PLUGINS_MARKUPSTORE_STORE_HANDLE_TABLE_H

#include <cstdint>

#include "base/debug.h"
#include "moruna.h"
#include "sym_matrix.h"
#include "sym_vector.h"

namespace parser_sym_ns {

/// Numbered lists of values with an open count each, kept in the object tree.
class T_SymHandleTable {
 public:
  /// A closed table.
  T_SymHandleTable();
  /// Closes the handle; the table stays in the tree.
  virtual ~T_SymHandleTable();
  T_SymHandleTable(const T_SymHandleTable&) = delete;
  T_SymHandleTable& operator=(const T_SymHandleTable&) = delete;

  /// Closes first, then opens the table at (t, p, s): "cnt" and the matrix "mgn" with the given
  /// inline column count (the page level passes 4). False, and closed, when a part is missing.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t columns);
  /// Makes a new table at (t, p, s) (the directory must not exist yet) with an empty "cnt" and a
  /// new matrix "mgn", and opens it. False, and closed, when any part cannot be made.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t columns);
  /// Frees the handle's iterators; the tree stays. Harmless on a closed table.
  void Close() {
    // Closed already (every open and make closes first): its parts are, and nothing is noted.
    if (node != nullptr) CloseOpen();
  }
  /// Removes the table's node with its content from the tree, then closes.
  void Delete();
  /// True while the table is open.
  bool IsOpen() const { return node != nullptr; }

  /// The number of handles, free ones included; 0 when closed.
  int32_t HandleCount() const { return counts.Count(); }
  /// The open count of a handle; -1 for a handle below 1 or one whose count cannot be read.
  int32_t OpenCount(int32_t handle);
  /// The matrix that holds the lists (for inspection and for the cursors over it).
  T_SymMatrix& Lists() { return lists; }

  /// A handle with open count 1 holding n values (zeros for null values): the first free handle
  /// is reused, else one is appended. 0 on failure; a handle whose row could not be written is
  /// given back (its open count is 0 again).
  int32_t New(const int32_t* values, int32_t n);
  /// n new handles with open count 1, handle i holding lengths[i] values taken from values one
  /// list after another, stored as n calls of New in a row would store them: the same handles,
  /// lists and counts. The free handles are taken one by one as New takes them; the handles that
  /// need the table to grow are appended in one go. handles gets them. Returns how many handles
  /// were made, counted from the first: fewer than n when a write or the append fails (the lists
  /// after them get none; a negative length ends the run there). 0 when closed, for n below 1 or
  /// null values.
  int32_t NewRun(const int32_t* values, const int32_t* lengths, int32_t n, int32_t* handles);
  /// One more use; returns handle, or 0 for a handle below 1 (nothing changes then).
  int32_t AddRef(int32_t handle);
  /// Gives one use back; the last use calls `OnRelease` (handle) and then empties the list (its
  /// block, if any, is given back). Nothing happens when the count cannot be read or is below 1.
  void Release(int32_t handle);
  /// For every handle in use: `OnRelease`, empty its list, open count 0.
  void ReleaseAll();
  /// Copies n values of the handle's list from first on. Requires 0 <= first and first + n <= its
  /// `Length`; false otherwise, for a handle below 1 or when a read fails.
  bool GetValues(int32_t handle, int32_t first, int32_t* out, int32_t n);
  /// Writes n values from first on (zeros for null values), growing the list when first + n
  /// exceeds its length. False for a handle below 1 or when the write fails.
  bool SetValues(int32_t handle, int32_t first, const int32_t* values, int32_t n);
  /// The length of the handle's list; -1 for a handle below 1 or a list that cannot be read.
  int32_t Length(int32_t handle);

  /// Whether the stored table is whole: one open count per list and every list fits what the
  /// matrix holds (T_SymMatrix::Verify). False when closed.
  bool Verify();

  /// Lists the table on the debug channel: "--empty--\n" without handles; otherwise a header
  /// line and one line per handle with its open count and values (4 to a line), "  free" for a
  /// free handle. Returns the stream.
  DbgStream& Dump(DbgStream& stream);

 protected:
  /// Called with the handle before its last use is given back; does nothing here.
  virtual void OnRelease(int32_t handle);

 private:
  // Close's work on an open table.
  void CloseOpen();

  MorunaIterator* node;     // iterator inside the table's directory, null while closed
  T_SymIntVector counts;    // "cnt": one open count per handle
  T_SymMatrix lists;        // "mgn": row handle - 1 per handle
  T_FreeSlots free_;        // the free handles seen since the table was opened
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_HANDLE_TABLE_H

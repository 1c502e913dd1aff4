// record_table.h — persistent tables of fixed-width records of 32-bit fields, with use counts.
//
// A page keeps its markup records ("bgmtx", five fields) and attribute records ("argmtx", three
// fields) in such tables, numbered from 1 with 0 meaning none, so that matrix cells and other
// records can share a record and give it back. `T_SymRecordTable` is the stored table: a directory
// holding "ipr" (the record width in ints) and "mtx" (the records one after another).
// `T_SymRecordCache` adds a use count in front of every record, a one-record buffer and the reuse
// of free records; when a record's last use is given back it calls its virtual `OnRelease`, which
// the page level overrides to give back what the record refers to.
//
// Nothing here throws: operations on a closed table, and on record indices below 1, fail quietly
// with false, 0 or no effect.
#ifndef PLUGINS_MARKUPSTORE_STORE_RECORD_TABLE_H
#define PLUGINS_MARKUPSTORE_STORE_RECORD_TABLE_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "base/debug.h"
#include "free_slots.h"
#include "moruna.h"
#include "sym_vector.h"

namespace parser_sym_ns {

/// The lowest and the highest of n indices that name a record of a table of count records
/// (1 .. count), and how many of them do; low INT32_MAX and high 0 when none does. A run of cells
/// taking their uses (T_SymRecordCache::AddRefs) reads and writes the records of that span.
struct T_NamedSpan {
  int32_t low = INT32_MAX;
  int32_t high = 0;
  int32_t counted = 0;
};
T_NamedSpan NamedSpan(const int32_t* indices, int32_t n, int32_t count);

/// The stored table: "ipr" and "mtx" in a directory node.
class T_SymRecordTable {
 public:
  T_SymRecordTable() = default;
  /// Closes.
  ~T_SymRecordTable();
  T_SymRecordTable(const T_SymRecordTable&) = delete;
  T_SymRecordTable& operator=(const T_SymRecordTable&) = delete;

  /// Closes first, then takes an iterator inside the table's directory at (t, p, s), reads "ipr"
  /// and opens "mtx" with that width. False (closed) when either is missing or the width is below
  /// 1 or above 64 (no table of this system is wider; a larger number is a damaged file).
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Makes a new directory at (t, p, s) with an empty "mtx" and "ipr" holding width. False when a
  /// node of that name exists (it is left alone), width is below 1 or a part cannot be made (what
  /// was made is removed again); the table stays closed then.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t width);
  /// Frees the iterators; the node stays. Nothing when closed.
  void Close() {
    records.Close();
    if (iterator_ != nullptr) FreeIterator();
  }
  /// Removes the table's node with its content, then closes. Nothing when closed.
  void Delete();

  bool IsOpen() const { return iterator_ != nullptr; }
  /// The iterator inside the table's directory (null while closed); owned by this object.
  MorunaIterator* Iterator() const { return iterator_; }

  /// The records, element r - 1 holding record r.
  T_SymIntVector records;

 protected:
  // Lets go of the directory's iterator (not null).
  void FreeIterator();

  MorunaIterator* iterator_ = nullptr;
};

/// A record table whose first int per record is its use count (0: free), with a one-record
/// buffer and reuse of free records. Records are 1-based; field numbers are 0-based and count
/// after the use count.
class T_SymRecordCache : public T_SymRecordTable {
 public:
  /// Closed, no buffer, freeHint -1.
  T_SymRecordCache() = default;
  /// Closes (frees the buffer).
  virtual ~T_SymRecordCache();
  T_SymRecordCache(const T_SymRecordCache&) = delete;
  T_SymRecordCache& operator=(const T_SymRecordCache&) = delete;

  /// Called by Release and ReleaseAll when a record's last use goes, with the record still
  /// holding its fields. An override may use this cache (and so its buffer). Does nothing here.
  virtual void OnRelease(int32_t record);

  /// Closes, opens the table, then sets up an empty buffer. False (closed) when the table cannot
  /// be opened or the buffer cannot be allocated.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Creates the table with width fields + 1, then sets up the buffer. False when fields is below
  /// 1 or above 63, the table cannot be made, or the buffer cannot be allocated (the new node is
  /// removed).
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t fields);
  /// Frees the buffer, then closes the table. Nothing more when closed.
  void Close() {
    // Every open and make closes first, and so does the destructor of a cache closed already: a
    // closed cache has no buffer, no hint and no free records to forget.
    if (iterator_ != nullptr || buffer != nullptr || freeHint != -1) CloseOpen();
  }
  /// Frees the buffer, then removes the table's node and closes.
  void Delete();

  /// The number of records, free ones included (0 while closed).
  int32_t RecordCount() const { return records.Count(); }
  /// The stored width: fields + 1 (0 while closed).
  int32_t Width() const { return records.Width(); }

  /// A new record with use count 1: n fields of data from field first, every other field 0 (all
  /// fields 0 for null data). Takes the free record named by freeHint, else the first free
  /// record, else appends 8 records (the new one and 7 free ones). Returns the record's index, 0
  /// when closed, for a range outside the fields or when the record cannot be stored.
  int32_t New(int32_t first, const int32_t* data, int32_t n);
  /// n new records with use count 1, record i holding the Width() - 1 fields at data + i * (Width()
  /// - 1) (all fields 0 for null data), stored as n calls of New in a row would store them: the
  /// same records in the same order, the same table and free records after. The free records are
  /// taken one by one as New takes them; every record that needs the table to grow is appended in
  /// one go, with the spare records of its last eight. indices gets the 1-based records. Returns
  /// how many records were stored, counted from the first: fewer than n when a write, the memory
  /// for the append or the append fails, the records after them not taken (a free record meant
  /// for them stays free). 0 when closed or for n below 1.
  int32_t NewRun(const int32_t* data, int32_t n, int32_t* indices) { return NewRun(data, n, indices, nullptr, 0); }
  /// NewRun, the append staged in the caller's room of roomInts ints when it fits there (the
  /// records appended and the spare ones of their last eight, Width() ints each) instead of memory
  /// of its own: a caller that stores one run a page lends room it has anyway. What the room held
  /// is not kept; a run that does not fit takes memory as NewRun does.
  int32_t NewRun(const int32_t* data, int32_t n, int32_t* indices, int32_t* room, size_t roomInts);
  /// One more use; returns record (also when it cannot be read); 0 for a record below 1.
  int32_t AddRef(int32_t record);
  /// One more use of each of the n records named by indices (a record named twice gets two), in
  /// one read and one write of the records they span; an index below 1 or of a record that cannot
  /// be read becomes 0, its record untouched. False when that write fails: the records of the span
  /// keep their uses and their indices become 0.
  bool AddRefs(int32_t* indices, int32_t n);
  /// Gives one use back. At the last use OnRelease (record) runs first, then the record is free
  /// (its fields stay) and freeHint names it. Nothing for a record below 1, one that cannot be
  /// read, or a free one.
  void Release(int32_t record);
  /// For every record in use: OnRelease (record), then its use count becomes 0 (fields stay);
  /// freeHint ends at -1.
  void ReleaseAll();
  /// The record's use count; -1 for a record below 1 or one that cannot be read.
  int32_t UseCount(int32_t record);

  /// Copies n fields from field first into out. False for a record below 1, one that cannot be
  /// read or a range outside the fields.
  bool GetFields(int32_t record, int32_t first, int32_t* out, int32_t n) {
    // A held copy is what the tree holds: no need to bring the record into the buffer.
    if (out != nullptr && first >= 0 && n >= 0 && n <= Width() - 1 - first) {
      if (const int32_t* held = HeldFields(record, first + n)) {
        CopyFields(out, held + first, n);
        return true;
      }
    }
    return LoadFields(record, first, out, n);
  }
  /// The fields (after the use count) of the record in the held copy, where GetFields of its first
  /// n fields would copy them from; null where GetFields reads the record otherwise (a record
  /// below 1, n beyond the fields, nothing held).
  const int32_t* HeldFields(int32_t record, int32_t n) {
    if (buffer == nullptr || record < 1 || n < 0 || n > Width() - 1) return nullptr;
    const int32_t* held = records.Held(record - 1);
    return held != nullptr ? held + 1 : nullptr;
  }
  /// Writes n fields from field first (zeros for null data) and stores the record. False as
  /// GetFields, and when storing fails.
  bool SetFields(int32_t record, int32_t first, const int32_t* data, int32_t n);
  /// One field into *out; false as GetFields.
  bool GetField(int32_t record, int32_t field, int32_t* out);
  /// Sets one field; stores the record only when the value changes. True when the value was
  /// there already or has been stored; false as SetFields.
  bool SetField(int32_t record, int32_t field, int32_t value);

  /// Writes the listing of the table to the coloured debug stream ("--empty--\n" without records,
  /// else a header line and one line per record) and returns the stream.
  DbgStream& Dump(DbgStream& stream);

  // The cache's state, as the tests see it.
  int32_t* buffer = nullptr;  ///< 8 records of the width from the process heap; record 0 is worked on
  int32_t freeHint = -1;      ///< 0-based record known to be free; -1 for none
  int32_t buffered = 0;       ///< the 1-based record the buffer holds; 0 for none
  uint8_t dirty = 0;          ///< the buffer was changed and differs from the stored record

 private:
  /// n fields copied; the callers' counts are constants, so the copy folds into a few moves
  /// (a loop of n ints was not unrolled, and a copy call costs more than the record's fields).
  static void CopyFields(int32_t* out, const int32_t* from, int32_t n) {
    switch (n) {
      case 1: std::memcpy(out, from, 1 * sizeof(int32_t)); break;
      case 2: std::memcpy(out, from, 2 * sizeof(int32_t)); break;
      case 3: std::memcpy(out, from, 3 * sizeof(int32_t)); break;
      case 4: std::memcpy(out, from, 4 * sizeof(int32_t)); break;
      case 5: std::memcpy(out, from, 5 * sizeof(int32_t)); break;
      case 6: std::memcpy(out, from, 6 * sizeof(int32_t)); break;
      default:
        if (n > 0) std::memcpy(out, from, static_cast<size_t>(n) * sizeof(int32_t));
        break;
    }
  }
  /// Close's work on a cache that is open (or holds a buffer or a hint).
  void CloseOpen();
  /// Brings record into the buffer unless it holds it unchanged already; false when the record
  /// cannot be read (the buffer then holds none).
  bool Load(int32_t record);
  /// GetFields through the buffer, for a record no held copy answers.
  bool LoadFields(int32_t record, int32_t first, int32_t* out, int32_t n);
  /// Stores the working record as record; false when that fails (the buffer then holds none).
  bool Store(int32_t record);
  /// Allocates the zero-filled buffer for the current width; false when the heap refuses.
  bool AllocBuffer();
  void FreeBuffer();
  /// The lowest record (0-based) known to be free whose stored use count is 0, taken out of the
  /// free records; -1 when there is none.
  int32_t TakeFree();
  /// The record (0-based) a new record goes to without growing the table: the one freeHint names
  /// while its stored use count is 0, else TakeFree's; -1 when there is none.
  int32_t TakeFreeRecord();
  /// AddRefs over one window of cells: the span of the records they name in one read and one
  /// write (records far apart one by one).
  bool AddRefsWindow(int32_t* indices, int32_t n);

  T_FreeSlots free_;
  // The records of one window of AddRefs too many for the stack, kept for the next: room for
  // spanRoom_ ints, always read from the table before they are looked at, so taken without
  // clearing.
  std::unique_ptr<int32_t[]> span_;
  size_t spanRoom_ = 0;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_RECORD_TABLE_H

// sym_vector.h — persistent string vectors and the two access classes every page container uses.
//
// A page addresses its strings (tag and attribute names, texts, language IDs) by small 1-based
// integers, 0 meaning none. `T_SymVector` keeps such a table in a directory node of the object
// tree: an int vector "cnt" with one use count per slot (0: free) and an anonymous directory
// "mgn" with one member per slot holding its text. Slots are never removed, so an index stays
// valid for the life of the page. `T_SymIntVector` gives element-wise access to one int-vector
// node, `T_SymStringDir` positional access to the members of one directory node; the record
// tables, symbol matrices and handle tables rest on them too.
//
// All three are thin handles: the content lives in the tree and survives them, the objects hold
// iterators and a few cached numbers. They throw nothing; every operation on a closed object fails
// quietly with false, 0, -1, a default text or no effect.
#ifndef PLUGINS_MARKUPSTORE_STORE_SYM_VECTOR_H
#define PLUGINS_MARKUPSTORE_STORE_SYM_VECTOR_H

#include <cstdint>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/debug.h"
#include "base/pstring.h"
#include "free_slots.h"
#include "text_index.h"
#include "moruna.h"

namespace parser_sym_ns {

/// Element-wise access to an int-vector node whose elements are `width` ints each. Element e
/// occupies ints e * width .. e * width + width - 1. A negative element index counts from the end
/// (-1 is the position after the last element, -2 the last element); a negative element count
/// means "up to the end" (-1: everything from the element on).
class T_SymIntVector {
 public:
  T_SymIntVector() = default;
  /// Lets go of the node, and of the held windows (to the thread's park). Nothing is reset: a
  /// page's teardown ends a few dozen vectors.
  ~T_SymIntVector() {
    if (iterator_ != nullptr) Moruna_Free_t(iterator_);
    if (held_ != nullptr) ParkHeld();
  }
  T_SymIntVector(const T_SymIntVector&) = delete;
  T_SymIntVector& operator=(const T_SymIntVector&) = delete;

  /// Closes first, then takes an iterator on the int-vector node at (t, p, s), suspends its change
  /// notifications and caches the element count (the node's size in ints / width). Stays closed
  /// and returns false when there is no node, it is no int vector or width is below 1.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t width);
  /// Makes an empty int-vector node at (t, p, s), then Open. False (closed) when either fails,
  /// for example when a member of that name exists already.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t width);
  /// Frees the iterator; width and count become 0. The node stays. Nothing when closed.
  void Close() {
    // The containers close their vectors again and again (before every open and make, from their
    // own closes and from the destructors): a closed vector has its numbers reset already by the
    // closing that left it so, and only a hold that outlived it leaves anything to let go of.
    if (iterator_ != nullptr || held_ != nullptr) CloseOpen();
  }
  /// Removes the node from the tree, then closes. Nothing when closed.
  void Delete();

  bool IsOpen() const { return iterator_ != nullptr; }
  /// The iterator on the node (null while closed); it stays owned by this object.
  MorunaIterator* Iterator() const { return iterator_; }
  int32_t Width() const { return width_; }
  /// The cached number of elements (0 while closed).
  int32_t Count() const { return count_; }

  /// Copies n elements from element on into out (n * width ints). False when the range is not
  /// inside the vector or the vector is closed; out is then undefined.
  bool Read(int32_t element, int32_t* out, int32_t n);
  /// Overwrites n elements from element on (zeros when data is null), growing the vector when the
  /// range reaches past its end. n = 0 succeeds without change. False when closed or refused.
  bool Write(int32_t element, const int32_t* data, int32_t n);
  /// Inserts n elements before element (-1: appends); zeros when data is null. False when closed
  /// or refused (an element past the end included).
  bool Insert(int32_t element, const int32_t* data, int32_t n);
  /// Removes n elements from element on. False when closed or outside the vector.
  bool Remove(int32_t element, int32_t n);
  /// Appends n elements holding 1 to a vector of width 1 (the use counts of members made in a
  /// run), in as few inserts as a fixed run of ones allows; all or none: a refused insert takes
  /// back what went in before it. False when closed, wider, or refused.
  bool AppendOnes(int32_t n);
  /// Adds delta to the int at column of element. False when it cannot be read or written.
  bool AddTo(int32_t element, int32_t column, int32_t delta);
  /// The first element at or after start whose int at column equals value; -1 when none, when
  /// start is outside the vector or when closed.
  int32_t FindValue(int32_t start, int32_t value, int32_t column);

  /// Answers reads from copies of the vector's elements in memory until the matching Unhold: a
  /// window of kHeldWindow elements is read from the tree in one go when an element in it is first
  /// asked for, and up to kHeldWindows windows are kept, so that a walk over a large page never
  /// copies the whole vector at once. Every change made through this object goes to the tree as
  /// before and, once the tree took it, to the windows too. For one walk over a page: a change
  /// made through another handle on the same node meanwhile may not be seen. Holds nest (what the
  /// windows hold is dropped with the last Unhold); a window that cannot be read, or a change the windows
  /// cannot follow, leaves the reads to the tree.
  void Hold() {
    // In line: a page's walks hold a few vectors each, and only the first hold of one has work.
    if (holds_++ > 0 || iterator_ == nullptr) return;
    HoldFirst();
  }
  void Unhold();
  /// Whether reads are answered from held windows now.
  bool IsHeld() const { return heldValid_; }
  /// The element's width ints in a held window, read into one first when needed; null when
  /// nothing is held, the element lies outside the vector as counted or its window cannot be read
  /// (then Read asks the tree). Valid until the next call on this object.
  const int32_t* Held(int32_t element) {
    const uint32_t at = static_cast<uint32_t>(element) - static_cast<uint32_t>(lastFirst_);
    if (at < static_cast<uint32_t>(lastElements_)) return lastInts_ + static_cast<size_t>(at) * static_cast<size_t>(width_);
    return heldValid_ ? HeldMiss(element) : nullptr;
  }

  /// Held, and in run the elements from this one on that lie one after another from there (width
  /// ints each, at least 1; 0 with null): a walk over a run of elements takes them without a call
  /// each. Valid until the next call on this object.
  const int32_t* HeldRun(int32_t element, int32_t& run) {
    const int32_t* ints = Held(element);
    run = ints != nullptr ? lastFirst_ + lastElements_ - element : 0;
    return ints;
  }

  /// HeldRun answered by the window that answered last alone, without a call: null (run 0) when
  /// that window does not hold the element.
  const int32_t* HeldLastRun(int32_t element, int32_t& run) const {
    const uint32_t at = static_cast<uint32_t>(element) - static_cast<uint32_t>(lastFirst_);
    if (at >= static_cast<uint32_t>(lastElements_)) {
      run = 0;
      return nullptr;
    }
    run = lastElements_ - static_cast<int32_t>(at);
    return lastInts_ + static_cast<size_t>(at) * static_cast<size_t>(width_);
  }

  /// Elements per held window (a power of two) and windows kept per held vector.
  static constexpr int32_t kHeldWindow = 1024;
  static constexpr int32_t kHeldWindows = 8;

 private:
  /// Close's work on a vector open or holding windows.
  void CloseOpen();
  /// Re-reads the element count from the node (0 when its size cannot be read).
  void Recount();
  // Recount before a change placed from the end: the count was taken at the opening, and another
  // handle on the same node may have grown or shrunk the vector since, so that a position taken
  // from the old count would land inside it (a count beside someone else's text). False when the
  // size could not be read (the count stays as it was).
  bool Refresh();
  /// Insert of n elements at the end as stored now, counting what another handle appended since.
  bool Append(const int32_t* data, int32_t n);
  /// Turns a possibly negative element index and count into plain ones; false when they denote
  /// nothing sensible (before the start, a negative result).
  bool Resolve(int32_t& element, int32_t& n) const;

  /// The held copy follows a change the tree took: n ints from offset written (data null: zeros),
  /// inserted or removed; a change it cannot follow drops the copy.
  enum class HeldChange { Write, Insert, Remove };
  void FollowHeld(HeldChange change, int32_t offset, const int32_t* data, int32_t ints);
  void DropHeld();

  // Room for ints that are always written before they are read (from the tree, or by the change
  // a window follows): taken without setting them to zero first. Sized as a vector sizes itself
  // (growth to at least twice the size), without the vector's work per resize: every hold reads
  // a window into it.
  class HeldInts {
   public:
    int32_t* data() const { return ints_.get(); }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    // n ints, the first of them as they were (throws std::bad_alloc when room cannot be had).
    void resize(size_t n) {
      if (n > capacity_) Grow(n);
      size_ = n;
    }

   private:
    void Grow(size_t n);
    std::unique_ptr<int32_t[]> ints_;
    size_t size_ = 0;
    size_t capacity_ = 0;
  };
  // The elements first .. first + elements - 1 (first a multiple of kHeldWindow) as read or
  // followed since; elements 0: the window holds nothing.
  struct HeldWindow {
    int32_t first = 0;
    int32_t elements = 0;
    HeldInts ints;
  };
  struct HeldWindows {
    HeldWindow windows[kHeldWindows];
    int32_t last = 0;  // the window that answered last
    int32_t next = 0;  // the window to be read over next
    int32_t used = 0;  // windows read since the last drop: the first used ones
    size_t room = 0;   // the ints all windows have room for (their capacities; room never shrinks)
  };
  // The windows of a vector that closed are kept for the next Hold on this thread, as long as they
  // are small: a page holds a few short vectors at a time, and taking and giving back their room
  // for each page cost more than reading them. A kept one, or null. Plain pointers in and out:
  // every vector that holds takes and gives back its windows here, and a smart pointer passed by
  // value costs a temporary and its destruction each way; taking and giving back are apart, so
  // that neither tests which it is.
  static HeldWindows* TakeParked();
  struct HeldKeep;  // the thread's park of windows
  static HeldKeep& HeldPark();
  // Gives windows no hold uses back to the thread's park (or frees them).
  static void Park(HeldWindows* windows);
  // Hold's work for the first hold: the windows of the last hold, else windows from the park, or
  // new ones.
  void HoldFirst();
  // Gives the windows to the thread's park (dropped first while a hold outlives the vector).
  void ParkHeld();
  // Held when the last window does not hold the element: another window, or one read anew.
  const int32_t* HeldMiss(int32_t element);
  // The window holding the element's window start, or null.
  HeldWindow* FindWindow(int32_t first);
  // Resizes a window's ints to n, counting any room it takes in the windows' room (which decides
  // whether they are kept when the hold ends).
  void ResizeWindow(HeldWindow& window, size_t n);
  // Makes the window the one Held looks at first (null: none).
  void Remember(const HeldWindow* window);

  MorunaIterator* iterator_ = nullptr;
  int32_t width_ = 0;
  int32_t count_ = 0;
  int32_t holds_ = 0;
  bool heldValid_ = false;
  // Made (or taken from the park) by the first Hold and kept, dropped, between holds; parked by
  // Close and the destructor.
  std::unique_ptr<HeldWindows> held_;
  // The window that answered last, as Held reads it: no element while nothing is held.
  const int32_t* lastInts_ = nullptr;
  int32_t lastFirst_ = 0;
  int32_t lastElements_ = 0;
};

class T_SymVector;

/// Holds a few vectors (T_SymIntVector::Hold, T_SymVector::Hold) for its own life, giving each hold
/// back at its end.
class T_VectorHolds {
 public:
  T_VectorHolds() = default;
  ~T_VectorHolds();
  T_VectorHolds(const T_VectorHolds&) = delete;
  T_VectorHolds& operator=(const T_VectorHolds&) = delete;
  /// Holds the vector; nothing for null, or beyond the first kMax vectors.
  void Add(T_SymIntVector* vector) {
    if (vector == nullptr || count_ == kMax) return;
    vector->Hold();
    vectors_[count_++] = vector;
  }
  /// Holds the string vector's texts (T_SymVector::Hold); nothing for null, or beyond the first
  /// kMax string vectors.
  void AddTexts(T_SymVector* vector);

 private:
  static constexpr int32_t kMax = 8;
  T_SymIntVector* vectors_[kMax] = {};
  int32_t count_ = 0;
  T_SymVector* stringVectors_[kMax] = {};
  int32_t stringCount_ = 0;
};

/// The lowest element (0-based) of counts whose first int is 0 among the free elements that slots
/// knows of, taken out of slots; -1 when there is none. After a Reset of slots the first call reads
/// all of counts once to learn its free elements.
int32_t TakeFreeElement(T_SymIntVector& counts, T_FreeSlots& slots);

/// Positional access to the members of one directory node (usually an anonymous one).
class T_SymStringDir {
 public:
  T_SymStringDir() = default;
  /// Lets go of both iterators (Close without forgetting the place).
  ~T_SymStringDir() {
    if (cursor_ != nullptr) Moruna_Free_t(cursor_);
    if (directory_ != nullptr) Moruna_Free_t(directory_);
  }
  T_SymStringDir(const T_SymStringDir&) = delete;
  T_SymStringDir& operator=(const T_SymStringDir&) = delete;

  /// Closes first, then takes an iterator inside the directory at (t, p, s) with its change
  /// notifications suspended and a clone of it as cursor. Closed (false) when either fails.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Makes an anonymous directory at (t, p, s), then Open. False (closed) on failure.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Frees both iterators; the node stays. Nothing when closed.
  void Close() {
    // Closed already (as before every open and make): the place was forgotten then.
    if (directory_ != nullptr || cursor_ != nullptr) CloseOpen();
  }
  /// Removes the directory with all its members, then closes. Nothing when closed.
  void Delete();

  bool IsOpen() const { return directory_ != nullptr; }
  /// The iterator inside the directory (null while closed); owned by this object.
  MorunaIterator* Directory() const { return directory_; }
  /// The cursor (null while closed): stands on the member that the last positioning chose; owned
  /// by this object. Callers address that member as (Cursor(), null, null), and move it only
  /// through MoveTo, StepTo and Next.
  MorunaIterator* Cursor() const { return cursor_; }
  /// Moves the cursor to the member at the 0-based position; false when there is none.
  bool MoveTo(int32_t position);
  /// MoveTo for a directory whose members are only ever appended while it is open (no member is
  /// removed or put before another): the cursor steps on from where it stands when the position
  /// lies just after it, as a walk in member order asks, instead of seeking it from the start.
  bool StepTo(int32_t position) {
    const uint32_t ahead = static_cast<uint32_t>(position) - static_cast<uint32_t>(at_);
    if (at_ >= 0 && ahead <= kStepsAhead) return StepOn(ahead);
    return MoveTo(position);
  }
  /// Moves the cursor to the next member; false at the end.
  bool Next();
  /// Reads the texts of up to count members from the one the cursor stands on onwards into buffer
  /// (size bytes) as Moruna_ReadTexts_tisii does, the cursor then standing on the last one read;
  /// the number read (0 when closed).
  int32_t ReadTexts(int32_t count, char* buffer, int32_t size, int32_t* lengths);
  /// The number of members; 0 when closed.
  int32_t MemberCount() const;

  /// A copy of the text of the member at the 0-based position; when the member is missing or
  /// cannot be read, a copy of def (the empty string for a null def).
  PString GetString(int32_t position, const char* def);

 private:
  // Close's work on an open directory.
  void CloseOpen();
  // Members stepped over rather than sought: a step costs a fraction of a seek.
  static constexpr uint32_t kStepsAhead = 3;
  // The cursor goes on by steps members (0: it stays). In line in StepTo: a walk in member order
  // steps on by one, a tree call each.
  bool StepOn(uint32_t steps) {
    for (; steps > 0; --steps) {
      if (Moruna_Next_t(cursor_) == 0) {
        at_ = -1;
        return false;
      }
      ++at_;
    }
    return true;
  }

  MorunaIterator* directory_ = nullptr;
  MorunaIterator* cursor_ = nullptr;
  // The position of the member the cursor stands on; -1 when not known.
  int32_t at_ = -1;
};

/// A persistent table of strings with 1-based slots and a use count per slot, so that records can
/// share one string and give it back. The fields below are the vector's state; the page level sets
/// `sharing`, `typed` and `maxShareLength` right after opening or creating a vector.
class T_SymVector {
 public:
  /// Closed, freeHint -1, maxShareLength 64, sharing and typed off.
  T_SymVector() = default;
  /// As the default constructor, then Open (t, p, s); test IsOpen for the outcome.
  T_SymVector(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Closes.
  ~T_SymVector();
  T_SymVector(const T_SymVector&) = delete;
  T_SymVector& operator=(const T_SymVector&) = delete;

  /// Closes everything, then opens the vector directory at (t, p, s) with its "cnt" and "mgn".
  /// When any part is missing everything is closed again and the result is false.
  bool Open(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Makes a new directory at (t, p, s) with an empty "cnt" and "mgn". False when a node of that
  /// name exists (it is left alone) or a part cannot be made (what was made is removed again);
  /// the vector is closed then.
  bool Create(MorunaIterator* t, const MorunaPath* p, const char* s);
  /// Frees the iterators; the node stays. freeHint becomes -1.
  void Close() {
    // Every open and make closes first, mostly a vector closed already: one whose closing left
    // nothing behind (no hint, no texts read ahead, nothing learnt of its slots) is left alone.
    if (iterator_ != nullptr || freeHint != -1 || windows_ != nullptr || indexKnown_ || free_.Known()) CloseOpen();
  }
  /// Removes the vector's node with its content, then closes. Nothing when closed.
  void Delete();

  bool IsOpen() const { return iterator_ != nullptr; }
  /// The iterator inside the vector's directory (null while closed); owned by this object.
  MorunaIterator* Iterator() const { return iterator_; }
  /// The number of slots, free ones included, held counts too (0 while closed).
  int32_t SlotCount() const { return counts.Count() + static_cast<int32_t>(held_.size()); }

  /// Until StoreHeldCounts, Add keeps the use counts of the slots it appends here instead of
  /// storing each at once; the vector's own calls see them as stored, and any call but Add,
  /// AddRef and the reads of texts stores them first. For a caller adding many texts in a burst
  /// that stores them before anything reads "cnt" behind the vector. Nothing while closed.
  void HoldNewCounts() { holdCounts_ = IsOpen(); }
  /// Stores the held counts as one run and ends the holding; false when they cannot be stored
  /// (they are dropped then, and Verify tells the vector is not whole).
  bool StoreHeldCounts();

  /// The 1-based index of a slot holding text, carrying one use for the caller: with sharing on an
  /// equal text's slot in use is shared; else a free slot is reused or a new one appended. 0 when
  /// closed, for a null text, or when the slot cannot be stored (a reused slot whose text cannot
  /// be written is given back first).
  int32_t Add(const char* text);
  /// Add, and uses gets the slot's use count as stored by it (left alone when the result is 0).
  int32_t Add(const char* text, int32_t& uses);
  /// The same for a caller that has measured the text already: length is strlen(text), hash is
  /// T_TextIndex::Hash(text, length).
  int32_t Add(const char* text, size_t length, uint32_t hash, int32_t& uses);
  /// Adds one use to the slot; returns index, 0 for an index below 1. A slot that cannot be read
  /// is left alone, and index is returned all the same.
  int32_t AddRef(int32_t index);
  /// Gives one use back; the slot becomes free at 0 (an untyped vector empties its text, a typed
  /// one keeps it). Nothing for an index below 1, an unreadable slot or a slot already free.
  void Remove(int32_t index);
  /// The 1-based index of the first slot in use whose text equals text byte for byte; 0 when
  /// none, when the text is longer than maxShareLength, for a null text and when closed.
  int32_t Find(const char* text);
  /// The slot's use count; -1 for an index below 1, a slot that cannot be read or when closed.
  int32_t UseCount(int32_t index);

  /// A copy of the slot's text; a copy of def for an index below 1 or an unreadable slot.
  PString GetString(int32_t index, const char* def);
  /// The slot's text as GetString reads it, without a string of its own: it lies in room the
  /// vector keeps and stays valid until the next call on the vector. def (the empty text for a
  /// null def) for an index below 1 or an unreadable slot.
  std::string_view View(int32_t index, const char* def) {
    // While held, most reads find their text in a window read before: answered here, in line.
    if (windows_ != nullptr) {
      AheadWindows& set = *windows_;
      const int32_t i = set.readInto[NotedWindow(index)];
      const AheadTexts& w = set.window[i];
      const uint32_t at = static_cast<uint32_t>(index) - static_cast<uint32_t>(w.first);
      if (at < static_cast<uint32_t>(w.count)) {
        set.used[i] = ++set.clock;
        const int32_t* offsets = w.offsets + at;
        return std::string_view(w.texts + offsets[0], static_cast<size_t>(offsets[1] - offsets[0] - 1));
      }
    }
    return ViewRead(index, def);
  }
  /// Copies the slot's text with its terminating zero into buffer (size bytes). For an index
  /// below 1, an unreadable slot or a text that does not fit: false, buffer holds "" (size > 0).
  bool ReadString(int32_t index, char* buffer, int32_t size);
  /// The length of the slot's text (0 when empty); -1 for an index below 1 or an unreadable slot.
  int32_t StringSize(int32_t index);
  /// False when either index is below 1 or denotes no slot; true for equal indices; otherwise
  /// whether both texts are equal byte for byte.
  bool IsEqual(int32_t first, int32_t second);
  /// Whether the slot's text equals text byte for byte; false for an index that denotes no slot
  /// and for a null text.
  bool IsEqualText(int32_t index, const char* text);

  /// Writes the listing of the vector to the coloured debug stream ("--empty--\n" without slots,
  /// else a header line and one line per slot) and returns the stream.
  DbgStream& Dump(DbgStream& stream);

  /// Until the matching Unhold, View answers from texts read a window of slots at a time in one
  /// read from the tree, for a walk over a page's texts that reads them in about the order of their slots.
  /// A change made through this object forgets them; one made through another handle on the same
  /// node meanwhile may not be seen (as T_SymIntVector::Hold). Holds nest.
  void Hold() { ++textHolds_; }
  void Unhold();

  /// Whether the stored vector is whole: one use count per text member. False when closed.
  bool Verify() const { return IsOpen() && held_.empty() && counts.Count() == strings.MemberCount(); }

  // The vector's state, as the page level and the tests see it.
  T_SymIntVector counts;       ///< on "cnt", width 1: one use count per slot
  T_SymStringDir strings;      ///< on "mgn": one member per slot
  int32_t freeHint = -1;       ///< 0-based free slot; -1 none; the slot count right after appending
  uint16_t maxShareLength = 64;  ///< texts longer than this are never shared
  uint8_t sharing = 0;         ///< Add shares a slot with an equal text
  uint8_t typed = 0;           ///< members are "type" nodes; a freed slot keeps its text

 private:
  /// True when the vector's slot index (1-based) names a slot it has.
  bool HasSlot(int32_t index) const { return index >= 1 && index <= SlotCount(); }
  /// The use count of a slot (0-based), held or stored; false when it cannot be read.
  bool ReadCount(int32_t slot, int32_t& used);
  /// Sets the use count of a slot (0-based), held or stored; false when it cannot be written.
  bool WriteCount(int32_t slot, int32_t used);
  /// Stores the held counts, holding on; false when they cannot be stored.
  bool StoreHeld();
  /// Reads every shareable text in use into the index (once per opening); false when a text or
  /// count cannot be read (the index then stays unknown and Find searches the stored texts).
  bool LearnIndex();
  /// Files a slot (1-based) now holding a text of that length and hash in the index, when the
  /// index is known; an index that cannot take it is forgotten.
  void IndexSlot(uint32_t hash, size_t length, int32_t index, const T_TextIndex::Place& place = {});
  /// Whether the slot is in use and holds exactly the text, as stored; used gets its use count.
  bool HoldsText(int32_t index, const char* text, size_t length, int32_t& used);
  /// Find, with the use count of the slot found as read (left alone when none is found); the
  /// text's length and hash are given. place (when given) gets where the index's walk for the
  /// hash ended, for filing a new slot under it.
  int32_t FindInUse(const char* text, size_t length, uint32_t hash, int32_t& used, T_TextIndex::Place* place = nullptr);
  /// Whether the slot is in use and holds a text filed under hash: a slot the index names for
  /// another text with the same hash stays filed.
  bool StillFiled(int32_t index, uint32_t hash);
  /// Add's work for a text of that length; hash is its T_TextIndex::Hash when the text is short
  /// enough to be shared or filed, else anything.
  int32_t AddMeasured(const char* text, size_t length, uint32_t hash, int32_t& uses);
  /// Reads the slot's text into scratch_ (terminated); null when it cannot be read. size gets the
  /// stored size, -1 when that cannot be read.
  const char* ReadScratch(int32_t index, int32_t& size);
  /// View when the texts read ahead do not hold the slot.
  std::string_view ViewRead(int32_t index, const char* def);
  /// The slot's text read anew with the window of slots around it, for a View the windows read
  /// before do not answer; null when it cannot be read that way (View then reads the slot alone).
  const char* HeldText(int32_t index, int32_t& size);
  /// Forgets the texts read ahead (the vector changed).
  void DropAhead() {
    if (windows_ != nullptr) ForgetAhead();
  }
  // Out of line: every Add drops the texts read ahead, and a vector is seldom held while texts are
  // added to it.
  [[gnu::noinline]] void ForgetAhead();
  /// Find without the index: the walk over the stored texts.
  int32_t SearchStored(const char* text, size_t length, int32_t& used);
  /// Forgets the index and the free slots (the vector was opened, made or closed).
  void ForgetCaches();
  /// Close's part that stores the held counts and lets go of the node.
  void CloseNode();
  /// Close's work on a vector that is open or keeps anything of an earlier opening.
  void CloseOpen();

  MorunaIterator* iterator_ = nullptr;
  T_FreeSlots free_;
  // The slots (1-based) of the shareable texts as they held them when last seen, filed by the
  // hash of the text; known once indexKnown_. A slot freed or refilled since stays filed until a
  // Find finds it changed.
  T_TextIndex index_;
  // Room for a text read from the vector: a short one in the vector, a longer one in scratch_,
  // kept from read to read once taken.
  static constexpr int32_t kShortRoom = 128;
  char shortRoom_[kShortRoom];
  std::vector<char> scratch_;
  // The use counts of the slots after the stored ones, while holding. Every new text of a page
  // pushes one here, and SlotCount counts them: their number is kept as it is, not as the span
  // of a vector's pointers, and a push tests the room once.
  class HeldCounts {
   public:
    HeldCounts() = default;
    HeldCounts(const HeldCounts&) = delete;
    HeldCounts& operator=(const HeldCounts&) = delete;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const int32_t* data() const { return ints_; }
    int32_t& operator[](size_t i) { return ints_[i]; }
    void clear() { size_ = 0; }
    void pop_back() { --size_; }
    // Throws std::bad_alloc when room cannot be had, as a vector's push_back does.
    void push_back(int32_t value) {
      if (size_ == room_) Grow();
      ints_[size_++] = value;
    }

   private:
    // A page appends a few dozen slots between stores: room for them in the vector itself (every
    // page makes its vectors anew, and would take this room from the heap and give it back), then
    // twice as much from the heap.
    static constexpr size_t kFirstRoom = 64;
    void Grow();
    int32_t first_[kFirstRoom];
    int32_t* ints_ = first_;
    std::unique_ptr<int32_t[]> more_;
    size_t size_ = 0;
    size_t room_ = kFirstRoom;
  };
  HeldCounts held_;
  // Texts read ahead while held: slots first .. first + count - 1 (1-based), each text with its
  // terminating zero at texts + offsets[i], its length offsets[i + 1] - offsets[i] - 1.
  static constexpr int32_t kAheadSlots = 64;
  static constexpr int32_t kAheadRoom = 8192;
  struct AheadTexts {
    int32_t first = 0;
    int32_t count = 0;
    int32_t offsets[kAheadSlots + 1];
    char texts[kAheadRoom];
  };
  // A page's walk reads its texts in runs but comes back to a few slots again and again (a text
  // repeated on the page, the names every tag shares), and a table's rows take turns between
  // several runs (a column's texts each): one window re-read at each return would read 64 texts
  // for one. Several windows keep the runs and the slots they return to; a miss reads into the
  // one least recently used.
  static constexpr int32_t kAheadWindows = 8;
  // Windows start at a multiple of kAheadSlots, so the window a slot's texts were read into last
  // is noted by its window number: a read looks there alone, not through every window. A number
  // is kept by its low bits; a note gone stale (the window went to other slots since, or two
  // window numbers share the bits) fails the window's own range test and the slot is read anew.
  static constexpr uint32_t kNotedWindows = 256;
  static uint32_t NotedWindow(int32_t index) {
    return ((static_cast<uint32_t>(index) - 1u) / static_cast<uint32_t>(kAheadSlots)) & (kNotedWindows - 1);
  }
  struct AheadWindows {
    uint32_t clock = 0;
    uint32_t used[kAheadWindows] = {};
    uint8_t readInto[kNotedWindows] = {};
    AheadTexts window[kAheadWindows];
    void Forget() {
      for (AheadTexts& w : window) w.count = 0;
    }
  };
  std::unique_ptr<AheadWindows> windows_;  // taken by the first held View, given back with the last Unhold
  // The room of a hold that ended is kept for the next one on this thread (a page holds its names
  // and texts while it is written): with room, keeps it when there is place (else frees it) and
  // returns null; without, a kept one or null. Plain pointers, as T_SymIntVector::Parked takes.
  static AheadWindows* ParkedAhead(AheadWindows* windows);
  int32_t textHolds_ = 0;
  bool holdCounts_ = false;
  bool indexKnown_ = false;
  uint16_t indexedLength_ = 0;  // texts up to this length are in the index
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_SYM_VECTOR_H

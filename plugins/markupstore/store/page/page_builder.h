// page_builder.h — the page builder: the page events of a parse turned into stored records.
//
// The tokenizer and its block handlers report a page as events (`parser_html_ns::T_HtmlSink`).
// `T_BasicMatrixBuilder` is the sink the store uses: it writes one markup record per tag, text
// run, comment, "<!" block, server block, bracket block and raw body into the page level of the
// basic matrix, and appends each record's index, in a row of its own, to that matrix. Running text
// is cut at every structural event and its blanks are normalised next to block tags, so the basic
// matrix holds the page in source order, one record per row, with ids 1, 2, 3 ... in that order.
// Inside `pre` and `textarea` text is stored exactly as it arrives (blanks and line feeds kept).
//
// The builder reports nothing and throws nothing of its own: a record that cannot be made is not
// written, and the append cursor records its own failure in its `failed` byte.
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_BUILDER_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_BUILDER_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/owned.h"
#include "base/pstring.h"
#include "html_sink.h"
#include "page_records.h"
#include "sym_cursor.h"
#include "tag_table.h"
#include "text_index.h"
#include "thread_park.h"

namespace parser_sym_ns {

class T_HtmlLevel;

/// The texts of the name slots a parse added to its level, by slot, as the page builder knew
/// them when it went: what reads the page's names right after the parse finds them here instead
/// of in the level. A slot the builder does not know (given back, not shared, never added) has no
/// text here and is read from the level.
class T_ParsedNames {
 public:
  /// The room of the thread's last names that went is taken over (see ~T_ParsedNames).
  T_ParsedNames();
  /// A site's pages are read one after another, each with its names: the room of these is kept
  /// for the thread's next names (when it is small), empty.
  ~T_ParsedNames();
  T_ParsedNames(const T_ParsedNames&) = delete;
  T_ParsedNames& operator=(const T_ParsedNames&) = delete;

  /// The slot's text, or null when it is not known here.
  const char* Text(int32_t slot) const {
    if (slot < 1 || static_cast<size_t>(slot) >= offsets_.size() || offsets_[static_cast<size_t>(slot)] < 0) {
      return nullptr;
    }
    return texts_.data() + offsets_[static_cast<size_t>(slot)];
  }
  /// Notes the slot's text (slots below 1 are not noted).
  void Note(int32_t slot, std::string_view text);

  /// Whether the text in a slot of the level's texts has words (Html_TextHasWords): 1 or 0 as
  /// the parse noted it, -1 when not noted.
  int32_t TextHasWords(int32_t slot) const {
    if (slot < 1 || static_cast<size_t>(slot) >= textWords_.size()) return -1;
    return textWords_[static_cast<size_t>(slot)];
  }
  /// Takes the text notes (by slot: 1, 0 or -1 as TextHasWords answers) over.
  void NoteTexts(std::vector<int8_t>&& words) { textWords_ = std::move(words); }

 private:
  // The builder notes its names into the room these hold (T_BasicMatrixBuilder::NoteNames).
  friend class T_BasicMatrixBuilder;
  struct T_Room;
  static T_ThreadPark<T_Room, 1>& Rooms();

  std::string texts_;             // each text followed by its zero
  std::vector<int32_t> offsets_;  // by slot: where its text begins in texts_, -1 none
  std::vector<int8_t> textWords_;
  std::unique_ptr<T_Room> room_;  // what the room was taken from, to give it back in
};

/// The page builder: one per page read. Made from the global pool by `Make`, disposed of by
/// `Release`. Events after `EndOfInput` add records after the end.
class T_BasicMatrixBuilder final : public parser_html_ns::T_HtmlSink {
 public:
  /// Bytes of the chunk that collects `PutChar` characters (one of them for the terminating zero).
  static constexpr int32_t CHUNK_SIZE = 128;
  /// Bytes of the buffer that holds a tag name (at most 255 characters are stored).
  static constexpr int32_t NAME_SIZE = 256;

  /// A new builder that appends through `cursor` (the front ends pass {basic matrix,
  /// AppendNewRow, -1, -1, not failed}) and looks tags up in `tagTable`, which it takes over (the
  /// caller's holder is emptied, also on failure). The records go to the level of the cursor's
  /// matrix; without a matrix or level nothing is stored. An empty holder when the global pool
  /// has no room; a missing tag table makes every tag unknown.
  static Owned<T_BasicMatrixBuilder> Make(T_SymAppender cursor, Owned<parser_html_ns::T_TagTable>&& tagTable);

  /// Runs the destructor (tag entries, pooled strings and the tag table are released) and gives
  /// the memory back to the global pool.
  void Release() override;

  void PutChar(char c) override;
  void PutChars(const char* run, int32_t n) override;
  void EndOfInput() override;
  void PutText(const char* text) override;
  void BeginRawElement(OwnedObject* attributes, const char* name) override;
  void EndRawElement(const char* name) override;
  void BeginStyle(OwnedObject* attributes) override;
  void EndStyle() override;
  void StartTag(OwnedObject* attributes, const char* name) override;
  void EndTag(const char* name) override;
  void BeginQuestionBlock(OwnedObject* attributes, const char* name) override;
  void EndQuestionBlock() override;
  void BeginPercentBlock(OwnedObject* attributes, const char* name) override;
  void EndPercentBlock() override;
  void LineEndAfterCode() override;
  void CodeCutByEnd() override;
  void BeginComment() override;
  void EndComment() override;
  void BeginBangBlock() override;
  void EndBangBlock() override;
  void EndScriptText() override;
  void BeginBracketBlock() override;
  void EndBracketBlock() override;

  /// The append cursor, as the tests and the front ends inspect it (its `failed` byte). The rows
  /// of a cursor in mode AppendNewRow are appended a run at a time: all of them are stored by
  /// `EndOfInput` and when the builder goes, and a run that cannot be stored sets `failed`.
  const T_SymAppender& Cursor() const { return cursor_; }
  /// The id the next record will get (1 before the first record).
  int32_t NextId() const { return nextId_; }
  /// Notes the slots and texts of the shared names this builder knows in `names`, and whether
  /// the texts of its text records have words. Valid while nothing but this builder has written
  /// the level since its rows were stored. The text notes go over to `names`.
  void NoteNames(T_ParsedNames& names);

 private:
  T_BasicMatrixBuilder(T_SymAppender cursor, Owned<parser_html_ns::T_TagTable>&& tagTable);
  ~T_BasicMatrixBuilder() override;

  // Collecting text.
  // PutChars for a run that fills the chunk or holds a zero.
  void PutCharsAcross(const char* run, int32_t n);
  void ChunkToAccumulator();
  void Reset(bool keepPendingBlank);
  // Empties the accumulator; a big body's room is given back.
  void ClearAccumulator();
  // The text collected since the last reset, valid until the next event adds to it or resets; it
  // is followed by its zero and holds none.
  std::string_view CollectedText();
  void FlushText();
  void TextRecord(std::string_view text);
  bool AccumulatorEmpty() const;

  // Tags and blocks.
  void Tag(OwnedObject* attributes, const char* name, bool bodyFollows);
  void EndOfTag(const char* name);
  void ServerRecord(int32_t rowType, const std::string& name);
  void BeforeCode();
  void AfterCode();
  void RawRecord();
  Owned<parser_html_ns::T_TagInfo> Lookup(const char* name) const;
  // How white space next to a tag counts (the trim rule).
  enum class TrimRole { Block, Inline, Neither };
  TrimRole RoleOf(const char* name) const;
  static void ApplyTrimRule(TrimRole role, uint8_t& flag);
  const char* CopyName(const char* name);
  // A tag name as the builder meets it: where it stands among the shared names (entry, -1 when
  // not there yet or not shareable), how white space next to it counts, and whether its element
  // keeps its text. Looked up once before the text in front of the tag is flushed, it gives the
  // name its slot after the tag's attributes have taken theirs (AddTagName).
  struct T_TagName {
    const char* name;  // as stored: at most NAME_SIZE - 1 characters
    std::string_view text;
    uint64_t word;  // of a short name (ShortNameWord); 0 otherwise
    uint32_t hash;
    int32_t entry;
    int32_t slot;  // of a name found shared, its use counted; 0 otherwise
    uint32_t forgets;  // forgets_ when looked up: entries made before are gone once it changed
    // Of a shareable name looked for among the shared names and not found there: how many entries
    // they had then (kNotLookedFor when it was not looked for; the walk ended at lookedUpPlace_).
    // While they have no more, the name is still not among them (AddTagName).
    uint32_t entriesThen;
    bool shareable;
    bool factsKnown;  // whether the facts came from the entry's
    uint8_t facts;    // how white space next to it counts, whether it keeps its text (kFact...)
  };
  // How far FindKnownTag read a name before it gave up: not at all, a short name (its word and
  // length, and its entry among the short names when the level shares it, -1 none), or a name
  // longer than 8 bytes.
  struct T_NameRead {
    enum State : uint8_t { Unread, Short, Long };
    State state = Unread;
    uint64_t word = 0;
    size_t length = 0;
    int32_t entry = -1;
  };
  static constexpr uint32_t kNotLookedFor = UINT32_MAX;
  T_TagName LookUpTag(const char* name, const T_NameRead& read);
  // Where the last lookup of a tag name that found none ended (T_TagName::entriesThen).
  T_TextIndex::Place lookedUpPlace_;
  // The facts of a tag name the page does not know yet; word as
  // ShortNameWord reads a short name, 0 for any other.
  void WorkOutFacts(T_TagName& tag, const char* name, uint64_t word) const;
  // WorkOutFacts for a name the thread's builders do not know yet.
  void WorkOutFactsAnew(T_TagName& tag, const char* name, uint64_t word) const;
  // The slot (its use counted) and facts of a tag name the page met as a tag before and finds among
  // its short names; false, nothing counted, for any other name (LookUpTag), with what it read.
  bool FindKnownTag(T_HtmlLevel* level, const char* name, int32_t& slot, uint8_t& facts, T_NameRead& read);
  // The rest of a start or end tag once its facts (kFact...) are known; slotOf(level) gives the
  // name's slot (after the attributes took theirs).
  template <class SlotOf>
  void TagWith(T_HtmlLevel* level, OwnedObject* attributes, bool bodyFollows, uint8_t facts, SlotOf&& slotOf);
  template <class SlotOf>
  void EndOfTagWith(T_HtmlLevel* level, TrimRole role, bool keepsText, SlotOf&& slotOf);
  // The facts as a shared name's entry keeps them, and back.
  static TrimRole RoleOfFacts(uint8_t facts) { return static_cast<TrimRole>(facts >> kFactRoleShift); }
  static uint8_t FactsOf(TrimRole role, bool keepsText, bool showsItself) {
    return static_cast<uint8_t>(kFactKnown | (keepsText ? kFactKeepsText : 0) | (showsItself ? kFactShowsItself : 0) |
                                (static_cast<uint8_t>(role) << kFactRoleShift));
  }
  int32_t AddTagName(T_HtmlLevel* level, const T_TagName& tag);
  void NoteTagFacts(size_t entry, const T_TagName& tag);

  // Records. A text's length, where the builder knows it, goes with it (kUnmeasured when not);
  // the text is followed by its zero all the same, and a short one is read up to it.
  static constexpr size_t kUnmeasured = static_cast<size_t>(-1);
  void WriteRecord(int32_t rowType, const char* name, const char* text, int32_t list,
                   size_t textLength = kUnmeasured);
  // WriteRecord for a text record: text of length bytes, followed by its zero.
  void WriteTextRecord(const char* text, size_t length);
  // WriteRecord for a level that is there, with the record's name and text slots added already
  // (0 none).
  void StoreRecord(T_HtmlLevel* level, int32_t rowType, int32_t name, int32_t text, int32_t list);
  // StoreRecord for a record that does not wait: stored, and its row appended, at once.
  void StoreRecordAtOnce(T_HtmlLevel* level, int32_t rowType, int32_t name, int32_t text, int32_t list);
  // The attribute list of a tag record, as NewAttributeList, NewRawTextList: while records wait
  // for their rows (RecordsWait), the attribute records wait with them, and the answer is minus
  // their number (0 for no list), which AppendWaitingRows turns into the list.
  bool RecordsWait(T_HtmlLevel* level) const;
  // level is the tag's (Level(), null for none).
  int32_t NewAttributeList(T_HtmlLevel* level, const parser_html_ns::T_Attributes* attributes);
  // NewAttributeList for a level that is there and a list of count attributes (1 or more).
  int32_t NewAttributeList(T_HtmlLevel* level, const parser_html_ns::T_Attributes* attributes, int32_t count);
  int32_t NewRawTextList(const char* text);
  // The fields of the attribute record of attribute i (AttributeFields).
  void FieldsOfAttribute(T_HtmlLevel* level, const parser_html_ns::T_Attributes* attributes, int32_t i,
                         int32_t* fields);
  // Stores the attribute records waiting in one run and makes the lists of the waiting records
  // that wait for theirs (the first withList of waitingWithList_). What cannot be stored is given
  // back.
  // staging: room for the appends of the runs (T_SymRecordCache::NewRun).
  void MakeWaitingLists(T_HtmlLevel* level, int32_t withList, int32_t* staging, size_t stagingInts);
  // Room at the end of waitingAttributes_ for the fields of count more records.
  int32_t* WaitingAttributeRoom(int32_t count);
  // Room for records records in all.
  void GrowWaitingAttributes(size_t records);
  int32_t NewAttributeRecord(int32_t type, const char* name, const char* value);
  // The fields of a new attribute record, its name and value added (none when either cannot be).
  void AttributeFields(T_HtmlLevel* level, int32_t type, const char* name, const char* value, int32_t* fields);
  // Gives back the name and value the fields of an attribute record hold.
  void GiveBackAttribute(T_HtmlLevel* level, const int32_t* fields);
  T_HtmlLevel* Level() const;
  // The level's "name" vector's Add, with the slots of the names this builder has shared so far
  // remembered (see AddName); names given back forget them all.
  int32_t AddName(T_HtmlLevel* level, const char* name);
  // AddName for a name not found among the short ones. What AddName read of it is in newNameWord_
  // and newNameLength_ (kUnmeasured: not read, or not on the shared level).
  int32_t AddNewName(T_HtmlLevel* level, const char* name);
  uint64_t newNameWord_ = 0;
  size_t newNameLength_ = kUnmeasured;
  void RemoveName(T_HtmlLevel* level, int32_t slot);
  // The level's text vector's Add, with the repeated texts of a big page remembered (see
  // repeated_); a text given back forgets them, and the shared names, all.
  int32_t AddText(T_HtmlLevel* level, const char* text, size_t length = kUnmeasured);
  int32_t AddRepeatedText(T_HtmlLevel* level, T_SymVector& texts, const char* text, size_t length);
  // AddRepeatedText for a text not found among the short ones: word as ShortNameWord reads a text
  // of at most 8 bytes (then measured in length), 0 for any other.
  int32_t AddRepeatedText(T_HtmlLevel* level, T_SymVector& texts, const char* text, size_t length, uint64_t word);
  int32_t CountRepeated(size_t at);
  void RemoveText(T_HtmlLevel* level, int32_t slot);
  void ReleaseAttribute(T_HtmlLevel* level, int32_t record);
  void ReleaseList(T_HtmlLevel* level, int32_t list);
  // The shared names and a big page's repeated texts: the entry of a text in one of their tables
  // (null when unknown), a new entry, and forgetting all (their counts stored first).
  struct T_SharedName;
  struct T_SharedTexts;
  static T_SharedName* FindShared(T_SharedTexts& table, std::string_view text, uint32_t hash,
                                  T_TextIndex::Place& place);
  // The position in shared_.entries of a short name (its bytes as a word) as the short names
  // remember it (-1 when they do not), and remembering the position of one found there.
  struct T_ShortName;
  int32_t FindShortName(uint64_t word) const;
  // The place of a short name (null when not remembered), with the facts of its entry.
  const T_ShortName* FindShortNamePlace(uint64_t word) const;
  void RememberShortName(uint64_t word, int32_t entry);
  // The same for a table of short names or texts (the names' or the repeated texts').
  template <size_t N>
  static int32_t FindShort(const std::array<T_ShortName, N>& table, uint64_t word);
  template <size_t N>
  static const T_ShortName* FindShortPlace(const std::array<T_ShortName, N>& table, uint64_t word);
  template <size_t N>
  static void RememberShort(std::array<T_ShortName, N>& table, uint64_t word, int32_t entry, uint8_t facts = 0);
  static void RememberShared(T_SharedTexts& table, std::string_view text, uint32_t hash, int32_t slot, int32_t uses,
                             const T_TextIndex::Place& place);
  void ForgetShared();
  // Shares names and texts on level from now on (it is not sharedLevel_): what was shared on
  // another level is forgotten.
  void ShareOn(T_HtmlLevel* level);
  // Stores the use counts of the shared names and repeated texts that changed since they were
  // last stored. A count that cannot be stored sets the cursor's `failed`.
  void StoreSharedCounts();
  // The vector keeps the use counts of the slots it appends until StoreSharedCounts.
  void HoldCounts(T_SymVector& vector);
  // HoldCounts for a vector not in the first two places.
  void HoldCountsAnew(T_SymVector& vector);
  // HoldCounts when every place is taken: the counts held are stored first.
  [[gnu::noinline]] void HoldCountsAfterStoring(T_SymVector& vector);
  void StoreRepeatedCounts();
  // Stores the markup records waiting for their rows in one run, then appends their rows, one
  // each, in one insert. What cannot be stored gives back what it holds and sets the cursor's
  // `failed`. Throws nothing.
  void AppendWaitingRows();
  // Gives back the names, text and attribute list the fields of a markup record hold.
  void GiveBack(T_HtmlLevel* level, const int32_t* fields);
  // Notes whether the text a text record put in the slot has words.
  void NoteTextWords(int32_t slot, const char* text);
  // Room in textWords_ up to slot at.
  void GrowTextWords(size_t at);

  Owned<parser_html_ns::T_TagTable> tagTable_;
  T_SymAppender cursor_;
  // Whether the cursor appends new rows to a matrix: its mode and matrix never change, and every
  // record asks (RecordsWait).
  const bool appendsNewRows_;
  // The text collected beyond the chunk, or the body PutText hands in. A page has a body for each
  // comment, script and server block: its room stays for the next one (up to kKeptAccumulator).
  static constexpr size_t kKeptAccumulator = 4096;
  std::string accumulator_;
  char chunk_[CHUNK_SIZE];
  int32_t chunkCount_ = 0;
  std::string questionName_;
  std::string percentName_;
  // The server block now ending took the line end behind its closing delimiter.
  bool codeLineEnd_ = false;
  // The server block now ending was cut off by the end of the page.
  bool codeCut_ = false;
  // How white space next to the tag now being recorded and next to the last one counts.
  TrimRole currentRole_ = TrimRole::Inline;
  TrimRole previousRole_ = TrimRole::Inline;
  int32_t nextId_ = 1;
  // Open `pre` and `textarea` elements: their text keeps its blanks and line feeds.
  int32_t verbatimDepth_ = 0;
  uint8_t trimLeading_ = 1;
  uint8_t trimTrailing_ = 0;
  uint8_t wroteAny_ = 0;
  uint8_t pendingBlank_ = 0;
  char nameBuffer_[NAME_SIZE];
  // Where a text's blanks are normalised before it is stored.
  std::string textBuffer_;
  // The shareable names added by this builder, the slot each went to and its use count, for the
  // level in sharedLevel_. While a page is built nothing but the builder writes its level, and the
  // builder gives no name back but on failures (which forget this), so such a slot holds its name,
  // in use, until the builder goes: the next record with that name shares it without the vector
  // reading the stored slot and count again. Its count is only counted here and stored when the
  // input ends or the builder goes, every kRunsBetweenCounts runs of rows (AppendWaitingRows) and
  // before anything gives a name back: until then the stored count is lower than the uses but
  // never below one, which is all that the vector's own searches ask of a count that is not theirs
  // to change.
  // A page has a few dozen names, each asked for again and again: they are found through a text
  // index (by hash, each entry's 1-based position in entries) over one text buffer, without a node
  // or a string per name.
  struct T_SharedName {
    int32_t slot;
    int32_t uses;
    int32_t stored;   // the use count as the vector holds it
    uint32_t offset;  // of the text in texts, which is followed by its zero there
    uint32_t length;
    // What the builder worked out for a name of shared_ as a tag (kFact...), 0 when it did not
    // (and in the repeated texts'). A page meets each tag name again and again; what counts of it
    // as a tag is the name's alone, and is worked out once per page.
    uint8_t facts;
  };
  // The texts of a table, one after another, each followed by its zero. A page remembers a few
  // dozen names of a few bytes each (a tutorial page's are nearly all first sights): each is
  // copied in line, without the string's out-of-line append and a call of memcpy.
  class T_TextBytes {
   public:
    T_TextBytes() = default;
    // What is moved from is left empty, without room.
    T_TextBytes(T_TextBytes&& other) noexcept { *this = std::move(other); }
    T_TextBytes& operator=(T_TextBytes&& other) noexcept {
      bytes_ = std::move(other.bytes_);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      return *this;
    }
    const char* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    void clear() { size_ = 0; }
    // Drops the bytes from at on (at is at most size()).
    void Truncate(size_t at) { size_ = at; }
    // Room for n bytes in all.
    void reserve(size_t n);
    // Appends the n bytes at text (n of 1 or more).
    void Append(const char* text, size_t n);

   private:
    void Grow(size_t more);
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
  };
  // The entries of a table, in the order they were remembered. A page remembers each of its names
  // on its first sight (a tutorial page's are nearly all first sights): an entry is written in line
  // where there is room, without the vector's out-of-line append around it.
  class T_SharedNames {
   public:
    T_SharedNames() = default;
    T_SharedNames(const T_SharedNames&) = delete;
    T_SharedNames& operator=(const T_SharedNames&) = delete;
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    size_t capacity() const { return capacity_; }
    T_SharedName* data() { return entries_.get(); }
    const T_SharedName* data() const { return entries_.get(); }
    T_SharedName& operator[](size_t at) { return entries_[at]; }
    const T_SharedName& operator[](size_t at) const { return entries_[at]; }
    T_SharedName* begin() { return entries_.get(); }
    T_SharedName* end() { return entries_.get() + size_; }
    const T_SharedName* begin() const { return entries_.get(); }
    const T_SharedName* end() const { return entries_.get() + size_; }
    T_SharedName& back() { return entries_[size_ - 1]; }
    void clear() { size_ = 0; }
    void pop_back() { --size_; }
    // Room for n entries in all.
    void reserve(size_t n) {
      if (n > capacity_) Grow(n);
    }
    void push_back(const T_SharedName& entry) {
      if (size_ == capacity_) Grow(size_ + 1);
      entries_[size_++] = entry;
    }
    // Entries and room change places with other's.
    void swap(T_SharedNames& other) noexcept {
      entries_.swap(other.entries_);
      std::swap(size_, other.size_);
      std::swap(capacity_, other.capacity_);
    }

   private:
    // Room for at least n entries, the entries kept.
    void Grow(size_t n);
    std::unique_ptr<T_SharedName[]> entries_;
    size_t size_ = 0;
    size_t capacity_ = 0;
  };
  struct T_SharedTexts {
    T_SharedNames entries;
    T_TextIndex index;
    T_TextBytes texts;
    int32_t highestSlot = 0;  // of the entries (0 with none)
  };
  T_SharedTexts shared_;
  // The facts of a name as a tag (T_SharedName::facts).
  static constexpr uint8_t kFactKnown = 1;
  static constexpr uint8_t kFactKeepsText = 2;
  // The name's alone as well (ShowsItself), asked by every start tag that finds a blank waiting.
  static constexpr uint8_t kFactShowsItself = 4;
  static constexpr int32_t kFactRoleShift = 3;
  // When the tag table's answers hold for every page (see AnswersNeverChange), the facts of its
  // short names are also kept across pages, per thread: the thread's table of them (null for a
  // table whose answers may change). Found once by the constructor, not at every first sight of a
  // name: a builder is made, used and gone on the one thread that reads its page.
  struct T_KnownTagFacts;
  T_KnownTagFacts* knownTagFacts_ = nullptr;
  // The hashes of the short names the thread's builders added (NameHash): the thread's table of
  // them, found by the constructor with the known tags'.
  struct T_KnownNameHash;
  T_KnownNameHash* knownNameHashes_ = nullptr;
  struct T_ThreadsKnown;
  static T_ThreadsKnown& ThreadsKnown();
  uint32_t NameHash(std::string_view text, uint64_t word) const;
  // The thread's facts of a short tag name (its word) read with this builder's table; null when
  // they are not known.
  const T_KnownTagFacts* KnownFactsOf(uint64_t word) const;
  // A page's tag and attribute names are mostly a few letters long and met again and again. A name
  // of at most 8 bytes is told by its bytes alone, read as one word (the first byte
  // lowest, zeros behind the name), and that word leads to the name's entry among the shared names
  // through this small table, without measuring, hashing and comparing the name each time. An
  // entry is remembered here once the shared names have found it; forgotten with them. Nearly
  // every tag is found here (FindKnownTag), so two names of a page taking one place would cost a
  // whole lookup each time they alternate: a word has a pair of places (FindShort), and 64 pairs
  // keep a page's few dozen tag and attribute names apart.
  static constexpr int32_t kShortNameBits = 7;
  // A name's place also holds the facts its entry holds: a tag finds all it asks for in
  // the one place.
  struct T_ShortName {
    uint64_t word;  // 0: none
    int32_t entry;  // position in shared_.entries
    uint8_t facts;  // the entry's facts in shortNames_ (0 when none); 0 in the repeated texts'
  };
  std::array<T_ShortName, size_t{1} << kShortNameBits> shortNames_{};
  // Counts ForgetShared: entries of shared_ found before it changed are gone.
  uint32_t forgets_ = 0;
  // By slot of the level's texts: whether the text of a text record written there has words (1,
  // 0; -1 not known). A slot given back is forgotten; one filled again is noted again.
  std::vector<int8_t> textWords_;
  // Whether an entry's uses differ from its stored count.
  bool sharedCountsChanged_ = false;
  T_HtmlLevel* sharedLevel_ = nullptr;
  // Whether the names vector of sharedLevel_ shares every name of up to 8 bytes (those of the short
  // names): asked by nearly every tag and attribute name. A level sets its vectors' sharing once
  // made and after every opening, always to the same values (T_HtmlLevel::ApplySharing), and
  // nothing else writes them: what holds when the builder begins to share on it holds for the page.
  bool sharesShortNames_ = false;
  // The vectors holding the use counts of the slots they appended for this builder: a page makes
  // most of its slots in a burst, and their counts are stored as one run each with the shared
  // counts (before anything reads a count behind the vector or gives a slot back).
  std::array<T_SymVector*, 4> holding_{};
  int32_t holdingCount_ = 0;
  // Runs of waiting records stored since the counts were (AppendWaitingRows). A common page
  // stores its counts once, at its end; a big page every few runs, so that the vectors do not
  // hold the counts of all of its new slots until then.
  static constexpr int32_t kRunsBetweenCounts = 32;
  int32_t runsSinceCounts_ = 0;
  // The same for the texts that repeat on a page, for the level in sharedLevel_: the vector's own
  // search reads a repeated text back from the tree to compare it. Most pages repeat a few texts
  // among many and take the vector's way: remembering their texts would cost more than it saves.
  // Once kRepeatsOfARepeatingPage of the texts added (textAdds_) were found in use by the vector
  // (textRepeats_), and they are at least one in kRepeatsShare, or once a big page (from
  // kTextsOfABigPage text slots on, where the stored texts lie all over memory) repeats a text, a
  // text is remembered here once the vector has found it repeated, and its next uses are counted
  // here. A big page has thousands of them: only the entries used since their counts were last
  // stored (changed, positions in entries, each once) are stored. Made on first need.
  static constexpr int32_t kTextsOfABigPage = 4096;
  static constexpr int32_t kRepeatsOfARepeatingPage = 16;
  static constexpr int32_t kRepeatsShare = 4;
  int32_t textAdds_ = 0;
  int32_t textRepeats_ = 0;
  bool remembersTexts_ = false;
  struct T_RepeatedTexts {
    T_SharedTexts table;
    std::vector<int32_t> changed;
    // The texts of at most 8 bytes among them by their bytes as one word, as shortNames_ the
    // names: an attribute value is mostly such a text ("_blank", "button", "en"), read once.
    std::array<T_ShortName, size_t{1} << kShortNameBits> shortTexts{};
  };
  std::unique_ptr<T_RepeatedTexts> repeated_;
  // Markup records made but not stored yet, with their ids given, and so not their rows (each
  // gets a row of its own): their fields, then their indices once stored. Nothing reads the
  // basic matrix or its records while the page is built, and nothing else takes records from the
  // level's markup table, so storing them as a run gives every record the index it would have
  // got alone.
  static constexpr int32_t kWaitingRows = 256;
  int32_t waitingFields_[kWaitingRows * T_MarkupRecord::FIELDS];
  int32_t waiting_[kWaitingRows];
  int32_t waitingCount_ = 0;
  // The waiting records that wait for their attribute lists, in order (their positions among the
  // waiting records), so that making the lists does not look through every waiting record.
  int32_t waitingWithList_[kWaitingRows];
  // The number of attribute records of each (as waitingWithList_).
  int32_t waitingListLengths_[kWaitingRows];
  int32_t waitingWithListCount_ = 0;
  // The fields of the attribute records of the waiting records (the first waitingAttributeCount_
  // records' worth), in the order of their records, and room for their indices once stored: a
  // page's attribute records are stored in one run as well.
  std::vector<int32_t> waitingAttributes_;
  std::vector<int32_t> attributeRecords_;
  int32_t waitingAttributeCount_ = 0;
  // The room of the vectors above as the last builder of the thread left it (see Make): a site's
  // pages are read one after another, and each builder would otherwise take and give back the
  // same few buffers. Taken by the constructor, given the room back by the destructor.
  struct T_Spare;
  std::unique_ptr<T_Spare> spare_;
  static T_ThreadPark<T_Spare, 1>& Spares();
  void TakeSpare();
  void KeepSpare() noexcept;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_BUILDER_H

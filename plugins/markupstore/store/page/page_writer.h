// page_writer.h — the page writer: a stored page, or a range of one of its matrices, as markup.
//
// A page lives as markup records in its level, arranged by record indices in the cells of a
// symbol matrix. The page writer walks a range of such a matrix, reads each record and writes it
// as markup through the entity-encoding output filter: markup, names, scripts, server code and raw
// attribute values pass unchanged, text runs and encoded attribute values are entity-encoded.
//
// Line breaks keep the written page readable, but a line feed is white space, which a browser
// shows as a gap between two words. The writer therefore asks for one around block tags,
// comments, "<!" blocks and server blocks, and writes it only where it cannot be seen: next to an
// element that begins or ends a line of its own (`p`, `div`, `td`, `br`, `li`, `head`, ...; see
// line_layout.h) or right behind one, with nothing but comments and scripts between. It writes
// none at the start of the output, none right after a line feed of the page's own, none inside
// `pre` and `textarea`, and a blank of the page next to it becomes the line feed. The writer reads
// the level and never changes it.
#ifndef PLUGINS_MARKUPSTORE_STORE_PAGE_WRITER_H
#define PLUGINS_MARKUPSTORE_STORE_PAGE_WRITER_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/owned.h"
#include "base/pstring.h"
#include "entity_encoder.h"
#include "markup_ref.h"
#include "sym_cursor.h"
#include "sym_matrix.h"
#include "tag_table.h"

namespace parser_sym_ns {

/// Writes records of a page level through an output filter. Made as a local object by its
/// owner for one writing; it owns the filter and the tag table. The tag and attribute names it
/// has read it keeps for its life, so the levels it writes must not change meanwhile.
class T_PageWriter {
 public:
  /// Takes the output filter and the tag table out of the caller's holders (which are left
  /// empty). Without an output the writer writes nothing; without a tag table no tag is known,
  /// so no tag gets line breaks.
  T_PageWriter(Owned<parser_html_ns::T_PageOutput>&& output, Owned<parser_html_ns::T_TagTable>&& tagTable);

  /// For a page of a server kind: encoded attribute values write the openings that the page's
  /// reader takes for code inside a value ("${", "#{", and in Lasso pages "[") with a reference
  /// for their first character, so that a text never becomes code when the page is read again.
  /// `lasso` adds "[".
  void SetServerPage(bool serverPage, bool lasso);
  /// For a whole page: a blank at the end of a text is held back until the next character, so that
  /// a line break asked for there takes its place. A range rendered for a host keeps its blanks.
  void SetWholePage(bool wholePage) { wholePage_ = wholePage; }
  /// Releases the tag table, then the output, which writes out what it still buffers (a line
  /// break or blank that is only requested is dropped). A file output that was not closed puts
  /// its page in place only when no write failed and no exception is unwinding.
  ~T_PageWriter();
  T_PageWriter(const T_PageWriter&) = delete;
  T_PageWriter& operator=(const T_PageWriter&) = delete;

  /// Writes every record that the cells from the range's position up to its end row refer to,
  /// in row-major order; a first row not before the end row writes nothing. Cells without a
  /// record and records that cannot be read are skipped. Throws what the output throws
  /// (HTML_ERROR_WRITE from a file output).
  T_PageWriter& WriteRange(T_SymIterator range);
  /// Writes the records of one row of the matrix, as WriteRange over that row alone does.
  T_PageWriter& WriteRow(T_SymMatrix* matrix, int32_t row);
  /// Writes the records of the rows first to end - 1 of the matrix, one row after another, as
  /// WriteRow of each does; nothing when first is not before end.
  T_PageWriter& WriteRows(T_SymMatrix* matrix, int32_t first, int32_t end);
  /// Writes one markup record by its row type; index 0 and types outside 1 to 13 write nothing.
  T_PageWriter& EmitRow(const T_MarkupRef& record);
  /// Writes the attributes of the list from the cursor's position, at most its remaining count;
  /// nothing for list 0, a position not below the length, or nothing remaining.
  T_PageWriter& WriteAttributes(T_AttributeListCursor cursor);
  /// Writes one attribute record by its type; index 0 and types outside 1 to 5 write nothing.
  T_PageWriter& WriteAttribute(const T_AttributeRef& attribute);

  /// Finishes the output (a file output puts the written page in place of the old one). Throws
  /// HTML_ERROR_WRITE when that fails, and the old page then stays. Write nothing afterwards.
  /// Nothing without an output.
  void Close();

 private:
  // The text of the level's "text" vector ("" when unresolved), in room the vector keeps: valid
  // until the next call on that vector, so a text is written before the next is read.
  static std::string_view TextOf(T_HtmlLevel* level, int32_t index) {
    if (level == nullptr || index < 1) return std::string_view();
    return level->Texts().View(index, "");
  }
  // EmitRow of a record read with its index (not 0) and level, to an output: in line where
  // records are written one after another.
  [[gnu::always_inline]] inline void EmitRecord(const T_MarkupRef& record);
  // EmitRecord of the record in a cell (to an output, from a level): nothing for a cell without one.
  [[gnu::always_inline]] inline void EmitCell(T_HtmlLevel* level, int32_t cell);
  // WriteAttribute of an attribute read with its index (not 0) and level, to an output.
  [[gnu::always_inline]] inline void EmitAttribute(const T_AttributeRef& attribute);
  // EmitAttribute of an attribute's fields (its type, name slot and value text).
  [[gnu::always_inline]] inline void EmitAttributeFields(T_HtmlLevel* level, int32_t type, int32_t nameSlot,
                                                         int32_t valueText);
  // The cells of the row (length of them, at least 1), read whole into rowRoom_ or, for a longer
  // row, rowCells_; valid until the next call. Null when they cannot be read.
  const int32_t* ReadRowCells(T_SymMatrix* matrix, int32_t row, int32_t length);
  // Whether the tag table knows the tag as one that breaks the text flow.
  bool IsBlockTag(const char* name) const;
  // A record's attribute list, when its field is set. The functions a record's writing calls
  // out of line take the fields they need rather than the record: the record then stays in
  // registers instead of being stored for its address, once per record.
  void WriteListOf(T_HtmlLevel* level, int32_t attributes);
  // The parts of the row types that share a shape.
  enum class T_TagForm { Start, End, Empty };  // <name ...>, </name>, <name .../>
  [[gnu::always_inline]] inline void WriteTag(const T_MarkupRef& record, T_TagForm form);
  // type: the record's type field, whose flags tell what stood right behind the block.
  void WriteServerBlock(T_HtmlLevel* level, int32_t type, int32_t name, int32_t attributes, std::string_view open,
                        std::string_view close);
  // Whether the code of a server block must be set apart from the block's name by a blank.
  static bool CodeNeedsBlank(T_HtmlLevel* level, int32_t name, int32_t attributes);
  void WriteEnclosedText(T_HtmlLevel* level, int32_t text, std::string_view open, std::string_view close);
  [[gnu::always_inline]] inline void WriteText(const T_MarkupRef& record);
  void WriteEncodedValue(std::string_view text);
  // Writes n characters with encoding on. A run in which the encoding replaces nothing comes out
  // the same with it off: the output copies it as it is, and the setting in force stays.
  void PutEncoded(const char* s, size_t n) {
    // The start the output copies as it is is not looked at again by the write of the rest.
    const size_t copied = output_->WriteUnreferencedStart(s, n);
    if (n != 0 && copied == n) return;
    Encode(true);
    output_->WriteCounted(s + copied, n - copied);
  }
  // Switches the output's entity encoding, unless it is in that setting already.
  void Encode(bool on) {
    if (encoding_ != static_cast<int8_t>(on)) {
      output_->SetEncodeInLine(on);
      encoding_ = static_cast<int8_t>(on);
    }
  }
  [[gnu::always_inline]] void Put(const char* text) {
    if (text != nullptr) Put(std::string_view(text));
  }
  // Markup goes out a few characters at a time, many times per record: written in line. Records
  // and attributes are only written to an output (EmitRow, WriteAttribute and the row walks check
  // for one first), so the output is not asked for again here.
  [[gnu::always_inline]] void Put(std::string_view text) {
    if (text.empty()) return;
    // Texts, names and markup hold no NUL: every one of their characters goes out.
    output_->WriteRun(text.data(), text.size());
    wroteAny_ = true;
    // An encoded line feed stays a line feed, so the text's own last byte tells.
    noBreakHere_ = text.back() == '\n';
  }
  // Put of each piece in turn, written at once.
  void PutJoined(std::string_view first, std::string_view second, std::string_view third = {});
  // The output's RequestSpace, then Put of the text.
  void PutAfterBlank(std::string_view text);
  // Asks for a line break before the next record (LineBreak) and decides, as that record begins,
  // whether it is written (Begin); Shown tells what the record left behind.
  void LineBreak();
  // Every record begins here; without a break asked for, in line.
  void Begin(bool startsOwnLine, bool blankOnly = false) {
    if (!breakWanted_) {
      skipBlank_ = false;
      return;
    }
    BeginAfterBreak(startsOwnLine, blankOnly);
  }
  // Begin after a record asked for a line break: in line too, since a page asks for one every
  // few records.
  [[gnu::always_inline]] void BeginAfterBreak(bool startsOwnLine, bool blankOnly) {
    const bool wanted = breakWanted_;
    breakWanted_ = false;
    skipBlank_ = false;
    // Nothing written yet: a page begins where its first character stands. A record that already
    // ended its line (a script body ending in its own line feed) needs no second one, or each
    // reading and writing of the page would add a line.
    if (!wanted || !wroteAny_ || noBreakHere_ || verbatimDepth_ > 0) return;
    // A text that is a blank and nothing else is white space already: the line feed takes its place.
    if (!lineStart_ && !startsOwnLine && !blankOnly) return;
    output_->RequestLineBreakInLine();
    skipBlank_ = true;
  }
  void Shown(bool visible);
  // Whether a tag keeps its content's line feeds (`pre`, `textarea`; any case).
  static bool IsVerbatimTag(const char* name);

  // What a name's tag means for the layout, whatever the tag table: pure functions of its text.
  // Plain data, so that the shared names of a thread start as zeros without a constructor.
  struct T_NameFacts {
    bool known;
    bool startsOwnLine;  // StartsOwnLine
    bool standsInLine;   // StandsInLine
    bool verbatim;       // IsVerbatimTag
    bool transparent;    // IsTransparent
  };
  // The names met by the writers of one thread, each with its markup and facts (defined in the
  // source): the pages of a site name the same few tags and attributes, and each page's writer
  // would copy and judge them anew.
  struct T_SharedName;
  struct T_SharedNames;
  // A name of a level's "name" vector with what its tag means for the layout. A page meets the
  // same few names over and over, so each is read and judged once per writer: a writer is made
  // for one writing of a page (or of a range), during which it only reads and nothing else writes
  // the page, so a name slot keeps its text for the writer's life.
  // Its text and markup lie in the thread's shared names, or else in the writer's own room.
  // Plain data, made as zeros: a level's slots are made at once, most of them for names the page
  // never uses, and a slot's text is set when it is read.
  struct T_TagName {
    const char* text;      // NUL-terminated, once read; "" when the slot cannot be read
    const char* markup;    // "<text></text>", once made
    uint32_t length;       // the text's length
    T_NameFacts facts;     // known once judged, or when the text is a shared name
    bool none;             // slot 0: no name at all, judged as none
    bool read;
    bool judged;
    bool ownLine;      // white space next to it is not seen: StartsOwnLine, or a block
                       // tag of the table that is no form field
    bool breaks;       // a block tag or ownLine
    bool verbatim;     // IsVerbatimTag
    bool transparent;  // IsTransparent
  };
  // The name slot of the level, judged as a tag when judge is set; slot 0 and below give a name
  // without text. The reference stays valid until the next call.
  T_TagName& NameOf(T_HtmlLevel* level, int32_t index, bool judge) {
    // A page's records name the same few slots of one level over and over: a slot of the level
    // asked for last that is read (and judged, when asked) is answered in line. The names of a
    // level are kept for the slots it had when first asked (FindName), and the level does not
    // change while it is written: a slot below their number is one the level has.
    // Slot 0 is never read (no name at all is noName_), and a name is judged only once read.
    const size_t slot = static_cast<size_t>(static_cast<uint32_t>(index));
    if (level == lastLevel_ && slot < lastSlotCount_) {
      T_TagName& name = lastSlots_[slot];
      if (judge ? name.judged : name.read) return name;
      // A slot of that level met for the first time (or judged for the first time): the level's
      // names need no looking up.
      if (slot != 0) return ReadSlot(level, index, name, judge);
    }
    return FindName(level, index, judge);
  }
  // NameOf of a slot not answered in line.
  T_TagName& FindName(T_HtmlLevel* level, int32_t index, bool judge);
  // Reads the level's slot index (1 and up, one it has) into name, kept for it, unless read, and
  // judges it when asked and not judged yet.
  T_TagName& ReadSlot(T_HtmlLevel* level, int32_t index, T_TagName& name, bool judge);
  void Judge(T_TagName& name) const;
  // The name's text and its markup "<text></text>" (made on first use): valid for the writer's life.
  static std::string_view NameText(const T_TagName& name) { return std::string_view(name.text, name.length); }
  std::string_view NameMarkup(T_TagName& name) {
    if (name.markup == nullptr) MakeMarkup(name);
    return std::string_view(name.markup, 2 * static_cast<size_t>(name.length) + 5);
  }
  void MakeMarkup(T_TagName& name);
  // Makes the text (which holds no NUL) the name's: for a tag's name the shared name of that
  // text, else a copy in the writer's own room.
  [[gnu::always_inline]] inline void KeepNameText(T_TagName& name, std::string_view text, bool tag);
  static T_NameFacts FactsOf(const char* text);
  // The shared names of the calling thread.
  static T_SharedNames& ThreadNames();

  Owned<parser_html_ns::T_PageOutput> output_;
  Owned<parser_html_ns::T_TagTable> tagTable_;
  // No line break is written here: the last non-empty text written ended with a line feed, or a
  // "<?" block ended whose page had nothing right behind its "?>".
  bool noBreakHere_ = false;
  int32_t verbatimDepth_ = 0;      // open `pre` and `textarea` elements written so far
  bool breakWanted_ = false;       // a record asked for a line break before the next one
  bool lineStart_ = true;          // only a line's own start, or nothing seen, lies behind
  bool wroteAny_ = false;          // a character has been written
  bool skipBlank_ = false;         // the line break takes the place of the next text's first blank
  bool serverPage_ = false;
  bool lasso_ = false;
  bool wholePage_ = false;
  // The output's encoding as last set through Encode (-1: not set yet). Only the writer sets it.
  int8_t encoding_ = -1;
  // The names met so far, by level (a page is written from one or two levels) and slot: count
  // slots from slot 0, in room taken by TakeSlots.
  struct T_LevelNames {
    T_HtmlLevel* level;
    T_TagName* slots;
    size_t count;
  };
  // The first levels are kept in the writer itself, any further ones in moreLevels_.
  static constexpr size_t kLevelsInObject = 2;
  T_LevelNames levels_[kLevelsInObject]{};
  size_t levelCount_ = 0;
  std::vector<T_LevelNames> moreLevels_;
  // The level and names asked for last, as NameOf reads them in line (no level: none). A level's
  // names move only when FindName makes room for them, which then makes them the last asked for.
  T_HtmlLevel* lastLevel_ = nullptr;
  T_TagName* lastSlots_ = nullptr;
  size_t lastSlotCount_ = 0;
  // The cells of the row being written, when read whole: in the writer when they fit.
  static constexpr size_t kRowRoom = 64;
  int32_t rowRoom_[kRowRoom];
  std::unique_ptr<int32_t[]> rowCells_;  // rowCellsRoom_ cells, as read last
  size_t rowCellsRoom_ = 0;
  // Rows of one cell WriteRows reads at once (onto the stack).
  static constexpr int32_t kRowRun = 256;
  T_TagName noName_{};
  T_TagName strayName_{};  // the last slot asked for beyond the vector's size
  // The shared names of the thread the writer was made on (a writer is a local object of one
  // writing, used where it was made).
  T_SharedNames* shared_;
  // The tag table, when it is one of the fixed tables of the page kinds (else null).
  const parser_html_ns::T_TagTable* fixedTable_;
  static const parser_html_ns::T_TagTable* FixedTable(const parser_html_ns::T_TagTable* table);
  // The texts and markups of names that are not shared, in blocks that never move: a name's
  // text stays where it was put for the writer's life. The first block is the writer's own
  // (a page's attribute names fit in it); more are taken when it is full.
  char firstRoom_[512];
  std::vector<std::unique_ptr<char[]>> rooms_;
  char* roomAt_ = firstRoom_;
  size_t roomLeft_ = sizeof firstRoom_;
  // n characters of the writer's own room, for the caller to fill.
  char* TakeNameRoom(size_t n) {
    if (n > roomLeft_) GrowNameRoom(n);
    char* at = roomAt_;
    roomAt_ += n;
    roomLeft_ -= n;
    return at;
  }
  void GrowNameRoom(size_t n);
  // Room for n name slots, as zeros, valid for the writer's life: a small page's slots lie in the
  // writer itself (slotRoom_ is set as it is taken), those of a larger one in blocks of their own.
  static constexpr size_t kSlotsInObject = 64;
  T_TagName slotRoom_[kSlotsInObject];
  size_t slotRoomUsed_ = 0;
  std::vector<std::unique_ptr<T_TagName[]>> slotBlocks_;
  T_TagName* TakeSlots(size_t n);
};


/// The markup of the cells from the iterator to its end row as a new pooled string, written with
/// the HTML tag table whatever the page's kind; pending line breaks and blanks at the end are
/// dropped. An empty range, a matrix without level, or an output that cannot be made gives the
/// empty string. The caller frees the result.
PString RenderToString(T_SymIterator iterator);
/// RenderToString over the whole matrix.
PString RenderToString(T_SymMatrix* matrix);

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PAGE_WRITER_H

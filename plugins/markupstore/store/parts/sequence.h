// sequence.h — text parts as plain sequences of text, bold, italic and line breaks.
//
// Besides lines with numbered inline markup, the store exchanges a text part in a simpler form
// whose only markup is bold, italic and line breaks. The sequence writer turns each symbol of such
// a sequence into a new markup record of a row (text, b, i, br); the sequence builder walks
// records and appends a symbol for each one it understands. Both are built alike: an interface
// that dispatches on the kind of thing converted to one virtual operation per kind, whose
// defaults report a code to an empty `Fail`; small mixins (virtual bases of the interface) that
// override one or two of those operations; and a final class that carries the target. A subclass
// that wants to know what was passed over overrides `Fail`.
//
// Nothing here throws apart from the allocator's out-of-memory escape: what cannot be converted is
// passed over (`Fail`), a cell or record that cannot be read is skipped.
#ifndef PLUGINS_MARKUPSTORE_STORE_SEQUENCE_H
#define PLUGINS_MARKUPSTORE_STORE_SEQUENCE_H

#include <cstdint>

#include "markup_ref.h"
#include "sym_cursor.h"
#include "symstream/sym_forward.h"

namespace multilevel_sym_ns {

class T_PartTable;

/// Symbols into markup records. Failure codes: 1 a symbol of an unknown type, 2 a bold or italic
/// marker of a kind other than 0 to 2, 3 a tag symbol with an id, 4 markup, 5 text and 6 a line
/// break that no mixin converts.
class T_SequenceWriter {
 public:
  virtual ~T_SequenceWriter() = default;
  /// The matrix the records go to; null here, the final class returns its own.
  virtual parser_sym_ns::T_SymMatrix* Target() { return nullptr; }
  /// Called with a code for every symbol that cannot be converted; does nothing here.
  virtual void Fail(int32_t code) { (void)code; }
  /// For each symbol of sequence in order: a new record in "bgmtx" (one reference), filled by
  /// MakeRecord, stored and appended through appender (the reference handed over). A symbol that
  /// nothing converts still gives a record, of type 0.
  virtual void AppendSequence(parser_sym_ns::T_SymAppender& appender, parser_sym_ns::T_SymBlockBase& sequence);
  /// Dispatches on the symbol's type: 1 TextRecord, 2 MarkupRecord, 3 BreakRecord, else Fail (1).
  virtual void MakeRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol);
  /// Fail (5) here.
  virtual void TextRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol);
  /// Fail (6) here.
  virtual void BreakRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol);
  /// Fail (4) here.
  virtual void MarkupRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol);
};

/// A text symbol (or a protected piece) becomes a text record holding its text.
class T_TextRecordMaker : public virtual T_SequenceWriter {
 public:
  void TextRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol) override;
};

/// A line break becomes a start tag "br".
class T_BreakRecordMaker : public virtual T_SequenceWriter {
 public:
  void BreakRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol) override;
};

/// Bold and italic markers become start tags (kind 0 or 1) and end tags (kind 2) "b" and "i".
class T_StyleRecordMaker : public virtual T_SequenceWriter {
 public:
  void MarkupRecord(parser_sym_ns::T_MarkupRef& record, parser_sym_ns::T_Symbol& symbol) override;
};

/// The writer of text, bold, italic and line breaks into one matrix.
class T_StyledSequenceWriter final : public T_TextRecordMaker, public T_BreakRecordMaker, public T_StyleRecordMaker {
 public:
  explicit T_StyledSequenceWriter(parser_sym_ns::T_SymMatrix* matrix) : matrix_(matrix) {}
  parser_sym_ns::T_SymMatrix* Target() override { return matrix_; }

 private:
  parser_sym_ns::T_SymMatrix* matrix_;
};

/// Markup records into symbols. Failure codes: 1 a record of a row type other than 1 to 4, 2 a
/// record that no mixin converts.
class T_SequenceBuilder {
 public:
  virtual ~T_SequenceBuilder() = default;
  /// The block the symbols go to; null here, the final class returns its own.
  virtual parser_sym_ns::T_SymBlockBase* Target() { return nullptr; }
  /// Called with a code for every record that cannot be converted; does nothing here.
  virtual void Fail(int32_t code) { (void)code; }
  /// Visits the record of every cell of the iterator's range in order; cells and records that
  /// cannot be read are skipped.
  virtual void Walk(parser_sym_ns::T_SymIterator iterator);
  /// Dispatches on the row type: 1 OnStartTag, 2 OnEndTag, 3 OnEmptyTag, 4 OnText, else Fail (1).
  virtual void VisitRecord(const parser_sym_ns::T_MarkupRef& record);
  /// Fail (2) here, as the three below.
  virtual void OnStartTag(const parser_sym_ns::T_MarkupRef& record);
  virtual void OnEmptyTag(const parser_sym_ns::T_MarkupRef& record);
  virtual void OnEndTag(const parser_sym_ns::T_MarkupRef& record);
  virtual void OnText(const parser_sym_ns::T_MarkupRef& record);
};

/// A text record appends its text (protected pieces as symbols of their own).
class T_TextSymbolMaker : public virtual T_SequenceBuilder {
 public:
  void OnText(const parser_sym_ns::T_MarkupRef& record) override;
};

/// Start tags "b", "i" and "br" and end tags "b" and "i" (any case) append bold and italic markers
/// and line breaks; other tags append nothing.
class T_StyleSymbolMaker : public virtual T_SequenceBuilder {
 public:
  void OnStartTag(const parser_sym_ns::T_MarkupRef& record) override;
  void OnEndTag(const parser_sym_ns::T_MarkupRef& record) override;
};

/// The builder of text, bold, italic and line breaks into one block. Empty-element tags keep the
/// interface's default, so a "<br/>" adds nothing.
class T_StyledSequenceBuilder final : public T_TextSymbolMaker, public T_StyleSymbolMaker {
 public:
  explicit T_StyledSequenceBuilder(parser_sym_ns::T_SymBlockBase* sequence) : sequence_(sequence) {}
  parser_sym_ns::T_SymBlockBase* Target() override { return sequence_; }

 private:
  parser_sym_ns::T_SymBlockBase* sequence_;
};

/// Replaces the content of text part `part`'s row in the writer's target matrix with the records of
/// sequence: the row is cleared (its references given back), then AppendSequence appends to it.
/// Nothing when the part's record cannot be read or the writer has no target.
void WriteSequence(T_PartTable& table, int32_t part, T_SequenceWriter& writer, parser_sym_ns::T_SymBlockBase& sequence);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_SEQUENCE_H

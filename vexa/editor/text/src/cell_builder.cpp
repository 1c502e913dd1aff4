// cell_builder.cpp — the first layout pass: one record per character, marker, line break and
// protected piece, with its glyph, symbol position, highlight key and break class.
#include "editor/editor_state.h"
#include "editor/glyphs.h"
#include "editor/layout_passes.h"
#include "editor/protected_text.h"
#include "symstream/sym_text.h"

namespace {

// Fixed ids of the bold and italic markers, which carry none of their own.
constexpr int32_t kBoldMarkerId = 0x7FFFFFFE;
constexpr int32_t kItalicMarkerId = 0x7FFFFFFD;

constexpr unsigned char kBreakAfter[] = "\t :,;+-~/\\!?)]}\"'";
constexpr unsigned char kOpening[] = "({[";

bool InSet(const unsigned char* set, size_t n, unsigned char c) {
  for (size_t i = 0; i < n; ++i)
    if (set[i] == c) return true;
  return false;
}

}  // namespace

// The size less one leaves out the literal's closing zero, which would otherwise make character 0
// a member of the set.
bool BreaksAfter(unsigned char c) { return InSet(kBreakAfter, sizeof kBreakAfter - 1, c); }
bool OpensBracket(unsigned char c) { return InSet(kOpening, sizeof kOpening - 1, c); }

// The id chosen here serves as the marker's highlight key and gives its cell code, so bold and
// italic need ids of their own to be told apart.
int32_t MarkerIdOf(const parser_sym_ns::T_Symbol* symbol) {
  switch (symbol->Style()) {
    case parser_sym_ns::SYM_STYLE_BOLD:
      return kBoldMarkerId;
    case parser_sym_ns::SYM_STYLE_ITALIC:
      return kItalicMarkerId;
    default:
      break;
  }
  int32_t id = 0;
  symbol->GetID(0, &id);
  return id;
}

// Must agree with what AddSymbol makes, record for record: the builder steps through the array
// without checking for its end. A symbol type added in one place has to be added in the other.
uint32_t CountCells(T_EditorState& editor) {
  const parser_sym_ns::T_SymBlockBase* content = editor.content();
  if (content == nullptr) return 0;
  uint32_t n = 0;
  const int32_t count = content->Count();
  for (int32_t i = 0; i < count; ++i) {
    const parser_sym_ns::T_Symbol* symbol = content->At(i);
    switch (symbol->Type()) {
      case parser_sym_ns::SYM_TYPE_TEXT:
        n += uint32_t(symbol->Length());
        break;
      case parser_sym_ns::SYM_TYPE_MARKUP:
      case parser_sym_ns::SYM_TYPE_BREAK:
      case parser_sym_ns::SYM_TYPE_PROTECTED:
        ++n;
        break;
      default:
        break;
    }
  }
  return n;
}

T_CellBuilder::T_CellBuilder(T_EditorState& editor)
    : editor_(editor), symbolCount_(editor.content() != nullptr ? editor.content()->Count() : 0) {}

void T_CellBuilder::Run() {
  T_CellVector& cells = editor_.cells();
  cells.Resize(CountCells(editor_));
  // Counts the codes of the records as they stand before the rebuild. Recycle uses the counts to
  // tell whether a wanted glyph is still to be found further on.
  for (const T_CharCell& cell : cells) {
    if (cell.code >= 0 && cell.code < 256)
      ++characterCounts_[size_t(cell.code)];
    else
      ++otherCounts_[cell.code];
  }
  current_ = cells.begin();
  for (symbolIndex_ = 0; symbolIndex_ < symbolCount_; ++symbolIndex_)
    AddSymbol(symbolIndex_, editor_.content()->At(symbolIndex_));
}

// Brings a record with the wanted code to current_ if one is left, so that its glyph can be kept.
// Callers check the code afterwards, as the record that arrives may have another one.
void T_CellBuilder::Recycle(int32_t code) {
  T_CellVector& cells = editor_.cells();
  auto countOf = [this](int32_t c) -> int32_t& {
    return c >= 0 && c < 256 ? characterCounts_[size_t(c)] : otherCounts_[c];
  };
  if (current_->code != code && countOf(code) == 0) {
    // No later record has it: the last one comes, as the search would bring it.
    T_CharCell* last = cells.end() - 1;
    // Going from "abc" to "xbc", no record has x, so those of "a" and "c" change places and the
    // one of "c" is rebuilt as x.
    if (current_ != last) Swap(*current_, *last);
  } else {
    T_EditorState::RecycleCell(cells, current_, code);
  }
  // The record at current_ is now used up, whatever its code. Counting it off after the exchange
  // keeps the counts true for the records behind it, so this must run once for each cell.
  --countOf(current_->code);
}

// Finishes the current record and steps on. The finished one stays reachable through previous_,
// which callers use to set its code and character.
void T_CellBuilder::Complete(int32_t offset) {
  // Keys keep the low 16 bits of the id: the bold id 0x7FFFFFFE becomes 0xFFFE.
  const uint16_t key = static_cast<uint16_t>(highlightKey_);
  // The glyph's colour depends on the key, so a kept glyph needs painting again when its key
  // changes.
  if (current_->highlightKey != key) {
    current_->highlightKey = key;
    current_->MarkForRepaint();
  }
  current_->symbolIndex = symbolIndex_;
  current_->offset = offset;
  current_->breakAfter = pendingBreak_;
  previous_ = current_;
  ++current_;
  // The break flag holds for one record; what is set after this call is seen by the next record,
  // unless that sets its own.
  pendingBreak_ = false;
}

// Puts a new glyph into the record's canvas entry, hidden, or into a new entry if it has none.
// Code and character are cleared here, so the caller must set them through previous_ or the next
// build cannot recognise the glyph.
void T_CellBuilder::PutGlyph(Owned<ogs_ns::Element> glyph, int32_t offset) {
  if (current_->object.get() != nullptr) {
    current_->object->SetVisible(false);
    current_->object->SetElement(std::move(glyph));
  } else {
    ogs_ns::EntryHolder entry = editor_.canvas()->AddEntry();
    if (entry.get() != nullptr) entry->SetElement(std::move(glyph));
    current_->object = std::move(entry);
  }
  current_->code = 0;
  current_->character = 0;
  current_->height = 0;  // measured again by the line layout
  Complete(offset);
}

void T_CellBuilder::AddSymbol(int32_t, const parser_sym_ns::T_Symbol* symbol) {
  switch (symbol->Type()) {
    case parser_sym_ns::SYM_TYPE_TEXT: {
      PString text = parser_sym_ns::T_SymText::ToString(symbol);
      const char* chars = text.text();
      const int32_t length = chars != nullptr ? int32_t(text.Length()) : 0;
      for (int32_t i = 0; i < length; ++i) {
        // Unsigned, so that characters from 128 up stay positive; as a negative code they would
        // miss the counts kept for 0 to 255.
        const unsigned char c = static_cast<unsigned char>(chars[i]);
        const bool opening = OpensBracket(c);
        pendingBreak_ = opening ? false : BreaksAfter(c);
        Recycle(c);
        if (current_->code == c) {
          Complete(i);
        } else {
          PutGlyph(MakeGlyphFor(editor_, c), i);
          previous_->blank = c == 32 || c == 160;
          previous_->code = c;
          previous_->character = c;
          previous_->MarkForRepaint();
        }
        // Set after the bracket's own record is finished. A following character, piece, closing or
        // standalone marker sets its own value, so this reaches an opening marker or a line break.
        if (opening) pendingBreak_ = true;
      }
      break;
    }
    case parser_sym_ns::SYM_TYPE_BREAK:
      Recycle(CELL_CODE_LINE_BREAK);
      if (current_->code == CELL_CODE_LINE_BREAK) {
        Complete(0);
      } else {
        PutGlyph(MakeLineBreakGlyph(editor_), 0);
        previous_->code = CELL_CODE_LINE_BREAK;
        previous_->character = CELL_CODE_LINE_BREAK;
        previous_->MarkForRepaint();
      }
      break;
    case parser_sym_ns::SYM_TYPE_MARKUP:
      AddMarker(symbol->Kind(), MarkerIdOf(symbol));
      break;
    case parser_sym_ns::SYM_TYPE_PROTECTED:
      AddPiece(symbol);
      break;
    default:
      break;
  }
}

// The highlight key spans everything between an opening and a closing marker; the order of setting
// the key and placing the cell decides whether the marker shares it.
void T_CellBuilder::AddMarker(int32_t kind, int32_t id) {
  const int32_t code = MarkerCellCode(id);
  auto place = [&] {
    Recycle(code);
    if (current_->code == code) {
      Complete(0);
      return;
    }
    PutGlyph(MakeMarkerGlyph(editor_, id), 0);
    // The character stays 0 from PutGlyph, which is how word selection recognises a marker.
    previous_->code = code;
    previous_->MarkForRepaint();
  };
  if (kind == parser_sym_ns::SYM_KIND_ALONE) {
    // A standalone marker has its own key for one cell. Inside a span with id 3, marker 7 gets key
    // 7 and the text behind it gets 3 again.
    const int32_t remembered = highlightKey_;
    pendingBreak_ = true;
    highlightKey_ = id;
    place();
    pendingBreak_ = true;
    highlightKey_ = remembered;
  } else if (kind == parser_sym_ns::SYM_KIND_OPEN) {
    highlightKey_ = id;
    place();
    pendingBreak_ = true;
  } else {
    pendingBreak_ = false;
    // Placed before the key is cleared, so the closing marker still belongs to its span.
    place();
    highlightKey_ = 0;
  }
}

void T_CellBuilder::AddPiece(const parser_sym_ns::T_Symbol* symbol) {
  // A piece is one character of the text around it: no break class of its own.
  const char* bytes = symbol->CStr();
  const T_PieceDisplay shown = PieceDisplay(bytes != nullptr ? std::string_view(bytes) : std::string_view());
  // A piece for U+2192 gets the base plus 0x2192, so equal characters share a code and can take
  // over each other's glyphs, even if one was written as a number and the other as a name.
  const int32_t code = shown.codePoint >= 0 ? CELL_CODE_PIECE_BASE + shown.codePoint : CELL_CODE_PIECE_UNKNOWN;
  pendingBreak_ = false;
  Recycle(code);
  bool reuse = current_->code == code;
  if (reuse && code == CELL_CODE_PIECE_UNKNOWN) {
    // Pieces that show their reference text share one code: the text itself must match.
    const ogs_ns::Element* glyph = current_->object.get() != nullptr ? current_->object->GetElement() : nullptr;
    int32_t length = 0;
    const char16_t* text = glyph != nullptr ? glyph->GetWideText(&length) : nullptr;
    reuse = text != nullptr && std::u16string_view(text, size_t(length)) == shown.text;
  }
  if (reuse) {
    // Offset 0, since a piece is a single cell however many bytes it has.
    Complete(0);
    return;
  }
  PutGlyph(MakePieceGlyph(editor_, shown), 0);
  previous_->blank = false;
  previous_->code = code;
  previous_->character = shown.codePoint >= 0 ? shown.codePoint : 0xFFFD;
  previous_->MarkForRepaint();
}

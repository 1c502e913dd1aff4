// marked_sections.h — splitting the text of a server block or content cell at its marked sections.
//
// A marked section opens at a begin marker (MARK_BEGIN_ECHO, MARK_BEGIN_VEXA) and closes at an end
// marker or at the end of the text. The text is cut into pieces that become the raw arguments of a
// new argument list, so that every double-quoted string inside a section is an argument of its own
// and a text part can name it by its position. Shared by the extraction walk only; private to the
// extraction rules.
#ifndef PLUGINS_MARKUPSTORE_STORE_PARTS_MARKED_SECTIONS_H
#define PLUGINS_MARKUPSTORE_STORE_PARTS_MARKED_SECTIONS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html_level.h"

namespace multilevel_sym_ns {

// The new argument list into which a marked text is split, one raw argument per piece. The pieces
// are gathered first and stored in one go (`Make`): their texts in piece order, their records in
// one run, the list made whole.
class T_SplitList {
 public:
  /// A list for the pieces of a text of that many bytes.
  T_SplitList(parser_sym_ns::T_HtmlLevel* level, size_t bytes) : level_(level) {
    pieces_.reserve(bytes + kPiecesAhead);
    ends_.reserve(kEndsAhead);
  }
  ~T_SplitList() {
    if (list_ != 0) level_->AttributeLists().Release(list_);
  }
  T_SplitList(const T_SplitList&) = delete;
  T_SplitList& operator=(const T_SplitList&) = delete;

  /// The position the next piece gets.
  int32_t NextPosition() const { return static_cast<int32_t>(ends_.size()); }
  /// Appends a raw piece, stored by Make.
  void Append(std::string_view piece) {
    pieces_.append(piece);
    pieces_.push_back('\0');
    ends_.push_back(pieces_.size());
  }
  /// Stores every piece's text, a record for each and the list of them. False, with nothing of
  /// it kept, when any of them cannot be stored; what was stored goes back also when an
  /// allocation throws on the way.
  bool Make();
  /// Hands the list over to the caller: it is no longer released here.
  int32_t Take() { return std::exchange(list_, 0); }

 private:
  // What Make stored so far; given back when it goes, unless the list was made. A record given back
  // gives back its text; the texts of records not made go back on their own.
  struct T_Stored {
    parser_sym_ns::T_HtmlLevel* level;
    const int32_t* values;
    const int32_t* records;
    size_t texts = 0;  // values[0 .. texts) added
    size_t made = 0;   // records[0 .. made) made
    T_Stored(parser_sym_ns::T_HtmlLevel* owner, const int32_t* texts, const int32_t* indices)
        : level(owner), values(texts), records(indices) {}
    T_Stored(const T_Stored&) = delete;
    T_Stored& operator=(const T_Stored&) = delete;
    ~T_Stored() {
      for (size_t i = 0; i < made; ++i) level->Attributes().Release(records[i]);
      for (size_t i = made; i < texts; ++i) level->Texts().Remove(values[i]);
    }
  };

  // Room for the zeros of the usual number of pieces beside the text's bytes.
  static constexpr size_t kPiecesAhead = 64;
  // Room for the ends of a usual split (a marked section of a few strings), taken at once.
  static constexpr size_t kEndsAhead = 16;

  parser_sym_ns::T_HtmlLevel* level_;
  int32_t list_ = 0;
  std::string pieces_;       // the pieces, each followed by its zero
  std::vector<size_t> ends_;  // where each piece's zero ends in pieces_
};


struct T_ScriptString {
  int32_t position;
};
// Room for the strings of a usual marked section, taken at once.
constexpr size_t kStringsAhead = 8;

// Where a marker stands in a text: its offset (npos: none) and its length.
struct T_Marker {
  size_t at;
  size_t length;
};

/// Where the first marked section of the text opens, from the first '+' at `plus` on (see
/// FindMarkBegin).
T_Marker FindMarkBeginFrom(std::string_view text, size_t plus);

/// Where the first marked section of the text opens: the first echo begin marker there is, else the
/// first vexa begin marker; npos when neither does. Most server code holds no '+' at all: that is
/// answered by one look for it, in the caller.
inline T_Marker FindMarkBegin(std::string_view text) {
  const void* plus = text.empty() ? nullptr : std::memchr(text.data(), '+', text.size());
  if (plus == nullptr) return T_Marker{std::string_view::npos, 0};
  return FindMarkBeginFrom(text, static_cast<size_t>(static_cast<const char*>(plus) - text.data()));
}

/// Splits a text at its marked sections into the list, the first of which opens at begin
/// (FindMarkBegin of the text). A section opens at the first echo marker of what is left, else at
/// its first vexa marker, and closes at the first echo end marker after that, else at the first
/// vexa end marker, else at the end of the text. The strings with text of every section are noted
/// in strings with their positions in the list.
void SplitMarked(std::string_view text, T_Marker begin, T_SplitList& list, std::vector<T_ScriptString>& strings);

}  // namespace multilevel_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_PARTS_MARKED_SECTIONS_H

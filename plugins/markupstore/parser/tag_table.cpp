// tag_table.cpp — the HTML and WML tag tables and their lookup.
//
// The rows are constant data. A table object holds one info per row, inline, each pointing at its
// row; the infos are owned by the table, so handing one out in an owning holder must not free it.
// There is one table object of each kind, shared by every caller, so releasing a table's holder
// frees nothing either.
#include "tag_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/charclass.h"

namespace parser_html_ns {

namespace {

#include "tag_rows.def"

#define VEXA_TAG_ROW(name, block, inl, paired, span) T_TagRow{name, block, inl, paired, span},

// Row 0: the headings h0 to h9, found only through the heading rule of Find.
constexpr T_TagRow kHeadingRow{"", 1, 0, 0, 0};

constexpr T_TagRow kHtmlRows[] = {kHeadingRow, TAG_FIRST_HTML(VEXA_TAG_ROW) TAG_SHARED(VEXA_TAG_ROW)};
constexpr T_TagRow kWmlRows[] = {kHeadingRow, TAG_FIRST_WML(VEXA_TAG_ROW) TAG_SHARED(VEXA_TAG_ROW)
                                     TAG_WML_ONLY(VEXA_TAG_ROW)};

#undef VEXA_TAG_ROW

static_assert(std::size(kHtmlRows) == TAG_ROWS_HTML, "the HTML table has 63 rows");
static_assert(std::size(kWmlRows) == TAG_ROWS_WML, "the WML table has 75 rows");

// Longest name that is compared, terminator excluded.
constexpr size_t kNameMax = 63;

class T_RowTagInfo final : public T_TagInfo {
 public:
  T_RowTagInfo() : row_(nullptr) {}
  void Attach(const T_TagRow* row) { row_ = row; }

  // Owned by the table: a holder's release must leave it alone.
  void Release() override {}
  bool IsBlock() const override { return row_->block != 0; }
  bool IsInline() const override { return row_->inline_ != 0; }
  bool IsPaired() const override { return row_->paired != 0; }
  bool IsSpan() const override { return row_->span != 0; }

 private:
  const T_TagRow* row_;
};

constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// One table class per row set; they differ only in the rows.
template <const T_TagRow* Rows, size_t N>
class T_RowTagTable final : public T_TagTable {
 public:
  T_RowTagTable() {
    for (size_t i = 0; i < N; ++i) infos_[i].Attach(&Rows[i]);
  }
  ~T_RowTagTable() override = default;

  // One table of each kind serves every caller (it never changes after it is made): a holder's
  // release must leave it alone.
  void Release() override {}

  Owned<T_TagInfo> Find(const char* name) const override {
    if (name == nullptr || name[0] == '\0') return Owned<T_TagInfo>();
    // The index is keyed by the first two characters (the second may be the terminator); a row is
    // then compared with the name folded as it is read, no copy made. No row is 63 characters
    // long, so a name that the cut would shorten matches none, as it matched none cut.
    const unsigned char first = Fold(name[0]);
    const unsigned char second = Fold(name[1]);
    for (size_t slot = Key(first, second); kSlotRows[slot] != 0; slot = (slot + 1) % kSlots) {
      const size_t i = kSlotRows[slot];
      if (IsRowName(Rows[i].name, name)) return Owned<T_TagInfo>(const_cast<T_RowTagInfo*>(&infos_[i]));
    }
    if (first == 'h' && Chr_IsDigit(second) && name[2] == '\0') {
      return Owned<T_TagInfo>(const_cast<T_RowTagInfo*>(&infos_[0]));
    }
    return Owned<T_TagInfo>();
  }

 private:
  // Open addressing over the rows' names; a slot holds a row number, 0 for none (row 0 is found
  // only by the heading rule). Twice the rows at least, so probes stay short.
  static constexpr size_t kSlots = 256;
  static_assert(N < kSlots / 2 && N <= 255, "the name index holds every row");

  static constexpr size_t Key(unsigned char first, unsigned char second) { return (first * 37u + second) % kSlots; }
  static unsigned char Fold(char c) { return Latin1_FoldLower[static_cast<unsigned char>(c)]; }
  // Whether a name folded is the row's name (lower case). A shorter name stops the compare at its
  // terminator, which folds to 0 and so differs from every character of the row.
  static bool IsRowName(const char* row, const char* name) {
    size_t k = 0;
    for (; row[k] != '\0'; ++k) {
      if (static_cast<unsigned char>(row[k]) != Fold(name[k])) return false;
    }
    return name[k] == '\0';
  }
  static constexpr bool RowsAreShortAndLowerCase() {
    for (size_t i = 0; i < N; ++i) {
      size_t len = 0;
      for (; Rows[i].name[len] != '\0'; ++len) {
        if (Rows[i].name[len] >= 'A' && Rows[i].name[len] <= 'Z') return false;
      }
      if (len >= kNameMax) return false;
    }
    return true;
  }
  static_assert(RowsAreShortAndLowerCase(), "rows are lower case and shorter than the cut");

  // Each name goes into the index once, with the first row that carries it: the row a search
  // from the top finds.
  static constexpr std::array<uint8_t, kSlots> MakeSlotRows() {
    std::array<uint8_t, kSlots> slots{};
    for (size_t i = 1; i < N; ++i) {
      // Every row but the first has a name, so its second character (or terminator) exists.
      const char* name = Rows[i].name;
      for (size_t slot = Key(static_cast<unsigned char>(name[0]), static_cast<unsigned char>(name[1]));;
           slot = (slot + 1) % kSlots) {
        if (slots[slot] == 0) {
          slots[slot] = static_cast<uint8_t>(i);
          break;
        }
        if (SameName(Rows[slots[slot]].name, Rows[i].name)) break;
      }
    }
    return slots;
  }
  static constexpr std::array<uint8_t, kSlots> kSlotRows = MakeSlotRows();

  std::array<T_RowTagInfo, N> infos_;
};

using T_HtmlTagTable = T_RowTagTable<kHtmlRows, std::size(kHtmlRows)>;
using T_WmlTagTable = T_RowTagTable<kWmlRows, std::size(kWmlRows)>;

}  // namespace

// A page asks for a table several times (the reader's builder, the level builder, the writer):
// each gets the one table of its kind, made at the first call (thread-safe as every local static).
Owned<T_TagTable> T_TagTable::MakeHtml() {
  static T_HtmlTagTable table;
  return Owned<T_TagTable>(&table);
}

Owned<T_TagTable> T_TagTable::MakeWml() {
  static T_WmlTagTable table;
  return Owned<T_TagTable>(&table);
}

}  // namespace parser_html_ns

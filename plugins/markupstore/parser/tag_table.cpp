// tag_table.cpp — the HTML and WML tag tables and their lookup.
//
// The rows are constant data shared by every table object. A table object holds one info per row,
// inline, each pointing at its row; the infos are owned by the table, so handing one out in an
// owning holder must not free it.
#include "tag_table.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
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
  // The infos are array members and so are destroyed from the last row to the first.
  ~T_RowTagTable() override = default;

  void Release() override { DefaultAllocator->Delete(this); }

  Owned<T_TagInfo> Find(const char* name) const override {
    char folded[kNameMax + 1];
    size_t len = 0;
    if (name != nullptr) {
      while (len < kNameMax && name[len] != '\0') {
        folded[len] = static_cast<char>(Latin1_FoldLower[static_cast<unsigned char>(name[len])]);
        ++len;
      }
    }
    folded[len] = '\0';

    for (size_t slot = HashName(folded, len); kSlotRows[slot] != 0; slot = (slot + 1) % kSlots) {
      const size_t i = kSlotRows[slot];
      if (SameName(Rows[i].name, folded)) return Owned<T_TagInfo>(const_cast<T_RowTagInfo*>(&infos_[i]));
    }
    if (len == 2 && folded[0] == 'h' && Chr_IsDigit(static_cast<unsigned char>(folded[1]))) {
      return Owned<T_TagInfo>(const_cast<T_RowTagInfo*>(&infos_[0]));
    }
    return Owned<T_TagInfo>();
  }

 private:
  // Open addressing over the rows' names; a slot holds a row number, 0 for none (row 0 is found
  // only by the heading rule). Twice the rows at least, so probes stay short.
  static constexpr size_t kSlots = 256;
  static_assert(N < kSlots / 2 && N <= 255, "the name index holds every row");

  static constexpr size_t HashName(const char* name, size_t len) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < len; ++i) h = (h ^ static_cast<unsigned char>(name[i])) * 16777619u;
    return h % kSlots;
  }

  // Each name goes into the index once, with the first row that carries it: the row a search
  // from the top finds.
  static constexpr std::array<uint8_t, kSlots> MakeSlotRows() {
    std::array<uint8_t, kSlots> slots{};
    for (size_t i = 1; i < N; ++i) {
      size_t len = 0;
      while (Rows[i].name[len] != '\0') ++len;
      for (size_t slot = HashName(Rows[i].name, len);; slot = (slot + 1) % kSlots) {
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

Owned<T_TagTable> T_TagTable::MakeHtml() { return Owned<T_TagTable>(DefaultAllocator->New<T_HtmlTagTable>()); }

Owned<T_TagTable> T_TagTable::MakeWml() { return Owned<T_TagTable>(DefaultAllocator->New<T_WmlTagTable>()); }

}  // namespace parser_html_ns

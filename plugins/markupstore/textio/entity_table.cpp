// entity_table.cpp — the data of the named character references (see entity_table.h).
#include "entity_table.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace parser_html_ns {

const T_EntityRow kEntityTable[] = {
    // The writer's preferred names, searched first.
    {214, "Ouml;"}, {246, "ouml;"}, {220, "Uuml;"}, {252, "uuml;"}, {196, "Auml;"}, {228, "auml;"},
    {62, "gt;"}, {60, "lt;"}, {34, "quot;"}, {223, "szlig;"}, {180, "acute;"}, {38, "amp;"},
    // HTML 4.01 Latin-1 set.
    {160, "nbsp;"}, {161, "iexcl;"}, {162, "cent;"}, {163, "pound;"}, {164, "curren;"}, {165, "yen;"},
    {166, "brvbar;"}, {167, "sect;"}, {168, "uml;"}, {169, "copy;"}, {170, "ordf;"}, {171, "laquo;"},
    {172, "not;"}, {173, "shy;"}, {174, "reg;"}, {175, "macr;"}, {176, "deg;"}, {177, "plusmn;"},
    {178, "sup2;"}, {179, "sup3;"}, {180, "acute;"}, {181, "micro;"}, {182, "para;"}, {183, "middot;"},
    {184, "cedil;"}, {185, "sup1;"}, {186, "ordm;"}, {187, "raquo;"}, {188, "frac14;"}, {189, "frac12;"},
    {190, "frac34;"}, {191, "iquest;"}, {192, "Agrave;"}, {193, "Aacute;"}, {194, "Acirc;"}, {195, "Atilde;"},
    {196, "Auml;"}, {197, "Aring;"}, {198, "AElig;"}, {199, "Ccedil;"}, {200, "Egrave;"}, {201, "Eacute;"},
    {202, "Ecirc;"}, {203, "Euml;"}, {204, "Igrave;"}, {205, "Iacute;"}, {206, "Icirc;"}, {207, "Iuml;"},
    {208, "ETH;"}, {209, "Ntilde;"}, {210, "Ograve;"}, {211, "Oacute;"}, {212, "Ocirc;"}, {213, "Otilde;"},
    {214, "Ouml;"}, {215, "times;"}, {216, "Oslash;"}, {217, "Ugrave;"}, {218, "Uacute;"}, {219, "Ucirc;"},
    {220, "Uuml;"}, {221, "Yacute;"}, {222, "THORN;"}, {223, "szlig;"}, {224, "agrave;"}, {225, "aacute;"},
    {226, "acirc;"}, {227, "atilde;"}, {228, "auml;"}, {229, "aring;"}, {230, "aelig;"}, {231, "ccedil;"},
    {232, "egrave;"}, {233, "eacute;"}, {234, "ecirc;"}, {235, "euml;"}, {236, "igrave;"}, {237, "iacute;"},
    {238, "icirc;"}, {239, "iuml;"}, {240, "eth;"}, {241, "ntilde;"}, {242, "ograve;"}, {243, "oacute;"},
    {244, "ocirc;"}, {245, "otilde;"}, {246, "ouml;"}, {247, "divide;"}, {248, "oslash;"}, {249, "ugrave;"},
    {250, "uacute;"}, {251, "ucirc;"}, {252, "uuml;"}, {253, "yacute;"}, {254, "thorn;"}, {255, "yuml;"},
    // Windows-1252 characters 128 to 159, read only.
    {0x80, "euro;"}, {0x82, "sbquo;"}, {0x83, "fnof;"}, {0x84, "bdquo;"}, {0x85, "hellip;"}, {0x86, "dagger;"},
    {0x87, "Dagger;"}, {0x88, "circ;"}, {0x89, "permil;"}, {0x8A, "Scaron;"}, {0x8B, "lsaquo;"}, {0x8C, "OElig;"},
    {0x8E, "Zcaron;"}, {0x91, "lsquo;"}, {0x92, "rsquo;"}, {0x93, "ldquo;"}, {0x94, "rdquo;"}, {0x95, "bull;"},
    {0x96, "ndash;"}, {0x97, "mdash;"}, {0x98, "tilde;"}, {0x99, "trade;"}, {0x9A, "scaron;"}, {0x9B, "rsaquo;"},
    {0x9C, "oelig;"}, {0x9E, "zcaron;"}, {0x9F, "Yuml;"},
};

const size_t kEntityTableRows = sizeof kEntityTable / sizeof kEntityTable[0];

static_assert(sizeof kEntityTable / sizeof kEntityTable[0] == ENTITY_ENCODER_ROWS + 27,
              "108 encoder rows and 27 read-only rows");

namespace {

// The rows ordered by name, made once: a name is found by a binary search instead of a walk over
// every row. Rows of one name keep their table order, so the first row in the table is found.
// `end` is the number of rows taken (the whole table, or the encoder's rows); names are compared
// without their ';' (every row's name ends with one), which orders a name with and without it alike.
class NameIndex {
 public:
  explicit NameIndex(size_t end) : count_(end) {
    for (size_t i = 0; i < count_; ++i) rows_[i] = &kEntityTable[i];
    std::stable_sort(rows_, rows_ + count_,
                     [](const T_EntityRow* a, const T_EntityRow* b) { return Key(a) < Key(b); });
  }
  // The first row in table order whose name without its ';' is `key`, or null.
  const T_EntityRow* Find(std::string_view key) const {
    const T_EntityRow* const* found = std::lower_bound(
        rows_, rows_ + count_, key, [](const T_EntityRow* row, std::string_view k) { return Key(row) < k; });
    return found != rows_ + count_ && Key(*found) == key ? *found : nullptr;
  }

 private:
  static std::string_view Key(const T_EntityRow* row) {
    std::string_view name(row->name);
    return name.substr(0, name.size() - 1);
  }
  const T_EntityRow* rows_[ENTITY_ENCODER_ROWS + 27];
  size_t count_;
};

}  // namespace

const T_EntityRow* FindEntityByName(const char* name) {
  static const NameIndex index(kEntityTableRows);
  std::string_view n(name);
  // Every row's name ends with ';'.
  if (n.empty() || n.back() != ';') return nullptr;
  return index.Find(n.substr(0, n.size() - 1));
}

const T_EntityRow* FindLegacyEntityByName(std::string_view name) {
  static const NameIndex index(ENTITY_ENCODER_ROWS);
  return index.Find(name);
}

namespace {

// The encoder asks once per character written, so the first encoder row of each code is looked
// up in a table made once instead of searching the rows each time.
struct CodeIndex {
  const T_EntityRow* rows[256] = {};
  CodeIndex() {
    for (size_t i = ENTITY_ENCODER_ROWS; i-- > 0;) rows[kEntityTable[i].code] = &kEntityTable[i];
  }
};

}  // namespace

const T_EntityRow* FindEntityByCode(uint8_t code) {
  static const CodeIndex index;
  return index.rows[code];
}

const T_EntityRow* FindWindowsEntityByCode(uint8_t code) {
  if (code < 0x80 || code > 0x9F) return nullptr;
  for (size_t i = ENTITY_ENCODER_ROWS; i < kEntityTableRows; ++i) {
    if (kEntityTable[i].code == code) return &kEntityTable[i];
  }
  return nullptr;
}

}  // namespace parser_html_ns

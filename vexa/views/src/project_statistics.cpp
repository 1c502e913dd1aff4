// project_statistics.cpp — the records, their sums, the count of the original texts' words and
// characters, and the file-type icons of the overview.
//
// Translators quote the word and character counts, so they count what a reader of the page
// reads. A character that Windows-1252 lacks lives in a text as a protected piece of several
// bytes; it counts as the one character it stands for, a letter where it is a letter, so that
// "Łódź" is one word of four characters. Chinese and Japanese put no spaces between words, and
// where a word ends there cannot be told without a dictionary: there every ideograph and kana
// letter counts as a word (the unit in which texts of those languages are measured), with the
// length and iteration marks that follow it. Thai, Lao, Khmer and Myanmar write without spaces
// too, but their letters spell words instead of being words: there a run between spaces (which
// mark phrases) counts as one word.
#include "views/project_statistics.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "editor/protected_text.h"
#include "gui/label.h"
#include "platform/charset.h"
#include "symstream/protected_text.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"

namespace {

constexpr int32_t kInitialSlots = 64;

bool ValidBlock(int32_t k) { return k >= 0 && k < FileStatistics::kBlocks; }
bool ValidCondition(int32_t c) { return c >= 0 && c < 5; }

/// What a character is to the word count (see word_classes.def).
enum class WordClass : uint8_t { Letter, Separator, Joining, OwnWord };

struct WordClassRange {
  uint32_t first;
  uint32_t last;
  WordClass kind;
};

constexpr WordClassRange kWordClasses[] = {
#define WORD_CLASS(first, last, kind) {first, last, WordClass::kind},
#include "word_classes.def"
#undef WORD_CLASS
};

constexpr bool AscendingAndApart() {
  for (size_t i = 0; i < std::size(kWordClasses); ++i) {
    if (kWordClasses[i].first > kWordClasses[i].last || kWordClasses[i].first <= 0xFF) return false;
    if (i > 0 && kWordClasses[i - 1].last >= kWordClasses[i].first) return false;
  }
  return true;
}
static_assert(AscendingAndApart(), "word classes: ascending ranges beyond U+00FF that do not overlap");

/// The separators of Windows-1252 text.
bool IsSeparatorByte(unsigned char c) {
  switch (c) {
    case '\t':
    case 0xA0:
    case ' ':
    case ',':
    case ';':
    case '.':
    case ':':
    case '!':
    case '?':
    case '/':
    case '\\':
      return true;
    default:
      return false;
  }
}

WordClass ClassOfByte(unsigned char c) { return IsSeparatorByte(c) ? WordClass::Separator : WordClass::Letter; }

/// The class of a protected piece's character; code -1 for a reference that names no character,
/// which shows as its own text (a word to the reader).
WordClass ClassOfCharacter(int32_t code) {
  if (code < 0) return WordClass::Letter;
  // A piece may stand for a character Windows-1252 has (a reference the page wrote so): it
  // counts as that byte counts in a text.
  if (const int32_t byte = Plat_UnicodeToCp1252(uint32_t(code)); byte >= 0) {
    return ClassOfByte(static_cast<unsigned char>(byte));
  }
  if (code <= 0xFF) return WordClass::Separator;  // the C1 control characters
  const auto* end = std::end(kWordClasses);
  const auto* range = std::upper_bound(std::begin(kWordClasses), end, uint32_t(code),
                                       [](uint32_t c, const WordClassRange& r) { return c < r.first; });
  if (range == std::begin(kWordClasses)) return WordClass::Letter;
  --range;
  return uint32_t(code) <= range->last ? range->kind : WordClass::Letter;
}

/// Words and characters of the texts of one original text, character by character.
class T_WordCount {
 public:
  void Add(WordClass kind) {
    ++characters;
    switch (kind) {
      case WordClass::Letter:
        if (!inWord_ || ownWord_) ++words;
        inWord_ = true;
        ownWord_ = false;
        return;
      case WordClass::OwnWord:
        ++words;
        inWord_ = true;
        ownWord_ = true;
        return;
      case WordClass::Separator:
        inWord_ = false;
        return;
      case WordClass::Joining:
        return;
    }
  }
  /// The bytes of a text symbol or a protected piece.
  void AddText(std::string_view text) {
    while (!text.empty()) {
      const size_t piece = static_cast<unsigned char>(text.front()) == parser_sym_ns::SYM_PIECE_OPEN
                               ? parser_sym_ns::ProtectedPiece_Length(text.data(), text.size())
                               : 0;
      if (piece > 0) {
        Add(ClassOfCharacter(PieceDisplay(text.substr(0, piece)).codePoint));
        text.remove_prefix(piece);
      } else {
        Add(ClassOfByte(static_cast<unsigned char>(text.front())));
        text.remove_prefix(1);
      }
    }
  }
  /// Markup and line breaks stand between words.
  void EndWord() { inWord_ = false; }

  uint32_t words = 0;
  uint32_t characters = 0;

 private:
  bool inWord_ = false;
  bool ownWord_ = false;  // the word is an ideograph or kana letter: a letter after it begins the next
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// FileStatistics
// ---------------------------------------------------------------------------------------------

bool FileStatistics::CompleteIn(int32_t k) const { return ValidBlock(k) && blocks[k].count[1] == TextParts(); }

bool FileStatistics::HasFlag(int32_t k, uint8_t flag) const { return ValidBlock(k) && (blocks[k].flags & flag) != 0; }

void FileStatistics::SetAllToCondition(int32_t k, int32_t c) {
  if (!ValidBlock(k) || !ValidCondition(c)) return;
  const int32_t parts = TextParts();
  for (int32_t& count : blocks[k].count) count = 0;
  blocks[k].count[c] = parts;
}

void FileStatistics::CountOriginalText(const parser_sym_ns::T_SymBlockBase& block) {
  T_WordCount count;
  const int32_t n = block.Count();
  for (int32_t i = 0; i < n; ++i) {
    const parser_sym_ns::T_Symbol* symbol = block.At(i);
    if (symbol == nullptr) continue;
    switch (symbol->Type()) {
      case parser_sym_ns::SYM_TYPE_TEXT:
      case parser_sym_ns::SYM_TYPE_PROTECTED:
        // A text and the pieces beside it make one run, so a word goes on across a piece.
        if (const char* text = symbol->CStr(); text != nullptr) count.AddText(text);
        break;
      case parser_sym_ns::SYM_TYPE_MARKUP:
        ++buttons;
        count.EndWord();
        break;
      default:
        count.EndWord();
        break;
    }
  }
  words += count.words;
  characters += count.characters;
}

// ---------------------------------------------------------------------------------------------
// T_FileIconSet
// ---------------------------------------------------------------------------------------------

T_FileIconSet::T_FileIconSet() { slots_.resize(size_t(kInitialSlots)); }

T_FileIconSet::~T_FileIconSet() = default;

void T_FileIconSet::AddIcon(HICON icon, int32_t index) {
  if (icon == nullptr || index < 0) return;
  if (size_t(index) >= slots_.size()) slots_.resize(size_t(index) + 1);
  auto added = std::make_unique<IDC_ImageRef>(IDC_ImageList::AddIcon(&smallList, icon));
  // A list that could not take the icon keeps what the slot had.
  if (added->index < 0) return;
  if (slots_[size_t(index)]) replaced_.push_back(std::move(slots_[size_t(index)]));
  slots_[size_t(index)] = std::move(added);
}

const IDC_ImageRef* T_FileIconSet::IconAt(int32_t index) const {
  if (index < 0 || size_t(index) >= slots_.size()) return nullptr;
  return slots_[size_t(index)].get();
}

// ---------------------------------------------------------------------------------------------
// T_ProjectStatistics
// ---------------------------------------------------------------------------------------------

T_ProjectStatistics::T_ProjectStatistics() {
  incomplete = icons_.Small(kImageIncomplete);
  inWork = icons_.Small(kImageInWork);
  speculative = icons_.Small(kImageSpeculative);
  imported = icons_.Small(kImageImported);
  complete = icons_.Small(kImageComplete);
  hidden = icons_.Small(kImageHidden);
  editable = icons_.Small(kImageEditable);
}

T_ProjectStatistics::~T_ProjectStatistics() = default;

FileStatistics& T_ProjectStatistics::AddRecord() { return records_.emplace_back(); }

FileStatistics* T_ProjectStatistics::Record(int32_t n) {
  return n >= 0 && size_t(n) < records_.size() ? &records_[size_t(n)] : nullptr;
}

const FileStatistics* T_ProjectStatistics::Record(int32_t n) const {
  return n >= 0 && size_t(n) < records_.size() ? &records_[size_t(n)] : nullptr;
}

const FileStatistics* T_ProjectStatistics::FindFile(int32_t fileIndex) const {
  if (fileIndex < 0) return nullptr;
  // Records are appended in file order, so the indexes rise; a list filled otherwise is searched.
  const auto found = std::lower_bound(records_.begin(), records_.end(), fileIndex,
                                      [](const FileStatistics& r, int32_t index) { return r.fileIndex < index; });
  if (found != records_.end() && found->fileIndex == fileIndex) return &*found;
  for (const FileStatistics& record : records_) {
    if (record.fileIndex == fileIndex) return &record;
  }
  return nullptr;
}

FileStatistics* T_ProjectStatistics::FindFile(int32_t fileIndex) {
  return const_cast<FileStatistics*>(static_cast<const T_ProjectStatistics*>(this)->FindFile(fileIndex));
}

int32_t T_ProjectStatistics::CountFilesInState(int32_t s) const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.state == s ? 1 : 0;
  return n;
}

int32_t T_ProjectStatistics::CountFilesAllInCondition(int32_t k, int32_t c) const {
  if (!ValidBlock(k) || !ValidCondition(c)) return 0;
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.blocks[k].count[c] == record.TextParts() ? 1 : 0;
  return n;
}

int32_t T_ProjectStatistics::SumTextParts() const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.TextParts();
  return n;
}

int32_t T_ProjectStatistics::SumTextPartsInState(int32_t s) const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.state == s ? record.TextParts() : 0;
  return n;
}

int32_t T_ProjectStatistics::SumCondition(int32_t k, int32_t c) const {
  if (!ValidBlock(k) || !ValidCondition(c)) return 0;
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.blocks[k].count[c];
  return n;
}

int32_t T_ProjectStatistics::CountHiddenFiles() const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.HasFlag(0, LanguageCounts::kHide) ? 1 : 0;
  return n;
}

int32_t T_ProjectStatistics::CountPublishedFiles(int32_t k) const {
  int32_t n = 0;
  for (const FileStatistics& record : records_) n += record.HasFlag(k, LanguageCounts::kPublish) ? 1 : 0;
  return n;
}

const IDC_ImageRef* T_ProjectStatistics::ImageOf(const FileStatistics& record) const {
  const IDC_ImageRef* icon = icons_.IconAt(record.iconIndex);
  return icon != nullptr ? icon : incomplete;
}

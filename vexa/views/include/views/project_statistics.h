// project_statistics.h — T_ProjectStatistics, the counts the overview gathers about the project's
// files: one FileStatistics record per counted file with a block of counts per language, the sums
// over them, and the image set the file list draws its rows from (T_FileIconSet: the program's
// pictures plus the icons of the project's file types).
//
// The statistics live for one visit of the overview page in memory and are never stored. A record
// keeps the index of its project file, so a file that yields no record (no text parts, no store)
// shifts nothing: the file list, the selection and the second pass all name files by that index.
#ifndef VEXA_VIEWS_PROJECT_STATISTICS_H
#define VEXA_VIEWS_PROJECT_STATISTICS_H

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "app/ui_resources.h"
#include "base/pstring.h"
#include "symstream/sym_forward.h"
#include "win32/types.h"

/// The counts of one file in one language.
struct LanguageCounts {
  /// Flag bits.
  static constexpr uint8_t kPublish = 0x01;
  static constexpr uint8_t kHide = 0x02;

  /// Text parts in condition 0 to 4 (untouched, done, in work, speculative, imported). The
  /// original language's block holds only count[1], the number of the file's text parts.
  int32_t count[5] = {0, 0, 0, 0, 0};
  /// Block 0: the file's time from the project's file list; later blocks: the language's change
  /// time of the texts. Seconds; 0 or less when unknown.
  double time = 0.0;
  uint8_t flags = 0;
};

/// One counted project file.
struct FileStatistics {
  /// The original language and up to 23 destination languages.
  static constexpr int32_t kBlocks = 24;

  /// The number of text parts (block 0's count[1]).
  int32_t TextParts() const { return blocks[0].count[1]; }
  /// Whether every text part is done in block k (count[1] equals the text parts); false for a
  /// block outside 0..23.
  bool CompleteIn(int32_t k) const;
  /// Whether block k has the flag; false for a block outside 0..23.
  bool HasFlag(int32_t k, uint8_t flag) const;
  /// Every text part of block k in condition c: count[c] becomes the text parts, every other
  /// count of the block 0. Nothing for a block or condition out of range.
  void SetAllToCondition(int32_t k, int32_t c);
  /// Adds an original text as a reader counts it: every byte of its texts and every protected
  /// piece is one character (a piece stands for one character that Windows-1252 lacks); words are
  /// runs of characters between separators (tab, blank, no-break space, , ; . : ! ? / and
  /// backslash, and what is white space, punctuation or a symbol among the other characters),
  /// except that every ideograph and kana letter is a word of its own; a markup element inside
  /// the text is a button and ends a word, as a line break does.
  void CountOriginalText(const parser_sym_ns::T_SymBlockBase& block);

  PString path{""};    ///< relative to the site folder, as the project's file list gives it
  int32_t fileIndex = -1;  ///< the project file's index: the row key and the file a command acts on
  int32_t iconIndex = -1;  ///< the file type's icon index, -1 none
  int32_t state = 0;       ///< 0 no text parts, 1 every destination language complete, 2 otherwise
  uint32_t words = 0;      ///< of the original texts, 0 until counted
  uint32_t characters = 0; ///< characters of the original texts, 0 until counted
  uint32_t buttons = 0;    ///< markup elements inside the original texts
  bool wordsCounted = false;  ///< the second pass has counted this record
  LanguageCounts blocks[kBlocks];
};

/// The program's pictures plus the icons of the project's file types, by the project plug-in's
/// icon index.
class T_FileIconSet : public T_UiResources {
 public:
  /// 64 empty slots.
  T_FileIconSet();
  ~T_FileIconSet();
  T_FileIconSet(const T_FileIconSet&) = delete;
  T_FileIconSet& operator=(const T_FileIconSet&) = delete;

  /// Adds the icon (it stays the caller's) to the small image list and keeps its reference at
  /// the index, growing the slots to index + 1 when needed; a second icon for an index replaces
  /// the reference there (the old one stays valid while the set lives, since rows may point at
  /// it). Nothing for a null icon or a negative index.
  void AddIcon(HICON icon, int32_t index);
  /// The reference at the index; null when the index lies outside the slots or has none.
  const IDC_ImageRef* IconAt(int32_t index) const;
  int32_t SlotCount() const { return int32_t(slots_.size()); }

 private:
  std::vector<std::unique_ptr<IDC_ImageRef>> slots_;
  std::vector<std::unique_ptr<IDC_ImageRef>> replaced_;
};

class T_ProjectStatistics {
 public:
  /// Small images of the resource set that the states show.
  static constexpr int32_t kImageIncomplete = 2;
  static constexpr int32_t kImageInWork = 6;
  static constexpr int32_t kImageSpeculative = 3;
  static constexpr int32_t kImageImported = 5;
  static constexpr int32_t kImageComplete = 4;
  static constexpr int32_t kImageHidden = 59;
  static constexpr int32_t kImageEditable = 58;

  T_ProjectStatistics();
  ~T_ProjectStatistics();
  T_ProjectStatistics(const T_ProjectStatistics&) = delete;
  T_ProjectStatistics& operator=(const T_ProjectStatistics&) = delete;

  /// Appends a new record (every count 0, empty path) and returns it; it stays where it is while
  /// the statistics live.
  FileStatistics& AddRecord();
  int32_t Count() const { return int32_t(records_.size()); }
  /// The n-th record from the start; null outside the list.
  FileStatistics* Record(int32_t n);
  const FileStatistics* Record(int32_t n) const;
  /// The record of a project file index; null when the file has none.
  FileStatistics* FindFile(int32_t fileIndex);
  const FileStatistics* FindFile(int32_t fileIndex) const;

  // Sums over every record in list order; 0 for an empty list.
  int32_t CountFilesInState(int32_t s) const;
  /// Records whose block k count[c] equals their text parts.
  int32_t CountFilesAllInCondition(int32_t k, int32_t c) const;
  int32_t SumTextParts() const;
  int32_t SumTextPartsInState(int32_t s) const;
  int32_t SumCondition(int32_t k, int32_t c) const;
  int32_t CountHiddenFiles() const;
  int32_t CountPublishedFiles(int32_t k) const;

  /// The row image of a record: its file type's icon, else the incomplete image.
  const IDC_ImageRef* ImageOf(const FileStatistics& record) const;
  T_FileIconSet& icons() { return icons_; }

  const IDC_ImageRef* incomplete = nullptr;
  const IDC_ImageRef* inWork = nullptr;
  const IDC_ImageRef* speculative = nullptr;
  const IDC_ImageRef* imported = nullptr;
  const IDC_ImageRef* complete = nullptr;
  const IDC_ImageRef* hidden = nullptr;
  const IDC_ImageRef* editable = nullptr;

 private:
  T_FileIconSet icons_;
  std::deque<FileStatistics> records_;
};

#endif  // VEXA_VIEWS_PROJECT_STATISTICS_H

// text_list.h — counted lists of texts, and the files dropped on a window read into one.
//
// Files dragged from the desktop onto a window that accepts them arrive as WM_DROPFILES with a
// drop handle. The message loop hands the message to the gadget of the target window, keeps the
// handle as the process-wide current drop while the gadget handles it, and finishes the drop
// afterwards. The gadget (or whoever it calls back) reads the names through IDC_DropFiles and
// passes them on as an IDC_TextList: a counted list of pooled strings whose last holder frees it.
#ifndef VEXA_GUI_TEXT_LIST_H
#define VEXA_GUI_TEXT_LIST_H

#include <cstdint>

#include "base/pstring.h"
#include "base/pvector.h"
#include "win32/shellapi.h"
#include "win32/types.h"

/// A counted list of texts. The count starts at 0; every holder counts it with AddRef and gives
/// it up with Release, and the release that brings the count to 0 deletes the list with all its
/// texts. Entries are pooled strings of the default allocator; an empty entry has no buffer.
class IDC_TextList {
 public:
  /// No entries.
  IDC_TextList();
  /// count empty entries (none for count <= 0).
  explicit IDC_TextList(int32_t count);
  /// Frees every entry and the array.
  ~IDC_TextList() = default;
  IDC_TextList(const IDC_TextList&) = delete;
  IDC_TextList& operator=(const IDC_TextList&) = delete;

  /// A new empty list from the default allocator, count 0.
  static IDC_TextList* New();
  /// A new list of count empty entries from the default allocator, count 0.
  static IDC_TextList* NewSized(int32_t count);
  /// Frees all entries, the array and the list (null does nothing). Whoever never counted the
  /// list may delete it directly; a counted list is deleted by its last Release.
  static void Delete(IDC_TextList* list);

  /// Stores a copy of text in entry index; null empties the entry. An index outside the list is a
  /// programming error.
  void Set(int32_t index, const char* text);
  /// The text of entry index; null for an empty entry and for an index outside the list.
  const char* Get(int32_t index) const;
  /// The number of entries.
  int32_t Count() const { return static_cast<int32_t>(texts_.count()); }

  void AddRef() { ++refs_; }
  /// Decrements the count and deletes the list when it reaches 0.
  void Release();
  int32_t RefCount() const { return refs_; }

 private:
  int32_t refs_ = 0;
  PVector<PString> texts_;
};

/// The names of one drop: a value on the stack over the drop handle of a WM_DROPFILES message.
/// The handle stays the message loop's: it finishes the drop, never this wrapper.
class IDC_DropFiles {
 public:
  /// Stores the handle and asks it for the number of files (0 for a null or bad handle).
  explicit IDC_DropFiles(HDROP drop);

  /// Switches the window's acceptance of dropped files on or off (DragAcceptFiles); a gadget
  /// calls it when its window is made. Nothing for a null window.
  static void Accept(HWND window, bool accept);

  /// The name of file index (at most 2047 characters; a longer one is cut) as a pooled string of
  /// the default allocator; the empty string (no buffer) when the query yields no character, for
  /// instance for an index outside the drop.
  PString GetFile(int32_t index) const;
  /// A new text list counted once with one entry per file of the drop, in the drop's order; a
  /// name that cannot be read gives an empty entry, never a missing one. The caller releases it.
  IDC_TextList* ReadAll() const;

  HDROP handle() const { return drop_; }
  int32_t count() const { return count_; }

 private:
  HDROP drop_;
  int32_t count_;
};

/// Makes drop the process-wide current drop (null: none). The drop handling of a gadget sets it
/// for the duration of its callbacks and clears it afterwards.
void IDC_SetCurrentDrop(HDROP drop);
/// The current drop; null outside the handling of a WM_DROPFILES message.
HDROP IDC_GetCurrentDrop();
/// The names of the current drop as a new text list counted once (IDC_DropFiles::ReadAll); null
/// when there is no current drop. The caller releases the list.
IDC_TextList* IDC_ReadCurrentDrop();

#endif  // VEXA_GUI_TEXT_LIST_H

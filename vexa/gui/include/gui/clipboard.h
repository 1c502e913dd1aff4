// clipboard.h — the clipboard as a factory and three short-lived accessors.
//
// IDC_Clipboard makes the accessors: IDC_ClipboardWriter puts text on the clipboard,
// IDC_ClipboardReader reads it and IDC_ClipboardProbe tells whether text is there. Each accessor
// opens the clipboard (for no owner window) when it is made and closes it when it is released,
// so one is made for one operation and released at once, never kept across message-loop turns.
// Text is the only kind (kind 1, CF_TEXT). All four objects come from the default allocator and
// go back to it through Release.
#ifndef VEXA_GUI_CLIPBOARD_H
#define VEXA_GUI_CLIPBOARD_H

#include <cstdint>

#include "win32/types.h"

class IDC_ClipboardProbe;
class IDC_ClipboardReader;
class IDC_ClipboardWriter;

/// The clipboard kinds: text, or none.
inline constexpr int32_t IDC_CLIP_TEXT = 1;
inline constexpr int32_t IDC_CLIP_NONE = -1;

/// The factory of the accessors. It holds nothing itself.
class IDC_Clipboard {
 public:
  IDC_Clipboard() = default;
  virtual ~IDC_Clipboard() = default;
  IDC_Clipboard(const IDC_Clipboard&) = delete;
  IDC_Clipboard& operator=(const IDC_Clipboard&) = delete;

  /// Makes a factory from the default allocator and stores it in out.
  static void Create(IDC_Clipboard** out);

  /// Destroys the object and returns its memory to the default allocator.
  virtual void Release();
  /// Make the accessor (which opens the clipboard) and store it in out.
  virtual void NewProbe(IDC_ClipboardProbe** out);
  virtual void NewReader(IDC_ClipboardReader** out);
  virtual void NewWriter(IDC_ClipboardWriter** out);
};

/// Puts text on the clipboard while it holds it open.
class IDC_ClipboardWriter {
 public:
  /// Opens the clipboard for no window and remembers whether that succeeded.
  IDC_ClipboardWriter();
  /// Closes the clipboard when this writer opened it.
  virtual ~IDC_ClipboardWriter();
  IDC_ClipboardWriter(const IDC_ClipboardWriter&) = delete;
  IDC_ClipboardWriter& operator=(const IDC_ClipboardWriter&) = delete;

  virtual void Release();
  /// False when the clipboard is not open. Kind 1 selects text (CF_TEXT): true; any other kind
  /// sets the kind to -1: false.
  virtual bool SetFormat(int32_t kind);
  /// Copies length bytes of data and a terminating zero into a new global block of length + 1
  /// bytes, empties the clipboard and hands it the block; answers length + 1. -1 when the
  /// clipboard is not open, no kind is selected, or the block cannot be had. The word in the
  /// middle is not used.
  virtual int32_t PutText(const char* data, intptr_t unused, int32_t length);

  bool isOpen() const { return open_; }
  int32_t kind() const { return kind_; }

 private:
  bool open_;
  int32_t kind_ = IDC_CLIP_NONE;
  UINT format_ = 0;
};

/// Reads the clipboard's text while it holds it open.
class IDC_ClipboardReader {
 public:
  IDC_ClipboardReader();
  virtual ~IDC_ClipboardReader();
  IDC_ClipboardReader(const IDC_ClipboardReader&) = delete;
  IDC_ClipboardReader& operator=(const IDC_ClipboardReader&) = delete;

  virtual void Release();
  /// As the writer's; the reader also forgets the data block it fetched.
  virtual bool SetFormat(int32_t kind);
  /// The size of the clipboard's block (its terminating zero and any slack included); -1 when the
  /// clipboard is not open or holds no data of the kind.
  virtual int32_t GetSize();
  /// Copies up to count bytes of the block from offset into buffer and answers their number;
  /// 0 when nothing is left after offset or count is 0; -1 when the clipboard is not open, holds
  /// no data or the block cannot be locked. No zero is appended.
  virtual int32_t GetText(char* buffer, int32_t offset, int32_t count);

  bool isOpen() const { return open_; }
  int32_t kind() const { return kind_; }

 private:
  // Fetches the block once; null when the clipboard holds none of the kind.
  HANDLE Data();

  bool open_;
  int32_t kind_ = IDC_CLIP_NONE;
  UINT format_ = 0;
  HANDLE data_ = nullptr;
};

/// Tells whether the clipboard holds text.
class IDC_ClipboardProbe {
 public:
  IDC_ClipboardProbe();
  virtual ~IDC_ClipboardProbe();
  IDC_ClipboardProbe(const IDC_ClipboardProbe&) = delete;
  IDC_ClipboardProbe& operator=(const IDC_ClipboardProbe&) = delete;

  virtual void Release();
  /// True only when the clipboard is open, kind is 1 and CF_TEXT or CF_OEMTEXT is available.
  virtual bool HasFormat(int32_t kind);

  bool isOpen() const { return open_; }

 private:
  bool open_;
};

#endif  // VEXA_GUI_CLIPBOARD_H

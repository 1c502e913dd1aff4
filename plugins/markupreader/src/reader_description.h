// reader_description.h — the reader description: which file to read, in which language, as which
// kind of source, and the read itself.
//
// A description belongs to the host that made it; its texts are copies, so a host may reuse its
// buffers as soon as a call returns. Descriptions and their texts come from the library's pool.
#ifndef PLUGINS_MARKUPREADER_SRC_READER_DESCRIPTION_H
#define PLUGINS_MARKUPREADER_SRC_READER_DESCRIPTION_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/pstring.h"
#include "moruna.h"

namespace parser_reader_ns {

/// A copied text. A job makes a description a page and sets its texts once, so a text that fits
/// the room kept beside it takes no pooled string (nor the pool's work to give it back); a longer
/// one goes to a pooled string as before. Null while it holds no text.
template <uint32_t Room>
class T_ReaderText {
 public:
  T_ReaderText() = default;
  ~T_ReaderText() { Free(); }
  T_ReaderText(const T_ReaderText&) = delete;
  T_ReaderText& operator=(const T_ReaderText&) = delete;

  const char* text() const { return text_; }
  /// Copies the text (which may be this one's own); null clears it. A longer text for which the
  /// pool has no room throws OutOfMemoryError and leaves the old text.
  void Assign(const char* text) {
    if (text == nullptr) {
      text_ = nullptr;
      Free();
      return;
    }
    const size_t length = std::strlen(text);
    if (length < Room) {
      std::memmove(room_, text, length + 1);
      text_ = room_;
      Free();
      return;
    }
    // The new buffer is made before the old one goes: the text may be the old one's.
    Allocator* alloc = DefaultAllocator;
    PStrBuf* pooled = PStrBuf_Dup(alloc, text);
    Free();
    pooled_ = pooled;
    pooledBy_ = alloc;
    text_ = pooled_->text();
  }

 private:
  void Free() {
    if (pooled_ == nullptr) return;
    PStrBuf_Free(pooledBy_, pooled_);
    pooled_ = nullptr;
  }

  const char* text_ = nullptr;
  PStrBuf* pooled_ = nullptr;
  Allocator* pooledBy_ = nullptr;
  char room_[Room];
};

/// The abstract reader description.
class T_ReaderDescriptionInterface {
 public:
  virtual ~T_ReaderDescriptionInterface() = default;
  /// A new description of the same kind and language, without a file name; throws
  /// OutOfMemoryError when the pool has no room.
  virtual T_ReaderDescriptionInterface* Clone() const = 0;
  /// Stores a copy of the text as the file name; null leaves no text.
  virtual void SetFileName(const char* text) = 0;
  /// Stores a copy of the text as the language; null leaves no text.
  virtual void SetLanguage(const char* text) = 0;
  /// Reads the file into a new markup-store node at the address; false on failure (see the cpp).
  virtual bool MakeObject(MorunaIterator* t, const MorunaPath* p, const char* s) = 0;
};

/// The reader description of one kind of source (0 html .. 9 asp).
class T_ReaderDescription final : public T_ReaderDescriptionInterface {
 public:
  /// No file name, the language "german", the kind.
  explicit T_ReaderDescription(int32_t database);
  /// The same language and kind, no file name (as Clone).
  T_ReaderDescription(const T_ReaderDescription& other);
  T_ReaderDescription& operator=(const T_ReaderDescription&) = delete;
  ~T_ReaderDescription() override;

  T_ReaderDescriptionInterface* Clone() const override;
  void SetFileName(const char* text) override;
  void SetLanguage(const char* text) override;
  /// Refuses an address where a node stands already (untouched); otherwise makes the store node,
  /// reads the file into it and makes the language. Any failure after the node was made removes
  /// it again. Failures reported by the markup store set the reader's last error and write the
  /// protocol line.
  bool MakeObject(MorunaIterator* t, const MorunaPath* p, const char* s) override;

  /// The file name's text; null when it holds none.
  const char* FileName() const { return fileName_.text(); }
  /// The language's text; null when it holds none.
  const char* Language() const { return language_.text(); }
  int32_t Database() const { return database_; }

 private:
  // Rooms for what a job usually sets: a file's path, a language's name.
  T_ReaderText<128> fileName_;
  T_ReaderText<24> language_;
  int32_t database_;
};

}  // namespace parser_reader_ns

#endif  // PLUGINS_MARKUPREADER_SRC_READER_DESCRIPTION_H

// reader_description.h — the reader description: which file to read, in which language, as which
// kind of source, and the read itself.
//
// A description belongs to the host that made it; its texts are copies, so a host may reuse its
// buffers as soon as a call returns. Descriptions come from a few places the library keeps for
// them (else from its pool), their texts from the pool.
#ifndef PLUGINS_MARKUPREADER_SRC_READER_DESCRIPTION_H
#define PLUGINS_MARKUPREADER_SRC_READER_DESCRIPTION_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/pstring.h"
#include "common/holders.h"
#include "moruna.h"

namespace parser_reader_ns {

/// A copied text of the description: a job makes a description a page and sets its texts once.
template <uint32_t Room>
using T_ReaderText = ShortTextHolder<Room>;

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

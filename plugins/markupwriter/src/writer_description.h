// writer_description.h — the writer description: eight language slots and an output file name.
//
// A host fills a description and asks it to write the page of a markup-store node. Slot 0 is the
// destination language, the next set slot the fallback; a slot counts as set while it holds a
// text, an empty text included. Texts are always copied in, so hosts may reuse their buffers.
// Descriptions live in a few places of this library (more in its default allocator), their pooled
// strings in the default allocator.
#ifndef PLUGINS_MARKUPWRITER_SRC_WRITER_DESCRIPTION_H
#define PLUGINS_MARKUPWRITER_SRC_WRITER_DESCRIPTION_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/pstring.h"
#include "common/holders.h"
#include "moruna.h"

/// A copied text of the description: a job makes a description a page and sets its texts once.
template <uint32_t Room>
using T_WriterText = ShortTextHolder<Room>;

/// The abstract writer description: the operations a host reaches through the exports.
class T_WriterDescriptionInterface {
 public:
  virtual ~T_WriterDescriptionInterface() = default;
  /// A new description with copies of the language slots and no file name; throws
  /// OutOfMemoryError when the pool cannot serve it.
  virtual T_WriterDescriptionInterface* Clone() const = 0;
  /// Stores a copy of the text as the file name; null leaves none.
  virtual void SetFileName(const char* text) = 0;
  /// Stores a copy of the text in slot `index`; an index above 7 (or negative) changes nothing,
  /// a null text leaves the slot unset.
  virtual void SetLanguage(const char* text, int32_t index) = 0;
  /// Writes the page of the markup-store node at (t, p, s); false on failure (the last error of
  /// the library tells why when the markup store reported it).
  virtual bool WriteObject(MorunaIterator* t, const MorunaPath* p, const char* s) = 0;
};

class T_WriterDescription final : public T_WriterDescriptionInterface {
 public:
  static constexpr int32_t kSlots = 8;

  /// Slot 0 holds "german", every other slot and the file name hold no text.
  T_WriterDescription();
  /// Copies the language slots, not the file name (as Clone).
  T_WriterDescription(const T_WriterDescription& other);
  T_WriterDescription& operator=(const T_WriterDescription&) = delete;
  // Members go in reverse order: slot 7 down to slot 0, then the file name.
  ~T_WriterDescription() override = default;

  /// Makes a description in one of the library's places for them, else in its default
  /// allocator; throws OutOfMemoryError.
  static T_WriterDescription* Make();
  /// Destroys a description made by Make or Clone and gives its block back; null does nothing.
  static void Destroy(T_WriterDescriptionInterface* d);

  T_WriterDescriptionInterface* Clone() const override;
  void SetFileName(const char* text) override;
  void SetLanguage(const char* text, int32_t index) override;
  bool WriteObject(MorunaIterator* t, const MorunaPath* p, const char* s) override;

  /// The file name's text, null when none is set.
  const char* FileName() const { return fileName_.text(); }
  /// The text of slot `index` (0 to 7), null while the slot is unset.
  const char* Language(int32_t index) const;

  /// The destination slot: the first set slot from 0, or -1 when none is set.
  int32_t LanguageSlot() const;
  /// The fallback slot: the first set slot after LanguageSlot(), or -1.
  int32_t FallbackSlot() const;

 private:
  // Rooms for what a job usually sets: a file's path, a language's name.
  T_WriterText<128> fileName_;
  T_WriterText<24> languages_[kSlots];
};

#endif  // PLUGINS_MARKUPWRITER_SRC_WRITER_DESCRIPTION_H

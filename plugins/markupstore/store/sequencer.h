// sequencer.h — a cursor over the text parts of one open page in one language.
//
// A sequencer keeps a current position (0 .. n-1, or -1 for none) and a current language (an
// index into the page's language list, 0 standing for the original language) and performs each
// text-part operation at that position: read and write the text as a string or as a line, the ID
// and the condition, read the type and the language's change time, count parts by condition. It
// holds no copy of any text, ID or condition: every call goes to the page database of its handle,
// so several sequencers on one handle see each other's writes at once. Only the number of text
// parts is cached, once per sequencer.
//
// `T_HtmlSequencer` is the interface with the full set of operations; its defaults fail
// (`Html_Error_Enum` 5, or the framework's `Moruna_Error_Enum` 8 for the time and condition
// operations). `T_HtmlPlainSequencer` is its one implementation and provides all of them but
// `SetTime`. Failures are thrown: `Html_Error_Enum` values for the sequencer's own (1 an unusable
// ID, a buffer too small, no free ID or a condition outside 0..127; 2 an unknown language or a page
// that cannot be loaded), the store's multilevel_sym_error_type for a position outside the page
// (3), an unknown ID (2) or a missing language level, and whatever the page database throws. The
// exports turn them into the library's last error.
#ifndef PLUGINS_MARKUPSTORE_STORE_SEQUENCER_H
#define PLUGINS_MARKUPSTORE_STORE_SEQUENCER_H

#include <cstdint>
#include <string>

#include "base/owned.h"

namespace parser_sym_ns {

class T_HtmlHandle;
class T_HtmlLine;

/// The full set of text-part operations; every default fails.
class T_HtmlSequencer {
 public:
  virtual ~T_HtmlSequencer() = default;
  /// Runs the destructor and gives the block back to the global pool.
  void Release();

  /// A new sequencer on the same page with no position on the original language.
  virtual Owned<T_HtmlSequencer> Clone();
  /// The number of text parts, counted once and then kept.
  virtual int32_t NumOf();
  /// The number of parts whose condition in the current language equals `condition` (-1: in
  /// condition 1); in the original language every part, whatever the condition.
  virtual int32_t Count(int32_t condition);
  /// Positions on the first part; false when the page has none (the position is then 0).
  virtual bool Begin();
  /// Positions on part `position` when it exists; else no position and false.
  virtual bool BeginAt(int32_t position);
  /// Positions on the first part with the ID given as text. A value below 1 answers false and
  /// keeps the position; an ID that no part has throws the store's not-found error and keeps it.
  virtual bool BeginID(const char* id);
  /// Moves to the next part; past the last, or without a position, no position and false.
  virtual bool Next();
  /// Stores `text` as the current part's text in the current language (cut at line breaks); a
  /// part in condition 0 becomes 1 when the text is not empty. Nothing without a position or in
  /// the original language.
  virtual void WriteString(const char* text);
  /// Copies the current part's text, rendered as a plain string, with its terminator into
  /// `buffer`. A size not greater than the text's length throws `Html_Error_Enum` 1 and leaves the
  /// buffer untouched.
  virtual void ReadString(char* buffer, int32_t size);
  /// Writes the current part's ID as text of at least eight digits into `buffer` (11 bytes).
  virtual void ReadID(char* buffer);
  /// Gives the current part the ID read from `id` in every language; a value below 1 throws
  /// `Html_Error_Enum` 1 and stores nothing.
  virtual void WriteID(const char* id);
  /// Writes the page's largest ID plus one as text into `buffer` (11 bytes); a page without text
  /// parts throws `Html_Error_Enum` 1 and leaves the buffer untouched.
  virtual void GetFreeID(char* buffer);
  /// Selects the language `name` of the page (null: the original language). A name the page
  /// does not have throws `Html_Error_Enum` 2 and keeps the previous language. Position and count
  /// stay.
  virtual void SetLanguage(const char* name);
  /// Whether the current part has a text of its own in the current language (condition not 0).
  virtual bool IsStringExists();
  /// The current part's public type 1..8, read from the original language.
  virtual int32_t ReadType();
  /// The current position, -1 for none. Never fails.
  virtual int32_t Position();
  /// Stores `line` (borrowed) as the current part's text in the current language; a part in
  /// condition 0 becomes 1 whatever the line holds. Nothing without a position or in the original
  /// language.
  virtual void Write(const T_HtmlLine& line);
  /// A new line holding the current part's text in the current language, owned by the caller.
  virtual Owned<T_HtmlLine> AllocLine();
  /// The current part's condition in the current language, 0..127.
  virtual int32_t ReadCondition();
  /// Sets the current part's condition in the current language (the original language's too). A
  /// value outside 0..127 throws `Html_Error_Enum` 1, with or without a position; without a
  /// position nothing else happens. The change time stays.
  virtual void SetCondition(int32_t condition);
  /// The change time of the current language's texts (seconds since 1601, local time) when the
  /// mask has both bits 0x2 and 0x100; otherwise -1.0 without touching the page.
  virtual double GetTime(int32_t mask);
  /// Not provided by any sequencer of the store: throws `Moruna_Error_Enum` 8.
  virtual void SetTime(int32_t number, double time);

 protected:
  T_HtmlSequencer() = default;
  T_HtmlSequencer(const T_HtmlSequencer&) = delete;
  T_HtmlSequencer& operator=(const T_HtmlSequencer&) = delete;
};

/// The sequencer a page handle makes.
class T_HtmlPlainSequencer final : public T_HtmlSequencer {
 public:
  /// A new sequencer on `handle` (borrowed: it must outlive the sequencer) from the global pool:
  /// position -1, count -1, language 0. Throws OutOfMemoryError when the pool has no room.
  static T_HtmlPlainSequencer* Make(T_HtmlHandle* handle);

  Owned<T_HtmlSequencer> Clone() override;
  int32_t NumOf() override;
  int32_t Count(int32_t condition) override;
  bool Begin() override;
  bool BeginAt(int32_t position) override;
  bool BeginID(const char* id) override;
  bool Next() override;
  void WriteString(const char* text) override;
  void ReadString(char* buffer, int32_t size) override;
  void ReadID(char* buffer) override;
  void WriteID(const char* id) override;
  void GetFreeID(char* buffer) override;
  void SetLanguage(const char* name) override;
  bool IsStringExists() override;
  int32_t ReadType() override;
  int32_t Position() override;
  void Write(const T_HtmlLine& line) override;
  Owned<T_HtmlLine> AllocLine() override;
  int32_t ReadCondition() override;
  void SetCondition(int32_t condition) override;
  double GetTime(int32_t mask) override;

  /// The selected language index (0 the original language).
  int32_t Language() const { return language_; }

 private:
  explicit T_HtmlPlainSequencer(T_HtmlHandle* handle) : handle_(handle) {}
  /// The position for an operation on the current part: the store's range error without one.
  int32_t CurrentPart() const;
  /// The index of the selected language as the page has it now: looked up again by its name when
  /// the database's language indices may have moved (another handle removed it, or removed one
  /// and made another in its slot). A language that is gone throws `Html_Error_Enum` 2.
  int32_t LanguageNow();

  T_HtmlHandle* handle_;
  int32_t position_ = -1;
  int32_t count_ = -1;
  int32_t language_ = 0;
  std::string languageName_;        // the name language_ was selected by (empty for 0)
  uint32_t languagesVersion_ = 0;   // the database's LanguagesVersion when language_ was found
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_STORE_SEQUENCER_H

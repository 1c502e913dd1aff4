// texter.h — T_Texter, the program's one client of the texter engine.
//
// The program never links the texter engine. A T_Texter opens the engine that serves a page's
// markup-store object through the registry (the engine "texter" of the node's type), holds one
// sequencer over the page's text parts, remembers the language in which it reads and writes, and
// converts between the engine's line of pieces and the program's symbol block:
//
//   piece state 1, 2, 3  <->  tag symbol of kind 0, 1, 2 with the piece's id
//   piece state 4        <->  line-break symbol (written with id -1)
//   piece state 5        <->  text symbols and protected-piece symbols (the piece's text, split)
//
// A character position in a part counts the characters of its text symbols and each protected
// piece as one, so markers and line breaks occupy none; Find answers such positions, as the
// editor counts them.
//
// The client keeps no error state and shows nothing: failures are false, an empty block, -1 or
// -1.0, the engine's last error says why, and the failed line reads, refused appends and refused
// writes leave a trace line (channel "main"). A language other than the original one is selected before every
// read or write that uses it, and when the engine refuses it the operation fails: it never acts in
// the language selected before. The empty id stands for the original language and is passed on as
// an empty text; its selection is never checked (the engine then keeps its language).
#ifndef VEXA_WORKFLOWS_TEXTER_H
#define VEXA_WORKFLOWS_TEXTER_H

#include <cstdint>

#include "base/pstring.h"
#include "common/holders.h"
#include "common/plugin_abi.h"
#include "markuptexter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "symstream/sym_forward.h"

class T_ProjectFiles;

/// Text types as the engine reads them (ReadType).
enum TextType : int32_t {
  kTextUnknown = 1,
  kTextPlain = 2,
  kTextTitle = 3,
  kTextHeading = 4,
  kTextHyperlink = 5,
  kTextAlternative = 6,
  kTextSelectable = 7,
  kTextScript = 8,
};

/// Text states of a part in a language (ReadCondition, SetCondition).
enum TextCondition : int32_t {
  kConditionUntouched = 0,
  kConditionDone = 1,
  kConditionInWork = 2,
  kConditionSpeculative = 3,
  kConditionImported = 4,
};

class T_Texter {
 public:
  /// Open modes: the kind of sequencer made for the page.
  static constexpr int32_t kRead = 0;
  static constexpr int32_t kModify = 1;
  static constexpr int32_t kStatistic = 2;
  static constexpr int32_t kManage = 3;

  T_Texter();
  /// Close, then the engine record goes.
  ~T_Texter();
  T_Texter(const T_Texter&) = delete;
  T_Texter& operator=(const T_Texter&) = delete;

  /// Releases the sequencer; with a key (an iterator on a page's markup-store object, not taken
  /// over) binds the engine for it anew and makes the sequencer of the mode (none for another
  /// mode). A null key only closes. Callers test IsOpen.
  T_Texter& Open(MorunaIterator* key, int32_t mode);
  /// Open on the current file of a project file list (the store iterator is freed afterwards).
  T_Texter& OpenFile(T_ProjectFiles& files, int32_t mode);
  /// Releases the sequencer; the engine stays bound.
  void Close();
  bool IsOpen() const { return sequencer_ != nullptr; }
  /// Whether an engine was bound by the last Open with a key.
  bool IsBound() const { return engine_ != nullptr; }

  /// Keeps the id whole (null counts as empty); nothing reaches the engine yet.
  void SetLanguage(const char* id);
  /// Selects the held language now: false when the page does not have it (the empty id, the
  /// original language, is never refused).
  bool SelectLanguage();
  /// The language id held (never null).
  const char* Language() const;

  // Positioning, in no language; true when the sequencer then stands on a part.
  bool Begin();
  bool BeginAt(int32_t n);
  bool BeginID(const char* id);
  bool Next();
  /// The page's number of parts; -1 without a sequencer or on failure.
  int32_t NumOf();

  /// The current part's type (TextType); -1 on failure.
  int32_t ReadType();
  /// The display name of a type; the empty text for 0, negative and above 8.
  static const char* TypeName(int32_t type);

  /// The current part's id (eight decimal digits or more) into the buffer of size bytes; false,
  /// with the empty text, when it cannot be read or does not fit.
  bool ReadID(char* buffer, int32_t size);
  bool WriteID(const char* id);
  /// An id no part of the page has, as ReadID gives ids.
  bool GetFreeID(char* buffer, int32_t size);

  /// The current part's text as plain text in the original language (the engine never cuts:
  /// a text that does not fit fails with an emptied buffer).
  bool ReadOriginalString(char* buffer, int32_t size);
  /// The same in the held language.
  bool ReadString(char* buffer, int32_t size);
  bool WriteString(const char* text);
  bool IsStringExists();
  /// The current part's TextCondition in the held language; -1 on failure.
  int32_t ReadCondition();
  bool SetCondition(int32_t condition);
  /// The change time of the page's texts in the held language (kind 1), seconds on the local
  /// file-time scale; negative when unknown, -1.0 for another kind or on failure.
  double GetTime(int32_t kind);

  /// Add or remove a language in the page's store (a texter opened in mode kManage).
  bool MakeLanguage(const char* id);
  bool RemoveLanguage(const char* id);

  /// The current part's text in the original (held) language as a new block owned by the caller;
  /// an empty block, with a trace line, when it cannot be read.
  parser_sym_ns::T_SymBlockPtr NewOrgSymBlock();
  parser_sym_ns::T_SymBlockPtr NewSymBlock();
  /// Stores the block as the current part's text in the held language (the block stays the
  /// caller's); false, storing nothing, when the line cannot be made whole or the engine refuses it.
  bool Write(const parser_sym_ns::T_SymBlockBase& block);

  /// The character position of the first occurrence of the pattern at or after start in the
  /// current part's text in the held language; -1 for none. Pattern and text are compared as
  /// characters: a protected piece in either is the character it stands for, however the page
  /// wrote it (a piece that names no character equals only the same piece), and without
  /// matchCase a letter equals its other case, in every script. A match lies within one run of
  /// text and pieces, never across a marker or a line break, and is as many characters long as
  /// the pattern (CharacterCount). The empty pattern finds position 0 of an empty part when
  /// start is 0.
  int32_t Find(bool matchCase, const char* pattern, int32_t start);
  /// Find without matchCase.
  int32_t FindNoCase(const char* pattern, int32_t start);
  /// The characters of a text (null: none) as Find and the editor count them, a protected piece
  /// as one.
  static int32_t CharacterCount(const char* text);

  /// The conversions between the engine's lines and symbol blocks (an open texter): a line's
  /// pieces as a new block (empty, with a trace line, when a piece's text cannot be read), and a
  /// block as a new line of the engine, which FreeLine releases (null when the engine gives none,
  /// and null with a trace line when it refuses a piece: a line is handed out whole or not at all).
  parser_sym_ns::T_SymBlockPtr LineToSymBlock(TexterLine* line);
  TexterLine* SymBlockToLine(const parser_sym_ns::T_SymBlockBase& block);
  void FreeLine(TexterLine* line);

  /// The engine's last error (0 without an engine).
  int32_t LastError() const;

 private:
  TexterApi api() const { return {base_}; }
  /// Selects the held language; false when the engine refuses a language other than the original.
  bool SelectHeld();
  /// Selects the original language.
  void SelectOriginal();
  parser_sym_ns::T_SymBlockPtr ReadBlock(const char* failure);

  MorunaLibrary* engine_ = nullptr;  // the marker that an engine is bound
  const LibraryBase* base_ = nullptr;
  HandleHolder<MorunaLibrary, &Moruna_Free_j> record_;
  TexterSequencer* sequencer_ = nullptr;
  PString language_;
};

#endif  // VEXA_WORKFLOWS_TEXTER_H

// texter_line.h — a line handed to hosts: one text part's content as the markup store's pieces.
//
// A T_TexterLine owns one markup-store line and a share of the markup store library; every
// operation forwards to the store's line functions through its base block. A line is a copy: what
// a host appends changes nothing in the page until a plain sequencer writes the line. It does not
// depend on the sequencer that made it and stays valid after that one is freed.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_LINE_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_LINE_H

#include <cstdint>

#include "markupstore.h"
#include "moruna.h"
#include "morunatandem.h"

/// The abstract line: what the exports of lines call.
class T_TexterLineInterface {
 public:
  virtual ~T_TexterLineInterface() = default;
  /// A new line with copies of all pieces, or null when the store gives no copy.
  virtual T_TexterLineInterface* Clone() = 0;
  /// Number of pieces; -1 when the store fails.
  virtual int32_t NumOf() = 0;
  /// Copies the text of piece `index` with its zero into `buffer` when `size` exceeds its length;
  /// otherwise (also for an index that names no piece) raises the store's number 7. Never cuts.
  virtual void ReadString(int32_t index, char* buffer, int32_t size) = 0;
  /// The piece's state; 0 when the index names no piece.
  virtual int32_t GetState(int32_t index) = 0;
  /// The piece's ID; -1 when the index names no piece.
  virtual int32_t GetIntID(int32_t index) = 0;
  /// Appends a text piece {copy of text, 5, -1}. When the store refuses, traces its reason and
  /// raises the store's last error (the store's number 1, "unknown", when that reads 0).
  virtual void AppendText(const char* text) = 0;
  /// Appends a piece {no text, state, id}; a refusal of the store is raised as AppendText raises it.
  virtual void Append(int32_t state, int32_t id) = 0;
  /// The markup store's line handle the line owns.
  virtual HtmlLine* StoreLine() = 0;
};

class T_TexterLine final : public T_TexterLineInterface {
 public:
  /// A line with no pieces for the markup-store object at the node, or null when the node has no
  /// library or the store gives no line. Raises nothing (memory exhaustion aside).
  static T_TexterLine* T_TexterLine_Empty(MorunaIterator* node);
  /// A line holding the store sequencer's current text part in its current language, or null.
  static T_TexterLine* T_TexterLine_Read(MorunaIterator* node, HtmlSequencer* storeSequencer);

  ~T_TexterLine() override;

  T_TexterLineInterface* Clone() override;
  int32_t NumOf() override;
  void ReadString(int32_t index, char* buffer, int32_t size) override;
  int32_t GetState(int32_t index) override;
  int32_t GetIntID(int32_t index) override;
  void AppendText(const char* text) override;
  void Append(int32_t state, int32_t id) override;
  HtmlLine* StoreLine() override { return storeLine_; }

  T_TexterLine() = default;
  T_TexterLine(const T_TexterLine&) = delete;
  T_TexterLine& operator=(const T_TexterLine&) = delete;

 private:
  // Both makers: library of the node, then the store line from `make`; null when either is none.
  template <class MakeLine>
  static T_TexterLine* MakeFor(MorunaIterator* node, MakeLine make);

  MorunaLibrary* library_ = nullptr;      // library in use
  const LibraryBase* base_ = nullptr;     // the markup store's base block
  MorunaLibrary* ownedLibrary_ = nullptr; // the share this line gives back
  HtmlLine* storeLine_ = nullptr;
};

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_LINE_H

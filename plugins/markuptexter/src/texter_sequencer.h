// texter_sequencer.h — the abstract sequencer behind every `z` handle of the texter.
//
// T_TexterSequencer holds no data. Each of its 23 operations raises the framework number 8 ("not
// supported") by default; the plain, manage and statistic kinds replace the operations they offer.
// The exports call these operations inside the guard that turns a raised number into the engine's
// last error.
#ifndef PLUGINS_MARKUPTEXTER_SRC_TEXTER_SEQUENCER_H
#define PLUGINS_MARKUPTEXTER_SRC_TEXTER_SEQUENCER_H

#include <cstdint>

class T_TexterLineInterface;

class T_TexterSequencer {
 public:
  virtual ~T_TexterSequencer() = default;

  /// A new sequencer on the same page (plain kind only).
  virtual T_TexterSequencer* Clone();
  /// Selects a language by name; null selects the page's original language.
  virtual void SetLanguage(const char* language);
  virtual bool Begin();
  virtual bool BeginAt(int32_t index);
  virtual bool Next();
  virtual int32_t NumOf();
  /// Positions on the text part whose ID the decimal text gives.
  virtual bool BeginID(const char* id);
  virtual void ReadString(char* buffer, int32_t size);
  /// `buffer` holds at least 11 bytes.
  virtual void ReadID(char* buffer);
  virtual void WriteID(const char* id);
  /// `buffer` holds at least 11 bytes.
  virtual void GetFreeID(char* buffer);
  virtual void WriteString(const char* text);
  virtual int32_t ReadType();
  virtual bool IsReadStringExists();
  virtual void SetType(int32_t type);
  virtual void MakeLanguage(const char* language);
  virtual void RemoveLanguage(const char* language);
  /// Stores the line as the current part's text; the line stays the caller's.
  virtual void Write(T_TexterLineInterface* line);
  virtual T_TexterLineInterface* AllocReadLine();
  virtual T_TexterLineInterface* AllocEmptyLine();
  virtual int32_t ReadCondition();
  virtual void SetCondition(int32_t condition);
  virtual double GetTime(int32_t which);

 protected:
  T_TexterSequencer() = default;
  T_TexterSequencer(const T_TexterSequencer&) = delete;
  T_TexterSequencer& operator=(const T_TexterSequencer&) = delete;
};

#endif  // PLUGINS_MARKUPTEXTER_SRC_TEXTER_SEQUENCER_H

// exchange.h — the interfaces through which exchange files are read and written.
//
// The application object hands out text streams over files and the modules of the exchange
// formats (one import format, several export variants); the import and export drivers and dialogs
// work only through these interfaces. Streams and modules are owned by their caller and end with
// Release. The order of the virtual operations is part of each interface; new ones go at the end.
#ifndef VEXA_APP_EXCHANGE_H
#define VEXA_APP_EXCHANGE_H

#include <cstdint>

#include "app/view.h"
#include "base/owned.h"

/// A text file opened for reading or writing.
class T_TextStream {
 public:
  virtual ~T_TextStream() = default;
  virtual void Release() = 0;
  virtual bool IsEof() = 0;
  virtual bool IsError() = 0;
  virtual const char* ErrorText() = 0;
  virtual int32_t Size() = 0;
  virtual int32_t Tell() = 0;
  virtual int32_t Column() = 0;
  virtual int32_t LineNumber() = 0;
  virtual int32_t GetChar() = 0;
  virtual int32_t Read(char* buffer, int32_t n) = 0;
  virtual int32_t ReadLine(char* buffer, int32_t n) = 0;
  virtual bool NewLines(int32_t n) = 0;
  virtual bool PutChar(int32_t character) = 0;
  virtual bool Write(const char* bytes, int32_t n) = 0;
  virtual bool WriteString(const char* text) = 0;
  /// A stream opened for writing fills a temporary file beside its file; Commit puts that file in
  /// the file's place. False when it cannot (the file then stays as it was) and for a stream
  /// opened for reading. A write stream released without Commit leaves the file as it was; after
  /// Commit every write fails.
  virtual bool Commit() = 0;
};

/// Writes the texts of the current project's files into a stream in one export format.
class ExportModule {
 public:
  virtual ~ExportModule() = default;
  virtual void Release() = 0;
  virtual void SetStream(Owned<T_TextStream>& stream) = 0;
  virtual void SetLanguage(const char* id) = 0;
  virtual Owned<T_View> CreateOptionsPage() = 0;
  virtual bool Begin() = 0;
  virtual void End() = 0;
  virtual void SelectFile(int32_t index) = 0;
  virtual bool WriteFile() = 0;
  virtual const char* ResultText() = 0;
  virtual void SetParameter(const char* text) = 0;
  virtual void SetOptions(const char* text) = 0;
};

/// Reads texts of one import format from a stream into the current project.
class ImportModule {
 public:
  virtual ~ImportModule() = default;
  virtual void Release() = 0;
  virtual void SetStream(Owned<T_TextStream>& stream) = 0;
  virtual void SetOption(bool on) = 0;
  virtual double Progress() = 0;
  virtual bool Recognise() = 0;
  virtual Owned<T_View> CreateOptionsPage() = 0;
  virtual bool AttachProject() = 0;
  virtual bool ReadStep() = 0;
  virtual bool Failed() = 0;
  virtual void SetLanguage(const char* id) = 0;
  virtual const char* ResultText() = 0;
};

#endif  // VEXA_APP_EXCHANGE_H

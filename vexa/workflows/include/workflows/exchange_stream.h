// exchange_stream.h — T_FileTextStream, the text stream over a file that the application object
// hands to the exchange modules.
//
// Reading turns every line break into a line feed: CR, LF, CR LF and LF CR each end one line, and
// the second byte of a pair comes back as a line feed of its own that counts no line (so a CR LF
// file read by lines shows an empty line after each line). Writing goes into the safe-replace
// helper's temporary file, which takes the target's place only on Commit; a write stream released
// without Commit removes it and leaves the target as it was. A failing read or write records the
// base library's error number as the stream's error.
#ifndef VEXA_WORKFLOWS_EXCHANGE_STREAM_H
#define VEXA_WORKFLOWS_EXCHANGE_STREAM_H

#include <cstdint>
#include <memory>

#include "app/exchange.h"

struct Stream;
class T_Application;

class T_FileTextStream final : public T_TextStream {
 public:
  /// How the file was opened: a plain read stream, or the temporary file of a safe replace.
  enum class Kind { kRead, kSafeWrite };

  /// Takes the open file over (owns: closed, or discarded, with the stream). size is what Size
  /// answers.
  T_FileTextStream(T_Application* app, Stream* file, int32_t size, bool owns, Kind kind);
  ~T_FileTextStream() override;
  T_FileTextStream(const T_FileTextStream&) = delete;
  T_FileTextStream& operator=(const T_FileTextStream&) = delete;

  /// Opens a file for reading; null when it cannot be opened. Size: the low 32 bits of the file's
  /// size on the disk, -1 when that cannot be read.
  static Owned<T_TextStream> OpenRead(T_Application* app, const char* path);
  /// Opens the temporary file of a safe replace of path; null when it cannot be made. Size 0.
  static Owned<T_TextStream> OpenWrite(T_Application* app, const char* path);

  void Release() override;
  bool IsEof() override;
  bool IsError() override;
  /// "unknown error" once an error was recorded, else null.
  const char* ErrorText() override;
  int32_t Size() override { return size_; }
  /// The position in bytes; -1 when the stream is in error or closed.
  int32_t Tell() override;
  int32_t Column() override { return column_; }
  int32_t LineNumber() override { return lines_ + 1; }
  /// The next byte, line breaks as line feeds; -1 at the end of the file or on an error.
  int32_t GetChar() override;
  /// Up to n bytes into buffer (which holds n + 1) and a terminator; the count, or -1 when the end
  /// came first (the buffer keeps what was read).
  int32_t Read(char* buffer, int32_t n) override;
  /// Up to the next line break (not stored) or n bytes into buffer (which holds n + 1) and a
  /// terminator; the count, or -1 when the end came before a line break (the buffer keeps the
  /// bytes read). After n bytes the break that may follow is left for the next call.
  int32_t ReadLine(char* buffer, int32_t n) override;
  /// n times CR LF.
  bool NewLines(int32_t n) override;
  bool PutChar(int32_t character) override;
  /// n bytes; n = 0 writes nothing and succeeds, a negative n fails.
  bool Write(const char* bytes, int32_t n) override;
  bool WriteString(const char* text) override;
  bool Commit() override;

  /// The error number recorded (0 none).
  int32_t error() const { return error_; }

 private:
  /// Records the base library's current error number, when it is not 0.
  void RecordError();
  /// One byte through the line-break rules; -1 at the end or on an error.
  int32_t NextChar();
  /// The next raw byte of a read stream from its run of bytes, refilled when used up; -1 at the
  /// end or on an error (recorded then).
  int32_t TakeByte();
  /// Once the run is used up, the error of the read that ended it becomes the stream's.
  void TakePendingError();
  /// Whether a read stream still holds bytes taken from the file but not yet handed out.
  bool HasBytes() const { return next_ < end_; }

  T_Application* app_;
  Stream* file_;
  int32_t size_;
  bool owns_;
  Kind kind_;
  int32_t error_ = 0;
  int64_t taken_ = 0;  // the bytes read from the file
  int32_t column_ = 0;
  int32_t lines_ = 0;
  int32_t previousBreak_ = -1;
  // A read stream takes the file's bytes in runs: a line is then found by a scan over memory, not
  // by a call per byte. The file's own end and error flags count only once the run is used up,
  // so that they show where the bytes before them have been read, as they would byte by byte.
  std::unique_ptr<char[]> run_;
  uint32_t next_ = 0;
  uint32_t end_ = 0;
  // The error number of a read that failed behind the bytes still in the run.
  int32_t pendingError_ = 0;
};

#endif  // VEXA_WORKFLOWS_EXCHANGE_STREAM_H

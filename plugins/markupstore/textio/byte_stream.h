// byte_stream.h — the byte sources the page parser reads and the byte sinks the page writer fills.
//
// The same parser and writer code works on a page file and on a string in memory. A file source
// detects the page's encoding when it opens and delivers the page as internal text (Windows-1252
// with protected pieces, page_encoding.h); a file sink is told the page's encoding and writes the
// internal text back in it. String sources and sinks carry internal text unchanged. Every object
// here comes from the global small-object allocator and is disposed of by Release. Failures are
// thrown as html_error_type values.
#ifndef PLUGINS_MARKUPSTORE_PARSER_BYTE_STREAM_H
#define PLUGINS_MARKUPSTORE_PARSER_BYTE_STREAM_H

#include <cstddef>
#include <cstdint>

#include "base/debug.h"
#include "base/owned.h"
#include "base/pstring.h"
#include "html_error.h"
#include "page_encoding.h"

namespace parser_html_ns {

/// Where the character reader takes its bytes from.
class T_ByteSource {
 public:
  virtual ~T_ByteSource() = default;
  /// Runs the destructor and gives the memory back to the small-object allocator.
  virtual void Release() = 0;
  /// The next byte (sign-extended). When none is left: a line feed, and the end flag is raised;
  /// every later call returns a line feed too. A file source throws HTML_ERROR_READ when reading
  /// the file fails before its end.
  virtual char Get() = 0;
  /// The end flag: true only once Get has met the end.
  virtual bool IsEnd() = 0;
  /// The bytes from here on, as many as the source holds in one piece: *data points to them and
  /// they stay valid until the next Get or GetBlock (a string source's: while it lives); they count
  /// as read. 0 when none is left: the end flag is raised then, as by Get. The reader takes its
  /// bytes this way, so that a page is not fetched one call per byte.
  virtual size_t GetBlock(const char** data) = 0;
};

/// Where the entity-encoding output filter delivers its bytes.
class T_ByteSink {
 public:
  virtual ~T_ByteSink() = default;
  /// Runs the destructor and gives the memory back. A file sink puts its page in place only in
  /// Close: released without it, it leaves the old page as it was and its temporary file goes.
  virtual void Release() = 0;
  /// Writes one character; a file sink throws HTML_ERROR_WRITE when that fails.
  virtual void PutChar(char c) = 0;
  /// Writes the first min(strlen(s), m) characters of s; nothing for a null s. Throws as PutChar.
  virtual void Write(const char* s, uint32_t m) = 0;
  /// Write of the n characters at s, which hold no NUL: a writer that has counted its characters
  /// spares the sink the look for the end. Chunks are a buffer's worth, as Write's are: n, and
  /// what a file sink converts it to, stay below 4 GiB.
  virtual void WriteCounted(const char* s, size_t n) { Write(s, static_cast<uint32_t>(n)); }
  /// Writes out what is buffered; a file sink throws HTML_ERROR_WRITE when that fails.
  virtual void Flush() = 0;
  /// Finishes the output: a file sink writes out, syncs and puts the new page in place of the old
  /// one, and throws HTML_ERROR_WRITE when any step fails (the old page then stays). Later writes
  /// throw HTML_ERROR_WRITE; a second Close does nothing. A string sink does nothing.
  virtual void Close() = 0;
  /// WriteCounted of the output's last n characters (none for 0), then Close; throws as they do.
  /// A file sink that has nothing buffered puts a page given this way into its file with one write
  /// of its own, without copying it into a buffer first.
  virtual void CloseWith(const char* s, size_t n) {
    if (n > 0) WriteCounted(s, n);
    Close();
  }
};

/// Bytes a file source holds at most of a page's file at a time. A page up to this size is read
/// and decoded whole when it is opened; a larger one is checked through when it is opened and then
/// read and decoded one buffer at a time as it is taken from the source, whose Get and GetBlock
/// then throw HTML_ERROR_READ when reading fails (or the file no longer decodes as it did).
inline constexpr size_t FILE_INPUT_BUFFER_BYTES = size_t{64} * 1024;

/// Opens a page file for reading, detects its encoding (stored in *encoding when not null) and
/// decodes it. Only regular files are read: a missing name, a directory, FIFO, socket or device
/// throws HTML_ERROR_OPEN; a file whose reading is denied throws HTML_ERROR_ACCESS; a read failure
/// throws HTML_ERROR_READ; an encoding nobody knows, or bytes that are not valid in the page's
/// encoding, throw HTML_ERROR_ENCODING. Null when the small-object allocator fails (the file is
/// closed). On HTML_ERROR_ENCODING *encoding holds what the page declares or shows (a label
/// nobody knows as an encoding that is not IsKnown) and *badOffset (when not null) the offset of
/// the first byte that is not valid in it, so that the refusal can name both.
Owned<T_ByteSource> OpenFileInput(const char* fileName, T_PageEncoding* encoding = nullptr,
                                  size_t* badOffset = nullptr);

/// Opens the output for a page file that is written in the given encoding (a page with a
/// byte-order mark begins with it). The page goes to a temporary file beside the target and
/// replaces it only on Close; a failed write, or a release without Close, leaves the old page. Throws
/// HTML_ERROR_ACCESS when the target cannot be written for lack of rights (a read-only target
/// included), HTML_ERROR_ENCODING when the C library cannot convert the encoding, and
/// HTML_ERROR_OPEN for any other failure (a directory, a missing folder). Null when the allocator
/// fails (nothing is left behind).
Owned<T_ByteSink> OpenFileOutput(const char* fileName, const T_PageEncoding& encoding = T_PageEncoding());

/// A source over a string of internal text, not copied: the caller keeps it alive and unchanged
/// while the source lives. A null text reads as the empty string. Null when the allocator fails.
Owned<T_ByteSource> OpenStringInput(const char* text);

/// A sink that appends to *target, which the caller owns and keeps alive. The target is emptied
/// first (also when the allocation then fails, which gives null).
Owned<T_ByteSink> OpenStringOutput(PString* target);

/// Formats the arguments (the base printf dialect) onto the debug channel; returns the stream.
DbgStream& Debug_Printf(DbgStream& stream, const char* format, ...);
/// As Debug_Printf, wrapped in the colour that the stream's one-shot colour bits select (which
/// are cleared) and the reset sequence ESC "[0m".
DbgStream& Debug_PrintfColoured(DbgStream& stream, const char* format, ...);

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_BYTE_STREAM_H

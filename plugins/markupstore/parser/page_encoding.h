// page_encoding.h — a page's encoding, its detection, and the protected piece of page text.
//
// Inside the system page text is Windows-1252. A page file is UTF-8 (with or without byte-order
// mark) or Windows-1252; the file source detects which and converts what it reads, the file sink
// converts back when it writes. A character that has no Windows-1252 byte cannot live in the text
// as one byte; it is kept as a "protected piece", a short run of bytes that stands for exactly
// that character (or character reference) and is turned back into it by the file sink:
//
//     0x81  kind  payload  0x8D
//
//   kind 'U': payload = the character's code point in upper-case hex ("U2192" for U+2192); the
//             character came from the page's bytes. Written back as its UTF-8 sequence in a UTF-8
//             page and as "&#<decimal>;" in a Windows-1252 page (a code point of one of the five
//             bytes Windows-1252 leaves undefined goes back as that raw byte there).
//   kind 'R': payload = the body of a character reference as the page wrote it, between '&' and
//             ';' ("#8594", "#x2192", "rarr"). Written back as '&', the body, ';' in either page.
//
// 0x81 and 0x8D are bytes Windows-1252 leaves undefined, so no Windows-1252 text holds them
// otherwise; the payload is ASCII letters, digits and '#', to which no parser state gives a meaning.
#ifndef PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_H
#define PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parser_html_ns {

/// The encodings a page file can have. The value is kept with the page in the project.
enum class T_PageEncoding : int32_t {
  Windows1252 = 0,  ///< Windows-1252 (also pages declared ISO-8859-1 or US-ASCII)
  Utf8 = 1,         ///< UTF-8 without byte-order mark
  Utf8Bom = 2,      ///< UTF-8 beginning with the byte-order mark EF BB BF (written back with it)
};

/// First and last byte of a protected piece, and its two kinds.
inline constexpr unsigned char PROTECT_OPEN = 0x81;
inline constexpr unsigned char PROTECT_CLOSE = 0x8D;
inline constexpr char PROTECT_KIND_CHAR = 'U';
inline constexpr char PROTECT_KIND_REFERENCE = 'R';
/// Longest payload (kind included) that a well-formed piece carries.
inline constexpr size_t PROTECT_MAX_PAYLOAD = 12;
/// Longest protected piece in bytes.
inline constexpr size_t PROTECT_MAX_PIECE = PROTECT_MAX_PAYLOAD + 2;

/// Bytes the detector looks at for a `meta` charset or an XML declaration.
inline constexpr size_t ENCODING_PRESCAN_BYTES = 8192;

/// Incremental detection over a page's bytes, fed in order in chunks of any size.
/// Order of precedence: byte-order mark; a `charset` in a `meta` element (attributes in any order,
/// also inside a `content` attribute) within the first ENCODING_PRESCAN_BYTES; an XML declaration
/// at the start (its `encoding`, UTF-8 when it has none); else UTF-8 when every byte sequence is
/// well-formed UTF-8 and at least one character takes several bytes; else Windows-1252.
class T_EncodingDetector {
 public:
  /// Feeds the next n bytes of the page.
  void Feed(const char* data, size_t n);
  /// The encoding of everything fed so far, taken as the whole page.
  T_PageEncoding Result() const;
  /// Bytes the content begins after (3 for a page with byte-order mark, else 0).
  size_t ContentOffset() const { return Result() == T_PageEncoding::Utf8Bom ? 3 : 0; }

 private:
  std::string head_;          // the first ENCODING_PRESCAN_BYTES bytes
  size_t total_ = 0;          // bytes fed
  unsigned char pending_[4];  // an unfinished UTF-8 sequence at a chunk's end
  size_t pendingCount_ = 0;
  bool utf8Valid_ = true;
  bool sawMultiByte_ = false;
};

/// The encoding of a whole page held in memory (T_EncodingDetector over all of it).
T_PageEncoding DetectPageEncoding(std::string_view page);

/// The encoding named by a charset label ("utf-8", "UTF8", "windows-1252", "iso-8859-1", ...;
/// case-insensitive, surrounding blanks ignored). False for a label this system does not read.
bool EncodingFromLabel(std::string_view label, T_PageEncoding* encoding);

/// Appends the internal form of one Unicode character to out: its Windows-1252 byte when it has
/// one (U+0000-U+007F included), else a protected piece of kind 'U'.
void AppendCharacter(uint32_t codePoint, std::string& out);
/// Appends a protected piece of kind 'R' for the reference body (between '&' and ';'). The body must
/// consist of ASCII letters, digits and '#' and be at most PROTECT_MAX_PAYLOAD - 1 bytes long.
void AppendReferencePiece(std::string_view body, std::string& out);

/// Converts a page's raw bytes in the given encoding into internal text (Windows-1252 with protected
/// pieces). In a UTF-8 page a byte that does not begin a well-formed sequence is taken as the
/// Windows-1252 character of that byte, so nothing is dropped; a byte-order mark at the start of a
/// Utf8Bom page is skipped. In a Windows-1252 page the five undefined bytes become pieces of kind 'U'.
std::string DecodePageBytes(std::string_view bytes, T_PageEncoding encoding);

/// Converts internal text back into the page's bytes (no byte-order mark). Well-formed pieces are
/// written as the header describes; a lone PROTECT_OPEN or PROTECT_CLOSE, or any other undefined
/// byte, is taken as the character U+0080-U+009F of that value. Never produces malformed UTF-8.
std::string EncodePageText(std::string_view text, T_PageEncoding encoding);

/// Turns internal text into bytes for one page encoding while it is written in chunks of any size:
/// a piece split between two chunks is recognised all the same.
class T_PageTextEncoder {
 public:
  explicit T_PageTextEncoder(T_PageEncoding encoding) : encoding_(encoding) {}
  /// Converts n bytes of internal text and appends the page's bytes to out.
  void Put(const char* data, size_t n, std::string& out);
  /// Writes out an unfinished piece (as separate characters) and appends the bytes to out.
  void Finish(std::string& out);
  T_PageEncoding encoding() const { return encoding_; }

 private:
  void PutByte(unsigned char c, std::string& out);
  void PutPlain(unsigned char c, std::string& out);
  void EmitPiece(std::string& out);
  void SpillPending(std::string& out);

  T_PageEncoding encoding_;
  char piece_[PROTECT_MAX_PIECE];  // an open piece: PROTECT_OPEN and the payload so far
  size_t pieceCount_ = 0;
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_H

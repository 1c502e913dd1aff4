// page_encoding.h — a page's encoding, its detection, and the protected piece of page text.
//
// Inside the system page text is Windows-1252. A page file may be in any encoding the C library
// knows; the file source detects which and converts what it reads, the file sink converts back
// when it writes. A character that has no Windows-1252 byte cannot live in the text as one byte;
// it is kept as a "protected piece", a short run of bytes that stands for exactly that character
// (or character reference) and is turned back into it by the file sink:
//
//     0x81  kind  payload  0x8D
//
//   kind 'U': payload = the character's code point in upper-case hex ("U2192" for U+2192); the
//             character came from the page's bytes. Written back as the page encoding's bytes of
//             the character, or as "&#<decimal>;" where the encoding has none (a code point of
//             one of the five bytes Windows-1252 leaves undefined goes back as that raw byte in a
//             Windows-1252 page).
//   kind 'R': payload = the body of a character reference as the page wrote it, between '&' and
//             ';' ("#8594", "#x2192", "rarr"). Written back as '&', the body, ';' in every page.
//
// 0x81 and 0x8D are bytes Windows-1252 leaves undefined, so no Windows-1252 text holds them
// otherwise; the payload is ASCII letters, digits and '#', to which no parser state gives a meaning.
#ifndef PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_H
#define PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct PlatCodec;

namespace parser_html_ns {

/// How an encoding's bytes become characters: two encodings are converted here, every other one
/// by the C library.
enum class T_EncodingForm : int32_t {
  Windows1252 = 0,  ///< one byte per character (also pages labelled ISO-8859-1 or US-ASCII)
  Utf8 = 1,         ///< UTF-8
  Library = 2,      ///< any encoding of the C library (UTF-16, EUC-KR, Shift_JIS, ISO-8859-2, ...)
};

/// The encoding of one page: its name, whether the page begins with a byte-order mark (it is
/// written back with one), and whether the page names its encoding itself (a byte-order mark, a
/// `charset` of a `meta` element, a page directive or an XML declaration). Kept with the page in
/// the project.
class T_PageEncoding {
 public:
  /// Windows-1252, no byte-order mark, not declared: what a page that names nothing and is not
  /// UTF-8 is read as.
  T_PageEncoding() = default;

  /// Windows-1252, not declared.
  static T_PageEncoding Windows1252();
  /// UTF-8 without byte-order mark, not declared.
  static T_PageEncoding Utf8();
  /// UTF-8 with byte-order mark (declared by it).
  static T_PageEncoding Utf8Bom();

  /// The encoding a charset label names, matched as browsers match labels: surrounding white
  /// space ignored, any case, '_' and '-' alike, and the browsers' aliases ("x-sjis", "latin2",
  /// "cp1251", "utf8", "ks_c_5601-1987", ...); a label browsers do not know is tried with the C
  /// library. Not declared, no byte-order mark; IsKnown is false when nobody knows the label, and
  /// Name then gives the label as it was written.
  static T_PageEncoding FromLabel(std::string_view label);
  /// The encoding of a stored name (StoredName). A name that is not known any more gives
  /// Windows-1252, in which such a page was always written.
  static T_PageEncoding FromStoredName(std::string_view stored);

  /// The name under which the encoding is stored: Name, with "-bom" behind it when the page
  /// begins with a byte-order mark ("windows-1252", "utf-8-bom", "euc-kr", "utf-16le-bom").
  std::string StoredName() const;

  /// The encoding's name in lower case ("windows-1252", "utf-8", "shift_jis", "utf-16le").
  const std::string& Name() const { return name_; }
  /// The C library's name of the encoding (empty for the two forms converted here).
  const std::string& Converter() const { return converter_; }
  T_EncodingForm Form() const { return form_; }
  bool IsKnown() const { return known_; }
  bool HasBom() const { return bom_; }
  bool IsDeclared() const { return declared_; }

  /// The same encoding with or without byte-order mark; a mark declares the encoding.
  T_PageEncoding WithBom(bool bom) const;
  /// The same encoding, named by the page or not.
  T_PageEncoding WithDeclared(bool declared) const;

  friend bool operator==(const T_PageEncoding& a, const T_PageEncoding& b) {
    return a.name_ == b.name_ && a.bom_ == b.bom_ && a.declared_ == b.declared_ && a.known_ == b.known_;
  }
  friend bool operator!=(const T_PageEncoding& a, const T_PageEncoding& b) { return !(a == b); }

 private:
  std::string name_ = "windows-1252";
  std::string converter_;
  T_EncodingForm form_ = T_EncodingForm::Windows1252;
  bool known_ = true;
  bool bom_ = false;
  bool declared_ = false;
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

/// Bytes the detector looks at for a `meta` charset, a page directive or an XML declaration.
inline constexpr size_t ENCODING_PRESCAN_BYTES = 8192;

/// Detection over a page's bytes, fed in order in chunks of any size.
/// Order of precedence: byte-order mark (UTF-8, UTF-16LE, UTF-16BE); a page without one that
/// begins with '<' in UTF-16 (a zero byte beside it); then, within the first
/// ENCODING_PRESCAN_BYTES and outside comments, the `pageEncoding` or `charset` of a JSP page
/// directive, the `charset` of a `meta` element (attributes in any order, also inside a `content`
/// attribute; a `meta` naming UTF-16 in a page that is not UTF-16 means UTF-8, as browsers take
/// it), the `encoding` of an XML declaration at the start; else UTF-8 when every byte sequence is
/// well-formed UTF-8 and at least one character takes several bytes; else Windows-1252. A label
/// made of characters no encoding name holds (server code such as "<%= enc %>") is no
/// declaration; a well-formed label nobody knows is (the page is then refused).
class T_EncodingDetector {
 public:
  /// Feeds the next n bytes of the page.
  void Feed(const char* data, size_t n);
  /// The encoding of everything fed so far, taken as the whole page.
  T_PageEncoding Result() const;
  /// Bytes the content begins after: the length of the byte-order mark (0 without).
  size_t ContentOffset() const;
  /// True when no byte fed from now on can change Result: the first ENCODING_PRESCAN_BYTES have
  /// been fed and they name the encoding (a byte-order mark, UTF-16's zero bytes, a declaration).
  bool IsSettled() const;
  /// True when the bytes fed so far are well-formed UTF-8, with no sequence left unfinished.
  bool IsWellFormedUtf8() const { return utf8Valid_ && pendingCount_ == 0; }

 private:
  bool FromHead(T_PageEncoding* encoding) const;

  std::string head_;          // the first ENCODING_PRESCAN_BYTES bytes
  size_t total_ = 0;          // bytes fed
  unsigned char pending_[4];  // an unfinished UTF-8 sequence at a chunk's end
  size_t pendingCount_ = 0;
  bool utf8Valid_ = true;
  bool sawMultiByte_ = false;
};

/// The encoding of a whole page held in memory (T_EncodingDetector over all of it).
T_PageEncoding DetectPageEncoding(std::string_view page);

/// Appends the internal form of one Unicode character to out: its Windows-1252 byte when it has
/// one (U+0000-U+007F included), else a protected piece of kind 'U'.
void AppendCharacter(uint32_t codePoint, std::string& out);
/// Appends a protected piece of kind 'R' for the reference body (between '&' and ';'). The body must
/// consist of ASCII letters, digits and '#' and be at most PROTECT_MAX_PAYLOAD - 1 bytes long.
void AppendReferencePiece(std::string_view body, std::string& out);

/// Converts a page's raw bytes in the given encoding into internal text (Windows-1252 with protected
/// pieces); a byte-order mark at the start of a page that has one is skipped. In a Windows-1252
/// page every byte is a character (the five undefined bytes become pieces of kind 'U'). False when
/// the bytes are not valid in the encoding (or the encoding is not known): *badOffset (when not
/// null) then holds the offset of the first byte that is not, and out is unspecified.
bool DecodePageBytes(std::string_view bytes, const T_PageEncoding& encoding, std::string& out,
                     size_t* badOffset = nullptr);
/// As above, for bytes known to be valid: a sequence that is not gives the Windows-1252 characters
/// of its bytes.
std::string DecodePageBytes(std::string_view bytes, const T_PageEncoding& encoding);
/// As the first form, taking the bytes (they are left empty): a page in Windows-1252 or UTF-8 whose
/// bytes after its byte-order mark are all ASCII is its own internal text and is moved into out,
/// not copied, so that a page is held once while it is read.
bool DecodePageBytes(std::string&& bytes, const T_PageEncoding& encoding, std::string& out,
                     size_t* badOffset = nullptr);

/// Turns a page's bytes in Windows-1252 or UTF-8 into internal text while they arrive in chunks of
/// any size, with the text and the first bad byte that DecodePageBytes gives for the whole page: a
/// character or a byte-order mark split between two chunks is decoded all the same. The encodings
/// of the C library are not decoded in chunks (their conversion starts afresh on every call).
class T_PageTextDecoder {
 public:
  /// A decoder for a known encoding of form Windows1252 or Utf8; any other one fails at once, its
  /// bad byte at offset 0.
  explicit T_PageTextDecoder(const T_PageEncoding& encoding);

  /// Decodes the next n bytes and appends their text to out; a character that the chunk cuts off
  /// waits for the next one. False at the first byte that is not valid in the encoding (BadOffset
  /// tells where), and from then on every call is false and adds nothing.
  bool Put(const char* data, size_t n, std::string& out);
  /// The end of the page: false when it cuts a character off (BadOffset is that character's first
  /// byte) or an earlier Put failed.
  bool Finish(std::string& out);
  /// The offset from the page's first byte of the first byte that is not valid.
  size_t BadOffset() const { return bad_; }

 private:
  bool Decode(const char* data, size_t n, std::string& out);
  bool Fail(size_t at);

  T_EncodingForm form_;
  std::string_view bom_;        // the byte-order mark still to be looked for at the start
  char head_[4];                // the page's first bytes while they may be the mark
  size_t headCount_ = 0;
  unsigned char pending_[4];    // a UTF-8 sequence cut off by the end of a chunk
  size_t pendingCount_ = 0;
  size_t pendingAt_ = 0;        // the offset of its first byte
  size_t offset_ = 0;           // bytes taken so far
  size_t bad_ = 0;
  bool failed_ = false;
};

/// Converts internal text back into the page's bytes (no byte-order mark). Well-formed pieces are
/// written as the header describes; a lone PROTECT_OPEN or PROTECT_CLOSE, or any other undefined
/// byte, is taken as the character U+0080-U+009F of that value. A character the page's encoding
/// cannot hold is written as a decimal character reference. Never produces bytes that are invalid
/// in the encoding.
std::string EncodePageText(std::string_view text, const T_PageEncoding& encoding);

/// Turns internal text into bytes for one page encoding while it is written in chunks of any size:
/// a piece split between two chunks is recognised all the same, and a stateful encoding keeps its
/// state from chunk to chunk.
class T_PageTextEncoder {
 public:
  explicit T_PageTextEncoder(const T_PageEncoding& encoding);
  ~T_PageTextEncoder();
  T_PageTextEncoder(const T_PageTextEncoder&) = delete;
  T_PageTextEncoder& operator=(const T_PageTextEncoder&) = delete;

  /// False when the C library could not open the conversion of the encoding; the encoder then
  /// writes Windows-1252, and a page must not be written through it.
  bool IsReady() const { return ready_; }
  /// The byte-order mark of the encoding (empty for one without).
  std::string BomBytes();
  /// Converts n bytes of internal text and appends the page's bytes to out.
  void Put(const char* data, size_t n, std::string& out);
  /// Whether Put of the n bytes would append them as they are and change nothing else: nothing
  /// waits from an earlier chunk, and in Windows-1252 none is a piece's opening, in UTF-8 none
  /// is beyond ASCII. The caller may then take the bytes themselves instead of Put.
  bool PassesThrough(const char* data, size_t n) const;
  /// How many of the n bytes, from the first on, Put would append as they are, changing nothing
  /// else (n: the chunk passes through): 0 while something waits from an earlier chunk and for
  /// an encoding of the C library; in Windows-1252 those before a piece's opening, in UTF-8 those
  /// before a byte beyond ASCII. A chunk that does not pass may be written as those bytes and
  /// Put of the rest.
  size_t PassingLength(const char* data, size_t n) const;
  /// Put of n bytes of which the first `passing` are PassingLength's: those are appended as they
  /// are, and only the rest is converted.
  void PutPassing(const char* data, size_t passing, size_t n, std::string& out);
  /// Writes out an unfinished piece (as separate characters), returns a stateful encoding to its
  /// initial state, and appends the bytes to out.
  void Finish(std::string& out) {
    // Mostly nothing waits and there is no codec to return to its initial state: a page's end
    // then costs no call.
    if (pieceCount_ != 0 || !codePoints_.empty() || codec_ != nullptr) FinishPending(out);
  }

 private:
  void FinishPending(std::string& out);
  void PutByte(unsigned char c, std::string& out);
  // Converts the UTF-8 page's bytes from `from` on, outside a piece, up to the end or a byte that
  // PutByte must take; a piece that lies whole in the data and is a reference or a character
  // UTF-8 holds is written on the way, any other piece's opening stops the run. Returns where it
  // stopped.
  size_t PutUtf8Run(const char* data, size_t from, size_t n, std::string& out);
  void PutPlain(unsigned char c, std::string& out);
  void PutCodePoint(uint32_t codePoint, std::string& out);
  void PutReference(uint32_t codePoint, std::string& out);
  void PutAscii(std::string_view text, std::string& out);
  void FlushCodePoints(std::string& out);
  void EmitPiece(std::string& out);
  void SpillPending(std::string& out);

  // What the conversion needs of the page's encoding: a copy of the whole (its names) would be
  // made and freed for every page written.
  T_EncodingForm form_;
  bool bom_;
  PlatCodec* codec_ = nullptr;       // the C library's conversion for T_EncodingForm::Library
  std::u32string codePoints_;        // characters waiting for the codec
  char piece_[PROTECT_MAX_PIECE];    // an open piece: PROTECT_OPEN and the payload so far
  size_t pieceCount_ = 0;
  bool ready_ = true;
};

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_PAGE_ENCODING_H

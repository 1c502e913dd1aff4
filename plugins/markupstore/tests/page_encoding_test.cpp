// page_encoding_test.cpp — encoding detection and the conversion of page bytes to and from text.
#include "page_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace parser_html_ns {
namespace {

// Checks how the encoding of a page is detected and how page bytes become internal text and page
// bytes again. Tables of named rows cover the detection order and the conversion in both
// directions, including characters that travel as pieces between the bytes 0x81 and 0x8D. The
// detector and the encoder also take their input in parts, so two tests cut one input at every
// offset and expect the same result each time. The encoder may hold back an unfinished piece, so
// its output is complete only after Finish.
struct DetectRow {
  const char* name;
  std::string page;
  T_PageEncoding expected;
};

TEST(T_EncodingDetector, DetectsByPrecedence) {
  // A byte order mark wins over a declaration, and a known declared encoding wins over what the
  // bytes look like. Without either, valid multi-byte UTF-8 decides for UTF-8, and plain ASCII or
  // any invalid sequence for Windows-1252. An XML declaration that names no encoding means UTF-8,
  // even with a lone \xE4 behind it.
  const DetectRow rows[] = {
      {"bom", "\xEF\xBB\xBFplain ascii", T_PageEncoding::Utf8Bom},
      {"bom beats meta", "\xEF\xBB\xBF<meta charset=\"windows-1252\">", T_PageEncoding::Utf8Bom},
      {"meta charset", "<META CharSet='UTF-8'>x", T_PageEncoding::Utf8},
      {"meta content first", "<meta content=\"text/html; charset=utf-8\" http-equiv=\"Content-Type\">",
       T_PageEncoding::Utf8},
      {"meta says latin1 over utf8 bytes", "<meta charset=iso-8859-1>\xC3\xA4", T_PageEncoding::Windows1252},
      {"unknown label skipped", "<meta charset=\"koi8-r\">\xC3\xA4", T_PageEncoding::Utf8},
      {"metadata is no meta", "<metadata charset=utf-8>\xE4", T_PageEncoding::Windows1252},
      {"xml declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\xC3\xA4", T_PageEncoding::Windows1252},
      {"xml without encoding", "<?xml version=\"1.0\"?><p>\xE4</p>", T_PageEncoding::Utf8},
      {"valid multi-byte", "<p>K\xC3\xA4se</p>", T_PageEncoding::Utf8},
      {"ascii only", "<p>plain</p>", T_PageEncoding::Windows1252},
      {"lone latin byte", "<p>K\xE4se</p>", T_PageEncoding::Windows1252},
      {"overlong form", "<p>\xC0\xAF</p>", T_PageEncoding::Windows1252},
      {"cut at the end", "<p>\xE2\x82", T_PageEncoding::Windows1252},
      {"empty", "", T_PageEncoding::Windows1252},
  };
  for (const DetectRow& row : rows) {
    EXPECT_EQ(DetectPageEncoding(row.page), row.expected) << row.name;
  }
}

TEST(T_EncodingDetector, ChunkBoundariesDoNotMatter) {
  std::string page = "<p>\xE2\x86\x92 and \xC3\xBC</p>";
  // Both ends are included, so one of the two feeds can be empty. At split 4 the first feed ends
  // after \xE2, in the middle of the arrow; a detector that judged each feed by itself would see a
  // broken sequence and answer Windows-1252.
  for (size_t split = 0; split <= page.size(); ++split) {
    T_EncodingDetector detector;
    detector.Feed(page.data(), split);
    detector.Feed(page.data() + split, page.size() - split);
    EXPECT_EQ(detector.Result(), T_PageEncoding::Utf8) << split;
  }
}

// The written bytes have a field of their own because they can differ from the page: a lone \xE4
// on a UTF-8 page comes back as \xC3\xA4, and a byte order mark is not written again.
struct ConvertRow {
  const char* name;
  std::string page;
  T_PageEncoding encoding;
  std::string text;      // internal form
  std::string writeBack; // what EncodePageText gives for text
};

TEST(PageConversion, DecodesAndWritesBack) {
  // Some literals are split, as in "a\x81" "b", because b is a hex digit and would otherwise
  // become part of the escape.
  const ConvertRow rows[] = {
      {"umlaut utf8", "K\xC3\xA4se", T_PageEncoding::Utf8, "K\xE4se", "K\xC3\xA4se"},
      {"euro utf8", "\xE2\x82\xAC", T_PageEncoding::Utf8, "\x80", "\xE2\x82\xAC"},
      {"arrow utf8", "a\xE2\x86\x92z", T_PageEncoding::Utf8, "a\x81U2192\x8Dz", "a\xE2\x86\x92z"},
      {"astral utf8", "\xF0\x9F\x98\x80", T_PageEncoding::Utf8, "\x81U1F600\x8D", "\xF0\x9F\x98\x80"},
      {"c1 control utf8", "\xC2\x81", T_PageEncoding::Utf8, "\x81U0081\x8D", "\xC2\x81"},
      {"invalid byte utf8 is 1252", "\xE4x", T_PageEncoding::Utf8, "\xE4x", "\xC3\xA4x"},
      {"bom skipped", "\xEF\xBB\xBF" "a", T_PageEncoding::Utf8Bom, "a", "a"},
      {"1252 passes", "K\xE4se \x80", T_PageEncoding::Windows1252, "K\xE4se \x80", "K\xE4se \x80"},
      {"1252 undefined byte", "a\x81" "b", T_PageEncoding::Windows1252, "a\x81U0081\x8D" "b", "a\x81" "b"},
  };
  for (const ConvertRow& row : rows) {
    EXPECT_EQ(DecodePageBytes(row.page, row.encoding), row.text) << row.name;
    EXPECT_EQ(EncodePageText(row.text, row.encoding), row.writeBack) << row.name;
  }
}

TEST(PageConversion, PiecesPerPageEncoding) {
  // A U piece follows the page: U2192 is written as three bytes in UTF-8 and as &#8594; (hex 2192)
  // in Windows-1252, while U00E4 has a byte there. An R piece is written as the same reference in
  // both.
  struct Row {
    std::string text;
    std::string utf8;
    std::string windows;
  } rows[] = {
      {"\x81U2192\x8D", "\xE2\x86\x92", "&#8594;"},
      {"\x81R#8594\x8D", "&#8594;", "&#8594;"},
      {"\x81R#x2192\x8D", "&#x2192;", "&#x2192;"},
      {"\x81Rrarr\x8D", "&rarr;", "&rarr;"},
      {"\x81U00E4\x8D", "\xC3\xA4", "\xE4"},
      // Not a piece: the bytes are characters and come out valid.
      {"\x81" "ab", "\xC2\x81" "ab", "\x81" "ab"},
      {"\x81U<\x8D", "\xC2\x81U<\xC2\x8D", "\x81U<\x8D"},
      {"\x81UZZ\x8D", "\xC2\x81UZZ\xC2\x8D", "\x81UZZ\x8D"},
      {"\x8D", "\xC2\x8D", "\x8D"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EncodePageText(row.text, T_PageEncoding::Utf8), row.utf8);
    EXPECT_EQ(EncodePageText(row.text, T_PageEncoding::Windows1252), row.windows);
  }
}

TEST(T_PageTextEncoder, PieceSplitBetweenWrites) {
  std::string text = "x\x81U2192\x8Dy";
  // At split 3 the first call ends after "x\x81U", so the encoder must keep the start of the piece
  // until the second call brings the rest.
  for (size_t split = 0; split <= text.size(); ++split) {
    T_PageTextEncoder encoder(T_PageEncoding::Utf8);
    std::string out;
    encoder.Put(text.data(), split, out);
    encoder.Put(text.data() + split, text.size() - split, out);
    encoder.Finish(out);
    EXPECT_EQ(out, "x\xE2\x86\x92y") << split;
  }
}

TEST(T_PageTextEncoder, UnfinishedPieceIsWrittenOnFinish) {
  T_PageTextEncoder encoder(T_PageEncoding::Utf8);
  std::string out;
  encoder.Put("\x81U20", 4, out);
  // Nothing may be written yet, since the four bytes could still grow into a piece. Finish settles
  // that they do not, and 0x81 is then written as an ordinary character.
  EXPECT_EQ(out, "");
  encoder.Finish(out);
  EXPECT_EQ(out, "\xC2\x81U20");
}

}  // namespace
}  // namespace parser_html_ns

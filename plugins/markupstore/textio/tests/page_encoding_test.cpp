// page_encoding_test.cpp — encoding labels, detection, and the conversion of page bytes to and from text.
#include "page_encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/charset.h"

namespace parser_html_ns {
namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------------------------
// Labels

TEST(T_PageEncoding, LabelsAreMatchedAsBrowsersMatchThem) {
  const struct {
    const char* label;
    const char* name;
    T_EncodingForm form;
  } rows[] = {
      {"utf-8", "utf-8", T_EncodingForm::Utf8},
      {" UTF8 ", "utf-8", T_EncodingForm::Utf8},
      {"Unicode-1-1-UTF-8", "utf-8", T_EncodingForm::Utf8},
      {"iso-8859-1", "windows-1252", T_EncodingForm::Windows1252},
      {"ISO_8859-1:1987", "windows-1252", T_EncodingForm::Windows1252},
      {"us-ascii", "windows-1252", T_EncodingForm::Windows1252},
      {"latin1", "windows-1252", T_EncodingForm::Windows1252},
      {"x-sjis", "shift_jis", T_EncodingForm::Library},
      {"Shift-JIS", "shift_jis", T_EncodingForm::Library},
      {"shift_jis", "shift_jis", T_EncodingForm::Library},
      {"euc-kr", "euc-kr", T_EncodingForm::Library},
      {"ks_c_5601-1987", "euc-kr", T_EncodingForm::Library},
      {"latin2", "iso-8859-2", T_EncodingForm::Library},
      {"iso8859-2", "iso-8859-2", T_EncodingForm::Library},
      {"ISO_8859-2", "iso-8859-2", T_EncodingForm::Library},
      {"cp1251", "windows-1251", T_EncodingForm::Library},
      {"Windows_1251", "windows-1251", T_EncodingForm::Library},
      {"iso-8859-9", "windows-1254", T_EncodingForm::Library},
      {"gb2312", "gbk", T_EncodingForm::Library},
      {"utf-16", "utf-16le", T_EncodingForm::Library},
      {"UTF-16BE", "utf-16be", T_EncodingForm::Library},
      {"koi8_r", "koi8-r", T_EncodingForm::Library},
      // Not a label of browsers, but an encoding of the C library.
      {"IBM037", "ibm037", T_EncodingForm::Library},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    T_PageEncoding encoding = T_PageEncoding::FromLabel(row.label);
    EXPECT_TRUE(encoding.IsKnown());
    EXPECT_EQ(encoding.Name(), row.name);
    EXPECT_EQ(encoding.Form(), row.form);
    EXPECT_FALSE(encoding.HasBom());
    EXPECT_FALSE(encoding.IsDeclared());
  }
}

TEST(T_PageEncoding, EveryBrowserEncodingHasItsConversion) {
  // Each canonical name reads back as itself and, for the library's encodings, converts.
  for (const char* name : {"ibm866", "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5", "iso-8859-6",
                           "iso-8859-7", "iso-8859-8", "iso-8859-8-i", "iso-8859-10", "iso-8859-13", "iso-8859-14",
                           "iso-8859-15", "iso-8859-16", "koi8-r", "koi8-u", "macintosh", "windows-874",
                           "windows-1250", "windows-1251", "windows-1253", "windows-1254", "windows-1255",
                           "windows-1256", "windows-1257", "windows-1258", "x-mac-cyrillic", "gbk", "gb18030",
                           "big5", "euc-jp", "iso-2022-jp", "shift_jis", "euc-kr", "utf-16be", "utf-16le"}) {
    SCOPED_TRACE(name);
    T_PageEncoding encoding = T_PageEncoding::FromLabel(name);
    ASSERT_TRUE(encoding.IsKnown());
    EXPECT_EQ(encoding.Name(), name);
    T_PageTextEncoder encoder(encoding);
    EXPECT_TRUE(encoder.IsReady());
    EXPECT_EQ(EncodePageText("<p>a</p>", encoding).empty(), false);
  }
}

TEST(T_PageEncoding, UnknownAndUnsafeLabelsAreNotKnown) {
  for (const char* label : {"klingon", "", "utf-8//IGNORE", "x-user-defined", "iso-8859-1 utf-8"}) {
    T_PageEncoding encoding = T_PageEncoding::FromLabel(label);
    EXPECT_FALSE(encoding.IsKnown()) << label;
  }
  EXPECT_EQ(T_PageEncoding::FromLabel(" klingon ").Name(), "klingon") << "the label names the refusal";
}

TEST(T_PageEncoding, StoredNames) {
  const struct {
    T_PageEncoding encoding;
    const char* stored;
  } rows[] = {
      {T_PageEncoding(), "windows-1252"},
      {T_PageEncoding::Utf8(), "utf-8"},
      {T_PageEncoding::Utf8Bom(), "utf-8-bom"},
      {T_PageEncoding::FromLabel("x-sjis"), "shift_jis"},
      {T_PageEncoding::FromLabel("utf-16").WithBom(true), "utf-16le-bom"},
      {T_PageEncoding::FromLabel("cp1251"), "windows-1251"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.encoding.StoredName(), row.stored);
    T_PageEncoding back = T_PageEncoding::FromStoredName(row.stored);
    EXPECT_EQ(back.Name(), row.encoding.Name()) << row.stored;
    EXPECT_EQ(back.HasBom(), row.encoding.HasBom()) << row.stored;
    EXPECT_EQ(back.IsDeclared(), row.encoding.HasBom()) << "a byte-order mark declares, nothing else is stored here";
    EXPECT_EQ(back.Form(), row.encoding.Form()) << row.stored;
    EXPECT_EQ(back.Converter(), row.encoding.Converter()) << row.stored;
    EXPECT_TRUE(back.IsKnown()) << row.stored;
  }
  // Names stored before this system knew more than two encodings, and names nobody knows.
  EXPECT_EQ(T_PageEncoding::FromStoredName("UTF-8-BOM"), T_PageEncoding::Utf8Bom());
  EXPECT_EQ(T_PageEncoding::FromStoredName("klingon"), T_PageEncoding());
  EXPECT_EQ(T_PageEncoding::FromStoredName(""), T_PageEncoding());
  EXPECT_EQ(T_PageEncoding::FromStoredName("klingon-bom"), T_PageEncoding());
}

// ---------------------------------------------------------------------------------------------
// Detection

struct DetectRow {
  const char* what;
  std::string page;
  const char* name;
  bool bom;
  bool declared;
};

TEST(T_EncodingDetector, DetectsByPrecedence) {
  const DetectRow rows[] = {
      {"utf-8 bom", "\xEF\xBB\xBFplain ascii", "utf-8", true, true},
      {"bom beats meta", "\xEF\xBB\xBF<meta charset=\"windows-1252\">", "utf-8", true, true},
      {"utf-16le bom", "\xFF\xFE<\0p\0"s, "utf-16le", true, true},
      {"utf-16be bom", "\xFE\xFF\0<\0p"s, "utf-16be", true, true},
      {"utf-16le without bom", "<\0p\0>\0"s, "utf-16le", false, false},
      {"utf-16be without bom", "\0<\0p\0>"s, "utf-16be", false, false},
      {"utf-16le without bom, declared",
       "<\0?\0x\0m\0l\0 \0e\0n\0c\0o\0d\0i\0n\0g\0=\0'\0u\0t\0f\0-\0\x31\0\x36\0'\0?\0>\0"s,
       "utf-16le", false, true},
      {"meta charset", "<META CharSet='UTF-8'>x", "utf-8", false, true},
      {"meta content first", "<meta content=\"text/html; charset=euc-kr\" http-equiv=\"Content-Type\">",
       "euc-kr", false, true},
      {"meta says latin1 over utf8 bytes", "<meta charset=iso-8859-1>\xC3\xA4", "windows-1252", false, true},
      {"meta names utf-16 in single bytes", "<meta charset=utf-16><p>\xC3\xA4", "utf-8", false, true},
      {"meta names an alias", "<meta charset=x-sjis>", "shift_jis", false, true},
      {"meta holds server code", "<meta charset=\"<%= enc %>\">\xC3\xA4", "utf-8", false, false},
      {"meta holds an expression", "<meta charset=\"${enc}\"><meta charset=latin2>", "iso-8859-2", false, true},
      {"meta in a comment", "<!-- <meta charset=koi8-r> --><p>\xE4", "windows-1252", false, false},
      {"metadata is no meta", "<metadata charset=utf-8>\xE4", "windows-1252", false, false},
      {"jsp page directive", "<%@ page contentType=\"text/html; charset=Shift_JIS\" %>", "shift_jis", false, true},
      {"jsp page encoding first", "<%@page pageEncoding=\"EUC-JP\" contentType=\"text/html; charset=UTF-8\"%>",
       "euc-jp", false, true},
      {"jsp xml directive", "<jsp:directive.page pageEncoding=\"cp1251\"/>", "windows-1251", false, true},
      {"jsp include is no page directive", "<%@ include file=\"x.jsp\" charset=\"koi8-r\" %>\xE4", "windows-1252",
       false, false},
      {"xml declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\xB3", "iso-8859-2", false, true},
      {"xml without encoding", "<?xml version=\"1.0\"?><p>\xE4</p>", "windows-1252", false, false},
      {"valid multi-byte", "<p>K\xC3\xA4se</p>", "utf-8", false, false},
      {"ascii only", "<p>plain</p>", "windows-1252", false, false},
      {"lone latin byte", "<p>K\xE4se</p>", "windows-1252", false, false},
      {"overlong form", "<p>\xC0\xAF</p>", "windows-1252", false, false},
      {"cut at the end", "<p>\xE2\x82", "windows-1252", false, false},
      {"empty", "", "windows-1252", false, false},
  };
  for (const DetectRow& row : rows) {
    SCOPED_TRACE(row.what);
    T_PageEncoding encoding = DetectPageEncoding(row.page);
    EXPECT_TRUE(encoding.IsKnown());
    EXPECT_EQ(encoding.Name(), row.name);
    EXPECT_EQ(encoding.HasBom(), row.bom);
    EXPECT_EQ(encoding.IsDeclared(), row.declared);
  }
}

TEST(T_EncodingDetector, AWellFormedLabelNobodyKnowsIsADeclaration) {
  T_PageEncoding encoding = DetectPageEncoding("<meta charset=\"klingon-8\"><p>x</p>");
  EXPECT_FALSE(encoding.IsKnown());
  EXPECT_EQ(encoding.Name(), "klingon-8");
}

TEST(T_EncodingDetector, ChunkBoundariesDoNotMatter) {
  std::string page = "<p>\xE2\x86\x92 and \xC3\xBC</p>";
  for (size_t split = 0; split <= page.size(); ++split) {
    T_EncodingDetector detector;
    detector.Feed(page.data(), split);
    detector.Feed(page.data() + split, page.size() - split);
    EXPECT_EQ(detector.Result(), T_PageEncoding::Utf8()) << split;
  }
}

size_t ContentOffsetOf(std::string_view page) {
  T_EncodingDetector detector;
  detector.Feed(page.data(), page.size());
  return detector.ContentOffset();
}

TEST(T_EncodingDetector, ContentBeginsAfterTheByteOrderMark) {
  EXPECT_EQ(ContentOffsetOf("\xEF\xBB\xBFx"), 3u);
  EXPECT_EQ(ContentOffsetOf("\xFF\xFEx\0"), 2u);
  EXPECT_EQ(ContentOffsetOf("<p>"), 0u);
}

TEST(T_EncodingDetector, SettledOnceTheFirstBytesNameTheEncoding) {
  const std::string filler(ENCODING_PRESCAN_BYTES, 'x');
  const struct {
    const char* what;
    std::string page;
    bool settled;
  } rows[] = {
      {"declared, head complete", "<meta charset=windows-1252>" + filler, true},
      {"declared, head short", "<meta charset=windows-1252>", false},
      {"byte-order mark", "\xEF\xBB\xBF" + filler, true},
      {"utf-16 without mark", "<\0"s + filler, true},
      {"nothing named", filler + "<meta charset=utf-8>", false},
      {"named by a label nobody knows", "<meta charset=klingon-8>" + filler, true},
  };
  for (const auto& row : rows) {
    T_EncodingDetector detector;
    detector.Feed(row.page.data(), row.page.size());
    EXPECT_EQ(detector.IsSettled(), row.settled) << row.what;
  }
}

TEST(T_EncodingDetector, TellsWhetherAllBytesAreUtf8) {
  const struct {
    std::string page;
    bool wellFormed;
  } rows[] = {
      {"", true},           {"plain", true},      {"\xEF\xBB\xBFK\xC3\xA4se", true},
      {"K\xE4se", false},    {"cut \xE2\x82", false}, {"\xC3\xA4 then \xFF", false},
  };
  for (const auto& row : rows) {
    for (size_t split = 0; split <= row.page.size(); ++split) {
      T_EncodingDetector detector;
      detector.Feed(row.page.data(), split);
      detector.Feed(row.page.data() + split, row.page.size() - split);
      EXPECT_EQ(detector.IsWellFormedUtf8(), row.wellFormed) << row.page << " " << split;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Conversion

struct ConvertRow {
  const char* what;
  std::string page;
  T_PageEncoding encoding;
  std::string text;       // internal form
  std::string writeBack;  // what EncodePageText gives for text
};

TEST(PageConversion, DecodesAndWritesBack) {
  const T_PageEncoding euckr = T_PageEncoding::FromLabel("euc-kr");
  const T_PageEncoding sjis = T_PageEncoding::FromLabel("shift_jis");
  const T_PageEncoding latin2 = T_PageEncoding::FromLabel("iso-8859-2");
  const T_PageEncoding cyrillic = T_PageEncoding::FromLabel("windows-1251");
  const T_PageEncoding utf16le = T_PageEncoding::FromLabel("utf-16le");
  const ConvertRow rows[] = {
      {"umlaut utf8", "K\xC3\xA4se", T_PageEncoding::Utf8(), "K\xE4se", "K\xC3\xA4se"},
      {"euro utf8", "\xE2\x82\xAC", T_PageEncoding::Utf8(), "\x80", "\xE2\x82\xAC"},
      {"arrow utf8", "a\xE2\x86\x92z", T_PageEncoding::Utf8(), "a\x81U2192\x8Dz", "a\xE2\x86\x92z"},
      {"astral utf8", "\xF0\x9F\x98\x80", T_PageEncoding::Utf8(), "\x81U1F600\x8D", "\xF0\x9F\x98\x80"},
      {"c1 control utf8", "\xC2\x81", T_PageEncoding::Utf8(), "\x81U0081\x8D", "\xC2\x81"},
      {"bom skipped", "\xEF\xBB\xBF" "a", T_PageEncoding::Utf8Bom(), "a", "a"},
      {"1252 passes", "K\xE4se \x80", T_PageEncoding(), "K\xE4se \x80", "K\xE4se \x80"},
      {"1252 undefined byte", "a\x81" "b", T_PageEncoding(), "a\x81U0081\x8D" "b", "a\x81" "b"},
      {"korean", "<p>\xC7\xD1\xB1\xB9\xBE\xEE</p>", euckr, "<p>\x81UD55C\x8D\x81UAD6D\x8D\x81UC5B4\x8D</p>",
       "<p>\xC7\xD1\xB1\xB9\xBE\xEE</p>"},
      {"japanese with a backslash", "\x93\xFA\x96\x7B\x8C\xEA\\n", sjis, "\x81U65E5\x8D\x81U672C\x8D\x81U8A9E\x8D\\n",
       "\x93\xFA\x96\x7B\x8C\xEA\\n"},
      {"polish", "\xB3\xF3" "d\xBC", latin2, "\x81U0142\x8D\xF3" "d\x81U017A\x8D", "\xB3\xF3" "d\xBC"},
      {"russian", "\xCF\xF0\xE8\xE2\xE5\xF2", cyrillic,
       "\x81U041F\x8D\x81U0440\x8D\x81U0438\x8D\x81U0432\x8D\x81U0435\x8D\x81U0442\x8D",
       "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"utf-16 markup", "<\0p\0>\0\xE4\0"s, utf16le, "<p>\xE4", "<\0p\0>\0\xE4\0"s},
      {"utf-16 bom skipped", "\xFF\xFE" "a\0"s, utf16le.WithBom(true), "a", "a\0"s},
      {"utf-16 of ascii letters", "a\0b\0"s, utf16le, "ab", "a\0b\0"s},
      {"ascii 1252", "<p class=\"x\">plain text</p>\n", T_PageEncoding(), "<p class=\"x\">plain text</p>\n",
       "<p class=\"x\">plain text</p>\n"},
      {"ascii utf8 after its bom", "\xEF\xBB\xBF<p>plain</p>", T_PageEncoding::Utf8Bom(), "<p>plain</p>", "<p>plain</p>"},
      {"empty utf8", "", T_PageEncoding::Utf8(), "", ""},
  };
  for (const ConvertRow& row : rows) {
    SCOPED_TRACE(row.what);
    std::string text;
    size_t bad = 99;
    ASSERT_TRUE(DecodePageBytes(row.page, row.encoding, text, &bad));
    EXPECT_EQ(text, row.text);
    EXPECT_EQ(EncodePageText(row.text, row.encoding), row.writeBack);
    // The form that takes the bytes gives the same text and leaves nothing behind.
    std::string bytes = row.page;
    std::string taken = "old";
    ASSERT_TRUE(DecodePageBytes(std::move(bytes), row.encoding, taken, &bad));
    EXPECT_EQ(taken, row.text);
    EXPECT_TRUE(bytes.empty());
  }
}

TEST(PageConversion, AHighByteIsFoundAtEveryPlaceOfALongRun) {
  // The run of ASCII bytes is scanned several bytes at a time: a byte above 0x7F is found
  // wherever it stands, at the start, inside or at the end of a word, and in the tail.
  for (size_t at = 0; at < 21; ++at) {
    SCOPED_TRACE(at);
    std::string page(21, 'a');
    page[at] = '\xE4';
    std::string text;
    size_t bad = 99;
    ASSERT_TRUE(DecodePageBytes(page, T_PageEncoding(), text, &bad));
    EXPECT_EQ(text, page);
    EXPECT_FALSE(DecodePageBytes(page, T_PageEncoding::Utf8(), text, &bad));
    EXPECT_EQ(bad, at);
    std::string bytes = page;
    bad = 99;
    EXPECT_FALSE(DecodePageBytes(std::move(bytes), T_PageEncoding::Utf8(), text, &bad));
    EXPECT_EQ(bad, at);
    bytes = page;
    ASSERT_TRUE(DecodePageBytes(std::move(bytes), T_PageEncoding(), text, &bad));
    EXPECT_EQ(text, page);
  }
}

TEST(PageConversion, InvalidBytesRefuseThePage) {
  const struct {
    const char* what;
    std::string page;
    T_PageEncoding encoding;
    size_t bad;
  } rows[] = {
      {"latin byte in utf-8", "ab\xE4x", T_PageEncoding::Utf8(), 2},
      {"cut sequence in utf-8", "ab\xE2\x82", T_PageEncoding::Utf8(), 2},
      {"after a byte-order mark", "\xEF\xBB\xBF" "a\xFF", T_PageEncoding::Utf8Bom(), 4},
      {"cut korean", "a\xC7", T_PageEncoding::FromLabel("euc-kr"), 1},
      {"odd utf-16", "a\0b"s, T_PageEncoding::FromLabel("utf-16le"), 2},
      {"unknown encoding", "abc", T_PageEncoding::FromLabel("klingon"), 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string text;
    size_t bad = 99;
    EXPECT_FALSE(DecodePageBytes(row.page, row.encoding, text, &bad));
    EXPECT_EQ(bad, row.bad);
    std::string bytes = row.page;
    bad = 99;
    EXPECT_FALSE(DecodePageBytes(std::move(bytes), row.encoding, text, &bad));
    EXPECT_EQ(bad, row.bad);
  }
  // The forgiving form keeps every byte: what does not decode is its Windows-1252 character.
  EXPECT_EQ(DecodePageBytes("a\xE4\xC3\xBC", T_PageEncoding::Utf8()), "a\xE4\xFC");
}

// Decoded in chunks, a page gives the text and the first bad byte of the whole page wherever the
// chunks end: every split in two, and one byte at a time.
TEST(T_PageTextDecoder, ChunkBordersDoNotMatter) {
  const struct {
    const char* what;
    std::string page;
    T_PageEncoding encoding;
    std::string text;  // when the page decodes
    size_t bad;        // else the offset of its first bad byte
  } rows[] = {
      {"two-byte character", "K\xC3\xA4se", T_PageEncoding::Utf8(), "K\xE4se", 0},
      {"three-byte character", "ab\xE2\x86\x92z", T_PageEncoding::Utf8(), "ab\x81U2192\x8Dz", 0},
      {"four-byte character", "\xF0\x9F\x98\x80!", T_PageEncoding::Utf8(), "\x81U1F600\x8D!", 0},
      {"characters side by side", "\xE2\x82\xAC\xC3\xBC\xE2\x86\x92", T_PageEncoding::Utf8(),
       "\x80\xFC\x81U2192\x8D", 0},
      {"byte-order mark", "\xEF\xBB\xBF" "a\xC3\xA4", T_PageEncoding::Utf8Bom(), "a\xE4", 0},
      {"a start like the mark is content", "\xEF\xBB\xBE" "a", T_PageEncoding::Utf8Bom(), "\x81UFEFE\x8D" "a", 0},
      {"a page shorter than the mark", "\xEF\xBB", T_PageEncoding::Utf8Bom(), "", 0},
      {"latin byte in utf-8", "ab\xE4x", T_PageEncoding::Utf8(), "", 2},
      {"bad byte after a character", "\xC3\xA4\xFF", T_PageEncoding::Utf8(), "", 2},
      {"sequence broken by ascii", "a\xE2\x41\x42", T_PageEncoding::Utf8(), "", 1},
      {"sequence cut by the end", "ab\xE2\x82", T_PageEncoding::Utf8(), "", 2},
      {"bad byte after the mark", "\xEF\xBB\xBF" "a\xFF", T_PageEncoding::Utf8Bom(), "", 4},
      {"surrogate", "a\xED\xA0\x80", T_PageEncoding::Utf8(), "", 1},
      {"windows-1252", "K\xE4se \x80 a\x81" "b", T_PageEncoding(), "K\xE4se \x80 a\x81U0081\x8D" "b", 0},
      {"unknown encoding", "abc", T_PageEncoding::FromLabel("klingon"), "", 0},
      {"an encoding of the C library", "abc", T_PageEncoding::FromLabel("euc-kr"), "", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const bool decodes = !row.text.empty();
    if (row.encoding.Form() != T_EncodingForm::Library) {
      std::string whole;
      size_t wholeBad = 99;
      EXPECT_EQ(DecodePageBytes(row.page, row.encoding, whole, &wholeBad), decodes);
      if (decodes) EXPECT_EQ(whole, row.text);
      else EXPECT_EQ(wholeBad, row.bad);
    }
    const auto check = [&](const std::vector<size_t>& ends) {
      T_PageTextDecoder decoder(row.encoding);
      std::string text;
      bool ok = true;
      size_t from = 0;
      for (size_t end : ends) {
        ok = decoder.Put(row.page.data() + from, end - from, text) && ok;
        from = end;
      }
      ok = decoder.Finish(text) && ok;
      EXPECT_EQ(ok, decodes);
      if (decodes) EXPECT_EQ(text, row.text);
      else EXPECT_EQ(decoder.BadOffset(), row.bad);
    };
    for (size_t split = 0; split <= row.page.size(); ++split) {
      SCOPED_TRACE(split);
      check({split, row.page.size()});
    }
    std::vector<size_t> bytewise;
    for (size_t end = 1; end <= row.page.size(); ++end) bytewise.push_back(end);
    check(bytewise);
  }
}

TEST(T_PageTextDecoder, NothingIsAddedAfterAFailure) {
  T_PageTextDecoder decoder(T_PageEncoding::Utf8());
  std::string text;
  EXPECT_FALSE(decoder.Put("a\xFF", 2, text));
  EXPECT_EQ(text, "a");
  EXPECT_FALSE(decoder.Put("bcd", 3, text));
  EXPECT_FALSE(decoder.Finish(text));
  EXPECT_EQ(text, "a");
  EXPECT_EQ(decoder.BadOffset(), 1u);
}

TEST(PageConversion, CharactersTheEncodingLacksBecomeReferences) {
  const struct {
    const char* what;
    std::string text;
    T_PageEncoding encoding;
    std::string bytes;
  } rows[] = {
      {"arrow in windows-1252", "\x81U2192\x8D", T_PageEncoding(), "&#8594;"},
      {"euro in latin2", "\x80", T_PageEncoding::FromLabel("iso-8859-2"), "&#8364;"},
      {"hangul in cyrillic", "\x81UD55C\x8D", T_PageEncoding::FromLabel("cp1251"), "&#54620;"},
      {"umlaut in shift_jis", "a\xE4z", T_PageEncoding::FromLabel("shift_jis"), "a&#228;z"},
      {"reference piece", "\x81Rrarr\x8D", T_PageEncoding::FromLabel("euc-kr"), "&rarr;"},
      {"utf-16 reference", "\x81Rrarr\x8D", T_PageEncoding::FromLabel("utf-16be"),
       "\0&\0r\0a\0r\0r\0;"s},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(EncodePageText(row.text, row.encoding), row.bytes) << row.what;
  }
}

TEST(PageConversion, PiecesPerPageEncoding) {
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
      // The longest payload a piece takes, and one byte more: no piece.
      {"\x81Rabcdefghijk\x8D", "&abcdefghijk;", "&abcdefghijk;"},
      {"\x81Rabcdefghijkl\x8D", "\xC2\x81Rabcdefghijkl\xC2\x8D", "\x81Rabcdefghijkl\x8D"},
      // Characters UTF-8 cannot carry, digits that are no digits of a piece, payloads too short
      // or too long for a character.
      {"\x81UD800\x8D", "&#55296;", "&#55296;"},
      {"\x81U110000\x8D", "&#1114112;", "&#1114112;"},
      {"\x81U0000E4\x8D", "\xC3\xA4", "\xE4"},
      {"\x81U00000E4\x8D", "\xC2\x81U00000E4\xC2\x8D", "\x81U00000E4\x8D"},
      {"\x81U00e4\x8D", "\xC2\x81U00e4\xC2\x8D", "\x81U00e4\x8D"},
      {"\x81\x8D", "\xC2\x81\xC2\x8D", "\x81\x8D"},
      {"\x81U\x8D", "\xC2\x81U\xC2\x8D", "\x81U\x8D"},
      {"\x81R\x8D", "\xC2\x81R\xC2\x8D", "\x81R\x8D"},
      // Runs of plain bytes around pieces, and a piece left open at the end.
      {"ab\xE4" "c\x81U2192\x8D" "de\x81R#8594\x8D\xFC" "f\x81", "ab\xC3\xA4" "c\xE2\x86\x92" "de&#8594;\xC3\xBC" "f\xC2\x81",
       "ab\xE4" "c&#8594;de&#8594;\xFC" "f\x81"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(EncodePageText(row.text, T_PageEncoding::Utf8()), row.utf8);
    EXPECT_EQ(EncodePageText(row.text, T_PageEncoding()), row.windows);
    // Cut anywhere, a piece is read from both parts.
    const std::pair<T_PageEncoding, std::string> forms[] = {{T_PageEncoding::Utf8(), row.utf8},
                                                             {T_PageEncoding(), row.windows}};
    for (const auto& [encoding, expected] : forms) {
      for (size_t split = 1; split < row.text.size(); ++split) {
        T_PageTextEncoder encoder(encoding);
        std::string out;
        encoder.Put(row.text.data(), split, out);
        encoder.Put(row.text.data() + split, row.text.size() - split, out);
        encoder.Finish(out);
        EXPECT_EQ(out, expected) << row.text << " " << split;
      }
    }
  }
}

// UTF-8 is converted a few hundred bytes at a time: a piece written with the run around it comes
// out the same wherever it falls, also when it opens in one stretch and closes in the next, and
// when pieces follow each other without a plain byte between them.
TEST(PageConversion, PiecesAtEveryPlaceOfALongUtf8Run) {
  const std::pair<std::string, std::string> pieces[] = {
      {"\x81Rabcdefghijk\x8D", "&abcdefghijk;"},
      {"\x81U2192\x8D", "\xE2\x86\x92"},
      {"\x81U1F600\x8D", "\xF0\x9F\x98\x80"},
      {"\x81U9\x8D", "\x09"},
  };
  for (const auto& [piece, bytes] : pieces) {
    for (size_t lead = 490; lead < 530; ++lead) {
      // Plain bytes that become three each, then ASCII, then the piece twice.
      const std::string wide(lead / 3, '\xE4');
      const std::string ascii(lead - lead / 3, 'a');
      const std::string text = wide + ascii + piece + piece + "b";
      std::string expected;
      for (size_t k = 0; k < wide.size(); ++k) expected += "\xC3\xA4";
      expected += ascii + bytes + bytes + "b";
      EXPECT_EQ(EncodePageText(text, T_PageEncoding::Utf8()), expected) << piece << " " << lead;
    }
    std::string many;
    std::string expected;
    for (int k = 0; k < 300; ++k) {
      many += piece;
      expected += bytes;
    }
    EXPECT_EQ(EncodePageText(many, T_PageEncoding::Utf8()), expected) << piece;
  }
}

// Every byte but a piece's opening stands for its Windows-1252 character (an undefined one for
// itself) and comes out as that character's UTF-8 bytes, wherever it falls among ASCII runs.
TEST(PageConversion, EveryByteToUtf8AmongAsciiRuns) {
  std::string text;
  std::string expected;
  for (int u = 1; u < 256; ++u) {
    if (u == PROTECT_OPEN) continue;
    // ASCII runs of 0 to 36 bytes in front: the byte meets every position of a word and of a
    // block of sixteen.
    const std::string run(static_cast<size_t>(u % 37), 'a');
    text += run;
    expected += run;
    text.push_back(static_cast<char>(u));
    uint32_t codePoint = static_cast<uint32_t>(u);
    if (u >= 0x80 && Plat_Cp1252ToUnicode(static_cast<unsigned char>(u)) != PLAT_NO_CHAR) {
      codePoint = Plat_Cp1252ToUnicode(static_cast<unsigned char>(u));
    }
    if (codePoint < 0x80) {
      expected.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
      expected.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
      expected.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
      expected.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
      expected.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
      expected.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
  }
  EXPECT_EQ(EncodePageText(text, T_PageEncoding::Utf8()), expected);
  // Cut anywhere, the two parts give the same.
  for (size_t split = 0; split <= text.size(); split += 7) {
    T_PageTextEncoder encoder(T_PageEncoding::Utf8());
    std::string out;
    encoder.Put(text.data(), split, out);
    encoder.Put(text.data() + split, text.size() - split, out);
    encoder.Finish(out);
    EXPECT_EQ(out, expected) << split;
  }
}

// For an encoding of the C library every byte but a piece's opening goes to the codec as the
// character it stands for, wherever it falls among ASCII runs and pieces; UTF-16 shows each one.
TEST(PageConversion, EveryByteToALibraryEncodingAmongAsciiRunsAndPieces) {
  std::string text;
  std::string expected;
  auto character = [&expected](uint32_t codePoint) {
    expected.push_back(static_cast<char>(codePoint >> 8));
    expected.push_back(static_cast<char>(codePoint & 0xFF));
  };
  for (int u = 1; u < 256; ++u) {
    if (u == PROTECT_OPEN) continue;
    const std::string run(static_cast<size_t>(u % 11), 'a');
    text += run;
    for (const char c : run) character(static_cast<unsigned char>(c));
    text.push_back(static_cast<char>(u));
    const uint32_t windows = Plat_Cp1252ToUnicode(static_cast<unsigned char>(u));
    character(u < 0x80 || windows == PLAT_NO_CHAR ? static_cast<uint32_t>(u) : windows);
    // Now and then a piece, which ends the run the codec is handed.
    if (u % 37 == 0) {
      text += "\x81U2192\x8D";
      character(0x2192);
    }
  }
  const T_PageEncoding utf16 = T_PageEncoding::FromLabel("utf-16be");
  ASSERT_EQ(utf16.Form(), T_EncodingForm::Library);
  EXPECT_EQ(EncodePageText(text, utf16), expected);
  // Cut anywhere, the two parts give the same.
  for (size_t split = 0; split <= text.size(); split += 5) {
    T_PageTextEncoder encoder(utf16);
    std::string out;
    encoder.Put(text.data(), split, out);
    encoder.Put(text.data() + split, text.size() - split, out);
    encoder.Finish(out);
    EXPECT_EQ(out, expected) << split;
  }
}

TEST(T_PageTextEncoder, PieceSplitBetweenWrites) {
  for (const T_PageEncoding& encoding : {T_PageEncoding::Utf8(), T_PageEncoding::FromLabel("euc-kr")}) {
    std::string text = "x\x81UD55C\x8Dy";
    const std::string expected = EncodePageText(text, encoding);
    for (size_t split = 0; split <= text.size(); ++split) {
      T_PageTextEncoder encoder(encoding);
      std::string out;
      encoder.Put(text.data(), split, out);
      encoder.Put(text.data() + split, text.size() - split, out);
      encoder.Finish(out);
      EXPECT_EQ(out, expected) << encoding.Name() << " " << split;
    }
  }
}

// A chunk the encoder lets pass is taken as it is, without Put: wherever a page is cut into
// chunks, the bytes written that way are the page's own bytes.
TEST(T_PageTextEncoder, ChunksThatPassThroughComeOutAsPutWritesThem) {
  const std::string text = std::string(18, 'x') + "ab\x81UD55C\x8D" "c\xE4" "d" + std::string(17, 'y');
  for (const T_PageEncoding& encoding : {T_PageEncoding::Utf8(), T_PageEncoding(), T_PageEncoding::FromLabel("euc-kr")}) {
    const std::string expected = EncodePageText(text, encoding);
    for (size_t first = 0; first <= text.size(); ++first) {
      for (size_t second = first; second <= text.size(); ++second) {
        T_PageTextEncoder encoder(encoding);
        std::string out;
        for (const auto& [from, to] : {std::pair{size_t{0}, first}, std::pair{first, second}, std::pair{second, text.size()}}) {
          if (from == to) continue;
          if (encoder.PassesThrough(text.data() + from, to - from)) {
            out.append(text, from, to - from);
          } else {
            encoder.Put(text.data() + from, to - from, out);
          }
        }
        encoder.Finish(out);
        EXPECT_EQ(out, expected) << encoding.Name() << " " << first << " " << second;
      }
    }
  }
  // Plain ASCII passes where the page's bytes are those characters; a piece's opening, a byte
  // beyond ASCII in UTF-8, and the rest of a piece opened before never pass.
  EXPECT_TRUE(T_PageTextEncoder(T_PageEncoding::Utf8()).PassesThrough("ab", 2));
  EXPECT_TRUE(T_PageTextEncoder(T_PageEncoding()).PassesThrough("a\xE4", 2));
  EXPECT_FALSE(T_PageTextEncoder(T_PageEncoding::Utf8()).PassesThrough("a\xE4", 2));
  EXPECT_FALSE(T_PageTextEncoder(T_PageEncoding()).PassesThrough("a\x81", 2));
  EXPECT_FALSE(T_PageTextEncoder(T_PageEncoding::FromLabel("euc-kr")).PassesThrough("ab", 2));
  T_PageTextEncoder open{T_PageEncoding()};
  std::string out;
  open.Put("\x81U", 2, out);
  EXPECT_FALSE(open.PassesThrough("D55C", 4));
}

// The part of a chunk that passes ends at its first byte that Put converts, wherever that stands
// among groups and blocks of bytes; written as it is before Put of the rest, the chunk comes out
// as Put writes it whole.
TEST(T_PageTextEncoder, PassingPartEndsAtTheFirstConvertedByte) {
  const struct {
    T_PageEncoding encoding;
    char stop;  // a byte that does not pass
    char kept;  // a byte beyond ASCII that passes, or 'k'
  } rows[] = {
      {T_PageEncoding::Utf8(), '\xE4', 'k'},
      {T_PageEncoding::Utf8(), '\x81', 'k'},
      {T_PageEncoding::Utf8(), '\x80', 'k'},
      {T_PageEncoding(), '\x81', '\xE4'},
  };
  for (const auto& row : rows) {
    for (size_t size = 1; size <= 200; ++size) {
      for (size_t at = 0; at <= size; ++at) {
        // ASCII with a byte that passes now and then, the stop at `at` (none at the end) and more
        // behind it.
        std::string text;
        for (size_t k = 0; k < size; ++k) text.push_back(k % 13 == 5 ? row.kept : static_cast<char>('a' + k % 26));
        if (at < size) text[at] = row.stop;
        if (at + 2 < size) text[at + 2] = row.stop;
        T_PageTextEncoder encoder(row.encoding);
        const size_t passing = encoder.PassingLength(text.data(), size);
        ASSERT_EQ(passing, at) << row.encoding.Name() << " " << size << " " << at;
        EXPECT_EQ(encoder.PassesThrough(text.data(), size), at == size);
        std::string out;
        encoder.PutPassing(text.data(), passing, size, out);
        encoder.Finish(out);
        EXPECT_EQ(out, EncodePageText(text, row.encoding)) << row.encoding.Name() << " " << size << " " << at;
      }
    }
  }
  // Nothing passes while a piece is open, nor for an encoding of the C library.
  const std::string ascii(100, 'a');
  T_PageTextEncoder open{T_PageEncoding::Utf8()};
  std::string out;
  open.Put("\x81U", 2, out);
  EXPECT_EQ(open.PassingLength(ascii.data(), ascii.size()), 0u);
  EXPECT_EQ(T_PageTextEncoder(T_PageEncoding::FromLabel("euc-kr")).PassingLength(ascii.data(), ascii.size()), 0u);
}

TEST(T_PageTextEncoder, StatefulEncodingKeepsItsStateAcrossWrites) {
  // ISO-2022-JP switches sets with escape sequences; a reference written between two kanji must
  // switch back to ASCII first, and the end of the page returns to ASCII.
  T_PageTextEncoder encoder(T_PageEncoding::FromLabel("iso-2022-jp"));
  std::string out;
  encoder.Put("\x81U5B57\x8D", 7, out);
  encoder.Put("\x81U5B57\x8D\x80", 8, out);
  encoder.Finish(out);
  EXPECT_EQ(out, "\x1B$B;z;z\x1B(B&#8364;");
}

TEST(T_PageTextEncoder, ByteOrderMarks) {
  EXPECT_EQ(T_PageTextEncoder(T_PageEncoding::Utf8Bom()).BomBytes(), "\xEF\xBB\xBF");
  EXPECT_EQ(T_PageTextEncoder(T_PageEncoding::FromLabel("utf-16le").WithBom(true)).BomBytes(), "\xFF\xFE");
  EXPECT_EQ(T_PageTextEncoder(T_PageEncoding::FromLabel("utf-16be").WithBom(true)).BomBytes(), "\xFE\xFF");
  EXPECT_EQ(T_PageTextEncoder(T_PageEncoding::FromLabel("utf-16be")).BomBytes(), "");
  EXPECT_EQ(T_PageTextEncoder(T_PageEncoding()).BomBytes(), "");
}

TEST(T_PageTextEncoder, UnfinishedPieceIsWrittenOnFinish) {
  T_PageTextEncoder encoder(T_PageEncoding::Utf8());
  std::string out;
  encoder.Put("\x81U20", 4, out);
  EXPECT_EQ(out, "");
  encoder.Finish(out);
  EXPECT_EQ(out, "\xC2\x81U20");
}

}  // namespace
}  // namespace parser_html_ns

// byte_stream_test.cpp — string and file sources and sinks, encodings, failures.
#include "byte_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "char_reader.h"
#include "entity_encoder.h"
#include "platform/fault.h"
#include "testsupport/scratch_folder.h"

namespace parser_html_ns {
namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;

std::string Text(const PString& s) { return s.text() != nullptr ? s.text() : ""; }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

html_error_type ErrorOf(void (*run)(const char*), const char* name) {
  try {
    run(name);
  } catch (html_error_type e) {
    return e;
  }
  return static_cast<html_error_type>(0);
}

// Everything a source gives up to its end, the final line feed included.
std::string DrainSource(T_ByteSource& source) {
  std::string out;
  while (!source.IsEnd()) out.push_back(source.Get());
  return out;
}

class ByteStreamFiles : public ::testing::Test {
 protected:
  void SetUp() override { Plat_FaultReset(); }
  void TearDown() override { Plat_FaultReset(); }
  std::string PathOf(const char* name) { return scratch_.HostString(name); }
  // Runs step, which must fail with HTML_ERROR_WRITE; what says otherwise is reported as what.
  template <typename Step>
  static void ExpectWriteError(Step step, const char* what) {
    try {
      step();
      ADD_FAILURE() << what;
    } catch (html_error_type e) {
      EXPECT_EQ(e, HTML_ERROR_WRITE);
    }
  }
  // The files in the folder: after a failed write, the old page alone (no temporary file left).
  int FilesInFolder() const {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file() ? 1 : 0;
    return files;
  }
  vexa_testing::ScratchFolder scratch_{"vexa-textio"};
  const fs::path& dir_ = scratch_.Path();
};

TEST(T_StringSource, EndArrivesAsOneLineFeed) {
  Owned<T_ByteSource> empty = OpenStringInput("");
  EXPECT_FALSE(empty->IsEnd());
  EXPECT_EQ(empty->Get(), '\n');
  EXPECT_TRUE(empty->IsEnd());
  EXPECT_EQ(empty->Get(), '\n');

  Owned<T_ByteSource> text = OpenStringInput("a\xE4");
  EXPECT_EQ(text->Get(), 'a');
  EXPECT_EQ(text->Get(), '\xE4');  // bytes come sign-extended as char, unchanged
  EXPECT_FALSE(text->IsEnd());
  EXPECT_EQ(text->Get(), '\n');
  EXPECT_TRUE(text->IsEnd());
}

TEST(T_StringSink, EmptiesTargetThenAppends) {
  PString target("old text");
  Owned<T_ByteSink> sink = OpenStringOutput(&target);
  EXPECT_EQ(Text(target), "");
  sink->PutChar('a');
  sink->Write("bcdef", 2);
  sink->Write("", 5);
  sink->Write("\x81U2192\x8D", 0xFFFFFFFFu);  // strings keep the internal form
  sink->Flush();
  sink->Close();
  EXPECT_EQ(Text(target), "abc\x81U2192\x8D");
}

TEST_F(ByteStreamFiles, SamplePagesReadAsInternalText) {
  const struct {
    const char* file;
    T_PageEncoding encoding;
    std::string text;
  } rows[] = {
      {"utf8_page.html", T_PageEncoding::Utf8Bom(),
       "<html><head><title>Gr\xFC\xDF" "e</title></head>\n<body><p>K\xE4se kostet 5 \x80 \x81U2192\x8D jetzt "
       "&#8594; bestellen</p></body></html>\n\n"},
      {"windows1252_page.html", T_PageEncoding().WithDeclared(true),
       "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"><title>Gr\xFC\xDF"
       "e</title></head>\n<body><p>K\xE4se kostet 5 \x80 &#8594; jetzt bestellen</p></body></html>\n\n"},
  };
  for (const auto& row : rows) {
    T_PageEncoding encoding = T_PageEncoding::Utf8();
    Owned<T_ByteSource> source = OpenFileInput((std::string(MARKUPSTORE_TEST_DATA) + "/" + row.file).c_str(), &encoding);
    ASSERT_TRUE(source);
    EXPECT_EQ(encoding, row.encoding) << row.file;
    EXPECT_EQ(DrainSource(*source), row.text) << row.file;
  }
}

TEST_F(ByteStreamFiles, SamplePagesWriteBackUnchanged) {
  for (const char* file : {"utf8_page.html", "windows1252_page.html"}) {
    std::string original = ReadFile(fs::path(MARKUPSTORE_TEST_DATA) / file);
    T_PageEncoding encoding;
    Owned<T_ByteSource> source = OpenFileInput((std::string(MARKUPSTORE_TEST_DATA) + "/" + file).c_str(), &encoding);
    std::string text = DrainSource(*source);
    text.pop_back();  // the source's end
    std::string target = PathOf("copy.html");
    Owned<T_ByteSink> sink = OpenFileOutput(target.c_str(), encoding);
    sink->Write(text.c_str(), 0xFFFFFFFFu);
    sink->Close();
    sink.Reset();
    EXPECT_EQ(ReadFile(target), original) << file;
  }
}

TEST_F(ByteStreamFiles, EncodedTextPerPageEncoding) {
  // What the writer produces for a decoded text run: references stay references, characters
  // outside Windows-1252 come back as the character (UTF-8) or a numeric reference (Windows-1252).
  const struct {
    T_PageEncoding encoding;
    std::string bytes;
  } rows[] = {
      {T_PageEncoding::Utf8(), "K&auml;se \xE2\x82\xAC \xE2\x86\x92 &#8594;"},
      {T_PageEncoding::Utf8Bom(), "\xEF\xBB\xBFK&auml;se \xE2\x82\xAC \xE2\x86\x92 &#8594;"},
      {T_PageEncoding(), "K&auml;se \x80 &#8594; &#8594;"},
      {T_PageEncoding::FromLabel("iso-8859-2"), "K&auml;se &#8364; &#8594; &#8594;"},
      {T_PageEncoding::FromLabel("utf-16le").WithBom(true),
       "\xFF\xFEK\0&\0a\0u\0m\0l\0;\0s\0e\0 \0\xAC\x20 \0\x92\x21 \0&\0#\0""8\0""5\0""9\0""4\0;\0"s},
  };
  for (const auto& row : rows) {
    std::string target = PathOf("page.html");
    Owned<T_PageOutput> out = T_EntityEncoder::Create(OpenFileOutput(target.c_str(), row.encoding));
    out->SetEncode(true);
    out->Write("K\xE4se \x80 \x81U2192\x8D \x81R#8594\x8D", 0xFFFFFFFFu);
    out->Close();
    out.Reset();
    EXPECT_EQ(ReadFile(target), row.bytes);
  }
}

TEST_F(ByteStreamFiles, EmptyFile) {
  std::string name = PathOf("empty.html");
  WriteFile(name, "");
  Owned<T_ByteSource> source = OpenFileInput(name.c_str());
  EXPECT_FALSE(source->IsEnd());
  EXPECT_EQ(source->Get(), '\n');
  EXPECT_TRUE(source->IsEnd());
  EXPECT_EQ(source->Get(), '\n');
}

TEST_F(ByteStreamFiles, LastCharacterIsNotTakenForTheEnd) {
  std::string name = PathOf("tail.html");
  WriteFile(name, "x\xC3\xA4");
  Owned<T_ByteSource> source = OpenFileInput(name.c_str());
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  EXPECT_EQ(reader->Get(), 'x');
  EXPECT_EQ(reader->Get(), '\xE4');
  EXPECT_EQ(reader->Get(), '\n');
  EXPECT_EQ(reader->Get(), 0);
}

TEST_F(ByteStreamFiles, OnlyRegularFilesOpen) {
  auto open = [](const char* name) { OpenFileInput(name); };
  EXPECT_EQ(ErrorOf(open, PathOf("missing.html").c_str()), HTML_ERROR_OPEN);
  EXPECT_EQ(ErrorOf(open, dir_.string().c_str()), HTML_ERROR_OPEN);
  EXPECT_EQ(ErrorOf(open, "/dev/zero"), HTML_ERROR_OPEN);
  EXPECT_EQ(ErrorOf(open, "/dev/null"), HTML_ERROR_OPEN);
  // A pipe without a writer would block a plain open; it is refused before anything is opened.
  const std::string pipe = PathOf("pipe.html");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf(open, pipe.c_str()), HTML_ERROR_OPEN);
  auto create = [](const char* name) { OpenFileOutput(name); };
  EXPECT_EQ(ErrorOf(create, pipe.c_str()), HTML_ERROR_OPEN);
  EXPECT_EQ(ErrorOf(create, dir_.string().c_str()), HTML_ERROR_OPEN);
  EXPECT_EQ(ErrorOf(create, PathOf("no/such/folder.html").c_str()), HTML_ERROR_OPEN);
}

TEST_F(ByteStreamFiles, ReadOnlyTargetIsAccessDenied) {
  std::string name = PathOf("locked.html");
  WriteFile(name, "old");
  fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  auto create = [](const char* n) { OpenFileOutput(n); };
  EXPECT_EQ(ErrorOf(create, name.c_str()), HTML_ERROR_ACCESS);
  EXPECT_EQ(ReadFile(name), "old");
}

// Each read of the page fails in turn until the page needs fewer reads than that: a failing disk
// must never pass for a shorter page, whichever read it hits.
TEST_F(ByteStreamFiles, ReadErrorIsNotTheEnd) {
  std::string name = PathOf("page.html");
  WriteFile(name, std::string(20000, 'x'));
  auto open = [](const char* n) { OpenFileInput(n); };
  for (int32_t nth = 1;; ++nth) {
    ASSERT_LT(nth, 10);
    Plat_FaultReset();
    Plat_FailNth(PlatCall::Read, nth, PlatFault::Io);
    const html_error_type error = ErrorOf(open, name.c_str());
    const bool fired = Plat_CallCount(PlatCall::Read) >= nth;
    EXPECT_EQ(error, fired ? HTML_ERROR_READ : static_cast<html_error_type>(0)) << nth;
    if (!fired) break;
  }
}

// A page that fits in the file source's buffer is read whole, in one read when its size stays as
// the open saw it; a larger one is read a buffer at a time, each buffer at most twice (once to
// detect the encoding, once to decode it).
TEST_F(ByteStreamFiles, PagesOfEverySizeReadInBuffers) {
  constexpr size_t kBuffer = FILE_INPUT_BUFFER_BYTES;
  for (size_t size : {size_t{0}, size_t{1}, size_t{4095}, size_t{4096}, size_t{4097}, size_t{8187}, size_t{8188},
                      size_t{8192}, kBuffer - 1, kBuffer, kBuffer + 1, size_t{70000}, size_t{1} << 20}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    const std::string name = PathOf("sized.html");
    WriteFile(name, bytes);
    Plat_FaultReset();
    Owned<T_ByteSource> source = OpenFileInput(name.c_str());
    EXPECT_EQ(Plat_CallCount(PlatCall::Stat), 1) << "one look at the opened file";
    ASSERT_TRUE(source);
    std::string text = DrainSource(*source);
    text.pop_back();  // the source's end
    EXPECT_EQ(text, bytes);
    const int32_t buffers = static_cast<int32_t>(size / kBuffer) + 1;
    if (size < kBuffer) EXPECT_EQ(Plat_CallCount(PlatCall::Read), 1);
    else EXPECT_LE(Plat_CallCount(PlatCall::Read), 2 * buffers);
  }
}

// ASCII text with line ends, as much of it as asked for.
std::string Filler(size_t n) {
  std::string text;
  text.reserve(n);
  for (size_t i = 0; text.size() < n; ++i) text += i % 12 == 11 ? "words\n" : "words ";
  text.resize(n);
  return text;
}

// Everything a character reader gives with references decoded, and the line it ends on.
std::string ReadCharacters(Owned<T_ByteSource> source) {
  Owned<T_CharInput> reader = T_CharReader::Create(std::move(source));
  reader->SetDecodeEntities(true);
  std::string out;
  for (char c; (c = reader->Get()) != 0;) out.push_back(c);
  return out + "@" + std::to_string(reader->Line());
}

// A page larger than the file source's buffer is read and decoded a buffer at a time: whatever
// stands at a buffer's border reads as in a page held whole, and bytes that are not valid refuse
// the page when it is opened, at the offset where they stand.
TEST_F(ByteStreamFiles, BufferBordersDoNotMatter) {
  constexpr size_t kBorder = FILE_INPUT_BUFFER_BYTES;
  constexpr size_t kDecodes = std::string::npos;
  const struct {
    const char* what;
    std::string head;     // the page's start
    std::string special;  // bytes placed at `at`, amid ASCII text
    size_t at;
    const char* encoding;  // the name detected
    size_t bad;           // the offset of the first bad byte, or kDecodes
  } rows[] = {
      {"utf-8 character across the border", "<meta charset=utf-8>", "\xE2\x86\x92", kBorder - 1, "utf-8", kDecodes},
      {"utf-8 character ending at the border", "<meta charset=utf-8>", "\xE2\x86\x92", kBorder - 2, "utf-8", kDecodes},
      {"utf-8 character without declaration", "", "\xF0\x9F\x98\x80", kBorder - 3, "utf-8", kDecodes},
      {"umlaut after a byte-order mark", "\xEF\xBB\xBF", "\xC3\xA4", kBorder - 1, "utf-8", kDecodes},
      {"utf-8 character at the second border", "<meta charset=utf-8>", "\xC3\xA4", 2 * kBorder - 1, "utf-8",
       kDecodes},
      {"named reference across the border", "<meta charset=windows-1252>", "&auml;", kBorder - 3, "windows-1252",
       kDecodes},
      {"reference to a piece across the border", "<meta charset=windows-1252>", "&#8594;", kBorder - 4,
       "windows-1252", kDecodes},
      {"unknown reference across the border", "<meta charset=windows-1252>", "&rarr;", kBorder - 1, "windows-1252",
       kDecodes},
      {"line end across the border", "<meta charset=windows-1252>", "\r\n", kBorder - 1, "windows-1252", kDecodes},
      {"undefined windows-1252 byte at the border", "", "\x81", kBorder, "windows-1252", kDecodes},
      {"shift sequence across the border", "<meta charset=iso-2022-jp>", "\x1B$B;z;z\x1B(B", kBorder - 1,
       "iso-2022-jp", kDecodes},
      {"shifted characters across the border", "<meta charset=iso-2022-jp>", "\x1B$B;z;z\x1B(B", kBorder - 4,
       "iso-2022-jp", kDecodes},
      {"bad byte just after the border", "<meta charset=utf-8>", "\xFF", kBorder, "utf-8", kBorder},
      {"bad byte just before the border", "<meta charset=utf-8>", "\xFF", kBorder - 1, "utf-8", kBorder - 1},
      {"character cut by the border and broken", "<meta charset=utf-8>", "\xE2" "A", kBorder - 1, "utf-8",
       kBorder - 1},
      {"bad byte in the last buffer", "\xEF\xBB\xBF", "\xC3\x28", 2 * kBorder + 7, "utf-8", 2 * kBorder + 7},
      {"bad byte after a shift across the border", "<meta charset=iso-2022-jp>", "\x1B$B\x80", kBorder - 1,
       "iso-2022-jp", kBorder + 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string page = row.head + Filler(row.at - row.head.size()) + row.special;
    page += Filler(2 * kBorder + kBorder / 2 - page.size());
    const std::string name = PathOf("large.html");
    WriteFile(name, page);
    T_PageEncoding encoding;
    size_t bad = 0;
    Owned<T_ByteSource> source;
    html_error_type error = static_cast<html_error_type>(0);
    try {
      source = OpenFileInput(name.c_str(), &encoding, &bad);
    } catch (html_error_type e) {
      error = e;
    }
    EXPECT_EQ(encoding.Name(), row.encoding);
    EXPECT_EQ(encoding, DetectPageEncoding(page));
    if (row.bad != kDecodes) {
      EXPECT_EQ(error, HTML_ERROR_ENCODING);
      EXPECT_EQ(bad, row.bad);
      continue;
    }
    ASSERT_TRUE(source);
    std::string whole;
    ASSERT_TRUE(DecodePageBytes(page, encoding, whole));
    std::string text = DrainSource(*source);
    text.pop_back();  // the source's end
    EXPECT_EQ(text, whole);
    EXPECT_EQ(ReadCharacters(OpenFileInput(name.c_str())), ReadCharacters(OpenStringInput(whole.c_str())));
  }
}

// Each read of a page larger than the buffer fails in turn, while it is opened or later while it
// is read: the failure is always reported, never taken for the page's end.
TEST_F(ByteStreamFiles, ReadErrorInALargePageIsNotTheEnd) {
  const std::string page = "<meta charset=utf-8>" + Filler(3 * FILE_INPUT_BUFFER_BYTES + 100);
  const std::string name = PathOf("large.html");
  WriteFile(name, page);
  for (int32_t nth = 1;; ++nth) {
    ASSERT_LT(nth, 20);
    Plat_FaultReset();
    Plat_FailNth(PlatCall::Read, nth, PlatFault::Io);
    html_error_type error = static_cast<html_error_type>(0);
    std::string text;
    try {
      Owned<T_ByteSource> source = OpenFileInput(name.c_str());
      text = DrainSource(*source);
    } catch (html_error_type e) {
      error = e;
    }
    const bool fired = Plat_CallCount(PlatCall::Read) >= nth;
    EXPECT_EQ(error, fired ? HTML_ERROR_READ : static_cast<html_error_type>(0)) << nth;
    if (fired) continue;
    EXPECT_EQ(text, page + "\n");
    break;
  }
}

// Whatever refuses a page output, it refuses before anything is created beside the target: a
// target that is no page file (also a device, which the old page's look must tell from a file),
// a read-only page, a missing folder.
TEST_F(ByteStreamFiles, RefusedOutputsCreateNothing) {
  const std::string locked = PathOf("locked.html");
  WriteFile(locked, "old");
  fs::permissions(locked, fs::perms::owner_read);
  const std::string pipe = PathOf("pipe.html");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A device node of its own (only root may make one): replacing it would be harmless.
  const std::string device = PathOf("device.html");
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const struct {
    std::string name;
    html_error_type expected;
  } rows[] = {
      {dir_.string(), HTML_ERROR_OPEN},
      {pipe, HTML_ERROR_OPEN},
      {device, HTML_ERROR_OPEN},
      {locked, HTML_ERROR_ACCESS},
      {PathOf("no/such/folder.html"), HTML_ERROR_OPEN},
  };
  std::vector<std::string> expected = {"locked.html", "pipe.html"};
  if (haveDevice) expected.insert(expected.begin(), "device.html");
  auto create = [](const char* n) { OpenFileOutput(n); };
  for (const auto& row : rows) {
    if (!haveDevice && row.name == device) continue;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ErrorOf(create, row.name.c_str()), row.expected);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
  }
  EXPECT_EQ(ReadFile(locked), "old");
  if (haveDevice) {
    struct stat st {};
    ASSERT_EQ(stat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
  }
}

// ---------------------------------------------------------------------------------------------
// Pages in every kind of encoding

struct EncodedPage {
  const char* what;
  std::string bytes;
  const char* encoding;  // the name detected
  bool declared;
  std::string text;      // internal text, as the parser sees it
};

TEST_F(ByteStreamFiles, PagesOfEveryEncodingReadAndWriteBackByteForByte) {
  const EncodedPage pages[] = {
      {"korean", "<meta charset=\"euc-kr\"><p>\xC7\xD1\xB1\xB9\xBE\xEE</p>", "euc-kr", true,
       "<meta charset=\"euc-kr\"><p>\x81UD55C\x8D\x81UAD6D\x8D\x81UC5B4\x8D</p>"},
      {"polish", "<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-2\"><p>\xB3\xF3" "d\xBC</p>",
       "iso-8859-2", true,
       "<meta http-equiv=Content-Type content=\"text/html; charset=iso-8859-2\"><p>\x81U0142\x8D\xF3" "d\x81U017A\x8D</p>"},
      {"russian", "<meta charset=windows-1251><p>\xCF\xF0\xE8\xE2\xE5\xF2</p>", "windows-1251", true,
       "<meta charset=windows-1251><p>\x81U041F\x8D\x81U0440\x8D\x81U0438\x8D\x81U0432\x8D\x81U0435\x8D\x81U0442\x8D</p>"},
      {"japanese", "<meta charset=\"shift_jis\"><p>\x93\xFA\x96\x7B\x8C\xEA</p>", "shift_jis", true,
       "<meta charset=\"shift_jis\"><p>\x81U65E5\x8D\x81U672C\x8D\x81U8A9E\x8D</p>"},
      {"utf-16le with mark", "\xFF\xFE<\0p\0>\0\xE4\0<\0/\0p\0>\0"s, "utf-16le", true, "<p>\xE4</p>"},
      {"utf-16be with mark", "\xFE\xFF\0<\0p\0>\x20\xAC"s, "utf-16be", true, "<p>\x80"},
      {"utf-16le without mark", "<\0b\0>\0"s, "utf-16le", false, "<b>"},
      {"ascii without a name", "<p>plain</p>", "windows-1252", false, "<p>plain</p>"},
  };
  for (const EncodedPage& page : pages) {
    SCOPED_TRACE(page.what);
    const std::string name = PathOf("page.html");
    WriteFile(name, page.bytes);
    T_PageEncoding encoding;
    Owned<T_ByteSource> source = OpenFileInput(name.c_str(), &encoding);
    ASSERT_TRUE(source);
    EXPECT_EQ(encoding.Name(), page.encoding);
    EXPECT_EQ(encoding.IsDeclared(), page.declared);
    std::string text = DrainSource(*source);
    text.pop_back();  // the source's end
    EXPECT_EQ(text, page.text);

    const std::string copy = PathOf("copy.html");
    Owned<T_ByteSink> sink = OpenFileOutput(copy.c_str(), encoding);
    sink->Write(text.c_str(), 0xFFFFFFFFu);
    sink->Close();
    sink.Reset();
    EXPECT_EQ(ReadFile(copy), page.bytes);
  }
}

TEST_F(ByteStreamFiles, PagesThatCannotBeDecodedAreRefused) {
  const struct {
    const char* what;
    std::string bytes;
  } pages[] = {
      {"latin byte in a utf-8 page", "<meta charset=utf-8><p>K\xE4se</p>"},
      {"cut korean", "<meta charset=euc-kr><p>\xC7"},
      {"unknown encoding", "<meta charset=\"klingon-8\"><p>x</p>"},
      {"odd utf-16", "\xFF\xFE<\0p"s},
      {"broken xml declaration", "<?xml version=\"1.0\" encoding=\"utf-8\"?><p>\xFC</p>"},
  };
  auto open = [](const char* n) { OpenFileInput(n); };
  for (const auto& page : pages) {
    const std::string name = PathOf("bad.html");
    WriteFile(name, page.bytes);
    EXPECT_EQ(ErrorOf(open, name.c_str()), HTML_ERROR_ENCODING) << page.what;
  }
}

TEST_F(ByteStreamFiles, FailedWriteKeepsTheOldPage) {
  std::string name = PathOf("page.html");
  std::string big(50000, 'y');
  for (int nth = 1; nth <= 3; ++nth) {
    WriteFile(name, "old page");
    Plat_FaultReset();
    Plat_FailNth(PlatCall::Write, nth, PlatFault::NoSpace);
    try {
      Owned<T_ByteSink> sink = OpenFileOutput(name.c_str());
      for (int i = 0; i < 3; ++i) sink->Write(big.c_str(), 0xFFFFFFFFu);
      sink->Flush();
      sink->Close();
      ADD_FAILURE() << "no write error at write " << nth;
    } catch (html_error_type e) {
      EXPECT_EQ(e, HTML_ERROR_WRITE) << nth;
    }
    EXPECT_EQ(ReadFile(name), "old page") << nth;
  }
  // Nothing but the page is left in the folder.
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST_F(ByteStreamFiles, ReleaseWithoutCloseKeepsTheOldPage) {
  std::string name = PathOf("page.html");
  WriteFile(name, "old page");
  try {
    Owned<T_ByteSink> sink = OpenFileOutput(name.c_str());
    sink->Write("half a pa", 0xFFFFFFFFu);
    throw HTML_ERROR_OVERFLOW;
  } catch (html_error_type) {
  }
  EXPECT_EQ(ReadFile(name), "old page");
  {
    Owned<T_ByteSink> sink = OpenFileOutput(name.c_str());
    sink->Write("new page", 0xFFFFFFFFu);
  }  // a release without Close has reported nothing, so it puts nothing in place
  EXPECT_EQ(ReadFile(name), "old page");
  // Nothing but the page is left in the folder.
  EXPECT_EQ(FilesInFolder(), 1);
  {
    Owned<T_ByteSink> sink = OpenFileOutput(name.c_str());
    sink->Write("new page", 0xFFFFFFFFu);
    sink->Close();
  }
  EXPECT_EQ(ReadFile(name), "new page");
}

// A page given whole with the close comes out as the same page written and then closed, and a
// page with nothing buffered before it goes to its file with one write.
TEST_F(ByteStreamFiles, PageGivenWithTheCloseEqualsThePageWrittenThenClosed) {
  const struct {
    const char* what;
    T_PageEncoding encoding;
    std::string text;
    std::string bytes;  // of the page, when known here
    int writes;
  } pages[] = {
      {"ascii in utf-8", T_PageEncoding::Utf8(), "<p>plain</p>", "<p>plain</p>", 1},
      {"utf-8 with pieces", T_PageEncoding::Utf8(), "<p>K\xE4se \x81U2192\x8D \x81Rnbsp\x8D</p>",
       "<p>K\xC3\xA4se \xE2\x86\x92 &nbsp;</p>", 1},
      {"utf-8 with a mark", T_PageEncoding::Utf8Bom(), "<p>K\xE4se</p>", "\xEF\xBB\xBF<p>K\xC3\xA4se</p>", 1},
      {"windows-1252 with a piece", T_PageEncoding::Windows1252(), "<p>K\xE4se \x81U2192\x8D</p>",
       "<p>K\xE4se &#8594;</p>", 1},
      {"windows-1252 plain", T_PageEncoding::Windows1252(), "<p>K\xE4se</p>", "<p>K\xE4se</p>", 1},
      {"an unfinished piece", T_PageEncoding::Utf8(), "<p>a\x81U20", "", 1},
      {"korean", T_PageEncoding::FromLabel("euc-kr"), "<p>\x81UD55C\x8D</p>", "", 1},
      {"nothing", T_PageEncoding::Utf8(), "", "", 0},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.what);
    const std::string written = PathOf("written.html");
    const std::string given = PathOf("given.html");
    {
      Owned<T_ByteSink> sink = OpenFileOutput(written.c_str(), page.encoding);
      sink->Write(page.text.c_str(), 0xFFFFFFFFu);
      sink->Close();
    }
    Plat_FaultReset();
    {
      Owned<T_ByteSink> sink = OpenFileOutput(given.c_str(), page.encoding);
      sink->CloseWith(page.text.data(), page.text.size());
      // A second close does nothing.
      sink->Close();
    }
    EXPECT_EQ(Plat_CallCount(PlatCall::Write), page.writes);
    EXPECT_EQ(ReadFile(given), ReadFile(written));
    if (!page.bytes.empty()) {
      EXPECT_EQ(ReadFile(given), page.bytes);
    }
    EXPECT_FALSE(ReadFile(given).empty() && !page.text.empty());
  }
}

// Written before the close, the page's start goes through the stream's buffer, and the rest given
// with the close follows it.
TEST_F(ByteStreamFiles, PageGivenInPartsWithTheLastOnTheClose) {
  const std::string name = PathOf("page.html");
  const std::string big(70000, 'z');
  Owned<T_ByteSink> sink = OpenFileOutput(name.c_str(), T_PageEncoding::Utf8());
  sink->WriteCounted("<p>K\xE4", 5);
  sink->Write(big.c_str(), 0xFFFFFFFFu);
  sink->PutChar('\xE4');
  const std::string last = "se \x81U2192\x8D</p>";
  sink->CloseWith(last.data(), last.size());
  sink.Reset();
  EXPECT_EQ(ReadFile(name), "<p>K\xC3\xA4" + big + "\xC3\xA4se \xE2\x86\x92</p>");
}

TEST_F(ByteStreamFiles, FailedWriteOfAPageGivenWithTheCloseKeepsTheOldPage) {
  const std::string name = PathOf("page.html");
  for (const std::string& text : {"<p>plain</p>"s, "<p>K\xE4se \x81U2192\x8D</p>"s, std::string(20000, 'q')}) {
    for (const PlatFault fault : {PlatFault::NoSpace, PlatFault::Io}) {
      SCOPED_TRACE(text.substr(0, 12));
      WriteFile(name, "old page");
      Plat_FaultReset();
      Plat_FailNth(PlatCall::Write, 1, fault);
      Owned<T_ByteSink> sink = OpenFileOutput(name.c_str(), T_PageEncoding::Utf8());
      ExpectWriteError([&] { sink->CloseWith(text.data(), text.size()); }, "no write error");
      // The failure stays: a close after it puts nothing in place either.
      ExpectWriteError([&] { sink->Close(); }, "no write error on the close after it");
      sink.Reset();
      EXPECT_EQ(ReadFile(name), "old page");
      EXPECT_EQ(FilesInFolder(), 1);
    }
  }
}

// A sync or a rename that fails after the page's one write is reported as before.
TEST_F(ByteStreamFiles, FailedReplaceOfAPageGivenWithTheCloseKeepsTheOldPage) {
  const std::string name = PathOf("page.html");
  WriteFile(name, "old page");
  Plat_FailNth(PlatCall::Rename, 1, PlatFault::Io);
  Owned<T_ByteSink> sink = OpenFileOutput(name.c_str(), T_PageEncoding::Utf8());
  ExpectWriteError([&] { sink->CloseWith("<p>new</p>", 10); }, "no write error");
  sink.Reset();
  EXPECT_EQ(ReadFile(name), "old page");
  EXPECT_EQ(FilesInFolder(), 1);
}

TEST(T_StringSink, CountedWritesAndTheCloseAppend) {
  PString target;
  Owned<T_ByteSink> sink = OpenStringOutput(&target);
  const std::string first = "ab\x81U2192\x8D";
  sink->WriteCounted(first.data(), first.size());
  sink->WriteCounted("zz", 0);
  sink->CloseWith("cd", 2);
  EXPECT_EQ(Text(target), "ab\x81U2192\x8D" "cd");
}

TEST(Debug_Printf, ReturnsTheStreamAndClearsColour) {
  uint32_t flags = DBG_BRIGHT | DBG_DECIMAL;
  DbgStream stream{&flags};
  EXPECT_EQ(&Debug_PrintfColoured(stream, "%s", ""), &stream);
  EXPECT_EQ(flags, static_cast<uint32_t>(DBG_DECIMAL));
  EXPECT_EQ(&Debug_Printf(stream, "%s", ""), &stream);
}

}  // namespace
}  // namespace parser_html_ns

// clipboard_test.cpp — the clipboard factory, writer, reader and probe.
//
// Text is copied and pasted the way the text editor does it: a writer per copy, a reader per
// paste, each released at once. The desktop's clipboard is the headless stand-in, so the texts
// that cross to it (UTF-8, LF line breaks) can be checked too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gui/clipboard.h"
#include "win32/clipboard.h"
#include "win32/headless.h"
#include "win32/headless_shell.h"
#include "win32/user.h"

namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Headless_Reset();
    IDC_Clipboard::Create(&factory);
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    factory->Release();
    Headless_Reset();
  }

  // Copies as the text editor does: a writer, kind 1, the text with its length. The writer's
  // answer.
  int32_t Copy(const std::string& text) {
    IDC_ClipboardWriter* writer = nullptr;
    factory->NewWriter(&writer);
    EXPECT_NE(writer, nullptr);
    int32_t result = -1;
    if (writer->SetFormat(IDC_CLIP_TEXT)) result = writer->PutText(text.data(), 0, static_cast<int32_t>(text.size()));
    writer->Release();
    return result;
  }

  // Pastes as the text editor does: the whole block from offset 0 into a buffer one byte larger,
  // a zero after the bytes read; the empty text when kind 1 cannot be selected or nothing is read.
  std::string Paste() {
    IDC_ClipboardReader* reader = nullptr;
    factory->NewReader(&reader);
    EXPECT_NE(reader, nullptr);
    std::string result;
    if (reader->SetFormat(IDC_CLIP_TEXT)) {
      int32_t size = reader->GetSize();
      if (size > 0) {
        std::vector<char> buffer(static_cast<size_t>(size) + 1);
        int32_t read = reader->GetText(buffer.data(), 0, size);
        if (read > 0) {
          buffer[static_cast<size_t>(read)] = '\0';
          result = buffer.data();
        }
      }
    }
    reader->Release();
    return result;
  }

  bool Probe(int32_t kind) {
    IDC_ClipboardProbe* probe = nullptr;
    factory->NewProbe(&probe);
    EXPECT_NE(probe, nullptr);
    bool has = probe->HasFormat(kind);
    probe->Release();
    return has;
  }

  IDC_Clipboard* factory = nullptr;
};

TEST_F(ClipboardTest, RoundTripKeepsUmlautsAndLineBreaks) {
  const std::vector<std::string> texts = {
      "plain",
      "Gr\xFC\xDF" "e aus K\xF6ln\r\nZweite Zeile\r\n\xC4\xD6\xDC",
      "a\r\n\r\nb",
      std::string(5000, 'x'),
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(Copy(text), static_cast<int32_t>(text.size()) + 1);
    EXPECT_TRUE(Probe(IDC_CLIP_TEXT));
    EXPECT_EQ(Paste(), text);
  }
}

// Only the given length is copied, never the bytes behind it, and the block ends in a zero.
TEST_F(ClipboardTest, WriterCopiesLengthBytesAndAddsTheTerminator) {
  const char source[] = "abcdefXYZ";
  IDC_ClipboardWriter* writer = nullptr;
  factory->NewWriter(&writer);
  ASSERT_TRUE(writer->isOpen());
  EXPECT_EQ(writer->kind(), IDC_CLIP_NONE);
  ASSERT_TRUE(writer->SetFormat(IDC_CLIP_TEXT));
  EXPECT_EQ(writer->kind(), IDC_CLIP_TEXT);
  EXPECT_EQ(writer->PutText(source, 12345, 6), 7);
  writer->Release();

  IDC_ClipboardReader* reader = nullptr;
  factory->NewReader(&reader);
  ASSERT_TRUE(reader->SetFormat(IDC_CLIP_TEXT));
  ASSERT_EQ(reader->GetSize(), 7);
  char buffer[8];
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(reader->GetText(buffer, 0, 8), 7);
  EXPECT_EQ(std::string(buffer, 7), std::string("abcdef\0", 7));
  EXPECT_EQ(buffer[7], '#');
  reader->Release();
}

TEST_F(ClipboardTest, EmptyTextPutsOneZeroByte) {
  EXPECT_EQ(Copy(""), 1);
  EXPECT_TRUE(Probe(IDC_CLIP_TEXT));
  IDC_ClipboardReader* reader = nullptr;
  factory->NewReader(&reader);
  ASSERT_TRUE(reader->SetFormat(IDC_CLIP_TEXT));
  EXPECT_EQ(reader->GetSize(), 1);
  char byte = 'x';
  EXPECT_EQ(reader->GetText(&byte, 0, 1), 1);
  EXPECT_EQ(byte, '\0');
  reader->Release();
  EXPECT_EQ(Paste(), "");
}

struct ReadRow {
  const char* name;
  int32_t offset;
  int32_t count;
  int32_t expected;
  const char* bytes;  ///< the first `expected` bytes read
};

TEST_F(ClipboardTest, ReaderGivesPartsOfTheBlock) {
  ASSERT_EQ(Copy("0123456789"), 11);  // an 11-byte block
  const ReadRow rows[] = {
      {"from the start", 0, 4, 4, "0123"},
      {"from the middle", 6, 3, 3, "678"},
      {"cut at the end", 8, 10, 3, "89\0"},
      {"the last byte", 10, 5, 1, "\0"},
      {"at the size", 11, 5, 0, ""},
      {"beyond the size", 40, 5, 0, ""},
      {"count 0", 2, 0, 0, ""},
  };
  IDC_ClipboardReader* reader = nullptr;
  factory->NewReader(&reader);
  ASSERT_TRUE(reader->SetFormat(IDC_CLIP_TEXT));
  for (const ReadRow& row : rows) {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(reader->GetText(buffer, row.offset, row.count), row.expected) << row.name;
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(row.expected)),
              std::string(row.bytes, static_cast<size_t>(row.expected)))
        << row.name;
    EXPECT_EQ(buffer[row.expected], '#') << row.name;
  }
  reader->Release();
}

TEST_F(ClipboardTest, OnlyKindOneIsText) {
  ASSERT_EQ(Copy("text"), 5);
  EXPECT_TRUE(Probe(IDC_CLIP_TEXT));
  EXPECT_FALSE(Probe(2));
  EXPECT_FALSE(Probe(0));
  EXPECT_FALSE(Probe(-1));

  IDC_ClipboardWriter* writer = nullptr;
  factory->NewWriter(&writer);
  ASSERT_TRUE(writer->SetFormat(IDC_CLIP_TEXT));
  EXPECT_FALSE(writer->SetFormat(2));
  EXPECT_EQ(writer->kind(), IDC_CLIP_NONE);
  EXPECT_EQ(writer->PutText("other", 0, 5), -1);
  writer->Release();
  EXPECT_EQ(Paste(), "text");  // nothing was put

  IDC_ClipboardReader* reader = nullptr;
  factory->NewReader(&reader);
  EXPECT_FALSE(reader->SetFormat(7));
  EXPECT_EQ(reader->kind(), IDC_CLIP_NONE);
  EXPECT_EQ(reader->GetSize(), -1);
  char buffer[4];
  EXPECT_EQ(reader->GetText(buffer, 0, 4), -1);
  reader->Release();
}

TEST_F(ClipboardTest, WriterWithoutFormatPutsNothing) {
  IDC_ClipboardWriter* writer = nullptr;
  factory->NewWriter(&writer);
  EXPECT_EQ(writer->PutText("abc", 0, 3), -1);
  writer->Release();
  EXPECT_FALSE(Probe(IDC_CLIP_TEXT));
}

TEST_F(ClipboardTest, EmptyClipboardHasNoText) {
  EXPECT_FALSE(Probe(IDC_CLIP_TEXT));
  IDC_ClipboardReader* reader = nullptr;
  factory->NewReader(&reader);
  ASSERT_TRUE(reader->SetFormat(IDC_CLIP_TEXT));
  EXPECT_EQ(reader->GetSize(), -1);
  char buffer[4];
  EXPECT_EQ(reader->GetText(buffer, 0, 4), -1);
  reader->Release();
  EXPECT_EQ(Paste(), "");
}

// While someone else holds the clipboard open, every accessor answers with its failure value
// and closes nothing.
TEST_F(ClipboardTest, AccessorsFailWhileAnotherHolderHasTheClipboardOpen) {
  ASSERT_EQ(Copy("kept"), 5);
  HWND other = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(OpenClipboard(other));

  IDC_ClipboardWriter* writer = nullptr;
  factory->NewWriter(&writer);
  EXPECT_FALSE(writer->isOpen());
  EXPECT_FALSE(writer->SetFormat(IDC_CLIP_TEXT));
  EXPECT_EQ(writer->PutText("lost", 0, 4), -1);
  writer->Release();

  IDC_ClipboardReader* reader = nullptr;
  factory->NewReader(&reader);
  EXPECT_FALSE(reader->isOpen());
  EXPECT_FALSE(reader->SetFormat(IDC_CLIP_TEXT));
  EXPECT_EQ(reader->GetSize(), -1);
  char buffer[8];
  EXPECT_EQ(reader->GetText(buffer, 0, 8), -1);
  reader->Release();

  IDC_ClipboardProbe* probe = nullptr;
  factory->NewProbe(&probe);
  EXPECT_FALSE(probe->isOpen());
  EXPECT_FALSE(probe->HasFormat(IDC_CLIP_TEXT));
  probe->Release();

  // The other holder still has it open: the failed accessors closed nothing.
  EXPECT_TRUE(CloseClipboard());
  DestroyWindow(other);
  EXPECT_EQ(Paste(), "kept");
}

// The text goes out to the desktop as UTF-8 with LF line breaks and comes back as it was; text
// another program copies arrives in Windows-1252 with CR LF.
TEST_F(ClipboardTest, TextCrossesToAndFromTheDesktop) {
  Headless_SimulateDesktopClipboard(TRUE);
  ASSERT_EQ(Copy("Stra\xDF" "e\r\nM\xFChle"), 14);
  char desktop[64];
  ASSERT_GT(Headless_GetDesktopClipboard(desktop, sizeof desktop), 0);
  EXPECT_STREQ(desktop, "Stra\xC3\x9F" "e\nM\xC3\xBChle");

  Headless_SetDesktopClipboard("\xC3\x84rger\nZeile");
  EXPECT_TRUE(Probe(IDC_CLIP_TEXT));
  EXPECT_EQ(Paste(), "\xC4rger\r\nZeile");
}

}  // namespace

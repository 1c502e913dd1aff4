// pseudo_translation.cpp — the pseudo-translation and what tests read of written pages.
#include "support/pseudo_translation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "byte_stream.h"
#include "support/parse_page.h"
#include "support/recording_sink.h"
#include "symstream/protected_text.h"

namespace markupstore_testing {

namespace fs = std::filesystem;
namespace {

// Vowels and their accented forms (Windows-1252), both ways.
constexpr char kPlain[] = "aeiouAEIOU";
constexpr char kAccented[] = "\xE0\xE9\xEF\xF6\xFC\xC0\xC9\xCF\xD6\xDC";

}  // namespace

// The text in the new language: its vowels accented and the whole between the brackets;
// protected pieces stay as they are. An empty text stays empty.
std::string Pseudo(const std::string& text) {
  if (text.empty()) return text;
  std::string out = kPseudoOpen;
  for (size_t i = 0; i < text.size();) {
    const size_t piece = parser_sym_ns::ProtectedPiece_Length(text.data() + i, text.size() - i);
    if (piece > 0) {
      out.append(text, i, piece);
      i += piece;
      continue;
    }
    const char* vowel = std::char_traits<char>::find(kPlain, sizeof kPlain - 1, text[i]);
    out.push_back(vowel != nullptr ? kAccented[vowel - kPlain] : text[i]);
    ++i;
  }
  return out + kPseudoClose;
}

// A text as it was before Pseudo: the brackets gone, the vowels plain again. Applied to both
// writes, so that translated attribute values and marked strings compare with the originals.
std::string Unpseudo(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, kPseudoOpen.size(), kPseudoOpen) == 0 || text.compare(i, kPseudoClose.size(), kPseudoClose) == 0) {
      i += kPseudoOpen.size() - 1;
      continue;
    }
    const char* accented = std::char_traits<char>::find(kAccented, sizeof kAccented - 1, text[i]);
    out.push_back(accented != nullptr ? kPlain[accented - kAccented] : text[i]);
  }
  return out;
}

namespace {

// Bodies handed over whole (scripts, comments, code) are quoted when they are recorded, and the
// quote spells the pseudo-translation's bytes as escapes; so they are undone before.
class UnpseudoSink final : public parser_html_ns::RecordingSink {
 public:
  void PutText(const char* text) override {
    if (text == nullptr) {
      RecordingSink::PutText(text);
      return;
    }
    RecordingSink::PutText(Unpseudo(text).c_str());
  }
};

}  // namespace

// The page's events without its text: tags with their attributes, comments, code and bodies.
std::vector<std::string> TagsOf(int32_t kind, const fs::path& file) {
  UnpseudoSink sink;
  parser_html_ns::ParsePage(kind, parser_html_ns::OpenFileInput(file.string().c_str()), &sink);
  std::vector<std::string> tags;
  for (const std::string& line : sink.Lines()) {
    if (line.rfind("PutChar ", 0) == 0) continue;
    tags.push_back(Unpseudo(line));
  }
  return tags;
}

namespace {

// The page's text runs (the texts between tags) outside scripts, styles, comments and code.
class TextRunSink final : public parser_html_ns::RecordingSink {
 public:
  void PutChar(char c) override { run_.push_back(c); }
  void PutText(const char*) override { End(); }
  void StartTag(OwnedObject* attributes, const char* name) override {
    End();
    RecordingSink::StartTag(attributes, name);
  }
  void EndTag(const char* name) override {
    End();
    RecordingSink::EndTag(name);
  }
  void BeginRawElement(OwnedObject* attributes, const char* name) override {
    End();
    RecordingSink::BeginRawElement(attributes, name);
  }
  void BeginStyle(OwnedObject* attributes) override {
    End();
    RecordingSink::BeginStyle(attributes);
  }
  void BeginQuestionBlock(OwnedObject* attributes, const char* name) override {
    End();
    RecordingSink::BeginQuestionBlock(attributes, name);
  }
  void BeginPercentBlock(OwnedObject* attributes, const char* name) override {
    End();
    RecordingSink::BeginPercentBlock(attributes, name);
  }
  void BeginComment() override { End(); }
  void BeginBangBlock() override { End(); }
  void BeginBracketBlock() override { End(); }
  void EndOfInput() override { End(); }

  std::vector<std::string> runs;

 private:
  void End() {
    if (!run_.empty()) runs.push_back(run_);
    run_.clear();
  }
  std::string run_;
};

bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

}  // namespace

// The texts of the page with letters or digits that stand outside every pseudo-translation.
std::vector<std::string> UntranslatedTexts(int32_t kind, const fs::path& file) {
  TextRunSink sink;
  parser_html_ns::ParsePage(kind, parser_html_ns::OpenFileInput(file.string().c_str()), &sink);
  std::vector<std::string> left;
  for (const std::string& run : sink.runs) {
    int depth = 0;
    for (size_t i = 0; i < run.size(); ++i) {
      // A character without a Windows-1252 byte is a protected piece, no word of its own.
      const size_t piece = parser_sym_ns::ProtectedPiece_Length(run.data() + i, run.size() - i);
      if (piece > 0) {
        i += piece - 1;
      } else if (run.compare(i, kPseudoOpen.size(), kPseudoOpen) == 0) {
        ++depth;
        i += kPseudoOpen.size() - 1;
      } else if (run.compare(i, kPseudoClose.size(), kPseudoClose) == 0 && depth > 0) {
        --depth;
        i += kPseudoClose.size() - 1;
      } else if (depth == 0 && IsWordByte(run[i])) {
        left.push_back(run);
        break;
      }
    }
  }
  return left;
}

// Names the first difference of two lists, so a failure stays readable.
void ExpectSameTags(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  const size_t n = std::min(expected.size(), actual.size());
  for (size_t i = 0; i < n; ++i) {
    if (expected[i] != actual[i]) {
      ADD_FAILURE() << "tag " << i << " differs\n  untranslated: " << expected[i] << "\n  translated:   " << actual[i]
                    << (i > 0 ? "\n  after: " + expected[i - 1] : std::string());
      return;
    }
  }
  EXPECT_EQ(expected.size(), actual.size()) << "tag count";
}

}  // namespace markupstore_testing

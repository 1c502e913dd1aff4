// written_site.cpp — what a written page shows, read with the markup store's parser.
#include "support/written_site.h"

#include "support/parse_page.h"
#include "support/recording_sink.h"

namespace {

// Collects what the page shows beside the lines of every event.
class ShownTextSink final : public parser_html_ns::RecordingSink {
 public:
  void PutChar(char c) override {
    shown.push_back(c);
    RecordingSink::PutChar(c);
  }
  void PutText(const char* text) override {
    if (text != nullptr) shown.append(" ").append(text).append(" ");
    RecordingSink::PutText(text);
  }
  void StartTag(OwnedObject* attributes, const char* name) override {
    if (attributes != nullptr && *attributes) {
      for (int32_t i = 0; i < (*attributes)->Count(); ++i) {
        if ((*attributes)->Value(i) != nullptr) shown.append(" ").append((*attributes)->Value(i)).append(" ");
      }
    }
    // A tag parts the texts around it, as the page shows them.
    shown.push_back(' ');
    RecordingSink::StartTag(attributes, name);
  }
  void EndTag(const char* name) override {
    shown.push_back(' ');
    RecordingSink::EndTag(name);
  }

  std::string shown;
};

}  // namespace

std::string ShownTextOf(int32_t kind, const std::filesystem::path& file) {
  ShownTextSink sink;
  parser_html_ns::ParsePage(kind, parser_html_ns::OpenFileInput(file.string().c_str()), &sink);
  return sink.shown;
}

std::string Collapsed(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == ' ' || u == 0xA0 || u == '\t' || u == '\n' || u == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out.push_back(' ');
    blank = false;
    out.push_back(c);
  }
  return out;
}

// recording_sink.cpp — turning page events into comparable text lines.
//
// The attribute list is described and released at once, so a test sees exactly what the handler
// handed over, and a list that was not handed over (still in the caller's holder) shows as none.
#include "support/recording_sink.h"

#include <utility>

namespace parser_html_ns {

// Each event becomes one line of text, so a test can compare a whole parse with a list of strings.
// Single characters gather in a pending run, while the other events build their line from the
// name, the quoted text or the described attributes and pass it to Add, which writes the pending
// run out first and so keeps the lines in event order. Reading the lines also writes out the run,
// so its last characters are not lost.
std::string RecordingSink::Quote(const char* text) {
  if (text == nullptr) return "(none)";
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char* p = text; *p != 0; ++p) {
    auto u = static_cast<unsigned char>(*p);
    switch (*p) {
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        // Unsigned, so that bytes from 0x80 up give valid table indices: 0xE9 becomes \xE9 from
        // kHex[14] and kHex[9].
        if (u < 0x20 || u >= 0x7F) {
          out += "\\x";
          out.push_back(kHex[u >> 4]);
          out.push_back(kHex[u & 15]);
        } else {
          out.push_back(*p);
        }
    }
  }
  out += "\"";
  return out;
}

// Names and values go in unquoted. No holder or an empty one gives "", while an owned list without
// attributes gives " []", or " [/]" when closed.
std::string RecordingSink::Describe(OwnedObject* attributes) {
  if (attributes == nullptr || !*attributes) return "";
  // Moving empties the caller's holder; the local owner releases the list on return.
  Owned<T_Attributes> list(std::move(*attributes));
  std::string out = " [";
  for (int32_t i = 0; i < list->Count(); ++i) {
    if (i > 0) out += " ";
    out += list->Name(i);
    if (list->Value(i) != nullptr) {
      out += "=";
      out += list->Value(i);
      if (!list->IsPlain(i)) out += "*";
    }
  }
  if (list->IsClosed()) out += list->Count() > 0 ? " /" : "/";
  out += "]";
  return out;
}

void RecordingSink::Flush() {
  // Without this check, each event outside a run would add an empty PutChar line.
  if (!inRun_) return;
  inRun_ = false;
  lines_.push_back("PutChar " + Quote(run_.c_str()));
  run_.clear();
}

void RecordingSink::Add(std::string line) {
  Flush();
  lines_.push_back(std::move(line));
}

// Calling this in the middle of a run splits it: characters that follow start a new line.
std::vector<std::string> RecordingSink::Lines() {
  Flush();
  return lines_;
}

std::string RecordingSink::Joined() {
  std::string out;
  for (const std::string& line : Lines()) {
    if (!out.empty()) out += " | ";
    out += line;
  }
  return out;
}

void RecordingSink::PutChar(char c) {
  // A 0 cannot live inside the joined run's C string; show it as an event of its own.
  if (c == 0) {
    // Add ends the run, so 'a', 0, 'b' gives three lines.
    Add("PutChar 0");
    return;
  }
  inRun_ = true;
  run_.push_back(c);
}

void RecordingSink::EndOfInput() {
  ++endOfInputCount;
  Add("EndOfInput");
}
void RecordingSink::PutText(const char* text) { Add("PutText " + Quote(text)); }
void RecordingSink::BeginRawBody() { Add("BeginRawBody"); }
void RecordingSink::EndRawBody() { Add("EndRawBody"); }
void RecordingSink::BeginRawElement(OwnedObject* attributes, const char* name) {
  Add(std::string("BeginRawElement ") + name + Describe(attributes));
}
void RecordingSink::EndRawElement(const char* name) { Add(std::string("EndRawElement ") + name); }
void RecordingSink::BeginStyle(OwnedObject* attributes) { Add("BeginStyle" + Describe(attributes)); }
void RecordingSink::EndStyle() { Add("EndStyle"); }
// The name must not be null here, unlike in the question and percent blocks, where Quote shows
// null as (none).
void RecordingSink::StartTag(OwnedObject* attributes, const char* name) {
  Add(std::string("StartTag ") + name + Describe(attributes));
}
void RecordingSink::EndTag(const char* name) { Add(std::string("EndTag ") + name); }
void RecordingSink::BeginQuestionBlock(OwnedObject* attributes, const char* name) {
  Add("BeginQuestionBlock " + Quote(name) + Describe(attributes));
}
void RecordingSink::EndQuestionBlock() { Add("EndQuestionBlock"); }
void RecordingSink::BeginPercentBlock(OwnedObject* attributes, const char* name) {
  Add("BeginPercentBlock " + Quote(name) + Describe(attributes));
}
void RecordingSink::EndPercentBlock() { Add("EndPercentBlock"); }
void RecordingSink::BeginComment() { Add("BeginComment"); }
void RecordingSink::EndComment() { Add("EndComment"); }
void RecordingSink::BeginBangBlock() { Add("BeginBangBlock"); }
void RecordingSink::EndBangBlock() { Add("EndBangBlock"); }
void RecordingSink::EndScriptText() { Add("EndScriptText"); }
void RecordingSink::BeginBracketBlock() { Add("BeginBracketBlock"); }
void RecordingSink::EndBracketBlock() { Add("EndBracketBlock"); }

}  // namespace parser_html_ns

// file_filter.cpp — the file filter and its option string.
#include "workflows/file_filter.h"

#include <cstring>

#include "base/scan.h"
#include "base/str.h"

namespace {

/// The value behind "word/": up to the next '/', or to the end of the text without one.
bool ReadValue(const char* text, const char* word, std::string& value) {
  // The first occurrence of the word counts. When the word is missing, value stays as the caller
  // had it, and this is how Parse keeps an earlier setting.
  const char* found = Str_Find(text, word);
  if (found == nullptr) return false;
  const char* begin = found + std::strlen(word);
  const char* end = std::strchr(begin, '/');
  // An empty value is still a hit: "exclude//" assigns an empty string and returns true, so an old
  // pattern is cleared.
  value.assign(begin, end != nullptr ? size_t(end - begin) : std::strlen(begin));
  return true;
}

}  // namespace

T_FileFilter::T_FileFilter(T_Application* app) : app_(app) { Reset(); }

void T_FileFilter::Reset() {
  useInclude = useExclude = useSizeLimit = viewOptions = false;
  includePattern.clear();
  excludePattern.clear();
  sizeLimit_ = kDefaultLimit;
}

// The cap is applied in 64 bits before narrowing, so an oversized value ends at kMaxLimit instead
// of wrapping to a small one.
void T_FileFilter::SetSizeLimit(uint64_t bytes) { sizeLimit_ = uint32_t(bytes > kMaxLimit ? kMaxLimit : bytes); }

// The four switches are set anew from each text, so a missing word turns its switch off. Patterns
// and limit change only when their key is present. A null text changes nothing.
void T_FileFilter::Parse(const char* text) {
  if (text == nullptr) return;
  useInclude = Str_Find(text, "use_includepattern") != nullptr;
  useExclude = Str_Find(text, "use_excludepattern") != nullptr;
  useSizeLimit = Str_Find(text, "use_filesizelimit") != nullptr;
  viewOptions = Str_Find(text, "view_options") != nullptr;
  // The slash belongs to the search word: it keeps "include/" from matching inside
  // "use_includepattern".
  ReadValue(text, "include/", includePattern);
  ReadValue(text, "exclude/", excludePattern);
  std::string limit;
  if (ReadValue(text, "filesizelimit/", limit)) {
    const int32_t bytes = Str_ToInt(limit.c_str());
    // A negative number becomes 0 here; cast directly to uint64_t it would be huge and end up as
    // kMaxLimit.
    SetSizeLimit(bytes < 0 ? 0u : uint64_t(bytes));
  }
}

// Patterns and limit are written even when their switch is off, so they survive a round trip
// through Parse. The pointer leads into options_ and holds only until the next call.
const char* T_FileFilter::Format() {
  options_.clear();
  if (useInclude) options_ += "use_includepattern ";
  if (useExclude) options_ += "use_excludepattern ";
  if (useSizeLimit) options_ += "use_filesizelimit ";
  if (viewOptions) options_ += "view_options ";
  options_ += "include/" + includePattern + "/ ";
  options_ += "exclude/" + excludePattern + "/ ";
  options_ += "filesizelimit/" + std::to_string(int32_t(sizeLimit_)) + "/ ";
  return options_.c_str();
}

const char* T_FileFilter::ActiveInclude() const {
  return useInclude && !includePattern.empty() ? includePattern.c_str() : nullptr;
}

const char* T_FileFilter::ActiveExclude() const {
  return useExclude && !excludePattern.empty() ? excludePattern.c_str() : nullptr;
}

uint32_t T_FileFilter::ActiveSizeLimit() const { return useSizeLimit && sizeLimit_ >= kNoLimitBelow ? sizeLimit_ : 0; }

std::string FileFilter_CleanPattern(const char* text) {
  std::string clean;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    // A slash would end the value early in ReadValue, so none may remain in a pattern. For
    // example, "*.html; *.htm" becomes "*.html;*.htm"; a line break turns into the separator ';'.
    if (*p == '/' || *p == '\\' || *p == ' ' || *p == '\t') continue;
    clean.push_back(*p == '\n' ? ';' : *p);
  }
  return clean;
}

uint32_t FileFilter_KilobytesToBytes(const char* text) {
  const int32_t kilobytes = Str_ToInt(text != nullptr ? text : "");
  if (kilobytes <= 0) return 0;
  // The comparison comes before the multiplication, which could otherwise overflow 32 bits. Below
  // the cap, "2" gives 2048.
  return uint32_t(kilobytes) > T_FileFilter::kMaxLimit / 1024 ? T_FileFilter::kMaxLimit : uint32_t(kilobytes) * 1024u;
}

// The division drops the remainder: 1535 bytes give "1".
std::string FileFilter_BytesToKilobytes(uint32_t bytes) { return std::to_string(bytes / 1024u); }

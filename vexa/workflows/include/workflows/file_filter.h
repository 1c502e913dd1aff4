// file_filter.h — T_FileFilter: which original files the copy takes (an include pattern, an exclude
// pattern and a size limit, each switched on by its own flag) and the option string that carries
// the filter through the settings and to the copy.
//
// The option string is a sequence of words, each followed by one blank: "use_includepattern",
// "use_excludepattern", "use_filesizelimit" and "view_options" for the flags that are on, then
// always "include/<pattern>/", "exclude/<pattern>/" and "filesizelimit/<bytes>/". Words are found
// by plain substring search, and words the filter does not know are ignored (other writers add
// their own to the same string). A pattern is a ';'-separated list of wildcards matched against a
// file's name without regard to case.
#ifndef VEXA_WORKFLOWS_FILE_FILTER_H
#define VEXA_WORKFLOWS_FILE_FILTER_H

#include <cstdint>
#include <string>

class T_Application;

class T_FileFilter {
 public:
  /// The default size limit in bytes (1024 kBytes).
  static constexpr uint32_t kDefaultLimit = 1048576;
  /// The largest size limit, so that "%d" prints a plain positive number: 2,097,151 kBytes.
  static constexpr uint32_t kMaxLimit = 2097151u * 1024u;
  /// Limits up to this many bytes mean no limit for the copy.
  static constexpr uint32_t kNoLimitBelow = 512;

  explicit T_FileFilter(T_Application* app = nullptr);

  /// Every flag off, both patterns empty, the default limit.
  void Reset();
  /// Sets each flag to whether its word occurs in the text and takes the values whose words occur;
  /// a value runs to the next '/' or to the end of the text. Null changes nothing.
  void Parse(const char* text);
  /// The option string of the filter; valid until the next Format.
  const char* Format();

  bool useInclude = false;
  bool useExclude = false;
  bool useSizeLimit = false;
  bool viewOptions = false;
  std::string includePattern;
  std::string excludePattern;

  uint32_t sizeLimit() const { return sizeLimit_; }
  /// Takes a byte count, clamped to kMaxLimit.
  void SetSizeLimit(uint64_t bytes);

  /// The patterns and limit the copy applies: a pattern only with its flag on and not empty, the
  /// limit only with its flag on and from kNoLimitBelow bytes (0: none).
  const char* ActiveInclude() const;
  const char* ActiveExclude() const;
  uint32_t ActiveSizeLimit() const;

 private:
  T_Application* app_;
  uint32_t sizeLimit_ = kDefaultLimit;
  std::string options_;
};

/// A pattern field's text as the filter takes it: '/', '\', blanks and tabs removed, line feeds
/// turned into ';'.
std::string FileFilter_CleanPattern(const char* text);
/// The size field's kilobyte text as bytes: Str_ToInt of the text times 1024, a negative number
/// counting as 0 and numbers above 2,097,151 clamped to it.
uint32_t FileFilter_KilobytesToBytes(const char* text);
/// What the size field shows for a byte count: whole kilobytes.
std::string FileFilter_BytesToKilobytes(uint32_t bytes);

#endif  // VEXA_WORKFLOWS_FILE_FILTER_H

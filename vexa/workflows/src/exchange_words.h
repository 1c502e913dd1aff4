// exchange_words.h — the words and marks of the exchange format, spelled once for the writer and
// the reader.
//
// A structure line is a run of stars with a command between two '$' or a comment between two '#'
// (or, in the coded variant, the command's characters as digit pairs); a text's inline elements
// travel as numbered markers in braces, and what a line cannot hold as a reference "&...;". The
// export writes these words and the import recognises them; keeping them in one list keeps the two
// in step. The commands are compared without regard to case when read.
#ifndef VEXA_WORKFLOWS_SRC_EXCHANGE_WORDS_H
#define VEXA_WORKFLOWS_SRC_EXCHANGE_WORDS_H

#include <cstddef>
#include <cstdint>

namespace exchange_words {

// ---------------------------------------------------------------------------------------------
// Structure lines
// ---------------------------------------------------------------------------------------------

/// The star that fills a structure line on both sides of its command or comment.
inline constexpr char kStar = '*';
/// A structure line has at least this many stars on each side; a line that begins with as many is
/// a structure line, and a run as long inside a text is written as references.
inline constexpr size_t kMinStars = 5;
/// The mark on both sides of a command.
inline constexpr char kCommandMark = '$';
/// The mark on both sides of a comment (read by people, skipped by the reader).
inline constexpr char kCommentMark = '#';
/// The coded variant writes a command's character c as the two digits of c - kCodedBase.
inline constexpr int32_t kCodedBase = 0x20;
/// The UTF-8 byte-order mark that opens a file of the UTF-8 variants.
inline constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
inline constexpr size_t kByteOrderMarkLength = 3;

// ---------------------------------------------------------------------------------------------
// Commands and their keys ("key=value")
// ---------------------------------------------------------------------------------------------

/// The first command of a file: it names the format.
inline constexpr char kHead[] = "Vexa";
/// The format's version: 2 carries markers, 1 is the earlier writer's plain texts.
inline constexpr char kVersion[] = "VERSION";
inline constexpr int32_t kVersionWritten = 2;
/// The original language, as the writer spells its key (name in a comment, id in a command).
inline constexpr char kOriginalLanguageWritten[] = "OrginalLanguage";
/// The original language, as the reader's head template spells its key.
inline constexpr char kOriginalLanguageRead[] = "OriginalLanguage";
/// The language the texts were written in (name in a comment, id in a command).
inline constexpr char kPrintLanguage[] = "PrintLanguage";
/// Ends the project head.
inline constexpr char kFileList[] = "filelist";
/// Opens a file block.
inline constexpr char kFile[] = "file";
/// The project file's id, in the file block's head.
inline constexpr char kFileId[] = "FileID";
/// The number of the file's text parts, a comment of the file block's head.
inline constexpr char kTextPartCount[] = "Textparts";
/// Ends the file block's head.
inline constexpr char kTextParts[] = "textparts";
/// Opens a text part: its id.
inline constexpr char kPartId[] = "ID";
/// Ends the file.
inline constexpr char kEnd[] = "END";
/// Switch the storing of the texts that follow on and off.
inline constexpr char kOn[] = "on";
inline constexpr char kOff[] = "off";
/// Between a key and its value.
inline constexpr char kKeyValue = '=';

// ---------------------------------------------------------------------------------------------
// Markers and references inside a text
// ---------------------------------------------------------------------------------------------

/// A marker: "{n}" opens, "{/n}" closes, "{n/}" stands alone.
inline constexpr char kMarkerOpen = '{';
inline constexpr char kMarkerClose = '}';
inline constexpr char kMarkerSlash = '/';
/// A reference: "&#n;", "&#xh;" or "&name;"; "&amp;" is an '&' that would read as one.
inline constexpr char kReferenceOpen = '&';
inline constexpr char kReferenceClose = ';';
inline constexpr char kNumericReference = '#';
inline constexpr char kAmpersandName[] = "amp";

}  // namespace exchange_words

#endif  // VEXA_WORKFLOWS_SRC_EXCHANGE_WORDS_H

// asreader.cpp — a test plug-in with the full table of the reader: ten plug-in entries, one per
// source language, then per language its data-type group (description, the "read" method, one
// entry per file suffix, the icon's resource number and library), 66 entries in all. The icon
// numbers are written in decimal, hexadecimal and octal, as tables do.
#include <cstdint>

#include "common/plugin_abi.h"

namespace {

// Rows are walked by index from 0, so their order matters to the scan test. The ten kind 2 rows
// come first with a null fifth field, so indexes 0 to 9 each bring a warning and the library's
// file name is stored instead. In a kind 5 row the fourth field names the group: php's "win.id"
// row becomes datatypes/php/resource/icon/win.id. There "0x12D" is 256 + 2*16 + 13 = 301, and
// wap's "0456" is 4*64 + 5*8 + 6 = 302. Suffixes are numbered as they stand, so phtml, php's
// fourth, becomes suffix/3.
const AutoConfigEntry kTable[] = {
    {2, "object", "reader.html", "reader", nullptr, nullptr},
    {2, "object", "reader.php", "reader", nullptr, nullptr},
    {2, "object", "reader.wap", "reader", nullptr, nullptr},
    {2, "object", "reader.perl", "reader", nullptr, nullptr},
    {2, "object", "reader.javascript", "reader", nullptr, nullptr},
    {2, "object", "reader.wmlscript", "reader", nullptr, nullptr},
    {2, "object", "reader.jsp", "reader", nullptr, nullptr},
    {2, "object", "reader.lasso", "reader", nullptr, nullptr},
    {2, "object", "reader.java", "reader", nullptr, nullptr},
    {2, "object", "reader.asp", "reader", nullptr, nullptr},
    // html
    {5, "HyperText Markup Language", nullptr, "html", nullptr, nullptr},
    {5, nullptr, "object", "html", "method/read", "object.reader.html"},
    {5, nullptr, nullptr, "html", "suffix", "html"},
    {5, nullptr, nullptr, "html", "suffix", "htm"},
    {5, nullptr, nullptr, "html", "suffix", "shtml"},
    {5, nullptr, "win.id", "html", "resource/icon", "300"},
    {5, nullptr, "object", "html", "resource/icon", "object.reader.html"},
    // php
    {5, "PHP Hypertext Preprocessor", nullptr, "php", nullptr, nullptr},
    {5, nullptr, "object", "php", "method/read", "object.reader.php"},
    {5, nullptr, nullptr, "php", "suffix", "php"},
    {5, nullptr, nullptr, "php", "suffix", "php3"},
    {5, nullptr, nullptr, "php", "suffix", "php4"},
    {5, nullptr, nullptr, "php", "suffix", "phtml"},
    {5, nullptr, "win.id", "php", "resource/icon", "0x12D"},
    {5, nullptr, "object", "php", "resource/icon", "object.reader.php"},
    // wap
    {5, "Wireless Markup Language", nullptr, "wap", nullptr, nullptr},
    {5, nullptr, "object", "wap", "method/read", "object.reader.wap"},
    {5, nullptr, nullptr, "wap", "suffix", "wml"},
    {5, nullptr, "win.id", "wap", "resource/icon", "0456"},
    {5, nullptr, "object", "wap", "resource/icon", "object.reader.wap"},
    // perl
    {5, "Practical Extraction and Report Language", nullptr, "perl", nullptr, nullptr},
    {5, nullptr, "object", "perl", "method/read", "object.reader.perl"},
    {5, nullptr, nullptr, "perl", "suffix", "pl"},
    {5, nullptr, "win.id", "perl", "resource/icon", "303"},
    {5, nullptr, "object", "perl", "resource/icon", "object.reader.perl"},
    // javascript
    {5, "JavaScript", nullptr, "javascript", nullptr, nullptr},
    {5, nullptr, "object", "javascript", "method/read", "object.reader.javascript"},
    {5, nullptr, nullptr, "javascript", "suffix", "js"},
    {5, nullptr, "win.id", "javascript", "resource/icon", "304"},
    {5, nullptr, "object", "javascript", "resource/icon", "object.reader.javascript"},
    // wmlscript
    {5, "WMLScript", nullptr, "wmlscript", nullptr, nullptr},
    {5, nullptr, "object", "wmlscript", "method/read", "object.reader.wmlscript"},
    {5, nullptr, nullptr, "wmlscript", "suffix", "wmls"},
    {5, nullptr, "win.id", "wmlscript", "resource/icon", "305"},
    {5, nullptr, "object", "wmlscript", "resource/icon", "object.reader.wmlscript"},
    // jsp
    {5, "JavaServer Pages", nullptr, "jsp", nullptr, nullptr},
    {5, nullptr, "object", "jsp", "method/read", "object.reader.jsp"},
    {5, nullptr, nullptr, "jsp", "suffix", "jsp"},
    {5, nullptr, "win.id", "jsp", "resource/icon", "306"},
    {5, nullptr, "object", "jsp", "resource/icon", "object.reader.jsp"},
    // lasso
    {5, "Lasso Dynamic Markup", nullptr, "lasso", nullptr, nullptr},
    {5, nullptr, "object", "lasso", "method/read", "object.reader.lasso"},
    {5, nullptr, nullptr, "lasso", "suffix", "las"},
    {5, nullptr, nullptr, "lasso", "suffix", "lasso"},
    {5, nullptr, "win.id", "lasso", "resource/icon", "307"},
    {5, nullptr, "object", "lasso", "resource/icon", "object.reader.lasso"},
    // java
    {5, "Java Source", nullptr, "java", nullptr, nullptr},
    {5, nullptr, "object", "java", "method/read", "object.reader.java"},
    {5, nullptr, nullptr, "java", "suffix", "java"},
    {5, nullptr, "win.id", "java", "resource/icon", "308"},
    {5, nullptr, "object", "java", "resource/icon", "object.reader.java"},
    // asp
    {5, "Active Server Pages", nullptr, "asp", nullptr, nullptr},
    {5, nullptr, "object", "asp", "method/read", "object.reader.asp"},
    {5, nullptr, nullptr, "asp", "suffix", "asp"},
    {5, nullptr, "win.id", "asp", "resource/icon", "309"},
    {5, nullptr, "object", "asp", "resource/icon", "object.reader.asp"},
};
// Stops the build when a row is added or dropped, as a reminder that the scan test counts to 66
// too. The sum is 10 plug-in rows, 7 for html, 8 for php, 6 for lasso and 5 for each of the other
// seven languages: 10 + 7 + 8 + 6 + 35 = 66. That test also expects 16 suffix links, one for each
// suffix row, so a new suffix changes both numbers.
static_assert(sizeof(kTable) / sizeof(kTable[0]) == 66, "the reader registers 66 entries");

}  // namespace

// The scan finds this export by name; a library without it is reported and gets no nodes. No state
// is kept between calls, since each one hands over the whole table. The scan goes on past the last
// row, index 65, so its protocol also announces index 66 before the walk ends.
PLUGIN_API int32_t autoconfig(MCFCMD* cmd) {
  // The count is taken from the array itself, so it follows the rows without a second number to
  // maintain; the cast turns the size_t quotient into the int32_t used for counts.
  return AutoConfig_Answer(kTable, static_cast<int32_t>(sizeof(kTable) / sizeof(kTable[0])), cmd);
}

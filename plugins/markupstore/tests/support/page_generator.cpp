// page_generator.cpp — generated pages for size and speed measurements.
#include "support/page_generator.h"

#include <array>
#include <string_view>

namespace markupstore_testing {

namespace {

// Builds HTML pages as strings by appending to one growing buffer: AppendHead opens html and body,
// the body pieces follow, and AppendFoot closes both. Small helpers that append words and
// sentences are combined into paragraphs, tables, lists, forms and scripts, and these into
// numbered sections. Where text or structure varies by draw, one Draw object is handed down by
// reference, so each draw moves the state for all later ones; adding or removing a draw changes
// the rest of the page for that seed.
constexpr std::array<std::string_view, 48> kWords = {
    "Haus",     "Garten",   "Stadt",     "Reise",    "Angebot",  "Wetter",   "Zeitung",  "Bahnhof",
    "Sommer",   "Winter",   "Katalog",   "Kunde",    "Bestellung", "Lieferung", "Preis", "Auswahl",
    "schnell",  "einfach",  "sicher",    "neu",      "bekannt",  "gross",    "klein",    "modern",
    "und",      "oder",     "mit",       "ohne",     "für",      "bei",      "nach",     "von",
    "die",      "der",      "das",       "ein",      "eine",     "wir",      "Sie",      "unser",
    "Termin",   "Anfrage",  "Hinweis",   "Beratung", "Service",  "Produkt",  "Qualität", "Region"};

constexpr std::array<std::string_view, 6> kNavigation = {"Startseite", "Über uns", "Produkte",
                                                         "Kontakt", "Impressum", "Datenschutz"};

// A small linear congruential generator: the same seed, the same page on every machine.
class Draw {
 public:
  // Unsigned arithmetic wraps at 32 bits, so every seed is valid; seed 0 starts from state 1.
  explicit Draw(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
  // Returns a value from 0 to bound - 1; bound must not be 0, as it is the divisor.
  uint32_t Below(uint32_t bound) {
    state_ = state_ * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very few steps (the lowest just alternates),
    // so the low eight are dropped before the remainder is taken.
    return (state_ >> 8) % bound;
  }

 private:
  uint32_t state_;
};

// Words are ASCII in the page: a character outside ASCII goes out as a character reference, as
// many pages write them.
void AppendWord(std::string& out, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    // Plain char may be signed; without the cast a byte such as 0xC3 could be negative and pass
    // the ASCII test below.
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // The list is UTF-8: two bytes per umlaut.
    const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(word[i + 1]) & 0x3Fu);
    // Skips the second byte, already used in the code: for ü, bytes C3 BC give (3 << 6) | 0x3C =
    // 0xFC. A word with a three-byte character would be decoded wrongly here, so the lists must
    // keep to two-byte ones.
    ++i;
    switch (code) {
      case 0xE4: out += "&auml;"; break;
      case 0xF6: out += "&ouml;"; break;
      case 0xFC: out += "&uuml;"; break;
      case 0xDC: out += "&Uuml;"; break;
      // Other characters go out by number, for example é (0xE9) as "&#233;".
      default: out += "&#" + std::to_string(code) + ";"; break;
    }
  }
}

// Puts spaces only between words, so callers add their own before or after; a count of 0 appends
// nothing.
void AppendWords(std::string& out, Draw& draw, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (i != 0) out += ' ';
    AppendWord(out, kWords[draw.Below(kWords.size())]);
  }
}

// A sentence with a number in it, so that texts rarely repeat.
void AppendSentence(std::string& out, Draw& draw) {
  // Three to ten words come before the number and two to seven after it.
  AppendWords(out, draw, 3 + draw.Below(8));
  out += ' ';
  out += std::to_string(draw.Below(100000));
  out += ' ';
  AppendWords(out, draw, 2 + draw.Below(6));
  out += ". ";
}

void AppendParagraph(std::string& out, Draw& draw) {
  out += "<p>";
  const uint32_t sentences = 1 + draw.Below(4);
  for (uint32_t s = 0; s < sentences; ++s) {
    AppendSentence(out, draw);
    // Draws 0 to 2 add inline markup after the sentence, 3 and 4 add none, so about three
    // sentences in five are followed by some.
    switch (draw.Below(5)) {
      case 0: out += "<b>"; AppendWords(out, draw, 2); out += "</b> "; break;
      case 1: out += "<i>"; AppendWords(out, draw, 1); out += "</i> "; break;
      case 2:
        out += "<a href=\"seite" + std::to_string(draw.Below(500)) + ".html\">";
        AppendWords(out, draw, 2);
        out += "</a> ";
        break;
      default: break;
    }
  }
  out += "</p>\n";
}

void AppendTable(std::string& out, Draw& draw) {
  out += "<table border=\"1\" cellpadding=\"2\" width=\"100%\">\n<tr><th>Artikel</th><th>Menge</th><th>Preis</th></tr>\n";
  const uint32_t rows = 2 + draw.Below(5);
  for (uint32_t r = 0; r < rows; ++r) {
    out += "  <tr class=\"";
    // Rows count from 0, so the first data row gets "gerade".
    out += (r % 2 == 0) ? "gerade" : "ungerade";
    out += "\"><td>";
    AppendWords(out, draw, 2);
    out += "</td><td align=\"right\">" + std::to_string(1 + draw.Below(20)) + "</td><td>";
    // The part after the comma runs from 10 to 99, so it has two digits without any padding.
    out += std::to_string(draw.Below(500)) + "," + std::to_string(10 + draw.Below(90)) + " &euro;</td></tr>\n";
  }
  out += "</table>\n";
}

void AppendList(std::string& out, Draw& draw) {
  out += "<ul>\n";
  const uint32_t items = 2 + draw.Below(5);
  for (uint32_t i = 0; i < items; ++i) {
    out += "  <li>";
    AppendWords(out, draw, 2 + draw.Below(5));
    out += "</li>\n";
  }
  out += "</ul>\n";
}

void AppendForm(std::string& out, Draw& draw) {
  out += "<form action=\"suche.php\" method=\"post\">\n<label for=\"q\">Suche</label> ";
  out += "<input type=\"text\" name=\"q\" id=\"q\" value=\"\" size=\"30\">\n<select name=\"bereich\">\n";
  const uint32_t options = 2 + draw.Below(4);
  for (uint32_t i = 0; i < options; ++i) {
    // The option's value is its index, so values stay distinct within a form even when the drawn
    // texts repeat.
    out += "  <option value=\"" + std::to_string(i) + "\">";
    AppendWords(out, draw, 1 + draw.Below(2));
    out += "</option>\n";
  }
  out += "</select>\n<input type=\"submit\" value=\"Suchen\">\n</form>\n";
}

void AppendScript(std::string& out, Draw& draw) {
  // The script body is wrapped in an HTML comment, and its end marker stands behind // so that
  // JavaScript skips it. The written markup is in single quotes, which lets its attribute use
  // double quotes unescaped.
  out += "<script type=\"text/javascript\">\n<!--\nfunction zeige" + std::to_string(draw.Below(1000)) +
         "(id) {\n  var e = document.getElementById(id);\n  if (e && e.style.display == 'none') { e.style.display = 'block'; }\n"
         "  document.write('<span class=\"hinweis\">" + std::string(kWords[draw.Below(kWords.size())]) +
         "</span>');\n}\n//-->\n</script>\n";
}

// Takes no Draw: each call appends the same bytes and leaves the sequence of draws untouched.
void AppendNavigation(std::string& out) {
  out += "<div class=\"navigation\"><ul>";
  for (size_t i = 0; i < kNavigation.size(); ++i) {
    out += "<li><a href=\"nav" + std::to_string(i) + ".html\">";
    AppendWord(out, kNavigation[i]);
    out += "</a></li>";
  }
  out += "</ul></div>\n";
}

void AppendSection(std::string& out, Draw& draw, uint32_t number) {
  out += "<div class=\"abschnitt\" id=\"a" + std::to_string(number) + "\">\n<h2>";
  AppendWords(out, draw, 2 + draw.Below(3));
  out += "</h2>\n";
  if (draw.Below(3) == 0) out += "<!-- Abschnitt " + std::to_string(number) + " -->\n";
  const uint32_t paragraphs = 1 + draw.Below(4);
  for (uint32_t p = 0; p < paragraphs; ++p) AppendParagraph(out, draw);
  // One block at most follows the paragraphs; a draw of 5 adds none.
  switch (draw.Below(6)) {
    case 0: AppendTable(out, draw); break;
    case 1: AppendList(out, draw); break;
    case 2: AppendForm(out, draw); break;
    case 3: AppendScript(out, draw); break;
    case 4:
      out += "<p><img src=\"bild" + std::to_string(draw.Below(100)) + ".jpg\" alt=\"";
      AppendWords(out, draw, 3);
      out += "\" width=\"200\" height=\"150\"><br>\n";
      AppendWords(out, draw, 4);
      out += "</p>\n";
      break;
    default: break;
  }
  // Sections 9, 19, 29 and so on repeat the navigation, inside the section's own div.
  if (number % 10 == 9) AppendNavigation(out);
  out += "</div>\n";
}

// The title goes in as it stands, without escaping, so callers pass plain ASCII text free of
// markup.
void AppendHead(std::string& out, const char* title) {
  out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<html>\n<head>\n<title>";
  out += title;
  out += "</title>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\n"
         "<meta name=\"description\" content=\"Ein Angebot der Region\">\n"
         "<style type=\"text/css\">\nbody { font-family: Arial; }\n.hinweis { color: red; }\n</style>\n</head>\n<body>\n";
}

void AppendFoot(std::string& out) { out += "</body>\n</html>\n"; }

}  // namespace

std::string GeneratePage(size_t bytes, uint32_t seed) {
  Draw draw(seed);
  std::string out;
  // The extra room is meant to take the last section's overshoot without another allocation; a
  // longer page merely makes the string grow.
  out.reserve(bytes + 4096);
  AppendHead(out, "Generierte Seite");
  AppendNavigation(out);
  // Must match what AppendFoot writes, since the loop counts its 16 bytes in advance to reach the
  // requested size.
  const std::string foot = "</body>\n</html>\n";
  // Whole sections are added until page and foot together reach the size. For 10000 bytes, a page
  // of 9983 gets one more section, while one of 9984 stops and ends at exactly 10000. A size below
  // that of head and navigation, even 0, gives a page without sections.
  for (uint32_t section = 0; out.size() + foot.size() < bytes; ++section) AppendSection(out, draw, section);
  AppendFoot(out);
  return out;
}

std::string GenerateManyParts(size_t parts) {
  Draw draw(7);
  std::string out;
  AppendHead(out, "Viele Absaetze");
  for (size_t i = 0; i < parts; ++i) {
    out += "<p>";
    AppendWords(out, draw, 2);
    // The index makes each paragraph's text unique even when the same two words are drawn again.
    out += ' ' + std::to_string(i) + "</p>\n";
  }
  AppendFoot(out);
  return out;
}

// Uses no draws, so the page depends on depth alone and grows by 11 bytes per level; depth 0
// leaves the bare word in the body.
std::string GenerateDeepDivs(size_t depth) {
  std::string out;
  AppendHead(out, "Tief");
  for (size_t i = 0; i < depth; ++i) out += "<div>";
  out += "Wort";
  for (size_t i = 0; i < depth; ++i) out += "</div>";
  out += '\n';
  AppendFoot(out);
  return out;
}

std::string GenerateDeepJspTags(size_t depth) {
  // The directive stands ahead of the doctype so that the prefix is declared before the first tag
  // using it.
  std::string out = "<%@ taglib prefix=\"c\" uri=\"http://java.sun.com/jsp/jstl/core\" %>\n";
  AppendHead(out, "Tief");
  // The tested number cycles through 0 to 9, so level 12 compares with 2. The > lies inside a
  // quoted attribute value and does not end the tag.
  for (size_t i = 0; i < depth; ++i) out += "<c:if test=\"${a > " + std::to_string(i % 10) + "}\">";
  out += "Wort";
  for (size_t i = 0; i < depth; ++i) out += "</c:if>";
  out += '\n';
  AppendFoot(out);
  return out;
}

std::string GenerateLongLine(size_t bytes) {
  Draw draw(11);
  std::string out;
  AppendHead(out, "Lang");
  out += "<p>";
  // The size compared is that of the whole page so far, head included, and the last round may
  // overshoot it. AppendSentence adds no line break, which keeps the paragraph on one line.
  while (out.size() < bytes) {
    AppendSentence(out, draw);
    if (draw.Below(3) == 0) {
      out += "<b>";
      AppendWords(out, draw, 2);
      out += "</b> ";
    }
  }
  out += "</p>\n";
  AppendFoot(out);
  return out;
}

std::string GenerateLongScriptString(size_t bytes) {
  Draw draw(13);
  std::string out;
  AppendHead(out, "Skript");
  out += "<script type=\"text/javascript\">\nvar text = \"";
  // As the words and tags added here contain no double quote, backslash or line break, the literal
  // runs on until the quote after the loop. The head counts towards the size here too.
  while (out.size() < bytes) {
    out += "<b>";
    AppendWords(out, draw, 4);
    out += "</b> ";
  }
  out += "\";\ndocument.write(text);\n</script>\n<p>Ende</p>\n";
  AppendFoot(out);
  return out;
}

}  // namespace markupstore_testing

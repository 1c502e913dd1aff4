// site_generator.cpp — the pages of a generated site, drawn from one seed.
#include "support/site_generator.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

namespace site_generator {

namespace {

// The words of the running text (UTF-8). None of them holds another page's unique word.
constexpr std::string_view kNouns[] = {
    "Fahrrad",   "Rahmen",      "Kette",      "Bremse",     "Lenker",      "Sattel",      "Werkstatt", "Kunde",
    "Angebot",   "Preis",       "Garantie",   "Lieferung",  "Bestellung",  "Frühling",    "Sommer",    "Straße",
    "Größe",     "Übersicht",   "Zubehör",    "Schlüssel",  "Gepäckträger", "Beleuchtung", "Reifen",    "Ventil",
    "Schaltung", "Nabe",        "Speiche",    "Felge",      "Tour",        "Stadt",       "Ausflug",   "Händler",
    "Wartung",   "Inspektion",  "Termin",     "Öffnungszeit", "Mitarbeiter", "Rechnung",  "Rückgabe",  "Umtausch",
    "Versand",   "Katalog",     "Hersteller", "Modell",     "Gewicht",     "Material",    "Aluminium", "Stahl"};
constexpr std::string_view kVerbs[] = {"fährt",    "bietet",   "prüft",     "liefert",  "repariert", "empfiehlt",
                                       "zeigt",    "erklärt",  "wechselt",  "hält",     "braucht",   "kostet",
                                       "passt",    "wählt",    "bestellt",  "tauscht",  "läuft",     "schützt"};
constexpr std::string_view kAdjectives[] = {"leichte", "robuste", "günstige", "schnelle", "neue",     "bewährte",
                                            "sichere", "bequeme", "große",    "kleine",   "schöne",   "praktische",
                                            "stabile", "leise",   "moderne",  "gepflegte", "zuverlässige"};
// Each name is also a file name in Navigation, where it enters the href without conversion, so the
// names stay ASCII.
constexpr std::string_view kLinks[] = {"Startseite", "Produkte", "Werkstatt", "Angebote",
                                       "Anfahrt",    "Kontakt",  "Impressum", "Datenschutz"};
// Texts that repeat over the site, as navigation, notices and footers do.
constexpr std::string_view kNotice = "Wir verwenden nur technisch notwendige Cookies. Mehr dazu im Datenschutz.";
constexpr std::string_view kFooter = "© 2026 Radhaus Sitorama – alle Rechte vorbehalten.";
constexpr std::string_view kOpening = "Montag bis Freitag 9 bis 18 Uhr, Samstag 10 bis 14 Uhr";
// Plain ASCII, so a search finds the same bytes in a UTF-8 and in a Windows-1252 page.
constexpr std::string_view kUniqueWord = "Xylofonkurbelwelle";

// A small, fully defined generator (splitmix64), so that a seed gives the same site everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  // The state moves on by a fixed odd step and the result is mixed from a copy. Each call shifts
  // all later draws, so adding, dropping or reordering a draw changes the rest of the page for the
  // same seed.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// A number from 0 to n - 1.
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }
  /// A number from lo to hi.
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<size_t>(hi - lo + 1))); }
  /// A number from 0 (inclusive) to 1 (exclusive).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(N)];
  }

 private:
  uint64_t state_;
};

enum class Kind { kHtml, kPhp, kAsp };

// The mix of page sizes: the share of pages in each band of bytes.
struct SizeBand {
  // The band's own share, not a running total; the shares of the table add up to 1.
  double share;
  double low;
  double high;
};
constexpr SizeBand kSizeMix[] = {{0.35, 1024, 4096},
                                 {0.35, 4096, 12288},
                                 {0.22, 12288, 32768},
                                 {0.07, 32768, 98304},
                                 {0.01, 98304, 204800}};

// Picks a band by its share, then a size evenly within it. A first draw of 0.80 loses 0.35 twice,
// and the remaining 0.10 falls under 0.22, the third band; a second draw of 0.5 gives 12288 +
// 10240 = 22528 bytes at scale 1. The clamp comes after scaling, so a large scale piles pages up
// at 204800 instead of exceeding it.
size_t DrawSize(Rng& rng, double scale) {
  double u = rng.Unit();
  for (const SizeBand& band : kSizeMix) {
    if (u < band.share) {
      const double bytes = (band.low + (band.high - band.low) * rng.Unit()) * scale;
      return static_cast<size_t>(std::clamp(bytes, 1024.0, 204800.0));
    }
    u -= band.share;
  }
  // Reached only when rounding in the subtractions leaves u at or above the last share.
  return 1024;
}

// One page under construction: every text goes through Text, which keeps the page's encoding.
class PageBuilder {
 public:
  // Holds the caller's generator by reference, so the page goes on drawing where MakePage stopped,
  // and the generator must outlive the builder.
  PageBuilder(Rng& rng, Kind kind, bool cp1252, int32_t folder, int32_t index, int32_t folders, int32_t perFolder)
      : rng_(rng), kind_(kind), cp1252_(cp1252), folder_(folder), index_(index), folders_(folders),
        perFolder_(perFolder) {}

  // Puts the fixed parts around as many random blocks as the target allows. The text is moved out
  // at the end, so a builder makes one page.
  std::string Build(size_t target, bool withUniqueWord) {
    Head();
    out_ += "<body>\n";
    Navigation();
    out_ += "<h1>";
    Text(Capital(rng_.Pick(kAdjectives)));
    out_ += ' ';
    Text(rng_.Pick(kNouns));
    out_ += ' ' + std::to_string(folder_) + '.' + std::to_string(index_) + "</h1>\n";
    if (withUniqueWord) {
      out_ += "<p>";
      Sentence();
      out_ += ' ';
      Text(kUniqueWord);
      out_ += " ";
      Sentence();
      out_ += "</p>\n";
    }
    // The footer takes about 600 bytes: blocks stop short of it.
    while (out_.size() + 600 < target) Block();
    Footer();
    return std::move(out_);
  }

 private:
  // Raises only ASCII a to z. A word that starts with an umlaut begins with a byte outside that
  // range and stays as it is, so this can work on the UTF-8 form before Text converts it.
  static std::string Capital(std::string_view word) {
    std::string text(word);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
  }

  // UTF-8 in, the page's encoding out: the words' only non-ASCII characters lie in U+00A0..U+00FF
  // (two bytes, lead C2 or C3) or are the dash U+2013, which Windows-1252 has as 0x96.
  void Text(std::string_view utf8) {
    if (!cp1252_) {
      out_ += utf8;
      return;
    }
    for (size_t i = 0; i < utf8.size(); ++i) {
      const auto c = static_cast<unsigned char>(utf8[i]);
      if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
        // After C2 the second byte already is the Windows-1252 code: © is C2 A9 and becomes A9.
        // After C3 it lies 0x40 too low: ü is C3 BC and becomes FC.
        out_ += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + (c == 0xC3 ? 0x40 : 0));
      } else if (c == 0xE2 && utf8.substr(i, 3) == "\xE2\x80\x93") {
        out_ += '\x96';
        // Together with the loop's own step this passes all three bytes of the dash.
        i += 2;
      } else {
        // ASCII lands here. So would the bytes of a character outside the two cases above,
        // unconverted, which limits what new words may contain.
        out_ += static_cast<char>(c);
      }
    }
  }

  // Makes 6 to 15 words: adjective, noun, verb, then 3 to 12 more, where positions 1, 4, 7 and 10
  // counted from 0 are adjectives and the others nouns.
  void Sentence() {
    Text(Capital(rng_.Pick(kAdjectives)));
    out_ += ' ';
    Text(rng_.Pick(kNouns));
    out_ += ' ';
    Text(rng_.Pick(kVerbs));
    const int words = rng_.Between(3, 12);
    for (int w = 0; w < words; ++w) {
      out_ += ' ';
      Text(w % 3 == 1 ? rng_.Pick(kAdjectives) : rng_.Pick(kNouns));
    }
    out_ += '.';
  }

  // Uses the same zero-padded pattern as the names from MakePage; the leading ../ climbs out of
  // the page's own folder. The buffer fits even ten-digit numbers, 41 characters and the
  // terminator.
  std::string Href() {
    const int32_t folder = static_cast<int32_t>(rng_.Below(static_cast<size_t>(folders_)));
    const int32_t page = static_cast<int32_t>(rng_.Below(static_cast<size_t>(perFolder_)));
    char name[48];
    std::snprintf(name, sizeof name, "../bereich%05d/seite%05d.html", int(folder), int(page));
    return name;
  }

  // The server code comes before the doctype and sets the variables that Paragraph and ServerBlock
  // print later: $datum and $korb for PHP, datum for ASP. Renaming one here means renaming it
  // there.
  void Head() {
    if (kind_ == Kind::kPhp) {
      out_ += "<?php\n  // Die Seite zeigt das Datum und den Warenkorb des Besuchers.\n  $datum = date(\"d.m.Y\");\n"
              "  $korb = isset($_SESSION['korb']) ? count($_SESSION['korb']) : 0;\n?>\n";
    } else if (kind_ == Kind::kAsp) {
      out_ += "<%@ Language=\"VBScript\" %>\n<%\n  Dim datum\n  datum = FormatDateTime(Now(), 2)\n%>\n";
    }
    out_ += "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n";
    // Must agree with what Text writes, as both follow cp1252_.
    out_ += cp1252_ ? "<meta charset=\"windows-1252\">\n" : "<meta charset=\"utf-8\">\n";
    out_ += "<title>";
    Text(rng_.Pick(kNouns));
    out_ += " und ";
    Text(rng_.Pick(kNouns));
    out_ += " – Radhaus Sitorama</title>\n<link rel=\"stylesheet\" href=\"../stil.css\">\n";
    out_ += "<style>\n  .hinweis { color: #a00; }\n  table.preise td { padding: 2px 6px; }\n</style>\n";
    out_ += "<script src=\"../skript.js\"></script>\n</head>\n";
  }

  void Navigation() {
    out_ += "<div class=\"hinweis\">";
    Text(kNotice);
    out_ += "</div>\n<ul class=\"navigation\">\n";
    for (std::string_view link : kLinks) {
      out_ += "<li><a href=\"../" + Capital(link) + ".html\">";
      Text(link);
      out_ += "</a></li>\n";
    }
    // This line follows the list directly, and ChangePages relies on it: it is the first closing
    // paragraph tag after the first list end, present even on a page without blocks.
    out_ += "</ul>\n<p class=\"bereich\">Bereich " + std::to_string(folder_) + "</p>\n";
  }

  void Paragraph() {
    out_ += "<p>";
    const int sentences = rng_.Between(1, 5);
    for (int s = 0; s < sentences; ++s) {
      if (s > 0) out_ += ' ';
      Sentence();
      // Drawn after each sentence, with four equally likely outcomes: a link, a bold word, a
      // server expression or nothing. On a plain HTML page the third adds nothing either, but the
      // draw is still used up.
      switch (rng_.Below(4)) {
        case 0:
          out_ += " Mehr unter <a href=\"" + Href() + "\">";
          Text(rng_.Pick(kNouns));
          out_ += "</a>.";
          break;
        case 1:
          out_ += " <b>";
          Text(Capital(rng_.Pick(kAdjectives)));
          out_ += "</b> ";
          Text(rng_.Pick(kNouns));
          out_ += '.';
          break;
        case 2:
          if (kind_ == Kind::kPhp) out_ += " Stand: <?php echo $datum; ?>.";
          if (kind_ == Kind::kAsp) out_ += " Stand: <%= datum %>.";
          break;
        default:
          break;
      }
    }
    out_ += "</p>\n";
  }

  void Table() {
    out_ += "<table class=\"preise\">\n<tr><th>Artikel</th><th>Beschreibung</th><th>Preis</th></tr>\n";
    const int rows = rng_.Between(3, 10);
    for (int r = 0; r < rows; ++r) {
      out_ += "<tr><td>";
      Text(rng_.Pick(kNouns));
      out_ += "</td><td>";
      Text(Capital(rng_.Pick(kAdjectives)));
      out_ += ' ';
      Text(rng_.Pick(kNouns));
      out_ += "</td><td>" + std::to_string(rng_.Between(5, 2500)) + ",";
      // The cents start at 10, so they have two digits without padding.
      out_ += std::to_string(rng_.Between(10, 99)) + " €</td></tr>\n";
    }
    out_ += "</table>\n";
  }

  void List() {
    // One list in three is numbered. The flag is kept so that the closing tag matches the opening
    // one.
    const bool ordered = rng_.Below(3) == 0;
    out_ += ordered ? "<ol>\n" : "<ul>\n";
    const int items = rng_.Between(3, 8);
    for (int i = 0; i < items; ++i) {
      out_ += "<li>";
      Text(Capital(rng_.Pick(kAdjectives)));
      out_ += ' ';
      Text(rng_.Pick(kNouns));
      if (rng_.Below(2) == 0) {
        out_ += " mit <a href=\"" + Href() + "\">";
        Text(rng_.Pick(kNouns));
        out_ += "</a>";
      }
      out_ += "</li>\n";
    }
    out_ += ordered ? "</ol>\n" : "</ul>\n";
  }

  void Form() {
    // Plain HTML pages post to the PHP target too; only ASP pages get their own.
    out_ += "<form action=\"bestellen." + std::string(kind_ == Kind::kAsp ? "asp" : "php") + "\" method=\"post\">\n";
    out_ += "<label for=\"name\">Ihr Name</label> <input type=\"text\" id=\"name\" name=\"name\" value=\"\">\n";
    out_ += "<label for=\"modell\">Modell</label>\n<select id=\"modell\" name=\"modell\">\n";
    for (int i = 0; i < 4; ++i) {
      out_ += "<option value=\"" + std::to_string(i) + "\">";
      Text(Capital(rng_.Pick(kAdjectives)));
      out_ += ' ';
      Text(rng_.Pick(kNouns));
      out_ += "</option>\n";
    }
    out_ += "</select>\n<textarea name=\"wunsch\" rows=\"3\" cols=\"40\"></textarea>\n";
    out_ += "<input type=\"submit\" value=\"Absenden\">\n</form>\n";
  }

  void Script() {
    // The umlaut in the greeting is written as a JavaScript escape, so the script stays ASCII and
    // needs no conversion in either encoding.
    out_ += "<script>\n  // Zeigt den Hinweis nur einmal pro Besuch.\n  var gezeigt = " +
            std::to_string(rng_.Between(0, 1)) + ";\n  if (!gezeigt && document.cookie.indexOf(\"hinweis\") < 0) {\n"
            "    document.write(\"<p class='hinweis'>Willkommen zur\\u00fcck!</p>\");\n  }\n</script>\n";
  }

  // The PHP and ASP forms open a condition in one code block and close it in another, with HTML
  // between them, so a parser meets markup that depends on server code. A plain HTML page gets a
  // paragraph instead.
  void ServerBlock() {
    if (kind_ == Kind::kPhp) {
      out_ += "<?php if ($korb > 0) { ?>\n<p>Im Warenkorb liegen <?php echo $korb; ?> Artikel.</p>\n<?php } ?>\n";
    } else if (kind_ == Kind::kAsp) {
      out_ += "<% If Session(\"korb\") > 0 Then %>\n<p>Im Warenkorb liegen <%= Session(\"korb\") %> Artikel.</p>\n"
              "<% End If %>\n";
    } else {
      Paragraph();
    }
  }

  void Block() {
    // Out of 20: headings 3, paragraphs 9, tables 2, lists 3, and one each for the form, the
    // script and the server block. The limits below are running totals, so changing one share
    // moves the limits after it.
    const size_t choice = rng_.Below(20);
    if (choice < 3) {
      out_ += "<h2>";
      Text(Capital(rng_.Pick(kAdjectives)));
      out_ += ' ';
      Text(rng_.Pick(kNouns));
      out_ += "</h2>\n";
    } else if (choice < 12) {
      Paragraph();
    } else if (choice < 14) {
      Table();
    } else if (choice < 17) {
      List();
    } else if (choice < 18) {
      Form();
    } else if (choice < 19) {
      Script();
    } else {
      ServerBlock();
    }
  }

  void Footer() {
    // ChangePages searches for this exact opening tag to place its addition; the two must change
    // together.
    out_ += "<div class=\"fuss\">\n<p>";
    Text(kFooter);
    out_ += "</p>\n<p>";
    Text("Öffnungszeiten: ");
    Text(kOpening);
    out_ += "</p>\n<p><a href=\"../Impressum.html\">Impressum</a> | <a href=\"../Kontakt.html\">Kontakt</a></p>\n";
    out_ += "</div>\n</body>\n</html>\n";
  }

  Rng& rng_;
  Kind kind_;
  bool cp1252_;
  int32_t folder_;
  int32_t index_;
  int32_t folders_;
  int32_t perFolder_;
  std::string out_;
};

// Binary mode keeps the bytes as they are, whichever encoding the page has. A file that cannot be
// opened gives an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, because buffered bytes may fail to reach the file only at this point.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

std::string MakePage(const SiteShape& shape, int32_t n, bool last, std::string* name) {
  // Every page draws from its own stream, so a page does not depend on the pages before it.
  Rng rng(shape.seed * 0x100000001B3ull + static_cast<uint64_t>(n));
  // The draws run in a fixed order: kind, encoding, size, then the content. Kinds come out at 80
  // percent HTML, 12 PHP and 8 ASP.
  const double kindDraw = rng.Unit();
  const Kind kind = kindDraw < 0.80 ? Kind::kHtml : kindDraw < 0.92 ? Kind::kPhp : Kind::kAsp;
  // One HTML page in four. For the other kinds the && stops before the draw, so their streams use
  // one number less here.
  const bool cp1252 = kind == Kind::kHtml && rng.Below(4) == 0;
  const size_t target = DrawSize(rng, shape.sizeScale);
  const int32_t perFolder = std::max<int32_t>(1, shape.pagesPerFolder);
  // Rounded up: 250 pages at 100 per folder give 349 / 100 = 3 folders, and page 249 becomes
  // bereich00002/seite00049.
  const int32_t folders = (shape.pages + perFolder - 1) / perFolder;
  const int32_t folder = n / perFolder;
  const int32_t index = n % perFolder;
  if (name != nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "bereich%05d/seite%05d.%s", int(folder), int(index),
                  kind == Kind::kHtml ? "html" : kind == Kind::kPhp ? "php" : "asp");
    *name = text;
  }
  PageBuilder page(rng, kind, cp1252, folder, index, std::max<int32_t>(1, folders), perFolder);
  return page.Build(target, last);
}

GeneratedSite GenerateSite(const fs::path& root, const SiteShape& shape) {
  GeneratedSite site;
  site.uniqueWord = std::string(kUniqueWord);
  fs::create_directories(root);
  std::string name;
  for (int32_t n = 0; n < shape.pages; ++n) {
    // Only the final page is built with the unique word, so a search over the generated pages has
    // exactly one page to find.
    const std::string bytes = MakePage(shape, n, n + 1 == shape.pages, &name);
    const fs::path relative(name);
    fs::create_directories(root / relative.parent_path());
    WriteAll(root / relative, bytes);
    // Stored relative to root; ChangePages joins it with the root it is given.
    site.pages.push_back(relative);
    site.bytes += static_cast<int64_t>(bytes.size());
  }
  return site;
}

// Edits one page in a hundred, a different set for each of 100 successive rounds: with 250 pages,
// round 3 changes pages 3, 103 and 203, and round 103 the same ones again. A start beyond the last
// page changes nothing.
std::vector<fs::path> ChangePages(const fs::path& root, GeneratedSite* site, int32_t round) {
  std::vector<fs::path> changed;
  const std::string mark = " Aktualisiert in Runde " + std::to_string(round) + ".";
  const std::string added = "<p>Nachtrag " + std::to_string(round) + ": neue Preise ab sofort im Laden.</p>\n";
  for (size_t n = static_cast<size_t>(round % 100); n < site->pages.size(); n += 100) {
    const fs::path file = root / site->pages[n];
    // Read before the file is rewritten, since writing replaces the time.
    const fs::file_time_type time = fs::last_write_time(file);
    std::string bytes = ReadAll(file);
    const size_t before = bytes.size();
    // The page's first paragraph after the navigation gets a sentence, the footer a paragraph above it.
    const size_t paragraph = bytes.find("</p>", bytes.find("</ul>"));
    if (paragraph != std::string::npos) bytes.insert(paragraph, mark);
    // Searched only after the first insertion, which has shifted the footer. The last match is
    // taken, and the added text is ASCII, so it suits both encodings.
    const size_t footer = bytes.rfind("<div class=\"fuss\">");
    if (footer != std::string::npos) bytes.insert(footer, added);
    WriteAll(file, bytes);
    // The new time counts from the old one, not from the clock, so it moves on by at least a
    // minute, even in round 0 and however quickly the rounds follow each other.
    fs::last_write_time(file, time + std::chrono::minutes(round + 1));
    // Text is only inserted, so the unsigned difference cannot wrap.
    site->bytes += static_cast<int64_t>(bytes.size() - before);
    changed.push_back(site->pages[n]);
  }
  return changed;
}

}  // namespace site_generator

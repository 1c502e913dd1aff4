// site_generator.h — generated sites of many real-looking pages, for the benchmarks and tests that
// run the program's workflows over a large site.
//
// A site is folders "bereich<nnnnn>" of pages "seite<nnnnn>.<suffix>", numbered with leading zeros
// so that name order is project order. The pages are German: headings, paragraphs with links and
// bold words, tables, lists, forms, inline scripts and styles, a navigation and a footer that
// repeat on every page of a folder and over the site (texts the speculation can spread). Most are
// .html, some are PHP (.php) or ASP (.asp) pages with server code between the markup; most are
// UTF-8, some are Windows-1252. Page sizes follow a fixed mix from 1 KB to 200 KB (mostly small
// pages, a few large ones). Everything comes from one seed: the same shape gives the same bytes.
#ifndef BENCH_SUPPORT_SITE_GENERATOR_H
#define BENCH_SUPPORT_SITE_GENERATOR_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace site_generator {

namespace fs = std::filesystem;

/// What to generate.
struct SiteShape {
  int32_t pages = 1000;
  int32_t pagesPerFolder = 100;
  uint32_t seed = 69;
  /// Scales every drawn page size (at least 1 KB is kept); 1 gives the mix from 1 KB to 200 KB.
  double sizeScale = 1.0;
};

/// What was generated.
struct GeneratedSite {
  /// The pages relative to the site folder, in name (project) order.
  std::vector<fs::path> pages;
  /// The bytes of all pages together.
  int64_t bytes = 0;
  /// A word that occurs exactly once in the whole site: in a paragraph of the last page.
  std::string uniqueWord;
};

/// Writes the site into root (made when missing); throws std::filesystem::filesystem_error or
/// std::runtime_error when a page cannot be written.
GeneratedSite GenerateSite(const fs::path& root, const SiteShape& shape);

/// The page text of page n of the shape, as GenerateSite writes it (its relative path in *name).
std::string MakePage(const SiteShape& shape, int32_t n, bool last, std::string* name);

/// Changes one page in every hundred (round decides which: pages n with n % 100 == round % 100):
/// one paragraph gets a new sentence and a new paragraph is added, and the file's time moves
/// round + 1 minutes past its old time so that an update sees it changed. Answers the pages
/// changed, relative to root. The site's total byte count in *site grows accordingly.
std::vector<fs::path> ChangePages(const fs::path& root, GeneratedSite* site, int32_t round);

}  // namespace site_generator

#endif  // BENCH_SUPPORT_SITE_GENERATOR_H

// engines_bench.cpp — the tutorial site read and written through the reader and writer engines, in MB/s.
//
// The automatic setup configures the engines and the markup store from the installation folder
// (where this binary runs), as the program does. One iteration reads every page of the site by
// its suffix into a fresh store node and writes it again through the node's "writer" engine,
// repeating the site until about 10 MB of page files went through. Bytes processed are the page
// files' sizes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "autosetup.h"
#include "base/startup.h"
#include "common/plugin_abi.h"
#include "markupreader.h"
#include "markupwriter.h"
#include "moruna.h"
#include "morunatandem.h"
#include "tracekit.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kBytesPerIteration = 10 * 1024 * 1024;
constexpr const char* kNode = "enginesbench";

struct Page {
  std::string file;
  const LibraryBase* reader;  // the reader bound to the page's suffix
  int64_t bytes;
};

const LibraryBase* BaseOf(MorunaLibrary* j) {
  if (j == nullptr) return nullptr;
  const LibraryBase* base = Moruna_LibraryBase_j(j);
  Moruna_Free_j(j);
  return base;
}

// Configures the engines once for the whole run; false when the setup fails.
bool Configure() {
  static bool configured = false;
  if (configured) return true;
  if (!Base_Startup() || Moruna_Init() == 0) return false;
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  for (const char* pattern : {"markupreader*exp.so", "markupwriter*exp.so", "markupstorage*exp.so"}) {
    if (MorunaConf_Engines_s(pattern) != 1) return false;
  }
  configured = true;
  return true;
}

// The site's files that have a reader for their suffix.
std::vector<Page> SitePages() {
  std::vector<Page> pages;
  for (const auto& entry : fs::recursive_directory_iterator(VEXA_TUTORIAL_SITE)) {
    if (!entry.is_regular_file()) continue;
    std::string suffix = entry.path().extension().string();
    if (suffix.empty()) continue;
    const LibraryBase* reader = BaseOf(Moruna_OpenLibraryFromSuffix_ss(suffix.c_str() + 1, "read"));
    if (reader == nullptr) continue;
    pages.push_back({entry.path().string(), reader, static_cast<int64_t>(entry.file_size())});
  }
  return pages;
}

// Reads one page into the bench node, writes it in "german" and removes the node again.
bool RoundTrip(const Page& page, const std::string& out) {
  ReaderDescription* r = Library_SlotAs<ReaderMakerFn>(page.reader, ReaderSlot_Maker)();
  if (r == nullptr) return false;
  bool ok = Library_SlotAs<decltype(&Reader_SetFileName_ds)>(page.reader, ReaderSlot_Reader_SetFileName_ds)(
                r, page.file.c_str()) == 1 &&
            Library_SlotAs<decltype(&Reader_MakeObject_dtps)>(page.reader, ReaderSlot_Reader_MakeObject_dtps)(
                r, nullptr, nullptr, kNode) == 1;
  Library_SlotAs<decltype(&Reader_Free_d)>(page.reader, ReaderSlot_Reader_Free_d)(r);
  if (ok) {
    const LibraryBase* writer = BaseOf(Moruna_OpenEngine_tpsys(nullptr, nullptr, kNode, nullptr, "writer"));
    WriterDescription* w = writer != nullptr
                               ? Library_SlotAs<decltype(&Writer_AllocDescription)>(
                                     writer, WriterSlot_Writer_AllocDescription)()
                               : nullptr;
    ok = w != nullptr &&
         Library_SlotAs<decltype(&Writer_SetFileName_ds)>(writer, WriterSlot_Writer_SetFileName_ds)(w, out.c_str()) ==
             1 &&
         Library_SlotAs<decltype(&Writer_WriteObject_dtps)>(writer, WriterSlot_Writer_WriteObject_dtps)(
             w, nullptr, nullptr, kNode) == 1;
    if (w != nullptr) Library_SlotAs<decltype(&Writer_Free_d)>(writer, WriterSlot_Writer_Free_d)(w);
  }
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  return ok;
}

void BM_ReadWriteTutorialSite(benchmark::State& state) {
  if (!Configure()) {
    state.SkipWithError("the engines cannot be configured");
    return;
  }
  const std::vector<Page> pages = SitePages();
  int64_t siteBytes = 0;
  for (const Page& page : pages) siteBytes += page.bytes;
  if (siteBytes == 0) {
    state.SkipWithError("the tutorial site has no pages");
    return;
  }
  const int64_t rounds = (kBytesPerIteration + siteBytes - 1) / siteBytes;
  const std::string out = (fs::temp_directory_path() / "vexa_engines_bench.out").string();
  Moruna_Remove_tpsi(nullptr, nullptr, kNode, 1);
  int64_t bytes = 0;
  for (auto _ : state) {
    for (int64_t round = 0; round < rounds; ++round) {
      for (const Page& page : pages) {
        if (!RoundTrip(page, out)) {
          state.SkipWithError(("failed on " + page.file).c_str());
          return;
        }
        bytes += page.bytes;
      }
    }
  }
  state.SetBytesProcessed(bytes);
  std::remove(out.c_str());
}
BENCHMARK(BM_ReadWriteTutorialSite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

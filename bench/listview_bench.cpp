// listview_bench.cpp — scrolling and repainting a list view of 10,000 rows on the headless display.
//
// The file views of the program show one row per file of a site, and sites have thousands of
// files: scrolling such a list must cost what the window shows, not what the list holds. Each
// iteration scrolls the report view one line or one page further (wrapping at the end) and paints
// at once; the counter "rows" is the average number of rows drawn per repaint, which stays at
// the few rows that came into view however long the list is. A full repaint is measured beside
// them for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "win32/commctrl.h"
#include "win32/headless.h"
#include "win32/headless_listview.h"
#include "win32/listview.h"
#include "win32/user.h"

namespace {

constexpr int kRows = 10000;

LRESULT ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A top-level window holding a report list view of kRows rows and three columns.
struct Fixture {
  HWND top = nullptr;
  HWND list = nullptr;

  Fixture() {
    Headless_Reset();
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "ListViewBenchParent";
    RegisterClassA(&wc);
    top = CreateWindowExA(0, "ListViewBenchParent", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                          nullptr, nullptr, nullptr, nullptr);
    list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 640, 480,
                           top, reinterpret_cast<HMENU>(uintptr_t(999)), nullptr, nullptr);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const char* titles[] = {"Datei", "Path", "Status"};
    for (int c = 0; c < 3; ++c) {
      LVCOLUMNA col{};
      col.mask = LVCF_TEXT | LVCF_WIDTH;
      col.pszText = const_cast<char*>(titles[c]);
      col.cx = 150;
      SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&col));
    }
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < kRows; ++i) {
      const std::string name = "page" + std::to_string(i) + ".html";
      LVITEMA it{};
      it.mask = LVIF_TEXT | LVIF_PARAM;
      it.iItem = i;
      it.pszText = const_cast<char*>(name.c_str());
      it.lParam = i;
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
      it.mask = LVIF_TEXT;
      it.iSubItem = 1;
      it.pszText = const_cast<char*>("de\\produkte");
      SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&it));
      it.iSubItem = 2;
      it.pszText = const_cast<char*>(i % 3 == 0 ? "neu" : "unver\xE4ndert");
      SendMessageA(list, LVM_SETITEMTEXTA, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(top);
  }
  ~Fixture() { Headless_Reset(); }
};

void Scroll(benchmark::State& state, WORD code) {
  Fixture f;
  int64_t painted = 0;
  int64_t repaints = 0;
  for (auto _ : state) {
    if (SendMessageA(f.list, LVM_GETTOPINDEX, 0, 0) >= kRows - 60) {
      SendMessageA(f.list, WM_VSCROLL, SB_TOP, 0);
    } else {
      SendMessageA(f.list, WM_VSCROLL, code, 0);
    }
    UpdateWindow(f.list);
    painted += Headless_ListViewRowsPainted(f.list);
    ++repaints;
  }
  state.counters["rows"] = repaints > 0 ? double(painted) / double(repaints) : 0.0;
}

void BM_ListViewScrollLine(benchmark::State& state) { Scroll(state, SB_LINEDOWN); }
void BM_ListViewScrollPage(benchmark::State& state) { Scroll(state, SB_PAGEDOWN); }

void BM_ListViewFullRepaint(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    InvalidateRect(f.list, nullptr, TRUE);
    UpdateWindow(f.list);
  }
  state.counters["rows"] = Headless_ListViewRowsPainted(f.list);
}

BENCHMARK(BM_ListViewScrollLine);
BENCHMARK(BM_ListViewScrollPage);
BENCHMARK(BM_ListViewFullRepaint);

}  // namespace

int main(int argc, char** argv) {
  // The display is chosen on the window system's first use: headless, before anything else.
  setenv("VEXA_DISPLAY", "headless", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

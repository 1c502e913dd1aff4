// editor_bench.cpp — a keystroke in the text editor: relayout after one typed character, and
// rewrap after a width change, in a text part of 5,000 characters with 200 markers.
//
// The editor lays its text out again after every keystroke, so a keystroke must stay well inside
// one screen frame (the goal: under 2 ms in a release build), and cost about the same wherever it
// is typed: the benchmark types on the first line and on the last one (goal: the last at most
// 1.5 times the first). Each iteration types one character (timed) and takes it back with
// Backspace and repaints (not timed), so the text stays the same. The real DejaVu metrics are in
// use.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/startup.h"
#include "editor/editor_state.h"
#include "ogs/win32_canvas.h"
#include "symstream/sym_block.h"
#include "symstream/symbol.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

using namespace parser_sym_ns;

// A window host over a headless window whose paint and erase messages paint the canvas.
class BenchHost final : public ogs_ns::WindowHost {
 public:
  BenchHost(int width, int height)
      : origin_(ogs_ns::MakePoint(0, 0)), visible_(ogs_ns::MakeRect(0, 0, width - 1, height - 1)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "EditorBenchHost";
    RegisterClassA(&wc);
    hwnd_ = CreateWindowExA(0, "EditorBenchHost", "bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                            nullptr, nullptr, nullptr);
    SetWindowLongA(hwnd_, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~BenchHost() {
    SetWindowLongA(hwnd_, GWL_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  void Attach(ogs_ns::Canvas* canvas) { canvas_ = canvas; }

  HWND GetWindow() override { return hwnd_; }
  HDC GetDC() override { return paintDc_ != nullptr ? paintDc_ : ::GetDC(hwnd_); }
  void ReleaseDC(HDC dc) override {
    if (dc != paintDc_) ::ReleaseDC(hwnd_, dc);
  }
  ogs_ns::Point* GetOrigin() override { return origin_.get(); }
  ogs_ns::Rect* GetVisibleRect() override { return visible_.get(); }
  void SetContentSize(const ogs_ns::Point&) override {}
  void MakeVisible(const ogs_ns::Rect&) override {}
  void SetWindowCursor(HCURSOR) override {}

 private:
  static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<BenchHost*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (host != nullptr && host->canvas_ != nullptr && msg == WM_ERASEBKGND) {
      host->paintDc_ = reinterpret_cast<HDC>(wParam);
      host->canvas_->PaintBackground();
      host->paintDc_ = nullptr;
      return 1;
    }
    if (host != nullptr && host->canvas_ != nullptr && msg == WM_PAINT) {
      PAINTSTRUCT ps;
      host->paintDc_ = BeginPaint(hwnd, &ps);
      host->canvas_->PaintForeground();
      host->paintDc_ = nullptr;
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
  HDC paintDc_ = nullptr;
  ogs_ns::Canvas* canvas_ = nullptr;
  Owned<ogs_ns::Point> origin_;
  Owned<ogs_ns::Rect> visible_;
};

// 5,000 characters of words of 2 to 10 letters, with 100 spans (200 markers) around words.
T_SymBlockPtr MakeText() {
  T_SymBlockPtr block = T_SymBlock::Create();
  std::string run;
  uint32_t seed = 12345;
  int chars = 0, words = 0, spans = 0;
  bool open = false;
  while (chars < 5000) {
    seed = seed * 1103515245u + 12345u;
    const int length = 2 + int((seed >> 16) % 9);
    for (int i = 0; i < length && chars < 5000; ++i, ++chars) run += char('a' + (seed >> (i % 16)) % 26);
    if (chars < 5000) {
      run += ' ';
      ++chars;
    }
    if (++words % 4 == 0 && spans < 100) {
      block->Append(NewTextSymbol(run.c_str(), SYM_NO_LIMIT));
      run.clear();
      block->Append(NewTagSymbol(open ? SYM_KIND_CLOSE : SYM_KIND_OPEN, spans));
      if (open) ++spans;
      open = !open;
    }
  }
  block->Append(NewTextSymbol(run.c_str(), SYM_NO_LIMIT));
  if (open) block->Append(NewTagSymbol(SYM_KIND_CLOSE, spans));
  return block;
}

struct Editor {
  Editor() {
    Headless_Reset();
    host = std::make_unique<BenchHost>(640, 480);
    canvas = ogs_ns::MakeCanvas(host.get());
    host->Attach(canvas.get());
    state = std::make_unique<T_EditorState>(canvas.get());
    state->SetWidth(600);
    state->SetContent(MakeText());
    canvas->Flush();
  }
  ~Editor() {
    state.reset();
    canvas.Reset();
    host.reset();
    Headless_Reset();
  }
  std::unique_ptr<BenchHost> host;
  Owned<ogs_ns::Win32Canvas> canvas;
  std::unique_ptr<T_EditorState> state;
};

void TypeAt(benchmark::State& bench, bool lastLine) {
  Editor e;
  const int32_t lastLineNumber = e.state->cells()[e.state->cells().count() - 1].line;
  const int32_t line = lastLine ? lastLineNumber : 0;
  for (auto _ : bench) {
    e.state->SetCaret(e.state->FindCellExact(3, line));
    const auto start = std::chrono::steady_clock::now();
    e.state->InsertChar('e');
    const auto stop = std::chrono::steady_clock::now();
    bench.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    e.state->Backspace();
    e.canvas->Flush();
  }
  bench.counters["cells"] = double(e.state->cells().count());
  bench.counters["lines"] = double(lastLineNumber + 1);
}

void BM_KeystrokeFirstLine(benchmark::State& bench) { TypeAt(bench, false); }
void BM_KeystrokeLastLine(benchmark::State& bench) { TypeAt(bench, true); }

void BM_Rewrap(benchmark::State& bench) {
  Editor e;
  int32_t width = 600;
  for (auto _ : bench) {
    width = width == 600 ? 560 : 600;
    e.state->SetWidth(width);
  }
}

BENCHMARK(BM_KeystrokeFirstLine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeLastLine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rewrap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The display is chosen on the window system's first use: headless, before anything else.
  setenv("VEXA_DISPLAY", "headless", 1);
  if (!Base_Startup()) return 2;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

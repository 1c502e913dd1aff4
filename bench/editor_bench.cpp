// editor_bench.cpp — a keystroke in the text editor: relayout after one typed character, and
// rewrap after a width change, in a text part of 5,000 characters with 200 markers; and a paste
// of 10 KB and of 1 MB against one relayout of the same text.
//
// The editor lays its text out again after every keystroke, so a keystroke must stay well inside
// one screen frame (the goal: under 2 ms in a release build), and cost about the same wherever it
// is typed: the benchmark types on the first line and on the last one (goal: the last at most
// 1.5 times the first). Each iteration types one character (timed) and takes it back with
// Backspace and repaints (not timed), so the text stays the same. The real DejaVu metrics are in
// use.
//
// A paste replaces the selection with the clipboard's text and shows the result: the paste of
// 1 MB may cost at most 3 times one relayout of the same 1 MB text (BM_Relayout1MB: a keystroke
// at its start, which places every cell again, with its repaint), and a paste of 10 KB must feel
// instant (under one screen frame, 16 ms). Each paste goes into the 5,000-character text with its
// first word selected, and the text is given back afterwards (not timed). BM_RelayoutUnchanged1MB
// shows the least a relayout of that text costs, when every cell is kept.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/startup.h"
#include "editor/editor_state.h"
#include "editor/markup_editor.h"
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

// The editor state, or (markup) the markup-preserving editor that the editor gadget holds.
struct Editor {
  explicit Editor(bool markup = false) {
    Headless_Reset();
    host = std::make_unique<BenchHost>(640, 480);
    canvas = ogs_ns::MakeCanvas(host.get());
    host->Attach(canvas.get());
    if (markup)
      state = std::make_unique<T_MarkupEditor>(canvas.get(), Owned<ogs_ns::InputListener>());
    else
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

// Pasted text as a clipboard brings it: words of 2 to 10 letters, a paragraph end (CR LF) after
// about every 600 characters, n bytes in all.
std::string MakePastedText(size_t n) {
  std::string text;
  text.reserve(n);
  uint32_t seed = 777;
  size_t paragraph = 0;
  while (text.size() < n) {
    seed = seed * 1103515245u + 12345u;
    const int length = 2 + int((seed >> 16) % 9);
    for (int i = 0; i < length && text.size() < n; ++i) text += char('a' + (seed >> (i % 16)) % 26);
    if (text.size() + 2 >= n) break;
    if (text.size() - paragraph > 600) {
      text += "\r\n";
      paragraph = text.size();
    } else {
      text += ' ';
    }
  }
  while (text.size() < n) text += '.';
  return text;
}

void Paste(benchmark::State& bench, size_t bytes) {
  Editor e(true);
  const std::string text = MakePastedText(bytes);
  double cells = 0;
  for (auto _ : bench) {
    e.state->SetCaret(e.state->FirstCell());
    e.state->SelectOffsets(0, 5);
    const auto start = std::chrono::steady_clock::now();
    e.state->ReplaceSelection(text.c_str());
    e.canvas->Flush();
    const auto stop = std::chrono::steady_clock::now();
    bench.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    cells = double(e.state->cells().count());
    e.state->SetContent(MakeText());
    e.canvas->Flush();
  }
  bench.counters["cells"] = cells;
  bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(bytes));
}

void BM_Paste10KB(benchmark::State& bench) { Paste(bench, 10 * 1024); }
void BM_Paste1MB(benchmark::State& bench) { Paste(bench, 1024 * 1024); }

// The text a 1 MB paste leaves, in the markup-preserving editor.
void WithPasted1MB(Editor& e) {
  e.state->SetCaret(e.state->FirstCell());
  e.state->SelectOffsets(0, 5);
  e.state->ReplaceSelection(MakePastedText(1024 * 1024).c_str());
  e.canvas->Flush();
}

// One relayout of the 1 MB text: a keystroke at its start, with its repaint. Every cell behind the
// caret moves, so every cell is placed again, as after a paste; the Backspace that gives the text
// back is not timed.
void BM_Relayout1MB(benchmark::State& bench) {
  Editor e(true);
  WithPasted1MB(e);
  for (auto _ : bench) {
    e.state->SetCaret(e.state->FindCellExact(3, 0));
    const auto start = std::chrono::steady_clock::now();
    e.state->InsertChar('e');
    e.canvas->Flush();
    const auto stop = std::chrono::steady_clock::now();
    bench.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    e.state->Backspace();
    e.canvas->Flush();
  }
  bench.counters["cells"] = double(e.state->cells().count());
}

// A relayout of the unchanged 1 MB text, with its repaint: every cell is found still right and
// kept, the least a relayout of that text costs.
void BM_RelayoutUnchanged1MB(benchmark::State& bench) {
  Editor e(true);
  WithPasted1MB(e);
  for (auto _ : bench) {
    const auto start = std::chrono::steady_clock::now();
    e.state->Relayout();
    e.canvas->Flush();
    const auto stop = std::chrono::steady_clock::now();
    bench.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  bench.counters["cells"] = double(e.state->cells().count());
}

BENCHMARK(BM_KeystrokeFirstLine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeLastLine)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rewrap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paste10KB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Relayout1MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutUnchanged1MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste1MB)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// progress.cpp — the progress display: window class, painting, sizes and the repaint pacer.
//
// The whole client area is painted on every WM_PAINT (the part done, the part left, the caption
// over both), so the window never erases its background and never flickers. Repaints are asked
// for only when the picture changes: a new fraction that leaves the shown percentage as it was
// stores the value silently, and with paced repaint the pacer's timer turns a burst of changes
// into one repaint per tick.
#include "gui/progress.h"

#include "custom_window.h"
#include "progress_state.h"
#include "gui/layout.h"
#include "gui/timer.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

constexpr uintptr_t kProgressControlId = 999;
constexpr int32_t kFrameSize = 4;


DWORD FrameExStyle(int32_t kind) {
  switch (kind) {
    case IDC_PROGRESS_FRAME_DIALOG:
      return WS_EX_DLGMODALFRAME;
    case IDC_PROGRESS_FRAME_EDGE:
      return WS_EX_CLIENTEDGE;
    default:
      return 0;
  }
}

// Whether a caption text can serve as the format of the percentage: it may hold at most one
// conversion, and that one must take an int. Anything else (a "%s", a "*" width, two numbers)
// would make the formatter read arguments that are not there, so such a text is shown as it is.
bool IsPercentFormat(const char* format) {
  int conversions = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0') ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    if (*p != 'd' && *p != 'i' && *p != 'u' && *p != 'x' && *p != 'X') return false;
    if (++conversions > 1) return false;
  }
  return true;
}

// The fraction as thousandths, the finest step a percentage caption can show.
int32_t Thousandths(double fraction) { return static_cast<int32_t>(fraction * 1000.0 + 0.5); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// IDC_ProgressPacer
// ---------------------------------------------------------------------------------------------

bool IDC_ProgressPacer::OnTimer(IDC_TimerCall&) {
  if (pending) {
    pending = false;
    if (HWND window = owner->GetHwnd(); window != nullptr) InvalidateRect(window, nullptr, FALSE);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// IDC_Win32ProcGuiInterface
// ---------------------------------------------------------------------------------------------

IDC_Win32ProcGuiInterface::IDC_Win32ProcGuiInterface() : pacer_(DefaultAllocator->New<IDC_ProgressPacer>(this)) {}

IDC_Win32ProcGuiInterface::~IDC_Win32ProcGuiInterface() {
  // Releasing the last reference takes the item out of its queue, so the scheduler never calls a
  // pacer that is gone.
  pacer_->item.Reset();
  DefaultAllocator->Delete(pacer_);
}

IDC_Size IDC_Win32ProcGuiInterface::FrameSize() const {
  switch (frameKind) {
    case IDC_PROGRESS_FRAME_DIALOG:
    case IDC_PROGRESS_FRAME_EDGE:
      return IDC_Size{kFrameSize, kFrameSize};
    default:
      return IDC_Size{0, 0};
  }
}

bool IDC_Win32ProcGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  out = IDC_MeasureLabel(GetHwnd(), holder, hints(), mode, 0);
  const IDC_Size frame = FrameSize();
  out.width += extraWidth + frame.width;
  out.height += extraHeight + frame.height;
  return true;
}

bool IDC_Win32ProcGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32ProcGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_PREFERRED, out); }
bool IDC_Win32ProcGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

bool IDC_Win32ProcGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  holder.SetAttribute(font != nullptr ? font->font : nullptr);
  return true;
}

HWND IDC_Win32ProcGuiInterface::CreateNative(HWND parentWindow) {
  HWND hwnd = IDC_CreateCustomWindow(gui_detail::Progress_State().windowClass, FrameExStyle(frameKind), WS_CHILD | WS_CLIPSIBLINGS, parentWindow,
                                     kProgressControlId);
  if (hwnd == nullptr) return nullptr;
  IDC_AdoptWindow(hwnd, this, holder.attribute);
  return hwnd;
}

LRESULT IDC_Win32ProcGuiInterface::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* gadget = reinterpret_cast<IDC_Win32GuiInterface*>(GetWindowLongA(hwnd, GWL_USERDATA));
  if (gadget == nullptr || gadget->GetHwnd() == nullptr) return DefWindowProcA(hwnd, message, wParam, lParam);
  auto* display = static_cast<IDC_Win32ProcGuiInterface*>(gadget);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = BeginPaint(hwnd, &paint);
      if (dc != nullptr) display->Paint(dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

void IDC_Win32ProcGuiInterface::SetFraction(double value, bool repaint) {
  // NaN is not above 0 either, so it counts as nothing done.
  double clamped = value;
  if (!(value > 0.0)) clamped = 0.0;
  else if (value >= 1.0) clamped = 1.0;
  if (clamped == pacer_->fraction) return;
  if ((flags & (IDC_PROGRESS_FORMAT | IDC_PROGRESS_PERCENT)) != 0 &&
      Thousandths(pacer_->fraction) == Thousandths(clamped)) {
    repaint = false;
  }
  pacer_->fraction = clamped;
  if (!repaint) return;
  HWND window = GetHwnd();
  if (window == nullptr) return;
  if ((flags & IDC_PROGRESS_PACED) == 0) {
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  pacer_->pending = true;
  if (pacer_->item.get() != nullptr) return;
  IDC_Timer<>* scheduler = GetTimerList();
  if (scheduler == nullptr) {
    // Without a scheduler nothing would ever carry the pending repaint out.
    pacer_->pending = false;
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  pacer_->item = scheduler->Schedule(IDC_TimerSchedule{pacer_->interval, pacer_, 2, false});
}

bool IDC_Win32ProcGuiInterface::FormatCaption(PString& out) const {
  if ((flags & (IDC_PROGRESS_FORMAT | IDC_PROGRESS_PERCENT)) == 0) return false;
  const char* text = holder.Text();
  const bool hasText = text != nullptr;
  if (!hasText && (flags & IDC_PROGRESS_PERCENT) == 0) return false;
  const int percent = static_cast<int>(pacer_->fraction * 100.0 + 0.5);
  if ((flags & IDC_PROGRESS_PERCENT) != 0) {
    if (hasText) out.Format("%s %d %%", text, percent);
    else out.Format("%d %%", percent);
    return true;
  }
  if (!IsPercentFormat(text)) return false;
  out.Format(text, percent);
  return true;
}

void IDC_Win32ProcGuiInterface::Paint(HDC dc) {
  if (holder.painter == nullptr) return;
  HWND window = GetHwnd();
  IDC_ItemPainter& painter = *holder.painter;
  painter.InitDraw();
  painter.window = window;
  painter.dc = dc;
  painter.SetFromHolder(holder);
  painter.layoutFlags = IDC_PAINT_CENTER;
  painter.SetPadding(IDC_Size{extraWidth, extraHeight});
  painter.stateFlags |= IDC_PAINT_TRANSPARENT;

  PString caption;
  if (FormatCaption(caption)) painter.text = caption.text();

  RECT client{};
  GetClientRect(window, &client);
  double fraction = pacer_->fraction;
  HBRUSH done = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_HIGHLIGHTTEXT + 1));
  HBRUSH left = reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1));
  if ((flags & IDC_PROGRESS_REVERSED) != 0) {
    fraction = 1.0 - fraction;
    HBRUSH swap = done;
    done = left;
    left = swap;
  }
  RECT first = client;
  RECT second = client;
  if ((flags & IDC_PROGRESS_VERTICAL) != 0) {
    const int y = client.top + static_cast<int>((client.bottom - client.top) * fraction);
    first.bottom = y;
    second.top = y;
  } else {
    const int x = client.left + static_cast<int>((client.right - client.left) * fraction);
    first.right = x;
    second.left = x;
  }
  if (first.right > first.left && first.bottom > first.top) FillRect(dc, &first, done);
  if (second.right > second.left && second.bottom > second.top) FillRect(dc, &second, left);

  painter.Draw(IDC_Rect{client.left, client.top, client.right - 1, client.bottom - 1});
}

// ---------------------------------------------------------------------------------------------
// IDC_Progress
// ---------------------------------------------------------------------------------------------

IDC_Progress::IDC_Progress() {
  frameKind = IDC_PROGRESS_FRAME_EDGE;
  hints().minWidthChars = 4;
  hints().minHeightLines = 1;
  holder.painter = &IDC_DefaultPainter;
  SetFraction(0.0, false);
}

IDC_Progress::IDC_Progress(IDC_GuiInterface* parent) : IDC_Progress() {
  if (parent != nullptr) parent->AddChild(this);
}

IDC_Progress::IDC_Progress(IDC_GuiInterface* parent, const char* text) : IDC_Progress() {
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_Progress::SetText(const char* text) {
  if (text != nullptr) {
    holder.SetText(text);
  } else {
    PStrBuf_Free(holder.allocator, holder.text);
    holder.text = nullptr;
  }
  return true;
}

bool IDC_Progress::SetValue(float fraction) {
  SetFraction(fraction, true);
  return true;
}

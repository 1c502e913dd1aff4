// progress.h — the progress display: a custom-drawn window that fills a fraction of its area and
// writes a caption over it, such as a label followed by the percentage.
//
// The fraction lives in a repaint pacer, a timer target owned by the display. A change repaints
// at once, or, with paced repaint, marks a repaint pending that the pacer's repeating timer item
// (queue 2, which goes on while the window is disabled) carries out at most every 1/16 second, so
// that a busy operation reporting every step does not spend its time painting. A change too
// small to alter the percentage shown does not repaint at all.
#ifndef VEXA_GUI_PROGRESS_H
#define VEXA_GUI_PROGRESS_H

#include <cstdint>

#include "base/pstring.h"
#include "gui/draw.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/timer.h"
#include "win32/types.h"

/// Progress display flags.
inline constexpr uint32_t IDC_PROGRESS_REVERSED = 0x001;
inline constexpr uint32_t IDC_PROGRESS_VERTICAL = 0x002;
inline constexpr uint32_t IDC_PROGRESS_PACED = 0x004;
inline constexpr uint32_t IDC_PROGRESS_FORMAT = 0x100;   ///< the caption text is a format for the percentage
inline constexpr uint32_t IDC_PROGRESS_PERCENT = 0x200;  ///< the caption is the text and the percentage

/// Frame kinds: none, a modal-dialog frame, a sunken client edge (4 x 4 pixels for both).
inline constexpr int32_t IDC_PROGRESS_FRAME_NONE = 0;
inline constexpr int32_t IDC_PROGRESS_FRAME_DIALOG = 1;
inline constexpr int32_t IDC_PROGRESS_FRAME_EDGE = 2;

/// The display's window class.
inline constexpr char IDC_PROGRESS_CLASS[] = "IDC_Win32ProcGuiInterface.class";

class IDC_Win32ProcGuiInterface;

/// Holds the fraction and paces the display's repaints.
class IDC_ProgressPacer : public IDC_TimerTarget {
 public:
  explicit IDC_ProgressPacer(IDC_Win32ProcGuiInterface* owner) : owner(owner) {}

  /// A pending repaint is carried out: the flag is cleared and the display's window invalidated
  /// (no erase). True.
  bool OnTimer(IDC_TimerCall& call) override;

  IDC_Win32ProcGuiInterface* owner;
  IDC_TimerItemRef item;  ///< null until the first paced repaint schedules it
  double fraction = 0.0;
  double interval = 0.0625;  ///< seconds
  bool pending = false;
};

/// The custom-drawn progress display.
class IDC_Win32ProcGuiInterface : public IDC_Win32ControlGuiInterface {
 public:
  /// No painter, fraction 0, flags 0, frame kind 0; the pacer comes from the default allocator.
  IDC_Win32ProcGuiInterface();
  /// Releases the pacer's timer item (taking it out of its queue), frees the pacer and the
  /// caption; the base destroys the window.
  ~IDC_Win32ProcGuiInterface() override;

  /// The caption measured under the size hints in the mode (through the painter when there is
  /// one), plus the padding and the frame size.
  bool GetMinSize(IDC_Size& out) override;
  bool GetPreferredSize(IDC_Size& out) override;
  bool GetMaxSize(IDC_Size& out) override;
  /// Stores the font handle (none for null) in the text holder; true.
  bool SetTextAttribute(const IDC_FontSpec* font) override;
  /// Creates the display's window (registering its class when needed) with the frame kind's
  /// extended style and id 999; null when it cannot be made.
  HWND CreateNative(HWND parent) override;

  /// The window procedure of the display's class.
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  /// Clamps value to 0..1 and stores it; an unchanged value does nothing. With repaint the window
  /// is invalidated at once, or with flag 0x4 the pacer is told (scheduling itself on the
  /// window's scheduler the first time); a change that leaves the shown percentage as it was
  /// does not repaint.
  void SetFraction(double value, bool repaint);
  double fraction() const { return pacer_->fraction; }
  IDC_ProgressPacer* pacer() const { return pacer_; }
  /// The text the display writes: the holder's text, or with flag 0x100 / 0x200 the percentage
  /// formatted into it. False, with out untouched, when the holder's text is what is drawn.
  bool FormatCaption(PString& out) const;
  /// The pixels the frame kind adds on each axis.
  IDC_Size FrameSize() const;

  IDC_TextHolder holder;
  uint32_t flags = 0;
  int32_t frameKind = IDC_PROGRESS_FRAME_NONE;

 private:
  bool MeasureSize(uint8_t mode, IDC_Size& out);
  void Paint(HDC dc);

  IDC_ProgressPacer* pacer_;
};

/// The display's operations that the application uses.
class IDC_ProgressGuiInterface : public IDC_Win32ProcGuiInterface {
 public:
  /// Copies the caption text into the text holder, or frees it for null; true.
  virtual bool SetText(const char* text) = 0;
  /// Sets the fraction with repaint; true.
  virtual bool SetValue(float fraction) = 0;
};

/// The progress display the application builds: a sunken edge, at least 4 characters by one
/// line, drawn by the default painter.
class IDC_Progress : public IDC_ProgressGuiInterface {
 public:
  IDC_Progress();
  /// Joins the parent (its AddChild).
  explicit IDC_Progress(IDC_GuiInterface* parent);
  /// Sets the caption, then joins the parent.
  IDC_Progress(IDC_GuiInterface* parent, const char* text);

  bool SetText(const char* text) override;
  bool SetValue(float fraction) override;
};

#endif  // VEXA_GUI_PROGRESS_H

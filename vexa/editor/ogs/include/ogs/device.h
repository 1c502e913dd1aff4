// device.h — the canvas's window side: the window host, the device face and the window device.
//
// A canvas reaches its window only through a window host (the paint record of the sub-window that
// shows it, or a test's). The window device collects what needs drawing in three regions of
// window client coordinates — areas whose background is to be redrawn, areas whose elements
// repaint themselves without erasing, and repaint areas reported while the device asks the
// elements to report themselves (each may take in a little more than was reported, never less)
// — and turns them into repaints in one Flush, through the window
// system's update regions: the paint messages run inside UpdateWindow, erase before paint, and
// nothing is drawn outside a paint message.
#ifndef VEXA_EDITOR_OGS_DEVICE_H
#define VEXA_EDITOR_OGS_DEVICE_H

#include "ogs/canvas.h"
#include "ogs/object.h"
#include "win32/types.h"

namespace ogs_ns {

class Cursor;
class FontDescription;
class Point;
class Rect;

/// What a canvas needs of the window that shows it. The device only calls it.
class WindowHost {
 public:
  virtual HWND GetWindow() = 0;
  /// The paint context while a paint (or erase) message is handled, else a fresh one.
  virtual HDC GetDC() = 0;
  /// Gives back a context of GetDC (the paint context is kept).
  virtual void ReleaseDC(HDC dc) = 0;
  /// The offset between canvas and window coordinates (window = canvas + origin); lent.
  virtual Point* GetOrigin() = 0;
  /// The part of the canvas the window shows; lent.
  virtual Rect* GetVisibleRect() = 0;
  /// The size (x width, y height) of the scrollable content.
  virtual void SetContentSize(const Point& size) = 0;
  /// Scrolls so that a canvas rectangle becomes visible.
  virtual void MakeVisible(const Rect& rect) = 0;
  /// Makes the window's cursor; null stands for the arrow.
  virtual void SetWindowCursor(HCURSOR cursor) = 0;

 protected:
  WindowHost() = default;
  ~WindowHost() = default;
  WindowHost(const WindowHost&) = default;
  WindowHost& operator=(const WindowHost&) = default;
};

/// The window face of a canvas (its destructor is the canvas's).
class Win32Device : public virtual Canvas {
 public:
  virtual HWND GetWindow() = 0;
  virtual HDC GetDC() = 0;
  virtual void ReleaseDC(HDC dc) = 0;
  /// A new font of the description (null: the default GUI font); give it back with DeleteFont.
  virtual HFONT CreateFont(const FontDescription* font) = 0;
  virtual void DeleteFont(HFONT font) = 0;
  /// Turns the collected areas into repaints (see WindowDevice).
  virtual void Flush() = 0;
  /// Adds a canvas rectangle, moved by the offset when given, to the areas whose background is
  /// redrawn.
  virtual void InvalidateBackground(const Rect* rect, const Point* offset) = 0;
  /// Adds a canvas rectangle, moved by the offset when given, to the areas whose elements
  /// repaint themselves.
  virtual void Invalidate(const Rect* rect, const Point* offset) = 0;
  virtual void SetWindowCursor(HCURSOR cursor) = 0;
};

/// The window device over a window host. Abstract: the canvas's lists and passes come from the
/// canvas (win32_canvas.h).
class WindowDevice : public Win32Device {
 public:
  HWND GetWindow() override;
  HDC GetDC() override;
  void ReleaseDC(HDC dc) override;
  /// The default GUI font's description (read once per process) with the description's face
  /// (cut to 31 characters), its size truncated toward zero as the height, weight 900 when bold
  /// and italic when italic; the GUI font's own weight and slant stay otherwise.
  HFONT CreateFont(const FontDescription* font) override;
  void DeleteFont(HFONT font) override;
  /// Without a window every collected area is dropped. With updates disabled nothing happens and
  /// the areas stay for a later flush. Otherwise: for background areas the elements that meet
  /// their box are asked to report themselves (into the late region); the repaint areas and the
  /// areas those elements cover are painted without erase first, except where the second paint
  /// erases anyway, and then the rest of the background areas is erased and painted (when more
  /// areas report themselves than are spared, none is). Each painting runs inside UpdateWindow
  /// with the paint rectangle taken from the update rectangle, and draws only the elements that
  /// meet the painted region. The regions are then deleted.
  void Flush() override;
  /// Ignored while updates are disabled, while the elements report themselves, and (outside a
  /// flush) when the rectangle does not meet the visible rectangle.
  void InvalidateBackground(const Rect* rect, const Point* offset) override;
  /// Ignored while updates are disabled and (outside a flush) when the rectangle does not meet the
  /// visible rectangle; while the elements report themselves it lands in the late region.
  void Invalidate(const Rect* rect, const Point* offset) override;
  void SetWindowCursor(HCURSOR cursor) override;

  Point* GetOrigin() override;
  Rect* GetVisibleRect() override;
  Rect* GetPaintRect() override;
  void SetContentSize(const Point& size) override;
  void MakeVisible(const Rect& rect) override;
  /// The standard beep.
  void Beep() override;
  /// Only the flag: invalidations are ignored while off, and Flush keeps the regions.
  void SetUpdatesEnabled(bool on) override { updatesEnabled_ = on; }
  void SetCursor(Owned<Cursor> cursor) override;
  Owned<Cursor> TakeCursor() override;
  Cursor* GetCursor() override;

  WindowHost* host() const { return host_; }
  bool updating() const { return updating_; }
  bool painting() const { return painting_; }
  bool updatesEnabled() const { return updatesEnabled_; }
  /// Whether an element with these canvas bounds may draw into what the running paint of a flush
  /// paints: its box alone says too much when the paint covers a few scattered areas. True
  /// outside such a paint.
  bool PaintAreaMeets(const Rect& bounds) const;

 protected:
  explicit WindowDevice(WindowHost* host);
  ~WindowDevice() override;

 private:
  enum class Target { Background, Repaint };
  // One region being collected. A layout reports hundreds of glyph rectangles at a time, in no
  // useful order, and joining each into a region costs more the more the region holds, so
  // rectangles are first gathered in a few open rectangles, one per band of rows, and only these
  // go into the region. How freely they may be joined depends on the region: areas to erase and
  // areas to repaint may grow within their rows (what is erased is painted again; what is
  // repainted is painted over as it is), while areas spared from the erase must never grow (what
  // they took in would keep stale pixels) — those join only into exact unions, and past a limit
  // none is spared, which only erases more.
  enum class Joining { Band, Exact };
  struct Collector {
    explicit Collector(Joining how) : joining(how) {}
    Joining joining;
    HRGN region = nullptr;
    static constexpr int kOpen = 8;
    RECT open[kOpen]{};
    int openCount = 0;
    int committed = 0;
    bool overflowed = false;  ///< an exact area was left out past the limit
  };
  void AddToRegion(Target target, const Rect* rect, const Point* offset);
  static bool Join(Joining how, RECT& into, const RECT& r);
  static void Collect(Collector& c, const RECT& r);
  static void CommitOne(Collector& c, const RECT& r);
  static void Commit(Collector& c);
  static void Drop(Collector& c);
  void SetPaintRectFromWindow(const RECT& r);
  /// Paints the window's update region now; the region (window coordinates, borrowed), when
  /// given, is what was asked to be painted.
  void PaintNow(HWND window, HRGN region);
  /// The paints of a flush: the collected regions into the window, painted.
  void PaintCollected(HWND window);

  WindowHost* host_;
  Owned<Rect> paintRect_;
  Rect* visibleRect_ = nullptr;
  HRGN paintRegion_ = nullptr;  ///< what the running paint of a flush paints; borrowed
  Owned<Cursor> defaultCursor_;
  Owned<Cursor> cursorOverride_;
  bool painting_ = false;
  bool updating_ = false;
  bool updatesEnabled_ = true;
  Collector background_{Joining::Band};
  Collector repaint_{Joining::Band};
  Collector lateRepaint_{Joining::Exact};
};

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_DEVICE_H

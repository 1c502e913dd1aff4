// event.h — the input event record and the event codes.
//
// One input event travels as one record: a code, the pointer position in canvas coordinates
// (mouse events), the position where the current press began (mouse events after a press was
// recorded), and the modifier set. Codes below 256 are characters, with the two editing keys 8
// (Backspace) and 127 (Delete); codes from 66000 up are keys and pointer events. Press, release
// and cancel share the code 70000: a listener tells them apart by the operation that carries it.
#ifndef VEXA_EDITOR_OGS_EVENT_H
#define VEXA_EDITOR_OGS_EVENT_H

#include <cstdint>

#include "ogs/geometry.h"
#include "ogs/modifiers.h"
#include "ogs/object.h"

namespace ogs_ns {

class Canvas;

/// Pointer, view and focus events.
inline constexpr int32_t EVENT_BUTTON = 70000;        ///< left button pressed, released, or press cancelled
inline constexpr int32_t EVENT_DOUBLE_CLICK = 70001;  ///< left button double-clicked
inline constexpr int32_t EVENT_MOTION = 70004;        ///< pointer moved
inline constexpr int32_t EVENT_VIEW_RESIZED = 71000;  ///< the visible view changed its size
inline constexpr int32_t EVENT_FOCUS_GAINED = 71001;
inline constexpr int32_t EVENT_FOCUS_LOST = 71002;
inline constexpr int32_t EVENT_CONTEXT_MENU = 71003;
/// Key events: a change of the modifier keys only, the function keys, the movement keys and the
/// two editing keys.
inline constexpr int32_t KEY_MODIFIERS = 66000;
inline constexpr int32_t KEY_F1 = 67000;  ///< F1 .. F12 are 67000 .. 67011
inline constexpr int32_t KEY_F12 = 67011;
inline constexpr int32_t KEY_PAGEUP = 68000;
inline constexpr int32_t KEY_PAGEDOWN = 68001;
inline constexpr int32_t KEY_HOME = 68002;
inline constexpr int32_t KEY_END = 68003;
inline constexpr int32_t KEY_LEFT = 68004;
inline constexpr int32_t KEY_RIGHT = 68005;
inline constexpr int32_t KEY_UP = 68006;
inline constexpr int32_t KEY_DOWN = 68007;
inline constexpr int32_t KEY_DELETE = 127;
inline constexpr int32_t KEY_BACKSPACE = 8;

/// An event record. Getters lend the parts (null when absent); setters take a part over and
/// release the one held before (an empty holder empties the part).
class Event {
 public:
  virtual ~Event() = default;
  virtual void Release() = 0;
  virtual Owned<Event> Clone() const = 0;
  virtual void SetPressPosition(Owned<Point> position) = 0;
  virtual void SetPosition(Owned<Point> position) = 0;
  virtual void SetModifiers(Owned<Modifiers> modifiers) = 0;
  virtual void SetCode(int32_t code) = 0;
  virtual Modifiers* GetModifiers() const = 0;
  virtual Point* GetPosition() const = 0;
  virtual Point* GetPressPosition() const = 0;
  virtual int32_t GetCode() const = 0;

 protected:
  Event() = default;
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;
};

/// The data layer of the canvas's event record.
class CanvasEventData : public virtual Event {
 public:
  void SetPressPosition(Owned<Point> position) override;
  void SetPosition(Owned<Point> position) override;
  void SetModifiers(Owned<Modifiers> modifiers) override;
  void SetCode(int32_t code) override { code_ = code; }
  Modifiers* GetModifiers() const override { return modifiers_.get(); }
  Point* GetPosition() const override { return position_.get(); }
  Point* GetPressPosition() const override { return pressPosition_.get(); }
  int32_t GetCode() const override { return code_; }

 protected:
  CanvasEventData() = default;
  /// Each part of the copy is a clone of the source's (empty where the source's is, or where
  /// there is no room for the clone).
  CanvasEventData(const CanvasEventData& other);
  ~CanvasEventData() override;

 private:
  Owned<Modifiers> modifiers_;
  Owned<Point> position_;
  Owned<Point> pressPosition_;
  int32_t code_ = 0;
};

/// The canvas's event record (a copyable value): no parts and code 0 when made.
class CanvasEvent final : public CanvasEventData {
 public:
  explicit CanvasEvent(Canvas* canvas) : canvas_(canvas) {}
  CanvasEvent(const CanvasEvent&) = default;
  void Release() override;
  Owned<Event> Clone() const override;

  Canvas* canvas() const { return canvas_; }

 private:
  Canvas* canvas_;  ///< the canvas that made the record; borrowed
};

/// A new event record of the canvas; empty without room.
Owned<Event> MakeCanvasEvent(Canvas* canvas);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_EVENT_H

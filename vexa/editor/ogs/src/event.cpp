// event.cpp — the event record.
#include "ogs/event.h"

#include "ogs/geometry.h"
#include "ogs/modifiers.h"

namespace ogs_ns {

namespace {

// Copies, fills and ends the event record of a canvas. The copy clones the modifiers and both
// positions, leaving a missing part missing, and the setters take over the part they are given.
template <class T>
Owned<T> CloneOf(const T* part) {
  return part != nullptr ? part->Clone() : Owned<T>();
}

}  // namespace

// The press position is read through its getter, so the copy gets what the getter answers.
CanvasEventData::CanvasEventData(const CanvasEventData& other)
    : Event(other),
      modifiers_(CloneOf(other.modifiers_.get())),
      position_(CloneOf(other.position_.get())),
      pressPosition_(CloneOf(other.GetPressPosition())),
      code_(other.code_) {}

CanvasEventData::~CanvasEventData() {
  // Press position, then position, then the modifier set.
  pressPosition_.Reset();
  // Explicit resets keep this order independent of how the members are declared.
  position_.Reset();
  modifiers_.Reset();
}

void CanvasEventData::SetPressPosition(Owned<Point> position) { TakeInto(pressPosition_, std::move(position)); }
void CanvasEventData::SetPosition(Owned<Point> position) { TakeInto(position_, std::move(position)); }
void CanvasEventData::SetModifiers(Owned<Modifiers> modifiers) { TakeInto(modifiers_, std::move(modifiers)); }

// No holds are counted here: one Release ends the event.
void CanvasEvent::Release() { ReleaseObject(this); }
Owned<Event> CanvasEvent::Clone() const { return CloneValue<Event>(this); }

Owned<Event> MakeCanvasEvent(Canvas* canvas) { return Owned<Event>(NewObject<CanvasEvent>(canvas)); }

}  // namespace ogs_ns

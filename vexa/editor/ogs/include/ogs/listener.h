// listener.h — the input listener and the functions that deliver events to listeners.
//
// A listener is any object implementing InputListener; a listener that keeps every default takes
// part in nothing. Root listeners are registered with a canvas in three lists (mouse, key, focus)
// and asked most recently registered first. Delivery collects the listeners that want an
// interaction into a listener set, filters a set by the listeners' answers, notifies every member
// of a set, moves a tracked interaction from one set to the next, or offers an event until one
// listener takes it. The functions hold no state; the paint record decides when each runs. A
// listener that throws ends the delivery; the iterator in use is released on the way out.
#ifndef VEXA_EDITOR_OGS_LISTENER_H
#define VEXA_EDITOR_OGS_LISTENER_H

#include "ogs/object.h"

namespace ogs_ns {

class Canvas;
class Event;
class Iterator;
class ListenerSet;

/// An input listener. The event argument is lent for the call. `sources` is the set of listeners
/// that captured the press (the drag sources).
class InputListener {
 public:
  /// Which listener wants a button press at the event's point (default: none).
  virtual Owned<InputListener> PressTarget(Event* event);
  /// The press was delivered; true keeps the listener in the press set (it captures the press).
  virtual bool Pressed(Event* event);
  /// The button was released over a captured press.
  virtual void Released(Event* event);
  /// The captured press was cancelled (right button during the press).
  virtual void PressCancelled(Event* event);
  /// The pointer moved while the press is captured.
  virtual void Dragged(Event* event);
  /// Which listener wants hover tracking at the point (default: none).
  virtual Owned<InputListener> HoverTarget(Event* event);
  /// The pointer entered; false drops the listener from the hover set.
  virtual bool HoverEntered(Event* event);
  virtual void HoverExited(Event* event);
  /// The pointer moved while still hovering.
  virtual void HoverMoved(Event* event);
  /// Which listener may receive a drop at the point (default: none).
  virtual Owned<InputListener> DropTargetAt(Event* event);
  /// A drag from the sources entered; false refuses the drop.
  virtual bool DragEntered(Event* event, ListenerSet* sources);
  virtual void DragExited(Event* event);
  /// The drag moved over an accepting target.
  virtual void DragOver(Event* event);
  /// The press was released over the target.
  virtual void Dropped(Event* event, ListenerSet* sources);
  /// Which listener offers a context menu at the point (default: none).
  virtual Owned<InputListener> ContextTarget(Event* event);
  /// True when the listener handled the context request.
  virtual bool ContextMenu(Event* event);
  /// True when the listener consumed the key.
  virtual bool KeyPressed(Event* event);
  /// True when the listener consumed the focus change (or view-size event).
  virtual bool FocusChanged(Event* event);
  /// True when the listener consumed the double click.
  virtual bool DoubleClicked(Event* event);

  virtual ~InputListener() = default;
  /// Ends this holder's hold on the listener; every owning listener holder ends with it.
  virtual void Release() = 0;
  /// A copy or a new reference, as the listener defines.
  virtual Owned<InputListener> Clone() const = 0;

 protected:
  InputListener() = default;
  InputListener(const InputListener&) = default;
  InputListener& operator=(const InputListener&) = default;
};

// Collecting: a new set (never an empty holder while there is room) of the listeners that the
// canvas's mouse listeners name for the event, in list order, most recently registered first.
Owned<ListenerSet> CollectPressTargets(Canvas* canvas, Event* event);
Owned<ListenerSet> CollectHoverTargets(Canvas* canvas, Event* event);
Owned<ListenerSet> CollectDropTargets(Canvas* canvas, Event* event);
Owned<ListenerSet> CollectContextTargets(Canvas* canvas, Event* event);

// Filtering: every member that answers false leaves the set (and is released).
void FirePressed(ListenerSet* set, Event* event);
void FireHoverEntered(ListenerSet* set, Event* event);
void FireDragEntered(ListenerSet* set, ListenerSet* sources, Event* event);

// Notifying: every member is told; answers are ignored.
void FireMouseReleased(ListenerSet* set, Event* event);
void FireMouseCancelled(ListenerSet* set, Event* event);
void FireMouseDragged(ListenerSet* set, Event* event);
void FireMouseExited(ListenerSet* set, Event* event);
void FireHoverMoved(ListenerSet* set, Event* event);
void FireDragExited(ListenerSet* set, Event* event);
void FireDragOver(ListenerSet* set, Event* event);
void FireDropped(ListenerSet* targets, ListenerSet* sources, Event* event);

/// Moves hover tracking from the old set to the new one: members of both are told HoverMoved;
/// new members HoverEntered (one that refuses leaves the new set and is told nothing more); then
/// old members missing from the new set HoverExited. The caller then keeps the new set.
void UpdateHover(ListenerSet* oldSet, ListenerSet* newSet, Event* event);
/// The same for drop targets during a drag: DragOver, DragEntered (with the sources), DragExited.
void UpdateDragTargets(ListenerSet* oldSet, ListenerSet* newSet, ListenerSet* sources, Event* event);

// Offering: the iterator is taken over (released, the caller's holder left empty). Each listener
// is asked in turn; without `all` the first one that takes the event ends the offer, with it every
// listener is asked. True when any listener took the event; false over an empty list.
bool OfferContextMenu(Owned<Iterator>& listeners, Event* event, bool all);
bool OfferEvent(Owned<Iterator>& listeners, Event* event, bool all);
bool OfferFocusEvent(Owned<Iterator>& listeners, Event* event, bool all);
bool OfferDoubleClick(Owned<Iterator>& listeners, Event* event, bool all);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_LISTENER_H

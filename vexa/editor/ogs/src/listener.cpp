// listener.cpp — the listener's defaults and event delivery.
#include "ogs/listener.h"

#include "ogs/canvas.h"
#include "ogs/handles.h"

namespace ogs_ns {

// Gives listeners their default answers and delivers canvas events to them. Collecting asks the
// canvas's mouse listeners for targets and gathers these in a set; the entering calls then drop
// the members that refuse, and notices go to the ones left. When targets change, Update compares
// the old set with the new one. Other events are offered along an iterator until a listener takes
// them. The defaults name no target and answer false, so a listener takes part only where it
// overrides them.
Owned<InputListener> InputListener::PressTarget(Event*) { return Owned<InputListener>(); }
// False makes FirePressed drop the listener from the set, so one that wants the later drags and
// release through that set must answer true.
bool InputListener::Pressed(Event*) { return false; }
void InputListener::Released(Event*) {}
void InputListener::PressCancelled(Event*) {}
void InputListener::Dragged(Event*) {}
Owned<InputListener> InputListener::HoverTarget(Event*) { return Owned<InputListener>(); }
bool InputListener::HoverEntered(Event*) { return false; }
void InputListener::HoverExited(Event*) {}
void InputListener::HoverMoved(Event*) {}
Owned<InputListener> InputListener::DropTargetAt(Event*) { return Owned<InputListener>(); }
bool InputListener::DragEntered(Event*, ListenerSet*) { return false; }
void InputListener::DragExited(Event*) {}
void InputListener::DragOver(Event*) {}
void InputListener::Dropped(Event*, ListenerSet*) {}
Owned<InputListener> InputListener::ContextTarget(Event*) { return Owned<InputListener>(); }
bool InputListener::ContextMenu(Event*) { return false; }
// False passes the key on to the next listener.
bool InputListener::KeyPressed(Event*) { return false; }
bool InputListener::FocusChanged(Event*) { return false; }
bool InputListener::DoubleClicked(Event*) { return false; }

namespace {

using Query = Owned<InputListener> (InputListener::*)(Event*);
using Filter = bool (InputListener::*)(Event*);
using Notice = void (InputListener::*)(Event*);

// Every listener of an iterator in turn. A registration without a listener is passed over.
template <class F>
void ForEach(Iterator* it, F&& f) {
  while (!it->AtEnd()) {
    InputListener* listener = it->Current();
    if (listener != nullptr) f(listener);
    // Stepping comes after the call, so a listener may remove its own registration meanwhile; the
    // list walk then already stands on the next one.
    it->Next();
  }
}

// Without an iterator the set goes back as it was made, and without a set the result is an empty
// handle. A listener may name another one as its target, and the set takes over what was returned.
Owned<ListenerSet> Collect(Canvas* canvas, Event* event, Query query) {
  Owned<Iterator> it = canvas->MouseListeners();
  Owned<ListenerSet> set = canvas->NewListenerSet();
  if (!it || !set) return set;
  ForEach(it.get(), [&](InputListener* listener) {
    Owned<InputListener> target = (listener->*query)(event);
    if (target) set->Add(std::move(target));
  });
  return set;
}

// Keeps the members that answer true; the others leave the set.
template <class Ask>
void KeepWilling(ListenerSet* set, Ask&& ask) {
  Owned<Iterator> it = set->MakeIterator();
  if (!it) return;
  while (!it->AtEnd()) {
    InputListener* listener = it->Current();
    // Erase already moves to the next member, so Next belongs to the kept branch alone. With A, B,
    // C and B refusing, B is erased and C is asked next. A member without a listener is erased
    // too.
    if (listener != nullptr && ask(listener))
      it->Next();
    else
      it->Erase();
  }
}

void Notify(ListenerSet* set, Event* event, Notice notice) {
  Owned<Iterator> it = set->MakeIterator();
  if (!it) return;
  ForEach(it.get(), [&](InputListener* listener) { (listener->*notice)(event); });
}

// With old set A, B and new set B, C, B gets stay, C is asked to enter, and then A gets leave.
// Entering therefore comes before leaving. Members are matched by address, so both sets must hold
// the same objects for a listener to count as staying.
template <class Enter>
void Update(ListenerSet* oldSet, ListenerSet* newSet, Event* event, Notice stay, Enter&& enter, Notice leave) {
  {
    Owned<Iterator> it = newSet->MakeIterator();
    if (!it) return;
    while (!it->AtEnd()) {
      InputListener* listener = it->Current();
      if (oldSet->Contains(listener)) {
        (listener->*stay)(event);
        it->Next();
      } else if (enter(listener)) {
        it->Next();
      } else {
        // A refusing listener leaves newSet, so afterwards newSet holds just those that stayed or
        // agreed to enter.
        it->Erase();
      }
    }
  }
  Owned<Iterator> it = oldSet->MakeIterator();
  if (!it) return;
  ForEach(it.get(), [&](InputListener* listener) {
    // The erasing above cannot cause a false leave: what was erased was not in oldSet, and what
    // stayed is still in newSet.
    if (!newSet->Contains(listener)) (listener->*leave)(event);
  });
}

// Takes the iterator out of the caller's handle, which cannot be used for a second offer. A
// missing iterator or an empty list counts as not taken.
bool Offer(Owned<Iterator>& listeners, Event* event, bool all, Filter operation) {
  // The iterator is ours from here on, also when a listener throws.
  Owned<Iterator> it = std::move(listeners);
  if (!it || it->AtEnd()) return false;
  bool taken = false;
  while (!it->AtEnd()) {
    InputListener* listener = it->Current();
    if (listener != nullptr && (listener->*operation)(event)) {
      taken = true;
      // With answers false, true, true the third listener is not asked when all is false. When all
      // is true each one is asked, and a single true is enough for the result.
      if (!all) break;
    }
    it->Next();
  }
  return taken;
}

}  // namespace

Owned<ListenerSet> CollectPressTargets(Canvas* canvas, Event* event) {
  return Collect(canvas, event, &InputListener::PressTarget);
}
Owned<ListenerSet> CollectHoverTargets(Canvas* canvas, Event* event) {
  return Collect(canvas, event, &InputListener::HoverTarget);
}
Owned<ListenerSet> CollectDropTargets(Canvas* canvas, Event* event) {
  return Collect(canvas, event, &InputListener::DropTargetAt);
}
Owned<ListenerSet> CollectContextTargets(Canvas* canvas, Event* event) {
  return Collect(canvas, event, &InputListener::ContextTarget);
}

void FirePressed(ListenerSet* set, Event* event) {
  KeepWilling(set, [&](InputListener* l) { return l->Pressed(event); });
}
void FireHoverEntered(ListenerSet* set, Event* event) {
  KeepWilling(set, [&](InputListener* l) { return l->HoverEntered(event); });
}
// The listeners being dragged go along as sources, so a target can decide by what is offered to
// it.
void FireDragEntered(ListenerSet* set, ListenerSet* sources, Event* event) {
  KeepWilling(set, [&](InputListener* l) { return l->DragEntered(event, sources); });
}

void FireMouseReleased(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::Released); }
void FireMouseCancelled(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::PressCancelled); }
void FireMouseDragged(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::Dragged); }
void FireMouseExited(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::HoverExited); }
void FireHoverMoved(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::HoverMoved); }
void FireDragExited(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::DragExited); }
void FireDragOver(ListenerSet* set, Event* event) { Notify(set, event, &InputListener::DragOver); }

// Written out rather than sent through Notify, because a Notice has no room for the sources.
void FireDropped(ListenerSet* targets, ListenerSet* sources, Event* event) {
  Owned<Iterator> it = targets->MakeIterator();
  if (!it) return;
  ForEach(it.get(), [&](InputListener* listener) { listener->Dropped(event, sources); });
}

// Changes newSet: listeners that refuse to enter drop out of it, which leaves it fit to be the
// oldSet of the next call.
void UpdateHover(ListenerSet* oldSet, ListenerSet* newSet, Event* event) {
  Update(oldSet, newSet, event, &InputListener::HoverMoved,
         [&](InputListener* l) { return l->HoverEntered(event); }, &InputListener::HoverExited);
}

void UpdateDragTargets(ListenerSet* oldSet, ListenerSet* newSet, ListenerSet* sources, Event* event) {
  Update(oldSet, newSet, event, &InputListener::DragOver,
         [&](InputListener* l) { return l->DragEntered(event, sources); }, &InputListener::DragExited);
}

bool OfferContextMenu(Owned<Iterator>& listeners, Event* event, bool all) {
  return Offer(listeners, event, all, &InputListener::ContextMenu);
}
// In spite of the general name, this delivers KeyPressed.
bool OfferEvent(Owned<Iterator>& listeners, Event* event, bool all) {
  return Offer(listeners, event, all, &InputListener::KeyPressed);
}
bool OfferFocusEvent(Owned<Iterator>& listeners, Event* event, bool all) {
  return Offer(listeners, event, all, &InputListener::FocusChanged);
}
bool OfferDoubleClick(Owned<Iterator>& listeners, Event* event, bool all) {
  return Offer(listeners, event, all, &InputListener::DoubleClicked);
}

}  // namespace ogs_ns

// handles.cpp — element entries, listener registrations, listener sets and their iterators.
#include "ogs/handles.h"

#include <algorithm>

#include "ogs/canvas.h"
#include "ogs/element.h"
#include "ogs/painter.h"
#include "ogs/sizer.h"

namespace ogs_ns {

// ---------------------------------------------------------------------------------------------
// Element entry
// ---------------------------------------------------------------------------------------------

EntryElementPart::~EntryElementPart() = default;

void EntryElementPart::SetElement(Owned<Element> element) { TakeInto(element_, std::move(element)); }

// The entry is left without an element until SetElement. ChangeBounds depends on this to alter the
// bounds while the element is out of the entry.
Owned<Element> EntryElementPart::TakeElement() { return std::move(element_); }

// Painting is requested when the value really changes and there is an element to paint; the flag
// is stored in either case.
void EntryVisibilityPart::SetVisible(bool visible) {
  if (visible != visible_ && GetElement() != nullptr) {
    Owned<Painter> painter = MakePainter();
    if (painter) {
      // Shown: the element's area is repainted without erasing, so it is drawn. Hidden: the
      // area's background is redrawn, so it is no longer shown.
      if (visible)
        painter->InvalidateArea();
      else
        painter->InvalidateBackgroundArea();
    }
  }
  visible_ = visible;
}

// The element makes its painter, and the entry adds the canvas's origin to it. Without an element
// the handle is empty, so callers must test it, as SetVisible does.
Owned<Painter> EntryCanvasPart::MakePainter() {
  Element* element = GetElement();
  if (element == nullptr) return Owned<Painter>();
  Owned<Painter> painter = element->MakePainter();
  if (painter) painter->SetOrigin(canvas_->GetOrigin());
  return painter;
}

Owned<Sizer> EntryCanvasPart::MakeSizer() {
  Element* element = GetElement();
  if (element == nullptr) return Owned<Sizer>();
  return element->MakeSizer();
}

void CanvasElementEntry::Release() { ReleaseObject(this); }
// Entries are not copied: the answer is an empty handle, which a caller has to expect.
Owned<ElementEntry> CanvasElementEntry::Clone() const { return Owned<ElementEntry>(); }

// ---------------------------------------------------------------------------------------------
// Listener registration
// ---------------------------------------------------------------------------------------------

void CanvasListenerRegistration::Release() { ReleaseObject(this); }
Owned<ListenerRegistration> CanvasListenerRegistration::Clone() const { return Owned<ListenerRegistration>(); }

void CanvasListenerRegistration::SetListener(Owned<InputListener> listener) {
  TakeInto(listener_, std::move(listener));
}

// The registration itself stays in its list. Delivery passes over it while it has no listener.
Owned<InputListener> CanvasListenerRegistration::TakeListener() { return std::move(listener_); }

// ---------------------------------------------------------------------------------------------
// Listener set
// ---------------------------------------------------------------------------------------------

CanvasListenerSet::CanvasListenerSet(const CanvasListenerSet& other) : ListenerSet(other), owner_(other.owner_) {
  // The listeners are cloned in order. One whose Clone gives nothing is left out, so the copy can
  // be shorter than the source.
  for (ListNode* n = other.members_.Begin(); !Members::IsEnd(n); n = n->succ) {
    Owned<InputListener> copy = Members::Value(n)->Clone();
    if (copy) members_.Insert(members_.End(), std::move(copy));
  }
}

void CanvasListenerSet::Release() { ReleaseObject(this); }
Owned<ListenerSet> CanvasListenerSet::Clone() const { return CloneValue<ListenerSet>(this); }

// Appends without looking for duplicates: a listener added twice is a member twice and is told
// twice.
void CanvasListenerSet::Add(Owned<InputListener> listener) { members_.Insert(members_.End(), std::move(listener)); }

// Compares addresses, so an equal but separate listener is not found. Update depends on this to
// tell members that stay from new ones.
bool CanvasListenerSet::Contains(const InputListener* listener) const {
  for (ListNode* n = members_.Begin(); !Members::IsEnd(n); n = n->succ)
    if (Members::Value(n).get() == listener) return true;
  return false;
}

// The iterator keeps a plain pointer to the set, so the set must outlive it.
Owned<Iterator> CanvasListenerSet::MakeIterator() { return Owned<Iterator>(NewObject<ListenerSetIterator>(this)); }

// ---------------------------------------------------------------------------------------------
// Iterators
// ---------------------------------------------------------------------------------------------

void ListenerWalks::Remove(ListenerListIterator* walk) {
  auto it = std::find(walks_.begin(), walks_.end(), walk);
  if (it != walks_.end()) walks_.erase(it);
}

// Must run while the node is still linked, because its successor is read here. In a list A, B, C
// with a walk on B, removing B puts the walk on C and sets movedOn_. If C then leaves before Next
// is called, the walk moves on again and the flag stays set.
void ListenerWalks::NodeLeaving(ListNode* node) {
  for (ListenerListIterator* walk : walks_) {
    if (walk->current_ != node) continue;
    walk->current_ = node->succ;
    walk->movedOn_ = true;
  }
}

// Ends each walk when its list goes away. The null current_ makes AtEnd true, and the null walks_
// keeps the iterator's destructor from reaching back into this object.
void ListenerWalks::ListsGone() {
  for (ListenerListIterator* walk : walks_) {
    walk->list_ = nullptr;
    walk->current_ = nullptr;
    walk->walks_ = nullptr;
  }
  walks_.clear();
}

// Registers the walk, so that a listener may remove registrations while the list is being walked.
ListenerListIterator::ListenerListIterator(RegistrationList* list, ListenerWalks* walks)
    : list_(list), current_(list->Begin()), walks_(walks) {
  walks_->Add(this);
}

// The copy registers itself separately and takes movedOn_ along, so a copy made between a removal
// and Next goes on from the same place.
ListenerListIterator::ListenerListIterator(const ListenerListIterator& other)
    : Iterator(other), list_(other.list_), current_(other.current_), walks_(other.walks_), movedOn_(other.movedOn_) {
  if (walks_ != nullptr) walks_->Add(this);
}

ListenerListIterator::~ListenerListIterator() {
  if (walks_ != nullptr) walks_->Remove(this);
}

void ListenerListIterator::Release() { ReleaseObject(this); }
Owned<Iterator> ListenerListIterator::Clone() const { return CloneValue<Iterator>(this); }

// There are two ends: null once the lists are gone, otherwise the list's end node. Null is tested
// first, so IsEnd is not asked about it.
bool ListenerListIterator::AtEnd() const { return current_ == nullptr || RegistrationList::IsEnd(current_); }

bool ListenerListIterator::Next() {
  if (AtEnd()) return false;
  // After a removal current_ already stands on the node to visit next. Stepping again would skip
  // that listener, so the flag is cleared instead.
  if (movedOn_)
    movedOn_ = false;
  else
    current_ = current_->succ;
  return !AtEnd();
}

// Null does not mean the end. It also comes back after the current node was removed and for a
// registration without a listener, so loops must test AtEnd.
InputListener* ListenerListIterator::Current() const {
  if (AtEnd() || movedOn_) return nullptr;
  ListenerRegistration* registration = RegistrationList::Value(current_).get();
  return registration != nullptr ? registration->GetListener() : nullptr;
}

// Unlike the list walk, this iterator is registered nowhere. While it is in use, its current
// member must be removed through its own Erase.
ListenerSetIterator::ListenerSetIterator(CanvasListenerSet* set) : set_(set), current_(set->members().Begin()) {}

void ListenerSetIterator::Release() { ReleaseObject(this); }
Owned<Iterator> ListenerSetIterator::Clone() const { return CloneValue<Iterator>(this); }

bool ListenerSetIterator::AtEnd() const { return CanvasListenerSet::Members::IsEnd(current_); }

bool ListenerSetIterator::Next() {
  if (AtEnd()) return false;
  current_ = current_->succ;
  return !AtEnd();
}

// Steps on before erasing, because the node cannot be read afterwards. The iterator then stands on
// the following member, so the caller must not call Next as well.
void ListenerSetIterator::Erase() {
  if (AtEnd()) return;
  ListNode* node = current_;
  current_ = node->succ;
  set_->members().EraseN(node, 1);
}

InputListener* ListenerSetIterator::Current() const {
  return AtEnd() ? nullptr : CanvasListenerSet::Members::Value(current_).get();
}

// ---------------------------------------------------------------------------------------------
// Makers
// ---------------------------------------------------------------------------------------------

Owned<ElementEntry> MakeElementEntry(Canvas* canvas) {
  return Owned<ElementEntry>(NewObject<CanvasElementEntry>(canvas));
}

Owned<ListenerRegistration> MakeListenerRegistration(Canvas* canvas) {
  return Owned<ListenerRegistration>(NewObject<CanvasListenerRegistration>(canvas));
}

Owned<ListenerSet> MakeListenerSet(Canvas* canvas) { return Owned<ListenerSet>(NewObject<CanvasListenerSet>(canvas)); }

}  // namespace ogs_ns

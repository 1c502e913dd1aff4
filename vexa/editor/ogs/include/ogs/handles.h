// handles.h — what a canvas hands out: element entries, listener registrations, listener sets
// and the iterators over listener lists and sets.
//
// An element entry says that an element is shown on a canvas and whether it is visible; a
// listener registration says that a listener hears the canvas's input. Both carry a back-link to
// the canvas that lists them, set and cleared only by that canvas; they are released only after
// it was cleared (their holders take them off the canvas first). A listener set is a free-standing
// collection that owns its listeners, in the order they were added. Iterating a canvas list can
// never unlink a registration; a registration dropped while a walk stands on it moves the walk on
// to the following one, and a canvas that goes first ends every walk over its lists.
#ifndef VEXA_EDITOR_OGS_HANDLES_H
#define VEXA_EDITOR_OGS_HANDLES_H

#include <cstdint>
#include <vector>

#include "base/owned.h"
#include "base/plist.h"
#include "ogs/element.h"
#include "ogs/listener.h"
#include "ogs/object.h"

namespace ogs_ns {

class Canvas;
class Painter;
class Sizer;

/// An element entry of a canvas.
class ElementEntry {
 public:
  /// The canvas that lists the entry, null while none does; written by that canvas only.
  Canvas* owner = nullptr;

  virtual ~ElementEntry() = default;
  virtual void Release() = 0;
  virtual Owned<ElementEntry> Clone() const = 0;
  /// A new painter of the held element with the canvas's origin; empty without an element.
  virtual Owned<Painter> MakePainter() = 0;
  /// A new sizer of the held element; empty without an element.
  virtual Owned<Sizer> MakeSizer() = 0;
  /// Holds the given element (released with the entry); the one held before is released unless
  /// it is the same. Visibility and the canvas lists are not touched.
  virtual void SetElement(Owned<Element> element) = 0;
  /// Hands the element out; the entry holds none afterwards.
  virtual Owned<Element> TakeElement() = 0;
  virtual Element* GetElement() const = 0;
  /// Shows the entry (its area is repainted) or hides it (its background is redrawn) when this
  /// changes the flag and the entry holds an element; the flag is stored in any case.
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;

 protected:
  ElementEntry() = default;
  ElementEntry(const ElementEntry&) = delete;
  ElementEntry& operator=(const ElementEntry&) = delete;
};

/// The element part of the canvas's entry.
class EntryElementPart : public virtual ElementEntry {
 public:
  void SetElement(Owned<Element> element) override;
  Owned<Element> TakeElement() override;
  Element* GetElement() const override { return element_.get(); }

 protected:
  EntryElementPart() = default;
  ~EntryElementPart() override;

 private:
  Owned<Element> element_;
};

/// The visibility part.
class EntryVisibilityPart : public virtual ElementEntry {
 public:
  void SetVisible(bool visible) override;
  bool IsVisible() const override { return visible_; }

 protected:
  EntryVisibilityPart() = default;

 private:
  bool visible_ = false;
};

/// The canvas part: the canvas that made the entry (borrowed).
class EntryCanvasPart : public virtual ElementEntry {
 public:
  Owned<Painter> MakePainter() override;
  Owned<Sizer> MakeSizer() override;

 protected:
  explicit EntryCanvasPart(Canvas* canvas) : canvas_(canvas) {}

 private:
  Canvas* canvas_;
};

/// The canvas's element entry (a single object: Clone gives an empty holder).
class CanvasElementEntry final : public EntryElementPart, public EntryVisibilityPart, public EntryCanvasPart {
 public:
  explicit CanvasElementEntry(Canvas* canvas) : EntryCanvasPart(canvas) {}
  void Release() override;
  Owned<ElementEntry> Clone() const override;
};

/// A listener registration of a canvas.
class ListenerRegistration {
 public:
  /// The canvas that lists the registration, null while none does; written by that canvas only.
  Canvas* owner = nullptr;

  virtual ~ListenerRegistration() = default;
  virtual void Release() = 0;
  virtual Owned<ListenerRegistration> Clone() const = 0;
  /// Holds the given listener; the one held before is released unless it is the same.
  virtual void SetListener(Owned<InputListener> listener) = 0;
  virtual Owned<InputListener> TakeListener() = 0;
  virtual InputListener* GetListener() const = 0;

 protected:
  ListenerRegistration() = default;
  ListenerRegistration(const ListenerRegistration&) = delete;
  ListenerRegistration& operator=(const ListenerRegistration&) = delete;
};

/// The canvas's listener registration (a single object).
class CanvasListenerRegistration final : public ListenerRegistration {
 public:
  explicit CanvasListenerRegistration(Canvas* canvas) : canvas_(canvas) {}
  void Release() override;
  Owned<ListenerRegistration> Clone() const override;
  void SetListener(Owned<InputListener> listener) override;
  Owned<InputListener> TakeListener() override;
  InputListener* GetListener() const override { return listener_.get(); }

  Canvas* canvas() const { return canvas_; }

 private:
  Owned<InputListener> listener_;
  Canvas* canvas_;
};

/// An iterator over listeners.
class Iterator {
 public:
  virtual ~Iterator() = default;
  virtual void Release() = 0;
  /// A second iterator at the same place, advancing on its own.
  virtual Owned<Iterator> Clone() const = 0;
  virtual bool AtEnd() const = 0;
  /// Moves on; true when a listener follows.
  virtual bool Next() = 0;
  /// Takes the current listener out where the walk may (a set: released, and the following one
  /// becomes current); does nothing over a canvas list.
  virtual void Erase() = 0;
  /// The current listener, lent; null at the end (and for a registration without a listener).
  virtual InputListener* Current() const = 0;

 protected:
  Iterator() = default;
  Iterator(const Iterator&) = default;
  Iterator& operator=(const Iterator&) = default;
};

/// A set of listeners that owns its members, in the order they were added.
class ListenerSet {
 public:
  virtual ~ListenerSet() = default;
  virtual void Release() = 0;
  virtual Owned<ListenerSet> Clone() const = 0;
  virtual bool IsEmpty() const = 0;
  /// Appends the listener (taken over). The same listener may be added twice.
  virtual void Add(Owned<InputListener> listener) = 0;
  /// Whether a member is this listener (pointer identity).
  virtual bool Contains(const InputListener* listener) const = 0;
  /// A new iterator on the first member.
  virtual Owned<Iterator> MakeIterator() = 0;

 protected:
  ListenerSet() = default;
  ListenerSet(const ListenerSet&) = default;
  ListenerSet& operator=(const ListenerSet&) = default;
};

/// The canvas's listener set (a copyable value; a copy holds each member's own Clone).
class CanvasListenerSet final : public ListenerSet {
 public:
  using Members = PList<Owned<InputListener>>;

  explicit CanvasListenerSet(Canvas* owner) : owner_(owner) {}
  CanvasListenerSet(const CanvasListenerSet& other);
  void Release() override;
  Owned<ListenerSet> Clone() const override;
  bool IsEmpty() const override { return members_.IsEmpty(); }
  void Add(Owned<InputListener> listener) override;
  bool Contains(const InputListener* listener) const override;
  Owned<Iterator> MakeIterator() override;

  Members& members() { return members_; }

 private:
  Canvas* owner_;
  mutable Members members_;
};

/// A canvas list of element entries, and of listener registrations. A node's link clears the
/// handle's back-link when the node goes.
using EntryList = PList<BackLink<ElementEntry>>;
using RegistrationList = PList<BackLink<ListenerRegistration>>;

class ListenerListIterator;

/// The walks standing on a canvas's listener lists, so that a registration can leave while a walk
/// stands on it and the lists can go while walks remain.
class ListenerWalks {
 public:
  ListenerWalks() = default;
  ListenerWalks(const ListenerWalks&) = delete;
  ListenerWalks& operator=(const ListenerWalks&) = delete;

  void Add(ListenerListIterator* walk) { walks_.push_back(walk); }
  void Remove(ListenerListIterator* walk);
  /// The node is about to leave its list: walks standing on it move to the node after it.
  void NodeLeaving(ListNode* node);
  /// The lists go: every walk ends.
  void ListsGone();

 private:
  std::vector<ListenerListIterator*> walks_;
};

/// An iterator over a canvas's listener list (a copyable value).
class ListenerListIterator final : public Iterator {
 public:
  ListenerListIterator(RegistrationList* list, ListenerWalks* walks);
  ListenerListIterator(const ListenerListIterator& other);
  ~ListenerListIterator() override;
  void Release() override;
  Owned<Iterator> Clone() const override;
  bool AtEnd() const override;
  bool Next() override;
  void Erase() override {}
  InputListener* Current() const override;

 private:
  friend class ListenerWalks;

  RegistrationList* list_;
  ListNode* current_;
  ListenerWalks* walks_;
  bool movedOn_ = false;  ///< the registration stood on left; current_ already is the next one
};

/// An iterator over a listener set (a copyable value).
class ListenerSetIterator final : public Iterator {
 public:
  explicit ListenerSetIterator(CanvasListenerSet* set);
  ListenerSetIterator(const ListenerSetIterator&) = default;
  void Release() override;
  Owned<Iterator> Clone() const override;
  bool AtEnd() const override;
  bool Next() override;
  void Erase() override;
  InputListener* Current() const override;

 private:
  CanvasListenerSet* set_;
  ListNode* current_;
};

/// The handle makers of a canvas: each makes its object with the canvas as owner, in its initial
/// state (no element and invisible; no listener; no members), or an empty holder without room.
Owned<ElementEntry> MakeElementEntry(Canvas* canvas);
Owned<ListenerRegistration> MakeListenerRegistration(Canvas* canvas);
Owned<ListenerSet> MakeListenerSet(Canvas* canvas);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_HANDLES_H

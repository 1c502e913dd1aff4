// canvas.h — the canvas interface: the root of one painted window's figures and listeners.
//
// A canvas keeps element entries (what is drawn: a foreground list painted on every paint of its
// window, a background list painted when the background is erased) and listener registrations
// (who hears input: mouse, key and focus lists). Adding gives the caller an owning holder of a
// new handle; dropping the holder takes the handle off the canvas. A canvas that goes first
// clears the back-links of the handles still listed, which then live on unlisted. Its window
// side (origin, visible area, paint area, updates, cursor) is the window device's (device.h).
#ifndef VEXA_EDITOR_OGS_CANVAS_H
#define VEXA_EDITOR_OGS_CANVAS_H

#include "base/owned.h"
#include "ogs/object.h"

namespace ogs_ns {

class Point;
class Rect;
class ElementEntry;
class ListenerRegistration;
class Event;
class Iterator;
class ListenerSet;
class Cursor;

/// The holder of a listed element entry: dropping it takes the entry off its canvas (while the
/// canvas lists it) and releases it.
using EntryHolder = RegisteredOwned<ElementEntry>;
/// The holder of a listed listener registration, likewise.
using RegistrationHolder = RegisteredOwned<ListenerRegistration>;

/// The canvas. Release destroys it; a canvas cannot be copied.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Release() = 0;
  /// The offset between canvas and window coordinates (window = canvas + origin); borrowed.
  virtual Point* GetOrigin() = 0;
  /// The part of the canvas the window shows; borrowed.
  virtual Rect* GetVisibleRect() = 0;
  /// While a flush runs, the area being painted; otherwise the visible area. Borrowed.
  virtual Rect* GetPaintRect() = 0;
  /// Hides the entry (its area is redrawn without it), then takes it off whichever entry list
  /// holds it. An entry in neither list is only hidden.
  virtual void RemoveEntry(ElementEntry* entry) = 0;
  /// A new invisible, empty entry at the end of the foreground list.
  virtual EntryHolder AddEntry() = 0;
  /// The same at the end of the background list.
  virtual EntryHolder AddBackgroundEntry() = 0;
  /// Takes the registration off the mouse, key or focus list that holds it; nothing when none.
  virtual void RemoveListener(ListenerRegistration* registration) = 0;
  /// A new registration without a listener at the front of the mouse list (asked first).
  virtual RegistrationHolder AddMouseListener() = 0;
  virtual RegistrationHolder AddKeyListener() = 0;
  virtual RegistrationHolder AddFocusListener() = 0;
  virtual void SetContentSize(const Point& /*size*/) {}
  virtual void MakeVisible(const Rect& /*rect*/) {}
  virtual void Beep() {}
  /// Draws the visible foreground entries that meet the paint rectangle, in list order.
  virtual void PaintForeground() = 0;
  /// Draws the visible background entries that meet the paint rectangle; one without bounds is
  /// drawn over the whole paint rectangle.
  virtual void PaintBackground() = 0;
  /// Asks the painters of the visible foreground entries that meet the paint rectangle to report
  /// their areas.
  virtual void InvalidateForeground() = 0;
  virtual void SetUpdatesEnabled(bool on) = 0;
  /// A new empty event record of this canvas.
  virtual Owned<Event> MakeEvent() = 0;
  /// Iterators over the listener lists, most recently added first.
  virtual Owned<Iterator> MouseListeners() = 0;
  virtual Owned<Iterator> KeyListeners() = 0;
  virtual Owned<Iterator> FocusListeners() = 0;
  /// A new empty listener set of this canvas.
  virtual Owned<ListenerSet> NewListenerSet() = 0;
  /// The cursor override (taken over; the same cursor again only releases the extra holder);
  /// the shown cursor follows.
  virtual void SetCursor(Owned<Cursor> cursor) = 0;
  /// Hands the override out (the default cursor shows again), or a new holder of the default
  /// cursor when there is none.
  virtual Owned<Cursor> TakeCursor() = 0;
  /// The override, else the default cursor; borrowed.
  virtual Cursor* GetCursor() = 0;

  /// What the entry and registration holders call when they let go of a listed handle.
  void Drop(ElementEntry* entry) { RemoveEntry(entry); }
  void Drop(ListenerRegistration* registration) { RemoveListener(registration); }

 protected:
  Canvas() = default;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
};

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_CANVAS_H

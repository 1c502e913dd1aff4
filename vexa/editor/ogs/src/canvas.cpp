// canvas.cpp — the canvas: its lists, handle makers and paint passes.
#include "ogs/win32_canvas.h"

#include "ogs/element.h"
#include "ogs/event.h"
#include "ogs/geometry.h"
#include "ogs/painter.h"

namespace ogs_ns {

Win32Canvas::~Win32Canvas() {
  // Ends the standing walks while the nodes they point at still exist; each walk was given the
  // addresses of a list and of walks_, and both go with this canvas.
  walks_.ListsGone();
  // Each node that goes clears its handle's back-link; the handles live on, unlisted.
  focus_.Clear();
  key_.Clear();
  mouse_.Clear();
  background_.Clear();
  foreground_.Clear();
  entryLinks_.clear();
}

void Win32Canvas::Release() { ReleaseObject(this); }

EntryHolder Win32Canvas::Add(EntryList& list) {
  Owned<ElementEntry> made = MakeElementEntry(this);
  if (!made) return EntryHolder();
  ElementEntry* entry = made.Detach();
  EntryHolder holder(entry);
  // Should linking throw, the holder sees a back-link to nothing and only releases the entry.
  ListNode* node = list.Insert(list.End(), BackLink<ElementEntry>(entry));
  // The map insertion may throw. The node is then taken out again, because RemoveEntry finds
  // entries only through the map and could not take off one that is merely listed.
  try {
    entryLinks_[entry] = {&list, node};
  } catch (...) {
    list.EraseN(node, 1);
    throw;
  }
  entry->owner = this;
  return holder;
}

RegistrationHolder Win32Canvas::Add(RegistrationList& list) {
  Owned<ListenerRegistration> made = MakeListenerRegistration(this);
  if (!made) return RegistrationHolder();
  ListenerRegistration* registration = made.Detach();
  RegistrationHolder holder(registration);
  // Inserting at the front gives the newest-first order: listeners added as A, B, C are walked C,
  // B, A. Entries go to the end instead, so that later ones paint over earlier ones.
  list.Insert(list.Begin(), BackLink<ListenerRegistration>(registration));
  registration->owner = this;
  return holder;
}

EntryHolder Win32Canvas::AddEntry() { return Add(foreground_); }
EntryHolder Win32Canvas::AddBackgroundEntry() { return Add(background_); }
RegistrationHolder Win32Canvas::AddMouseListener() { return Add(mouse_); }
RegistrationHolder Win32Canvas::AddKeyListener() { return Add(key_); }
RegistrationHolder Win32Canvas::AddFocusListener() { return Add(focus_); }

void Win32Canvas::RemoveEntry(ElementEntry* entry) {
  if (entry == nullptr) return;
  // Hidden first, so that its area is redrawn while its element is still there.
  entry->SetVisible(false);
  auto found = entryLinks_.find(entry);
  if (found == entryLinks_.end()) return;
  // Copied out of the map, since erasing the record invalidates the iterator. An entry that is not
  // listed here has already returned above, so removing one twice is harmless.
  const auto [list, node] = found->second;
  entryLinks_.erase(found);
  list->EraseN(node, 1);
}

void Win32Canvas::RemoveListener(ListenerRegistration* registration) {
  if (registration == nullptr) return;
  for (RegistrationList* list : {&mouse_, &key_, &focus_}) {
    for (ListNode* n = list->Begin(); !RegistrationList::IsEnd(n); n = n->succ) {
      if (RegistrationList::Value(n).get() != registration) continue;
      // The walks are told while the node is still linked. The return after the erase matters too:
      // the loop step would read succ from a node that is gone.
      walks_.NodeLeaving(n);
      list->EraseN(n, 1);
      return;
    }
  }
}

// One walk in list order serves all three passes. The successor is read after the painter has run,
// so the current node must stay listed until then.
void Win32Canvas::RunPass(EntryList& list, Pass pass) {
  Point* origin = GetOrigin();
  Rect* paint = GetPaintRect();
  if (paint == nullptr) return;
  const int32_t left = paint->GetLeft(), top = paint->GetTop();
  const int32_t right = paint->GetRight(), bottom = paint->GetBottom();
  for (ListNode* n = list.Begin(); !EntryList::IsEnd(n); n = n->succ) {
    ElementEntry* entry = EntryList::Value(n).get();
    if (entry == nullptr || !entry->IsVisible()) continue;
    Element* element = entry->GetElement();
    if (element == nullptr) continue;
    const Rect* bounds = element->GetBounds();
    if (bounds != nullptr) {
      // Edges are inclusive: a paint rectangle spanning columns 0 to 99 meets an element whose
      // left is 99, but not one whose left is 100.
      const bool meets = left <= bounds->GetRight() && right >= bounds->GetLeft() && top <= bounds->GetBottom() &&
                         bottom >= bounds->GetTop();
      if (!meets || !PaintAreaMeets(*bounds)) continue;
    } else if (pass != Pass::Background) {
      // A foreground element must have bounds to be placed; without them it is not painted.
      continue;
    }
    Owned<Painter> painter = entry->MakePainter();
    if (!painter) continue;
    painter->SetOrigin(origin);
    // A background element without bounds covers the whole paint rectangle; a painter without an
    // area would draw nothing.
    if (pass == Pass::Background && bounds == nullptr) painter->SetArea(paint);
    if (pass == Pass::Invalidate)
      painter->Invalidate();
    else
      painter->Draw();
  }
}

void Win32Canvas::PaintForeground() { RunPass(foreground_, Pass::Foreground); }
void Win32Canvas::PaintBackground() { RunPass(background_, Pass::Background); }
// Clipped like painting: only visible elements with bounds that meet the current paint rectangle
// are reported.
void Win32Canvas::InvalidateForeground() { RunPass(foreground_, Pass::Invalidate); }

Owned<Event> Win32Canvas::MakeEvent() { return MakeCanvasEvent(this); }

Owned<Iterator> Win32Canvas::Walk(RegistrationList& list) {
  // The iterator gets walks_ so that RemoveListener and the destructor can reach it; the holder is
  // empty without room.
  return Owned<Iterator>(NewObject<ListenerListIterator>(&list, &walks_));
}

Owned<Iterator> Win32Canvas::MouseListeners() { return Walk(mouse_); }
Owned<Iterator> Win32Canvas::KeyListeners() { return Walk(key_); }
Owned<Iterator> Win32Canvas::FocusListeners() { return Walk(focus_); }
Owned<ListenerSet> Win32Canvas::NewListenerSet() { return MakeListenerSet(this); }

Owned<Win32Canvas> MakeCanvas(WindowHost* host) { return Owned<Win32Canvas>(NewObject<Win32Canvas>(host)); }

}  // namespace ogs_ns

// canvas_test.cpp — the canvas's lists, handles and paint passes; entries, registrations,
// listener sets, iterators and event records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ogs/event.h"
#include "ogs/handles.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;
using ogs_test::Journal;
using ogs_test::kRed;
using ogs_test::kWhite;
using ogs_test::MakeColouredBox;
using ogs_test::RecordingListener;
using ogs_test::Scene;
using ogs_test::Show;

// Drives a canvas through a Scene, whose host counts paints and erases and lets the tests read the
// resulting pixels. A typical test adds entries or registrations, calls Settle to finish pending
// work and start the counters afresh, makes one change, calls Flush and then checks pixels or
// counters. Entries and registrations stay on the canvas only while their holders live, so the
// tests keep holders in locals even where they never use them again. Recording listeners count how
// often they are held and released, which makes ownership visible.
class CanvasTest : public ogs_test::OgsTest {};

// Walks the iterator to its end and owns it, so callers pass a fresh one or move theirs in. Each
// registration on the list must have a RecordingListener, because Current is cast and used without
// a null check.
std::vector<std::string> Names(Owned<Iterator> it) {
  std::vector<std::string> names;
  for (; !it->AtEnd(); it->Next()) names.push_back(static_cast<RecordingListener*>(it->Current())->name());
  return names;
}

TEST_F(CanvasTest, NewCanvasHasEmptyListsAndPaintsNothing) {
  Scene scene(40, 30);
  EXPECT_TRUE(scene.canvas->foreground().IsEmpty());
  EXPECT_TRUE(scene.canvas->background().IsEmpty());
  EXPECT_TRUE(scene.canvas->MouseListeners()->AtEnd());
  EXPECT_TRUE(scene.canvas->KeyListeners()->AtEnd());
  EXPECT_TRUE(scene.canvas->FocusListeners()->AtEnd());
  scene.Settle();
  scene.canvas->PaintForeground();
  scene.canvas->PaintBackground();
  scene.canvas->InvalidateForeground();
  // With both lists empty, neither the paint calls nor the invalidation may even ask the host for
  // a context.
  EXPECT_EQ(scene.host.freshContexts, 0);
}

TEST_F(CanvasTest, EntriesArePaintedOnlyWithAnElementWhenVisibleAndWhereTheyMeetThePaintArea) {
  Scene scene(60, 30);
  EntryHolder empty = scene.canvas->AddEntry();
  // Visible but without an element, so there is nothing to paint.
  empty->SetVisible(true);
  EntryHolder hidden = scene.canvas->AddEntry();
  // Has an element but is never made visible; new entries start hidden.
  hidden->SetElement(MakeColouredBox(scene.canvas.get(), 0, 0, 9, 9, ogs_test::kRedRGBA));
  // A visible foreground element without bounds has nowhere to be: it is not painted.
  Owned<Element> unbounded = MakeBox(scene.canvas.get());
  unbounded->SetForeground(MakeColour(ogs_test::kRedRGBA));
  EntryHolder nowhere = Show(*scene.canvas, std::move(unbounded));
  // Touching the visible rectangle (0..59) along its right edge is meeting it.
  EntryHolder edge = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 59, 0, 80, 5, ogs_test::kRedRGBA));
  // Starts at column 60, one past the last visible column, so it misses the area that the entry at
  // 59 just touches.
  EntryHolder outside = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 60, 10, 80, 15, ogs_test::kRedRGBA));
  scene.Settle();
  // Bounds are inclusive, so 0..59 by 0..29 covers the whole 60 by 30 view and makes every entry a
  // candidate for painting.
  scene.canvas->InvalidateBackground(MakeRect(0, 0, 59, 29).get(), nullptr);
  scene.Settle();
  EXPECT_EQ(scene.host.Pixel(5, 5), kWhite);
  EXPECT_EQ(scene.host.Pixel(59, 2), kRed);
  // Stops before column 59, where the edge entry is rightly painted red.
  EXPECT_EQ(scene.host.CountNot(kWhite, 0, 0, 59, 30), 0);
}

TEST_F(CanvasTest, LaterEntriesArePaintedOverEarlierOnes) {
  Scene scene(40, 30);
  EntryHolder first = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 0, 0, 9, 9, ogs_test::kRedRGBA));
  EntryHolder second = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 5, 5, 14, 14, ogs_test::kBlueRGBA));
  scene.Settle();
  // (7, 7) lies in both boxes, 0..9 and 5..14, so the later one shows; (2, 2) lies only in the
  // first.
  EXPECT_EQ(scene.host.Pixel(7, 7), ogs_test::kBlue);
  EXPECT_EQ(scene.host.Pixel(2, 2), kRed);
  EXPECT_EQ(scene.canvas->foreground().Count(), 2u);
}

TEST_F(CanvasTest, VisibilityChangesInvalidateOnlyWhenTheyChangeSomething) {
  Scene scene(40, 30);
  EntryHolder entry = scene.canvas->AddEntry();
  scene.Settle();
  // Without an element: the flag is set and nothing is invalidated, also by a later element.
  entry->SetVisible(true);
  EXPECT_TRUE(entry->IsVisible());
  // Giving an element to an entry that is already visible asks for no repaint, so the flush below
  // finds nothing to do.
  entry->SetElement(MakeColouredBox(scene.canvas.get(), 0, 0, 9, 9, ogs_test::kRedRGBA));
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  // Setting the flag to the value it already has must not count as a change.
  entry->SetVisible(true);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.paints, 0);
  // Hiding erases the area; showing repaints it.
  entry->SetVisible(false);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.erases, 1);
  EXPECT_EQ(scene.host.Pixel(5, 5), kWhite);
  // Clears the erase counted above, so the checks below see only what showing the entry causes.
  scene.Settle();
  entry->SetVisible(true);
  scene.canvas->Flush();
  // Showing goes through the paint path alone: one paint and no erase.
  EXPECT_EQ(scene.host.erases, 0);
  EXPECT_EQ(scene.host.paints, 1);
  EXPECT_EQ(scene.host.Pixel(5, 5), kRed);
}

TEST_F(CanvasTest, DroppingAnEntryHolderRemovesAndErasesIt) {
  Scene scene(40, 30);
  // Stands well apart at 20..29, so erasing 0..9 must leave it untouched.
  EntryHolder keep = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 20, 0, 29, 9, ogs_test::kRedRGBA));
  EntryHolder entry = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 0, 0, 9, 9, ogs_test::kRedRGBA));
  scene.Settle();
  ElementEntry* raw = entry.get();
  EXPECT_EQ(raw->owner, scene.canvas.get());
  entry.Reset();
  // The entry leaves the list at once, but its pixels are erased only by the flush that follows.
  EXPECT_EQ(scene.canvas->foreground().Count(), 1u);
  scene.canvas->Flush();
  EXPECT_EQ(scene.host.Pixel(5, 5), kWhite);
  EXPECT_EQ(scene.host.Pixel(25, 5), kRed);
  // RemoveEntry of an entry that is in no list only hides it.
  Owned<ElementEntry> loose = MakeElementEntry(scene.canvas.get());
  loose->SetVisible(true);
  scene.canvas->RemoveEntry(loose.get());
  EXPECT_FALSE(loose->IsVisible());
  EXPECT_EQ(scene.canvas->foreground().Count(), 1u);
}

TEST_F(CanvasTest, HandlesOutliveTheirCanvasUnlisted) {
  Journal journal;
  // The journal and listener are declared before the holders and so are destroyed after them,
  // which keeps the listener alive for as long as a registration may hold it.
  RecordingListener listener("L", &journal);
  EntryHolder entry;
  RegistrationHolder registration;
  {
    Scene scene(40, 30);
    entry = Show(*scene.canvas, MakeColouredBox(scene.canvas.get(), 0, 0, 9, 9, ogs_test::kRedRGBA));
    EntryHolder background = scene.canvas->AddBackgroundEntry();
    registration = scene.canvas->AddKeyListener();
    registration->SetListener(listener.Hold());
    // Taken while the canvas is alive, to show that a walk in progress is ended by the canvas and
    // not left on a freed list.
    Owned<Iterator> walk = scene.canvas->KeyListeners();
    scene.canvas.Reset();
    // The canvas went first: every back-link is clear, and the walk has ended.
    EXPECT_EQ(entry->owner, nullptr);
    EXPECT_EQ(background->owner, nullptr);
    EXPECT_EQ(registration->owner, nullptr);
    EXPECT_TRUE(walk->AtEnd());
    EXPECT_FALSE(walk->Next());
  }
  // Dropping the holders now touches no canvas (the sanitizers would see it).
  entry.Reset();
  registration.Reset();
  // The registration kept its hold on the listener after the canvas went, and gives it back only
  // when its own holder is dropped.
  EXPECT_EQ(listener.holds, 0);
}

TEST_F(CanvasTest, ListenersAreAskedMostRecentlyAddedFirst) {
  Scene scene(40, 30);
  Journal journal;
  RecordingListener one("L1", &journal), two("L2", &journal), three("L3", &journal);
  RegistrationHolder r1 = scene.canvas->AddMouseListener();
  r1->SetListener(one.Hold());
  RegistrationHolder r2 = scene.canvas->AddMouseListener();
  r2->SetListener(two.Hold());
  RegistrationHolder r3 = scene.canvas->AddKeyListener();
  r3->SetListener(three.Hold());
  // New registrations go to the front, so the second mouse listener comes first. The key listener
  // is on a list of its own.
  EXPECT_EQ(Names(scene.canvas->MouseListeners()), (std::vector<std::string>{"L2", "L1"}));
  EXPECT_EQ(Names(scene.canvas->KeyListeners()), (std::vector<std::string>{"L3"}));
  // Removing twice, or removing what was never added, changes nothing.
  scene.canvas->RemoveListener(r1.get());
  scene.canvas->RemoveListener(r1.get());
  // Made for this canvas but never added to a list, so removing it must find nothing and leave the
  // others alone.
  Owned<ListenerRegistration> stranger = MakeListenerRegistration(scene.canvas.get());
  scene.canvas->RemoveListener(stranger.get());
  EXPECT_EQ(Names(scene.canvas->MouseListeners()), (std::vector<std::string>{"L2"}));
  // Removal clears the back-link although the holder still exists; the listener itself is let go
  // only when r1 is reset further down.
  EXPECT_EQ(r1->owner, nullptr);
  // Dropping a holder unregisters and releases its listener.
  r2.Reset();
  EXPECT_TRUE(scene.canvas->MouseListeners()->AtEnd());
  EXPECT_EQ(two.holds, 0);
  r1.Reset();
  r3.Reset();
  EXPECT_EQ(one.holds + three.holds, 0);
}

TEST_F(CanvasTest, ListWalksNeverUnlinkAndSurviveARegistrationLeaving) {
  Scene scene(40, 30);
  Journal journal;
  RecordingListener a("A", &journal), b("B", &journal), c("C", &journal);
  RegistrationHolder ra = scene.canvas->AddKeyListener();
  ra->SetListener(a.Hold());
  RegistrationHolder rb = scene.canvas->AddKeyListener();
  rb->SetListener(b.Hold());
  RegistrationHolder rc = scene.canvas->AddKeyListener();
  rc->SetListener(c.Hold());
  Owned<Iterator> walk = scene.canvas->KeyListeners();  // C, B, A
  // Erase does nothing on a canvas walk, as the position staying on C shows. Registrations leave
  // only through their holder or RemoveListener.
  walk->Erase();
  EXPECT_EQ(static_cast<RecordingListener*>(walk->Current())->name(), "C");
  // The copy has its own position: it stays on C while the original moves to B.
  Owned<Iterator> copy = walk->Clone();
  EXPECT_TRUE(walk->Next());
  EXPECT_EQ(static_cast<RecordingListener*>(walk->Current())->name(), "B");
  EXPECT_EQ(static_cast<RecordingListener*>(copy->Current())->name(), "C");
  // B leaves while the walk stands on it: the walk goes on with A, as if B had been passed.
  rb.Reset();
  // Next tells whether the walk now stands on an item, so it is true on reaching A and false when
  // it passes the end.
  EXPECT_TRUE(walk->Next());
  EXPECT_EQ(static_cast<RecordingListener*>(walk->Current())->name(), "A");
  EXPECT_FALSE(walk->Next());
  EXPECT_TRUE(walk->AtEnd());
  // The copy still stands on C and sees the list as it is now, without B.
  EXPECT_EQ(Names(std::move(copy)), (std::vector<std::string>{"C", "A"}));
  // A registration without a listener yields none.
  RegistrationHolder bare = scene.canvas->AddKeyListener();
  // The newest registration comes first, so the walk begins on the bare one: Current is null
  // although the walk is not at its end.
  EXPECT_EQ(scene.canvas->KeyListeners()->Current(), nullptr);
}

TEST_F(CanvasTest, EntriesAndRegistrationsCannotBeCopied) {
  Scene scene(40, 30);
  EntryHolder entry = scene.canvas->AddEntry();
  RegistrationHolder registration = scene.canvas->AddFocusListener();
  EXPECT_FALSE(entry->Clone());
  EXPECT_FALSE(registration->Clone());
  // The refused clone must leave the original still linked to its canvas.
  EXPECT_EQ(entry->owner, scene.canvas.get());
  EXPECT_FALSE(entry->MakePainter());
  EXPECT_FALSE(entry->MakeSizer());
  entry->SetElement(MakeBox(scene.canvas.get()));
  Owned<Painter> painter = entry->MakePainter();
  ASSERT_TRUE(painter);
  // The entry hands the canvas's own origin object to the painter, so the comparison is of
  // addresses and not of coordinates.
  EXPECT_EQ(dynamic_cast<PainterBase*>(painter.get())->origin(), scene.canvas->GetOrigin());
  Element* element = entry->GetElement();
  Owned<Element> taken = entry->TakeElement();
  // Ownership moves out with the same object, and the entry is left without an element.
  EXPECT_EQ(taken.get(), element);
  EXPECT_EQ(entry->GetElement(), nullptr);
  // Setting the element already held keeps it held once.
  entry->SetElement(std::move(taken));
  // For a moment both this holder and the entry own the element. SetElement has to recognise its
  // own element, or it would release the object it is about to keep.
  Owned<Element> same(entry->GetElement());
  entry->SetElement(std::move(same));
  EXPECT_EQ(entry->GetElement(), element);
}

TEST_F(CanvasTest, ListenerSetsOwnTheirMembers) {
  Scene scene(40, 30);
  Journal journal;
  RecordingListener shared("S", &journal), other("O", &journal);
  Owned<ListenerSet> set = scene.canvas->NewListenerSet();
  EXPECT_TRUE(set->IsEmpty());
  EXPECT_TRUE(set->MakeIterator()->AtEnd());
  set->Add(shared.Hold());
  // Adding the same listener again is allowed, and each addition is a hold of its own.
  set->Add(shared.Hold());
  EXPECT_TRUE(set->Contains(&shared));
  EXPECT_FALSE(set->Contains(&other));
  EXPECT_EQ(shared.holds, 2);
  // A copy holds its own clones of the members; the set keeps its own.
  Owned<ListenerSet> copy = set->Clone();
  // Two members in the set and two clones in the copy make 4 holds; dropping the copy brings the
  // count back to 2.
  EXPECT_EQ(shared.holds, 4);
  copy.Reset();
  set->Add(other.Hold());
  Owned<Iterator> walk = set->MakeIterator();
  Owned<Iterator> second = walk->Clone();
  EXPECT_TRUE(walk->Next());
  // The order is S, S, O, so two steps lead to the last member, while the cloned iterator stays on
  // the first.
  EXPECT_TRUE(walk->Next());
  EXPECT_EQ(walk->Current(), &other);
  EXPECT_EQ(second->Current(), &shared);
  // Erasing the last member leaves the walk at its end.
  walk->Erase();
  EXPECT_TRUE(walk->AtEnd());
  EXPECT_EQ(other.holds, 0);
  EXPECT_FALSE(set->Contains(&other));
  walk.Reset();
  second.Reset();
  // Releasing the set releases each member, twice for the listener held twice.
  const int before = shared.releases;
  set.Reset();
  EXPECT_EQ(shared.releases, before + 2);
  EXPECT_EQ(shared.holds, 0);
}

TEST_F(CanvasTest, EventRecordsAndTheirCopies) {
  Scene scene(40, 30);
  Owned<Event> event = scene.canvas->MakeEvent();
  EXPECT_EQ(event->GetCode(), 0);
  EXPECT_EQ(event->GetPosition(), nullptr);
  EXPECT_EQ(event->GetPressPosition(), nullptr);
  EXPECT_EQ(event->GetModifiers(), nullptr);
  EXPECT_EQ(dynamic_cast<CanvasEvent*>(event.get())->canvas(), scene.canvas.get());
  event->SetCode(EVENT_MOTION);
  event->SetPosition(MakePoint(3, 4));
  Owned<Modifiers> modifiers = MakeModifiers();
  modifiers->SetShift(true);
  event->SetModifiers(std::move(modifiers));
  // Passing the modifiers hands over ownership, so the caller's holder is empty afterwards.
  EXPECT_FALSE(modifiers);
  Owned<Event> copy = event->Clone();
  EXPECT_EQ(copy->GetCode(), EVENT_MOTION);
  EXPECT_EQ(copy->GetPressPosition(), nullptr);
  ASSERT_NE(copy->GetPosition(), nullptr);
  // The copy must hold a point and modifiers of its own; different addresses with equal contents
  // show that.
  EXPECT_NE(copy->GetPosition(), event->GetPosition());
  EXPECT_EQ(copy->GetPosition()->GetY(), 4);
  EXPECT_NE(copy->GetModifiers(), event->GetModifiers());
  EXPECT_TRUE(copy->GetModifiers()->IsShift());
  event->SetPressPosition(MakePoint(1, 1));
  EXPECT_EQ(event->Clone()->GetPressPosition()->GetX(), 1);
  // An empty holder empties the part.
  event->SetPosition(Owned<Point>());
  EXPECT_EQ(event->GetPosition(), nullptr);
}

TEST(EventCodes, AreTheDocumentedNumbers) {
  EXPECT_EQ(EVENT_BUTTON, 70000);
  EXPECT_EQ(EVENT_DOUBLE_CLICK, 70001);
  EXPECT_EQ(EVENT_MOTION, 70004);
  EXPECT_EQ(EVENT_VIEW_RESIZED, 71000);
  EXPECT_EQ(EVENT_FOCUS_GAINED, 71001);
  EXPECT_EQ(EVENT_FOCUS_LOST, 71002);
  EXPECT_EQ(EVENT_CONTEXT_MENU, 71003);
  EXPECT_EQ(KEY_MODIFIERS, 66000);
  EXPECT_EQ(KEY_F1, 67000);
  EXPECT_EQ(KEY_F12, 67011);
  const int32_t movement[] = {KEY_PAGEUP, KEY_PAGEDOWN, KEY_HOME, KEY_END, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};
  // The order of the array matters: KEY_PAGEUP is 68000 and each following key is one higher, up
  // to KEY_DOWN at 68007.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(movement[i], 68000 + i);
  // These two are the ASCII control codes DEL and BS, so they lie outside the numbered ranges
  // above.
  EXPECT_EQ(KEY_DELETE, 127);
  EXPECT_EQ(KEY_BACKSPACE, 8);
}

}  // namespace

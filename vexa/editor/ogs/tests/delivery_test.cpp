// delivery_test.cpp — collecting, filtering, notifying, updating and offering events to recording
// listeners.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ogs/listener.h"
#include "support/ogs_test_support.h"

namespace {

using namespace ogs_ns;
using ogs_test::Journal;
using ogs_test::RecordingListener;
using ogs_test::Scene;
using Lines = std::vector<std::string>;

// Checks how events reach listeners: collectors ask the registered listeners and build a set, the
// Fire and Update calls deliver to such a set, and the Offer calls walk an iterator until a
// listener takes the event. Recording listeners write "name:Operation" lines into one shared
// journal, so a single comparison proves both who was asked and in what order. The fixture owns
// the scene, the event and the registrations, and its helpers build sets directly or register
// listeners with the canvas. A listener must outlive the sets and registrations that refer to it.
class DeliveryTest : public ogs_test::OgsTest {
 protected:
  // The scene comes before the event because its canvas makes the event.
  void SetUp() override {
    OgsTest::SetUp();
    scene_ = std::make_unique<Scene>(40, 30);
    event_ = scene_->canvas->MakeEvent();
  }
  // Takes things down in reverse: the event and the registrations go while the canvas that made
  // them still exists, then the scene, then the base fixture. The listeners stay until the fixture
  // itself is destroyed.
  void TearDown() override {
    event_.Reset();
    registrations_.clear();
    scene_.reset();
    OgsTest::TearDown();
  }
  /// Registers the listener with the canvas's mouse (or key, or focus) list.
  void Register(RecordingListener& listener, char list = 'm') {
    // Any letter other than 'm' or 'k' selects the focus list.
    RegistrationHolder r = list == 'm'   ? scene_->canvas->AddMouseListener()
                           : list == 'k' ? scene_->canvas->AddKeyListener()
                                         : scene_->canvas->AddFocusListener();
    r->SetListener(listener.Hold());
    // The holder is kept because resetting it ends the registration.
    registrations_.push_back(std::move(r));
  }
  // Members keep the order given here, unlike the registration lists, which are walked newest
  // first. Each one is added through its own hold, so a listener's hold count shows whether a set
  // still refers to it.
  Owned<ListenerSet> SetOf(std::initializer_list<RecordingListener*> members) {
    Owned<ListenerSet> set = scene_->canvas->NewListenerSet();
    for (RecordingListener* l : members) set->Add(l->Hold());
    return set;
  }
  // The cast is valid only for sets made up entirely of recording listeners.
  static Lines Members(ListenerSet* set) {
    Lines names;
    for (Owned<Iterator> it = set->MakeIterator(); !it->AtEnd(); it->Next())
      names.push_back(static_cast<RecordingListener*>(it->Current())->name());
    return names;
  }

  /// A recording listener that lives as long as the fixture (longer than any registration).
  RecordingListener& Listener(const char* name) { return listeners_.emplace_back(name, &journal_); }

  Journal journal_;
  // A list, not a vector: tests keep references to earlier listeners while adding more, and growth
  // must not move them.
  std::list<RecordingListener> listeners_;
  std::unique_ptr<Scene> scene_;
  Owned<Event> event_;
  std::vector<RegistrationHolder> registrations_;
};

TEST_F(DeliveryTest, CollectingOverNoListenersGivesAnEmptySet) {
  for (auto collect : {CollectPressTargets, CollectHoverTargets, CollectDropTargets, CollectContextTargets}) {
    Owned<ListenerSet> set = collect(scene_->canvas.get(), event_.get());
    // No listeners still yields a set object, not an empty holder.
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->IsEmpty());
  }
}

TEST_F(DeliveryTest, CollectingAsksEveryMouseListenerNewestFirst) {
  RecordingListener& a = Listener("A");
  RecordingListener& b = Listener("B");
  RecordingListener& c = Listener("C");
  a.targetPress = true;
  c.targetPress = true;
  Register(a);
  Register(b);
  Register(c);
  Owned<ListenerSet> set = CollectPressTargets(scene_->canvas.get(), event_.get());
  // B is asked although it declines; the set then keeps the takers in the order they were asked, C
  // before A.
  EXPECT_EQ(journal_.lines, (Lines{"C:PressTarget", "B:PressTarget", "A:PressTarget"}));
  EXPECT_EQ(Members(set.get()), (Lines{"C", "A"}));
  journal_.Clear();
  b.targetHover = true;
  // A and C still want presses, yet only B appears, so each collector goes by its own question.
  // The temporary set lives until the end of the statement, which keeps the raw pointer valid.
  EXPECT_EQ(Members(CollectHoverTargets(scene_->canvas.get(), event_.get()).get()), (Lines{"B"}));
  a.targetDrop = true;
  EXPECT_EQ(Members(CollectDropTargets(scene_->canvas.get(), event_.get()).get()), (Lines{"A"}));
  c.targetContext = true;
  EXPECT_EQ(Members(CollectContextTargets(scene_->canvas.get(), event_.get()).get()), (Lines{"C"}));
}

TEST_F(DeliveryTest, FilteringKeepsTheWilling) {
  RecordingListener& a = Listener("A");
  RecordingListener& b = Listener("B");
  RecordingListener& c = Listener("C");
  b.acceptPress = false;
  Owned<ListenerSet> set = SetOf({&a, &b, &c});
  FirePressed(set.get(), event_.get());
  EXPECT_EQ(Members(set.get()), (Lines{"A", "C"}));
  // The set had B's only hold, so dropping B from it must bring the count back to zero.
  EXPECT_EQ(b.holds, 0);
  a.acceptHover = c.acceptHover = false;
  FireHoverEntered(set.get(), event_.get());
  EXPECT_TRUE(set->IsEmpty());
  Owned<ListenerSet> drag = SetOf({&a, &b});
  Owned<ListenerSet> sources = SetOf({&c});
  a.acceptDrag = false;
  // Only the first set is filtered; the sources are passed along to the listeners.
  FireDragEntered(drag.get(), sources.get(), event_.get());
  EXPECT_EQ(Members(drag.get()), (Lines{"B"}));
}

TEST_F(DeliveryTest, NotifyingTellsEveryMember) {
  RecordingListener& a = Listener("A");
  RecordingListener& b = Listener("B");
  Owned<ListenerSet> set = SetOf({&a, &b});
  Owned<ListenerSet> sources = SetOf({&a});
  FireMouseReleased(set.get(), event_.get());
  FireMouseCancelled(set.get(), event_.get());
  FireMouseDragged(set.get(), event_.get());
  FireMouseExited(set.get(), event_.get());
  FireHoverMoved(set.get(), event_.get());
  FireDragExited(set.get(), event_.get());
  FireDragOver(set.get(), event_.get());
  FireDropped(set.get(), sources.get(), event_.get());
  // Eight calls to two members give sixteen lines, and both members hear one call before the next
  // begins.
  EXPECT_EQ(journal_.lines,
            (Lines{"A:Released", "B:Released", "A:PressCancelled", "B:PressCancelled", "A:Dragged", "B:Dragged",
                   "A:HoverExited", "B:HoverExited", "A:HoverMoved", "B:HoverMoved", "A:DragExited", "B:DragExited",
                   "A:DragOver", "B:DragOver", "A:Dropped", "B:Dropped"}));
  EXPECT_EQ(Members(set.get()), (Lines{"A", "B"}));
}

TEST_F(DeliveryTest, UpdatingTellsStayingEnteringThenLeaving) {
  RecordingListener& a = Listener("A");
  RecordingListener& b = Listener("B");
  RecordingListener& c = Listener("C");
  RecordingListener& d = Listener("D");
  Owned<ListenerSet> sources = SetOf({&a});
  // Identical sets: only DragOver.
  {
    // Two separate sets with the same listeners, so staying is decided by the members and not by
    // the set object.
    Owned<ListenerSet> before = SetOf({&a, &b}), after = SetOf({&a, &b});
    UpdateDragTargets(before.get(), after.get(), sources.get(), event_.get());
    EXPECT_EQ(journal_.lines, (Lines{"A:DragOver", "B:DragOver"}));
  }
  journal_.Clear();
  // B stays, C enters, D refuses to enter (and is neither kept nor told it left), A leaves.
  d.acceptDrag = false;
  Owned<ListenerSet> before = SetOf({&a, &b}), after = SetOf({&b, &c, &d});
  UpdateDragTargets(before.get(), after.get(), sources.get(), event_.get());
  EXPECT_EQ(journal_.lines, (Lines{"B:DragOver", "C:DragEntered", "D:DragEntered", "A:DragExited"}));
  // The new set ends up holding just those that stayed or agreed to enter.
  EXPECT_EQ(Members(after.get()), (Lines{"B", "C"}));
  EXPECT_EQ(d.holds, 0);
  journal_.Clear();
  d.acceptHover = false;
  // Fresh sets are needed because the drag update has already removed D from the previous one.
  Owned<ListenerSet> oldHover = SetOf({&a, &b}), newHover = SetOf({&b, &c, &d});
  UpdateHover(oldHover.get(), newHover.get(), event_.get());
  EXPECT_EQ(journal_.lines, (Lines{"B:HoverMoved", "C:HoverEntered", "D:HoverEntered", "A:HoverExited"}));
  EXPECT_EQ(Members(newHover.get()), (Lines{"B", "C"}));
}

TEST_F(DeliveryTest, OfferingStopsAtTheFirstTakerUnlessAllAreAsked) {
  RecordingListener& a = Listener("A");
  RecordingListener& b = Listener("B");
  RecordingListener& c = Listener("C");
  Register(a, 'k');
  Register(b, 'k');
  Register(c, 'k');  // asked C, B, A
  b.takeKey = true;
  a.takeKey = true;
  event_->SetCode('x');
  Owned<Iterator> keys = scene_->canvas->KeyListeners();
  EXPECT_TRUE(OfferEvent(keys, event_.get(), false));
  // The offer empties the caller's iterator, so every later offer needs a new one.
  EXPECT_FALSE(keys);
  // B takes the key, so A, the oldest registration, is never reached.
  EXPECT_EQ(journal_.lines, (Lines{"C:KeyPressed", "B:KeyPressed"}));
  journal_.Clear();
  // The modifier event goes to every key listener, even after one took it.
  event_->SetCode(KEY_MODIFIERS);
  keys = scene_->canvas->KeyListeners();
  EXPECT_TRUE(OfferEvent(keys, event_.get(), true));
  EXPECT_EQ(journal_.lines, (Lines{"C:KeyPressed", "B:KeyPressed", "A:KeyPressed"}));
  EXPECT_EQ(a.codes.back(), KEY_MODIFIERS);
  // Nobody takes it: false.
  a.takeKey = b.takeKey = false;
  keys = scene_->canvas->KeyListeners();
  EXPECT_FALSE(OfferEvent(keys, event_.get(), false));
}

TEST_F(DeliveryTest, OfferingOverAnEmptyListAnswersFalseAndStillTakesTheIterator) {
  Owned<Iterator> none = scene_->canvas->FocusListeners();
  EXPECT_FALSE(OfferFocusEvent(none, event_.get(), false));
  EXPECT_FALSE(none);
  // An iterator holder with nothing in it is accepted too, and answers false like a walk over an
  // empty list.
  Owned<Iterator> empty;
  EXPECT_FALSE(OfferDoubleClick(empty, event_.get(), false));
}

TEST_F(DeliveryTest, EachOfferAsksItsOwnOperation) {
  RecordingListener& a = Listener("A");
  a.takeFocus = a.takeDouble = a.takeContext = true;
  a.targetContext = true;
  Register(a, 'f');
  Register(a, 'm');
  Owned<Iterator> focus = scene_->canvas->FocusListeners();
  EXPECT_TRUE(OfferFocusEvent(focus, event_.get(), false));
  Owned<Iterator> mouse = scene_->canvas->MouseListeners();
  EXPECT_TRUE(OfferDoubleClick(mouse, event_.get(), false));
  Owned<ListenerSet> targets = CollectContextTargets(scene_->canvas.get(), event_.get());
  Owned<Iterator> context = targets->MakeIterator();
  EXPECT_TRUE(OfferContextMenu(context, event_.get(), false));
  // The ContextTarget line comes from collecting the set; the offer itself adds only ContextMenu.
  EXPECT_EQ(journal_.lines, (Lines{"A:FocusChanged", "A:DoubleClicked", "A:ContextTarget", "A:ContextMenu"}));
}

TEST_F(DeliveryTest, AListenerLeavingDuringAnOfferEndsNothingElse) {
  // A listener that drops its own registration when it is asked.
  struct Leaver final : InputListener {
    RegistrationHolder* own = nullptr;
    int asked = 0;
    bool KeyPressed(Event*) override {
      ++asked;
      // Ends the registration while the offer's iterator is still standing on it.
      own->Reset();
      return false;
    }
    // The listener is a local variable, so releasing it must not delete it.
    void Release() override {}
    Owned<InputListener> Clone() const override { return Owned<InputListener>(); }
  } leaver;
  RecordingListener& after = Listener("After");
  Register(after, 'k');
  // Registered last and therefore asked first, so the walk has to get past the vanished
  // registration to reach the older listener.
  RegistrationHolder mine = scene_->canvas->AddKeyListener();
  mine->SetListener(Owned<InputListener>(&leaver));
  // Must be set before the offer, since KeyPressed dereferences it.
  leaver.own = &mine;
  Owned<Iterator> keys = scene_->canvas->KeyListeners();
  EXPECT_FALSE(OfferEvent(keys, event_.get(), false));
  EXPECT_EQ(leaver.asked, 1);
  EXPECT_EQ(journal_.lines, (Lines{"After:KeyPressed"}));
}

TEST_F(DeliveryTest, DefaultListenerTakesPartInNothing) {
  // Overrides only the lifetime methods, so each answer below comes from the base class. Declining
  // by default means a listener takes part only in what it overrides.
  struct Quiet final : InputListener {
    void Release() override {}
    Owned<InputListener> Clone() const override { return Owned<InputListener>(); }
  } quiet;
  Owned<ListenerSet> sources = scene_->canvas->NewListenerSet();
  EXPECT_FALSE(quiet.PressTarget(event_.get()));
  EXPECT_FALSE(quiet.HoverTarget(event_.get()));
  EXPECT_FALSE(quiet.DropTargetAt(event_.get()));
  EXPECT_FALSE(quiet.ContextTarget(event_.get()));
  EXPECT_FALSE(quiet.Pressed(event_.get()));
  EXPECT_FALSE(quiet.HoverEntered(event_.get()));
  EXPECT_FALSE(quiet.DragEntered(event_.get(), sources.get()));
  EXPECT_FALSE(quiet.ContextMenu(event_.get()));
  EXPECT_FALSE(quiet.KeyPressed(event_.get()));
  EXPECT_FALSE(quiet.FocusChanged(event_.get()));
  EXPECT_FALSE(quiet.DoubleClicked(event_.get()));
}

}  // namespace

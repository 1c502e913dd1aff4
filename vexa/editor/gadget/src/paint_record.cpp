// paint_record.cpp — the paint record: the canvas's window host, mouse, key and focus input as
// drawing-layer events, and the tick and drag timers.
//
// Sets that are being notified are taken into locals first: a listener may end the record (a
// context-menu callback that closes the window), and a set must not go while it is walked.
#include <utility>

#include "base/allocator.h"
#include "editor/paint_subwin.h"
#include "gui/window.h"
#include "ogs/listener.h"
#include "ogs/modifiers.h"
#include "win32/user.h"

namespace {

// The high bit of the result says the key is down at this moment, independent of the message being
// handled; the other bits are ignored.
bool KeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The drawing layer's code of a toolkit key code; 0 for the keys it leaves alone (Insert, and
// Return, Escape and Tab, which arrive as characters).
int32_t DrawingKeyCode(int32_t key) {
  // Both sets of codes must number F1 to F12 without gaps, because only the distance from F1 is
  // carried over: F3 becomes KEY_F1 + 2.
  if (key >= IDC_KEY_F1 && key <= IDC_KEY_F12) return ogs_ns::KEY_F1 + (key - IDC_KEY_F1);
  switch (key) {
    case IDC_KEY_LEFT:
      return ogs_ns::KEY_LEFT;
    case IDC_KEY_RIGHT:
      return ogs_ns::KEY_RIGHT;
    case IDC_KEY_UP:
      return ogs_ns::KEY_UP;
    case IDC_KEY_DOWN:
      return ogs_ns::KEY_DOWN;
    case IDC_KEY_HOME:
      return ogs_ns::KEY_HOME;
    case IDC_KEY_END:
      return ogs_ns::KEY_END;
    case IDC_KEY_PAGEDOWN:
      return ogs_ns::KEY_PAGEDOWN;
    case IDC_KEY_PAGEUP:
      return ogs_ns::KEY_PAGEUP;
    case IDC_KEY_DELETE:
      return ogs_ns::KEY_DELETE;
    case IDC_KEY_BACK:
      return ogs_ns::KEY_BACKSPACE;
    default:
      // OnKeyDown takes 0 as "not for the canvas" and returns false without making an event.
      return 0;
  }
}

}  // namespace

IDC_PaintRecord::IDC_PaintRecord(IDC_PaintSubWin* owner)
    : owner(owner),
      cursor(LoadCursorA(nullptr, IDC_ARROW)),
      origin(ogs_ns::MakePoint(0, 0)),
      visibleRect(ogs_ns::MakeRect(0)),
      life_(std::make_shared<int>(0)) {
  // The canvas gets this record as its host, so it is made in the body, after the initializer list
  // has set the origin and the visible rectangle that the host hands out.
  canvas = ogs_ns::MakeCanvas(this);
  if (!canvas || !origin || !visibleRect) throw OutOfMemoryError();
  // Both targets keep a bare pointer to this record, so no timer may outlive it; the destructor
  // drops the timers for that reason.
  tickTarget.callback = IDC_Callback{&IDC_PaintRecord::OnTick, this};
  dragTarget.callback = IDC_Callback{&IDC_PaintRecord::OnDragTick, this};
}

IDC_PaintRecord::~IDC_PaintRecord() {
  // The token goes first: a delivery further up the call stack that holds a weak copy then finds
  // it expired and returns without touching the fields released below.
  life_.reset();
  IDC_ReleaseRef(keyHandler);
  // The timers were scheduled with the addresses of dragTarget and tickTarget, so they are
  // released while those members still exist.
  dragTimer.Reset();
  tickTimer.Reset();
  visibleRect.Reset();
  origin.Reset();
  backgroundColour.Reset();
  hoverSet.Reset();
  dropTargets.Reset();
  pressSet.Reset();
  pressPosition.Reset();
  // The listener sets above were collected from the canvas, which therefore stays until they are
  // gone.
  canvas.Reset();
}

// -----------------------------------------------------------------------------------------------
// The window host
// -----------------------------------------------------------------------------------------------

HWND IDC_PaintRecord::GetWindow() { return owner->GetHwnd(); }

// Each result goes back through ReleaseDC, which tells the borrowed paint context from one fetched
// here.
HDC IDC_PaintRecord::GetDC() {
  if (paintDc != nullptr) return paintDc;
  HWND hwnd = owner->GetHwnd();
  return hwnd != nullptr ? ::GetDC(hwnd) : nullptr;
}

void IDC_PaintRecord::ReleaseDC(HDC dc) {
  // The paint context belongs to the paint or erase message in progress and must stay valid until
  // that ends, so only a context fetched by GetDC is given back.
  if (dc == nullptr || dc == paintDc) return;
  ::ReleaseDC(owner->GetHwnd(), dc);
}

// Showing or hiding a scroll bar changes the view size, and the sub-window's SetRect may run
// inside this call. The view sizes before and after are compared, so listeners hear of the net
// change once.
void IDC_PaintRecord::SetContentSize(const ogs_ns::Point& size) {
  const IDC_Size before = owner->GetViewSize();
  // While this is set, SetRect sends no view event of its own; the one below covers the change.
  inResize = true;
  owner->SetContentSize(IDC_Size{size.GetX(), size.GetY()});
  inResize = false;
  const IDC_Size view = owner->GetViewSize();
  visibleRect->SetSize(view.width, view.height);
  if (view == before) return;
  const std::weak_ptr<int> alive = life_;
  SendFocusEvent(ogs_ns::EVENT_VIEW_RESIZED);
  // A listener of the view event may have ended the record, so the canvas is reached only through
  // a live token.
  if (!alive.expired()) FlushCanvas();
}

// dx and dy are the distance the content must move, so they are negative when the rectangle lies
// to the right or below. With a visible part from 100 to 300 and a rectangle from 320 to 340, dx
// is 300 - 340 = -40, and the scroll position grows by 40.
void IDC_PaintRecord::MakeVisible(const ogs_ns::Rect& r) {
  const ogs_ns::Rect& v = *visibleRect;
  int32_t dx = 0, dy = 0;
  // The left edge is tested first, so a rectangle that sticks out on both sides is aligned at its
  // left; the top edge has the same precedence below.
  if (r.GetLeft() < v.GetLeft())
    dx = v.GetLeft() - r.GetLeft();
  else if (v.GetRight() < r.GetRight())
    dx = v.GetRight() - r.GetRight();
  if (r.GetTop() < v.GetTop())
    dy = v.GetTop() - r.GetTop();
  else if (v.GetBottom() < r.GetBottom())
    dy = v.GetBottom() - r.GetBottom();
  if (dx == 0 && dy == 0) return;
  // Pending drawing is flushed before the scroll position changes.
  FlushCanvas();
  if (dragTimer.get() != nullptr) {
    // A drag held outside: quarter steps, one per drag tick, so the text does not fly past.
    dx /= 4;
    dy /= 4;
  }
  // Subtracting turns the movement of the content into a scroll position: -40 scrolls 40 further,
  // or 10 further once the drag timer exists.
  owner->ScrollTo(IDC_Point{owner->origin.x - dx, owner->origin.y - dy});
  // During a drag step pressSet is empty because OnMouseMove has taken it out, so pressHeld_ also
  // counts as a press. The first scroll of a drag goes the full distance, since the timer is only
  // made here; later ones go a quarter.
  if (pressSet || pressHeld_ != nullptr) StartDragTimer(0.05);
}

void IDC_PaintRecord::SetWindowCursor(HCURSOR c) {
  cursor = c != nullptr ? c : LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(cursor);
}

// -----------------------------------------------------------------------------------------------
// Events
// -----------------------------------------------------------------------------------------------

Owned<ogs_ns::Event> IDC_PaintRecord::MakeMouseEvent(int32_t code, int32_t x, int32_t y) {
  // Without an event the callers deliver nothing. Missing modifiers are tolerated: the event then
  // goes out without them.
  Owned<ogs_ns::Event> event = canvas->MakeEvent();
  if (!event) return event;
  Owned<ogs_ns::Modifiers> modifiers = ogs_ns::MakeModifiers();
  if (modifiers) {
    // The keys are read when the event is made, so a drag step repeated by the timer also sees
    // Control or Shift pressed since the last real move.
    modifiers->SetControl(KeyDown(VK_CONTROL));
    modifiers->SetShift(KeyDown(VK_SHIFT));
    event->SetModifiers(std::move(modifiers));
  }
  event->SetCode(code);
  // Canvas coordinates are wider than a message's: a click far down a long text stays right.
  event->SetPosition(ogs_ns::MakePoint(x - origin->GetX(), y - origin->GetY()));
  // The event gets a copy because the record needs its own for later events. It is not cleared on
  // release, so hover events after a press carry it too.
  if (pressPosition) event->SetPressPosition(pressPosition->Clone());
  return event;
}

Owned<ogs_ns::Event> IDC_PaintRecord::MakeKeyEvent(int32_t code, IDC_KeyState* state) {
  Owned<ogs_ns::Event> event = canvas->MakeEvent();
  if (!event) return event;
  // OnCodePoint has no key state and passes null; its events have all four flags off.
  const uint32_t flags = state != nullptr ? state->GetModifiers() : 0;
  Owned<ogs_ns::Modifiers> modifiers = ogs_ns::MakeModifiers();
  if (modifiers) {
    modifiers->SetShift((flags & IDC_MOD_SHIFT) != 0);
    modifiers->SetControl((flags & IDC_MOD_CONTROL) != 0);
    modifiers->SetRepeat((flags & IDC_MOD_REPEAT) != 0);
    modifiers->SetKeyUp((flags & IDC_MOD_RELEASED) != 0);
    event->SetModifiers(std::move(modifiers));
  }
  event->SetCode(code);
  return event;
}

// The event carries neither position nor modifiers. Nothing of the record is used after the
// delivery, so callers that go on must check the token themselves.
bool IDC_PaintRecord::SendFocusEvent(int32_t code) {
  Owned<ogs_ns::Event> event = canvas->MakeEvent();
  if (!event) return false;
  event->SetCode(code);
  Owned<ogs_ns::Iterator> listeners = canvas->FocusListeners();
  return ogs_ns::OfferFocusEvent(listeners, event.get(), false);
}

// -----------------------------------------------------------------------------------------------
// Press, release, motion
// -----------------------------------------------------------------------------------------------

bool IDC_PaintRecord::OnMouseDown(int32_t x, int32_t y) {
  lastMouseX = int16_t(x);
  lastMouseY = int16_t(y);
  Owned<ogs_ns::Event> event = MakeMouseEvent(ogs_ns::EVENT_BUTTON, x, y);
  if (!event) return false;
  const std::weak_ptr<int> alive = life_;
  // The set is moved out before delivery, so hoverSet is already empty and the next hover step
  // starts afresh with entered events.
  if (hoverSet) {
    Owned<ogs_ns::ListenerSet> hover = std::move(hoverSet);
    ogs_ns::FireMouseExited(hover.get(), event.get());
    if (alive.expired()) return false;
  }
  DeliverPress(event.get());
  return !alive.expired() && pressSet;
}

void IDC_PaintRecord::DeliverPress(ogs_ns::Event* event) {
  // The event was made before pressPosition changes, so the press itself still carries the
  // position of the press before it, if there was one; the drag and release events that follow
  // carry this one.
  Owned<ogs_ns::ListenerSet> set = ogs_ns::CollectPressTargets(canvas.get(), event);
  if (const ogs_ns::Point* p = event->GetPosition()) pressPosition = p->Clone();
  const std::weak_ptr<int> alive = life_;
  ogs_ns::FirePressed(set.get(), event);
  if (alive.expired()) return;
  // An empty set is stored as none, so that testing pressSet alone tells whether a press is in
  // progress.
  pressSet = set && !set->IsEmpty() ? std::move(set) : Owned<ogs_ns::ListenerSet>();
}

void IDC_PaintRecord::OnMouseUp(int32_t x, int32_t y) {
  lastMouseX = int16_t(x);
  lastMouseY = int16_t(y);
  // Scrolling by the timer stops even when no listener had taken the press.
  dragTimer.Reset();
  if (!pressSet) return;
  Owned<ogs_ns::Event> event = MakeMouseEvent(ogs_ns::EVENT_BUTTON, x, y);
  // Both sets leave the record before the event is checked, so the press ends even when no event
  // could be made.
  Owned<ogs_ns::ListenerSet> press = std::move(pressSet);
  Owned<ogs_ns::ListenerSet> targets = std::move(dropTargets);
  if (!event) return;
  const std::weak_ptr<int> alive = life_;
  if (targets) {
    // Targets get the drop while the drag is still over them, then its exit; the press listeners
    // hear of the release last.
    ogs_ns::FireDropped(targets.get(), press.get(), event.get());
    ogs_ns::FireDragExited(targets.get(), event.get());
  }
  ogs_ns::FireMouseReleased(press.get(), event.get());
  if (!alive.expired()) TrackHover(event.get());
}

// Works like OnMouseUp, except that drop targets only see the drag leave and the press listeners
// get a cancel instead of a release.
void IDC_PaintRecord::OnCancelPress(int32_t x, int32_t y) {
  lastMouseX = int16_t(x);
  lastMouseY = int16_t(y);
  dragTimer.Reset();
  if (!pressSet) return;
  Owned<ogs_ns::Event> event = MakeMouseEvent(ogs_ns::EVENT_BUTTON, x, y);
  Owned<ogs_ns::ListenerSet> press = std::move(pressSet);
  Owned<ogs_ns::ListenerSet> targets = std::move(dropTargets);
  if (!event) return;
  const std::weak_ptr<int> alive = life_;
  if (targets) ogs_ns::FireDragExited(targets.get(), event.get());
  ogs_ns::FireMouseCancelled(press.get(), event.get());
  if (!alive.expired()) TrackHover(event.get());
}

// No press set is stored here, so moves after a double click count as hover unless a press is
// already under way.
bool IDC_PaintRecord::OnDoubleClick(int32_t x, int32_t y) {
  lastMouseX = int16_t(x);
  lastMouseY = int16_t(y);
  Owned<ogs_ns::Event> event = MakeMouseEvent(ogs_ns::EVENT_DOUBLE_CLICK, x, y);
  if (!event) return false;
  const std::weak_ptr<int> alive = life_;
  if (hoverSet) {
    Owned<ogs_ns::ListenerSet> hover = std::move(hoverSet);
    ogs_ns::FireMouseExited(hover.get(), event.get());
    if (alive.expired()) return false;
  }
  Owned<ogs_ns::Iterator> listeners = canvas->MouseListeners();
  return ogs_ns::OfferDoubleClick(listeners, event.get(), false);
}

void IDC_PaintRecord::OnMouseMove(int32_t x, int32_t y) {
  lastMouseX = int16_t(x);
  lastMouseY = int16_t(y);
  Owned<ogs_ns::Event> event = MakeMouseEvent(ogs_ns::EVENT_MOTION, x, y);
  if (!event) return;
  if (!pressSet) {
    TrackHover(event.get());
    return;
  }
  const std::weak_ptr<int> alive = life_;
  // The set is held in a local during the step, so the listeners being notified stay in memory
  // even if one of them ends the record. Meanwhile pressSet is empty, and pressHeld_ tells
  // MakeVisible that the press goes on.
  Owned<ogs_ns::ListenerSet> press = std::move(pressSet);
  pressHeld_ = press.get();
  ogs_ns::FireMouseDragged(press.get(), event.get());
  if (alive.expired()) return;
  // The set is passed explicitly because pressSet is empty at this point.
  TrackDropTargets(event.get(), press.get());
  if (alive.expired()) return;
  pressHeld_ = nullptr;
  pressSet = std::move(press);
}

// A null hoverSet means tracking has not begun, so everything under the pointer is entered. Later
// calls compare the previous set with a fresh one and keep the fresh one.
void IDC_PaintRecord::TrackHover(ogs_ns::Event* event) {
  const std::weak_ptr<int> alive = life_;
  if (!hoverSet) {
    Owned<ogs_ns::ListenerSet> set = ogs_ns::CollectHoverTargets(canvas.get(), event);
    ogs_ns::FireHoverEntered(set.get(), event);
    // It stays even when it ends up empty: hover tracking has begun.
    if (!alive.expired()) hoverSet = std::move(set);
    return;
  }
  Owned<ogs_ns::ListenerSet> fresh = ogs_ns::CollectHoverTargets(canvas.get(), event);
  Owned<ogs_ns::ListenerSet> old = std::move(hoverSet);
  ogs_ns::UpdateHover(old.get(), fresh.get(), event);
  if (!alive.expired()) hoverSet = std::move(fresh);
}

void IDC_PaintRecord::TrackDropTargets(ogs_ns::Event* event) { TrackDropTargets(event, pressSet.get()); }

// The sources are the listeners that hold the press. With no targets stored, those under the
// pointer are entered; otherwise the old and fresh sets are compared.
void IDC_PaintRecord::TrackDropTargets(ogs_ns::Event* event, ogs_ns::ListenerSet* sources) {
  const std::weak_ptr<int> alive = life_;
  if (!dropTargets) {
    Owned<ogs_ns::ListenerSet> set = ogs_ns::CollectDropTargets(canvas.get(), event);
    ogs_ns::FireDragEntered(set.get(), sources, event);
    // Unlike the hover set, an empty first set is not kept, so the next drag step collects and
    // enters from the start again.
    if (!alive.expired() && set && !set->IsEmpty()) dropTargets = std::move(set);
    return;
  }
  Owned<ogs_ns::ListenerSet> fresh = ogs_ns::CollectDropTargets(canvas.get(), event);
  Owned<ogs_ns::ListenerSet> old = std::move(dropTargets);
  ogs_ns::UpdateDragTargets(old.get(), fresh.get(), sources, event);
  if (!alive.expired()) dropTargets = std::move(fresh);
}

bool IDC_PaintRecord::OnContextMenu(int32_t x, int32_t y) {
  lastMouseX = int16_t(x);
  lastMouseY = int16_t(y);
  Owned<ogs_ns::Event> event = MakeMouseEvent(ogs_ns::EVENT_CONTEXT_MENU, x, y);
  if (!event) return false;
  Owned<ogs_ns::ListenerSet> targets = ogs_ns::CollectContextTargets(canvas.get(), event.get());
  if (!targets) return false;
  // The iterator walks the local set and is declared after it, so it is destroyed first. Nothing
  // of the record is touched after the offer, which is why no token is needed.
  Owned<ogs_ns::Iterator> listeners = targets->MakeIterator();
  return ogs_ns::OfferContextMenu(listeners, event.get(), false);
}

// -----------------------------------------------------------------------------------------------
// Keys
// -----------------------------------------------------------------------------------------------

bool IDC_PaintRecord::OfferKey(int32_t code, IDC_KeyState* state, bool all) {
  Owned<ogs_ns::Event> event = MakeKeyEvent(code, state);
  if (!event) return false;
  Owned<ogs_ns::Iterator> listeners = canvas->KeyListeners();
  return ogs_ns::OfferEvent(listeners, event.get(), all);
}

bool IDC_PaintRecord::OnKeyDown(IDC_KeyState* state) {
  if (state == nullptr) return false;
  const int32_t code = DrawingKeyCode(state->GetKey());
  if (code == 0) return false;
  return OfferKey(code, state, false);
}

bool IDC_PaintRecord::OnCharacter(int32_t code, IDC_KeyState* state) {
  // The event is built here instead of in OfferKey because its released flag must be changed
  // before it is offered.
  Owned<ogs_ns::Event> event = MakeKeyEvent(code, state);
  if (!event) return false;
  // A character is typed, never released: the key state still carries the flags of the last key
  // message, which may be a release (text that arrives after its key went up).
  if (ogs_ns::Modifiers* modifiers = event->GetModifiers()) modifiers->SetKeyUp(false);
  Owned<ogs_ns::Iterator> listeners = canvas->KeyListeners();
  return ogs_ns::OfferEvent(listeners, event.get(), false);
}

bool IDC_PaintRecord::OnCodePoint(uint32_t codePoint) {
  // Zero, lone surrogate halves and values above 0x10FFFF are not characters and are refused
  // without an event.
  if (codePoint == 0 || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) return false;
  if (codePoint < 0x10000) return OfferKey(int32_t(codePoint), nullptr, false);
  // Beyond the basic plane: the two halves, as a listener of UTF-16 characters takes them; the
  // codes above 65535 are keys.
  const uint32_t v = codePoint - 0x10000;
  const std::weak_ptr<int> alive = life_;
  // For U+1F600, v is 0xF600: the first half is 0xD800 + 0x3D = 0xD83D and the second 0xDC00 +
  // 0x200 = 0xDE00. The second is sent only when a listener took the first and the record still
  // exists.
  if (!OfferKey(int32_t(0xD800 + (v >> 10)), nullptr, false)) return false;
  return !alive.expired() && OfferKey(int32_t(0xDC00 + (v & 0x3FF)), nullptr, false);
}

// -----------------------------------------------------------------------------------------------
// Timers and flushing
// -----------------------------------------------------------------------------------------------

void IDC_PaintRecord::StartTickTimer(double seconds) {
  // An existing timer is only switched on again; it keeps the interval it was made with, and the
  // argument is ignored.
  if (tickTimer.get() != nullptr) {
    tickTimer->SetActive(true);
    return;
  }
  IDC_Timer<>* timers = owner->GetTimerList();
  if (timers == nullptr) return;
  // The timer refers to the member tickTarget by address, so the record must stay where it is
  // while the timer exists.
  tickTimer = timers->Schedule(IDC_TimerSchedule{seconds, &tickTarget, 1, false});
}

void IDC_PaintRecord::StartDragTimer(double seconds) {
  // MakeVisible may ask at every drag step; keeping the running timer leaves its rhythm
  // undisturbed. It ends with the release or cancel of the press.
  if (dragTimer.get() != nullptr) return;
  IDC_Timer<>* timers = owner->GetTimerList();
  if (timers == nullptr) return;
  dragTimer = timers->Schedule(IDC_TimerSchedule{seconds, &dragTarget, 1, false});
}

bool IDC_PaintRecord::OnTick(void* context, const IDC_Event*) {
  static_cast<IDC_PaintRecord*>(context)->FlushCanvas();
  return true;
}

bool IDC_PaintRecord::OnDragTick(void* context, const IDC_Event*) {
  auto* record = static_cast<IDC_PaintRecord*>(context);
  const std::weak_ptr<int> alive = record->life_;
  // Replays the last client position as a move. After a scroll the origin differs, so the same
  // point gives a new canvas position: y 210 is 710 with origin -500 and 720 with origin -510. A
  // pointer held still outside thus keeps extending the drag.
  record->OnMouseMove(record->lastMouseX, record->lastMouseY);
  if (!alive.expired()) record->FlushAfterMouse();
  return true;
}

void IDC_PaintRecord::FlushCanvas() {
  // With no window or a hidden one the flush is skipped.
  if (canvas && owner->GetHwnd() != nullptr && owner->IsVisible()) canvas->Flush();
}

void IDC_PaintRecord::FlushAfterMouse() {
  // An active tick timer flushes soon anyway, so a burst of moves does not flush once per message;
  // with a missing or paused timer the flush happens here.
  if (!TickTimerRuns()) FlushCanvas();
}

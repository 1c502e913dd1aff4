// input.h — input bindings: the counted key state, key event, key bindings and key handlers
// through which a top-level window routes every key message.
//
// A window owns one key state, one key event and two handler chains. It fills the key state from
// each key message and offers the key event to its main chain, before the message reaches its
// window procedure (pre-dispatch) and, when the procedure answered 0, again afterwards
// (post-dispatch); within each phase once with the message's window and once with a null window.
// A chain offers the event to its members by descending priority; a callback handler tests its
// binding and calls its function. Every object here counts its references: factories hand out
// objects with the count 0, the keeper counts them, and the release that brings the count to 0
// destroys the object. Objects come from the process-wide small-object allocator.
#ifndef VEXA_GUI_INPUT_H
#define VEXA_GUI_INPUT_H

#include <cstdint>

#include "gui/gui_fwd.h"
#include "win32/types.h"

// The modifier bits (IDC_MOD_*) and the toolkit key codes (IDC_KEY_*) that a window stores in its
// key state are the window's own (gui/window.h).

/// The common root of the counted objects: a signed count, then the interface whose first
/// operation after the destructor is Destroy.
class IDC_KeyCounted {
 public:
  IDC_KeyCounted() = default;
  virtual ~IDC_KeyCounted() = default;
  IDC_KeyCounted(const IDC_KeyCounted&) = delete;
  IDC_KeyCounted& operator=(const IDC_KeyCounted&) = delete;

  /// Destroys the object and returns its memory to the small-object allocator. Called by the
  /// release that brings the count to 0; a caller that never counted the object may call it
  /// directly.
  virtual void Destroy() = 0;

  void AddRef() { ++count_; }
  /// Decrements the count and destroys the object when it reaches 0.
  void Release() {
    if (--count_ == 0) Destroy();
  }
  int32_t RefCount() const { return count_; }

 private:
  int32_t count_ = 0;
};

/// Counts a reference (null is ignored) and answers it.
template <class T>
T* IDC_AddRef(T* object) {
  if (object != nullptr) object->AddRef();
  return object;
}
/// Releases the reference held in ref (null is ignored) and clears the variable.
template <class T>
void IDC_ReleaseRef(T*& ref) {
  T* object = ref;
  ref = nullptr;
  if (object != nullptr) object->Release();
}

/// The key state of a window: modifiers, the character or key code of the message, the window of
/// the pass and the phase. Character and key code exclude each other.
class IDC_KeyState : public IDC_KeyCounted {
 public:
  IDC_KeyState() = default;
  void Destroy() override;
  /// A new state with the same fields and the count 0; null when no memory can be had.
  virtual IDC_KeyState* Clone();
  /// Stores the character and clears the key code (0 stores "no character").
  virtual void SetChar(int32_t character);
  virtual int32_t GetChar();
  virtual bool IsChar();
  /// Stores the key code and clears the character (0 stores "no key code").
  virtual void SetKey(int32_t code);
  virtual int32_t GetKey();
  virtual bool IsKey();
  virtual void SetModifiers(uint32_t modifiers);
  virtual uint32_t GetModifiers();
  virtual void SetPrevModifiers(uint32_t modifiers);
  virtual uint32_t GetPrevModifiers();
  /// The message has not yet been handed to its window procedure.
  virtual void SetPreDispatch();
  virtual bool IsPreDispatch();
  /// The message came back from its window procedure.
  virtual void SetPostDispatch();
  virtual bool IsPostDispatch();
  /// The window of the pass; null for the window-independent pass.
  virtual void SetWindow(HWND window);
  virtual HWND GetWindow();

 private:
  uint32_t modifiers_ = 0;
  uint32_t prevModifiers_ = 0;
  int32_t character_ = 0;
  int32_t keyCode_ = 0;
  HWND window_ = nullptr;
  bool preDispatch_ = false;
};

/// What handlers and callbacks receive: a counted reference to the key state and a context word.
class IDC_KeyEvent : public IDC_KeyCounted {
 public:
  IDC_KeyEvent() = default;
  /// Releases the state.
  ~IDC_KeyEvent() override;
  void Destroy() override;
  /// A new event sharing the state (counted) and the context; null when no memory can be had.
  virtual IDC_KeyEvent* Clone();
  /// Takes over the caller's reference: stores *state (counting it), releases the caller's
  /// reference and clears *state. A null *state leaves the event without a state.
  virtual void SetState(IDC_KeyState** state);
  virtual IDC_KeyState* GetState();
  virtual void SetContext(void* context);
  virtual void* GetContext();

 private:
  IDC_KeyState* state_ = nullptr;
  void* context_ = nullptr;
};

/// The test of a callback handler: which characters, key codes or modifier changes concern it,
/// in which phase and in which pass.
class IDC_KeyBinding : public IDC_KeyCounted {
 public:
  IDC_KeyBinding() = default;
  /// Frees the own copies of the characters and key codes.
  ~IDC_KeyBinding() override;
  void Destroy() override;
  /// A new binding with the same settings and own copies of the texts and lists; null when no
  /// memory can be had for the binding itself.
  virtual IDC_KeyBinding* Clone();
  virtual void SetPassOn(bool passOn);
  virtual bool GetPassOn();
  /// Whether the key state concerns this binding (phase, pass, modifier change, character, key
  /// code, in that order).
  virtual bool Match(IDC_KeyState* state);
  virtual void SetOnPreDispatch(bool on);
  virtual void SetOnPostDispatch(bool on);
  virtual void SetWindow(HWND window);

  /// Copies the characters (null clears them); when no memory can be had the binding keeps a
  /// null text and so matches no character through it.
  void SetCharacters(const char* characters);
  /// Copies the zero-terminated list (null clears it); on failure the list stays null.
  void SetKeyCodes(const int32_t* codes);
  void SetModifierMask(uint32_t mask) { modifierMask_ = mask; }
  void SetWildcard(bool on) { wildcard_ = on; }
  void SetAnyChar(bool on) { anyChar_ = on; }
  void SetAnyKey(bool on) { anyKey_ = on; }
  const char* characters() const { return characters_; }
  const int32_t* keyCodes() const { return keyCodes_; }
  uint32_t modifierMask() const { return modifierMask_; }
  HWND window() const { return window_; }
  bool wildcard() const { return wildcard_; }
  bool anyChar() const { return anyChar_; }
  bool anyKey() const { return anyKey_; }
  bool onPreDispatch() const { return onPreDispatch_; }
  bool onPostDispatch() const { return onPostDispatch_; }

 private:
  char* characters_ = nullptr;
  int32_t* keyCodes_ = nullptr;
  uint32_t modifierMask_ = 0;
  HWND window_ = nullptr;
  bool passOn_ = false;
  bool wildcard_ = false;
  bool anyChar_ = false;
  bool anyKey_ = false;
  bool onPreDispatch_ = false;
  bool onPostDispatch_ = true;
};

/// The function of a callback handler: called with the key event (whose context is the
/// handler's context word); true = handled.
using IDC_KeyCallbackFunction = bool (*)(IDC_KeyEvent* event);

/// The abstract handler: the containing chain (counted, or null) and the priority.
class IDC_KeyHandler : public IDC_KeyCounted {
 public:
  IDC_KeyHandler() = default;
  /// Releases the container reference (without asking the chain to remove this handler; Destroy
  /// does that).
  ~IDC_KeyHandler() override;
  /// Leaves the containing chain (which stays alive until the removal is done), then destroys
  /// and frees the handler.
  void Destroy() override;
  /// Acts on the event; true = handled.
  virtual bool Invoke(IDC_KeyEvent* event) = 0;
  /// Counts the new chain first, then releases the previous one; the same chain changes nothing.
  virtual void SetContainer(IDC_HandlerChain* chain);
  virtual void ClearContainer();
  virtual void Add(IDC_KeyHandler* handler) = 0;
  virtual void Remove(IDC_KeyHandler* handler) = 0;
  /// Offers the event; true = handled, the dispatch ends.
  virtual bool Handle(IDC_KeyEvent* event) = 0;
  /// Takes over the caller's reference (see IDC_KeyEvent::SetState); *binding is null afterwards.
  virtual void SetBinding(IDC_KeyBinding** binding) = 0;
  virtual IDC_KeyBinding* GetBinding() = 0;
  virtual void SetPriority(double priority);
  virtual double GetPriority();
  virtual void SetCallback(IDC_KeyCallbackFunction function, void* context) = 0;
  /// A copy with the count 0; null when no memory can be had.
  virtual IDC_KeyHandler* Clone() = 0;

  IDC_HandlerChain* container() const { return container_; }

 private:
  // A dying chain drops its members' container without the release that would come back to it.
  friend class IDC_HandlerChain;

  IDC_HandlerChain* container_ = nullptr;
  double priority_ = 0.0;
};

/// A node of a chain's member list: plain (uncounted) pointers to the members.
struct IDC_HandlerNode {
  IDC_HandlerNode* next;
  IDC_HandlerNode* prev;
  IDC_KeyHandler* handler;
};

/// The members of a chain, sorted by descending priority, equal priorities in the order of
/// adding. Nodes come from the small-object allocator.
class IDC_HandlerList {
 public:
  IDC_HandlerList() = default;
  /// Frees every node.
  ~IDC_HandlerList();
  IDC_HandlerList(const IDC_HandlerList&) = delete;
  IDC_HandlerList& operator=(const IDC_HandlerList&) = delete;

  IDC_HandlerNode* first() const { return first_; }
  /// Inserts the handler before the first member of lower priority; false (nothing inserted)
  /// when no node can be had.
  bool InsertByPriority(IDC_KeyHandler* handler);
  /// Appends at the end (copies keep their order); false when no node can be had.
  bool Append(IDC_KeyHandler* handler);
  /// Unlinks and frees the first node holding the handler; false when there is none.
  bool RemoveValue(IDC_KeyHandler* handler);
  /// Frees every node.
  void Clear();
  /// Whether the node is linked in this list (null: false).
  bool Contains(const IDC_HandlerNode* node) const;
  int32_t Count() const;

 private:
  void LinkBefore(IDC_HandlerNode* node, IDC_HandlerNode* before);

  IDC_HandlerNode* first_ = nullptr;
  IDC_HandlerNode* last_ = nullptr;
};

/// A handler that offers events to its members in priority order.
class IDC_HandlerChain : public IDC_KeyHandler {
 public:
  IDC_HandlerChain() = default;
  /// Clears the container of every member (members are neither released nor destroyed) and frees
  /// the list.
  ~IDC_HandlerChain() override;
  /// Always false: a chain acts only through its members.
  bool Invoke(IDC_KeyEvent* event) override;
  /// Inserts the member by priority, then sets its container to this chain.
  void Add(IDC_KeyHandler* handler) override;
  /// Clears the member's container, then unlinks its first node; a non-member only loses its
  /// container. A chain that nobody but its members counted is destroyed when its last counting
  /// member leaves.
  void Remove(IDC_KeyHandler* handler) override;
  /// True at the first member whose Handle answers true; false when none does. A counted chain
  /// survives a member that releases it meanwhile until the walk is over.
  bool Handle(IDC_KeyEvent* event) override;
  /// A chain has no binding: the reference handed over is released and cleared.
  void SetBinding(IDC_KeyBinding** binding) override;
  IDC_KeyBinding* GetBinding() override;
  void SetCallback(IDC_KeyCallbackFunction function, void* context) override;
  /// A new chain of the same priority over the same members (the list is copied, the members
  /// are not cloned and keep their container).
  IDC_KeyHandler* Clone() override;

  IDC_HandlerList& members() { return members_; }

 private:
  IDC_HandlerList members_;
};

/// A handler with an optional binding and a callback.
class IDC_CallbackHandler : public IDC_KeyHandler {
 public:
  IDC_CallbackHandler() = default;
  /// Releases the binding.
  ~IDC_CallbackHandler() override;
  /// Sets the event's context to the handler's context word and answers the callback's result;
  /// false without a callback.
  bool Invoke(IDC_KeyEvent* event) override;
  void Add(IDC_KeyHandler* handler) override;
  void Remove(IDC_KeyHandler* handler) override;
  /// Without a binding: Invoke. With one: false when it does not match; else true only when the
  /// callback answered true and the binding does not pass on.
  bool Handle(IDC_KeyEvent* event) override;
  void SetBinding(IDC_KeyBinding** binding) override;
  IDC_KeyBinding* GetBinding() override;
  void SetCallback(IDC_KeyCallbackFunction function, void* context) override;
  /// A new handler of the same priority sharing the binding (counted), with the same callback and
  /// context.
  IDC_KeyHandler* Clone() override;

  IDC_KeyCallbackFunction function() const { return function_; }
  void* context() const { return context_; }

 private:
  IDC_KeyBinding* binding_ = nullptr;
  IDC_KeyCallbackFunction function_ = nullptr;
  void* context_ = nullptr;
};

// Factories. Each answers a new object with the count 0, or null when the small-object allocator
// cannot give memory. The window services hand out the handler and binding kinds; the window
// makes its own key state and key event with the first two.

/// A key state with every field 0 or false.
IDC_KeyState* IDC_MakeKeyState();
/// A key event without a state and with the context 0.
IDC_KeyEvent* IDC_MakeKeyEvent();
/// An empty chain of priority 0.0.
IDC_HandlerChain* IDC_MakeHandlerChain();
/// A callback handler without binding or callback, priority 0.0.
IDC_CallbackHandler* IDC_MakeCallbackHandler();
/// A binding that matches a change of the masked modifier bits: pass on, pre-dispatch only.
IDC_KeyBinding* IDC_MakeModifierBinding(uint32_t mask);
/// A binding that matches the given characters (byte-exact), post-dispatch only; a null text
/// matches any character. The text is copied.
IDC_KeyBinding* IDC_MakeCharBinding(const char* characters);
/// As IDC_MakeCharBinding, the text being a wildcard pattern (';' separates alternatives).
IDC_KeyBinding* IDC_MakeCharPatternBinding(const char* pattern);
/// A binding that matches the zero-terminated key codes, pre-dispatch only; a null list matches
/// any key code. The list is copied.
IDC_KeyBinding* IDC_MakeKeyCodeBinding(const int32_t* codes);

#endif  // VEXA_GUI_INPUT_H

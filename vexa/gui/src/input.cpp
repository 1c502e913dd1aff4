// input.cpp — input bindings: key state, key event, key bindings, handler chains and callback
// handlers.
//
// Every object lives in the process-wide small-object allocator and is freed to it by its
// Destroy. The allocator is used through its null-returning call, so that a factory or a Clone
// can answer null when memory runs out instead of leaving through the out-of-memory exit: a key
// binding that cannot be made simply does not exist, which the caller can survive.
#include "gui/input.h"

#include <cassert>
#include <cstring>
#include <new>

#include "base/allocator.h"
#include "base/pattern.h"
#include "base/smallalloc.h"

namespace {

SmallAlloc* KeyObjectAllocator() {
  assert(DefaultSmallAllocator != nullptr && "the base library must be started first");
  return DefaultSmallAllocator->small_alloc();
}

void* AllocElement(size_t size) { return SmallAlloc_Alloc(KeyObjectAllocator(), size, 0); }
void FreeElement(void* block) { SmallAlloc_Free(KeyObjectAllocator(), block); }

template <class T>
T* NewKeyObject() {
  void* block = AllocElement(sizeof(T));
  if (block == nullptr) return nullptr;
  return ::new (block) T();
}

template <class T>
void DeleteKeyObject(T* object) {
  object->~T();
  FreeElement(object);
}

char* CopyText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(AllocElement(n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

int32_t* CopyCodes(const int32_t* codes) {
  if (codes == nullptr) return nullptr;
  size_t n = 0;
  while (codes[n] != 0) ++n;
  ++n;  // the terminating zero
  int32_t* copy = static_cast<int32_t*>(AllocElement(n * sizeof(int32_t)));
  if (copy != nullptr) std::memcpy(copy, codes, n * sizeof(int32_t));
  return copy;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Key state
// ---------------------------------------------------------------------------------------------

void IDC_KeyState::Destroy() { DeleteKeyObject(this); }

IDC_KeyState* IDC_KeyState::Clone() {
  IDC_KeyState* copy = NewKeyObject<IDC_KeyState>();
  if (copy == nullptr) return nullptr;
  copy->modifiers_ = modifiers_;
  copy->prevModifiers_ = prevModifiers_;
  copy->character_ = character_;
  copy->keyCode_ = keyCode_;
  copy->window_ = window_;
  copy->preDispatch_ = preDispatch_;
  return copy;
}

void IDC_KeyState::SetChar(int32_t character) {
  character_ = character;
  keyCode_ = 0;
}
int32_t IDC_KeyState::GetChar() { return character_; }
bool IDC_KeyState::IsChar() { return character_ != 0; }

void IDC_KeyState::SetKey(int32_t code) {
  keyCode_ = code;
  character_ = 0;
}
int32_t IDC_KeyState::GetKey() { return keyCode_; }
bool IDC_KeyState::IsKey() { return keyCode_ != 0; }

void IDC_KeyState::SetModifiers(uint32_t modifiers) { modifiers_ = modifiers; }
uint32_t IDC_KeyState::GetModifiers() { return modifiers_; }
void IDC_KeyState::SetPrevModifiers(uint32_t modifiers) { prevModifiers_ = modifiers; }
uint32_t IDC_KeyState::GetPrevModifiers() { return prevModifiers_; }

void IDC_KeyState::SetPreDispatch() { preDispatch_ = true; }
bool IDC_KeyState::IsPreDispatch() { return preDispatch_; }
void IDC_KeyState::SetPostDispatch() { preDispatch_ = false; }
bool IDC_KeyState::IsPostDispatch() { return !preDispatch_; }

void IDC_KeyState::SetWindow(HWND window) { window_ = window; }
HWND IDC_KeyState::GetWindow() { return window_; }

// ---------------------------------------------------------------------------------------------
// Key event
// ---------------------------------------------------------------------------------------------

IDC_KeyEvent::~IDC_KeyEvent() { IDC_ReleaseRef(state_); }

void IDC_KeyEvent::Destroy() { DeleteKeyObject(this); }

IDC_KeyEvent* IDC_KeyEvent::Clone() {
  IDC_KeyEvent* copy = NewKeyObject<IDC_KeyEvent>();
  if (copy == nullptr) return nullptr;
  copy->state_ = IDC_AddRef(state_);
  copy->context_ = context_;
  return copy;
}

void IDC_KeyEvent::SetState(IDC_KeyState** state) {
  assert(state != nullptr && "SetState takes the address of the caller's reference");
  // Count the new state before letting go of anything, so that handing over the state the event
  // already holds cannot destroy it on the way.
  IDC_KeyState* previous = state_;
  state_ = IDC_AddRef(*state);
  IDC_ReleaseRef(*state);
  IDC_ReleaseRef(previous);
}
IDC_KeyState* IDC_KeyEvent::GetState() { return state_; }
void IDC_KeyEvent::SetContext(void* context) { context_ = context; }
void* IDC_KeyEvent::GetContext() { return context_; }

// ---------------------------------------------------------------------------------------------
// Key binding
// ---------------------------------------------------------------------------------------------

IDC_KeyBinding::~IDC_KeyBinding() {
  FreeElement(characters_);
  FreeElement(keyCodes_);
}

void IDC_KeyBinding::Destroy() { DeleteKeyObject(this); }

IDC_KeyBinding* IDC_KeyBinding::Clone() {
  IDC_KeyBinding* copy = NewKeyObject<IDC_KeyBinding>();
  if (copy == nullptr) return nullptr;
  copy->SetCharacters(characters_);
  copy->SetKeyCodes(keyCodes_);
  copy->modifierMask_ = modifierMask_;
  copy->window_ = window_;
  copy->passOn_ = passOn_;
  copy->wildcard_ = wildcard_;
  copy->anyChar_ = anyChar_;
  copy->anyKey_ = anyKey_;
  copy->onPreDispatch_ = onPreDispatch_;
  copy->onPostDispatch_ = onPostDispatch_;
  return copy;
}

void IDC_KeyBinding::SetPassOn(bool passOn) { passOn_ = passOn; }
bool IDC_KeyBinding::GetPassOn() { return passOn_; }
void IDC_KeyBinding::SetOnPreDispatch(bool on) { onPreDispatch_ = on; }
void IDC_KeyBinding::SetOnPostDispatch(bool on) { onPostDispatch_ = on; }
void IDC_KeyBinding::SetWindow(HWND window) { window_ = window; }

void IDC_KeyBinding::SetCharacters(const char* characters) {
  char* copy = CopyText(characters);
  FreeElement(characters_);
  characters_ = copy;
}

void IDC_KeyBinding::SetKeyCodes(const int32_t* codes) {
  int32_t* copy = CopyCodes(codes);
  FreeElement(keyCodes_);
  keyCodes_ = copy;
}

bool IDC_KeyBinding::Match(IDC_KeyState* state) {
  if (state == nullptr) return false;
  if (state->IsPreDispatch() ? !onPreDispatch_ : !onPostDispatch_) return false;
  if (state->GetWindow() != window_) return false;

  if (modifierMask_ != 0 && ((state->GetPrevModifiers() ^ state->GetModifiers()) & modifierMask_) != 0) {
    return true;
  }

  if (state->IsChar()) {
    if (anyChar_) return true;
    if (characters_ == nullptr) return false;
    char c = static_cast<char>(state->GetChar() & 0xFF);
    if (wildcard_) {
      const char one[2] = {c, '\0'};
      return Pattern_Match(characters_, one, 1);
    }
    // Byte-exact membership; the character 0 never reaches here (IsChar), so the terminator
    // cannot match by accident.
    return std::memchr(characters_, static_cast<unsigned char>(c), std::strlen(characters_)) != nullptr;
  }

  if (state->IsKey()) {
    if (anyKey_) return true;
    if (keyCodes_ == nullptr) return false;
    int32_t code = state->GetKey();
    for (const int32_t* p = keyCodes_; *p != 0; ++p) {
      if (*p == code) return true;
    }
    return false;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

IDC_KeyHandler::~IDC_KeyHandler() { IDC_ReleaseRef(container_); }

void IDC_KeyHandler::Destroy() {
  if (container_ != nullptr) {
    // The chain must outlive its own Remove even when this handler held its last reference.
    IDC_HandlerChain* chain = IDC_AddRef(container_);
    IDC_ReleaseRef(container_);
    chain->Remove(this);
    chain->Release();
  }
  DeleteKeyObject(this);
}

void IDC_KeyHandler::SetContainer(IDC_HandlerChain* chain) {
  if (chain == container_) return;
  IDC_HandlerChain* previous = container_;
  container_ = IDC_AddRef(chain);
  IDC_ReleaseRef(previous);
}

void IDC_KeyHandler::ClearContainer() { IDC_ReleaseRef(container_); }

void IDC_KeyHandler::SetPriority(double priority) { priority_ = priority; }
double IDC_KeyHandler::GetPriority() { return priority_; }

// ---------------------------------------------------------------------------------------------
// Handler list
// ---------------------------------------------------------------------------------------------

IDC_HandlerList::~IDC_HandlerList() { Clear(); }

void IDC_HandlerList::LinkBefore(IDC_HandlerNode* node, IDC_HandlerNode* before) {
  node->next = before;
  node->prev = before != nullptr ? before->prev : last_;
  if (node->prev != nullptr) node->prev->next = node;
  else first_ = node;
  if (before != nullptr) before->prev = node;
  else last_ = node;
}

bool IDC_HandlerList::InsertByPriority(IDC_KeyHandler* handler) {
  auto* node = static_cast<IDC_HandlerNode*>(AllocElement(sizeof(IDC_HandlerNode)));
  if (node == nullptr) return false;
  node->handler = handler;
  double priority = handler->GetPriority();
  IDC_HandlerNode* before = first_;
  while (before != nullptr && !(before->handler->GetPriority() < priority)) before = before->next;
  LinkBefore(node, before);
  return true;
}

bool IDC_HandlerList::Append(IDC_KeyHandler* handler) {
  auto* node = static_cast<IDC_HandlerNode*>(AllocElement(sizeof(IDC_HandlerNode)));
  if (node == nullptr) return false;
  node->handler = handler;
  LinkBefore(node, nullptr);
  return true;
}

bool IDC_HandlerList::RemoveValue(IDC_KeyHandler* handler) {
  for (IDC_HandlerNode* node = first_; node != nullptr; node = node->next) {
    if (node->handler != handler) continue;
    if (node->prev != nullptr) node->prev->next = node->next;
    else first_ = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    else last_ = node->prev;
    FreeElement(node);
    return true;
  }
  return false;
}

void IDC_HandlerList::Clear() {
  IDC_HandlerNode* node = first_;
  first_ = last_ = nullptr;
  while (node != nullptr) {
    IDC_HandlerNode* next = node->next;
    FreeElement(node);
    node = next;
  }
}

bool IDC_HandlerList::Contains(const IDC_HandlerNode* node) const {
  if (node == nullptr) return false;
  for (IDC_HandlerNode* n = first_; n != nullptr; n = n->next) {
    if (n == node) return true;
  }
  return false;
}

int32_t IDC_HandlerList::Count() const {
  int32_t n = 0;
  for (IDC_HandlerNode* node = first_; node != nullptr; node = node->next) ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Handler chain
// ---------------------------------------------------------------------------------------------

IDC_HandlerChain::~IDC_HandlerChain() {
  // A member that still names this chain holds a count on it, so a chain with members reaches
  // its destructor only through a direct Destroy; its former members are left without a container.
  // The members' counts on this chain die with it: their container is dropped without a release,
  // which would otherwise come back here.
  for (IDC_HandlerNode* node = members_.first(); node != nullptr; node = node->next) {
    if (node->handler->container_ == this) node->handler->container_ = nullptr;
  }
  members_.Clear();
}

bool IDC_HandlerChain::Invoke(IDC_KeyEvent*) { return false; }

void IDC_HandlerChain::Add(IDC_KeyHandler* handler) {
  if (handler == nullptr) return;
  if (!members_.InsertByPriority(handler)) return;
  handler->SetContainer(this);
}

void IDC_HandlerChain::Remove(IDC_KeyHandler* handler) {
  if (handler == nullptr) return;
  // Clearing the member's container may drop the chain's last count; the chain stays counted
  // until its list is consistent again, and a chain that nobody else keeps then goes.
  AddRef();
  handler->ClearContainer();
  members_.RemoveValue(handler);
  Release();
}

bool IDC_HandlerChain::Handle(IDC_KeyEvent* event) {
  // A member's callback may change the chain (a focus change takes an edit field's handlers out
  // of the window chain) or release its last keeper. A chain that somebody keeps therefore stays
  // counted through its own walk, and after each member the walk continues from a node that is
  // still linked: the member's own, else the one that followed it, else it ends.
  bool counted = RefCount() > 0;
  if (counted) AddRef();
  bool handled = false;
  for (IDC_HandlerNode* node = members_.first(); node != nullptr;) {
    IDC_HandlerNode* next = node->next;
    if (node->handler->Handle(event)) {
      handled = true;
      break;
    }
    if (members_.Contains(node)) node = node->next;
    else if (members_.Contains(next)) node = next;
    else node = nullptr;
  }
  if (counted) Release();
  return handled;
}

void IDC_HandlerChain::SetBinding(IDC_KeyBinding** binding) {
  assert(binding != nullptr && "SetBinding takes the address of the caller's reference");
  IDC_ReleaseRef(*binding);
}
IDC_KeyBinding* IDC_HandlerChain::GetBinding() { return nullptr; }
void IDC_HandlerChain::SetCallback(IDC_KeyCallbackFunction, void*) {}

IDC_KeyHandler* IDC_HandlerChain::Clone() {
  IDC_HandlerChain* copy = NewKeyObject<IDC_HandlerChain>();
  if (copy == nullptr) return nullptr;
  copy->SetPriority(GetPriority());
  for (IDC_HandlerNode* node = members_.first(); node != nullptr; node = node->next) {
    if (!copy->members_.Append(node->handler)) {
      copy->Destroy();
      return nullptr;
    }
  }
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Callback handler
// ---------------------------------------------------------------------------------------------

IDC_CallbackHandler::~IDC_CallbackHandler() { IDC_ReleaseRef(binding_); }

bool IDC_CallbackHandler::Invoke(IDC_KeyEvent* event) {
  if (event != nullptr) event->SetContext(context_);
  if (function_ == nullptr) return false;
  return function_(event);
}

void IDC_CallbackHandler::Add(IDC_KeyHandler*) {}
void IDC_CallbackHandler::Remove(IDC_KeyHandler*) {}

bool IDC_CallbackHandler::Handle(IDC_KeyEvent* event) {
  if (binding_ == nullptr) return Invoke(event);
  if (event == nullptr || !binding_->Match(event->GetState())) return false;
  // The callback may release this handler's binding; read pass-on while it is surely alive.
  IDC_KeyBinding* binding = IDC_AddRef(binding_);
  bool result = Invoke(event);
  bool passOn = binding->GetPassOn();
  binding->Release();
  return result && !passOn;
}

void IDC_CallbackHandler::SetBinding(IDC_KeyBinding** binding) {
  assert(binding != nullptr && "SetBinding takes the address of the caller's reference");
  IDC_KeyBinding* previous = binding_;
  binding_ = IDC_AddRef(*binding);
  IDC_ReleaseRef(*binding);
  IDC_ReleaseRef(previous);
}
IDC_KeyBinding* IDC_CallbackHandler::GetBinding() { return binding_; }

void IDC_CallbackHandler::SetCallback(IDC_KeyCallbackFunction function, void* context) {
  function_ = function;
  context_ = context;
}

IDC_KeyHandler* IDC_CallbackHandler::Clone() {
  IDC_CallbackHandler* copy = NewKeyObject<IDC_CallbackHandler>();
  if (copy == nullptr) return nullptr;
  copy->SetPriority(GetPriority());
  copy->binding_ = IDC_AddRef(binding_);
  copy->function_ = function_;
  copy->context_ = context_;
  return copy;
}

// ---------------------------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------------------------

IDC_KeyState* IDC_MakeKeyState() { return NewKeyObject<IDC_KeyState>(); }
IDC_KeyEvent* IDC_MakeKeyEvent() { return NewKeyObject<IDC_KeyEvent>(); }
IDC_HandlerChain* IDC_MakeHandlerChain() { return NewKeyObject<IDC_HandlerChain>(); }
IDC_CallbackHandler* IDC_MakeCallbackHandler() { return NewKeyObject<IDC_CallbackHandler>(); }

IDC_KeyBinding* IDC_MakeModifierBinding(uint32_t mask) {
  IDC_KeyBinding* binding = NewKeyObject<IDC_KeyBinding>();
  if (binding == nullptr) return nullptr;
  binding->SetModifierMask(mask);
  binding->SetPassOn(true);
  binding->SetOnPreDispatch(true);
  binding->SetOnPostDispatch(false);
  return binding;
}

IDC_KeyBinding* IDC_MakeCharBinding(const char* characters) {
  IDC_KeyBinding* binding = NewKeyObject<IDC_KeyBinding>();
  if (binding == nullptr) return nullptr;
  if (characters == nullptr) binding->SetAnyChar(true);
  else binding->SetCharacters(characters);
  binding->SetOnPreDispatch(false);
  binding->SetOnPostDispatch(true);
  return binding;
}

IDC_KeyBinding* IDC_MakeCharPatternBinding(const char* pattern) {
  IDC_KeyBinding* binding = IDC_MakeCharBinding(pattern);
  if (binding != nullptr) binding->SetWildcard(true);
  return binding;
}

IDC_KeyBinding* IDC_MakeKeyCodeBinding(const int32_t* codes) {
  IDC_KeyBinding* binding = NewKeyObject<IDC_KeyBinding>();
  if (binding == nullptr) return nullptr;
  if (codes == nullptr) binding->SetAnyKey(true);
  else binding->SetKeyCodes(codes);
  binding->SetOnPreDispatch(true);
  binding->SetOnPostDispatch(false);
  return binding;
}

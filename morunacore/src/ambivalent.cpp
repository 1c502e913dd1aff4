// ambivalent.cpp — the ambivalent iterator and the two handle operations that make and fill it.
//
// The iterator owns its sources and points at the current one; everything that concerns the
// member it stands on is passed to that source. Sources are never merged: a member that several
// sources hold is visited once per source, and a path must resolve completely under one source.
// A source enters through the iterator's own Write, so that adding while a member is current
// reaches that member's node and is refused by it like any foreign typed write.
#include "ambivalent.h"

#include <cstring>
#include <memory>
#include <utility>

#include "base/allocator.h"
#include "error.h"
#include "iterator_handle.h"
#include "lookup.h"
#include "memory_state.h"
#include "path.h"

namespace database {

// ---------------------------------------------------------------------------------------------
// SourceRequest

ambivalent_itr::SourceRequest::SourceRequest(iterator_type* source)
    : args_{}, header_{kRequestValue, nullptr}, request_(&header_, &args_) {
  counted_name type(name_type::FromString(kSourceTypeName));
  args_.a = reinterpret_cast<intptr_t>(source);
  header_.type = type.Detach();
}

ambivalent_itr::SourceRequest::~SourceRequest() {
  if (header_.type != nullptr) header_.type->Release();
}

// ---------------------------------------------------------------------------------------------
// Making, filling and copying

ambivalent_itr::ambivalent_itr() : sources_(&FrameworkAllocator()), current_(sources_.End()) {}

ambivalent_itr::~ambivalent_itr() = default;

ambivalent_itr* ambivalent_itr::Create() {
  try {
    return FrameworkAllocator().New<ambivalent_itr>();
  } catch (const OutOfMemoryError&) {
    return nullptr;
  }
}

void ambivalent_itr::AddSource(iterator_type* target, iterator_type* source) {
  SourceRequest request(source);
  // Whatever the receiver did not take over goes away with this holder, on a throw as well.
  struct payload_guard {
    SourceRequest& request;
    ~payload_guard() { DeleteIterator(request.payload()); }
  } guard{request};
  target->Write(request.get(), true);
}

iterator_type* ambivalent_itr::Clone() const {
  ambivalent_itr* copy = Create();
  if (copy == nullptr) return nullptr;
  iterator_holder held(copy);
  try {
    for (source_list::Position p = const_cast<source_list&>(sources_).Begin(); !source_list::IsEnd(p);
         p = p->succ) {
      Owned<iterator_type, iterator_disposer> clone(source_list::Value(p)->Clone());
      if (clone.get() == nullptr) return nullptr;
      copy->sources_.Insert(copy->sources_.End(), std::move(clone));
    }
  } catch (const OutOfMemoryError&) {
    return nullptr;
  }
  return held.release();
}

iterator_type* ambivalent_itr::CurrentSource() const {
  return source_list::IsEnd(current_) ? nullptr : source_list::Value(current_).get();
}

template <class Step>
bool ambivalent_itr::SelectFrom(source_list::Position pos, Step step) {
  for (; !source_list::IsEnd(pos); pos = pos->succ) {
    if (step(source_list::Value(pos).get())) {
      current_ = pos;
      return true;
    }
  }
  ClearCurrent();
  return false;
}

// ---------------------------------------------------------------------------------------------
// The slots that concern the whole

bool ambivalent_itr::IsEmpty() { return sources_.IsEmpty(); }

int32_t ambivalent_itr::Count() {
  int32_t n = 0;
  for (source_list::Position p = sources_.Begin(); !source_list::IsEnd(p); p = p->succ) ++n;
  return n;
}

node_kind* ambivalent_itr::Dir() { return nullptr; }

watcher_record* ambivalent_itr::WatchDir(watch_subscriber*) { return nullptr; }

bool ambivalent_itr::IsValid() { return CurrentSource() != nullptr; }

void ambivalent_itr::Seek(node_kind*) {}

bool ambivalent_itr::BeginAt(int32_t) { return false; }

int32_t ambivalent_itr::Index() { return -1; }

void ambivalent_itr::MoveTo(int32_t, bool) {}

node_kind* ambivalent_itr::Replace(node_kind*) { return nullptr; }

bool ambivalent_itr::Begin() {
  return SelectFrom(sources_.Begin(), [](iterator_type* source) { return source->Begin(); });
}

bool ambivalent_itr::Next() {
  iterator_type* cur = CurrentSource();
  if (cur == nullptr) return false;
  if (cur->Next()) return true;
  return SelectFrom(current_->succ, [](iterator_type* source) { return source->Begin(); });
}

bool ambivalent_itr::Find(name_type* name) {
  return SelectFrom(sources_.Begin(), [name](iterator_type* source) { return source->Find(name); });
}

bool ambivalent_itr::Match(const char* pattern) {
  if (CurrentSource() == nullptr) return false;
  // Each source is searched from where it stands: one never begun, or run to its end, has no
  // member to start from.
  return SelectFrom(current_, [pattern](iterator_type* source) { return source->Match(pattern); });
}

bool ambivalent_itr::ResolveStep(resolver_type& resolver) {
  for (source_list::Position p = sources_.Begin(); !source_list::IsEnd(p); p = p->succ) {
    try {
      iterator_holder start(source_list::Value(p)->Clone());
      if (start.get() == nullptr) continue;
      std::unique_ptr<resolver_type> fork(resolver_type::Fork(resolver, start.get()));
      bool done = false;
      while (!done) done = fork->At()->ResolveStep(*fork);
      if (fork->error() != 0) continue;
      resolver.SetCurrent(fork->TakeCurrent());
      resolver.set_index(fork->index());
      return true;
    } catch (...) {
      // A source under which the rest of the path fails is skipped, whatever it raised; the
      // caller learns only that no source had the path.
    }
  }
  resolver.set_error(error_type::kNoNode);
  return true;
}

void ambivalent_itr::Write(request_type& request, bool notify) {
  if (iterator_type* cur = CurrentSource()) {
    cur->Write(request, notify);
    return;
  }
  if (request.code() != kRequestValue) Throw(error_type::kNotSupported);
  const name_type* type = request.type();
  if (type == nullptr || std::strcmp(type->Text(), kSourceTypeName) != 0) Throw(error_type::kTypeNotAccepted);
  Owned<iterator_type, iterator_disposer> source(request.PointerA<iterator_type>());
  request.args->a = 0;
  if (source.get() == nullptr) return;
  sources_.Insert(sources_.End(), std::move(source));
}

// ---------------------------------------------------------------------------------------------
// The slots forwarded to the current source

bool ambivalent_itr::IsEqual(iterator_type* other) {
  iterator_type* cur = CurrentSource();
  return cur != nullptr && cur->IsEqual(other);
}

bool ambivalent_itr::HasParent() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr && cur->HasParent();
}

iterator_type* ambivalent_itr::Parent() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr ? cur->Parent() : nullptr;
}

void ambivalent_itr::Suppress(bool enable) {
  if (iterator_type* cur = CurrentSource()) cur->Suppress(enable);
}

bool ambivalent_itr::IsNotifyEnabled() {
  iterator_type* cur = CurrentSource();
  return cur == nullptr || cur->IsNotifyEnabled();
}

bool ambivalent_itr::IsDir() {
  iterator_type* cur = CurrentSource();
  return cur == nullptr || cur->IsDir();
}

bool ambivalent_itr::IsLink() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr && cur->IsLink();
}

bool ambivalent_itr::IsAnonymous() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr && cur->IsAnonymous();
}

bool ambivalent_itr::IsMultiName() {
  iterator_type* cur = CurrentSource();
  return cur == nullptr || cur->IsMultiName();
}

bool ambivalent_itr::IsAmbivalent() {
  iterator_type* cur = CurrentSource();
  return cur == nullptr || cur->IsAmbivalent();
}

info_record ambivalent_itr::Info() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr ? cur->Info() : info_record{0, 0, nullptr};
}

iterator_type* ambivalent_itr::Enter() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr ? cur->Enter() : nullptr;
}

bool ambivalent_itr::CanRemove(bool recursive) {
  iterator_type* cur = CurrentSource();
  return cur != nullptr && cur->CanRemove(recursive);
}

// Without a current source there is no member to remove, insert into, read or rename; these
// refuse rather than do nothing, so that a caller never takes a silent no-op for success (an
// inserted node would otherwise be lost).
void ambivalent_itr::Remove(bool recursive, bool notify) {
  iterator_type* cur = CurrentSource();
  if (cur == nullptr) Throw(error_type::kNotSupported);
  cur->Remove(recursive, notify);
}

void ambivalent_itr::Insert(name_type* name, node_kind* node, bool notify) {
  iterator_type* cur = CurrentSource();
  if (cur == nullptr) Throw(error_type::kNotSupported);
  cur->Insert(name, node, notify);
}

void ambivalent_itr::Read(request_type& request) {
  iterator_type* cur = CurrentSource();
  if (cur == nullptr) Throw(error_type::kNotSupported);
  cur->Read(request);
}

type_object ambivalent_itr::Type() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr ? cur->Type() : nullptr;
}

const name_type* ambivalent_itr::Name() {
  iterator_type* cur = CurrentSource();
  return cur != nullptr ? cur->Name() : nullptr;
}

bool ambivalent_itr::CanRename(name_type* name) {
  iterator_type* cur = CurrentSource();
  return cur != nullptr && cur->CanRename(name);
}

void ambivalent_itr::Rename(name_type* name) {
  iterator_type* cur = CurrentSource();
  if (cur == nullptr) Throw(error_type::kNotSupported);
  cur->Rename(name);
}

watcher_record* ambivalent_itr::WatchMember(watch_subscriber* subscriber) {
  iterator_type* cur = CurrentSource();
  return cur != nullptr ? cur->WatchMember(subscriber) : nullptr;
}

void ambivalent_itr::NotifyChanged() {
  if (iterator_type* cur = CurrentSource()) cur->NotifyChanged();
}

// ---------------------------------------------------------------------------------------------
// The handle operations

MorunaIterator* iterator_handle::AllocAmbivalent(database_type&) {
  ambivalent_itr* it = ambivalent_itr::Create();
  if (it == nullptr) Allocator::Fail();
  MorunaIterator* h = FromObject(it);
  if (h == nullptr) Allocator::Fail();
  return h;
}

bool iterator_handle::AddAmbivalent(database_type& db, MorunaIterator* a, MorunaIterator* t, const path_type* p,
                                    const char* s) {
  iterator_type* target = IteratorOf(a);
  if (target == nullptr) Throw(error_type::kBadArgument);
  // The address as a handle would be made for it (a clone of t alone, the root for nothing).
  iterator_holder it(Lookup(db, IteratorOf(t), p, s));
  if (it.get() == nullptr) Throw(error_type::kNoNode);
  if (it->IsValid()) {
    // A dir is walked through its members, a link through its target; a plain value holds
    // nothing to walk and is quietly left out.
    iterator_type* inner = it->Enter();
    if (inner == nullptr) return true;
    it.reset(inner);
  }
  ambivalent_itr::AddSource(target, it.release());
  return true;
}

}  // namespace database

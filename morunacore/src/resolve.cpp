// resolve.cpp — the path resolver: the walk of a node address, one element per step.
//
// A walk alternates Enter and Find: it enters the member it stands on, then finds the next
// element among that member's members. Links met on the way are followed by Enter; a link that is
// the last element is not followed. Alternatives and variable expansions run as sub-walks (forks
// and splices) that walk the whole rest of the path, so an alternative is chosen by whether the
// rest resolves under it. Loops that the data could make endless (a variable expanding into
// itself, a cycle of links) are bounded and fail with internal error 4.
#include "path.h"

#include <cstring>
#include <memory>

#include "database_object.h"
#include "error.h"
#include "iterator_handle.h"
#include "node.h"
#include "node_ref.h"
#include "request.h"
#include "resolve_state.h"

namespace database {

namespace {

// Expansion passes of one element before a self-referring variable is given up.
constexpr int kMaxExpansionPasses = 32;
// Links entered in a row, or link targets resolved inside each other, before the chain is taken
// for a cycle.
constexpr int32_t kMaxLinkChain = 32;
// The working texts of an expansion start with this much room.
constexpr size_t kExpansionReserve = 1024;

// Nesting of link-target walks (a link whose target path leads through another link).
int32_t& ContainerDepth() { return ResolveState().containerDepth; }

struct depth_guard {
  depth_guard() { ++ContainerDepth(); }
  ~depth_guard() { --ContainerDepth(); }
  depth_guard(const depth_guard&) = delete;
  depth_guard& operator=(const depth_guard&) = delete;
};

bool HasChar(const char* text, char c) {
  for (; *text != '\0'; ++text) {
    if (*text == c) return true;
  }
  return false;
}

// Runs a fork or splice to the end of its walk; true when it ended without error.
bool RunToEnd(resolver_type& sub, bool done) {
  while (!done) done = sub.At()->ResolveStep(sub);
  return sub.error() == 0;
}

}  // namespace

bool ResolveGeneric(iterator_type* it, resolver_type& resolver) { return resolver.Step(it); }

// ---------------------------------------------------------------------------------------------
// resolver_type

resolver_type::resolver_type(name_table* table, iterator_type* start, const path_type* path, const char* name,
                             bool parentMode, bool containerMode)
    : table_(table),
      start_(start),
      path_(path),
      name_(name),
      index_(0),
      parentMode_(parentMode),
      containerMode_(containerMode),
      count_(0),
      error_(0),
      current_(nullptr),
      linksInRow_(0) {}

resolver_type::resolver_type(const resolver_type& from, iterator_type* it)
    : table_(from.table_),
      start_(it),
      path_(from.path_),
      name_(from.name_),
      index_(from.index_),
      parentMode_(from.parentMode_),
      containerMode_(from.containerMode_),
      single_(from.single_),
      count_(from.count_),
      error_(0),
      current_(nullptr),
      linksInRow_(from.linksInRow_) {}

resolver_type::~resolver_type() { SetCurrent(nullptr); }

void resolver_type::SetCurrent(iterator_type* it) {
  if (current_ != it && current_ != start_) DeleteIterator(current_);
  current_ = it == start_ ? nullptr : it;
}

iterator_type* resolver_type::FetchCurrent() {
  if (current_ == nullptr) {
    current_ = start_->Clone();
    if (current_ == nullptr) Throw(error_type::kNoNode);
  }
  return current_;
}

iterator_type* resolver_type::TakeCurrent() {
  iterator_type* it = FetchCurrent();
  current_ = nullptr;
  return it;
}

void resolver_type::ThrowIfError() const {
  if (error_ != 0) Throw(error_);
}

name_type* resolver_type::CurrentElement() const { return ElementAt(index_); }

bool resolver_type::Advance() {
  ++index_;
  linksInRow_ = 0;
  return count_ <= index_;
}

bool resolver_type::Begin() {
  if (path_ != nullptr && table_ != nullptr) path_->InternAll(*table_);
  name_entry* plain = path_ == nullptr && table_ != nullptr ? InternPlainName(*table_, name_) : nullptr;
  if (plain != nullptr) {
    // The same walk as over a path of this one interned element.
    single_.SetEntry(plain);
    count_ = parentMode_ ? 0 : 1;
    SetCurrent(nullptr);
    return count_ <= index_;
  }
  if (name_ != nullptr && *name_ != '\0') {
    if (path_ != nullptr) ownPath_.Assign(*path_);
    ownPath_.AddInterned(name_, table_);
    path_ = &ownPath_;
  }
  if (path_ == nullptr) return true;
  count_ = path_->Count();
  if (parentMode_) count_ = count_ > 0 ? count_ - 1 : 0;
  SetCurrent(nullptr);
  return count_ <= index_;
}

void resolver_type::Run() {
  const int32_t error = TryRun();
  if (error != 0) Throw(error);
}

int32_t resolver_type::TryRun() {
  bool done = Begin();
  while (!done) done = At()->ResolveStep(*this);
  if (error_ != 0) return error_;
  FetchCurrent();
  return 0;
}

iterator_type* resolver_type::GoToRoot(iterator_type* it, int32_t* error) {
  iterator_holder owned;
  iterator_type* at = it;
  while (at->HasParent()) {
    iterator_type* up = at->Parent();
    if (up == nullptr) {
      *error = error_type::kNoParent;
      return nullptr;
    }
    owned.reset(up);
    at = up;
  }
  return at == it ? it : owned.release();
}

bool resolver_type::Step(iterator_type* at) {
  if (index_ == 0 && count_ != 0 && ElementAt(0)->Text()[0] == '/') {
    iterator_type* root = GoToRoot(start_, &error_);
    if (root == nullptr) return true;
    SetCurrent(root);
    containerMode_ = false;
    return Advance();
  }
  if (containerMode_) {
    containerMode_ = false;
    iterator_type* up = at->Parent();
    if (up == nullptr) {
      error_ = error_type::kNoParent;
      return true;
    }
    SetCurrent(up);
    return false;
  }
  name_type* element = CurrentElement();
  const char* text = element->Text();
  if (text[0] == '.' && text[1] == '.' && text[2] == '\0') {
    iterator_type* up = at->Parent();
    if (up == nullptr) {
      error_ = error_type::kNoParent;
      return true;
    }
    SetCurrent(up);
    return Advance();
  }
  if (at->IsValid()) {
    // Entering a link lands on its target, which may be a link again: a cycle never ends.
    if (at->IsLink() && ++linksInRow_ > kMaxLinkChain) {
      error_ = error_type::kNoNode;
      return true;
    }
    iterator_type* inner = at->Enter();
    if (inner == nullptr) {
      error_ = error_type::kNotEnterable;
      return true;
    }
    SetCurrent(inner);
    return false;
  }
  FetchCurrent();
  return StepMember(element, text);
}

bool resolver_type::StepMember(name_type* element, const char* text) {
  // The single name of a walk without a path was found plain when the walk began.
  const bool plain = element != nullptr && element == &single_;
  const bool alternatives = !plain && HasChar(text, '|');
  const bool reference = !plain && HasChar(text, '$');
  if (alternatives) return StepAlternatives(text);
  if (reference) return ExpandName(text);
  iterator_type* cur = FetchCurrent();
  bool found;
  if (element != nullptr) {
    found = cur->Find(element);
  } else {
    name_type name(text);
    found = cur->Find(&name);
  }
  if (!found) {
    error_ = error_type::kNoNode;
    return true;
  }
  return Advance();
}

bool resolver_type::StepAlternatives(const char* text) {
  std::string piece;
  const char* p = text;
  for (;;) {
    const char* bar = p;
    while (*bar != '\0' && *bar != '|') ++bar;
    piece.assign(p, static_cast<size_t>(bar - p));
    const bool last = *bar == '\0';
    // An empty piece before a '|' (a leading '|' or "||") is no alternative; one after the final
    // '|' is tried like any other.
    if (!piece.empty() || last) {
      std::unique_ptr<resolver_type> fork(Fork(*this, At()));
      bool ok = false;
      try {
        ok = RunToEnd(*fork, fork->StepMember(nullptr, piece.c_str()));
      } catch (const error_type&) {
        // The alternative failed somewhere in the rest of the path; the next one is tried.
        ok = false;
      }
      if (ok) {
        SetCurrent(fork->TakeCurrent());
        index_ = fork->index_;
        return true;
      }
    }
    if (last) break;
    p = bar + 1;
  }
  error_ = error_type::kNoNode;
  return true;
}

iterator_type* resolver_type::EnvDir(iterator_type* it) {
  int32_t climbError = 0;
  iterator_type* top = GoToRoot(it, &climbError);
  if (top == nullptr) Throw(climbError);
  iterator_holder root(top == it ? it->Clone() : top);
  if (root.get() == nullptr) return nullptr;
  name_type env("env");
  if (root->Find(&env)) return root->Enter();
  // Without an "env" dir the variables are the root's own members (the failed Find left the
  // iterator at the end of the root dir).
  return root.release();
}

bool resolver_type::LookupVariable(const std::string& name, std::string& out, iterator_type* env) {
  name_type variable(name.c_str());
  if (!env->Find(&variable)) return false;
  PString value = request_type::ReadText(env);
  if (value.text() != nullptr) out += value.text();
  return true;
}

bool resolver_type::ExpandName(const char* text) {
  iterator_holder env(EnvDir(At()));
  if (env.get() == nullptr) {
    error_ = error_type::kNoNode;
    return true;
  }
  std::string in(text);
  std::string out;
  std::string name;
  out.reserve(kExpansionReserve);
  name.reserve(kExpansionReserve);
  int passes = 0;
  for (;;) {
    if (++passes > kMaxExpansionPasses) {
      // The value keeps producing references: a variable refers to itself.
      error_ = error_type::kNoNode;
      return true;
    }
    out.clear();
    const size_t n = in.size();
    size_t i = 0;
    while (i < n) {
      if (in[i] != '$') {
        out += in[i++];
        continue;
      }
      name.clear();
      size_t j = i + 1;
      if (j < n && in[j] == '{') {
        int depth = 1;
        ++j;
        while (j < n) {
          const char c = in[j];
          if (c == '\\' && j + 1 < n) {
            name += c;
            name += in[j + 1];
            j += 2;
            continue;
          }
          if (c == '{') ++depth;
          if (c == '}' && --depth == 0) {
            ++j;
            break;
          }
          name += c;
          ++j;
        }
      } else if (j < n) {
        // The first character belongs to the name whatever it is.
        bool first = true;
        while (j < n && (first || in[j] != '$')) {
          if (in[j] == '\\' && j + 1 < n) {
            name += in[j];
            name += in[j + 1];
            j += 2;
          } else {
            name += in[j++];
          }
          first = false;
        }
        if (j < n) ++j;  // the closing '$'
      }
      i = j;
      if (name.empty()) continue;
      if (name.find('$') != std::string::npos) {
        out += name;  // expanded in the next pass
        continue;
      }
      if (!LookupVariable(name, out, env.get())) break;  // the rest of the text is dropped
    }
    if (out.find('$') == std::string::npos) break;
    in.swap(out);
  }
  if (out.empty()) return Advance();
  std::unique_ptr<resolver_type> splice(Splice(*this, At(), out.c_str()));
  if (RunToEnd(*splice, splice->count_ <= splice->index_)) {
    SetCurrent(splice->TakeCurrent());
    index_ = splice->index_;
  } else {
    error_ = splice->error_;
  }
  return true;
}

resolver_type* resolver_type::Fork(const resolver_type& resolver, iterator_type* it) {
  std::unique_ptr<resolver_type> fork(new resolver_type(resolver, it));
  fork->FetchCurrent();
  return fork.release();
}

resolver_type* resolver_type::Splice(const resolver_type& resolver, iterator_type* it, const char* text) {
  path_type expanded;
  expanded.AddInterned(text, resolver.table_);
  std::unique_ptr<resolver_type> splice(new resolver_type(resolver, it));
  splice->ownPath_.Assign(*resolver.path_);
  splice->index_ = resolver.index_ + 1;
  splice->ownPath_.InsertAt(splice->index_, expanded);
  splice->count_ = resolver.count_ + expanded.Count();
  if (expanded.IsAbsolute()) {
    splice->ownPath_.EraseFront(splice->index_);
    splice->count_ -= splice->index_;
    splice->index_ = 0;
  }
  splice->path_ = &splice->ownPath_;
  splice->FetchCurrent();
  return splice.release();
}

// ---------------------------------------------------------------------------------------------
// Entry points

iterator_type* Resolve(database_type& db, iterator_type* start, const path_type* path, const char* name,
                       bool parentMode) {
  iterator_holder root;
  if (start == nullptr) {
    root.reset(db.root()->AllocIterator(nullptr));
    if (root.get() == nullptr) Throw(error_type::kNoNode);
    start = root.get();
  }
  if (path == nullptr && name == nullptr) return root.get() != nullptr ? root.release() : start->Clone();
  // One plain name from a plain dir's end: the resolver's walk without the resolver. From the
  // root, where most addresses are paths, a text with a separator goes straight to the resolver
  // (the try would scan it once more before the resolver scans it again).
  if (path == nullptr && !parentMode && (root.get() == nullptr || std::strchr(name, '/') == nullptr)) {
    int32_t miss = 0;
    iterator_holder walked;
    if (WalkPlainName(db, start, name, false, &miss, walked)) {
      if (miss != 0) Throw(miss);
      return walked.release();
    }
  }
  resolver_type resolver(&db.names(), start, path, name, parentMode);
  resolver.Run();
  return resolver.TakeCurrent();
}

iterator_type* TryResolve(database_type& db, iterator_type* start, const path_type* path, const char* name,
                          bool parentMode, int32_t* error) {
  *error = 0;
  iterator_holder root;
  if (start == nullptr) {
    root.reset(db.root()->AllocIterator(nullptr));
    if (root.get() == nullptr) Throw(error_type::kNoNode);
    start = root.get();
  }
  if (path == nullptr && name == nullptr) return root.get() != nullptr ? root.release() : start->Clone();
  if (path == nullptr && !parentMode && (root.get() == nullptr || std::strchr(name, '/') == nullptr)) {
    iterator_holder walked;
    if (WalkPlainName(db, start, name, false, error, walked)) return *error != 0 ? nullptr : walked.release();
  }
  resolver_type resolver(&db.names(), start, path, name, parentMode);
  *error = resolver.TryRun();
  return *error != 0 ? nullptr : resolver.TakeCurrent();
}

iterator_type* ResolveFromContainer(iterator_type* start, const path_type* path) {
  depth_guard depth;
  if (ContainerDepth() > kMaxLinkChain) Throw(error_type::kNoNode);
  resolver_type resolver(nullptr, start, path, nullptr, false, true);
  resolver.Run();
  return resolver.TakeCurrent();
}

iterator_type* EnterMember(iterator_type* it) {
  iterator_holder held(it);
  if (it == nullptr || !it->IsValid()) return held.release();
  iterator_type* inner = it->Enter();
  if (inner == nullptr) Throw(error_type::kNotEnterable);
  return inner;
}

iterator_type* EnterOrClone(iterator_type* it) {
  iterator_type* result = it->IsValid() ? it->Enter() : it->Clone();
  if (result == nullptr) Throw(error_type::kNotEnterable);
  return result;
}

void InsertAt(iterator_type* it, name_type* name, node_kind* node, bool notify) {
  node_ref ref(it);
  ref.Enter();
  ref.Get()->Insert(name, node, notify);
}

}  // namespace database

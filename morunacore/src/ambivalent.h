// ambivalent.h — the ambivalent iterator: several places of the tree walked and searched as one.
//
// An ambivalent iterator holds an ordered list of source iterators and answers the iterator
// interface over all of them: a walk visits the members of every source, source after source; a
// search by name and a path walk take the first source where the name or the whole path is found.
// Everything about the member it stands on goes to the source that holds that member (the current
// source). Sources go in through the iterator's own Write, as a value request of the type
// "ambivalent_itr" that carries the source iterator, and only while there is no current source.
#ifndef MORUNACORE_SRC_AMBIVALENT_H
#define MORUNACORE_SRC_AMBIVALENT_H

#include <cstdint>

#include "base/owned.h"
#include "base/plist.h"
#include "iterator.h"
#include "name.h"
#include "request.h"

namespace database {

/// Disposes of a source iterator through DeleteIterator (the framework allocator).
struct iterator_disposer {
  static void Dispose(iterator_type* it) { DeleteIterator(it); }
};

class ambivalent_itr : public iterator_type {
 public:
  /// The sources: owning pointers in the order they were added, nodes from the framework allocator.
  using source_list = PList<Owned<iterator_type, iterator_disposer>, SmallAllocatorNodes>;

  /// The type name that marks a value request as carrying a further source.
  static constexpr const char* kSourceTypeName = "ambivalent_itr";

  /// The value request that carries a further source: code 0, the type name "ambivalent_itr" (one
  /// counted reference held for its life) and the source iterator in word A. The receiver takes
  /// the source over by clearing word A; a source still there afterwards is the sender's.
  class SourceRequest {
   public:
    explicit SourceRequest(iterator_type* source);
    SourceRequest(const SourceRequest&) = delete;
    SourceRequest& operator=(const SourceRequest&) = delete;
    ~SourceRequest();

    request_type& get() { return request_; }
    /// The source not yet taken over, or null.
    iterator_type* payload() const { return reinterpret_cast<iterator_type*>(args_.a); }

   private:
    request_args args_;
    request_header header_;
    request_type request_;
  };

  /// No sources, no current source.
  ambivalent_itr();
  /// Deletes every source iterator and frees the list nodes.
  ~ambivalent_itr() override;

  /// A new empty ambivalent iterator from the framework allocator; null when there is no memory.
  static ambivalent_itr* Create();

  /// Sends source (taken over) to target's Write as a SourceRequest with notify set. An ambivalent
  /// target without a current source appends it; any other target (or one with a current source)
  /// passes the request to a node, which refuses it with its own error (3 or 13). Whatever is not
  /// taken over is deleted, on success and on failure alike.
  static void AddSource(iterator_type* target, iterator_type* source);

  /// A new ambivalent iterator holding a clone of every source (each at its source's position),
  /// without a current source; null when there is no memory.
  iterator_type* Clone() const override;
  /// Forwarded; false without a current source.
  bool IsEqual(iterator_type* other) override;
  /// True when there are no sources.
  bool IsEmpty() override;
  /// The number of sources.
  int32_t Count() override;
  /// Null: there is no one dir.
  node_kind* Dir() override;
  /// Forwarded; false (resp. null) without a current source.
  bool HasParent() override;
  iterator_type* Parent() override;
  /// Nothing to watch as a whole: null.
  watcher_record* WatchDir(watch_subscriber* subscriber) override;
  /// Runs the whole rest of the walk under each source in turn; the first that resolves gives the
  /// result. Internal error 4 on the walk when none does.
  bool ResolveStep(resolver_type& resolver) override;
  /// Forwarded; nothing without a current source.
  void Suppress(bool enable) override;
  /// Forwarded; true without a current source.
  bool IsNotifyEnabled() override;
  /// True when there is a current source.
  bool IsValid() override;
  /// Does nothing.
  void Seek(node_kind* node) override;
  /// Forwarded; without a current source IsDir, IsMultiName and IsAmbivalent answer true, IsLink
  /// and IsAnonymous false.
  bool IsDir() override;
  bool IsLink() override;
  bool IsAnonymous() override;
  bool IsMultiName() override;
  bool IsAmbivalent() override;
  /// Forwarded; without a current source an empty record.
  info_record Info() override;
  /// Forwarded; null without a current source.
  iterator_type* Enter() override;
  /// The first source whose Begin succeeds becomes the current source; false when none does.
  bool Begin() override;
  /// False; nothing moves (positions do not span sources).
  bool BeginAt(int32_t n) override;
  /// -1.
  int32_t Index() override;
  /// Does nothing.
  void MoveTo(int32_t n, bool notify) override;
  /// The current source's Next, else Begin of each following source; false (no current source)
  /// when the sources run out, and without a current source.
  bool Next() override;
  /// The first source whose Find succeeds becomes the current source; false when none does.
  bool Find(name_type* name) override;
  /// Match on the current source from its member on, then on each following source from where it
  /// stands; false without a current source or when no source matches.
  bool Match(const char* pattern) override;
  /// Forwarded; false without a current source.
  bool CanRemove(bool recursive) override;
  /// Forwarded; internal error 13 without a current source.
  void Remove(bool recursive, bool notify) override;
  /// Forwarded; internal error 13 without a current source (the node stays the caller's).
  void Insert(name_type* name, node_kind* node, bool notify) override;
  /// Forwarded; internal error 13 without a current source.
  void Read(request_type& request) override;
  /// Forwarded to a current source. Without one, a SourceRequest adds its source: a code other than
  /// 0 fails with internal error 13, a type other than "ambivalent_itr" with internal error 3.
  void Write(request_type& request, bool notify) override;
  /// Forwarded; null without a current source.
  type_object Type() override;
  const name_type* Name() override;
  /// Forwarded; false without a current source.
  bool CanRename(name_type* name) override;
  /// Forwarded; internal error 13 without a current source.
  void Rename(name_type* name) override;
  /// Forwarded; null without a current source.
  watcher_record* WatchMember(watch_subscriber* subscriber) override;
  /// Does nothing and gives null.
  node_kind* Replace(node_kind* node) override;
  /// Forwarded; nothing without a current source.
  void NotifyChanged() override;

  /// The current source's iterator, or null.
  iterator_type* CurrentSource() const;

 private:
  // Makes the first source at or after pos for which step succeeds the current one.
  template <class Step>
  bool SelectFrom(source_list::Position pos, Step step);
  void ClearCurrent() { current_ = sources_.End(); }

  source_list sources_;
  source_list::Position current_;
};

}  // namespace database

#endif  // MORUNACORE_SRC_AMBIVALENT_H

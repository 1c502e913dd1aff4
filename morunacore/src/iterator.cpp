// iterator.cpp — the iterator interface's own defaults, which do nothing, and the live list.
//
// Every iterator kind defines every slot; these bodies only make a bare interface harmless. Every
// iterator stands on the framework's list of live iterators while it lives: iterators hold raw
// dir pointers and member positions, so a dir whose members are to be packed away must first be
// shown to have none standing in it (compact.h).
#include "iterator.h"

namespace database {

watcher_record* iterator_type::WatchDir(watch_subscriber*) { return nullptr; }
bool iterator_type::ResolveStep(resolver_type&) { return true; }
void iterator_type::Suppress(bool) {}
void iterator_type::Seek(node_kind*) {}
bool iterator_type::BeginAt(int32_t) { return false; }
void iterator_type::MoveTo(int32_t, bool) {}
bool iterator_type::Find(name_type*) { return false; }
bool iterator_type::Match(const char*) { return false; }
bool iterator_type::CanRemove(bool) { return false; }
void iterator_type::Remove(bool, bool) {}
void iterator_type::Insert(name_type*, node_kind*, bool) {}
void iterator_type::Read(request_type&) {}
void iterator_type::Write(request_type&, bool) {}
bool iterator_type::CanRename(name_type*) { return false; }
void iterator_type::Rename(name_type*) {}
watcher_record* iterator_type::WatchMember(watch_subscriber*) { return nullptr; }
node_kind* iterator_type::Replace(node_kind*) { return nullptr; }

}  // namespace database

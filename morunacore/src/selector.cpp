// selector.cpp — selectors: appending names with ids and finding them again.
//
// Selectors hold a handful of names each, so both lookups are linear walks in appending order;
// the first matching pair wins.
#include "selector.h"

#include "driver.h"

namespace database {

bool selector_type::Append(name_entry* key, int32_t id) {
  intptr_t k = reinterpret_cast<intptr_t>(key);
  uint32_t at = FindPairByFirst(pairs_.data(), count_, k);
  if (at < count_) return pairs_[at].second == id;
  word_pair pair{k, id};
  pairs_.AppendN(&pair, 1);
  count_ = pairs_.count();
  return true;
}

int32_t selector_type::IdOf(const name_entry* key) const {
  if (key == nullptr) return -1;
  uint32_t at = FindPairByFirst(pairs_.data(), count_, reinterpret_cast<intptr_t>(key));
  return at < count_ ? static_cast<int32_t>(pairs_[at].second) : -1;
}

name_entry* selector_type::KeyOf(int32_t id) const {
  uint32_t at = FindPairBySecond(pairs_.data(), count_, id);
  return at < count_ ? reinterpret_cast<name_entry*>(pairs_[at].first) : nullptr;
}

name_entry* selector_type::KeyForAppend(name_table& table, const name_type& name) {
  // A name with '$' or '|' keeps its text outside the table; entering that text gives it a key
  // that turns back into a type of the same name.
  if (name.IsInterned()) return name.entry();
  return table.Intern(name.Text());
}

name_entry* selector_type::KeyForLookup(name_table& table, const name_type& name) {
  if (name.IsInterned()) return name.entry();
  return table.Find(name.Text());
}

MorunaType* NewTypeObjectOnEntry(name_entry* entry) {
  counted_name name(name_type::FromEntry(entry));
  return NewTypeSlot(name.get());
}

}  // namespace database

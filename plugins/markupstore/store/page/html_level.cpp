// html_level.cpp — making, opening and removing a page level, and its release hooks.
//
// The hooks are what keeps the reference counts of a page honest: a record, attribute or list
// that nobody uses any more gives back everything it pointed to, so clearing every matrix of a
// page leaves all containers free.
#include "html_level.h"

#include "page_records.h"

namespace parser_sym_ns {

T_HtmlLevel::T_HtmlLevel() : markups_(*this), attributes_(*this), lists_(*this) { ApplySharing(); }

// The containers close themselves as members; closing them here first would close each twice.
T_HtmlLevel::~T_HtmlLevel() {
  if (node_ != nullptr) Moruna_Free_t(node_);
}

// The vectors keep their settings in plain fields; they are set again after every open, so a
// level never works with a vector that shares differently from the one that filled it.
void T_HtmlLevel::ApplySharing() {
  names_.sharing = 1;
  names_.typed = 1;
  names_.maxShareLength = HTML_LEVEL_NAME_SHARE_LENGTH;
  texts_.sharing = 1;
  texts_.typed = 0;
  texts_.maxShareLength = HTML_LEVEL_TEXT_SHARE_LENGTH;
}

void T_HtmlLevel::CloseContainers() {
  lists_.Close();
  texts_.Close();
  names_.Close();
  attributes_.Close();
  markups_.Close();
}

void T_HtmlLevel::Close() {
  CloseContainers();
  if (node_ != nullptr) {
    Moruna_Free_t(node_);
    node_ = nullptr;
  }
}

bool T_HtmlLevel::Create(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  // Exclusive: an existing level of that name is never taken over or damaged.
  node_ = Moruna_AllocMakeDir_tpsi(t, p, s, 1);
  if (node_ == nullptr) return false;
  const bool made = markups_.Create(node_, nullptr, HTML_LEVEL_MARKUPS, T_MarkupRecord::FIELDS) &&
                    attributes_.Create(node_, nullptr, HTML_LEVEL_ATTRIBUTES, T_AttributeRecord::FIELDS) &&
                    names_.Create(node_, nullptr, HTML_LEVEL_NAMES) && texts_.Create(node_, nullptr, HTML_LEVEL_TEXTS) &&
                    lists_.Create(node_, nullptr, HTML_LEVEL_LISTS, HTML_LEVEL_LIST_COLUMNS);
  ApplySharing();
  if (!made) {
    Remove();
    return false;
  }
  return true;
}

bool T_HtmlLevel::Open(MorunaIterator* t, const MorunaPath* p, const char* s) {
  Close();
  node_ = Moruna_AllocIterator_tps(t, p, s);
  if (node_ == nullptr) return false;
  const bool opened = markups_.Open(node_, nullptr, HTML_LEVEL_MARKUPS) &&
                      markups_.Width() == T_MarkupRecord::FIELDS + 1 &&
                      attributes_.Open(node_, nullptr, HTML_LEVEL_ATTRIBUTES) &&
                      attributes_.Width() == T_AttributeRecord::FIELDS + 1 &&
                      names_.Open(node_, nullptr, HTML_LEVEL_NAMES) && texts_.Open(node_, nullptr, HTML_LEVEL_TEXTS) &&
                      lists_.Open(node_, nullptr, HTML_LEVEL_LISTS, HTML_LEVEL_LIST_COLUMNS);
  ApplySharing();
  if (!opened) {
    Close();
    return false;
  }
  return true;
}

bool T_HtmlLevel::Verify() { return IsBound() && names_.Verify() && texts_.Verify() && lists_.Verify(); }

void T_HtmlLevel::Remove() {
  if (node_ == nullptr) return;
  // The level's iterator stands inside the directory; one level up stands on the directory itself.
  MorunaIterator* self = Moruna_AllocParent_ti(node_, 1);
  Close();
  if (self == nullptr) return;
  Moruna_Remove_tpsi(self, nullptr, nullptr, 1);
  Moruna_Free_t(self);
}

void T_HtmlLevel::T_MarkupTable::OnRelease(int32_t record) {
  int32_t fields[T_MarkupRecord::FIELDS];
  if (!GetFields(record, 0, fields, T_MarkupRecord::FIELDS)) return;
  const T_MarkupRecord r = MarkupRecord_FromFields(fields);
  if (r.name != 0) level_.names_.Remove(r.name);
  if (r.text != 0) level_.texts_.Remove(r.text);
  if (r.attributes != 0) level_.lists_.Release(r.attributes);
}

void T_HtmlLevel::T_AttributeTable::OnRelease(int32_t record) {
  int32_t fields[T_AttributeRecord::FIELDS];
  if (!GetFields(record, 0, fields, T_AttributeRecord::FIELDS)) return;
  const T_AttributeRecord r = AttributeRecord_FromFields(fields);
  if (r.name != 0) level_.names_.Remove(r.name);
  if (r.value != 0) level_.texts_.Remove(r.value);
}

void T_HtmlLevel::T_ListTable::OnRelease(int32_t handle) {
  const int32_t length = Length(handle);
  for (int32_t j = 0; j < length; ++j) {
    int32_t attribute = 0;
    if (GetValues(handle, j, &attribute, 1) && attribute != 0) level_.attributes_.Release(attribute);
  }
}

}  // namespace parser_sym_ns

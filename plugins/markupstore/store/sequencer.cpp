// sequencer.cpp — the plain sequencer over a page handle's text parts.
//
// Every operation that touches the page goes through the handle's page database, which loads the
// page on its first use (and tries again after a failed load), makes the language's level ready and
// takes one accessor for the call. The sequencer itself keeps only its position, its language and
// the number of parts, so it never serves a stale text, ID or condition.
#include "sequencer.h"

#include <cassert>
#include <new>

#include "base/allocator.h"
#include "base/pool.h"
#include "moruna.h"
#include "multilevel_error.h"
#include "page_database.h"
#include "page_handle.h"
#include "part_model.h"
#include "store_error.h"
#include "store_members.h"

namespace parser_sym_ns {

namespace {

// The time and condition operations of the interface report the framework's "not supported".
[[noreturn]] void NotSupported() { throw MORUNA_ERR_NOT_SUPPORTED; }
[[noreturn]] void NotImplemented() { throw HTML_ERR_NOT_IMPLEMENTED; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// T_HtmlSequencer: the failing defaults
// ---------------------------------------------------------------------------------------------

void T_HtmlSequencer::Release() { DefaultAllocator->Delete(this); }

Owned<T_HtmlSequencer> T_HtmlSequencer::Clone() { NotImplemented(); }
int32_t T_HtmlSequencer::NumOf() { NotImplemented(); }
int32_t T_HtmlSequencer::Count(int32_t) { NotImplemented(); }
bool T_HtmlSequencer::Begin() { NotImplemented(); }
bool T_HtmlSequencer::BeginAt(int32_t) { NotImplemented(); }
bool T_HtmlSequencer::BeginID(const char*) { NotImplemented(); }
bool T_HtmlSequencer::Next() { NotImplemented(); }
void T_HtmlSequencer::WriteString(const char*) { NotImplemented(); }
void T_HtmlSequencer::ReadString(char*, int32_t) { NotImplemented(); }
void T_HtmlSequencer::ReadID(char*) { NotImplemented(); }
void T_HtmlSequencer::WriteID(const char*) { NotImplemented(); }
void T_HtmlSequencer::GetFreeID(char*) { NotImplemented(); }
void T_HtmlSequencer::SetLanguage(const char*) { NotImplemented(); }
bool T_HtmlSequencer::IsStringExists() { NotImplemented(); }
int32_t T_HtmlSequencer::ReadType() { NotImplemented(); }
int32_t T_HtmlSequencer::Position() { NotImplemented(); }
void T_HtmlSequencer::Write(const T_HtmlLine&) { NotImplemented(); }
Owned<T_HtmlLine> T_HtmlSequencer::AllocLine() { NotImplemented(); }
int32_t T_HtmlSequencer::ReadCondition() { NotSupported(); }
void T_HtmlSequencer::SetCondition(int32_t) { NotSupported(); }
double T_HtmlSequencer::GetTime(int32_t) { NotSupported(); }
void T_HtmlSequencer::SetTime(int32_t, double) { NotSupported(); }

// ---------------------------------------------------------------------------------------------
// T_HtmlPlainSequencer
// ---------------------------------------------------------------------------------------------

T_HtmlPlainSequencer* T_HtmlPlainSequencer::Make(T_HtmlHandle* handle) {
  assert(handle != nullptr && "a sequencer works on a page handle");
  void* block = DefaultAllocator->AllocSized(sizeof(T_HtmlPlainSequencer));
  return ::new (block) T_HtmlPlainSequencer(handle);
}

int32_t T_HtmlPlainSequencer::CurrentPart() const {
  if (position_ < 0) throw multilevel_sym_ns::MULTILEVEL_ERROR_POSITION;
  return position_;
}

Owned<T_HtmlSequencer> T_HtmlPlainSequencer::Clone() {
  // Position and language are not carried over: a clone starts like a new sequencer.
  return Owned<T_HtmlSequencer>(Make(handle_));
}

int32_t T_HtmlPlainSequencer::NumOf() {
  if (count_ == -1) count_ = handle_->Database().NumOf(0);
  return count_;
}

int32_t T_HtmlPlainSequencer::Count(int32_t condition) {
  return handle_->Database().Count(LanguageNow(), condition);
}

bool T_HtmlPlainSequencer::Begin() {
  NumOf();
  position_ = 0;
  return position_ < count_;
}

bool T_HtmlPlainSequencer::BeginAt(int32_t position) {
  NumOf();
  position_ = (position < 0 || position >= count_) ? -1 : position;
  return position_ >= 0;
}

bool T_HtmlPlainSequencer::BeginID(const char* id) {
  const int32_t value = PartModel_ParseID(id);
  // A value below 1 is never looked up: a plain "no", not an error.
  if (!PartModel_IsValidID(value)) return false;
  const int32_t found = handle_->Database().FindID(0, value);
  return BeginAt(found);
}

bool T_HtmlPlainSequencer::Next() {
  if (position_ < 0) return false;
  ++position_;
  if (position_ >= count_) position_ = -1;
  return position_ >= 0;
}

void T_HtmlPlainSequencer::WriteString(const char* text) {
  if (position_ < 0) return;
  handle_->Database().WriteString(LanguageNow(), position_, text != nullptr ? text : "");
}

void T_HtmlPlainSequencer::ReadString(char* buffer, int32_t size) {
  T_HtmlDatabase& database = handle_->Database();
  if (!database.ReadString(LanguageNow(), CurrentPart(), buffer, size)) throw HTML_ERR_UNKNOWN;
}

void T_HtmlPlainSequencer::ReadID(char* buffer) {
  T_HtmlDatabase& database = handle_->Database();
  PartModel_FormatID(database.GetID(0, CurrentPart()), buffer);
}

void T_HtmlPlainSequencer::WriteID(const char* id) {
  const int32_t value = PartModel_ParseID(id);
  if (!PartModel_IsValidID(value)) throw HTML_ERR_UNKNOWN;
  T_HtmlDatabase& database = handle_->Database();
  database.SetID(0, CurrentPart(), value);
}

void T_HtmlPlainSequencer::GetFreeID(char* buffer) {
  // The free ID is always derived from the original language's IDs, whatever is selected.
  const int32_t free = handle_->Database().GetFreeID(0);
  if (!PartModel_IsValidID(free)) throw HTML_ERR_UNKNOWN;
  PartModel_FormatID(free, buffer);
}

void T_HtmlPlainSequencer::SetLanguage(const char* name) {
  if (name == nullptr) {
    language_ = 0;
    languageName_.clear();
    return;
  }
  T_HtmlDatabase& database = handle_->Database();
  const int32_t index = database.LanguageIndex(name);
  if (index < 1) throw HTML_ERR_NOT_FOUND;
  languageName_ = name;
  language_ = index;
  languagesVersion_ = database.LanguagesVersion();
}

int32_t T_HtmlPlainSequencer::LanguageNow() {
  if (language_ == 0) return 0;
  T_HtmlDatabase& database = handle_->Database();
  const uint32_t version = database.LanguagesVersion();
  if (version != languagesVersion_) {
    // The index alone could now name another language that took the slot: a translation would
    // land in the wrong language.
    const int32_t index = database.LanguageIndex(languageName_.c_str());
    if (index < 1) throw HTML_ERR_NOT_FOUND;
    language_ = index;
    languagesVersion_ = version;
  }
  return language_;
}

bool T_HtmlPlainSequencer::IsStringExists() {
  T_HtmlDatabase& database = handle_->Database();
  return database.IsStringExists(LanguageNow(), CurrentPart());
}

int32_t T_HtmlPlainSequencer::ReadType() {
  T_HtmlDatabase& database = handle_->Database();
  return PartModel_GuardType(database.ReadType(0, CurrentPart()));
}

int32_t T_HtmlPlainSequencer::Position() { return position_; }

void T_HtmlPlainSequencer::Write(const T_HtmlLine& line) {
  if (position_ < 0) return;
  handle_->Database().WriteLine(LanguageNow(), position_, line);
}

Owned<T_HtmlLine> T_HtmlPlainSequencer::AllocLine() {
  T_HtmlDatabase& database = handle_->Database();
  return Owned<T_HtmlLine>(database.AllocLine(LanguageNow(), CurrentPart()));
}

int32_t T_HtmlPlainSequencer::ReadCondition() {
  T_HtmlDatabase& database = handle_->Database();
  return database.ReadCondition(LanguageNow(), CurrentPart());
}

void T_HtmlPlainSequencer::SetCondition(int32_t condition) {
  // A value that does not fit the 7-bit field would spill into the neighbouring bits of the
  // record's state word, so it is refused before anything else.
  if (!PartModel_IsValidCondition(condition)) throw HTML_ERR_UNKNOWN;
  if (position_ < 0) return;
  handle_->Database().SetCondition(LanguageNow(), position_, condition);
}

double T_HtmlPlainSequencer::GetTime(int32_t mask) {
  constexpr int32_t kChangeTime = 0x002;
  constexpr int32_t kOfLanguage = 0x100;
  if ((mask & kChangeTime) == 0 || (mask & kOfLanguage) == 0) return -1.0;
  return handle_->Database().GetTime(LanguageNow());
}

}  // namespace parser_sym_ns

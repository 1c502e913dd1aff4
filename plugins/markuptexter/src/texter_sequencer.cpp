// texter_sequencer.cpp — the defaults of the sequencer operations: "not supported" (8).
//
// A host that asks a kind for an operation it does not offer sees the framework number 8 as the
// export's last error and the export's failure value.
#include "texter_sequencer.h"

#include "texter_error.h"

namespace {
[[noreturn]] void NotSupported() { Texter_RaiseFramework(MORUNA_ERR_NOT_SUPPORTED); }
}  // namespace

T_TexterSequencer* T_TexterSequencer::Clone() { NotSupported(); }
void T_TexterSequencer::SetLanguage(const char*) { NotSupported(); }
bool T_TexterSequencer::Begin() { NotSupported(); }
bool T_TexterSequencer::BeginAt(int32_t) { NotSupported(); }
bool T_TexterSequencer::Next() { NotSupported(); }
int32_t T_TexterSequencer::NumOf() { NotSupported(); }
bool T_TexterSequencer::BeginID(const char*) { NotSupported(); }
void T_TexterSequencer::ReadString(char*, int32_t) { NotSupported(); }
void T_TexterSequencer::ReadID(char*) { NotSupported(); }
void T_TexterSequencer::WriteID(const char*) { NotSupported(); }
void T_TexterSequencer::GetFreeID(char*) { NotSupported(); }
void T_TexterSequencer::WriteString(const char*) { NotSupported(); }
int32_t T_TexterSequencer::ReadType() { NotSupported(); }
bool T_TexterSequencer::IsReadStringExists() { NotSupported(); }
void T_TexterSequencer::SetType(int32_t) { NotSupported(); }
void T_TexterSequencer::MakeLanguage(const char*) { NotSupported(); }
void T_TexterSequencer::RemoveLanguage(const char*) { NotSupported(); }
void T_TexterSequencer::Write(T_TexterLineInterface*) { NotSupported(); }
T_TexterLineInterface* T_TexterSequencer::AllocReadLine() { NotSupported(); }
T_TexterLineInterface* T_TexterSequencer::AllocEmptyLine() { NotSupported(); }
int32_t T_TexterSequencer::ReadCondition() { NotSupported(); }
void T_TexterSequencer::SetCondition(int32_t) { NotSupported(); }
double T_TexterSequencer::GetTime(int32_t) { NotSupported(); }

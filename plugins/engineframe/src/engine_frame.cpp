// engine_frame.cpp — use count, selector, error report and registration answers of an engine.
//
// The set-up follows the engines' fixed order: an empty selector, then each library-type name with
// its id counting up from 1; a failure at any step frees what was made, so the selector is either
// complete or absent.
#include "engineframe/engine_frame.h"

#include "trace/trace.h"
#include "common/plugin_abi.h"

namespace {

// The texts of the framework's public error codes 0 to 14, the engines' own copy.
constexpr const char* kErrorTexts[] = {
    "No Error",          "Unknown error",  "Object not found",  "Wrong Object",
    "already exists",    "unknown methode/not implemented", "Cannot create iterator",
    "too few size",      "out of bounds",  "File not found",    "Cannot open file",
    "Read Error",        "Write Error",    "Wrong or corrupted format", "Permission denied",
};
constexpr int32_t kErrorCount = static_cast<int32_t>(sizeof kErrorTexts / sizeof kErrorTexts[0]);

// The reader's and the writer's number for each markup-store number 0 to 14.
constexpr int32_t kReaderNumbers[kErrorCount] = {0, 1, 1, 1, 1, 2, 1, 3, 1, 4, 4, 5, 1, 6, 7};
constexpr int32_t kWriterNumbers[kErrorCount] = {0, 1, 1, 1, 1, 2, 1, 3, 1, 4, 4, 1, 5, 1, 6};

bool Known(int32_t storeNumber) { return storeNumber >= 0 && storeNumber < kErrorCount; }

}  // namespace

const char* Engine_ErrorText(int32_t storeNumber) {
  return Known(storeNumber) ? kErrorTexts[storeNumber] : "Error-Code Not defined";
}

int32_t Engine_ErrorNumber(EngineRole role, int32_t storeNumber) {
  if (!Known(storeNumber)) return 1;
  switch (role) {
    case EngineRole_Reader:
      return kReaderNumbers[storeNumber];
    case EngineRole_Writer:
      return kWriterNumbers[storeNumber];
  }
  return 1;
}

int32_t Engine_AutoConfig(const AutoConfigEntry* table, int32_t count, MCFCMD* cmd) {
  if (cmd == nullptr) return -1;
  // AutoConfig_Answer refuses a text longer than the caller's buffer, so nothing is written past it.
  return AutoConfig_Answer(table, count, cmd);
}

int32_t EngineFrame::Init() {
  AddUse();
  if (selector_ != nullptr) return 1;
  // A use whose set-up failed is taken back, so the next init tries the set-up again.
  --uses_;
  return 0;
}

void EngineFrame::Cleanup() {
  // An end without a start has nothing to end; a count below 0 would skip the next set-up.
  if (uses_ <= 0) return;
  if (--uses_ == 0) LibExpunge();
}

void EngineFrame::Shutdown() {
  uses_ = 0;
  LibExpunge();
}

int32_t EngineFrame::Open(MorunaType* type) {
  if (IdOf(type) < 1) return 0;
  AddUse();
  return 1;
}

void EngineFrame::Close() { Cleanup(); }

int32_t EngineFrame::IdOf(MorunaType* type) const {
  if (selector_ == nullptr || type == nullptr) return -1;
  const int32_t id = Moruna_SelectorID_lys(selector_, type, nullptr);
  return id >= 1 && id <= count_ ? id : -1;
}

void EngineFrame::PrintError(EngineRole role, const char* traceId, int32_t storeNumber, const char* fileName) {
  lastError_ = Engine_ErrorNumber(role, storeNumber);
  Trace_Error(traceId, "%s: %s\n", Engine_ErrorText(storeNumber), fileName != nullptr ? fileName : "");
}

void EngineFrame::AddUse() {
  const int32_t before = uses_++;
  if (before <= 0 && selector_ == nullptr) LibInit();
}

bool EngineFrame::LibInit() {
  int32_t call = 0;
  const auto injected = [this, &call] { return failAt_ > 0 && ++call == failAt_; };
  MorunaSelector* selector = injected() ? nullptr : Moruna_AllocSelector();
  if (selector == nullptr) {
    failAt_ = 0;
    return false;
  }
  for (int32_t id = 1; id <= count_; ++id) {
    const bool failed = injected() || Moruna_Append_lysi(selector, nullptr, names_[id - 1], id) == 0;
    if (failed) {
      Moruna_Free_l(selector);
      failAt_ = 0;
      return false;
    }
  }
  failAt_ = 0;
  selector_ = selector;
  return true;
}

void EngineFrame::LibExpunge() {
  if (selector_ != nullptr) Moruna_Free_l(selector_);
  selector_ = nullptr;
}

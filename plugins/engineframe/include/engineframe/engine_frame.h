// engine_frame.h — what the reader, the texter and the writer engines have in common.
//
// Each engine library keeps one EngineFrame: its use count, the selector of its library-type names,
// and its last-error number. The frame builds the selector on the first counted use and frees it on
// the last; it answers which of the engine's types a type object names; it runs an exported
// operation under the failure guard; and it writes the reader's and the writer's error report. The
// frame holds no pool of its own: every deliverable's base library already gives each library one.
#ifndef PLUGINS_ENGINEFRAME_INCLUDE_ENGINEFRAME_ENGINE_FRAME_H
#define PLUGINS_ENGINEFRAME_INCLUDE_ENGINEFRAME_ENGINE_FRAME_H

#include <cstdint>

#include "common/export_guard.h"
#include "moruna.h"

struct MCFCMD;
struct AutoConfigEntry;

/// Which engine's error numbers the error report uses.
enum EngineRole : int32_t {
  EngineRole_Reader = 0,
  EngineRole_Writer = 1,
};

/// The message text of a markup-store error number ("Error-Code Not defined" for one outside 0..14).
const char* Engine_ErrorText(int32_t storeNumber);
/// The engine's own error number for a markup-store error number (1 for one outside 0..14).
int32_t Engine_ErrorNumber(EngineRole role, int32_t storeNumber);

/// Answers a query record from an engine's registration table: -1 for a null record, an index
/// outside the table, an unknown query, a field the entry lacks, or a text that does not fit the
/// record's buffer (nothing is written then); 0 when answered.
int32_t Engine_AutoConfig(const AutoConfigEntry* table, int32_t count, MCFCMD* cmd);

/// The library-wide state of one engine. Constant-initialised, so that it exists before the
/// library's attach runs; one instance per engine library.
class EngineFrame {
 public:
  /// typeNames[0 .. count - 1] get the selector ids 1 .. count; the array must outlive the frame.
  constexpr EngineFrame(const char* const* typeNames, int32_t count) : names_(typeNames), count_(count) {}
  EngineFrame(const EngineFrame&) = delete;
  EngineFrame& operator=(const EngineFrame&) = delete;

  /// The init function: counts one use; the first builds the selector. 1 when the selector exists
  /// afterwards; 0, with the use taken back, when building it failed.
  int32_t Init();
  /// The clean-up function: counts one use down; at exactly 0 the selector is freed. A count that
  /// is 0 already stays 0.
  void Cleanup();
  /// The unload hook's last word: frees the selector whatever the count (uses a host never gave
  /// back must not keep framework objects past this library), and sets the count to 0.
  void Shutdown();
  /// Library_Open_y: 1 and one use counted when the type is one of the engine's; else 0, nothing
  /// counted (also for a null type or while the selector is absent).
  int32_t Open(MorunaType* type);
  /// Library_Close_y: as Cleanup; the type is not looked at.
  void Close();
  /// The selector id (1 .. count) of the type object; -1 for a null type, a foreign type, or while
  /// the selector is absent (a failed set-up refuses every type).
  int32_t IdOf(MorunaType* type) const;

  /// The last-error number read by the engine's LastError export.
  int32_t LastError() const { return lastError_; }
  void SetLastError(int32_t number) { lastError_ = number; }
  int32_t UseCount() const { return uses_; }
  bool HasSelector() const { return selector_ != nullptr; }

  /// The error report: stores the engine's number for the markup-store number as the last error
  /// and writes the protocol line "<message>: <file name>" at the error level under traceId (a
  /// null file name is written as an empty text).
  void PrintError(EngineRole role, const char* traceId, int32_t storeNumber, const char* fileName);

  /// Runs work() under the failure guard with ErrorMap as the engine's error mapping, or an error
  /// enumeration whose values are the numbers (see Export_Guard): its result on success, the last error as `success` says (by default left
  /// alone); when it throws, the last error becomes ErrorMap's number and `failure` is returned.
  template <class ErrorMap, class R, class F>
  R Guard(R failure, F&& work, GuardSuccess success = GuardSuccess::Keep) noexcept {
    return Export_Guard<ErrorMap>(lastError_, failure, static_cast<F&&>(work), success);
  }

  /// Fault injection for tests: the n-th framework call of the next set-up (1: making the
  /// selector, 2: the first append, ...) fails; 0 switches it off.
  void FailSetupAt(int32_t n) { failAt_ = n; }

 private:
  bool LibInit();
  void LibExpunge();
  void AddUse();

  const char* const* names_;
  int32_t count_;
  int32_t uses_ = 0;
  int32_t lastError_ = 0;
  int32_t failAt_ = 0;
  MorunaSelector* selector_ = nullptr;
};

#endif  // PLUGINS_ENGINEFRAME_INCLUDE_ENGINEFRAME_ENGINE_FRAME_H

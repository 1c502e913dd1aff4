// refusing_texter_scope.h — the refusing test engine (refusing_texter.cpp) put in the place of the
// markup-store pages' "texter" engine for as long as a RefusingTexter lives, with its switches.
#ifndef VEXA_WORKFLOWS_TESTS_SUPPORT_REFUSING_TEXTER_SCOPE_H
#define VEXA_WORKFLOWS_TESTS_SUPPORT_REFUSING_TEXTER_SCOPE_H

#include <cstdint>
#include <string>

class T_SharedLibrary;

/// While it lives, the markup-store pages' "texter" engine is the refusing test engine, which
/// hands every call to the real engine until told to refuse. It puts the engine entry back when
/// it goes, with every refusal off.
class RefusingTexter {
 public:
  /// The appends RefuseAppends can refuse, as a set of bits.
  static constexpr int32_t kTextAppends = 1;   ///< Texter_AppendText_ls
  static constexpr int32_t kPieceAppends = 2;  ///< Texter_Append_lii (markers, line breaks)

  RefusingTexter();
  ~RefusingTexter();
  RefusingTexter(const RefusingTexter&) = delete;
  RefusingTexter& operator=(const RefusingTexter&) = delete;

  /// While on, the engine stores no line (Texter_Write_zl answers 0).
  void Refuse(bool on);
  /// The appends to lines the engine refuses from now on (kTextAppends, kPieceAppends, both or 0).
  void RefuseAppends(int32_t which);

 private:
  static constexpr const char* kType = "object.texter.refusing";
  static constexpr const char* kEngine = "engines/html.store/texter";
  std::string previous_;
  T_SharedLibrary* library_ = nullptr;
  void (*refuse_)(int32_t) = nullptr;
  void (*refuseAppends_)(int32_t) = nullptr;
};

#endif  // VEXA_WORKFLOWS_TESTS_SUPPORT_REFUSING_TEXTER_SCOPE_H

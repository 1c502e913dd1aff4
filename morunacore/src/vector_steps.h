// vector_steps.h — which of the processor's vector steps runs of packed integers move with.
//
// A part of the library's state (framework_state::vectorSteps, database.h), apart from the rest so
// that the code of the runs sees only this part.
#ifndef MORUNACORE_SRC_VECTOR_STEPS_H
#define MORUNACORE_SRC_VECTOR_STEPS_H

namespace database {

/// What the processor offers beyond the baseline x86-64 target (SSE2), as far as the runs use it.
/// All false until the processor is asked (packed_runs.cpp), and in tests that turn the steps off
/// (UseProcessorVectorSteps): the baseline's steps move the same values.
struct vector_step_state {
  bool shuffle = false;  ///< SSSE3: three-byte runs
  bool extend = false;   ///< SSE4.1: one- and two-byte runs read back
  bool wide = false;     ///< AVX2: long runs read, tested and packed eight values to a register
};

// Bound to the library's state at constant initialisation (database.cpp): the runs ask it at
// every step, so it is reached without a call.
extern vector_step_state& g_vectorSteps;

/// The vector steps' part of the library's state.
inline vector_step_state& VectorSteps() { return g_vectorSteps; }

}  // namespace database

#endif  // MORUNACORE_SRC_VECTOR_STEPS_H

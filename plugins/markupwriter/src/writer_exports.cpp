// writer_exports.cpp — the writer's description exports, each behind the frame's failure guard.
//
// Handles cross the boundary as the opaque WriterDescription; one wrap/unwrap pair converts them.
// The setters and Clone clear the last error after their work; WriteObject clears it before, so a
// number that the error report sets during the write is what the host reads afterwards.
#include "markupwriter.h"
#include "writer_description.h"
#include "writer_library.h"

namespace {

T_WriterDescription* Unwrap(WriterDescription* d) { return reinterpret_cast<T_WriterDescription*>(d); }

WriterDescription* Wrap(T_WriterDescriptionInterface* d) {
  // Every description this library hands out is a T_WriterDescription.
  return reinterpret_cast<WriterDescription*>(static_cast<T_WriterDescription*>(d));
}

template <class R, class F>
R Guarded(R failure, F&& work) {
  return Writer_Frame().Guard<Writer_Error_Enum>(failure, static_cast<F&&>(work));
}

}  // namespace

void Writer_Free_d(WriterDescription* d) {
  Writer_Frame().SetLastError(WRITER_ERR_NONE);
  T_WriterDescription::Destroy(Unwrap(d));
}

WriterDescription* Writer_AllocDescription(void) {
  return Guarded<WriterDescription*>(nullptr, [] { return Wrap(T_WriterDescription::Make()); });
}

WriterDescription* Writer_Clone_d(WriterDescription* d) {
  return Guarded<WriterDescription*>(nullptr, [d] {
    WriterDescription* copy = Wrap(Unwrap(d)->Clone());
    Writer_Frame().SetLastError(WRITER_ERR_NONE);
    return copy;
  });
}

int32_t Writer_SetFileName_ds(WriterDescription* d, const char* text) {
  return Guarded<int32_t>(0, [d, text] {
    Unwrap(d)->SetFileName(text);
    Writer_Frame().SetLastError(WRITER_ERR_NONE);
    return 1;
  });
}

int32_t Writer_SetLanguage_dsi(WriterDescription* d, const char* text, int32_t index) {
  return Guarded<int32_t>(0, [d, text, index] {
    Unwrap(d)->SetLanguage(text, index);
    Writer_Frame().SetLastError(WRITER_ERR_NONE);
    return 1;
  });
}

int32_t Writer_WriteObject_dtps(WriterDescription* d, MorunaIterator* t, const MorunaPath* p, const char* s) {
  return Guarded<int32_t>(0, [d, t, p, s] {
    Writer_Frame().SetLastError(WRITER_ERR_NONE);
    return Unwrap(d)->WriteObject(t, p, s) ? 1 : 0;
  });
}

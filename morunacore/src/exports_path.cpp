// exports_path.cpp — the path-object exports: make, copy, extend, shorten, compare, count, free.
//
// Path objects do not touch the tree. Making and editing run in the export frame; counting,
// comparing and freeing set the last error to 0 and cannot fail on a valid path.
#include "moruna.h"

#include "error.h"
#include "export_frame.h"
#include "path.h"

using namespace database;

extern "C" MORUNA_API MorunaPath* Moruna_AllocPath_ps(const MorunaPath* p, const char* s) {
  return ExportFrame<MorunaPath*>(nullptr, [&](database_type&) {
    path_type* path = NewPath(UnwrapPath(p));
    try {
      path->AddString(s);
    } catch (...) {
      DeletePath(path);
      throw;
    }
    return WrapPath(path);
  });
}

extern "C" MORUNA_API MorunaPath* Moruna_Clone_p(const MorunaPath* p) {
  return ExportFrame<MorunaPath*>(nullptr, [&](database_type&) { return WrapPath(NewPath(UnwrapPath(p))); });
}

extern "C" MORUNA_API int32_t Moruna_AddPath_pps(MorunaPath* p, const MorunaPath* p2, const char* s) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    path_type* path = UnwrapPath(p);
    // Both additions land together or not at all: a text that cannot be split leaves p as it was.
    path_type result(*path);
    if (p2 != nullptr) result.AddPath(*UnwrapPath(p2));
    if (s != nullptr) result.AddString(s);
    path->Assign(result);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_SubPath_pi(MorunaPath* p, int32_t i) {
  bool shortened = false;
  const int32_t result = ExportFrame<int32_t>(0, [&](database_type&) {
    shortened = UnwrapPath(p)->Shorten(i);
    return shortened ? 1 : 0;
  });
  // Shortening by more elements than the path holds is reported with its own number, which no
  // internal error maps to.
  if (result == 0 && !shortened && LastError() == 0) SetPublicError(2);
  return result;
}

extern "C" MORUNA_API int32_t Moruna_NumOf_p(const MorunaPath* p) {
  ZeroLastError();
  return static_cast<int32_t>(UnwrapPath(p)->Count());
}

extern "C" MORUNA_API int32_t Moruna_IsEqual_pp(const MorunaPath* p1, const MorunaPath* p2) {
  ZeroLastError();
  return UnwrapPath(p1)->IsEqual(*UnwrapPath(p2)) ? 1 : 0;
}

extern "C" MORUNA_API void Moruna_Free_p(MorunaPath* p) {
  ZeroLastError();
  DeletePath(UnwrapPath(p));
}

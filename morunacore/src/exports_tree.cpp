// exports_tree.cpp — the tree-file exports and the raw stream access of driver callbacks.
//
// Moruna_Save_tpsss and Moruna_Load_tpsss are the two whole-file operations. Moruna_Write_hsi and
// Moruna_Read_hsi let a plug-in's save and load callbacks put raw bytes into the record the
// framework frames around its node; a stream failure inside them is reported as 1.
#include "moruna.h"

#include "driver.h"
#include "error.h"
#include "export_frame.h"
#include "iterator_handle.h"
#include "path.h"
#include "tree_file.h"

using namespace database;

extern "C" MORUNA_API int32_t Moruna_Save_tpsss(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                const char* fileName, const char* fileType) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    SaveFile(db, IteratorOf(t), UnwrapPath(p), s, fileName, fileType);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Load_tpsss(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                const char* fileName, const char* fileType) {
  return ExportFrame<int32_t>(0, [&](database_type& db) {
    LoadFile(db, IteratorOf(t), UnwrapPath(p), s, fileName, fileType);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Write_hsi(MorunaHandlerContext* h, const void* s, int32_t i) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    handler_context* context = h != nullptr ? Unwrap(h) : nullptr;
    if (context == nullptr || context->output == nullptr || i < 0 || (i > 0 && s == nullptr)) {
      Throw(error_type::kBadArgument);
    }
    context->output->out().WriteBlock(s, i);
    return 1;
  });
}

extern "C" MORUNA_API int32_t Moruna_Read_hsi(MorunaHandlerContext* h, void* s, int32_t i) {
  return ExportFrame<int32_t>(0, [&](database_type&) {
    handler_context* context = h != nullptr ? Unwrap(h) : nullptr;
    if (context == nullptr || context->input == nullptr || i < 0 || (i > 0 && s == nullptr)) {
      Throw(error_type::kBadArgument);
    }
    context->input->in().ReadBlock(s, i);
    return 1;
  });
}

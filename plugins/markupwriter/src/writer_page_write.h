// writer_page_write.h — one page write through the markup store's function table.
//
// The writer reaches the markup store only through the base block that the registry hands out for
// the node's library, slot by slot. This step is kept apart from opening the library so that it can
// be driven with any block that has the markup store's layout.
#ifndef PLUGINS_MARKUPWRITER_SRC_WRITER_PAGE_WRITE_H
#define PLUGINS_MARKUPWRITER_SRC_WRITER_PAGE_WRITE_H

#include <cstdint>

#include "moruna.h"

struct LibraryBase;

/// What a page write asks of the markup store.
struct WriterPageRequest {
  const char* fileName;  ///< the file to write; null when the description holds none
  const char* language;  ///< the destination language; null when no slot is set
  const char* fallback;  ///< the fallback language; null when there is none
};

/// How a page write ended.
struct WriterPageOutcome {
  bool written;         ///< the markup store wrote the page
  bool report;          ///< a markup-store call failed: the error report is due
  int32_t storeNumber;  ///< the markup store's last error of the first call that failed
};

/// Writes the page of the markup-store node at (t, p, s) with the markup store whose base block is
/// `store`. No description or no handle from the store: not written, no report. A refused file
/// name, language or fallback language, or a failed write: not written, report with the store's
/// number of the first refusal (the page is not written then, so it never appears in another
/// language). Everything the store handed out is freed on every way out; nothing is thrown.
WriterPageOutcome Writer_WritePage(const LibraryBase* store, const WriterPageRequest& request, MorunaIterator* t,
                                   const MorunaPath* p, const char* s);

#endif  // PLUGINS_MARKUPWRITER_SRC_WRITER_PAGE_WRITE_H

// preview.h — T_Preview: one page written in a chosen language into the preview folder and handed
// to the web browser.
//
// The preview is a write job over a single file: the caller attaches it, selects the file and sets
// the writer's language and fallback, then calls Show. The preview folder is a setting ("prj" /
// "preview.dir", else "newprj" / "tmpdir", else "c:\tmp\vexa-view"); it is never the site folder
// nor inside it, since a written page there would replace the original that the next update
// reads back.
#ifndef VEXA_VIEWS_PREVIEW_H
#define VEXA_VIEWS_PREVIEW_H

#include "workflows/write_job.h"

class T_Preview : public T_WriteJob {
 public:
  /// The default preview folder, used when neither setting exists.
  static constexpr char kDefaultFolder[] = "c:\\tmp\\vexa-view";

  T_Preview() = default;

  /// Writes the selected file (published in the writer's language or not) below the preview
  /// folder, keeping its path relative to the site, and opens it in the browser. False, with a
  /// message the user has seen, when the folder is the site folder or lies inside it (nothing is
  /// written then), when the page's path or folder cannot be made, when the write fails, and when
  /// the written page cannot be synced to the disk. Without a selected file false and nothing
  /// shown.
  bool Show();
};

#endif  // VEXA_VIEWS_PREVIEW_H

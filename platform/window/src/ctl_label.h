// ctl_label.h — the text of a button or static control: breaking it into lines and drawing
// them in a rectangle.
//
// A label is the control's window text. '&' marks the next character as the mnemonic (drawn
// underlined) and "&&" is one '&', so widths are measured on what is drawn. Lines end at CR, LF
// or a CR LF pair; wrapping also breaks a line before the first word that would pass the width
// (a single word wider than that is cut between characters). Internal to the library.
#ifndef PLATFORM_WINDOW_SRC_CTL_LABEL_H
#define PLATFORM_WINDOW_SRC_CTL_LABEL_H

#include <string_view>
#include <vector>

#include "win32/types.h"

namespace wm_ns {

/// The width of one line as drawn in the DC's font, after mnemonic marks.
int Ctl_LabelWidth(HDC dc, std::string_view line);

/// The lines of text: one line holding everything when multiline is false; otherwise broken at
/// line ends and, with width > 0, wrapped to width. An empty text is one empty line.
std::vector<std::string_view> Ctl_LabelLines(HDC dc, std::string_view text, bool multiline,
                                             int width);

/// Where the block of lines sits in its rectangle.
enum class LabelPlace { Top, Middle, Bottom };

/// Draws the lines into rect, each aligned by align (DT_LEFT, DT_CENTER or DT_RIGHT) and the
/// block placed by place, in the DC's text colour and background mode; disabled draws them
/// etched instead (a light copy one pixel right and down, then grey text on top, both without
/// background). Answers the bounds of the text drawn (all zero for no text), which the focus
/// rectangle frames.
RECT Ctl_DrawLabel(HDC dc, const std::vector<std::string_view>& lines, const RECT& rect,
                   UINT align, LabelPlace place, bool disabled);

}  // namespace wm_ns

#endif  // PLATFORM_WINDOW_SRC_CTL_LABEL_H

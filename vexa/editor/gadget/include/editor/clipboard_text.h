// clipboard_text.h — plain text to and from the clipboard through the toolkit's clipboard
// objects, and the editor's text with protected pieces in both of the clipboard's forms.
//
// Text is Windows-1252 (CF_TEXT); a reader or writer holds the clipboard open for its lifetime.
// Characters that Windows-1252 lacks travel as UTF-16 (CF_UNICODETEXT) beside it: the editor's
// text keeps them as protected pieces (bytes 0x81 .. 0x8D around a kind and a payload, bytes that
// never stand for a character), which other programs could not read.
#ifndef VEXA_EDITOR_GADGET_EDITOR_CLIPBOARD_TEXT_H
#define VEXA_EDITOR_GADGET_EDITOR_CLIPBOARD_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>

#include "base/pstring.h"
#include "gui/clipboard.h"

namespace ogs_ns {

/// The clipboard's text; empty when there is none.
PString GetClipboardText(IDC_Clipboard* clipboard);
/// Puts the first maximum characters of text (null: empty) on the clipboard; true when all of
/// them were written.
bool PutClipboardText(IDC_Clipboard* clipboard, const char* text, uint32_t maximum);
/// Everything the reader can deliver, up to the first zero byte.
PString ReadAllText(IDC_ClipboardReader* reader);
/// Writes the first maximum characters of text (null: empty); true when all were written.
bool WriteText(IDC_ClipboardWriter* writer, const char* text, uint32_t maximum);

/// The text to paste: the clipboard's Windows-1252 text when it offers one, else its UTF-16 text
/// with each character that Windows-1252 lacks as a protected piece of kind 'U'. Empty when the
/// clipboard holds no text.
PString GetClipboardTextWithPieces(IDC_Clipboard* clipboard);
/// Puts text on the clipboard as PutClipboardText does; when it holds protected pieces, also as
/// UTF-16 with each piece as the character it stands for, for other programs.
bool PutClipboardTextWithPieces(IDC_Clipboard* clipboard, const char* text, uint32_t maximum);

/// Windows-1252 text with pieces as UTF-16: each piece its character (or its reference text when
/// it names none), each lone line feed as CR LF. Bytes that are no character are left out.
std::u16string PiecesToWide(std::string_view text);
/// UTF-16 as Windows-1252 text: characters the code page lacks become 'U' pieces; a surrogate
/// without its partner is left out; the text ends at the first zero unit.
std::string WideToPieces(std::u16string_view text);
/// Whether the text holds a protected piece.
bool HoldsPieces(std::string_view text);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_GADGET_EDITOR_CLIPBOARD_TEXT_H

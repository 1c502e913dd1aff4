// version.h — the program's two version texts.
//
// Both begin with "$VER: " and are kept in the program file, so a look at the file shows them.
// The long one (name, version, copyright note, date) goes to the protocol at start and into the
// information panel's version line; the short one (name, version, date) gives the panel's title
// its version number. Projects are stamped with the long one without its "$VER: ".
#ifndef VEXA_APP_VERSION_H
#define VEXA_APP_VERSION_H

/// "$VER: Vexa 1.0  (<copyright note>)  (03.09.2001)", Windows-1252.
const char* Version_Long();
/// "$VER: Vexa 1.0.2 (03.09.2001)".
const char* Version_Short();
/// The version number of a short version text: its first six characters ("$VER: ") and the name
/// up to and including the first blank after them skipped, ended one character before the first
/// '(' (the blank before the date). "$VER: Vexa 1.0.2 (03.09.2001)" gives "1.0.2"; a text without
/// a '(' gives all that follows the name, a shorter or nameless text the empty text. Written into
/// buffer (size bytes, always terminated, cut to fit); the buffer is returned.
char* Version_NumberOf(const char* text, char* buffer, int size);

#endif  // VEXA_APP_VERSION_H

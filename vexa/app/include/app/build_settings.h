// build_settings.h — the texts about the program's maker that a build may set.
//
// The information panel and the long version text name the program's maker, its address and a
// note on the program. They are build settings: a build passes its own text with -D (UTF-8, as in
// the source; every character must exist in Windows-1252). The defaults name no real person,
// company or address.
#ifndef VEXA_APP_BUILD_SETTINGS_H
#define VEXA_APP_BUILD_SETTINGS_H

/// The maker named in the title line of the information panel.
#ifndef VEXA_MAKER
#define VEXA_MAKER "Skarov"
#endif

/// The copyright note inside the long version text (between its parentheses).
#ifndef VEXA_COPYRIGHT_NOTE
#define VEXA_COPYRIGHT_NOTE "© 2001 Skarov"
#endif

/// The second line of the information panel's title: a format whose one %s is the version number.
#ifndef VEXA_TITLE_LINE
#define VEXA_TITLE_LINE "Vexa Version %s von Skarov"
#endif

/// The contact section's text: address, telephone and fax, mail and web address, one a line.
#ifndef VEXA_CONTACT_TEXT
#define VEXA_CONTACT_TEXT                                                                   \
  "Skarov\nMusterstraße 1\n12345 Musterstadt\nTelefon: 000 000000-0\nFax: 000 000000-9\n" \
  "E-Mail: vexa@example.org\nInternet: https://www.example.org/vexa/"
#endif

/// The notes section's text: who made the program and where its users find more.
#ifndef VEXA_NOTES_TEXT
#define VEXA_NOTES_TEXT                                                          \
  "Vexa und seine Bibliotheken wurden von Skarov entwickelt.\n"                \
  "Benutzerverwaltung und Downloads finden Sie unter https://www.example.org/vexa/"
#endif

/// The addresses of the "?" menu's four link commands: the maker's mail address (a mailto
/// address), the program's homepage, its page for program updates and its news page. A build sets
/// its own; the defaults lie under the reserved domain example.org.
#ifndef VEXA_MAIL_ADDRESS
#define VEXA_MAIL_ADDRESS "mailto:vexa@example.org"
#endif
#ifndef VEXA_HOMEPAGE_ADDRESS
#define VEXA_HOMEPAGE_ADDRESS "https://www.example.org/vexa/"
#endif
#ifndef VEXA_UPDATE_ADDRESS
#define VEXA_UPDATE_ADDRESS "https://www.example.org/vexa/update/"
#endif
#ifndef VEXA_NEWS_ADDRESS
#define VEXA_NEWS_ADDRESS "https://www.example.org/vexa/news/"
#endif

#endif  // VEXA_APP_BUILD_SETTINGS_H

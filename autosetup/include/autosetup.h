// autosetup.h — the exported C interface of the automatic setup library (autosetupexp).
//
// The registry loads this library only while it rebuilds the configuration. It lists a folder for
// library files, asks each one through its `autoconfig` export for its registration entries and
// turns them into configuration nodes (plug-ins, engines, scheme values, data types); it can also
// register the fonts that font plug-ins find. It keeps no state between calls and no last-error
// number; its protocol lines carry the trace ID "autoconf".
#ifndef AUTOSETUP_H
#define AUTOSETUP_H

#include <stdint.h>

#if defined(__GNUC__)
#define AUTOSETUP_API __attribute__((visibility("default")))
#else
#define AUTOSETUP_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/// Scans the libraries that match pattern ("<folder>\<wildcard>", a bare wildcard, or "" for every
/// file; a pattern without a folder lists the installation folder). 1 when the folder could be
/// listed and held an entry, else 0.
AUTOSETUP_API int32_t MorunaConf_Engines_s(const char* pattern);
/// Registers the usable fonts of every font plug-in named under engines/font. 0 without that node.
AUTOSETUP_API int32_t MorunaConf_Fonts_v(void);
/// 1; nothing to do.
AUTOSETUP_API int32_t MorunaConf_Init(void);
AUTOSETUP_API void MorunaConf_Cleanup(void);
/// 1 for kind 1 or 2, else 0.
AUTOSETUP_API int32_t MorunaConf_Info_i(int32_t kind);

typedef int32_t (*MorunaConfEnginesFn)(const char* pattern);
typedef int32_t (*MorunaConfFontsFn)(void);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // AUTOSETUP_H

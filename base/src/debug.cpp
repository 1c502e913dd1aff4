// debug.cpp — the unbuffered debug printer, its targets, and the coloured debug stream.
//
// Debug output must survive a crash right behind it, so nothing is buffered: each character is one
// system write to each target. The target is opened lazily before a message and, with bit 8 of the
// mode word, closed after it, so that an external viewer sees a complete protocol file at all
// times. A file or serial target receives plain text; colour sequences are meant for a terminal
// and reach only standard error.
#include "base/debug.h"

#include "base/fmt.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "debug_state.h"

int32_t Debug_DumpLevel = 2;

namespace {

constexpr char kEscape = 27;

// The protocol files, tried in this order.
constexpr const char* kProtocolFiles[] = {"c:\\tmp\\kprintf.txt", "c:\\kprintf.txt", "kprintf.txt"};

base_detail::DebugState& Debug() { return base_detail::Debug_State(); }

PlatFile OpenProtocolFile() {
  for (const char* name : kProtocolFiles) {
    PlatFile file = Plat_OpenFile(name, PlatAccess::Append, PlatCreate::OpenAlways);
    if (file == nullptr) continue;
    if (Plat_SeekFile(file, 0, PlatSeek::End, nullptr)) return file;
    // A file that cannot be appended to would be overwritten from its start: try the next one.
    Plat_CloseFile(file);
  }
  return nullptr;
}

void OpenTarget() {
  if (Debug().target != nullptr) return;
  const bool haveStdErr = Plat_StdErrAvailable();
  switch (Debug().mode & DEBUG_MODE_TARGET_MASK) {
    case DEBUG_MODE_SERIAL:
      Debug().target = Plat_OpenSerialForWrite("COM2:");
      // Without the port the output is not lost: it falls through to standard error.
      Debug().copy = Debug().target == nullptr && haveStdErr;
      return;
    case DEBUG_MODE_FILE:
    case DEBUG_MODE_FILE_STDERR:
      Debug().target = OpenProtocolFile();
      if (Debug().target == nullptr) {
        Debug().copy = haveStdErr;
        static constexpr char kNoFile[] = "Cannot open protocol-file\n";
        if (haveStdErr) Plat_WriteStdErr(kNoFile, sizeof kNoFile - 1);
        return;
      }
      Debug().copy = (Debug().mode & DEBUG_MODE_TARGET_MASK) == DEBUG_MODE_FILE_STDERR && haveStdErr;
      return;
    default:
      Debug().copy = haveStdErr;
      return;
  }
}

void DebugSinkCb(FmtState* state) { Debug_PutChar(static_cast<char>(state->ch)); }

// Ends an item of the coloured stream: colour reset, then the optional space.
DbgStream& EndItem(DbgStream& stream) {
  kprintf("\x1b[0m");
  if ((*stream.flags & DBG_SPACE) != 0) kprintf(" ");
  return stream;
}

// The number forms of Dbg_PutInt and Dbg_PutUnsigned chosen by flag bits 0-1; the two formats
// differ in their decimal conversion only.
void PutNumber(DbgStream& stream, uint32_t bits, const char* decimalOnly, const char* both) {
  switch (*stream.flags & (DBG_DECIMAL | DBG_HEX)) {
    case DBG_DECIMAL:
      kprintf(decimalOnly, bits);
      return;
    case DBG_HEX:
      kprintf("\x1b[5;34m%x", bits);
      return;
    default:
      kprintf(both, bits, bits);
      return;
  }
}

}  // namespace

void Debug_PutChar(char c) {
  if (Debug().target != nullptr) {
    if (Debug().escape) {
      if (c == 'm') Debug().escape = false;
    } else if (c == kEscape) {
      Debug().escape = true;
    } else {
      size_t done = 0;
      Plat_WriteFile(Debug().target, &c, 1, &done);  // a lost debug character is not worth a report
    }
  }
  if (Debug().copy) Plat_WriteStdErr(&c, 1);
}

void Debug_CloseIfFile() {
  if ((Debug().mode & DEBUG_MODE_CLOSE_EACH) == 0 || Debug().target == nullptr) return;
  Plat_CloseFile(Debug().target);
  Debug().target = nullptr;
}

void vkprintf(const char* format, va_list args) {
  OpenTarget();
  Fmt_Run(format, args, DebugSinkCb, nullptr);
  Debug_CloseIfFile();
}

void kprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vkprintf(format, args);
  va_end(args);
}

void Debug_SetMode(uint32_t mode) {
  if (Debug().target != nullptr) Plat_CloseFile(Debug().target);
  Debug() = {mode, nullptr, false, false};
}

uint32_t Debug_GetMode() { return Debug().mode; }

// ---------------------------------------------------------------------------------------------
// The coloured debug stream

DbgStream& Dbg_SetColour(DbgStream& stream) {
  static constexpr const char* kGroupColours[4][2] = {
      {"\x1b[1;31m", "\x1b[1;37;41m"},
      {"\x1b[1;34m", "\x1b[1;37;44m"},
      {"\x1b[0;33m", "\x1b[1;37;43m"},
      {"\x1b[0;35m", "\x1b[1;37;45m"},
  };
  static constexpr const char* kPlainColours[4] = {"\x1b[5;36m", "\x1b[1;32m", "\x1b[1;37;47m", "\x1b[1;37;42m"};
  const uint32_t flags = *stream.flags;
  const uint32_t group = (flags & DBG_GROUP_MASK) >> DBG_GROUP_SHIFT;
  const char* colour;
  if (group >= 1 && group <= 4) {
    colour = kGroupColours[group - 1][(flags & DBG_INVERSE) != 0 ? 1 : 0];
  } else {
    colour = kPlainColours[(flags & (DBG_BRIGHT | DBG_INVERSE)) >> 3];
  }
  // The colour is one-shot: it applies to the item being written only.
  *stream.flags = flags & ~static_cast<uint32_t>(DBG_COLOUR_BITS);
  kprintf("%s", colour);
  return stream;
}

DbgStream& Dbg_PutChar(DbgStream& stream, char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7F) {
    char shown;
    switch (u) {
      case 7: shown = 'a'; break;
      case 8: shown = 'b'; break;
      case 9: shown = 't'; break;
      case 10: shown = 'n'; break;
      case 12: shown = 'f'; break;
      case 13: shown = 'r'; break;
      default: shown = static_cast<char>(u + 0x40); break;
    }
    kprintf("\x1b[1;33;45m%c", shown);
  } else {
    Dbg_SetColour(stream);
    kprintf("%lC", static_cast<int>(u));
  }
  return EndItem(stream);
}

DbgStream& Dbg_PutWideChar(DbgStream& stream, uint16_t c) {
  kprintf("%lc", static_cast<int>(c));
  return stream;
}

DbgStream& Dbg_PutString(DbgStream& stream, const char* s) {
  Dbg_SetColour(stream);
  kprintf("%s", s);
  return EndItem(stream);
}

DbgStream& Dbg_PutHex(DbgStream& stream, uint32_t n) {
  kprintf("\x1b[5;34m%#x", n);
  return EndItem(stream);
}

DbgStream& Dbg_PutInt(DbgStream& stream, int32_t n) {
  PutNumber(stream, static_cast<uint32_t>(n), "\x1b[5;35m%d", "\x1b[5;35m%d\x1b[5;37m:\x1b[5;34m%x");
  return EndItem(stream);
}

DbgStream& Dbg_PutUnsigned(DbgStream& stream, uint32_t n) {
  PutNumber(stream, n, "\x1b[5;35m%u", "\x1b[5;35m%u\x1b[5;37m:\x1b[5;34m%x");
  return EndItem(stream);
}

DbgStream& Dbg_PutBytes(DbgStream& stream, const void* address, int32_t count) {
  kprintf("\x1b[5;33m%.*p\x1b[0m", static_cast<int>(count), address);
  if ((*stream.flags & DBG_SPACE) != 0) kprintf(" ");
  return stream;
}

DbgStream& Dbg_PutBool(DbgStream& stream, bool b) {
  kprintf(b ? "\x1b[5;35mtrue \x1b[0m" : "\x1b[5;35mfalse\x1b[0m");
  if ((*stream.flags & DBG_SPACE) != 0) kprintf(" ");
  return stream;
}

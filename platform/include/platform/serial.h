// serial.h — the serial port that debug output can be sent to.
//
// The system knows one port by its Windows name "COM2:". Here it is the host device /dev/ttyS1,
// or the device named by the environment variable VEXA_COM2 (read at every call; empty counts as
// unset), so tests and machines with other hardware can point it elsewhere.
#ifndef PLATFORM_SERIAL_H
#define PLATFORM_SERIAL_H

#include "platform/files.h"

/// Opens the named port for writing and sets its line: 19200 baud, 8 data bits, no parity, 1 stop
/// bit, raw (binary) transfer, no flow control, DTR and RTS off. The open never waits for a
/// carrier. The handle works with Plat_WriteFile and is closed with Plat_CloseFile. Null with the
/// last error set on failure: PLAT_ERROR_FILE_NOT_FOUND for a name other than "COM2:" (any case,
/// the colon optional) or a missing device, PLAT_ERROR_ACCESS_DENIED for a name that is no
/// terminal device. A device without modem lines (a pseudo-terminal) is accepted as it is.
PlatFile Plat_OpenSerialForWrite(const char* name);

#endif  // PLATFORM_SERIAL_H

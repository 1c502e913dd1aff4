// serial.cpp — the debug serial port over a host terminal device.
//
// The handle itself comes from Plat_OpenFile, which already opens character devices without
// waiting for a carrier (non-blocking, no controlling terminal) and then makes writes blocking
// again. The line is set up through a second, short-lived descriptor on the same device: terminal
// settings and modem lines belong to the device, not to the descriptor, and closing the extra
// descriptor while the handle stays open leaves them in place.
#include "platform/serial.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/hostpath.h"
#include "platform/lasterror.h"
#include "posix_error.h"
#include "syscalls.h"

namespace {

constexpr const char kDefaultDevice[] = "/dev/ttyS1";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// "COM2:" as Windows accepts it: any case, the colon optional.
bool IsCom2(const char* name) {
  const char* expected = "COM2";
  for (; *expected != '\0'; ++expected, ++name) {
    if (AsciiUpper(*name) != *expected) return false;
  }
  return name[0] == '\0' || (name[0] == ':' && name[1] == '\0');
}

std::string DevicePath() {
  const char* overridden = std::getenv("VEXA_COM2");
  return overridden != nullptr && overridden[0] != '\0' ? overridden : kDefaultDevice;
}

// Sets 19200 8N1, raw, no flow control, DTR and RTS low. False (last error set) when the device
// is no terminal or refuses the settings.
bool ConfigureLine(const std::string& device) {
  int fd;
  do {
    fd = Sys_Open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    Plat_SetLastErrorFromErrno(errno);
    return false;
  }
  struct termios line {};
  bool ok = tcgetattr(fd, &line) == 0;
  if (!ok) {
    // Not a terminal: a plain character device such as /dev/null is no serial port.
    Plat_SetLastError(errno == ENOTTY ? PLAT_ERROR_ACCESS_DENIED : Plat_ErrorFromErrno(errno));
  } else {
    cfmakeraw(&line);
    line.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    line.c_cflag |= CS8 | CLOCAL | CREAD;
    line.c_iflag &= ~(IXON | IXOFF | IXANY);
    ok = cfsetispeed(&line, B19200) == 0 && cfsetospeed(&line, B19200) == 0 && tcsetattr(fd, TCSANOW, &line) == 0;
    if (!ok) Plat_SetLastErrorFromErrno(errno);
  }
  if (ok) {
    // A device without modem lines (a pseudo-terminal, some adapters) refuses this; it has no DTR
    // or RTS to lower, so that is no failure.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIC, &lines);
  }
  Sys_Close(fd);
  return ok;
}

}  // namespace

PlatFile Plat_OpenSerialForWrite(const char* name) {
  if (name == nullptr || !IsCom2(name)) {
    Plat_SetLastError(PLAT_ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  const std::string device = DevicePath();
  std::string systemName;
  if (!Plat_FromHostPath(device, systemName)) return nullptr;
  PlatFile file = Plat_OpenFile(systemName.c_str(), PlatAccess::Write, PlatCreate::OpenExisting);
  if (file == nullptr) return nullptr;
  if (Plat_GetFileKind(file) != PlatFileKind::Char) {
    Plat_CloseFile(file);
    Plat_SetLastError(PLAT_ERROR_ACCESS_DENIED);
    return nullptr;
  }
  if (!ConfigureLine(device)) {
    uint32_t code = Plat_GetLastError();
    Plat_CloseFile(file);
    Plat_SetLastError(code);
    return nullptr;
  }
  return file;
}

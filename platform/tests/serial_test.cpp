// serial_test.cpp — the debug serial port: name mapping, refusals, and the line settings, checked
// on a pseudo-terminal that stands in for the device.
#include "platform/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/fault.h"
#include "platform/lasterror.h"
#include "temp_folder.h"

namespace {

class SerialTest : public testing::Test {
 protected:
  // The variable belongs to the whole process, so a device path left in it would reach later
  // tests. This also runs after a failed or skipped test body.
  void TearDown() override {
    unsetenv("VEXA_COM2");
    if (master_ >= 0) close(master_);
  }

  // A pseudo-terminal whose slave side is the port; false when the system has none.
  bool OpenPty() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // The slave can't be opened until access is granted and the lock removed. On failure master_
    // keeps its descriptor, which TearDown closes.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return false;
    const char* slave = ptsname(master_);
    if (slave == nullptr) return false;
    // Copied because ptsname may answer a static buffer that a later call overwrites.
    slave_ = slave;
    setenv("VEXA_COM2", slave_.c_str(), 1);
    return true;
  }

  int master_ = -1;
  std::string slave_;
};

void ExpectRefused(const char* name, uint32_t code) {
  // Cleared first so that the code checked below comes from this open.
  Plat_SetLastError(0);
  PlatFile port = Plat_OpenSerialForWrite(name);
  EXPECT_EQ(port, nullptr) << name;
  if (port != nullptr) Plat_CloseFile(port);
  EXPECT_EQ(Plat_GetLastError(), code) << name;
}

TEST_F(SerialTest, OnlyComTwoIsKnown) {
  for (const char* name : {"COM1:", "COM2x", "COM", "", "LPT1:", "COM2::"}) {
    ExpectRefused(name, PLAT_ERROR_FILE_NOT_FOUND);
  }
  ExpectRefused(nullptr, PLAT_ERROR_FILE_NOT_FOUND);
}

TEST_F(SerialTest, MissingOrUnsuitableDeviceFailsCleanly) {
  TempFolder folder;
  // Nothing creates this file, so the name is accepted but the device behind it is absent.
  setenv("VEXA_COM2", folder.Host("ttyS9").c_str(), 1);
  ExpectRefused("COM2:", PLAT_ERROR_FILE_NOT_FOUND);

  // A disk file and a character device that is no terminal are no serial port.
  int fd = open(folder.Host("file").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  close(fd);
  setenv("VEXA_COM2", folder.Host("file").c_str(), 1);
  ExpectRefused("COM2:", PLAT_ERROR_ACCESS_DENIED);
  setenv("VEXA_COM2", "/dev/null", 1);
  Plat_FaultReset();
  ExpectRefused("COM2:", PLAT_ERROR_ACCESS_DENIED);
  EXPECT_EQ(Plat_CallCount(PlatCall::Open), Plat_CallCount(PlatCall::Close) + 1)
      << "every descriptor opened on the way is closed again";
}

TEST_F(SerialTest, SetsTheLineAndWritesRawBytes) {
  if (!OpenPty()) GTEST_SKIP() << "no pseudo-terminals here";
  // Start from cooked settings so that the port has something to change.
  int probe = open(slave_.c_str(), O_RDWR | O_NOCTTY);
  // The probe stays open across the port's open. Line settings belong to the terminal, not to a
  // descriptor, so changes made through the port can be read back here.
  ASSERT_GE(probe, 0);
  termios line{};
  ASSERT_EQ(tcgetattr(probe, &line), 0);
  line.c_oflag |= OPOST | ONLCR;
  line.c_lflag |= ICANON | ECHO;
  // Starts at a speed other than the expected 19200, so an open that left the speed alone would
  // fail the check.
  cfsetospeed(&line, B9600);
  ASSERT_EQ(tcsetattr(probe, TCSANOW, &line), 0);

  PlatFile port = Plat_OpenSerialForWrite("com2");  // any case, colon optional
  ASSERT_NE(port, nullptr) << Plat_GetLastError();

  ASSERT_EQ(tcgetattr(probe, &line), 0);
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
  EXPECT_EQ(cfgetispeed(&line), static_cast<speed_t>(B19200));
  EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // No parity, one stop bit and no hardware flow control.
  EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(line.c_oflag & OPOST, 0u) << "binary: no output processing";
  EXPECT_EQ(line.c_lflag & (ICANON | ECHO | ISIG), 0u);
  EXPECT_EQ(fcntl(probe, F_GETFL) & O_NONBLOCK, 0) << "writes block again after the open";
  close(probe);

  size_t done = 0;
  ASSERT_TRUE(Plat_WriteFile(port, "a\nb", 3, &done));
  EXPECT_EQ(done, 3u);
  std::string received;
  pollfd wait{master_, POLLIN, 0};
  // Bytes may arrive in pieces, so reading goes on until three are in or nothing comes for two
  // seconds. Had ONLCR stayed in effect, the line feed would arrive as CR LF and the text would be
  // "a\r\nb", which fails the comparison.
  while (received.size() < 3 && poll(&wait, 1, 2000) > 0) {
    char buffer[16];
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(received, "a\nb") << "a line feed goes out unchanged";
  EXPECT_TRUE(Plat_CloseFile(port));
}

}  // namespace

// screen_gallery_test.cpp — the gallery window on a real X display shows exactly the pixels the
// headless display paints for it.
//
// A process chooses its display once, so the headless rendering is made by a child forked before
// the window system starts here; the parent then opens the same window on the X display and reads
// its client area back from the X server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/gallery.h"
#include "testsupport/scratch_folder.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/screen.h"
#include "win32/user.h"

namespace {

struct ClientPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
};

// The client area's rectangle in window coordinates (0,0 is the outer top-left corner).
RECT ClientInWindow(HWND top) {
  RECT outer;
  RECT client;
  GetWindowRect(top, &outer);
  GetClientRect(top, &client);
  POINT origin{0, 0};
  ClientToScreen(top, &origin);
  const int x = origin.x - outer.left, y = origin.y - outer.top;
  return RECT{x, y, x + client.right, y + client.bottom};
}

// Pumps the window's messages until its children have painted and the display has had time to
// take the result: the clock starts once the first message is through, since the display's own
// start can take a while.
void Pump(HWND top, DWORD milliseconds) {
  SetTimer(top, 1, 20, nullptr);
  MSG msg;
  DWORD end = 0;
  bool started = false;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    DispatchMessageA(&msg);
    if (!started) {
      started = true;
      end = GetTickCount() + milliseconds;
    } else if (int32_t(GetTickCount() - end) >= 0) {
      break;
    }
  }
  KillTimer(top, 1);
}

// In the child: the gallery painted on the headless display, written to `file`.
int PaintHeadless(const std::string& file) {
  setenv("VEXA_DISPLAY", "headless", 1);
  Gallery gallery;
  if (!gallery.filled || !gallery.window.Open()) return 3;
  HWND top = gallery.window.GetHwnd();
  UpdateWindow(top);
  const RECT c = ClientInWindow(top);
  std::ofstream out(file, std::ios::binary);
  const int header[2] = {int(c.right - c.left), int(c.bottom - c.top)};
  out.write(reinterpret_cast<const char*>(header), sizeof header);
  for (int y = c.top; y < c.bottom; ++y) {
    for (int x = c.left; x < c.right; ++x) {
      const COLORREF pixel = Headless_GetPixel(top, x, y);
      out.write(reinterpret_cast<const char*>(&pixel), sizeof pixel);
    }
  }
  gallery.window.Close();
  return out.good() ? 0 : 4;
}

bool ReadPixels(const std::string& file, ClientPixels* pixels) {
  std::ifstream in(file, std::ios::binary);
  int header[2] = {0, 0};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header) || header[0] <= 0 || header[1] <= 0) return false;
  pixels->width = header[0];
  pixels->height = header[1];
  pixels->pixels.resize(size_t(header[0]) * size_t(header[1]));
  return bool(in.read(reinterpret_cast<char*>(pixels->pixels.data()),
                      std::streamsize(pixels->pixels.size() * sizeof(COLORREF))));
}

TEST(ScreenGallery, XDisplayShowsTheHeadlessPixels) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') GTEST_SKIP() << "no X display here";

  vexa_testing::ScratchFolder folder("vexa-screen-gallery");
  const std::string file = folder.HostString("headless.bin");
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(PaintHeadless(file));
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  ClientPixels headless;
  ASSERT_TRUE(ReadPixels(file, &headless));

  setenv("VEXA_DISPLAY", "sdl", 1);
  ASSERT_TRUE(Screen_Active()) << "the screen back end did not start on " << display;
  Gallery gallery;
  ASSERT_TRUE(gallery.filled);
  ASSERT_TRUE(gallery.window.Open());
  HWND top = gallery.window.GetHwnd();
  Pump(top, 500);
  ASSERT_GT(Screen_PresentCount(top), 0);

  const RECT c = ClientInWindow(top);
  ASSERT_EQ(c.right - c.left, headless.width);
  ASSERT_EQ(c.bottom - c.top, headless.height);
  std::vector<COLORREF> shown(headless.pixels.size());
  // The X server draws what it was sent in its own time; on a busy machine that can take longer
  // than the first pump, so the display is read again for a while before it counts as different.
  int differing = 0;
  int firstX = -1, firstY = -1;
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (attempt > 0) Pump(top, 100);
    ASSERT_TRUE(Screen_ReadDisplay(top, c.left, c.top, headless.width, headless.height, shown.data()));
    differing = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == headless.pixels[i]) continue;
      if (differing++ == 0) {
        firstX = int(i % size_t(headless.width));
        firstY = int(i / size_t(headless.width));
      }
    }
    if (differing == 0) break;
  }
  EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY << " of " << headless.width << "x"
                          << headless.height;
  gallery.window.Close();
}

}  // namespace

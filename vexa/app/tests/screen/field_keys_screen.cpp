// field_keys_screen.cpp — what the on-screen test of the editing keys asks of the program before it
// acts on the screen: where page "Schreiben" puts its output folder's field and its start button.
//
//   vexa_field_keys_screen places PROJECT WIDTH HEIGHT
//         field X Y        the output folder's field of page "Schreiben"
//         start X Y        the page's start button (the result box's button takes its place)
//     in the coordinates of the main window's picture on the screen (the part inside the desktop's
//     frame, WIDTH x HEIGHT pixels)
//
// The program on the screen lays its windows out with the same window manager, the same layouts
// and the same fonts as the headless window system this tool runs on, so a window of the same size
// puts every gadget in the same place. The tool must lie in the program's installation folder (the
// plug-ins beside it are its own) and run in a folder of its own, where its configuration and
// settings go. Exit status 0, or 1 with a line on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "app/main_window.h"
#include "screen/screen_tool.h"
#include "views/write_options_panel.h"

namespace {

constexpr char kTool[] = "vexa_field_keys_screen";
constexpr char kUsage[] = "usage: places PROJECT WIDTH HEIGHT";
constexpr int32_t kWritePage = 2;

using screen_tool::Fail;

int Places(T_Application* app, const char* project, int width, int height) {
  T_MainWindow* window = screen_tool::StartProgram(app, project);
  if (window == nullptr) return 1;
  const POINT origin = screen_tool::ShowPage(app, window, kWritePage, width, height);
  auto* panel = dynamic_cast<T_WriteOptionsPanel*>(window->GetView());
  POINT field{};
  if (panel == nullptr || !screen_tool::Middle(panel->folder().pathField, origin, &field)) {
    return Fail("page \"Schreiben\" shows no output folder");
  }
  POINT start{};
  if (!screen_tool::Middle(window->okButton(), origin, &start)) return Fail("page \"Schreiben\" shows no start button");
  std::printf("field %ld %ld\n", long(field.x), long(field.y));
  std::printf("start %ld %ld\n", long(start.x), long(start.y));
  window->SetView(Owned<T_View>());
  return 0;
}

int Run(T_Application* app, int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "places" && argc == 5) return Places(app, argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  return Fail(kUsage);
}

}  // namespace

int main(int argc, char** argv) { return screen_tool::Main(kTool, kUsage, argc, argv, &Run); }

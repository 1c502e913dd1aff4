// app_host.cpp — the headless host: configuration, protocol collection and clean-up.
#include "app_host.h"

#include "platform/hostpath.h"
#include "platform/module.h"
#include "tracekit.h"

std::string ProtocolLines::text_;

// A call with null text announces a line, and calls with text append its pieces. The prefix is
// added only at the start of a line, so for level "e" and id "application" the text gains
// "e<application>: " once, however many pieces follow.
void ProtocolLines::Record(const char* level, const char* id, const char* text, int32_t length) {
  if (text != nullptr) {
    text_.append(text, static_cast<size_t>(length));
  } else if (level != nullptr && id != nullptr && (text_.empty() || text_.back() == '\n')) {
    text_ += std::string(level) + "<" + id + ">: ";
  }
}

std::vector<std::string> ProtocolLines::Of(const std::string& id) {
  const std::string prefix = "<" + id + ">: ";
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text_.size()) {
    size_t end = text_.find('\n', start);
    // The newline stays with its line, and an unfinished last line still counts: "a\nb" gives
    // "a\n" with end 2, then "b" with end 3, which stops the loop.
    end = end == std::string::npos ? text_.size() : end + 1;
    const std::string line = text_.substr(start, end - start);
    if (line.find(prefix) != std::string::npos) lines.push_back(line);
    start = end;
  }
  return lines;
}

void AppHostTest::Configure(const char* type, const char* file) {
  const std::string at = std::string("plugins/") + type;
  ASSERT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1) << at;
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object"), 1);
  ASSERT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, type), 1);
  ASSERT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), file), 1);
}

void AppHostTest::SetUp() {
  Observer_Filename_s(nullptr);
  Observer_EnableOutput_ii(1, 0);
  Observer_EnableOutput_ii(2, 0);
  Observer_ErrorState_i(1);
  Observer_IncludeID_s(nullptr);
  Observer_ExcludeID_s(nullptr);
  Observer_Func_i(&ProtocolLines::Record);
  ProtocolLines::Clear();

  scratch_.emplace("vexa-appkit");
  folder_ = scratch_->Path();

  // The registry entry must exist before the open below, which finds the library by this type
  // name.
  Configure(APPLICATION_TYPE_NAME, "appkitexp.so");
  library_ = Moruna_OpenLibrary_ys(nullptr, APPLICATION_TYPE_NAME);
  ASSERT_NE(library_, nullptr);
  base_ = Moruna_LibraryBase_j(library_);
  ASSERT_NE(base_, nullptr);
  app_ = MakeApplication("app");
  ASSERT_NE(app_, nullptr);
}

// The fixture keeps the handle and frees it in TearDown, so a test must not free it itself. The
// node name is recorded even when the make fails; a null handle is not.
ApplicationHandle* AppHostTest::MakeApplication(const char* name) {
  EXPECT_EQ(api().Application_Make_tps(nullptr, nullptr, name), 1) << name;
  nodes_.push_back(name);
  ApplicationHandle* h = api().Application_AllocHandle_tps(nullptr, nullptr, name);
  if (h != nullptr) handles_.push_back(h);
  return h;
}

void AppHostTest::TearDown() {
  // Handles and nodes go while the libraries that own them are still loaded.
  for (ApplicationHandle* h : handles_) api().Application_Free_h(h);
  for (const std::string& node : nodes_) Moruna_Remove_tpsi(nullptr, nullptr, node.c_str(), 1);
  Moruna_InitPlugins();
  Moruna_CleanupPlugins();
  Moruna_Remove_tpsi(nullptr, nullptr, "plugins", 1);
  // Unhooked only after the plug-in clean-up, so lines traced during it are still collected.
  Observer_Func_i(nullptr);
  scratch_.reset();
}

// Finds the module through the address in slot 0 of the base block, so the lookup hits the loaded
// instance without needing its file name.
void* AppHostTest::Export(const char* name) const {
  PlatModule module = Plat_ModuleOfAddress(reinterpret_cast<const void*>(Library_Slot(base_, 0)));
  return module != nullptr ? Plat_GetProcAddress(module, name) : nullptr;
}

std::string AppHostTest::FilePath(const char* name) const {
  std::string out;
  EXPECT_TRUE(Plat_FromHostPath((folder_ / name).string(), out));
  return out;
}

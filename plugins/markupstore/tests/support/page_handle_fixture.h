// page_handle_fixture.h — a store node in a private tree, reached through real page handles.
//
// The fixture registers the store's node driver with the page handle factory, as the library does
// at init, makes an "object.html.store" node "page" in a tree of its own and writes page files
// into a temporary folder reachable as the drive "t:". Handles come from the node's "newhandle"
// request, exactly as hosts get them; the helpers read what the handle wrote straight from the
// tree.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_HANDLE_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_HANDLE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/owned.h"
#include "moruna.h"
#include "page_handle.h"
#include "platform/fault.h"
#include "store_driver.h"
#include "store_members.h"
#include "support/temp_drive.h"

namespace parser_sym_ns {

using HandlePtr = Owned<T_HtmlHandle>;
using DescriptionPtr = Owned<T_HtmlDescription>;

/// A short page with five text parts in page order: a title, a heading, a paragraph with inline
/// markup, an attribute text and a last paragraph.
inline constexpr const char* SAMPLE_PAGE =
    "<html><head><title>Hello</title></head>\n"
    "<body><h1>Welcome</h1>\n"
    "<p>First <b>bold</b> text.</p>\n"
    "<img src=\"a.png\" alt=\"A picture\">\n"
    "<p>Second</p>\n"
    "</body></html>\n";

class PageHandleFixture : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    Plat_FaultReset();
    ASSERT_EQ(Moruna_Init(), 1);
    selector = StoreDriver_NewSelector();
    ASSERT_NE(selector, nullptr);
    ASSERT_NE(StoreDriver_Register(selector), nullptr);
    previous = StoreDriver_SetHandleFactory(NewHtmlHandle);
    base = Moruna_AllocBase();
    ASSERT_NE(base, nullptr);
    root = Moruna_AllocIterator_b(base);
    ASSERT_NE(root, nullptr);
    type = Moruna_AllocType_si(STORE_NODE_TYPE_NAME);
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(Moruna_Make_tpsy(root, nullptr, "page", type), 1);
  }
  void TearDown() override {
    Plat_FaultReset();
    if (type != nullptr) Moruna_Free_y(type);
    if (root != nullptr) Moruna_Free_t(root);
    if (base != nullptr) Moruna_Free_b(base);  // the nodes go before their driver
    StoreDriver_SetHandleFactory(previous);
    StoreDriver_Unregister();
    if (selector != nullptr) Moruna_Free_l(selector);
    Moruna_Cleanup();
  }

  /// A new handle on the node through its "newhandle" request; null when the node gives none.
  HandlePtr Handle(const char* node = "page") {
    void* out = nullptr;
    if (!Moruna_Read_tpsyssi(root, nullptr, node, nullptr, STORE_REQUEST_NEWHANDLE_NAME, &out,
                             static_cast<int32_t>(sizeof out))) {
      return HandlePtr();
    }
    return HandlePtr(static_cast<T_HtmlHandle*>(out));
  }

  /// A description of the file `name` in the temporary folder with the language and kind.
  DescriptionPtr Describe(const char* name, const char* language = "german", int32_t kind = 0,
                          const char* fallback = nullptr) {
    DescriptionPtr d(T_HtmlDescription::Make());
    EXPECT_TRUE(d);
    std::string path = std::string("t:\\") + (name != nullptr ? name : "");
    d->SetFileName(name != nullptr ? path.c_str() : nullptr);
    d->SetLanguage(language);
    d->SetFallbackLanguage(fallback);
    d->SetDatabase(kind);
    return d;
  }

  /// Writes the page file, reads it into the node with kind and makes its first language.
  HandlePtr ReadPage(const char* text = SAMPLE_PAGE, const char* name = "page.html", int32_t kind = 0,
                     const char* language = "german") {
    drive.Write(name, text);
    HandlePtr handle = Handle();
    EXPECT_TRUE(handle);
    DescriptionPtr d = Describe(name, language, kind);
    handle->ReadFrom(*d);
    handle->MakeLanguage(*d);
    return handle;
  }

  /// Whether the member at the path (relative to the node "page") exists.
  bool Has(const char* path) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    int32_t exists = Moruna_IsExists_tps(root, p, nullptr);
    Moruna_Free_p(p);
    return exists != 0;
  }
  /// The text of a string member below the node; "<none>" when it cannot be read.
  std::string String(const char* path) {
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, path);
    char buffer[256] = "<none>";
    if (!Moruna_ReadString_tpssi(root, p, nullptr, buffer, sizeof buffer)) std::strcpy(buffer, "<none>");
    Moruna_Free_p(p);
    return buffer;
  }
  /// The number of members of the node's "database" dir.
  int32_t DatabaseMembers() {
    int32_t n = 0;
    MorunaPath* p = Moruna_AllocPath_ps(nullptr, "page/database");
    MorunaIterator* t = Moruna_AllocIterator_tps(root, p, nullptr);
    Moruna_Free_p(p);
    if (t == nullptr) return -1;
    if (Moruna_Begin_tii(t, 0, 1)) {
      do ++n;
      while (Moruna_Next_t(t));
    }
    Moruna_Free_t(t);
    return n;
  }

  TempDrive drive;
  MorunaSelector* selector = nullptr;
  T_HtmlHandleFactory previous = nullptr;
  MorunaBase* base = nullptr;
  MorunaIterator* root = nullptr;
  MorunaType* type = nullptr;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_PAGE_HANDLE_FIXTURE_H

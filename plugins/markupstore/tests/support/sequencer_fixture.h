// sequencer_fixture.h — pages read into a private tree, with handles and sequencers over them.
//
// The text-part model and sequencer tests work on real pages: a page text is written to a
// temporary file, read into a fresh node of a private tree through a page handle, and given its
// languages in order (the first becomes the original language). The fixture owns every handle,
// sequencer and line it hands out and frees them before the framework ends. The sample page has
// one text part of every kind its rules produce, in a known order.
#ifndef PLUGINS_MARKUPSTORE_TESTS_SUPPORT_SEQUENCER_FIXTURE_H
#define PLUGINS_MARKUPSTORE_TESTS_SUPPORT_SEQUENCER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/owned.h"
#include "moruna.h"
#include "page_handle.h"
#include "part_model.h"
#include "sequencer.h"
#include "store_members.h"
#include "support/temp_drive.h"

namespace parser_sym_ns {

/// A page with seven text parts: a title, a heading, a text with inline markup, a text with a
/// line break, an image's alternative text, an option and a closing text.
inline constexpr const char* kSamplePage =
    "<html><head><title>Welcome</title></head>\n"
    "<body>\n"
    "<h1>Main heading</h1>\n"
    "<p>First <b>bold</b> text</p>\n"
    "<p>Line one<br>Line two</p>\n"
    "<p><img src=\"logo.png\" alt=\"Logo\"></p>\n"
    "<select><option>Choice</option></select>\n"
    "<p>Last words</p>\n"
    "</body></html>\n";

/// The sample page's parts as the sequencer reads them in the original language.
struct SamplePart {
  const char* text;
  int32_t type;
};
inline const std::vector<SamplePart> kSampleParts = {
    {"Welcome", TEXT_TYPE_TITLE},
    {"Main heading", TEXT_TYPE_HEADING},
    {"First bold text", TEXT_TYPE_TEXT},
    {"Line one\r\nLine two", TEXT_TYPE_TEXT},
    {"Logo", TEXT_TYPE_ALTERNATIVE},
    {"Choice", TEXT_TYPE_SELECTABLE},
    {"Last words", TEXT_TYPE_TEXT},
};

class SequencerFixture : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    ASSERT_EQ(Moruna_Init(), 1);
    base_ = Moruna_AllocBase();
    ASSERT_NE(base_, nullptr);
    root_ = Moruna_AllocIterator_b(base_);
    ASSERT_NE(root_, nullptr);
  }
  void TearDown() override {
    // Sequencers and lines before their handles, all of them before the tree and the framework.
    lines_.clear();
    sequencers_.clear();
    handles_.clear();
    if (root_ != nullptr) Moruna_Free_t(root_);
    if (base_ != nullptr) Moruna_Free_b(base_);
    Moruna_Cleanup();
  }

  /// A handle on a new, empty page node `name` (nothing read yet).
  T_HtmlHandle* NewNode(const char* name) {
    MorunaIterator* node = Moruna_AllocMakeDir_tpsi(root_, nullptr, name, 1);
    EXPECT_NE(node, nullptr);
    T_HtmlHandle* handle = T_HtmlHandle::Make(nullptr, node);
    EXPECT_NE(handle, nullptr);
    handles_.emplace_back(handle);
    return handle;
  }

  /// Reads `page` as a page of `kind` into a new node and makes `languages` in order; the first
  /// is the page's original language.
  T_HtmlHandle* ReadPage(const std::string& page, int32_t kind = 0,
                         const std::vector<const char*>& languages = {"german", "english"}) {
    const std::string file = "page" + std::to_string(handles_.size()) + ".html";
    drive_.Write(file, page);
    T_HtmlHandle* handle = NewNode(("node" + std::to_string(handles_.size())).c_str());
    Owned<T_HtmlDescription> description(T_HtmlDescription::Make());
    description->SetFileName((drive_.SystemForm() + "\\" + file).c_str());
    description->SetDatabase(kind);
    handle->ReadFrom(*description);
    for (const char* language : languages) {
      description->SetLanguage(language);
      handle->MakeLanguage(*description);
    }
    return handle;
  }

  /// A new sequencer on `handle`, owned by the fixture.
  T_HtmlSequencer* NewSequencer(T_HtmlHandle* handle) {
    T_HtmlSequencer* sequencer = handle->AllocPlainSequencer();
    EXPECT_NE(sequencer, nullptr);
    sequencers_.emplace_back(sequencer);
    return sequencer;
  }
  /// A sequencer over a fresh copy of the sample page, languages "german" (original) and "english".
  T_HtmlSequencer* SampleSequencer() { return NewSequencer(ReadPage(kSamplePage)); }

  /// Keeps a line until the test ends.
  T_HtmlLine* Keep(Owned<T_HtmlLine> line) {
    lines_.push_back(std::move(line));
    return lines_.back().get();
  }

  /// The current part's text as the sequencer renders it.
  static std::string Text(T_HtmlSequencer* z) {
    char buffer[256];
    z->ReadString(buffer, sizeof buffer);
    return buffer;
  }
  /// The current part's ID text.
  static std::string ID(T_HtmlSequencer* z) {
    char buffer[PART_ID_TEXT_SIZE];
    z->ReadID(buffer);
    return buffer;
  }

  TempDrive drive_;
  MorunaBase* base_ = nullptr;
  MorunaIterator* root_ = nullptr;
  std::vector<Owned<T_HtmlHandle>> handles_;
  std::vector<Owned<T_HtmlSequencer>> sequencers_;
  std::vector<Owned<T_HtmlLine>> lines_;
};

}  // namespace parser_sym_ns

#endif  // PLUGINS_MARKUPSTORE_TESTS_SUPPORT_SEQUENCER_FIXTURE_H

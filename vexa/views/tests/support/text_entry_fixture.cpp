// text_entry_fixture.cpp — the text entry view's fixture and the refusing texter switch.
#include "support/text_entry_fixture.h"

#include <cstring>

#include "app/application.h"
#include "base/allocator.h"
#include "morunatandem.h"
#include "symstream/sym_text.h"
#include "win32/headless.h"
#include "win32/user.h"
#include "workflows/texter.h"

// Drives the text entry view the way a user would and reads back what it shows. Input helpers
// queue headless mouse and key events, and Process lets the host window's message loop take them.
// ClickIntoTarget, TypeOverTarget and Click are built on ClickAt and PressKey. A view has to exist
// through Make or MakeView before ShowView, and has to be shown before it gets input.
// RefusingTexter separately redirects one engine setting while it lives and restores it
// afterwards.
std::string PlainText(const parser_sym_ns::T_SymBlockBase* block) {
  if (block == nullptr) return "";
  const PString text = parser_sym_ns::T_SymText::JoinText(*block, "");
  return text.text() != nullptr ? text.text() : "";
}

parser_sym_ns::T_SymBlockPtr BlockOf(const std::string& text) {
  parser_sym_ns::T_SymBlockPtr block = parser_sym_ns::T_SymBlock::Create();
  EXPECT_TRUE(parser_sym_ns::T_SymText::AppendSplitText(*block, text.c_str(), parser_sym_ns::SYM_NO_LIMIT));
  return block;
}

namespace {
constexpr const char* kRefusingType = "object.texter.refusing";
constexpr const char* kTexterEngine = "engines/html.store/texter";
}  // namespace

RefusingTexter::RefusingTexter() {
  const std::string at = std::string("plugins/") + kRefusingType;
  // The plug-in entries live as long as the suite's plug-ins: a second test of a suite finds them.
  if (Moruna_IsExists_tps(nullptr, nullptr, at.c_str()) == 0) {
    EXPECT_EQ(Moruna_MakeDirTree_tps(nullptr, nullptr, at.c_str()), 1);
    EXPECT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/category").c_str(), nullptr, "object"), 1);
    EXPECT_EQ(Moruna_MakeTypeString_tpsys(nullptr, nullptr, (at + "/type").c_str(), nullptr, "texter"), 1);
    EXPECT_EQ(Moruna_MakeString_tpss(nullptr, nullptr, (at + "/path").c_str(), REFUSING_TEXTER_FILE), 1);
  }
  // Read before the setting is overwritten below, because the destructor writes this name back.
  char previous[128] = {};
  EXPECT_EQ(Moruna_ReadString_tpssi(nullptr, nullptr, kTexterEngine, previous, sizeof previous), 1);
  previous_ = previous;
  // The length counts the terminating zero, hence strlen plus 1; the destructor does the same with
  // size() + 1.
  EXPECT_EQ(Moruna_WriteString_tpssi(nullptr, nullptr, kTexterEngine, kRefusingType,
                                     int32_t(std::strlen(kRefusingType)) + 1),
            1);
  library_ = T_SharedLibrary::Make(DefaultAllocator);
  EXPECT_TRUE(library_->Open(SharedLibraryOpenRequest{0, REFUSING_TEXTER_FILE}));
  refuse_ = reinterpret_cast<void (*)(int32_t)>(library_->GetSymbol("RefusingTexter_Refuse"));
  EXPECT_NE(refuse_, nullptr);
}

RefusingTexter::~RefusingTexter() {
  // Runs first because refuse_ points into library_, which must still be held when it is called.
  Refuse(false);
  Moruna_WriteString_tpssi(nullptr, nullptr, kTexterEngine, previous_.c_str(), int32_t(previous_.size()) + 1);
  library_->Release();
}

void RefusingTexter::Refuse(bool on) {
  // The constructor's EXPECT_NE reports a missing symbol but does not stop, so the pointer can be
  // null here, also when the destructor calls.
  if (refuse_ != nullptr) refuse_(on ? 1 : 0);
}

void TextEntryTest::TearDown() {
  // Hide still needs the view's gadget and the host window, so it precedes both view_.Reset() and
  // the base TearDown, which destroys the host.
  if (shown_) Hide(view_.get());
  shown_ = false;
  view_.Reset();
  entry_ = nullptr;
  ViewsTest::TearDown();
}

void TextEntryTest::Make(bool destination) {
  MakeTutorialProject();
  if (destination) AddLanguages({"english"});
  MakeView();
}

void TextEntryTest::MakeView() {
  view_ = app_->CreateTextEntryView();
  ASSERT_TRUE(view_);
  // entry_ borrows the object view_ owns. If the assertion above fails, only this function returns
  // and entry_ stays as it was.
  entry_ = static_cast<T_TextEntryView*>(view_.get());
}

void TextEntryTest::ShowView() {
  Show(view_.get());
  shown_ = true;
}

void TextEntryTest::Process() {
  ASSERT_NE(host(), nullptr);
  IDC_LoopControl control{nullptr, false};
  host()->RunLoop(control);
}

void TextEntryTest::ClickAt(int x, int y) {
  Headless_MouseMove(x, y);
  Process();
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Process();
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Process();
}

void TextEntryTest::PressKey(int vk) {
  Headless_Key(vk, TRUE);
  Process();
  Headless_Key(vk, FALSE);
  Process();
}

void TextEntryTest::ClickIntoTarget() {
  IDC_TextEditor& editor = entry_->targetBox().editor();
  ASSERT_NE(editor.GetHwnd(), nullptr);
  // Below the text, where the click takes the keyboard and meets no marker.
  RECT r{};
  GetClientRect(editor.GetHwnd(), &r);
  // Three pixels inside the corner, as a client rectangle's bottom edge is exclusive: a height of
  // 200 gives y = 197. ClickAt takes screen coordinates, hence the conversion.
  POINT p{r.left + 3, r.bottom - 3};
  ClientToScreen(editor.GetHwnd(), &p);
  ClickAt(p.x, p.y);
  ASSERT_TRUE(editor.HasFocus());
}

void TextEntryTest::TypeOverTarget(const std::string& text) {
  ClickIntoTarget();
  PressKey(VK_END);
  Headless_Key(VK_SHIFT, TRUE);
  // One Shift+Left per byte of the text, so "Eins" takes four. The keys are only queued here, so
  // TargetShown() keeps its length until Process runs after Shift is released.
  for (size_t i = 0; i < TargetShown().size(); ++i) {
    Headless_Key(VK_LEFT, TRUE);
    Headless_Key(VK_LEFT, FALSE);
  }
  Headless_Key(VK_SHIFT, FALSE);
  Process();
  // The cast keeps bytes above 127 positive: 0xFC is passed as 252, not as -4 where char is
  // signed.
  for (char c : text) Headless_Char(static_cast<unsigned char>(c));
  Process();
}

void TextEntryTest::Click(IDC_Win32GuiInterface& gadget) {
  ASSERT_NE(gadget.GetHwnd(), nullptr);
  ASSERT_TRUE(IsWindowVisible(gadget.GetHwnd()));
  ASSERT_TRUE(IsWindowEnabled(gadget.GetHwnd()));
  RECT r{};
  GetWindowRect(gadget.GetHwnd(), &r);
  ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

int32_t TextEntryTest::PartsOf(int32_t file) {
  T_Texter texter;
  // A file that cannot be opened counts as having no parts, so FileWithParts passes over it when
  // asked for at least one.
  if (!OpenFile(texter, file)) return 0;
  return texter.NumOf();
}

int32_t TextEntryTest::FileWithParts(int32_t parts) {
  const int32_t files = int32_t(Files().size());
  for (int32_t file = 0; file < files; ++file) {
    if (PartsOf(file) >= parts) return file;
  }
  // Records the failure without ending the test; the caller goes on with file 0.
  ADD_FAILURE() << "no file with " << parts << " parts";
  return 0;
}

bool TextEntryTest::Visible(IDC_GroupGuiInterface& group, IDC_GuiInterface* child) {
  // Asks the layout entry rather than the window, so a child the group does not hold gives false.
  IDC_LayoutEntry* entry = group.layout().Find(child);
  return entry != nullptr && entry->visible;
}

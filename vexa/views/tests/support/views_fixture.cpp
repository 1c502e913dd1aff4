// views_fixture.cpp — the user script, the host window and the readers of list-like gadgets.
#include "support/views_fixture.h"

#include <filesystem>

#include "gui/item_list.h"
#include "win32/buttons.h"
#include "win32/headless.h"
#include "win32/user.h"

namespace {

// Reads list entries, sends keyboard input and hosts a view's gadget in a real window for the
// tests. UserScript hangs on the headless idle hook: each idle call either deals with a message
// box or runs one queued step. ViewsTest creates the host in SetUp, and Show and Hide put a view's
// gadget into it and take it out.
template <class List>
std::vector<EntrySeen> ReadItems(List& list) {
  std::vector<EntrySeen> out;
  IDC_ItemList* items = list.itemList();
  if (items == nullptr) return out;
  for (IDC_ItemList::Position p = items->Begin(); !IDC_ItemList::IsEnd(p); p = p->succ) {
    const IDC_ItemNode& node = IDC_ItemList::Node(p);
    out.push_back(EntrySeen{node.text.text() != nullptr ? node.text.text() : "", node.key, node.image});
  }
  return out;
}

}  // namespace

std::vector<EntrySeen> Entries(IDC_Win32ComboBoxGuiInterface& combo) { return ReadItems(combo); }
std::vector<EntrySeen> Entries(IDC_Win32ListBoxGuiInterface& list) { return ReadItems(list); }

void Pump() {
  MSG msg;
  // The cap of 10000 messages ends the loop even when handlers keep posting new ones.
  for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void Key(int vk) {
  Headless_Key(vk, TRUE);
  Headless_Key(vk, FALSE);
  Pump();
}

bool ChooseEntry(IDC_ComboBox& combo, int32_t key) {
  const std::vector<EntrySeen> entries = Entries(combo);
  int32_t target = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].key == key) target = int32_t(i);
  }
  if (target < 0) return false;
  // Stays 0 when the selected key is not among the entries, so the moves are then counted from the
  // first one.
  int32_t current = 0;
  const int32_t currentKey = combo.GetSelection()->key;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].key == currentKey) current = int32_t(i);
  }
  combo.SetFocus(true);
  Pump();
  Key(VK_F4);
  // One of the two loops runs, or neither: from index 0 to 2 it is two Downs, from 2 to 1 one Up.
  for (; current < target; ++current) Key(VK_DOWN);
  for (; current > target; --current) Key(VK_UP);
  Key(VK_RETURN);
  return true;
}

UserScript::UserScript() { Headless_SetIdleHook(&Idle, this); }

UserScript::~UserScript() { Headless_SetIdleHook(nullptr, nullptr); }

void UserScript::Idle(void* data) {
  auto* self = static_cast<UserScript*>(data);
  HWND active = GetActiveWindow();
  if (IsProgramMessageBox(active)) {
    // A box can stay up over several idle calls; remembering its handle has it recorded and
    // answered once.
    if (active == self->lastBox_) return;
    self->lastBox_ = active;
    self->boxes_.push_back(MessageBoxText(active));
    AnswerMessageBox(active, self->answers_);
    return;
  }
  if (self->steps_.empty()) return;
  std::function<void()> step = std::move(self->steps_.front());
  // Taken off the queue before it runs: a step may open a modal loop that calls Idle again, which
  // must find the next step, not this one.
  self->steps_.pop_front();
  step();
}

void ViewsTest::SetUp() {
  WorkflowTest::SetUp();
  host_ = std::make_unique<IDC_LayoutWindow>();
}

void ViewsTest::TearDown() {
  if (host_) host_->Close();
  host_.reset();
  WorkflowTest::TearDown();
}

void ViewsTest::Show(T_View* view) {
  ASSERT_NE(view->GetGadget(), nullptr);
  host_->AddChild(view->GetGadget());
  ASSERT_TRUE(host_->Open());
  view->OnShow();
}

void ViewsTest::Hide(T_View* view) {
  // Undoes Show in reverse: the view is told first, while its window is still open.
  view->OnHide();
  host_->Close();
  host_->RemoveChild(view->GetGadget());
}

void ViewsTest::WritePicture(const char* name) {
  const std::string path = std::string(VEXA_VIEWS_TEST_OUTPUT) + "/" + name + ".png";
  // Every pending paint of the window and its controls first.
  RedrawWindow(host_->GetHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  EXPECT_TRUE(Headless_WritePng(host_->GetHwnd(), path.c_str()));
}

// tree_browser.cpp — the object-tree browser panel, its kind handlers and editors, its window.
#include "app/tree_browser.h"

#include <cstring>
#include <utility>

#include "base/allocator.h"
#include "base/pstring.h"

namespace {

// The tree is filled recursively; stored links could make it deeper than any real tree.
constexpr int32_t kMaxDepth = 64;
// The longest value texts each kind's editor shows.
constexpr int32_t kStringSize = 256;
constexpr int32_t kFloatSize = 64;
constexpr int32_t kIntSize = 80;
constexpr int32_t kLinkSize = 256;
// This counts bytes of the raw value, not characters of the dump made from them.
constexpr int32_t kDumpBytes = 128;

std::string ReadText(MorunaIterator* node, int32_t size) {
  std::string buffer(size_t(size), '\0');
  if (Moruna_ReadString_tpssi(node, nullptr, nullptr, buffer.data(), size) == 0) return std::string();
  // Building from c_str() ends the result at the first zero; returning the buffer itself would
  // carry its padding along, so "abc" would come back 256 characters long.
  return std::string(buffer.c_str());
}

// The link's own text is read with the link call instead of the string call used for values; a
// failed read gives an empty text.
std::string ReadLinkText(MorunaIterator* node) {
  char buffer[kLinkSize] = {};
  if (Moruna_ReadLink_tpssi(node, nullptr, nullptr, buffer, kLinkSize) == 0) return std::string();
  return buffer;
}

std::string Dump(MorunaIterator* node) {
  int32_t size = 0;
  // An unreadable size, zero or a negative number ends here, so the lengths below are always
  // between 1 and kDumpBytes.
  if (Moruna_ReadSize_tpsi(node, nullptr, nullptr, &size) == 0 || size <= 0) return std::string();
  // A value of 100 bytes is read whole with shown = 100; one of 300 bytes gives shown = 128 and is
  // read as the range starting at 0.
  const int32_t shown = size < kDumpBytes ? size : kDumpBytes;
  unsigned char bytes[kDumpBytes] = {};
  // The framework reads a whole value or nothing: a longer one gives its first bytes by range.
  const int32_t read = size <= kDumpBytes ? Moruna_ReadBin_tpssi(node, nullptr, nullptr, bytes, shown)
                                          : Moruna_CheckoutBin_tpsisi(node, nullptr, nullptr, 0, bytes, shown);
  if (read == 0) return std::string();
  PString text;
  // %P is PString's own conversion, unknown to standard printf. It takes the byte count first and
  // then the address, so the order of the two arguments matters.
  text.Format("%.*P", shown, bytes);
  return text.text() != nullptr ? text.text() : "";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Editors and kind handlers
// ---------------------------------------------------------------------------------------------

T_BrowserEditor::T_BrowserEditor(bool readOnly, bool withBits, MorunaIterator* node, const char* text)
    : IDC_GroupGuiInterface(false), node_(node), field_(this, text) {
  if (readOnly) field_.flags |= IDC_EDIT_READONLY;
  if (withBits) {
    // The digit travels as the key of the button's IDC_KeyPair, so both buttons share BitClicked
    // and need no callback of their own.
    one_.Reset(DefaultAllocator->New<IDC_TextButton>(this, "1", IDC_Callback{&BitClicked, this}, IDC_KeyPair{1, nullptr}));
    zero_.Reset(
        DefaultAllocator->New<IDC_TextButton>(this, "0", IDC_Callback{&BitClicked, this}, IDC_KeyPair{0, nullptr}));
  }
}

T_BrowserEditor::~T_BrowserEditor() {
  // The buttons were made with this group as their parent, so they go while the group is still
  // alive, in reverse order of creation. An editor made without bits has none.
  zero_.Reset();
  one_.Reset();
}

bool T_BrowserEditor::BitClicked(void* context, const IDC_Event* event) {
  auto* editor = static_cast<T_BrowserEditor*>(context);
  if (event == nullptr || editor->node_ == nullptr) return true;
  // The key of the clicked button, 1 or 0, is handed over as the bit. This changes the node at
  // once, without waiting for the Set button.
  Moruna_Write32Bit_tpsi(editor->node_, nullptr, nullptr, event->key);
  // The field is filled from the node again, so it shows what is stored now and drops text typed
  // but not yet set.
  editor->field_.SetText(ReadText(editor->node_, kIntSize).c_str());
  return true;
}

// The name serves twice: it makes the type that SelectNode compares with, and it is the text shown
// in the kind field.
T_BrowserTypeHandler::T_BrowserTypeHandler(Kind kind, const char* name)
    : kind_(kind), name_(name), type_(Moruna_AllocType_si(name)) {}

T_BrowserTypeHandler::~T_BrowserTypeHandler() = default;

// CreateEditor and Reload both take their text from here, so a refreshed editor shows a value in
// the same form and length as a new one.
std::string T_BrowserTypeHandler::ValueText(MorunaIterator* node) const {
  switch (kind_) {
    case Kind::kString:
      return ReadText(node, kStringSize);
    case Kind::kFloat:
      return ReadText(node, kFloatSize);
    case Kind::kInt:
      return ReadText(node, kIntSize);
    case Kind::kLink:
    case Kind::kType:
      return ReadLinkText(node);
    case Kind::kBin:
      return Dump(node);
    case Kind::kDir:
    case Kind::kPart:
    case Kind::kAnonymous:
      return std::string();
  }
  return std::string();
}

// Strings and floats get a plain editable field, integers the field with the two bit buttons, and
// links, types and binary values a read-only field. Directories, parts and anonymous nodes get an
// empty holder, which is what keeps the Set button disabled for them.
Owned<T_BrowserEditor, PoolDeleteDisposer> T_BrowserTypeHandler::CreateEditor(MorunaIterator* node) const {
  using Editor = Owned<T_BrowserEditor, PoolDeleteDisposer>;
  const std::string text = ValueText(node);
  switch (kind_) {
    case Kind::kString:
    case Kind::kFloat:
      return Editor(DefaultAllocator->New<T_BrowserEditor>(false, false, node, text.c_str()));
    case Kind::kInt:
      return Editor(DefaultAllocator->New<T_BrowserEditor>(false, true, node, text.c_str()));
    case Kind::kLink:
    case Kind::kType:
    case Kind::kBin:
      return Editor(DefaultAllocator->New<T_BrowserEditor>(true, false, node, text.c_str()));
    case Kind::kDir:
    case Kind::kPart:
    case Kind::kAnonymous:
      return Editor();
  }
  return Editor();
}

void T_BrowserTypeHandler::Store(MorunaIterator* node, T_BrowserEditor* editor) const {
  if (editor == nullptr) return;
  switch (kind_) {
    case Kind::kString:
    case Kind::kFloat:
    case Kind::kInt: {
      const char* text = editor->field().GetText();
      // A field without text is stored as an empty string, so the write call is never given null.
      Moruna_WriteString_tpssi(node, nullptr, nullptr, text != nullptr ? text : "", -1);
      return;
    }
    // These kinds have either no editor or a read-only one, so Set writes nothing for them.
    case Kind::kDir:
    case Kind::kPart:
    case Kind::kLink:
    case Kind::kBin:
    case Kind::kAnonymous:
    case Kind::kType:
      return;
  }
}

void T_BrowserTypeHandler::Reload(MorunaIterator* node, T_BrowserEditor* editor) const {
  // Having no editor is a normal state: Changed can call in for a directory, or after an update
  // has dropped the editor.
  if (editor == nullptr) return;
  editor->field().SetText(ValueText(node).c_str());
}

// ---------------------------------------------------------------------------------------------
// The panel
// ---------------------------------------------------------------------------------------------

T_MorunaBrowserPanel::T_MorunaBrowserPanel(MorunaIterator* root)
    : IDC_GroupGuiInterface(true),
      tree_(this, IDC_Callback{&Selected, this}),
      pathField_(this, ""),
      kindField_(this, ""),
      buttons_(this, false),
      up_(&buttons_, "Up", IDC_Callback{&Commanded, this}, IDC_KeyPair{kUpdateKey, nullptr}),
      set_(&buttons_, "Set", IDC_Callback{&Commanded, this}, IDC_KeyPair{kSetKey, nullptr}),
      backgroundUpdate_(&backgroundMenu_, "Update", IDC_Callback{&Commanded, this}, IDC_KeyPair{kUpdateKey, nullptr}),
      itemUpdate_(&itemMenu_, "Update", IDC_Callback{&Commanded, this}, IDC_KeyPair{kUpdateKey, nullptr}),
      itemDelete_(&itemMenu_, "Delete", IDC_Callback{&Commanded, this}, IDC_KeyPair{kDeleteKey, nullptr}) {
  struct KindName {
    T_BrowserTypeHandler::Kind kind;
    const char* name;
  };
  using Kind = T_BrowserTypeHandler::Kind;
  // SelectNode tries the handlers in this order and takes the first whose type is equal. A new
  // kind needs a row here as well as a case in ValueText, CreateEditor and Store.
  for (const KindName& k : {KindName{Kind::kString, "string"}, KindName{Kind::kDir, "dir"},
                            KindName{Kind::kPart, "part"}, KindName{Kind::kInt, "int"},
                            KindName{Kind::kFloat, "float"}, KindName{Kind::kLink, "link"},
                            KindName{Kind::kBin, "bin"}, KindName{Kind::kAnonymous, "anonymous"},
                            KindName{Kind::kType, "type"}}) {
    handlers_.emplace_back(DefaultAllocator->New<T_BrowserTypeHandler>(k.kind, k.name));
  }
  tree_.hints().prefWidthChars = 26;
  tree_.hints().prefHeightLines = 16;
  tree_.SetBackgroundMenu(&backgroundMenu_);
  tree_.SetItemMenu(&itemMenu_);
  pathField_.flags |= IDC_EDIT_READONLY;
  kindField_.flags |= IDC_EDIT_READONLY;
  // No node is selected yet, so there is no editor and Set starts disabled.
  UpdateSetButton();
  // The root comes last, because SetRoot fills the tree at once and the tree should have its
  // settings by then. A null root leaves it empty.
  if (root != nullptr) SetRoot(root);
}

T_MorunaBrowserPanel::~T_MorunaBrowserPanel() {
  // The editor is still a child of buttons_, and the subscription carries this panel's address as
  // its argument. Both are let go before the members they use are destroyed; the menus are
  // likewise taken off the tree while all three still exist.
  DropEditor();
  subscription_.Reset();
  tree_.SetBackgroundMenu(nullptr);
  tree_.SetItemMenu(nullptr);
}

T_MorunaBrowserPanel* T_MorunaBrowserPanel::Create(MorunaIterator* root) {
  // Without a root the panel browses from an iterator allocated here with no start node and no
  // path. Either way the panel owns the iterator afterwards.
  if (root == nullptr) root = Moruna_AllocIterator_tps(nullptr, nullptr, nullptr);
  return DefaultAllocator->New<T_MorunaBrowserPanel>(root);
}

// Takes ownership of the iterator and rebuilds the tree from it; the caller must not free it.
void T_MorunaBrowserPanel::SetRoot(MorunaIterator* root) {
  root_.Reset(root);
  Refill();
}

void T_MorunaBrowserPanel::Refill() {
  // Tree and names are cleared together, because each item's key is an index into names_. Clearing
  // one alone would leave items that point at the wrong name or at none.
  tree_.Clear();
  names_.clear();
  if (root_.get() == nullptr) return;
  // The walk moves its iterator; the root stays where it is.
  IteratorHolder walk(Moruna_Clone_t(root_.get()));
  if (walk.get() != nullptr) Fill(walk.get(), nullptr, 0);
}

void T_MorunaBrowserPanel::Fill(MorunaIterator* dir, IDC_TreeItemHandle parent, int32_t depth) {
  // The root's own entries have depth 0, so at most 64 levels are shown; deeper directories appear
  // without their contents.
  if (depth >= kMaxDepth) return;
  for (bool more = Moruna_Begin_t(dir) != 0; more; more = Moruna_Next_t(dir) != 0) {
    std::array<char, kNameSize> name{};
    // An entry whose name cannot be read is left out with everything below it, and uses up no
    // index.
    if (Moruna_ReadName_tpssi(dir, nullptr, nullptr, name.data(), int32_t(kNameSize)) == 0) continue;
    // The index is taken before the name is added, so with five names stored the new one gets 5.
    // An index stays right while names_ grows, where an address into it might not.
    const auto index = int32_t(names_.size());
    names_.push_back(name);
    IDC_TreeItemHandle item = tree_.AddItem(parent, name.data(), IDC_KeyPair{index, nullptr});
    // Links are shown but not entered, so a link back to a parent directory does not start the
    // walk over again.
    if (Moruna_IsLink_tps(dir, nullptr, nullptr) == 0 && Moruna_IsDir_tps(dir, nullptr, nullptr) != 0) {
      // The inner level gets an iterator of its own; dir stays on the current entry and the loop
      // can go on from there.
      IteratorHolder inner(Moruna_AllocEnter_t(dir));
      if (inner.get() != nullptr) Fill(inner.get(), item, depth + 1);
    }
  }
}

// Climbs from the item to the top and puts each parent's name in front: for c below b below a,
// path grows from "c" to "b/c" to "a/b/c". No item gives an empty path.
std::string T_MorunaBrowserPanel::PathOf(IDC_TreeItemHandle item) {
  std::string path;
  for (IDC_TreeItemHandle at = item; at != nullptr; at = tree_.GetParentItem(at)) {
    const IDC_KeyPair* key = tree_.GetItemData(at);
    // One bad key empties the whole path, since a path with a part missing could name a different
    // node.
    if (key == nullptr || key->key < 0 || size_t(key->key) >= names_.size()) return std::string();
    const std::string name = names_[size_t(key->key)].data();
    path = path.empty() ? name : name + "/" + path;
  }
  return path;
}

void T_MorunaBrowserPanel::DropEditor() {
  if (!editor_) return;
  // The group has to let go of the editor before it is freed, or it would keep the address of a
  // dead child. Callers follow up with UpdateSetButton.
  buttons_.RemoveChild(editor_.get());
  editor_.Reset();
}

void T_MorunaBrowserPanel::SelectNode(const char* path) {
  // The order matters: the subscription's callback uses handler_, node_ and editor_, so it goes
  // first. The editor holds the bare address of node_'s iterator, so it goes before node_ is
  // replaced.
  subscription_.Reset();
  DropEditor();
  handler_ = nullptr;
  node_.Reset(root_.get() != nullptr ? Moruna_AllocIterator_tpsi(root_.get(), nullptr, path, 0) : nullptr);
  TypeHolder type(node_.get() != nullptr ? Moruna_AllocType_tps(node_.get(), nullptr, nullptr) : nullptr);
  // This catches a missing root, a path that leads to no node and a node without a type. handler_
  // and editor_ stay null, so Set does nothing and the callback has nothing to reload.
  if (type.get() == nullptr) {
    kindField_.SetText("cannot obtain type from path");
    return;
  }
  for (const auto& handler : handlers_) {
    if (Moruna_IsEqual_yy(handler->type(), type.get()) != 0) handler_ = handler.get();
    if (handler_ != nullptr) break;
  }
  if (handler_ == nullptr) {
    // The name is cut so the text up to the closing quote stays within 126 characters.
    constexpr char kPrefix[] = "unknown type: \"";
    char name[128] = {};
    Moruna_ReadString_ysi(type.get(), name, int32_t(sizeof name));
    // sizeof counts the closing zero, so the prefix is 15 characters and room is 126 - 15 = 111.
    // With the closing quote the text has at most 127 characters.
    const size_t room = 126 - (sizeof kPrefix - 1);
    if (std::strlen(name) > room) name[room] = '\0';
    const std::string text = std::string(kPrefix) + name + "\"";
    kindField_.SetText(text.c_str());
    return;
  }
  // The subscription starts before the editor reads the value, so a change in between is not lost.
  // Should it arrive while editor_ is still null, Reload simply returns.
  subscription_.Reset(Moruna_AllocObjNotify_tps(node_.get(), nullptr, nullptr, &Changed, this));
  editor_ = handler_->CreateEditor(node_.get());
  if (editor_) buttons_.AddChild(editor_.get());
  kindField_.SetText(handler_->name());
}

// The presence of an editor decides, not whether it can be edited: for a link or a binary value
// Set is enabled, but Store ignores it.
void T_MorunaBrowserPanel::UpdateSetButton() { set_.SetEnabled(editor_.get() != nullptr); }

bool T_MorunaBrowserPanel::OnCommand(int32_t key) {
  switch (key) {
    case kSetKey:
      if (handler_ != nullptr) handler_->Store(node_.get(), editor_.get());
      break;
    case kUpdateKey:
      // Only the editor and the tree are renewed. node_, handler_ and the subscription stay until
      // the next selection, and Changed then finds no editor and does nothing.
      DropEditor();
      Refill();
      UpdateSetButton();
      break;
    default:
      break;
  }
  return true;
}

bool T_MorunaBrowserPanel::Selected(void* context, const IDC_Event*) {
  auto* panel = static_cast<T_MorunaBrowserPanel*>(context);
  const std::string path = panel->PathOf(panel->tree_.GetSelectedItem());
  // Shows the path and its position in brackets, or -1 there when the panel has no root.
  PString shown;
  shown.Format("%s [%d]", path.c_str(),
               panel->root_.get() != nullptr ? Moruna_Position_tps(panel->root_.get(), nullptr, path.c_str()) : -1);
  panel->pathField_.SetText(shown.text());
  panel->SelectNode(path.c_str());
  // This has to follow SelectNode, which decides whether there is an editor.
  panel->UpdateSetButton();
  return true;
}

bool T_MorunaBrowserPanel::Commanded(void* context, const IDC_Event* event) {
  if (event != nullptr) static_cast<T_MorunaBrowserPanel*>(context)->OnCommand(event->key);
  return true;
}

int32_t T_MorunaBrowserPanel::Changed(MorunaNotify* n) {
  // The argument is the panel address given when SelectNode subscribed. It stays valid because the
  // destructor drops the subscription.
  auto* panel = static_cast<T_MorunaBrowserPanel*>(Moruna_NotifyArg(n));
  if (panel != nullptr && panel->handler_ != nullptr) panel->handler_->Reload(panel->node_.get(), panel->editor_.get());
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------------------------

namespace {

bool BrowserClosed(void* context, const IDC_Event*) {
  *static_cast<bool*>(context) = false;
  return false;
}

}  // namespace

void T_MorunaBrowser::Run() {
  bool running = true;
  IDC_LayoutWindow window;
  window.SetTitle("Moruna");
  window.closeCallback = IDC_Callback{&BrowserClosed, &running};
  // Declared after the window, the panel is destroyed before it. It is therefore taken out of the
  // window below, so that the window never holds a dead child.
  Owned<T_MorunaBrowserPanel, PoolDeleteDisposer> panel(T_MorunaBrowserPanel::Create(nullptr));
  window.AddChild(panel.get());
  // If the window does not open, the loop is skipped and the same clean-up runs. BrowserClosed
  // ends the loop by clearing running, whose address both the callback and the loop control hold.
  if (window.Open()) {
    IDC_LoopControl control{&running, true};
    window.RunLoop(control);
  }
  window.RemoveChild(panel.get());
  window.Close();
}

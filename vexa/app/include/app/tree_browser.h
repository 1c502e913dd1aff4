// tree_browser.h — the object-tree browser, a diagnostic tool: the framework's tree in a tree
// view, the selected node's path, position and kind, and an editor for simple values.
//
// T_MorunaBrowserPanel is the panel (a column); T_MorunaBrowser a window around one panel over the
// framework's root. No command of the program opens either, and the main window carries the panel
// only while a diagnostic switch is on that nothing turns on. Tree items carry the index of their
// name in the panel's name pool as their key; a node's path is its items' names joined with '/'.
#ifndef VEXA_APP_TREE_BROWSER_H
#define VEXA_APP_TREE_BROWSER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/owned.h"
#include "common/holders.h"
#include "gui/button.h"
#include "gui/edit.h"
#include "gui/gadgets.h"
#include "gui/layout.h"
#include "gui/treeview.h"
#include "moruna.h"

/// The editor of the selected node's value: a row with an input field and, for integers, the
/// buttons "1" and "0".
class T_BrowserEditor : public IDC_GroupGuiInterface {
 public:
  /// readOnly: the field only shows; withBits: the buttons "1" and "0" follow it.
  T_BrowserEditor(bool readOnly, bool withBits, MorunaIterator* node, const char* text);
  ~T_BrowserEditor() override;

  IDC_Edit& field() { return field_; }
  IDC_TextButton* oneButton() { return one_.get(); }
  IDC_TextButton* zeroButton() { return zero_.get(); }

 private:
  static bool BitClicked(void* context, const IDC_Event* event);

  MorunaIterator* node_;  // not owned: the panel's current node
  IDC_Edit field_;
  Owned<IDC_TextButton, PoolDeleteDisposer> one_;
  Owned<IDC_TextButton, PoolDeleteDisposer> zero_;
};

/// What the panel does with the nodes of one kind.
class T_BrowserTypeHandler {
 public:
  enum class Kind { kString, kDir, kPart, kInt, kFloat, kLink, kBin, kAnonymous, kType };

  T_BrowserTypeHandler(Kind kind, const char* name);
  ~T_BrowserTypeHandler();
  T_BrowserTypeHandler(const T_BrowserTypeHandler&) = delete;
  T_BrowserTypeHandler& operator=(const T_BrowserTypeHandler&) = delete;

  /// The editor of the node's value; null for the kinds without one (dir, part, anonymous).
  Owned<T_BrowserEditor, PoolDeleteDisposer> CreateEditor(MorunaIterator* node) const;
  /// The editor's text into the node (string, float, int); nothing for the other kinds.
  void Store(MorunaIterator* node, T_BrowserEditor* editor) const;
  /// The node's value into the editor again.
  void Reload(MorunaIterator* node, T_BrowserEditor* editor) const;
  /// The text the editor of the kind shows for the node.
  std::string ValueText(MorunaIterator* node) const;

  const MorunaType* type() const { return type_.get(); }
  const char* name() const { return name_; }

 private:
  Kind kind_;
  const char* name_;
  TypeHolder type_;
};

class T_MorunaBrowserPanel : public IDC_GroupGuiInterface {
 public:
  /// The keys of the buttons and menu entries.
  static constexpr int32_t kUpdateKey = 0;
  static constexpr int32_t kSetKey = 1;
  static constexpr int32_t kDeleteKey = 2;
  /// The longest name of a tree item, its terminator included.
  static constexpr size_t kNameSize = 64;

  /// A panel over root (null: no tree yet); it takes the iterator over.
  explicit T_MorunaBrowserPanel(MorunaIterator* root);
  ~T_MorunaBrowserPanel() override;
  /// A panel over the given iterator, or over a new iterator on the framework's root.
  static T_MorunaBrowserPanel* Create(MorunaIterator* root);

  /// Replaces (and frees) the root, then fills the tree.
  void SetRoot(MorunaIterator* root);
  /// 1 stores the editor's value, 0 fills the tree again from the root; any other key nothing.
  bool OnCommand(int32_t key);
  /// Makes the node at the path (relative to the root) the current one: its kind, its editor.
  void SelectNode(const char* path);
  /// "Set" is enabled exactly while there is an editor.
  void UpdateSetButton();
  /// The path of a tree item: the names from the top level down, joined with '/'.
  std::string PathOf(IDC_TreeItemHandle item);

  IDC_TreeView& tree() { return tree_; }
  IDC_Edit& pathField() { return pathField_; }
  IDC_Edit& kindField() { return kindField_; }
  IDC_TextButton& setButton() { return set_; }
  T_BrowserEditor* editor() const { return editor_.get(); }
  const T_BrowserTypeHandler* handler() const { return handler_; }
  MorunaIterator* node() const { return node_.get(); }

 private:
  void Refill();
  void Fill(MorunaIterator* dir, IDC_TreeItemHandle parent, int32_t depth);
  void DropEditor();
  static bool Selected(void* context, const IDC_Event* event);
  static bool Commanded(void* context, const IDC_Event* event);
  static int32_t Changed(MorunaNotify* n);

  std::vector<Owned<T_BrowserTypeHandler, PoolDeleteDisposer>> handlers_;
  const T_BrowserTypeHandler* handler_ = nullptr;
  IteratorHolder node_;
  HandleHolder<MorunaNotify, &Moruna_Free_n> subscription_;
  Owned<T_BrowserEditor, PoolDeleteDisposer> editor_;
  IDC_TreeView tree_;
  IDC_Edit pathField_;
  IDC_Edit kindField_;
  IDC_GroupGuiInterface buttons_;
  IDC_TextButton up_;
  IDC_TextButton set_;
  IDC_Menu backgroundMenu_;
  IDC_CommandMenuItem backgroundUpdate_;
  IDC_Menu itemMenu_;
  IDC_CommandMenuItem itemUpdate_;
  IDC_CommandMenuItem itemDelete_;
  std::vector<std::array<char, kNameSize>> names_;
  IteratorHolder root_;
};

/// A window titled "Moruna" around one panel over the framework's root.
class T_MorunaBrowser {
 public:
  /// Makes the window, opens it, runs its message loop until it is closed, then closes and
  /// destroys it.
  static void Run();
};

#endif  // VEXA_APP_TREE_BROWSER_H

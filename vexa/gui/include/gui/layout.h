// layout.h — layout groups and the layout algorithm: the layout record, its entries, the container
// layer that embeds a layout into a gadget class, the general group and the layout window.
//
// Gadgets are never placed by coordinates. A container stacks its visible children in a column or
// a row; every child gets a cell at its minimum or preferred size on the main axis and the whole
// cross extent, the extra space is shared out by weights (springs for the gaps, then the children
// up to their maximum or down to their minimum), and each child is aligned in its cell by its
// entry's flags. Numbered passes let the splitter bar move the boundary between its neighbours.
// Rectangles are inclusive; 16000 stands for unbounded.
#ifndef VEXA_GUI_LAYOUT_H
#define VEXA_GUI_LAYOUT_H

#include <cstdint>
#include <type_traits>

#include "base/allocator.h"
#include "base/listheader.h"
#include "gui/gadget.h"
#include "gui/gui_fwd.h"
#include "gui/window.h"

/// Entry flags: alignment in the cell (0x01 + 0x08 stretch vertically, 0x02 + 0x04 stretch
/// horizontally, neither: centred at the preferred size) and 0x10 fill the cross extent.
inline constexpr uint32_t IDC_ALIGN_TOP = 0x01;
inline constexpr uint32_t IDC_ALIGN_LEFT = 0x02;
inline constexpr uint32_t IDC_ALIGN_RIGHT = 0x04;
inline constexpr uint32_t IDC_ALIGN_BOTTOM = 0x08;
inline constexpr uint32_t IDC_ALIGN_FILL = 0x10;
inline constexpr uint32_t IDC_ALIGN_STRETCH = 0x0F;

/// Container size flags.
inline constexpr uint32_t IDC_SIZE_MAX_WIDTH_UNBOUNDED = 0x100;
inline constexpr uint32_t IDC_SIZE_MIN_WIDTH_ZERO = 0x200;
inline constexpr uint32_t IDC_SIZE_MAX_HEIGHT_UNBOUNDED = 0x400;
inline constexpr uint32_t IDC_SIZE_MIN_HEIGHT_ZERO = 0x800;

/// The layout passes a child (the splitter bar) runs on its container with LayoutPass.
inline constexpr int32_t IDC_PASS_REMEMBER = 0;
inline constexpr int32_t IDC_PASS_REWEIGH = 1;
inline constexpr int32_t IDC_PASS_APPLY = 2;
inline constexpr int32_t IDC_PASS_CLAMP_MOVE = 3;  ///< argument: IDC_Point* move, in and out
inline constexpr int32_t IDC_PASS_MOVE_SPLIT = 4;  ///< argument: IDC_Point* move

/// Four pixel amounts around something.
struct IDC_Margins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

/// A size that only grows between PrepareLayout and the end of a layout request: the child's
/// preferred size seen so far, plus a fixed extra. The application owns the record.
struct IDC_StickySize {
  int32_t width = 0;
  int32_t height = 0;
  int32_t extraWidth = 0;
  int32_t extraHeight = 0;
};

/// One child of a layout.
struct IDC_LayoutEntry : ListNode {
  float weight = 1.0f;  ///< share of extra space on the main axis
  uint32_t flags = IDC_ALIGN_STRETCH;
  IDC_Margins margins;  ///< around the child inside its cell
  IDC_Size minSize;     ///< size hints with the margins added, cached by Measure
  IDC_Size prefSize;
  IDC_Size maxSize;
  IDC_Rect cell;       ///< cell of the last placement
  IDC_Rect savedCell;  ///< cell remembered by the splitter passes
  IDC_GuiInterface* child = nullptr;
  IDC_StickySize* sticky = nullptr;
  bool visible = true;  ///< hidden entries take no space and get no place
};

/// The layout record a container embeds.
class IDC_Layout {
 public:
  /// An empty layout stacking in a column (true) or a row.
  explicit IDC_Layout(bool column = true);
  /// Frees every entry; the children belong to the application.
  ~IDC_Layout();
  IDC_Layout(const IDC_Layout&) = delete;
  IDC_Layout& operator=(const IDC_Layout&) = delete;

  bool measured = false;
  bool column;
  bool fill = false;
  bool startAtPreferred = true;
  bool limitCrossMaximum = false;
  int32_t spacing = 0;
  IDC_Margins margins;
  IDC_Rect assigned;
  float gapWeight = 0.0f;
  float leadWeight = 0.0f;
  float trailWeight = 0.0f;
  float defaultWeight = 1.0f;
  uint32_t defaultFlags = IDC_ALIGN_STRETCH;

  /// Appends an entry for child with the default weight and flags; never null.
  IDC_LayoutEntry* Append(IDC_GuiInterface* child);
  /// Unlinks and frees an entry of this layout.
  void Remove(IDC_LayoutEntry* entry);
  /// Frees every entry.
  void Clear();
  /// First and next entry in insertion order; null at the end.
  IDC_LayoutEntry* First();
  IDC_LayoutEntry* Next(IDC_LayoutEntry* entry);
  /// The entry of child (first match), null when it is not a child.
  IDC_LayoutEntry* Find(IDC_GuiInterface* child);

  /// Fills the entries' cached sizes unless measured; false when a child's size query fails.
  bool Measure();
  /// The layout's size in mode 0 (minimum), 1 (preferred) or 2 (maximum), margins and spacing
  /// included, at most 16000 per coordinate; false when Measure fails.
  bool LayoutSize(int32_t mode, IDC_Size& out);
  /// Places the visible children in r (stack, springs, distribute, align, SetRect of each
  /// child); false, with nothing placed, when Measure fails.
  bool Place(const IDC_Rect& r);
  /// Runs splitter pass 0 to 4 with split as the split entry; false for another pass number,
  /// a missing move argument (passes 3 and 4) or a failing Measure.
  bool Pass(IDC_LayoutEntry* split, int32_t pass, intptr_t argument);
  /// PrepareLayout of every child, measured cleared, sticky sizes reset to 0 x 0.
  void Prepare();
  /// UpdateLayout of every child; when none changed, grows the sticky sizes to the children's
  /// preferred sizes. True when anything changed.
  bool Update();

 private:
  struct Range {
    IDC_LayoutEntry* first;  // null = from the first entry
    IDC_LayoutEntry* end;    // null = to the end
  };

  void Stack();
  void Springs();
  void Distribute(Range range, bool floorPreferred, float weightSum, int32_t startShift);
  void AlignAll();
  void Align(IDC_LayoutEntry* entry);
  int32_t Main(const IDC_Size& s) const { return column ? s.height : s.width; }
  int32_t Cross(const IDC_Size& s) const { return column ? s.width : s.height; }
  int32_t MainExtent(const IDC_Rect& r) const;
  void MoveMain(IDC_Rect& r, int32_t by) const;
  void ClampMove(IDC_LayoutEntry* split, IDC_Point& move);

  // Working values of one placement.
  float weightSum_ = 0.0f;
  int32_t visibleCount_ = 0;
  int32_t extra_ = 0;

  ListHeader entries_;
  SmallAllocator* pool_;
};

/// The container layer: embeds a layout into a gadget class Base (the group over the gadget root,
/// the layout window over the native window, the tab group over the tab control).
template <class Base>
class IDC_LayoutGuiInterface : public Base {
 public:
  template <class... Args>
  explicit IDC_LayoutGuiInterface(bool column, Args&&... args) : Base(static_cast<Args&&>(args)...), layout_(column) {}
  /// Frees every entry; children still in the layout are let go of (their parent cleared).
  ~IDC_LayoutGuiInterface() override { ReleaseChildren(); }

  /// Stores shown, passes v to every child (false at the first failure), then the base class's.
  bool SetVisible(bool v) override {
    shown_ = v;
    if (!PassVisible(v)) return false;
    return Base::SetVisible(v);
  }
  /// Stores enabled, passes v to every child (false at the first failure), then the base class's.
  bool SetEnabled(bool v) override {
    enabled_ = v;
    if (!PassEnabled(ChildEnabled(v))) return false;
    return Base::SetEnabled(v);
  }
  bool GetRect(IDC_Rect& out) override {
    out = rect_;
    return true;
  }
  /// Places the children in r; r is stored when that succeeded.
  bool SetRect(const IDC_Rect& r) override {
    if (!layout_.Place(r)) return false;
    rect_ = r;
    return true;
  }
  bool GetMinSize(IDC_Size& out) override {
    if (!layout_.LayoutSize(0, out)) return false;
    if (sizeFlags_ & IDC_SIZE_MIN_WIDTH_ZERO) out.width = 0;
    if (sizeFlags_ & IDC_SIZE_MIN_HEIGHT_ZERO) out.height = 0;
    return true;
  }
  bool GetPreferredSize(IDC_Size& out) override { return layout_.LayoutSize(1, out); }
  bool GetMaxSize(IDC_Size& out) override {
    if (!layout_.LayoutSize(2, out)) return false;
    if (sizeFlags_ & IDC_SIZE_MAX_WIDTH_UNBOUNDED) out.width = IDC_UNBOUNDED;
    if (sizeFlags_ & IDC_SIZE_MAX_HEIGHT_UNBOUNDED) out.height = IDC_UNBOUNDED;
    return true;
  }
  void PrepareLayout() override { layout_.Prepare(); }
  bool UpdateLayout() override { return layout_.Update(); }
  IDC_ChildPosition NextChild(IDC_ChildPosition position) override {
    return position == nullptr ? layout_.First() : layout_.Next(static_cast<IDC_LayoutEntry*>(position));
  }
  IDC_GuiInterface* ChildAt(IDC_ChildPosition position) override {
    return position == nullptr ? nullptr : static_cast<IDC_LayoutEntry*>(position)->child;
  }
  IDC_LayoutEntry* GetChildEntry(IDC_GuiInterface* child) override { return layout_.Find(child); }
  /// Appends an entry with the defaults; a realized container realizes the child and asks for a
  /// layout, a shown one also enables and shows it. True.
  bool AddChild(IDC_GuiInterface* child) override {
    child->set_parent(this);
    layout_.Append(child);
    if (realized_) {
      child->Realize();
      this->RequestLayout(false);
      if (shown_) ShowNewChild(child);
    }
    return true;
  }
  /// Removes the child's entry (a realized container hides and unrealizes the child and asks for
  /// a layout) and clears its parent. True; nothing happens for a gadget that is not a child.
  bool RemoveChild(IDC_GuiInterface* child) override {
    if (IDC_LayoutEntry* entry = layout_.Find(child)) {
      layout_.Remove(entry);
      if (realized_) {
        if (shown_) child->SetShown(false);
        child->Unrealize();
        this->RequestLayout(false);
      }
    }
    if (child->parent() == this) child->set_parent(nullptr);
    return true;
  }
  /// The base class's Realize, then every shown child's (a hidden child stays without windows
  /// until it is shown); false at the first failure, the container staying unrealized.
  bool Realize() override {
    if (!Base::Realize()) return false;
    for (IDC_LayoutEntry* e = layout_.First(); e != nullptr; e = layout_.Next(e)) {
      if (e->visible && !e->child->Realize()) return false;
    }
    realized_ = true;
    return true;
  }
  /// Every child's Unrealize, then the base class's; false at the first failure.
  bool Unrealize() override {
    for (IDC_LayoutEntry* e = layout_.First(); e != nullptr; e = layout_.Next(e)) {
      if (!e->child->Unrealize()) return false;
    }
    if (!Base::Unrealize()) return false;
    realized_ = false;
    return true;
  }
  /// Passes v to every child, then the base class's (which for the gadget root only passes it to
  /// the children again, so it is not asked there).
  bool Invalidate(bool v) override {
    bool ok = true;
    for (IDC_LayoutEntry* e = layout_.First(); e != nullptr && ok; e = layout_.Next(e)) ok = e->child->Invalidate(v);
    if (!ok) return false;
    if constexpr (std::is_same_v<Base, IDC_GuiInterface>) return true;
    else return Base::Invalidate(v);
  }
  bool IsColumn() override { return layout_.column; }
  bool LayoutPass(IDC_LayoutEntry* childEntry, int32_t pass, intptr_t argument) override {
    return layout_.Pass(childEntry, pass, argument);
  }

  /// Shows or hides one child (nothing for a non-child or an unchanged state): a hidden child is
  /// unrealized and takes no space; a shown one is realized again; both ask for a layout.
  void ShowChild(IDC_GuiInterface* child, bool show) {
    IDC_LayoutEntry* entry = layout_.Find(child);
    if (entry == nullptr || entry->visible == show) return;
    if (!show) {
      if (realized_) {
        if (shown_) child->SetShown(false);
        child->Unrealize();
      }
      entry->visible = false;
      layout_.measured = false;
      if (realized_) this->RequestLayout(false);
      return;
    }
    entry->visible = true;
    layout_.measured = false;
    if (realized_) {
      child->Realize();
      this->RequestLayout(false);
      if (shown_) ShowNewChild(child);
    }
  }
  /// Sets the child's margins along the main axis (the cross margins become 0); nothing for a
  /// non-child.
  void SetChildMargins(IDC_GuiInterface* child, int32_t before, int32_t after) {
    IDC_LayoutEntry* entry = layout_.Find(child);
    if (entry == nullptr) return;
    entry->margins = layout_.column ? IDC_Margins{0, before, 0, after} : IDC_Margins{before, 0, after, 0};
    layout_.measured = false;
  }

  IDC_Layout& layout() { return layout_; }
  uint32_t sizeFlags() const { return sizeFlags_; }
  void set_sizeFlags(uint32_t flags) { sizeFlags_ = flags; }
  bool realized() const { return realized_; }
  bool shown() const { return shown_; }
  bool enabled() const { return enabled_; }

 protected:
  /// The enabled state passed to the children; the group adds its permission.
  virtual bool ChildEnabled(bool v) { return v; }

 private:
  bool PassVisible(bool v) {
    for (IDC_LayoutEntry* e = layout_.First(); e != nullptr; e = layout_.Next(e)) {
      if (!e->child->SetVisible(v)) return false;
    }
    return true;
  }
  bool PassEnabled(bool v) {
    for (IDC_LayoutEntry* e = layout_.First(); e != nullptr; e = layout_.Next(e)) {
      if (!e->child->SetEnabled(v)) return false;
    }
    return true;
  }
  void ShowNewChild(IDC_GuiInterface* child) {
    child->SetEnabled(ChildEnabled(enabled_));
    child->SetVisible(true);
    child->SetShown(true);
  }
  // A child that outlives its container must not call back into it.
  void ReleaseChildren() {
    for (IDC_LayoutEntry* e = layout_.First(); e != nullptr; e = layout_.Next(e)) {
      if (e->child->parent() == this) e->child->set_parent(nullptr);
    }
    layout_.Clear();
  }

  IDC_Layout layout_;
  IDC_Rect rect_;
  uint32_t sizeFlags_ = 0;
  bool realized_ = false;
  bool shown_ = false;
  bool enabled_ = true;
};

/// The general container: a row or column of gadgets without a window of its own.
class IDC_GroupGuiInterface : public IDC_LayoutGuiInterface<IDC_GuiInterface> {
 public:
  /// A group without parent.
  explicit IDC_GroupGuiInterface(bool column);
  /// A group added to parent (its AddChild).
  explicit IDC_GroupGuiInterface(IDC_GuiInterface* parent, bool column = true);

  /// Stores the permission when it changed and passes SetEnabled(allowed) on, so all children
  /// follow (their own wish is kept by each).
  void Enable(bool allowed);
  /// ShowChild for every child in order, under the window's layout lock when the group reaches
  /// window services, so that one layout runs at the end.
  void ShowChildren(bool show);

  bool enableAllowed() const { return enableAllowed_; }

 protected:
  bool ChildEnabled(bool v) override { return v && enableAllowed_; }

 private:
  bool enableAllowed_ = true;
};

/// A top-level window whose client area is a layout (a column): children added to the window go
/// into it, and a new client size places it unless the window's layout lock is raised.
class IDC_LayoutWindow : public IDC_LayoutGuiInterface<IDC_Win32WindowGuiInterface> {
 public:
  IDC_LayoutWindow();
  /// A window with a timer scheduler (made when the window has none) driven by the window timer
  /// with this interval in microseconds.
  explicit IDC_LayoutWindow(uint32_t timerInterval);
  /// A window owned by the top-level window of owner (null: none).
  explicit IDC_LayoutWindow(IDC_GuiInterface* owner);

  /// The window's screen position with the client size as its extent (the window's own answer,
  /// so that a layout request sees the real client size).
  bool GetRect(IDC_Rect& out) override;
  /// Places the client layout in {0, 0, width - 1, height - 1}; false while the layout lock is
  /// raised or when placing fails.
  bool OnResize(const IDC_Size& client) override;
};

#endif  // VEXA_GUI_LAYOUT_H

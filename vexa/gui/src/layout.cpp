// layout.cpp — the layout record and the layout algorithm: measure, stack, springs, distribute,
// align, and the passes with which the splitter bar moves the boundary between its neighbours.
//
// All pixel arithmetic is 32-bit signed; floating-point values are truncated toward zero when
// they become pixels. Only visible entries take part in any step. Alignment compares the inner box
// of a cell (the cell without the entry's margins) with the child's own size hints, that is the
// cached sizes without the margins, so that margins never enlarge the child itself.
#include "gui/layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "gui/window.h"

namespace {

// Distribute stops on its own (every continuing iteration changes the amount done by at least one
// pixel towards the target); this bound only keeps odd weights set by a caller from spinning.
constexpr int kMaxDistributeIterations = 1 << 16;

// Both edges belong to the rectangle, so left 0 and right 9 make a width of 10.
int32_t Width(const IDC_Rect& r) { return r.right - r.left + 1; }
int32_t Height(const IDC_Rect& r) { return r.bottom - r.top + 1; }

}  // namespace

IDC_Layout::IDC_Layout(bool column) : column(column), pool_(DefaultSmallAllocator) {
  List_Init(&entries_);
}

IDC_Layout::~IDC_Layout() { Clear(); }

IDC_LayoutEntry* IDC_Layout::Append(IDC_GuiInterface* child) {
  // The entry only points at the child; Remove frees the entry and leaves the child alone. Weight
  // and flags are copied now, so a default changed later affects only entries appended after it.
  IDC_LayoutEntry* entry = pool_->New<IDC_LayoutEntry>();
  entry->weight = defaultWeight;
  entry->flags = defaultFlags;
  entry->child = child;
  List_AddTail(&entries_, entry);
  measured = false;
  return entry;
}

void IDC_Layout::Remove(IDC_LayoutEntry* entry) {
  List_Remove(entry);
  pool_->Delete(entry);
  measured = false;
}

void IDC_Layout::Clear() {
  while (IDC_LayoutEntry* entry = First()) Remove(entry);
}

IDC_LayoutEntry* IDC_Layout::First() {
  ListNode* node = entries_.head;
  // The list ends in a marker node whose succ is null, and in an empty list that marker is the
  // head. It is no entry, hence the test before the cast.
  return node->succ == nullptr ? nullptr : static_cast<IDC_LayoutEntry*>(node);
}

IDC_LayoutEntry* IDC_Layout::Next(IDC_LayoutEntry* entry) {
  ListNode* node = entry->succ;
  return node->succ == nullptr ? nullptr : static_cast<IDC_LayoutEntry*>(node);
}

IDC_LayoutEntry* IDC_Layout::Find(IDC_GuiInterface* child) {
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (e->child == child) return e;
  }
  return nullptr;
}

// The children's sizes are cached until measured is cleared, so a change to margins or hints must
// clear it. If a child fails, measured stays false and the next call asks the visible children
// again.
bool IDC_Layout::Measure() {
  if (measured) return true;
  int32_t widest = 0;
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (!e->visible) continue;
    const int32_t h = e->margins.left + e->margins.right;
    const int32_t v = e->margins.top + e->margins.bottom;
    IDC_Size s;
    if (!e->child->GetMinSize(s)) return false;
    e->minSize = {s.width + h, s.height + v};
    IDC_Size p;
    if (e->sticky != nullptr) {
      p = {e->sticky->width + e->sticky->extraWidth, e->sticky->height + e->sticky->extraHeight};
    } else if (!e->child->GetPreferredSize(p)) {
      return false;
    }
    // Each limit is raised to the one below it, so minimum <= preferred <= maximum. Margins of 4 +
    // 4 and child widths of 50, 40 and 30 give 58 for all three.
    e->prefSize = {std::max(p.width + h, e->minSize.width), std::max(p.height + v, e->minSize.height)};
    IDC_Size m{IDC_UNBOUNDED, IDC_UNBOUNDED};
    if (!e->child->GetMaxSize(m)) return false;
    e->maxSize = {std::max(m.width + h, e->prefSize.width), std::max(m.height + v, e->prefSize.height)};
    widest = std::max(widest, e->prefSize.width);
  }
  if (fill) {
    // Only widths are made equal, also in a row, where they are the main extent. maxSize is not
    // raised to match; in Distribute the preferred floor wins over a smaller maximum.
    for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
      if (e->visible) e->prefSize.width = widest;
    }
  }
  measured = true;
  return true;
}

// Sizes add up along the main axis, and the largest counts across it. In a column, heights of 20,
// 30 and 40 with spacing 5 give 90 + 10 = 100, plus the layout's margins.
bool IDC_Layout::LayoutSize(int32_t mode, IDC_Size& out) {
  assert(mode >= 0 && mode <= 2 && "layout size modes are 0 minimum, 1 preferred, 2 maximum");
  if (!Measure()) return false;
  int32_t mainSum = 0;
  int32_t crossMax = 0;
  int32_t count = 0;
  bool anyStretching = false;
  int32_t smallestStretchingCross = IDC_UNBOUNDED;
  const uint32_t stretchAcross = column ? (IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT) : (IDC_ALIGN_TOP | IDC_ALIGN_BOTTOM);
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (!e->visible) continue;
    const IDC_Size& s = mode == 0 ? e->minSize : mode == 1 ? e->prefSize : e->maxSize;
    mainSum += Main(s);
    crossMax = std::max(crossMax, Cross(s));
    ++count;
    if ((e->flags & stretchAcross) == stretchAcross) {
      anyStretching = true;
      const int32_t maxCross = Cross(e->maxSize);
      if (maxCross > 0) smallestStretchingCross = std::min(smallestStretchingCross, maxCross);
    }
  }
  // The smallest positive maximum among the children stretched across the layout replaces the
  // largest one. If none of them has a positive maximum, the starting value IDC_UNBOUNDED remains.
  if (mode == 2 && limitCrossMaximum && anyStretching) crossMax = smallestStretchingCross;
  if (count > 1) mainSum += (count - 1) * spacing;
  IDC_Size size = column ? IDC_Size{crossMax, mainSum} : IDC_Size{mainSum, crossMax};
  size.width += margins.left + margins.right;
  size.height += margins.top + margins.bottom;
  // 16000 means unbounded: a stack of unbounded children is no more than that.
  out = {std::min(size.width, IDC_UNBOUNDED), std::min(size.height, IDC_UNBOUNDED)};
  return true;
}

int32_t IDC_Layout::MainExtent(const IDC_Rect& r) const { return column ? Height(r) : Width(r); }

void IDC_Layout::MoveMain(IDC_Rect& r, int32_t by) const {
  if (column) {
    r.top += by;
    r.bottom += by;
  } else {
    r.left += by;
    r.right += by;
  }
}

// Lays the visible cells end to end, each with the full extent across, and leaves the rest of the
// main axis in extra_. With 200 pixels, sizes 50 and 60 and spacing 10, the cursor reaches 130,
// drops the trailing gap to 120, and extra_ is 80. It is negative when space is short.
void IDC_Layout::Stack() {
  const int32_t originX = assigned.left + margins.left;
  const int32_t originY = assigned.top + margins.top;
  const int32_t availW = Width(assigned) - margins.left - margins.right;
  const int32_t availH = Height(assigned) - margins.top - margins.bottom;
  const int32_t origin = column ? originY : originX;
  int32_t cursor = origin;
  weightSum_ = 0.0f;
  visibleCount_ = 0;
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (!e->visible) continue;
    const int32_t size = startAtPreferred ? Main(e->prefSize) : Main(e->minSize);
    if (column) e->cell = {originX, cursor, originX + availW - 1, cursor + size - 1};
    else e->cell = {cursor, originY, cursor + size - 1, originY + availH - 1};
    cursor += size + spacing;
    weightSum_ += e->weight;
    ++visibleCount_;
  }
  if (visibleCount_ > 0) cursor -= spacing;
  extra_ = (column ? availH : availW) - (cursor - origin);
}

// Gives lead, trail and gaps their weighted part of extra_ and leaves the children's part there
// for Distribute. Three children of weight 1, gapWeight 1, no lead or trail and 100 pixels: total
// is 2 + 3 = 5, each of the two gaps gets 20, and 60 remains.
void IDC_Layout::Springs() {
  const int32_t e = extra_;
  if (e <= 0 || visibleCount_ <= 0) return;
  const int32_t total = static_cast<int32_t>(static_cast<double>(gapWeight) * (visibleCount_ - 1) + weightSum_ +
                                             leadWeight + trailWeight);
  if (total <= 0) return;
  const int32_t lead = static_cast<int32_t>(static_cast<double>(leadWeight) * e / total);
  const int32_t trail = static_cast<int32_t>(static_cast<double>(trailWeight) * e / total);
  const int32_t gapShare = static_cast<int32_t>(static_cast<double>(gapWeight) * e);
  int32_t offset = lead;
  int32_t used = lead + trail;
  int32_t carry = 0;
  int32_t step = 0;
  for (IDC_LayoutEntry* entry = First(); entry != nullptr; entry = Next(entry)) {
    if (!entry->visible) continue;
    // Carrying the remainder keeps rounding from losing pixels: 10 pixels over three gaps with
    // total 3 become steps of 3, 3 and 4.
    const int32_t t = carry + gapShare;
    carry = t % total;
    step = t / total;
    MoveMain(entry->cell, offset);
    offset += step;
    used += step;
  }
  // The step behind the last child is no gap.
  extra_ = e - (used - step);
}

// Spreads extra_ by weight over the entries from range.first up to, but not including, range.end;
// null means the start or end of the list. What limits refuse is offered again in the next round,
// whose divisor holds only the weights of entries that just changed. The unplaced rest stays in
// extra_.
void IDC_Layout::Distribute(Range range, bool floorPreferred, float weightSum, int32_t startShift) {
  const int32_t e = extra_;
  if (e == 0) return;
  int32_t done = 0;
  float w = weightSum;
  int32_t shift = startShift;
  for (int iteration = 0; iteration < kMaxDistributeIterations; ++iteration) {
    const int32_t remaining = e - done;
    int32_t divisor = static_cast<int32_t>(w);
    if (divisor == 0) divisor = 1;
    int32_t carry = 0;
    if (iteration > 0) shift = 0;
    w = 0.0f;
    IDC_LayoutEntry* entry = range.first != nullptr ? range.first : First();
    for (; entry != nullptr && entry != range.end; entry = Next(entry)) {
      if (!entry->visible) continue;
      const int32_t t = static_cast<int32_t>(static_cast<double>(entry->weight) * remaining) + carry;
      carry = t % divisor;
      const int32_t share = t / divisor;
      MoveMain(entry->cell, shift);
      const int32_t current = MainExtent(entry->cell);
      const int32_t floor = Main(floorPreferred ? entry->prefSize : entry->minSize);
      const int32_t wanted = std::max(std::min(current + share, Main(entry->maxSize)), floor);
      const int32_t delta = wanted - current;
      if (column) entry->cell.bottom += delta;
      else entry->cell.right += delta;
      shift += delta;
      done += delta;
      if (delta != 0) w += entry->weight;
    }
    if (w < 1.0f) break;
    // With preferred floors the rounds go on while done is below the target, with minimum floors
    // while it is above. A shrink of -30 that has only reached -20 thus continues, while growth
    // that falls short under minimum floors ends here.
    if (floorPreferred ? !(done < e) : !(done > e)) break;
  }
  extra_ = e - done;
}

void IDC_Layout::Align(IDC_LayoutEntry* entry) {
  const IDC_Margins& m = entry->margins;
  IDC_Rect r{entry->cell.left + m.left, entry->cell.top + m.top, entry->cell.right - m.right,
             entry->cell.bottom - m.bottom};
  const bool fillCell = (entry->flags & IDC_ALIGN_FILL) != 0 || fill || entry->child->WantsFill();
  uint32_t flags = entry->flags;
  // Filling adds edges only across the layout. In alignAxis, however, fillCell lifts the maximum
  // on either axis that has both its edges set.
  if (fillCell) flags |= column ? (IDC_ALIGN_LEFT | IDC_ALIGN_RIGHT) : (IDC_ALIGN_TOP | IDC_ALIGN_BOTTOM);

  // One axis: [low, high] is the inner box, pref and max the child's own sizes on that axis.
  auto alignAxis = [fillCell](int32_t& low, int32_t& high, int32_t pref, int32_t max, bool toLow, bool toHigh) {
    // Take a box of 100, a preferred size of 40 and a maximum of 80. One edge keeps 40 pixels at
    // that edge, both edges give 80 with 10 free on each side, and no edge centres 40 with 30 on
    // each side. If the box is smaller than the child, the child gets the whole box.
    const int32_t inner = high - low + 1;
    const int32_t room = std::max(0, inner - pref);
    const int32_t roomToMax = std::max(0, inner - max);
    if (toHigh && !toLow) {
      low += room;
    } else if (toLow && !toHigh) {
      high -= room;
    } else if (toLow && toHigh) {
      if (!fillCell) {
        low += roomToMax / 2;
        high -= roomToMax / 2;
      }
    } else {
      low += room / 2;
      high -= room / 2;
    }
  };
  const int32_t h = m.left + m.right;
  const int32_t v = m.top + m.bottom;
  alignAxis(r.left, r.right, entry->prefSize.width - h, entry->maxSize.width - h, (flags & IDC_ALIGN_LEFT) != 0,
            (flags & IDC_ALIGN_RIGHT) != 0);
  alignAxis(r.top, r.bottom, entry->prefSize.height - v, entry->maxSize.height - v, (flags & IDC_ALIGN_TOP) != 0,
            (flags & IDC_ALIGN_BOTTOM) != 0);
  entry->child->SetRect(r);
}

void IDC_Layout::AlignAll() {
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (e->visible) Align(e);
  }
}

// Stack has to come first because it sets the cells and extra_ that the later steps change, and
// the children get their rectangles only when the cells are final. If Measure fails, nothing is
// moved.
bool IDC_Layout::Place(const IDC_Rect& r) {
  if (!Measure()) return false;
  assigned = r;
  Stack();
  Springs();
  const Range all{nullptr, nullptr};
  if (fill && extra_ >= 0) {
    Distribute(all, true, weightSum_, 0);
  } else {
    // When extra_ is negative this call changes nothing, because the cells already stand at their
    // preferred floor; the next call then shrinks them towards their minimums.
    if (startAtPreferred) Distribute(all, true, weightSum_, 0);
    Distribute(all, false, weightSum_, 0);
  }
  // What the children could not take goes to the gaps, the lead and the trail only.
  weightSum_ = 0.0f;
  Springs();
  AlignAll();
  return true;
}

// Limits the move to what both sides can give and take, counted from the cells saved by
// IDC_PASS_REMEMBER. If the entries before the split can shrink by 30 and those behind it can grow
// by 20, a move of -40 becomes -30 and then -20. The split itself keeps its size.
void IDC_Layout::ClampMove(IDC_LayoutEntry* split, IDC_Point& move) {
  int32_t& d = column ? move.y : move.x;
  (column ? move.x : move.y) = 0;
  int32_t shrinkBefore = 0, growBefore = 0, shrinkAfter = 0, growAfter = 0;
  bool behind = false;
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (e == split) {
      behind = true;
      continue;
    }
    if (!e->visible) continue;
    const int32_t saved = MainExtent(e->savedCell);
    const int32_t shrink = saved - Main(e->minSize);
    const int32_t grow = Main(e->maxSize) - saved;
    if (behind) {
      shrinkAfter += shrink;
      growAfter += grow;
    } else {
      shrinkBefore += shrink;
      growBefore += grow;
    }
  }
  if (d < 1) {
    d = std::max(d, -shrinkBefore);
    d = std::max(d, -growAfter);
  } else {
    d = std::min(d, growBefore);
    d = std::min(d, shrinkAfter);
  }
}

bool IDC_Layout::Pass(IDC_LayoutEntry* split, int32_t pass, intptr_t argument) {
  switch (pass) {
    case IDC_PASS_REMEMBER:
      for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
        if (e->visible) e->savedCell = e->cell;
      }
      startAtPreferred = false;
      return true;
    case IDC_PASS_REWEIGH: {
      if (!Measure()) return false;
      for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
        // Stack is about to overwrite cell, so the current cells are kept in savedCell.
        if (e->visible) std::swap(e->cell, e->savedCell);
      }
      Stack();
      Springs();
      if (extra_ == 0) return true;
      for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
        if (!e->visible) continue;
        // The weight is the entry's part of extra_ in ten-thousandths: extent 130, minimum 80 and
        // extra_ 200 give 50 * 10000 / 200 = 2500. An entry at its minimum still gets 1.
        const double above = MainExtent(e->savedCell) - Main(e->minSize);
        const float weight = static_cast<float>(std::fabs(above * 10000.0 / extra_));
        e->weight = std::max(weight, 1.0f);
      }
      return true;
    }
    case IDC_PASS_APPLY:
      for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
        // IDC_PASS_REWEIGH leaves freshly stacked cells behind; this puts the saved ones back
        // before the children are placed.
        if (e->visible) e->cell = e->savedCell;
      }
      AlignAll();
      return true;
    case IDC_PASS_CLAMP_MOVE: {
      IDC_Point* move = reinterpret_cast<IDC_Point*>(argument);
      if (move == nullptr || split == nullptr || Find(split->child) != split) return false;
      ClampMove(split, *move);
      return true;
    }
    case IDC_PASS_MOVE_SPLIT: {
      const IDC_Point* given = reinterpret_cast<const IDC_Point*>(argument);
      if (given == nullptr || split == nullptr || Find(split->child) != split) return false;
      if (!Measure()) return false;
      IDC_Point move = *given;
      ClampMove(split, move);
      const int32_t d = column ? move.y : move.x;
      float before = 0.0f;
      float after = 0.0f;
      bool behind = false;
      for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
        if (e == split) behind = true;
        if (!e->visible) continue;
        // Starting from the saved cells makes each move count from the remembered position, so
        // repeated calls do not add up.
        e->cell = e->savedCell;
        if (e == split) continue;
        (behind ? after : before) += e->weight;
      }
      extra_ = d;
      // This range includes the split, which is carried along by the change in the entries before
      // it. The entries behind it form the second range: for d = 15 they are pushed on by 15 and
      // asked to give up 15.
      Distribute(Range{nullptr, Next(split)}, false, before, 0);
      if (IDC_LayoutEntry* rest = Next(split)) {
        extra_ = -d;
        Distribute(Range{rest, nullptr}, false, after, d);
      }
      AlignAll();
      return true;
    }
    default:
      return false;
  }
}

void IDC_Layout::Prepare() {
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    e->child->PrepareLayout();
    // Without this reset a sticky size could never become smaller again.
    if (e->sticky != nullptr) {
      e->sticky->width = 0;
      e->sticky->height = 0;
    }
  }
  measured = false;
}

bool IDC_Layout::Update() {
  bool changed = false;
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (e->child->UpdateLayout()) changed = true;
  }
  if (changed) return true;
  for (IDC_LayoutEntry* e = First(); e != nullptr; e = Next(e)) {
    if (e->sticky == nullptr) continue;
    IDC_Size p;
    if (!e->child->GetPreferredSize(p)) continue;
    // The record only grows between two Prepare calls: widths of 60 and then 45 leave 60. Entries
    // that share a record share its largest size.
    if (p.width > e->sticky->width) {
      e->sticky->width = p.width;
      changed = true;
    }
    if (p.height > e->sticky->height) {
      e->sticky->height = p.height;
      changed = true;
    }
  }
  // A grown record changes the cached preferred sizes.
  if (changed) measured = false;
  return changed;
}

IDC_GroupGuiInterface::IDC_GroupGuiInterface(bool column) : IDC_LayoutGuiInterface<IDC_GuiInterface>(column) {}

IDC_GroupGuiInterface::IDC_GroupGuiInterface(IDC_GuiInterface* parent, bool column)
    : IDC_LayoutGuiInterface<IDC_GuiInterface>(column) {
  if (parent != nullptr) parent->AddChild(this);
}

void IDC_GroupGuiInterface::Enable(bool allowed) {
  if (allowed == enableAllowed_) return;
  enableAllowed_ = allowed;
  SetEnabled(allowed);
}

void IDC_GroupGuiInterface::ShowChildren(bool show) {
  IDC_WindowServices* services = GetWindowServices();
  // The lock stays raised for the whole loop, so the layout does not run for each child.
  if (services != nullptr) services->LockLayout(true);
  for (IDC_LayoutEntry* e = layout().First(); e != nullptr;) {
    // ShowChild may lead to callbacks; the next entry is read first.
    IDC_LayoutEntry* next = layout().Next(e);
    ShowChild(e->child, show);
    e = next;
  }
  if (services != nullptr) services->LockLayout(false);
}

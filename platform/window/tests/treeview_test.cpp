// treeview_test.cpp — the "SysTreeView32" control: its item tree and handles, the messages'
// answers, the notifications the parent gets (selection, expansion, deletion, clicks) and their
// causes, hit testing, mouse and keyboard, scrolling, and pixels.
//
// Every test runs in the fixed metrics mode: a character is 7 x 13 pixels, so a row is 16 pixels
// high (13 + 3, even), a level of the hierarchy is 19 pixels wide and a label is its text's width
// plus 2 pixels on each side. The tree views sit without a border at 10,10 in a frameless
// top-level window at 100,100 (screen), so their client area starts at screen 110,110.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/headless.h"
#include "win32/headless_gdi.h"
#include "win32/imagelist.h"
#include "win32/treeview.h"
#include "win32/user.h"
#include "wm_test_support.h"

namespace {

using wm_test::WmTest;

constexpr int kId = 77;
// Tests write the y of a point as row * kRow plus an offset, with rows counted from 0.
constexpr int kRow = 16;
constexpr int kIndent = 19;
constexpr int kClientX = 110;  // screen position of the tree's client area
constexpr int kClientY = 110;
// TVS_LINESATROOT gives top-level items a button column of their own. Without it their labels
// start at x 0 instead of 19, and every deeper level moves left by the same amount.
constexpr DWORD kFull = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

// What one WM_NOTIFY carried, copied while it was sent.
struct Note {
  UINT code;
  // A TVC_ cause for selection notices and a TVE_ code for expansion notices; it stays 0 for the
  // NM_ codes, which carry no such field.
  UINT action = 0;
  HTREEITEM oldItem = nullptr;
  HTREEITEM newItem = nullptr;
  LPARAM oldParam = 0;
  LPARAM newParam = 0;
  UINT oldState = 0;
  UINT newState = 0;
};

// Notification codes count downwards from TVN_FIRST, so the first code of the range is the largest
// number. The parent's handler uses this to decide whether the notice may be read as an
// NMTREEVIEWA.
bool IsTreeCode(UINT code) { return code <= TVN_FIRST - 1 && code >= TVN_FIRST - 20; }

// The sample: alpha { a1, a2 { a2x } }, beta, gamma { g1 }.
struct Sample {
  HTREEITEM alpha, a1, a2, a2x, beta, gamma, g1;
};

// Leaves alpha expanded but a2 and gamma collapsed, so five rows show: alpha, a1, a2, beta, gamma.
// The expansion also uses up alpha's first one, after which the program's own changes to alpha are
// no longer announced.
Sample FillTree(HWND tv) {
  auto add = [tv](HTREEITEM under, const char* text) {
    TVINSERTSTRUCTA is{};
    is.hParent = under;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT;
    is.item.pszText = const_cast<char*>(text);
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
  };
  Sample s{};
  s.alpha = add(TVI_ROOT, "alpha");
  s.a1 = add(s.alpha, "a1");
  s.a2 = add(s.alpha, "a2");
  s.a2x = add(s.a2, "a2x");
  s.beta = add(TVI_ROOT, "beta");
  s.gamma = add(TVI_ROOT, "gamma");
  s.g1 = add(s.gamma, "g1");
  SendMessageA(tv, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(s.alpha));
  return s;
}

// Plays the parent of the tree views. Each WM_NOTIFY is stored in notes in the order it arrives
// and answered from the answers map, so a test can refuse a change by entering a nonzero answer
// for its code. The helpers below wrap the control's messages and the simulated input; most tests
// act, then compare Codes() with the expected sequence.
class TreeViewTest : public WmTest {
 protected:
  void SetUp() override {
    WmTest::SetUp();
    Headless_SetFixedMetrics(TRUE);
    parent = Top(100, 100, 400, 400);
    ASSERT_NE(parent, nullptr);
    On(parent, WM_NOTIFY, [this](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT* result) {
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      EXPECT_EQ(wParam, WPARAM(hdr->idFrom));
      Note n{hdr->code};
      // Only these codes are read as the larger structure; the others may carry no more than the
      // NMHDR, and reading on would run past its end.
      if (IsTreeCode(hdr->code)) {
        const auto* nm = reinterpret_cast<const NMTREEVIEWA*>(lParam);
        n.action = nm->action;
        n.oldItem = nm->itemOld.hItem;
        n.newItem = nm->itemNew.hItem;
        n.oldParam = nm->itemOld.lParam;
        n.newParam = nm->itemNew.lParam;
        n.oldState = nm->itemOld.state;
        n.newState = nm->itemNew.state;
        // What the control reports of its selection while it announces a change.
        if (hdr->code == TVN_SELCHANGEDA) {
          caretDuringChanged = reinterpret_cast<HTREEITEM>(
              SendMessageA(hdr->hwndFrom, TVM_GETNEXTITEM, TVGN_CARET, 0));
        }
      }
      if (hdr->code == NM_CLICK) {
        caretDuringClick = reinterpret_cast<HTREEITEM>(
            SendMessageA(hdr->hwndFrom, TVM_GETNEXTITEM, TVGN_CARET, 0));
      }
      // Stored before onNote runs, because onNote may destroy the control. That sends further
      // notices through this same handler, and they have to come later in the list.
      notes.push_back(n);
      // A code without an entry is answered 0, which lets the control go ahead.
      auto answer = answers.find(hdr->code);
      *result = answer == answers.end() ? 0 : answer->second;
      if (onNote) onNote(hdr);
      return true;
    });
  }
  void TearDown() override {
    Headless_SetFixedMetrics(FALSE);
    WmTest::TearDown();
  }

  // The default height of 160 holds ten rows, so the five rows of the sample leave empty space
  // below them.
  HWND Tree(DWORD style = kFull, int width = 200, int height = 160) {
    HWND tv = CreateWindowExA(0, "SysTreeView32", "", WS_CHILD | WS_VISIBLE | style, 10, 10, width,
                              height, parent, reinterpret_cast<HMENU>(uintptr_t(kId)), nullptr,
                              nullptr);
    // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_NE(tv, nullptr);
    return tv;
  }
  HTREEITEM Add(HWND tv, HTREEITEM under, const char* text, LPARAM param = 0,
                HTREEITEM after = TVI_LAST, UINT state = 0) {
    TVINSERTSTRUCTA is{};
    is.hParent = under;
    is.hInsertAfter = after;
    // The state takes part only when one is given, and state then also serves as its own mask, so
    // just the named bits are set.
    is.item.mask = TVIF_TEXT | TVIF_PARAM | (state != 0 ? TVIF_STATE : 0);
    is.item.pszText = const_cast<char*>(text);
    is.item.lParam = param;
    is.item.state = state;
    is.item.stateMask = state;
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
  }
  /// The sample tree in tv, its program-made expansion of alpha not counted as a notice.
  Sample Fill(HWND tv) {
    Sample s = FillTree(tv);
    // Filling expands alpha, which is announced; without this every expected sequence would start
    // with those two notices.
    notes.clear();
    return s;
  }
  HTREEITEM NextItem(HWND tv, UINT relation, HTREEITEM from) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(from)));
  }
  HTREEITEM Caret(HWND tv) { return NextItem(tv, TVGN_CARET, nullptr); }
  // Answers "<err>" when the control refuses the handle. Tests use that as the sign that an item
  // is gone or belongs to another tree.
  std::string Text(HWND tv, HTREEITEM item) {
    char buf[64] = {};
    TVITEMA t{};
    t.mask = TVIF_TEXT;
    t.hItem = item;
    t.pszText = buf;
    t.cchTextMax = int(sizeof buf);
    if (!SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t))) return "<err>";
    return buf;
  }
  UINT State(HWND tv, HTREEITEM item) {
    TVITEMA t{};
    t.mask = TVIF_STATE;
    t.hItem = item;
    // The low byte holds the flags these tests look at: selected, expanded and expanded once.
    t.stateMask = 0xFF;
    SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t));
    return t.state;
  }
  bool Expanded(HWND tv, HTREEITEM item) { return (State(tv, item) & TVIS_EXPANDED) != 0; }
  BOOL Select(HWND tv, HTREEITEM item) {
    return BOOL(SendMessageA(tv, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
  }
  LRESULT Expand(HWND tv, HTREEITEM item, UINT code) {
    return SendMessageA(tv, TVM_EXPAND, code, reinterpret_cast<LPARAM>(item));
  }
  HTREEITEM Hit(HWND tv, int x, int y, UINT* flags) {
    TVHITTESTINFO info{};
    info.pt = POINT{x, y};
    HTREEITEM h = reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
    // The control reports the item twice, as the message's result and in the structure, and the
    // two must agree.
    EXPECT_EQ(h, info.hItem);
    *flags = info.flags;
    return h;
  }
  // With treeOnly the NM_ codes such as NM_SETFOCUS and NM_CLICK are left out, for tests that care
  // only about what happened to the items.
  std::vector<UINT> Codes(bool treeOnly = false) const {
    std::vector<UINT> out;
    for (const Note& n : notes) {
      if (!treeOnly || IsTreeCode(n.code)) out.push_back(n.code);
    }
    return out;
  }
  /// The items in pre-order with their depth, as "text/depth" joined by spaces, walked through
  /// TVGN_CHILD, TVGN_NEXT and TVGN_PARENT.
  std::string Walk(HWND tv) {
    std::string out;
    HTREEITEM it = NextItem(tv, TVGN_ROOT, nullptr);
    int depth = 0;
    int guard = 0;
    // The guard ends the walk if wrong links form a circle. It also means that a tree of 1000
    // items or more is not walked completely.
    while (it != nullptr && ++guard < 1000) {
      out += (out.empty() ? "" : " ") + Text(tv, it) + "/" + std::to_string(depth);
      HTREEITEM child = NextItem(tv, TVGN_CHILD, it);
      if (child != nullptr) {
        it = child;
        ++depth;
        continue;
      }
      // From an item without a next sibling, climb to the nearest ancestor that has one. After b1x
      // at depth 2 this reaches b1 at depth 1, whose next sibling b2 is then also at depth 1.
      // Climbing past the top level gives null and ends the walk.
      while (it != nullptr && NextItem(tv, TVGN_NEXT, it) == nullptr) {
        it = NextItem(tv, TVGN_PARENT, it);
        --depth;
      }
      if (it != nullptr) it = NextItem(tv, TVGN_NEXT, it);
    }
    return out;
  }
  // Takes client coordinates of the tree. The clock is moved on first so that the press is not
  // paired with an earlier click into a double click.
  void Click(int x, int y, int button = HEADLESS_LEFT) {
    Headless_AdvanceClock(1000);
    Headless_MouseMove(kClientX + x, kClientY + y);
    Headless_MouseButton(button, TRUE);
    Pump();
    Headless_MouseButton(button, FALSE);
    Pump();
  }
  void DoubleClick(int x, int y) {
    Click(x, y);
    // 10 ms later at the same point, so this second press counts as the second half of a double
    // click.
    Headless_AdvanceClock(10);
    Headless_MouseButton(HEADLESS_LEFT, TRUE);
    Pump();
    Headless_MouseButton(HEADLESS_LEFT, FALSE);
    Pump();
  }
  // The key messages go to the window with the focus, so a test has to focus the tree first.
  void Key(int vk) {
    Headless_Key(vk, TRUE);
    Pump();
    Headless_Key(vk, FALSE);
    Pump();
  }

  HWND parent = nullptr;
  std::vector<Note> notes;
  // Answers by notification code, kept until the test changes them. TRUE refuses a selection or an
  // expansion, and a nonzero answer to a click notice stops what the control would do next.
  std::map<UINT, LRESULT> answers;
  // Called last for each notice, also for those caused from within it.
  std::function<void(const NMHDR*)> onNote;
  // The selection the control reported from inside its latest TVN_SELCHANGEDA, to check that the
  // new item is already in place by then.
  HTREEITEM caretDuringChanged = nullptr;
  // The same for NM_CLICK, where the old selection must still stand.
  HTREEITEM caretDuringClick = nullptr;
};

// --- the item tree ---------------------------------------------------------------------------

TEST_F(TreeViewTest, InsertPlacesItemsWhereAsked) {
  HWND tv = Tree();
  HTREEITEM b = Add(tv, TVI_ROOT, "b");
  HTREEITEM d = Add(tv, nullptr, "d");  // null is the top level too
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 0, TVI_FIRST);
  HTREEITEM c = Add(tv, TVI_ROOT, "c", 0, b);  // after b
  ASSERT_TRUE(a && b && c && d);
  HTREEITEM b2 = Add(tv, b, "b2");
  HTREEITEM b1 = Add(tv, b, "b1", 0, TVI_FIRST);
  Add(tv, b1, "b1x");
  EXPECT_TRUE(b2 != nullptr);
  // Shows both orders at once: a went in front of b through TVI_FIRST, c between b and d, and b1
  // in front of b2 although it was added later.
  EXPECT_EQ(Walk(tv), "a/0 b/0 b1/1 b1x/2 b2/1 c/0 d/0");
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 7);
  // Refused: a parent that is no item, an "after" that is no child of the parent, no structure.
  EXPECT_EQ(Add(tv, reinterpret_cast<HTREEITEM>(uintptr_t(0x7777777)), "x"), nullptr);
  // c exists but is a top-level item, not a child of b.
  EXPECT_EQ(Add(tv, b, "x", 0, c), nullptr);
  // Null is accepted as a parent but not as the place to insert after.
  EXPECT_EQ(Add(tv, TVI_ROOT, "x", 0, nullptr), nullptr);
  EXPECT_EQ(SendMessageA(tv, TVM_INSERTITEMA, 0, 0), 0);
  // The count is unchanged, so a refused insertion leaves no item behind.
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 7);
  // The program's insertions are not announced.
  EXPECT_TRUE(Codes(true).empty());
}

TEST_F(TreeViewTest, GetNextItemFollowsEveryRelation) {
  HWND tv = Tree();
  HTREEITEM alpha = Add(tv, TVI_ROOT, "alpha");
  HTREEITEM a1 = Add(tv, alpha, "a1");
  HTREEITEM a2 = Add(tv, alpha, "a2");
  HTREEITEM a2x = Add(tv, a2, "a2x");
  HTREEITEM beta = Add(tv, TVI_ROOT, "beta");
  Expand(tv, alpha, TVE_EXPAND);  // a2 stays collapsed: a2x has no row
  struct Row {
    UINT relation;
    HTREEITEM from;
    HTREEITEM expected;
  };
  // The relations called visible mean rows, not what currently fits in the window. From a2 the
  // next one is beta, since a2x has no row while a2 is collapsed, and a2x itself has no next one.
  const Row rows[] = {
      {TVGN_ROOT, nullptr, alpha},          {TVGN_CHILD, nullptr, alpha},
      {TVGN_CHILD, TVI_ROOT, alpha},        {TVGN_CHILD, alpha, a1},
      {TVGN_CHILD, a1, nullptr},            {TVGN_NEXT, a1, a2},
      {TVGN_NEXT, a2, nullptr},             {TVGN_NEXT, alpha, beta},
      {TVGN_PREVIOUS, a2, a1},              {TVGN_PREVIOUS, alpha, nullptr},
      {TVGN_PARENT, a2x, a2},               {TVGN_PARENT, a1, alpha},
      {TVGN_PARENT, alpha, nullptr},        {TVGN_FIRSTVISIBLE, nullptr, alpha},
      {TVGN_NEXTVISIBLE, alpha, a1},        {TVGN_NEXTVISIBLE, a2, beta},
      {TVGN_NEXTVISIBLE, a2x, nullptr},     {TVGN_NEXTVISIBLE, beta, nullptr},
      {TVGN_PREVIOUSVISIBLE, beta, a2},     {TVGN_PREVIOUSVISIBLE, alpha, nullptr},
      {TVGN_LASTVISIBLE, nullptr, beta},    {TVGN_CARET, nullptr, nullptr},
      {TVGN_NEXT, reinterpret_cast<HTREEITEM>(uintptr_t(0x7777777)), nullptr},
  };
  for (const Row& r : rows) {
    // The made-up handle in the last row is only passed to Text, which answers "<err>" for it.
    SCOPED_TRACE("relation " + std::to_string(r.relation) + " from " +
                 (r.from == nullptr ? std::string("null") : Text(tv, r.from)));
    EXPECT_EQ(NextItem(tv, r.relation, r.from), r.expected);
  }
}

TEST_F(TreeViewTest, ItemFieldsAreReadAndChanged) {
  HWND tv = Tree();
  int marker = 0;
  // The text is in a single-byte code page. The escape ends before the n, which is no hexadecimal
  // digit.
  HTREEITEM a = Add(tv, TVI_ROOT, "Gr\xFCnes Blatt", reinterpret_cast<LPARAM>(&marker));
  HTREEITEM child = Add(tv, a, "c");
  char buf[6] = {};
  TVITEMA t{};
  t.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_CHILDREN;
  t.hItem = a;
  t.pszText = buf;
  t.cchTextMax = int(sizeof buf);
  // A value the control would not report for a new item, so the zeros checked below prove that the
  // fields were written.
  t.iImage = t.iSelectedImage = -5;
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
  // Six bytes hold five characters and the terminating zero.
  EXPECT_STREQ(buf, "Gr\xFCne") << "cut to the buffer, zero-terminated";
  EXPECT_EQ(t.lParam, reinterpret_cast<LPARAM>(&marker));
  EXPECT_EQ(t.iImage, 0);
  EXPECT_EQ(t.iSelectedImage, 0);
  EXPECT_EQ(t.state, 0u);
  EXPECT_EQ(t.cChildren, 1);
  t.hItem = child;
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
  EXPECT_EQ(t.cChildren, 0);

  TVITEMA s{};
  s.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  s.hItem = a;
  s.pszText = const_cast<char*>("neu");
  s.lParam = 99;
  s.iImage = 3;
  s.iSelectedImage = 4;
  s.state = TVIS_EXPANDED | TVIS_SELECTED;
  s.stateMask = TVIS_EXPANDED | TVIS_SELECTED;
  ASSERT_TRUE(SendMessageA(tv, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&s)));
  EXPECT_EQ(Text(tv, a), "neu");
  t.hItem = a;
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
  EXPECT_EQ(t.lParam, 99);
  EXPECT_EQ(t.iImage, 3);
  EXPECT_EQ(t.iSelectedImage, 4);
  // TVIS_EXPANDED is taken; the selection stays the control's own.
  EXPECT_EQ(t.state, UINT(TVIS_EXPANDED));
  EXPECT_EQ(Caret(tv), nullptr);
  // Setting the state bit really opened the item: its child now has a row.
  EXPECT_EQ(NextItem(tv, TVGN_NEXTVISIBLE, a), child);
  EXPECT_TRUE(Codes(true).empty()) << "changing an item is not announced";

  TVITEMA bad{};
  bad.mask = TVIF_PARAM;
  bad.hItem = reinterpret_cast<HTREEITEM>(uintptr_t(0x7777777));
  EXPECT_EQ(SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&bad)), FALSE);
  EXPECT_EQ(SendMessageA(tv, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&bad)), FALSE);
  // No structure at all is answered like an unknown item.
  EXPECT_EQ(SendMessageA(tv, TVM_GETITEMA, 0, 0), FALSE);
}

TEST_F(TreeViewTest, HandlesStayWithTheirItemAndAreNeverReused) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 1);
  HTREEITEM b = Add(tv, TVI_ROOT, "b", 2);
  // Inserting before b and deleting around it leaves b's handle naming b.
  Add(tv, TVI_ROOT, "first", 0, TVI_FIRST);
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(Text(tv, b), "b");
  EXPECT_EQ(Text(tv, a), "<err>");
  // New items, in this tree or another, never get the deleted item's handle.
  HWND other = Tree(kFull, 100, 100);
  // Fifty new items in each of two trees give a freed handle plenty of chances to come back, so a
  // handle taken from reused memory would be caught here.
  for (int i = 0; i < 50; ++i) {
    EXPECT_NE(Add(tv, TVI_ROOT, "n"), a);
    EXPECT_NE(Add(other, TVI_ROOT, "o"), a);
  }
  EXPECT_EQ(Text(tv, a), "<err>");
  // A second deletion with the same handle is refused and harms nothing.
  EXPECT_EQ(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)), FALSE);
  // A handle of another tree names nothing here.
  HTREEITEM foreign = Add(other, TVI_ROOT, "foreign");
  EXPECT_EQ(Text(tv, foreign), "<err>");
}

// --- deleting --------------------------------------------------------------------------------

TEST_F(TreeViewTest, DeleteAnnouncesEveryItemChildrenFirst) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 10);
  HTREEITEM a1 = Add(tv, a, "a1", 11);
  HTREEITEM a1x = Add(tv, a1, "a1x", 12);
  HTREEITEM a2 = Add(tv, a, "a2", 13);
  HTREEITEM b = Add(tv, TVI_ROOT, "b", 20);
  ASSERT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  ASSERT_EQ(notes.size(), 4u);
  // Children come before their parent and siblings in their order: a1x, a1, a2, a. A parent that
  // frees what the parameters point to can therefore release the deepest objects first.
  const HTREEITEM order[] = {a1x, a1, a2, a};
  const LPARAM params[] = {12, 11, 13, 10};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(notes[i].code, TVN_DELETEITEMA);
    EXPECT_EQ(notes[i].oldItem, order[i]);
    // The deleted item is described in itemOld, and its parameter must still be there when the
    // notice arrives.
    EXPECT_EQ(notes[i].oldParam, params[i]);
  }
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(Walk(tv), "b/0");
  EXPECT_EQ(Text(tv, a1x), "<err>");
  notes.clear();
  // TVI_ROOT (and null) clears the tree.
  Add(tv, b, "b1");
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(Codes(), std::vector<UINT>({TVN_DELETEITEMA, TVN_DELETEITEMA}));
  EXPECT_EQ(SendMessageA(tv, TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(NextItem(tv, TVGN_ROOT, nullptr), nullptr);
  // Clearing a tree that is already empty also succeeds.
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, 0));
}

TEST_F(TreeViewTest, DeletingTheSelectionLeavesNoneAndSaysNothingOfIt) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  HTREEITEM a1 = Add(tv, a, "a1");
  HTREEITEM b = Add(tv, TVI_ROOT, "b");
  ASSERT_TRUE(Select(tv, a1));
  // Selecting a1 expanded a and sent notices of its own, which are dropped here.
  notes.clear();
  // Deleting the selected item's parent takes the selection with it.
  ASSERT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(Caret(tv), nullptr);
  // Two deletions and nothing else: the lost selection is not announced and does not pass on to b.
  EXPECT_EQ(Codes(), std::vector<UINT>({TVN_DELETEITEMA, TVN_DELETEITEMA}));
  EXPECT_EQ(State(tv, b) & TVIS_SELECTED, 0u);
  // The next selection reports no old item.
  notes.clear();
  ASSERT_TRUE(Select(tv, b));
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[1].oldItem, nullptr);
  EXPECT_EQ(notes[1].newItem, b);
}

TEST_F(TreeViewTest, DestroyingTheControlAnnouncesItsItems) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 5);
  Add(tv, a, "a1", 6);
  DestroyWindow(tv);
  ASSERT_EQ(notes.size(), 2u);
  // The child's parameter 6 arrives before the parent's 5, the same order as with TVM_DELETEITEM.
  EXPECT_EQ(notes[0].oldParam, 6);
  EXPECT_EQ(notes[1].oldParam, 5);
}

TEST_F(TreeViewTest, DeepChainsAreFreedAndWalkedWithoutRecursion) {
  HWND tv = Tree();
  HTREEITEM last = TVI_ROOT;
  HTREEITEM first = nullptr;
  // Handling one level per call frame would need 3000 nested calls, so deleting, expanding and
  // painting are all tried on this chain.
  constexpr int kDepth = 3000;
  for (int i = 0; i < kDepth; ++i) {
    last = Add(tv, last, "x");
    if (first == nullptr) first = last;
    ASSERT_NE(last, nullptr);
  }
  // Bringing the deepest item into view expands every parent: each announces its first
  // expansion.
  EXPECT_FALSE(SendMessageA(tv, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(last)))
      << "parents had to be expanded";
  // All items but the deepest have a child and get expanded, each with two notices: 2 * 2999 =
  // 5998.
  EXPECT_EQ(Codes().size(), size_t(2 * (kDepth - 1)));
  EXPECT_EQ(NextItem(tv, TVGN_LASTVISIBLE, nullptr), last);
  // Paints a tree whose last rows are indented by thousands of levels.
  UpdateWindow(tv);
  notes.clear();
  EXPECT_TRUE(SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(first)));
  EXPECT_EQ(notes.size(), size_t(kDepth));
  EXPECT_EQ(notes.front().oldItem, last);
  EXPECT_EQ(notes.back().oldItem, first);
}

// --- selection -------------------------------------------------------------------------------

TEST_F(TreeViewTest, ProgramSelectionIsAnnouncedAsUnknownCause) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 1);
  HTREEITEM b = Add(tv, TVI_ROOT, "b", 2);
  ASSERT_TRUE(Select(tv, a));
  ASSERT_TRUE(Select(tv, b));
  // Entries 0 and 1 belong to the selection of a, entries 2 and 3 to that of b.
  ASSERT_EQ(Codes(), std::vector<UINT>({TVN_SELCHANGINGA, TVN_SELCHANGEDA, TVN_SELCHANGINGA,
                                        TVN_SELCHANGEDA}));
  for (const Note& n : notes) EXPECT_EQ(n.action, TVC_UNKNOWN);
  EXPECT_EQ(notes[0].oldItem, nullptr);
  EXPECT_EQ(notes[0].newItem, a);
  EXPECT_EQ(notes[0].newParam, 1);
  EXPECT_EQ(notes[2].oldItem, a);
  EXPECT_EQ(notes[2].oldState & TVIS_SELECTED, UINT(TVIS_SELECTED)) << "still selected: changing";
  EXPECT_EQ(notes[3].oldItem, a);
  EXPECT_EQ(notes[3].oldParam, 1);
  EXPECT_EQ(notes[3].oldState & TVIS_SELECTED, 0u);
  EXPECT_EQ(notes[3].newItem, b);
  EXPECT_EQ(notes[3].newParam, 2);
  EXPECT_EQ(notes[3].newState & TVIS_SELECTED, UINT(TVIS_SELECTED));
  EXPECT_EQ(caretDuringChanged, b);
  EXPECT_EQ(Caret(tv), b);
  EXPECT_EQ(State(tv, b) & TVIS_SELECTED, UINT(TVIS_SELECTED));
  EXPECT_EQ(State(tv, a) & TVIS_SELECTED, 0u);
  // Selecting the selected item sends nothing; an unknown item is refused.
  notes.clear();
  EXPECT_TRUE(Select(tv, b));
  EXPECT_FALSE(Select(tv, reinterpret_cast<HTREEITEM>(uintptr_t(0x7777777))));
  // 0x77 is no relation the message knows, so even a valid item is refused.
  EXPECT_FALSE(SendMessageA(tv, TVM_SELECTITEM, 0x77, reinterpret_cast<LPARAM>(a)));
  EXPECT_TRUE(notes.empty());
  // Null selects nothing, announced like any change.
  EXPECT_TRUE(Select(tv, nullptr));
  EXPECT_EQ(Caret(tv), nullptr);
  ASSERT_EQ(Codes(), std::vector<UINT>({TVN_SELCHANGINGA, TVN_SELCHANGEDA}));
  EXPECT_EQ(notes[1].oldItem, b);
  EXPECT_EQ(notes[1].newItem, nullptr);
}

TEST_F(TreeViewTest, RefusedSelectionChangesNothing) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  HTREEITEM b = Add(tv, TVI_ROOT, "b");
  ASSERT_TRUE(Select(tv, a));
  notes.clear();
  answers[TVN_SELCHANGINGA] = TRUE;
  // The refusal reaches the caller as FALSE, and no TVN_SELCHANGEDA follows.
  EXPECT_FALSE(Select(tv, b));
  EXPECT_EQ(Caret(tv), a);
  EXPECT_EQ(Codes(), std::vector<UINT>({TVN_SELCHANGINGA}));
}

TEST_F(TreeViewTest, SelectingAHiddenItemExpandsItsParentsFirst) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  HTREEITEM a1 = Add(tv, a, "a1");
  HTREEITEM a1x = Add(tv, a1, "a1x");
  ASSERT_TRUE(Select(tv, a1x));
  // The program is asked first, and the parents are expanded only after it has agreed. The change
  // is reported once the item has its row.
  EXPECT_EQ(Codes(), std::vector<UINT>({TVN_SELCHANGINGA, TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA,
                                        TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA,
                                        TVN_SELCHANGEDA}));
  EXPECT_EQ(notes[1].newItem, a) << "outermost parent first";
  EXPECT_EQ(notes[3].newItem, a1);
  EXPECT_TRUE(Expanded(tv, a));
  EXPECT_TRUE(Expanded(tv, a1));
  EXPECT_EQ(NextItem(tv, TVGN_LASTVISIBLE, nullptr), a1x);
}

TEST_F(TreeViewTest, AControlDestroyedByItsParentInANoticeStopsSafely) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  Add(tv, TVI_ROOT, "b");
  // The handle is captured by value and the window destroyed in the middle of the selection. After
  // the notice returns, the control must not touch its items any more.
  onNote = [tv](const NMHDR* hdr) {
    if (hdr->code == TVN_SELCHANGINGA) DestroyWindow(tv);
  };
  // The selection never took place, so the answer is FALSE.
  EXPECT_FALSE(Select(tv, a));
  EXPECT_FALSE(IsWindow(tv));
  // TVN_DELETEITEM for both items came while it was destroyed; nothing came after.
  EXPECT_EQ(Codes(), std::vector<UINT>({TVN_SELCHANGINGA, TVN_DELETEITEMA, TVN_DELETEITEMA}));
}

// --- expanding -------------------------------------------------------------------------------

TEST_F(TreeViewTest, ExpandAnswersAndAnnouncesOnlyTheFirstExpansion) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 4);
  Add(tv, a, "a1");
  HTREEITEM leaf = Add(tv, TVI_ROOT, "leaf");
  struct Row {
    HTREEITEM item;
    UINT code;
    LRESULT result;
    bool expandedAfter;
    std::vector<UINT> codes;
  };
  // The pair that goes with each announced expansion, asking first and reporting afterwards.
  const std::vector<UINT> both = {TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA};
  const Row rows[] = {
      {a, TVE_COLLAPSE, FALSE, false, {}},  // already collapsed
      {a, TVE_EXPAND, TRUE, true, both},    // the first expansion is announced
      {a, TVE_EXPAND, TRUE, true, {}},      // already expanded: success, nothing done
      {a, TVE_COLLAPSE, TRUE, false, {}},   // once expanded, the program's changes are quiet
      {a, TVE_TOGGLE, TRUE, true, {}},
      {a, TVE_TOGGLE, TRUE, false, {}},
      {leaf, TVE_EXPAND, FALSE, false, {}},  // no children
      {leaf, TVE_TOGGLE, FALSE, false, {}},
  };
  // The rows build on each other: each starts from the state the one before it left behind, so
  // their order matters.
  for (const Row& r : rows) {
    SCOPED_TRACE(Text(tv, r.item) + " code " + std::to_string(r.code));
    notes.clear();
    EXPECT_EQ(Expand(tv, r.item, r.code), r.result);
    EXPECT_EQ(Expanded(tv, r.item), r.expandedAfter);
    EXPECT_EQ(Codes(), r.codes);
  }
  // The item is collapsed again at this point, and the flag stays set. It is what keeps later
  // changes by the program quiet.
  EXPECT_EQ(State(tv, a) & TVIS_EXPANDEDONCE, UINT(TVIS_EXPANDEDONCE));
  EXPECT_EQ(Expand(tv, reinterpret_cast<HTREEITEM>(uintptr_t(0x7777777)), TVE_EXPAND), FALSE);
}

TEST_F(TreeViewTest, ExpansionNoticesCarryTheItemAndAction) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a", 4);
  Add(tv, a, "a1");
  // An item inserted expanded was never expanded by the control: its collapse is announced.
  HTREEITEM b = Add(tv, TVI_ROOT, "b", 5, TVI_LAST, TVIS_EXPANDED);
  Add(tv, b, "b1");
  EXPECT_TRUE(Expanded(tv, b));
  ASSERT_TRUE(Expand(tv, a, TVE_EXPAND));
  ASSERT_TRUE(Expand(tv, b, TVE_COLLAPSE));
  // Entries 0 and 1 are the expansion of a, entries 2 and 3 the collapse of b.
  ASSERT_EQ(notes.size(), 4u);
  EXPECT_EQ(notes[0].action, TVE_EXPAND);
  EXPECT_EQ(notes[0].newItem, a);
  EXPECT_EQ(notes[0].newParam, 4);
  // TVN_ITEMEXPANDING comes before the change and shows the old state, TVN_ITEMEXPANDED the new
  // one.
  EXPECT_EQ(notes[0].newState & TVIS_EXPANDED, 0u) << "not expanded yet";
  EXPECT_EQ(notes[1].newState & TVIS_EXPANDED, UINT(TVIS_EXPANDED));
  EXPECT_EQ(notes[2].code, TVN_ITEMEXPANDINGA);
  EXPECT_EQ(notes[2].action, TVE_COLLAPSE);
  EXPECT_EQ(notes[2].newItem, b);
  EXPECT_EQ(notes[3].code, TVN_ITEMEXPANDEDA);
}

TEST_F(TreeViewTest, RefusedExpansionStaysCollapsed) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  Add(tv, a, "a1");
  answers[TVN_ITEMEXPANDINGA] = TRUE;
  EXPECT_EQ(Expand(tv, a, TVE_EXPAND), FALSE);
  EXPECT_FALSE(Expanded(tv, a));
  EXPECT_EQ(Codes(), std::vector<UINT>({TVN_ITEMEXPANDINGA}));
  // Nothing was expanded, so the refused attempt must not count as the first expansion.
  EXPECT_EQ(State(tv, a) & TVIS_EXPANDEDONCE, 0u);
}

TEST_F(TreeViewTest, CollapsingMovesAHiddenSelectionToTheCollapsedItem) {
  HWND tv = Tree();
  HTREEITEM a = Add(tv, TVI_ROOT, "a");
  HTREEITEM a1 = Add(tv, a, "a1");
  ASSERT_TRUE(Select(tv, a1));
  notes.clear();
  ASSERT_TRUE(Expand(tv, a, TVE_COLLAPSE));
  EXPECT_EQ(Caret(tv), a);
  // The collapse itself sends nothing, because selecting a1 had already expanded a once. Only the
  // move of the selection from a1 to a is announced.
  ASSERT_EQ(Codes(), std::vector<UINT>({TVN_SELCHANGINGA, TVN_SELCHANGEDA}));
  EXPECT_EQ(notes[1].oldItem, a1);
  EXPECT_EQ(notes[1].newItem, a);
  EXPECT_EQ(notes[1].action, TVC_UNKNOWN);
}

// --- layout and hit testing ------------------------------------------------------------------

TEST_F(TreeViewTest, HitTestNamesThePartOfTheRow) {
  // Rows: alpha (0), a1 (16), a2 (32), beta (48), gamma (64). With the root column alpha's
  // button column is x 0..18 and its label 19..57 ("alpha": 35 + 4); a1's label 38..55.
  HWND tv = Tree(kFull, 200, 160);
  Sample s = Fill(tv);
  struct Row {
    int x, y;
    HTREEITEM item;
    UINT flags;
  };
  // A button area counts as one only before an item with children: the same column gives
  // TVHT_ONITEMBUTTON for a2 but TVHT_ONITEMINDENT for a1 and beta. y 80 is below the last row but
  // inside the 160-pixel client area, hence TVHT_NOWHERE; y 160 is outside it, hence TVHT_BELOW.
  // Two sides can be combined, as at -3,-3.
  const Row rows[] = {
      {5, 8, s.alpha, TVHT_ONITEMBUTTON},  {18, 8, s.alpha, TVHT_ONITEMBUTTON},
      {19, 8, s.alpha, TVHT_ONITEMLABEL},  {57, 8, s.alpha, TVHT_ONITEMLABEL},
      {58, 8, s.alpha, TVHT_ONITEMRIGHT},  {5, 20, s.a1, TVHT_ONITEMINDENT},
      {25, 20, s.a1, TVHT_ONITEMINDENT},   {38, 20, s.a1, TVHT_ONITEMLABEL},
      {30, 40, s.a2, TVHT_ONITEMBUTTON},   {5, 56, s.beta, TVHT_ONITEMINDENT},
      {5, 70, s.gamma, TVHT_ONITEMBUTTON}, {100, 79, s.gamma, TVHT_ONITEMRIGHT},
      {100, 80, nullptr, TVHT_NOWHERE},    {-1, 5, nullptr, TVHT_TOLEFT},
      {5, -1, nullptr, TVHT_ABOVE},        {5, 160, nullptr, TVHT_BELOW},
      {200, 5, nullptr, TVHT_TORIGHT},     {-3, -3, nullptr, TVHT_ABOVE | TVHT_TOLEFT},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    UINT flags = 0;
    EXPECT_EQ(Hit(tv, r.x, r.y, &flags), r.item);
    EXPECT_EQ(flags, r.flags);
  }
}

TEST_F(TreeViewTest, WithoutRootLinesTopLevelItemsHaveNoColumn) {
  HWND tv = Tree(TVS_HASBUTTONS | TVS_HASLINES, 200, 160);
  Sample s = Fill(tv);
  UINT flags = 0;
  // The label starts at the left edge. One level down, a1 and a2 have their column at x 0 to 18
  // and their label from 19.
  EXPECT_EQ(Hit(tv, 1, 8, &flags), s.alpha);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL) << "no button before a top-level item";
  EXPECT_EQ(Hit(tv, 5, 20, &flags), s.a1);
  EXPECT_EQ(flags, TVHT_ONITEMINDENT);
  EXPECT_EQ(Hit(tv, 19, 20, &flags), s.a1);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
  EXPECT_EQ(Hit(tv, 10, 40, &flags), s.a2);
  EXPECT_EQ(flags, TVHT_ONITEMBUTTON);
}

TEST_F(TreeViewTest, ItemRectanglesFollowTheRows) {
  HWND tv = Tree(kFull, 200, 160);
  Sample s = Fill(tv);
  struct Row {
    HTREEITEM item;
    BOOL label;
    BOOL ok;
    RECT expected;
  };
  // A label is 7 pixels per character plus 4: a2 runs from 38 to 38 + 14 + 4 = 56, gamma from 19
  // to 19 + 35 + 4 = 58. a2x and g1 lie under collapsed parents and have no row, so the message
  // fails for them.
  const Row rows[] = {
      {s.alpha, TRUE, TRUE, {19, 0, 58, 16}},   {s.alpha, FALSE, TRUE, {0, 0, 200, 16}},
      {s.a2, TRUE, TRUE, {38, 32, 56, 48}},     {s.gamma, TRUE, TRUE, {19, 64, 58, 80}},
      {s.a2x, TRUE, FALSE, {0, 0, 0, 0}},       {s.g1, FALSE, FALSE, {0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(Text(tv, r.item));
    RECT rc{};
    // The message takes the item's handle from the first bytes of the rectangle it is about to
    // fill. Copying the bytes avoids writing a handle through a RECT pointer cast to another type.
    std::memcpy(&rc, &r.item, sizeof r.item);
    // wParam chooses between the label alone (TRUE) and the full width of the row (FALSE).
    EXPECT_EQ(SendMessageA(tv, TVM_GETITEMRECT, r.label, reinterpret_cast<LPARAM>(&rc)), r.ok);
    if (r.ok) {
      EXPECT_EQ(rc.left, r.expected.left);
      EXPECT_EQ(rc.top, r.expected.top);
      EXPECT_EQ(rc.right, r.expected.right);
      EXPECT_EQ(rc.bottom, r.expected.bottom);
    }
  }
  // Fixed metrics give every font 13-pixel text: a new font keeps 16-pixel rows.
  LOGFONTA lf{};
  lf.lfHeight = -8;
  HFONT font = CreateFontIndirectA(&lf);
  SendMessageA(tv, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  RECT rc{};
  std::memcpy(&rc, &s.beta, sizeof s.beta);
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&rc)));
  EXPECT_EQ(rc.bottom - rc.top, kRow) << "fixed metrics keep 13-pixel text";
  EXPECT_EQ(SendMessageA(tv, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
  // The window goes first, because the control still holds the font.
  DestroyWindow(tv);
  DeleteObject(font);
}

// --- mouse -----------------------------------------------------------------------------------

TEST_F(TreeViewTest, ClickOnALabelSelectsAfterNmClick) {
  HWND tv = Tree();
  Sample s = Fill(tv);
  ASSERT_TRUE(Select(tv, s.alpha));
  notes.clear();
  Click(40, 3 * kRow + 5);  // beta's label
  EXPECT_EQ(GetFocus(), tv);
  EXPECT_EQ(Caret(tv), s.beta);
  // NM_SETFOCUS comes only with this first click; later clicks find the tree focused already.
  EXPECT_EQ(Codes(), std::vector<UINT>({NM_SETFOCUS, NM_CLICK, TVN_SELCHANGINGA,
                                        TVN_SELCHANGEDA}));
  EXPECT_EQ(caretDuringClick, s.alpha) << "NM_CLICK comes before the selection moves";
  EXPECT_EQ(notes[3].action, TVC_BYMOUSE);
  EXPECT_EQ(notes[3].oldItem, s.alpha);
  EXPECT_EQ(notes[3].newItem, s.beta);
  // Right of the label, on the indentation or below the rows: NM_CLICK and no selection.
  for (POINT p : {POINT{150, 5}, POINT{5, kRow + 5}, POINT{50, 150}}) {
    notes.clear();
    Click(p.x, p.y);
    EXPECT_EQ(Codes(), std::vector<UINT>({NM_CLICK}));
    EXPECT_EQ(Caret(tv), s.beta);
  }
  // Answering NM_CLICK keeps the selection where it is.
  answers[NM_CLICK] = 1;
  notes.clear();
  // This is alpha's label, a click that would normally select it.
  Click(25, 5);
  EXPECT_EQ(Caret(tv), s.beta);
  EXPECT_EQ(Codes(), std::vector<UINT>({NM_CLICK}));
}

TEST_F(TreeViewTest, ReleasingOverAnotherItemSelectsNothing) {
  HWND tv = Tree();
  Sample s = Fill(tv);
  Headless_MouseMove(kClientX + 25, kClientY + 5);
  Headless_MouseButton(HEADLESS_LEFT, TRUE);
  Pump();
  // The tree holds the capture while the button is down, so the release reaches it wherever the
  // pointer has gone.
  EXPECT_EQ(GetCapture(), tv);
  Headless_MouseMove(kClientX + 25, kClientY + 3 * kRow + 5);
  Pump();
  Headless_MouseButton(HEADLESS_LEFT, FALSE);
  Pump();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Caret(tv), nullptr);
  // Pressed on alpha and released on beta: the click is still reported, but no selection is
  // attempted.
  EXPECT_EQ(Codes(), std::vector<UINT>({NM_SETFOCUS, NM_CLICK}));
  EXPECT_TRUE(s.alpha != nullptr);
}

TEST_F(TreeViewTest, ButtonClicksToggleAndAlwaysAnnounce) {
  HWND tv = Tree();
  Sample s = Fill(tv);  // alpha was expanded once by the program
  Click(10, 8);               // alpha's button
  EXPECT_FALSE(Expanded(tv, s.alpha));
  // The program's own change would be silent after alpha's first expansion. A click on the button
  // is announced each time.
  EXPECT_EQ(Codes(true), std::vector<UINT>({TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  // The first click also brings NM_SETFOCUS, which takes entry 0. On the second click the tree
  // already has the focus, so there the expansion notices start at entry 0.
  EXPECT_EQ(notes[1].action, TVE_COLLAPSE);
  EXPECT_EQ(Caret(tv), nullptr) << "a button does not select";
  notes.clear();
  Click(10, 8);
  EXPECT_TRUE(Expanded(tv, s.alpha));
  EXPECT_EQ(Codes(true), std::vector<UINT>({TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  EXPECT_EQ(notes[0].action, TVE_EXPAND);
  // gamma's button, now in the fifth row.
  notes.clear();
  // alpha is open again, so gamma is back in row 4, counted from 0.
  Click(10, 4 * kRow + 8);
  EXPECT_TRUE(Expanded(tv, s.gamma));
  EXPECT_EQ(NextItem(tv, TVGN_LASTVISIBLE, nullptr), s.g1);
}

TEST_F(TreeViewTest, DoubleClickTogglesAfterNmDblclk) {
  HWND tv = Tree();
  Sample s = Fill(tv);
  DoubleClick(25, 4 * kRow + 5);  // gamma's label
  EXPECT_EQ(Caret(tv), s.gamma);
  EXPECT_TRUE(Expanded(tv, s.gamma));
  // The first press and release select the item; the second press brings NM_DBLCLK, and the toggle
  // follows it.
  EXPECT_EQ(Codes(), std::vector<UINT>({NM_SETFOCUS, NM_CLICK, TVN_SELCHANGINGA, TVN_SELCHANGEDA,
                                        NM_DBLCLK, TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  // Answering NM_DBLCLK keeps the item as it is.
  answers[NM_DBLCLK] = 1;
  notes.clear();
  DoubleClick(25, 4 * kRow + 5);
  EXPECT_TRUE(Expanded(tv, s.gamma));
  // gamma is already selected, so the first half of this double click changes no selection, and
  // the answer to NM_DBLCLK stops the toggle.
  EXPECT_EQ(Codes(), std::vector<UINT>({NM_CLICK, NM_DBLCLK}));
}

TEST_F(TreeViewTest, RightClickOffersTheContextMenuWithoutSelecting) {
  HWND tv = Tree();
  Sample s = Fill(tv);
  ASSERT_TRUE(Select(tv, s.alpha));
  notes.clear();
  // Empties the message log, so that only what this click causes is counted.
  Rec().Clear();
  Click(25, 3 * kRow + 5, HEADLESS_RIGHT);
  EXPECT_EQ(Caret(tv), s.alpha);
  EXPECT_EQ(Codes(), std::vector<UINT>({NM_SETFOCUS, NM_RCLICK}));
  // The control's WM_CONTEXTMENU reaches the parent with the screen point, once.
  int menus = 0;
  for (const wm_test::Entry& e : Rec().log) {
    // The log holds the messages of other windows too; only those that reached the parent count.
    if (e.hwnd != parent || e.msg != WM_CONTEXTMENU) continue;
    ++menus;
    EXPECT_EQ(reinterpret_cast<HWND>(e.wParam), tv);
    EXPECT_EQ(GET_X_LPARAM(e.lParam), kClientX + 25);
    EXPECT_EQ(GET_Y_LPARAM(e.lParam), kClientY + 3 * kRow + 5);
  }
  EXPECT_EQ(menus, 1);
  // The hit test the toolkit makes at that point names beta's label.
  POINT p{kClientX + 25, kClientY + 3 * kRow + 5};
  // Goes from the screen point in the message back to client coordinates, as a program has to
  // before it can use TVM_HITTEST.
  ScreenToClient(tv, &p);
  UINT flags = 0;
  EXPECT_EQ(Hit(tv, p.x, p.y, &flags), s.beta);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
  // Answering NM_RCLICK keeps the menu away.
  answers[NM_RCLICK] = 1;
  Rec().Clear();
  Click(25, 5, HEADLESS_RIGHT);
  EXPECT_EQ(Rec().Count(parent, WM_CONTEXTMENU), 0);
}

// --- keyboard --------------------------------------------------------------------------------

TEST_F(TreeViewTest, KeysMoveTheSelectionAndExpand) {
  HWND tv = Tree();
  Sample s = Fill(tv);
  SetFocus(tv);
  struct Row {
    // Virtual keys are positive, so the sign tells which of the two ways of sending input the step
    // needs.
    int key;   // a virtual key, or a character as -c
    HTREEITEM selected;
    bool alphaOpen, a2Open, gammaOpen;
  };
  // Each step starts where the one before it ended. Near the end alpha is collapsed and only
  // alpha, beta and gamma have rows; all three fit in the window, so VK_NEXT goes straight to the
  // last row and VK_PRIOR to the first.
  const Row rows[] = {
      {VK_DOWN, s.alpha, true, false, false},  // nothing selected: the first row
      {VK_DOWN, s.a1, true, false, false},
      {VK_DOWN, s.a2, true, false, false},
      {VK_RIGHT, s.a2, true, true, false},     // collapsed: expands
      {VK_RIGHT, s.a2x, true, true, false},    // expanded: to the first child
      {VK_RIGHT, s.a2x, true, true, false},    // no children: nothing
      {VK_LEFT, s.a2, true, true, false},      // no children: to the parent
      {VK_LEFT, s.a2, true, false, false},     // expanded: collapses
      {VK_LEFT, s.alpha, true, false, false},
      {VK_END, s.gamma, true, false, false},
      {-'+', s.gamma, true, false, true},
      {VK_END, s.g1, true, false, true},
      {VK_UP, s.gamma, true, false, true},
      {-'-', s.gamma, true, false, false},
      {VK_HOME, s.alpha, true, false, false},
      {VK_UP, s.alpha, true, false, false},    // at the top: stays
      {VK_LEFT, s.alpha, false, false, false},
      {VK_DOWN, s.beta, false, false, false},
      {VK_NEXT, s.gamma, false, false, false},
      {VK_PRIOR, s.alpha, false, false, false},
  };
  int step = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE("step " + std::to_string(step++));
    if (r.key < 0) {
      Headless_Char(static_cast<unsigned char>(-r.key));
      Pump();
    } else {
      Key(r.key);
    }
    EXPECT_EQ(Caret(tv), r.selected);
    EXPECT_EQ(Expanded(tv, s.alpha), r.alphaOpen);
    EXPECT_EQ(Expanded(tv, s.a2), r.a2Open);
    EXPECT_EQ(Expanded(tv, s.gamma), r.gammaOpen);
  }
  for (const Note& n : notes) {
    // The expansion notices carry a TVE_ code in action, so only the selection notices can be
    // checked for their cause.
    if (n.code == TVN_SELCHANGEDA || n.code == TVN_SELCHANGINGA) {
      EXPECT_EQ(n.action, TVC_BYKEYBOARD);
    }
  }
}

TEST_F(TreeViewTest, KeyDownAnswersZero) {
  HWND tv = Tree();
  Fill(tv);
  // Sent directly instead of through the queue, so that the control's answer can be seen.
  EXPECT_EQ(SendMessageA(tv, WM_KEYDOWN, VK_DOWN, 0), 0);
  EXPECT_EQ(SendMessageA(tv, WM_CHAR, '+', 0), 0);
}

// --- scrolling -------------------------------------------------------------------------------

class TreeViewScrollTest : public TreeViewTest {
 protected:
  // 100 top-level items in a tree of five rows.
  void Make() {
    // The widest label, "item 99", ends at 19 + 49 + 4 = 72 of the 150 pixels. No horizontal bar
    // is needed that would take height away from the five rows.
    tv = Tree(kFull, 150, 5 * kRow);
    for (int i = 0; i < 100; ++i) {
      items.push_back(Add(tv, TVI_ROOT, ("item " + std::to_string(i)).c_str()));
    }
    // Brings the window up to date before a test reads bars, rows or pixels.
    UpdateWindow(tv);
  }
  SCROLLINFO Bar(int bar) {
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(tv, bar, &si));
    return si;
  }
  // Turns the top row's handle into its index in items, or -1 if that row is not one of them.
  int FirstVisible() {
    HTREEITEM first = NextItem(tv, TVGN_FIRSTVISIBLE, nullptr);
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == first) return int(i);
    }
    return -1;
  }
  HWND tv = nullptr;
  std::vector<HTREEITEM> items;
};

TEST_F(TreeViewScrollTest, TheVerticalBarCoversTheRows) {
  Make();
  EXPECT_NE(GetWindowLongA(tv, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(GetWindowLongA(tv, GWL_STYLE) & WS_HSCROLL, 0) << "the labels fit";
  SCROLLINFO si = Bar(SB_VERT);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 99);
  // nMax is the last row, not the number of rows, so the greatest position is 99 - 5 + 1 = 95.
  EXPECT_EQ(si.nPage, 5u);
  EXPECT_EQ(si.nPos, 0);
  // Deleting all but three rows hides the bar again.
  for (int i = 3; i < 100; ++i) {
    SendMessageA(tv, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(items[size_t(i)]));
  }
  UpdateWindow(tv);
  EXPECT_EQ(GetWindowLongA(tv, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST_F(TreeViewScrollTest, ScrollRequestsMoveTheTopRow) {
  Make();
  struct Row {
    WORD code;
    WORD pos;
    int first;
  };
  // Positions add up from row to row. A page is five rows: from 2 down to 7, later from 6 up to 1.
  // Page up from 1 stops at 0, and a thumb position of 200 is cut to 95, the last one that still
  // fills the window. SB_ENDSCROLL moves nothing.
  const Row rows[] = {
      {SB_LINEDOWN, 0, 1},   {SB_LINEDOWN, 0, 2},      {SB_PAGEDOWN, 0, 7},
      {SB_LINEUP, 0, 6},     {SB_PAGEUP, 0, 1},        {SB_PAGEUP, 0, 0},
      {SB_THUMBTRACK, 40, 40}, {SB_THUMBPOSITION, 200, 95}, {SB_TOP, 0, 0},
      {SB_BOTTOM, 0, 95},    {SB_ENDSCROLL, 0, 95},    {SB_LINEDOWN, 0, 95},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("code " + std::to_string(r.code));
    SendMessageA(tv, WM_VSCROLL, MAKEWPARAM(r.code, r.pos), 0);
    EXPECT_EQ(FirstVisible(), r.first);
    // The bar and the rows must agree after every request.
    EXPECT_EQ(Bar(SB_VERT).nPos, r.first);
  }
  // The hit test follows: the top row is item 95.
  UINT flags = 0;
  EXPECT_EQ(Hit(tv, 25, 5, &flags), items[95]);
  EXPECT_EQ(Hit(tv, 25, 4 * kRow + 5, &flags), items[99]);
}

TEST_F(TreeViewScrollTest, SelectingAndEnsuringVisibleScrollTheItemIn) {
  Make();
  ASSERT_TRUE(Select(tv, items[50]));
  // The item moves only as far as needed. Coming from above it lands in the last of five rows, so
  // the first is 50 - 4 = 46.
  EXPECT_EQ(FirstVisible(), 46) << "brought in at the bottom";
  ASSERT_TRUE(Select(tv, items[10]));
  EXPECT_EQ(FirstVisible(), 10) << "brought in at the top";
  // TVM_ENSUREVISIBLE answers whether it only scrolled.
  EXPECT_FALSE(SendMessageA(tv, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[12])));
  EXPECT_TRUE(SendMessageA(tv, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(items[80])));
  EXPECT_EQ(FirstVisible(), 76);
  // TVGN_FIRSTVISIBLE puts the item at the top, as far as the rows allow.
  EXPECT_TRUE(SendMessageA(tv, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                           reinterpret_cast<LPARAM>(items[30])));
  EXPECT_EQ(FirstVisible(), 30);
  EXPECT_TRUE(SendMessageA(tv, TVM_SELECTITEM, TVGN_FIRSTVISIBLE,
                           reinterpret_cast<LPARAM>(items[98])));
  // Item 98 at the top would leave empty rows below, so the position stops at 95 and the item
  // appears in the fourth row.
  EXPECT_EQ(FirstVisible(), 95);
  EXPECT_EQ(Caret(tv), items[10]) << "scrolling does not select";
  // The keyboard scrolls too.
  SetFocus(tv);
  Key(VK_HOME);
  EXPECT_EQ(FirstVisible(), 0);
  Key(VK_NEXT);
  // Page down moves the selection by four rows, one less than the window holds, so that one row
  // stays in sight as context.
  EXPECT_EQ(Caret(tv), items[4]);
  Key(VK_NEXT);
  EXPECT_EQ(Caret(tv), items[8]);
  // Item 8 is brought in at the bottom: 8 - 4 = 4.
  EXPECT_EQ(FirstVisible(), 4);
}

TEST_F(TreeViewScrollTest, WideLabelsBringTheHorizontalBar) {
  Make();
  std::string wide(40, 'w');  // 280 + 4 pixels after the 19-pixel column
  HTREEITEM w = Add(tv, TVI_ROOT, wide.c_str());
  UpdateWindow(tv);
  ASSERT_NE(GetWindowLongA(tv, GWL_STYLE) & WS_HSCROLL, 0);
  SCROLLINFO si = Bar(SB_HORZ);
  // The content is 19 + 284 = 303 pixels wide, and the last position is one less.
  EXPECT_EQ(si.nMax, 19 + 284 - 1);
  RECT client;
  // Read after the bars are in place, since the vertical bar makes the client area narrower than
  // the 150 pixels of the window.
  GetClientRect(tv, &client);
  EXPECT_EQ(si.nPage, UINT(client.right));
  SendMessageA(tv, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
  // One step to the right is 8 pixels, and the label's rectangle below has moved by the same
  // amount.
  EXPECT_EQ(Bar(SB_HORZ).nPos, 8);
  RECT rc{};
  std::memcpy(&rc, &w, sizeof w);
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)));
  EXPECT_EQ(rc.left, 19 - 8);
  SendMessageA(tv, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
  // The furthest position is the content width less the visible width, so the right end of the
  // label meets the right edge.
  EXPECT_EQ(Bar(SB_HORZ).nPos, 19 + 284 - int(client.right));
  SendMessageA(tv, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 0);
}

TEST_F(TreeViewScrollTest, ATenThousandRowTreeShowsItsLastRowAtTheBottom) {
  tv = Tree(kFull, 150, 5 * kRow);
  HTREEITEM parentItem = Add(tv, TVI_ROOT, "all");
  for (int i = 0; i < 10000; ++i) {
    items.push_back(Add(tv, parentItem, ("n" + std::to_string(i)).c_str()));
  }
  // The focus comes first because the selected label is checked for the colour it has only in a
  // focused tree.
  SetFocus(tv);
  // The parent item is still collapsed, so selecting the last child also has to open it and give
  // ten thousand items their rows.
  ASSERT_TRUE(Select(tv, items.back()));
  UpdateWindow(parent);
  EXPECT_EQ(Bar(SB_VERT).nMax, 10000);
  EXPECT_EQ(Bar(SB_VERT).nPos, 10001 - 5);
  // There are 10001 rows, since "all" is row 0 and item i is row i + 1. The top row 9996 is
  // therefore item 9995.
  EXPECT_EQ(NextItem(tv, TVGN_FIRSTVISIBLE, nullptr), items[10000 - 5]);
  // The selected label (two levels in: x 38) in the bottom row.
  EXPECT_EQ(Headless_GetPixel(tv, 39, 4 * kRow + 8), RGB(0x00, 0x00, 0x80));
  UINT flags = 0;
  EXPECT_EQ(Hit(tv, 40, 4 * kRow + 8, &flags), items.back());
}

// --- pixels ----------------------------------------------------------------------------------

class TreeViewPixelTest : public TreeViewTest {
 protected:
  static constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
  static constexpr COLORREF kBlack = RGB(0, 0, 0);
  // The colour of the button boxes' frames and of the dotted lines.
  static constexpr COLORREF kShadow = RGB(0x80, 0x80, 0x80);
  // A selected label while the tree has the focus.
  static constexpr COLORREF kHighlight = RGB(0x00, 0x00, 0x80);
  // A selected label without the focus, if the style keeps showing it.
  static constexpr COLORREF kFace = RGB(0xC0, 0xC0, 0xC0);
};

TEST_F(TreeViewPixelTest, ButtonsShowPlusOrMinus) {
  HWND tv = Tree();
  Sample s = Fill(tv);  // alpha expanded, gamma collapsed
  UpdateWindow(parent);
  // alpha's box: centre 9,8 (the middle of the 19-pixel column), 9 x 9 pixels.
  EXPECT_EQ(Headless_GetPixel(tv, 5, 8), kShadow) << "box frame";
  EXPECT_EQ(Headless_GetPixel(tv, 9, 4), kShadow);
  EXPECT_EQ(Headless_GetPixel(tv, 6, 5), kWhite) << "box inside";
  EXPECT_EQ(Headless_GetPixel(tv, 8, 8), kBlack) << "minus";
  // This point lies above the minus, where the vertical stroke of a plus would be.
  EXPECT_EQ(Headless_GetPixel(tv, 9, 6), kWhite) << "expanded: no vertical stroke";
  // gamma's box in the fifth row shows a plus.
  EXPECT_EQ(Headless_GetPixel(tv, 9, 4 * kRow + 6), kBlack);
  EXPECT_EQ(Headless_GetPixel(tv, 9, 4 * kRow + 10), kBlack);
  // beta has no children: no box, only its dotted line.
  EXPECT_EQ(Headless_GetPixel(tv, 5, 3 * kRow + 8), kWhite);
  Expand(tv, s.alpha, TVE_COLLAPSE);
  // Collapsing only marks the area for painting; the pixels change when the window is updated.
  UpdateWindow(parent);
  EXPECT_EQ(Headless_GetPixel(tv, 9, 6), kBlack) << "collapsed: plus";
}

TEST_F(TreeViewPixelTest, LinesAreDotted) {
  HWND tv = Tree();
  Fill(tv);
  UpdateWindow(parent);
  // The root column's line runs from alpha down past beta to gamma at x 9; a1's horizontal
  // stroke runs from x 28 to 37 at y 24.
  int dots = 0;
  int gaps = 0;
  // These are the rows of a2 and beta. Neither has a button in the root column, so nothing but the
  // line crosses x 9.
  for (int y = 2 * kRow; y < 4 * kRow; ++y) {
    const COLORREF c = Headless_GetPixel(tv, 9, y);
    dots += c == kShadow;
    gaps += c == kWhite;
  }
  // Every second pixel of 32 is drawn. The length is even, so the count is 16 whichever pixel the
  // dots start on.
  EXPECT_EQ(dots, kRow);
  EXPECT_EQ(gaps, kRow);
  dots = 0;
  for (int x = 29; x < 37; ++x) dots += Headless_GetPixel(tv, x, kRow + 8) == kShadow;
  // Eight pixels from x 29 to 36, half of them drawn.
  EXPECT_EQ(dots, 4);
  // Without TVS_HASLINES nothing is drawn there.
  DestroyWindow(tv);
  // TVS_LINESATROOT stays, so the column is still there and only its lines are missing.
  HWND plain = Tree(TVS_HASBUTTONS | TVS_LINESATROOT);
  Fill(plain);
  UpdateWindow(parent);
  for (int y = 2 * kRow; y < 4 * kRow; ++y) EXPECT_EQ(Headless_GetPixel(plain, 9, y), kWhite);
}

TEST_F(TreeViewPixelTest, SelectionColoursFollowTheFocus) {
  struct Row {
    DWORD style;
    bool focus;
    COLORREF label;
  };
  // The focus decides between highlight and face colour. Without TVS_SHOWSELALWAYS a tree that has
  // no focus shows no selection at all.
  const Row rows[] = {
      {kFull, true, kHighlight},
      {kFull, false, kFace},
      {kFull & ~TVS_SHOWSELALWAYS, false, kWhite},
      {kFull & ~TVS_SHOWSELALWAYS, true, kHighlight},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("style " + std::to_string(r.style) + (r.focus ? " focused" : ""));
    HWND tv = Tree(r.style);
    Sample s = Fill(tv);
    Select(tv, s.beta);
    // Without the focus on the tree it is given to the parent explicitly, so the result does not
    // depend on what the previous row left.
    SetFocus(r.focus ? tv : parent);
    UpdateWindow(parent);
    // Inside beta's label (19..52), left of its text: the label's own colour.
    EXPECT_EQ(Headless_GetPixel(tv, 20, 3 * kRow + 8), r.label);
    // An unselected label stays white.
    EXPECT_EQ(Headless_GetPixel(tv, 20, 8), kWhite);
    // The next row creates its tree at the same place in the parent.
    DestroyWindow(tv);
  }
}

TEST_F(TreeViewPixelTest, ScrolledRowsAreDrawnAtTheirNewPlace) {
  HWND tv = Tree(kFull, 150, 5 * kRow);
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 30; ++i) items.push_back(Add(tv, TVI_ROOT, "row"));
  SetFocus(tv);
  // Item 12 is below the ten... five rows in view, so selecting it scrolls until item 8 is at the
  // top.
  Select(tv, items[12]);
  UpdateWindow(parent);
  // Item 12 is the bottom row (first visible 8).
  EXPECT_EQ(Headless_GetPixel(tv, 20, 4 * kRow + 8), kHighlight);
  SendMessageA(tv, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  UpdateWindow(parent);
  // The selected row has moved up by one and an ordinary row has taken its old place, so neither
  // stale pixels nor a missed repaint would pass.
  EXPECT_EQ(Headless_GetPixel(tv, 20, 3 * kRow + 8), kHighlight);
  EXPECT_EQ(Headless_GetPixel(tv, 20, 4 * kRow + 8), kWhite);
  const std::string png = std::string(VEXA_WINDOW_TEST_OUTPUT) + "/treeview_scrolled.png";
  // The picture is for looking at; the test checks only that it could be written.
  EXPECT_TRUE(Headless_WritePng(parent, png.c_str()));
}

// --- images ----------------------------------------------------------------------------------

TEST_F(TreeViewTest, AnImageListMakesRoomForTheImages) {
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  ASSERT_NE(list, nullptr);
  HWND tv = Tree();
  Sample s = Fill(tv);
  // The message answers with the list that was set before: none here, and this list when it is
  // taken away again below.
  EXPECT_EQ(SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(list)), 0);
  EXPECT_EQ(SendMessageA(tv, TVM_GETIMAGELIST, TVSIL_NORMAL, 0),
            reinterpret_cast<LRESULT>(list));
  UINT flags = 0;
  EXPECT_EQ(Hit(tv, 19, 8, &flags), s.alpha);
  // The place is reserved as soon as a list is set, although no image has been added to it.
  EXPECT_EQ(flags, TVHT_ONITEMICON);
  // x 38 is past the 16-pixel image and a gap of up to 3 pixels.
  EXPECT_EQ(Hit(tv, 19 + 16 + 3, 8, &flags), s.alpha);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
  EXPECT_EQ(SendMessageA(tv, TVM_SETIMAGELIST, TVSIL_NORMAL, 0), reinterpret_cast<LRESULT>(list));
  EXPECT_EQ(Hit(tv, 19, 8, &flags), s.alpha);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
  DestroyWindow(tv);
  // The tree does not own the list, so the test has to destroy it.
  ImageList_Destroy(list);
}

// --- as the toolkit's tree view uses it --------------------------------------------------------

TEST_F(TreeViewTest, TheToolkitsTreeViewRoundTrip) {
  // Created empty at 0,0,0,0 with a client edge, filled in pre-order with parameters that point
  // at the toolkit's own items, then sized by the layout.
  HWND tv = CreateWindowExA(WS_EX_CLIENTEDGE, "SysTreeView32", nullptr,
                            WS_CHILD | WS_BORDER | kFull, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(uintptr_t(999)), nullptr, nullptr);
  ASSERT_NE(tv, nullptr);
  struct Node {
    const char* name;
    int parent;  // index into nodes, -1 for the top level
    // Only its address is used: it is stored as the item's parameter and leads from the item back
    // to its node. The array must therefore stay in place while the tree is in use.
    bool selected = false;
    HTREEITEM native = nullptr;
  };
  // Parents come before their children, so nodes[n.parent].native is already filled in when a
  // child needs it.
  Node nodes[] = {{"project", -1}, {"pages", 0}, {"index.htm", 1}, {"shop.htm", 1},
                  {"images", 0},   {"settings", -1}};
  for (Node& n : nodes) {
    TVINSERTSTRUCTA is{};
    is.hParent = n.parent < 0 ? TVI_ROOT : nodes[n.parent].native;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_PARAM;
    is.item.pszText = const_cast<char*>(n.name);
    is.item.lParam = reinterpret_cast<LPARAM>(&n.selected);
    n.native = reinterpret_cast<HTREEITEM>(
        SendMessageA(tv, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&is)));
    ASSERT_NE(n.native, nullptr);
  }
  // Selected while the window still has no size. The parents are expanded all the same, and the
  // layout has to come out right once the size is set.
  ASSERT_TRUE(Select(tv, nodes[3].native));
  MoveWindow(tv, 10, 10, 200, 150, TRUE);
  ShowWindow(tv, SW_SHOW);
  UpdateWindow(parent);
  // The selected node's path, walking the parents and reading each parameter back.
  std::string path;
  for (HTREEITEM it = Caret(tv); it != nullptr; it = NextItem(tv, TVGN_PARENT, it)) {
    TVITEMA t{};
    t.mask = TVIF_PARAM;
    t.hItem = it;
    ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&t)));
    const Node* n = nullptr;
    // Finds the node by comparing addresses, just as a program would get from the parameter to its
    // own object.
    for (const Node& candidate : nodes) {
      if (reinterpret_cast<LPARAM>(&candidate.selected) == t.lParam) n = &candidate;
    }
    ASSERT_NE(n, nullptr);
    // The walk goes from the leaf upwards, so each name is put in front: "shop.htm", then
    // "pages\shop.htm", then "project\pages\shop.htm".
    path = std::string(n->name) + (path.empty() ? "" : "\\") + path;
  }
  EXPECT_EQ(path, "project\\pages\\shop.htm");
  // shop.htm is the fourth row, two levels below the root column.
  RECT rc{};
  std::memcpy(&rc, &nodes[3].native, sizeof nodes[3].native);
  ASSERT_TRUE(SendMessageA(tv, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rc)));
  // The root column and two levels of 19 pixels give 57.
  EXPECT_EQ(rc.left, 3 * kIndent);
  EXPECT_EQ(rc.top, 3 * kRow);
  POINT screen{rc.left + 2, rc.top + 5};
  // This tree has a client edge, so its client area does not start at kClientX, kClientY. The
  // conversion has to come from the window itself.
  ClientToScreen(tv, &screen);
  POINT back = screen;
  ScreenToClient(tv, &back);
  UINT flags = 0;
  EXPECT_EQ(Hit(tv, back.x, back.y, &flags), nodes[3].native);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
}

// --- the mouse wheel ---------------------------------------------------------------------------

TEST_F(TreeViewScrollTest, TheWheelScrollsThreeRowsPerNotch) {
  Make();
  notes.clear();
  struct Row {
    const char* name;
    std::vector<int> turns;
    int first;  // the first visible item afterwards (the turns add up from row to row)
  };
  // 100 items in five rows: the first visible item runs from 0 to 95.
  const Row rows[] = {
      {"one notch towards the user", {-120}, 3},
      {"a third of a notch is a row", {-40}, 4},
      {"away from the user", {120, 120}, 0},
      {"parts of a notch add up", {-20, -20, -20, -20, -20, -20}, 3},
      {"towards the end stops at the last page", std::vector<int>(40, -120), 95},
  };
  // A notch is 120 and scrolls three rows, so 40 is one row. A turn of 20 is only half a row and
  // must be kept until the next one: six of them give three rows. Turning past the top must not be
  // saved up, or the rows after it would start too late; 40 notches would be 120 rows and stop at
  // 95.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (int turn : row.turns) {
      // The turn is signed and sits in the high word, so it is narrowed to 16 bits before it is
      // packed.
      EXPECT_EQ(SendMessageA(tv, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(int16_t(turn))), 0), 0);
    }
    EXPECT_EQ(FirstVisible(), row.first);
    EXPECT_EQ(Bar(SB_VERT).nPos, row.first);
  }
  // Scrolling selects nothing: no notification.
  EXPECT_TRUE(notes.empty());
}

TEST_F(TreeViewScrollTest, TheWheelReachesTheFocusedTree) {
  Make();
  SetFocus(tv);
  Pump();
  Rec().Clear();
  // Goes through the simulated input rather than straight to the control, to check that the wheel
  // finds the focused window.
  Headless_MouseWheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(FirstVisible(), 3);
  // The tree used the turn itself, so the message must not reach the parent as well.
  EXPECT_EQ(Rec().Count(parent, WM_MOUSEWHEEL), 0);
}

}  // namespace

// wm_metrics.cpp — the fixed table of system metrics and system colours.
//
// Every back end answers the same values, so layouts computed in tests hold on the screen. The
// look is the classic Win32 one. The metrics (pixels):
//   screen 1024 x 768; vertical scroll bar width, horizontal scroll bar height, thumb sizes 16;
//   caption 19, menu bar 19; border 1; dialog frame 3; sizing frame 4; 3-D edge 2;
//   icons 32 x 32, small icons 16 x 16, cursors 32 x 32; menu check mark 13 x 13;
//   double-click box 4 x 4 (within 2 pixels either way); minimum window 112 x 27 (minimum
//   tracking size the same); maximum tracking size screen + 2 x sizing frame.
// The colours (red, green, blue):
//   scroll bar, button face, menu, active and inactive border C0C0C0; desktop 008080;
//   active caption 000080, inactive caption 808080, caption text FFFFFF, inactive caption text
//   C0C0C0; window FFFFFF, window frame, window text, menu text, button text, info text,
//   3-D dark shadow 000000; application workspace, button shadow, grey text 808080;
//   highlight 000080, highlight text FFFFFF; button highlight FFFFFF; 3-D light DFDFDF;
//   info background FFFFE1.
#include "win32/user.h"

#include "wm_state.h"

namespace {

struct Metric {
  int index;
  int value;
};

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, kScreenWidth}, {SM_CYSCREEN, kScreenHeight},
    {SM_CXVSCROLL, 16},          {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},          {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},            {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},          {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},           {SM_CXICON, 32},
    {SM_CYICON, 32},             {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},           {SM_CYMENU, 19},
    {SM_CYVSCROLL, 16},          {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},             {SM_CYMIN, 27},
    {SM_CXFRAME, 4},             {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},        {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},         {SM_CYDOUBLECLK, 4},
    {SM_CXEDGE, 2},              {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},           {SM_CYSMICON, 16},
    {SM_CXMAXTRACK, kScreenWidth + 8}, {SM_CYMAXTRACK, kScreenHeight + 8},
    {SM_CXMENUCHECK, 13},        {SM_CYMENUCHECK, 13},
};

constexpr DWORD kColors[COLOR_COUNT] = {
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_SCROLLBAR
    RGB(0x00, 0x80, 0x80),  // COLOR_BACKGROUND
    RGB(0x00, 0x00, 0x80),  // COLOR_ACTIVECAPTION
    RGB(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_MENU
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    RGB(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    RGB(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    RGB(0x00, 0x00, 0x80),  // COLOR_HIGHLIGHT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_BTNFACE
    RGB(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    RGB(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    RGB(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    RGB(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVECAPTIONTEXT
    RGB(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_3DDKSHADOW
    RGB(0xDF, 0xDF, 0xDF),  // COLOR_3DLIGHT
    RGB(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    RGB(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
};

}  // namespace

int GetSystemMetrics(int index) {
  for (const Metric& m : kMetrics) {
    if (m.index == index) return m.value;
  }
  return 0;
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return kColors[index];
}

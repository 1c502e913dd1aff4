// ctl_edit_query.cpp — the edit messages a field answers from its state alone.
//
// These read the text, the selection, the lines as shown and the settings, or set a value that
// shows nowhere until the next change (the limit, the modified flag, whether the field takes
// characters without a Windows-1252 byte). None paints or notifies the parent, so none can end
// the field; the window procedure's phases (ctl_edit.cpp) handle every message that does.
#include <algorithm>
#include <cstring>

#include "ctl_edit.h"

namespace wm_ns {

namespace {

// The lines, positions and points of the text as shown.
bool LineMessage(const EditControl& e, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const int n = int(e.text.size());
  const int selFrom = std::min(e.anchor, e.caret);
  const int selTo = std::max(e.anchor, e.caret);
  switch (msg) {
    case EM_GETLINECOUNT:
      *result = LRESULT(e.lines.size());
      return true;
    case EM_LINEINDEX: {
      int line = int(intptr_t(wParam));
      if (line == -1) line = e.LineOf(e.caret);
      *result = line < 0 || line >= int(e.lines.size()) ? -1 : e.lines[size_t(line)].start;
      return true;
    }
    case EM_LINELENGTH: {
      int pos = int(intptr_t(wParam));
      if (!e.multiline) {
        *result = n;
      } else if (pos == -1) {
        // The unselected characters of the lines the selection touches.
        const EditLine& first = e.lines[size_t(e.LineOf(selFrom))];
        const EditLine& last = e.lines[size_t(e.LineOf(selTo))];
        *result = (selFrom - first.start) + (last.start + last.length - std::min(selTo, last.start + last.length));
      } else {
        *result = e.lines[size_t(e.LineOf(std::min(std::max(pos, 0), n)))].length;
      }
      return true;
    }
    case EM_GETLINE: {
      int line = int(intptr_t(wParam));
      char* buffer = reinterpret_cast<char*>(lParam);
      *result = 0;
      if (buffer == nullptr || line < 0 || line >= int(e.lines.size())) return true;
      WORD size = 0;
      std::memcpy(&size, buffer, sizeof(size));
      const EditLine& l = e.lines[size_t(line)];
      int count = std::min(int(size), l.length);
      std::memcpy(buffer, e.text.data() + l.start, size_t(count));
      *result = count;
      return true;
    }
    case EM_LINEFROMCHAR: {
      int pos = int(intptr_t(wParam));
      if (pos == -1) pos = selFrom != selTo ? selFrom : e.caret;
      *result = e.LineOf(std::clamp(pos, 0, n));
      return true;
    }
    case EM_GETFIRSTVISIBLELINE:
      // Single-line: the first character at or right of the left margin.
      *result = e.multiline ? e.firstLine : e.PosInLine(0, e.leftMargin);
      return true;
    case EM_POSFROMCHAR: {
      int pos = int(intptr_t(wParam));
      if (pos < 0) {
        *result = -1;
        return true;
      }
      pos = std::min(pos, n);
      *result = LRESULT(MAKELONG(WORD(int16_t(e.PosX(pos))), WORD(int16_t(e.LineY(e.LineOf(pos))))));
      return true;
    }
    case EM_CHARFROMPOS: {
      int pos = e.HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      *result = LRESULT(MAKELONG(WORD(pos), WORD(e.LineOf(pos))));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool EditControl::StateMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const int selFrom = std::min(anchor, caret);
  const int selTo = std::max(anchor, caret);
  switch (msg) {
    case EM_GETSEL:
      if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = DWORD(selFrom);
      if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = DWORD(selTo);
      *result = selTo > 0xFFFF ? -1 : LRESULT(MAKELONG(WORD(selFrom), WORD(selTo)));
      return true;
    case EM_GETRECT: {
      *result = 0;
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (r == nullptr) return true;
      RECT c{};
      GetClientRect(hwnd, &c);
      *r = RECT{leftMargin, kEditTopMargin, std::max(leftMargin, int(c.right) - rightMargin),
                std::max(int(kEditTopMargin), kEditTopMargin + VisibleLines() * lineHeight)};
      return true;
    }
    case EM_GETMODIFY:
      *result = modified ? TRUE : FALSE;
      return true;
    case EM_SETMODIFY:
      modified = wParam != 0;
      *result = 0;
      return true;
    case EM_LIMITTEXT: {
      DWORD wanted = DWORD(wParam);
      if (wanted == 0) wanted = multiline ? 0xFFFFFFFFu : 0x7FFFFFFEu;
      limit = wanted;
      *result = 0;
      return true;
    }
    case EM_GETLIMITTEXT:
      *result = LRESULT(limit);
      return true;
    case EM_GETPASSWORDCHAR:
      *result = Masked() ? LRESULT(static_cast<unsigned char>(passwordChar)) : 0;
      return true;
    case EM_GETMARGINS:
      *result = LRESULT(MAKELONG(WORD(leftMargin), WORD(rightMargin)));
      return true;
    case EM_SETUNICHARS:
      *result = takesUniChars ? TRUE : FALSE;
      takesUniChars = wParam != 0;
      return true;
    default:
      return LineMessage(*this, msg, wParam, lParam, result);
  }
}

}  // namespace wm_ns

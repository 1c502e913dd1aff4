// label.cpp — image lists, the static text gadget, IDC_Label and IDC_TitleLabel.
//
// A static text keeps its label, font and colours in its text holder, so everything set before
// the window exists is given to the window when it is created. With a painter the static is
// owner-drawn and the shared default painter draws it from the holder; the title label is such
// a static with a font and colours of its own that it takes once its window exists.
#include "gui/label.h"

#include "custom_window.h"
#include "platform/module.h"
#include "win32/buttons.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// The colour every static text paints its background with unless told otherwise.
constexpr IDC_Color kButtonFace{IDC_COLOR_BTNFACE};

HINSTANCE ProgramInstance() { return InstanceFromModule(Plat_ProgramModule()); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Image lists
// ---------------------------------------------------------------------------------------------

HIMAGELIST IDC_ImageList::Create(int32_t width, int32_t height, int32_t initial, int32_t grow) {
  // Image lists belong to the common controls library, so its set-up is requested here and callers
  // need no step of their own first.
  IDC_InitCommonControls();
  return ImageList_Create(width, height, ILC_COLORDDB | ILC_MASK, initial, grow);
}

void IDC_ImageList::Destroy(HIMAGELIST handle) { ImageList_Destroy(handle); }

IDC_ImageRef IDC_ImageList::AddIconResource(IDC_ImageList* list, int32_t resource) {
  // A missing icon names the list's first image, so that every caller still gets a usable
  // reference for the program's icons.
  IDC_ImageRef ref{list, 0};
  HICON icon = LoadIconA(ProgramInstance(), MAKEINTRESOURCEA(static_cast<uintptr_t>(resource)));
  // An index of -1 appends instead of replacing. The list copies the image; the icon from
  // LoadIconA is shared by the system, so it is not destroyed here, unlike the one in AddImage.
  if (icon != nullptr) ref.index = ImageList_ReplaceIcon(list->handle, -1, icon);
  return ref;
}

IDC_ImageRef IDC_ImageList::AddIcon(IDC_ImageList* list, HICON icon) {
  // The list copies the picture, so the caller still owns its icon.
  return IDC_ImageRef{list, ImageList_ReplaceIcon(list->handle, -1, icon)};
}

IDC_ImageRef IDC_ImageList::AddBitmap(IDC_ImageList* list, int32_t resource, const IDC_Color& mask) {
  IDC_ImageRef ref{list, 0};
  HBITMAP bitmap = LoadBitmapA(ProgramInstance(), MAKEINTRESOURCEA(static_cast<uintptr_t>(resource)));
  if (bitmap != nullptr) {
    // Pixels of the mask colour become transparent. The list keeps its own copy, which is why the
    // bitmap can be deleted straight after.
    ref.index = ImageList_AddMasked(list->handle, bitmap, mask.ToColorRef());
    DeleteObject(bitmap);
  }
  return ref;
}

IDC_ImageRef IDC_ImageList::AddImage(IDC_ImageList* list, const IDC_ImageRef& image) {
  // Here -1 stands for "no image", whereas the resource loaders start from image 0.
  IDC_ImageRef ref{list, -1};
  if (image.list == nullptr) return ref;
  // An icon carries both picture and mask, so transparency survives the move between lists.
  // ImageList_GetIcon makes a new icon each time, which has to be destroyed once copied.
  HICON icon = ImageList_GetIcon(image.list->handle, image.index, ILD_NORMAL);
  if (icon == nullptr) return ref;
  ref.index = ImageList_ReplaceIcon(list->handle, -1, icon);
  DestroyIcon(icon);
  return ref;
}

// The icon returned is a fresh one that the caller must release with DestroyIcon; null comes back
// when the reference has no list.
HICON IDC_ImageList::GetIcon(const IDC_ImageRef& image, int32_t style) {
  if (image.list == nullptr) return nullptr;
  return ImageList_GetIcon(image.list->handle, image.index, style == 1 ? ILD_TRANSPARENT : ILD_NORMAL);
}

// ---------------------------------------------------------------------------------------------
// Static text
// ---------------------------------------------------------------------------------------------

IDC_Win32StaticGuiInterface::IDC_Win32StaticGuiInterface() { holder.backgroundColor = &kButtonFace; }

DWORD IDC_Win32StaticGuiInterface::StyleWord() const {
  // Owner-draw is a static type of its own and cannot be combined with an alignment type, so a
  // painter wins here and receives the alignment through layoutFlags instead. With both alignment
  // flags set, centre beats right.
  if (holder.painter != nullptr) return SS_OWNERDRAW;
  if ((flags & IDC_STATIC_CENTER) != 0) return SS_CENTER;
  if ((flags & IDC_STATIC_RIGHT) != 0) return SS_RIGHT;
  return SS_LEFT;
}

namespace {

uint8_t StaticAlignment(uint32_t flags) {
  if ((flags & IDC_STATIC_CENTER) != 0) return IDC_PAINT_CENTER;
  if ((flags & IDC_STATIC_RIGHT) != 0) return IDC_PAINT_RIGHT;
  return 0;
}

uint8_t StaticArrangement(uint32_t flags) {
  if ((flags & IDC_STATIC_IMAGE_ABOVE) != 0) return IDC_PAINT_IMAGE_ABOVE;
  if ((flags & IDC_STATIC_TEXT_ABOVE) != 0) return IDC_PAINT_TEXT_ABOVE;
  return 0;
}

}  // namespace

bool IDC_Win32StaticGuiInterface::MeasureSize(uint8_t mode, IDC_Size& out) {
  out = IDC_MeasureLabel(GetHwnd(), holder, hints(), mode, StaticArrangement(flags));
  // The extras are added once per dimension: with 8 and 8, a label measured at 100 by 20 reports
  // 108 by 28. Drawing hands the same values to the painter as padding.
  out.width += extraWidth;
  out.height += extraHeight;
  return true;
}

bool IDC_Win32StaticGuiInterface::GetMinSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MINIMUM, out); }
bool IDC_Win32StaticGuiInterface::GetPreferredSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_ANY, out); }
bool IDC_Win32StaticGuiInterface::GetMaxSize(IDC_Size& out) { return MeasureSize(IDC_MEASURE_MAXIMUM, out); }

bool IDC_Win32StaticGuiInterface::SetTextAttribute(const IDC_FontSpec* font) {
  holder.SetAttribute(font != nullptr ? font->font : nullptr);
  return true;
}

HWND IDC_Win32StaticGuiInterface::CreateNative(HWND parent) {
  // The window starts with no size and without WS_VISIBLE, so it shows nothing until it is placed
  // and shown. Its type is fixed from the painter and flags as they stand now; later changes need
  // UpdateStyle.
  HWND hwnd = CreateWindowExA(0, "STATIC", nullptr, StyleWord() | WS_CHILD, 0, 0, 0, 0, parent,
                              reinterpret_cast<HMENU>(uintptr_t{999}), ProgramInstance(), nullptr);
  if (hwnd == nullptr) return nullptr;
  IDC_AdoptWindow(hwnd, this, holder.attribute);
  SetWindowTextA(hwnd, holder.Text());
  return hwnd;
}

bool IDC_Win32StaticGuiInterface::HandleParentMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Windows sends WM_DRAWITEM to the parent of an owner-drawn control, hence the handling on this
  // path.
  if (message != WM_DRAWITEM || holder.painter == nullptr)
    return IDC_Win32ControlGuiInterface::HandleParentMessage(hwnd, message, wParam, lParam);
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr) return false;
  // A RECT excludes its right and bottom edges, while the painter is given the last pixel inside:
  // 0 to 100 becomes 0 to 99.
  IDC_Rect rect{item->rcItem.left, item->rcItem.top, item->rcItem.right - 1, item->rcItem.bottom - 1};
  IDC_ItemPainter& painter = *holder.painter;
  // Several statics can share one painter, so its window, device context and layout are set again
  // for each draw.
  painter.InitDraw();
  painter.window = GetHwnd();
  painter.dc = item->hDC;
  painter.layoutFlags = static_cast<uint8_t>(StaticAlignment(flags) | StaticArrangement(flags));
  painter.SetFromHolder(holder);
  painter.SetPadding(IDC_Size{extraWidth, extraHeight});
  painter.Draw(rect);
  return true;
}

void IDC_Win32StaticGuiInterface::SetLabelText(const char* text, bool apply) {
  holder.SetText(text);
  if (apply && GetHwnd() != nullptr) SetWindowTextA(GetHwnd(), holder.Text());
}

void IDC_Win32StaticGuiInterface::UpdateStyle(bool invalidate) {
  HWND hwnd = GetHwnd();
  if (hwnd == nullptr) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
  DWORD wanted = StyleWord();
  // The low four bits hold one static type as a number, not separate flags, so they are compared
  // and replaced as a whole: going from centre (1) to right (2) by OR alone would give 3.
  if ((style & 0x0F) == (wanted & 0x0F)) return;
  SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~DWORD{0x0F}) | (wanted & 0x0F)));
  if (invalidate) Invalidate(true);
}

// ---------------------------------------------------------------------------------------------
// Labels
// ---------------------------------------------------------------------------------------------

IDC_Label::IDC_Label() = default;

IDC_Label::IDC_Label(IDC_GuiInterface* parent, const char* text) {
  SetText(text);
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_Label::ApplyText(const char* text) {
  SetLabelText(text, true);
  return true;
}

void IDC_Label::SetText(const char* text) {
  ApplyText(text);
  if (!autoRows) return;
  // Rows are newlines plus one: "a\nb" gives 2, a trailing newline counts as a further row, and
  // null or empty text gives 1.
  int32_t lines = 1;
  if (text != nullptr)
    for (const char* p = text; *p != '\0'; ++p)
      if (*p == '\n') ++lines;
  IDC_SizeHints& h = hints();
  // A preferred height in pixels or an unbounded maximum height takes precedence over the row
  // count.
  if (h.prefHeightPixels != 0 || (h.flags & IDC_HINT_MAX_HEIGHT_UNBOUNDED) != 0) return;
  // With growOnly, a label that has had 3 rows keeps room for 3 when its text shrinks to 1.
  if (growOnly && lines <= h.prefHeightLines) return;
  h.prefHeightLines = lines;
  if (GetHwnd() != nullptr) RequestLayout(true);
}

IDC_TitleLabel::IDC_TitleLabel(IDC_GuiInterface* parent, const char* text) {
  font.step = 8;
  font.style = IDC_FONT_HEAVY;
  // Set before any window exists, so that StyleWord picks owner-draw when the window is created.
  holder.painter = &IDC_DefaultPainter;
  extraWidth = 8;
  extraHeight = 8;
  SetText(text != nullptr ? text : "");
  if (parent != nullptr) parent->AddChild(this);
}

bool IDC_TitleLabel::Realize() {
  if (!IDC_Label::Realize()) return false;
  // SetTextAttribute copies the handle out of the font, so the font must be created first.
  font.Create();
  SetTextAttribute(&font);
  // The holder keeps addresses, not colours; both point at members of this same object, and the
  // background replaces the button-face default.
  holder.textColor = &textColor;
  holder.backgroundColor = &backgroundColor;
  return true;
}

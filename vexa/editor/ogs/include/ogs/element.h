// element.h — elements: the element interface, the attributed element base and the text part.
//
// An element is one retained figure. To draw or measure it, a canvas asks it for a painter or a
// sizer, which borrow the element's attributes, so they must not outlive it. The attributed base
// carries the look every shape kind shares: alignments, font, foreground and background colours,
// insets (cut from the bounds before drawing), bounds (the area in canvas coordinates, inclusive
// edges) and transparency; each attribute may be absent, and painters then use their defaults.
// The text part gives text-bearing kinds a Windows-1252 text, or a run of UTF-16 text for a
// character that Windows-1252 lacks (shown and measured as that character).
#ifndef VEXA_EDITOR_OGS_ELEMENT_H
#define VEXA_EDITOR_OGS_ELEMENT_H

#include <cstdint>

#include "base/pstring.h"
#include "ogs/attributes.h"
#include "ogs/font.h"
#include "ogs/geometry.h"
#include "ogs/object.h"

namespace ogs_ns {

class Painter;
class Sizer;

/// Horizontal alignment of text in its area.
inline constexpr int32_t ALIGN_LEFT = 0;
inline constexpr int32_t ALIGN_RIGHT = 1;
inline constexpr int32_t ALIGN_CENTRE = 2;
/// Vertical alignment of text in its area.
inline constexpr int32_t ALIGN_TOP = 0;
inline constexpr int32_t ALIGN_BOTTOM = 1;
inline constexpr int32_t ALIGN_MIDDLE = 2;

/// An element. Attribute setters take the attribute over (an empty holder removes it) and release
/// the one held before; getters lend it (null when absent); takers hand it out.
class Element {
 public:
  virtual ~Element() = default;
  virtual void Release() = 0;
  virtual Owned<Element> Clone() const = 0;
  /// A new painter of the element's kind, borrowing its attributes; empty without room.
  virtual Owned<Painter> MakePainter() = 0;
  /// A new sizer of the element's kind; empty without room.
  virtual Owned<Sizer> MakeSizer() = 0;
  /// Text of text-bearing kinds; the others ignore it, answer null and length 0.
  virtual void SetText(const char* /*text*/) {}
  virtual const char* GetText() const { return nullptr; }
  virtual int32_t GetTextLength() const { return 0; }
  /// ALIGN_LEFT, ALIGN_RIGHT or ALIGN_CENTRE.
  virtual void SetHorizontalAlignment(int32_t alignment) = 0;
  /// ALIGN_TOP, ALIGN_BOTTOM or ALIGN_MIDDLE.
  virtual void SetVerticalAlignment(int32_t alignment) = 0;
  virtual void SetFont(Owned<FontDescription> font) = 0;
  virtual FontDescription* GetFont() const = 0;
  virtual Owned<FontDescription> TakeFont() = 0;
  virtual void SetForeground(Owned<Colour> colour) = 0;
  virtual Colour* GetForeground() const = 0;
  virtual Owned<Colour> TakeForeground() = 0;
  virtual void SetBackground(Owned<Colour> colour) = 0;
  virtual Colour* GetBackground() const = 0;
  virtual Owned<Colour> TakeBackground() = 0;
  virtual void SetInsets(Owned<Rect> insets) = 0;
  virtual Rect* GetInsets() const = 0;
  virtual Owned<Rect> TakeInsets() = 0;
  virtual void SetBounds(Owned<Rect> bounds) = 0;
  virtual Rect* GetBounds() const = 0;
  virtual Owned<Rect> TakeBounds() = 0;
  virtual void SetTransparent(Owned<Flag> transparent) = 0;
  virtual Flag* GetTransparent() const = 0;
  virtual Owned<Flag> TakeTransparent() = 0;
  /// Wide text of text-bearing kinds: `length` UTF-16 code units (a surrogate pair is one
  /// character); it replaces the Windows-1252 text, as SetText replaces it. Others ignore it.
  virtual void SetWideText(const char16_t* /*text*/, int32_t /*length*/) {}
  /// The wide text and its length in code units, or null (and 0) when there is none.
  virtual const char16_t* GetWideText(int32_t* length) const {
    *length = 0;
    return nullptr;
  }

 protected:
  Element() = default;
  Element(const Element&) = default;
  Element& operator=(const Element&) = default;
};

/// The attributed base of the shape kinds: both alignments 0 and no attributes when made; a copy
/// holds clones of the attributes (a shared colour or font is therefore shared, not duplicated).
class ElementBase : public virtual Element {
 public:
  void SetHorizontalAlignment(int32_t alignment) override { horizontal_ = alignment; }
  void SetVerticalAlignment(int32_t alignment) override { vertical_ = alignment; }
  void SetFont(Owned<FontDescription> font) override { font_ = std::move(font); }
  FontDescription* GetFont() const override { return font_.get(); }
  Owned<FontDescription> TakeFont() override { return std::move(font_); }
  void SetForeground(Owned<Colour> colour) override { foreground_ = std::move(colour); }
  Colour* GetForeground() const override { return foreground_.get(); }
  Owned<Colour> TakeForeground() override { return std::move(foreground_); }
  void SetBackground(Owned<Colour> colour) override { background_ = std::move(colour); }
  Colour* GetBackground() const override { return background_.get(); }
  Owned<Colour> TakeBackground() override { return std::move(background_); }
  void SetInsets(Owned<Rect> insets) override { insets_ = std::move(insets); }
  Rect* GetInsets() const override { return insets_.get(); }
  Owned<Rect> TakeInsets() override { return std::move(insets_); }
  void SetBounds(Owned<Rect> bounds) override { bounds_ = std::move(bounds); }
  Rect* GetBounds() const override { return bounds_.get(); }
  Owned<Rect> TakeBounds() override { return std::move(bounds_); }
  void SetTransparent(Owned<Flag> transparent) override { transparent_ = std::move(transparent); }
  Flag* GetTransparent() const override { return transparent_.get(); }
  Owned<Flag> TakeTransparent() override { return std::move(transparent_); }

  int32_t horizontalAlignment() const { return horizontal_; }
  int32_t verticalAlignment() const { return vertical_; }

 protected:
  ElementBase() = default;
  ElementBase(const ElementBase& other);

 private:
  int32_t horizontal_ = ALIGN_LEFT;
  int32_t vertical_ = ALIGN_TOP;
  Owned<FontDescription> font_;
  Owned<Colour> foreground_;
  Owned<Colour> background_;
  Owned<Rect> insets_;
  Owned<Rect> bounds_;
  Owned<Flag> transparent_;
};

/// The text part of text-bearing kinds. A one-character text is kept in place; a longer one in a
/// pooled string of the global pool; wide text in a block of the global pool.
class TextElement : public virtual Element {
 public:
  /// Null or "" empties the text; one character is kept as the short text; a longer text is
  /// copied. Any wide text goes.
  void SetText(const char* text) override;
  /// The short text, else the longer text, else null.
  const char* GetText() const override;
  int32_t GetTextLength() const override;
  /// A length of 0 or less (or null text) empties the wide text; any Windows-1252 text goes.
  void SetWideText(const char16_t* text, int32_t length) override;
  const char16_t* GetWideText(int32_t* length) const override;

 protected:
  explicit TextElement(const char* text = nullptr);
  TextElement(const TextElement& other);
  ~TextElement() override;

 private:
  void ClearWide();

  PString text_;
  char short_[2] = {0, 0};
  char16_t* wide_ = nullptr;
  int32_t wideLength_ = 0;
};

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_ELEMENT_H

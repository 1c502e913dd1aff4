// attributes.h — the look of an element: flag and colour cells and the shared colour.
//
// A colour is four named bytes (red, green, blue and one that drawing ignores) and becomes the
// Win32 colour value red | green << 8 | blue << 16 when drawn; its bytes are never read as one
// integer. A shared colour wraps one colour for many holders: Clone adds a holder to the same
// wrapper, so changing it through any holder changes it for all, and the last Release ends it.
#ifndef VEXA_EDITOR_OGS_ATTRIBUTES_H
#define VEXA_EDITOR_OGS_ATTRIBUTES_H

#include <cstdint>

#include "ogs/object.h"
#include "win32/types.h"

namespace ogs_ns {

/// A colour by value.
struct ColourRGBA {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 0;  ///< ignored by drawing; the editor's colours carry 255
};

inline bool operator==(const ColourRGBA& a, const ColourRGBA& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

/// The Win32 colour value of a colour: red | green << 8 | blue << 16.
inline COLORREF ToColorRef(const ColourRGBA& c) {
  return COLORREF(c.red) | (COLORREF(c.green) << 8) | (COLORREF(c.blue) << 16);
}

/// A boolean attribute.
class Flag {
 public:
  virtual ~Flag() = default;
  virtual void Release() = 0;
  virtual Owned<Flag> Clone() const = 0;
  virtual void Set(bool value) = 0;
  virtual bool Get() const = 0;

 protected:
  Flag() = default;
  Flag(const Flag&) = default;
  Flag& operator=(const Flag&) = default;
};

/// A colour attribute.
class Colour {
 public:
  virtual ~Colour() = default;
  virtual void Release() = 0;
  virtual Owned<Colour> Clone() const = 0;
  virtual void Set(const ColourRGBA& value) = 0;
  virtual ColourRGBA Get() const = 0;

 protected:
  Colour() = default;
  Colour(const Colour&) = default;
  Colour& operator=(const Colour&) = default;
};

/// The data layer of the flag cell.
class FlagData : public virtual Flag {
 public:
  void Set(bool value) override { value_ = value; }
  bool Get() const override { return value_; }

 protected:
  explicit FlagData(bool value) : value_(value) {}
  FlagData(const FlagData&) = default;

 private:
  bool value_;
};

/// The flag cell (a copyable value).
class FlagValue final : public FlagData {
 public:
  explicit FlagValue(bool value) : FlagData(value) {}
  FlagValue(const FlagValue&) = default;
  void Release() override;
  Owned<Flag> Clone() const override;
};

/// The data layer of the colour cell.
class ColourData : public virtual Colour {
 public:
  void Set(const ColourRGBA& value) override { value_ = value; }
  ColourRGBA Get() const override { return value_; }

 protected:
  explicit ColourData(const ColourRGBA& value) : value_(value) {}
  ColourData(const ColourData&) = default;

 private:
  ColourRGBA value_;
};

/// The colour cell (a copyable value).
class ColourValue final : public ColourData {
 public:
  explicit ColourValue(const ColourRGBA& value) : ColourData(value) {}
  ColourValue(const ColourValue&) = default;
  void Release() override;
  Owned<Colour> Clone() const override;
};

/// One colour shared by many holders (a shared object): every operation goes to the target.
class SharedColour final : public Colour {
 public:
  explicit SharedColour(Owned<Colour> target) : target_(std::move(target)) {}
  SharedColour(const SharedColour&) = delete;
  SharedColour& operator=(const SharedColour&) = delete;

  /// Drops one holder; the last one ends the wrapper and its target.
  void Release() override;
  /// One more holder of this wrapper.
  Owned<Colour> Clone() const override;
  void Set(const ColourRGBA& value) override { target_->Set(value); }
  ColourRGBA Get() const override { return target_->Get(); }

  uint32_t holders() const { return count_; }

 private:
  Owned<Colour> target_;
  mutable uint32_t count_ = 1;
};

/// A flag cell holding the value.
Owned<Flag> MakeFlag(bool value);
/// A colour cell holding black with all four bytes 0, or a copy of the value.
Owned<Colour> MakeColour();
Owned<Colour> MakeColour(const ColourRGBA& value);
/// A shared colour with one holder around the given colour (taken over). Without room the given
/// colour is released and the holder is empty.
Owned<Colour> MakeSharedColour(Owned<Colour> colour);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_ATTRIBUTES_H

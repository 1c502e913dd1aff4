// font.h — font descriptions: a face name, a size, bold and italic.
//
// A description only stores what it is told; the window device turns it into a Win32 font (the
// size is its character height, negative as the default GUI font's). The concrete description
// is made of four parts, one per field, each implementing its own two operations. A shared font
// wraps one description for many holders, like the shared colour.
#ifndef VEXA_EDITOR_OGS_FONT_H
#define VEXA_EDITOR_OGS_FONT_H

#include <cstdint>

#include "base/pstring.h"
#include "ogs/object.h"

namespace ogs_ns {

class Win32Device;

/// A font description.
class FontDescription {
 public:
  virtual ~FontDescription() = default;
  virtual void Release() = 0;
  virtual Owned<FontDescription> Clone() const = 0;
  /// The name becomes a copy of the text; null empties it.
  virtual void SetName(const char* name) = 0;
  /// The name, or null when it was emptied (a name set to "" answers "").
  virtual const char* GetName() const = 0;
  virtual void SetSize(double size) = 0;
  virtual double GetSize() const = 0;
  virtual void SetBold(bool bold) = 0;
  virtual bool IsBold() const = 0;
  virtual void SetItalic(bool italic) = 0;
  virtual bool IsItalic() const = 0;

 protected:
  FontDescription() = default;
  FontDescription(const FontDescription&) = default;
  FontDescription& operator=(const FontDescription&) = default;
};

/// The bold part of the concrete description.
class FontBoldPart : public virtual FontDescription {
 public:
  void SetBold(bool bold) override { bold_ = bold; }
  bool IsBold() const override { return bold_; }

 protected:
  FontBoldPart() = default;
  FontBoldPart(const FontBoldPart&) = default;

 private:
  bool bold_ = false;
};

/// The italic part.
class FontItalicPart : public virtual FontDescription {
 public:
  void SetItalic(bool italic) override { italic_ = italic; }
  bool IsItalic() const override { return italic_; }

 protected:
  FontItalicPart() = default;
  FontItalicPart(const FontItalicPart&) = default;

 private:
  bool italic_ = false;
};

/// The size part.
class FontSizePart : public virtual FontDescription {
 public:
  void SetSize(double size) override { size_ = size; }
  double GetSize() const override { return size_; }

 protected:
  FontSizePart() = default;
  FontSizePart(const FontSizePart&) = default;

 private:
  double size_ = 1.0;
};

/// The face-name part: a pooled string of the default allocator (no buffer: no name).
class FontNamePart : public virtual FontDescription {
 public:
  void SetName(const char* name) override { name_.Assign(name); }
  const char* GetName() const override { return name_.text(); }

 protected:
  FontNamePart() = default;
  FontNamePart(const FontNamePart&) = default;

 private:
  PString name_;
};

/// The concrete description (a copyable value): not bold, not italic, size 1.0, no name.
class FontDescriptionImpl final : public FontBoldPart, public FontItalicPart, public FontSizePart,
                                  public FontNamePart {
 public:
  FontDescriptionImpl() = default;
  FontDescriptionImpl(const FontDescriptionImpl&) = default;
  void Release() override;
  Owned<FontDescription> Clone() const override;
};

/// One description shared by many holders (a shared object): every operation goes to the target.
class SharedFont final : public FontDescription {
 public:
  explicit SharedFont(Owned<FontDescription> target) : target_(std::move(target)) {}
  SharedFont(const SharedFont&) = delete;
  SharedFont& operator=(const SharedFont&) = delete;

  void Release() override;
  Owned<FontDescription> Clone() const override;
  void SetName(const char* name) override { target_->SetName(name); }
  const char* GetName() const override { return target_->GetName(); }
  void SetSize(double size) override { target_->SetSize(size); }
  double GetSize() const override { return target_->GetSize(); }
  void SetBold(bool bold) override { target_->SetBold(bold); }
  bool IsBold() const override { return target_->IsBold(); }
  void SetItalic(bool italic) override { target_->SetItalic(italic); }
  bool IsItalic() const override { return target_->IsItalic(); }

  uint32_t holders() const { return count_; }

 private:
  Owned<FontDescription> target_;
  mutable uint32_t count_ = 1;
};

/// A new description: not bold, not italic, size 1.0, no name; empty without room.
Owned<FontDescription> MakeFontDescription();
/// A shared font with one holder around the given description (taken over). Without room the
/// description is released and the holder is empty.
Owned<FontDescription> MakeSharedFont(Owned<FontDescription> font);
/// A description of the system's default GUI font: its face, and its height (read once per
/// process) times the factor as the size. The device is not consulted.
Owned<FontDescription> MakeDefaultFont(Win32Device* device, double factor);
Owned<FontDescription> MakeDefaultFont(Win32Device* device);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_FONT_H

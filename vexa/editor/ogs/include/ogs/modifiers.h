// modifiers.h — the modifier set of an input event: Shift, Control, auto-repeat, key released.
//
// Mouse events carry only Shift and Control (the keyboard state when the event was made); key
// events carry all four, from the toolkit's key state.
#ifndef VEXA_EDITOR_OGS_MODIFIERS_H
#define VEXA_EDITOR_OGS_MODIFIERS_H

#include "ogs/object.h"

namespace ogs_ns {

/// A modifier set.
class Modifiers {
 public:
  virtual ~Modifiers() = default;
  virtual void Release() = 0;
  virtual Owned<Modifiers> Clone() const = 0;
  virtual void SetShift(bool on) = 0;
  virtual bool IsShift() const = 0;
  virtual void SetControl(bool on) = 0;
  virtual bool IsControl() const = 0;
  virtual void SetRepeat(bool on) = 0;
  virtual bool IsRepeat() const = 0;
  virtual void SetKeyUp(bool on) = 0;
  virtual bool IsKeyUp() const = 0;

 protected:
  Modifiers() = default;
  Modifiers(const Modifiers&) = default;
  Modifiers& operator=(const Modifiers&) = default;
};

/// The data layer of the concrete set: four flags, all false when made.
class ModifiersData : public virtual Modifiers {
 public:
  void SetShift(bool on) override { shift_ = on; }
  bool IsShift() const override { return shift_; }
  void SetControl(bool on) override { control_ = on; }
  bool IsControl() const override { return control_; }
  void SetRepeat(bool on) override { repeat_ = on; }
  bool IsRepeat() const override { return repeat_; }
  void SetKeyUp(bool on) override { keyUp_ = on; }
  bool IsKeyUp() const override { return keyUp_; }

 protected:
  ModifiersData() = default;
  ModifiersData(const ModifiersData&) = default;

 private:
  bool shift_ = false;
  bool control_ = false;
  bool repeat_ = false;
  bool keyUp_ = false;
};

/// The concrete modifier set (a copyable value).
class ModifiersValue final : public ModifiersData {
 public:
  ModifiersValue() = default;
  ModifiersValue(const ModifiersValue&) = default;
  void Release() override;
  Owned<Modifiers> Clone() const override;
};

/// A new set with all four flags false; empty without room.
Owned<Modifiers> MakeModifiers();

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_MODIFIERS_H

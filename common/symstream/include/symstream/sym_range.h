// sym_range.h — a pair of positions with an active flag: the range base and the range.
//
// A range holds a begin and an end, each an index and an offset, and a flag. The editor keeps its
// caret and selection in one as display positions (index = column, offset = display line), which
// is why Normalize orders the ends by offset first and index second. A range also answers a
// position for a block's NewCursor: its begin index as the column and its begin offset as the
// line. Ranges come from the small-object allocator; the virtual operations are declared in slot
// order.
#ifndef COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_RANGE_H
#define COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_RANGE_H

#include <cstdint>

#include "symstream/sym_block.h"
#include "symstream/sym_error.h"
#include "symstream/sym_forward.h"

namespace parser_sym_ns {

class T_SymRangeBase;

/// Owning pointer to a range.
using T_SymRangePtr = Owned<T_SymRangeBase, ReleaseDisposer>;

/// The abstract range: every accessor throws sym_error_type 2.
class T_SymRangeBase {
 public:
  /// slot 1
  virtual ~T_SymRangeBase();
  /// slot 2: destroys the range and gives its element back to the small-object allocator.
  virtual void Release() = 0;
  /// slot 3: a copy (flag and the four numbers); null when the small-object allocator has no room.
  virtual T_SymRangePtr Clone() const = 0;
  /// slots 4 to 13
  virtual bool IsActive() const;
  virtual void SetActive(bool active);
  virtual void SetBeginIndex(int32_t index);
  virtual void SetBeginOffset(int32_t offset);
  virtual void SetEndIndex(int32_t index);
  virtual void SetEndOffset(int32_t offset);
  virtual int32_t BeginIndex() const;
  virtual int32_t BeginOffset() const;
  virtual int32_t EndIndex() const;
  virtual int32_t EndOffset() const;

 protected:
  T_SymRangeBase() = default;
  T_SymRangeBase(const T_SymRangeBase&) = default;
  T_SymRangeBase& operator=(const T_SymRangeBase&) = default;
};

/// The range of the system: inactive and all numbers 0 when made.
class T_SymRange final : public T_SymRangeBase, public T_SymPositionSource {
 public:
  /// A new range; null when the small-object allocator has no room.
  static T_SymRangePtr Create();
  /// Exchanges the two ends when the end lies before the begin (end offset below begin offset, or
  /// equal offsets and end index below begin index); answers the range.
  static T_SymRangeBase& Normalize(T_SymRangeBase& range);

  T_SymRange() = default;
  T_SymRange(const T_SymRange&) = default;

  void Release() override;
  T_SymRangePtr Clone() const override;
  bool IsActive() const override { return active_; }
  void SetActive(bool active) override { active_ = active; }
  void SetBeginIndex(int32_t index) override { beginIndex_ = index; }
  void SetBeginOffset(int32_t offset) override { beginOffset_ = offset; }
  void SetEndIndex(int32_t index) override { endIndex_ = index; }
  void SetEndOffset(int32_t offset) override { endOffset_ = offset; }
  int32_t BeginIndex() const override { return beginIndex_; }
  int32_t BeginOffset() const override { return beginOffset_; }
  int32_t EndIndex() const override { return endIndex_; }
  int32_t EndOffset() const override { return endOffset_; }

  /// The position a block's NewCursor reads: the begin.
  int32_t Column() const override { return beginIndex_; }
  int32_t Line() const override { return beginOffset_; }

 private:
  bool active_ = false;
  int32_t beginIndex_ = 0;
  int32_t beginOffset_ = 0;
  int32_t endIndex_ = 0;
  int32_t endOffset_ = 0;
};

}  // namespace parser_sym_ns

#endif  // COMMON_SYMSTREAM_INCLUDE_SYMSTREAM_SYM_RANGE_H

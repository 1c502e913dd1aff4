// attribute_list.h — the attributes of one tag: ordered name and value pairs with a closed flag.
//
// The tokenizer's attribute reader fills a list while it reads a start tag; the tag handler that
// asked for it passes it on to the page builder, which stores the page's attributes. The reader
// adds every attribute as the page has it, in its order, also one whose name came before
// (`class="a" class="b"`: browsers take the first, so both must come back). `Set` finds a name
// without regard to case through the base library's Latin-1 folding and keeps the spelling of its
// first entry. A value may be absent (`<option selected>`),
// which is not the same as an empty value (`x=""`). Lists come from the small-object allocator and
// are disposed of through `Release`.
#ifndef PLUGINS_MARKUPSTORE_PARSER_ATTRIBUTE_LIST_H
#define PLUGINS_MARKUPSTORE_PARSER_ATTRIBUTE_LIST_H

#include <cstddef>
#include <cstdint>

#include "base/owned.h"
#include "base/plist.h"
#include "base/pstring.h"

namespace parser_html_ns {

/// The attribute interface that handlers and the page builder hold. Indexes run from 0 to
/// `Count() - 1`; callers stay within them (an index outside is a programming error).
class T_Attributes {
 public:
  virtual ~T_Attributes() = default;
  /// Runs the destructor (all entries are freed) and gives the memory back.
  virtual void Release() = 0;
  /// A new list with copies of every entry in order and the same closed flag; its last-set entry
  /// is its own copy of this list's last-set entry. Empty when the allocator has no room.
  virtual Owned<T_Attributes> Clone() const = 0;
  /// The number of entries.
  virtual int32_t Count() const = 0;
  /// Replaces the value of the first entry named `name` (compared without regard to case; its name
  /// and plain flag stay), or appends a new entry {name, value, not plain}. A null value means
  /// "no value at all"; "" is an empty value. The entry becomes the last-set entry. `name` must
  /// not be null or empty.
  virtual void Set(const char* name, const char* value) = 0;
  /// Sets the plain flag of the entry at index; a negative index means the last-set entry, which
  /// must exist (callers use it right after `Set`).
  virtual void SetPlain(bool plain, int32_t index) = 0;
  /// Removes the entry at index; when it was the last-set entry there is none afterwards.
  virtual void Remove(int32_t index) = 0;
  /// The entry's name, owned by the list and valid until the entry changes or goes.
  virtual const char* Name(int32_t index) const = 0;
  /// The entry's value, owned by the list; null when the attribute has no value.
  virtual const char* Value(int32_t index) const = 0;
  /// True when the value holds no server block.
  virtual bool IsPlain(int32_t index) const = 0;
  /// The position of the first entry named `name` (without regard to case), or -1; null finds
  /// nothing.
  virtual int32_t IndexOf(const char* name) const = 0;
  /// True when the tag ended with '/' before its '>'.
  virtual bool IsClosed() const = 0;
  virtual void SetClosed(bool closed) = 0;
};

/// The one implementation, from the small-object allocator. Entries and their texts live in the
/// list's own room while they fit (a tag has a handful of short attributes), further ones in
/// blocks of the default allocator; a text is never moved, so a name or value stays where it is
/// until its entry changes or goes.
class T_AttributeList final : public T_Attributes {
 public:
  /// One attribute. The name is never empty; a null value is an absent value.
  struct Entry {
    const char* name;
    const char* value;
    bool plain;
  };

  T_AttributeList() = default;
  ~T_AttributeList() override;
  T_AttributeList(const T_AttributeList&) = delete;
  T_AttributeList& operator=(const T_AttributeList&) = delete;

  void Release() override;
  Owned<T_Attributes> Clone() const override;
  int32_t Count() const override;
  void Set(const char* name, const char* value) override;
  void SetPlain(bool plain, int32_t index) override;
  void Remove(int32_t index) override;
  const char* Name(int32_t index) const override;
  const char* Value(int32_t index) const override;
  bool IsPlain(int32_t index) const override;
  int32_t IndexOf(const char* name) const override;
  bool IsClosed() const override { return closed_; }
  void SetClosed(bool closed) override { closed_ = closed; }

  /// Set(name, value) followed, when plain is true, by SetPlain(true, -1), for a caller that knows
  /// the texts' lengths (the characters in front of their terminating zeros; value is not null).
  /// The attribute reader fills its lists this way.
  void SetKnown(const char* name, size_t nameLength, const char* value, size_t valueLength, bool plain);
  /// Appends the entry {name, value, plain} whatever entries the list holds, for a caller that
  /// knows the texts' lengths; a null value (length 0) is an absent one. It becomes the last-set
  /// entry. The attribute reader adds a page's attributes this way.
  void AddKnown(const char* name, size_t nameLength, const char* value, size_t valueLength, bool plain);

 private:
  static constexpr int32_t kOwnEntries = 8;
  static constexpr size_t kOwnText = 256;

  Entry& EntryAt(int32_t index) const;
  // A copy of text in the list's room (null for null); throws OutOfMemoryError.
  const char* Keep(const char* text);
  // The same for a text of n characters and its terminating zero.
  const char* Keep(const char* text, size_t n);
  void Append(const Entry& entry);

  Entry* entries_ = own_;
  int32_t count_ = 0;
  int32_t capacity_ = kOwnEntries;
  int32_t lastSet_ = -1;  // -1: none
  bool closed_ = false;
  // Texts go to own text_ first, then to blocks chained through their first word (newest first).
  char* room_ = text_;
  size_t roomLeft_ = kOwnText;
  void* blocks_ = nullptr;
  Entry own_[kOwnEntries];
  char text_[kOwnText];
};

/// A new, empty attribute list, or an empty holder when the small-object allocator has no room.
Owned<T_Attributes> NewAttributeList();

}  // namespace parser_html_ns

#endif  // PLUGINS_MARKUPSTORE_PARSER_ATTRIBUTE_LIST_H

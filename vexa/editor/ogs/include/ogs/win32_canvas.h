// win32_canvas.h — the canvas: element and listener lists over the window device.
//
// Entries are painted in the order they were added (later ones over earlier ones); listeners are
// asked most recently added first. The lists hold links, not the handles: the caller that asked
// for a handle owns it, and a link's node clears the handle's back-link when it goes. A canvas
// that goes tears its lists down focus, key, mouse, background, foreground, and ends every walk
// still standing on a listener list.
#ifndef VEXA_EDITOR_OGS_WIN32_CANVAS_H
#define VEXA_EDITOR_OGS_WIN32_CANVAS_H

#include <unordered_map>
#include <utility>

#include "ogs/device.h"
#include "ogs/handles.h"

namespace ogs_ns {

/// The canvas of a painted window.
class Win32Canvas final : public WindowDevice {
 public:
  explicit Win32Canvas(WindowHost* host) : WindowDevice(host) {}
  ~Win32Canvas() override;

  void Release() override;
  void RemoveEntry(ElementEntry* entry) override;
  EntryHolder AddEntry() override;
  EntryHolder AddBackgroundEntry() override;
  void RemoveListener(ListenerRegistration* registration) override;
  RegistrationHolder AddMouseListener() override;
  RegistrationHolder AddKeyListener() override;
  RegistrationHolder AddFocusListener() override;
  void PaintForeground() override;
  void PaintBackground() override;
  void InvalidateForeground() override;
  Owned<Event> MakeEvent() override;
  Owned<Iterator> MouseListeners() override;
  Owned<Iterator> KeyListeners() override;
  Owned<Iterator> FocusListeners() override;
  Owned<ListenerSet> NewListenerSet() override;

  /// The entry and listener lists, for inspection.
  EntryList& foreground() { return foreground_; }
  EntryList& background() { return background_; }
  RegistrationList& mouseListeners() { return mouse_; }
  RegistrationList& keyListeners() { return key_; }
  RegistrationList& focusListeners() { return focus_; }

 private:
  enum class Pass { Foreground, Background, Invalidate };
  EntryHolder Add(EntryList& list);
  RegistrationHolder Add(RegistrationList& list);
  Owned<Iterator> Walk(RegistrationList& list);
  void RunPass(EntryList& list, Pass pass);

  EntryList foreground_;
  EntryList background_;
  // Where each listed entry's link is, so that taking one off needs no walk of the lists.
  std::unordered_map<const ElementEntry*, std::pair<EntryList*, ListNode*>> entryLinks_;
  RegistrationList mouse_;
  RegistrationList key_;
  RegistrationList focus_;
  ListenerWalks walks_;
};

/// A new canvas over the window host; empty without room.
Owned<Win32Canvas> MakeCanvas(WindowHost* host);

}  // namespace ogs_ns

#endif  // VEXA_EDITOR_OGS_WIN32_CANVAS_H

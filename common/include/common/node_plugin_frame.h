// node_plugin_frame.h — what every plug-in that brings a node type has in common.
//
// The markup store, the object store, the project plug-in and the application plug-in each keep
// one NodePluginFrame: the record of their attach, the use count, the last error, the private
// small-object allocator, the selector of their request and type names with one type object per
// id, and the directory driver of their node type. The frame builds that state on the first
// counted use and tears it down on the last; it answers the five entry points of the plug-in
// contract for the node type; and it runs exports under the one failure guard (export_guard.h).
// What differs from library to library is said once, in a NodePluginTraits: the names, the node
// type's id, how the driver is registered, what else the state holds, the blocks and the
// registration table.
//
// A failed step of the set-up tears down what was made, so the library either has its whole state
// or none; without it the node type is still recognised by its name (so an open can try the
// set-up again), but no block, type object or allocator is handed out.
#ifndef COMMON_NODE_PLUGIN_FRAME_H
#define COMMON_NODE_PLUGIN_FRAME_H

#include <cstdint>

#include "base/allocator.h"
#include "common/export_guard.h"
#include "common/plugin_abi.h"
#include "common/plugin_attach.h"
#include "moruna.h"

/// The most names a node plug-in's selector holds.
inline constexpr int32_t NODE_PLUGIN_MAX_TYPES = 8;

/// What one node plug-in tells its frame. Constant data of the library, defined next to its
/// blocks.
struct NodePluginTraits {
  /// The selector's names; typeNames[i] gets the id i + 1 (at most NODE_PLUGIN_MAX_TYPES).
  const char* const* typeNames;
  int32_t typeCount;
  /// The id of the node type, the one type the library is opened for and answers blocks for.
  int32_t nodeTypeId;
  /// The id of the request that fills a node from another one (".readfromitr").
  int32_t readFromItrId;
  /// Registers the node type's directory driver for `type` (a type object of the node type that
  /// the frame owns) over the finished selector; null when it cannot.
  MorunaDriver* (*registerDriver)(MorunaType* type, MorunaSelector* selector);
  /// Unregisters the driver that registerDriver gave.
  void (*unregisterDriver)(MorunaDriver* driver);
  /// Builds whatever else the state holds, once the driver is registered; false when it cannot.
  /// Null: nothing else.
  bool (*setUpMore)(SmallAllocator* allocator);
  /// Tears that down again; called whenever setUpMore was, also after it failed, and before the
  /// driver goes. Null: nothing else.
  void (*tearDownMore)();
  /// The library's base block (a LibraryBlock) and its registration table.
  const void* baseBlock;
  const AutoConfigEntry* autoConfig;
  int32_t autoConfigCount;
};

/// The library-wide state of one node plug-in. Constant-initialised, so that it exists before the
/// library's attach runs; one instance per library.
class NodePluginFrame {
 public:
  constexpr explicit NodePluginFrame(const NodePluginTraits& traits) : traits_(traits) {}
  NodePluginFrame(const NodePluginFrame&) = delete;
  NodePluginFrame& operator=(const NodePluginFrame&) = delete;

  // --- attach and detach ---------------------------------------------------------------------
  /// The library's attach: starts its own base library and the framework, then counts the load as
  /// the first use. A failed start leaves the library unattached: it never sets up then, and its
  /// init and Library_Open_y answer 0.
  void Attach();
  /// The library's detach: gives back the load's use, then tears down whatever state is left
  /// (uses a host never gave back must not keep a driver of unmapped code registered), then ends
  /// the framework and the base library.
  void Detach();

  // --- the use count -------------------------------------------------------------------------
  /// Counts one use; the first builds the state. True when the use is counted; false, with
  /// nothing counted, when the library is not attached or the set-up failed (the next use tries
  /// again).
  bool Use();
  /// Counts one use down; the last one tears the state down. A count of 0 stays 0.
  void Unuse();
  int32_t UseCount() const { return uses_; }
  /// True while the whole state exists.
  bool HasState() const { return complete_; }

  // --- the contract's entry points --------------------------------------------------------
  /// The library's init export: 1 when a use is counted, else 0.
  int32_t Init() { return Use() ? 1 : 0; }
  /// The library's info export: 1 for the queries 1 and 2, else 0.
  static int32_t Info(int32_t query) { return query == 1 || query == 2 ? 1 : 0; }
  /// Library_Open_y: for the node type one use is counted and 1 answered; 0 for any other type
  /// (null too) or when the use cannot be counted.
  int32_t Open(MorunaType* type);
  /// Library_Base_y / Library_Info_y: the blocks for the node type while the state exists, else
  /// null.
  const LibraryBase* Base(MorunaType* type) const;
  const LibraryInfo* InfoBlock(MorunaType* type) const;
  /// autoconfig: the answer from the registration table; -1 for a null query.
  int32_t AutoConfig(MCFCMD* cmd) const;

  // --- the state ---------------------------------------------------------------------------
  /// The type object of a selector id (1 .. typeCount); null for another id or without state.
  MorunaType* Type(int32_t id) const;
  /// The selector id (1 .. typeCount) of a type object; -1 for a null or foreign type or without
  /// state.
  int32_t IdOf(const MorunaType* type) const;
  /// Whether the type object is the node type (by its name while there is no state).
  bool IsNodeType(const MorunaType* type) const;
  /// The selector; null without state. (Type objects, selector and allocator are handed out from
  /// the moment the set-up made them, so a driver that the registration calls can use them.)
  MorunaSelector* Selector() const { return selector_; }
  /// The private allocator of the library's objects; null without state.
  SmallAllocator* Allocator() const { return allocator_; }

  // --- nodes of the node type -----------------------------------------------------------------
  /// Makes a node of the node type at (t, p, s): 1, or 0 without state or when the framework
  /// refuses (its last error says why).
  int32_t MakeNode(MorunaIterator* t, const MorunaPath* p, const char* s) const;
  /// Makes the node at (t, p, s) from the one at (st, sp, ss): a node of the node type is made
  /// when nothing stands at the target, and a node of the node type there is handed the source's
  /// iterator through the ".readfromitr" request. 1 on success; 0 without state, when the source
  /// does not resolve, when the target is of another type (it is left as it stands) or when the
  /// request fails. Only a node this call made is removed again on failure: a node that was there
  /// before is someone else's. The framework's last error says why.
  int32_t MakeNodeFrom(MorunaIterator* t, const MorunaPath* p, const char* s, MorunaIterator* st,
                       const MorunaPath* sp, const char* ss) const;
  /// The pointer that the typed request of the id hands out for the node at (t, p, s) (a new
  /// handle or sequencer); null without state or when the request fails.
  void* RequestPointer(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t id) const;

  // --- the last error and the guard ----------------------------------------------------------
  int32_t LastError() const { return lastError_; }
  void SetLastError(int32_t number) { lastError_ = number; }
  /// Runs op under the failure guard with ErrorMap as the library's error mapping (see
  /// Export_Guard).
  template <class ErrorMap, class R, class Op>
  R Guard(R failure, Op&& op, GuardSuccess success = GuardSuccess::ClearAfter) noexcept {
    return Export_Guard<ErrorMap>(lastError_, failure, static_cast<Op&&>(op), success);
  }

 private:
  bool SetUp();
  bool SetUpSteps();
  void TearDown();

  const NodePluginTraits& traits_;
  PluginAttachment attachment_;
  bool attached_ = false;
  bool complete_ = false;
  bool moreSetUp_ = false;
  int32_t uses_ = 0;
  int32_t lastError_ = 0;
  // The parts of the state, each null while it is not made (the set-up fills them in order).
  SmallAllocator* allocator_ = nullptr;  // a holder from the process heap
  MorunaSelector* selector_ = nullptr;
  MorunaType* types_[NODE_PLUGIN_MAX_TYPES] = {};  // index id - 1
  MorunaType* driverType_ = nullptr;
  MorunaDriver* driver_ = nullptr;
};

/// Defines the five entry points of the plug-in contract over a library's frame.
#define NODE_PLUGIN_ENTRY_POINTS(frame)                                                                   \
  PLUGIN_API int32_t Library_Open_y(MorunaType* type) { return (frame).Open(type); }                     \
  PLUGIN_API void Library_Close_y(MorunaType*) { (frame).Unuse(); }                                       \
  PLUGIN_API const LibraryInfo* Library_Info_y(MorunaType* type) { return (frame).InfoBlock(type); }     \
  PLUGIN_API const LibraryBase* Library_Base_y(MorunaType* type) { return (frame).Base(type); }          \
  PLUGIN_API int32_t autoconfig(MCFCMD* cmd) { return (frame).AutoConfig(cmd); }

#endif  // COMMON_NODE_PLUGIN_FRAME_H

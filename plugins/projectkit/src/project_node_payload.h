// project_node_payload.h — the object the framework keeps with every "object.project" node.
//
// The payload holds the newest iterator on its node: every project handle made for the node
// replaces it and works through it, so all handles of one node share one view of the node. A copy
// of a node (a copied or loaded tree) gets a fresh payload without an iterator, since an iterator
// names one node and never the copy.
#ifndef PLUGINS_PROJECTKIT_SRC_PROJECT_NODE_PAYLOAD_H
#define PLUGINS_PROJECTKIT_SRC_PROJECT_NODE_PAYLOAD_H

#include "moruna.h"

class T_ProjectNodePayload {
 public:
  /// A payload without an iterator.
  T_ProjectNodePayload() = default;
  /// Frees the iterator when one is set.
  virtual ~T_ProjectNodePayload();
  T_ProjectNodePayload(const T_ProjectNodePayload&) = delete;
  T_ProjectNodePayload& operator=(const T_ProjectNodePayload&) = delete;

  /// A new payload with no iterator (the iterator is never copied), from the process-wide default
  /// allocator; throws OutOfMemoryError when none can be had.
  virtual T_ProjectNodePayload* Clone() const;

  /// A new empty payload from the default allocator; throws OutOfMemoryError.
  static T_ProjectNodePayload* Make();
  /// Destroys a payload made by Make or Clone; null does nothing.
  static void Destroy(T_ProjectNodePayload* payload);

  /// The iterator on the node, null until a handle sets one.
  MorunaIterator* iterator() const { return iterator_; }
  /// The field itself: the handles of the node share it.
  MorunaIterator** iterator_field() { return &iterator_; }
  /// Takes t as the node's iterator; the previous one is freed.
  void ReplaceIterator(MorunaIterator* t);

 private:
  MorunaIterator* iterator_ = nullptr;
};

#endif  // PLUGINS_PROJECTKIT_SRC_PROJECT_NODE_PAYLOAD_H

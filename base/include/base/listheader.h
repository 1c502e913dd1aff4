// listheader.h — the three-word list header with two overlapping sentinel nodes.
//
// The header {head, tail (always null), tailpred} is read as two nodes: the head sentinel
// {succ = head, pred = tail} and the tail sentinel {succ = tail, pred = tailpred}. Linking and
// unlinking therefore never test for the ends of a list. Pools, the small-object allocator and the
// container templates all build on it.
#ifndef BASE_LISTHEADER_H
#define BASE_LISTHEADER_H

struct ListNode {
  ListNode* succ;
  ListNode* pred;
};

struct ListHeader {
  ListNode* head;
  ListNode* tail;  ///< always null
  ListNode* tailpred;
};

/// The head sentinel is the header itself; its succ field is the header's head word.
inline ListNode* List_HeadSentinel(ListHeader* l) { return reinterpret_cast<ListNode*>(&l->head); }
/// The tail sentinel begins at the header's tail word.
inline ListNode* List_TailSentinel(ListHeader* l) { return reinterpret_cast<ListNode*>(&l->tail); }

inline void List_Init(ListHeader* l) {
  l->head = List_TailSentinel(l);
  l->tail = nullptr;
  l->tailpred = List_HeadSentinel(l);
}

inline bool List_IsEmpty(const ListHeader* l) { return l->tailpred == reinterpret_cast<const ListNode*>(&l->head); }

/// Links n in front of pos (pos may be the tail sentinel).
inline void List_InsertBefore(ListNode* pos, ListNode* n) {
  n->succ = pos;
  n->pred = pos->pred;
  pos->pred->succ = n;
  pos->pred = n;
}

inline void List_AddHead(ListHeader* l, ListNode* n) { List_InsertBefore(l->head, n); }
inline void List_AddTail(ListHeader* l, ListNode* n) { List_InsertBefore(List_TailSentinel(l), n); }

inline void List_Remove(ListNode* n) {
  n->pred->succ = n->succ;
  n->succ->pred = n->pred;
}

#endif  // BASE_LISTHEADER_H

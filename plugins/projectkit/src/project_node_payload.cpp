// project_node_payload.cpp — the payload of "object.project" nodes.
#include "project_node_payload.h"

#include "base/allocator.h"

// Handles keep the address of this field, so none may use its node accessor once the payload is
// gone.
T_ProjectNodePayload::~T_ProjectNodePayload() {
  if (iterator_ != nullptr) Moruna_Free_t(iterator_);
  iterator_ = nullptr;
}

T_ProjectNodePayload* T_ProjectNodePayload::Clone() const { return Make(); }

T_ProjectNodePayload* T_ProjectNodePayload::Make() { return DefaultAllocator->New<T_ProjectNodePayload>(); }

void T_ProjectNodePayload::Destroy(T_ProjectNodePayload* payload) { DefaultAllocator->Delete(payload); }

void T_ProjectNodePayload::ReplaceIterator(MorunaIterator* t) {
  MorunaIterator* old = iterator_;
  iterator_ = t;
  // The field already holds t, so sharing handles never see the freed iterator; passing the
  // current one again frees nothing.
  if (old != nullptr && old != t) Moruna_Free_t(old);
}

// store_node_payload.cpp — the empty payload of a store node.
#include "store_node_payload.h"

#include "store_library.h"

T_NodePayload* T_StoreNodePayload::Clone() { return Make(); }

T_StoreNodePayload* T_StoreNodePayload::Make() { return Store_New<T_StoreNodePayload>(); }

void T_StoreNodePayload::Free(T_NodePayload* payload) { Store_Delete(payload); }

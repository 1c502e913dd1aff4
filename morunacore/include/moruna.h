// moruna.h — the exported C interface of the object-tree framework (moruna1exp).
//
// Every deliverable but the trace library keeps its data in the one database this library holds
// for the process, and reaches it only through these functions. Names follow the system's suffix
// convention: the letters after the last underscore spell the argument kinds in order (t iterator
// handle, p path object, s text or buffer, i integer, f double, y type object, l selector,
// d driver, h handler context, a call block, r handler registration, b base object, n notify
// object, m notify pool, v none).
//
/// Every function that can fail runs in one export frame: on success the last error is 0; on
/// failure it holds a public code (MorunaError) and the function returns 0, false or null, with
/// text buffers emptied, integer and double out-parameters set to 0 and search positions to -1.
/// Destroy, compare and count functions set the last error to 0 first and cannot fail on valid
/// handles. Handles returned by a function belong to the caller and are released with the free
/// function of their kind, whichever library made them. No function lets a C++ exception escape.
#ifndef MORUNA_H
#define MORUNA_H

#include <stdint.h>

#if defined(__GNUC__)
#define MORUNA_API __attribute__((visibility("default")))
#else
#define MORUNA_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---------------------------------------------------------------------------------------------
// Handles (opaque to every caller)
// ---------------------------------------------------------------------------------------------

typedef struct MorunaIterator MorunaIterator;          ///< t: a cursor on a node of the tree
typedef struct MorunaPath MorunaPath;                  ///< p: a parsed path
typedef struct MorunaType MorunaType;                  ///< y: a type name (node kind or object type)
typedef struct MorunaSelector MorunaSelector;          ///< l: type names paired with small ids
typedef struct MorunaNotify MorunaNotify;              ///< n: a subscription to changes
typedef struct MorunaNotifyPool MorunaNotifyPool;      ///< m: the queues notify objects deliver through
typedef struct MorunaBase MorunaBase;                  ///< b: a private tree outside the database
typedef struct MorunaDriver MorunaDriver;              ///< d: a registered object type
typedef struct MorunaHandlerContext MorunaHandlerContext;  ///< h: what a driver callback is given
typedef struct MorunaCallBlock MorunaCallBlock;        ///< a: what an unknown-type handler is given
typedef struct MorunaHandlerReg MorunaHandlerReg;      ///< r: an unknown-type handler registration

/// Public error codes, as read by Moruna_LastError.
typedef enum Moruna_Error_Enum {
  MORUNA_OK = 0,
  MORUNA_ERR_UNKNOWN = 1,          ///< any failure that is not one of the framework's own
  MORUNA_ERR_BAD_INDEX = 2,        ///< a path shortened by more elements than it has
  MORUNA_ERR_NOT_FOUND = 3,        ///< no node at the address; a tree file that cannot be opened
  MORUNA_ERR_WRONG_OBJECT = 4,     ///< a kind, type or argument that does not fit the operation
  MORUNA_ERR_NOT_EMPTY = 5,        ///< a non-empty dir removed without the recursive flag
  MORUNA_ERR_NO_PARENT = 6,        ///< an iterator inside the root has no parent
  MORUNA_ERR_EXISTS = 7,           ///< a member of that name already exists
  MORUNA_ERR_NOT_SUPPORTED = 8,    ///< the node's kind does not support the request
  MORUNA_ERR_CALLBACK = 9,         ///< reserved for a callback's own failure
  MORUNA_ERR_TOO_SMALL = 10,       ///< a result does not fit the caller's buffer
  MORUNA_ERR_NO_TARGET = 11,       ///< a link to be made without any target
  MORUNA_ERR_NO_DRIVER = 12,       ///< no driver or handler makes a node of the type
  MORUNA_ERR_CONNECTED = 13,       ///< a notify object already connected to another pool
  MORUNA_ERR_OUT_OF_DIR = 14,      ///< a run of members or a position outside its dir
  MORUNA_ERR_OUT_OF_VECTOR = 15,   ///< an offset or range outside a bin or int vector
} Moruna_Error_Enum;

// ---------------------------------------------------------------------------------------------
// Callback interfaces
// ---------------------------------------------------------------------------------------------

/// Driver callbacks (any non-zero result means success; report a failure's reason with
/// Moruna_SetError_hi before returning 0). create gets the context of the node being copied as
/// source, or null for a new node. write and read get the request's type and the caller's
/// buffer and its size, passed through unchanged.
typedef int32_t (*MorunaCreateFn)(MorunaHandlerContext* h, MorunaHandlerContext* source);
typedef int32_t (*MorunaDestroyFn)(MorunaHandlerContext* h);
typedef int32_t (*MorunaWriteFn)(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
typedef int32_t (*MorunaReadFn)(MorunaHandlerContext* h, MorunaType* type, void* data, int32_t size);
typedef int32_t (*MorunaLoadFn)(MorunaHandlerContext* h);
typedef int32_t (*MorunaSaveFn)(MorunaHandlerContext* h);

/// An unknown-type handler: answers non-zero after it has made the type named in the call block
/// available (by registering its driver).
typedef int32_t (*MorunaTypeHandlerFn)(MorunaCallBlock* a);

/// The object payload area a typed ".get" or ".newhandle" request fills: two pointer-sized words,
/// the payload in word 1. ".readfromitr" passes {iterator handle of the source node, 0}.
typedef struct MorunaObjectRequest {
  intptr_t word0;
  intptr_t word1;
} MorunaObjectRequest;

// ---------------------------------------------------------------------------------------------
// Library frame
// ---------------------------------------------------------------------------------------------

/// Use-counted start: 1 when the database exists after the call, 0 when building it failed.
MORUNA_API int32_t Moruna_Init(void);
/// Use-counted end: the last call destroys the database and everything in it.
MORUNA_API void Moruna_Cleanup(void);
/// 1 for query 1, 2 for query 2, 0 otherwise.
MORUNA_API int32_t Moruna_Info_i(int32_t query);
/// The public code of the last call that sets it; reading it changes nothing.
MORUNA_API int32_t Moruna_LastError(void);
/// Stores a debug flag that nothing reads.
MORUNA_API void Moruna_Debug(int32_t flag);

// ---------------------------------------------------------------------------------------------
// Path objects
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaPath* Moruna_AllocPath_ps(const MorunaPath* p, const char* s);
MORUNA_API MorunaPath* Moruna_Clone_p(const MorunaPath* p);
MORUNA_API int32_t Moruna_AddPath_pps(MorunaPath* p, const MorunaPath* p2, const char* s);
/// i > 0 keeps the first count - i elements, i < 0 drops the first -i; |i| above the count
/// leaves p unchanged with last error 2.
MORUNA_API int32_t Moruna_SubPath_pi(MorunaPath* p, int32_t i);
MORUNA_API int32_t Moruna_NumOf_p(const MorunaPath* p);
MORUNA_API int32_t Moruna_IsEqual_pp(const MorunaPath* p1, const MorunaPath* p2);
MORUNA_API void Moruna_Free_p(MorunaPath* p);
MORUNA_API void Moruna_Print_p(const MorunaPath* p);

// ---------------------------------------------------------------------------------------------
// Node creation and removal (an address is an iterator, a path and a member name, each optional)
// ---------------------------------------------------------------------------------------------

MORUNA_API int32_t Moruna_MakeDir_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_MakeDirTree_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_MakeAnonymous_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_MakeMultiName_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_MakeString_tpss(MorunaIterator* t, const MorunaPath* p, const char* s, const char* text);
MORUNA_API int32_t Moruna_Make32Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t value);
MORUNA_API int32_t Moruna_Make1Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t value);
MORUNA_API int32_t Moruna_MakeFloat_tpsf(MorunaIterator* t, const MorunaPath* p, const char* s, double value);
MORUNA_API int32_t Moruna_MakeBin_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, const void* data,
                                        int32_t length);
MORUNA_API int32_t Moruna_MakeIntVec_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                           const int32_t* data, int32_t count);
MORUNA_API int32_t Moruna_MakeTypeString_tpsys(MorunaIterator* t, const MorunaPath* p, const char* s,
                                               const MorunaType* y, const char* typeName);
MORUNA_API int32_t Moruna_Make_tpsy(MorunaIterator* t, const MorunaPath* p, const char* s, const MorunaType* y);
MORUNA_API int32_t Moruna_MakeLink_tpsps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                         const MorunaPath* targetPath, const char* targetName);
MORUNA_API int32_t Moruna_MakeLink_tpstpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                           MorunaIterator* targetIterator, const MorunaPath* targetPath,
                                           const char* targetName, int32_t absolute);
MORUNA_API MorunaIterator* Moruna_AllocMakeDir_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t mustBeNew);
MORUNA_API MorunaIterator* Moruna_AllocMakeAnonymous_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                          int32_t mustBeNew);
MORUNA_API MorunaIterator* Moruna_AllocMakeMultiName_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                          int32_t mustBeNew);
MORUNA_API int32_t Moruna_Remove_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t recursive);
MORUNA_API int32_t Moruna_Remove_tpsiiii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                         int32_t mode, int32_t count, int32_t recursive);

// ---------------------------------------------------------------------------------------------
// Base objects (private trees outside the database)
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaBase* Moruna_AllocBase(void);
MORUNA_API MorunaIterator* Moruna_AllocIterator_b(MorunaBase* b);
MORUNA_API void Moruna_Free_b(MorunaBase* b);

// ---------------------------------------------------------------------------------------------
// Node queries
// ---------------------------------------------------------------------------------------------

MORUNA_API int32_t Moruna_IsRoot_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_IsDir_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_IsLink_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_IsAnonymous_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_IsType_tpsy(MorunaIterator* t, const MorunaPath* p, const char* s, const MorunaType* y);
MORUNA_API int32_t Moruna_IsExists_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_IsExists_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                         int32_t mode);
MORUNA_API int32_t Moruna_IsParentExists_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_IsEmpty_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_GetMembers_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_Position_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API int32_t Moruna_Position_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t mode);
MORUNA_API int32_t Moruna_IsEqual_tpsitpsi(MorunaIterator* t1, const MorunaPath* p1, const char* s1, int32_t up1,
                                           MorunaIterator* t2, const MorunaPath* p2, const char* s2, int32_t up2);
MORUNA_API int32_t Moruna_IsEqual_tpsiys(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t up,
                                         const MorunaType* y, const char* typeName);
/// True when the second address lies inside the subtree of the first (a copy or move target test).
MORUNA_API int32_t Moruna_IsInfinite_tpstps(MorunaIterator* t1, const MorunaPath* p1, const char* s1,
                                            MorunaIterator* t2, const MorunaPath* p2, const char* s2);

// ---------------------------------------------------------------------------------------------
// Value reads and writes (links are followed, except by ReadName, ReadLink and the queries)
// ---------------------------------------------------------------------------------------------

MORUNA_API int32_t Moruna_ReadName_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer,
                                         int32_t size);
MORUNA_API int32_t Moruna_ReadString_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer,
                                           int32_t size);
MORUNA_API int32_t Moruna_ReadLink_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, char* buffer,
                                         int32_t size);
MORUNA_API int32_t Moruna_ReadBin_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, void* buffer,
                                        int32_t size);
MORUNA_API int32_t Moruna_Read_tpsyssi(MorunaIterator* t, const MorunaPath* p, const char* s, const MorunaType* y,
                                       const char* typeName, void* buffer, int32_t size);
MORUNA_API int32_t Moruna_ReadSize_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t* out);
MORUNA_API int32_t Moruna_Read32Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t* out);
MORUNA_API int32_t Moruna_Read1Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t* out);
MORUNA_API int32_t Moruna_ReadFloat_tpsf(MorunaIterator* t, const MorunaPath* p, const char* s, double* out);
MORUNA_API int32_t Moruna_Write32Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t value);
MORUNA_API int32_t Moruna_Write1Bit_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t value);
MORUNA_API int32_t Moruna_WriteFloat_tpsf(MorunaIterator* t, const MorunaPath* p, const char* s, double value);
MORUNA_API int32_t Moruna_WriteString_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, const char* text,
                                            int32_t size);
MORUNA_API int32_t Moruna_WriteBin_tpssi(MorunaIterator* t, const MorunaPath* p, const char* s, const void* data,
                                         int32_t length);
MORUNA_API int32_t Moruna_Write_tpsyssi(MorunaIterator* t, const MorunaPath* p, const char* s, const MorunaType* y,
                                        const char* typeName, void* buffer, int32_t size);

// ---------------------------------------------------------------------------------------------
// Iterator handles
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaIterator* Moruna_AllocIterator_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API MorunaIterator* Moruna_AllocIterator_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                     int32_t enter);
MORUNA_API MorunaIterator* Moruna_AllocIterator_tpsiii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                       int32_t offset, int32_t mode, int32_t enter);
MORUNA_API MorunaIterator* Moruna_Clone_t(MorunaIterator* t);
MORUNA_API MorunaIterator* Moruna_AllocParent_ti(MorunaIterator* t, int32_t up);
MORUNA_API MorunaIterator* Moruna_AllocEnter_t(MorunaIterator* t);
MORUNA_API void Moruna_Free_t(MorunaIterator* t);
MORUNA_API int32_t Moruna_IsEqual_tt(MorunaIterator* t1, MorunaIterator* t2);
MORUNA_API int32_t Moruna_Begin_t(MorunaIterator* t);
MORUNA_API int32_t Moruna_Begin_ti(MorunaIterator* t, int32_t index);
MORUNA_API int32_t Moruna_Begin_tii(MorunaIterator* t, int32_t offset, int32_t mode);
MORUNA_API int32_t Moruna_Next_t(MorunaIterator* t);
MORUNA_API int32_t Moruna_Find_ts(MorunaIterator* t, const char* name);
MORUNA_API int32_t Moruna_Find_tpi(MorunaIterator* t, const MorunaPath* p, int32_t i);
MORUNA_API int32_t Moruna_Match_ts(MorunaIterator* t, const char* pattern);
MORUNA_API void Moruna_Print_t(MorunaIterator* t);

// ---------------------------------------------------------------------------------------------
// Type objects
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaType* Moruna_AllocType_si(const char* s);
MORUNA_API MorunaType* Moruna_AllocType_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
MORUNA_API MorunaType* Moruna_AllocType_li(MorunaSelector* l, int32_t id);
MORUNA_API MorunaType* Moruna_Clone_y(const MorunaType* y);
MORUNA_API void Moruna_Free_y(MorunaType* y);
MORUNA_API int32_t Moruna_ReadString_ysi(const MorunaType* y, char* buffer, int32_t size);
MORUNA_API int32_t Moruna_IsEqual_yy(const MorunaType* y1, const MorunaType* y2);
MORUNA_API int32_t Moruna_IsEqual_ys(const MorunaType* y, const char* s);
MORUNA_API void Moruna_Print_y(const MorunaType* y);

// ---------------------------------------------------------------------------------------------
// Selectors
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaSelector* Moruna_AllocSelector(void);
MORUNA_API int32_t Moruna_Append_lysi(MorunaSelector* l, const MorunaType* y, const char* s, int32_t id);
MORUNA_API int32_t Moruna_SelectorID_lys(MorunaSelector* l, const MorunaType* y, const char* s);
MORUNA_API void Moruna_Free_l(MorunaSelector* l);

// ---------------------------------------------------------------------------------------------
// Drivers and handler contexts
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaDriver* Moruna_AllocDriver_ysi6(const MorunaType* y, const char* s, int32_t payloadSize,
                                                 MorunaCreateFn create, MorunaDestroyFn destroy,
                                                 MorunaWriteFn write, MorunaReadFn read, MorunaLoadFn load,
                                                 MorunaSaveFn save);
MORUNA_API MorunaDriver* Moruna_AllocDirDriver_ysi6(const MorunaType* y, const char* s, int32_t payloadSize,
                                                    MorunaCreateFn create, MorunaDestroyFn destroy,
                                                    MorunaWriteFn write, MorunaReadFn read, MorunaLoadFn load,
                                                    MorunaSaveFn save);
MORUNA_API void Moruna_Free_d(MorunaDriver* d);
/// The payload of the node the callback runs for; does not touch the last error.
MORUNA_API void* Moruna_GetObject_h(MorunaHandlerContext* h);
MORUNA_API MorunaIterator* Moruna_AllocIterator_h(MorunaHandlerContext* h);
/// Stores a public code as the last error: how a callback reports why it returns 0.
MORUNA_API void Moruna_SetError_hi(MorunaHandlerContext* h, int32_t code);

// ---------------------------------------------------------------------------------------------
// Unknown-type handlers
// ---------------------------------------------------------------------------------------------

MORUNA_API MorunaHandlerReg* Moruna_AllocUnknownTypeHandler_a2(MorunaTypeHandlerFn function, void* argument);
/// The argument given at registration; does not touch the last error.
MORUNA_API void* Moruna_TypeHandlerArg(MorunaCallBlock* a);
MORUNA_API int32_t Moruna_TypeHandler_UnknownName_asi(MorunaCallBlock* a, char* buffer, int32_t size);
MORUNA_API void Moruna_Free_r(MorunaHandlerReg* r);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // MORUNA_H

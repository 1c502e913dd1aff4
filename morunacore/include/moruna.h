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
/// How many changes the tree has taken since the process started: every change of any node's
/// value, members, name or place, every node made, loaded or destroyed, whether the change raised
/// a notification or not (quiet handles included). It only grows, across Moruna_Cleanup too, so a
/// caller that kept something derived from the tree knows it still holds while the count stands
/// where it was. Reading it changes nothing.
MORUNA_API uint64_t Moruna_ChangeCount(void);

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

// ---------------------------------------------------------------------------------------------
// Move and copy
// ---------------------------------------------------------------------------------------------

/// Moves count members from the positional address (t1, p1, s1, offset, mode) to the target
/// address, whose last element is the target name; index and indexMode (both 0: none) place them
/// in the target dir; replace lets a node take the place of an existing member of that name.
/// A target inside a moved node's subtree fails with MORUNA_ERR_WRONG_OBJECT before any change.
MORUNA_API int32_t Moruna_Move_tpsiitpsiiii(MorunaIterator* t1, const MorunaPath* p1, const char* s1, int32_t offset,
                                            int32_t mode, MorunaIterator* t2, const MorunaPath* p2, const char* s2,
                                            int32_t index, int32_t indexMode, int32_t count, int32_t replace);
/// The move of one node: offset, mode, index and indexMode 0, count 1.
MORUNA_API int32_t Moruna_Move_tpstpsi(MorunaIterator* t1, const MorunaPath* p1, const char* s1, MorunaIterator* t2,
                                       const MorunaPath* p2, const char* s2, int32_t replace);
/// Moves the addressed member into gap position of its own dir (mode 1 from the front, 0 relative
/// to its index, -1 from the end; any other mode does nothing); MORUNA_ERR_OUT_OF_DIR outside.
MORUNA_API int32_t Moruna_MovePosition_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t position,
                                             int32_t mode);
/// Copies count nodes from the positional address to the target address (options: option1 has no
/// effect, overwrite replaces existing members, recursive copies sub-dirs); a target inside the
/// source's subtree fails with MORUNA_ERR_WRONG_OBJECT before any change.
MORUNA_API int32_t Moruna_Copy_tpsiitpsiiiiii(MorunaIterator* t1, const MorunaPath* p1, const char* s1, int32_t offset,
                                              int32_t mode, MorunaIterator* t2, const MorunaPath* p2, const char* s2,
                                              int32_t index, int32_t indexMode, int32_t count, int32_t option1,
                                              int32_t overwrite, int32_t recursive);
/// The copy of one node: offset, mode, index and indexMode 0, count 1.
MORUNA_API int32_t Moruna_Copy_tpstpsiii(MorunaIterator* t1, const MorunaPath* p1, const char* s1, MorunaIterator* t2,
                                         const MorunaPath* p2, const char* s2, int32_t option1, int32_t overwrite,
                                         int32_t recursive);

// ---------------------------------------------------------------------------------------------
// Vector edits of bin and intvec nodes
// ---------------------------------------------------------------------------------------------
// Offsets, counts and lengths count elements (bytes for a bin, 32-bit integers for an intvec). A
// negative offset counts from the end (-1 is the length), then a negative count reaches to the end
// (-1 is everything from the offset on); a count of 0 succeeds without change. Links are followed to
// their target; no node is created. Failure returns 0 with last error 3 (no node), 4 (the other
// vector kind), 8 (a kind without vector edits), 15 (a range, length or search argument outside).

/// Copies count elements from offset into buffer; the range must lie inside the value.
MORUNA_API int32_t Moruna_CheckoutBin_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                             uint8_t* buffer, int32_t count);
/// Inserts count elements of data (zeros when data is null) before offset (offset = length appends).
MORUNA_API int32_t Moruna_InsertBin_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                           const uint8_t* data, int32_t count);
/// Writes count elements of data (zeros when null) from offset on, growing the value past its end.
MORUNA_API int32_t Moruna_OverwriteBin_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                              int32_t offset, const uint8_t* data, int32_t count);
/// Removes count elements from offset on; the range must lie inside the value.
MORUNA_API int32_t Moruna_RemoveBin_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                          int32_t count);
/// Sets the length (0 to 4194304) in elements of the node's own kind; new elements are 0.
MORUNA_API int32_t Moruna_ResizeBin_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t length);
/// Stores through result the first of count positions start, start + step, ... where the pattern
/// matches, or -1 (a negative count: as many as fit); on failure stores -1 when result is not null.
MORUNA_API int32_t Moruna_FindBin_tpsiiisii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t start,
                                            int32_t count, int32_t step, const uint8_t* pattern,
                                            int32_t patternLength, int32_t* result);
MORUNA_API int32_t Moruna_CheckoutInt_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                             int32_t* buffer, int32_t count);
MORUNA_API int32_t Moruna_InsertInt_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                           const int32_t* data, int32_t count);
MORUNA_API int32_t Moruna_OverwriteInt_tpsisi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                              int32_t offset, const int32_t* data, int32_t count);
MORUNA_API int32_t Moruna_RemoveInt_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t offset,
                                          int32_t count);
/// The same request as Moruna_ResizeBin_tpsi: a bin node is resized in bytes.
MORUNA_API int32_t Moruna_ResizeInt_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t length);
MORUNA_API int32_t Moruna_FindInt_tpsiiisii(MorunaIterator* t, const MorunaPath* p, const char* s, int32_t start,
                                            int32_t count, int32_t step, const int32_t* pattern,
                                            int32_t patternLength, int32_t* result);

// ---------------------------------------------------------------------------------------------
// Change notification
// ---------------------------------------------------------------------------------------------

/// Change flags of the record a notify callback is handed (one bit per record).
#define MORUNA_NOTIFY_SET 1
#define MORUNA_NOTIFY_NEW 2
#define MORUNA_NOTIFY_REMOVED 4

/// A notify callback: runs with the object's current record set (ask Moruna_IsSetNotify,
/// Moruna_AllocNotifyIterator, Moruna_NotifyArg). Its result counts only for an immediate delivery
/// of a monocast object: non-zero then keeps the change from climbing further. It may call any
/// export; freeing its own object or its pool is deferred until its delivery is over.
typedef int32_t (*MorunaNotifyFn)(MorunaNotify* n);

/// A notify object on the watch list of the dir at the address (links followed, a member that is a
/// dir entered); a handle alone uses its own position. Null with the lookup's error (3 for no node,
/// 4 for a member that is no dir); no object remains then.
MORUNA_API MorunaNotify* Moruna_AllocDirNotify_tps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   MorunaNotifyFn callback, void* argument);
/// A notify object on the watch list of the single member at the address (links followed). An
/// address that designates a dir itself (a handle at its end) fails with 4.
MORUNA_API MorunaNotify* Moruna_AllocObjNotify_tps(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                   MorunaNotifyFn callback, void* argument);
/// Disconnects (its waiting records are dropped), unsubscribes and frees n; null is ignored.
MORUNA_API void Moruna_Free_n(MorunaNotify* n);
/// A new, empty pool; null when there is no room.
MORUNA_API MorunaNotifyPool* Moruna_AllocNotifyPool(void);
/// Destroys m: its objects are disconnected and its waiting records dropped. Null and the global
/// pool (destroyed only with the database) are ignored.
MORUNA_API void Moruna_Free_m(MorunaNotifyPool* m);
/// The global pool, made on first use and destroyed by the last Moruna_Cleanup. Leaves the last
/// error alone unless it cannot be made (null, 1).
MORUNA_API MorunaNotifyPool* Moruna_GlobalNotifyPool(void);
/// Connects n to m (null: the global pool); 1. Already connected to m: nothing happens. Connected
/// to another pool: 0 with error 13, n stays where it was. A null n: 0 with error 4.
MORUNA_API int32_t Moruna_Connect_mn(MorunaNotifyPool* m, MorunaNotify* n);
/// Disconnects n and drops its waiting records; 1 (also when it was not connected).
MORUNA_API int32_t Moruna_Disconnect_n(MorunaNotify* n);
/// The pool n is connected to, or null.
MORUNA_API MorunaNotifyPool* Moruna_GetConnect_n(MorunaNotify* n);
/// Add 1 to and subtract 1 from n's hold count; n takes changes only while the count is 0, so
/// one Disable is undone by one Enable. Null is ignored.
MORUNA_API void Moruna_Enable_n(MorunaNotify* n);
MORUNA_API void Moruna_Disable_n(MorunaNotify* n);
/// The four setters below answer 1; a null n gives 0 with error 4.
/// i != 0: monocast (a change taken by n climbs no further); 0: broadcast (the default). 1.
MORUNA_API int32_t Moruna_Monocast_ni(MorunaNotify* n, int32_t i);
/// The queue n files into: 1, 0 (default) or -1; the low byte of i is kept, and any other value
/// files nothing. 1.
MORUNA_API int32_t Moruna_SetPriority_ni(MorunaNotify* n, int32_t i);
/// Seconds added to the time of a change to give its record's due time (default 0). 1.
MORUNA_API int32_t Moruna_SetDelay_nf(MorunaNotify* n, double f);
/// How a new record combines with n's waiting ones: 3 (default) queues every record, 1 keeps only
/// the newest, 0 puts the newest in place of the oldest, 2 keeps the oldest and the newest; any
/// other value files nothing. The low byte of i is kept. 1.
MORUNA_API int32_t Moruna_SetQueueType_ni(MorunaNotify* n, int32_t i);
/// Delivers the due records of queue i (1: every due record, 0 and -1: at most one) of m (null: the
/// global pool); 1 when the queue still holds records afterwards, else 0. Another i: 0, error 4.
MORUNA_API int32_t Moruna_ProcessQueue_mi(MorunaNotifyPool* m, int32_t i);
/// 1 when all three queues of m are empty / when queue i is empty (0 for another i). A null m
/// asks the global pool and answers 1 without making it.
MORUNA_API int32_t Moruna_IsEmpty_m(MorunaNotifyPool* m);
MORUNA_API int32_t Moruna_IsEmpty_mi(MorunaNotifyPool* m, int32_t i);
/// The argument given at creation; does not touch the last error.
MORUNA_API void* Moruna_NotifyArg(MorunaNotify* n);
/// Inside n's callback: 1 when the record being delivered has the set, new or removed flag, else
/// 0 (also outside a callback). They do not touch the last error.
MORUNA_API int32_t Moruna_IsSetNotify(MorunaNotify* n);
MORUNA_API int32_t Moruna_IsNewNotify(MorunaNotify* n);
MORUNA_API int32_t Moruna_IsRemNotify(MorunaNotify* n);
/// Inside n's callback of an immediate delivery: a new handle where the change was made (the
/// changed member, or the dir when it changed as a whole), or over the members of the dir whose
/// watchers are called when the change climbed there. Null for a queued record and outside a
/// callback (last error 0).
MORUNA_API MorunaIterator* Moruna_AllocNotifyIterator(MorunaNotify* n);
/// Raises a change at the address (entered as Moruna_AllocIterator_tps does) without changing
/// anything: set on a member, new on a dir. 1; 0 with the lookup's error.
MORUNA_API int32_t Moruna_Touch_tps(MorunaIterator* t, const MorunaPath* p, const char* s);
/// Suspend (add 1) and resume (subtract 1) the changes that t's iterator raises. 1; null is
/// ignored.
MORUNA_API int32_t Moruna_DisableNotify_t(MorunaIterator* t);
MORUNA_API int32_t Moruna_EnableNotify_t(MorunaIterator* t);

// ---------------------------------------------------------------------------------------------
// Ambivalent iterators
// ---------------------------------------------------------------------------------------------

/// A new handle on a new, empty ambivalent iterator: several places of the tree walked and searched
/// as one. Freed with Moruna_Free_t, which deletes every source. Null on failure.
MORUNA_API MorunaIterator* Moruna_AllocAmbivalentIterator(void);
/// Adds the node address (t, p, s) as a further source of the ambivalent handle a (a dir: its
/// members; a link: its target). An address of a plain value adds nothing and still succeeds.
/// Fails (false) when the address gives no node (3), and while a has a current source (the
/// member's kind refuses the request: 4 or 8).
MORUNA_API int32_t Moruna_AddAmbivalentIterator_ttps(MorunaIterator* a, MorunaIterator* t, const MorunaPath* p,
                                                     const char* s);

// ---------------------------------------------------------------------------------------------
// Node-name codec
// ---------------------------------------------------------------------------------------------

/// Encodes any text as a member name of harmless characters into buffer (size bytes, terminator
/// included). On failure buffer holds the empty text and the result is false: 10 when the buffer
/// is too small. On success the last error is left as it was.
MORUNA_API int32_t Moruna_String2Name_ssi(const char* text, char* buffer, int32_t size);
/// Decodes a stored member name back to its text. On failure buffer holds the empty text and the
/// result is false: 1 for a malformed escape, 10 when the buffer is too small. On success the last
/// error is left as it was.
MORUNA_API int32_t Moruna_Name2String_ssi(const char* name, char* buffer, int32_t size);

// ---------------------------------------------------------------------------------------------
// Tree files
// ---------------------------------------------------------------------------------------------

/// Saves the dir at (t, p, s) with everything below it into the tree file named by the fourth
/// argument, tagged with the fifth (null: empty). 1 on success. The old file is replaced only when
/// the new one was written completely. Failures: 3 no node there or the file cannot be created,
/// 4 the node holds no members (nothing written), 1 a write failed (the old file untouched).
MORUNA_API int32_t Moruna_Save_tpsss(MorunaIterator* t, const MorunaPath* p, const char* s, const char* fileName,
                                     const char* fileType);
/// Loads a tree file and mounts its tree as a new member at (t, p, s); the file's tag must equal
/// the fifth argument (null: empty), byte for byte. 1 on success. Failures leave the tree as it
/// was: 3 the file cannot be opened, 4 a wrong tag, an invalid header or an unknown root kind,
/// 1 a damaged file, 7 a member of that name exists.
MORUNA_API int32_t Moruna_Load_tpsss(MorunaIterator* t, const MorunaPath* p, const char* s, const char* fileName,
                                     const char* fileType);
/// Inside a driver's save callback: writes i raw bytes at s into the node's record. 1; 0 with
/// last error 1 when the file cannot take them, 4 outside a save callback or for bad arguments.
MORUNA_API int32_t Moruna_Write_hsi(MorunaHandlerContext* h, const void* s, int32_t i);
/// Inside a driver's load callback: reads exactly i raw bytes of the node's record into s. 1; 0
/// with last error 1 when the record holds fewer, 4 outside a load callback or for bad arguments.
MORUNA_API int32_t Moruna_Read_hsi(MorunaHandlerContext* h, void* s, int32_t i);

// ---------------------------------------------------------------------------------------------
// Memory of held subtrees
// ---------------------------------------------------------------------------------------------

/// The members of the dir at (t, p, s) may be kept packed while nobody uses them: the dir joins
/// the framework's queue of such dirs as its newest entry. Once more than 64 dirs wait, the oldest
/// has its members packed into one compact block, unless an iterator stands in it or below it, a
/// notify object watches there, or the subtree holds a node of a kind other than a plain or
/// anonymous dir, int, float, string, type, bin or intvec (then it just leaves the queue). Packing
/// changes no answer: any use of the members (an iterator in the dir, a read, a save, a copy)
/// rebuilds them first, and the dir joins the queue again only when asked again. A dir removed
/// leaves the queue. 1 on success; 0 with last error 3 when there is no node there, 8 when it is
/// not a plain or anonymous dir or a dir object of a driver.
MORUNA_API int32_t Moruna_AllowCompact_tps(MorunaIterator* t, const MorunaPath* p, const char* s);

// ---------------------------------------------------------------------------------------------
// Makes that answer a handle on a value node
// ---------------------------------------------------------------------------------------------

/// Makes an empty int vector at (t, p, s), as Moruna_MakeIntVec_tpssi with no values does, and
/// returns a handle on it: the handle Moruna_AllocIterator_tps gives for that address after the
/// make. quiet non-zero suspends the handle's changes once (as one Moruna_DisableNotify_t). Null
/// with the make's last error when nothing was made (a taken name: 7). When the make succeeded
/// but no handle can be had, the new member is removed again before the null and the error.
MORUNA_API MorunaIterator* Moruna_AllocMakeIntVec_tpsi(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                       int32_t quiet);
/// A handle on the int vector at (t, p, s), the one Moruna_AllocIterator_tps gives for the address,
/// with the vector's length in ints stored through size (when not null); quiet as above. The node
/// must answer as Moruna_ReadSize_tpsi and an empty Moruna_CheckoutInt_tpsisi at offset 0 do for
/// an int vector, in that order: null with the lookup's or that read's last error otherwise (a
/// negative size: 8), and size 0.
MORUNA_API MorunaIterator* Moruna_AllocIntVec_tpsii(MorunaIterator* t, const MorunaPath* p, const char* s,
                                                    int32_t quiet, int32_t* size);

#ifdef __cplusplus
}  // extern "C"
#endif

#endif  // MORUNA_H

/* Circular doubly linked point lists: the seeds, clipping planes and cell
   vertices of the spherical cell builder, the strip points of the face-strip
   curves and the edge edits of their cut pass all live in them. A list is a
   head record whose next and previous point to itself while it is empty;
   nodes come from the work allocator one at a time. Everything here runs on
   the host's thread while a solid is built. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "projections/geometry.h"

struct PointListNode {
    Plane plane; /* a seed's tangent plane, or a bisector plane */
    Vec3 point;
    int32_t key;      /* -99999 in a fresh node, -1 in a head */
    int32_t useCount; /* clipping planes: candidates that refer to it */
    PointListNode *planeLinks[2];
    PointListNode *seedLinks[4];
    uint8_t marked; /* for removal */
    uint8_t inCell; /* a candidate that became a cell vertex */
    uint8_t done;   /* a seed whose cell is built */
    uint8_t freed;
    /* Edge edits: the segment's seeds are seedLinks[0] and [1]. */
    uint8_t editWithPrevious, editStart, editSecond, editAnchor;
    float sortKey;
    PointListNode *next, *prev;
    PointListNode *owner; /* the list head the node counts as belonging to */
    PointListNode *list;  /* the head of the ring the node is in now */
    PointListNode *neighbours[3];
    uint8_t isHead;
    int32_t count; /* in a head: the nodes of its ring */
    int32_t bandNumber;
    int32_t handle;         /* work-block handle slot of the node */
    BufferProcs *allocator; /* where the node's block came from (a head's: its nodes') */
};

/* An empty list; nodes added to it come from the allocator (null: the
   plain heap). */
void PointListInit(PointListNode *head, BufferProcs *allocator = nullptr);
/* Unlinks and frees every node; the head stays an empty list. */
void PointListFree(PointListNode *head);
int32_t PointListCount(const PointListNode *head); /* -1 without a list */
bool PointListEmpty(const PointListNode *head);
PointListNode *PointListFirst(const PointListNode *head); /* null when empty */
/* The neighbour of a node, skipping the head, so that a list reads as a ring:
   the one node of a list is its own neighbour. Null when there is no node to
   go to (an empty list's head, or a null node). */
PointListNode *PointListNext(const PointListNode *node);
PointListNode *PointListPrev(const PointListNode *node);
/* A new node with the point and key, right after the head (new points come
   first). Null, and nothing added, when the allocation fails. */
PointListNode *PointListAddPoint(Vec3 point, PointListNode *head, int32_t key);
/* Ring edits; the counts are kept in the heads of the rings involved. */
void PointListInsertAfter(PointListNode *node, PointListNode *after);
void PointListUnlink(PointListNode *node);
void PointListFreeNode(PointListNode *node);
void PointListMoveToFront(PointListNode *node);
void PointListMoveToBack(PointListNode *node);
/* To the front of another list; without adopt the node keeps its old owner
   pointer (the counts move all the same). */
void PointListMoveTo(PointListNode *node, PointListNode *target, bool adopt);
/* Every node of a to the back of b in order; a is left empty. */
void PointListSplice(PointListNode *a, PointListNode *b, bool adopt);
/* Ascending by sort key (not stable). A failed allocation of the two sort
   arrays leaves the order as it was. */
void PointListSort(PointListNode *head);
void PointListMark(PointListNode *node);
bool PointListIsMarked(const PointListNode *node);

/* Nothing (null) when a node lies closer than d to the point; else a new
   node (PointListAddPoint). */
PointListNode *AddPointIfApart(Vec3 point, PointListNode *list, int32_t key, double d);
/* The first node closer than d, else a new node (null when the allocation
   fails). */
PointListNode *AddOrFindPoint(Vec3 point, PointListNode *list, int32_t key, double d);

/* Quicksort of keys[lo..hi] ascending, items moved with their keys. The scans
   stop at the ends of the range, and the recursion goes into the smaller part,
   so equal or sorted keys cost no more than log2(n) frames. */
void SortByFloatKey(float *keys, void **items, int32_t lo, int32_t hi);

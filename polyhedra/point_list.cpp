/* Circular doubly linked point lists and the quicksort that orders them. */
#include "polyhedra/point_list.h"

#include <cstring>

#include "base/allocation.h"

// Keeps points in circular rings closed by a head record, so insertion, removal and reordering
// need no special case at either end. InitNode must run on a record before anything else, because
// links to itself are what mark a node as being in no ring. Moves, splices and frees all go
// through PointListUnlink and PointListInsertAfter, which keep the links and the head's count in
// step. Sorting copies keys and node pointers into arrays, orders those and then relinks the
// nodes.
static void InitNode(PointListNode *node)
{
    memset(node, 0, sizeof *node);
    node->key = -99999;
    node->bandNumber = -1;
    node->handle = -1;
    node->next = node->prev = node;
}

void PointListInit(PointListNode *head, BufferProcs *allocator)
{
    InitNode(head);
    head->key = -1;
    head->isHead = 1;
    head->owner = head->list = head;
    head->allocator = allocator;
}

int32_t PointListCount(const PointListNode *head)
{
    return head ? head->count : -1;
}

bool PointListEmpty(const PointListNode *head)
{
    return !head || head->next == head;
}

PointListNode *PointListFirst(const PointListNode *head)
{
    return PointListEmpty(head) ? nullptr : head->next;
}

PointListNode *PointListNext(const PointListNode *node)
{
    if (!node) return nullptr;
    PointListNode *n = node->next;
    // From the last node the first step lands on the head, and a second step wraps to the first
    // node. If that is a head too, the list is empty.
    if (n->isHead) n = n->next;
    return n->isHead ? nullptr : n;
}

PointListNode *PointListPrev(const PointListNode *node)
{
    if (!node) return nullptr;
    PointListNode *p = node->prev;
    if (p->isHead) p = p->prev;
    return p->isHead ? nullptr : p;
}

void PointListUnlink(PointListNode *node)
{
    // A node linked to itself is in no ring, so a repeated unlink leaves the counts alone.
    if (!node || node->isHead || node->next == node) return;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->next = node->prev = node;
    if (node->list) node->list->count--;
    // Only list is cleared; owner still names the head the node was assigned to.
    node->list = nullptr;
}

void PointListInsertAfter(PointListNode *node, PointListNode *after)
{
    if (!node || !after || node->isHead) return;
    // Must come before after->next is read: when node already follows after, this changes that
    // link.
    PointListUnlink(node);
    PointListNode *head = after->isHead ? after : after->list;
    node->prev = after;
    node->next = after->next;
    after->next->prev = node;
    after->next = node;
    node->list = head;
    if (head) head->count++;
}

PointListNode *PointListAddPoint(Vec3 point, PointListNode *head, int32_t key)
{
    if (!head) return nullptr;
    int32_t handle = -1;
    PointListNode *node =
        (PointListNode *)AllocWorkBlock((int64_t)sizeof(PointListNode), &handle, head->allocator);
    if (!node) return nullptr;
    InitNode(node);
    node->handle = handle;
    node->allocator = head->allocator;
    node->point = point;
    node->key = key;
    node->owner = head;
    PointListInsertAfter(node, head);
    return node;
}

void PointListFreeNode(PointListNode *node)
{
    if (!node || node->isHead) return;
    // The allocator and handle are stored inside the block being released, so both are copied out
    // first.
    BufferProcs *allocator = node->allocator;
    PointListUnlink(node);
    node->freed = 1;
    int32_t handle = node->handle;
    FreeWorkBlock(&node, &handle, allocator);
}

void PointListFree(PointListNode *head)
{
    if (!head) return;
    while (head->next != head) PointListFreeNode(head->next);
    head->count = 0;
}

void PointListMoveToFront(PointListNode *node)
{
    if (node && node->list) PointListInsertAfter(node, node->list);
}

void PointListMoveToBack(PointListNode *node)
{
    if (!node || !node->list) return;
    // PointListUnlink clears node->list, so the head is saved beforehand.
    PointListNode *head = node->list;
    if (head->prev == node) return;
    PointListUnlink(node);
    PointListInsertAfter(node, head->prev);
}

void PointListMoveTo(PointListNode *node, PointListNode *target, bool adopt)
{
    if (!node || !target) return;
    PointListInsertAfter(node, target);
    if (adopt) node->owner = target;
}

void PointListSplice(PointListNode *a, PointListNode *b, bool adopt)
{
    if (!a || !b || a == b) return;
    // Both a and b must be heads: b->prev is then the current tail, read afresh on each pass.
    // Splicing 1, 2 onto 3 gives 3, 1, 2.
    while (a->next != a) {
        PointListNode *node = a->next;
        PointListInsertAfter(node, b->prev);
        if (adopt) node->owner = b;
    }
}

void PointListMark(PointListNode *node)
{
    if (node) node->marked = 1;
}

bool PointListIsMarked(const PointListNode *node)
{
    return node && node->marked;
}

PointListNode *AddPointIfApart(Vec3 point, PointListNode *list, int32_t key, double d)
{
    // The test is strict, so a point exactly d away counts as apart.
    for (PointListNode *p = list->next; p != list; p = p->next)
        if (Vec3Distance(p->point, point) < d) return nullptr;
    return PointListAddPoint(point, list, key);
}

PointListNode *AddOrFindPoint(Vec3 point, PointListNode *list, int32_t key, double d)
{
    // Returns the first match in ring order, which need not be the nearest node.
    for (PointListNode *p = list->next; p != list; p = p->next)
        if (Vec3Distance(p->point, point) < d) return p;
    return PointListAddPoint(point, list, key);
}

static void SwapEntries(float *keys, void **items, int32_t a, int32_t b)
{
    float k = keys[a];
    keys[a] = keys[b];
    keys[b] = k;
    void *item = items[a];
    items[a] = items[b];
    items[b] = item;
}

void SortByFloatKey(float *keys, void **items, int32_t lo, int32_t hi)
{
    while (lo < hi) {
        if (hi - lo == 1) {
            if (keys[hi] < keys[lo]) SwapEntries(keys, items, lo, hi);
            return;
        }
        // The middle entry becomes the pivot and waits at hi. Keys 3, 1, 2 become 3, 2, 1 with
        // pivot 1; the scans meet at index 0, and the final swap gives 1, 2, 3.
        SwapEntries(keys, items, lo + (hi - lo) / 2, hi);
        float pivot = keys[hi];
        int32_t i = lo - 1, j = hi;
        for (;;) {
            do i++;
            while (keys[i] < pivot); /* stops at hi, which holds the pivot */
            // Nothing below lo acts as a stop, hence the explicit bound on j.
            do j--;
            while (j > lo && keys[j] > pivot);
            if (i >= j) break;
            SwapEntries(keys, items, i, j);
        }
        // Puts the pivot in its final place, i; both remaining parts leave it out, so the range
        // shrinks on every pass.
        SwapEntries(keys, items, i, hi);
        if (i - lo < hi - i) {
            SortByFloatKey(keys, items, lo, i - 1);
            lo = i + 1;
        } else {
            SortByFloatKey(keys, items, i + 1, hi);
            hi = i - 1;
        }
    }
}

void PointListSort(PointListNode *head)
{
    int32_t n = PointListCount(head);
    if (n < 2) return;
    float *keys = (float *)AllocBlock((int64_t)n * (int64_t)sizeof(float));
    void **items = (void **)AllocBlock((int64_t)n * (int64_t)sizeof(void *));
    if (keys && items) {
        int32_t i = 0;
        for (PointListNode *p = head->next; p != head && i < n; p = p->next, i++) {
            keys[i] = p->sortKey;
            items[i] = p;
        }
        SortByFloatKey(keys, items, 0, i - 1);
        // Moving each node to the back in ascending order leaves the whole ring sorted: C, A, B
        // goes through C, B, A and C, A, B to A, B, C.
        for (int32_t k = 0; k < i; k++) PointListMoveToBack((PointListNode *)items[k]);
    }
    FreeBlockAndNull(&keys);
    FreeBlockAndNull(&items);
}

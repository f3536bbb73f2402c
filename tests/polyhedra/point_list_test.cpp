/* Point lists: ring reading, counts across moves, and the sort on the key
   orders that break a naive quicksort (equal, sorted, reversed). */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "polyhedra/point_list.h"

namespace {

// PointListNext passes over the head and goes from the last node back to the first, so the walk
// has to stop by itself when the next node is the first one. An empty list gives null at once and
// no keys.
std::vector<int32_t> Keys(const PointListNode *head)
{
    std::vector<int32_t> keys;
    for (PointListNode *p = PointListFirst(head); p; p = PointListNext(p)) {
        keys.push_back(p->key);
        if (PointListNext(p) == PointListFirst(head)) break;
    }
    return keys;
}

TEST(PointListTest, EmptyAndOneNodeRings)
{
    PointListNode head;
    PointListInit(&head);
    EXPECT_TRUE(PointListEmpty(&head));
    EXPECT_EQ(PointListCount(&head), 0);
    EXPECT_EQ(PointListCount(nullptr), -1);
    EXPECT_EQ(PointListFirst(&head), nullptr);
    EXPECT_EQ(PointListNext(&head), nullptr); /* would circle the head for ever */
    EXPECT_EQ(PointListPrev(&head), nullptr);

    PointListNode *a = PointListAddPoint(Vec3{1, 2, 3}, &head, 7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->key, 7);
    EXPECT_EQ(a->bandNumber, -1);
    EXPECT_EQ(PointListNext(a), a);
    EXPECT_EQ(PointListPrev(a), a);
    EXPECT_EQ(PointListNext(&head), a);
    PointListFree(&head);
    EXPECT_TRUE(PointListEmpty(&head));
    EXPECT_EQ(PointListCount(&head), 0);
}

TEST(PointListTest, EditsKeepTheCountsOfBothLists)
{
    PointListNode a, b;
    PointListInit(&a);
    PointListInit(&b);
    for (int32_t k = 0; k < 5; k++) PointListAddPoint(Vec3{0, 0, 0}, &a, k);
    EXPECT_EQ(Keys(&a), (std::vector<int32_t>{4, 3, 2, 1, 0})); /* new points come first */

    // Two steps from the first node of 4, 3, 2, 1, 0 lead to the node with key 2.
    PointListNode *two = PointListNext(PointListNext(PointListFirst(&a)));
    PointListMoveToBack(two);
    EXPECT_EQ(Keys(&a), (std::vector<int32_t>{4, 3, 1, 0, 2}));
    PointListMoveToFront(two);
    EXPECT_EQ(Keys(&a), (std::vector<int32_t>{2, 4, 3, 1, 0}));

    // With false the node changes lists but keeps its old owner. The counts must follow the move
    // all the same: 5 - 1 = 4 and 0 + 1 = 1.
    PointListMoveTo(two, &b, false);
    EXPECT_EQ(two->owner, &a); /* not adopted */
    EXPECT_EQ(PointListCount(&a), 4);
    EXPECT_EQ(PointListCount(&b), 1);
    PointListMoveTo(PointListFirst(&a), &b, true);
    EXPECT_EQ(PointListFirst(&b)->owner, &b);
    EXPECT_EQ(Keys(&b), (std::vector<int32_t>{4, 2}));

    // The spliced nodes go behind those already in a and keep their order: 3, 1, 0 followed by 4,
    // 2, so the count is 3 + 2 = 5.
    PointListSplice(&b, &a, true);
    EXPECT_TRUE(PointListEmpty(&b));
    EXPECT_EQ(PointListCount(&b), 0);
    EXPECT_EQ(Keys(&a), (std::vector<int32_t>{3, 1, 0, 4, 2}));
    EXPECT_EQ(PointListCount(&a), 5);

    PointListFreeNode(PointListFirst(&a));
    EXPECT_EQ(PointListCount(&a), 4);
    PointListFree(&a);
    PointListFree(&b);
}

TEST(PointListTest, SortKeepsEveryNodeForAnyKeyOrder)
{
    constexpr int32_t kNodes = 6010; /* the model's vertex limit */
    std::mt19937 rng(3);
    struct Case {
        const char *name;
        float (*key)(int32_t i, std::mt19937 &rng);
    } cases[] = {
        {"equal", [](int32_t, std::mt19937 &) { return 0.5f; }},
        {"sorted", [](int32_t i, std::mt19937 &) { return (float)i; }},
        {"reversed", [](int32_t i, std::mt19937 &) { return (float)-i; }},
        {"two values", [](int32_t i, std::mt19937 &) { return (float)(i % 2); }},
        {"random", [](int32_t, std::mt19937 &r) { return (float)(r() % 1000); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PointListNode head;
        PointListInit(&head);
        // New points go to the front, so the list holds the keys in the opposite order of i. The
        // case "sorted" reaches the sort descending from the head, and "reversed" ascending.
        for (int32_t i = 0; i < kNodes; i++)
            PointListAddPoint(Vec3{0, 0, 0}, &head, i)->sortKey = c.key(i, rng);
        PointListSort(&head);
        EXPECT_EQ(PointListCount(&head), kNodes);
        std::set<int32_t> seen;
        float last = -1e30f;
        int32_t n = 0;
        // The raw links are followed up to the head, since PointListNext would go round without
        // end. Counting here checks the links apart from the count the list keeps.
        for (PointListNode *p = head.next; p != &head; p = p->next, n++) {
            EXPECT_LE(last, p->sortKey);
            last = p->sortKey;
            seen.insert(p->key);
        }
        EXPECT_EQ(n, kNodes);
        // As many distinct keys as nodes walked means that none was lost and none linked in twice.
        EXPECT_EQ((int32_t)seen.size(), kNodes);
        PointListFree(&head);
    }
}

TEST(PointListTest, SortByFloatKeyMovesItemsWithTheirKeys)
{
    float keys[] = {3, 1, 2, 1, 0};
    // Each tag divided by 10 gives its key, so an item parted from its key is noticed. Tags 10 and
    // 11 share key 1, and either order of the two passes.
    int tags[] = {30, 10, 20, 11, 0};
    void *items[5];
    for (int i = 0; i < 5; i++) items[i] = &tags[i];
    // Both bounds are inclusive, so 0 and 4 cover all five entries.
    SortByFloatKey(keys, items, 0, 4);
    for (int i = 0; i < 5; i++) EXPECT_EQ(*(int *)items[i] / 10, (int)keys[i]);
    for (int i = 1; i < 5; i++) EXPECT_LE(keys[i - 1], keys[i]);
}

} // namespace

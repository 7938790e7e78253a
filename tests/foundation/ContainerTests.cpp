/*
 * Pins down the exact behaviour of the containers, including results that callers could mistake
 * for accidents: where equal keys land, which value a full container drops, and when an iterator
 * refuses to go on. Most checks compare a complete sequence, so a change in insertion or removal
 * strategy shows up even if the contents stay correct. Failures are checked by exception type, and
 * by message in some cases.
 */
#include "foundation/containers/BinaryArray.h"
#include "foundation/containers/DynamicArray.h"
#include "foundation/containers/HashSet.h"
#include "foundation/containers/InstancesPool.h"
#include "foundation/containers/KVLinkedList.h"
#include "foundation/containers/ListViews.h"
#include "foundation/containers/PriorityQueue.h"
#include "foundation/containers/SortedMultiCollection.h"
#include "foundation/containers/StringReference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace KVCommon::Container {
namespace {

using CollectionUtilities::SortedMultiCollection;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

// Joins the second members in iteration order, so one string shows how a container is walked.
template <typename Pairs>
std::string Letters(const Pairs& pairs) {
    std::string letters;
    for (const auto& pair : pairs) {
        letters += pair.second;
    }
    return letters;
}

// A negative result puts a first, so the larger key leads: comparing 3 with 1 gives -2.
int Descending(const int& a, const int& b) {
    return b - a;
}

TEST(KVLinkedList, ServesUrgentWorkFirstAndRemovesOnlyTheFirstMatch) {
    KVLinkedList<char> list;
    EXPECT_FALSE(list.RemoveFirst());
    EXPECT_THROW(list.First(), std::out_of_range);
    list.AddFirst('a');
    list.AddLast('b');
    list.AddFirst('c');
    list.AddLast('a');

    // The list is c, a, b, a at this point. Removing the first a leaves c, b, a; removing from the
    // back would leave c, a, b.
    EXPECT_TRUE(list.Remove('a'));
    EXPECT_FALSE(list.Remove('x'));
    EXPECT_EQ(std::string(list.begin(), list.end()), "cba");
    EXPECT_TRUE(list.RemoveFirst());
    EXPECT_EQ(list.First(), 'b');
    EXPECT_FALSE(list.Contains('c'));
}

TEST(BinaryArray, EqualKeysTakeTheOrderThatTheOffsetTablesRelyOn) {
    BinaryArray<float, int> array;
    for (int value = 0; value < 12; ++value) {
        array.Add(1.0f, value);
    }
    // Equal keys are neither first-in nor last-in. The first four adds give 0, then 1 0, then 2 1
    // 0, then 2 3 1 0, and later values keep landing near the middle.
    EXPECT_THAT(array.ValueList(), ElementsAre(2, 3, 5, 7, 9, 11, 10, 8, 6, 4, 1, 0));
}

TEST(BinaryArray, SearchFindsTheFloorAndClampsAtBothEnds) {
    BinaryFloatArray<int> array;
    EXPECT_THROW(array.Search(0), std::out_of_range);
    for (const int hour : {12, 0, 18, 6}) {
        array.Add(static_cast<float>(hour), hour);
    }
    // A key between two entries takes the lower one, so 17.9 gives 12. Keys outside the range take
    // the nearest end, while an empty array throws.
    const std::pair<float, int> cases[] = {{-1, 0}, {0, 0}, {5.9f, 0}, {6, 6}, {17.9f, 12}, {18, 18}, {25, 18}};
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(array.Search(key), expected) << key;
    }
}

TEST(BinaryArray, ACappedArrayKeepsItsSmallestKeys) {
    BinaryArray<int, int> array(3);
    // Once 1, 2 and 3 fill the array, 4 is too large to enter, and 0 enters at the cost of 3.
    for (const int key : {1, 2, 3, 4, 0}) {
        array.Add(key, key * 10);
    }
    EXPECT_THAT(array.KeyList(), ElementsAre(0, 1, 2));
    EXPECT_THAT(array.ValueList(), ElementsAre(0, 10, 20));
}

TEST(BinaryIntArray, InterpolatesBetweenNeighboursAndExtrapolatesBelow) {
    BinaryIntArray<char> array;
    array.Add(10, 'a');
    // With a single entry there is no interval to divide by, and t is 1.
    EXPECT_EQ(array.GetInterpolatorsByKey(3).t, 1.0f);
    array.Add(20, 'b');

    const auto [a, b, t] = array.GetInterpolatorsByKey(15);
    EXPECT_EQ(std::tuple(a, b, t), std::tuple('a', 'b', 0.5f));
    // t is (key - 10) / 10 here, so key 0 gives -1. The two ends differ: below the first key t
    // goes negative, at the last key that entry becomes a, and beyond it the call throws.
    EXPECT_EQ(array.GetInterpolatorsByKey(0).t, -1.0f);
    EXPECT_EQ(array.GetInterpolatorsByKey(20).a, 'b');
    EXPECT_THROW(array.GetInterpolatorsByKey(21), std::out_of_range);
}

TEST(PriorityQueue, TiesLeaveInAFixedOrder) {
    PriorityQueue<float, char> queue;
    for (const char letter : {'a', 'b', 'c'}) {
        queue.Enqueue(1, letter);
    }
    std::string order;
    while (!queue.IsEmpty()) {
        order += queue.DequeueValue();
    }
    // The order fits a binary heap: once a leaves, the last item c takes the root and is not
    // swapped with its equal b.
    EXPECT_EQ(order, "acb");
    EXPECT_THAT([&] { queue.Dequeue(); }, ThrowsMessage<std::logic_error>(StrEq("Priority queue is empty")));
}

TEST(PriorityQueue, StaysOrderedWhenArbitraryPairsAreRemoved) {
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> pairs;
    // 300 values share at most 50 priorities, so ties are plentiful, yet each value is unique and
    // Contains can tell whether the right pair went.
    for (int value = 0; value < 300; ++value) {
        pairs.emplace_back(static_cast<int>(random() % 50), value);
    }
    PriorityQueue<int, int> queue(pairs);
    // A matching priority is not enough for removal; the value must match too.
    EXPECT_FALSE(queue.Remove({pairs[0].first, -1}));
    std::ranges::shuffle(pairs, random);
    while (pairs.size() > 150) {
        ASSERT_TRUE(queue.Remove(pairs.back()));
        ASSERT_FALSE(queue.Contains(pairs.back().second));
        pairs.pop_back();
    }

    std::ranges::sort(pairs);
    for (const auto& pair : pairs) {
        // Only priorities are compared, because pairs with equal priority may leave in another
        // order than the sorted list has.
        ASSERT_EQ(queue.Dequeue().first, pair.first);
    }
}

TEST(PriorityQueue, MergesOnlyQueuesOfOneOrderUnlessGivenAnother) {
    using Queue = PriorityQueue<int, char>;
    const Queue first({{3, 'c'}, {1, 'a'}});
    const Queue second({{2, 'b'}, {0, 'z'}});
    EXPECT_EQ(Queue::MergeQueues(first, second).PeekValue(), 'z');
    // The second queue is empty and the merge still throws, so it is the comparers that must
    // agree, not the contents. Passing a comparer explicitly settles the order for the result.
    EXPECT_THROW(Queue::MergeQueues(first, Queue(Descending)), std::logic_error);
    EXPECT_EQ(Queue::MergeQueues(first, second, Descending).PeekValue(), 'c');
}

TEST(PriorityQueue, IsWalkedInHeapOrderAndNotWhileItChanges) {
    PriorityQueue<int, char> queue;
    queue.Enqueue(3, 'c');
    queue.Enqueue(1, 'a');
    queue.Enqueue(2, 'b');
    // 1 rises above 3 and 2 stays below it, so the storage reads 1, 3, 2. Iteration and CopyTo
    // expose that layout rather than sorted order.
    EXPECT_EQ(Letters(queue), "acb");

    std::vector<std::pair<int, char>> copy(3);
    // Three items starting at index 1 need four places, and the target has three.
    EXPECT_THROW(queue.CopyTo(copy, 1), std::out_of_range);
    queue.CopyTo(copy, 0);
    EXPECT_EQ(Letters(copy), "acb");

    auto cursor = queue.begin();
    queue.Dequeue();
    EXPECT_THROW(++cursor, std::logic_error);
}

TEST(DynamicArray, DoublesWhenFullAndNeverShrinksBelowItsItems) {
    DynamicArray<int> array;
    EXPECT_THROW(array.RemoveAtEnd(), std::out_of_range);
    for (int item = 0; item < 5; ++item) {
        array.Add(item);
    }
    EXPECT_EQ(array.Capacity(), 8);
    // A capacity below the item count is raised to the count, here from 2 to 5.
    array.SetCapacity(2);
    EXPECT_EQ(array.Capacity(), 5);
    array.RemoveAtEnd();
    // Removal lowers the count only; the old value stays in its slot.
    EXPECT_EQ(array.Array()[4], 4);
    array.AddRange(std::vector{7, 8, 9});
    // Four items plus three need 7 places, and AddRange grows to exactly that, where Add doubles.
    EXPECT_EQ(array.Capacity(), 7);
    EXPECT_THAT(array.ToList(), ElementsAre(0, 1, 2, 3, 7, 8, 9));
}

TEST(HashSet, RefusesADuplicate) {
    HashSet<int> set;
    set.Add(1);
    EXPECT_THROW(set.Add(1), std::invalid_argument);
    EXPECT_TRUE(set.Remove(1));
    EXPECT_FALSE(set.Remove(1));
}

TEST(InstancesPool, LendsItsSlotsAndThenTheSharedSpare) {
    InstancesPool<int> pool(2);
    int& first = pool.New();
    int& second = pool.New();
    int& spare = pool.New();
    // Both slots are taken, so further calls hand out one shared instance. Its users overwrite
    // each other, and deleting it is accepted.
    EXPECT_EQ(&spare, &pool.New());
    pool.Delete(spare);
    pool.Delete(first);
    EXPECT_THAT([&] { pool.Delete(first); }, ThrowsMessage<std::invalid_argument>(StrEq("Instance not found.")));
    EXPECT_EQ(pool[0], nullptr);

    auto cursor = pool.begin();
    // Slot 0 was freed, so the walk starts at the second slot. The next New fills slot 0 again,
    // which counts as a modification and stops the cursor.
    EXPECT_EQ(&*cursor, &second);
    EXPECT_EQ(std::next(cursor), pool.end());
    EXPECT_EQ(&pool.New(), &first);
    EXPECT_THAT([&] { ++cursor; },
                ThrowsMessage<std::logic_error>(StrEq("InstancesPool was modified, enumeration cannot continue.")));
}

TEST(SortedMultiCollection, KeepsRepeatedKeysInTheBisectionsOrder) {
    SortedMultiCollection<int, char> natural;
    SortedMultiCollection<int, char> neverEqual(DuplicateKeyComparer<int>);
    for (const char letter : {'a', 'b', 'c', 'd'}) {
        natural.Add(1, letter);
        neverEqual.Add(1, letter);
    }
    // With natural comparison the search stops at an equal middle entry and inserts there: c b a
    // becomes c d b a. A comparer that never reports equality sends each new entry to the front.
    EXPECT_EQ(Letters(natural), "cdba");
    EXPECT_EQ(Letters(neverEqual), "dcba");
    EXPECT_TRUE(natural.Remove(1));
    EXPECT_EQ(natural.Count(), 3);
}

TEST(SortedMultiCollection, ReportsWhereAMissingKeyBelongs) {
    SortedMultiCollection<int, char> collection;
    EXPECT_EQ(collection.Find(4), -1);
    collection.AddRange(std::vector<std::pair<int, char>>{{5, 'e'}, {1, 'a'}, {3, 'c'}});
    // A miss returns the complement of the insertion index: 4 belongs at index 2 of 1, 3, 5. An
    // empty collection gives ~0, which is -1.
    EXPECT_EQ(collection.Find(4), ~2);
    EXPECT_EQ(collection.TryGetValue(3), 'c');
    EXPECT_EQ(collection.TryGetValue(4), std::nullopt);
    EXPECT_THROW(collection[-1], std::out_of_range);

    auto cursor = collection.begin();
    collection.Add(0, 'z');
    EXPECT_THROW(++cursor, std::logic_error);
}

TEST(ListContainer, SharesTheFrontOfItsArray) {
    std::vector<int> array(10);
    KVZorozOrodur::ListContainer<int> view(array, 4);
    view.List()[1] = 7;
    EXPECT_EQ(array[1], 7);
    EXPECT_THAT(view.Array(), ElementsAre(0, 7, 0, 0));
    // A count beyond the array's size is cut to that size, so 20 becomes 10.
    view.SetArray(array, 20);
    EXPECT_EQ(view.List().size(), 10u);
}

TEST(StringReference, CutsWhatDoesNotFitAndPadsItsString) {
    StringReference text(5);
    text.SetText("ab");
    text.Append("cdef");
    EXPECT_EQ(text.Text(), "abcde");
    text.SetText("ab");
    // ToString fills the unused places with zero characters, after which no space is left. The
    // explicit length 5 is needed because a plain literal would end at the first zero.
    EXPECT_EQ(text.ToString(), std::string("ab\0\0\0", 5));
    EXPECT_EQ(text.SpaceLeft(), 0u);
}

} // namespace
} // namespace KVCommon::Container

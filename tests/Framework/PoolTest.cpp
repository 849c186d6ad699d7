// The typed object registry, its component maps and their recycling.
#include "Framework/Pool.h"
#include "Engine/Core/Runtime.h"
#include "Framework/Game.h"
#include "Framework/UIGroup.h"
#include "Support/TestWorld.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using Tavo::Pool;

// The value starts at 0, so a number found in a newly added Health can only come from an earlier
// use of the same object.
struct Health {
    int value = 0;
};

class PoolTest : public ::testing::Test {
protected:
    // Pool is reached through static calls, so its maps would outlive a test. Without this reset,
    // an id such as 1 left in the Health map would make the next test's AddNew(1) throw.
    PoolTest() { Pool::ResetForTests(); }
    Testing::TestWorld world;
};

TEST_F(PoolTest, GetCreatesOneDefaultObjectAndSetReplacesIt) {
    // Held by reference, so the next line compares addresses: a second Get has to return this very
    // object, not an equal one.
    Tavo::Game& first = Pool::Get<Tavo::Game>();
    EXPECT_EQ(&Pool::Get<Tavo::Game>(), &first);
    EXPECT_FALSE(first.isDebugReset);
    EXPECT_EQ(first.emptyData, 0);
    EXPECT_EQ(first.timeDelayFullAds, 0.0f);

    auto replacement = std::make_shared<Tavo::Game>();
    replacement->emptyData = 4;
    Pool::Set(replacement);
    EXPECT_EQ(&Pool::Get<Tavo::Game>(), replacement.get());

    // A null pointer is refused with exactly one logged error.
    Pool::Set(std::shared_ptr<Tavo::Game>());
    EXPECT_EQ(world.Logs().Count(Engine::LogType::Error, "Cannot set null object to Pool"), 1);
    EXPECT_EQ(&Pool::Get<Tavo::Game>(), replacement.get()); // the earlier object stays
}

TEST_F(PoolTest, APublishedComponentIsNotOwnedAndIsForgottenWithItsScene) {
    Tavo::UIGroup* group = nullptr;
    world.AddScene(
        0, [&](Engine::Scene& scene) { group = &scene.CreateObject("UI").AddComponent<Tavo::UIGroup>(); });
    // LocateGroup is what publishes the component: the Get that follows returns the scene's own
    // group instead of creating one.
    group->LocateGroup();
    EXPECT_EQ(&Pool::Get<Tavo::UIGroup>(), group);
    // The step after Destroy comes before the Pool is asked again. From here on group is used only
    // as an address to compare and is not dereferenced.
    world.Runtime().Destroy(group->Object());
    world.Step();
    Tavo::UIGroup& fresh = Pool::Get<Tavo::UIGroup>(); // a default one outside the scene, never the dead one
    EXPECT_NE(&fresh, group);
    EXPECT_FALSE(fresh.textHello.IsLive());
}

TEST_F(PoolTest, RemovedComponentsComeBackAsTheVeryObjectWithTheirOldValues) {
    auto& map = Pool::GetMap<Health>();
    Health& seven = map.AddNew(7);
    seven.value = 42;
    // Remove takes the id out of the map but keeps the object for reuse, which is why the address
    // of seven can still be compared below.
    map.Remove(7);
    EXPECT_FALSE(map.IsContain(7));
    Health& eight = map.AddNew(8);
    EXPECT_EQ(&eight, &seven);
    // AddNew does not reset a recycled object: 42 was written under id 7 and is read back under id
    // 8. Callers have to set each field they rely on.
    EXPECT_EQ(eight.value, 42);
    // Last in, first out.
    Health& a = map.AddNew(1);
    Health& b = map.AddNew(2);
    // Removing 1 and then 2 leaves b on top of the spare objects, so id 3 receives b and id 4
    // receives a.
    map.Remove(1);
    map.Remove(2);
    EXPECT_EQ(&map.AddNew(3), &b);
    EXPECT_EQ(&map.AddNew(4), &a);
}

TEST_F(PoolTest, IdArraysAreCachedUntilTheMapChanges) {
    auto& map = Pool::GetMap<Health>();
    map.AddNew(5);
    map.AddNew(2);
    auto first = map.GetArrayObjID();
    // Compares the handles, not the contents: with no change in between, the same array is handed
    // out again.
    EXPECT_EQ(map.GetArrayObjID(), first);
    // Ids come out ascending, though 5 was added before 2.
    EXPECT_EQ(*first, (std::vector<int>{2, 5}));
    // Only the address is kept here. The list behind it is refilled after a change, so its
    // contents, unlike those of a held array, do not stay as first read.
    const std::vector<int>* list = &map.GetListObjID();
    map.AddNew(9);
    auto second = map.GetArrayObjID();
    EXPECT_NE(second, first);
    EXPECT_EQ(*first, (std::vector<int>{2, 5})); // a held array keeps its ids
    EXPECT_EQ(*second, (std::vector<int>{2, 5, 9}));
    EXPECT_EQ(&map.GetListObjID(), list); // one list object, refilled
    EXPECT_EQ(*list, (std::vector<int>{2, 5, 9}));
}

// Removing after the lists were read: the next reads lack the id (walking them reaches only live ids), an
// array held from before keeps it.
TEST_F(PoolTest, ARemovedIdLeavesTheListsReadAfterIt) {
    auto& map = Pool::GetMap<Health>();
    for (int id : {1, 2, 3})
        map.AddNew(id);
    // This read and the next fill both caches before the removal. Without them the later reads
    // would build their lists for the first time and could not show a stale id.
    ASSERT_EQ(map.GetListObjID(), (std::vector<int>{1, 2, 3}));
    const auto held = map.GetArrayObjID();
    map.Remove(2);
    EXPECT_EQ(map.GetListObjID(), (std::vector<int>{1, 3}));
    EXPECT_EQ(*map.GetArrayObjID(), (std::vector<int>{1, 3}));
    EXPECT_EQ(*held, (std::vector<int>{1, 2, 3}));
    for (int id : map.GetListObjID())
        EXPECT_NO_THROW(map.Get(id)) << id;
}

TEST_F(PoolTest, DuplicateAndMissingIdsFailLikeTheMap) {
    auto& map = Pool::GetMap<Health>();
    map.AddNew(1);
    EXPECT_THROW(map.AddNew(1), std::invalid_argument);
    EXPECT_THROW(map.Add(1, std::make_shared<Health>()), std::invalid_argument);
    EXPECT_THROW(map.Get(2), std::out_of_range);
    map.Remove(2); // absent: ignored
    // The two refused adds and the ignored removal leave the map as it was, with id 1 alone.
    EXPECT_EQ(*map.GetArrayObjID(), (std::vector<int>{1}));
}

TEST_F(PoolTest, RemoveAndRemoveAllReachEveryMapIncludingNewMaps) {
    auto& shared = Pool::GetMap<Health>();
    // NewMap returns a separate map on each call, and GetMap goes on returning the shared one.
    auto& extraA = Pool::NewMap<Health>();
    auto& extraB = Pool::NewMap<Health>();
    EXPECT_NE(&extraA, &extraB);
    EXPECT_EQ(&Pool::GetMap<Health>(), &shared);
    shared.AddNew(5);
    shared.AddNew(6);
    extraA.AddNew(5);
    extraB.AddNew(6);
    // One call reaches every map that has the id: shared goes from {5, 6} to {6}, extraA from {5}
    // to empty, and extraB, which has only 6, is untouched.
    Pool::Remove(5);
    EXPECT_EQ(*shared.GetArrayObjID(), (std::vector<int>{6}));
    EXPECT_TRUE(extraA.GetArrayObjID()->empty());
    EXPECT_EQ(*extraB.GetArrayObjID(), (std::vector<int>{6}));
    // Taken before RemoveAll so that its address can be compared with the object that extraB hands
    // out afterwards under another id.
    Health& freed = extraB.Get(6);
    Pool::RemoveAll();
    EXPECT_TRUE(shared.GetArrayObjID()->empty());
    EXPECT_TRUE(extraB.GetArrayObjID()->empty());
    EXPECT_EQ(&extraB.AddNew(1), &freed); // RemoveAll recycles too
}

} // namespace

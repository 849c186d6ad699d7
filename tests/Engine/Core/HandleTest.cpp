// Handles compare by object and lifetime, not by address alone.
#include "Engine/Core/Handle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Base {
    virtual ~Base() = default;
};
struct Derived : Base {};

TEST(HandleTest, EqualOnlyForTheSameObjectInTheSameLifetime) {
    Derived object;
    auto first = std::make_shared<Engine::LiveToken>();
    const Engine::Handle<Derived> held(&object, first);
    EXPECT_EQ(held, Engine::Handle<Derived>(&object, first));
    EXPECT_EQ(Engine::Handle<Base>(held), Engine::Handle<Base>(&object, first)); // through a conversion
    EXPECT_EQ(Engine::Handle<Derived>(), Engine::Handle<Derived>());

    // The object is destroyed and another one is made at its address: a new lifetime, a new token.
    first->alive = false;
    auto second = std::make_shared<Engine::LiveToken>();
    const Engine::Handle<Derived> reused(&object, second);
    EXPECT_NE(held, reused);
    EXPECT_FALSE(held.Is(&object));
    EXPECT_TRUE(reused.Is(&object));
    EXPECT_NE(held, Engine::Handle<Derived>());
}

} // namespace

// The engine's error vocabulary: a programmer error says where it was caught, a result never
// claims success without a value.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/check.hpp"
#include "engine/core/status.hpp"
#include "engine/core/world.hpp"

namespace engine {
namespace {

TEST(Errors, AskingForTheWorldBeforeOneIsMadeIsACheckFailureNamingWhereItWasChecked) {
    // This uses plain TEST instead of the world fixture because it needs a process in which no
    // world is current.
    ASSERT_FALSE(World::HasCurrent());
    try {
        World::Current();
        FAIL() << "a world was handed out where none exists";
    } catch (const CheckFailure& e) {
        EXPECT_STREQ(e.what(), "no engine world exists");
        // The location must be that of the check inside the engine, not of the call made here.
        EXPECT_NE(std::string(e.where().file_name()).find("engine/core/world.cpp"), std::string::npos)
            << e.where().file_name();
        EXPECT_GT(e.where().line(), 0u);
    }
}

// A success status carries no value, so a Result built from one has nothing to hand out. It must
// turn into a failure with a message of its own, or a caller could dereference a missing int.
TEST(Errors, AResultMadeFromASuccessIsAFailureNotAnEmptyValue) {
    Result<int> value = 3;
    EXPECT_TRUE(value);
    EXPECT_EQ(*value, 3);
    EXPECT_TRUE(value.status().ok());

    Result<int> failed = Status::Failure("clip.wav: not a RIFF/WAVE file");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.message(), "clip.wav: not a RIFF/WAVE file");

    Result<int> empty = Status::Ok();
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.message().empty());
}

}  // namespace
}  // namespace engine

/*
 * Checks that JSON nested past a fixed depth ends in an error that can be caught, both in the
 * parser itself and when a scene is opened from text. The depth is counted on real brackets, not
 * on those inside strings.
 */
#include "engine/core/Json.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Layout.h"
#include "support/EngineFixture.h"

TEST(ParseJson, NestingBeyondTheLimitIsRefusedAndBracketsInStringsDoNotCount) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_NO_THROW(engine::parseJson(nested(engine::kMaxJsonDepth)));
    EXPECT_THROW(engine::parseJson(nested(engine::kMaxJsonDepth + 1)), engine::JsonError);
    EXPECT_THROW(engine::parseJson(nested(1000000)), engine::JsonError);
    EXPECT_THROW(engine::parseJson("{\"a\": [1, 2"), engine::JsonError);
    // The string holds 500 brackets, one escaped quote and two braces, so 503 characters once the
    // backslash is dropped. The escaped quote must not end the string for the depth count, or the
    // braces would be counted.
    const std::string brackets = "{\"text\": \"" + std::string(500, '[') + "\\\"{{\"}";
    EXPECT_EQ(engine::parseJson(brackets)["text"].get<std::string>().size(), 503u);
}

class DeepLayout : public EngineFixture {};

TEST_F(DeepLayout, LayoutNestedTooDeepIsALayoutErrorNotACrash) {
    std::string deep = "{\"objects\": [";
    // The lists are never closed, so the text is also cut short; looking for "nested deeper" in
    // the message shows that the depth was the reason given.
    for (int i = 0; i < 100000; ++i) deep += "{\"name\": \"o\", \"children\": [";
    try {
        eng->openSceneFromText("Deep", deep);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
}

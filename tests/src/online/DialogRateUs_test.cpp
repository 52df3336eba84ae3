#include "online/DialogRateUs.h"

#include <gtest/gtest.h>

#include "src/online/OnlineFixture.h"

namespace {

class DialogRateUsTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Config::set("pathNotification", "");  // no notice service: the prompt alone
    }
    bool promptShown() {
        auto* b = find("Canvas/DialogRateUs/Body");
        return b && b->activeSelf();
    }
    DialogRateUs* rate() { return comp<DialogRateUs>("Canvas/DialogRateUs"); }
    void later(std::time_t seconds) { now += seconds; }
};

constexpr std::time_t kDay = 86400;

}  // namespace

TEST_F(DialogRateUsTest, ThePromptWaitsForTheEighthStartAndTwoDaysAfterTheFirst) {
    const std::time_t first = now;
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        start();
        EXPECT_FALSE(promptShown());
        later(kDay);  // long past the two days: the count alone holds it back
    }
    EXPECT_EQ(prefs().getFloat("FirtsLaunch", 0), float(first));
    EXPECT_EQ(prefs().getInt("LaunchCount1", 0), 7);

    // Count 8 too soon after the first start, on a fresh installation.
    prefs().setFloat("FirtsLaunch", float(now));
    start();
    EXPECT_EQ(prefs().getInt("LaunchCount1", 0), 8);
    EXPECT_FALSE(promptShown());
    later(2 * kDay - 600);
    start();
    EXPECT_FALSE(promptShown());
    later(600);
    start();
    EXPECT_TRUE(promptShown());
    EXPECT_TRUE(DialogNotification::shaMostrat);
    EXPECT_EQ(prefs().getInt("LaunchCount1", 0), 10);

    // Leaving without a press changes nothing: it comes back at the next start.
    start();
    EXPECT_TRUE(promptShown());
}

TEST_F(DialogRateUsTest, NoThanksRestartsTheCountAndRateNowEndsItForGood) {
    prefs().setFloat("FirtsLaunch", float(now - 3 * kDay));
    prefs().setInt("LaunchCount1", 7);
    start();
    ASSERT_TRUE(promptShown());
    rate()->buttonNoThanks()->click();
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(prefs().getInt("LaunchCount1", -1), 0);
    for (int i = 1; i <= 7; ++i) {
        start();
        EXPECT_FALSE(promptShown()) << i;
    }
    start();
    ASSERT_TRUE(promptShown());

    urls->opened.clear();
    rate()->buttonRateNow()->click();
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(urls->opened,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=com.zorvan.lumetto"});
    EXPECT_EQ(prefs().getInt("dontShowAgainRate2", 0), 1);
    prefs().setFloat("FirtsLaunch", 0);  // even an unset first launch is not written again
    for (int i = 0; i < 10; ++i) start();
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(prefs().getInt("LaunchCount1", -1), 8);
    EXPECT_EQ(prefs().getFloat("FirtsLaunch", -1), 0.f);
}

TEST_F(DialogRateUsTest, TheDayTestIsDoneInThirtyTwoBitFloats) {
    // A first launch on a multiple of 128 s: 50 s short of two days rounds to two days as a float.
    const std::time_t first = std::time_t(1710000000 / 128 * 128);
    prefs().setFloat("FirtsLaunch", float(first));
    prefs().setInt("LaunchCount1", 20);
    now = first + 2 * kDay - 50;
    start();
    EXPECT_TRUE(promptShown());

    prefs().setInt("dontShowAgainRate2", 0);
    now = first + 2 * kDay - 100;  // rounds down, to 128 s short
    start();
    EXPECT_FALSE(promptShown());
}

TEST_F(DialogRateUsTest, ANoticeShownOnTheSameScreenWinsAndTheStartStillCounts) {
    Config::set("pathNotification", service.base() + "/notification");
    prefs().setInt("firts_time_open_app", 1);
    prefs().setString("text_information2", "5;5;com.a;Hi;;");
    prefs().setFloat("FirtsLaunch", float(now - 3 * kDay));
    prefs().setInt("LaunchCount1", 9);
    start();
    EXPECT_TRUE(noticeShown());
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(prefs().getInt("LaunchCount1", 0), 10);

    prefs().setString("text_information2", "");
    start();
    EXPECT_FALSE(noticeShown());
    EXPECT_TRUE(promptShown());
}

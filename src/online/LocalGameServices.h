#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/GameServices.h"

// The desktop's game services: a local player ("Player") whose achievements, best scores and saved
// games live in their own SQLite file, game_services.db in the data folder, and leaderboard and
// achievement screens drawn as overlays in the game's look. Sign-in succeeds unless the configuration
// value "gameServicesSignIn" is "fail" or "cancel".
class LocalGameServices : public engine::GameServices {
public:
    static constexpr const char* kFileName = "game_services.db";

    // Kept in the data folder; an empty folder keeps everything in memory.
    explicit LocalGameServices(const std::string& dataPath);
    ~LocalGameServices() override;

    void activate() override;
    bool isActivated() const override { return activated_; }
    void setDebugLogging(bool on) override { debugLogging_ = on; }
    bool isSignedIn() const override { return signedIn_; }
    std::string localPlayerName() const override { return "Player"; }
    void signIn(Done done) override;

    void reportProgress(const std::string& achievementId, double percent, Done done = {}) override;
    void reportScore(int64_t score, const std::string& leaderboardId, Done done = {}) override;
    void incrementAchievement(const std::string& achievementId, int32_t steps, Done done = {}) override;

    void showLeaderboards() override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void showAchievements() override;

    void openSavedGame(const std::string& name, SavedGameDone done) override;
    void readSavedGame(const engine::SavedGame& game, SavedDataDone done) override;
    void commitSavedGame(const engine::SavedGame& game, const engine::SavedGameChanges& changes,
                         std::vector<uint8_t> data, SavedGameDone done) override;
    void showSelectSavedGameUI(const std::string& title, uint32_t maxDisplayed, bool allowCreate, bool allowDelete,
                               SelectDone done) override;

    // One of the game's achievements, as the local player holds it.
    struct Achievement {
        std::string id;
        std::string tag;  // translation tag of its name
        bool unlocked = false;
    };
    // The game's five achievements in ladder order.
    std::vector<Achievement> achievements() const;
    // The local player's best score on a leaderboard, if any was reported.
    std::optional<int64_t> bestScore(const std::string& leaderboardId) const;

private:
    struct Store;
    bool canDeliver(const std::string& what) const;
    void debugLog(const std::string& line) const;
    void showScreen(const std::string& templateName);

    std::unique_ptr<Store> store_;
    bool activated_ = false;
    bool signedIn_ = false;
    bool debugLogging_ = true;
};

#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

// Outcome of a saved-game operation.
enum class SavedGameStatus { Success, NotSignedIn, NotFound, InternalError };
const char* statusName(SavedGameStatus s);

// Outcome of the saved-games selection screen.
enum class SelectUIStatus { SavedGameSelected, UserClosedUI, NotSignedIn, InternalError };
const char* statusName(SelectUIStatus s);

// A saved game ("snapshot") as the service describes it.
struct SavedGame {
    std::string name;
    std::string description;
    double playedTimeSeconds = 0;
    bool isOpen = false;
    // Printable form for logs: "SavedGame(name, description, played 12.5 s)".
    std::string toString() const;
};

// Metadata written with a commit; an unset item keeps the stored value.
struct SavedGameChanges {
    bool setPlayedTime = false;
    double playedTimeSeconds = 0;
    bool setDescription = false;
    std::string description;
    std::vector<uint8_t> coverPng;  // empty = keep the stored cover
};

// The game-services client (achievements, leaderboards, sign-in, saved games), as a remote service
// behaves: every call is accepted at any time, returns at once, never throws, and its completion runs
// on a later frame, from poll(). The owner calls poll() once per frame.
class GameServices {
public:
    using Done = std::function<void(bool success)>;
    using SavedGameDone = std::function<void(SavedGameStatus, const SavedGame&)>;
    using SavedDataDone = std::function<void(SavedGameStatus, const std::vector<uint8_t>&)>;
    using SelectDone = std::function<void(SelectUIStatus, const SavedGame&)>;

    virtual ~GameServices() = default;

    // Makes this client the platform's social service; reports and screens are dropped until then.
    virtual void activate() = 0;
    virtual bool isActivated() const = 0;
    virtual void setDebugLogging(bool on) = 0;

    // The local player's own flag, as of this moment.
    virtual bool isSignedIn() const = 0;
    virtual std::string localPlayerName() const = 0;
    // Interactive sign-in; `done` runs exactly once with the outcome (a cancel is a failure).
    virtual void signIn(Done done) = 0;

    virtual void reportProgress(const std::string& achievementId, double percent, Done done = {}) = 0;
    virtual void reportScore(int64_t score, const std::string& leaderboardId, Done done = {}) = 0;
    virtual void incrementAchievement(const std::string& achievementId, int32_t steps, Done done = {}) = 0;

    // Screens; each call returns at once and the screen opens on a later frame.
    virtual void showLeaderboards() = 0;
    virtual void showLeaderboard(const std::string& leaderboardId) = 0;
    virtual void showAchievements() = 0;

    // Saved games: open (created when absent), read its data, write data and metadata.
    virtual void openSavedGame(const std::string& name, SavedGameDone done) = 0;
    virtual void readSavedGame(const SavedGame& game, SavedDataDone done) = 0;
    virtual void commitSavedGame(const SavedGame& game, const SavedGameChanges& changes, std::vector<uint8_t> data,
                                 SavedGameDone done) = 0;

    // The saved-games selection screen: at most maxDisplayed saves; the player picks one, asks for a new
    // save (a game without a name, when allowCreate) or closes it. Closed unless a client offers one.
    virtual void showSelectSavedGameUI(const std::string& title, uint32_t maxDisplayed, bool allowCreate,
                                       bool allowDelete, SelectDone done);

    // Runs the completions of the calls made before this frame, in call order. Completions queued
    // while it runs wait for the next frame.
    void poll();
    // The owner's frame counter, read when a call is made (the engine attaches its own); without one,
    // each poll counts as a frame.
    void attachFrameCounter(const uint64_t* frames) { frames_ = frames; }

protected:
    // Queues fn as the completion of a call made now.
    void later(std::function<void()> fn);

private:
    uint64_t now() const;
    struct Pending {
        uint64_t frame;
        std::function<void()> fn;
    };
    std::vector<Pending> pending_;
    uint64_t polls_ = 0;  // the frame count when no counter is attached
    const uint64_t* frames_ = nullptr;
};

// Records every call as a line ("reportProgress CgkIabc 100") and answers as a service would:
// reports succeed while activated and signed in, sign-in gives `signInOutcome`.
class RecordingGameServices : public GameServices {
public:
    enum class SignInOutcome { Success, Failure, Cancel };

    std::vector<std::string> calls;
    SignInOutcome signInOutcome = SignInOutcome::Success;
    bool activated = false;
    bool debugLogging = true;
    bool signedIn = false;
    std::map<std::string, std::vector<uint8_t>> savedData;
    // What the selection screen answers.
    SelectUIStatus selectOutcome = SelectUIStatus::UserClosedUI;
    std::string selectedName;

    void activate() override;
    bool isActivated() const override { return activated; }
    void setDebugLogging(bool on) override;
    bool isSignedIn() const override { return signedIn; }
    std::string localPlayerName() const override { return "Player"; }
    void signIn(Done done) override;
    void reportProgress(const std::string& achievementId, double percent, Done done = {}) override;
    void reportScore(int64_t score, const std::string& leaderboardId, Done done = {}) override;
    void incrementAchievement(const std::string& achievementId, int32_t steps, Done done = {}) override;
    void showLeaderboards() override { calls.push_back("showLeaderboards"); }
    void showLeaderboard(const std::string& id) override { calls.push_back("showLeaderboard " + id); }
    void showAchievements() override { calls.push_back("showAchievements"); }
    void openSavedGame(const std::string& name, SavedGameDone done) override;
    void readSavedGame(const SavedGame& game, SavedDataDone done) override;
    void commitSavedGame(const SavedGame& game, const SavedGameChanges& changes, std::vector<uint8_t> data,
                         SavedGameDone done) override;
    void showSelectSavedGameUI(const std::string& title, uint32_t maxDisplayed, bool allowCreate, bool allowDelete,
                               SelectDone done) override;

private:
    void answer(Done done, bool ok);
};

}  // namespace engine

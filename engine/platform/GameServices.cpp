/*
 * Queues the completion of each saved-game, sign-in or report call and runs it on a later frame,
 * and supplies a recording client that logs calls and answers them from its public fields. A call
 * adds its line to the log at once, then hands a lambda to later(), which stamps it with the
 * current frame. poll() releases the lambdas whose stamp is older than the present frame. Some
 * answers are fixed when the call is made, others are read from the fields when the completion
 * runs.
 */
#include "engine/platform/GameServices.h"

#include <sstream>

#include "engine/core/Log.h"

namespace engine {

const char* statusName(SavedGameStatus s) {
    switch (s) {
        case SavedGameStatus::Success:
            return "Success";
        case SavedGameStatus::NotSignedIn:
            return "NotSignedIn";
        case SavedGameStatus::NotFound:
            return "NotFound";
        case SavedGameStatus::InternalError:
            return "InternalError";
    }
    // Reached only by a value outside the enumerators; without a default label the compiler can
    // still warn about an unhandled one.
    return "InternalError";
}

const char* statusName(SelectUIStatus s) {
    switch (s) {
        case SelectUIStatus::SavedGameSelected:
            return "SavedGameSelected";
        case SelectUIStatus::UserClosedUI:
            return "UserClosedUI";
        case SelectUIStatus::NotSignedIn:
            return "NotSignedIn";
        case SelectUIStatus::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

void GameServices::showSelectSavedGameUI(const std::string&, uint32_t, bool, bool, SelectDone done) {
    later([done = std::move(done)] {
        if (done) done(SelectUIStatus::UserClosedUI, SavedGame{});
    });
}

void RecordingGameServices::showSelectSavedGameUI(const std::string& title, uint32_t maxDisplayed, bool allowCreate,
                                                  bool allowDelete, SelectDone done) {
    calls.push_back("showSelectSavedGameUI " + title + " " + std::to_string(maxDisplayed) + " " +
                    (allowCreate ? "create" : "nocreate") + " " + (allowDelete ? "delete" : "nodelete"));
    // The outcome and name are read when the completion runs, so changing them after the call but
    // before that poll still takes effect.
    later([this, done = std::move(done)] {
        SavedGame g;
        g.name = selectedName;
        if (done) done(selectOutcome, g);
    });
}

std::string SavedGame::toString() const {
    std::ostringstream s;
    s << "SavedGame(" << name << ", " << description << ", played " << playedTimeSeconds << " s)";
    return s.str();
}

// An attached counter takes precedence and is read through the pointer each time, so it must
// outlive its use here.
uint64_t GameServices::now() const { return frames_ ? *frames_ : polls_; }

void GameServices::later(std::function<void()> fn) { pending_.push_back({now(), std::move(fn)}); }

void GameServices::poll() {
    // Counting first makes earlier calls due when no counter is attached: a call stamped 3 runs
    // once this reaches 4, and one queued by that completion is stamped 4 and waits for 5.
    ++polls_;
    const uint64_t frame = now();
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    // The strict comparison holds back calls made in the present frame, and the single pass keeps
    // call order in both lists.
    for (auto& p : pending_) (p.frame < frame ? due : waiting).push_back(std::move(p));
    // Must come before the completions run: they may call later(), which appends to pending_ while
    // the loop walks the separate due list.
    pending_ = std::move(waiting);
    for (auto& p : due) {
        // A completion belongs to the caller; one that throws must not take the others with it.
        try {
            p.fn();
        } catch (const std::exception& e) {
            log::error(std::string("game services: a completion failed: ") + e.what());
        } catch (...) {
            log::error("game services: a completion failed");
        }
    }
}

namespace {
// Stream formatting drops trailing zeros, so 100.0 is logged as "100", where std::to_string would
// give "100.000000".
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// The result is settled by the caller beforehand: a report made in the same frame as the first
// signIn still fails, since signedIn is not yet true when ok is computed.
void RecordingGameServices::answer(Done done, bool ok) {
    later([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void RecordingGameServices::activate() {
    calls.push_back("activate");
    activated = true;
}

void RecordingGameServices::setDebugLogging(bool on) {
    calls.push_back(on ? "debugLogging on" : "debugLogging off");
    debugLogging = on;
}

void RecordingGameServices::signIn(Done done) {
    calls.push_back("signIn");
    SignInOutcome outcome = signInOutcome;
    later([this, done = std::move(done), outcome] {
        // Set before done runs, so the callback already sees the player signed in. Failure and
        // Cancel leave the flag as it was.
        if (outcome == SignInOutcome::Success) signedIn = true;
        if (done) done(outcome == SignInOutcome::Success);
    });
}

void RecordingGameServices::reportProgress(const std::string& id, double percent, Done done) {
    calls.push_back("reportProgress " + id + " " + number(percent));
    answer(std::move(done), activated && signedIn);
}

void RecordingGameServices::reportScore(int64_t score, const std::string& id, Done done) {
    calls.push_back("reportScore " + id + " " + std::to_string(score));
    answer(std::move(done), activated && signedIn);
}

void RecordingGameServices::incrementAchievement(const std::string& id, int32_t steps, Done done) {
    calls.push_back("increment " + id + " " + std::to_string(steps));
    answer(std::move(done), activated && signedIn);
}

void RecordingGameServices::openSavedGame(const std::string& name, SavedGameDone done) {
    calls.push_back("openSavedGame " + name);
    // Sign-in is checked at completion time. With signIn and then this call in one frame, the
    // sign-in completion runs first and the open succeeds.
    later([this, name, done = std::move(done)] {
        SavedGame g;
        g.name = name;
        g.isOpen = signedIn;
        if (done) done(signedIn ? SavedGameStatus::Success : SavedGameStatus::NotSignedIn, g);
    });
}

void RecordingGameServices::readSavedGame(const SavedGame& game, SavedDataDone done) {
    calls.push_back("readSavedGame " + game.name);
    later([this, game, done = std::move(done)] {
        if (!done) return;
        auto it = savedData.find(game.name);
        if (!signedIn)
            done(SavedGameStatus::NotSignedIn, {});
        else if (it == savedData.end())
            done(SavedGameStatus::Success, {});
        else
            done(SavedGameStatus::Success, it->second);
    });
}

void RecordingGameServices::commitSavedGame(const SavedGame& game, const SavedGameChanges& changes,
                                            std::vector<uint8_t> data, SavedGameDone done) {
    calls.push_back("commitSavedGame " + game.name + " " + std::to_string(data.size()) + " bytes");
    later([this, game, changes, data = std::move(data), done = std::move(done)] {
        // The caller gets back a copy with the changed metadata; only the data bytes go into
        // savedData. When not signed in, nothing is stored and the game returns unchanged.
        SavedGame g = game;
        if (signedIn) {
            savedData[game.name] = data;
            if (changes.setDescription) g.description = changes.description;
            if (changes.setPlayedTime) g.playedTimeSeconds = changes.playedTimeSeconds;
        }
        if (done) done(signedIn ? SavedGameStatus::Success : SavedGameStatus::NotSignedIn, g);
    });
}

}  // namespace engine

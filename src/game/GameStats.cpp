/*
 * Keeps the player's lifetime counters in the settings store and works out the figures shown from
 * them. The record functions add to plain counters, while seen questions are one bit per row id in
 * a hex string, four rows to a digit with the lowest row in the lowest bit. seenByTopic() sets
 * that string against the rows of the question database.
 */
#include "game/GameStats.h"

#include <algorithm>
#include <cmath>

#include "common/Int32.h"
#include "common/Logs.h"
#include "common/Prefs.h"
#include "game/DataBaseAccess.h"
#include "i18n/Idioma.h"

namespace {

constexpr int64_t kMaxRow = 1 << 20;  // a bit string never grows past 128 KiB of hex

// A negative stored value counts as 0, and the sum is made in 64 bits before it is wrapped to the
// stored size.
void add(const std::string& key, int64_t n) {
    Prefs::setInt(key, wrapInt32(std::max<int64_t>(0, Prefs::getInt(key, 0)) + n));
}

int32_t count(const std::string& key) { return std::max(0, Prefs::getInt(key, 0)); }

// Lower case only, as recordSeen() writes it; a capital gives -1, which makes bits() reject the
// whole string.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string seenKey() { return GameStats::kSeenKey + Idioma::getIdioma(); }

// The topic (1 to 6) of a database topic number.
int topicOf(int tematrivial) {
    // Inverts getTemaBDD() by trial, so the mapping is kept in one place: database number 4 gives
    // topic 3. A number that no topic maps to gives 0.
    for (int t = 1; t <= 6; ++t)
        if (DataBaseAccess::getTemaBDD(t) == tematrivial) return t;
    return 0;
}

}  // namespace

void GameStats::recordGame() { add(kGamesKey, 1); }

void GameStats::recordSeconds(double s) {
    // NaN fails the first test and infinity the second, as neither can be cast to an integer. The
    // fraction is dropped: 59.9 adds 59.
    if (s >= 1 && std::isfinite(s)) add(kSecondsKey, int64_t(s));
}

void GameStats::recordAnswer(int topic, bool isRight) {
    if (topic < 1 || topic > 6) return;
    // Both counters belong to one answer and are read as a pair, so they are written in one
    // transaction.
    Prefs::transaction([&] {
        add(kAskedKey + std::to_string(topic), 1);
        if (isRight) add(kRightKey + std::to_string(topic), 1);
    });
}

int32_t GameStats::games() { return count(kGamesKey); }
int32_t GameStats::seconds() { return count(kSecondsKey); }
int32_t GameStats::asked(int topic) { return count(kAskedKey + std::to_string(topic)); }
// Capped at the asked count, so that stored values which disagree cannot give more than 100
// percent.
int32_t GameStats::right(int topic) { return std::min(count(kRightKey + std::to_string(topic)), asked(topic)); }

int GameStats::percentRight(int topic) {
    const int32_t a = asked(topic);
    return a > 0 ? int(std::lround(100.0 * right(topic) / a)) : -1;
}

int GameStats::percentRightAll() {
    // Six 32-bit counts can add up to more than 32 bits hold.
    int64_t a = 0, r = 0;
    for (int t = 1; t <= 6; ++t) a += asked(t), r += right(t);
    return a > 0 ? int(std::lround(100.0 * double(r) / double(a))) : -1;
}

std::string GameStats::bits(const std::string& stored) {
    // One bad character drops the whole string; nothing is salvaged from the rest.
    for (char c : stored)
        if (hexValue(c) < 0) return "";
    return stored;
}

bool GameStats::seen(int64_t rowid) {
    if (rowid < 0 || rowid >= kMaxRow) return false;
    const std::string b = bits(Prefs::getString(seenKey(), ""));
    // Row 6 is bit 2 of digit 1. A row past the end of the string has not been seen.
    const size_t at = size_t(rowid / 4);
    return at < b.size() && (hexValue(b[at]) >> (rowid % 4) & 1);
}

void GameStats::recordSeen(int64_t rowid) {
    if (rowid < 0 || rowid >= kMaxRow) return;
    const std::string stored = Prefs::getString(seenKey(), "");
    std::string b = bits(stored);
    // bits() returns the whole text or nothing, so a different size means it was rejected.
    if (b.size() != stored.size()) Logs::error(seenKey() + ": not a list of rows; started afresh");
    const size_t at = size_t(rowid / 4);
    // Padding with '0' leaves the rows in between unseen: row 6 on an empty string makes "00",
    // then "04".
    if (b.size() <= at) b.resize(at + 1, '0');
    const int v = hexValue(b[at]) | 1 << (rowid % 4);
    if (v == hexValue(b[at])) return;
    b[at] = "0123456789abcdef"[v];
    Prefs::setString(seenKey(), b);
}

std::map<int, GameStats::Seen> GameStats::seenByTopic() {
    std::map<int, Seen> out;
    // Each topic gets an entry up front, so callers find 0 of 0 even when the database cannot be
    // read.
    for (int t = 1; t <= 6; ++t) out[t] = {};
    try {
        auto connection = DataBaseAccess::getConnection();
        const std::string b = bits(Prefs::getString(seenKey(), ""));
        for (auto& row : connection->query("select rowid as r, tematrivial as t from " + DataBaseAccess::TAULA +
                                           " where tema != ''")) {
            const auto* id = std::get_if<int64_t>(&row["r"]);
            const auto* tt = std::get_if<int64_t>(&row["t"]);
            if (!id || !tt) continue;
            const int topic = topicOf(int(*tt));
            if (topic == 0) continue;
            ++out[topic].total;
            const size_t at = size_t(*id / 4);
            // The sign is tested before the shift: row -1 would otherwise land on digit 0 with a
            // negative shift.
            if (*id >= 0 && at < b.size() && (hexValue(b[at]) >> (*id % 4) & 1)) ++out[topic].seen;
        }
    } catch (const std::exception& e) {
        Logs::error(std::string("statistics: ") + e.what());
    }
    return out;
}

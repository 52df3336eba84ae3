#include "game/FreshQuestions.h"

#include <algorithm>
#include <cstdint>

#include "common/Logs.h"
#include "common/Prefs.h"
#include "engine/io/Crypto.h"
#include "shell/PlaySettings.h"

namespace FreshQuestions {

namespace {

std::string askedKey(const std::string& pack) { return "fresh_asked_" + pack; }
std::string setKey(const std::string& pack) { return "fresh_set_" + pack; }

// The question set's fingerprint: its size and an FNV-1a hash of its ids in order.
std::string fingerprint(std::vector<int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    uint64_t h = 1469598103934665603ull;
    for (int64_t id : ids)
        for (int b = 0; b < 8; ++b) {
            h ^= (uint64_t(id) >> (8 * b)) & 0xff;
            h *= 1099511628211ull;
        }
    return std::to_string(ids.size()) + ":" + std::to_string(h);
}

void putVarint(engine::crypto::Bytes& out, uint64_t v) {
    do {
        const uint8_t low = v & 0x7f;
        v >>= 7;
        out.push_back(v ? uint8_t(low | 0x80) : low);
    } while (v);
}

// The record's bytes: each id as its distance from the one before, then its count.
struct Writer {
    engine::crypto::Bytes out;
    uint64_t last = 0;
    void add(int64_t id, uint32_t count) {
        if (id < 0 || count == 0) return;  // SQLite's own row ids are never negative
        putVarint(out, uint64_t(id) - last);
        putVarint(out, count);
        last = uint64_t(id);
    }
};

// The record of the pack in use as last read or written, with the text it was made from: a draw
// reads it without decoding the whole text again, and it is decoded afresh whenever the stored
// text is not that one (another pack, a write elsewhere, another store). Only one pack's is kept:
// a language switch decodes once. A pack's row ids run from 1 up, so the counts are also kept in
// an array by id, which a draw looks through for a whole band.
struct Kept {
    static constexpr int64_t kDenseIds = int64_t(1) << 20;  // beyond this id, the map alone
    std::string pack, text;
    Record record;
    std::vector<uint32_t> byId;
    bool dense = false;
    bool valid = false;

    void load(const std::string& packName, std::string stored) {
        valid = false;
        record = decode(stored);
        pack = packName;
        text = std::move(stored);
        byId.clear();
        dense = record.empty() || (record.begin()->first >= 0 && record.rbegin()->first < kDenseIds);
        if (dense && !record.empty()) {
            byId.assign(size_t(record.rbegin()->first) + 1, 0);
            for (auto [id, n] : record) byId[size_t(id)] = n;
        }
        valid = true;
    }
    uint32_t times(int64_t id) const {
        if (dense) return id >= 0 && uint64_t(id) < byId.size() ? byId[size_t(id)] : 0u;
        auto it = record.find(id);
        return it == record.end() ? 0u : it->second;
    }
    // The text of the record, from the array when there is one (ascending ids as the map has them).
    std::string encoded() const {
        if (!dense) return encode(record);
        Writer w;
        w.out.reserve(record.size() * 3);
        for (size_t id = 0; id < byId.size(); ++id) w.add(int64_t(id), byId[id]);
        return engine::crypto::base64Encode(w.out);
    }
    void bump(int64_t id) {
        uint32_t& n = record[id];
        if (n < UINT32_MAX) ++n;
        if (!dense) return;
        if (id < 0 || id >= kDenseIds) {
            dense = false;
            byId = {};
            return;
        }
        if (uint64_t(id) >= byId.size()) byId.resize(size_t(id) + 1, 0);
        byId[size_t(id)] = n;
    }
};

Kept& kept() {
    static Kept k;
    return k;
}

Kept& current(const std::string& pack) {
    Kept& k = kept();
    std::string text = Prefs::getString(askedKey(pack), "");
    if (!k.valid || k.pack != pack || k.text != text) k.load(pack, std::move(text));
    return k;
}

}  // namespace

bool enabled() { return PlaySettings::get(PlaySettings::freshQuestions) == 1; }

std::string encode(const Record& record) {
    Writer w;
    for (auto [id, count] : record) w.add(id, count);
    return engine::crypto::base64Encode(w.out);
}

Record decode(const std::string& text) {
    Record out;
    if (text.empty()) return out;
    const auto decoded = engine::crypto::base64Decode(text);
    if (!decoded) {
        Logs::warn("fresh questions: the record cannot be read, it starts afresh: " + decoded.error());
        return out;
    }
    const engine::crypto::Bytes& bytes = *decoded;
    uint64_t last = 0, value = 0, id = 0;
    int shift = 0;
    bool isCount = false;
    for (uint8_t b : bytes) {
        if (shift > 56) {
            Logs::warn("fresh questions: the record is damaged; it starts afresh");
            return {};
        }
        value |= uint64_t(b & 0x7f) << shift;
        shift += 7;
        if (b & 0x80) continue;
        if (isCount) {
            out[int64_t(id)] = uint32_t(std::min<uint64_t>(value, UINT32_MAX));
        } else {
            id = last + value;
            last = id;
        }
        isCount = !isCount;
        value = 0, shift = 0;
    }
    if (isCount) {
        Logs::warn("fresh questions: the record is cut short; it starts afresh");
        return {};
    }
    return out;
}

void usePack(const std::string& pack, const std::vector<int64_t>& allIds) {
    const std::string now = fingerprint(allIds);
    if (Prefs::getString(setKey(pack), "") == now) return;
    // Another set of questions: what was asked of the old one says nothing about this one.
    Prefs::setString(askedKey(pack), "");
    Prefs::setString(setKey(pack), now);
}

Record asked(const std::string& pack) { return current(pack).record; }

void markAsked(const std::string& pack, int64_t rowid) {
    Kept& k = current(pack);
    k.valid = false;  // until the text written is known
    k.bump(rowid);
    k.text = k.encoded();
    Prefs::setString(askedKey(pack), k.text);
    k.valid = true;
}

int64_t pick(const std::string& pack, const std::vector<int64_t>& ids, const std::set<int64_t>& tried,
             std::mt19937& rnd) {
    const Kept& k = current(pack);
    // One pass: the ids asked the fewest times so far, in the order of `ids`.
    std::vector<int64_t> fresh;
    auto fewest = [&](bool skipTried) {
        uint32_t least = UINT32_MAX;
        for (int64_t id : ids) {
            if (skipTried && !tried.empty() && tried.count(id)) continue;
            const uint32_t times = k.times(id);
            if (times > least) continue;
            if (times < least) least = times, fresh.clear();
            fresh.push_back(id);
        }
    };
    fewest(true);
    if (fresh.empty()) fewest(false);
    return fresh[std::uniform_int_distribution<size_t>(0, fresh.size() - 1)(rnd)];
}

}  // namespace FreshQuestions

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

void save(const std::string& pack, const Record& r) { Prefs::setString(askedKey(pack), encode(r)); }

void putVarint(engine::crypto::Bytes& out, uint64_t v) {
    do {
        const uint8_t low = v & 0x7f;
        v >>= 7;
        out.push_back(v ? uint8_t(low | 0x80) : low);
    } while (v);
}

}  // namespace

bool enabled() { return PlaySettings::get(PlaySettings::freshQuestions) == 1; }

std::string encode(const Record& record) {
    engine::crypto::Bytes out;
    uint64_t last = 0;
    for (auto [id, count] : record) {
        if (id < 0 || count == 0) continue;  // SQLite's own row ids are never negative
        putVarint(out, uint64_t(id) - last);
        putVarint(out, count);
        last = uint64_t(id);
    }
    return engine::crypto::base64Encode(out);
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

Record asked(const std::string& pack) { return decode(Prefs::getString(askedKey(pack), "")); }

void markAsked(const std::string& pack, int64_t rowid) {
    Record r = asked(pack);
    uint32_t& n = r[rowid];
    if (n < UINT32_MAX) ++n;
    save(pack, r);
}

int64_t pick(const std::string& pack, const std::vector<int64_t>& ids, const std::set<int64_t>& tried,
             std::mt19937& rnd) {
    const Record r = asked(pack);
    auto timesAsked = [&](int64_t id) {
        auto it = r.find(id);
        return it == r.end() ? 0u : it->second;
    };
    std::vector<int64_t> from;
    for (int64_t id : ids)
        if (!tried.count(id)) from.push_back(id);
    if (from.empty()) from = ids;
    uint32_t least = UINT32_MAX;
    for (int64_t id : from) least = std::min(least, timesAsked(id));
    std::vector<int64_t> fresh;
    for (int64_t id : from)
        if (timesAsked(id) == least) fresh.push_back(id);
    return fresh[std::uniform_int_distribution<size_t>(0, fresh.size() - 1)(rnd)];
}

}  // namespace FreshQuestions

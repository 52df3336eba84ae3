#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

// How often this installation has been asked each question of each pack, so that a draw can prefer
// the others. Kept in the settings store per pack (row id and count, two or three bytes a question),
// it outlives restarts and language switches, and is dropped when the pack's set of questions changes.
namespace FreshQuestions {

// The player's option: prefer the questions not asked yet.
bool enabled();

// The pack now in use and all its row ids: a record made for another set of questions is dropped.
void usePack(const std::string& pack, const std::vector<int64_t>& allIds);

// Row id -> times asked.
using Record = std::map<int64_t, uint32_t>;
Record asked(const std::string& pack);
void markAsked(const std::string& pack, int64_t rowid);

// One of `ids` (a topic's band), uniformly among those asked the fewest times and not in `tried`: the
// ones never asked first; once every one of them has been asked, the band starts over. Counting
// rather than clearing keeps a band that overlaps another (a question asked at level 3 is asked for
// the all-difficulty band too) from coming back early. Falls back to the tried ones, so it always
// returns one of `ids` (which must not be empty).
int64_t pick(const std::string& pack, const std::vector<int64_t>& ids, const std::set<int64_t>& tried,
             std::mt19937& rnd);

// The record's text: ascending ids as variable-length deltas, each with its count, in Base64.
std::string encode(const Record& record);
Record decode(const std::string& text);

}  // namespace FreshQuestions

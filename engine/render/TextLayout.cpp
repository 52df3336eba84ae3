/*
 * Turns code points into measured lines and finds the font size at which they fit a box. The
 * sizing step lays the whole text out again for each candidate size; each layout cuts the text at
 * line feeds and wraps one paragraph at a time, appending to a shared Layout. Its advance must be
 * set before the first paragraph, since wrapping uses it to stop at the height limit. Where no
 * break fits, the line is cut between clusters and brokeWord is set, which makes the sizing step
 * reject that size. Lines hold indexes into the code points, not text.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Utf8.h"

namespace engine::text {

namespace {

size_t trimEnd(const CodePoints& cps, size_t b, size_t e) {
    while (e > b && isBreakSpace(cps[e - 1])) --e;
    return e;
}

// Moves at least one code point even when i is not before limit, so loops built on it make
// progress.
size_t nextCluster(const CodePoints& cps, size_t i, size_t limit) {
    size_t j = i + 1;
    while (j < limit && !clusterBoundary(cps, j)) ++j;
    return j;
}

// The longest run of whole clusters from pos, ending at or before limit, no wider than maxW; at
// least one cluster. Probes at doubling lengths, then bisects: the cost follows the line, not the
// text, so a word of any length costs in proportion to itself.
size_t longestFit(const CodePoints& cps, size_t pos, size_t limit, int maxW, TextMeasure& m, int px, int& w) {
    const size_t first = nextCluster(cps, pos, limit);
    w = m.width(cps, pos, first, px);
    // A first cluster wider than maxW is still returned, so the wrapping loop cannot stall on a
    // very narrow line.
    if (first >= limit || w > maxW) return first;
    // bad at limit + 1 means no probe was too wide, and the bisection is then skipped.
    size_t good = first, bad = limit + 1;
    int goodW = w;
    // Probes end 16, 32, 64 and so on from pos, moved forward to a cluster boundary. If 32 fits
    // and 64 does not, only the cluster ends from 33 to 63 are bisected.
    for (size_t step = 16;; step *= 2) {
        size_t probe = std::min(limit, pos + step);
        while (probe < limit && !clusterBoundary(cps, probe)) ++probe;
        if (probe <= good) continue;
        const int pw = m.width(cps, pos, probe, px);
        if (pw > maxW) {
            bad = probe;
            break;
        }
        good = probe, goodW = pw;
        if (probe >= limit) break;
    }
    if (bad <= limit) {
        std::vector<size_t> ends;  // cluster ends strictly between good and bad
        for (size_t e = nextCluster(cps, good, bad); e < bad; e = nextCluster(cps, e, bad)) ends.push_back(e);
        size_t lo = 0, hi = ends.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            const int mw = m.width(cps, pos, ends[mid], px);
            if (mw <= maxW)
                good = ends[mid], goodW = mw, lo = mid + 1;
            else
                hi = mid;
        }
    }
    w = goodW;
    return good;
}

// Greedy: as many words (or Thai words) as fit; a word wider than the line breaks between clusters.
void wrapParagraph(const CodePoints& cps, size_t pb, size_t pe, TextMeasure& m, int px, int wrapW, Layout& lay) {
    // An empty paragraph still adds a line, so blank lines keep their height.
    if (wrapW <= 0 || pb == pe) {
        size_t e = trimEnd(cps, pb, pe);
        int w = e > pb ? m.width(cps, pb, e, px) : 0;
        // What lies past the cut is dropped, not wrapped, and brokeWord stays unset.
        if (w > kMaxBlockSide) e = longestFit(cps, pb, e, kMaxBlockSide, m, px, w);
        lay.lines.push_back({pb, e, w});
        return;
    }
    constexpr size_t npos = std::numeric_limits<size_t>::max();
    const std::vector<char> thai = thaiBreaks(cps, pb, pe);
    size_t pos = pb;
    while (pos < pe) {
        size_t bestEnd = npos, bestNext = pe, tooWideEnd = npos;
        int bestW = 0;
        size_t checkpoint = 32;
        for (size_t i = pos + 1; i <= pe; ++i) {
            // No break for a long way: check that the line is not already too wide, so a long word
            // is not measured to its end.
            if (i - pos == checkpoint && i < pe) {
                checkpoint *= 2;
                if (m.width(cps, pos, i, px) > wrapW) {
                    tooWideEnd = i;
                    break;
                }
            }
            size_t end, next;
            if (i == pe) {
                end = trimEnd(cps, pos, pe);
                next = pe;
            } else if (isBreakSpace(cps[i - 1]) && !isBreakSpace(cps[i])) {
                // The whole run of spaces is skipped: in "a  b" the line ends at 1 and the next
                // starts at 3.
                end = trimEnd(cps, pos, i);
                next = i;
            } else if (thai[i - pb]) {
                end = next = i;
            } else {
                continue;
            }
            if (end <= pos) {  // only spaces so far
                // A rest made only of spaces becomes an empty line; leaving bestEnd at npos would
                // send it to longestFit as a broken word.
                if (i == pe) bestEnd = pos, bestNext = pe, bestW = 0;
                continue;
            }
            const int w = m.width(cps, pos, end, px);
            if (w > wrapW) {
                tooWideEnd = end;
                break;
            }
            bestEnd = end, bestNext = next, bestW = w;
        }
        if (bestEnd == npos) {
            const size_t limit = tooWideEnd == npos ? pe : tooWideEnd;
            // The next line starts exactly at the cut, so the rest of the word carries on there.
            bestEnd = bestNext = longestFit(cps, pos, limit, wrapW, m, px, bestW);
            lay.brokeWord = true;
        }
        lay.lines.push_back({pos, bestEnd, bestW});
        pos = bestNext;
        if (static_cast<long>(lay.lines.size()) * std::max(1, lay.advance) > kMaxBlockSide) return;
    }
}

}  // namespace

bool isBreakSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x200B; }

CodePoints decode(std::string_view s) {
    const std::vector<char32_t> cps = utf8::decode(s);
    return CodePoints(cps.begin(), cps.end());
}

void splitRuns(const CodePoints& cps, size_t b, size_t e, std::vector<Run>& out) {
    out.clear();
    for (size_t i = b; i < e; ++i) {
        const char32_t c = cps[i];
        if (c < 0x20 || c == 0x200B || c == 0x7F) continue;  // draw nothing
        // A combining mark joins a Thai run only when it directly follows one; after other text it
        // stays with that text.
        bool thai = isThai(c) || (isCombining(c) && !out.empty() && out.back().thai);
        if (out.empty() || out.back().thai != thai) out.push_back({thai, {}});
        utf8::append(out.back().utf8, c);
    }
}

Layout layout(const CodePoints& cps, TextMeasure& m, int px, int wrapW, float lineSpacing) {
    Layout lay;
    lay.px = px;
    bool anyThai = false, anyLatin = false;
    for (char32_t c : cps) (isThai(c) ? anyThai : anyLatin) = true;
    // Empty text asks for the Latin metrics, so at least one face is always requested.
    if (!anyThai) anyLatin = true;
    const FontMetrics fm = m.metrics(px, anyLatin, anyThai);
    lay.ascent = fm.ascent;
    // A lineSkip of 20 at spacing 1.25 gives 25. The minimum of 1 also keeps the division for
    // maxLines valid.
    lay.advance = std::max(1, static_cast<int>(std::lround(fm.lineSkip * (lineSpacing > 0 ? lineSpacing : 1.f))));
    wrapW = std::min(wrapW, kMaxBlockSide);
    size_t pb = 0;
    // The end of the text acts as a last line feed, so empty text gives one line and "a\n" gives
    // two.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        // Drops the carriage return of a CR LF pair from the line.
        const size_t pe = (i > pb && cps[i - 1] == '\r') ? i - 1 : i;
        wrapParagraph(cps, pb, pe, m, px, wrapW, lay);
        pb = i + 1;
        if (static_cast<long>(lay.lines.size()) * lay.advance > kMaxBlockSide) break;
    }
    // Lines below the tallest block are dropped.
    const size_t maxLines =
        std::max<size_t>(1, static_cast<size_t>(std::max(0, kMaxBlockSide - fm.ascent - fm.descent) / lay.advance + 1));
    // With ascent 30, descent 10 and advance 50, 4056 / 50 + 1 keeps 82 lines, 4090 pixels high.
    // The width is taken afterwards, so dropped lines do not widen the block.
    if (lay.lines.size() > maxLines) lay.lines.resize(maxLines);
    for (const Line& line : lay.lines) lay.width = std::max(lay.width, line.width);
    lay.height = fm.ascent + fm.descent + static_cast<int>(lay.lines.size() - 1) * lay.advance;
    return lay;
}

Layout fit(const CodePoints& cps, TextMeasure& m, const FitRequest& r) {
    // A box width of 0 becomes 1, because 0 would turn wrapping off.
    const int wrapW = r.wrap ? std::max(r.boxW, 1) : 0;
    const int px = std::max(1, r.px);
    Layout lay = layout(cps, m, px, wrapW, r.lineSpacing);
    if (!r.shrink) return lay;
    auto fits = [&](const Layout& l) {
        // A box side of 0 or less sets no limit in that direction.
        return !l.brokeWord && (r.boxW <= 0 || l.width <= r.boxW) && (r.boxH <= 0 || l.height <= r.boxH);
    };
    if (fits(lay)) return lay;
    const int minPx = std::clamp(r.minPx, 1, px);
    // Bisects on the premise that sizes below a fitting one fit too. From 10 to 39 it tries 24
    // first, then 32 if that fits or 16 if not.
    int lo = minPx, hi = px - 1;
    Layout best;
    bool found = false;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        Layout l = layout(cps, m, mid, wrapW, r.lineSpacing);
        if (fits(l)) {
            found = true, best = std::move(l), lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    if (found) return best;
    // When minPx equals px, the first layout is already the answer.
    return minPx == px ? lay : layout(cps, m, minPx, wrapW, r.lineSpacing);
}

}  // namespace engine::text

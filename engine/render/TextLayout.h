#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/TextBreak.h"

// Text layout without fonts or SDL: script runs, line breaks (spaces, Thai words) and fitting a
// text into a box, against widths that a TextMeasure gives in output pixels.
namespace engine::text {

using CodePoints = std::u32string;

// What one text control lays out at most: longer texts are cut (with a log line).
constexpr size_t kMaxCodePoints = 4096;
// The widest and tallest block of text laid out, in output pixels; lines past it are dropped.
constexpr int kMaxBlockSide = 4096;

bool isBreakSpace(char32_t c);
// The code points of UTF-8 text (core's decoder: a bad byte is one U+FFFD).
CodePoints decode(std::string_view utf8);

// A stretch of one script, code points [b, e); the controls inside it draw nothing.
struct Run {
    bool thai = false;
    std::string utf8;
};
// Script runs of [b, e): Thai and the marks that follow it use the Thai font, the rest the Latin one.
void splitRuns(const CodePoints& cps, size_t b, size_t e, std::vector<Run>& out);

struct FontMetrics {
    int ascent = 0, descent = 0, lineSkip = 0;  // output pixels; descent positive
};

class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    // Advance width of code points [b, e) at this pixel size.
    virtual int width(const CodePoints& cps, size_t b, size_t e, int px) = 0;
    // Line metrics at this pixel size of the faces a text uses.
    virtual FontMetrics metrics(int px, bool latin, bool thai) = 0;
};

struct Line {
    size_t b = 0, e = 0;  // code point range, trailing spaces excluded
    int width = 0;
};

struct Layout {
    std::vector<Line> lines;
    int width = 0, height = 0;
    int ascent = 0, advance = 0;
    int px = 0;              // the pixel size it was laid out at
    bool brokeWord = false;  // a word did not fit a line and was broken between its letters
};

// Lines of the text at px. wrapWidth <= 0 breaks only at line feeds. A word wider than the line is
// broken between its clusters (and brokeWord set). Lines are cut at kMaxBlockSide wide, and lines
// past kMaxBlockSide of height are dropped. The work is linear in the text's length, however long
// its words.
Layout layout(const CodePoints& cps, TextMeasure& m, int px, int wrapWidth, float lineSpacing);

struct FitRequest {
    int px = 0;        // the text's size
    int minPx = 0;     // the smallest it may shrink to
    bool wrap = true;  // break lines at the box's width
    bool shrink = true;
    int boxW = 0, boxH = 0;  // the box inside the padding, output pixels
    float lineSpacing = 1.f;
};

// One rule for every text: at the largest size from px down to minPx where the text fits the box
// without breaking a word; if it fits at none, at minPx, breaking only the words that do not fit a
// line on their own. Without shrinking, at px, breaking long words when wrapping.
Layout fit(const CodePoints& cps, TextMeasure& m, const FitRequest& r);

}  // namespace engine::text

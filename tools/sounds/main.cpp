// lumetto-sounds OUTDIR: synthesises the game's sound effects as 16-bit PCM mono WAV files at 44.1 kHz.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.8;  // about -2 dBFS: loud enough, never clipping

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(size_t(std::lround(seconds * kRate)), 0.0); }

// A struck tone from `start`: partials as (frequency ratio, level), each decaying with time constant `decay`.
void strike(Samples& out, double start, double freq, double decay,
            std::initializer_list<std::pair<double, double>> partials) {
    const size_t from = size_t(std::lround(start * kRate));
    for (size_t i = from; i < out.size(); ++i) {
        const double t = double(i - from) / kRate;
        const double attack = std::min(1.0, t / 0.006);
        double v = 0;
        for (auto [ratio, level] : partials)
            // Higher partials fade sooner, as in a bell or a struck bar.
            v += level * std::sin(2 * kPi * freq * ratio * t) * std::exp(-t * ratio / decay);
        out[i] += attack * v;
    }
}

// A tone whose pitch glides from f0 to f1 with `harmonics` partials falling off as 1/n.
void glide(Samples& out, double f0, double f1, int harmonics, double vibratoHz = 0, double vibratoDepth = 0) {
    double phase = 0;
    const double duration = double(out.size()) / kRate;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // Exponential glide: a falling tone sounds even to the ear.
        double f = f0 * std::pow(f1 / f0, t / duration);
        if (vibratoHz > 0) f *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        phase += 2 * kPi * f / kRate;
        double v = 0;
        for (int n = 1; n <= harmonics; ++n)
            if (f * n < 6000) v += std::sin(phase * n) / n;
        out[i] += v;
    }
}

// Scales to the common peak and fades both ends so no file starts or stops with a click.
void finish(Samples& s, double fadeIn, double fadeOut) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : s) v *= kPeak / peak;
    const size_t in = size_t(fadeIn * kRate), out = size_t(fadeOut * kRate);
    for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= double(i) / double(in);
    for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= double(i) / double(out);
}

void envelope(Samples& s, const std::function<double(double)>& gain) {
    for (size_t i = 0; i < s.size(); ++i) s[i] *= gain(double(i) / kRate);
}

Samples correct() {
    Samples s = silence(0.5);
    const auto bell = {std::pair{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}};
    strike(s, 0.0, 880.0, 0.16, bell);    // A5
    strike(s, 0.11, 1318.5, 0.22, bell);  // E6, a fifth up
    finish(s, 0.003, 0.06);
    return s;
}

Samples incorrect() {
    Samples s = silence(0.42);
    Samples detuned = silence(0.42);
    glide(s, 196.0, 130.0, 12);
    glide(detuned, 199.0, 132.0, 12);  // the beat between the two makes the buzz
    for (size_t i = 0; i < s.size(); ++i) s[i] += detuned[i];
    envelope(s, [](double t) { return std::min(1.0, t / 0.01) * std::exp(-t * 3.0); });
    finish(s, 0.005, 0.08);
    return s;
}

Samples coin() {
    Samples s = silence(0.32);
    // Inharmonic partials of a small metal bar give the ping its metal.
    const auto metal = {std::pair{1.0, 1.0}, {2.76, 0.4}, {5.4, 0.15}};
    strike(s, 0.0, 987.8, 0.06, metal);   // B5
    strike(s, 0.06, 1318.5, 0.1, metal);  // E6
    finish(s, 0.002, 0.05);
    return s;
}

Samples click() {
    Samples s = silence(0.1);
    strike(s, 0.0, 1800.0, 0.008, {std::pair{1.0, 1.0}, {1.7, 0.5}});
    envelope(s, [](double t) { return std::exp(-t * 60.0); });
    finish(s, 0.001, 0.03);
    for (double& v : s) v *= 0.6;  // a tick sits under the other effects
    return s;
}

Samples timeout() {
    Samples s = silence(0.55);
    glide(s, 880.0, 330.0, 3, 7.0, 0.012);
    envelope(s, [](double t) { return std::min(1.0, t / 0.02) * (1.0 - 0.6 * t / 0.55); });
    finish(s, 0.005, 0.1);
    return s;
}

// A short rising fanfare for a new best or the whole ladder: C, E, G, then a held high C.
Samples fanfare() {
    Samples s = silence(1.3);
    const auto brass = {std::pair{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.3}, {4.0, 0.15}};
    strike(s, 0.0, 523.25, 0.18, brass);   // C5
    strike(s, 0.13, 659.25, 0.18, brass);  // E5
    strike(s, 0.26, 783.99, 0.18, brass);  // G5
    strike(s, 0.42, 1046.5, 0.45, brass);  // C6, held
    strike(s, 0.42, 783.99, 0.35, brass);  // under it, G5
    finish(s, 0.003, 0.25);
    return s;
}

void put16(std::ofstream& o, uint16_t v) {
    const char b[2] = {char(v & 0xff), char(v >> 8)};
    o.write(b, 2);
}
void put32(std::ofstream& o, uint32_t v) {
    const char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    o.write(b, 4);
}

bool writeWav(const fs::path& path, const Samples& s) {
    std::ofstream o(path, std::ios::binary | std::ios::trunc);
    if (!o) return false;
    const uint32_t dataBytes = uint32_t(s.size() * 2);
    o.write("RIFF", 4);
    put32(o, 36 + dataBytes);
    o.write("WAVE", 4);
    o.write("fmt ", 4);
    put32(o, 16);  // PCM format chunk size
    put16(o, 1);   // PCM
    put16(o, 1);   // mono
    put32(o, kRate);
    put32(o, kRate * 2);  // bytes per second
    put16(o, 2);          // bytes per frame
    put16(o, 16);         // bits per sample
    o.write("data", 4);
    put32(o, dataBytes);
    for (double v : s) put16(o, uint16_t(int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0))));
    return bool(o.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lumetto-sounds OUTDIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "lumetto-sounds: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const struct {
        const char* name;
        Samples (*make)();
    } effects[] = {{"correct.wav", correct}, {"incorrect.wav", incorrect}, {"coin.wav", coin},
                   {"click.wav", click},     {"timeout.wav", timeout},     {"fanfare.wav", fanfare}};
    for (auto& e : effects) {
        const fs::path path = dir / e.name;
        if (!writeWav(path, e.make())) {
            std::fprintf(stderr, "lumetto-sounds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

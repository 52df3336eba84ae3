// lumetto-questions: checks the question sources and builds the per-language packs.
//   lumetto-questions check [--strict] DIR
//   lumetto-questions build [--strict] DIR OUTDIR
// Warnings (possible give-aways) are printed; --strict makes them fail like problems.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "QuestionSource.h"
#include "engine/core/Utf8.h"

namespace fs = std::filesystem;

namespace {

// Reads the command line, runs the checks over a source directory and, for build, writes one
// archive per language. Both commands go through check, and build creates nothing until it has
// passed. The exit code is 0 on success, 1 when a check or a write fails, and 2 for a wrong
// command line.
int usage() {
    std::fprintf(stderr,
                 "usage: lumetto-questions check [--strict] DIR\n"
                 "       lumetto-questions build [--strict] DIR OUTDIR\n");
    return 2;
}

void print(const std::vector<QuestionSource::Problem>& list) {
    for (const auto& p : list) {
        std::string where = p.file;
        if (p.line > 0) where += ":" + std::to_string(p.line);
        std::fprintf(stderr, "%s: %s\n", where.c_str(), p.message.c_str());
    }
}

// Prints the counts, the problems and the warnings; true when nothing fails.
bool check(const std::string& dir, bool strict, std::vector<QuestionSource::Language>& langs) {
    std::vector<QuestionSource::Problem> problems, warnings;
    langs = QuestionSource::load(dir, problems, warnings);
    for (const auto& l : langs) QuestionSource::printCounts(l, std::cout);
    // The counts go to stdout and the findings to stderr; flushing here puts the counts out first
    // when both reach the same terminal.
    std::cout.flush();
    print(problems);
    print(warnings);
    if (!problems.empty())
        std::fprintf(stderr, "lumetto-questions: %zu problem%s in %s\n", problems.size(),
                     problems.size() == 1 ? "" : "s", dir.c_str());
    if (!warnings.empty())
        std::fprintf(stderr, "lumetto-questions: %zu warning%s in %s%s\n", warnings.size(),
                     warnings.size() == 1 ? "" : "s", dir.c_str(), strict ? " (--strict: they fail)" : "");
    // langs is filled even when this returns false, so a caller must test the result before using
    // it.
    return problems.empty() && (!strict || warnings.empty());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool strict = false;
    // --strict may stand anywhere and is taken out here, so the size tests below count the command
    // and its directories only.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--strict")
            strict = true;
        else
            args.push_back(a);
    }
    const std::string cmd = args.empty() ? "" : args[0];
    if (cmd == "check" && args.size() == 2) {
        std::vector<QuestionSource::Language> langs;
        return check(args[1], strict, langs) ? 0 : 1;
    }
    if (cmd == "build" && args.size() == 3) {
        std::vector<QuestionSource::Language> langs;
        if (!check(args[1], strict, langs)) return 1;
        const fs::path out = args[2];
        std::error_code ec;
        // A directory that already exists is no error, so a build can be repeated into the same
        // place.
        fs::create_directories(out, ec);
        if (ec) {
            std::fprintf(stderr, "lumetto-questions: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
            return 1;
        }
        for (const auto& l : langs) {
            // The upper-case code names both the archive and the entry name passed on: "en" gives
            // EN.zip and EN.rar.
            const std::string code = engine::utf8::toUpper(l.code);
            const fs::path zip = out / (code + ".zip");
            try {
                QuestionPack::writeArchive(zip.string(), code + ".rar", QuestionSource::packRows(l));
            } catch (const std::exception& e) {
                // The first failure ends the build, and archives written for earlier languages
                // stay in the output directory.
                std::fprintf(stderr, "lumetto-questions: %s\n", e.what());
                return 1;
            }
            std::printf("wrote %s (%zu questions)\n", zip.c_str(), l.rows.size());
        }
        return 0;
    }
    return usage();
}

// lumetto-questions: checks the question sources and builds the per-language packs.
//   lumetto-questions check DIR
//   lumetto-questions build DIR OUTDIR
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "QuestionSource.h"
#include "engine/core/Utf8.h"

namespace fs = std::filesystem;

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: lumetto-questions check DIR\n"
                 "       lumetto-questions build DIR OUTDIR\n");
    return 2;
}

// Prints the counts and the problems; true when there are none.
bool check(const std::string& dir, std::vector<QuestionSource::Language>& langs) {
    std::vector<QuestionSource::Problem> problems;
    langs = QuestionSource::load(dir, problems);
    for (const auto& l : langs) QuestionSource::printCounts(l, std::cout);
    std::cout.flush();
    for (const auto& p : problems) {
        std::string where = p.file;
        if (p.line > 0) where += ":" + std::to_string(p.line);
        std::fprintf(stderr, "%s: %s\n", where.c_str(), p.message.c_str());
    }
    if (!problems.empty())
        std::fprintf(stderr, "lumetto-questions: %zu problem%s in %s\n", problems.size(), problems.size() == 1 ? "" : "s",
                     dir.c_str());
    return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "check" && argc == 3) {
        std::vector<QuestionSource::Language> langs;
        return check(argv[2], langs) ? 0 : 1;
    }
    if (cmd == "build" && argc == 4) {
        std::vector<QuestionSource::Language> langs;
        if (!check(argv[2], langs)) return 1;
        const fs::path out = argv[3];
        std::error_code ec;
        fs::create_directories(out, ec);
        if (ec) {
            std::fprintf(stderr, "lumetto-questions: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
            return 1;
        }
        for (const auto& l : langs) {
            const std::string code = engine::utf8::toUpper(l.code);
            const fs::path zip = out / (code + ".zip");
            try {
                QuestionPack::writeArchive(zip.string(), code + ".rar", QuestionSource::packRows(l));
            } catch (const std::exception& e) {
                std::fprintf(stderr, "lumetto-questions: %s\n", e.what());
                return 1;
            }
            std::printf("wrote %s (%zu questions)\n", zip.c_str(), l.rows.size());
        }
        return 0;
    }
    return usage();
}

/*
 * Opens shared libraries at run time and checks the error texts, the binding of functions and the
 * loading of a whole table of functions. The small structs stand for such tables: each names its
 * feature and binds its functions, and one adds a start step that fails. Results of loadLibraryApi
 * last beyond a single call, so the order of the calls in the last test matters.
 */
#include "engine/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

constexpr const char* kAbsent = "liblumetto-absent.so.9";

// Collects log lines while it lives and then puts the earlier sink back. The sink holds a pointer
// to this object, so it must be neither copied nor moved.
struct CapturedLog {
    std::vector<std::string> lines;
    engine::log::Sink previous;
    CapturedLog() {
        previous = engine::log::setSink([this](engine::log::Level, const std::string& t) { lines.push_back(t); });
    }
    ~CapturedLog() { engine::log::setSink(previous); }
};

TEST(SharedLibrary, SaysWhichLibraryOrFunctionIsMissingAndWhy) {
    engine::SharedLibrary absent(kAbsent);
    EXPECT_FALSE(absent.loaded());
    EXPECT_NE(absent.error().find(kAbsent), std::string::npos) << absent.error();
    EXPECT_NE(absent.error().find("No such file"), std::string::npos) << "the loader's reason: " << absent.error();
    double (*fn)(double) = nullptr;
    EXPECT_FALSE(absent.bind(fn, "cos"));

    engine::SharedLibrary libm("libm.so.6");
    ASSERT_TRUE(libm.loaded()) << libm.error();
    ASSERT_TRUE(libm.bind(fn, "cos")) << libm.error();
    EXPECT_EQ(fn(0.0), 1.0);
    // The pointer still holds cos from the bind above; a failed bind has to clear it, so that no
    // caller goes on with a function from before.
    EXPECT_FALSE(libm.bind(fn, "lumetto_no_such_function"));
    EXPECT_EQ(fn, nullptr);
    EXPECT_NE(libm.error().find("libm.so.6 has no function lumetto_no_such_function"), std::string::npos)
        << libm.error();
}

// The first function binds and the second does not, so the table is half filled when bind returns
// false.
struct MathApi {
    static constexpr const char* kFeature = "maths";
    double (*cos)(double) = nullptr;
    double (*missing)(double) = nullptr;
    bool bind(engine::SharedLibrary& lib) { return lib.bind(cos, "cos") && lib.bind(missing, "lumetto_missing"); }
};

struct CosApi {
    static constexpr const char* kFeature = "maths";
    double (*cos)(double) = nullptr;
    bool bind(engine::SharedLibrary& lib) { return lib.bind(cos, "cos"); }
};

// Its functions are there, but its own set-up fails.
struct RefusingApi {
    static constexpr const char* kFeature = "maths";
    double (*cos)(double) = nullptr;
    bool bind(engine::SharedLibrary& lib) { return lib.bind(cos, "cos"); }
    // An optional step after bind, which the other two structs do not have. The text given to
    // fail() ends up in the warning after the library's name.
    bool start(engine::SharedLibrary& lib) { return lib.fail("set-up refused"); }
};

// One warning per library, however often the feature asks again, and nothing half-bound.
TEST(SharedLibrary, AnApiThatCannotLoadWarnsOnceAndStaysOff) {
    CapturedLog log;
    // These five calls give three warnings, since the second and the fourth repeat a pair of table
    // and library that has already failed.
    EXPECT_EQ(engine::loadLibraryApi<CosApi>(kAbsent), nullptr);
    EXPECT_EQ(engine::loadLibraryApi<CosApi>(kAbsent), nullptr);
    EXPECT_EQ(engine::loadLibraryApi<MathApi>("libm.so.6"), nullptr);
    EXPECT_EQ(engine::loadLibraryApi<MathApi>("libm.so.6"), nullptr);
    EXPECT_EQ(engine::loadLibraryApi<RefusingApi>("libm.so.6"), nullptr);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_NE(log.lines[0].find(std::string("maths: cannot load ") + kAbsent), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("maths is off"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[1].find("lumetto_missing"), std::string::npos) << log.lines[1];
    EXPECT_NE(log.lines[2].find("libm.so.6: set-up refused"), std::string::npos) << log.lines[2];

    // The same table loads from another library although it failed with the absent one, so a
    // failure is remembered for the library's name too, not for the table alone.
    const CosApi* api = engine::loadLibraryApi<CosApi>("libm.so.6");
    ASSERT_NE(api, nullptr);
    EXPECT_EQ(api, engine::loadLibraryApi<CosApi>("libm.so.6")) << "loaded once";
    EXPECT_EQ(api->cos(0.0), 1.0);
    EXPECT_EQ(log.lines.size(), 3u);
}

}  // namespace

/*
 * Runs archive extraction, reading and writing against real files in a directory made fresh for
 * each test. Well-formed archives come from the engine's own writer or straight from libzip;
 * damaged ones are finished archives read back as bytes, changed in a few places and saved again.
 * Tests judge the returned value or error text, and after an extraction also what is on disk. That
 * works because every path involved, even one an entry aims at outside the target, lies under a
 * single sandbox.
 */
#include "engine/io/Zip.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;
using engine::ZipReader;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A file that cannot be opened gives an empty string, so comparing with non-empty contents also
// proves that the file exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct RawEntry {
    std::string name;
    std::string data;
    mode_t mode = 0;      // Unix file type and permissions; 0 leaves libzip's default
    bool stored = false;  // no compression, as the package keeps its fonts
};

// Builds an archive with libzip itself, which takes any name as given, so hostile archives can be made.
void writeRaw(const fs::path& path, const std::vector<RawEntry>& entries) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        // The last argument, 0, leaves the buffer with the caller: libzip neither copies nor frees
        // it and reads it only in zip_close. The entries must therefore stay alive and unchanged
        // until then.
        zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
        // Without ZIP_FL_OVERWRITE a name already in the archive is an error, so the names in one
        // list must differ.
        const zip_int64_t i = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(za);
        if (e.stored) {
            ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0), 0);
        }
        // Unix keeps the mode in the upper 16 bits of the external attributes: S_IFLNK | 0777 is
        // 0xA1FF and is stored as 0xA1FF0000. This is what makes an entry a link or a fifo.
        if (e.mode) zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, e.mode << 16);
    }
    ASSERT_EQ(zip_close(za), 0);
}

class ZipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart and the test name keeps tests apart. A leftover
        // with the same name is removed before use.
        sandbox = fs::temp_directory_path() / ("zip_test_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        archive = sandbox / "archive.zip";
        // Only the path is set. Tests rely on the directory being absent, so that its existence
        // shows that extraction got as far as creating it.
        dest = sandbox / "out";
    }
    void TearDown() override { fs::remove_all(sandbox); }

    // Lists directories as well as files, so even an empty output directory shows up. Sorted
    // because directory iteration has no defined order.
    std::vector<std::string> sandboxListing() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(sandbox))
            out.push_back(fs::relative(e.path(), sandbox).string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path sandbox, archive, dest;
};

}  // namespace

TEST_F(ZipTest, ExtractsEveryEntry) {
    // The length is explicit because the literal holds zero bytes: without it the string would end
    // at the first one and be empty.
    const std::string binary("\x00\x01\xFF\x00zz", 6);
    writeRaw(archive, {{"top.txt", "top"},
                       {"dir/", "", S_IFDIR | 0755},
                       {"dir/sub/deep.bin", binary},
                       {"empty/", ""},
                       {"./dot.txt", "dot"},
                       {"plain.txt", "perm", S_IFREG | 0644}});

    // Neither the target nor its parent exists yet, so both have to be created.
    const auto result = engine::extractAll(archive.string(), (dest / "nested").string());
    ASSERT_TRUE(result) << result.error();
    // Resolved only now, since canonical throws for a path that does not exist. The returned paths
    // are compared in this resolved form, which matters where the temporary directory is reached
    // through a link.
    const fs::path root = fs::canonical(dest / "nested");
    EXPECT_EQ(slurp(root / "top.txt"), "top");
    EXPECT_EQ(slurp(root / "dir/sub/deep.bin"), binary);
    EXPECT_EQ(slurp(root / "dot.txt"), "dot");
    EXPECT_EQ(slurp(root / "plain.txt"), "perm");
    EXPECT_TRUE(fs::is_directory(root / "empty"));
    std::vector<std::string> written = *result;
    std::sort(written.begin(), written.end());
    // Only files are reported: the entries "dir/" and "empty/" are absent, and "./dot.txt" comes
    // back without its "./".
    EXPECT_EQ(written, (std::vector<std::string>{(root / "dir/sub/deep.bin").string(), (root / "dot.txt").string(),
                                                 (root / "plain.txt").string(), (root / "top.txt").string()}));
}

TEST_F(ZipTest, HostileEntryFailsBeforeAnythingIsWritten) {
    // An absolute path that still lies in the sandbox, so a file written there would appear in the
    // listing.
    const std::string absolute = (sandbox / "abs").string();
    // Each entry breaks one rule. "a/../../x" goes down one level and up two, ending beside the
    // target; "a/.." ends at the target itself. Backslashes and drive prefixes are refused
    // although Unix allows them in file names. The last two have plain names and are refused for
    // their file type alone.
    const RawEntry hostile[] = {
        {"../evil", "x"},
        {absolute, "x"},
        {"a/../../x", "x"},
        {"a\\b", "x"},
        {"..\\evil", "x"},
        {"c:evil", "x"},
        {"a/..", "x"},
        {"..", "x"},
        {"link", "/etc/passwd", S_IFLNK | 0777},
        {"fifo", "", S_IFIFO | 0644},
    };
    for (const RawEntry& bad : hostile) {
        // The harmless entries come first, so a check done while extracting would already have written them.
        writeRaw(archive, {{"good.txt", "fine"}, {"dir/also.txt", "fine"}, bad});
        const auto result = engine::extractAll(archive.string(), dest.string());
        EXPECT_FALSE(result) << bad.name;
        EXPECT_NE(result.error().find("refusing"), std::string::npos) << result.error();
        // The archive alone may remain: not even the output directory is created before the names
        // are checked.
        EXPECT_EQ(sandboxListing(), std::vector<std::string>{"archive.zip"}) << bad.name;
    }
}

TEST_F(ZipTest, SymlinkAlreadyInTargetDoesNotLeadOutside) {
    fs::create_directories(dest);
    fs::create_directories(sandbox / "outside");
    fs::create_directory_symlink(sandbox / "outside", dest / "link");
    // Nothing in this name is suspicious. Only the link already on disk turns it into a path
    // outside, so checking names is not enough here.
    writeRaw(archive, {{"link/planted.txt", "x"}});

    const auto result = engine::extractAll(archive.string(), dest.string());
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(sandbox / "outside" / "planted.txt"));
}

TEST_F(ZipTest, UnreadableArchiveIsAnError) {
    { std::ofstream(archive, std::ios::binary) << "PK but not really a zip"; }
    // One file exists but cannot be parsed, the other is missing. Both errors must name the
    // archive, and neither may leave an output directory.
    for (const fs::path& p : {archive, sandbox / "missing.zip"}) {
        const auto result = engine::extractAll(p.string(), dest.string());
        EXPECT_FALSE(result);
        EXPECT_NE(result.error().find(p.string()), std::string::npos) << result.error();
        EXPECT_FALSE(fs::exists(dest));
    }
}

TEST_F(ZipTest, WriteThenReadFromFileAndMemory) {
    // Random bytes from a fixed seed hardly compress and are the same on every run.
    Bytes noise(5000);
    std::mt19937 rng(7);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    // "empty.txt" stands between the two assets entries so that names() must keep the order of
    // writing: a sorted list would differ.
    const std::vector<std::pair<std::string, Bytes>> entries = {
        {"assets/Questions_en.zip", noise}, {"empty.txt", {}}, {"assets/string.txt", bytesOf("hola\nbon dia\n")}};
    ASSERT_EQ(engine::writeZip(archive.string(), entries).error(), "");

    auto fromFile = ZipReader::open(archive.string());
    ASSERT_TRUE(fromFile) << fromFile.error();
    auto fromMemory = ZipReader::openMemory(bytesOf(slurp(archive)));
    ASSERT_TRUE(fromMemory) << fromMemory.error();
    ZipReader moved = std::move(*fromMemory);  // the memory archive keeps its bytes across a move

    for (const ZipReader* zip : {&*fromFile, &moved}) {
        EXPECT_EQ(zip->names(),
                  (std::vector<std::string>{"assets/Questions_en.zip", "empty.txt", "assets/string.txt"}));
        for (const auto& [name, data] : entries) {
            EXPECT_TRUE(zip->has(name));
            // The empty entry must read as an empty vector, which is distinct from the nullopt of
            // a missing name.
            EXPECT_EQ(zip->read(name), data) << name;
        }
        // A folder that exists only as a prefix of other names is not an entry, and names match by
        // exact case.
        EXPECT_FALSE(zip->has("assets"));
        EXPECT_FALSE(zip->has("ASSETS/string.txt"));
        EXPECT_EQ(zip->read("missing"), std::nullopt);
    }

    // Writing again replaces the archive rather than adding to it.
    ASSERT_EQ(engine::writeZip(archive.string(), {{"only.txt", bytesOf("1")}}).error(), "");
    EXPECT_EQ(ZipReader::open(archive.string())->names(), std::vector<std::string>{"only.txt"});
    // By default zip_close deletes an archive left without entries, yet here an empty list must
    // still produce a file that opens.
    ASSERT_EQ(engine::writeZip(archive.string(), {}).error(), "");
    EXPECT_TRUE(ZipReader::open(archive.string())->names().empty());
}

TEST_F(ZipTest, DamagedDataIsRefused) {
    // With 4096 incompressible bytes the data makes up nearly the whole file, so its midpoint
    // falls well past the 38 bytes of local header and name.
    Bytes noise(4096);
    std::mt19937 rng(11);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    ASSERT_EQ(engine::writeZip(archive.string(), {{"data.bin", noise}}).error(), "");
    std::string bytes = slurp(archive);
    bytes[bytes.size() / 2] ^= 0x55;  // inside the compressed data
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;

    auto zip = ZipReader::open(archive.string());
    // The directory at the end is intact, so opening succeeds and the damage shows only when the
    // data is read.
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->read("data.bin"), std::nullopt);
    const auto result = engine::extractAll(archive.string(), dest.string());
    EXPECT_FALSE(result);
    EXPECT_NE(result.error().find("data.bin"), std::string::npos) << result.error();
    EXPECT_FALSE(fs::exists(dest / "data.bin"));
}

// An entry that inflates to more than its headers claim is refused: what it claims bounds what is read.
TEST_F(ZipTest, AnEntryLargerThanItClaimsIsRefused) {
    const Bytes data(200000, 'a');
    ASSERT_EQ(engine::writeZip(archive.string(), {{"data.bin", data}}).error(), "");
    std::string bytes = slurp(archive);
    const auto patch = [&](const char* signature, size_t sizeAt) {
        size_t at = bytes.find(std::string(signature, 4));
        ASSERT_NE(at, std::string::npos);
        const uint32_t claimed = 1000;
        std::memcpy(&bytes[at + sizeAt], &claimed, 4);  // little-endian, as the format is
    };
    // Both headers get the same figure, so they agree with each other and contradict only the
    // data: 1000 bytes claimed, 200000 produced.
    patch("PK\x03\x04", 22);  // local header: uncompressed size
    patch("PK\x01\x02", 24);  // central directory: uncompressed size
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    auto zip = ZipReader::open(archive.string());
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->read("data.bin"), std::nullopt);
    // Extracted, it stops at what it claims and leaves nothing behind.
    const auto result = engine::extractAll(archive.string(), dest.string());
    EXPECT_FALSE(result);
    EXPECT_FALSE(fs::exists(dest / "data.bin"));
}

// Entries claiming more than the extraction's limit together are refused before anything is written.
TEST_F(ZipTest, EntriesClaimingMoreThanTheLimitTogetherAreRefusedUpFront) {
    ASSERT_EQ(engine::writeZip(archive.string(), {{"a.bin", Bytes(1000, 'a')}, {"b.bin", Bytes(1000, 'b')}}).error(),
              "");
    std::string bytes = slurp(archive);
    const uint32_t claimed = 200u << 20;  // each says 200 MB: 400 MB together
    // Stepping 4 bytes past each match lets the search reach the second entry. Two claims of
    // 209715200 bytes make 419430400; either alone is under the limit, so only the sum can cause
    // the refusal, as the real data is 2000 bytes.
    for (size_t at = 0; (at = bytes.find(std::string("PK\x01\x02", 4), at)) != std::string::npos; at += 4)
        std::memcpy(&bytes[at + 24], &claimed, 4);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    const auto result = engine::extractAll(archive.string(), dest.string());
    ASSERT_FALSE(result);
    EXPECT_NE(result.error().find("more than 256 MB"), std::string::npos) << result.error();
    EXPECT_EQ(sandboxListing(), std::vector<std::string>{"archive.zip"});
}

// Stored entries are read straight into the result: whole across many read chunks, and still checked.
TEST_F(ZipTest, StoredEntriesReadWholeAndDamageIsRefused) {
    std::string big(300000, '\0');
    std::mt19937 rng(5);
    for (char& c : big) c = static_cast<char>(rng());
    writeRaw(archive, {{"fonts/big.ttf", big, 0, true}, {"empty.ttf", "", 0, true}});
    auto zip = ZipReader::open(archive.string());
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->read("fonts/big.ttf"), bytesOf(big));
    EXPECT_EQ(zip->read("empty.ttf"), Bytes{});

    std::string bytes = slurp(archive);
    // Stored data appears unchanged in the file, so a 64-byte slice of it finds the place to
    // damage. One altered byte is enough for the checksum to differ.
    const size_t at = bytes.find(big.substr(1000, 64));
    ASSERT_NE(at, std::string::npos);
    bytes[at] ^= 0x55;
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
    zip = ZipReader::open(archive.string());
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->read("fonts/big.ttf"), std::nullopt);
}

TEST_F(ZipTest, OpenAndWriteFailuresExplainThemselves) {
    const auto missing = ZipReader::open((sandbox / "missing.zip").string());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error().find("missing.zip"), std::string::npos) << missing.error();
    // Bytes in memory have no path to name, so the error only has to be non-empty.
    const auto garbage = ZipReader::openMemory(bytesOf("not a zip at all, not even close"));
    EXPECT_FALSE(garbage);
    EXPECT_FALSE(garbage.error().empty());
    // The parent directories are missing, and the writer reports this rather than creating them.
    const engine::Status written = engine::writeZip((sandbox / "no/such/dir/a.zip").string(), {{"a", bytesOf("a")}});
    EXPECT_FALSE(written);
    EXPECT_NE(written.error().find("a.zip"), std::string::npos) << written.error();
}

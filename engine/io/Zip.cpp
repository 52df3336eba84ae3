/*
 * Unpacks, reads and writes zip archives through libzip. Extraction makes two passes: the first
 * turns the entries into a plan and refuses the whole archive over one bad name, type or size, the
 * second creates folders and streams each planned entry to disk. ZipReader instead holds one
 * archive open and reads entries into memory on request. Inside, a failure is a false or null
 * result plus an error string; the public functions that return a Result or Status turn it into a
 * Failure.
 */
#include "engine/io/Zip.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace engine {

namespace {

// zip_discard closes without saving, so an early return in write drops the half-built archive.
// Saving takes an explicit zip_close, after which the handle must be released.
struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using EntryFile = std::unique_ptr<zip_file_t, FileCloser>;

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

Archive openArchive(const std::string& path, std::string* error) {
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (!za) {
        // A failed open leaves no zip_t to ask, so the code gets its text from a temporary
        // zip_error_t. That text must be copied before zip_error_fini frees it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        setError(error, "cannot open zip '" + path + "': " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
    }
    return Archive(za);
}

// Streams one entry to out in chunks; libzip verifies the CRC when the last chunk is read.
template <typename Sink>
bool readEntry(zip_t* za, zip_uint64_t index, Sink&& sink, std::string* error) {
    EntryFile f(zip_fopen_index(za, index, 0));
    if (!f) {
        setError(error, zip_strerror(za));
        return false;
    }
    char buf[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
        // A bad CRC ends up here too, after the sink has taken earlier chunks, so on false the
        // caller must throw its output away.
        if (n < 0) {
            setError(error, zip_file_strerror(f.get()));
            return false;
        }
        if (n == 0) return true;
        if (!sink(buf, static_cast<size_t>(n))) {
            if (!error || error->empty()) setError(error, "write failed");  // the sink may say why
            return false;
        }
    }
}

// Why a name may not be extracted, or empty when it is safe.
std::string unsafeReason(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.front() == '/') return "absolute path";
    // Windows takes a backslash as a separator and a colon as a drive mark, which the split at '/'
    // below would not notice.
    if (name.find('\\') != std::string_view::npos) return "backslash in name";
    if (name.find(':') != std::string_view::npos) return "colon in name";
    // Compares whole components: "a/../b" is refused at its second one, while "a..b" passes.
    for (size_t start = 0; start <= name.size();) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return "'..' in path";
        start = end + 1;
    }
    return {};
}

// Compares text only, so links must be resolved beforehand. Going by components, it keeps "/ab"
// out of "/a" (the relative path is "../ab"), which a string prefix would let in. The root does
// not count as under itself.
bool isUnder(const fs::path& path, const fs::path& root) {
    const fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != ".." && rel != ".";
}

struct PlannedEntry {
    zip_uint64_t index;
    fs::path relative;
    bool directory;
    zip_uint64_t claimed = 0;  // the size the archive says the entry has
};

// All entries of one archive together: far above any pack, far below a disk's worth.
constexpr zip_uint64_t kMaxExtractedBytes = 256ull << 20;

}  // namespace

namespace {

struct Extracted {
    bool ok = false;
    std::string error;
    std::vector<std::string> written;
};

Extracted extract(const std::string& zipPath, const std::string& destDir) {
    Extracted result;
    Archive za = openArchive(zipPath, &result.error);
    if (!za) return result;

    std::error_code ec;
    // weakly_canonical resolves the part of the path that exists and normalizes the rest, so the
    // folder need not exist yet.
    const fs::path dest = fs::weakly_canonical(fs::absolute(destDir, ec), ec);
    if (ec) {
        result.error = "bad target folder '" + destDir + "': " + ec.message();
        return result;
    }

    // Every name is checked before anything touches the disk.
    std::vector<PlannedEntry> plan;
    zip_uint64_t total = 0;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(za.get(), index, 0);
        const std::string name = raw ? raw : "";
        auto refuse = [&](const std::string& why) {
            result.error = "zip '" + zipPath + "': refusing entry '" + name + "': " + why;
            return result;
        };
        // Must come before name.back(), which needs a non-empty name; a name libzip cannot give
        // was made empty and is refused here.
        if (std::string why = unsafeReason(name); !why.empty()) return refuse(why);

        const bool directory = name.back() == '/';
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // Unix archives keep the file mode in the upper 16 bits. For a symlink, 0xA1FF0000 shifts
        // to 0xA1FF and masks to 0xA000, which is refused. Type 0 means no type was recorded and
        // passes.
        if (zip_file_get_external_attributes(za.get(), index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR) return refuse("not a regular file or directory");
        }

        const fs::path target = (dest / name).lexically_normal();
        if (!isUnder(target, dest)) {
            if (directory && target.lexically_relative(dest) == ".") continue;  // "./" names the folder itself
            return refuse("resolves outside the target folder");
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (!directory && (zip_stat_index(za.get(), index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)))
            return refuse("its size is not known");
        const zip_uint64_t claimed = directory ? 0 : st.size;
        // Subtracting cannot wrap, as total never passes the limit, while total + claimed could
        // with a huge claim. With 200 MB planned, 56 MB more still fits and 57 MB does not.
        if (claimed > kMaxExtractedBytes - total)
            return refuse("the archive's entries hold more than " + std::to_string(kMaxExtractedBytes >> 20) + " MB");
        total += claimed;
        plan.push_back({index, target.lexically_relative(dest), directory, claimed});
    }

    fs::create_directories(dest, ec);
    // canonical needs an existing path, hence the creation first. Entry folders are resolved the
    // same way below, so the two can be compared.
    const fs::path root = fs::canonical(dest, ec);
    if (ec) {
        result.error = "cannot create '" + dest.string() + "': " + ec.message();
        return result;
    }

    for (const PlannedEntry& entry : plan) {
        const fs::path target = root / entry.relative;
        // An archive may list "a/b.txt" with no entry for "a/", so a file's parent is created as
        // well.
        const fs::path folder = entry.directory ? target : target.parent_path();
        fs::create_directories(folder, ec);
        // A symlink already inside the folder must not carry a write outside it.
        const fs::path realFolder = fs::canonical(folder, ec);
        if (ec || (realFolder != root && !isUnder(realFolder, root))) {
            result.error = "cannot extract '" + entry.relative.string() + "' into '" + root.string() +
                           "': " + (ec ? ec.message() : "folder leads outside the target");
            return result;
        }
        if (entry.directory) continue;

        // The folder check does not cover the last component: opening a link would write to the
        // file it points to. symlink_status looks at the link itself.
        if (fs::is_symlink(fs::symlink_status(target))) fs::remove(target, ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        std::string why;
        zip_uint64_t written = 0;
        // Never more than the entry claims: data that runs on is damage or a bomb.
        const bool ok =
            out && readEntry(
                       za.get(), entry.index,
                       [&](const char* p, size_t n) {
                           // Counted before writing, so the chunk that crosses the limit never
                           // reaches the file. With 70000 claimed, a first chunk of 65536 passes
                           // and a second of 5000 makes 70536 and stops.
                           written += n;
                           if (written > entry.claimed) {
                               why = "more data than the " + std::to_string(entry.claimed) + " bytes it claims";
                               return false;
                           }
                           return static_cast<bool>(out.write(p, static_cast<std::streamsize>(n)));
                       },
                       &why);
        // Closing flushes the last buffered bytes, so a full disk may show only now; out is
        // therefore tested after it, with why still empty.
        out.close();
        if (!ok || !out) {
            fs::remove(target, ec);  // a half-written file must not pass for a good one
            result.error = "cannot extract '" + entry.relative.string() + "' from '" + zipPath +
                           "': " + (why.empty() ? "cannot write " + target.string() : why);
            return result;
        }
        result.written.push_back(target.string());
    }
    result.ok = true;
    return result;
}

bool write(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
           std::string* error);

}  // namespace

Result<std::vector<std::string>> extractAll(const std::string& zipPath, const std::string& destDir) {
    Extracted e = extract(zipPath, destDir);
    if (!e.ok) return Failure{std::move(e.error)};
    return std::move(e.written);
}

// bytes must stay declared before za: members are destroyed in reverse order, so the archive
// closes while the buffer it reads from still exists.
struct ZipReader::Impl {
    std::vector<uint8_t> bytes;  // backs the archive opened from memory
    Archive za;

    std::optional<zip_uint64_t> locate(const std::string& name) const {
        const zip_int64_t i = zip_name_locate(za.get(), name.c_str(), 0);
        if (i < 0) return std::nullopt;
        return static_cast<zip_uint64_t>(i);
    }
};

ZipReader::ZipReader(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// A moved-from reader has no Impl, so it may only be destroyed or assigned to.
ZipReader::ZipReader(ZipReader&&) noexcept = default;
ZipReader& ZipReader::operator=(ZipReader&&) noexcept = default;
ZipReader::~ZipReader() = default;

Result<ZipReader> ZipReader::open(const std::string& path) {
    auto impl = std::make_unique<Impl>();
    std::string error;
    impl->za = openArchive(path, &error);
    if (!impl->za) return Failure{std::move(error)};
    return ZipReader(std::move(impl));
}

Result<ZipReader> ZipReader::openMemory(std::vector<uint8_t> bytes) {
    std::string error;
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &ze);
    if (src) {
        impl->za.reset(zip_open_from_source(src, ZIP_RDONLY, &ze));
        // libzip takes over the source only when the open succeeds; after a failure it is still
        // ours to free.
        if (!impl->za) zip_source_free(src);
    }
    if (!impl->za) error = std::string("cannot open zip from memory: ") + zip_error_strerror(&ze);
    zip_error_fini(&ze);
    if (!impl->za) return Failure{std::move(error)};
    return ZipReader(std::move(impl));
}

bool ZipReader::has(const std::string& name) const { return impl_->locate(name).has_value(); }

// A missing name and an entry that fails to read both give nullopt; has tells them apart.
std::optional<std::vector<uint8_t>> ZipReader::read(const std::string& name) const {
    const auto index = impl_->locate(name);
    if (!index) return std::nullopt;
    // Straight into the result, sized by the size the archive gives; that size is only a hint (a
    // damaged archive may claim anything), so it is bounded and the buffer grows if the entry runs on.
    constexpr zip_uint64_t kSizeHintLimit = 64u << 20;
    zip_stat_t st;
    size_t hint = 0;
    const bool sized = zip_stat_index(impl_->za.get(), *index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE);
    if (sized) hint = static_cast<size_t>(std::min(st.size, kSizeHintLimit));
    EntryFile f(zip_fopen_index(impl_->za.get(), *index, 0));
    if (!f) return std::nullopt;
    std::vector<uint8_t> data(hint);
    size_t have = 0;
    for (;;) {
        // Even a correctly sized buffer must grow once when full, since a read of length 0 would
        // return 0 and look like the end. An entry of 100 bytes fills 100, grows to 65636, reads 0
        // and is trimmed back to 100.
        if (have == data.size()) data.resize(data.size() + 64 * 1024);
        // libzip verifies the CRC when the read reaches the end.
        const zip_int64_t n = zip_fread(f.get(), data.data() + have, data.size() - have);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        have += static_cast<size_t>(n);
        if (sized && have > st.size) return std::nullopt;  // more than the entry claims: not what was written
    }
    if (sized && have != st.size) return std::nullopt;
    data.resize(have);
    return data;
}

// Names come in archive order, directory entries included; one that libzip cannot give is skipped.
std::vector<std::string> ZipReader::names() const {
    std::vector<std::string> out;
    const zip_int64_t count = zip_get_num_entries(impl_->za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char* name = zip_get_name(impl_->za.get(), static_cast<zip_uint64_t>(i), 0)) out.emplace_back(name);
    return out;
}

Status writeZip(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    std::string error;
    if (!write(path, entries, &error)) return Failure{std::move(error)};
    return {};
}

namespace {

bool write(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries,
           std::string* error) {
    if (entries.empty()) {
        // libzip deletes an archive left with no entries; write the bare end-of-central-directory record.
        static const char emptyZip[22] = {'P', 'K', 5, 6};
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The flush is tested too, because a write that only reached the stream's buffer can still
        // fail on disk.
        if (out.write(emptyZip, sizeof emptyZip) && out.flush()) return true;
        setError(error, "cannot write '" + path + "'");
        return false;
    }

    int code = 0;
    Archive za(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        setError(error, "cannot create zip '" + path + "': " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    for (const auto& [name, data] : entries) {
        // The data is not copied, and libzip reads it only in zip_close, so entries must stay
        // alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(za.get(), data.data(), data.size(), 0);
        // A successful add takes over the source, a failed one leaves it to be freed here. Without
        // an overwrite flag a duplicate name fails, and with it the whole write.
        const zip_int64_t index = src ? zip_file_add(za.get(), name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (src) zip_source_free(src);
        } else if (zip_set_file_compression(za.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) == 0) {
            continue;
        }
        setError(error, "cannot add '" + name + "' to '" + path + "': " + zip_strerror(za.get()));
        return false;
    }
    // libzip writes to a temporary file and renames it over path only when everything succeeded.
    if (zip_close(za.get()) != 0) {
        setError(error, "cannot write zip '" + path + "': " + zip_strerror(za.get()));
        return false;
    }
    // zip_close has already freed the handle, so ArchiveCloser must not discard it again. After a
    // failed close the handle is still valid and is left to it.
    za.release();
    return true;
}

}  // namespace

}  // namespace engine

#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>

// One value of a key-value table (the settings store by default) as text, read through a fresh
// read-only connection the way another process would see the file; nullopt when absent.
inline std::optional<std::string> storedValue(const std::filesystem::path& file, const std::string& key,
                                              const char* sql = "SELECT value FROM prefs WHERE key = ?") {
    sqlite3* h = nullptr;
    std::optional<std::string> out;
    if (sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
                out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(h);
    return out;
}

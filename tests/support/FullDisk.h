/*
 * Puts a wrapper around SQLite's default file layer for as long as a FullDisk object lives, so
 * that a test can make writes fail by setting a flag. The constructor registers a copy of the
 * default layer as the new default, and connections opened after that get their files through
 * open(). That function places a small header in front of the real file object and gives SQLite a
 * method table whose entries forward to the real file. Only the write entry looks at the flag,
 * which can change while files are open. Connections made through the layer have to be closed
 * before the object is destroyed.
 */
#pragma once
// A disk that fills up on demand: an SQLite file layer over the default one whose writes fail with
// SQLITE_FULL while `full` is set, as they do when the disk has no room left.
#include <sqlite3.h>

#include <cstring>
#include <memory>

class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "full-disk";
        // SQLite allocates this many bytes for a file, so the size covers the wrapper and the
        // default layer's own file object behind it.
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        // The 1 makes this the default layer, so code that opens a database without naming a layer
        // goes through it too.
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering the real layer again with 1 makes it the default once more.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite keeps the address of vfs_, and pAppData points back at this object, so a copy would
    // still refer to the first one.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool full = false;

private:
    // base has to stay the first member: SQLite sees only a sqlite3_file pointer, and the casts
    // back to File rely on both having the same address.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        FullDisk* disk;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        // The real file object starts right after the wrapper, in the extra room that szOsFile
        // asked for.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        f->disk = self;
        // Passes real_ and not vfs, because the copy's pAppData has been replaced and the default
        // layer must see its own.
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        if (rc != SQLITE_OK || !f->real->pMethods) {
            f->base.pMethods = nullptr;
            return rc;
        }
        // Copying the table first keeps the real iVersion. The entries must then be replaced,
        // since a real method would take the wrapper for its own file type.
        self->methods_ = *f->real->pMethods;
        self->methods_.xClose = [](sqlite3_file* x) {
            const int r = real(x)->pMethods->xClose(real(x));
            return r;
        };
        self->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
            return real(x)->pMethods->xRead(real(x), b, n, o);
        };
        self->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
            // The lambdas capture nothing so that they convert to C function pointers, and the
            // flag is reached through the file. Reads, truncation and syncs still work while the
            // disk is full.
            if (reinterpret_cast<File*>(x)->disk->full) return SQLITE_FULL;
            return real(x)->pMethods->xWrite(real(x), b, n, o);
        };
        self->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 s) {
            return real(x)->pMethods->xTruncate(real(x), s);
        };
        self->methods_.xSync = [](sqlite3_file* x, int fl) { return real(x)->pMethods->xSync(real(x), fl); };
        self->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) {
            return real(x)->pMethods->xFileSize(real(x), s);
        };
        self->methods_.xLock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xLock(real(x), l); };
        self->methods_.xUnlock = [](sqlite3_file* x, int l) { return real(x)->pMethods->xUnlock(real(x), l); };
        self->methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) {
            return real(x)->pMethods->xCheckReservedLock(real(x), r);
        };
        self->methods_.xFileControl = [](sqlite3_file* x, int op, void* a) {
            return real(x)->pMethods->xFileControl(real(x), op, a);
        };
        self->methods_.xSectorSize = [](sqlite3_file* x) { return real(x)->pMethods->xSectorSize(real(x)); };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
            return real(x)->pMethods->xDeviceCharacteristics(real(x));
        };
        // Shared-memory methods exist from version 2 of the table and the fetch pair from version
        // 3, so they are wrapped only where the real table has them.
        if (self->methods_.iVersion >= 2) {
            self->methods_.xShmMap = [](sqlite3_file* x, int p, int sz, int e, void volatile** out) {
                return real(x)->pMethods->xShmMap(real(x), p, sz, e, out);
            };
            self->methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
                return real(x)->pMethods->xShmLock(real(x), o, n, fl);
            };
            self->methods_.xShmBarrier = [](sqlite3_file* x) { real(x)->pMethods->xShmBarrier(real(x)); };
            self->methods_.xShmUnmap = [](sqlite3_file* x, int d) { return real(x)->pMethods->xShmUnmap(real(x), d); };
        }
        if (self->methods_.iVersion >= 3) {
            self->methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) {
                return real(x)->pMethods->xFetch(real(x), o, n, p);
            };
            self->methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
                return real(x)->pMethods->xUnfetch(real(x), o, p);
            };
        }
        f->base.pMethods = &self->methods_;
        return rc;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};  // one kind of file on this machine: the unix one
};

/*
 * Puts a layer over SQLite's default VFS that lets the files under one folder grow only within a
 * set capacity, so a test meets a full disk without filling one. Opening wraps the real file;
 * writes and growth of the shared-memory index are checked against the capacity, and the other
 * calls go straight through. The folder and the capacity are shared by all files opened this way,
 * and a new FullDiskVfs starts with no room. It must exist before the database is opened, since a
 * connection picks its VFS at that moment.
 */
#include "fulldiskvfs.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <atomic>
#include <cerrno>
#include <sys/stat.h>

namespace testing {

namespace {

sqlite3_vfs* underlying = nullptr;
sqlite3_vfs shim;
// The slash keeps a neighbour out: "/tmp/a/" does not match "/tmp/ab/x.db".
QByteArray watchedFolder;  // with a trailing '/'
// The room left: kRoomless none at all, kRoomy no limit, otherwise the
// bytes the files under the folder may hold in all.
constexpr qint64 kRoomless = 0;
constexpr qint64 kRoomy = -1;
// Atomic because a test may change it while a connection on another thread writes.
std::atomic<qint64> capacity{kRoomy};

// Walks the folder anew at each call, so journal and index files count and deleted files give
// their room back.
qint64 bytesUnderFolder()
{
    qint64 total = 0;
    QDirIterator it(QFile::decodeName(watchedFolder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        total += QFileInfo(it.next()).size();
    return total;
}

// Whether a file under the folder may grow by growth bytes.
bool roomFor(qint64 growth)
{
    // Read once, so that one decision rests on one value. Without growth the answer is yes even on
    // a full disk: existing bytes can be overwritten. With a limit of 12288 and 8192 bytes in use,
    // 4096 more fit and 4097 do not.
    const qint64 limit = capacity;
    if (growth <= 0 || limit == kRoomy)
        return true;
    return limit != kRoomless && bytesUnderFolder() + growth <= limit;
}

// The file as SQLite sees it; the underlying VFS's file follows it in the
// same allocation.
struct alignas(8) ShimFile {
    // Must stay the first member: SQLite holds a pointer to it, which is cast back to ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // SQLite keeps it valid until the file is closed
    bool watched;
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

bool watched(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->watched; }

int shimClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods->xClose(real(f));
    f->pMethods = nullptr;
    return rc;
}

int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}

int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (watched(f) && capacity != kRoomy) {
        sqlite3_int64 size = 0;
        // Only bytes past the present end count as growth: 4096 bytes at offset 8192 in a file of
        // 10240 add 2048. A file whose size cannot be read is treated as full.
        if (real(f)->pMethods->xFileSize(real(f), &size) != SQLITE_OK || !roomFor(offset + amount - size)) {
            errno = ENOSPC;
            return SQLITE_FULL;
        }
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}

// The plain forwarders pass the real file, never the wrapper, because the underlying methods cast
// the pointer to their own type.
int shimTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int shimSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int shimLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int shimUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int shimCheckReservedLock(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int shimFileControl(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int shimSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int shimDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int shimShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out)
{
    // Without extend SQLite only maps what is already there, which takes no room.
    if (watched(f) && extend && capacity != kRoomy) {
        // The index file must be made or grown to hold the region.
        struct stat info {};
        const QByteArray index = QByteArray(reinterpret_cast<ShimFile*>(f)->name) + "-shm";
        const sqlite3_int64 size = ::stat(index.constData(), &info) == 0 ? info.st_size : 0;
        // Regions count from 0: region 1 of 32768 bytes needs a file of 65536, so an index of
        // 32768 must grow by 32768. A missing index has size 0 and needs it all.
        if (!roomFor(sqlite3_int64(region + 1) * regionSize - size)) {
            *out = nullptr;
            errno = ENOSPC;
            return SQLITE_IOERR_SHMSIZE;
        }
    }
    return real(f)->pMethods->xShmMap(real(f), region, regionSize, extend, out);
}

int shimShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void shimShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int shimShmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return real(f)->pMethods->xUnfetch(real(f), offset, page); }

// Version 3 promises SQLite the shared-memory and fetch methods, so shimOpen turns away a real
// file that lacks them.
const sqlite3_io_methods shimMethods = {
    3,           shimClose,         shimRead,      shimWrite,       shimTruncate,    shimSync,
    shimFileSize, shimLock,         shimUnlock,    shimCheckReservedLock, shimFileControl, shimSectorSize,
    shimDeviceCharacteristics, shimShmMap, shimShmLock, shimShmBarrier, shimShmUnmap, shimFetch,
    shimUnfetch,
};

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<ShimFile*>(file);
    // Stays null until the wrapping succeeds; SQLite then does not call xClose after a failed
    // open.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    f->name = name;
    // SQLite opens temporary files with a null name; they are not watched.
    f->watched = name && QByteArray(name).startsWith(watchedFolder);
    const int rc = underlying->xOpen(underlying, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed xOpen may still leave methods that call for a close. SQLite sees only the
        // wrapper, so the close has to happen here.
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        return rc;
    }
    // Only files with the full set of methods (the unix VFS's own) are wrapped.
    if (f->real->pMethods->iVersion < 3) {
        f->real->pMethods->xClose(f->real);
        return SQLITE_CANTOPEN;
    }
    f->base.pMethods = &shimMethods;
    return SQLITE_OK;
}

}  // namespace

FullDiskVfs::FullDiskVfs(const QString& folder)
{
    // Registers the built-in VFSes, without which the search for the default below could find
    // nothing.
    sqlite3_initialize();
    if (!underlying) {
        underlying = sqlite3_vfs_find(nullptr);
        // The copy keeps the default's other functions, such as delete and access; only opening is
        // replaced.
        shim = *underlying;
        shim.zName = "testing-full-disk";
        // SQLite allocates this many bytes per file, so it must cover the wrapper and the real
        // file behind it.
        shim.szOsFile = int(sizeof(ShimFile)) + underlying->szOsFile;
        shim.xOpen = shimOpen;
        shim.pNext = nullptr;
    }
    watchedFolder = QFile::encodeName(QDir(folder).absolutePath()) + '/';
    capacity = kRoomless;
    sqlite3_vfs_register(&shim, 1);
}

FullDiskVfs::~FullDiskVfs()
{
    // Files still open through the shim go on using it, now without a limit.
    capacity = kRoomy;
    sqlite3_vfs_unregister(&shim);
    sqlite3_vfs_register(underlying, 1);
}

void FullDiskVfs::setFull(bool full) { capacity = full ? kRoomless : kRoomy; }

void FullDiskVfs::setFreeBytes(qint64 bytes)
{
    // Stored as a total: 20000 bytes present and 5000 free make 25000. Zero and below become
    // kRoomless, since -1 itself would mean no limit.
    capacity = bytes <= 0 ? kRoomless : bytesUnderFolder() + bytes;
}

}  // namespace testing

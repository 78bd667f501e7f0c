// The allocator as the program sets it up at its start: every test runs on
// it (tests/support/programmemory.cpp), this one too, without asking.

#include "platform/threads/memory.h"
#include "platform/threads/reaper.h"
#include "largeshop.h"
#include "programmemory.h"
#include "waits.h"

#include <QtTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBlock = 33 << 20;         // mapped on its own
constexpr std::size_t kSmallBlock = 256 << 10;  // kept in the heaps
constexpr int kBlocks = 4;

struct Freed {
    void operator()(char* p) const { std::free(p); }
};
using Block = std::unique_ptr<char, Freed>;

// A block of size bytes, every page of it written so it is resident.
Block residentBlock(std::size_t size)
{
    Block block(static_cast<char*>(std::malloc(size)));
    volatile char* bytes = block.get();
    for (std::size_t i = 0; i < size; i += 4096)
        bytes[i] = 1;
    return block;
}

// The page faults the calling thread has taken so far.
long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// What a PDF's page takes and frees again, rounds times: two blocks of size
// bytes, the first up to 512 KiB of each written (a page's content and its
// compressed bytes). The page faults taken meanwhile, after two rounds to
// warm up.
long faultsOfPages(std::size_t size, int rounds)
{
    const std::size_t written = std::min<std::size_t>(size, 512 << 10);
    auto page = [size, written] {
        Block in(static_cast<char*>(std::malloc(size)));
        Block out(static_cast<char*>(std::malloc(size)));
        volatile char* a = in.get();
        volatile char* b = out.get();
        for (std::size_t i = 0; i < written; i += 4096) {
            a[i] = 1;
            b[i] = 1;
        }
    };
    page();
    page();
    const long before = threadFaults();
    for (int i = 0; i < rounds; ++i)
        page();
    return threadFaults() - before;
}

}  // namespace

class MemoryTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramsSettingsHold();
    void pageBuffersStayForTheNextPage_data();
    void pageBuffersStayForTheNextPage();
    void largeBlocksGoBackAsTheyAreFreed_data();
    void largeBlocksGoBackAsTheyAreFreed();
    void smallBlocksGoBackOnceTheirThreadsAreReaped();
};

void MemoryTest::theProgramsSettingsHold()
{
    // Set up before main, as the program does at its start; nothing here asked.
    QVERIFY(testing::programMemorySetUp());
}

void MemoryTest::pageBuffersStayForTheNextPage_data()
{
    QTest::addColumn<qulonglong>("size");
    QTest::addColumn<bool>("onAWorker");
    // zlib takes about 270 KiB for each page's compression; a page's content
    // and its compressed bytes take up to a few hundred KiB each.
    QTest::newRow("compression state, the window's thread") << qulonglong(270 << 10) << false;
    QTest::newRow("page content, the window's thread") << qulonglong(768 << 10) << false;
    QTest::newRow("compression state, a worker") << qulonglong(270 << 10) << true;
    QTest::newRow("page content, a worker") << qulonglong(768 << 10) << true;
}

void MemoryTest::pageBuffersStayForTheNextPage()
{
    // Blocks taken and freed again page after page stay in the heap for the
    // next page: no page of them is faulted in again (trimmed off the heap's
    // top, each page would fault every page of them written, and give them
    // back with a TLB shoot-down).
    QFETCH(qulonglong, size);
    QFETCH(bool, onAWorker);
    constexpr int kPages = 50;
    long faults = 0;
    if (onAWorker)
        std::thread([&faults, size] { faults = faultsOfPages(size, kPages); }).join();
    else
        faults = faultsOfPages(size, kPages);
    QVERIFY2(faults < kPages, qPrintable(QStringLiteral("%1 page faults in %2 pages").arg(faults).arg(kPages)));
}

void MemoryTest::largeBlocksGoBackAsTheyAreFreed_data()
{
    QTest::addColumn<bool>("freedOnAnotherThread");
    QTest::newRow("freed where they were made") << false;
    QTest::newRow("freed on another thread") << true;
}

void MemoryTest::largeBlocksGoBackAsTheyAreFreed()
{
    // A long report's large pieces, with small blocks still in use between
    // them, after a larger block came and went: once freed they are back
    // with the system, with no trim of the heaps.
    QFETCH(bool, freedOnAnotherThread);
    residentBlock(2 * kBlock).reset();

    const long before = testing::residentKb();
    std::vector<Block> blocks;
    std::vector<Block> small;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(residentBlock(kBlock));
        small.push_back(residentBlock(kSmallBlock));
    }
    const long held = testing::residentKb() - before;
    QVERIFY2(held >= 128 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(held)));

    if (freedOnAnotherThread)
        std::thread([&blocks] { blocks.clear(); }).join();
    else
        blocks.clear();
    const long kept = testing::residentKb() - before;
    QVERIFY2(kept < 8 * 1024, qPrintable(QStringLiteral("%1 KiB of %2 KiB kept").arg(kept).arg(held)));
}

void MemoryTest::smallBlocksGoBackOnceTheirThreadsAreReaped()
{
    // A report's rows and texts: small blocks made on a worker, a few of
    // them kept between the others, so the worker's heap cannot shrink from
    // its end. Once the worker is joined, the reaper gives the rest back.
    constexpr std::size_t kRow = 4000;
    constexpr int kRows = 16384;  // 64 MB
    std::vector<Block> kept;
    const long before = testing::residentKb();
    long held = 0;
    platform::ReapedThread worker([&kept, &held, before] {
        std::vector<Block> rows;
        for (int i = 0; i < kRows; ++i)
            rows.push_back(residentBlock(kRow));
        held = testing::residentKb() - before;
        for (int i = 0; i < kRows; i += 256)
            kept.push_back(std::move(rows[i]));
    });
    worker.release();
    platform::returnFreedMemoryWhenReaped();
    WAIT_VERIFY(platform::reaperIsIdle());
    QVERIFY2(held >= 48 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(held)));
    const long left = testing::residentKb() - before;
    QVERIFY2(left < 16 * 1024, qPrintable(QStringLiteral("%1 KiB of %2 KiB kept").arg(left).arg(held)));
}

QTEST_APPLESS_MAIN(MemoryTest)
#include "tst_memory.moc"

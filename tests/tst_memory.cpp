// The allocator as the program sets it up at its start: every test runs on
// it (tests/support/programmemory.cpp), this one too, without asking.

#include "platform/threads/memory.h"
#include "platform/threads/reaper.h"
#include "largeshop.h"
#include "waits.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QtTest>

#include <sys/resource.h>

#include <barrier>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr std::size_t kMiB = 1 << 20;
constexpr std::size_t kBlock = 33 * kMiB;        // mapped on its own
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

#if defined(__GLIBC__)
// The heaps' memory taken from the system, and the blocks mapped on their own.
std::size_t heapBytes() { return mallinfo2().arena; }
std::size_t mappedBlocks() { return mallinfo2().hblks; }
#endif

// A PDF's bytes, dropped as they are written.
class Drain : public QIODevice {
public:
    Drain() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override { return len; }
};

// The page faults the calling thread takes drawing pages through Qt's PDF
// writer, after two pages to warm up.
long faultsOfPdfPages(int pages)
{
    Drain drain;
    QPdfWriter writer(&drain);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("Sans"), 9));
    constexpr int kWarmUp = 2;
    long before = 0;
    for (int page = 0; page < kWarmUp + pages; ++page) {
        if (page == kWarmUp)
            before = threadFaults();
        for (int line = 0; line < 60; ++line)
            painter.drawText(40, 60 + line * 40, QStringLiteral("2026-03-%1  %2  收衣  %3.50  0001")
                                                     .arg(line % 28 + 1)
                                                     .arg(page * 60 + line)
                                                     .arg(line * 37 % 400));
        writer.newPage();  // the page before is compressed and written
    }
    const long faults = threadFaults() - before;
    painter.end();
    return faults;
}

}  // namespace

class MemoryTest : public QObject {
    Q_OBJECT

private slots:
    void theProgramsSettingsHold();
    void pdfPagesAreDrawnInTheSameMemory_data();
    void pdfPagesAreDrawnInTheSameMemory();
    void largeBlocksGoBackAsTheyAreFreed_data();
    void largeBlocksGoBackAsTheyAreFreed();
    void smallBlocksGoBackOnceTheirThreadsAreReaped();
    void workersHeapsGoBackOnceReaped_data();
    void workersHeapsGoBackOnceReaped();
};

void MemoryTest::theProgramsSettingsHold()
{
#if defined(__GLIBC__)
    // Set up before main, as the program does at its start; nothing here
    // asked. A block of 24 MiB comes from the heap (the C library maps blocks
    // of 128 KiB or more on their own unless told otherwise), one of 33 MiB
    // is mapped on its own.
    const std::size_t mapped = mappedBlocks();
    const std::size_t used = mallinfo2().uordblks;
    Block inHeap = residentBlock(24 * kMiB);
    QVERIFY2(mappedBlocks() == mapped && mallinfo2().uordblks >= used + 24 * kMiB,
             "a block of 24 MiB was mapped on its own, not taken from the heap");
    Block large = residentBlock(kBlock);
    QVERIFY2(mappedBlocks() == mapped + 1, "a block of 33 MiB was not mapped on its own");
    large.reset();

    // Freed at the heap's top, 40 MiB stay with the heap for its next blocks...
    Block more = residentBlock(16 * kMiB);
    const std::size_t held = heapBytes();
    more.reset();
    inHeap.reset();
    QVERIFY2(heapBytes() == held, qPrintable(QStringLiteral("the heap gave back %1 KiB of the 40 MiB freed at its top")
                                                 .arg((held - heapBytes()) >> 10)));
    // ...until the memory is given back.
    platform::returnFreedMemory();
    QVERIFY2(heapBytes() + 40 * kMiB <= held, qPrintable(QStringLiteral("%1 KiB of the heap's top given back, of 40 MiB")
                                                             .arg((held - heapBytes()) >> 10)));
#else
    QSKIP("the allocator's settings are the GNU C library's");
#endif
}

void MemoryTest::pdfPagesAreDrawnInTheSameMemory_data()
{
    QTest::addColumn<bool>("onAWorker");
    QTest::addColumn<int>("rowsMiB");
    QTest::newRow("the window's thread (a print's bare drawing)") << false << 0;
    QTest::newRow("a worker (the preview's drawing)") << true << 0;
    // Its heap (64 MiB at most) full of the report's rows made before: the
    // page buffers go to the next heap.
    QTest::newRow("a worker that built the report's rows") << true << 40;
}

void MemoryTest::pdfPagesAreDrawnInTheSameMemory()
{
    // Qt's PDF writer compresses every page through two buffers of 16 MiB,
    // taken and freed for each page: they stay in the heap for the next page,
    // neither mapped and unmapped nor given back from the heap's top, so no
    // page faults them in again.
    QFETCH(bool, onAWorker);
    QFETCH(int, rowsMiB);
    constexpr int kPages = 24;
    long faults = 0;
    if (onAWorker) {
        std::thread([&faults, rowsMiB] {
            std::vector<Block> rows;
            for (std::size_t made = 0; made < std::size_t(rowsMiB) * kMiB; made += 4000)
                rows.push_back(residentBlock(4000));
            faults = faultsOfPdfPages(kPages);
            rows.clear();
            platform::keepHeapInReach();  // as the program's workers do
        }).join();
    } else
        faults = faultsOfPdfPages(kPages);
    QVERIFY2(faults < kPages, qPrintable(QStringLiteral("%1 page faults in %2 pages: the page buffers were mapped, or "
                                                        "given back from the heap's top, page after page")
                                             .arg(faults)
                                             .arg(kPages)));
    platform::returnFreedMemory();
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

void MemoryTest::workersHeapsGoBackOnceReaped_data()
{
    QTest::addColumn<bool>("freedByTheWorkers");
    QTest::newRow("freed by the workers") << true;
    QTest::newRow("freed after the workers ended, by the window") << false;
}

void MemoryTest::workersHeapsGoBackOnceReaped()
{
    // Eight workers at once, each in a heap of its own, drawing pages: the
    // page buffers they leave at their heaps' tops (kept there for their
    // next page) go back once the workers are joined, whether freed by the
    // workers or after them by the window.
    QFETCH(bool, freedByTheWorkers);
    constexpr int kWorkers = 8;
    constexpr std::size_t kBuffers = 24 * kMiB;
    platform::returnFreedMemory();
    const long before = testing::residentKb();
    std::barrier allMade(kWorkers + 1);
    std::barrier measured(kWorkers + 1);
    std::vector<Block> left(kWorkers);
    for (int i = 0; i < kWorkers; ++i) {
        platform::ReapedThread([&allMade, &measured, &left, i, freedByTheWorkers] {
            Block buffers = residentBlock(kBuffers);
            allMade.arrive_and_wait();  // every worker has a heap of its own
            measured.arrive_and_wait();
            if (!freedByTheWorkers)
                left[i] = std::move(buffers);
        }).release();
    }
    allMade.arrive_and_wait();
    const long held = testing::residentKb() - before;
    measured.arrive_and_wait();
    WAIT_VERIFY(platform::unjoinedThreads() == 0);
    QVERIFY2(held >= kWorkers * 20 * 1024, qPrintable(QStringLiteral("the workers held %1 KiB").arg(held)));
    left.clear();
    platform::returnFreedMemoryWhenReaped();
    WAIT_VERIFY(platform::reaperIsIdle());
    const long kept = testing::residentKb() - before;
    QVERIFY2(kept < 16 * 1024, qPrintable(QStringLiteral("%1 KiB of %2 KiB kept in the workers' heaps").arg(kept).arg(held)));
}

QTEST_MAIN(MemoryTest)
#include "tst_memory.moc"

// The allocator as the program sets it up at its start.

#include "platform/threads/memory.h"
#include "platform/threads/reaper.h"
#include "largeshop.h"
#include "waits.h"

#include <QtTest>

#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kBlock = 2 << 20;
constexpr std::size_t kSmallBlock = 256 << 10;  // kept in the heaps
constexpr int kBlocks = 16;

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

}  // namespace

class MemoryTest : public QObject {
    Q_OBJECT

private slots:
    void largeBlocksGoBackAsTheyAreFreed_data();
    void largeBlocksGoBackAsTheyAreFreed();
    void smallBlocksGoBackOnceTheirThreadsAreReaped();
};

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
    platform::setUpMemory();
    residentBlock(16 << 20).reset();

    const long before = testing::residentKb();
    std::vector<Block> blocks;
    std::vector<Block> small;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(residentBlock(kBlock));
        small.push_back(residentBlock(kSmallBlock));
    }
    const long held = testing::residentKb() - before;
    QVERIFY2(held >= 32 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(held)));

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
    platform::setUpMemory();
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

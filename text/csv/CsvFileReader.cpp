#include "text/csv/CsvFileReader.h"

#include <QFile>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Exception.h"
#include "platform/RegularFile.h"
#include "text/csv/CsvReader.h"
#include "text/encoding/RunDecoder.h"
#include "text/encoding/StringUtils.h"
#include "text/encoding/TextDecoder.h"

namespace {
// Where a segment may end so that a fresh decoder can start the next one.
enum class TCut {
    Shared,         // nowhere: one decoder takes every segment in turn
    AnyByte,        // one byte per character
    AfterAscii,     // after an ASCII byte: no sequence goes on past one (CP932, UTF-8)
    AfterTwoAscii,  // after two ASCII bytes: sequences of up to three bytes (EUC-JP)
};

TCut CutOf(quint16 codePage) {
    switch (codePage) {
        case TStringUtils::UnknownCodePage:
            return TCut::AnyByte;
        case 932:
        case 65001:
            return TCut::AfterAscii;
        case 20932:
        case 51932:
            return TCut::AfterTwoAscii;
        default:
            return TCut::Shared;
    }
}

bool IsAscii(char b) {
    return static_cast<uchar>(b) < 0x80;
}

// The last position at which `bytes` may be cut, or 0; the last after a line feed where there is
// one, so that the next segment most likely starts a row and can be read on its own. Three bytes
// stay behind it, so that a UTF-8 byte-order mark is never the start of a segment (a fresh decoder
// would drop it). Positions below `from` are known to allow no cut.
qsizetype FindCut(const QByteArray& bytes, TCut cut, qsizetype from) {
    const qsizetype n = bytes.size();
    if (cut == TCut::AnyByte) {
        const qsizetype lineFeed = bytes.lastIndexOf('\n');
        return lineFeed >= 0 ? lineFeed + 1 : n;
    }
    qsizetype fallback = 0;
    for (qsizetype x = n - 3; x >= std::max<qsizetype>(from, 2); --x) {
        if (!IsAscii(bytes[x - 1]) || (cut == TCut::AfterTwoAscii && !IsAscii(bytes[x - 2])))
            continue;
        if (QByteArrayView(bytes).sliced(x).startsWith("\xEF\xBB\xBF"))
            continue;
        if (bytes[x - 1] == '\n')
            return x;
        if (fallback == 0)
            fallback = x;
    }
    return fallback;
}

struct TSegment {
    QByteArray Bytes;
    bool Last = false;
};

// Cuts the device's bytes into segments.
class TSegmenter {
public:
    TSegmenter(QIODevice& device, TCut cut, qint64 segmentBytes)
        : FDevice(device), FCut(cut), FSegmentBytes(segmentBytes) {}

    // False after the last segment; a shared decoder gets one (maybe empty) segment marked last.
    bool Next(TSegment& segment) {
        if (FDone)
            return false;
        for (;;) {
            const bool end = !ReadMore();
            const qsizetype cut = end                    ? FPending.size()
                                  : FCut == TCut::Shared ? FPending.size()
                                                         : FindCut(FPending, FCut, FNoCutBelow);
            // A long stretch without a cut is searched once, not again with every read.
            FNoCutBelow = std::max<qsizetype>(FPending.size() - 2, 0);
            if (cut > 0 || end) {
                FNoCutBelow = 0;
                // The buffers go round: each keeps its capacity, so pages are not faulted in anew.
                std::swap(segment.Bytes, FPending);
                FPending.resize(0);
                FPending.append(QByteArrayView(segment.Bytes).sliced(cut));
                segment.Bytes.truncate(cut);
                segment.Last = end && FPending.isEmpty();
                FDone = segment.Last;
                return true;
            }
        }
    }

private:
    bool ReadMore() {
        const qsizetype old = FPending.size();
        if (FPending.capacity() < old + FSegmentBytes)  // grows geometrically however long the stretch
            FPending.reserve(std::max(old + FSegmentBytes, 2 * FPending.capacity()));
        FPending.resize(old + FSegmentBytes);
        const qint64 n = FDevice.read(FPending.data() + old, FSegmentBytes);
        FPending.resize(old + std::max<qint64>(n, 0));
        if (n < 0)
            throw EInOutError(QStringLiteral("ファイル \"%1\" を読み込めません。%2")
                                  .arg(FileNameOf(FDevice), FDevice.errorString()));
        return n > 0;
    }
    static QString FileNameOf(const QIODevice& device) {
        const auto* file = qobject_cast<const QFile*>(&device);
        return file ? file->fileName() : QString();
    }

    QIODevice& FDevice;
    const TCut FCut;
    const qint64 FSegmentBytes;
    QByteArray FPending;
    qsizetype FNoCutBelow = 0;
    bool FDone = false;
};

// Decodes segments on a few threads of its own and hands their text back in file order. Slots
// keep their buffers from segment to segment.
class TDecodingPool {
public:
    // parse: each segment is also read into a reader of its own, as if it started a row.
    TDecodingPool(quint16 codePage, std::shared_ptr<TTextDecoder> shared, bool parse, size_t threads,
                  size_t slotCount)
        : FCodePage(codePage), FShared(std::move(shared)), FParse(parse), FSlots(slotCount) {
        FThreads.reserve(threads);
        for (size_t i = 0; i < threads; ++i) {
            try {
                FThreads.emplace_back([this] { Work(); });
            } catch (...) {
                // Out of threads or memory: the ones running do the work. With none the load fails;
                // leaving a running thread behind a throwing constructor would hang or abort.
                if (FThreads.empty())
                    throw;
                break;
            }
        }
    }
    ~TDecodingPool() {
        {
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWork.notify_all();
        for (std::thread& thread : FThreads)
            thread.join();
    }
    size_t SlotCount() const { return FSlots.size(); }
    TSegment& Bytes(size_t slot) { return FSlots[slot].Segment; }
    // Queues the slot whose segment was just filled.
    void Start(size_t slot) {
        {
            std::lock_guard lock(FMutex);
            FSlots[slot].Done = false;
            FQueue.push_back(slot);
        }
        FWork.notify_one();
    }
    // Waits for the slot's text; raises what its decoding raised.
    const QString& Text(size_t slot) {
        std::unique_lock lock(FMutex);
        FDone.wait(lock, [&] { return FSlots[slot].Done; });
        if (FSlots[slot].Error)
            std::rethrow_exception(std::exchange(FSlots[slot].Error, nullptr));
        return FSlots[slot].Text;
    }
    // The slot's own reading, after Text; null when there is none.
    std::unique_ptr<TCsvReader> TakePart(size_t slot) { return std::move(FSlots[slot].Part); }

private:
    struct TSlot {
        TSegment Segment;
        QString Text;
        std::unique_ptr<TCsvReader> Part;
        bool Done = true;
        std::exception_ptr Error;
    };

    void Work() {
        TRunDecoder runs(FCodePage);
        for (;;) {
            size_t slot;
            {
                std::unique_lock lock(FMutex);
                FWork.wait(lock, [this] { return FStopping || !FQueue.empty(); });
                if (FStopping)
                    return;
                slot = FQueue.front();
                FQueue.pop_front();
            }
            Decode(FSlots[slot], runs);
            {
                std::lock_guard lock(FMutex);
                FSlots[slot].Done = true;
            }
            FDone.notify_all();
        }
    }
    void Decode(TSlot& slot, TRunDecoder& runs) {
        try {
            if (runs.Kind() != TRunDecoder::TKind::None) {
                // Read from the bytes, decoded cell by cell.
                slot.Part = std::make_unique<TCsvReader>();
                slot.Part->FeedBytes(slot.Segment.Bytes, runs);
                return;
            }
            slot.Text.resize(0);  // keeps the capacity
            TTextDecoder* decoder = FShared.get();
            std::optional<TTextDecoder> own;
            if (!decoder)
                decoder = &own.emplace(FCodePage);
            if (!slot.Segment.Bytes.isEmpty())  // the last segment of a shared decoder may be empty
                decoder->Decode(slot.Segment.Bytes, slot.Text);
            if (own || slot.Segment.Last)
                decoder->Finish(slot.Text);
            if (FParse) {
                slot.Part = std::make_unique<TCsvReader>();
                slot.Part->Feed(slot.Text);
            }
        } catch (...) {
            slot.Error = std::current_exception();
        }
    }

    const quint16 FCodePage;
    const std::shared_ptr<TTextDecoder> FShared;
    const bool FParse;
    std::vector<TSlot> FSlots;
    std::vector<std::thread> FThreads;
    std::mutex FMutex;
    std::condition_variable FWork;
    std::condition_variable FDone;
    std::deque<size_t> FQueue;
    bool FStopping = false;
};
// Up to four decoders side by side, and no more than there are segments.
size_t DecodingThreads(const QIODevice& device, qint64 segmentBytes) {
    const qint64 segments = device.isSequential() ? 4 : device.bytesAvailable() / segmentBytes + 1;
    const qint64 cores = std::thread::hardware_concurrency();
    return static_cast<size_t>(std::clamp<qint64>(std::min(cores, segments), 1, 4));
}

}  // namespace

void TCsvFileReader::ReadInto(const QString& fileName, TCsvReader& reader) {
    QFile file(fileName);
    OpenRegularFile(file, fileName);
    const quint16 codePage = TStringUtils::CheckCharset(file, TStringUtils::DetectionWindow);
    if (!file.seek(0))
        throw EInOutError(
            QStringLiteral("ファイル \"%1\" を読み込めません。%2").arg(fileName, file.errorString()));
    // A small file in smaller segments: the buffers in flight stay small beside its cells.
    ReadInto(file, codePage, reader, std::clamp<qint64>(file.size() / 64, 64 << 10, SegmentBytes));
}

void TCsvFileReader::ReadInto(QIODevice& device, quint16 codePage, TCsvReader& reader, qint64 segmentBytes) {
    // A decoder that knows no such code page gives no text: that would read as an empty file.
    if (!TTextDecoder(codePage).IsSupported())
        throw EConvertError(QStringLiteral("文字コード %1 は読み込めません。").arg(codePage));
    const TCut cut = CutOf(codePage);
    // A shared decoder takes one segment at a time on one thread, while this thread parses the
    // segment before.
    auto shared = cut == TCut::Shared ? std::make_shared<TTextDecoder>(codePage) : nullptr;
    segmentBytes = std::max<qint64>(segmentBytes, 1);
    const size_t threads = shared ? 1 : DecodingThreads(device, segmentBytes);
    TSegmenter segments(device, cut, segmentBytes);
    // Segments decoded apart are read apart too: most start a row, and the reading of one that does
    // not is dropped for reading its text on from the segment before.
    const bool parse = !shared;
    TDecodingPool pool(codePage, std::move(shared), parse, threads, threads + 1);
    // The code pages read from their bytes lose the mark here: the decoder that would drop it sees
    // runs, not the text's start.
    TRunDecoder runs(codePage);
    bool start = true;
    // Slots are used round the ring in file order; `first` is the oldest one decoding.
    size_t first = 0;
    size_t busy = 0;
    bool more = true;
    const auto fill = [&] {
        while (more && busy < pool.SlotCount()) {
            const size_t slot = (first + busy) % pool.SlotCount();
            QByteArray& bytes = pool.Bytes(slot).Bytes;
            more = segments.Next(pool.Bytes(slot));
            if (more && std::exchange(start, false) && !runs.Mark().isEmpty() &&
                bytes.startsWith(runs.Mark()))
                bytes.remove(0, runs.Mark().size());
            if (more) {
                pool.Start(slot);
                ++busy;
            }
        }
    };
    fill();
    while (busy > 0) {
        const QString& text = pool.Text(first);
        const std::unique_ptr<TCsvReader> part = pool.TakePart(first);
        if (part && reader.AtRowStart())
            reader.Adopt(std::move(*part));
        else if (runs.Kind() != TRunDecoder::TKind::None)
            reader.FeedBytes(pool.Bytes(first).Bytes, runs);
        else
            reader.Feed(text);
        first = (first + 1) % pool.SlotCount();
        --busy;
        fill();
    }
}

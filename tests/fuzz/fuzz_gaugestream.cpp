// Arbitrary bytes from the gauge's port, cut into arbitrary chunks, through the frame parser and
// into readings as the serial plugin makes them. Besides crashes and sanitizer reports it checks
// what must hold for any stream: the chunking does not change the frames, the parser keeps at
// most one line, and every reading is one the program can show.
#include "device/dmmdata.h"
#include "plugins/serialgauge/gaugeframeparser.h"
#include "plugins/serialgauge/gaugeprotocol.h"
#include "plugins/serialgauge/gaugereading.h"

#include <QtGlobal>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <memory>

namespace {

bool sameFrame(const GaugeFrame &a, const GaugeFrame &b)
{
    return a.type == b.type && a.version == b.version && a.model == b.model
        && a.firmware == b.firmware && a.text == b.text && a.index == b.index && a.time == b.time
        && a.valueUm == b.valueUm && a.valueMil == b.valueMil && a.overRange == b.overRange
        && a.unit == b.unit && a.basis == b.basis && a.number == b.number && a.name == b.name;
}

void checkReading(const GaugeFrame &frame)
{
    const std::unique_ptr<DmmData> reading(newGaugeReading(frame));
    if (reading->unit() != QStringLiteral("\u03bcm") && reading->unit() != QLatin1String("mil"))
        qFatal("reading in unit %s", qPrintable(reading->unit()));
    if (!reading->time().isValid())
        qFatal("reading without a time");
    if (reading->basis().isEmpty())
        qFatal("reading without a basis");
    switch (reading->overRange()) {
    case 0:
        // The display's texts: whole micrometres, mil with two decimals, never too wide for the
        // table or the display panel.
        if (reading->textUm().isEmpty() || reading->textUm().size() > 8
            || reading->textMil().isEmpty() || reading->textMil().size() > 10)
            qFatal("reading shown as %s / %s", qPrintable(reading->textUm()),
                qPrintable(reading->textMil()));
        break;
    case 1:
    case -1: {
        const QString text
            = reading->overRange() > 0 ? QStringLiteral("    OL") : QStringLiteral("   -OL");
        if (reading->textUm() != text || reading->textMil() != text || reading->valueUm() != 0.0
            || reading->valueMil() != 0.0)
            qFatal("out-of-range reading shown as %s", qPrintable(reading->textUm()));
        break;
    }
    default:
        qFatal("range state %d", reading->overRange());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The chunk lengths come from the end of the input, the bytes from its front, so a
    // captured stream used as a seed stays a stream.
    FuzzedDataProvider provider(data, size);
    QByteArray stream;
    GaugeFrameParser chunked;
    QVector<GaugeFrame> chunkedFrames;
    while (provider.remaining_bytes() > 0) {
        const auto length = provider.ConsumeIntegralInRange<size_t>(0, 300);
        const std::vector<char> bytes = provider.ConsumeBytes<char>(length);
        const QByteArray chunk(bytes.data(), int(bytes.size()));
        stream += chunk;
        chunkedFrames += chunked.feed(chunk);
        if (chunked.pendingBytes() > GaugeProtocol::MaxLineLength + 1)
            qFatal("the parser keeps %d bytes", chunked.pendingBytes());
    }

    GaugeFrameParser whole;
    const QVector<GaugeFrame> frames = whole.feed(stream);
    if (frames.size() != chunkedFrames.size() || whole.pendingBytes() != chunked.pendingBytes())
        qFatal("%d frames at once, %d in chunks", frames.size(), chunkedFrames.size());
    for (int i = 0; i < frames.size(); ++i) {
        if (!sameFrame(frames.at(i), chunkedFrames.at(i)))
            qFatal("frame %d differs when the stream comes in chunks", i);
        const GaugeFrame &frame = frames.at(i);
        if (frame.type == GaugeFrame::Type::Live || frame.type == GaugeFrame::Type::Record)
            checkReading(frame);
        if (frame.type == GaugeFrame::Type::Record && frame.index < 1)
            qFatal("stored reading at position %d", frame.index);
    }
    return 0;
}

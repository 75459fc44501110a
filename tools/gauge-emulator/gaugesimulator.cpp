/*
 * Plays the gauge's side of the serial protocol. Bytes from the port go through m_parser to
 * answer(), and what the gauge says leaves through send(), which encodes it, may damage it and
 * hands it to the port. The constructor fills m_memory; after that, timers drive the live readings
 * and feed a dump to the port piece by piece. Readings and damage draw from the one generator
 * m_random, so an added or removed draw changes what follows for a given seed.
 */
#include "tools/gauge-emulator/gaugesimulator.h"

#include "plugins/serialgauge/gaugeprotocol.h"
#include "tools/gauge-emulator/mockedgaugeport.h"

#include <QTextStream>

#include <cmath>

namespace {

// One mil is a thousandth of an inch, which is exactly 25.4 micrometres.
constexpr double MicrometresPerMil = 25.4;
constexpr double RangeLimitUm = 1250.0;
// Stored readings are queued a few at a time, so live readings still get through; a line
// without pacing takes them as fast as the program reads.
constexpr int DumpQueueBytes = 256;
constexpr int UnpacedDumpQueueBytes = 16 * 1024;
constexpr int DumpIntervalMs = 5;
constexpr int StoredIntervalSeconds = 10;

// Rounds at the given decimal: 4.92126 with 2 decimals is scaled to 492.126, rounded to 492 and
// scaled back to 4.92.
double roundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

void trace(char direction, const QByteArray &line)
{
    QTextStream(stderr) << direction << ' ' << line.trimmed() << '\n';
}

} // namespace

GaugeSimulator::GaugeSimulator(
    const EmulatorOptions &options, MockedGaugePort *port, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_port(port)
    , m_random(options.seed)
{
    // The memory was filled an hour ago, one reading every ten seconds.
    const QDateTime last = QDateTime::currentDateTime().addSecs(-3600);
    // The last reading gets the time "last" and earlier ones lie before it: with 100 stored,
    // number 1 is (1 - 100) * 10 = -990 seconds from it and number 100 is 0.
    for (int i = 1; i <= options.stored; ++i) {
        GaugeFrame frame = newReading(GaugeFrame::Type::Record,
            last.addSecs(qint64(i - options.stored) * StoredIntervalSeconds));
        // Indexes count from 1 as the protocol's positions do, so position p sits at m_memory[p -
        // 1].
        frame.index = i;
        m_memory.append(frame);
    }

    connect(m_port, &MockedGaugePort::received, this, &GaugeSimulator::onReceived);
    connect(m_port, &MockedGaugePort::hostListeningChanged, this,
        &GaugeSimulator::onHostListeningChanged);
    if (options.rate > 0) {
        // Qt's default coarse timer may be off by 5 percent. A rate of 3 gives an interval of 333
        // ms.
        m_liveTimer.setTimerType(Qt::PreciseTimer);
        m_liveTimer.setInterval(qMax(1, int(std::lround(1000.0 / options.rate))));
        connect(&m_liveTimer, &QTimer::timeout, this, &GaugeSimulator::sendLive);
    }
    m_dumpTimer.setInterval(DumpIntervalMs);
    // The timer and the port's sent signal both move a dump on. continueDump() does nothing while
    // no dump runs, so a late or extra call does no harm.
    connect(&m_dumpTimer, &QTimer::timeout, this, &GaugeSimulator::continueDump);
    connect(m_port, &MockedGaugePort::sent, this, &GaugeSimulator::continueDump);
    m_dumpDelay.setSingleShot(true);
    m_dumpDelay.setInterval(int(options.dumpDelay * 1000.0));
    connect(&m_dumpDelay, &QTimer::timeout, this, [this] { startDump(m_delayedRequest); });
}

GaugeFrame GaugeSimulator::newReading(GaugeFrame::Type type, const QDateTime &time)
{
    GaugeFrame frame;
    frame.type = type;
    frame.time = time;
    frame.unit = m_options.unit;
    frame.basis = m_options.basis;
    std::uniform_real_distribution<double> share(0.0, 1.0);
    double thickness = m_options.mean;
    // std::normal_distribution needs a deviation above zero, so a spread of 0 uses the mean
    // itself.
    if (m_options.spread > 0)
        thickness = std::normal_distribution<double>(m_options.mean, m_options.spread)(m_random);
    // The draw lies in [0, 1), so a share of 0 never takes this branch and a share of 1 always
    // does. Half of these readings go over the range and half below on average.
    if (share(m_random) < m_options.overRange)
        frame.overRange = share(m_random) < 0.5 ? 1 : -1;
    else if (thickness > RangeLimitUm)
        frame.overRange = 1;
    else if (thickness < 0)
        frame.overRange = -1;
    // An out-of-range reading carries only the sign; its values stay as GaugeFrame sets them.
    if (frame.overRange != 0)
        return frame;
    // The gauge resolves 1 um or 0.01 mil in the unit it shows and converts for the other.
    if (m_options.unit == GaugeFrame::Unit::Micrometre) {
        // 125.4 um shows as 125, and 125 / 25.4 = 4.921 gives 4.92 mil. In the other unit 125 um
        // becomes 4.92 mil first, and 4.92 * 25.4 = 124.968 then gives 125.0 um. The second value
        // comes from the rounded first one, so the two agree.
        frame.valueUm = std::round(thickness);
        frame.valueMil = roundTo(frame.valueUm / MicrometresPerMil, 2);
    } else {
        frame.valueMil = roundTo(thickness / MicrometresPerMil, 2);
        frame.valueUm = roundTo(frame.valueMil * MicrometresPerMil, 1);
    }
    return frame;
}

void GaugeSimulator::onHostListeningChanged(bool listening)
{
    // Opening and closing both start from nothing: half a request left by the previous program
    // must not join the next one's, and a dump it asked for, running or still delayed, must not
    // reach its successor.
    m_parser.reset();
    m_dumping = false;
    m_dumpPositions.clear();
    m_dumpTimer.stop();
    m_dumpDelay.stop();
    if (listening && m_options.rate > 0)
        m_liveTimer.start();
    else
        m_liveTimer.stop();
}

void GaugeSimulator::onReceived(const QByteArray &bytes)
{
    if (m_options.trace)
        trace('<', bytes);
    for (const GaugeFrame &frame : m_parser.feed(bytes))
        answer(frame);
}

void GaugeSimulator::answer(const GaugeFrame &request)
{
    GaugeFrame reply;
    switch (request.type) {
    case GaugeFrame::Type::Hello:
        reply.type = GaugeFrame::Type::Ident;
        reply.version = m_options.protocol;
        reply.model = QStringLiteral("T3861");
        reply.firmware = QStringLiteral("EMU-1.0");
        send(reply);
        return;
    case GaugeFrame::Type::Dump:
        if (m_options.dumpDelay > 0) {
            // A second DUMP during the delay overwrites the request and restarts the timer, so
            // only the latest one is answered.
            m_delayedRequest = request;
            m_dumpDelay.start();
            return;
        }
        startDump(request);
        return;
    case GaugeFrame::Type::Damaged:
        reply.type = GaugeFrame::Type::Error;
        reply.number = 2;
        reply.text = QStringLiteral("damaged request: %1").arg(request.text);
        send(reply);
        return;
    default:
        reply.type = GaugeFrame::Type::Error;
        reply.number = 1;
        reply.text = QStringLiteral("unknown request");
        send(reply);
        return;
    }
}

void GaugeSimulator::sendLive()
{
    send(newReading(GaugeFrame::Type::Live, QDateTime::currentDateTime()));
}

void GaugeSimulator::startDump(const GaugeFrame &request)
{
    // A new request replaces the one under way. A gauge of version 1 knows no positions.
    m_dumpPositions.clear();
    m_dumpSent = 0;
    // A ranged request skips dumpOrder, so a record lost from a whole dump can still be fetched by
    // its position. The end is cut to the memory: with 100 stored, 98 to 120 sends 98, 99 and 100,
    // and a range that starts beyond 100 sends no records.
    if (request.first > 0 && m_options.protocol >= GaugeProtocol::RangedDumpVersion) {
        for (int position = request.first; position <= qMin(request.last, m_memory.size());
             ++position)
            m_dumpPositions.append(position);
    } else if (!m_options.dumpOrder.isEmpty()) {
        for (int position : qAsConst(m_options.dumpOrder)) {
            if (position <= m_memory.size())
                m_dumpPositions.append(position);
        }
    } else {
        for (int position = 1; position <= m_memory.size(); ++position)
            m_dumpPositions.append(position);
    }
    GaugeFrame count;
    count.type = GaugeFrame::Type::Count;
    // Count tells the size of the memory, not of this dump; End later tells how many records were
    // sent. A request for 10 to 12 out of 100 gives Count 100, three records and End 3.
    count.number = m_memory.size();
    send(count);
    m_dumping = true;
    m_dumpTimer.start();
    continueDump();
}

void GaugeSimulator::continueDump()
{
    const int queueBytes = m_port->isPaced() ? DumpQueueBytes : UnpacedDumpQueueBytes;
    // The queue is tested before each frame, so it may pass the limit by one line. End waits for
    // room like a record does.
    while (m_dumping && m_port->queuedBytes() < queueBytes) {
        if (m_dumpSent == m_dumpPositions.size()) {
            GaugeFrame end;
            end.type = GaugeFrame::Type::End;
            end.number = m_dumpPositions.size();
            send(end);
            m_dumping = false;
            m_dumpPositions.clear();
            m_dumpTimer.stop();
            return;
        }
        send(m_memory.at(m_dumpPositions.at(m_dumpSent++) - 1));
    }
}

void GaugeSimulator::send(const GaugeFrame &frame)
{
    QByteArray line = GaugeProtocol::encode(frame);
    const bool reading
        = frame.type == GaugeFrame::Type::Live || frame.type == GaugeFrame::Type::Record;
    // Only readings are damaged, so answers such as Count and End go out as encoded. With damage
    // at 0 nothing is drawn, which leaves the sequence of readings for a seed as it is.
    if (reading && m_options.damage > 0
        && std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < m_options.damage) {
        // One wrong character between '$' and the line end, as line noise would make it.
        const int at = std::uniform_int_distribution<int>(1, line.size() - 3)(m_random);
        // An X turns into Y, so the character differs from the original in either case.
        line[at] = line.at(at) == 'X' ? 'Y' : 'X';
    }
    if (m_options.trace)
        trace('>', line);
    m_port->send(line);
}

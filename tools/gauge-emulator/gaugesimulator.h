#ifndef GAUGESIMULATOR_H
#define GAUGESIMULATOR_H

#include "plugins/serialgauge/gaugeframe.h"
#include "plugins/serialgauge/gaugeframeparser.h"
#include "tools/gauge-emulator/emulatoroptions.h"

#include <QObject>
#include <QTimer>
#include <QVector>

#include <random>

class MockedGaugePort;

// Plays the T3861 on the mocked port: answers HELLO, sends live readings while a program
// has the port open, and sends its memory on DUMP. Readings follow a normal distribution
// drawn from the seed, so a run can be repeated.
class GaugeSimulator final : public QObject
{
    Q_OBJECT
public:
    GaugeSimulator(
        const EmulatorOptions &options, MockedGaugePort *port, QObject *parent = nullptr);

private:
    GaugeFrame newReading(GaugeFrame::Type type, const QDateTime &time);
    void onHostListeningChanged(bool listening);
    void onReceived(const QByteArray &bytes);
    void answer(const GaugeFrame &request);
    void sendLive();
    void startDump(const GaugeFrame &request);
    void continueDump();
    void send(const GaugeFrame &frame);

    EmulatorOptions m_options;
    MockedGaugePort *m_port;
    std::mt19937 m_random;
    QVector<GaugeFrame> m_memory;
    GaugeFrameParser m_parser;
    QTimer m_liveTimer;
    QTimer m_dumpTimer;
    QTimer m_dumpDelay;
    GaugeFrame m_delayedRequest;
    // Positions the dump under way sends, and how many of them are sent; empty when none runs.
    QVector<int> m_dumpPositions;
    int m_dumpSent = 0;
    bool m_dumping = false;
};

#endif // GAUGESIMULATOR_H

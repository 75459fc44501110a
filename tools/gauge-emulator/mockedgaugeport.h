#ifndef MOCKEDGAUGEPORT_H
#define MOCKEDGAUGEPORT_H

#include "tools/gauge-emulator/mocktestbed.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

// The gauge's USB serial port in a umockdev test bed: a CDC-ACM tty under a USB device with
// the gauge's ids, backed by a pty whose master end this class holds. Creating it creates
// the test bed and sets UMOCKDEV_DIR for the processes started afterwards.
//
// The pty is made here rather than by the test bed, which keeps one pty per device name for
// its whole life: unplugging must hang the pty up as pulling the cable does, and a replug
// needs a fresh one.
class MockedGaugePort final : public QObject
{
    Q_OBJECT
public:
    MockedGaugePort(const QString &portName, int baud, QObject *parent = nullptr);
    ~MockedGaugePort() override;

    // Adds the USB device and its tty; false with the reason when that fails.
    bool plug(QString *error);
    // Hangs the pty up and removes the devices, so the port vanishes from the system.
    void unplug();
    bool isPlugged() const { return m_master >= 0; }
    // Whether a program has the port open.
    bool isHostListening() const { return m_hostListening; }
    QString devicePath() const;

    // Queues bytes for the host, sent at the line's speed, or as fast as the host reads when
    // the line is not paced (baud 0). Bytes sent while no program has the port open, or while
    // 64 KiB wait already, are lost, as on the real gauge.
    void send(const QByteArray &bytes);
    int queuedBytes() const { return int(m_outgoing.size()); }
    bool isPaced() const { return m_bytesPerSecond > 0; }

signals:
    void received(const QByteArray &bytes);
    // Queued bytes went out.
    void sent();
    void hostListeningChanged(bool listening);

private:
    QString deviceDescription() const;
    QString ttyPath() const;
    void removeDevices();
    void service();
    void setHostListening(bool listening);
    void transmit();

    MockTestbed m_testbed;
    QString m_portName;
    int m_bytesPerSecond;
    int m_master = -1;
    bool m_hostListening = false;
    QTimer m_serviceTimer;
    // Unpaced: tells when the pty takes more.
    QSocketNotifier *m_writable = nullptr;
    QByteArray m_outgoing;
    // Bytes sent since the line became busy, for keeping to its speed.
    QElapsedTimer m_busySince;
    qint64 m_sentSinceBusy = 0;
};

#endif // MOCKEDGAUGEPORT_H

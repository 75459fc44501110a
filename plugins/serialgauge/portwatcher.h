#ifndef PORTWATCHER_H
#define PORTWATCHER_H

#include <QList>
#include <QObject>
#include <QSerialPortInfo>
#include <QStringList>
#include <QTimer>

#include <memory>

class QSocketNotifier;

// Keeps the system's list of serial ports and tells when it changes. udev's monitor says when
// a tty comes or goes, so the list is scanned once at the start and then only on such news;
// where there is no udev the list is polled, since Qt gives no notice of ports.
class PortWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit PortWatcher(int pollIntervalMs, QObject *parent = nullptr);
    ~PortWatcher() override;

    const QList<QSerialPortInfo> &ports() const { return m_ports; }
    // Whether a port of this name was listed at the last scan.
    bool isListed(const QString &portName) const;
    // Whether udev's monitor watches the ports (false: they are polled).
    bool isMonitoring() const { return m_notifier != nullptr; }
    // Scans of the system's ports so far.
    int scans() const { return m_scans; }

signals:
    void portsChanged();

private:
    struct Udev;

    bool startMonitor();
    void readMonitor();
    // Lists the ports, leaving out those named.
    void scan(const QStringList &removed = QStringList());

    std::unique_ptr<Udev> m_udev;
    QSocketNotifier *m_notifier = nullptr;
    QTimer m_pollTimer;
    QList<QSerialPortInfo> m_ports;
    // One entry per port: name, ids and serial number, sorted.
    QStringList m_keys;
    int m_scans = 0;
};

#endif // PORTWATCHER_H

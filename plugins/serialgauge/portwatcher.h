#ifndef PORTWATCHER_H
#define PORTWATCHER_H

#include <QObject>
#include <QStringList>
#include <QTimer>

// Polls the system's list of serial ports, since Qt gives no notice of ports coming and
// going, and tells when the list changes.
class PortWatcher final : public QObject
{
    Q_OBJECT
public:
    explicit PortWatcher(int intervalMs, QObject *parent = nullptr);

    // Whether a port of this name was listed at the last poll.
    bool isListed(const QString &portName) const;

signals:
    void portsChanged();

private:
    static QStringList listPorts();
    void poll();

    QTimer m_timer;
    // One entry per port: name, ids and serial number, sorted.
    QStringList m_ports;
};

#endif // PORTWATCHER_H

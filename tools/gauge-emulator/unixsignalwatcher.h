#ifndef UNIXSIGNALWATCHER_H
#define UNIXSIGNALWATCHER_H

#include <QObject>
#include <QSocketNotifier>

#include <initializer_list>
#include <memory>

// Turns Unix signals into a Qt signal: the handler only writes the number into a pipe, and
// the event loop reads it, so the work runs outside the signal handler. One instance a
// process.
class UnixSignalWatcher final : public QObject
{
    Q_OBJECT
public:
    UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

signals:
    void received(int signalNumber);

private:
    static void handle(int signalNumber);
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

#endif // UNIXSIGNALWATCHER_H

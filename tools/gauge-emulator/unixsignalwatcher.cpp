/*
 * Carries signal numbers from handle() through signalPipe, file-scoped because a signal handler
 * gets no object pointer, to readPipe(), which the notifier on the read end calls from the event
 * loop.
 */
#include "tools/gauge-emulator/unixsignalwatcher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

} // namespace

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject *parent)
    : QObject(parent)
{
    // Non-blocking at both ends: a full pipe cannot stall the handler, and readPipe() can read
    // until nothing is left.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("gauge-emulator: cannot create the signal pipe");
    m_notifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &UnixSignalWatcher::readPipe);
    for (int signalNumber : signalNumbers) {
        struct sigaction action = {};
        action.sa_handler = &UnixSignalWatcher::handle;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signalNumber, &action, nullptr);
    }
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    // The notifier goes before the descriptor it watches is closed.
    m_notifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void UnixSignalWatcher::handle(int signalNumber)
{
    // write() may change errno, which the interrupted code may still be about to check.
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // A full pipe wakes the loop anyway.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void UnixSignalWatcher::readPipe()
{
    char bytes[64];
    ssize_t count;
    while ((count = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(int(bytes[i]));
    }
}

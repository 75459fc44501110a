/*
 * Runs one command as a child process and reports how it ended. start() forks and execs it and
 * keeps its process id in m_child; forward() and terminate() signal that process while m_child is
 * set; reap() collects the exit, clears m_child and emits finished(). Nothing here waits for the
 * child by itself, so the owner must call reap() when SIGCHLD arrives.
 */
#include "tools/gauge-emulator/commandrunner.h"

#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int KillGraceMs = 3000;

} // namespace

CommandRunner::CommandRunner(QObject *parent)
    : QObject(parent)
{
    m_killTimer.setSingleShot(true);
    m_killTimer.setInterval(KillGraceMs);
    connect(&m_killTimer, &QTimer::timeout, this, [this] { forward(SIGKILL); });
}

bool CommandRunner::start(const QStringList &command, QString *error)
{
    // Everything the child needs is made before fork(): after it only async-signal-safe calls.
    std::vector<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray failure = "gauge-emulator: cannot run " + arguments.front() + '\n';
    const pid_t parent = ::getpid();

    // False is returned only when fork() fails. A command that cannot be executed shows up later,
    // as exit code 127 through finished().
    const pid_t child = ::fork();
    if (child < 0) {
        *error = QStringLiteral("cannot start %1: %2")
                     .arg(command.first(), QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (child == 0) {
        // The command must not outlive the test bed it runs in.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl() took effect, and then no death signal would
        // come; a changed parent id reveals that.
        if (::getppid() != parent)
            ::_exit(127);
        ::execvp(argv[0], argv.data());
        [[maybe_unused]] const ssize_t written
            = ::write(STDERR_FILENO, failure.constData(), size_t(failure.size()));
        ::_exit(127);
    }
    m_child = child;
    return true;
}

void CommandRunner::reap()
{
    if (m_child < 0)
        return;
    int status = 0;
    if (::waitpid(m_child, &status, WNOHANG) != m_child)
        return;
    m_child = -1;
    m_killTimer.stop();
    // Exit code 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137.
    emit finished(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

void CommandRunner::forward(int signalNumber)
{
    if (m_child > 0)
        ::kill(m_child, signalNumber);
}

void CommandRunner::terminate()
{
    forward(SIGTERM);
    m_killTimer.start();
}

#ifndef COMMANDRUNNER_H
#define COMMANDRUNNER_H

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <sys/types.h>

// Runs the command beside the emulator with the emulator's environment, its standard
// input and output. Started with fork and exec rather than QProcess so the exit status
// tells a signal apart and the command dies with the emulator.
class CommandRunner final : public QObject
{
    Q_OBJECT
public:
    explicit CommandRunner(QObject *parent = nullptr);

    // False with the reason when the command cannot be started.
    bool start(const QStringList &command, QString *error);
    // Collects the command's exit once SIGCHLD came; emits finished() when it has ended.
    void reap();
    void forward(int signalNumber);
    // SIGTERM now and SIGKILL when the command is still there a few seconds later.
    void terminate();

signals:
    // The exit code, or 128 + the signal that ended the command.
    void finished(int exitCode);

private:
    pid_t m_child = -1;
    QTimer m_killTimer;
};

#endif // COMMANDRUNNER_H

#ifndef EMULATOROPTIONS_H
#define EMULATOROPTIONS_H

#include "plugins/serialgauge/gaugeframe.h"

#include <QString>
#include <QStringList>
#include <QVector>

// What the emulated gauge does, from the command line.
struct EmulatorOptions
{
    // Live readings a second; 0 for none.
    double rate = 1.0;
    // Mean and standard deviation of the thickness, in micrometres.
    double mean = 125.0;
    double spread = 10.0;
    GaugeFrame::Unit unit = GaugeFrame::Unit::Micrometre;
    QString basis = QStringLiteral("Fe");
    // Share of readings over or below the range, 0 to 1.
    double overRange = 0.02;
    // Share of reading frames damaged on the way, 0 to 1.
    double damage = 0.0;
    int stored = 100;
    quint32 seed = 0;
    // Seconds from the start to the unplug, and from the unplug to the replug; negative: never.
    double unplugAfter = -1.0;
    double replugAfter = -1.0;
    // The tty's name under /dev, with the emulator's process id for "%p".
    QString portName = QStringLiteral("ttyACM0");
    // 0: as fast as the program reads.
    int baud = 115200;
    // The protocol version the gauge speaks.
    int protocol = 2;
    // Seconds the gauge takes before it answers a DUMP.
    double dumpDelay = 0.0;
    // Positions a whole dump sends, in this order, repeats and gaps included; empty: all.
    QVector<int> dumpOrder;
    // Seconds the command may run; 0: no limit.
    double timeout = 0.0;
    bool trace = false;
    QStringList command;

    // Reads the emulator's arguments. Prints the help and exits for --help; returns false
    // with the reason for arguments it cannot use.
    static bool parse(const QStringList &arguments, EmulatorOptions *options, QString *error);
};

#endif // EMULATOROPTIONS_H

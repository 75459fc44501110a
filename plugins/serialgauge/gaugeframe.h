#ifndef GAUGEFRAME_H
#define GAUGEFRAME_H

#include <QDateTime>
#include <QString>

// One frame of the gauge protocol (docs/gauge-protocol.md), in either direction. Which fields
// mean something depends on the type; the others keep their defaults.
struct GaugeFrame
{
    enum class Type {
        // host to gauge
        Hello,
        Dump,
        // gauge to host
        Ident,
        Live,
        Count,
        Record,
        End,
        Status,
        Error,
        // a well-formed frame of a type this version does not know; name holds the type
        Unknown,
        // a line that is not a frame; text says why
        Damaged,
    };
    enum class Unit { Micrometre, Mil };

    Type type = Type::Damaged;

    // Hello, Ident
    int version = 0;
    // Ident
    QString model;
    QString firmware;
    // Status, Error: the message; Damaged: why the line is no frame
    QString text;

    // Live, Record; index only for Record, counting from 1
    int index = 0;
    QDateTime time;
    double valueUm = 0.0;
    double valueMil = 0.0;
    // 0 in range, 1 over the range, -1 below it
    int overRange = 0;
    Unit unit = Unit::Micrometre;
    QString basis;

    // Count, End: a number of readings; Error: the code
    int number = 0;

    // Dump: the positions asked for, both included; 0 and 0 for all of them
    int first = 0;
    int last = 0;

    // Unknown: the frame's type name
    QString name;

    static GaugeFrame damaged(const QString &reason)
    {
        GaugeFrame frame;
        frame.text = reason;
        return frame;
    }
};

#endif // GAUGEFRAME_H

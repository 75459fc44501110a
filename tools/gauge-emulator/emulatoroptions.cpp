/*
 * Turns the command line into an EmulatorOptions. QCommandLineParser splits the arguments, small
 * lambdas check and convert numbers, whole numbers and text, and checks between options follow. An
 * option that is not given keeps the default from the struct, except the seed, which is then drawn
 * at random. The first bad argument ends the parse with its reason in *error; values accepted
 * before it are already in *options, so a caller must not go on with them after false.
 */
#include "tools/gauge-emulator/emulatoroptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <type_traits>

namespace {

// This text states the exit codes and environment variables that main.cpp produces, so a change
// there needs one here too.
const char Description[]
    = R"(Plays a T3861 gauge on a mocked USB serial port and runs a command beside it.

The port is a USB CDC-ACM tty (vendor id 0483, product id 5740) in a umockdev test bed.
The command runs inside the test bed (LD_PRELOAD=libumockdev-preload.so.0), where
/dev/<port> and /sys show the mocked gauge and nothing else. The emulator speaks the gauge
protocol of docs/gauge-protocol.md: it answers HELLO, sends live readings while a program
has the port open and sends its stored readings on DUMP.

While it runs, SIGUSR1 unplugs the gauge and SIGUSR2 plugs it in again; SIGINT, SIGTERM
and SIGHUP are passed on to the command. The emulator exits with the command's exit code
(128 + the signal when a signal ended it, 124 when --timeout stopped it).

The command sees GAUGE_EMULATOR_PID (the emulator's process id), GAUGE_EMULATOR_PORT (the
device) and the gauge's settings: GAUGE_EMULATOR_UNIT, _BASIS, _MEAN, _SPREAD, _OVER_RANGE,
_DAMAGE, _STORED, _PROTOCOL, _DUMP_ORDER (every position, comma-separated) and, when set, _UNPLUG_AFTER and _REPLUG_AFTER.)";

// Both bounds are allowed values. On failure *value keeps what it held, which lets callers pass a
// field that already carries its default.
bool toNumber(const QString &text, double min, double max, double *value)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    // The comparison is written as a negated "inside the range" because NaN fails every
    // comparison: "nan" is refused here, while "number < min || number > max" would let it
    // through.
    if (!ok || !(number >= min && number <= max))
        return false;
    *value = number;
    return true;
}

} // namespace

bool EmulatorOptions::parse(const QStringList &arguments, EmulatorOptions *options, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    // Options after the first positional argument belong to the command. In "--rate 5 ls -l" the
    // emulator takes --rate and leaves -l to ls, even without the "--".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help(
        {QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption rate(QStringLiteral("rate"),
        QStringLiteral("Live readings a second, 0 for none (default 1)."), QStringLiteral("n"));
    const QCommandLineOption mean(QStringLiteral("mean"),
        QStringLiteral("Mean thickness in micrometres (default 125)."), QStringLiteral("um"));
    const QCommandLineOption spread(QStringLiteral("spread"),
        QStringLiteral("Standard deviation of the thickness in micrometres; 0 makes every "
                       "reading in range the mean (default 10)."),
        QStringLiteral("um"));
    const QCommandLineOption unit(QStringLiteral("unit"),
        QStringLiteral("Unit the gauge displays: um or mil (default um)."), QStringLiteral("unit"));
    const QCommandLineOption basis(QStringLiteral("basis"),
        QStringLiteral("Measuring basis, 1 to 8 letters or digits: Fe or NFe (default Fe)."),
        QStringLiteral("basis"));
    const QCommandLineOption overRange(QStringLiteral("over-range"),
        QStringLiteral("Share of readings over or below the range, 0 to 1 (default 0.02)."),
        QStringLiteral("share"));
    const QCommandLineOption damage(QStringLiteral("damage"),
        QStringLiteral("Share of reading frames damaged on the way, 0 to 1 (default 0)."),
        QStringLiteral("share"));
    const QCommandLineOption stored(QStringLiteral("stored"),
        QStringLiteral("Number of readings in the gauge's memory (default 100)."),
        QStringLiteral("n"));
    const QCommandLineOption seed(QStringLiteral("seed"),
        QStringLiteral("Seed of the readings, for repeatable runs (default: random, printed)."),
        QStringLiteral("n"));
    const QCommandLineOption unplugAfter(QStringLiteral("unplug-after"),
        QStringLiteral("Unplug the gauge this many seconds after the start."), QStringLiteral("s"));
    const QCommandLineOption replugAfter(QStringLiteral("replug-after"),
        QStringLiteral("Plug it in again this many seconds after the unplug."),
        QStringLiteral("s"));
    const QCommandLineOption port(QStringLiteral("port"),
        QStringLiteral("Name of the tty under /dev; %p stands for the emulator's process id, so "
                       "emulators running side by side do not share a lock file "
                       "(default ttyACM0)."),
        QStringLiteral("name"));
    const QCommandLineOption baud(QStringLiteral("baud"),
        QStringLiteral("Line speed the emulator keeps to, in baud; 0 sends as fast as the "
                       "program reads (default 115200)."),
        QStringLiteral("n"));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
        QStringLiteral("Protocol version the gauge speaks: 1 or 2 (default 2)."),
        QStringLiteral("n"));
    const QCommandLineOption dumpDelay(QStringLiteral("dump-delay"),
        QStringLiteral("Seconds the gauge takes before it answers a DUMP (default 0)."),
        QStringLiteral("s"));
    const QCommandLineOption dumpOrder(QStringLiteral("dump-order"),
        QStringLiteral("Positions a whole dump sends, in order, such as 1-4,6,6-10: records "
                       "lost or repeated on the way (default: all, in order)."),
        QStringLiteral("list"));
    const QCommandLineOption timeout(QStringLiteral("timeout"),
        QStringLiteral("Stop the command after this many seconds and exit with 124."),
        QStringLiteral("s"));
    const QCommandLineOption trace(QStringLiteral("trace"),
        QStringLiteral("Print every frame sent and received to standard error."));
    parser.addOptions({help, rate, mean, spread, unit, basis, overRange, damage, stored, seed,
        unplugAfter, replugAfter, port, baud, protocol, dumpDelay, dumpOrder, timeout, trace});
    parser.addPositionalArgument(QStringLiteral("command"),
        QStringLiteral("The command to run in the test bed, after \"--\"."),
        QStringLiteral("-- command [arguments...]"));

    // parse() is used rather than process(), which would print the error and exit by itself; this
    // way the caller words the message and picks the exit code.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // showHelp() ends the process, so --help wins over wrong values and a missing command, which
    // are checked further down.
    if (parser.isSet(help))
        parser.showHelp(0);

    // An option that is not given counts as valid and leaves *value alone. Otherwise the text must
    // be a number in the range, or the message names the option and both bounds.
    const auto number
        = [&](const QCommandLineOption &option, double min, double max, double *value) {
              if (!parser.isSet(option) || toNumber(parser.value(option), min, max, value))
                  return true;
              *error = QStringLiteral("--%1 must be a number from %2 to %3.")
                           .arg(option.names().constFirst())
                           .arg(min)
                           .arg(max);
              return false;
          };
    // Whole numbers are checked as numbers, then cut to their type.
    const auto whole = [&](const QCommandLineOption &option, double min, double max, auto *value) {
        // The current value goes in first, so an option that is not given writes its default back
        // unchanged. The range is checked before the cast because converting a double that does
        // not fit the type is undefined. Fractions are cut, not rounded: --stored 2.7 becomes 2
        // and --protocol 1.9 becomes 1.
        double read = double(*value);
        if (!number(option, min, max, &read))
            return false;
        *value = std::remove_pointer_t<decltype(value)>(read);
        return true;
    };
    // This must come before the whole() call for the seed below, which reads the field and writes
    // it back. A double holds every 32-bit number exactly, so the drawn seed survives that round
    // trip.
    if (!parser.isSet(seed))
        options->seed = QRandomGenerator::global()->generate();
    // The || chain stops at the first failure, so *error describes the first bad option in this
    // order, not in the order of the command line.
    if (!number(rate, 0, 1000, &options->rate) || !number(mean, 0, 5000, &options->mean)
        || !number(spread, 0, 5000, &options->spread)
        || !number(overRange, 0, 1, &options->overRange) || !number(damage, 0, 1, &options->damage)
        || !whole(stored, 0, 999999, &options->stored)
        || !number(unplugAfter, 0, 86400, &options->unplugAfter)
        || !number(replugAfter, 0, 86400, &options->replugAfter)
        || !whole(baud, 0, 4000000, &options->baud) || !whole(protocol, 1, 2, &options->protocol)
        || !number(dumpDelay, 0, 3600, &options->dumpDelay)
        || !number(timeout, 0, 86400, &options->timeout)
        || !whole(seed, 0, 4294967295.0, &options->seed))
        return false;
    // The range check above accepts 0 to 4000000, but 0 is a mode of its own, so the gap from 1 to
    // 299 has to be refused separately. It sees the cut value: 0.5 has become 0 by now and passes.
    if (options->baud > 0 && options->baud < 300) {
        *error = QStringLiteral("--baud must be 0 or from 300 to 4000000.");
        return false;
    }
    if (parser.isSet(dumpOrder)) {
        // Six digits at most keep toInt() from overflowing. The second group stays empty for a
        // single position, which is then treated as a range of one.
        const QRegularExpression range(QStringLiteral("^(\\d{1,6})(?:-(\\d{1,6}))?$"));
        // Parts are appended in the order given, with repeats kept: 1-4,6,6-10 becomes 1, 2, 3, 4,
        // 6, 6, 7, 8, 9, 10, so position 5 is lost and 6 comes twice. An empty part, as in "1,,2",
        // does not match and is refused.
        for (const QString &part : parser.value(dumpOrder).split(QLatin1Char(','))) {
            const QRegularExpressionMatch match = range.match(part);
            const int first = match.captured(1).toInt();
            const int last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
            // Positions start at 1 and a range may not run backwards. The last test caps the whole
            // list at 1000000 entries before the loop below allocates them: with 999999 entries
            // present one more position passes, a range of two does not. Positions beyond --stored
            // are accepted here; the simulator leaves them out when it dumps.
            if (!match.hasMatch() || first < 1 || last < first
                || options->dumpOrder.size() + (last - first) >= 1000000) {
                *error = QStringLiteral("--dump-order must list positions such as 1-4,6,6-10.");
                return false;
            }
            for (int position = first; position <= last; ++position)
                options->dumpOrder.append(position);
        }
    }
    options->trace = parser.isSet(trace);

    // A text option is taken only when the whole of it matches its pattern.
    const auto text = [&](const QCommandLineOption &option, const char *pattern,
                          const char *message, QString *value) {
        if (!parser.isSet(option))
            return true;
        const QString given = parser.value(option);
        if (!QRegularExpression(QString::fromLatin1(pattern)).match(given).hasMatch()) {
            *error = QString::fromLatin1(message);
            return false;
        }
        *value = given;
        return true;
    };
    // The unit goes through a string of its own since the field is an enum; it stays empty when
    // --unit is not given, and the default unit then remains.
    QString unitName;
    if (!text(unit, "^(um|mil)\\z", "--unit must be um or mil.", &unitName)
        || !text(basis, "^[A-Za-z0-9]{1,8}$", "--basis must be 1 to 8 letters or digits.",
            &options->basis)
        || !text(port, "^[A-Za-z0-9_%-]{1,32}$",
            "--port must be a plain device name such as ttyACM0.", &options->portName))
        return false;
    if (!unitName.isEmpty()) {
        options->unit = unitName == QLatin1String("mil") ? GaugeFrame::Unit::Mil
                                                         : GaugeFrame::Unit::Micrometre;
    }
    // With process id 4321, "ttyACM%p" becomes "ttyACM4321". The pattern has checked the name as
    // typed, so its limit of 32 characters applies before the id is put in.
    options->portName.replace(
        QLatin1String("%p"), QString::number(QCoreApplication::applicationPid()));
    // The replug is counted from the unplug, and main() starts its timer inside the unplug's, so
    // alone it would never run.
    if (parser.isSet(replugAfter) && !parser.isSet(unplugAfter)) {
        *error = QStringLiteral("--replug-after needs --unplug-after.");
        return false;
    }

    // The command's name comes first, then its own arguments; the "--" is not among them.
    // CommandRunner::start() takes the first entry without a check, so an empty list must be
    // refused here.
    options->command = parser.positionalArguments();
    if (options->command.isEmpty()) {
        *error = QStringLiteral(
            "No command given: gauge-emulator [options] -- command [arguments...]");
        return false;
    }
    return true;
}

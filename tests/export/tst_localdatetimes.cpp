// Serial numbers converted with the zone looked up once an hour give the very date-times that
// Qt's own local conversion gives, cell for cell: in zones with daylight saving (both changes,
// at the full hour, at half past, by half an hour), in a zone without, and in a zone file whose
// rules changed over the years.
#include "export/exceldate.h"
#include "export/localdatetimes.h"

#include <QtTest>
#include <ctime>

using ExcelDate::DateSystem;

namespace {

void useZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

// The days on which the local offset from UTC at midnight changes, the next day's midnight
// included; a midnight that does not exist counts as a change as well.
QList<QDate> changeDays(const QDate &from, const QDate &to)
{
    QList<QDate> days;
    int before = QDateTime(from, QTime(0, 0)).offsetFromUtc();
    for (QDate day = from; day < to; day = day.addDays(1)) {
        const QDateTime next(day.addDays(1), QTime(0, 0));
        const int after = next.isValid() ? next.offsetFromUtc() : -1;
        if (after != before)
            days.append(day);
        before = after;
    }
    return days;
}

// Serials every 61 seconds from the evening before each day to the morning after, so that every
// minute of the changes is met; and one a day, at a time that wanders, between them.
QVector<double> serialsAround(const QList<QDate> &days, const QDate &from, const QDate &to)
{
    const QDate epoch(1899, 12, 30);
    QVector<double> serials;
    for (const QDate &day : days) {
        const double start = double(epoch.daysTo(day)) - 3.0 / 24;
        for (int second = 0; second < 30 * 3600; second += 61)
            serials.append(start + second / 86400.0);
    }
    for (qint64 day = epoch.daysTo(from), n = 0; day < epoch.daysTo(to); ++day, ++n)
        serials.append(double(day) + double(n * 3607 % 86400) / 86400.0);
    return serials;
}

// Whether the moment a date-time stands for is, in local time, the date and time it shows.
bool showsItsTime(const QDateTime &dateTime)
{
    const QDateTime local
        = QDateTime::fromMSecsSinceEpoch(dateTime.toMSecsSinceEpoch(), Qt::LocalTime);
    return local.date() == dateTime.date() && local.time() == dateTime.time();
}

// Whether another moment up to two hours away shows the same local date and time.
bool isRepeated(const QDateTime &dateTime)
{
    for (const int minutes : {-120, -60, -30, 30, 60, 120}) {
        const QDateTime other = QDateTime::fromMSecsSinceEpoch(
            dateTime.toMSecsSinceEpoch() + minutes * 60000, Qt::LocalTime);
        if (other.date() == dateTime.date() && other.time() == dateTime.time())
            return true;
    }
    return false;
}

QString shown(const QDateTime &dateTime)
{
    return QStringLiteral("%1 %2, %3, offset %4 s, %5 ms since 1970")
        .arg(dateTime.date().toString(Qt::ISODate), dateTime.time().toString(Qt::ISODateWithMs),
            dateTime.isValid() ? QStringLiteral("valid") : QStringLiteral("invalid"))
        .arg(dateTime.isValid() ? dateTime.offsetFromUtc() : 0)
        .arg(dateTime.isValid() ? dateTime.toMSecsSinceEpoch() : 0);
}

} // namespace

class TestLocalDateTimes : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void sameAsQt_data();
    void sameAsQt();
    void outsideTheCalendar_data();
    void outsideTheCalendar();

private:
    const QByteArray m_zone = qgetenv("TZ");
    const bool m_hadZone = qEnvironmentVariableIsSet("TZ");
};

void TestLocalDateTimes::cleanupTestCase()
{
    if (m_hadZone)
        useZone(m_zone);
    else
        qunsetenv("TZ");
}

void TestLocalDateTimes::sameAsQt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<bool>("daylightSaving");

    const QDate from2023(2023, 1, 1);
    const QDate to2026(2026, 1, 1);
    QTest::newRow("central Europe: summer time starts at 2:00, ends at 3:00")
        << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << from2023 << to2026 << true;
    QTest::newRow("changes at half past the hour")
        << QByteArray("AAA-1BBB,M3.5.0/2:30,M10.5.0/3:30") << from2023 << to2026 << true;
    QTest::newRow("summer time of half an hour")
        << QByteArray("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0") << from2023 << to2026 << true;
    QTest::newRow("west of UTC, southern summer")
        << QByteArray("<-03>3<-02>,M10.1.0/0,M2.3.0/0") << from2023 << to2026 << true;
    QTest::newRow("no daylight saving") << QByteArray("JST-9") << from2023 << to2026 << false;
    QTest::newRow("UTC") << QByteArray("UTC0") << from2023 << to2026 << false;
    // A zone file: no summer time in the 1970s, then the rules of 1980 and of 1996; the years
    // since follow the rules the rows above cover, and would only make the test slow.
    if (QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"))) {
        QTest::newRow("zone file Europe/Berlin, 1970 to 2000")
            << QByteArray("Europe/Berlin") << QDate(1970, 1, 1) << QDate(2000, 1, 1) << true;
    }
}

void TestLocalDateTimes::sameAsQt()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(bool, daylightSaving);

    useZone(zone);
    const QList<QDate> days = changeDays(from, to);
    QCOMPARE(!days.isEmpty(), daylightSaving);
    const QVector<double> serials = serialsAround(days, from, to);

    LocalDateTimes dates;
    QVector<QDateTime> ours;
    ours.reserve(serials.size());
    for (const double serial : serials)
        ours.append(dates.dateTime(serial, DateSystem::From1900));
    int skipped = 0;
    int repeated = 0;
    for (int i = 0; i < serials.size(); ++i) {
        const QDateTime qt = ExcelDate::dateTime(serials.at(i), DateSystem::From1900);
        const QDateTime &own = ours.at(i);
        const QString failure = QStringLiteral("serial %1: %2, Qt: %3")
                                    .arg(serials.at(i), 0, 'f', 8)
                                    .arg(shown(own), shown(qt));
        QVERIFY2(
            own.isValid() == qt.isValid() && own.date() == qt.date() && own.time() == qt.time(),
            qPrintable(failure));
        if (!qt.isValid()) {
            ++skipped; // a local time that a summer time skips
            continue;
        }
        QVERIFY2(own.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                == qt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
            qPrintable(failure));
        if (showsItsTime(own) && own == qt && own.offsetFromUtc() == qt.offsetFromUtc()
            && own.toMSecsSinceEpoch() == qt.toMSecsSinceEpoch())
            continue;
        // A local time that the end of a summer time repeats stands for two moments. Qt takes
        // the one whose offset the C library found last, whatever was converted before; either
        // will do, as long as it is a moment that shows this date and time.
        QVERIFY2(showsItsTime(own) && showsItsTime(qt), qPrintable(failure));
    }
    // Six conversions each: stop at the first repeated time, that is all the check needs.
    for (int i = 0; i < ours.size() && repeated == 0; ++i)
        repeated += ours.at(i).isValid() && isRepeated(ours.at(i)) ? 1 : 0;
    // Both changes were met.
    QCOMPARE(skipped > 0, daylightSaving);
    QCOMPARE(repeated > 0, daylightSaving);
}

void TestLocalDateTimes::outsideTheCalendar_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<int>("system");

    const int from1900 = int(DateSystem::From1900);
    const int from1904 = int(DateSystem::From1904);
    QTest::newRow("negative") << -0.5 << from1900;
    QTest::newRow("not a number") << qQNaN() << from1900;
    QTest::newRow("after 9999") << 2958466.0 << from1900;
    QTest::newRow("after 9999, 1904 system") << 2957004.0 << from1904;
    QTest::newRow("time of day alone") << 0.75 << from1900;
    QTest::newRow("phantom leap day") << 60.5 << from1900;
    QTest::newRow("1904 system") << 43894.3383 << from1904;
    QTest::newRow("last millisecond of 9999") << 2958465.99999998 << from1900;
}

void TestLocalDateTimes::outsideTheCalendar()
{
    QFETCH(double, serial);
    QFETCH(int, system);

    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    const auto dateSystem = DateSystem(system);
    const QDateTime expected = ExcelDate::dateTime(serial, dateSystem);
    const QDateTime own = LocalDateTimes().dateTime(serial, dateSystem);
    QCOMPARE(own.isValid(), expected.isValid());
    QCOMPARE(own, expected);
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    QCOMPARE(own.toString(format), expected.toString(format));
}

QTEST_GUILESS_MAIN(TestLocalDateTimes)
#include "tst_localdatetimes.moc"

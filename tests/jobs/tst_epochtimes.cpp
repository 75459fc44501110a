// Date-times converted with the zone's offset looked up once an hour give the very milliseconds
// Qt gives: local date-times made from moments (with their daylight-saving state, as a live
// reading's time is) and made from a date and a time, in the hours around every change of the
// offset (at the full hour, at half past, by half an hour, a day skipped) and across the years.
#include "jobs/epochtimes.h"

#include <QtTest>
#include <ctime>

namespace {

void useZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

constexpr qint64 MinuteMs = 60 * 1000;
constexpr qint64 HourMs = 60 * MinuteMs;
constexpr qint64 DayMs = 24 * HourMs;

// Moments every few hours from `from` to `to`, and every five minutes within two days of each
// change of the offset.
QList<qint64> moments(qint64 from, qint64 to)
{
    QList<qint64> list;
    int before = QDateTime::fromMSecsSinceEpoch(from).offsetFromUtc();
    for (qint64 at = from; at < to; at += 5 * HourMs + 17 * MinuteMs + 7013) {
        list.append(at);
        const int after = QDateTime::fromMSecsSinceEpoch(at).offsetFromUtc();
        if (after != before) {
            for (qint64 near = at - 2 * DayMs - 6 * HourMs; near < at + 2 * DayMs;
                 near += 5 * MinuteMs)
                list.append(near);
        }
        before = after;
    }
    return list;
}

} // namespace

class TestEpochTimes : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase();
    void sameAsQt_data();
    void sameAsQt();
    void otherTimeSpecs();

private:
    const QByteArray m_zone = qgetenv("TZ");
    const bool m_hadZone = qEnvironmentVariableIsSet("TZ");
};

void TestEpochTimes::cleanupTestCase()
{
    if (m_hadZone)
        useZone(m_zone);
    else
        qunsetenv("TZ");
}

void TestEpochTimes::sameAsQt_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");

    const QDate from2023(2023, 1, 1);
    const QDate to2026(2026, 1, 1);
    QTest::newRow("central Europe: summer time starts at 2:00, ends at 3:00")
        << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << from2023 << to2026;
    QTest::newRow("changes at half past the hour")
        << QByteArray("AAA-1BBB,M3.5.0/2:30,M10.5.0/3:30") << from2023 << to2026;
    QTest::newRow("summer time of half an hour")
        << QByteArray("<+1030>-10:30<+11>-11,M10.1.0,M4.1.0") << from2023 << to2026;
    QTest::newRow("west of UTC, southern summer")
        << QByteArray("<-03>3<-02>,M10.1.0/0,M2.3.0/0") << from2023 << to2026;
    QTest::newRow("no daylight saving") << QByteArray("JST-9") << from2023 << to2026;
    QTest::newRow("UTC") << QByteArray("UTC0") << from2023 << to2026;
    if (QFile::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin"))) {
        QTest::newRow("zone file Europe/Berlin, 1975 to 1985")
            << QByteArray("Europe/Berlin") << QDate(1975, 1, 1) << QDate(1985, 1, 1);
    }
    // The end of 2011-12-30 was skipped: the zone went from UTC-10 to UTC+14.
    if (QFile::exists(QStringLiteral("/usr/share/zoneinfo/Pacific/Apia"))) {
        QTest::newRow("zone file Pacific/Apia, a day skipped")
            << QByteArray("Pacific/Apia") << QDate(2011, 6, 1) << QDate(2012, 6, 1);
    }
}

void TestEpochTimes::sameAsQt()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    useZone(zone);

    const QList<qint64> list = moments(QDateTime(from, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch(),
        QDateTime(to, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch());
    QVERIFY(list.size() > 1000);
    EpochTimes times;
    EpochTimes fromFields;
    for (const qint64 at : list) {
        const QDateTime moment = QDateTime::fromMSecsSinceEpoch(at);
        QCOMPARE(moment.timeSpec(), Qt::LocalTime);
        if (times.msecs(moment) != at)
            QFAIL(qPrintable(moment.toString(Qt::ISODateWithMs)));
        const QDateTime fields(moment.date(), moment.time());
        if (fromFields.msecs(fields) != fields.toMSecsSinceEpoch())
            QFAIL(qPrintable(fields.toString(Qt::ISODateWithMs) + QStringLiteral(" from fields")));
    }
}

void TestEpochTimes::otherTimeSpecs()
{
    useZone("CET-1CEST,M3.5.0,M10.5.0/3");
    EpochTimes times;
    const QDateTime utc(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC);
    QCOMPARE(times.msecs(utc), utc.toMSecsSinceEpoch());
    const QDateTime offset(QDate(2024, 3, 31), QTime(2, 30), Qt::OffsetFromUTC, 3600);
    QCOMPARE(times.msecs(offset), offset.toMSecsSinceEpoch());
    const QDateTime local(QDate(2024, 7, 1), QTime(12, 0, 0, 5));
    QCOMPARE(times.msecs(local),
        QDateTime(QDate(2024, 7, 1), QTime(10, 0, 0, 5), Qt::UTC).toMSecsSinceEpoch());
}

QTEST_MAIN(TestEpochTimes)
#include "tst_epochtimes.moc"

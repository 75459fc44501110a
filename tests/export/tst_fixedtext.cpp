// Fixed-point texts of numbers written as Qt writes them, over every kind of number.
#include "export/fixedtext.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

// Holds FixedText::number to the text QString::number gives in 'f' format, for the same double at
// zero to three decimals. The data function puts a whole list of doubles into each row, and the
// test walks the list, so one row covers thousands of numbers. The random lists come from a fixed
// seed, so a failing number turns up again on the next run.
class TestFixedText : public QObject
{
    Q_OBJECT

private slots:
    void asQtWritesThem_data();
    void asQtWritesThem();
};

void TestFixedText::asQtWritesThem_data()
{
    QTest::addColumn<QList<double>>("numbers");

    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("special") << QList<double> {0.0, -0.0, infinity, -infinity,
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        -0.001, -0.004, -0.4, 1e12, 1e15, 1e21, -1e300, 123456789012345.67};

    QRandomGenerator random(1907);
    QList<double> readings;
    QList<double> halves;
    QList<double> magnitudes;
    QList<double> bits;
    for (int i = 0; i < 20000; ++i) {
        // What the import converts: tenths of a micrometre to mil, hundredths of a mil to μm.
        readings << random.bounded(100000) / 10.0 / 25.4 << random.bounded(100000) / 100.0 * 25.4;
        // Exact halves at every number of decimals, and their neighbours.
        const double half = (random.bounded(2000000) - 1000000 + 0.5) / 1000.0;
        halves << half << std::nextafter(half, infinity) << std::nextafter(half, -infinity)
               << random.bounded(1000) + 0.5 << random.bounded(100000) / 200.0;
        magnitudes << (random.generateDouble() - 0.5) * std::pow(10.0, random.bounded(40) - 20);
        // Random bits read as a double also reach subnormals, infinities and NaNs, which
        // arithmetic on random numbers hardly meets.
        const quint64 word = random.generate64();
        double number = 0;
        std::memcpy(&number, &word, sizeof number);
        bits << number;
    }
    QTest::newRow("readings") << readings;
    QTest::newRow("halves") << halves;
    QTest::newRow("magnitudes") << magnitudes;
    QTest::newRow("any bits") << bits;
}

void TestFixedText::asQtWritesThem()
{
    QFETCH(QList<double>, numbers);

    for (const double number : qAsConst(numbers)) {
        for (int decimals = 0; decimals <= 3; ++decimals) {
            const QString expected = QString::number(number, 'f', decimals);
            // Comparing texts also checks the sign of a negative zero and the spelling of NaN. The
            // 17 digits in the message identify the failing double exactly.
            if (FixedText::number(number, decimals) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 with %2 decimals: %3, not %4")
                                     .arg(number, 0, 'g', 17)
                                     .arg(decimals)
                                     .arg(FixedText::number(number, decimals), expected)));
        }
    }
}

QTEST_GUILESS_MAIN(TestFixedText)
#include "tst_fixedtext.moc"

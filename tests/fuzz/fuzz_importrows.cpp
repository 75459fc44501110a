// Arbitrary worksheet rows through the second half of the import (importroad.h). fuzz_workbook
// comes there through the reader, and most of its inputs end there; this target tries the rows
// themselves.
//
// The input is text: rows on lines, cells separated by tabs, each cell one letter for its type
// and then its value: "n" a number, "t" a text, "d" a date-time as "yyyy-MM-dd hh:mm:ss", "e"
// an empty cell. The seeds are the used ranges of real workbooks written this way.
#include "tests/fuzz/importroad.h"

#include <QApplication>
#include <QDateTime>
#include <cstdint>

namespace {

QVariant cell(const QByteArray &field)
{
    const QString value = QString::fromUtf8(field.mid(1));
    switch (field.isEmpty() ? 'e' : field.at(0)) {
    case 'n':
        return value.toDouble();
    case 't':
        return value;
    case 'd':
        return QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return QVariant();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_importrows";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app)

    QList<QVariantList> rows;
    const QByteArray text(reinterpret_cast<const char *>(data), int(size));
    for (const QByteArray &line : text.split('\n')) {
        QVariantList row;
        for (const QByteArray &field : line.split('\t'))
            row.append(cell(field));
        rows.append(row);
    }
    ImportRoad::importRows(rows);
    return 0;
}

// Arbitrary bytes as a workbook file through the whole import: the file opened and read, then
// its rows through the rest of the import into the views (importroad.h). fuzz_biffreader tries
// the reader alone, faster.
#include "export/workbook.h"
#include "tests/fuzz/importroad.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_workbook";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static QTemporaryDir dir;
    Q_UNUSED(app)

    const QString fileName = dir.filePath(QStringLiteral("input.xls"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            qFatal("cannot write %s", qPrintable(fileName));
    }
    Workbook book;
    if (!book.open(fileName))
        return 0;
    const QList<QVariantList> rows = book.usedRangeValues();
    for (const QVariantList &row : rows) {
        if (row.size() != rows.first().size())
            qFatal("a used range with rows of %d and %d cells", row.size(), rows.first().size());
    }
    ImportRoad::importRows(rows);
    return 0;
}

// Arbitrary bytes as a workbook file through the import: the reader (FreeXL in its child
// process and our reading of what the child sends back), then the rows through the rest of the
// import into the views (importroad.h).
//
// FreeXL trusts the file and crashes on many damaged ones; the reader runs it in a forked child
// for that reason, and a child that dies counts as an unreadable file. The child must then die
// quietly: not through libFuzzer's crash handler, which would take the parent's input for a
// crash of its own.
#include "export/workbook.h"
#include "tests/fuzz/importroad.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace {

void quietChild()
{
    __sanitizer_set_death_callback(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_workbook";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        pthread_atfork(nullptr, nullptr, quietChild);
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

// Writes the large seeds of fuzz_workbook (see workbookshapes.h) into the folder given:
// run_fuzzers adds them to the target's corpus, so that they need not be committed.
#include "tests/fuzz/workbookshapes.h"

#include <QFile>
#include <QString>
#include <cstdio>

namespace {
bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool written = write(folder + "/seed-difat-48-rows.xls", WorkbookShapes::difatRows())
        && write(folder + "/seed-strings-2e31-claimed.xls", WorkbookShapes::claimedStrings())
        && write(folder + "/seed-sparse-65536x256.xls", WorkbookShapes::sparseRange())
        && write(folder + "/seed-mulrk-32-rows.xls", WorkbookShapes::mulRkRows());
    return written ? 0 : 1;
}

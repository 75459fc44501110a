#include "export/workbook.h"

#include "export/compoundfile.h"
#include "export/xlsreader.h"
#include "export/xlswriter.h"

#include <QSaveFile>

namespace {
bool available = true;
}

Workbook::Workbook(QObject *parent)
    : QObject(parent)
{ }

bool Workbook::isAvailable()
{
    return available;
}

void Workbook::setAvailable(bool isAvailable)
{
    available = isAvailable;
}

bool Workbook::saveAs(const QString &fileName) const
{
    const QByteArray stream = XlsWriter::workbookStream(m_sheet);
    // The stream is written between the compound file's other parts, not copied into them.
    const CompoundFile::Parts parts = CompoundFile::partsAround(stream.size());
    QSaveFile out(fileName);
    const auto written
        = [&out](const QByteArray &bytes) { return out.write(bytes) == bytes.size(); };
    // commit() misses a failed write of the last buffered bytes (a full disk): flush first.
    return out.open(QIODevice::WriteOnly) && written(parts.before) && written(stream)
        && written(parts.after) && out.flush() && out.commit();
}

bool Workbook::open(const QString &fileName)
{
    return XlsReader::readFirstSheet(fileName, &m_usedRange);
}

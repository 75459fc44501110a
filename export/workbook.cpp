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
    const QByteArray file = CompoundFile::withWorkbook(XlsWriter::workbookStream(m_sheet));
    QSaveFile out(fileName);
    // commit() misses a failed write of the last buffered bytes (a full disk): flush first.
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size() && out.flush()
        && out.commit();
}

bool Workbook::open(const QString &fileName)
{
    return XlsReader::readFirstSheet(fileName, &m_usedRange);
}

#include "charts/picturefile.h"

#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>

bool PictureFile::save(const QPixmap &picture, const QString &fileName)
{
    // The format as QPixmap::save(fileName) takes it; a QSaveFile has no suffix to go by.
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    QSaveFile file(fileName);
    if (picture.isNull() || !file.open(QIODevice::WriteOnly)
        || !picture.save(&file, format.isEmpty() ? nullptr : format.constData()))
        return false;
    // commit() misses a failed write of the last buffered bytes: flush first.
    return file.flush() && file.commit();
}

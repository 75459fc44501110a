/*
 * Writes through QSaveFile, whose temporary file takes the target's name only on commit(), so an
 * earlier return leaves the target untouched. copyFile() is write() with a producer that reads the
 * source in pieces of 1 MiB.
 */
#include "export/safesave.h"

#include <QFile>
#include <QSaveFile>

bool SafeSave::write(const QString &fileName, const std::function<bool(QIODevice *)> &produce)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || !produce(&file))
        return false;
    // commit() misses a failed write of the last buffered bytes (a full disk): flush first.
    return file.flush() && file.commit();
}

bool SafeSave::writeAll(QIODevice *device, const QByteArray &bytes)
{
    return device->write(bytes) == bytes.size();
}

bool SafeSave::copyFile(const QString &source, const QString &fileName)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return write(fileName, [&in](QIODevice *out) {
        const qint64 pieceSize = 1 << 20;
        while (!in.atEnd()) {
            const QByteArray piece = in.read(pieceSize);
            // An empty piece before the end means the read failed; without this test the loop
            // might never finish.
            if (piece.isEmpty() || !writeAll(out, piece))
                return false;
        }
        return in.error() == QFileDevice::NoError;
    });
}

#ifndef SAFESAVE_H
#define SAFESAVE_H

#include <QString>
#include <functional>

class QIODevice;

// Files the exports write are written whole or not at all: an earlier file of the name stays as
// it was when anything fails, a full disk included.
namespace SafeSave {

// Runs `produce` on the new file's contents; it returns false when a write fell short. The file
// replaces any earlier one only when everything went through.
bool write(const QString &fileName, const std::function<bool(QIODevice *)> &produce);

// Writes all of `bytes`, true when every byte went out.
bool writeAll(QIODevice *device, const QByteArray &bytes);

// The contents of a finished file, copied in pieces so that memory stays small.
bool copyFile(const QString &source, const QString &fileName);

} // namespace SafeSave

#endif // SAFESAVE_H

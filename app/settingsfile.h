#ifndef SETTINGSFILE_H
#define SETTINGSFILE_H

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// options.xml: the window's geometry and state and the scene picture's file name.
namespace SettingsFile {

struct Values
{
    QByteArray geometry;
    QByteArray state;
    QString sceneFileName;
};

// Writes the whole file to a device open for writing.
void write(QIODevice *device, const Values &values);

// Writes the file at `path` whole or not at all: on failure the previous file stays as it was.
bool save(const QString &path, const Values &values);

// Called once per value found, in file order, as soon as it is read.
struct Handlers
{
    std::function<void(const QByteArray &)> geometry;
    std::function<void(const QByteArray &)> state;
    std::function<void(const QString &)> sceneFileName;
};

// Tolerant reader: elements in any order and at any depth, the first non-blank text after a
// start tag, other elements skipped; stops at the first syntax error, keeping what it handed on.
void read(QIODevice *device, const Handlers &handlers);

// Hands on the last value of each kind that read() finds in `bytes`, geometry first, then
// state, then scene file name.
void readLast(QByteArray bytes, const Handlers &handlers);

// The largest file load() reads; the program writes well under a kilobyte.
const qint64 MaxFileSize = 1024 * 1024;

// readLast() of what `device` holds from where it stands, read `pieceSize` bytes at a time;
// more than MaxFileSize bytes hand on nothing.
void readLast(QIODevice *device, const Handlers &handlers, int pieceSize = 64 * 1024);

// readLast() of the file at `path`; a file that cannot be opened, is no regular file or
// is larger than MaxFileSize hands on nothing.
void load(const QString &path, const Handlers &handlers);

} // namespace SettingsFile

#endif // SETTINGSFILE_H

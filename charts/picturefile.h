#ifndef PICTUREFILE_H
#define PICTUREFILE_H

class QPixmap;
class QString;

namespace PictureFile {

// Saves the picture in the format its file name's suffix names, whole or not at all: a failed
// write (a full disk) leaves an earlier file of that name as it was.
bool save(const QPixmap &picture, const QString &fileName);

} // namespace PictureFile

#endif // PICTUREFILE_H

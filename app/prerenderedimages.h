#ifndef PRERENDEREDIMAGES_H
#define PRERENDEREDIMAGES_H

#include <QRgb>
#include <QtGlobal>

// One image of a picture file as QImageReader decodes it, written into the program at build
// time (tools/iconpack). A file holding several images (an ICO) has one entry per image, in
// the file's order.
struct PrerenderedImage
{
    const char *name; // the resource name, ":/image/connect.png"
    int width;
    int height;
    int bytesPerLine;
    int format; // QImage::Format
    const uchar *bits;
    const QRgb *colors;
    int colorCount;
};

// Ended by an entry whose name is null.
extern const PrerenderedImage prerenderedImages[];

#endif // PRERENDEREDIMAGES_H

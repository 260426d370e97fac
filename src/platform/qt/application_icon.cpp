#include "platform/qt/application_icon.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPixmap>
#include <QResource>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

// A 32-bit bitmap whose masks put alpha, red, green and blue in the bytes of one
// little-endian word, as the program's icons are written, is QImage's ARGB32 as it stands:
// taken from the mapped resource with no image reader (which would load the image-format
// plugins' list) and no decoding. Anything else is left to QImageReader.
QImage argbBitmap(const QResource& file) {
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN ||
        file.compressionAlgorithm() != QResource::NoCompression || file.size() < 70) {
        return {};
    }
    const uchar* data = file.data();
    const auto word = [&](int at) { return qFromLittleEndian<quint32>(data + at); };
    const auto half = [&](int at) { return qFromLittleEndian<quint16>(data + at); };
    const bool argbMasks = word(54) == 0x00ff0000 && word(58) == 0x0000ff00 &&
                           word(62) == 0x000000ff && word(66) == 0xff000000;
    // "BM", a header with the masks in it (version 4 or 5), 32 bits a pixel, bit fields.
    if (data[0] != 'B' || data[1] != 'M' || word(14) < 56 || half(28) != 32 || word(30) != 3 ||
        !argbMasks) {
        return {};
    }
    const qint64 offset = word(10);
    const int width = static_cast<qint32>(word(18));
    const int height = static_cast<qint32>(word(22));
    const qint64 rows = std::abs(static_cast<qint64>(height));
    if (width <= 0 || rows == 0 || offset + 4 * width * rows > file.size()) {
        return {};
    }
    const QImage stored(data + offset, width, static_cast<int>(rows), 4 * width,
                        QImage::Format_ARGB32);
    // Rows are stored from the bottom up unless the height is negative.
    return height > 0 ? stored.mirrored() : stored.copy();
}

QImage readImage(const QFileInfo& file) {
    if (QImage image = argbBitmap(QResource(file.filePath())); !image.isNull()) {
        return image;
    }
    // The format is taken from the file name, not detected: detection would load every
    // image-format plugin.
    QImageReader reader(file.filePath(), file.suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

// Smallest first: the window system's copy of the icon is built in that order, and growing it
// by the largest image last keeps the peak memory of start-up low.
QIcon loadApplicationIcon() {
    QList<QImage> images;
    QDirIterator it(QStringLiteral(":/icons"), QDir::Files);
    while (it.hasNext()) {
        it.next();
        QImage image = readImage(it.fileInfo());
        if (!image.isNull()) {
            images.push_back(std::move(image));
        }
    }
    std::sort(images.begin(), images.end(),
              [](const QImage& a, const QImage& b) { return a.width() < b.width(); });
    QIcon icon;
    for (QImage& image : images) {
        icon.addPixmap(QPixmap::fromImage(std::move(image)));
    }
    return icon;
}

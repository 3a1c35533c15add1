#include "test_pictures.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

#include "doubles.h"
#include "window/file_list.h"

namespace mofu {

QByteArray pictureBytes(QSize size, QColor color, const char* format, qint64 padTo) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) failRunningTest(QStringLiteral("cannot encode a picture"));
    if (padTo > bytes.size()) bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    if (padTo > 0 && bytes.size() != padTo)
        failRunningTest(QStringLiteral("the picture is larger than the length asked for"));
    return bytes;
}

QByteArray brokenBytes(int length) {
    // Fixed noise: reproducible, and with no picture format's signature at its start.
    QByteArray bytes(length, '\0');
    quint32 state = 12345;
    for (char& b : bytes) {
        state = state * 1103515245u + 12345u;
        b = char(state >> 24);
    }
    bytes[0] = 'x';
    return bytes;
}

void clickEntry(FileList* list, int index, Qt::KeyboardModifiers modifiers) {
    const QRect rect = list->entryRect(index);
    if (!rect.isValid()) {
        failRunningTest(QStringLiteral("no entry %1 to click").arg(index));
        return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

}  // namespace mofu

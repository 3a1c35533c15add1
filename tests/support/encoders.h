#pragma once
// The command-line encoders of other programs (avifenc, heif-enc, cjxl, cwebp), run over input
// files to make the pictures that the readers are tested on (GoogleTest's tests).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace mofu {

// Runs `program` with `options` over `inputs` (each written into `folder` under its name) and
// returns what it wrote to "out.<suffix>" there. Empty when the program is missing; empty, and
// the running test failed, when it did not succeed.
inline QByteArray runEncoder(const QString& folder, const QString& program,
                             const QStringList& options,
                             const std::vector<std::pair<QString, QByteArray>>& inputs,
                             const char* suffix) {
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty()) return {};
    const QDir dir(folder);
    QStringList arguments = options;
    for (const auto& [name, bytes] : inputs) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        arguments << file.fileName();
    }
    const QString out = dir.filePath(QString("out.") + suffix);
    QFile::remove(out);
    // These name their output with an option; the others take it as their last argument.
    if (program == "heif-enc" || program == "cwebp") arguments << "-o";
    arguments << out;
    QProcess process;
    process.start(found, arguments);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace mofu

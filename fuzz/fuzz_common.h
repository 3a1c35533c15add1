#pragma once
// What every fuzz target shares: the Qt application the readers expect, made once with the
// offscreen platform, and a way to stop on a broken property with a readable message.

#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace mofu::fuzz {

inline void startQt() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

// Stops the run: libFuzzer keeps the input that broke `what` as a crash file.
[[noreturn]] inline void broken(const QString& what) {
    std::fprintf(stderr, "property broken: %s\n", what.toUtf8().constData());
    std::abort();
}

// A decoder's answer is a picture or an error, never both nor neither.
inline void checkDecoded(bool hasError, bool hasPicture) {
    if (!hasError && !hasPicture) broken(QStringLiteral("a null picture reported as decoded"));
    if (hasError && hasPicture) broken(QStringLiteral("a picture with an error"));
}

}  // namespace mofu::fuzz

#pragma once
// Copying and moving the selected entries of the main file list into the folder chosen in the
// folder chooser, with the questions about existing and read-only files.

#include <QObject>
#include <QString>

#include "window/context.h"

namespace mofu {

class FolderChooser;

class CopyMove : public QObject {
    Q_OBJECT
public:
    CopyMove(MainContext& context, FolderChooser& chooser, QObject* parent = nullptr);

    void copyHere();
    void moveHere();

private:
    // Each returns false when the program has ended on an unexpected failure.
    bool copyEntry(const QString& name, const QString& destination);
    bool moveEntry(const QString& name, const QString& destination);
    bool dropSecondName(const QString& source, const QString& target, int sourceWord);
    bool finishMove(const QString& source, const QString& target, int sourceWord, bool replace,
                    int targetWord);

    bool yes(const QString& title, const QString& text);
    void warn(const QString& title, const QString& text);

    MainContext& x_;
    FolderChooser& chooser_;
};

// The box text for a file that has gone since it was listed or dropped.
QString moveVanishedText(const QString& name);

}  // namespace mofu

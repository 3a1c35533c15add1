#pragma once
// The keys and the wheel that desktop viewers share, for the commands that have no key of their
// own: each does what its toolbar button or gesture does. Keys that a control already gives a
// meaning (letters in the lists, editing keys in the path box) stay with that control.

#include <QObject>

class QKeySequence;
class QWheelEvent;

namespace mofu {

struct MainContext;

class Shortcuts : public QObject {
    Q_OBJECT
public:
    explicit Shortcuts(MainContext& x);

    // After start-up the keyboard belongs to the file list, so the arrows browse at once.
    void focusFileList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(const QKeySequence& keys, void (Shortcuts::*action)());
    void fullView();
    void deleteFiles();
    void rename();
    void readFolderAgain();
    void pictureToClipboard();
    void exitProgram();
    bool gameRunning() const;
    // One wheel notch over the picture steps the file list as ↓ or ↑ does.
    bool wheel(QWheelEvent* event);

    MainContext& x_;
    int wheelRest_ = 0;  // angle not yet turned into a step (fine-grained wheels, touchpads)
};

}  // namespace mofu

#pragma once
// Deleting the selected entries of the main file list (after the mascot's question) and
// renaming the current file through an input box.

#include <QObject>
#include <QString>

#include "window/context.h"

namespace mofu {

class Questions;
enum class YesOutcome;

class DeleteRename : public QObject {
    Q_OBJECT
public:
    DeleteRename(MainContext& context, Questions& questions, QObject* parent = nullptr);

    // The mascot asks whether the selection may go.
    void askDelete();
    // The question answered "はい".
    YesOutcome deleteSelection();
    void rename();

private:
    // Re-reads the list and selects `name` again, or else the entry now at `position`.
    void reloadAndReselect(const QString& name, int position);

    MainContext& x_;
    Questions& questions_;
};

}  // namespace mofu

#pragma once
// The settings dialog: launcher slots, listed file types, slide interval, size summing.

#include <QDialog>
#include <array>

#include "launcher/settings_rules.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace mofu {

class ClickLabel;

// Only the dialog and the two boxes whose tags hold settings are made with the window; the rest
// of its controls, which nothing needs before the dialog opens, are made by build().
class Form4 : public QDialog {
    Q_OBJECT
public:
    explicit Form4(QWidget* parent = nullptr);

    // Makes the rest of the controls, once; every pointer below is set after it.
    void build();
    bool built() const { return ssTab1 != nullptr; }

    QTabWidget* ssTab1 = nullptr;
    // tab 0: launchers
    std::array<QLineEdit*, 3> text1{};       // application path (read-only)
    std::array<QPushButton*, 3> command4{};  // browse
    std::array<ClickLabel*, 3> label2{};
    std::array<QLineEdit*, 3> text2{};  // command line
    ClickLabel* label1 = nullptr;
    // tab 1: file types
    std::array<QCheckBox*, kFileTypeCount> check1{};
    std::array<QGroupBox*, 8> frames{};
    QPushButton* command3 = nullptr;  // tick all
    // tab 2: others
    QCheckBox* check2 = nullptr;  // size summing
    ClickLabel* label3 = nullptr;
    QLineEdit* text3 = nullptr;       // slide interval
    QCheckBox* check3 = nullptr;      // never visible
    QPushButton* command1 = nullptr;  // OK
    QPushButton* command2 = nullptr;  // Cancel

private:
    QWidget* others_ = nullptr;  // the third page, made first for check2 and check3
};

}  // namespace mofu

#pragma once
// The program: its four windows built from the desktop services, the program's folder and the
// command line. The executable and every UI test start the program the same way.

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "app/fatal_error.h"
#include "platform/services.h"

namespace mofu {

class Form1;
class Form2;
class Form3;
class Form4;
class MainLayout;

class App : public QObject {
    Q_OBJECT
public:
    App(Services services, QString appFolder, QString commandLine);
    ~App() override;

    // Runs the start-up and shows the main window.
    void start();

    Form1& form1() { return *form1_; }
    Form2& form2() { return *form2_; }
    Form3& form3() { return *form3_; }
    Form4& form4() { return *form4_; }
    const Services& services() const { return services_; }
    const QString& appFolder() const { return appFolder_; }
    ProgramWindows windows();

    // The unexpected-error box for procedure `n`; ends the program.
    void fail(int n, int errorNumber, std::optional<int> questionCode = std::nullopt);

    // The desktop session ends (or SIGTERM): close without a question, save nothing.
    void endSession();

    // The text of the main window's caption.
    static QString caption();

private:
    Services services_;
    QString appFolder_;
    QString commandLine_;
    std::unique_ptr<Form1> form1_;
    std::unique_ptr<Form2> form2_;
    std::unique_ptr<Form3> form3_;
    std::unique_ptr<Form4> form4_;
    std::unique_ptr<MainLayout> layout_;
};

}  // namespace mofu

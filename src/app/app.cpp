#include "app/app.h"

#include <QApplication>

#include "app/controls.h"
#include "app/form1.h"
#include "fileops/form3.h"
#include "launcher/form4.h"
#include "slideshow/form2.h"
#include "viewer/main_layout.h"

namespace mofu {

App::App(Services services, QString appFolder, QString commandLine)
    : services_(std::move(services)),
      appFolder_(std::move(appFolder)),
      commandLine_(std::move(commandLine))
{
    form1_ = std::make_unique<Form1>(services_.volumes.get());
    form2_ = std::make_unique<Form2>();
    form3_ = std::make_unique<Form3>(services_.volumes.get(), form1_.get());
    form4_ = std::make_unique<Form4>(form1_.get());
    layout_ = std::make_unique<MainLayout>(*form1_, [this](const QString& text) {
        form1_->controls().label1->setText(text);
    });
    form1_->onResized = [this] { layout_->run(); };
}

App::~App() = default;

QString App::caption()
{
    return QStringLiteral("モフちゃんの画像ビューアー　　Version. %1. %2")
        .arg(MOFU_VERSION_MAJOR)
        .arg(MOFU_VERSION_MINOR, 2, 10, QLatin1Char('0'));
}

ProgramWindows App::windows()
{
    return {form1_.get(), form2_.get(), form3_.get(), form4_.get()};
}

void App::fail(int n, int errorNumber, std::optional<int> questionCode)
{
    unexpectedError(services_, windows(), n, errorNumber, questionCode);
}

void App::endSession()
{
    form1_->closeQuietly();
    form2_->close();
    form3_->close();
    form4_->close();
    QApplication::quit();
}

void App::start()
{
    MainState& s = form1_->state();
    MainControls& c = form1_->controls();
    form1_->setWindowTitle(caption());
    s.loadDone = false;

    c.picture8->setPicture(checkerTile());
    form1_->resize(7668 / 15, 5616 / 15);
    s.viewW = c.picture5->width();
    s.viewH = c.picture5->height();
    paintTiles(c.picture5, c.picture8->picture());

    s.loadDone = true;
    form1_->show();
    layout_->run();
}

}  // namespace mofu

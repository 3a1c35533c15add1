#include "window/warm_up.h"

#include <gtest/gtest.h>

#include <QImageReader>

#include "window/assets.h"

using namespace mofu;

// The pictures decoded ahead are the ones the files hold; anything else is read as usual, and
// nothing is held once the first window is up.
TEST(WarmUpTest, HandsOverTheProgramsPicturesUntilFinished) {
    const QString faces = QStringLiteral(":/assets/faces.png");
    EXPECT_FALSE(warm_up::picture(faces).has_value());  // not started: read as usual

    warm_up::start();
    const std::optional<QImage> ahead = warm_up::picture(faces);
    ASSERT_TRUE(ahead.has_value());
    QImageReader reader(faces, QByteArrayLiteral("png"));
    const QImage direct = reader.read();
    ASSERT_FALSE(direct.isNull());
    EXPECT_TRUE(*ahead == direct);
    EXPECT_TRUE(assetImage(QLatin1String("faces")) == direct);
    EXPECT_FALSE(warm_up::picture(QStringLiteral(":/assets/no-such.png")).has_value());
    EXPECT_FALSE(warm_up::picture(QStringLiteral("/etc/passwd")).has_value());

    warm_up::finish();
    EXPECT_FALSE(warm_up::picture(faces).has_value());
    EXPECT_TRUE(assetImage(QLatin1String("faces")) == direct);  // read from the file again
}

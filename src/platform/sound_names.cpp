#include "platform/sound_names.h"

#include <algorithm>
#include <array>

namespace mofu {

namespace {

struct SoundName {
    const char* wave;  // without ".wav"
    const char* event;
};

constexpr std::array<SoundName, 9> kSoundNames{{
    {"The Microsoft Sound", "service-login"},
    {"ﾕｰﾄﾋﾟｱ - Windows の起動", "service-login"},
    {"ﾕｰﾄﾋﾟｱ - Windows の終了", "service-logout"},
    {"ﾕｰﾄﾋﾟｱ - ﾒｯｾｰｼﾞ （警告）", "dialog-warning"},
    {"ﾐｭｰｼﾞｶ - ﾒｯｾｰｼﾞ （警告）", "dialog-warning"},
    {"ﾕｰﾄﾋﾟｱ - ﾒｯｾｰｼﾞ （情報）", "dialog-information"},
    {"ﾐｭｰｼﾞｶ - ﾒｯｾｰｼﾞ （問い合せ）", "window-question"},
    {"ﾐｭｰｼﾞｶ - ｱﾌﾟﾘｹｰｼｮﾝの終了", "alarm-clock-elapsed"},
    {"TADA", "complete"},
}};

}  // namespace

QString soundEventFor(const QString& waveFileName) {
    QString name = waveFileName;
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (cut >= 0) name = name.mid(cut + 1);
    if (name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) name.chop(4);
    for (const SoundName& entry : kSoundNames) {
        if (name.compare(QString::fromUtf8(entry.wave), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(entry.event);
    }
    return {};
}

}  // namespace mofu

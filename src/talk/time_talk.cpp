#include "talk/time_talk.h"

#include <QAction>

#include "platform/services.h"
#include "talk/calendar.h"
#include "window/context.h"
#include "window/form1.h"

namespace mofu {

TimeTalk::TimeTalk(MainContext& context, QObject* parent) : QObject(parent), x_(context) {
    connect(x_.c.m4Time, &QAction::triggered, this, &TimeTalk::sayTime);
    connect(x_.c.m4Date, &QAction::triggered, this, &TimeTalk::sayDate);
}

void TimeTalk::sayTime() {
    const TwoTexts texts = timeTalk(x_.services.clock->now().time());
    x_.startS(texts[pickOfTwo(x_.services.random->next())]);
}

void TimeTalk::sayDate() {
    const TwoTexts texts = dateTalk(x_.services.clock->now().date());
    x_.startS(texts[pickOfTwo(x_.services.random->next())]);
}

}  // namespace mofu

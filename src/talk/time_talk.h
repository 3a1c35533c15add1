#pragma once
// The talk menu's "今の時間は？" and "今日の日付は？": the mascot tells the time or the date,
// reading the wall clock anew on every ask.

#include <QObject>

namespace mofu {

struct MainContext;

class TimeTalk : public QObject {
    Q_OBJECT
public:
    explicit TimeTalk(MainContext& context, QObject* parent = nullptr);

    void sayTime();
    void sayDate();

private:
    MainContext& x_;
};

}  // namespace mofu

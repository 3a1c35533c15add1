#pragma once
// The main window: it creates every control, owns the state that the features share, and
// forwards its window events. The features' behaviour lives in their own folders.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QTimer;

namespace mofu {

class ClickLabel;
class DriveList;
class FileList;
class FolderList;
class ImageBox;
class OuterPlacement;
class PicButton;
class PictureBox;
class Shape;
class Volumes;

// Every control of the main window, by its name.
struct MainControls {
    // toolbar
    PicButton* command2 = nullptr;          // picture to clipboard
    PicButton* command3 = nullptr;          // copy selected
    PicButton* command4 = nullptr;          // move selected
    PicButton* command5 = nullptr;          // game
    PicButton* command6 = nullptr;          // delete
    PicButton* command7 = nullptr;          // convert to BMP
    PicButton* command9 = nullptr;          // rename
    PicButton* command10 = nullptr;         // exit
    PicButton* command11 = nullptr;         // clipboard picture to file
    PicButton* command12 = nullptr;         // wallpaper, tiled
    PicButton* command13 = nullptr;         // wallpaper, centred
    PicButton* command15 = nullptr;         // path to clipboard
    std::array<PicButton*, 3> command24{};  // launchers
    PicButton* command25 = nullptr;         // settings
    ImageBox* image4 = nullptr;             // hidden spot under the game button

    // navigator
    DriveList* drive1 = nullptr;
    FolderList* dir1 = nullptr;
    FileList* file1 = nullptr;
    PicButton* command16 = nullptr;  // select all
    PicButton* command17 = nullptr;  // select none
    PicButton* command18 = nullptr;  // invert
    Shape* shape5 = nullptr;
    ClickLabel* label11 = nullptr;          // selection count
    std::array<PicButton*, 3> command19{};  // jump
    std::array<PicButton*, 3> command20{};  // set jump path
    PicButton* command1 = nullptr;          // go to the typed path
    QLineEdit* text1 = nullptr;             // path box

    // viewport
    PictureBox* picture5 = nullptr;  // viewport with its tiled background
    PictureBox* picture1 = nullptr;  // the picture, inside the viewport
    ClickLabel* label7 = nullptr;    // file name, inside the viewport

    // speech
    Shape* shape1 = nullptr;              // balloon frame
    PictureBox* picture2 = nullptr;       // the mascot's face
    ClickLabel* label1 = nullptr;         // balloon text
    std::array<ClickLabel*, 2> label2{};  // answers "はい", "いいえ"
    PictureBox* picture3 = nullptr;       // hidden: the sprite sheet

    // inspector
    ImageBox* image1 = nullptr;      // overview
    PictureBox* picture6 = nullptr;  // gauge box
    ClickLabel* label3 = nullptr;    // file size, inside the gauge box
    PictureBox* picture7 = nullptr;  // hidden: the gauge image
    PictureBox* picture4 = nullptr;  // magnifier
    PicButton* command8 = nullptr;   // zoom up
    ClickLabel* label6 = nullptr;    // zoom
    PicButton* command14 = nullptr;  // zoom down
    ClickLabel* label4 = nullptr;    // coordinates
    ClickLabel* label5 = nullptr;    // colour numbers
    ClickLabel* label8 = nullptr;    // over the colour bars
    Shape* shape2 = nullptr;         // red bar
    Shape* shape4 = nullptr;         // blue bar
    Shape* shape3 = nullptr;         // green bar

    // background tiles (hidden)
    PictureBox* picture8 = nullptr;   // current tile
    PictureBox* picture9 = nullptr;   // the mascot framed by hearts
    PictureBox* picture10 = nullptr;  // another girl

    // game
    PicButton* command21 = nullptr;      // END
    ClickLabel* label9 = nullptr;        // stamina
    ClickLabel* label10 = nullptr;       // time left
    std::array<ImageBox*, 3> image9{};   // monsters' places
    std::array<ImageBox*, 4> image10{};  // stored monster pictures (hidden)
    std::array<ImageBox*, 5> image5{};   // sprites, inside the viewport
    ImageBox* image7 = nullptr;          // stored: usual look
    ImageBox* image6 = nullptr;          // stored: caught a monster
    ImageBox* image8 = nullptr;          // stored: game pointer
    ImageBox* image2 = nullptr;          // stored: open hand
    ImageBox* image11 = nullptr;         // stored: overview during the game

    // timers
    QTimer* timer1 = nullptr;  // typing
    QTimer* timer2 = nullptr;  // blink and alarm
    QTimer* timer3 = nullptr;  // game clock

    // menus (pop-ups only)
    QMenu* mMofu = nullptr;  // balloon menu
    QMenu* mSpeed = nullptr;
    std::array<QAction*, 6> m1Speed{};  // 1..5 used
    QMenu* m4MofuSpeek = nullptr;       // talk menu
    QAction* m4Time = nullptr;
    QAction* m4Date = nullptr;
    QAction* sen2 = nullptr;
    QAction* m4Alarm = nullptr;
    QAction* m4HighS = nullptr;
    QMenu* m2MenuKakure = nullptr;
    QMenu* dragAndDrop = nullptr;
    QAction* m2FileLoad = nullptr;
    QAction* sen1 = nullptr;
    QAction* m2Copy = nullptr;
    QAction* m2Idou = nullptr;
};

// What the features of the main window share.
struct MainState {
    QString folderPath;       // current folder, always ending in "/"
    QString currentFile;      // bare name of the file on show
    bool sayLoaded = true;    // announce the next load
    bool fileChosen = false;  // a file has been shown since start-up
    int questionCode = 0;
    bool loadDone = false;  // start-up has finished: the layout may run
    bool firstLayout = true;
    int viewW = 0;
    int viewH = 0;
    QString paintPath;
    std::array<int, 4> highScore{};  // 1..3 used
    std::array<QString, 4> highName{};
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(Volumes* volumes, QWidget* parent = nullptr);
    ~Form1() override;

    MainControls& controls() { return c_; }
    MainState& state() { return state_; }

    // Called for a close request; returns whether the window may close.
    std::function<bool(bool byUser)> onCloseRequest;
    // Called after every size change of the window, with the outer size.
    std::function<void()> onResized;

    // Places the window's frame, caption included, at `outer` (screen pixels), fitted to its
    // screen down to `least`, now and again once the frame is known.
    void placeOuter(const QRect& outer, const QSize& least);
    // The smallest outer size the window may be given; an empty size sets none.
    void setMinimumOuterSize(const QSize& outer);
    const OuterPlacement& outerPlacement() const { return *placement_; }

    // Closing for the program's own reasons (exit confirmed, fatal error, session end):
    // no question is asked.
    void closeQuietly();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls(Volumes* volumes);
    void createMenus();

    MainControls c_;
    MainState state_;
    bool closingQuietly_ = false;
    OuterPlacement* placement_ = nullptr;
};

}  // namespace mofu

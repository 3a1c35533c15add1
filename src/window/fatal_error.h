#pragma once
// The unexpected-error box: shown when a procedure meets a failure it does not expect. After
// it the windows close (main, full view, folder chooser, settings dialog) and the process ends
// with a non-zero status, saving nothing.

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

namespace mofu {

struct Services;

// The procedure numbers shown in the box.
enum FatalProcedure {
    FatalStartUp = 1,
    FatalDispatcher = 2,
    FatalJump = 3,
    FatalDriveChange = 4,
    FatalLoading = 5,
    FatalPointer = 6,
    FatalMove = 12,
    FatalDrop = 13,
    FatalRename = 14,
    FatalSizeLabel = 15,
    FatalChooserDrive = 16,
    FatalChooserFolder = 17,
    FatalCopy = 18,
    FatalDropViewport = 19,
    FatalDropLabel = 20,
    FatalDropPicture = 21,
    FatalDropMenuMove = 22,
    FatalDropMenuCopy = 23,
    FatalLayout = 24,
    FatalReLoad = 25,
    FatalBrowse = 26,
    FatalLauncher = 27,
    FatalSlideTick = 28,
};

struct FatalBox {
    QString title;
    QString text;
};

// The title and text of the box for procedure `n` and the platform's error number; the
// dispatcher's box also names the open question's code.
FatalBox fatalBox(int n, int errorNumber, std::optional<int> questionCode = std::nullopt);

// The four windows in the order they close: main, full view, folder chooser, settings dialog.
using ProgramWindows = std::array<QWidget*, 4>;

// Shows the box, closes the windows (except for the layout's failure, which ends at once) and
// ends the process through the Process service.
void unexpectedError(const Services& services, const ProgramWindows& windows, int n,
                     int errorNumber, std::optional<int> questionCode = std::nullopt);

}  // namespace mofu

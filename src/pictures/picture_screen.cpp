/*
 * Runs the picture viewer from the saved screen to its return. The pictures, the palette and the
 * terminal's abilities are gathered once, then a loop draws the picture at the index and lets
 * stepThroughPictures move that index, until it returns false. A picture that does not decode
 * becomes a message in its place, so the stepping goes on past it.
 */
#include "pictures/picture_screen.h"

#include "launcher/launch_game.h"
#include "panel/panel_analysis.h"
#include "pictures/picture_cells.h"
#include "pictures/wad_pictures.h"
#include "platform/console/console.h"
#include "platform/console/picture_layer.h"
#include "platform/dos/dos.h"
#include "platform/text/cp437.h"
#include "state/program_state.h"
#include "state/navigation_state.h"

#include <algorithm>

namespace {

// With an even number of rows this is the upper of the two middle ones: 24 rows would give the
// 12th.
constexpr int MESSAGE_ROW = PICTURE_FIRST_ROW + (PICTURE_ROWS - 1) / 2;
constexpr char KEY_HINT[] = "Left Right  Esc back";

// The file's own palette, else that of the IWAD Enter would start it with,
// else a grey ramp.
Palette paletteFor(ProgramState& state, const WadPictures& pictures) {
    if (pictures.hasPalette) return pictures.palette;
    Palette palette{};
    // Where Enter would ask which game, the answer it takes first.
    PlannedStart start =
        planStart(state, currentDirectoryText(), LevelChoice{}, firstPossibleGame(state.findings));
    // The game's IWAD, whether or not a port is there to play the file.
    std::string iwad = !start.plan.iwad.empty() ? start.plan.iwad : start.iwadFound;
    // An IWAD without a whole palette is passed over here, which leaves the grey ramp.
    if (!iwad.empty() && readWadPalette(iwad, palette)) return palette;
    return greyRamp();
}


// A message in the middle of an empty picture, in code page 437.
Picture messagePicture(const std::string& message, TextColor color) {
    Picture picture = blankPicture();
    // Columns count from 1: 20 characters on 80 columns start at 31, with 30 free on both sides. A
    // message wider than the screen would start left of it, so it is held at 1 and the loop cuts
    // its end.
    int column = std::max(1, (SCREEN_COLUMNS - static_cast<int>(message.size())) / 2 + 1);
    for (size_t i = 0; i < message.size() && column + static_cast<int>(i) <= SCREEN_COLUMNS; ++i) {
        PictureCell& cell = cellOf(picture, MESSAGE_ROW, column + static_cast<int>(i));
        // The cast keeps codes above 127 from turning negative where char is signed.
        cell.character = cp437ToUnicode(static_cast<uint8_t>(message[i]));
        cell.foreground = consoleColor(color);
    }
    return picture;
}

PictureTarget terminalTarget() {
    PictureTarget target;
    target.unicode = terminalShowsUnicode();
    target.depth = terminalColorDepth();
    target.graphics = terminalGraphics();
    return target;
}

// The index must be below the number of pictures. They are not const because pictureBytes keeps
// what it reads in them; the decoded pixels are not kept, so a picture stepped back to is decoded
// again.
void showPictureAt(WadPictures& pictures, const Palette& palette, const PictureTarget& target, size_t index) {
    const WadPicture& lump = pictures.pictures[index];
    std::string position = std::to_string(index + 1) + "/" + std::to_string(pictures.pictures.size());
    Result<PixelImage> image = decodePicture(pictureBytes(pictures, index), palette);
    if (!image.ok()) {
        writePictureTitle(lump.name + "  cannot be shown", "", position, KEY_HINT);
        showPicture(messagePicture(lump.name + " cannot be shown: " + image.failure, TextColor::LightRed));
        return;
    }
    writePictureTitle(lump.name + "  " + std::to_string(image->width) + " x " + std::to_string(image->height) + " pixels",
                      "", position, KEY_HINT);
    showPicture(pictureOfImage(*image, target));
}


} // namespace

void viewWadPictures(ProgramState& state, const std::string& wadFileName) {
    // Taken before anything is drawn; both ways out hand it back to leavePictureScreen.
    ScreenSnapshot before = enterPictureScreen();
    std::string hostName = hostNameOfListedFile(wadFileName.c_str());
    std::string shownName = cp437OfUtf8(hostName.empty() ? wadFileName : hostName);
    // The pictures come from the path of the last analysis; wadFileName gives just the name shown,
    // so the two must mean the same file.
    WadPictures pictures = readWadPictures(lastWadAnalysis(state).hostPath);
    if (pictures.pictures.empty()) {
        writePictureTitle(shownName, "", "", "Esc back");
        showPicture(messagePicture(shownName + " has no full-screen pictures", TextColor::LightGrey));
        size_t none = 0;
        // With no pictures to step through, this just waits for the call to return false.
        while (stepThroughPictures(none, 0, 0, SCAN_F4)) {}
        leavePictureScreen(before);
        return;
    }
    Palette palette = paletteFor(state, pictures);
    PictureTarget target = terminalTarget();
    size_t index = 0;
    do {
        showPictureAt(pictures, palette, target, index);
    } while (stepThroughPictures(index, pictures.pictures.size(), 0, SCAN_F4));
    leavePictureScreen(before);
}

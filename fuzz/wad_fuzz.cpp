// Analyses arbitrary bytes as a WAD file, as the panel does, then works out
// what it needs and its level names, as --info does; reads them as a zip
// archive, every entry of it, as a picture and as the lumps of a level's
// map: no crash, no hang, no read past the input, under the sanitizers.
#include "levelmap/level_geometry.h"
#include "levelmap/map_raster.h"
#include "panel/panel_analysis.h"
#include "pictures/wad_pictures.h"
#include "platform/archive/zip_archive.h"
#include "analysis_fixture.h"
#include "kerdal_harness.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempTree* tree = new TempTree;
    // The analysis runs inside the temporary tree; the fuzzer reads and
    // writes its corpus by the paths it was given, relative to where it started.
    static int startDirectory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    static bool started = false;
    if (!started) {
        resetTestRun();
        started = true;
    }
    std::vector<uint8_t> bytes(data, data + size);
    analyseFixture(*tree, bytes);
    wadDetailsOf(lastWadAnalysis(testState()));
    tree->writeFile("archive/f.zip", bytes);
    std::string archive = tree->path("archive/f.zip");
    if (Result<std::vector<ArchiveEntry>> entries = listArchive(archive); entries.ok())
        for (const ArchiveEntry& entry : *entries) readArchiveEntry(archive, entry.name);
    std::string_view view(reinterpret_cast<const char*>(data), size);
    decodePicture(view, greyRamp());
    rasteriseLevel(geometryOfUdmfLevel(view), 80, 24);
    for (MapFormat format : {MapFormat::Doom, MapFormat::Hexen})
        rasteriseLevel(geometryOfBinaryLevel(format, {view, view, view, view, view}), 80, 24);
    if (startDirectory >= 0 && fchdir(startDirectory) != 0) std::abort();
    return 0;
}

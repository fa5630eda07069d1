/*
 * Fills a table of function pointers from libchafa at run time, so the program starts without the
 * library being installed. The first call of chafa() does the loading, and later calls return the
 * same table. Callers must check `loaded` before they call through a pointer.
 */
#include "pictures/chafa_library.h"

#include "platform/host/shared_library.h"

namespace {

constexpr char CHAFA_SONAME[] = "libchafa.so.0";

// Each symbol is asked for by its exported name, which must belong to the function whose type the
// member has in the header; the compiler cannot check that the two agree.
ChafaLibrary loadChafa() {
    ChafaLibrary functions;
    LibrarySymbols library = symbolsOfLibrary(CHAFA_SONAME);
    library.take("chafa_set_n_threads", functions.setThreads);
    library.take("chafa_canvas_config_new", functions.configNew);
    library.take("chafa_canvas_config_unref", functions.configUnref);
    library.take("chafa_canvas_config_set_geometry", functions.configSetGeometry);
    library.take("chafa_canvas_config_set_canvas_mode", functions.configSetCanvasMode);
    library.take("chafa_canvas_config_set_pixel_mode", functions.configSetPixelMode);
    library.take("chafa_canvas_config_set_cell_geometry", functions.configSetCellGeometry);
    library.take("chafa_canvas_config_set_symbol_map", functions.configSetSymbolMap);
    library.take("chafa_symbol_map_new", functions.symbolMapNew);
    library.take("chafa_symbol_map_unref", functions.symbolMapUnref);
    library.take("chafa_symbol_map_add_by_tags", functions.symbolMapAddByTags);
    library.take("chafa_canvas_new", functions.canvasNew);
    library.take("chafa_canvas_unref", functions.canvasUnref);
    library.take("chafa_canvas_draw_all_pixels", functions.canvasDrawAllPixels);
    library.take("chafa_canvas_get_char_at", functions.canvasGetCharAt);
    library.take("chafa_canvas_get_colors_at", functions.canvasGetColorsAt);
    library.take("chafa_canvas_get_raw_colors_at", functions.canvasGetRawColorsAt);
    library.take("chafa_canvas_print", functions.canvasPrint);
    library.take("chafa_term_db_get_default", functions.termDbGetDefault);
    library.take("chafa_term_db_detect", functions.termDbDetect);
    library.take("chafa_term_info_unref", functions.termInfoUnref);
    // glib comes in with libchafa; its symbols are found through it.
    library.take("g_string_free", functions.stringFree);
    // Read after the last take, so that it speaks for the whole list.
    functions.loaded = library.all;
    return functions;
}

} // namespace

// The static is initialised once, even with several threads calling. A failed load is kept as well
// and not tried again.
const ChafaLibrary& chafa() {
    static const ChafaLibrary loaded = loadChafa();
    return loaded;
}

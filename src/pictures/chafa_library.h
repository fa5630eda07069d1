// libchafa (and glib, which it pulls in), loaded at the first picture
// shown: a run that shows none never loads them. The functions keep
// libchafa's own types.
#pragma once
#include <chafa.h>

struct ChafaLibrary {
    bool loaded = false;
    decltype(&chafa_set_n_threads) setThreads = nullptr;
    decltype(&chafa_canvas_config_new) configNew = nullptr;
    decltype(&chafa_canvas_config_unref) configUnref = nullptr;
    decltype(&chafa_canvas_config_set_geometry) configSetGeometry = nullptr;
    decltype(&chafa_canvas_config_set_canvas_mode) configSetCanvasMode = nullptr;
    decltype(&chafa_canvas_config_set_pixel_mode) configSetPixelMode = nullptr;
    decltype(&chafa_canvas_config_set_cell_geometry) configSetCellGeometry = nullptr;
    decltype(&chafa_canvas_config_set_symbol_map) configSetSymbolMap = nullptr;
    decltype(&chafa_symbol_map_new) symbolMapNew = nullptr;
    decltype(&chafa_symbol_map_unref) symbolMapUnref = nullptr;
    decltype(&chafa_symbol_map_add_by_tags) symbolMapAddByTags = nullptr;
    decltype(&chafa_canvas_new) canvasNew = nullptr;
    decltype(&chafa_canvas_unref) canvasUnref = nullptr;
    decltype(&chafa_canvas_draw_all_pixels) canvasDrawAllPixels = nullptr;
    decltype(&chafa_canvas_get_char_at) canvasGetCharAt = nullptr;
    decltype(&chafa_canvas_get_colors_at) canvasGetColorsAt = nullptr;
    decltype(&chafa_canvas_get_raw_colors_at) canvasGetRawColorsAt = nullptr;
    decltype(&chafa_canvas_print) canvasPrint = nullptr;
    decltype(&chafa_term_db_get_default) termDbGetDefault = nullptr;
    decltype(&chafa_term_db_detect) termDbDetect = nullptr;
    decltype(&chafa_term_info_unref) termInfoUnref = nullptr;
    decltype(&g_string_free) stringFree = nullptr;
};

// The library's functions, loaded on the first call; `loaded` is false
// when libchafa is not installed, and then no picture is drawn.
const ChafaLibrary& chafa();

// What the idgames archive says of a file in the list: a zip whose name
// and size are an upload's, asked on F3 and kept in the index.
#pragma once
#include "idgames/idgames_api.h"
#include "store/collection_index.h"

#include <string>

// "idgames: Scythe, rated 4.5 (260), in levels/doom2/megawads/", or empty
// when the zip is no upload (or the archive cannot be asked).
std::string archiveWordsOf(IdgamesService& service, CollectionIndex& index, const std::string& zipPath);
// Esc pressed while the archive is awaited gives the wait up; other keys
// typed then are not kept. A quick answer reads no key at all.
ProgressSink escapeGivesUpTheWait();

#pragma once
#include "state/file_page.h"

#include <cstdint>
#include <string>

std::string formatFileSize(uint32_t size);
std::string formatFileDate(uint16_t date);
std::string formatFileTime(uint16_t time);
// The size, date and time lines at the foot of the panel, in dark grey.
void printFileInformation(const FileEntry& entry);

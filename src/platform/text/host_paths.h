// Host paths as text: joined, and split into directory and name.
#pragma once
#include <string>
#include <string_view>

// The directory and a name below it, with one slash between them.
std::string joinHostPath(const std::string& directory, std::string_view name);
// Adds a name below the path in place.
void appendHostComponent(std::string& path, std::string_view name);
// The directory part of a path ("." for a bare name, "/" for the root).
std::string hostDirectoryOf(const std::string& path);
// The name after the last slash.
std::string hostBaseNameOf(const std::string& path);

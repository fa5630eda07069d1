// A short name for a text: FNV-1a, for names of Kerdal's own files that
// must tell apart what they stand for. Not for anything an attacker picks.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

constexpr int TEXT_HASH_DIGITS = 16;

// FNV-1a over the parts, each ended by a zero byte, as sixteen hex digits.
std::string textHashOf(std::initializer_list<std::string_view> parts);

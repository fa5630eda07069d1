// The text of a UDMF map (TEXTMAP): its namespace and its things.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// One thing block that has a type, with its skill keys folded into the
// Doom format's skill bits.
struct UdmfThing {
    int64_t type;
    uint16_t options;
};

// Called for every such thing, in text order; returning false ends the scan.
using UdmfThingVisitor = bool (*)(const UdmfThing& thing, void* context);

struct UdmfScan {
    std::string nameSpace; // the top-level namespace, lower case, or empty
    bool stopped = false;  // the visitor ended the scan
};

// Reads the assignments and blocks of the text and hands every thing to
// the visitor. Text that breaks the grammar ends the scan where it stands,
// as does the end of a text that was cut short: what came before counts.
UdmfScan scanUdmfText(std::string_view text, UdmfThingVisitor visitor, void* context);

// A UDMF integer: decimal, octal with a leading 0, hex with 0x, with an
// optional sign. False when the text is none of these.
bool parseUdmfInteger(std::string_view text, int64_t& value);
